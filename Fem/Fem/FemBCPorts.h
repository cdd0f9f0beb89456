#pragma once

// The ports of electromagnetic studies: a lumped circuit or surface impedance in one of eight
// directions, or a waveguide mode with an offset; either may be the excitation. The case
// numbers a port by its object id.

#include "Fem/FemBoundaryCondition.h"
#include "PropertyBoolean.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"

namespace Fem {

/// What both ports share: the electromagnetic check and the project-file group of the
/// condition base.
class FemBCPort : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBCPort();
  ~FemBCPort() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCPort"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override {
    FemBoundaryCondition::on_changed(property);
  }
  int check_input() override;
  /// The selection takes the restored objects again, as every condition's does.
  void ExecuteAfterResume() override { FemConditionBase::ExecuteAfterResume(); }
  void deepCopy(const Obj::ProjectObject& other) override { FemConditionBase::deepCopy(other); }
  Obj::ProjectObjectExecReturn* execute() override;
  void updateCurrentStep(int step) override;
};

class FemBCLumpedPort : public FemBCPort {
  KV_PROPERTY_HEADER()

 public:
  static const char* DirectionEnums[];
  static const char* DefinedByEnums[];
  static const char* sEmR;
  static const char* sEmL;
  static const char* sEmC;
  static const char* sEmRs;
  static const char* sEmLs;
  static const char* sEmCs;

  FemBCLumpedPort();
  ~FemBCLumpedPort() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCLumpedPort"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// Steps 1 to the study's number of steps, each with the kind, the three values "Defined
  /// By" selects, the direction and the excitation flag.
  bool getBCValues(kvCAE::CAEBC* record) override;
  /// The values hold for every step: a step's row leaves them.
  void updateCurrentStep(int step) override;
  /// The circuit or the surface values are shown, as "Defined By" says.
  void updateValueVisibility();

  Obj::PropertyEnumType Direction;
  Obj::PropertyEnumType DefinedBy;
  Obj::PropertyFloatScientific Resistance;
  Obj::PropertyFloatScientific Inductance;
  Obj::PropertyFloatScientific Capacitance;
  Obj::PropertyFloatScientific SurfaceResistance;
  Obj::PropertyFloatScientific SurfaceInductance;
  Obj::PropertyFloatScientific SurfaceCapacitance;
  Obj::PropertyBoolean Excitation;
};

class FemBCWavePort : public FemBCPort {
  KV_PROPERTY_HEADER()

 public:
  static const char* sMode;
  static const char* sOffset;

  FemBCWavePort();
  ~FemBCWavePort() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCWavePort"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// Steps 0 to the study's number of steps with the mode, the offset and the excitation flag.
  bool getBCValues(kvCAE::CAEBC* record) override;
  /// "Mode" and "Offset" show a row of exactly two values.
  void updateCurrentStep(int step) override;

  Obj::PropertyInteger Mode;
  Obj::PropertyFloatScientific Offset;
  Obj::PropertyBoolean Excitation;
};

}  // namespace Fem
