#pragma once

// Linear isotropic elasticity (Hooke's law): Young's modulus, Poisson's ratio, bulk and shear
// modulus, any two of which are the inputs of the other two.

#include <functional>

#include "ScalarProperty.h"

namespace kvMat {

class IsotropicElasticity : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(IsotropicElasticity)
  enum Mode { EV, GV, KV, GE, KE, KG, ModeCount };

  IsotropicElasticity();
  IsotropicElasticity(double youngs, kvUnit::UnitType unit, double poisson);

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity,
                                           const char* subName) const override;
  kvGph::EditorCoreData* getCoreTableData(const char*) override { return _pcCoreTableData; }
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  Interface::eKVObjectState checkInputs() override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                            kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                            double value, kvUnit::UnitType unit) override;
  kvUnit::UnitType getUnitType() const override { return kvUnit::UNIT_NONE; }
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                         unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc,
                           const QDomElement& element) override;
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;
  void initialize() override;
  void initGphEditor() override;
  void onChanged(const matApp::Property* changed) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;

  // The pairwise conversions; unset when an argument is unset, when the Poisson's ratio given
  // or implied lies outside (-1, 0.5), or when the formula has no finite value.
  static double getBulkModulusFromEv(double E, double nu);
  static double getShearModulusFromEv(double E, double nu);
  static double getYoungsFromGv(double G, double nu);
  static double getBulkModulusFromGv(double G, double nu);
  static double getYoungsFromKv(double K, double nu);
  static double getShearModulusFromKv(double K, double nu);
  static double getBulkModulusFromGE(double G, double E);
  static double getPoissonFromGE(double G, double E);
  static double getShearModulusFromKE(double K, double E);
  static double getPoissonFromKE(double K, double E);
  static double getYoungsFromKG(double K, double G);
  static double getPoissonFromKG(double K, double G);
  /// A Poisson's ratio an isotropic solid can have: inside (-1, 0.5).
  static bool admissiblePoisson(double nu);

  void update_KG_By_Ev();
  void update_EK_By_Gv();
  void update_EG_By_Kv();
  void update_Kv_By_GE();
  void update_Gv_By_KE();
  void update_Ev_By_KG();
  void updateModulesByDeriveType();
  void updataAllTabularData();
  void setPropertiesCellType(SeparatorVariantType cellType, bool notify);

  matApp::PropertyEnumeration& deriveFrom() { return _deriveFrom; }
  matApp::PropertyFloat& youngs() { return _E; }
  matApp::PropertyFloat& poisson() { return _nu; }
  matApp::PropertyFloat& bulk() { return _K; }
  matApp::PropertyFloat& shear() { return _G; }
  matApp::PropertyUnitEnum& youngsUnit() { return _EUnit; }
  matApp::PropertyUnitEnum& bulkUnit() { return _KUnit; }
  matApp::PropertyUnitEnum& shearUnit() { return _GUnit; }
  /// Makes the four moduli a table over temperature: rows (T, E, nu) with K and G derived per
  /// row, E in the unit of its selector; false, nothing changed, for lists of unequal length or
  /// no rows.
  bool setTable(const std::vector<double>& temperatures, kvUnit::UnitType temperatureUnit,
                const std::vector<double>& youngs, const std::vector<double>& poisson);
  /// The index of a pressure unit in the unit selectors' list.
  int unitIndex(kvUnit::UnitType unit) const;

  static const char* sIsotropicElasticity;
  static const char* sDeriveFrom;
  static const char* DeriveFromEnums[ModeCount + 1];
  static const char* sYoungs;
  static const char* sPoisson;
  static const char* sBulk;
  static const char* sShear;
  /// The element of a database record that holds E and nu over temperature.
  static const char* sTableElement;

 private:
  /// Takes the table of E and nu over temperature from a database record, when it has one;
  /// false, with the property left as it was, for a table that is incomplete or holds no numbers.
  bool resumeTable(const QDomDocument& doc, const QDomElement& element);
  /// A modulus converted from its own unit into the unit of another selector.
  double in(const matApp::PropertyFloat& value, const matApp::PropertyUnitEnum& from,
            const matApp::PropertyUnitEnum& to) const;
  /// A modulus given in the unit of `unit`, in the current unit system (in the deck's, while a
  /// DeckUnitScope lives).
  std::function<double(double)> toDeck(const matApp::PropertyUnitEnum& unit) const;
  void applyReadOnly(long mode);
  /// The invalid mark of Poisson's ratio, from its value.
  void markPoisson();
  /// The E and nu rows of a writer (temperatures in the current unit system); false, with the
  /// writer's error, when there is nothing sound to write.
  bool deckValues(const MaterialWriterDS& data, bool& table, double& e, double& nu,
                  std::vector<double>& t, std::vector<double>& es, std::vector<double>& nus);

  matApp::PropertyEnumeration _deriveFrom;
  matApp::PropertyFloat _E, _nu, _K, _G;
  matApp::PropertyUnitEnum _EUnit, _KUnit, _GUnit;
  double _dInitialNu = unsetValue();
};

}  // namespace kvMat
