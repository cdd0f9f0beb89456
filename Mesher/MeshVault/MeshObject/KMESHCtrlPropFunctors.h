#pragma once

#include <gp_XYZ.hxx>
#include <cstddef>
#include <vector>

#include "KMDataTypes.h"

class KMDataMeshElem;
class KMDataMeshHub;

namespace KMESH {
namespace CtrlProp {

/// An ordered list of points, addressed from 1.
class TMeshVector3D {
 public:
  TMeshVector3D() = default;
  explicit TMeshVector3D(std::size_t n) : myPoints(n, gp_XYZ(0, 0, 0)) {}
  TMeshVector3D(std::size_t n, const gp_XYZ& p) : myPoints(n, p) {}
  template <class IT>
  TMeshVector3D(IT first, IT last) : myPoints(first, last) {}

  gp_XYZ& operator()(std::size_t i) { return myPoints[i - 1]; }
  const gp_XYZ& operator()(std::size_t i) const { return myPoints[i - 1]; }
  void Clear() { myPoints.clear(); }
  void Reserve(std::size_t n) { myPoints.reserve(n); }
  std::size_t Length() const { return myPoints.size(); }
  void PushBack(const gp_XYZ& p) { myPoints.push_back(p); }

 private:
  std::vector<gp_XYZ> myPoints;
};

/// The largest distance between two of the points; 0 for fewer than two.
double largest_point_distance(const TMeshVector3D& points);

/// Whether every coordinate of the points is a finite number.
bool all_points_finite(const TMeshVector3D& points);

/// The root of the quality functors and the element predicates: bound to one mesh, they
/// judge its elements of one type.
class FunctionPointer {
 public:
  virtual void set_mesh(const KMDataMeshHub* mesh) = 0;
  virtual KMDataElemType get_element_type() const = 0;
  virtual ~FunctionPointer() = default;
};

/// The base of the numeric functors: the value of one element of the bound mesh, of a bare
/// point list, and a histogram of the values. Values are rounded to `accuracy` decimal places
/// when it is 0 or more.
class MeshAlgorFuncPointer : public virtual FunctionPointer {
 public:
  MeshAlgorFuncPointer() = default;
  void set_mesh(const KMDataMeshHub* mesh) override { myMesh = mesh; }
  /// The element's points, then get_points_value and compute_round; 0 when the element does
  /// not exist or is of another type, NaN (no value) when a node's coordinate is not a finite
  /// number. Records the element as the current one.
  virtual double get_element_value(long id);
  /// -1 in the base.
  virtual double get_points_value(const TMeshVector3D& points);
  /// Turns a value into a badness figure (larger is worse).
  virtual double get_illegal_rate(double value, int n) const = 0;

  static bool get_element_points(const KMDataMeshElem* element, TMeshVector3D& points);
  bool get_element_points(int id, TMeshVector3D& points) const;
  long get_accuracy() const { return myAccuracy; }
  void set_accuracy(long precision);
  double compute_round(const double& value) const;
  /// A histogram of the element values (every element of the functor's type when `ids` is
  /// empty) over `intervals` intervals between min_max[0] and min_max[1], or the extreme
  /// values; values that cannot be had (NaN) are left out.
  void get_statistic_data(int intervals, std::vector<int>& counts, std::vector<double>& bounds,
                          const std::vector<int>& ids, const double* min_max = nullptr,
                          bool logarithmic = false);

  const KMDataMeshHub* get_mesh() const { return myMesh; }
  const KMDataMeshElem* get_current_element() const { return myCurrentElement; }

 protected:
  const KMDataMeshHub* myMesh = nullptr;
  const KMDataMeshElem* myCurrentElement = nullptr;
  long myAccuracy = -1;
  double myAccuracyFactor = 1.0;
};

}  // namespace CtrlProp
}  // namespace KMESH
