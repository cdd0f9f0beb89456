/*
 * Declares a criterion with four stored constants and a small base for criteria without values.
 * The first overrides lookup, editing, saving and assignment to work on its array. The second
 * answers lookups with false and makes saving and loading do nothing, so a concrete criterion has
 * only to supply its type and name.
 */
#pragma once

// Constants of failure criteria for fibre composites: LaRC03/04 with its four constants, and the
// Tsai-Wu and Puck kinds, which hold no values.

#include "ScalarProperty.h"

namespace kvMat {

class LaRc0304Constants : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(LaRc0304Constants)
  enum { Count = 4 };
  LaRc0304Constants();
  LaRc0304Constants(double toughnessRatio, double longitudinalFriction, double transverseFriction, double fractureAngle);

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  // The name is ignored: there is one table pointer for the whole property.
  kvGph::EditorCoreData* getCoreTableData(const char*) override { return _pcCoreTableData; }
  // Deletes the object itself, so it must live on the heap.
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName, kvGph::TableChangePropAspect aspect,
                            SeparatorVariantType cellType, double value, kvUnit::UnitType unit) override;
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) override;
  void initialize() override;
  // Builds no editor table, so initialize does not call it.
  void initGphEditor() override {}
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;

  // The index runs from 0 to Count - 1 in the order of sNames and is not checked.
  matApp::PropertyFloat& constant(int i) { return _values[i]; }
  static const char* sNames[Count];

 private:
  matApp::PropertyFloat _values[Count];
  // The constructor's values, read by initialize.
  double _dInitial[Count];
};

/// A criterion kind without parameters.
class ParameterlessCriterion : public MyMaterialProperty {
 public:
  bool getPropertyValueByName(const char*, SeparatorVariantType&, double&, std::vector<double>&,
                              std::vector<double>&) override {
    // The outputs are left untouched, so a caller must test the result before reading them.
    return false;
  }
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity, const char* subName) const override;
  void Free() override { delete this; }
  // Nothing is written and nothing is read back: the presence of the property is its whole
  // content.
  void savePropertyMatDB(QDomDocument&, QDomElement&, ParameterIdMap&, unsigned&) override {}
  void resumePropertyMatDB(int, const QDomDocument&, const QDomElement&) override {}

 protected:
  // Protected, so that only a derived criterion can be created.
  ParameterlessCriterion(MatPropertyType type, const char* name);
};

class TsaiWuConstants : public ParameterlessCriterion {
  KV_MAT_PROPERTY_HEADER(TsaiWuConstants)
  TsaiWuConstants();
};

class PuckConstants : public ParameterlessCriterion {
  KV_MAT_PROPERTY_HEADER(PuckConstants)
  PuckConstants();
};

}  // namespace kvMat
