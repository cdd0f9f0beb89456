#pragma once

#include "PrimitiveShape.h"

namespace Geom {

/// A torus about the z axis of its frame: "Radius 1" to the tube's centre, "Radius 2" of the
/// tube, the tube from "Angle 1" to "Angle 2", swept by "Angle 3" about the axis (degrees,
/// whatever unit the angles are shown in).
class ShapeTorus : public PrimitiveShape {
  KV_PROPERTY_HEADER()

 public:
  ShapeTorus();
  ~ShapeTorus() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value& value) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  /// Fails (after the console message) for a radius below 1e-7, Angle 2 not above Angle 1, or
  /// Angle 3 outside (0, 360]; the shape stays.
  Obj::ProjectObjectExecReturn* execute() override;

  /// A set bit of the shape property's status asks for a rebuild.
  static constexpr unsigned int RebuildShapeBit = 28;

  Obj::PropertyLength Radius1;
  Obj::PropertyLength Radius2;
  Obj::PropertyAngle Angle1;
  Obj::PropertyAngle Angle2;
  Obj::PropertyAngle Angle3;
};

}  // namespace Geom
