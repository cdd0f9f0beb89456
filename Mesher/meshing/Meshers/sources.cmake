# The mesher drivers (Meshers/): the standard mesher on the gmsh library and the CAD import, as
# parts of MeshHub, and the netgen mesher on nglib in a library of its own, MeshHubNetgen, that
# the mesher factory loads when a run first asks for it (see Mesher/CMakeLists.txt): a run of
# the standard mesher does not map netgen, its Python and its MPI. gmsh.h and nglib.h are
# included only by the .cpp files.
file(GLOB _meshers_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
set(MESHHUB_NETGEN_SOURCES)
foreach(_f IN LISTS _meshers_sources)
  get_filename_component(_name ${_f} NAME)
  if(_name MATCHES "^(MesherNetgen|Ng[A-Za-z]*|NETGENPlugin_Internals)\\.cpp$")
    list(APPEND MESHHUB_NETGEN_SOURCES ${_f})
  else()
    list(APPEND MESHHUB_SOURCES ${_f})
  endif()
endforeach()
# gmsh's library exports the Open CASCADE inline functions it instantiates; ours stay hidden so
# that neither library's copy interposes on the other's.
set_source_files_properties(${_meshers_sources} PROPERTIES COMPILE_OPTIONS -fvisibility-inlines-hidden)
list(APPEND MESHHUB_INCLUDES ${CMAKE_CURRENT_LIST_DIR})
list(APPEND MESHHUB_PUBLIC_LIBS Korvan::occt)
list(APPEND MESHHUB_PRIVATE_LIBS Korvan::gmsh)

file(GLOB _meshers_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/*.cpp)
list(APPEND MESHHUB_TEST_SOURCES ${_meshers_tests})
list(APPEND MESHHUB_TEST_LIBS Korvan::gmsh Korvan::nglib MeshHubNetgen)
