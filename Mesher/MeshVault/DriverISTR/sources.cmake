# The FrontISTR writer ties bonded contacts with the contact search of the numerics hub, through
# the library MeshVaultContact that it loads on demand (see ../CMakeLists.txt).
list(APPEND MESHVAULT_PRIVATE_LIBS ${CMAKE_DL_LIBS})
# The release designation of the banners of the solver mesh files.
set(KORVAN_RELEASE_DESIGNATION "3.4" CACHE STRING "Release designation in the banners of solver mesh files")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/SolverMeshTools.cpp PROPERTIES
  COMPILE_DEFINITIONS "KORVAN_RELEASE_DESIGNATION=\"${KORVAN_RELEASE_DESIGNATION}\"")
