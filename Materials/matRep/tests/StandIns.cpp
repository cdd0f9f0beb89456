/*
 * Implements a table-driven material property and four concrete kinds on top of it, then registers
 * them as one family. A constructor passes its parameter list to setup(), which fills the object's
 * value slots and the class's property table; the init functions register the types and chain
 * those tables to their parents. Stored values keep the unit they were given in and are converted
 * when queried, either to the current unit system or to the deck's. Database records carry only a
 * quantity, a unit and values, so saving and reading depend on the parameters and columns keeping
 * their order.
 */
#include "StandIns.h"

#include <cstring>
#include <fstream>

#include "DeckUnits.h"
#include "MatApplication.h"
#include "MaterialPropertyFactory.h"
#include "UnitsHub.h"

namespace kvMat {

using kvUnit::kvQuantity;
using kvUnit::UnitType;

namespace {
// Quantities are the keys by which database records find their parameter. Norton's A, n and m
// share one, so for them the order of the records decides.
const kvQuantity qTemperature = kvQuantity(8), qDensity = kvQuantity(26), qPressure = kvQuantity(13),
                 qPoisson = kvQuantity(210), qExpansivity = kvQuantity(165),
                 qD1 = kvQuantity(216), qNorton = kvQuantity(340), qRelModuli = kvQuantity(446),
                 qRelaxTime = kvQuantity(447), qRefTemp = kvQuantity(448), qC1 = kvQuantity(449),
                 qC2 = kvQuantity(450);
// These are the units parameters and columns start with; a record that is read replaces the unit
// in that object only.
const UnitType uCelsius = UnitType(32), uKgM3 = UnitType(10), uPa = UnitType(51),
               uOne = UnitType(1), uPerC = UnitType(36), uPerPa = UnitType(881),
               uSecond = UnitType(241);

// The pointer is dereferenced as it stands, so the units hub must be started before a value is
// converted.
kvUnit::UnitsHub& hub() { return *kvUnit::UnitsHub::_pcSingleton; }

std::string n(double v) { return DeckText::number(v); }
}  // namespace

// ---- the generic stand-in

void StandInProperty::setup(MatPropertyType kind, const char* name, unsigned category,
                            SeparatorVariantType cell, const std::vector<Param>& params,
                            matApp::PropertyData& table) {
  // Called once from a concrete constructor. The value and parameter arrays have six places, so
  // params may hold six entries at most.
  _eMatPropType = kind;
  _pcName = name;
  _pcTooltip = name;
  _uiCategory = category;
  _eCellType = cell;
  _count = int(params.size());
  for (int i = 0; i < _count; ++i) {
    _params[i] = params[i];
    // The unset mark is what checkInputs() reports as undefined and what setPropertyValueUnit()
    // takes as a free slot. A default of 0 would look like a real input.
    _values[i].setValueNoEvent(unsetValue());
    _values[i].setContainer(this);
    _values[i].setMatPropType(MatPropertyType::SubParameter);
    _values[i].setCellTypeNoEvent(Float);
    // The table is a static of the concrete class while the value belongs to this object, so the
    // call is repeated for every object built.
    table.addProperty(this, params[i].name, &_values[i], MatPropertyType::SubParameter);
  }
  registerHeaderRow(table, _vecPressureUnitNames, 0);
}

double StandInProperty::current(int i) const {
  // An unset value is not filtered here; checkInputs() is the place that reports it.
  return hub().convertToDefaultUnit(_params[i].quantity, _values[i].getValue(), _params[i].unit);
}

double StandInProperty::currentCell(std::size_t row, std::size_t column) const {
  // The column index selects both the cell and its quantity and unit, so a row must be laid out as
  // _columns is.
  return hub().convertToDefaultUnit(_columns[column].quantity, _rows[row][column], _columns[column].unit);
}

double StandInProperty::deck(int i, unsigned unitId) const {
  // Unlike current(), the target is the unit system named by unitId, so a deck can be written in
  // other units than those in use.
  return DeckUnits::convert(_params[i].quantity, _values[i].getValue(), _params[i].unit, unitId);
}

bool StandInProperty::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType,
                                             double& value, std::vector<double>& column1,
                                             std::vector<double>& column2) {
  // The combined name asks for all parameters at once, as a one-column table: "Neo-Hookean" fills
  // column1 with the modulus and then D1 and leaves column2 empty. A class that sets no combined
  // name skips this.
  if (subName && _combinedName && std::strcmp(subName, _combinedName) == 0) {
    cellType = Table;
    column1.clear();
    column2.clear();
    for (int i = 0; i < _count; ++i) column1.push_back(current(i));
    return true;
  }
  // A single parameter answers through value and leaves both columns as they were. An unknown or
  // null name returns false with no output changed.
  for (int i = 0; i < _count; ++i) {
    if (subName && std::strcmp(subName, _params[i].name) == 0) {
      cellType = Float;
      value = current(i);
      return true;
    }
  }
  return false;
}

Interface::eKVObjectState StandInProperty::checkInputs() {
  // Table rows stand in for the single parameters, which may then stay unset. Without rows, one
  // unset parameter is enough for Undefined.
  if (!_rows.empty()) return Interface::Valid;
  for (int i = 0; i < _count; ++i)
    if (isUnset(_values[i].getValue())) return Interface::Undefined;
  return Interface::Valid;
}

void StandInProperty::savePropertyMatDB(QDomDocument& doc, QDomElement& element,
                                        ParameterIdMap& ids, unsigned& count) {
  // Parameters go out in index order because the reader hands records of one quantity to the free
  // slots in that same order.
  for (int i = 0; i < _count; ++i)
    saveMetaPropParameter(doc, element, _params[i].quantity, _values[i].getValue(),
                          _params[i].unit, ids, count);
  for (std::size_t c = 0; c < _columns.size() && !_rows.empty(); ++c) {
    std::vector<double> column;
    // Rows are turned into columns, one record each: rows (20, 5) and (80, 7) are saved as 20, 80
    // and 5, 7. Without rows the loop condition keeps empty records out.
    for (const auto& row : _rows) column.push_back(row[c]);
    saveMetaPropParameter(doc, element, _columns[c].quantity, column, _columns[c].unit, ids, count);
  }
}

void StandInProperty::setPropertyValueUnit(kvQuantity quantity, double value, UnitType unit) {
  // Parameters of one quantity take the records in their order.
  for (int i = 0; i < _count; ++i) {
    // A slot that holds a value is passed over, so three Norton records fill A, n and m in turn. A
    // record that matches no free slot is dropped.
    if (_params[i].quantity == quantity && isUnset(_values[i].getValue())) {
      _values[i].setValueNoEvent(value);
      _params[i].unit = unit;
      return;
    }
  }
}

void StandInProperty::setPropertyValueUnit(kvQuantity quantity, const std::vector<double>& values,
                                           UnitType unit) {
  for (std::size_t c = 0; c < _columns.size(); ++c) {
    if (_columns[c].quantity != quantity) continue;
    // The first column read creates the rows at full table width; later columns of that length
    // find them there and fill in their own cells.
    if (_rows.size() < values.size()) _rows.resize(values.size(), std::vector<double>(_columns.size(), 0.0));
    bool filled = false;
    for (const auto& row : _rows)
      if (row[c] != 0.0) filled = true;
    if (filled) continue;
    // Cells are written by row index, so the columns of one table line up again whatever quantity
    // came first.
    for (std::size_t r = 0; r < values.size(); ++r) _rows[r][c] = values[r];
    _columns[c].unit = unit;
    return;
  }
}

void StandInProperty::deepCopy(const MyMaterialProperty& other) {
  MyMaterialProperty::deepCopy(other);
  const auto* o = dynamic_cast<const StandInProperty*>(&other);
  // A source of another class gives only the base part copied above, and copying from itself ends
  // here.
  if (!o || o == this) return;
  for (int i = 0; i < _count && i < o->_count; ++i) {
    _values[i] = o->_values[i];
    // Only the unit follows the value; name and quantity were fixed by this object's own setup().
    _params[i].unit = o->_params[i].unit;
  }
  _rows = o->_rows;
  _columns = o->_columns;
}

// ---- Hyperelastic base and Neo-Hookean (541)

matBase::Type Hyperelastic::classTypeId;
matApp::PropertyData Hyperelastic::propertyData2;

Hyperelastic::Hyperelastic() {
  _curveFitting.setValueNoEvent("Curve Fitting");
  _curveFitting.setContainer(this);
  _curveFitting.setCellTypeNoEvent(Label);
  // The label goes into Hyperelastic's own table, so derived kinds show it through the chain after
  // their own rows.
  propertyData2.addProperty(this, "Curve Fitting", &_curveFitting, MatPropertyType::CurveFitting);
}

void Hyperelastic::init() {
  // The creator returns null: the type is registered for derivation checks, but no object can be
  // made from its name.
  matBase::BaseClass::initSubclass(classTypeId, "kvMat::Hyperelastic", "kvMat::MyMaterialProperty",
                                   [] { return static_cast<void*>(nullptr); });
  propertyData2.parentPropertyData = MyMaterialProperty::getPropertyDataPtr();
}

matBase::Type NeoHookean::classTypeId;
matApp::PropertyData NeoHookean::propertyData2;

NeoHookean::NeoHookean() {
  setup(MatPropertyType::NeoHookean, "Neo-Hookean", 4, Group,
        {{"Initial Shear Modulus Mu", qPressure, uPa}, {"Incompressibility Parameter D1", qD1, uPerPa}},
        propertyData2);
  // Equal to the display name, so a query by that name returns both parameters together.
  _combinedName = "Neo-Hookean";
}

void NeoHookean::init() {
  matBase::BaseClass::initSubclass(classTypeId, "kvMat::NeoHookean", "kvMat::Hyperelastic",
                                   [] { return static_cast<void*>(new NeoHookean); });
  // Linking to Hyperelastic's table rather than straight to the base keeps the curve-fitting row
  // reachable.
  propertyData2.parentPropertyData = &Hyperelastic::propertyData2;
}

bool NeoHookean::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  // The Abaqus card takes C10, which is half the initial shear modulus: 0.8 in deck units is
  // written as 0.4. D1 goes out converted but not scaled.
  out << "*Hyperelastic, Neo Hooke\n" << n(deck(0, data.unitId) / 2.0) << ", " << n(deck(1, data.unitId)) << "\n";
  return true;
}

// ---- Creep base and Norton (542)

matBase::Type Creep::classTypeId;
matApp::PropertyData Creep::propertyData2;

void Creep::init() {
  matBase::BaseClass::initSubclass(classTypeId, "kvMat::Creep", "kvMat::MyMaterialProperty",
                                   [] { return static_cast<void*>(nullptr); });
  // Creep adds no rows; its table only links Norton's to the common base.
  propertyData2.parentPropertyData = MyMaterialProperty::getPropertyDataPtr();
}

matBase::Type Norton::classTypeId;
matApp::PropertyData Norton::propertyData2;

Norton::Norton() {
  setup(MatPropertyType::Norton, "Norton", 7, Group,
        {{"Norton A", qNorton, uOne}, {"Norton n", qNorton, uOne}, {"Norton m", qNorton, uOne}},
        propertyData2);
  // The columns are fixed here even when no table is given; it is _rows being empty that selects
  // the three single constants.
  _columns = {{"Temperature", qTemperature, uCelsius}, {"A", qNorton, uOne}, {"n", qNorton, uOne},
              {"m", qNorton, uOne}};
}

void Norton::init() {
  matBase::BaseClass::initSubclass(classTypeId, "kvMat::Norton", "kvMat::Creep",
                                   [] { return static_cast<void*>(new Norton); });
  propertyData2.parentPropertyData = &Creep::propertyData2;
}

bool Norton::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType,
                                    double& value, std::vector<double>& column1,
                                    std::vector<double>& column2) {
  // Named queries go to the generic lookup; a null or empty name asks for the whole law.
  if (subName && *subName) return StandInProperty::getPropertyValueByName(subName, cellType, value, column1, column2);
  column1.clear();
  column2.clear();
  if (_rows.empty()) {
    cellType = Group;
    // The constants are returned as stored, in the order A, n, m.
    for (int i = 0; i < 3; ++i) column1.push_back(get(i));
    return true;
  }
  cellType = Table;
  // Each output vector holds two columns end to end. Rows (20, 3, 5, 1) and (100, 4, 6, 2) give
  // column1 = 20, 100, 3, 4 and column2 = 5, 6, 1, 2 with Celsius in use. Only the temperature is
  // converted.
  for (std::size_t r = 0; r < _rows.size(); ++r) column1.push_back(currentCell(r, 0));
  for (const auto& row : _rows) column1.push_back(row[1]);
  for (const auto& row : _rows) column2.push_back(row[2]);
  for (const auto& row : _rows) column2.push_back(row[3]);
  return true;
}

// ---- Prony shear relaxation (555)

matBase::Type PronyShearRelaxation::classTypeId;
matApp::PropertyData PronyShearRelaxation::propertyData2;

PronyShearRelaxation::PronyShearRelaxation() {
  // The empty parameter list leaves _count at 0, so the data lives in the rows alone and
  // getUnitType() answers UNIT_NONE.
  setup(MatPropertyType::PronyShearRelaxation, "Prony Shear Relaxation", 12, Table, {}, propertyData2);
  _columns = {{"Relative Moduli", qRelModuli, uOne}, {"Relaxation Time", qRelaxTime, uSecond}};
}

void PronyShearRelaxation::init() {
  matBase::BaseClass::initSubclass(classTypeId, "kvMat::PronyShearRelaxation",
                                   "kvMat::MyMaterialProperty",
                                   [] { return static_cast<void*>(new PronyShearRelaxation); });
  propertyData2.parentPropertyData = MyMaterialProperty::getPropertyDataPtr();
}

bool PronyShearRelaxation::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType,
                                                  double&, std::vector<double>& column1,
                                                  std::vector<double>& column2) {
  // This is the only name answered. A property without rows still returns true, with both columns
  // empty.
  if (!subName || std::strcmp(subName, "Prony Shear Relaxation") != 0) return false;
  cellType = Table;
  column1.clear();
  column2.clear();
  for (std::size_t r = 0; r < _rows.size(); ++r) {
    column1.push_back(currentCell(r, 0));
    column2.push_back(currentCell(r, 1));
  }
  return true;
}

// ---- WLF shift function (596)

matBase::Type WilliamLandelFerryShiftFunction::classTypeId;
matApp::PropertyData WilliamLandelFerryShiftFunction::propertyData2;

WilliamLandelFerryShiftFunction::WilliamLandelFerryShiftFunction() {
  setup(MatPropertyType::WilliamLandelFerryShiftFunction, "WLF Shift Function", 12, Group,
        {{"Reference Temperature", qRefTemp, uCelsius},
         {"WLF Constant C1", qC1, uOne},
         {"WLF Constant C2", qC2, uCelsius}},
        propertyData2);
  // A query by this name returns the reference temperature, C1 and C2 in that order.
  _combinedName = "WLF Shift Function";
}

void WilliamLandelFerryShiftFunction::init() {
  matBase::BaseClass::initSubclass(
      classTypeId, "kvMat::WilliamLandelFerryShiftFunction", "kvMat::MyMaterialProperty",
      [] { return static_cast<void*>(new WilliamLandelFerryShiftFunction); });
  propertyData2.parentPropertyData = MyMaterialProperty::getPropertyDataPtr();
}

// ---- the family

namespace {

void initTypes() {
  // Bases come before the types derived from them, because initSubclass() names its parent by text
  // and a parent must hold the smaller key.
  Hyperelastic::init();
  NeoHookean::init();
  PronyShearRelaxation::init();
  WilliamLandelFerryShiftFunction::init();
  Creep::init();
  Norton::init();
}

void addProducers(MaterialPropertyFactory& factory) {
  // Hyperelastic and Creep get no producer, as they are only bases; the others can be made by kind
  // here and by name through the type registry.
  factory.Register(MatPropertyType::NeoHookean, &NeoHookean::Create);
  factory.Register(MatPropertyType::Norton, &Norton::Create);
  factory.Register(MatPropertyType::PronyShearRelaxation, &PronyShearRelaxation::Create);
  factory.Register(MatPropertyType::WilliamLandelFerryShiftFunction,
                   &WilliamLandelFerryShiftFunction::Create);
}

// A number of its own, after every real family, so that no family of the library is replaced.
const matApp::FamilyRegistrar family(1000, {&initTypes, &addProducers});

}  // namespace

}  // namespace kvMat
