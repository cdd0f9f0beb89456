#pragma once

// The structural boundary conditions: prescribed displacements and rotations, fixed supports,
// total forces, normal pressures, nodal forces and forces through a remote reference node.

#include <utility>
#include <vector>

#include "Fem/FemBoundaryCondition.h"
#include "PropertyBCQuantity.h"
#include "PropertyVector.h"

namespace Fem {

/// Translations and rotations imposed component by component and step by step; a component
/// left Free is not imposed.
class FemBCDisplacement : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sDisplacementX;
  static const char* sDisplacementY;
  static const char* sDisplacementZ;
  static const char* sRotationX;
  static const char* sRotationY;
  static const char* sRotationZ;

  FemBCDisplacement();
  ~FemBCDisplacement() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCDisplacement"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// The table for the study's steps, with the Free components not imposed.
  void initPropertiesAfterCreation() override;

  using FemBoundaryCondition::getBCValues;
  /// What the view draws: per component (imposed, value), the rotations in radians.
  std::vector<std::pair<bool, double>> getBCValues() const;

  Obj::PropertyBCLength DisplacementX;
  Obj::PropertyBCLength DisplacementY;
  Obj::PropertyBCLength DisplacementZ;
  Obj::PropertyBCAngle RotationX;
  Obj::PropertyBCAngle RotationY;
  Obj::PropertyBCAngle RotationZ;

 private:
  std::vector<Obj::PropertyBCQuantity*> components();
  /// The columns of the Free components hold no imposed row: a fresh table imposes every
  /// cell, which would hold the untouched components at the blank value.
  void releaseFreeColumns();
};

/// Holds the chosen translations and rotations of its scope at zero in every step. Its values
/// are flags (1 fixed); it keeps no table.
class FemBCFixed : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBCFixed();
  ~FemBCFixed() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCFixed"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  /// One row per step of the holding study (0 to n), flags and 1/0 values for X, Y, Z and the
  /// three rotations; nothing outside a study.
  bool getBCValues(kvCAE::CAEBC* record) override;
  /// A zero amplitude over the study's times for each fixed translation; false outside a study.
  bool getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records) override;

  Obj::PropertyVectorBool DisplacementConstraint;
  Obj::PropertyVectorBool RotationConstraint;
};

/// A total force on the scope; the case spreads it over the scoped mesh nodes.
class FemBCForce : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sForceX;
  static const char* sForceY;
  static const char* sForceZ;

  FemBCForce();
  ~FemBCForce() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCForce"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;

  /// The components as stored (blank included).
  Viraz::Vector3<double> getValues() const;
  /// Blank components become 0, silently.
  void setZeroIfBlank();

  Obj::PropertyBCForce ForceX;
  Obj::PropertyBCForce ForceY;
  Obj::PropertyBCForce ForceZ;
};

/// A pressure normal to the scoped faces; positive pushes on the face.
class FemBCPressure : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sNormalPressure;

  FemBCPressure();
  ~FemBCPressure() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCPressure"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;

  Obj::PropertyBCPressure NormalPressure;
};

/// What the nodal and the remote force share: a force vector whose components start blank;
/// typing one makes the blank others 0. Not a registered class: each leaf declares the
/// components in its own table.
class FemBCForceVector : public FemBoundaryCondition {
 public:
  static const char* sForceX;
  static const char* sForceY;
  static const char* sForceZ;

  ~FemBCForceVector() override;

  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;

  Viraz::Vector3<double> getValues() const;
  void setZeroIfBlank();

  Obj::PropertyBCForce ForceX;
  Obj::PropertyBCForce ForceY;
  Obj::PropertyBCForce ForceZ;

 protected:
  FemBCForceVector();
  /// Declares the components in the leaf's table `table`.
  void declareComponents(Obj::PropertyCoreData& table);
};

class FemBCNodalForce : public FemBCForceVector {
  KV_PROPERTY_HEADER()

 public:
  FemBCNodalForce();
  ~FemBCNodalForce() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCNodalForce"; }
};

/// Its table holds the three force columns, which the case receives per step with the
/// reference node that the case collection numbers.
class FemBCRemoteForce : public FemBCForceVector {
  KV_PROPERTY_HEADER()

 public:
  FemBCRemoteForce();
  ~FemBCRemoteForce() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCRemoteForce"; }
  /// The force columns for the study's end times, then the visibility.
  void initPropertiesAfterCreation() override;
};

}  // namespace Fem
