/*
 * Keeps a list of facet indices for a mesh object and, for a marking segment, calls the object's
 * updateMesh after each change. Additions pass just the new indices, while removal and assignment
 * call it without a list because facets may have left the segment. The iterator builds a facet
 * from the current index on dereference.
 */
#include "MeshSegment.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "MeshObject.h"

namespace kvMsh {

MeshSegment::MeshSegment(MeshObject* o, bool mark) : object(o), marking(mark) {}

MeshSegment::MeshSegment(MeshObject* o, const std::vector<unsigned long>& list, bool mark)
    : object(o), indices(list), marking(mark) {
  if (marking && object) object->updateMesh(indices);
}

MeshSegment& MeshSegment::operator=(const MeshSegment& other) {
  if (this == &other) return *this;
  indices = other.indices;
  if (marking && object) object->updateMesh();
  return *this;
}

void MeshSegment::addIndices(const std::vector<unsigned long>& add) {
  // Segments hold facets of their object: an index past them would be marked past the end.
  if (object) object->checkFacets(add);
  indices.insert(indices.end(), add.begin(), add.end());
  std::sort(indices.begin(), indices.end());
  // unique drops only neighbouring duplicates, so the sort must come first: {5, 2} plus {2, 9}
  // becomes {2, 5, 9}.
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  if (marking && object) object->updateMesh(add);
}

void MeshSegment::removeIndices(const std::vector<unsigned long>& remove) {
  const std::set<unsigned long> current(indices.begin(), indices.end());
  // set_difference needs sorted ranges, which the sets provide; indices not in the segment are
  // ignored.
  const std::set<unsigned long> removed(remove.begin(), remove.end());
  std::vector<unsigned long> result;
  std::set_difference(current.begin(), current.end(), removed.begin(), removed.end(), std::back_inserter(result));
  indices.swap(result);
  if (marking && object) object->updateMesh();
}

// Reads the kernel through the segment's object, so even an end iterator needs a non-null object.
MeshSegment::const_facet_iterator::const_facet_iterator(const MeshSegment* s,
                                                        std::vector<unsigned long>::const_iterator pos)
    : segment(s), facet(MeshCore::MeshFacet(), s->object), inner(s->object->getKernel()), position(pos) {
  inner.SetTransformation(s->object->get_tranformation());
}

void MeshSegment::const_facet_iterator::dereference() const {
  const unsigned long index = *position;
  MeshCore::MeshFacetIterator it(inner);
  it.MoveTo(index);
  // Overwrites the one cached facet, so a reference from an earlier dereference of this iterator
  // changes too.
  facet.assign(it.Dereference(), it.GetIndices(), index);
}

const MeshFacet& MeshSegment::const_facet_iterator::operator*() const {
  dereference();
  return facet;
}

const MeshFacet* MeshSegment::const_facet_iterator::operator->() const {
  dereference();
  return &facet;
}

}  // namespace kvMsh
