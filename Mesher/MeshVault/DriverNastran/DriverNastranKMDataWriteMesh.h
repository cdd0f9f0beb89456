#pragma once

#include "TransferKMDataMesh.h"

#include <list>
#include <map>
#include <vector>

class KMESHDataGroupBase;

/// Writes a data mesh as Nastran bulk data (a file to include after "BEGIN BULK"): a GRID per
/// node, per material group its PSOLID or PSHELL and the cards of its elements (CTETRA,
/// CPYRAM, CPENTA, CHEXA, CTRIA3, CTRIA6, CQUAD4, CQUAD8, right-handed, in Nastran's node
/// order; an element of two parts in the first only), an SPC1 set per boundary-condition
/// group, the element lists of the body-condition groups as comments, and "ENDDATA". The file
/// is written beside its target and renamed over it when complete; failures are traced and
/// thrown.
class DriverNastranKMDataWriteMesh : public TransferKMDataMesh {
public:
  DriverNastranKMDataWriteMesh() = default;
  ~DriverNastranKMDataWriteMesh() override = default;

  /// Writes the file; the flag has no effect. OK, or TRANSFER_WARN_SKIPPED with warnings.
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
  int get_mat_group_count() const { return int(myMatGroups.size()); }
  int get_bc_group_count() const { return int(myBCGroups.size()); }
  int get_bodyc_group_count() const { return int(myBodyCGroups.size()); }

  /// MeshVaultUtils::SetRecordFaces with the contact surface data.
  void setRecordFaces(const KMESHDataGroupBase* group, std::vector<int>& elements, std::vector<int>& faces);

private:
  std::list<KMESHDataGroupBase*> myMatGroups;
  std::list<KMESHDataGroupBase*> myBCGroups;
  std::list<KMESHDataGroupBase*> myBodyCGroups;
  std::list<KMESHDataGroupBase*> myContactGroups;
  std::map<int, KMESHDataGroupBase*> myCEGroups;
};
