# Third-party packages, found once for the whole tree. Their include folders are SYSTEM
# through the imported targets, so their warnings stay out of ours.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Xml Gui Network Widgets)
# libcrypto checks the signatures of published checksum lists (Ed25519).
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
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

# Numerics, geometry and meshing. Each becomes an imported target with SYSTEM includes, so
# the libraries that use them link one name.
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem program_options graph regex)

# Open CASCADE: the package's own library list names DRAW kits that Debian does not install,
# so the toolkits are linked by name from its library folder.
find_package(OpenCASCADE REQUIRED)
if(NOT TARGET Korvan::occt)
  add_library(Korvan::occt INTERFACE IMPORTED)
  target_include_directories(Korvan::occt SYSTEM INTERFACE ${OpenCASCADE_INCLUDE_DIR})
  set(KORVAN_OCCT_TOOLKITS TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo
      TKPrim TKBO TKBool TKOffset TKFillet TKShHealing TKMesh TKXSBase TKSTEP TKSTEPBase
      TKSTEPAttr TKSTEP209 TKIGES TKSTL TKCAF TKLCAF TKCDF TKXCAF TKXDESTEP TKXDEIGES)
  set(occt_libs)
  foreach(tk IN LISTS KORVAN_OCCT_TOOLKITS)
    list(APPEND occt_libs ${OpenCASCADE_LIBRARY_DIR}/lib${tk}.so)
  endforeach()
  target_link_libraries(Korvan::occt INTERFACE ${occt_libs})
endif()

find_package(VTK 9.1 REQUIRED COMPONENTS CommonCore CommonDataModel CommonExecutionModel
             CommonMisc FiltersCore FiltersGeneral FiltersGeometry FiltersExtraction IOCore
             IOLegacy IOXML IOGeometry IOParallelXML FiltersParallel FiltersVerdict)

# gmsh and nglib ship only their public C/C++ interfaces (gmsh.h, nglib.h); CGNS has no CMake
# package in Debian.
find_library(KORVAN_GMSH_LIBRARY gmsh REQUIRED)
find_path(KORVAN_GMSH_INCLUDE gmsh.h REQUIRED)
if(NOT TARGET Korvan::gmsh)
  add_library(Korvan::gmsh INTERFACE IMPORTED)
  target_include_directories(Korvan::gmsh SYSTEM INTERFACE ${KORVAN_GMSH_INCLUDE})
  target_link_libraries(Korvan::gmsh INTERFACE ${KORVAN_GMSH_LIBRARY})
endif()
find_library(KORVAN_NGLIB_LIBRARY nglib PATH_SUFFIXES netgen REQUIRED)
find_path(KORVAN_NGLIB_INCLUDE nglib.h PATH_SUFFIXES netgen REQUIRED)
if(NOT TARGET Korvan::nglib)
  add_library(Korvan::nglib INTERFACE IMPORTED)
  target_include_directories(Korvan::nglib SYSTEM INTERFACE ${KORVAN_NGLIB_INCLUDE})
  target_link_libraries(Korvan::nglib INTERFACE ${KORVAN_NGLIB_LIBRARY})
endif()
find_library(KORVAN_CGNS_LIBRARY cgns REQUIRED)
find_path(KORVAN_CGNS_INCLUDE cgnslib.h REQUIRED)
if(NOT TARGET Korvan::cgns)
  add_library(Korvan::cgns INTERFACE IMPORTED)
  target_include_directories(Korvan::cgns SYSTEM INTERFACE ${KORVAN_CGNS_INCLUDE})
  target_link_libraries(Korvan::cgns INTERFACE ${KORVAN_CGNS_LIBRARY})
endif()

# Ceres (with glog) for nonlinear least squares; CGAL (header-only, with GMP and MPFR) for the
# constrained triangulation of mesh booleans.
find_package(Ceres REQUIRED)
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE)
find_package(CGAL REQUIRED)
find_package(TBB REQUIRED)

# Outside programs that tests run: Debian's own python3 (which has the gmsh, meshio and VTK
# modules), gmsh, admesh, ccx.
set(KORVAN_PYTHON3 /usr/bin/python3 CACHE FILEPATH "Debian's python3 with gmsh, meshio and vtk")
