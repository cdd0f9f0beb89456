/*
 * Implements a material property that is either one constant or a table over temperature, in a
 * unit the user selects. Its fixed facts (name, quantity, unit class, allowed range) come from a
 * ScalarForm, and initialize must run before the value, unit and table can be used together. Edits
 * come in through changePropertyAspect and onChanged, which keep constant, selector and table in
 * step; getPropertyValueByName hands the values out in deck units, and the database methods write
 * and read records. The silent setters need care: the step that onChanged would have done must
 * follow by hand. ParameterSlot offers the same value-and-unit pair for a single sub-parameter,
 * and free functions help the deck writers.
 */
#include "ScalarProperty.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "Console.h"
#include "DeckUnits.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "MyMaterial.h"
#include "Temperature.h"
#include "UnitBase.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

// The quantity of the table's first column. changePropertyAspect refuses changes for it, since
// constant and selector belong to the value column.
constexpr kvUnit::kvQuantity qTemperature = kvUnit::kvQuantity(8);

// Can be null, so the constructor and getPropertyValueByName test it before they use it.
kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }

// Says whether the selector offers the unit, which is narrower than whether the class can convert
// it. Without a unit class nothing is listed, and UNIT_NONE never is.
bool listed(kvUnit::Utilities::UnitBase* unitClass, kvUnit::UnitType unit) {
  if (!unitClass) return false;
  if (unit == kvUnit::UNIT_NONE) return false;
  for (kvUnit::UnitType u : unitClass->getUnitTypes())
    if (u == unit) return true;
  return false;
}

// A unit that the unit class converts but keeps off its selector (US Engineering's default
// conductivity lbf/(s °R) is one) cannot be selected: the selector would fall back to its first
// unit and every reader would take the value in that unit. The value moves to a listed unit of
// the same size, or else is converted into the first unit of the list.
void toListedUnit(kvUnit::Utilities::UnitBase* unitClass, double& value, kvUnit::UnitType& unit) {
  if (!unitClass || unit == kvUnit::UNIT_NONE || listed(unitClass, unit)) return;
  const std::vector<kvUnit::UnitType>& units = unitClass->getUnitTypes();
  // With an empty list, or a unit the class cannot convert, value and unit both stay as they came.
  if (units.empty() || isUnset(unitClass->convertByUnit(1.0, unit, units.front()))) return;
  kvUnit::UnitType target = units.front();
  // A unit has the same size when 1.0 converts to 1.0, up to rounding; the first such unit wins.
  // If the third listed unit matches, a value of 5 stays 5 and the third unit is taken. If none
  // does and the factor to the first unit is 0.5, 5 becomes 2.5 in the first unit.
  for (kvUnit::UnitType u : units)
    if (std::abs(unitClass->convertByUnit(1.0, unit, u) - 1.0) < 1e-12) {
      target = u;
      break;
    }
  // An unset value has no size to convert: it stays unset and only its unit moves.
  if (!isUnset(value)) value = unitClass->convertByUnit(value, unit, target);
  unit = target;
}

}  // namespace

// Keeps a pointer to the form and not a copy, so the form must outlive the property. The cell type
// is only remembered here; initialize applies it.
ScalarProperty::ScalarProperty(const ScalarForm& form, double value, kvUnit::UnitType unit,
                               SeparatorVariantType cellType)
    : _form(&form), _eInitialCellType(cellType) {
  _dDefaultValue = value;
  // Without a given unit, the hub's default for the quantity is used. With no hub either, the unit
  // stays UNIT_NONE.
  _eDefaultUnit = unit == kvUnit::UNIT_NONE && hub() ? hub()->getDefaultUnitType(form.quantity) : unit;
}

// The unit names are separate character arrays owned by this property, so each one is released as
// well as the unit class.
ScalarProperty::~ScalarProperty() {
  for (const char* name : _vecUnitNames) delete[] name;
  delete _pcUnit;
}

void ScalarProperty::initialize() {
  const ScalarForm& f = *_form;
  _uiCategory = f.category;
  _eMatPropType = f.type;
  _eCellType = _eInitialCellType;
  _pcName = f.name;
  _pcTooltip = f.tooltip ? f.tooltip : f.name;
  // initialize may run again: the names and the unit class of the previous run are released before
  // new ones are fetched.
  for (const char* name : _vecUnitNames) delete[] name;
  _vecUnitNames.clear();
  delete _pcUnit;
  _pcUnit = f.makeUnitClass ? f.makeUnitClass() : nullptr;
  int index = 0;
  if (_pcUnit) {
    // Adjusts the default value and its unit together, and before the index is looked up, so that
    // the index belongs to a unit the selector really shows.
    toListedUnit(_pcUnit, _dDefaultValue, _eDefaultUnit);
    index = _pcUnit->GetEnumIndex(_eDefaultUnit);
    _vecUnitNames = _pcUnit->getUnitEnums();
  }
  registerHeaderRow(*f.rows, _vecUnitNames, index);
  if (f.unitRowTag != MatPropertyType{}) _propSeparatorUnit.setMatPropType(f.unitRowTag);
  // A freshly initialized property is not marked invalid, whatever an earlier run left behind.
  _propSeparator.StatusBits.reset(matApp::Property::InvalidValue);
  // Comes last because the starting table is built from the constant, the selected unit and the
  // unit class.
  initGphEditor();
}

// Builds a two-column table, temperature in column 0 and value in column 1, with the numbers taken
// as already being in the given units. The caller owns the result; both callers here hold it in a
// unique_ptr.
kvGph::EditorCoreData* ScalarProperty::makeTable(kvUnit::UnitType temperatureUnit,
                                                 kvUnit::UnitType valueUnit,
                                                 const std::vector<double>& temperatures,
                                                 const std::vector<double>& values) const {
  kvGph::EditorCoreTable::Quantities quantities{qTemperature, _form->quantity};
  kvGph::EditorCoreTable::Units units{temperatureUnit, valueUnit};
  kvGph::EditorCoreTable::Deps deps{kvGph::VariableDependency(1), kvGph::VariableDependency(2)};
  kvGph::EditorCoreTable table(std::string(_form->name), kvGph::TableDataSrcType(1), quantities,
                               units, deps, {});
  // Stops at the end of the shorter list, so lists of unequal length lose their surplus. setTable
  // compares the lengths beforehand.
  for (std::size_t i = 0; i < temperatures.size() && i < values.size(); ++i)
    table.setDataByRow(int(i), -1, std::vector<double>{temperatures[i], values[i]});
  return new kvGph::EditorCoreData(table);
}

// Starts the table with a single row that has no temperature and shows the constant; onChanged
// later keeps that row up to date.
void ScalarProperty::initGphEditor() {
  std::unique_ptr<kvGph::EditorCoreData> fresh(
      makeTable(_eDefaultTempUnit, getSelectedUnit(), {unsetValue()}, {constant()}));
  _pcCoreTableData->setTableData(*fresh->getTable());
}

// A property without a unit class counts as dimensionless, which takesUnit accepts in turn.
kvUnit::UnitType ScalarProperty::getSelectedUnit() const {
  return _pcUnit ? _pcUnit->GetTypeByIndex(int(_propSeparatorUnit.getValue()))
                 : kvUnit::UNIT_DIMENSIONLESS;
}

// UNIT_NONE passes only for a property without units. Where there is a unit class, a missing unit
// is refused and not read as some default.
bool ScalarProperty::takesUnit(kvUnit::UnitType unit) const {
  if (!_pcUnit) return unit == kvUnit::UNIT_NONE || unit == kvUnit::UNIT_DIMENSIONLESS;
  return listed(_pcUnit, unit);
}

// NaN and infinities are invalid for every form. When the form asks for positive numbers, -1 is
// invalid and 0 depends on allowZero; otherwise any finite number passes. The unset marker is not
// treated specially, so callers that allow an empty value test isUnset themselves.
bool ScalarProperty::invalidNumber(double v) const {
  if (!std::isfinite(v)) return true;
  if (!_form->positive) return false;
  return _form->allowZero ? v < 0 : !(v > 0);
}

kvUnit::UnitType ScalarProperty::getUnitType() const { return getSelectedUnit(); }

// The table carries its own temperature unit, which can differ from the default, so it is asked
// first.
kvUnit::UnitType ScalarProperty::tableTemperatureUnit() const {
  return _pcCoreTableData && _pcCoreTableData->getTable() ? _pcCoreTableData->getUnitByColumn(0)
                                                          : _eDefaultTempUnit;
}

// Collects the filled rows; both lists come out equally long. From the rows (20, 5), (unset,
// unset), (100, 7) it gives 20, 100 and 5, 7, so positions in the result need not be row numbers
// of the table.
void ScalarProperty::storedRows(std::vector<double>& temperatures,
                                std::vector<double>& values) const {
  temperatures.clear();
  values.clear();
  if (!_pcCoreTableData || !_pcCoreTableData->getTable()) return;
  const int rows = _pcCoreTableData->rowCount();
  for (int r = 0; r < rows; ++r) {
    const double t = _pcCoreTableData->getDblValByRowColumn(r, 0);
    const double v = _pcCoreTableData->getDblValByRowColumn(r, 1);
    // Only a wholly empty row is dropped. A half-filled one stays in, so that the later checks can
    // find the gap.
    if (isUnset(t) && isUnset(v)) continue;
    temperatures.push_back(t);
    values.push_back(v);
  }
}

bool ScalarProperty::isOwnName(const char* subName) const {
  return !subName || std::strcmp(subName, _form->name) == 0;
}

// For reading values: null, or a form without value names, accepts every request. Otherwise the
// name must be one of the form's value names, and the property's own name counts only if it is
// among them.
bool ScalarProperty::answersTo(const char* subName) const {
  if (!subName || _form->valueNames.empty()) return true;
  for (const char* name : _form->valueNames)
    if (std::strcmp(subName, name) == 0) return true;
  return false;
}

bool ScalarProperty::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType,
                                            double& value, std::vector<double>& temperatures,
                                            std::vector<double>& values) {
  // Set before the first refusal, so the caller learns the cell type even when the answer is
  // false.
  cellType = getSeparatorCellType();
  if (!answersTo(subName) || !hub()) return false;
  const int index = int(_propSeparatorUnit.getValue());
  // A value that overflows in a deck's units is noted for the deck's writer to refuse.
  const auto toDeck = [&](double x) {
    return DeckUnits::inDeckUnit(_form->quantity, _pcUnit ? hub()->convertToDefaultUnit(_pcUnit, x, index) : x);
  };
  // Fills only the outputs that fit the cell type: value for a constant, the two lists for a
  // table. The others keep what the caller put in.
  if (cellType == Float) {
    value = DeckUnits::noted(constant(), toDeck(constant()), toDeck, _form->name, nullptr);
    return true;
  }
  if (cellType == Table) {
    std::vector<double> t, v;
    storedRows(t, v);
    // The temperatures are converted from the table's own unit, independently of the selector,
    // which applies to the value column.
    const kvUnit::UnitType tableUnit = tableTemperatureUnit();
    temperatures = DeckUnits::noted(
        t, hub()->convertToDefaultUnit(qTemperature, t, tableUnit),
        [&](double x) { return hub()->convertToDefaultUnit(qTemperature, x, tableUnit); },
        _form->name, "temperature of a table row");
    values = DeckUnits::noted(
        v, DeckUnits::inDeckUnit(_form->quantity, _pcUnit ? hub()->convertToDefaultUnit(_pcUnit, v, index) : v), toDeck,
        _form->name, nullptr);
    return true;
  }
  return false;
}

SeparatorVariantType ScalarProperty::getPropertyCellType(kvUnit::kvQuantity,
                                                         const char* subName) const {
  // Here only null or the property's own name is accepted, not the form's value names; any other
  // name gets type 0.
  if (subName && std::strcmp(subName, _form->name) != 0) return SeparatorVariantType(0);
  return getSeparatorCellType();
}

// The condition for a number to go into a deck: it has been entered and is finite.
bool ScalarProperty::usable(double value) { return !isUnset(value) && std::isfinite(value); }

Interface::eKVObjectState ScalarProperty::checkInputs() {
  auto& status = _propSeparator.StatusBits;
  const SeparatorVariantType cell = getSeparatorCellType();
  if (cell == Float) {
    const double v = constant();
    // Asked before the range test, so a cell that is still empty reports Undefined and not Error.
    if (isUnset(v)) return Interface::Undefined;
    const bool bad = invalidNumber(v);
    if (bad) {
      status.set(matApp::Property::InvalidValue);
      return Interface::Error;
    }
    status.reset(matApp::Property::InvalidValue);
    return Interface::Valid;
  }
  if (cell == Table) {
    std::vector<double> t, v;
    storedRows(t, v);
    if (t.empty()) return Interface::Undefined;  // a table without rows gives the solvers nothing
    // The table's own check runs first and any result other than Valid is passed on. Only then are
    // the numbers tested against this form.
    const int result = _pcCoreTableData->checkInputs(_form->tableCheck);
    if (result != Interface::Valid) return Interface::eKVObjectState(result);
    // Temperatures need only be finite, while values must also meet the form's range. With a form
    // that wants values above zero, the row (-40, 0) fails because of the 0 and not because of the
    // -40.
    for (std::size_t i = 0; i < t.size(); ++i)
      if (!std::isfinite(t[i]) || invalidNumber(v[i]))
        return Interface::Error;
    status.reset(matApp::Property::InvalidValue);
    return Interface::Valid;
  }
  return Interface::Error;
}

bool ScalarProperty::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                          kvGph::TableChangePropAspect aspect,
                                          SeparatorVariantType cellType, double value,
                                          kvUnit::UnitType unit) {
  if (quantity == qTemperature) return false;
  // While this is off, onChanged does not write the constant into row 0 of the table. Each way out
  // below turns it on again; a new case that returns early must do so too, or the row stops
  // following the constant.
  _bTableSync = false;
  if (isOwnName(subName)) {
    switch (int(aspect)) {
      case 1: setSeperatorCellType(cellType); break;
      case 2: _propSeparator.setValue(value); break;
      case 3:
        // An unlisted unit has no index on the selector, so it is refused before anything changes.
        if (!_pcUnit || !listed(_pcUnit, unit)) {
          _bTableSync = true;
          return false;
        }
        _propSeparatorUnit.setValue(long(_pcUnit->GetEnumIndex(unit)));
        break;
      default: _bTableSync = true; return false;
    }
  }
  _bTableSync = true;
  return true;
}

// Sets or clears the mark in one call. An unset constant clears it: empty is not the same as
// wrong.
void ScalarProperty::markConstant() {
  const double v = constant();
  _propSeparator.StatusBits.set(matApp::Property::InvalidValue, invalidNumber(v) && !isUnset(v));
}

// Tells the source of the change by its address. The property's own reactions come first, so the
// base class sees the mark and the table row already updated.
void ScalarProperty::onChanged(const matApp::Property* changed) {
  if (changed == &_propSeparator) {
    const double v = constant();
    markConstant();
    // Row 0 shows the constant; a table keeps its own rows.
    if (_bTableSync && getSeparatorCellType() == Float && _pcCoreTableData &&
        _pcCoreTableData->getTable() && _pcCoreTableData->rowCount() > 0)
      _pcCoreTableData->setDataByRowColumn(0, 1, v);
  } else if (changed == &_propSeparatorUnit) {
    // The unset marker stays unset: the unit class keeps it through a conversion.
    onUnitsChanged(changed, _propSeparator, _propSeparatorUnit, _pcUnit, 1);
  } else if (changed == &_propSuppress && _form->exclusive && !_propSuppress.getValue()) {
    // Reached when an exclusive property is switched back on; its material then checks it against
    // those it excludes. Without a parent material there is nothing to check.
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  MyMaterialProperty::onChanged(changed);
}

// Does by hand what a notified unit change would do for the table. The constant is not converted,
// so both callers store a new one right after this call.
void ScalarProperty::selectUnitNoEvent(int index) {
  // Read before the selector is overwritten; afterwards the old unit could no longer be told.
  const int from = int(_propSeparatorUnit.getValue());
  _propSeparatorUnit.setValueNoEvent(index);
  // The value column of the table is in the selected unit: its rows are converted along, as a
  // change of the selector converts them, and the column takes the unit.
  if (!_pcUnit || !_pcCoreTableData || !_pcCoreTableData->getTable() || _pcCoreTableData->columnCount() < 2)
    return;
  std::vector<double> values = _pcCoreTableData->getValuesByColumn(1);
  // Starts as a copy, so that the rows are written back unchanged when the index stays the same.
  std::vector<double> converted = values;
  if (from != index && from >= 0) _pcUnit->convertByUnit(from, index, values, converted);
  _pcCoreTableData->setDataByColumn(-1, 1, converted, _pcUnit->GetTypeByIndex(index), true);
}

// The cell type and the unit are settled before the value, because setValue triggers onChanged,
// which copies the constant into row 0 only for a Float cell, and the column must have its new
// unit by then. The number is not converted: with a unit that is not listed, it counts in the
// selected one.
void ScalarProperty::setConstant(double value, kvUnit::UnitType unit) {
  if (getSeparatorCellType() != Float) setSeperatorCellType(Float);
  if (listed(_pcUnit, unit)) selectUnitNoEvent(_pcUnit->GetEnumIndex(unit));
  _propSeparator.setValue(value);
}

bool ScalarProperty::setTable(const std::vector<double>& temperatures,
                              kvUnit::UnitType temperatureUnit, const std::vector<double>& values,
                              kvUnit::UnitType valueUnit) {
  // All conditions are tested before the first change, so a false result leaves the property
  // untouched. Row order and value range are not looked at here; checkInputs handles the values.
  if (temperatures.size() != values.size() || !takesUnit(valueUnit) ||
      !listed(_pcTempUnit, temperatureUnit))
    return false;
  // Set silently, because a notified change would convert the old contents, and the rows are about
  // to be replaced by numbers already in this unit.
  if (_pcUnit) _propSeparatorUnit.setValueNoEvent(long(_pcUnit->GetEnumIndex(valueUnit)));
  std::unique_ptr<kvGph::EditorCoreData> fresh(makeTable(temperatureUnit, valueUnit, temperatures, values));
  _pcCoreTableData->setTableData(*fresh->getTable());
  // Switched only once the new rows are in place, so nobody finds a Table cell with the old ones.
  setSeperatorCellType(Table);
  return true;
}

void ScalarProperty::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  MyMaterialProperty::deepCopy(other);
}

// ---- database records

void ScalarProperty::savePropertyMatDB(QDomDocument& doc, QDomElement& element,
                                       ParameterIdMap& ids, unsigned& count) {
  // Other cell types write nothing. Numbers go out as they stand in the selected unit, without
  // conversion.
  const SeparatorVariantType cell = getSeparatorCellType();
  if (cell == Float) {
    QDomElement data = doc.createElement("Data");
    data.setAttribute("format", "float");
    data.appendChild(doc.createTextNode(dbNumber(constant())));
    element.appendChild(data);
  } else if (cell == Table) {
    std::vector<double> t, v;
    storedRows(t, v);
    QStringList parts;
    // Values are joined by commas in row order, and the temperatures go into a parameter record of
    // their own with their own unit. Both come from one storedRows call, so the entries at the
    // same position belong together when they are read back.
    for (double x : v) parts << dbNumber(x);
    QDomElement data = doc.createElement("Data");
    data.setAttribute("format", "table");
    data.appendChild(doc.createTextNode(parts.join(',')));
    element.appendChild(data);
    saveMetaPropParameter(doc, element, qTemperature, t, tableTemperatureUnit(), ids, count);
  }
}

void ScalarProperty::warnRecord(const char* reason) const {
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: material database: property \"%s\": %s; the property is left as it was.\n",
      _form->name, reason);
}

// Lets a reader warn and give up in a single return statement.
bool ScalarProperty::failRecord(const char* reason) const {
  warnRecord(reason);
  return false;
}

// On failure value may already have been overwritten, so the caller passes a local variable and
// stores it only after a true result. unitIndex is written only on success.
bool ScalarProperty::readConstant(const QString& text, kvUnit::UnitType unit, double& value,
                                  int& unitIndex) const {
  bool ok = false;
  value = readDbNumber(text, &ok);
  if (!ok) {
    warnRecord("its value is not a number");
    return false;
  }
  if (takesUnit(unit)) {
    unitIndex = _pcUnit ? _pcUnit->GetEnumIndex(unit) : 0;
    return true;
  }
  // A unit the class does not offer: converted into the selected unit when the unit class knows
  // it, never taken as the first unit of the list.
  const kvUnit::UnitType selected = getSelectedUnit();
  // Unset stands for "cannot be converted" here, also when the record has no unit or the property
  // has no unit class.
  const double converted =
      _pcUnit && unit != kvUnit::UNIT_NONE ? _pcUnit->convertByUnit(value, unit, selected) : unsetValue();
  // An unset number is accepted even with an unknown unit, since there is nothing to misread. A
  // real number passes only if its conversion worked, and is then in the selected unit.
  if (isUnset(value) || !isUnset(converted)) {
    if (!isUnset(value)) value = converted;
    unitIndex = int(_propSeparatorUnit.getValue());
    return true;
  }
  warnRecord("its unit is not one of the property's units");
  return false;
}

void ScalarProperty::resumePropertyMatDB(int, const QDomDocument& doc, const QDomElement& element) {
  resumeValue(doc, element);
}

// Returns whether the record was taken. A missing Data element or an unknown format is passed over
// quietly, while a damaged record gives a warning.
bool ScalarProperty::resumeValue(const QDomDocument& doc, const QDomElement& element) {
  QDomElement data = element.firstChildElement("Data");
  if (data.isNull()) return false;
  const QString format = data.attribute("format");
  const kvUnit::UnitType unit =
      findUnitTypeFromDetails(doc, "PropertyDetails", element.attribute("property"));
  if (format == "float") {
    double value = 0;
    int index = 0;
    if (!readConstant(data.text(), unit, value, index)) return false;
    // Type, unit and number are set in this order. The number goes in silently, and onChanged is
    // called once by hand at the end, when all three fit together; it refreshes the invalid mark
    // and row 0.
    setSeperatorCellType(Float);
    selectUnitNoEvent(index);
    _propSeparator.setValueNoEvent(value);
    onChanged(&_propSeparator);
    return true;
  }
  if (format != "table") return false;
  // The whole record is read first; only a complete one replaces the table.
  bool valuesOk = true, temperaturesOk = true;
  std::vector<double> values = parseValuesFromString(data.text(), &valuesOk);
  QDomElement parameter = element.firstChildElement("ParameterValue");
  QDomElement tdata = parameter.firstChildElement("Data");
  if (parameter.isNull() || tdata.isNull()) return failRecord("its table has no temperatures");
  std::vector<double> temperatures = parseValuesFromString(tdata.text(), &temperaturesOk);
  const kvUnit::UnitType temperatureUnit = getUnitFromMatDB(doc, parameter.attribute("parameter"));
  if (!valuesOk || !temperaturesOk) return failRecord("its table holds a text that is not a number");
  if (values.size() != temperatures.size())
    return failRecord("its table has lists of different lengths");
  if (!listed(_pcTempUnit, temperatureUnit))
    return failRecord("its table temperatures have no temperature unit");
  // Without a unit class the table is handed on as dimensionless, which setTable accepts.
  kvUnit::UnitType valueUnit = _pcUnit ? unit : kvUnit::UNIT_DIMENSIONLESS;
  // The same rule as for a constant, applied to each row: the values move into the selected unit,
  // and a single number that cannot be converted rejects the record. Nothing has been changed up
  // to here, so the old table survives.
  if (!takesUnit(unit)) {
    const kvUnit::UnitType selected = getSelectedUnit();
    std::vector<double> converted;
    for (double v : values) {
      const double c = _pcUnit && unit != kvUnit::UNIT_NONE ? _pcUnit->convertByUnit(v, unit, selected)
                                                            : unsetValue();
      if (isUnset(c) && !isUnset(v)) return failRecord("its unit is not one of the property's units");
      converted.push_back(c);
    }
    values = converted;
    valueUnit = selected;
  }
  // Written silently, so onChanged does not run on the way to the new table.
  _propSeparator.setValueNoEvent(0.0);
  return setTable(temperatures, temperatureUnit, values, valueUnit);
}

// ---- writer helpers

bool writerError(const MaterialWriterDS& data, const MyMaterialProperty& property,
                 const std::string& reason) {
  // The writer data is const, yet this flag can be set, so it is a mutable member. Returning false
  // lets a writer report and stop in one statement.
  data.failed = true;
  Viraz::MsgConsoleSingleton::Instance().Error("Error: %s: %s: %s\n", data.materialName.c_str(),
                                               property.getName(), reason.c_str());
  return false;
}

// Unlike writerError it leaves the failed flag alone, so the writer carries on.
void writerWarning(const MaterialWriterDS& data, const MyMaterialProperty& property,
                   const std::string& reason) {
  Viraz::MsgConsoleSingleton::Instance().Warning("Warning: %s: %s: %s\n", data.materialName.c_str(),
                                                 property.getName(), reason.c_str());
}

// A table with one row says the same as a constant: rows holding only 7 give 7, while 5 and 7 give
// false. On false, constant is not written.
bool heldConstant(SeparatorVariantType cell, double value, const std::vector<double>& rows, double& constant) {
  if (cell != Float && rows.size() != 1) return false;
  constant = cell == Float ? value : rows.front();
  return true;
}

bool materialConstant(const MyMaterialProperty& asking, MatPropertyType kind, const char* name,
                      double& value) {
  MyMaterial* material = asking.getParentMat();
  MyMaterialProperty* p = material ? material->getMatProperty(kind) : nullptr;
  // A suppressed property counts as absent, so its number is not used by another one.
  if (!p || p->isSuppressed()) return false;
  SeparatorVariantType cell{};
  double v = 0;
  std::vector<double> xs, ys;
  // Read into locals, and value is written only after all tests have passed; on false the caller
  // keeps what it had.
  if (!p->getPropertyValueByName(name, cell, v, xs, ys) || !heldConstant(cell, v, ys, v) || !ScalarProperty::usable(v))
    return false;
  value = v;
  return true;
}

// Returns the text of the first problem found, or an empty text when the rows can be written.
std::string deckRowsProblem(const std::vector<double>& t, const std::vector<double>& v) {
  if (t.empty()) return "the table has no rows";
  if (t.size() != v.size()) return "the table has columns of unequal length";
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!ScalarProperty::usable(t[i]) || !ScalarProperty::usable(v[i])) return "the table has an empty cell";
    // Tested after the empty-cell check, so only finite numbers are compared. Equal neighbours
    // fail too: 20 followed by 20 does not rise.
    if (i && !(t[i] > t[i - 1])) return "the table temperatures do not rise from row to row";
    // The deck holds the temperatures as it prints them: two that print alike are one.
    if (i && deckNumber(t[i]) == deckNumber(t[i - 1]))
      return "two rows of the table stand at " + deckNumber(t[i]) +
             " in the deck, whose numbers have 12 digits: their temperatures differ only beyond them";
  }
  return {};
}

std::string deckNumber(double value) { return DeckText::number(value); }

// Right-aligns by padding on the left: "7.5" in width 6 gets three spaces. A text as wide as the
// field or wider is returned whole and never cut, so a digit is not lost but the line grows.
std::string field(const std::string& text, int width) {
  if (int(text.size()) >= width) return text;
  return std::string(std::size_t(width) - text.size(), ' ') + text;
}

std::string field(double value, int width) { return field(deckNumber(value), width); }

}  // namespace kvMat

namespace kvMat {

void ParameterSlot::setup(MyMaterialProperty* owner, matApp::PropertyData& rows, double initial,
                          kvUnit::UnitType initialUnit,
                          const std::vector<const char*>* unitNames) {
  constexpr MatPropertyType subParameter = MatPropertyType(2001);
  if (unitClass && initialUnit == kvUnit::UNIT_NONE && kvUnit::UnitsHub::_pcSingleton)
    initialUnit = kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(quantity);
  // May change both the number and its unit, so it has to run before either is stored below.
  if (unitClass) toListedUnit(unitClass, initial, initialUnit);
  // Everything here is set silently: the owner is still being built and should not react to its
  // starting values.
  value.setValueNoEvent(initial);
  value.setContainer(owner);
  value.setMatPropType(subParameter);
  value.setCellTypeNoEvent(Float);
  rows.addProperty(owner, name, tooltip, &value, subParameter, matApp::Prop_None);
  // A slot without a unit class gets a value row only; its selector is never registered.
  if (!unitClass) return;
  unit.setValueNoEvent(long(unitClass->GetEnumIndex(initialUnit)));
  unit.setContainer(owner);
  unit.setMatPropType(subParameter);
  unit.setCellTypeNoEvent(Enumeration);
  rows.addProperty(owner, name, nullptr, &unit, subParameter, matApp::Prop_Unit);
  // The index was set before the texts arrive. That works because setEnums puts the raw index back
  // after it has taken the new list.
  if (unitNames) unit.setEnums(const_cast<const char**>(unitNames->data()));
}

kvUnit::UnitType ParameterSlot::selectedUnit() const {
  return unitClass ? unitClass->GetTypeByIndex(int(unit.getValue())) : kvUnit::UNIT_DIMENSIONLESS;
}

// Returns the number in deck units, by way of the hub's default unit. Without a unit class or a
// hub the number is returned as entered.
double ParameterSlot::current() const {
  if (!unitClass || !kvUnit::UnitsHub::_pcSingleton) return value.getValue();
  // Serves only to name the property when a conversion is noted; the name is null if the container
  // is of another class.
  const auto* owner = dynamic_cast<const MyMaterialProperty*>(value.getContainer());
  const auto toDeck = [&](double x) {
    return DeckUnits::inDeckUnit(
        quantity, kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(unitClass, x, int(unit.getValue())));
  };
  return DeckUnits::noted(value.getValue(), toDeck(value.getValue()), toDeck, owner ? owner->getName() : nullptr, name);
}

// Mirrors ScalarProperty::takesUnit: a slot without units accepts "none" and "dimensionless", any
// other only what its selector lists.
bool ParameterSlot::isUnitListed(kvUnit::UnitType unitType) const {
  if (!unitClass) return unitType == kvUnit::UNIT_DIMENSIONLESS || unitType == kvUnit::UNIT_NONE;
  return listed(unitClass, unitType);
}

// Takes both number and unit or neither, as the unit is checked first. The number is stored as
// given, already in unitType, and no event is sent, so the caller has to update what depends on
// it.
bool ParameterSlot::assign(double number, kvUnit::UnitType unitType) {
  if (!isUnitListed(unitType)) return false;
  if (unitClass) unit.setValueNoEvent(long(unitClass->GetEnumIndex(unitType)));
  value.setValueNoEvent(number);
  return true;
}

}  // namespace kvMat
