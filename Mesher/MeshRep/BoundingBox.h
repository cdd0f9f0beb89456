#pragma once

namespace kvMsh {

/// An axis-aligned box with a free identifier. The empty box has min at the largest double
/// and max at its negative, so that including a point makes it that point.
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

 private:
  double _min[3];
  double _max[3];
  unsigned int _id = 0;
};

}  // namespace kvMsh
