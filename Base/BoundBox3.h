#pragma once

#include <algorithm>
#include <cmath>

#include "Vector3.h"

namespace Viraz {

/// An axis-aligned box in space: the minimum corner and the maximum corner. A new box is
/// empty (minimum 1e30 above maximum -1e30 on every axis), so that adding the first point
/// makes it that point.
template <class T>
class BoundBox3 {
 public:
  T MinX, MinY, MinZ;
  T MaxX, MaxY, MaxZ;

  /// The single-precision 1e30 in both forms, so that float and double boxes agree.
  static constexpr T empty_value() { return static_cast<T>(1e30f); }

  constexpr BoundBox3()
      : MinX(empty_value()), MinY(empty_value()), MinZ(empty_value()), MaxX(-empty_value()),
        MaxY(-empty_value()), MaxZ(-empty_value()) {}
  constexpr BoundBox3(T minX, T minY, T minZ, T maxX, T maxY, T maxZ)
      : MinX(minX), MinY(minY), MinZ(minZ), MaxX(maxX), MaxY(maxY), MaxZ(maxZ) {}

  /// Back to the empty box.
  void SetVoid() { *this = BoundBox3(); }
  /// Minimum not above maximum on every axis (false for the empty box and for NaN bounds).
  bool IsValid() const { return MinX <= MaxX && MinY <= MaxY && MinZ <= MaxZ; }

  /// Lowers the minimum and raises the maximum to take the point in.
  void Add(const Vector3<T>& p) {
    MinX = std::min(MinX, p.x);
    MinY = std::min(MinY, p.y);
    MinZ = std::min(MinZ, p.z);
    MaxX = std::max(MaxX, p.x);
    MaxY = std::max(MaxY, p.y);
    MaxZ = std::max(MaxZ, p.z);
  }
  BoundBox3& operator&=(const Vector3<T>& p) {
    Add(p);
    return *this;
  }
  void Add(const BoundBox3& b) {
    MinX = std::min(MinX, b.MinX);
    MinY = std::min(MinY, b.MinY);
    MinZ = std::min(MinZ, b.MinZ);
    MaxX = std::max(MaxX, b.MaxX);
    MaxY = std::max(MaxY, b.MaxY);
    MaxZ = std::max(MaxZ, b.MaxZ);
  }

  T LengthX() const { return MaxX - MinX; }
  T LengthY() const { return MaxY - MinY; }
  T LengthZ() const { return MaxZ - MinZ; }
  T CalcDiagonalLength() const {
    return std::sqrt(LengthX() * LengthX() + LengthY() * LengthY() + LengthZ() * LengthZ());
  }
  Vector3<T> GetMinimum() const { return Vector3<T>(MinX, MinY, MinZ); }
  Vector3<T> GetMaximum() const { return Vector3<T>(MaxX, MaxY, MaxZ); }
  Vector3<T> GetCenter() const {
    return Vector3<T>((MinX + MaxX) / 2, (MinY + MaxY) / 2, (MinZ + MaxZ) / 2);
  }

  /// The point lies in the box with the upper bounds excluded: min <= c < max on every axis.
  bool IsInBox(const Vector3<T>& p) const {
    return MinX <= p.x && p.x < MaxX && MinY <= p.y && p.y < MaxY && MinZ <= p.z && p.z < MaxZ;
  }

  /// The boxes overlap: on every axis one interval holds a bound of the other, upper bounds
  /// excluded. Two boxes flat on the same axis at the same coordinate do not overlap; boxes
  /// that only touch do.
  bool Intersect(const BoundBox3& q) const {
    return overlap(MinX, MaxX, q.MinX, q.MaxX) && overlap(MinY, MaxY, q.MinY, q.MaxY) &&
           overlap(MinZ, MaxZ, q.MinZ, q.MaxZ);
  }

  /// Where the unbounded line through base along direction meets the box. The side planes are
  /// taken in the order x = min, x = max, y = max, y = min, z = max, z = min; a hit counts when
  /// its two other coordinates lie in the half-open ranges of the box. With exactly two hits
  /// they are the answer; with more (a line through an edge or a corner) the first and the
  /// first later one that differs from it; with fewer, or no differing pair, false and the
  /// outputs are left alone.
  bool IntersectWithLine(const Vector3<T>& base, const Vector3<T>& direction, Vector3<T>& point1,
                         Vector3<T>& point2) const {
    Vector3<T> hits[6];
    int count = 0;
    struct Side {
      int axis;
      T value;
    };
    const Side sides[6] = {{0, MinX}, {0, MaxX}, {1, MaxY}, {1, MinY}, {2, MaxZ}, {2, MinZ}};
    for (const Side& side : sides) {
      const T component = direction[side.axis];
      if (component == T(0)) continue;
      const T t = (side.value - base[side.axis]) / component;
      Vector3<T> hit = direction;
      hit *= t;
      hit += base;
      const int a = (side.axis + 1) % 3, b = (side.axis + 2) % 3;
      if (inRange(hit[a], a) && inRange(hit[b], b)) hits[count++] = hit;
    }
    if (count < 2) return false;
    if (count == 2) {
      point1 = hits[0];
      point2 = hits[1];
      return true;
    }
    for (int i = 1; i < count; ++i) {
      if (hits[i] != hits[0]) {
        point1 = hits[0];
        point2 = hits[i];
        return true;
      }
    }
    return false;
  }

 private:
  static bool overlap(T pmin, T pmax, T qmin, T qmax) {
    return (qmin <= pmin && pmin < qmax) || (qmin <= pmax && pmax < qmax) ||
           (pmin <= qmin && qmin < pmax) || (pmin <= qmax && qmax < pmax);
  }
  bool inRange(T value, int axis) const {
    const T lo = axis == 0 ? MinX : (axis == 1 ? MinY : MinZ);
    const T hi = axis == 0 ? MaxX : (axis == 1 ? MaxY : MaxZ);
    return lo <= value && value < hi;
  }
};

using BoundBox3f = BoundBox3<float>;
using BoundBox3d = BoundBox3<double>;

}  // namespace Viraz
