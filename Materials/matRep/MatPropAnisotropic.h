#pragma once

// Anisotropic elasticity (a stiffness matrix held as given) and the anisotropic fabric law of
// OpenRadioss (LAW58).

#include "ScalarProperty.h"

namespace kvMat {

/// A fully anisotropic stiffness: rows of numbers in one unit. Nothing reads the matrix yet; a
/// writer must first check it for symmetry and positive definiteness.
class AnisotropicElasticity : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(AnisotropicElasticity)
  AnisotropicElasticity();
  AnisotropicElasticity(const std::vector<std::vector<double>>& stiffness, kvUnit::UnitType unit);

  bool getPropertyValueByName(const char*, SeparatorVariantType&, double&, std::vector<double>&,
                              std::vector<double>&) override {
    return false;
  }
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName, kvGph::TableChangePropAspect aspect,
                            SeparatorVariantType cellType, double value, kvUnit::UnitType unit) override;
  void savePropertyMatDB(QDomDocument&, QDomElement&, ParameterIdMap&, unsigned&) override {}
  void resumePropertyMatDB(int, const QDomDocument&, const QDomElement&) override {}
  bool writeToRadioss(std::ofstream&, const MaterialWriterDS&) override { return false; }
  void initialize() override;
  void initGphEditor() override {}
  void onChanged(const matApp::Property* changed) override;

  const std::vector<std::vector<double>>& stiffness() const { return _stiffness; }
  kvUnit::UnitType stiffnessUnit() const { return _eDefaultUnit; }

 private:
  std::vector<std::vector<double>> _stiffness;
};

}  // namespace kvMat

namespace kvMat {

/// The hyperelastic anisotropic fabric of OpenRadioss LAW58: warp ("wrap") and weft constants,
/// shear, and six loading and unloading curves.
class AnisotropicFabric : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(AnisotropicFabric)
  enum Constant { E1, B1, E2, B2, Flex, G0, GT, AT, Gsh, Df, Ds, Gfrot, S1, S2, Flex1, Flex2, Count };
  enum { Curves = 6 };

  AnisotropicFabric();
  ~AnisotropicFabric() override;

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  kvGph::EditorCoreData* getCoreTableData(const char* subName) override;
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName, kvGph::TableChangePropAspect aspect,
                            SeparatorVariantType cellType, double value, kvUnit::UnitType unit) override;
  kvUnit::UnitType getUnitType() const override { return kvUnit::UNIT_DIMENSIONLESS; }
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) override;
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;
  void initialize() override;
  void initGphEditor() override;
  void onChanged(const matApp::Property* changed) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, const std::vector<double>& values,
                            kvUnit::UnitType unit) override;

  bool extractDataFromCoreTable();
  ParameterSlot& constant(Constant c) { return _slots[c]; }
  matApp::PropertyInteger& n1() { return _n[0]; }
  matApp::PropertyInteger& n2() { return _n[1]; }
  std::vector<double>& curveX(int i) { return _x[i]; }
  std::vector<double>& curveY(int i) { return _y[i]; }

  static const char* sAnisotropicFabric;
  static const char* sCurveNames[Curves];

 private:
  /// The stress unit of a curve's table (UNIT_NONE without one).
  kvUnit::UnitType curveStressUnit(int curve);
  /// The stresses of a curve in the current unit system (the deck's while a deck is written).
  std::vector<double> deckStresses(int curve);

  ParameterSlot _slots[Count];
  matApp::PropertyInteger _n[2];
  matApp::PropertyInteger _curves[Curves];
  std::vector<double> _x[Curves], _y[Curves];
  kvUnit::Utilities::UnitBase* _pcAngle = nullptr;
  std::vector<const char*> _vecAngleNames;
};

}  // namespace kvMat
