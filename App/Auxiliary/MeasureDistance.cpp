/*
 * Keeps a distance property in step with two point properties. A change of either point arrives in
 * on_changed(), which starts a refresh; execute() then computes the length and stores it.
 */
#include "MeasureDistance.h"

#include <algorithm>
#include <cmath>
#include <limits>

KV_PROPERTY_SOURCE(Obj::MeasureDistance, Obj::ProjectObject)

namespace Obj {

MeasureDistance::MeasureDistance() {
  P1.set_container(this);
  KV_ADD_PROPERTY(P1, "P1", "Measurement", Prop_None, "First point of measurement");
  P2.set_container(this);
  KV_ADD_PROPERTY(P2, "P2", "Measurement", Prop_None, "Second point of measurement");
  Distance.set_container(this);
  KV_ADD_PROPERTY(Distance, "Distance", "Measurement", PropertyType(Prop_ReadOnly | Prop_NoRecompute),
                  "Distance between the points");
}

MeasureDistance::~MeasureDistance() = default;

void MeasureDistance::on_changed(const Property* property) {
  // Distance is left out on purpose of this test: storing it notifies too, and reacting to that
  // would start the calculation again without end.
  if (property == &P1 || property == &P2) {
    ProjectObjectExecReturn* result = refresh();
    // A result other than StdReturn belongs to this caller and must be deleted; StdReturn itself
    // must not be.
    if (result != StdReturn) delete result;
  }
  ProjectObject::on_changed(property);
}

const char* MeasureDistance::get_viewfeeder_name() const { return "Gui::ViewFeederMeasureDistance"; }

ProjectObjectExecReturn* MeasureDistance::execute() {
  const Viraz::Vector3<double>& a = P1.get_value();
  const Viraz::Vector3<double>& b = P2.get_value();
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  const double dz = a.z - b.z;
  const double sum = (dx * dx + dy * dy) + dz * dz;
  double distance = std::sqrt(sum);
  // Differences beyond about 1e154 or below about 1e-154 square past the largest double or
  // below the smallest normal one: such a sum is taken again in units of the largest difference.
  const double largest = std::max({std::fabs(dx), std::fabs(dy), std::fabs(dz)});
  if ((std::isinf(sum) || sum < std::numeric_limits<double>::min()) && std::isfinite(largest) && largest > 0.0) {
    // Differences of 3e200, 4e200 and 0 become 0.75, 1 and 0, giving 4e200 * 1.25 = 5e200.
    // Requiring a finite, positive largest avoids dividing zero by zero for equal points.
    const double x = dx / largest, y = dy / largest, z = dz / largest;
    distance = largest * std::sqrt((x * x + y * y) + z * z);
  }
  Distance.set_value(distance);
  return StdReturn;
}

}  // namespace Obj
