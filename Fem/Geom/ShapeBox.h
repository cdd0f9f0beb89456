#pragma once

#include "PrimitiveShape.h"

namespace Geom {

/// A box with one corner at the origin of its frame and the edges "Length" along x, y and z.
class ShapeBox : public PrimitiveShape {
  KV_PROPERTY_HEADER()

 public:
  ShapeBox();
  ~ShapeBox() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;

  Obj::PropertyQuantityVector Length;
};

}  // namespace Geom
