#pragma once

#include "Fem/MdConditionBases.h"
#include "PropertyBCQuantity.h"
#include "PropertyDecimal.h"
#include "Vector3.h"

namespace Md {

/// The factor from the model's acceleration unit to the force-per-mass unit of the project's
/// LAMMPS unit style: 1 in reduced (lj) units, where accelerations are taken as typed; 0 when
/// the style is unknown.
double lammpsAccelerationFactor(const Obj::ProjectObject& condition);

/// An acceleration of all atoms, per load step.
class MdBodyAcceleration : public MdDC {
  KV_PROPERTY_HEADER()

 public:
  static const char* sAccelerationX;
  static const char* sAccelerationY;
  static const char* sAccelerationZ;

  MdBodyAcceleration();
  ~MdBodyAcceleration() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdBodyAcceleration"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// 5 when suppressed; the base's check; then an Error with its message for components that
  /// are not given or a selection of bodies (LAMMPS accelerates all atoms only).
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemConditionBase::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override { return MdDC::execute(); }
  /// The step table's rows in the LAMMPS unit style's force-per-mass unit.
  bool getDCValues(kvCAE::CAEBodyC* record) override;
  virtual void updateCurrentStep(int) {}
  Viraz::Vector3<double> getValues() const;

  Obj::PropertyBCAcceleration AccelerationX;
  Obj::PropertyBCAcceleration AccelerationY;
  Obj::PropertyBCAcceleration AccelerationZ;

 private:
  /// A tabular component's value into the row of the study's current step.
  void setCurrentStepValue(unsigned component, double value);
};

/// A temperature of bodies. LAMMPS is given no command for it here: a study holding one is
/// refused with a message.
class MdBodyTemperature : public MdDC {
  KV_PROPERTY_HEADER()

 public:
  MdBodyTemperature();
  ~MdBodyTemperature() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdBodyTemperature"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemConditionBase::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  Obj::ProjectObjectExecReturn* execute() override { return MdDC::execute(); }
  /// Fills the record, then answers false: the input script would lack the condition.
  bool getDCValues(kvCAE::CAEBodyC* record) override;
  Viraz::Vector3<double> getValues() const { return {Tempearture.get_value(), 0.0, 0.0}; }

  Obj::PropertyFloatScientific Tempearture;
};

/// The velocities of the atoms: created for a temperature, set, scaled, ramped or zeroed.
class MdBodyVelocity : public MdDC {
  KV_PROPERTY_HEADER()

 public:
  static const char* DefinedByEnums[];
  static const char* LoopTypeEnums[];
  static const char* UnitsValueEnums[];
  static const char* RampComponentEnums[];
  static const char* RampAxisEnums[];

  MdBodyVelocity();
  ~MdBodyVelocity() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdBodyVelocity"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// Valid for all bodies; a selection of bodies is an Error with its message (LAMMPS is
  /// given the velocities of all atoms).
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemConditionBase::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  Obj::ProjectObjectExecReturn* execute() override { return MdDC::execute(); }
  bool getDCValues(kvCAE::CAEBodyC* record) override;

  Viraz::Vector3<double> getValues() const;
  int getStyle() const;
  int getLookType() const;
  int getUnitsValue() const;
  void updatePropertyVisibility();

  Obj::PropertyEnumType DefinedBy;
  Obj::PropertyFloatScientific VelocityX;
  Obj::PropertyFloatScientific VelocityY;
  Obj::PropertyFloatScientific VelocityZ;
  Obj::PropertyFloatScientific Temperature;
  Obj::PropertyBoolean Incremental;
  Obj::PropertyEnumType LoopType;
  Obj::PropertyEnumType UnitsValue;
  Obj::PropertyEnumType RampComponent;
  Obj::PropertyEnumType RampAxis;
  Obj::PropertyFloatScientific RampVelocityLow;
  Obj::PropertyFloatScientific RampVelocityHigh;
  Obj::PropertyFloatScientific RampCoordinateLow;
  Obj::PropertyFloatScientific RampCoordinateHigh;
};

/// A force on bodies (its components under the names of velocities). LAMMPS is given no
/// command for it here: a study holding one is refused with a message.
class MdForce : public MdDC {
  KV_PROPERTY_HEADER()

 public:
  MdForce();
  ~MdForce() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdForce"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemConditionBase::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  Obj::ProjectObjectExecReturn* execute() override { return MdDC::execute(); }
  /// Fills the record, then answers false: the input script would lack the condition.
  bool getDCValues(kvCAE::CAEBodyC* record) override;
  Viraz::Vector3<double> getValues() const;

  Obj::PropertyFloatScientific VelocityX;
  Obj::PropertyFloatScientific VelocityY;
  Obj::PropertyFloatScientific VelocityZ;
};

}  // namespace Md
