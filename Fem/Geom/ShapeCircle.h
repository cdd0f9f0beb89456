#pragma once

#include "PrimitiveShape.h"

namespace Geom {

/// A disc of "Radius" in the plane z = 0 of its frame, as a shell of one face; a shell
/// structure from the start.
class ShapeCircle : public PrimitiveShape {
  KV_PROPERTY_HEADER()

 public:
  ShapeCircle();
  ~ShapeCircle() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override;
  void refreshProperties(bool all) override;
  void initPropertiesAfterCreation() override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;

  Obj::PropertyLength Radius;
  Obj::PropertyAngle Angle1;
  Obj::PropertyAngle Angle2;
};

}  // namespace Geom
