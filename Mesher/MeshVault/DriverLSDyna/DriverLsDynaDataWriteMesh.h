#pragma once

#include "TransferKMDataMesh.h"

#include <list>
#include <vector>

class KMESHDataGroupBase;

namespace kvMsh {
class InitialConditionGroup;
}

/// Writes a data mesh as an LS-DYNA keyword file in the manual's columns: "*KEYWORD", every
/// node (I8, 3E16), the elements of the part groups (*ELEMENT_SHELL, *ELEMENT_SOLID in two cards
/// with the manual's degenerate forms, *ELEMENT_SOLID_TET10, *ELEMENT_BEAM; I8), node, segment
/// and part sets (I10) of the boundary-condition, body-condition, contact and initial-condition
/// groups, and "*END". Of two groups of one set id the first is written; the id 1000 k + 1 of a
/// contact's master side -k that another group holds refuses the file, naming both. The file is
/// written beside its target and renamed over it when complete.
class DriverLsDynaDataWriteMesh : public TransferKMDataMesh {
public:
  DriverLsDynaDataWriteMesh() = default;
  ~DriverLsDynaDataWriteMesh() override { clearGroups(); }

  /// `binary`: no such form, TRANSFER_FAIL and no file; otherwise executeAscii().
  Status Execute(bool binary) override;
  /// Writes the file and empties the writer: OK, or TRANSFER_WARN_SKIPPED with the warnings in
  /// the messages; failures throw and keep the groups.
  Status executeAscii();

  void add_mesh_body_group(KMESHDataGroupBase* g) { myBodyGroups.push_back(g); }
  void add_mesh_bc_group(KMESHDataGroupBase* g) { myBCGroups.push_back(g); }
  void add_mesh_bodyc_group(KMESHDataGroupBase* g) { myBodyCGroups.push_back(g); }
  void add_mesh_contact_group(KMESHDataGroupBase* g) { myContactGroups.push_back(g); }
  void set_mesh_ic_group(const std::vector<kvMsh::InitialConditionGroup*>& groups) { myICGroups = groups; }
  void clearGroups();
  int get_group_count() const {
    return int(myBodyGroups.size() + myBCGroups.size() + myBodyCGroups.size() + myContactGroups.size() + myICGroups.size());
  }

private:
  std::list<KMESHDataGroupBase*> myBodyGroups;
  std::list<KMESHDataGroupBase*> myBCGroups;
  std::list<KMESHDataGroupBase*> myBodyCGroups;
  std::list<KMESHDataGroupBase*> myContactGroups;
  std::vector<kvMsh::InitialConditionGroup*> myICGroups;
};
