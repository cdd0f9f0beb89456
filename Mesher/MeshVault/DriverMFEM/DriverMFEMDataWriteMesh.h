#pragma once

#include "TransferKMDataMesh.h"

#include <list>

class KMESHDataGroupBase;

/// Writes a data mesh as an MFEM mesh v1.0: its dimension is that of its highest elements
/// (every volume, else the primary faces, else the primary edges), which alone are its
/// elements, with the part (component id) as attribute; the boundary holds the elements of the
/// boundary-condition and contact groups of the dimension below, the group id as attribute (a
/// contact's master side, whose id is below 1, is left out with a warning); the vertices are
/// the nodes those use, in ascending id. Elements are linear and right-handed: quadratic ones
/// are written by their corners, with a warning.
class DriverMFEMDataWriteMesh : public TransferKMDataMesh {
public:
  DriverMFEMDataWriteMesh() = default;
  ~DriverMFEMDataWriteMesh() override = default;

  /// `binary`: no such form, TRANSFER_NO_FILE and no file; otherwise executeAscii().
  Status Execute(bool binary) override;
  /// Writes the file: OK, or TRANSFER_WARN_SKIPPED with the warnings in the messages.
  Status executeAscii();

  void add_mesh_bc_group(KMESHDataGroupBase* g) { myBCGroups.push_back(g); }
  void add_mesh_contact_group(KMESHDataGroupBase* g) { myContactGroups.push_back(g); }
  void add_mesh_mat_group(KMESHDataGroupBase* g) { myMatGroups.push_back(g); }
  void clearBCGroups() { myBCGroups.clear(); }
  void clearContactGroups() { myContactGroups.clear(); }
  void clearMatGroups() { myMatGroups.clear(); }
  int get_bc_group_count() const { return int(myBCGroups.size()); }
  int get_contact_group_count() const { return int(myContactGroups.size()); }

private:
  std::list<KMESHDataGroupBase*> myMatGroups;
  std::list<KMESHDataGroupBase*> myBCGroups;
  std::list<KMESHDataGroupBase*> myContactGroups;
};
