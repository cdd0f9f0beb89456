#pragma once

#include "TransferKMDataMesh.h"

#include <list>

class KMESHDataGroupBase;

/// Writes a data mesh as an SU2 native mesh: the elements of its highest dimension (every
/// volume, else the primary faces, else the primary edges) as VTK's linear cells, the points
/// they use in ascending node id (elements and markers refer to a point by its position in
/// that order), and one marker "ID_<id>" per boundary group of the dimension below. Quadratic
/// elements are written by their corners, with a warning; a mesh of edges alone is refused. The
/// file is written beside its target and renamed over it when complete; failures are traced and
/// thrown.
class DriverSu2DataWriteMesh : public TransferKMDataMesh {
public:
  DriverSu2DataWriteMesh() = default;
  ~DriverSu2DataWriteMesh() override = default;

  /// `binary`: no such form, TRANSFER_NO_FILE and no file; otherwise executeAscii().
  Status Execute(bool binary) override;
  /// Writes the file: OK, or TRANSFER_WARN_SKIPPED with the warnings in the messages.
  Status executeAscii();

  void add_mesh_mat_group(KMESHDataGroupBase* g) { myMatGroups.push_back(g); }
  void add_mesh_bc_group(KMESHDataGroupBase* g) { myBCGroups.push_back(g); }
  void add_mesh_contact_group(KMESHDataGroupBase* g) { myContactGroups.push_back(g); }
  void clearMatGroups() { myMatGroups.clear(); }
  void clearBCGroups() { myBCGroups.clear(); }
  void clearContactGroups() { myContactGroups.clear(); }
  int get_bc_group_count() const { return int(myBCGroups.size()); }

private:
  std::list<KMESHDataGroupBase*> myMatGroups;
  std::list<KMESHDataGroupBase*> myBCGroups;
  std::list<KMESHDataGroupBase*> myContactGroups;
};
