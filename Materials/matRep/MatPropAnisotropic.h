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
