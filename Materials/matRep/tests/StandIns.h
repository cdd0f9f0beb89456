#pragma once

// Stand-ins of the property classes of kinds 541, 542, 555 and 596, answering as
// their families promise (value queries in the current unit system, database records, Abaqus
// cards in the deck's units). They register as a family of their own, the way the property
// families do.

#include <string>
#include <vector>

#include "MyMaterialProperty.h"

namespace kvMat {

/// A property with up to six numbered parameters, each with its quantity and the unit it is
/// stored in, and optionally a table of rows (a temperature column first).
class StandInProperty : public MyMaterialProperty {
 public:
  struct Param {
    const char* name;
    kvUnit::kvQuantity quantity;
    kvUnit::UnitType unit;
  };

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& column1, std::vector<double>& column2) override;
  Interface::eKVObjectState checkInputs() override;
  kvUnit::UnitType getUnitType() const override { return _count ? _params[0].unit : kvUnit::UNIT_NONE; }
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                         unsigned& count) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, const std::vector<double>& values,
                            kvUnit::UnitType unit) override;
  void deepCopy(const MyMaterialProperty& other) override;

  void set(int i, double value) { _values[i].setValue(value); }
  double get(int i) const { return _values[i].getValue(); }
  /// Table rows; the first column is a temperature in the stored temperature unit.
  void setRows(const std::vector<std::vector<double>>& rows) { _rows = rows; }
  const std::vector<std::vector<double>>& rows() const { return _rows; }
  void setTableUnits(const std::vector<Param>& columns) { _columns = columns; }

 protected:
  void setup(MatPropertyType kind, const char* name, unsigned category, SeparatorVariantType cell,
             const std::vector<Param>& params, matApp::PropertyData& table);
  /// The value of parameter i in the default unit of its quantity in the current system.
  double current(int i) const;
  double currentCell(std::size_t row, std::size_t column) const;
  /// A deck value: parameter i in the deck's unit system.
  double deck(int i, unsigned unitId) const;

  matApp::PropertyFloat _values[6];
  Param _params[6] = {};
  int _count = 0;
  std::vector<std::vector<double>> _rows;
  std::vector<Param> _columns;
  const char* _combinedName = nullptr;
};

/// The hyperelastic base, with a row of its own (the curve-fitting label).
class Hyperelastic : public StandInProperty {
 public:
  Hyperelastic();
  static void init();
  matBase::Type getTypeId() const override { return classTypeId; }
  static matBase::Type getClassTypeId() { return classTypeId; }
  const matApp::PropertyData& getPropertyData() const override { return propertyData2; }
  static matBase::Type classTypeId;
  static matApp::PropertyData propertyData2;

 protected:
  matApp::PropertySubSeparator _curveFitting;
};

class NeoHookean : public Hyperelastic {
 public:
  NeoHookean();
  static MyMaterialProperty* Create() { return new NeoHookean; }
  static void init();
  matBase::Type getTypeId() const override { return classTypeId; }
  static matBase::Type getClassTypeId() { return classTypeId; }
  const matApp::PropertyData& getPropertyData() const override { return propertyData2; }
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  static matBase::Type classTypeId;
  static matApp::PropertyData propertyData2;
};

class Creep : public StandInProperty {
 public:
  static void init();
  matBase::Type getTypeId() const override { return classTypeId; }
  static matBase::Type getClassTypeId() { return classTypeId; }
  static matBase::Type classTypeId;
  static matApp::PropertyData propertyData2;
};

/// Norton creep: A (in the stress unit of the header row), n, m; or a temperature table of rows
/// (T, A, n, m).
class Norton : public Creep {
 public:
  Norton();
  static MyMaterialProperty* Create() { return new Norton; }
  static void init();
  matBase::Type getTypeId() const override { return classTypeId; }
  static matBase::Type getClassTypeId() { return classTypeId; }
  const matApp::PropertyData& getPropertyData() const override { return propertyData2; }
  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& column1, std::vector<double>& column2) override;
  static matBase::Type classTypeId;
  static matApp::PropertyData propertyData2;
  kvUnit::UnitType stressUnit = kvUnit::UnitType(51);
  kvUnit::UnitType getUnitType() const override { return stressUnit; }
};

/// Prony shear series: rows (g_i, tau_i).
class PronyShearRelaxation : public StandInProperty {
 public:
  PronyShearRelaxation();
  static MyMaterialProperty* Create() { return new PronyShearRelaxation; }
  static void init();
  matBase::Type getTypeId() const override { return classTypeId; }
  static matBase::Type getClassTypeId() { return classTypeId; }
  const matApp::PropertyData& getPropertyData() const override { return propertyData2; }
  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& column1, std::vector<double>& column2) override;
  static matBase::Type classTypeId;
  static matApp::PropertyData propertyData2;
};

class WilliamLandelFerryShiftFunction : public StandInProperty {
 public:
  WilliamLandelFerryShiftFunction();
  static MyMaterialProperty* Create() { return new WilliamLandelFerryShiftFunction; }
  static void init();
  matBase::Type getTypeId() const override { return classTypeId; }
  static matBase::Type getClassTypeId() { return classTypeId; }
  const matApp::PropertyData& getPropertyData() const override { return propertyData2; }
  static matBase::Type classTypeId;
  static matApp::PropertyData propertyData2;
};

}  // namespace kvMat
