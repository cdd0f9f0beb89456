/*
 * Turns iterator positions into elements of the kernel and carries them through the placement when
 * one applies. Both iterators hand out a reference to an internal buffer that the next dereference
 * overwrites.
 */
#include "MeshIterators.h"

#include <cmath>

namespace MeshCore {

bool DiffersFromIdentity(const Viraz::Matrix4D& m) {
  // The limit is the float 1e-4f widened to double, a hair below the double 1e-4.
  const double tolerance = static_cast<double>(1e-4f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(m[r][c] - (r == c ? 1.0 : 0.0)) > tolerance) return true;
  return false;
}

Viraz::Vector3<float> TransformPoint(const Viraz::Matrix4D& m, const Viraz::Vector3<float>& p) {
  const double x = p.x, y = p.y, z = p.z;
  // The bottom row of the matrix is not read, so there is no perspective division.
  return Viraz::Vector3<float>(static_cast<float>(m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]),
                               static_cast<float>(m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]),
                               static_cast<float>(m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]));
}

MeshFacetIterator::MeshFacetIterator(const MeshKernel& k, unsigned long index) : MeshElementIterator(k) {
  MoveTo(index);
}

const MeshGeomFacet& MeshFacetIterator::Dereference() const {
  const MeshFacet& f = kernel->GetFacetArray()[position];
  for (int i = 0; i < 3; ++i) current.points[i] = placed(kernel->GetPoint(f.pointIndices[i]));
  current.flags = f.flags;
  current.property = f.property;
  // The buffer may hold a normal from the previous facet, which must not be reused.
  current.normalValid = false;
  return current;
}

MeshPointIterator::MeshPointIterator(const MeshKernel& k, unsigned long index) : MeshElementIterator(k) {
  MoveTo(index);
}

const MeshPoint& MeshPointIterator::Dereference() const {
  const MeshPoint& p = kernel->GetPoint(position);
  current = apply ? MeshPoint(placed(p)) : p;
  return current;
}

}  // namespace MeshCore
