# The FrontISTR writer ties bonded contacts with the contact search of the numerics hub, through
# the library MeshVaultContact that it loads on demand (see ../CMakeLists.txt).
list(APPEND MESHVAULT_PRIVATE_LIBS ${CMAKE_DL_LIBS})
