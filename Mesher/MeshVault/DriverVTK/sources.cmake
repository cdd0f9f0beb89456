# VTK's readers and writers are in a library of their own, loaded on first use (see
# VtkDrivers.h and the MeshVaultVtk target in the CMakeLists.txt above): MeshVault itself uses
# only VTK's headers of cell types.
list(APPEND MESHVAULT_TEST_DEFINITIONS DRIVERVTK_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data")
# The array reader's tests compress their own blocks.
list(APPEND MESHVAULT_TEST_LIBS ZLIB::ZLIB)
