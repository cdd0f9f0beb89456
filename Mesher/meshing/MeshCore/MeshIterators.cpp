#include "MeshIterators.h"

#include <cmath>

namespace MeshCore {

bool DiffersFromIdentity(const Viraz::Matrix4D& m) {
  const double tolerance = static_cast<double>(1e-4f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(m[r][c] - (r == c ? 1.0 : 0.0)) > tolerance) return true;
  return false;
}

Viraz::Vector3<float> TransformPoint(const Viraz::Matrix4D& m, const Viraz::Vector3<float>& p) {
  const double x = p.x, y = p.y, z = p.z;
  return Viraz::Vector3<float>(static_cast<float>(m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]),
                               static_cast<float>(m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]),
                               static_cast<float>(m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]));
}

MeshFacetIterator::MeshFacetIterator(const MeshKernel& k)
    : kernel(&k), facets(&k.GetFacetArray()), points(&k.GetPointArray()) {}

MeshFacetIterator::MeshFacetIterator(const MeshKernel& k, unsigned long index) : MeshFacetIterator(k) {
  MoveTo(index);
}

MeshFacetIterator::MeshFacetIterator(const MeshFacetIterator& o)
    : kernel(o.kernel), facets(o.facets), points(o.points), position(o.position), apply(o.apply),
      matrix(o.matrix) {}

MeshFacetIterator& MeshFacetIterator::operator=(const MeshFacetIterator& o) {
  kernel = o.kernel;
  facets = o.facets;
  points = o.points;
  position = o.position;
  apply = o.apply;
  matrix = o.matrix;
  return *this;
}

void MeshFacetIterator::SetTransformation(const Viraz::Matrix4D& m) {
  matrix = m;
  apply = DiffersFromIdentity(m);
}

const MeshGeomFacet& MeshFacetIterator::Dereference() const {
  const MeshFacet& f = (*facets)[position];
  for (int i = 0; i < 3; ++i) {
    const Viraz::Vector3<float>& p = (*points)[f.pointIndices[i]];
    current.points[i] = apply ? TransformPoint(matrix, p) : p;
  }
  current.flags = f.flags;
  current.property = f.property;
  current.normalValid = false;
  return current;
}

MeshPointIterator::MeshPointIterator(const MeshKernel& k) : kernel(&k), points(&k.GetPointArray()) {}

MeshPointIterator::MeshPointIterator(const MeshKernel& k, unsigned long index) : MeshPointIterator(k) {
  MoveTo(index);
}

void MeshPointIterator::SetTransformation(const Viraz::Matrix4D& m) {
  matrix = m;
  apply = DiffersFromIdentity(m);
}

const MeshPoint& MeshPointIterator::Dereference() const {
  const MeshPoint& p = (*points)[position];
  if (apply)
    current = MeshPoint(TransformPoint(matrix, p));
  else
    current = p;
  return current;
}

}  // namespace MeshCore
