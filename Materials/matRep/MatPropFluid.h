/*
 * Declares five fluid properties that get storage, editing and database handling from
 * ScalarProperty and add what differs. Most of the difference is data, returned by each static
 * scalarForm(), plus writers for the decks that can take the value. KinematicViscosity overrides
 * much more, because it carries a second number, the cutoff pressure, that has to be loaded,
 * saved, copied and checked along with the first.
 */
#pragma once

// Fluid and gas properties: dynamic and kinematic viscosity, the specific gas constant and the
// laminar and turbulent Prandtl numbers.

#include "ScalarProperty.h"

namespace kvMat {

class DynamicViscosity : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(DynamicViscosity)
  DynamicViscosity();
  DynamicViscosity(SeparatorVariantType cellType, double value, kvUnit::UnitType unit);
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;
  // Static because the constructor passes the form to the base class before the object itself
  // exists.
  static const ScalarForm& scalarForm();
};

class KinematicViscosity : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(KinematicViscosity)
  KinematicViscosity();
  // No cell type is asked for: this property starts as a constant, while DynamicViscosity lets the
  // caller choose.
  KinematicViscosity(double value, kvUnit::UnitType unit);
  KinematicViscosity(double value, kvUnit::UnitType unit, double cutoff, kvUnit::UnitType cutoffUnit);

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity,
                                           const char* subName) const override;
  void deepCopy(const MyMaterialProperty& other) override;
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                         unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc,
                           const QDomElement& element) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;
  void initialize() override;
  void onChanged(const matApp::Property* changed) override;
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;

  // Gives direct access to the live slot, so a caller can change the cutoff through it.
  ParameterSlot& cutoff() { return _cutoff; }
  static const char* sCutoffPressure;
  static const ScalarForm& scalarForm();

 private:
  ParameterSlot _cutoff;
  // Carries the constructor argument to initialize(). Later edits go to _cutoff and not here, so
  // another initialize() would bring back the starting cutoff.
  double _dInitialCutoff;
  kvUnit::UnitType _eInitialCutoffUnit;
};

class SpecificGasConstant : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(SpecificGasConstant)
  SpecificGasConstant();
  SpecificGasConstant(SeparatorVariantType cellType, double value, kvUnit::UnitType unit);
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  static const ScalarForm& scalarForm();
};

class LemalarPrandtlNumber : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(LemalarPrandtlNumber)
  LemalarPrandtlNumber();
  // Explicit, so that a bare number is not silently turned into a property.
  explicit LemalarPrandtlNumber(double value);
  static const char* sLemalarPrandtl;
  static const ScalarForm& scalarForm();
};

class TurbulentPrandtlNumber : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(TurbulentPrandtlNumber)
  TurbulentPrandtlNumber();
  explicit TurbulentPrandtlNumber(double value);
  static const char* sTurbulentPrandtl;
  static const ScalarForm& scalarForm();
};

}  // namespace kvMat
