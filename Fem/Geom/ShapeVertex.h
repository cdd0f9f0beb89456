#pragma once

#include "PrimitiveShape.h"

namespace Geom {

/// A single point at "Point Position".
class ShapeVertex : public PrimitiveShape {
  KV_PROPERTY_HEADER()

 public:
  ShapeVertex();
  ~ShapeVertex() override;

  /// The object's group with "ClassType" and "PointPosition", then the shared attributes.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value& value) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;

  Obj::PropertyQuantityVector PointPosition;
};

}  // namespace Geom
