#pragma once

#include "TransferKMDataMesh.h"

#include <list>
#include <vector>

class KMESHDataGroupBase;

namespace kvMsh {
class InitialConditionGroup;
}

/// Writes the mesh part of an OpenRadioss starter deck, ending in "#EndData": every node under
/// its own id, one part per body group with one block per element keyword (/BRICK with the
/// degenerate forms of prisms and pyramids, /BRIC20, /TETRA4, /TETRA10, /SHELL, /SH3N, /BEAM,
/// /SPHCEL), the node and part groups of the initial conditions, the node groups, surfaces and
/// rigid-body node sets of the boundary conditions, the groups of the body conditions and the
/// sides of the contact interfaces. The file is written beside its target and renamed over it
/// when complete; failures are traced and thrown.
class DriverRadiossDataWriteMesh : public TransferKMDataMesh {
public:
  DriverRadiossDataWriteMesh() = default;
  ~DriverRadiossDataWriteMesh() override = default;

  /// `binary`: no such form, TRANSFER_NO_FILE and no file; otherwise executeAscii().
  Status Execute(bool binary) override;
  /// Writes the file: OK, or TRANSFER_WARN_SKIPPED with the warnings in the messages.
  Status executeAscii();

  void add_mesh_body_group(KMESHDataGroupBase* g) { myBodyGroups.push_back(g); }
  void add_mesh_bc_group(KMESHDataGroupBase* g) { myBCGroups.push_back(g); }
  void add_mesh_bodyc_group(KMESHDataGroupBase* g) { myBodyCGroups.push_back(g); }
  void add_mesh_contact_group(KMESHDataGroupBase* g) { myContactGroups.push_back(g); }
  void set_mesh_ic_group(const std::vector<kvMsh::InitialConditionGroup*>& groups) { myICGroups = groups; }
  void clearBodyGroups() { myBodyGroups.clear(); }
  void clearBCGroups() { myBCGroups.clear(); }
  void clearBodyCGroups() { myBodyCGroups.clear(); }
  void clearContactGroups() { myContactGroups.clear(); }
  void clearICGroups() { myICGroups.clear(); }
  int get_body_group_count() const { return int(myBodyGroups.size()); }
  int get_bc_group_count() const { return int(myBCGroups.size()); }

private:
  std::list<KMESHDataGroupBase*> myBodyGroups;
  std::list<KMESHDataGroupBase*> myBCGroups;
  std::list<KMESHDataGroupBase*> myBodyCGroups;
  std::list<KMESHDataGroupBase*> myContactGroups;
  std::vector<kvMsh::InitialConditionGroup*> myICGroups;
};
