#pragma once

#include "TransferKMDataMesh.h"

#include <list>

class KMESHDataGroupBase;

/// Writes the data mesh into a CGNS file: one base (added to the bases that an existing file
/// holds) with one unstructured zone, the elements in sections by kind in CGNS's node order,
/// polyhedra as a face section and a polyhedron section, and one boundary condition per
/// non-empty group. The file is written beside the target and renamed over it when complete.
class DriverCGNS_Write : public TransferKMDataMesh {
public:
  DriverCGNS_Write() = default;
  ~DriverCGNS_Write() override;

  Status Execute(bool binary) override;
  void add_mesh_bc_group(KMESHDataGroupBase* g) { myBCGroups.push_back(g); }
  void add_mesh_mat_group(KMESHDataGroupBase* g) { myMatGroups.push_back(g); }
  void clearBCGroups() { myBCGroups.clear(); }
  void clearMatGroups() { myMatGroups.clear(); }

private:
  Status write(const std::string& path);
  int myIndex = 0;  ///< the open CGNS file, 0 when none
  std::list<KMESHDataGroupBase*> myMatGroups;
  std::list<KMESHDataGroupBase*> myBCGroups;
};
