#pragma once

// VTK's XML readers and writers, reached through a library of their own (MeshVaultVtk, in the
// folder of MeshVault) that is loaded the first time a file needs them: VTK's IO, filter and
// parallel libraries (and MPI under them) are then mapped only into a process that reads a
// grid VTK must read or writes a VTU or PVTU file. The common VTU files are read without VTK
// (kvMsh::VtuArrayReader), so reading them maps none of it.
//
// The library and MeshVault share only the plain structures below; it links VTK alone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class vtkPolyData;
class vtkUnstructuredGrid;

namespace kvMsh {

/// A grid read from a file, seen through its arrays: pointers into VTK's own arrays where
/// their types fit (`grid` keeps them alive), else into the copies.
struct VtkGridView {
  const double* points = nullptr;  ///< x, y, z of each point
  std::size_t nPoints = 0;
  const std::uint8_t* types = nullptr;
  std::size_t nCells = 0;
  const std::int64_t* offsets = nullptr;  ///< cell c's points: connectivity[offsets[c] .. offsets[c + 1])
  const std::int64_t* connectivity = nullptr;
  std::size_t nConnectivity = 0;
  const std::int64_t* faces = nullptr;  ///< VTK's polyhedron faces, when there are polyhedra
  std::size_t nFaces = 0;
  const std::int64_t* faceLocations = nullptr;  ///< of each cell: where its faces start, or -1
  bool hasSubdomain = false;
  std::vector<double> subdomain;  ///< of each cell, from the cell array "subdomain_id"
  bool hasElementId = false;
  std::vector<double> elementId;  ///< of each cell, from the cell array "element_id" (ids from 0)
  // Copies, where VTK's arrays are of other types or the grid came from another process.
  std::vector<double> pointCopy;
  std::vector<std::uint8_t> typeCopy;
  std::vector<std::int64_t> offsetCopy, connectivityCopy, faceCopy, locationCopy;
  /// The grid VTK read, when it was read in this process.
  std::shared_ptr<vtkUnstructuredGrid> grid;
};

/// A grid to be written, cell by cell as VTK is given it.
struct VtkGridToWrite {
  std::vector<double> points;     ///< x, y, z of each point
  std::vector<int> types;         ///< VTK's cell type of each cell
  std::vector<long long> offsets;  ///< cell c's points: ids[offsets[c] .. offsets[c + 1]); one more than cells
  std::vector<long long> ids;
  /// Of each cell: where its faces start in `faces`, -1 for a cell without a face list.
  std::vector<long long> faceStart;
  /// Of each polyhedron: its face count, then of each face its point count and points.
  std::vector<long long> faces;
  struct IntArray {
    std::string name;
    std::vector<int> values;
  };
  struct DoubleArray {
    std::string name;
    std::vector<double> values;
  };
  std::vector<IntArray> cellArrays;     ///< in the order they are written
  std::vector<DoubleArray> pointArrays;  ///< one value a point, in the order they are written
};

/// One write of a grid as a VTU file, or as a PVTU file with its piece files beside it.
struct VtkWriteRequest {
  const VtkGridToWrite* grid = nullptr;
  std::string file;
  bool parallel = false;
  unsigned pieces = 1;
  bool compress = false;  ///< binary, zlib-compressed data; else ASCII
};

/// Points, lines (two point indices each) and triangles (three each) of a polygonal data set.
struct VtkPolyDataArrays {
  std::vector<double> points;
  std::vector<long long> lines;
  std::vector<long long> triangles;
};

/// What the library offers. `version` ties it to this header: a library of another build is
/// refused rather than called.
struct VtkDriverFunctions {
  int version = 0;
  /// Reads a VTK XML unstructured grid with VTK's reader; false with the message in `error`.
  /// The arrays are not checked here.
  bool (*read)(const std::string& path, VtkGridView& view, std::string& error) = nullptr;
  /// Builds the grid and has VTK write it; false when VTK reports a failure, or with the
  /// reason in `error` when the writing could not be started. `built` receives the grid.
  bool (*write)(const VtkWriteRequest& request, std::shared_ptr<vtkUnstructuredGrid>& built,
                std::string& error) = nullptr;
  /// Replaces the points, lines and polygons of `out`.
  void (*fillPolyData)(const VtkPolyDataArrays& arrays, vtkPolyData* out) = nullptr;
};

inline constexpr int VtkDriverFunctionsVersion = 3;

/// The library's functions, loaded by full path from the folder of MeshVault on the first
/// call; null, with the reason (the path and the loader's message) in `why`, when they cannot
/// be had. Every later call gives the same answer.
const VtkDriverFunctions* vtkDrivers(std::string& why);

}  // namespace kvMsh

/// The entry point of the MeshVaultVtk library, looked up by name.
extern "C" const kvMsh::VtkDriverFunctions* korvanVtkDrivers();
