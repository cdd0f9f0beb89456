#pragma once

#include <cstddef>
#include <vector>

#include "Matrix4D.h"
#include "Mesh/Facet.h"
#include "MeshCore/MeshIterators.h"

namespace Mesh {

class MeshObject;

/// A group of facet indices of a mesh. A kernel-marking segment keeps the segment flag of its
/// facets and of their points up to date in its mesh's kernel.
class Segment {
 public:
  explicit Segment(MeshObject* mesh, bool modifyKernel);
  explicit Segment(MeshObject* mesh, const std::vector<unsigned long>& indices, bool modifyKernel);
  Segment(const Segment& other) = default;
  /// Copies the indices only: the target keeps its mesh and its marking flag. Indices beyond
  /// the target's mesh raise "Index out of range" and change nothing.
  Segment& operator=(const Segment& other);

  /// Appends the indices and keeps the list sorted and free of duplicates.
  void addIndices(const std::vector<unsigned long>& indices);
  /// The list without the given indices (sorted, free of duplicates).
  void removeIndices(const std::vector<unsigned long>& indices);
  const std::vector<unsigned long>& getIndices() const { return _indices; }
  bool operator==(const Segment& other) const { return _indices == other._indices; }
  bool isModifyingKernel() const { return _modifykernel; }
  const MeshObject* getMesh() const { return _mesh; }

  /// Walks the segment's facets in list order, in placed coordinates. It stands at a position
  /// in the list, so that it stays meaningful when the list changes; one at or past the end of
  /// the list raises "Index out of range" when dereferenced.
  class const_facet_iterator {
   public:
    const_facet_iterator(const Segment* segment, std::vector<unsigned long>::const_iterator position);
    const_facet_iterator(const const_facet_iterator&) = default;
    const_facet_iterator& operator=(const const_facet_iterator&) = default;
    ~const_facet_iterator() = default;
    const Facet& operator*() const;
    const Facet* operator->() const;
    bool operator==(const const_facet_iterator& other) const {
      return _segment == other._segment && _position == other._position;
    }
    bool operator!=(const const_facet_iterator& other) const { return !(*this == other); }
    const_facet_iterator& operator++() {
      ++_position;
      return *this;
    }
    const_facet_iterator& operator--() {
      --_position;
      return *this;
    }

   private:
    void dereference() const;
    const Segment* _segment;
    mutable Facet _facet;
    std::size_t _position;
    Viraz::Matrix4D _placement;
    bool _apply;
  };
  const_facet_iterator facets_begin() const { return const_facet_iterator(this, _indices.begin()); }
  const_facet_iterator facets_end() const { return const_facet_iterator(this, _indices.end()); }

 private:
  friend class MeshObject;
  MeshObject* _mesh;
  std::vector<unsigned long> _indices;
  bool _modifykernel;
};

}  // namespace Mesh
