#pragma once

// Structural boundary conditions that move or hold the selection through something other than
// a plain prescribed value: a remote rigid-body node, a spring, a periodic pair and an imposed
// acceleration.

#include "Fem/FemBoundaryCondition.h"
#include "PropertyBCQuantity.h"
#include "PropertyDecimal.h"
#include "PropertyQuantity.h"
#include "PropertySelection.h"

namespace Fem {

/// The displacement and rotation of a rigid-body node tied to the selection, with a mass on
/// that node. Its case record carries the mass as its one extra value and the rotations in
/// radians.
class FemBCRemoteDisplacement : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sDisplacementX;
  static const char* sDisplacementY;
  static const char* sDisplacementZ;
  static const char* sRotationX;
  static const char* sRotationY;
  static const char* sRotationZ;
  static const char* sMass;

  FemBCRemoteDisplacement();
  ~FemBCRemoteDisplacement() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCRemoteDisplacement"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  Obj::ProjectObjectExecReturn* execute() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  bool getBCValues(kvCAE::CAEBC* record) override;

  Obj::PropertyBCLength DisplacementX;
  Obj::PropertyBCLength DisplacementY;
  Obj::PropertyBCLength DisplacementZ;
  Obj::PropertyBCAngle RotationX;
  Obj::PropertyBCAngle RotationY;
  Obj::PropertyBCAngle RotationZ;
  Obj::PropertyMass Mass;

 private:
  Obj::PropertyBCQuantity* component(int index);
};

/// A spring of the given constant on the selection; it reaches the case as two steps, 0 at
/// the start and the constant at the end of step 1.
class FemBCSpring : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sSpringConstant;

  FemBCSpring();
  ~FemBCSpring() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCSpring"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// A constant that was never entered leaves the spring undefined.
  int check_input() override;
  Obj::ProjectObjectExecReturn* execute() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  /// The constant is a force per length of the unit system it was entered in: it follows a
  /// change of the system as the other condition values do.
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  bool getBCValues(kvCAE::CAEBC* record) override;

  Obj::PropertyFloatScientific SpringConstant;

 private:
  /// Takes the constant as standing in the current system's force and length.
  void takeCurrentUnits();

  kvUnit::UnitType mForceUnit = kvUnit::UnitType(0), mLengthUnit = kvUnit::UnitType(0);
};

/// Couples a master and a target geometry. Both selections shape the mesh; the case gets
/// six imposed zeros per step.
class FemBCPeriodic : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sMasterGeometry;
  static const char* sTargetGeometry;

  FemBCPeriodic();
  ~FemBCPeriodic() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCPeriodic"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  /// The base's relink, and the master and target selections take the project's objects
  /// again (parts read after the condition included).
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  bool getBCValues(kvCAE::CAEBC* record) override;

  Obj::PropertySelection MasterGeometry;
  Obj::PropertySelection TargetGeometry;
};

/// An acceleration imposed on faces, edges or vertices, three constant, tabular or free
/// components, in every physics.
class FemBCAcceleration : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sAccelerationX;
  static const char* sAccelerationY;
  static const char* sAccelerationZ;

  FemBCAcceleration();
  ~FemBCAcceleration() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCAcceleration"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  Obj::ProjectObjectExecReturn* execute() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;

  /// The three components as they stand (blank ones blank).
  Viraz::Vector3<double> getValues() const;
  /// Blank components become 0, silently.
  void setZeroIfBlank();

  Obj::PropertyBCAcceleration AccelerationX;
  Obj::PropertyBCAcceleration AccelerationY;
  Obj::PropertyBCAcceleration AccelerationZ;
};

}  // namespace Fem
