#pragma once

#include <list>
#include <vector>

namespace kvMsh {

/// An axis-aligned box with a free identifier. The empty box has min at the largest double
/// and max at its negative, so that including a point makes it that point. Nothing enforces
/// min <= max. Coordinates given as vectors hold exactly three values (x, y, z); any other
/// length is refused with a Viraz::ExceptionHandler naming the operation.
class BoundingBox {
 public:
  BoundingBox() { Reset(); }
  explicit BoundingBox(unsigned int id) : BoundingBox() { _id = id; }
  /// bounds: xmin, xmax, ymin, ymax, zmin, zmax.
  BoundingBox(unsigned int id, const double* bounds);
  BoundingBox(const BoundingBox&) = default;
  BoundingBox& operator=(const BoundingBox&) = default;

  /// Back to the empty box, id 0.
  void Reset();

  const double* getMin() const { return _min; }
  const double* getMax() const { return _max; }
  unsigned int getId() const { return _id; }
  void setId(unsigned int id) { _id = id; }
  /// True when min <= max on every axis and all six bounds are finite.
  bool IsValid() const;

  /// Translation by the offset (three values).
  void AddOffset(const double* offset);
  void AddOffset(const std::vector<double>& offset);
  void RemoveOffset(const double* offset);
  void Inflate(double margin);
  /// Scales every axis about its centre.
  void Scale(double factor);
  void IncludeCoor(const double* p);
  /// The box becomes the point.
  void IncludeFirstCoor(const std::vector<double>& p);
  /// Grows by the point; correct only for a box that already holds a point.
  void IncludeCoorFast(const std::vector<double>& p);
  /// The box becomes exactly the bounds of the points (unchanged for an empty list).
  void IncludeCoors(std::vector<std::vector<double>>& points);
  void IncludeBox(const BoundingBox& other);

  /// Closed intervals: boxes that only touch intersect.
  bool Intersects(const BoundingBox& other) const;
  bool Intersects(std::list<BoundingBox*>& boxes) const;
  bool Intersects(std::vector<BoundingBox*>& boxes) const;
  BoundingBox GetIntersection(const BoundingBox& other) const;
  double MaxOutsideAxialDistance(const double* p) const;
  double MaxOutsideDistance2(const double* p) const;
  bool IsMaxOutsideDistance2SmallerThan(const double* p, double limit) const;
  std::vector<double> GetCenter() const;
  /// Centre of the box that includes all of them ((0, 0, 0) for none).
  static std::vector<double> GetCenter(const std::vector<BoundingBox*>& boxes);
  double GetXSize() const { return _max[0] - _min[0]; }
  double GetYSize() const { return _max[1] - _min[1]; }
  double GetZSize() const { return _max[2] - _min[2]; }
  double GetDiagonal() const;
  double GetVolume() const;
  /// The box lies in the plane z = 0 (within 1e-6 of its diagonal).
  bool Is2D() const;
  /// All six bounds agree within 1e-6 of this box's largest size.
  bool IsEqualInSize(BoundingBox other) const;

  /// Offsets of an exploded view: the boxes to explode are enlarged by 20 %, numbered by
  /// their position (id), sorted by ascending volume (six significant digits; the order of
  /// equal volumes kept) and pushed one after the other, along the mode's axes, out of the
  /// cluster of those already placed (the fixed boxes to start with) until they touch none.
  /// Entry i is the offset of the box that came in at position i, times `factor`. Empty or
  /// non-finite boxes are refused.
  static std::vector<std::vector<double>> GetExplodedBBOffsets(
      int mode, double factor, std::vector<BoundingBox*>& boxes,
      const std::vector<BoundingBox*>& fixedBoxes);

 private:
  double _min[3];
  double _max[3];
  unsigned int _id = 0;
};

}  // namespace kvMsh
