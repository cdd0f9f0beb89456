#pragma once

#include <cmath>
#include <vector>

#include "MeshDefinitions.h"
#include "MeshElementFlags.h"
#include "Vector3.h"

namespace MeshCore {

/// A point of a triangle mesh: its coordinates, flag bits and a free value. Flags and
/// property are scratch space of the algorithms and may change through a constant reference.
class MeshPoint : public Viraz::Vector3<float>, public MeshFlagged<MeshPoint> {
 public:
  MeshPoint() : Vector3<float>(), flags(0), property(0) {}
  MeshPoint(float x, float y, float z) : Vector3<float>(x, y, z), flags(0), property(0) {}
  MeshPoint(const Viraz::Vector3<float>& v)  // NOLINT: a position is a point
      : Vector3<float>(v), flags(0), property(0) {}
  MeshPoint(const MeshPoint&) = default;
  MeshPoint& operator=(const MeshPoint&) = default;

  /// Equal when the squared distance is below MeshDefinitions::_fMinPointDistanceP2.
  bool operator==(const MeshPoint& p) const { return (*this - p).Sqr() < MeshDefinitions::_fMinPointDistanceP2; }
  bool operator!=(const MeshPoint& p) const { return !(*this == p); }
  /// Tolerance order: x first, then y, then z; coordinates closer than
  /// MeshDefinitions::_fMinPointDistanceD1 count as equal. Inline: every ordered set of points
  /// (the mesh builder's among them) calls it for each comparison.
  bool operator<(const MeshPoint& p) const {
    const float tol = MeshDefinitions::_fMinPointDistanceD1;
    if (std::fabs(x - p.x) >= tol) return x < p.x;
    if (std::fabs(y - p.y) >= tol) return y < p.y;
    if (std::fabs(z - p.z) >= tol) return z < p.z;
    return false;
  }

  mutable unsigned char flags;
  mutable unsigned long property;
};

static_assert(sizeof(MeshPoint) == 24, "a point is three floats, the flags and the property");

/// The points of a mesh; a point's position in the array is its index.
class MeshPointArray : public MeshElementArray<MeshPoint> {
 public:
  using MeshElementArray<MeshPoint>::MeshElementArray;

  /// The first point equal to p (linear search), or InvalidIndex.
  unsigned long Get(const MeshPoint& p) const;
  /// Get(p), or else appends a copy of p and returns its index.
  unsigned long GetOrAddIndex(const MeshPoint& p);
};

}  // namespace MeshCore
