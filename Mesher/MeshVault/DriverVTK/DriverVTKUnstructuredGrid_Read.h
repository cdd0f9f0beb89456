#pragma once

#include "DriverVTKIO.h"
#include "TransferKMDataMesh.h"

#include <map>
#include <memory>
#include <string>

/// Reads a VTK XML unstructured grid (".vtu") into the data mesh: node k + 1 from point k,
/// element c + 1 from cell c (every cell type the data mesh has a kind for), the subdomain
/// numbers from the cell array "subdomain_id". The file is read and checked before the data
/// mesh is emptied and filled; a file that cannot be read leaves it as it was (TRANSFER_FAIL).
/// The XML header's counts and binary blocks are checked first. The common files (one piece,
/// little-endian, ASCII, Base64 or raw data, zlib or no compression, no polyhedra) are read
/// by kvMsh::VtuArrayReader straight from their bytes, without loading VTK; VTK's reader takes
/// the others, loaded with the first file that needs it (see VtkDrivers.h). The
/// arrays (offsets, point ids, polyhedron faces) are checked before any cell is looked at. VTK follows a
/// polyhedron face stream and a text array's offset without checking them, and reads the point
/// or cell data of two arrays of one name past its own arrays: a file with any of these is read
/// by VTK in a child process (Viraz::runIsolated), which hands back the arrays. No exception
/// leaves Execute.
class DriverVTKUnstructuredGrid_Read : public TransferKMDataMesh, public kvMsh::DriverVTKIO {
public:
  struct Holder {
    virtual ~Holder() = default;
  };

  DriverVTKUnstructuredGrid_Read() = default;
  ~DriverVTKUnstructuredGrid_Read() override = default;

  Status Execute(bool binary) override;
  /// Reads the file; 0 when read, 1 when not.
  int read(const std::string& path);
  /// The first fault of a VTK XML file's header (a count, component count, offset or binary
  /// block size the file cannot hold), found without VTK; empty when there is none. Other
  /// readers check a file so before VTK reads it; several pieces are allowed here.
  static std::string checkXmlFile(const std::string& path);
  /// The grid VTK read; null when the file was read without VTK or in a child process.
  vtkUnstructuredGrid* get_vtk_grid() const { return grid.get(); }

  /// Always null; the import entry point looks at it.
  std::unique_ptr<Holder> myHolder;
  std::map<int, int> myFirstMap;
  std::map<int, int> mySecondMap;
};
