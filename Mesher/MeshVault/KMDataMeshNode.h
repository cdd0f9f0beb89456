#pragma once

#include <NCollection_BaseAllocator.hxx>
#include <cstdint>
#include <span>

#include "KMDataMeshElem.h"
#include "KMDataPlacement.h"

/// A node of the mesh data structure: coordinates, a placement on the shape and the list of
/// elements that use it (its inverse elements), in the order in which they were added.
class KMDataMeshNode : public KMDataMeshElem {
 public:
  KMDataMeshNode(double x, double y, double z);
  /// The allocator is not used: the inverse list is one array from the element pool.
  KMDataMeshNode(double x, double y, double z, const Handle(NCollection_BaseAllocator) & allocator);
  ~KMDataMeshNode() override;
  KMDataMeshNode(const KMDataMeshNode&) = delete;
  KMDataMeshNode& operator=(const KMDataMeshNode&) = delete;

  int get_number_of_nodes() const override { return 1; }
  KMDataElemType get_element_type() const override { return KMDataElem_Node; }
  KMDataEntityType GetEntityType() const override { return KMDataEntity_Node; }
  KMDataGeometryType GetGeomType() const override { return KMDataGeom_Node; }
  double getArea() const override { return 0.0; }
  std::vector<double> GetEquivalentForcesFromFaceName() const override { return {}; }
  /// The node itself for KMDataElem_Node; otherwise the elements of `type` around the node.
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  const KMDataMeshNode* get_mesh_node(int i) const override { return i == 0 ? this : nullptr; }
  int get_mesh_node_index(const KMDataMeshNode* node) const override {
    return node == this ? 0 : -1;
  }
  /// "Node <id> : X = x Y = y Z = z" and a line end.
  void output_stream(std::ostream& os) const override;
  /// The node itself, whatever the index.
  virtual const KMDataMeshNode* get_node(int) const { return this; }

  double X() const { return myX; }
  double Y() const { return myY; }
  double Z() const { return myZ; }
  void get_coord_xyz(double* xyz) const {
    xyz[0] = myX;
    xyz[1] = myY;
    xyz[2] = myZ;
  }
  void set_coord_xyz(double x, double y, double z) {
    myX = x;
    myY = y;
    myZ = z;
  }

  /// The origin placement (shared by every node) until another one is set.
  const KMDataPlacementPtr& get_placement() const {
    return hasFlag(kHasPlacement) ? *placementSlot() : KMDataPlacementSpace::get_origin_placement();
  }
  void set_placement(const KMDataPlacementPtr& placement) const;

  /// Appends `elem` unless it is already listed.
  void add_inverse_elem(const KMDataMeshElem* elem) const;
  /// Appends `elem` without looking for it: for an element that is not listed yet.
  void append_inverse_elem(const KMDataMeshElem* elem) const {
    if (myInverseCount == inverseCapacity()) growInverse();
    myInverse[myInverseCount++] = elem;
  }
  /// The same for an element that is being added to the mesh: it can be listed already only
  /// when the element names this node twice, and then as the last entry, so only that one is
  /// compared (no walk over the whole list).
  void add_new_inverse_elem(const KMDataMeshElem* elem) const {
    if (myInverseCount == 0 || myInverse[myInverseCount - 1] != elem) append_inverse_elem(elem);
  }
  /// Removes every entry of `elem`.
  void delete_inverse_elem(const KMDataMeshElem* elem) const;
  void clear_inverse_elem() const;
  /// Makes the `count` entries at `entries` the inverse list of a node whose list is empty: a
  /// storage's bulk build fills all lists at once in one array of its own, which it keeps while
  /// the node lives. The first growth of the list moves it to an array of the node's. False,
  /// with nothing changed, when the list is not empty or `count` is 0.
  bool adopt_inverse_elems(const KMDataMeshElem** entries, std::uint32_t count) const;
  bool is_inverse_elem_empty() const { return myInverseCount == 0; }
  /// The number of inverse elements of `type` (all of them for KMDataElem_All).
  int get_inverse_elem_count(KMDataElemType type) const;
  /// The inverse elements of `type` (all for KMDataElem_All) as they are now: the iterator
  /// works on a copy, so elements may be removed from the node while it runs.
  KMDataElemIteratorPtr get_inverse_elem_iter(KMDataElemType type) const;
  /// The inverse elements in the order they were added; valid until the list changes.
  std::span<const KMDataMeshElem* const> get_inverse_elements() const {
    return {myInverse, myInverseCount};
  }

 private:
  // The inverse list: one array grown by half its size at a time (capacity step `myInverseStep`
  // of a fixed sequence); small arrays come from the element pool (no per-block overhead),
  // large ones from the system. The two counts come first to fill the free slot at the end of
  // the element record.
  std::uint32_t inverseCapacity() const;
  void growInverse() const;
  // Placements other than the origin are held by the nodes on the shape's vertices, edges and
  // faces only: they live in a side slot of the element pool, not in every node.
  static constexpr std::uint8_t kHasPlacement = kNodeBit;
  static_assert(sizeof(KMDataPlacementPtr) <=
                KMDataElementPool::side_slot_bytes(KMDataElementPool::SidePlacement));
  KMDataPlacementPtr* placementSlot() const {
    return static_cast<KMDataPlacementPtr*>(
        KMDataElementPool::side_find(this, KMDataElementPool::SidePlacement));
  }
  void releaseOwnInverse() const;
  /// The step of an adopted array: its capacity is taken to be its count.
  static constexpr std::uint8_t kAdoptedStep = 0xFF;
  // The step takes the free byte after the element record's flags.
  mutable std::uint8_t myInverseStep = 0;
  mutable std::uint32_t myInverseCount = 0;
  double myX, myY, myZ;
  // The storage hands out const nodes; inverse lists are maintained through them by the
  // storage, the data mesh and the sub-meshes.
  mutable const KMDataMeshElem** myInverse = nullptr;
};

/// Nodes are ordered by identifier.
bool operator<(const KMDataMeshNode& a, const KMDataMeshNode& b);

/// Orders node and element pointers by ascending identifier.
struct TIDCompare {
  bool operator()(const KMDataMeshElem* a, const KMDataMeshElem* b) const {
    return a->get_id() < b->get_id();
  }
};
