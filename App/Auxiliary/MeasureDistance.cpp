#include "MeasureDistance.h"

#include <cmath>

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
  if (property == &P1 || property == &P2) {
    ProjectObjectExecReturn* result = refresh();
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
  Distance.set_value(std::sqrt((dx * dx + dy * dy) + dz * dz));
  return StdReturn;
}

}  // namespace Obj
