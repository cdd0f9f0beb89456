# The surface-mesh kernel (MeshCore/), the triangle-mesh object (TriangleMesh/) and their
# tests, as parts of MeshHub (see Mesher/CMakeLists.txt).
file(GLOB _meshing_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/MeshCore/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/TriangleMesh/*.cpp)
list(APPEND MESHHUB_SOURCES ${_meshing_sources})
list(APPEND MESHHUB_INCLUDES ${CMAKE_CURRENT_LIST_DIR})
list(APPEND MESHHUB_PRIVATE_LIBS Eigen3::Eigen CGAL::CGAL)

file(GLOB _meshing_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/*.cpp)
list(APPEND MESHHUB_TEST_SOURCES ${_meshing_tests})
list(APPEND MESHHUB_TEST_DEFINITIONS MESHING_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data")
include(${CMAKE_CURRENT_LIST_DIR}/Meshers/sources.cmake)
