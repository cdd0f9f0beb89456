# The mesher drivers (Meshers/): the standard mesher on the gmsh library, the netgen mesher on
# nglib and the CAD import, as parts of MeshHub (see Mesher/CMakeLists.txt). gmsh.h and nglib.h
# are included only by the .cpp files.
file(GLOB _meshers_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND MESHHUB_SOURCES ${_meshers_sources})
# gmsh's library exports the Open CASCADE inline functions it instantiates; ours stay hidden so
# that neither library's copy interposes on the other's.
set_source_files_properties(${_meshers_sources} PROPERTIES COMPILE_OPTIONS -fvisibility-inlines-hidden)
list(APPEND MESHHUB_INCLUDES ${CMAKE_CURRENT_LIST_DIR})
list(APPEND MESHHUB_PUBLIC_LIBS Korvan::occt)
list(APPEND MESHHUB_PRIVATE_LIBS Korvan::gmsh Korvan::nglib)

file(GLOB _meshers_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/*.cpp)
list(APPEND MESHHUB_TEST_SOURCES ${_meshers_tests})
list(APPEND MESHHUB_TEST_LIBS Korvan::gmsh Korvan::nglib)
