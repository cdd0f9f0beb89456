#pragma once

#include "Fem/MdConditionBases.h"
#include "PropertyDecimal.h"

namespace Md {

/// Displaces the atoms once before the run: a move by three components, a ramp of one
/// component along another axis, or a random displacement. Distances are LAMMPS distances
/// ("units box").
class MdInitialDisplacement : public MdIC {
  KV_PROPERTY_HEADER()

 public:
  static const char* StyleEnums[];
  static const char* DirectionEnums[];

  MdInitialDisplacement();
  ~MdInitialDisplacement() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdInitialDisplacement"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// 5 when suppressed; the base's check; then an Error with its message for a selection of
  /// bodies (LAMMPS displaces all atoms), a rotation (it has no LAMMPS command here) or a
  /// value that is not given.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemConditionBase::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  void on_project_restored() override {}
  bool getInitialValues(std::vector<double>& values) override;
  virtual void updatePropertyVisibility();

  /// 1 move, 2 ramp, 3 random, 4 rotate; 0 otherwise.
  int getStyleType() const;

  Obj::PropertyEnumType Style;
  Obj::PropertyFloatScientific DisplacementX;
  Obj::PropertyFloatScientific DisplacementY;
  Obj::PropertyFloatScientific DisplacementZ;
  Obj::PropertyEnumType DisplacementDirection;
  Obj::PropertyFloatScientific DisplacementHigh;
  Obj::PropertyFloatScientific DisplacementLow;
  Obj::PropertyEnumType BoundDirection;
  Obj::PropertyFloatScientific UpperBound;
  Obj::PropertyFloatScientific LowerBound;
};

}  // namespace Md
