#pragma once

#include <list>

class KMESHDataGroupBase;

/// The groups handed to a mesh writer, by role, in the order they were added; not owned (they
/// must outlive the run).
class TransferGroupLists {
public:
  void add_mesh_bc_group(KMESHDataGroupBase* g) { myBCGroups.push_back(g); }
  void add_mesh_mat_group(KMESHDataGroupBase* g) { myMatGroups.push_back(g); }
  void add_mesh_contact_group(KMESHDataGroupBase* g) { myContactGroups.push_back(g); }
  void clearBCGroups() { myBCGroups.clear(); }
  void clearMatGroups() { myMatGroups.clear(); }
  void clearContactGroups() { myContactGroups.clear(); }
  int get_bc_group_count() const { return int(myBCGroups.size()); }
  int get_mat_group_count() const { return int(myMatGroups.size()); }
  int get_contact_group_count() const { return int(myContactGroups.size()); }

protected:
  std::list<KMESHDataGroupBase*> myBCGroups;
  std::list<KMESHDataGroupBase*> myMatGroups;
  std::list<KMESHDataGroupBase*> myContactGroups;
};
