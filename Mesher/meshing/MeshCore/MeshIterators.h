#pragma once

#include "Matrix4D.h"
#include "MeshGeomFacet.h"
#include "MeshKernel.h"

namespace MeshCore {

/// True when some entry of the matrix differs from the identity's by more than 1e-4.
bool DiffersFromIdentity(const Viraz::Matrix4D& m);
/// The affine image of a point, computed in double and rounded to float.
Viraz::Vector3<float> TransformPoint(const Viraz::Matrix4D& m, const Viraz::Vector3<float>& p);

/// Position, placement and navigation shared by the facet and the point iterator.
template <class Derived>
class MeshElementIterator {
 public:
  void MoveToFirst() { position = 0; }
  void Advance() { ++position; }
  Derived& operator++() {
    ++position;
    return static_cast<Derived&>(*this);
  }
  bool AtEnd() const { return position >= count(); }
  bool More() const { return !AtEnd(); }
  /// At the index when it is below the count, otherwise at the end.
  void MoveTo(unsigned long index) { position = index < count() ? index : count(); }
  bool Set(unsigned long index) {
    MoveTo(index);
    return !AtEnd();
  }
  unsigned long Index() const { return position; }
  unsigned long Position() const { return position; }
  /// Keeps the placement; it is applied when some entry differs from the identity by more
  /// than 1e-4.
  void SetTransformation(const Viraz::Matrix4D& m) {
    matrix = m;
    apply = DiffersFromIdentity(m);
  }
  const MeshKernel& GetKernel() const { return *kernel; }

  bool operator<(const Derived& o) const { return position < o.position; }
  bool operator==(const Derived& o) const { return position == o.position; }
  bool operator!=(const Derived& o) const { return position != o.position; }

 protected:
  explicit MeshElementIterator(const MeshKernel& k) : kernel(&k) {}
  unsigned long count() const { return static_cast<const Derived&>(*this).size(); }
  Viraz::Vector3<float> placed(const Viraz::Vector3<float>& p) const { return apply ? TransformPoint(matrix, p) : p; }

  const MeshKernel* kernel;
  unsigned long position = 0;
  bool apply = false;
  Viraz::Matrix4D matrix;
};

/// Walks the facets of a kernel as geometric triangles, in index order, optionally carried
/// through a placement.
class MeshFacetIterator : public MeshElementIterator<MeshFacetIterator> {
 public:
  explicit MeshFacetIterator(const MeshKernel& kernel, unsigned long index = 0);
  /// A copy starts with an empty current facet, filled by the next dereference.
  MeshFacetIterator(const MeshFacetIterator& other) : MeshElementIterator(other) {}
  MeshFacetIterator& operator=(const MeshFacetIterator& other) {
    MeshElementIterator::operator=(other);
    return *this;
  }

  const MeshGeomFacet& Dereference() const;
  const MeshGeomFacet& operator*() const { return Dereference(); }
  const MeshGeomFacet* operator->() const { return &Dereference(); }
  /// The index facet at the current position.
  const MeshFacet& GetIndices() const { return kernel->GetFacetArray()[position]; }
  unsigned long size() const { return kernel->CountFacets(); }

 private:
  mutable MeshGeomFacet current;
};

/// Walks the points of a kernel in index order, optionally carried through a placement.
class MeshPointIterator : public MeshElementIterator<MeshPointIterator> {
 public:
  explicit MeshPointIterator(const MeshKernel& kernel, unsigned long index = 0);

  /// The point; carried through a placement it has flags 0 and property 0.
  const MeshPoint& Dereference() const;
  const MeshPoint& operator*() const { return Dereference(); }
  const MeshPoint* operator->() const { return &Dereference(); }
  unsigned long size() const { return kernel->CountPoints(); }

 private:
  mutable MeshPoint current;
};

}  // namespace MeshCore
