#pragma once

#include "Matrix4D.h"
#include "MeshGeomFacet.h"
#include "MeshKernel.h"

namespace MeshCore {

/// True when some entry of the matrix differs from the identity's by more than 1e-4.
bool DiffersFromIdentity(const Viraz::Matrix4D& m);
/// The affine image of a point, computed in double and rounded to float.
Viraz::Vector3<float> TransformPoint(const Viraz::Matrix4D& m, const Viraz::Vector3<float>& p);

/// Walks the facets of a kernel as geometric triangles, in index order, optionally carried
/// through a placement.
class MeshFacetIterator {
 public:
  explicit MeshFacetIterator(const MeshKernel& kernel);
  MeshFacetIterator(const MeshKernel& kernel, unsigned long index);
  MeshFacetIterator(const MeshFacetIterator& other);
  MeshFacetIterator& operator=(const MeshFacetIterator& other);

  void MoveToFirst() { position = 0; }
  void Advance() { ++position; }
  MeshFacetIterator& operator++() {
    ++position;
    return *this;
  }
  bool AtEnd() const { return position >= facets->size(); }
  bool More() const { return !AtEnd(); }
  /// At the index when it is below the count, otherwise at the end.
  void MoveTo(unsigned long index) { position = index < facets->size() ? index : facets->size(); }
  bool Set(unsigned long index) {
    MoveTo(index);
    return !AtEnd();
  }
  unsigned long Index() const { return position; }
  unsigned long Position() const { return position; }

  void SetTransformation(const Viraz::Matrix4D& m);
  const MeshGeomFacet& Dereference() const;
  const MeshGeomFacet& operator*() const { return Dereference(); }
  const MeshGeomFacet* operator->() const { return &Dereference(); }
  /// The index facet at the current position.
  const MeshFacet& GetIndices() const { return (*facets)[position]; }
  const MeshKernel& GetKernel() const { return *kernel; }

  bool operator<(const MeshFacetIterator& o) const { return position < o.position; }
  bool operator==(const MeshFacetIterator& o) const { return position == o.position; }
  bool operator!=(const MeshFacetIterator& o) const { return position != o.position; }

 private:
  const MeshKernel* kernel;
  const MeshFacetArray* facets;
  const MeshPointArray* points;
  unsigned long position = 0;
  mutable MeshGeomFacet current;
  bool apply = false;
  Viraz::Matrix4D matrix;
};

/// Walks the points of a kernel in index order, optionally carried through a placement.
class MeshPointIterator {
 public:
  explicit MeshPointIterator(const MeshKernel& kernel);
  MeshPointIterator(const MeshKernel& kernel, unsigned long index);
  MeshPointIterator(const MeshPointIterator&) = default;
  MeshPointIterator& operator=(const MeshPointIterator&) = default;

  void MoveToFirst() { position = 0; }
  void Advance() { ++position; }
  MeshPointIterator& operator++() {
    ++position;
    return *this;
  }
  bool AtEnd() const { return position >= points->size(); }
  bool More() const { return !AtEnd(); }
  void MoveTo(unsigned long index) { position = index < points->size() ? index : points->size(); }
  bool Set(unsigned long index) {
    MoveTo(index);
    return !AtEnd();
  }
  unsigned long Index() const { return position; }
  unsigned long Position() const { return position; }

  void SetTransformation(const Viraz::Matrix4D& m);
  const MeshPoint& Dereference() const;
  const MeshPoint& operator*() const { return Dereference(); }
  const MeshPoint* operator->() const { return &Dereference(); }
  const MeshKernel& GetKernel() const { return *kernel; }

  bool operator<(const MeshPointIterator& o) const { return position < o.position; }
  bool operator==(const MeshPointIterator& o) const { return position == o.position; }
  bool operator!=(const MeshPointIterator& o) const { return position != o.position; }

 private:
  const MeshKernel* kernel;
  const MeshPointArray* points;
  mutable MeshPoint current;
  unsigned long position = 0;
  bool apply = false;
  Viraz::Matrix4D matrix;
};

}  // namespace MeshCore
