#pragma once

#include "PrimitiveShape.h"

namespace Geom {

/// A sphere centred at the origin of its frame.
class ShapeSphere : public PrimitiveShape {
  KV_PROPERTY_HEADER()

 public:
  ShapeSphere();
  ~ShapeSphere() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  /// A radius below 1e-7, negative ones too, fails with "Error: too small raduis.\n".
  Obj::ProjectObjectExecReturn* execute() override;

  Obj::PropertyLength Radius;
};

}  // namespace Geom
