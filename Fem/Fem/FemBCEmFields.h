#pragma once

// The boundary conditions that impose a field quantity in electromagnetic studies: a voltage,
// a zero charge, a surface current along a direction and a magnetic flux density.

#include "Fem/FemBoundaryCondition.h"
#include "PropertyBCQuantity.h"
#include "PropertyDecimal.h"

namespace Fem {

/// An electric potential on the boundaries, constant or per load step; also the reference of
/// current densities and ports.
class FemBCVoltage : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sVoltage;

  FemBCVoltage();
  ~FemBCVoltage() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCVoltage"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// "Voltage" shows the step's row.
  void updateCurrentStep(int step) override;

  Obj::PropertyBCVoltage Voltage;
};

/// A boundary without charge; it carries no value.
class FemBCZeroCharge : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBCZeroCharge();
  ~FemBCZeroCharge() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCZeroCharge"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  Obj::ProjectObjectExecReturn* execute() override;
  void updateCurrentStep(int) override {}
};

/// A surface current of a magnitude along a direction, the same for every load step.
class FemBCSurfaceCurrent : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const Obj::PropertyFloatScientific::Constraints myRanges;

  FemBCSurfaceCurrent();
  ~FemBCSurfaceCurrent() override;

  const char* get_viewfeeder_name() const override {
    return "FemGui::ViewFeederFemBCSurfaceCurrent";
  }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// A blank current leaves the condition undefined.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// Rows 0 to the study's number of steps with the current and its direction; false (with
  /// the error) for a blank current.
  bool getBCValues(kvCAE::CAEBC* record) override;
  /// The current holds for every step: a step's row does not replace it.
  void updateCurrentStep(int) override {}

  Obj::PropertyFloatScientific Current;
  Obj::PropertyFloatScientific ComponentX;
  Obj::PropertyFloatScientific ComponentY;
  Obj::PropertyFloatScientific ComponentZ;
};

/// The three components of the magnetic flux density on the boundaries of magnetostatic
/// studies, per load step.
class FemBCMagneticFluxDensity : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sMagneticFluxDensityX;
  static const char* sMagneticFluxDensityY;
  static const char* sMagneticFluxDensityZ;

  FemBCMagneticFluxDensity();
  ~FemBCMagneticFluxDensity() override;

  const char* get_viewfeeder_name() const override {
    return "FemGui::ViewFeederFemBCMagneticFluxDensity";
  }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// Blank components become 0, silently.
  void setZeroIfBlank();

  Obj::PropertyBCMagneticFluxDensity MagneticFluxDensityX;
  Obj::PropertyBCMagneticFluxDensity MagneticFluxDensityY;
  Obj::PropertyBCMagneticFluxDensity MagneticFluxDensityZ;
};

}  // namespace Fem
