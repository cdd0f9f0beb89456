# The CGNS drivers call the CGNS mid-level library (32-bit cgsize_t).
list(APPEND MESHVAULT_PRIVATE_LIBS Korvan::cgns)
# The reading child looks at the names of the file's HDF5 nodes before the library reads them.
list(APPEND MESHVAULT_PRIVATE_LIBS Korvan::hdf5)
list(APPEND MESHVAULT_TEST_LIBS Korvan::cgns)
list(APPEND MESHVAULT_TEST_DEFINITIONS DRIVERCGNS_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data")
# The CGNS tests also rewrite the nodes of the files' HDF5 tree.
list(APPEND MESHVAULT_TEST_LIBS Korvan::hdf5)
