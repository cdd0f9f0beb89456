#pragma once

#include "DriverVTKIO.h"
#include "TransferKMDataMesh.h"
#include "VtkDrivers.h"

#include <string>
#include <unordered_map>
#include <vector>

/// Writes the data mesh as a VTK XML unstructured grid (".vtu"), a parallel set (".pvtu" and
/// its piece files) or, when asked for, a legacy VTK file: every element as a cell of its VTK type, the nodes in VTK's order, with
/// per-cell element, subdomain (and processor) numbers. The files are written into a folder
/// beside their targets and moved over them only when every one is whole (it ends with its
/// closing tag and is flushed to disk; VTK may answer success for a write cut short by a full
/// disk or a size limit) and every target is a regular file or nothing (a piece folder: a
/// folder or nothing); otherwise the write fails, the targets stay as they were and the
/// folder goes. VTK's writers are loaded with the first XML file written (see VtkDrivers.h);
/// when they cannot be loaded, the write fails with the reason. The legacy file is written here
/// (version 5.1 of the format, which VTK's legacy reader and meshio read), as text with reals
/// that read back bit for bit, or with compression on in the format's big-endian binary form,
/// through a temporary file that takes the target's place when whole.
class DriverVTKUnstructuredGrid_Write : public TransferKMDataMesh, public kvMsh::DriverVTKIO {
public:
  DriverVTKUnstructuredGrid_Write() = default;

  Status Execute(bool compress) override;
  void set_compression(bool on) { myCompression = on; }
  /// The grid VTK was given by the last write; null before one.
  vtkUnstructuredGrid* get_vtk_grid() const { return grid.get(); }
  /// Builds the grid and writes the file(s); 1 when written, 0 when they could not be written
  /// whole or put in place (or VTK's writers cannot be loaded: write_error() says why).
  int write_nodal_data(const std::string& path, unsigned pieces);
  /// Why the last write failed, when VTK's writers could not be loaded; empty otherwise.
  const std::string& write_error() const { return myWriteError; }
  /// The points and cells of the grid to be written, from the mesh.
  void nodes_to_vtk();
  void cells_to_vtu() { cells(false); }
  void cells_to_pvtu() { cells(true); }
  /// A point-data array of one value per point, when the list has exactly that many values
  /// (the next write builds its grid afresh).
  void node_values_to_vtk(const std::string& name, const std::vector<double>& values);
  /// `values` holds one row per node (row i for node id i + 1) and one column per name; `out`
  /// receives, per point, the value of its node in `column`.
  void get_local_node_values(std::vector<int>& out, unsigned long column, const std::vector<int>& values,
                             const std::vector<std::string>& names);
  /// The point index of a node id, -1 when the node is not in the grid.
  long long point_of(long long nodeId) const;

  unsigned number_of_pieces = 1;
  /// The legacy form, whatever the file's extension (which alone chooses only between VTU and
  /// PVTU).
  bool legacy = false;

private:
  void cells(bool parallel);
  int write_legacy(const std::string& path);
  bool myCompression = false;
  bool myParallel = false;
  kvMsh::VtkGridToWrite myGrid;
  std::string myWriteError;
  /// Enters the point index of a node id in the node map.
  void map_point(long long nodeId, long long point);
  std::vector<long long> myNodeMap;  ///< node id - 1 -> point index, -1 when absent
  /// The point indices of node ids beyond myNodeMap, which is a table by id only while the ids
  /// are about as many as the nodes (a few nodes of ids near 2^31 would take gigabytes).
  std::unordered_map<long long, long long> myFarNodes;
  long long myPoints = 0;
  long long mySkipped = 0;
};
