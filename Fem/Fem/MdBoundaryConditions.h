#pragma once

#include "Fem/MdConditionBases.h"
#include "PropertyDecimal.h"
#include "PropertyVector.h"
#include "Vector3.h"

namespace kvMsh {
class KMESHBoundaryCondition;
}

namespace Md {

/// A force on the atoms given as an indenter: a sphere (the only shape written for LAMMPS)
/// of a radius and force constant that starts at the origin and moves with its velocity.
class MdBCForce : public MdBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* DefinedByEnums[];
  static const char* IndentStyleEnums[];

  MdBCForce();
  ~MdBCForce() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdBCForce"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// Undefined for "None"; an indenter that LAMMPS cannot be given (not a sphere, no force
  /// constant or radius) is an Error with its message; else Valid.
  int check_input() override;
  void ExecuteAfterResume() override { updatePropVisibility(); }
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemConditionBase::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  bool getBCValues(kvCAE::CAEBC* record) override;

  /// 1 sphere, 2 cylinder, 3 cone, 4 plane; 0 otherwise.
  int getIndentStyle() const;
  Viraz::Vector3<double> getValues() const;
  void updatePropVisibility();

  Obj::PropertyEnumType DefinedBy;
  Obj::PropertyEnumType IndentStyle;
  Obj::PropertyFloatScientific ForceDensity;
  Obj::PropertyFloatScientific VelocityX;
  Obj::PropertyFloatScientific VelocityY;
  Obj::PropertyFloatScientific VelocityZ;
  Obj::PropertyFloatScientific Radius;

 private:
  /// Why the indenter cannot be written, or empty.
  std::string problem() const;
};

/// A granular wall on the axis planes of its scoped faces: one axis, with at most a lower
/// and an upper face; the interaction takes the study's granular pair style.
class MdBCWall : public MdBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  MdBCWall();
  ~MdBCWall() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdBCWall"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// 5 when suppressed; the base's scoping check; then an Error with its message for a wall
  /// that LAMMPS refuses (no granular pair style, faces on no or several axes, a periodic
  /// axis).
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemConditionBase::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  /// The pair data and the wall's plane with its lower and upper position (the unset value
  /// where there is no face). False (with the message) for a wall that cannot be written.
  bool getBCValues(kvCAE::CAEBC* record) override;
  virtual void updateCurrentStep(int) {}
  using FemConditionBase::getAmplitudes;
  /// Zero amplitudes over the study's times for each constrained direction; false without a
  /// study.
  virtual bool getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records);

  Obj::PropertyVectorBool DisplacementConstraint;

 private:
  /// Why the wall cannot be written, or empty; the plane's axis and its two bounds.
  std::string problem(int& axis, double& lower, double& upper) const;
};

}  // namespace Md
