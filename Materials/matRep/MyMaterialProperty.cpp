/*
 * Holds what the kinds of material property share: a header row of value, unit and suppression, a
 * main table, named sub-tables and the unit converters. The constructors build tables and
 * converters through initialize, registerHeaderRow ties the three header fields to this object,
 * and edits come back through onChanged, which informs the parent material. Unit switches
 * re-express the number and the table column together. The property owns its tables, converters
 * and unit names, so copies duplicate the tables and the destructor frees everything. Writers,
 * lookups by name and saving are neutral defaults here.
 */
#include "MyMaterialProperty.h"

#include <cstring>

#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "MatApplication.h"
#include "MyMaterial.h"
#include "Pressure.h"
#include "RawTableDS.h"
#include "Temperature.h"
#include "UnitsHub.h"

namespace kvMat {

// Stays the bad type until init has registered the class.
matBase::Type MyMaterialProperty::classTypeId = matBase::Type::badType();
matApp::PropertyData MyMaterialProperty::propertyData2;
MyMaterialProperty::ExecResult MyMaterialProperty::StdReturn = nullptr;

MyMaterialProperty::MyMaterialProperty() { initializeBase(); }

MyMaterialProperty::MyMaterialProperty(MatPropertyType kind, const char* name,
                                       SeparatorVariantType cellType) {
  _eMatPropType = kind;
  // Only the pointer is kept, so the text has to outlive the property; a string literal does.
  _pcName = name;
  _eCellType = cellType;
  initializeBase();
}

// The call is qualified, so this class's own initialize runs even for a subclass that has one of
// its own.
void MyMaterialProperty::initializeBase() { MyMaterialProperty::initialize(); }

// The property owns these strings, each an array of its own, hence delete[] for every name before
// the list is cleared.
void MyMaterialProperty::releaseUnitNames() {
  for (const char* name : _vecTempUnitNames) delete[] name;
  _vecTempUnitNames.clear();
  for (const char* name : _vecPressureUnitNames) delete[] name;
  _vecPressureUnitNames.clear();
}

// Can run again on a filled property: each owned object is deleted before its replacement is
// stored. A second run loses the contents of the main table and all sub-tables, but leaves kind,
// name and cell type alone.
void MyMaterialProperty::initialize() {
  _dDefaultValue = unsetValue();
  _eDefaultUnit = kvUnit::UNIT_NONE;
  delete _pcCoreTableData;
  _pcCoreTableData = new kvGph::EditorCoreData(kvGph::TableDataSrcType(1));
  for (auto& entry : _mapSubTableData) delete entry.second;
  _mapSubTableData.clear();
  releaseUnitNames();
  delete _pcTempUnit;
  _pcTempUnit = new kvUnit::Utilities::Temperature;
  _vecTempUnitNames = _pcTempUnit->getUnitEnums();
  // Without a units hub there is no default to ask for, so the unit stays UNIT_NONE.
  _eDefaultTempUnit =
      kvUnit::UnitsHub::_pcSingleton
          ? kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(kvUnit::kvQuantity(8))
          : kvUnit::UNIT_NONE;
  delete _pcPressureUnit;
  _pcPressureUnit = new kvUnit::Utilities::Pressure;
  _vecPressureUnitNames = _pcPressureUnit->getUnitEnums();
  _bTableSync = true;
}

MyMaterialProperty::~MyMaterialProperty() {
  releaseUnitNames();
  // Sent while the tables still exist, with a null pointer in place of a table; skipped when there
  // is no application object.
  if (matApp::Application::_pcSingleton)
    matApp::Application::_pcSingleton->signalUpdateTableChart(0, Group, _eMatPropType, nullptr);
  for (auto& entry : _mapSubTableData) delete entry.second;
  _mapSubTableData.clear();
  delete _pcCoreTableData;
  delete _pcTempUnit;
  delete _pcPressureUnit;
}

// The result is untyped: it must be cast back to MyMaterialProperty before use, and the caller
// owns it.
void* MyMaterialProperty::create() { return new MyMaterialProperty; }

void MyMaterialProperty::init() {
  matBase::BaseClass::initSubclass(classTypeId, "kvMat::MyMaterialProperty",
                                   "matApp::PropertyContainer", &MyMaterialProperty::create);
  // Links this class's property list to that of PropertyContainer, so that a lookup can go on to
  // the parent.
  propertyData2.parentPropertyData = matApp::PropertyContainer::getPropertyDataPtr();
}

matBase::Type MyMaterialProperty::getClassTypeId() { return classTypeId; }
matBase::Type MyMaterialProperty::getTypeId() const { return classTypeId; }
const matApp::PropertyData& MyMaterialProperty::getPropertyData() const { return propertyData2; }

bool MyMaterialProperty::getPropertyValueByName(const char*, SeparatorVariantType&, double&,
                                                std::vector<double>&, std::vector<double>&) {
  return false;
}

SeparatorVariantType MyMaterialProperty::getPropertyCellType(kvUnit::kvQuantity,
                                                             const char*) const {
  return _eCellType;
}

// A null name or the property's own name gives the main table, so a sub-table of that same name
// cannot be reached here. An unknown name gives null. The property keeps ownership of the result.
kvGph::EditorCoreData* MyMaterialProperty::getCoreTableData(const char* subName) {
  if (!subName || (_pcName && std::strcmp(subName, _pcName) == 0)) return _pcCoreTableData;
  auto it = _mapSubTableData.find(subName);
  return it == _mapSubTableData.end() ? nullptr : it->second;
}

void MyMaterialProperty::setPropertyValueByName(const char*, SeparatorVariantType, double,
                                                const std::vector<double>&,
                                                const std::vector<double>&) {}

// Replaces the contents with those of the other property. Tables are duplicated, not shared,
// because each property deletes its own. The parent pointer is copied as well: a copy meant for
// another material needs setParentMat afterwards.
void MyMaterialProperty::deepCopy(const MyMaterialProperty& other) {
  // Copying onto itself would delete the sub-tables before they could be read.
  if (&other == this) return;
  _propSeparator = other._propSeparator;
  // The assignment takes the number alone: its marks go with it (the invalid mark keeps a refused
  // number as typed through a unit change).
  _propSeparator.StatusBits = other._propSeparator.StatusBits;
  _propSeparatorUnit = other._propSeparatorUnit;
  _propSuppress = other._propSuppress;
  _ulStatusBits = other._ulStatusBits;
  _pcParentMat = other._pcParentMat;
  _pcName = other._pcName;
  _eMatPropType = other._eMatPropType;
  _eCellType = other._eCellType;
  if (_pcCoreTableData && other._pcCoreTableData) {
    *_pcCoreTableData = *other._pcCoreTableData;
  } else if (other._pcCoreTableData) {
    _pcCoreTableData = new kvGph::EditorCoreData(*other._pcCoreTableData);
  }
  for (auto& entry : _mapSubTableData) delete entry.second;
  _mapSubTableData.clear();
  for (const auto& entry : other._mapSubTableData)
    _mapSubTableData[entry.first] =
        entry.second ? new kvGph::EditorCoreData(*entry.second) : nullptr;
}

Interface::eKVObjectState MyMaterialProperty::checkInputs() { return Interface::Valid; }

bool MyMaterialProperty::changePropertyAspect(kvUnit::kvQuantity, const char*,
                                              kvGph::TableChangePropAspect, SeparatorVariantType,
                                              double, kvUnit::UnitType) {
  return false;
}

void MyMaterialProperty::savePropertyMatDB(
    QDomDocument&, QDomElement&, std::map<std::pair<kvUnit::kvQuantity, kvUnit::UnitType>, QString>&,
    unsigned int&) {}


// False tells the caller that nothing was written; a kind with a block for a solver overrides the
// matching writer.
bool MyMaterialProperty::writeToFrontISTR(std::ofstream&, const MaterialWriterDS&) { return false; }
bool MyMaterialProperty::writeToRadioss(std::ofstream&, const MaterialWriterDS&) { return false; }
bool MyMaterialProperty::writeToAbaqus(std::ofstream&, const MaterialWriterDS&) { return false; }
bool MyMaterialProperty::writeToElmer(std::ofstream&, const MaterialWriterDS&) { return false; }
bool MyMaterialProperty::write_palace_json(nlohmann::json&) { return false; }
bool MyMaterialProperty::write_ngsolve_json(nlohmann::json&) { return false; }

// The parent hears of every change first, even of those that leave no mark here. The type is a bit
// mask: with 8 set nothing is marked, with 16 set only status bit 0 is, otherwise bits 0 and 8
// both are. So type 0, or a null argument, marks both, 16 marks bit 0, and 24 marks neither.
void MyMaterialProperty::onChanged(const matApp::Property* changed) {
  if (_pcParentMat) _pcParentMat->onChangedProperty(this, changed);
  short type = changed ? changed->getType() : 0;
  if (type & 8) return;
  _ulStatusBits.set(0);
  if (!(type & 16)) _ulStatusBits.set(8);
}

// Takes the material's number as it is now, so a later setId needs another call. Null clears the
// parent but leaves the last number in the value field.
void MyMaterialProperty::setParentMat(MyMaterial* material) {
  _pcParentMat = material;
  if (material) _propSeparator.setMatObjId(static_cast<int>(material->getId()));
}

// Both places must agree: the property answers getPropertyCellType from its own field, while unit
// changes ask the value field.
void MyMaterialProperty::setSeperatorCellType(SeparatorVariantType cellType) {
  _eCellType = cellType;
  _propSeparator.setCellType(cellType);
}

// Takes ownership of the table. A different table under the same name is deleted; passing the one
// already held is harmless, as it is then kept. Null may be stored, and the lookups treat it as no
// table.
void MyMaterialProperty::setSubTable(const std::string& name, kvGph::EditorCoreData* table) {
  auto it = _mapSubTableData.find(name);
  if (it != _mapSubTableData.end() && it->second != table) delete it->second;
  _mapSubTableData[name] = table;
}

// Registers value, unit and suppression under one name and kind; only the last argument of
// addProperty tells the three apart. Kind, name and default value must therefore be set before the
// call. Here `table` is the class's property list, not a data table.
void MyMaterialProperty::registerHeaderRow(matApp::PropertyData& table,
                                           const std::vector<const char*>& unitNames,
                                           int unitIndex) {
  _propSeparator.setValueNoEvent(_dDefaultValue);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(_eCellType);
  table.addProperty(this, _pcName, _pcTooltip, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSeparatorUnit.setValueNoEvent(unitIndex);
  _propSeparatorUnit.setContainer(this);
  _propSeparatorUnit.setMatPropType(_eMatPropType);
  _propSeparatorUnit.setCellTypeNoEvent(Enumeration);
  table.addProperty(this, _pcName, _pcTooltip, &_propSeparatorUnit, _eMatPropType, matApp::Prop_Unit);
  _propSeparatorUnit.setEnums(const_cast<const char**>(unitNames.data()));
  // A new property starts unsuppressed.
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  table.addProperty(this, _pcName, _pcTooltip, &_propSuppress, _eMatPropType,
                    matApp::Prop_Suppression);
}

// Re-expresses the number and one table column after the unit selection has changed. A valid
// number is converted whatever the cell type; a number marked invalid stays, and its column is
// converted only in the table form. A negative column, or table sync switched off, limits the work
// to the number.
void MyMaterialProperty::onUnitsChanged(const matApp::Property* changedUnit,
                                        matApp::PropertyFloat& value,
                                        matApp::PropertyUnitEnum& unit,
                                        kvUnit::Utilities::UnitBase* converter,
                                        kvGph::EditorCoreData* table, int column) {
  if (!changedUnit || !converter) return;
  // The invalid mark is the number's: a number the user has to correct is left as typed. The
  // rows of a table, from which the value is read in the table form, are in the selected unit
  // whatever the typed number holds: left as they were, they would be read in the new unit.
  const bool keepNumber = value.StatusBits.test(matApp::Property::InvalidValue);
  if (keepNumber && value.getCellType() != Table) return;
  int from = changedUnit->getIndexFrom();
  int to = changedUnit->getIndexTo();
  // An index of -1 means the change has no known start or end, so there is nothing to convert
  // between.
  if (from == -1 || to == -1) return;
  if (!keepNumber) value.setValueNoEvent(converter->convertByUnit(value.getValue(), from, to));
  if (_bTableSync && column >= 0 && _pcCoreTableData && table) {
    std::vector<double> values = table->getValuesByColumn(column);
    std::vector<double> converted;
    converter->convertByUnit(from, to, values, converted);
    // The column's unit is read from the unit field, not from `to`, so that field must already
    // hold the new selection.
    table->setDataByColumn(-1, column, converted,
                           converter->GetTypeByIndex(static_cast<int>(unit.getValue())), true);
  }
}

// The same steps for a value held as a separator variant, except that the column is always one of
// the main table.
void MyMaterialProperty::onUnitsChanged(const matApp::Property* changedUnit,
                                        matApp::PropertySeparatorVariant& value,
                                        matApp::PropertyUnitEnum& unit,
                                        kvUnit::Utilities::UnitBase* converter, int column) {
  if (!changedUnit || !converter) return;
  const bool keepNumber = value.StatusBits.test(matApp::Property::InvalidValue);
  if (keepNumber && value.getCellType() != Table) return;
  int from = changedUnit->getIndexFrom();
  int to = changedUnit->getIndexTo();
  if (from == -1 || to == -1) return;
  if (!keepNumber) value.setValueNoEvent(converter->convertByUnit(value.getFloatValue(), from, to));
  if (_bTableSync && column >= 0 && _pcCoreTableData) {
    std::vector<double> values = _pcCoreTableData->getValuesByColumn(column);
    std::vector<double> converted;
    converter->convertByUnit(from, to, values, converted);
    _pcCoreTableData->setDataByColumn(
        -1, column, converted, converter->GetTypeByIndex(static_cast<int>(unit.getValue())), true);
  }
}

// Outputs are reset first, so a missing sub-table returns false with empty lists and no units
// rather than old data. Only sub-tables are searched, and the name must not be null, unlike in
// getCoreTableData.
bool MyMaterialProperty::getTableDataBySubPropertyName(const char* subName,
                                                       kvUnit::UnitType& xUnit,
                                                       kvUnit::UnitType& yUnit,
                                                       std::vector<double>& xValues,
                                                       std::vector<double>& yValues) {
  xUnit = kvUnit::UNIT_NONE;
  yUnit = kvUnit::UNIT_NONE;
  xValues.clear();
  yValues.clear();
  auto it = _mapSubTableData.find(subName);
  if (it == _mapSubTableData.end() || !it->second) return false;
  // The quantities are required by the call but not passed on.
  kvUnit::kvQuantity qx{}, qy{};
  return it->second->getXYBySeries(0, qx, qy, xUnit, yUnit, xValues, yValues);
}

// Builds a table of two columns with one row, whose first cell is unset: a value of 12 gives the
// row (unset, 12). The caller owns the result. The property's name must be set, as it becomes the
// table's name.
kvGph::EditorCoreData* MyMaterialProperty::createValueTable(kvUnit::kvQuantity first,
                                                            kvUnit::UnitType firstUnit,
                                                            kvUnit::kvQuantity second,
                                                            kvUnit::UnitType secondUnit,
                                                            double value) {
  kvGph::EditorCoreTable::Quantities quantities{first, second};
  kvGph::EditorCoreTable::Units units{firstUnit, secondUnit};
  kvGph::EditorCoreTable::Deps deps{kvGph::VariableDependency(1), kvGph::VariableDependency(2)};
  kvGph::EditorCoreTable table(std::string(_pcName), kvGph::TableDataSrcType(1), quantities, units,
                               deps, {});
  table.setDataByRow(0, -1, std::vector<double>{unsetValue(), value});
  return new kvGph::EditorCoreData(table);
}

namespace {
kvUnit::UnitType defaultUnitOf(kvUnit::kvQuantity quantity) {
  return kvUnit::UnitsHub::_pcSingleton ? kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(quantity)
                                        : kvUnit::UNIT_NONE;
}
}  // namespace

// The value is stored as given, so it must already be in `unit`; only the first column takes its
// unit from the hub. The next three makers work the same way.
kvGph::EditorCoreData* MyMaterialProperty::createThermalExpansionEditorTableData(
    double value, kvUnit::UnitType unit) {
  return createValueTable(kvUnit::kvQuantity(8), defaultUnitOf(kvUnit::kvQuantity(8)),
                          kvUnit::kvQuantity(165), unit, value);
}
kvGph::EditorCoreData* MyMaterialProperty::createThermalConductivityEditorTableData(
    double value, kvUnit::UnitType unit) {
  return createValueTable(kvUnit::kvQuantity(8), defaultUnitOf(kvUnit::kvQuantity(8)),
                          kvUnit::kvQuantity(163), unit, value);
}
kvGph::EditorCoreData* MyMaterialProperty::createElectricalConductivityEditorTableData(
    double value, kvUnit::UnitType unit) {
  // The first column is quantity 57 here, where the expansion, thermal conductivity and
  // resistivity tables use 8.
  return createValueTable(kvUnit::kvQuantity(57), defaultUnitOf(kvUnit::kvQuantity(57)),
                          kvUnit::kvQuantity(40), unit, value);
}
kvGph::EditorCoreData* MyMaterialProperty::createResistivityEditorTableData(
    double value, kvUnit::UnitType unit) {
  return createValueTable(kvUnit::kvQuantity(8), defaultUnitOf(kvUnit::kvQuantity(8)),
                          kvUnit::kvQuantity(43), unit, value);
}
// The caller picks both quantities; the second column is marked dimensionless whichever one is
// chosen.
kvGph::EditorCoreData* MyMaterialProperty::createDimensionlessEditorTableData(
    kvUnit::kvQuantity first, kvUnit::kvQuantity second, double value) {
  return createValueTable(first, defaultUnitOf(first), second, kvUnit::UNIT_DIMENSIONLESS, value);
}

// Collects the valid rows keyed by their first cell. Rows passed in are deleted first, so the map
// must hold only owned pointers or nulls; the caller owns the new ones. Without a table the map
// comes back empty.
void MyMaterialProperty::extractTestData(std::map<double, kvGph::RawTableDS*>& rows) {
  for (auto& entry : rows) delete entry.second;
  rows.clear();
  if (!_pcCoreTableData || !_pcCoreTableData->getTable()) return;
  kvGph::EditorCoreTable* table = _pcCoreTableData->getTable();
  for (int row = 0; row < table->rowCount(); ++row) {
    if (!table->hasValidTableData(row)) continue;
    double key = table->getDblValByRowColumn(row, 0);
    auto* raw = new kvGph::RawTableDS;
    table->getValuesByRow(row, *raw);
    // The last row with a given key wins: keys 20, 100, 20 leave two entries, with 20 holding the
    // third row. The earlier copy is deleted, since nothing else would free it.
    auto it = rows.find(key);
    if (it != rows.end()) {
      delete it->second;
      it->second = raw;
    } else {
      rows[key] = raw;
    }
  }
}

// Keeps table order and repeated keys, and does not test rows for validity. As above, rows passed
// in are deleted and the caller owns the new ones. False means there is no table; a table that
// yields no rows still gives true.
bool MyMaterialProperty::extractTestData(std::vector<kvGph::RawTableDS*>& rows) {
  for (kvGph::RawTableDS* raw : rows) delete raw;
  rows.clear();
  if (!_pcCoreTableData || !_pcCoreTableData->getTable()) return false;
  kvGph::EditorCoreTable* table = _pcCoreTableData->getTable();
  int count = table->rowCount();
  for (int row = 0; row < count; ++row) {
    // Only the last row is dropped for an unset first cell. With three rows of which the second
    // and third lack it, the first two are returned; a table holding just the single row from
    // createValueTable yields none.
    if (row == count - 1 && isUnset(table->getDblValByRowColumn(row, 0))) continue;
    auto* raw = new kvGph::RawTableDS;
    table->getValuesByRow(row, *raw);
    rows.push_back(raw);
  }
  return true;
}

}  // namespace kvMat
