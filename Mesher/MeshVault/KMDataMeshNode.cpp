/*
 * Implements a mesh node that holds its coordinates itself, the elements using it in one growable
 * array, and a placement other than the origin in a pool side slot. The list fields are mutable
 * and change through const methods. myInverseStep tells both how large the array is and who owns
 * it: a step of the capacity table means the node's own array, kAdoptedStep one lent by the
 * storage. Growth, release and clearing read that step, so it may change only after the old array
 * has been dealt with. The inverse and element iterators run on copies of the list.
 */
#include "KMDataMeshNode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>

#include "KMDataIterOfElements.h"

namespace {

/// Inverse arrays up to this many entries are pooled blocks.
constexpr std::uint32_t kPooledEntries = KMDataElementPool::kLargest / sizeof(void*);

/// The capacities an inverse array goes through: 0, 2, 4, then by four up to 32 (the counts
/// of most nodes of volume meshes lie between 12 and 32, and a step of four wastes less than
/// growing by half there at the same number of steps), then by half, up to the largest count a
/// 32-bit field holds.
struct CapacitySteps {
  std::array<std::uint32_t, 64> value{};
  int count = 0;
  CapacitySteps() {
    std::uint64_t c = 0;
    // c is 64 bits wide so that it can pass UINT32_MAX and end the loop instead of wrapping. The
    // values run 0, 2, 4, 8, 12 and so on to 32, then 48, 72, 108.
    while (count < int(value.size()) && c <= UINT32_MAX) {
      value[std::size_t(count++)] = std::uint32_t(c);
      c = c < 4 ? c + 2 : c < 32 ? c + 4 : c + c / 2;
    }
  }
};

const CapacitySteps& capacitySteps() {
  static const CapacitySteps steps;
  return steps;
}

const KMDataMeshElem** allocateInverse(std::uint32_t capacity) {
  const std::size_t bytes = std::size_t(capacity) * sizeof(void*);
  void* p = capacity <= kPooledEntries ? KMDataElementPool::allocate(bytes) : std::malloc(bytes);
  if (!p) throw std::bad_alloc();
  return static_cast<const KMDataMeshElem**>(p);
}

// The capacity must be the one the array was allocated with, since it decides between the pool and
// std::free.
void releaseInverse(const KMDataMeshElem** p, std::uint32_t capacity) {
  if (!p) return;
  if (capacity <= kPooledEntries)
    KMDataElementPool::release(p, std::size_t(capacity) * sizeof(void*));
  else
    std::free(p);
}

}  // namespace

KMDataMeshNode::KMDataMeshNode(double x, double y, double z)
    : KMDataMeshElem(-1), myX(x), myY(y), myZ(z) {}

KMDataMeshNode::KMDataMeshNode(double x, double y, double z,
                               const Handle(NCollection_BaseAllocator) & allocator)
    : KMDataMeshElem(-1), myX(x), myY(y), myZ(z) {
  (void)allocator;
}

KMDataMeshNode::~KMDataMeshNode() {
  releaseOwnInverse();
  if (hasFlag(kHasPlacement)) {
    // The pointer object was built in the slot by placement new, so it has to be destroyed
    // explicitly before the slot goes back to the pool.
    placementSlot()->~KMDataPlacementPtr();
    KMDataElementPool::side_release(this, KMDataElementPool::SidePlacement);
  }
}

void KMDataMeshNode::set_placement(const KMDataPlacementPtr& placement) const {
  if (hasFlag(kHasPlacement)) {
    // The slot stays once taken: callers may hold a reference to the placement it holds.
    *placementSlot() = placement;
    return;
  }
  // Without a slot, get_placement() already answers the origin, so none is taken for it. A node
  // that has a slot gets the origin written into it above.
  if (placement == KMDataPlacementSpace::get_origin_placement()) return;
  void* slot = KMDataElementPool::side_slot(this, KMDataElementPool::SidePlacement);
  new (slot) KMDataPlacementPtr(placement);
  // Set last, since get_placement() reads the slot as soon as the flag is on.
  setFlag(kHasPlacement, true);
}

std::uint32_t KMDataMeshNode::inverseCapacity() const {
  // With capacity equal to count the list looks full, so the next append goes through
  // growInverse() and does not write into the storage's array, even after a removal has left room
  // there.
  if (myInverseStep == kAdoptedStep) return myInverseCount;
  return capacitySteps().value[myInverseStep];
}

// An adopted array is the storage's: it is left alone.
void KMDataMeshNode::releaseOwnInverse() const {
  if (myInverseStep != kAdoptedStep) releaseInverse(myInverse, inverseCapacity());
}

void KMDataMeshNode::growInverse() const {
  const CapacitySteps& steps = capacitySteps();
  int next = myInverseStep + 1;
  // An adopted array has no place in the table, so the first capacity above its count is looked
  // up: 8 adopted entries move to an array of 12.
  if (myInverseStep == kAdoptedStep)
    for (next = 0; next < steps.count && steps.value[next] <= myInverseCount;) ++next;
  if (next >= steps.count) throw std::length_error("inverse list too long");
  const std::uint32_t capacity = steps.value[next];
  // Allocated before the old array is released: the entries are still to be copied, and if the
  // allocation throws, the list stays as it was.
  const KMDataMeshElem** grown = allocateInverse(capacity);
  if (myInverseCount) std::memcpy(grown, myInverse, myInverseCount * sizeof(void*));
  releaseOwnInverse();
  myInverse = grown;
  myInverseStep = std::uint8_t(next);
}

bool KMDataMeshNode::adopt_inverse_elems(const KMDataMeshElem** entries,
                                         std::uint32_t count) const {
  if (myInverseCount != 0 || count == 0 || !entries) return false;
  releaseOwnInverse();
  myInverse = entries;
  myInverseCount = count;
  // From here on releaseOwnInverse() skips the array, which would otherwise be freed as the node's
  // own.
  myInverseStep = kAdoptedStep;
  return true;
}

void KMDataMeshNode::clear_inverse_elem() const {
  // Reads the old step to find the owner and capacity, so it has to come before the resets.
  releaseOwnInverse();
  myInverse = nullptr;
  myInverseCount = 0;
  myInverseStep = 0;
}

void KMDataMeshNode::add_inverse_elem(const KMDataMeshElem* elem) const {
  const auto all = get_inverse_elements();
  if (std::find(all.begin(), all.end(), elem) == all.end()) append_inverse_elem(elem);
}

void KMDataMeshNode::delete_inverse_elem(const KMDataMeshElem* elem) const {
  // The remaining entries close up in order, also inside an adopted array: A, B, A, C without A
  // becomes B, C with count 2. The node keeps the array at its size until the last entry goes.
  const KMDataMeshElem** end = std::remove(myInverse, myInverse + myInverseCount, elem);
  myInverseCount = std::uint32_t(end - myInverse);
  if (myInverseCount == 0) clear_inverse_elem();
}

int KMDataMeshNode::get_inverse_elem_count(KMDataElemType type) const {
  if (type == KMDataElem_All) return int(myInverseCount);
  int n = 0;
  for (const KMDataMeshElem* e : get_inverse_elements())
    if (e->get_element_type() == type) ++n;
  return n;
}

KMDataElemIteratorPtr KMDataMeshNode::get_inverse_elem_iter(KMDataElemType type) const {
  std::vector<const KMDataMeshElem*> found;
  found.reserve(myInverseCount);
  for (const KMDataMeshElem* e : get_inverse_elements())
    if (type == KMDataElem_All || e->get_element_type() == type) found.push_back(e);
  return KMDataElemIteratorPtr(new KMDataVectorIterator<const KMDataMeshElem*>(std::move(found)));
}

KMDataElemIteratorPtr KMDataMeshNode::get_element_iterator(KMDataElemType type) const {
  if (type == KMDataElem_Node) return KMDataElemIteratorPtr(new KMData::SingleElemIterator(this));
  // The elements that can lead to elements of `type`, copied now.
  std::vector<const KMDataMeshElem*> source;
  for (const KMDataMeshElem* e : get_inverse_elements()) {
    const KMDataElemType t = e->get_element_type();
    bool take = false;
    // An edge can be reached through whatever is listed, a face through anything but an edge, a
    // volume only through a volume. Types not named here leave the source empty.
    switch (type) {
      case KMDataElem_Edge:
        take = true;
        break;
      case KMDataElem_Face:
        take = t != KMDataElem_Edge;
        break;
      case KMDataElem_Volume:
        take = t == KMDataElem_Volume;
        break;
      default:
        break;
    }
    if (take) source.push_back(e);
  }
  KMDataElemIteratorPtr src(new KMDataVectorIterator<const KMDataMeshElem*>(std::move(source)));
  return KMDataElemIteratorPtr(new KMDataIterOfElements(this, type, src));
}

void KMDataMeshNode::output_stream(std::ostream& os) const {
  os << "Node <" << get_id() << "> : X = " << myX << " Y = " << myY << " Z = " << myZ << std::endl;
}

bool operator<(const KMDataMeshNode& a, const KMDataMeshNode& b) { return a.get_id() < b.get_id(); }
