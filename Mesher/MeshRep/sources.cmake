# Element numerics (function spaces, reference points, nodal, gradient, Jacobian,
# condition-number and Bezier bases, quality measures) and the display elements they work on.
# Included by Mesher/CMakeLists.txt into the MeshHub library.
set(_meshrep_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB _meshrep_sources CONFIGURE_DEPENDS ${_meshrep_dir}/*.cpp)
list(APPEND MESHHUB_SOURCES ${_meshrep_sources})
list(APPEND MESHHUB_INCLUDES ${_meshrep_dir})
list(APPEND MESHHUB_PRIVATE_LIBS Eigen3::Eigen ZLIB::ZLIB)
# The display mesh's VTU tests decompress the blocks themselves.
list(APPEND MESHHUB_TEST_LIBS ZLIB::ZLIB)

file(GLOB _meshrep_tests CONFIGURE_DEPENDS ${_meshrep_dir}/tests/*.cpp)
list(APPEND MESHHUB_TEST_SOURCES ${_meshrep_tests})
list(APPEND MESHHUB_TEST_DEFINITIONS
  KORVAN_MESHREP_SCRIPTS="${_meshrep_dir}/tests/scripts"
  KORVAN_MESHREP_TEST_DATA="${_meshrep_dir}/tests/data"
  KORVAN_GMSH_LIBRARY="${KORVAN_GMSH_LIBRARY}"
  KORVAN_MESHHUB_LIBRARY="$<TARGET_FILE:MeshHub>"
  KORVAN_NM="${CMAKE_NM}")
