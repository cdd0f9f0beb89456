#pragma once

#include "PrimitiveShape.h"

namespace Geom {

/// A straight edge from "Start Point" to "End Point"; a beam structure from the start.
class ShapeLine : public PrimitiveShape {
  KV_PROPERTY_HEADER()

 public:
  ShapeLine();
  ~ShapeLine() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;

  Obj::PropertyQuantityVector StartPoint;
  Obj::PropertyQuantityVector EndPoint;
};

}  // namespace Geom
