#pragma once

#include <cstdint>

#include "KMDataMeshElemGroup.h"
#include "KMESHDataGroupBase.h"

/// A standalone mesh group: its members are stored in an element group of the storage.
class KMESHDataGroup : public KMESHDataGroupBase {
 public:
  KMESHDataGroup(int id, const KMESHDataMesh* mesh, KMDataElemType type);

  /// Adds the node or element of that identifier; false when there is none or it is a member.
  bool add_id(int id);
  /// Removes it; true only when it was a member.
  bool delete_id(int id);
  /// Empties the group; its kind does not change.
  void clear();

  /// Keeps the kind of a non-empty group that has one.
  void set_type(KMDataElemType type) override;
  int get_size() const override { return myElements.get_size(); }
  bool is_empty() override { return myElements.is_empty(); }
  bool contain_elem(int id) override;
  bool contain_elem(const KMDataMeshElem* elem) override {
    return elem && myElements.has_elem(elem);
  }
  /// Over the members in the element group's order. The position is the element group's
  /// cursor, so this restarts every iterator of the group still in use.
  KMDataElemIteratorPtr get_elements() const override;
  int get_changes_count() const override { return myElements.get_changes_count(); }
  /// The changes and the walks begun: every walk moves the one cursor that all walks share.
  long long members_version() const override {
    return (long long)(unsigned)myElements.get_changes_count() << 32 | myWalks;
  }

  KMDataMeshElemGroup& get_element_group() { return myElements; }
  const KMDataMeshElemGroup& get_element_group() const { return myElements; }

 private:
  mutable KMDataMeshElemGroup myElements;
  mutable std::uint32_t myWalks = 0;  ///< get_elements() calls
};
