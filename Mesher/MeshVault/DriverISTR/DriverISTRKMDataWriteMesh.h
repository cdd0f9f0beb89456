#pragma once

#include "KMDataTypes.h"
#include "TransferKMDataMesh.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

class KMESHDataGroupBase;

namespace kvMsh {
class AmplitudeGroup;
class InitialConditionGroup;
}  // namespace kvMsh

namespace MeshVaultUtils {
/// Appends the node ids of the group's members (a node group: the members' own ids) in member
/// order; null members, null nodes and a null group add nothing.
void SetRecordNodes(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids);
}  // namespace MeshVaultUtils

/// Writes the FrontISTR mesh deck of a data mesh: header, nodes, the primary elements in the
/// HEC-MW node orders (one "!ELEMENT" section per type), the materials and sections of the
/// material groups, the node groups of the initial conditions, the contact pairs, the constraint
/// equations of bonded contacts (found by the numerics hub's contact search), the boundary- and
/// body-condition groups, the amplitude tables and "!END". The file is written beside its target
/// and renamed over it when complete; a failure is traced, leaves the target as it was and
/// passes on as an exception.
class DriverISTRKMDataWriteMesh : public TransferKMDataMesh {
public:
  DriverISTRKMDataWriteMesh() = default;
  ~DriverISTRKMDataWriteMesh() override;

  /// Writes the deck; the flag has no effect. OK, or TRANSFER_WARN_SKIPPED with the run's
  /// warnings in the messages; failures throw.
  Status Execute(bool binary) override;

  void add_mesh_mat_group(KMESHDataGroupBase* g) { myMatGroups.push_back(g); }
  void add_mesh_bc_group(KMESHDataGroupBase* g) { myBCGroups.push_back(g); }
  void add_mesh_bodyc_group(KMESHDataGroupBase* g) { myBodyCGroups.push_back(g); }
  void add_mesh_contact_group(KMESHDataGroupBase* g) { myContactGroups.push_back(g); }
  /// Stores the group under `key`, replacing a group stored there before.
  void add_mesh_ce_group(int key, KMESHDataGroupBase* g) { myCEGroups[key] = g; }
  /// Destroys the amplitude groups held, then takes over those of the list.
  void set_amp_group(std::list<kvMsh::AmplitudeGroup*>& groups);
  /// Takes over the amplitude groups of the list after those held.
  void add_amp_group(std::list<kvMsh::AmplitudeGroup*>& groups);
  void set_mesh_ic_group(const std::vector<kvMsh::InitialConditionGroup*>& groups) { myICGroups = groups; }

  void clearMatGroups() { myMatGroups.clear(); }
  void clearBCGroups() { myBCGroups.clear(); }
  void clearBodyCGroups() { myBodyCGroups.clear(); }
  void clearContactGroups() { myContactGroups.clear(); }
  void clearCEGroups() { myCEGroups.clear(); }
  void clearICGroups() { myICGroups.clear(); }
  /// Destroys the amplitude groups held.
  void clearAmpGroups();

  int get_mat_group_count() const { return int(myMatGroups.size()); }
  int get_bc_group_count() const { return int(myBCGroups.size()); }
  int get_bodyc_group_count() const { return int(myBodyCGroups.size()); }
  int get_contact_group_count() const { return int(myContactGroups.size()); }
  int get_ce_group_count() const { return int(myCEGroups.size()); }
  int get_amp_group_count() const { return int(myAmpGroups.size()); }
  int get_ic_group_count() const { return int(myICGroups.size()); }

  /// Empties `ids`, then appends the node ids of every member, in member order (repeats stay).
  static void loadNodesRecursivelyFromGroup(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids);
  static void setRecordNodes(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids) {
    MeshVaultUtils::SetRecordNodes(group, ids);
  }
  /// Empties both lists; for a face group, the owning volume and FrontISTR face number of every
  /// member that has an owner pair.
  void loadBodyFacePairsFromGroup(const KMESHDataGroupBase* group, std::vector<unsigned long>& elems,
                                  std::vector<unsigned>& faces) const;
  /// For a face group whose contact surface data has one pair per member: those pairs, the face
  /// numbers as FrontISTR numbers them; otherwise the lists stay as they are.
  void loadBodyFacePairsFromGroup_Contact(const KMESHDataGroupBase* group, std::vector<unsigned long>& elems,
                                          std::vector<unsigned>& faces) const;
  /// The FrontISTR surface type of a contact master element: 231, 232 (triangles), 111, 112
  /// (lines); 0 for anything else.
  static int getElemTypeByElemNodes(KMDataElemType kind, int nodes);

  /// The FrontISTR face number (1-based) of the side `side` (1-based, the owner's side order) of
  /// the volume with id `volume`; 0 when FrontISTR has no such face.
  unsigned istr_face(std::uint64_t volume, unsigned side) const;

private:
  std::list<KMESHDataGroupBase*> myMatGroups;
  std::list<KMESHDataGroupBase*> myBCGroups;
  std::list<KMESHDataGroupBase*> myBodyCGroups;
  std::list<KMESHDataGroupBase*> myContactGroups;
  std::map<int, KMESHDataGroupBase*> myCEGroups;
  std::list<kvMsh::AmplitudeGroup*> myAmpGroups;
  std::vector<kvMsh::InitialConditionGroup*> myICGroups;
};
