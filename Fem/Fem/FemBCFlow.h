#pragma once

// Boundary conditions of flow studies: inlets and outlets with their kinds, imposed
// velocities, symmetry planes and the Euler-wall and far-field markers.

#include "Fem/FemBoundaryCondition.h"
#include "PropertyBCQuantity.h"
#include "PropertyInteger.h"

namespace Fem {

/// A pressure, mass-flow or supersonic outlet of a fluid study; the kind reaches the case as
/// the sub-kind of every step (6, 2 or 7). The case's one value is the quantity the kind
/// shows: the pressure, or the mass flow of a mass-flow outlet.
class FemBCOutlet : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* enumTypes[];
  static const char* sType;
  static const char* sPressure;
  static const char* sMassFlow;

  FemBCOutlet();
  ~FemBCOutlet() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCOutlet"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// The base's relink of the selection, then the sub-kind and visibility of the kind read.
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  /// The table's rows; a mass-flow outlet hands its constant mass flow as the value.
  bool getBCValues(kvCAE::CAEBC* record) override;

  int getOutletSubType() const;
  void updatePropertyVisibility();

  Obj::PropertyEnumType Type;
  Obj::PropertyBCPressure Pressure;
  Obj::PropertyBCMassFlow MassFlow;
};

/// Velocities and angular velocities imposed on the selection, in every physics.
class FemBCVelocity : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sVelX;
  static const char* sVelY;
  static const char* sVelZ;
  static const char* sAngVelX;
  static const char* sAngVelY;
  static const char* sAngVelZ;

  FemBCVelocity();
  ~FemBCVelocity() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCVelocity"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  Obj::ProjectObjectExecReturn* execute() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  /// The table's rows; a Free component is imposed in none of them, whatever its column says.
  bool getBCValues(kvCAE::CAEBC* record) override;

  Obj::PropertyBCVelocity VelocityX;
  Obj::PropertyBCVelocity VelocityY;
  Obj::PropertyBCVelocity VelocityZ;
  Obj::PropertyBCAngularVelocity AngularVelocityX;
  Obj::PropertyBCAngularVelocity AngularVelocityY;
  Obj::PropertyBCAngularVelocity AngularVelocityZ;

 private:
  Obj::PropertyBCQuantity* component(int index);
};

/// A symmetry boundary of electromagnetic and fluid studies; no value of its own.
class FemBCSymmetry : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBCSymmetry();
  ~FemBCSymmetry() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCSymmetry"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void ExecuteAfterResume() override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
};

/// The inflow state of a fluid model: temperature, pressure, density and velocity; the kind
/// ("Total", "Mass Flow", "Velocity", "Pressure", "Supersonic") decides what is shown and
/// checked and reaches the case as the sub-kind of every step.
class FemBCInlet : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* enumTypes[];
  static const char* sType;
  static const char* sTemp;
  static const char* sPres;
  static const char* sDensity;
  static const char* sVelX;
  static const char* sVelY;
  static const char* sVelZ;

  FemBCInlet();
  ~FemBCInlet() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCInlet"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// The velocities, and the temperature, pressure or density that the kind shows.
  int check_input() override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// The base's relink of the selection, then the sub-kind and visibility of the kind read.
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;

  int getInletSubType() const;
  void updatePropertyVisibility();
  /// Temperature, pressure, density and the three velocities as they stand.
  std::vector<double> getValues() const;
  /// Blank velocity components become 0, each with its notification.
  void setZeroVelocityIfNeed();

  Obj::PropertyEnumType Type;
  Obj::PropertyBCTemperature Temperature;
  Obj::PropertyBCPressure Pressure;
  Obj::PropertyBCDensity Density;
  Obj::PropertyBCVelocity VelocityX;
  Obj::PropertyBCVelocity VelocityY;
  Obj::PropertyBCVelocity VelocityZ;

 private:
  Obj::PropertyBCQuantity* quantity(int index);
};

/// The Euler-wall and far-field markers of a flow model: no values, one constant row per
/// load step. The two leaves register directly under the boundary-condition base.
class FemBCFlowMarker : public FemBoundaryCondition {
 public:
  FemBCFlowMarker();
  ~FemBCFlowMarker() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  int check_input() override;
  Obj::ProjectObjectExecReturn* execute() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  bool getBCValues(kvCAE::CAEBC* record) override;
  using FemBoundaryCondition::getAmplitudes;
  /// None; true within a study.
  bool getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records) override;

 protected:
  /// The class name without namespace, for the failure texts.
  virtual const char* shortName() const = 0;
};

class FemBCEuler : public FemBCFlowMarker {
  KV_PROPERTY_HEADER()

 public:
  FemBCEuler();
  ~FemBCEuler() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCEuler"; }

 protected:
  const char* shortName() const override { return "FemBCEuler"; }
};

class FemBCFarfield : public FemBCFlowMarker {
  KV_PROPERTY_HEADER()

 public:
  FemBCFarfield();
  ~FemBCFarfield() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCFarfield"; }

 protected:
  const char* shortName() const override { return "FemBCFarfield"; }
};

}  // namespace Fem
