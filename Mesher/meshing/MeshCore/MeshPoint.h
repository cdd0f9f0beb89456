#pragma once

#include <cmath>
#include <vector>

#include "MeshDefinitions.h"
#include "Vector3.h"

namespace MeshCore {

/// A point of a triangle mesh: its coordinates, flag bits and a free value. Flags and
/// property are scratch space of the algorithms and may change through a constant reference.
class MeshPoint : public Viraz::Vector3<float> {
 public:
  enum TFlagType {
    Invalid = 1,
    Visited = 2,
    Segment = 4,
    Marked = 8,
    Selected = 16,
    Temporary = 64
  };

  MeshPoint() : Vector3<float>(), flags(0), property(0) {}
  MeshPoint(float x, float y, float z) : Vector3<float>(x, y, z), flags(0), property(0) {}
  MeshPoint(const Viraz::Vector3<float>& v)  // NOLINT: a position is a point
      : Vector3<float>(v), flags(0), property(0) {}
  MeshPoint(const MeshPoint&) = default;
  MeshPoint& operator=(const MeshPoint&) = default;

  void SetFlag(TFlagType f) const { flags |= static_cast<unsigned char>(f); }
  void ResetFlag(TFlagType f) const { flags &= static_cast<unsigned char>(~f); }
  /// All bits of f are set.
  bool IsFlag(TFlagType f) const { return (flags & f) == static_cast<unsigned char>(f); }
  void SetInvalid() const { SetFlag(Invalid); }
  void ResetInvalid() const { ResetFlag(Invalid); }
  bool IsValid() const { return !IsFlag(Invalid); }
  void SetProperty(unsigned long p) const { property = p; }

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

/// The points of a mesh; a point's position in the array is its index.
class MeshPointArray : public std::vector<MeshPoint> {
 public:
  using TIterator = std::vector<MeshPoint>::iterator;
  using TConstIterator = std::vector<MeshPoint>::const_iterator;

  MeshPointArray() = default;
  explicit MeshPointArray(size_type n) : std::vector<MeshPoint>(n) {}
  MeshPointArray(const MeshPointArray&) = default;
  MeshPointArray(MeshPointArray&&) = default;
  MeshPointArray& operator=(const MeshPointArray&) = default;
  MeshPointArray& operator=(MeshPointArray&&) = default;

  void SetFlag(MeshPoint::TFlagType f) const;
  void ResetFlag(MeshPoint::TFlagType f) const;
  void ResetInvalid() const;
  void SetProperty(unsigned long p) const;

  /// The first point equal to p (linear search), or InvalidIndex.
  unsigned long Get(const MeshPoint& p) const;
  /// Get(p), or else appends a copy of p and returns its index.
  unsigned long GetOrAddIndex(const MeshPoint& p);
};

}  // namespace MeshCore
