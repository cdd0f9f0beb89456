#pragma once

#include "TransferGroupLists.h"
#include "TransferKMDataMesh.h"

#include <list>

class KMESHDataGroupBase;

/// Writes the data mesh into a CGNS file: one base (added to the bases that an existing file
/// holds) with one unstructured zone, the elements in sections by kind in CGNS's node order,
/// polyhedra as a face section and a polyhedron section, and one boundary condition per
/// non-empty group. The file is written beside the target and renamed over it when complete.
class DriverCGNS_Write : public TransferKMDataMesh, public TransferGroupLists {
public:
  DriverCGNS_Write() = default;
  ~DriverCGNS_Write() override;

  Status Execute(bool binary) override;
  /// With true the file written holds this mesh alone: the bases of an earlier file of the
  /// name go with it (by default they stay, and the mesh's base is added to them).
  void set_replace_file(bool replace) { myReplace = replace; }

private:
  /// Runs write and closes the file in a child process; its outcome becomes this driver's.
  Status writeApart(const std::string& path);
  Status write(const std::string& path);
  int myIndex = 0;  ///< the open CGNS file, 0 when none
  bool myReplace = false;
};
