#include "KMDataMeshElemIDGen.h"

#include <algorithm>
#include <climits>

#include "KMDataMeshElem.h"

KMDataMeshElemIDGen::KMDataMeshElemIDGen() : myFar(1) {}

KMDataMeshElemIDGen::KMDataMeshElemIDGen(const Handle(NCollection_BaseAllocator) & allocator)
    : myFar(1, allocator) {}

KMDataMeshElemIDGen::~KMDataMeshElemIDGen() = default;

void KMDataMeshElemIDGen::Clear() {
  std::vector<KMDataMeshElem*>().swap(myDense);
  std::vector<std::uint8_t>().swap(myKinds);
  myFar.Clear();
  myFarLow = INT_MAX;
  myCount = 0;
  myMin = 0;
  myMax = 0;
  KMDataMeshIDGen::Clear();
}

bool KMDataMeshElemIDGen::isBound(int id) const { return get_mesh_element(id) != nullptr; }

int KMDataMeshElemIDGen::get_unique_id() {
  for (;;) {
    const int id = KMDataMeshIDGen::get_unique_id();
    if (id == 0) return 0;
    if (!isBound(id)) return id;
  }
}

void KMDataMeshElemIDGen::clear_ids(int id) {
  if (id >= 1 && std::size_t(id) <= myDense.size()) {
    if (myDense[std::size_t(id) - 1]) {
      myDense[std::size_t(id) - 1] = nullptr;
      myKinds[std::size_t(id) - 1] = 0;
      --myCount;
    }
  } else if (myFar.UnBind(id)) {
    --myCount;
  }
  KMDataMeshIDGen::clear_ids(id, 0);
  if (myMin == id) myMin = 0;
  if (myMax == id) myMax = 0;
}

// Grows the array to `size` slots and takes in the far identifiers it now covers, so that every
// identifier has one place. The far table is walked only when the array reaches the smallest
// far identifier bound since the last walk (the array grows one slot at a time as identifiers
// are drawn one after another: a walk each time would cost the whole far table per identifier).
void KMDataMeshElemIDGen::growDense(std::size_t size) {
  myDense.resize(size, nullptr);
  myKinds.resize(size, 0);
  if (!myFar.IsEmpty() && std::size_t(myFarLow) <= myDense.size()) {
    std::vector<int> covered;
    myFarLow = INT_MAX;
    for (NCollection_DataMap<int, KMDataMeshElem*>::Iterator it(myFar); it.More(); it.Next()) {
      if (std::size_t(it.Key()) <= myDense.size())
        covered.push_back(it.Key());
      else
        myFarLow = std::min(myFarLow, it.Key());
    }
    for (int k : covered) {
      KMDataMeshElem* e = myFar.Find(k);
      myDense[std::size_t(k) - 1] = e;
      myKinds[std::size_t(k) - 1] = std::uint8_t(e->get_element_type());
      myFar.UnBind(k);
    }
  }
}

// An identifier beyond the array is near, and the array grows to it, when it is the very next
// one, or while the array then has a slot for at most four identifiers per bound one (and 1024
// to spare): a few scattered identifiers, each within reach of the array before it, cannot make
// it grow by half again each, and identifiers drawn one after another stay in it.
bool KMDataMeshElemIDGen::isNear(std::size_t slot, std::size_t size, std::size_t bound) {
  return slot == size || slot <= 4 * bound + 1024;
}

bool KMDataMeshElemIDGen::bind_elem_ID(int id, KMDataMeshElem* elem) {
  if (id <= 0 || !elem) return false;
  if (isBound(id)) return false;
  const std::size_t slot = std::size_t(id) - 1;
  // Grow the array (geometrically, through resize) where the identifier is near.
  if (slot >= myDense.size() && isNear(slot, myDense.size(), std::size_t(myCount))) growDense(slot + 1);
  if (slot < myDense.size()) {
    myDense[slot] = elem;
    myKinds[slot] = std::uint8_t(elem->get_element_type());
  } else {
    myFar.Bind(id, elem);
    myFarLow = std::min(myFarLow, id);
  }
  ++myCount;
  elem->set_id(id);
  if (myMax != 0 && myMax < id) myMax = id;
  if (myMin != 0 && myMin > id) myMin = id;
  if (myCount == 1) myMin = myMax = id;
  return true;
}

bool KMDataMeshElemIDGen::open_many(const int* ids, std::size_t n) {
  if (n == 0) return true;
  // The array as one-by-one binding would grow it: an identifier beyond the array is far when
  // it is not near for the identifiers bound before it.
  std::size_t size = myDense.size();
  int previous = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int id = ids[i];
    if (id <= previous) return false;  // not positive, not ascending
    previous = id;
    const std::size_t slot = std::size_t(id) - 1;
    if (slot < myDense.size()) {
      if (myDense[slot]) return false;
    } else if (slot >= size && !isNear(slot, size, std::size_t(myCount) + i)) {
      return false;
    } else if (!myFar.IsEmpty() && myFar.IsBound(id)) {
      return false;
    }
    size = std::max(size, slot + 1);
  }
  if (size > myDense.size()) growDense(size);
  return true;
}

void KMDataMeshElemIDGen::close_many(std::size_t n, int first, int last) {
  if (n == 0) return;
  const bool none = myCount == 0;
  myCount += int(n);
  if (none) {
    myMin = first;
    myMax = last;
    return;
  }
  if (myMax != 0 && myMax < last) myMax = last;
  if (myMin != 0 && myMin > first) myMin = first;
}

bool KMDataMeshElemIDGen::is_bound(const KMDataMeshElem* elem) const {
  if (!elem) return false;
  const long id = elem->get_id();
  return id > 0 && id <= INT_MAX && get_mesh_element(int(id)) == elem;
}

KMDataMeshElem* KMDataMeshElemIDGen::get_mesh_element(int id) const {
  if (id >= 1 && std::size_t(id) <= myDense.size()) return myDense[std::size_t(id) - 1];
  if (myFar.IsEmpty()) return nullptr;
  KMDataMeshElem* const* found = myFar.Seek(id);
  return found ? *found : nullptr;
}

void KMDataMeshElemIDGen::reserve(long long more) {
  if (more < 1) return;
  const long long want = std::min<long long>(INT_MAX / 2, (long long)myDense.size() + more);
  myDense.reserve(std::size_t(want));
  myKinds.reserve(std::size_t(want));
}

void KMDataMeshElemIDGen::updateExtremes() const {
  myMin = INT_MAX;
  for_each_bound([this](int id, KMDataMeshElem*) {
    if (id > myMax) myMax = id;
    if (id < myMin) myMin = id;
  });
  if (myCount == 0) myMin = 0;
}

int KMDataMeshElemIDGen::get_id_min() const {
  if (myMin == 0) updateExtremes();
  return myMin;
}

int KMDataMeshElemIDGen::get_id_max() const {
  if (myMax == 0) updateExtremes();
  return myMax;
}

KMDataElemIteratorPtr KMDataMeshElemIDGen::elementsIterator() const {
  return KMDataElemIteratorPtr(new BoundIterator<const KMDataMeshElem*>(*this));
}
