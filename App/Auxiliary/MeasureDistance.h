#pragma once

#include "ProjectObject.h"
#include "PropertyDecimal.h"
#include "PropertyVector.h"

namespace Obj {

/// The straight distance between two points, recomputed as soon as a point changes. Points and
/// distance are plain numbers in the points' length unit; nothing of them is stored.
class MeasureDistance : public ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  MeasureDistance();
  ~MeasureDistance() override;

  void on_changed(const Property* property) override;
  const char* get_viewfeeder_name() const override;
  /// "Distance" becomes |P1 - P2| (notified); always succeeds.
  ProjectObjectExecReturn* execute() override;

  PropertyVector P1;
  PropertyVector P2;
  PropertyDecimal Distance;
};

}  // namespace Obj
