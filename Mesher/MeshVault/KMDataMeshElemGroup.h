#pragma once

#include <list>
#include <set>
#include <utility>
#include <vector>

#include "KMDataMeshObject.h"
#include "KMDataTypes.h"

class KMDataMeshElem;
class KMDataMeshHub;

/// An ordered set of distinct nodes or elements of one mesh storage, with a kind fixed by its
/// first member, a change counter and an optional tree of subgroups. Edges, faces and volumes
/// may be mixed; nodes, 0D elements and balls may not be mixed with anything else. The group
/// owns neither its members, its mesh nor its subgroups.
class KMDataMeshElemGroup : public KMDataMeshObject {
 public:
  typedef std::set<const KMDataMeshElem*> Members;

  KMDataMeshElemGroup(const KMDataMeshHub* mesh, KMDataElemType kind = KMDataElem_All);
  KMDataMeshElemGroup(KMDataMeshElemGroup* parent, KMDataElemType kind = KMDataElem_All);
  ~KMDataMeshElemGroup() override = default;

  bool add_elem(const KMDataMeshElem* elem);
  bool delete_elem(const KMDataMeshElem* elem);
  bool has_elem(const KMDataMeshElem* elem) const { return myElements.count(elem) != 0; }
  /// Sets the kind while the group is empty.
  void set_elem_type(KMDataElemType kind);
  /// Removes every member, resets the kind and the element-to-entity index.
  void Clear();
  /// A new group of `kind` on the same mesh with this group as parent; the caller destroys it.
  KMDataMeshElemGroup* add_subgroup(KMDataElemType kind);
  virtual bool delete_subgroup(const KMDataMeshElemGroup* group);
  virtual bool delete_from_ancestor();

  const std::vector<std::pair<unsigned, short>>& getElem2EntityIdx() const {
    return myElem2EntityIdx;
  }
  void SetElem2EntityIdx(const std::vector<std::pair<unsigned, short>>& index) {
    myElem2EntityIdx = index;
  }

  const KMDataMeshHub* get_mesh() const { return myMesh; }
  KMDataElemType get_type() const { return myType; }
  int get_size() const { return int(myElements.size()); }
  bool is_empty() const { return myElements.empty(); }
  int get_changes_count() const { return myChanges; }
  KMDataMeshElemGroup* get_parent() const { return myParent; }
  const std::list<const KMDataMeshElemGroup*>& get_subgroups() const { return mySubGroups; }
  const Members& get_elements() const { return myElements; }

  /// The read position of the owning mesh group's iterator.
  void init_cursor() { myCursor = myElements.begin(); }
  bool cursor_more() const { return myCursor != myElements.end(); }
  const KMDataMeshElem* cursor_next() { return *myCursor++; }

 private:
  const KMDataMeshHub* myMesh;
  KMDataElemType myType;
  Members myElements;
  KMDataMeshElemGroup* myParent = nullptr;
  std::list<const KMDataMeshElemGroup*> mySubGroups;
  Members::const_iterator myCursor;
  int myChanges = 0;
  std::vector<std::pair<unsigned, short>> myElem2EntityIdx;
};
