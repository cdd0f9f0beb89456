#pragma once

#include "TransferKMDataMesh.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

class KMESHDataGroupBase;

/// Writes a data mesh as an Elmer mesh folder (the folder set with set_folder): "mesh.nodes",
/// "mesh.elements" (the primary elements in Elmer's node orders, the component id as body),
/// "mesh.boundary" (the boundary-condition groups, one boundary tag per group id), "mesh.contact"
/// and "mesh.header". All five files are written anew by every export, first into a fresh
/// folder inside the target folder and moved over the old ones together, only when all are
/// complete: a failed export leaves the previous files as they were.
class DriverElmerKMDataWriteMesh : public TransferKMDataMesh {
public:
  DriverElmerKMDataWriteMesh() = default;
  ~DriverElmerKMDataWriteMesh() override = default;

  /// Writes the folder; the flag has no effect. TRANSFER_NO_FILE when the folder can neither be
  /// found nor made; OK, or TRANSFER_WARN_SKIPPED with the warnings in the messages; other
  /// failures throw.
  Status Execute(bool binary) override;

  void add_mesh_mat_group(KMESHDataGroupBase* g) { myMatGroups.push_back(g); }
  void add_mesh_bc_group(KMESHDataGroupBase* g) { myBCGroups.push_back(g); }
  void add_mesh_bodyc_group(KMESHDataGroupBase* g) { myBodyCGroups.push_back(g); }
  void add_mesh_contact_group(KMESHDataGroupBase* g) { myContactGroups.push_back(g); }
  void add_mesh_ce_group(int id, KMESHDataGroupBase* g) { myCEGroups[id] = g; }
  void clearMatGroups() { myMatGroups.clear(); }
  void clearBCGroups() { myBCGroups.clear(); }
  void clearBodyCGroups() { myBodyCGroups.clear(); }
  void clearContactGroups() { myContactGroups.clear(); }
  int get_bc_group_count() const { return int(myBCGroups.size()); }
  int get_contact_group_count() const { return int(myContactGroups.size()); }

  /// Appends the ids of the group's elements (nothing for a null group).
  static void setRecordFaces(const KMESHDataGroupBase* group, std::vector<std::uint64_t>& ids);

private:
  std::list<KMESHDataGroupBase*> myMatGroups;
  std::list<KMESHDataGroupBase*> myBCGroups;
  std::list<KMESHDataGroupBase*> myBodyCGroups;
  std::list<KMESHDataGroupBase*> myContactGroups;
  std::map<int, KMESHDataGroupBase*> myCEGroups;
};
