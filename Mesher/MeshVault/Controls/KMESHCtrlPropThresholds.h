#pragma once

#include <boost/shared_ptr.hpp>

#include "KMESHCtrlPropPredicates.h"

namespace KMESH {
namespace CtrlProp {

typedef boost::shared_ptr<MeshAlgorFuncPointer> MeshAlgorFuncPointerPtr;

/// A predicate that compares an element's measure with a threshold (the margin).
class MeshMatchChecker : public virtual Predicate {
 public:
  void set_mesh(const KMDataMeshHub* mesh) override;
  /// The function's element type; 0 (every type) without a function.
  KMDataElemType get_element_type() const override;
  virtual ~MeshMatchChecker() = default;
  virtual void set_margin_value(double value) { myMargin = value; }
  /// Shares the functor; the mesh is not passed on until the next set_mesh.
  virtual void set_function_pointer(MeshAlgorFuncPointerPtr function) { myFunction = function; }
  double get_margin_value() const { return myMargin; }

 protected:
  /// The function's value of the element; false without a function or for a NaN.
  bool value_of(long id, double& value) const;

  double myMargin = 0.0;
  MeshAlgorFuncPointerPtr myFunction;
};

/// Satisfied when the value is below the margin.
class MeshLessThanOperator : public virtual MeshMatchChecker {
 public:
  bool is_element_satisfied(long id) override;
};

/// Satisfied when the value is above the margin.
class MeshLargerThanOperator : public virtual MeshMatchChecker {
 public:
  bool is_element_satisfied(long id) override;
};

/// Satisfied when the value lies within the tolerance of the margin (strictly).
class MeshEqualToOperator : public virtual MeshMatchChecker {
 public:
  bool is_element_satisfied(long id) override;
  virtual void set_tolerance_value(double value) { myTolerance = value; }
  virtual double get_tolerance_value() const { return myTolerance; }

 private:
  double myTolerance = 1e-7;
};

}  // namespace CtrlProp
}  // namespace KMESH
