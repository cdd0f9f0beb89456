#pragma once

#include "PrimitiveShape.h"

namespace Geom {

/// A rectangular plate, as a shell of one face: "Length Vector" long along that vector, "Width
/// Vector" wide across it towards the width vector, one corner at the origin of its frame.
class ShapePlane : public PrimitiveShape {
  KV_PROPERTY_HEADER()

 public:
  ShapePlane();
  ~ShapePlane() override;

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

  Obj::PropertyQuantityVector LengthVector;
  Obj::PropertyQuantityVector WidthVector;
};

}  // namespace Geom
