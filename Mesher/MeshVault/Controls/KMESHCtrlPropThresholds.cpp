/*
 * Turns an element's measure into a yes or no by comparing the attached functor's value with the
 * margin. The three comparisons all go through value_of, so an element whose value is NaN
 * satisfies none of them.
 */
#include "KMESHCtrlPropThresholds.h"

#include <cmath>

namespace KMESH {
namespace CtrlProp {

void MeshMatchChecker::set_mesh(const KMDataMeshHub* mesh) {
  if (myFunction) myFunction->set_mesh(mesh);
}

KMDataElemType MeshMatchChecker::get_element_type() const {
  return myFunction ? myFunction->get_element_type() : KMDataElem_All;
}

bool MeshMatchChecker::value_of(long id, double& value) const {
  if (!myFunction) return false;
  value = myFunction->get_element_value(id);
  return !std::isnan(value);
}

bool MeshLessThanOperator::is_element_satisfied(long id) {
  double v = 0.0;
  return value_of(id, v) && v < myMargin;
}

bool MeshLargerThanOperator::is_element_satisfied(long id) {
  double v = 0.0;
  return value_of(id, v) && v > myMargin;
}

bool MeshEqualToOperator::is_element_satisfied(long id) {
  double v = 0.0;
  // The comparison is strict, so a tolerance of 0 matches nothing, not even an equal value.
  return value_of(id, v) && std::fabs(v - myMargin) < myTolerance;
}

}  // namespace CtrlProp
}  // namespace KMESH
