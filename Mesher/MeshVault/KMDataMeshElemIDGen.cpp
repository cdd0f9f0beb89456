#include "KMDataMeshElemIDGen.h"

#include <algorithm>
#include <climits>

#include "KMDataMeshElem.h"

namespace {

/// The bound elements of a keyed generator, in table order.
class KMDataFact_MyElemIterator : public KMDataElemIterator {
 public:
  explicit KMDataFact_MyElemIterator(const NCollection_DataMap<int, KMDataMeshElem*>& map)
      : myIt(map) {}
  bool more() override { return myIt.More(); }
  const KMDataMeshElem* next() override {
    const KMDataMeshElem* e = myIt.Value();
    myIt.Next();
    return e;
  }

 private:
  NCollection_DataMap<int, KMDataMeshElem*>::Iterator myIt;
};

}  // namespace

KMDataMeshElemIDGen::KMDataMeshElemIDGen() : myIDElements(1) {}

KMDataMeshElemIDGen::KMDataMeshElemIDGen(const Handle(NCollection_BaseAllocator) & allocator)
    : myIDElements(1, allocator) {}

KMDataMeshElemIDGen::~KMDataMeshElemIDGen() = default;

void KMDataMeshElemIDGen::Clear() {
  myIDElements.Clear();
  myMin = 0;
  myMax = 0;
  KMDataMeshIDGen::Clear();
}

int KMDataMeshElemIDGen::get_unique_id() {
  for (;;) {
    const int id = KMDataMeshIDGen::get_unique_id();
    if (id == 0) return 0;
    if (!myIDElements.IsBound(id)) return id;
  }
}

void KMDataMeshElemIDGen::clear_ids(int id) {
  myIDElements.UnBind(id);
  KMDataMeshIDGen::clear_ids(id, 0);
  if (myMin == id) myMin = 0;
  if (myMax == id) myMax = 0;
}

bool KMDataMeshElemIDGen::bind_elem_ID(int id, KMDataMeshElem* elem) {
  if (id <= 0 || !elem) return false;
  if (myIDElements.IsBound(id)) return false;
  myIDElements.Bind(id, elem);
  elem->set_id(id);
  if (myMax != 0 && myMax < id) myMax = id;
  if (myMin != 0 && myMin > id) myMin = id;
  if (myIDElements.Extent() == 1) myMin = myMax = id;
  return true;
}

KMDataMeshElem* KMDataMeshElemIDGen::get_mesh_element(int id) const {
  KMDataMeshElem* const* found = myIDElements.Seek(id);
  return found ? *found : nullptr;
}

void KMDataMeshElemIDGen::reserve(long long more) {
  if (more < 1) return;
  const long long want = std::min<long long>(INT_MAX / 2, myIDElements.Extent() + more);
  if (want > myIDElements.NbBuckets()) myIDElements.ReSize(int(want));
}

void KMDataMeshElemIDGen::updateExtremes() const {
  myMin = INT_MAX;
  for (NCollection_DataMap<int, KMDataMeshElem*>::Iterator it(myIDElements); it.More(); it.Next()) {
    const int id = it.Key();
    if (id > myMax) myMax = id;
    if (id < myMin) myMin = id;
  }
  if (myIDElements.IsEmpty()) myMin = 0;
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
  return KMDataElemIteratorPtr(new KMDataFact_MyElemIterator(myIDElements));
}
