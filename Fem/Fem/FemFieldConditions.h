/*
 * Declares two FemDC conditions whose public properties hold what the user enters. Changes pass
 * through on_changed, check_input judges the state, and getDCValues hands the numbers to a
 * CAEBodyC.
 */
#pragma once

#include "Fem/FemConditionFamilies.h"
#include "PropertyBCQuantity.h"
#include "PropertyDecimal.h"

namespace Fem {

/// The undisturbed flow of a fluid study: the same eight numbers for every load step.
class FemFieldFreeStream : public FemDC {
  KV_PROPERTY_HEADER()

 public:
  // These four names double as the labels under which the constructor registers the properties.
  static const char* sAOA;
  static const char* sSideSlipAngle;
  static const char* sPres;
  static const char* sTemp;
  // Both enum arrays end with nullptr, and their order fixes the stored indices.
  static const char* InitCondEnums[];
  static const char* ThermodynaStateEnums[];

  FemFieldFreeStream();
  ~FemFieldFreeStream() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemFieldFreeStream"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  /// The visibility follows the stored choices (nothing is marked changed).
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  // Returns true for a null body, and false if the parent is no FemStudy.
  bool getDCValues(kvCAE::CAEBodyC* body) override;
  // Has to follow any change of the two choices that bypasses on_changed.
  void updateFieldVisibility();
  // Both getters return 1 or 2, or 0 for an index out of range.
  int getInitCond() const;
  int getThermodynaState() const;

  Obj::PropertyFloatScientific MachNumber;
  Obj::PropertyBCAngle AngleOfAttack;
  Obj::PropertyBCAngle SideSlipAngle;
  Obj::PropertyEnumType InitialCondition;
  Obj::PropertyEnumType ThermodynamicsState;
  Obj::PropertyBCPressure Pressure;
  Obj::PropertyBCTemperature Temperature;
  Obj::PropertyFloatScientific ReynoldsNumber;
};

/// Bodies marked for adaptive refinement by an angle, a thickness error or both.
class FemAdaptiveMeshRegion : public FemDC {
  KV_PROPERTY_HEADER()

 public:
  static const char* CriteriaEnums[];

  FemAdaptiveMeshRegion();
  ~FemAdaptiveMeshRegion() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemAdaptiveMeshRegion"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  // Returns false if the scoped part ids cannot be had.
  bool getDCValues(kvCAE::CAEBodyC* body) override;
  // One more than the stored index, or 0 if that is out of range.
  int getCriterionType() const;

  Obj::PropertyEnumType Criterion;
  Obj::PropertyBCAngle Angle;
  Obj::PropertyBCLength Thickness;

 private:
  void updateCriterionVisibility();
};

}  // namespace Fem
