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
# CGAL's corefinement booleans are the set operations' reference.
list(APPEND MESHHUB_TEST_LIBS CGAL::CGAL)
list(APPEND MESHHUB_TEST_DEFINITIONS MESHING_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data")
# The hostile samples that stopped readers, kept with the result readers' mutation data.
list(APPEND MESHHUB_TEST_DEFINITIONS KORVAN_HOSTILE_SAMPLES="${CMAKE_SOURCE_DIR}/result/tests/data/mutation/hostile")

# The mesh manager (MeshManager/): the mesh hub, the mesh repository, the part meshes of a mesh
# group, the solver-mesh assembly, the mesh file reader and the contact search.
file(GLOB _meshmanager_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/MeshManager/*.cpp)
list(APPEND MESHHUB_SOURCES ${_meshmanager_sources})
list(APPEND MESHHUB_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/MeshManager)
list(APPEND MESHHUB_PUBLIC_LIBS Qt6::Core)
file(GLOB _meshmanager_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/MeshManager/tests/*.cpp)
list(APPEND MESHHUB_TEST_SOURCES ${_meshmanager_tests})
list(APPEND MESHHUB_TEST_LIBS VTK::CommonCore VTK::CommonDataModel)
list(APPEND MESHHUB_TEST_DEFINITIONS
  MESHMANAGER_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/MeshManager/tests/data")
include(${CMAKE_CURRENT_LIST_DIR}/Meshers/sources.cmake)
