#pragma once

#include <vector>

#include "MeshCore/MeshIterators.h"
#include "MeshFacet.h"

namespace kvMsh {

class MeshObject;

/// A set of facet indices of a mesh object. A marking segment keeps the Segment flag of its
/// facets and of their points up to date in the object's kernel.
class MeshSegment {
 public:
  explicit MeshSegment(MeshObject* object, bool marking);
  explicit MeshSegment(MeshObject* object, const std::vector<unsigned long>& indices, bool marking);
  MeshSegment(const MeshSegment&) = default;
  /// Copies only the indices; the target keeps its object and marking flag.
  MeshSegment& operator=(const MeshSegment& other);

  void addIndices(const std::vector<unsigned long>& add);
  void removeIndices(const std::vector<unsigned long>& remove);
  const std::vector<unsigned long>& getIndices() const { return indices; }
  bool operator==(const MeshSegment& other) const { return indices == other.indices; }
  bool isMarking() const { return marking; }
  MeshObject* getObject() const { return object; }

  /// Walks the segment's facets in list order, in world coordinates.
  class const_facet_iterator {
   public:
    const_facet_iterator(const MeshSegment* segment, std::vector<unsigned long>::const_iterator position);
    const_facet_iterator(const const_facet_iterator&) = default;
    const_facet_iterator& operator=(const const_facet_iterator&) = default;
    const MeshFacet& operator*() const;
    const MeshFacet* operator->() const;
    bool operator==(const const_facet_iterator& o) const { return segment == o.segment && position == o.position; }
    bool operator!=(const const_facet_iterator& o) const { return !(*this == o); }
    const_facet_iterator& operator++() {
      ++position;
      return *this;
    }
    const_facet_iterator& operator--() {
      --position;
      return *this;
    }

   private:
    void dereference() const;
    const MeshSegment* segment;
    mutable MeshFacet facet;
    MeshCore::MeshFacetIterator inner;
    std::vector<unsigned long>::const_iterator position;
  };
  const_facet_iterator facets_begin() const { return const_facet_iterator(this, indices.begin()); }
  const_facet_iterator facets_end() const { return const_facet_iterator(this, indices.end()); }

 private:
  friend class MeshObject;
  MeshObject* object;
  std::vector<unsigned long> indices;
  bool marking;
};

}  // namespace kvMsh
