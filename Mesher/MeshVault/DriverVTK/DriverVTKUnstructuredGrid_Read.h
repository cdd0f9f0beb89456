#pragma once

#include "DriverVTKIO.h"
#include "TransferKMDataMesh.h"

#include <map>
#include <memory>
#include <string>

/// Reads a VTK XML unstructured grid (".vtu") into the data mesh: node k + 1 from point k,
/// element c + 1 from cell c (every cell type the data mesh has a kind for), the subdomain
/// numbers from the cell array "subdomain_id". The file is read and checked before the data
/// mesh is emptied and filled; a file VTK cannot read leaves it as it was (TRANSFER_FAIL).
/// The XML header's counts are checked first; VTK then reads the file in a child process
/// (runIsolated), which hands back the grid's arrays, so that nothing a damaged file does
/// inside VTK reaches this process. No exception leaves Execute.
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
  /// Empty: VTK's grid stays in the process that read it.
  vtkUnstructuredGrid* get_vtk_grid() const { return grid; }

  /// Always null; the import entry point looks at it.
  std::unique_ptr<Holder> myHolder;
  std::map<int, int> myFirstMap;
  std::map<int, int> mySecondMap;
};
