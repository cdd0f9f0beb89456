#pragma once

// Linear orthotropic elasticity: three Young's moduli, three Poisson's ratios and three shear
// moduli along the material axes X, Y and Z, all of them inputs.

#include <array>
#include <string>

#include "ScalarProperty.h"

namespace kvMat {

class OrthotropicElasticity : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(OrthotropicElasticity)
  /// The members in the order of the value constructor.
  enum Constant { EX, EY, EZ, NuXY, NuYZ, NuXZ, GXY, GYZ, GXZ, Count };

  OrthotropicElasticity();
  OrthotropicElasticity(double ex, double ey, double ez, double nuxy, double nuyz, double nuxz, double gxy,
                        double gyz, double gxz, kvUnit::UnitType uex, kvUnit::UnitType uey, kvUnit::UnitType uez,
                        kvUnit::UnitType ugxy, kvUnit::UnitType ugyz, kvUnit::UnitType ugxz);

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  kvGph::EditorCoreData* getCoreTableData(const char*) override { return _pcCoreTableData; }
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  Interface::eKVObjectState checkInputs() override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName, kvGph::TableChangePropAspect aspect,
                            SeparatorVariantType cellType, double value, kvUnit::UnitType unit) override;
  kvUnit::UnitType getUnitType() const override { return kvUnit::UNIT_NONE; }
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) override;
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  void initialize() override;
  void initGphEditor() override {}
  void onChanged(const matApp::Property* changed) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;

  void setPropertiesCellType(SeparatorVariantType cellType, bool notify);
  ParameterSlot& constant(Constant c) { return _slots[c]; }
  /// Whether the nine constants (the moduli in one unit) give a positive-definite compliance:
  /// E and G above 0, nu_ij² < E_i / E_j and
  /// 1 - nu12 nu21 - nu23 nu32 - nu13 nu31 - 2 nu21 nu32 nu13 > 0.
  static bool positiveDefinite(const double c[Count]);
  /// The nine constants as the texts of a card, in the order of `c`: 12 significant digits, as
  /// every card number, unless those, read back, no longer pass positiveDefinite() while `c`
  /// does (constants just inside the bound); then each in DeckText::fullNumber().
  static std::array<std::string, Count> deckTexts(const double c[Count]);

  static const char* sOrthotropicElasticity;

 private:
  /// The nine constants in the current unit system.
  void current(double c[Count]) const;
  /// The invalid marks of all nine, from the positive-definite rule.
  void markAll();

  ParameterSlot _slots[Count];
  double _dInitial[Count];
  kvUnit::UnitType _eInitialUnit[Count];
};

}  // namespace kvMat
