#pragma once

#include "Fem/MdConditionBases.h"
#include "PropertyDecimal.h"
#include "PropertyQuantity.h"

namespace Md {

/// Standard gravity along one of the six axis directions, on all atoms.
class MdDCGravity : public MdDC {
  KV_PROPERTY_HEADER()

 public:
  static const char* sComponentX;
  static const char* sComponentY;
  static const char* sComponentZ;
  static const char* DirectionEnums[];

  MdDCGravity();
  ~MdDCGravity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdDCGravity"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// The table follows the study's load steps, every row holding the components.
  void initPropertiesAfterCreation() override;
  /// 5 when suppressed; the base's check; then an Error with its message in reduced (lj)
  /// units, which give gravity no value, and for a selection of bodies.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemConditionBase::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override { return MdDC::execute(); }
  /// The step table's rows in the LAMMPS unit style's force-per-mass unit; false (with the
  /// message) in reduced units.
  bool getDCValues(kvCAE::CAEBodyC* record) override;
  virtual void updateCurrentStep(int) {}
  /// 9.807 m/s² in the current unit system.
  static double gravity();

  Obj::PropertyAcceleration ComponentX;
  Obj::PropertyAcceleration ComponentY;
  Obj::PropertyAcceleration ComponentZ;
  Obj::PropertyEnumType Direction;

 private:
  void updateComponents();
};

/// Pours particles into the region of the scoped part (a block or a cylinder); LAMMPS needs
/// gravity and spherical atoms for it.
class MdDCPourParticles : public MdDC {
  KV_PROPERTY_HEADER()

 public:
  MdDCPourParticles();
  ~MdDCPourParticles() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdDCPourParticles"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// Valid, or an Error with its message when LAMMPS would refuse the pouring: no part, a part
  /// that is no block or cylinder, no gravity in the study, atoms without radius.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemConditionBase::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  /// The part ids, identity and the row of step 1; false (with the message) without parts.
  bool getDCValues(kvCAE::CAEBodyC* record) override;

  Obj::PropertyInteger NumberOfParticles;
  Obj::PropertyFloatScientific VolumeFraction;
  Obj::PropertyInteger MaxNumberOfAttempts;

 private:
  std::string problem() const;
};

}  // namespace Md
