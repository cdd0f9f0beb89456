# The CGNS drivers call the CGNS mid-level library (32-bit cgsize_t).
list(APPEND MESHVAULT_PRIVATE_LIBS Korvan::cgns)
list(APPEND MESHVAULT_TEST_LIBS Korvan::cgns)
