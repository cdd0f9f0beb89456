/*
 * Declares three fatigue properties on top of MyMaterialProperty, two for stress tables and one
 * for a fixed set of strain-life numbers. Edits arrive through changePropertyAspect and onChanged.
 * The two stress classes have empty bodies for database save and resume, so a call to either
 * stores and restores nothing. StrainLifeParameters keeps its numbers in an array of ParameterSlot
 * indexed by its enum, next to a separate set of initial values.
 */
#pragma once

// Fatigue data: the strain-life parameters, and the alternating-stress curves against mean
// stress or R-ratio, which the editor offers as tables. None of them reaches a solver deck.

#include "ScalarProperty.h"

namespace kvMat {

class AlternatingStressMeanStress : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(AlternatingStressMeanStress)
  AlternatingStressMeanStress();
  AlternatingStressMeanStress(const std::vector<double>&, const std::vector<std::vector<double>>&, unsigned);

  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  // The object deletes itself, so it must have been created with new, and no pointer to it may be
  // used after this call.
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName, kvGph::TableChangePropAspect aspect,
                            SeparatorVariantType cellType, double value, kvUnit::UnitType unit) override;
  void savePropertyMatDB(QDomDocument&, QDomElement&, ParameterIdMap&, unsigned&) override {}
  void resumePropertyMatDB(int, const QDomDocument&, const QDomElement&) override {}
  // Returning false tells the caller that no card was written; the stream is left untouched.
  bool writeToRadioss(std::ofstream&, const MaterialWriterDS&) override { return false; }
  void initialize() override;
  void initGphEditor() override {}
  void onChanged(const matApp::Property* changed) override;

  matApp::PropertyEnumeration& interpolation() { return _interpolation; }
  static const char* sInterpolation;
  static const char* InterpoEnums[4];

 private:
  matApp::PropertyEnumeration _interpolation;
};

// Unlike the mean stress class it has no interpolation choice, and it declares no deepCopy of its
// own, so a copy runs the inherited one. A field added here would need that override.
class AlternatingStressRRatio : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(AlternatingStressRRatio)
  AlternatingStressRRatio();

  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  void Free() override { delete this; }
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName, kvGph::TableChangePropAspect aspect,
                            SeparatorVariantType cellType, double value, kvUnit::UnitType unit) override;
  void savePropertyMatDB(QDomDocument&, QDomElement&, ParameterIdMap&, unsigned&) override {}
  void resumePropertyMatDB(int, const QDomDocument&, const QDomElement&) override {}
  bool writeToRadioss(std::ofstream&, const MaterialWriterDS&) override { return false; }
  void initialize() override {}
  void initGphEditor() override {}
  void onChanged(const matApp::Property* changed) override;
};

class StrainLifeParameters : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(StrainLifeParameters)
  enum Parameter { StrengthCoefficient, StrengthExponent, DuctilityCoefficient, DuctilityExponent,
                   CyclicStrengthCoefficient, CyclicHardeningExponent, Count };

  StrainLifeParameters();
  // Two of the six numbers come with a unit, the strength coefficient and the cyclic strength
  // coefficient; the exponents and the ductility coefficient are passed bare.
  StrainLifeParameters(int displayCurve, double strengthCoefficient, kvUnit::UnitType strengthUnit,
                       double strengthExponent, double ductilityCoefficient, double ductilityExponent,
                       double cyclicStrengthCoefficient, kvUnit::UnitType cyclicUnit, double cyclicHardeningExponent);

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName, kvGph::TableChangePropAspect aspect,
                            SeparatorVariantType cellType, double value, kvUnit::UnitType unit) override;
  // No single unit describes the whole set, so the answer is UNIT_NONE; code that needs a unit has
  // to ask for one parameter.
  kvUnit::UnitType getUnitType() const override { return kvUnit::UNIT_NONE; }
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) override;
  bool writeToRadioss(std::ofstream&, const MaterialWriterDS&) override { return false; }
  void initialize() override;
  void initGphEditor() override;
  void onChanged(const matApp::Property* changed) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;

  // The index is not checked: Count is a valid enum value but lies one past the last slot.
  ParameterSlot& parameter(Parameter p) { return _slots[p]; }
  matApp::PropertyEnumeration& displayCurve() { return _displayCurve; }

  static const char* _sDisplayCurveType;
  static const char* _sDisplayCurveEnums[3];

 private:
  matApp::PropertyEnumeration _displayCurve;
  ParameterSlot _slots[Count];
  int _iInitialCurve = 0;
  // Starts as six zeros, which are ordinary numbers here and not a mark for a missing value.
  double _dInitial[Count] = {};
  kvUnit::UnitType _eInitialUnit[2] = {kvUnit::UnitType(51), kvUnit::UnitType(51)};
};

}  // namespace kvMat
