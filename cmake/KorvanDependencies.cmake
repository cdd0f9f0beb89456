# Third-party packages, found once for the whole tree. Their include folders are SYSTEM
# through the imported targets, so their warnings stay out of ours.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Xml)
find_package(Boost 1.74 REQUIRED COMPONENTS date_time)
find_package(HDF5 REQUIRED COMPONENTS C)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
include(GoogleTest)

if(NOT TARGET Korvan::hdf5)
  add_library(Korvan::hdf5 INTERFACE IMPORTED)
  target_include_directories(Korvan::hdf5 SYSTEM INTERFACE ${HDF5_C_INCLUDE_DIRS} ${HDF5_INCLUDE_DIRS})
  target_link_libraries(Korvan::hdf5 INTERFACE ${HDF5_C_LIBRARIES} ${HDF5_LIBRARIES})
  target_compile_definitions(Korvan::hdf5 INTERFACE ${HDF5_DEFINITIONS} H5_USE_110_API)
endif()
