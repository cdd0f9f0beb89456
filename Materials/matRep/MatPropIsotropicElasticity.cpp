/*
 * Keeps the constants of a linear elastic material, Young's modulus, Poisson's ratio, bulk and
 * shear modulus, in step with one another and carries them to and from the material database and
 * solver decks. The derivation mode names two constants as inputs; an edit reaches onChanged,
 * which derives the other two, each in its own pressure unit, and copies all four into row 0 of
 * the editor table. Over temperature, setTable replaces that table with rows of E and nu and fills
 * in K and G per row. _bTableSync decides whether the constants may overwrite row 0, so code that
 * fills or follows the table turns it off first. The deck writers share deckValues, which runs
 * checkInputs before reading values in deck units, so a refused property writes nothing.
 */
#include "MatPropIsotropicElasticity.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Console.h"
#include "DeckUnits.h"
#include "EditorCoreData.h"
#include "MyMaterial.h"
#include "Pressure.h"
#include "Temperature.h"
#include "UnitsHub.h"

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(IsotropicElasticity, "kvMat::IsotropicElasticity")

const char* IsotropicElasticity::sIsotropicElasticity = "Isotropic Elasticity";
// These names are lookup keys as well as labels: getPropertyValueByName and getPropertyCellType
// compare them with strcmp, so callers must pass the same text.
const char* IsotropicElasticity::sDeriveFrom = "Derive From";
// The position of a label is its mode number. It also indexes the tables in applyReadOnly and
// checkInputs and is saved as the "index" attribute, so a new order would give stored materials
// another mode. The nullptr ends the list.
const char* IsotropicElasticity::DeriveFromEnums[ModeCount + 1] = {
    "Young's Modulus and Poisson's Ratio", "Shear Modulus and Poisson's Ratio",
    "Bulk Modulus and Poisson's Ratio",    "Shear Modulus and Young's Ratio",
    "Bulk Modulus and Young's Modulus",    "Bulk Modulus and Shear Modulus",
    nullptr};
const char* IsotropicElasticity::sYoungs = "Young's Modulus";
const char* IsotropicElasticity::sPoisson = "Poisson's Ratio";
const char* IsotropicElasticity::sBulk = "Bulk Modulus";
const char* IsotropicElasticity::sShear = "Shear Modulus";
// Tag of the child element that holds the rows over temperature; savePropertyMatDB writes it and
// resumeTable searches for it, so both must use this one string.
const char* IsotropicElasticity::sTableElement = "ElasticityTable";

namespace {

// Type given to the rows beneath the property; the separator and the suppression checkbox carry
// the property's own type instead.
constexpr MatPropertyType subParameter = MatPropertyType(2001);
// The same numbers appear as literals in the switches below and as the "type" of database records
// on reading, so a change here must be made there too.
constexpr kvUnit::kvQuantity qTemperature = kvUnit::kvQuantity(8), qPressure = kvUnit::kvQuantity(13),
                             qYoungs = kvUnit::kvQuantity(207), qBulk = kvUnit::kvQuantity(208),
                             qShear = kvUnit::kvQuantity(209), qPoisson = kvUnit::kvQuantity(210);
// Status bit of _nu that marks a value outside (-1, 0.5). markPoisson writes it and onChanged
// reads it.
constexpr int invalidBit = 30;

// May be null, so callers test it before converting and otherwise go on with the units as they are
// stored.
kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }

// Infinity counts as set here; the conversions catch it afterwards, through finite() or the range
// test on nu.
bool set(double v) { return !isUnset(v) && !std::isnan(v); }
// A finite result, else unset.
double finite(double v) { return std::isfinite(v) ? v : unsetValue(); }

}  // namespace

// ---- conversions

bool IsotropicElasticity::admissiblePoisson(double nu) { return nu > -1.0 && nu < 0.5; }

// K = E / (3(1 - 2nu)): E = 210000 and nu = 0.3 give 210000 / 1.2 = 175000. The open range of nu
// keeps the divisor above zero, as nu = 0.5 would make it 0. The sign of E is not tested here;
// checkInputs does that.
double IsotropicElasticity::getBulkModulusFromEv(double E, double nu) {
  if (!set(E) || !set(nu) || !admissiblePoisson(nu)) return unsetValue();
  return finite(E / (3.0 * (1.0 - 2.0 * nu)));
}
// G = E / (2(1 + nu)): E = 210000 and nu = 0.3 give 210000 / 2.6, about 80769. Here it is the
// lower bound of nu that matters, since nu = -1 would divide by zero.
double IsotropicElasticity::getShearModulusFromEv(double E, double nu) {
  if (!set(E) || !set(nu) || !admissiblePoisson(nu)) return unsetValue();
  return finite(E / (2.0 * (1.0 + nu)));
}
double IsotropicElasticity::getYoungsFromGv(double G, double nu) {
  if (!set(G) || !set(nu) || !admissiblePoisson(nu)) return unsetValue();
  return finite(2.0 * G * (1.0 + nu));
}
// This is getYoungsFromGv put into getBulkModulusFromEv: G = 60 and nu = 0.25 give E = 150 and K =
// 150 / 1.5 = 100.
double IsotropicElasticity::getBulkModulusFromGv(double G, double nu) {
  if (!set(G) || !set(nu) || !admissiblePoisson(nu)) return unsetValue();
  return finite(2.0 * G * (1.0 + nu) / (3.0 * (1.0 - 2.0 * nu)));
}
double IsotropicElasticity::getYoungsFromKv(double K, double nu) {
  if (!set(K) || !set(nu) || !admissiblePoisson(nu)) return unsetValue();
  return finite(3.0 * K * (1.0 - 2.0 * nu));
}
// Goes through E = 3K(1 - 2nu) in one expression: K = 100 and nu = 0.25 give 150 / 2.5 = 60.
double IsotropicElasticity::getShearModulusFromKv(double K, double nu) {
  if (!set(K) || !set(nu) || !admissiblePoisson(nu)) return unsetValue();
  return finite(3.0 * K * (1.0 - 2.0 * nu) / (2.0 * (1.0 + nu)));
}
// G and E must be in the same unit, as only their ratio counts: G = 80 and E = 200 give 200 / 160
// - 1 = 0.25. A pair that leads outside the range, such as G = 80 and E = 300 with 0.875, yields
// unset rather than an impossible ratio.
double IsotropicElasticity::getPoissonFromGE(double G, double E) {
  if (!set(G) || !set(E) || G == 0.0) return unsetValue();
  const double nu = E / (2.0 * G) - 1.0;
  return admissiblePoisson(nu) ? nu : unsetValue();
}
// The Poisson test comes first because the divisor vanishes at E = 3G, which is exactly nu = 0.5.
// G = 80 and E = 200 give 16000 / (3 * 40), about 133.3.
double IsotropicElasticity::getBulkModulusFromGE(double G, double E) {
  if (!set(getPoissonFromGE(G, E))) return unsetValue();
  return finite(E * G / (3.0 * (3.0 * G - E)));
}
// K and E must share a unit: K = 100 and E = 150 give (300 - 150) / 600 = 0.25.
double IsotropicElasticity::getPoissonFromKE(double K, double E) {
  if (!set(K) || !set(E) || K == 0.0) return unsetValue();
  const double nu = (3.0 * K - E) / (6.0 * K);
  return admissiblePoisson(nu) ? nu : unsetValue();
}
// The divisor vanishes at E = 9K, where nu would be -1, so the Poisson test also rules out that
// division. K = 100 and E = 150 give 45000 / 750 = 60.
double IsotropicElasticity::getShearModulusFromKE(double K, double E) {
  if (!set(getPoissonFromKE(K, E))) return unsetValue();
  return finite(3.0 * K * E / (9.0 * K - E));
}
// The sum 3K + G can only be zero when the moduli differ in sign or are both zero. K = 100 and G =
// 60 give 180 / 720 = 0.25.
double IsotropicElasticity::getPoissonFromKG(double K, double G) {
  if (!set(K) || !set(G) || 3.0 * K + G == 0.0) return unsetValue();
  const double nu = (3.0 * K - 2.0 * G) / (2.0 * (3.0 * K + G));
  return admissiblePoisson(nu) ? nu : unsetValue();
}
// The Poisson test has already refused 3K + G = 0, the divisor here. K = 100 and G = 60 give 54000
// / 360 = 150.
double IsotropicElasticity::getYoungsFromKG(double K, double G) {
  if (!set(getPoissonFromKG(K, G))) return unsetValue();
  return finite(9.0 * K * G / (3.0 * K + G));
}

// ---- construction

IsotropicElasticity::IsotropicElasticity() : IsotropicElasticity(unsetValue(), kvUnit::UNIT_NONE, unsetValue()) {}

// The defaults must be stored before initialize(), which reads all three to fill the rows. Without
// a given unit the hub's default pressure unit is taken; without a hub it stays UNIT_NONE.
IsotropicElasticity::IsotropicElasticity(double youngs, kvUnit::UnitType unit, double poisson) {
  _dDefaultValue = youngs;
  _eDefaultUnit = unit == kvUnit::UNIT_NONE && hub() ? hub()->getDefaultUnitType(qPressure) : unit;
  _dInitialNu = poisson;
  initialize();
}

// Position of the unit in the pressure unit's list, which is what the unit rows store in place of
// the unit type itself. Without a pressure unit it is 0.
int IsotropicElasticity::unitIndex(kvUnit::UnitType unit) const {
  return _pcPressureUnit ? _pcPressureUnit->GetEnumIndex(unit) : 0;
}

// Registers the separator, the suppression checkbox, the mode and then each constant followed by
// its unit row. Values go in without events, because onChanged must not start deriving while some
// members are still empty.
void IsotropicElasticity::initialize() {
  _uiCategory = 2;
  _eMatPropType = MatPropertyType::IsotropicElasticity;
  _eCellType = Group;
  _pcName = sIsotropicElasticity;
  _pcTooltip =
      "Isotropic linear elastic material using Hooke's law.\nApplication: Metals and elastic "
      "materials for small deformation only.";
  // One index serves all three unit rows, so E, K and G begin in the same unit.
  const long index = unitIndex(_eDefaultUnit);

  _propSeparator.setValueNoEvent(unsetValue());
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  propertyData2.addProperty(this, _pcName, _pcTooltip, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);

  _deriveFrom.setEnums(DeriveFromEnums);
  _deriveFrom.setValueNoEvent(EV);
  _deriveFrom.setContainer(this);
  _deriveFrom.setMatPropType(subParameter);
  _deriveFrom.setCellTypeNoEvent(Enumeration);
  propertyData2.addProperty(this, sDeriveFrom, nullptr, &_deriveFrom, subParameter, matApp::Prop_None);

  auto value = [&](matApp::PropertyFloat& f, const char* name, const char* tooltip, double v) {
    f.setValueNoEvent(v);
    f.setContainer(this);
    f.setMatPropType(subParameter);
    f.setCellTypeNoEvent(Float);
    propertyData2.addProperty(this, name, tooltip, &f, subParameter, matApp::Prop_None);
  };
  // A unit row is registered under the same name as its modulus; Prop_Unit is what tells the two
  // apart.
  auto unitRow = [&](matApp::PropertyUnitEnum& u, const char* name) {
    u.setValueNoEvent(index);
    u.setContainer(this);
    u.setMatPropType(subParameter);
    u.setCellTypeNoEvent(Enumeration);
    propertyData2.addProperty(this, name, nullptr, &u, subParameter, matApp::Prop_Unit);
    u.setEnums(const_cast<const char**>(_vecPressureUnitNames.data()));
  };
  value(_E, sYoungs, "Young's Modulus", _dDefaultValue);
  unitRow(_EUnit, sYoungs);
  value(_nu, sPoisson, "Poissons' Ratio", _dInitialNu);
  // All three moduli start in the one unit, so the first derivation needs no conversion.
  value(_K, sBulk, nullptr, getBulkModulusFromEv(_dDefaultValue, _dInitialNu));
  unitRow(_KUnit, sBulk);
  value(_G, sShear, nullptr, getShearModulusFromEv(_dDefaultValue, _dInitialNu));
  unitRow(_GUnit, sShear);
  // These three follow the value rows because they read or flag them: the mark needs _nu, and the
  // editor table is built from the values and unit rows set above.
  markPoisson();
  applyReadOnly(EV);
  initGphEditor();
}

// Builds a fresh one-row table from the constants, replacing whatever rows were there. The column
// order, temperature, E, nu, K, G, is relied on elsewhere: updataAllTabularData writes columns 1
// to 4 and onChanged passes 1, 3 and 4 for the units. The row's temperature is left unset, as the
// constants belong to no temperature.
void IsotropicElasticity::initGphEditor() {
  kvGph::EditorCoreTable::Quantities quantities{qTemperature, qYoungs, qPoisson, qBulk, qShear};
  const kvUnit::UnitType u = _pcPressureUnit ? _pcPressureUnit->GetTypeByIndex(int(_EUnit.getValue())) : _eDefaultUnit;
  kvGph::EditorCoreTable::Units units{kvUnit::UnitType(32), u, kvUnit::UNIT_DIMENSIONLESS,
                                      _pcPressureUnit ? _pcPressureUnit->GetTypeByIndex(int(_KUnit.getValue())) : u,
                                      _pcPressureUnit ? _pcPressureUnit->GetTypeByIndex(int(_GUnit.getValue())) : u};
  kvGph::EditorCoreTable::Deps deps{kvGph::VariableDependency(1), kvGph::VariableDependency(2),
                                    kvGph::VariableDependency(2), kvGph::VariableDependency(2),
                                    kvGph::VariableDependency(2)};
  kvGph::EditorCoreTable table(std::string(_pcName), kvGph::TableDataSrcType(1), quantities, units, deps, {});
  table.setDataByRow(0, -1, std::vector<double>{unsetValue(), _E.getValue(), _nu.getValue(), _K.getValue(), _G.getValue()});
  if (_pcCoreTableData) _pcCoreTableData->setTableData(table);
}

// Takes youngs in the unit currently selected for E. The lists must be non-empty and equally long;
// otherwise it returns false before anything is changed. A row whose nu is out of range is still
// stored, with K and G unset, and is left for checkInputs to reject.
bool IsotropicElasticity::setTable(const std::vector<double>& temperatures, kvUnit::UnitType temperatureUnit,
                                   const std::vector<double>& youngs, const std::vector<double>& poisson) {
  if (temperatures.empty() || temperatures.size() != youngs.size() || youngs.size() != poisson.size() ||
      !_pcCoreTableData)
    return false;
  const kvUnit::UnitType u = _pcPressureUnit ? _pcPressureUnit->GetTypeByIndex(int(_EUnit.getValue())) : _eDefaultUnit;
  kvGph::EditorCoreTable::Quantities quantities{qTemperature, qYoungs, qPoisson, qBulk, qShear};
  // All three moduli columns share E's unit, since K and G of a row are derived from its E without
  // conversion.
  kvGph::EditorCoreTable::Units units{temperatureUnit, u, kvUnit::UNIT_DIMENSIONLESS, u, u};
  kvGph::EditorCoreTable::Deps deps{kvGph::VariableDependency(1), kvGph::VariableDependency(2),
                                    kvGph::VariableDependency(2), kvGph::VariableDependency(2),
                                    kvGph::VariableDependency(2)};
  kvGph::EditorCoreTable table(std::string(_pcName), kvGph::TableDataSrcType(1), quantities, units, deps, {});
  for (std::size_t i = 0; i < temperatures.size(); ++i)
    table.setDataByRow(int(i), -1,
                       std::vector<double>{temperatures[i], youngs[i], poisson[i], getBulkModulusFromEv(youngs[i], poisson[i]),
                                           getShearModulusFromEv(youngs[i], poisson[i])});
  // The rows are in E's unit: K and G follow it, their constants converted along.
  _K.setValueNoEvent(in(_K, _KUnit, _EUnit));
  // The constants are converted before the unit rows change, because in() reads the old unit from
  // those rows. The rows must then match the columns: getPropertyValueByName converts a series by
  // its unit row, not by the unit stored in the table.
  _G.setValueNoEvent(in(_G, _GUnit, _EUnit));
  _KUnit.setValueNoEvent(_EUnit.getValue());
  _GUnit.setValueNoEvent(_EUnit.getValue());
  _pcCoreTableData->setTableData(table);
  // The switch to the table notifies the members; row 0 must keep the row given, not take the
  // constants the property held before.
  const bool sync = _bTableSync;
  // With the flag off, the onChanged that follows from the cell type switch stops in
  // updataAllTabularData. The old flag is put back afterwards, so a caller that had already turned
  // it off keeps it off.
  _bTableSync = false;
  setPropertiesCellType(Table, true);
  _bTableSync = sync;
  return true;
}

// Leaves exactly the two inputs of the mode editable, for example G and nu in the second row. A
// mode outside the table changes no flag.
void IsotropicElasticity::applyReadOnly(long mode) {
  static const bool readOnly[ModeCount][4] = {
      // E, nu, K, G
      {false, false, true, true}, {true, false, true, false}, {true, false, false, true},
      {false, true, true, false}, {false, true, false, true}, {true, true, false, false}};
  if (mode < 0 || mode >= ModeCount) return;
  _E.setReadOnly(readOnly[mode][0]);
  _nu.setReadOnly(readOnly[mode][1]);
  _K.setReadOnly(readOnly[mode][2]);
  _G.setReadOnly(readOnly[mode][3]);
}

// An unset ratio counts as missing, not as invalid, so it clears the mark. A NaN fails the range
// test and sets it.
void IsotropicElasticity::markPoisson() {
  const double nu = _nu.getValue();
  _nu.StatusBits.set(invalidBit, !isUnset(nu) && !admissiblePoisson(nu));
}

// ---- derivation

double IsotropicElasticity::in(const matApp::PropertyFloat& value, const matApp::PropertyUnitEnum& from,
                               const matApp::PropertyUnitEnum& to) const {
  // An unset value is returned untouched, since converting the marker would turn it into an
  // ordinary number. Equal units skip the conversion, which keeps the value exact.
  const double v = value.getValue();
  if (isUnset(v) || !_pcPressureUnit || from.getValue() == to.getValue()) return v;
  return _pcPressureUnit->convertByUnit(v, int(from.getValue()), int(to.getValue()));
}

// Like the other update methods, this converts the inputs to the unit of the result first, so the
// formula's output can be stored directly. With E = 210000 MPa, nu = 0.3 and K's row in GPa, E
// becomes 210 and K is stored as 175. Writing without events keeps a derived value from starting
// another derivation.
void IsotropicElasticity::update_KG_By_Ev() {
  _K.setValueNoEvent(getBulkModulusFromEv(in(_E, _EUnit, _KUnit), _nu.getValue()));
  _G.setValueNoEvent(getShearModulusFromEv(in(_E, _EUnit, _GUnit), _nu.getValue()));
}
void IsotropicElasticity::update_EK_By_Gv() {
  _E.setValueNoEvent(getYoungsFromGv(in(_G, _GUnit, _EUnit), _nu.getValue()));
  _K.setValueNoEvent(getBulkModulusFromGv(in(_G, _GUnit, _KUnit), _nu.getValue()));
}
void IsotropicElasticity::update_EG_By_Kv() {
  _E.setValueNoEvent(getYoungsFromKv(in(_K, _KUnit, _EUnit), _nu.getValue()));
  _G.setValueNoEvent(getShearModulusFromKv(in(_K, _KUnit, _GUnit), _nu.getValue()));
}
// Both moduli are brought to K's unit, and the ratio may use the same pair because it does not
// depend on which unit they share. Only G and E are read, so storing K first does not disturb the
// second step.
void IsotropicElasticity::update_Kv_By_GE() {
  _K.setValueNoEvent(getBulkModulusFromGE(in(_G, _GUnit, _KUnit), in(_E, _EUnit, _KUnit)));
  _nu.setValueNoEvent(getPoissonFromGE(in(_G, _GUnit, _KUnit), in(_E, _EUnit, _KUnit)));
  // A derived ratio is either admissible or unset, so this call removes a mark left by an earlier
  // typed value.
  markPoisson();
}
// K and E are both taken in G's unit, for the modulus as well as for the ratio.
void IsotropicElasticity::update_Gv_By_KE() {
  _G.setValueNoEvent(getShearModulusFromKE(in(_K, _KUnit, _GUnit), in(_E, _EUnit, _GUnit)));
  _nu.setValueNoEvent(getPoissonFromKE(in(_K, _KUnit, _GUnit), in(_E, _EUnit, _GUnit)));
  markPoisson();
}
// E's unit is the common one here. An impossible pair leaves both E and nu unset.
void IsotropicElasticity::update_Ev_By_KG() {
  _E.setValueNoEvent(getYoungsFromKG(in(_K, _KUnit, _EUnit), in(_G, _GUnit, _EUnit)));
  _nu.setValueNoEvent(getPoissonFromKG(in(_K, _KUnit, _EUnit), in(_G, _GUnit, _EUnit)));
  markPoisson();
}

// The mode decides what is computed, not the member that changed: in EV mode a change to K is
// overwritten by the value from E and nu.
void IsotropicElasticity::updateModulesByDeriveType() {
  switch (_deriveFrom.getValue()) {
    case EV: update_KG_By_Ev(); break;
    case GV: update_EK_By_Gv(); break;
    case KV: update_EG_By_Kv(); break;
    case GE: update_Kv_By_GE(); break;
    case KE: update_Gv_By_KE(); break;
    case KG: update_Ev_By_KG(); break;
    default: break;
  }
}

// Copies the constants into row 0 only; its temperature and the later rows stay as they are.
// Values go in unconverted, because each column is kept in the unit of its member's row. It does
// nothing while _bTableSync is off or there is no row to write.
void IsotropicElasticity::updataAllTabularData() {
  if (!_bTableSync || !_pcCoreTableData || !_pcCoreTableData->getTable() || _pcCoreTableData->rowCount() < 1) return;
  _pcCoreTableData->setDataByRowColumn(0, 1, _E.getValue());
  _pcCoreTableData->setDataByRowColumn(0, 2, _nu.getValue());
  _pcCoreTableData->setDataByRowColumn(0, 3, _K.getValue());
  _pcCoreTableData->setDataByRowColumn(0, 4, _G.getValue());
}

// The four constants are either all numbers or all table columns. G is switched last and is the
// only one that may notify, so a listener sees one event and finds the other three already
// changed.
void IsotropicElasticity::setPropertiesCellType(SeparatorVariantType cellType, bool notify) {
  _E.setCellTypeNoEvent(cellType);
  _nu.setCellTypeNoEvent(cellType);
  _K.setCellTypeNoEvent(cellType);
  if (notify)
    _G.setCellType(cellType);
  else
    _G.setCellTypeNoEvent(cellType);
}

void IsotropicElasticity::onChanged(const matApp::Property* changed) {
  if (changed == &_propSuppress) {
    if (!_propSuppress.getValue()) {
      if (!_pcParentMat) return;
      _pcParentMat->checkMutualExclusion(_eMatPropType);
    }
  } else if (changed == &_deriveFrom) {
    // Only the read-only flags change with the mode. The values stay, and the next edit of an
    // input derives from them.
    applyReadOnly(_deriveFrom.getValue());
  } else if (changed == &_E || changed == &_K || changed == &_G) {
    // Clearing a modulus does not wipe the others, which keep their last values; the blank is
    // still copied into row 0 by the next step.
    if (!isUnset(static_cast<const matApp::PropertyFloat*>(changed)->getValue())) updateModulesByDeriveType();
    updataAllTabularData();
  } else if (changed == &_nu) {
    // The mark must be renewed before it is tested. Typing 0.5 sets it, so K and G keep the values
    // of the last admissible ratio instead of becoming unset.
    markPoisson();
    if (!_nu.StatusBits.test(invalidBit) && !isUnset(_nu.getValue())) updateModulesByDeriveType();
    updataAllTabularData();
  } else if (changed == &_EUnit) {
    // The last argument is the modulus's column in the editor table. Column 2 has no such branch
    // because Poisson's ratio carries no unit.
    onUnitsChanged(changed, _E, _EUnit, _pcPressureUnit, _pcCoreTableData, 1);
  } else if (changed == &_KUnit) {
    onUnitsChanged(changed, _K, _KUnit, _pcPressureUnit, _pcCoreTableData, 3);
  } else if (changed == &_GUnit) {
    onUnitsChanged(changed, _G, _GUnit, _pcPressureUnit, _pcCoreTableData, 4);
  }
  MyMaterialProperty::onChanged(changed);
}

// ---- checks and queries

Interface::eKVObjectState IsotropicElasticity::checkInputs() {
  // Undefined means something is still missing, Error that something given is wrong; deckValues
  // words its message by that difference. The rows are read in deck units, so a modulus that is no
  // longer finite there is an error too.
  if (_E.getCellType() == Table) {
    // Every row but the blank entry row gives E and nu, with E above 0 and nu admissible.
    const int state = _pcCoreTableData ? _pcCoreTableData->checkInputs(2) : 0;
    if (state != Interface::Valid) return Interface::eKVObjectState(state);
    std::vector<double> t, e, t2, nu;
    SeparatorVariantType cell{};
    double dummy = 0;
    if (!getPropertyValueByName(sYoungs, cell, dummy, t, e) || !getPropertyValueByName(sPoisson, cell, dummy, t2, nu) ||
        e.empty() || e.size() != nu.size())
      return Interface::Undefined;
    for (std::size_t i = 0; i < e.size(); ++i)
      if (!(e[i] > 0) || !std::isfinite(e[i]) || !admissiblePoisson(nu[i])) return Interface::Error;
    return Interface::Valid;
  }
  if (_E.getCellType() != Float) return Interface::Error;
  // The two inputs for each mode, in the order of DeriveFromEnums. They must agree with the
  // editable pairs in applyReadOnly.
  const matApp::PropertyFloat* inputs[ModeCount][2] = {{&_E, &_nu}, {&_G, &_nu}, {&_K, &_nu},
                                                       {&_G, &_E},  {&_K, &_E},  {&_K, &_G}};
  const long mode = _deriveFrom.getValue();
  if (mode < 0 || mode >= ModeCount) return Interface::Error;
  // Missing inputs are looked for before ranges, otherwise a blank property would be reported as a
  // wrong one.
  for (const matApp::PropertyFloat* p : inputs[mode])
    if (isUnset(p->getValue())) return Interface::Undefined;
  // All three moduli are tested, derived ones included, which exposes inputs that are fine alone
  // but impossible together. G = 80 and E = 300 would need nu = 0.875, so K is unset and the
  // result is Error.
  for (const matApp::PropertyFloat* p : {&_E, &_K, &_G})
    if (!(p->getValue() > 0) || isUnset(p->getValue()) || !std::isfinite(p->getValue())) return Interface::Error;
  if (!admissiblePoisson(_nu.getValue())) return Interface::Error;
  return Interface::Valid;
}

// The quantity is tried first and the name only when the quantity is none of these. Temperature
// answers with E's type, since it has no member of its own and is a column only when E is one.
SeparatorVariantType IsotropicElasticity::getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const {
  switch (int(quantity)) {
    case 8:
    case 207: return _E.getCellType();
    case 210: return _nu.getCellType();
    case 208: return _K.getCellType();
    case 209: return _G.getCellType();
    default: break;
  }
  if (!subName || std::strcmp(subName, _pcName) == 0) return getSeparatorCellType();
  if (std::strcmp(subName, sDeriveFrom) == 0) return _deriveFrom.getCellType();
  return SeparatorVariantType(0);
}

// The returned function holds this and the unit index of the moment, so it must not outlive the
// object and ignores a later change of the unit row. It uses hub() unchecked when it runs;
// getPropertyValueByName calls for it only where a hub exists.
std::function<double(double)> IsotropicElasticity::toDeck(const matApp::PropertyUnitEnum& unit) const {
  return [this, index = int(unit.getValue())](double x) {
    return DeckUnits::inDeckUnit(qPressure, hub()->convertToDefaultUnit(_pcPressureUnit, x, index));
  };
}

// A constant is returned in value and leaves xs and ys alone; a table fills xs and ys and leaves
// value alone. The caller must therefore look at cellType before using either. Unknown names and
// other cell types return false.
bool IsotropicElasticity::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                                                 std::vector<double>& xs, std::vector<double>& ys) {
  if (!subName) return false;
  const matApp::PropertyFloat* member = nullptr;
  const matApp::PropertyUnitEnum* unit = nullptr;
  unsigned series = 0;
  // The series number is the table column less one, as temperature, column 0, is the x of each
  // series: E is series 0 and nu series 1.
  if (std::strcmp(subName, sYoungs) == 0) member = &_E, unit = &_EUnit, series = 0;
  else if (std::strcmp(subName, sPoisson) == 0) member = &_nu, series = 1;
  else if (std::strcmp(subName, sBulk) == 0) member = &_K, unit = &_KUnit, series = 2;
  else if (std::strcmp(subName, sShear) == 0) member = &_G, unit = &_GUnit, series = 3;
  else return false;
  cellType = member->getCellType();
  if (cellType == Float) {
    value = member->getValue();
    // A modulus that overflows in a deck's units is noted for the deck's writer to refuse.
    if (unit && hub() && _pcPressureUnit)
      value = DeckUnits::noted(value, toDeck(*unit)(value), toDeck(*unit), _pcName, subName);
    return true;
  }
  if (cellType == Table) {
    if (!_pcCoreTableData || !_pcCoreTableData->getTable()) return false;
    kvUnit::kvQuantity qx{}, qy{};
    kvUnit::UnitType ux{}, uy{};
    std::vector<double> t, v;
    if (!_pcCoreTableData->getXYBySeries(series, qx, qy, ux, uy, t, v)) return false;
    // With no hub there is nothing to convert by, so the rows are returned in their stored units.
    if (!hub()) {
      xs = t;
      ys = v;
      return true;
    }
    // Every series gives its temperatures in the current unit system, Poisson's ratio's too, so
    // that the rows of E and nu can be matched.
    xs = DeckUnits::noted(
        t, hub()->convertToDefaultUnit(qTemperature, t, ux),
        [&](double x) { return hub()->convertToDefaultUnit(qTemperature, x, ux); }, _pcName,
        "temperature of a table row");
    // Only a modulus has a unit row; Poisson's ratio has none and is passed on unconverted.
    ys = unit ? DeckUnits::noted(v,
                                 DeckUnits::inDeckUnit(qPressure, hub()->convertToDefaultUnit(_pcPressureUnit, v,
                                                                                              int(unit->getValue()))),
                                 toDeck(*unit), _pcName, subName)
              : v;
    return true;
  }
  return false;
}

// Applies one change to a member: aspect 1 is the cell type, 2 the value and 3 the unit. An aspect
// outside these returns false for a known quantity, while an unknown quantity is ignored and
// returns true. Temperature accepts only the cell type.
bool IsotropicElasticity::changePropertyAspect(kvUnit::kvQuantity quantity, const char*,
                                               kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                                               double value, kvUnit::UnitType unit) {
  // Keeps updataAllTabularData from writing the constants into row 0 while events of this change
  // are handled.
  _bTableSync = false;
  bool result = true;
  const int a = int(aspect);
  matApp::PropertyFloat* member = nullptr;
  matApp::PropertyUnitEnum* unitRow = nullptr;
  switch (int(quantity)) {
    case 207: member = &_E, unitRow = &_EUnit; break;
    case 208: member = &_K, unitRow = &_KUnit; break;
    case 209: member = &_G, unitRow = &_GUnit; break;
    case 210: member = &_nu; break;
    default: break;
  }
  if (int(quantity) == 8) {
    if (a == 1) setPropertiesCellType(cellType, true);
    else result = false;
  } else if (member) {
    if (a == 1) {
      setPropertiesCellType(cellType, true);
    } else if (a == 2) {
      // Stored without an event, so the other constants are not derived from it;
      // setPropertyValueUnit is the route that derives. The mark of nu therefore has to be renewed
      // by hand.
      member->setValueNoEvent(value);
      if (member == &_nu) markPoisson();
    } else if (a == 3) {
      // A unit missing from the pressure list is ignored, which keeps a negative index out of the
      // unit row.
      if (unitRow && _pcPressureUnit && _pcPressureUnit->GetEnumIndex(unit) >= 0) unitRow->setValue(long(unitIndex(unit)));
    } else {
      result = false;
    }
  }
  _bTableSync = true;
  return result;
}

void IsotropicElasticity::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) {
  matApp::PropertyFloat* member = nullptr;
  matApp::PropertyUnitEnum* unitRow = nullptr;
  switch (int(quantity)) {
    case 207: member = &_E, unitRow = &_EUnit; break;
    case 208: member = &_K, unitRow = &_KUnit; break;
    case 209: member = &_G, unitRow = &_GUnit; break;
    case 210: _nu.setValue(value); return;
    default: return;
  }
  // The unit goes in before the value, because setting the value makes onChanged derive the other
  // constants, and that reads the unit row. In the reverse order they would be derived from the
  // new number in the old unit.
  unitRow->setValue(long(unitIndex(unit)));
  member->setValue(value);
}

// The members are copied only from another IsotropicElasticity; for a different type just the base
// class part is copied.
void IsotropicElasticity::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const IsotropicElasticity*>(&other)) {
    _deriveFrom.setValueNoEvent(o->_deriveFrom.getValue());
    _E = o->_E;
    _nu = o->_nu;
    _K = o->_K;
    _G = o->_G;
    _EUnit = o->_EUnit;
    _KUnit = o->_KUnit;
    _GUnit = o->_GUnit;
    // The bits include the mark for an inadmissible ratio, so the copy shows the same state
    // without a call to markPoisson.
    for (auto [mine, theirs] : {std::pair{&_E, &o->_E}, {&_nu, &o->_nu}, {&_K, &o->_K}, {&_G, &o->_G}})
      mine->StatusBits = theirs->StatusBits;
  }
  MyMaterialProperty::deepCopy(other);
}

// ---- database

void IsotropicElasticity::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                                            unsigned& count) {
  if (getSeparatorCellType() != Group) return;
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  QDomElement q = doc.createElement("Qualifier");
  q.setAttribute("name", "DeriveFrom");
  // The index is what resumePropertyMatDB reads back; the text beside it is not read there. A mode
  // outside the list gives an empty text.
  const long mode = _deriveFrom.getValue();
  q.setAttribute("index", QString::number(mode));
  q.appendChild(doc.createTextNode(mode >= 0 && mode < ModeCount ? DeriveFromEnums[mode] : ""));
  element.appendChild(q);
  auto unitOf = [&](const matApp::PropertyUnitEnum& u) {
    return _pcPressureUnit ? _pcPressureUnit->GetTypeByIndex(int(u.getValue())) : _eDefaultUnit;
  };
  // The derived constants are written along with the inputs, each in its own unit, and reading
  // takes all four as stored instead of deriving them again.
  saveMetaPropParameter(doc, element, qYoungs, _E.getValue(), unitOf(_EUnit), ids, count);
  saveMetaPropParameter(doc, element, qPoisson, _nu.getValue(), kvUnit::UNIT_DIMENSIONLESS, ids, count);
  saveMetaPropParameter(doc, element, qBulk, _K.getValue(), unitOf(_KUnit), ids, count);
  saveMetaPropParameter(doc, element, qShear, _G.getValue(), unitOf(_GUnit), ids, count);
  // Over temperature the rows of E and nu go in an element of their own, after the constants,
  // which a reader that knows no table still takes.
  if (_E.getCellType() != Table || !_pcCoreTableData || !_pcCoreTableData->getTable()) return;
  kvUnit::kvQuantity qx{}, qy{};
  kvUnit::UnitType tUnit{}, eUnit{}, nuUnit{};
  std::vector<double> t, e, t2, nu;
  // E and nu must have identical temperatures, because one temperature list is written for both.
  // If they differ, only the constants above are saved. K and G rows are left out, as setTable
  // derives them again.
  if (!_pcCoreTableData->getXYBySeries(0, qx, qy, tUnit, eUnit, t, e) ||
      !_pcCoreTableData->getXYBySeries(1, qx, qy, tUnit, nuUnit, t2, nu) || t.size() != e.size() || t2 != t ||
      nu.size() != t.size())
    return;
  QDomElement table = doc.createElement(sTableElement);
  element.appendChild(table);
  saveMetaPropParameter(doc, table, qTemperature, t, tUnit, ids, count);
  saveMetaPropParameter(doc, table, qYoungs, e, unitOf(_EUnit), ids, count);
  saveMetaPropParameter(doc, table, qPoisson, nu, kvUnit::UNIT_DIMENSIONLESS, ids, count);
}

// Returns true when there is no table element, since a material with constants alone is complete.
// False means a table is there but cannot be taken. The data are gathered and checked in local
// lists first, so a refused table leaves the constants in place.
bool IsotropicElasticity::resumeTable(const QDomDocument& doc, const QDomElement& element) {
  const QDomElement table = element.firstChildElement(sTableElement);
  if (table.isNull()) return true;
  std::vector<double> columns[3];
  bool found[3] = {false, false, false};
  kvUnit::UnitType units[3] = {kvUnit::UNIT_NONE, kvUnit::UNIT_NONE, kvUnit::UNIT_NONE};
  for (QDomElement r = table.firstChildElement("ParameterValue"); !r.isNull(); r = r.nextSiblingElement("ParameterValue")) {
    bool ok = false;
    const int type = r.attribute("type").toInt(&ok);
    const int slot = type == 8 ? 0 : type == 207 ? 1 : type == 210 ? 2 : -1;
    // Records of other quantities are skipped rather than refused. When a quantity occurs twice,
    // the later record wins.
    if (!ok || slot < 0) continue;
    const QDomElement data = r.firstChildElement("Data");
    if (data.isNull() || data.attribute("format").toLower() != "table") return false;
    columns[slot] = parseValuesFromString(data.text(), &ok);
    if (!ok) return false;
    units[slot] = getUnitFromMatDB(doc, r.attribute("parameter"));
    found[slot] = true;
  }
  if (!found[0] || !found[1] || !found[2] || columns[0].empty() || columns[0].size() != columns[1].size() ||
      columns[1].size() != columns[2].size())
    return false;
  // UNIT_NONE is refused even if a list should contain it, so a temperature or modulus column
  // always needs a real unit.
  auto listed = [](const std::vector<kvUnit::UnitType>& list, kvUnit::UnitType u) {
    return u != kvUnit::UNIT_NONE && std::find(list.begin(), list.end(), u) != list.end();
  };
  if (!_pcTempUnit || !_pcPressureUnit || !listed(_pcTempUnit->getUnitTypes(), units[0]) ||
      !listed(_pcPressureUnit->getUnitTypes(), units[1]) ||
      (units[2] != kvUnit::UNIT_DIMENSIONLESS && units[2] != kvUnit::UNIT_NONE))
    return false;
  // The rows of E are in the unit of its selector.
  const int from = unitIndex(units[1]), to = int(_EUnit.getValue());
  // setTable expects E in the selected unit, so _EUnit must already hold the restored value;
  // resumePropertyMatDB sets it before calling here.
  if (from != to)
    for (double& v : columns[1]) v = _pcPressureUnit->convertByUnit(v, from, to);
  return setTable(columns[0], units[0], columns[1], columns[2]);
}

void IsotropicElasticity::resumePropertyMatDB(int, const QDomDocument& doc, const QDomElement& element) {
  // Read whole, then applied: a mode outside its list, a value that is no number or a unit that
  // is no pressure leaves the property as it was.
  auto warn = [&](const char* what) {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: material database: property \"%s\": %s; the property is left as it was.\n", _pcName, what);
  };
  // A record without a mode is read as E and nu given.
  long mode = EV;
  QDomElement q = element.firstChildElement("Qualifier");
  if (!q.isNull() && q.hasAttribute("index")) {
    bool ok = false;
    const int index = q.attribute("index").trimmed().toInt(&ok);
    if (!ok || index < 0 || index >= ModeCount) return warn("the derivation mode is outside its list");
    mode = index;
  }
  // Starting from the current values means that a constant with no record keeps its value and
  // unit. The slots are E, nu, K, G; units[1] is only a filler, as nu has no unit row.
  double values[4] = {_E.getValue(), _nu.getValue(), _K.getValue(), _G.getValue()};
  int units[4] = {int(_EUnit.getValue()), 0, int(_KUnit.getValue()), int(_GUnit.getValue())};
  for (QDomElement r = element.firstChildElement("ParameterValue"); !r.isNull(); r = r.nextSiblingElement("ParameterValue")) {
    bool ok = false;
    const int type = r.attribute("type").toInt(&ok);
    const int slot = type == 207 ? 0 : type == 210 ? 1 : type == 208 ? 2 : type == 209 ? 3 : -1;
    if (!ok || slot < 0) continue;
    QDomElement data = r.firstChildElement("Data");
    if (data.isNull() || data.attribute("format").toLower() != "float") return warn("a modulus record holds no number");
    const double v = readDbNumber(data.text(), &ok);
    if (!ok) return warn("a modulus record holds no number");
    const kvUnit::UnitType unit = getUnitFromMatDB(doc, r.attribute("parameter"));
    if (slot == 1) {
      // No unit at all is accepted for the ratio, whereas a modulus without one is refused below.
      if (unit != kvUnit::UNIT_DIMENSIONLESS && unit != kvUnit::UNIT_NONE) return warn("Poisson's ratio carries a unit");
    } else {
      bool listed = false;
      if (_pcPressureUnit && unit != kvUnit::UNIT_NONE)
        for (kvUnit::UnitType u : _pcPressureUnit->getUnitTypes()) listed = listed || u == unit;
      if (!listed) return warn("a modulus is given in a unit that is no pressure");
      units[slot] = unitIndex(unit);
    }
    values[slot] = v;
  }
  // From here on every record has passed. Everything is set without events, since a derivation
  // halfway through would mix restored values with old ones and overwrite the stored K and G.
  _deriveFrom.setValueNoEvent(mode);
  applyReadOnly(mode);
  _EUnit.setValueNoEvent(units[0]);
  _KUnit.setValueNoEvent(units[2]);
  _GUnit.setValueNoEvent(units[3]);
  _E.setValueNoEvent(values[0]);
  _nu.setValueNoEvent(values[1]);
  _K.setValueNoEvent(values[2]);
  _G.setValueNoEvent(values[3]);
  markPoisson();
  // The one-row table must be rebuilt after the members, from which it takes its values and units.
  // It also comes before resumeTable, whose rows would otherwise be replaced by the constants.
  initGphEditor();
  if (!resumeTable(doc, element))
    warn("its table over temperature is incomplete or holds no numbers in a temperature and a pressure unit; the "
         "constants are taken");
  updateAfterResume();
}

// ---- solver decks

bool IsotropicElasticity::deckValues(const MaterialWriterDS& data, bool& table, double& e, double& nu,
                                     std::vector<double>& t, std::vector<double>& es, std::vector<double>& nus) {
  // Shared gate of the deck writers. On true, e and nu hold the constants if table is false;
  // otherwise t, es and nus hold the rows and e and nu keep what the caller put in.
  const Interface::eKVObjectState state = checkInputs();
  if (state == Interface::Undefined) return writerError(data, *this, "Young's modulus or Poisson's ratio is not set");
  if (state != Interface::Valid)
    return writerError(data, *this, "the elastic constants are out of range (E above 0, Poisson's ratio inside (-1, 0.5))");
  SeparatorVariantType cell{};
  std::vector<double> t2;
  table = _E.getCellType() == Table;
  if (!getPropertyValueByName(sYoungs, cell, e, t, es) || !getPropertyValueByName(sPoisson, cell, nu, t2, nus))
    return writerError(data, *this, "the elastic constants cannot be read");
  if (!table) return true;
  if (t != t2 || t.empty() || t.size() != es.size() || es.size() != nus.size())
    return writerError(data, *this, "Young's modulus and Poisson's ratio do not share their temperatures");
  // Temperatures must rise strictly, so 20, 100, 100 is refused at the third row. Writing the test
  // as a negated comparison makes a NaN fail as well.
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!ScalarProperty::usable(t[i]) || (i > 0 && !(t[i] > t[i - 1])))
      return writerError(data, *this, "the elasticity table needs set and rising temperatures");
  if (const std::string problem = deckRowsProblem(t, es); !problem.empty()) return writerError(data, *this, problem);
  return true;
}

// Each data line gives E, then nu; table rows add the temperature as a third entry.
bool IsotropicElasticity::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  bool table = false;
  double e = 0, nu = 0;
  std::vector<double> t, es, nus;
  if (!deckValues(data, table, e, nu, t, es, nus)) return false;
  out << abaKeywordIndent << "*Elastic\n";
  if (!table) {
    out << abaDataIndent << deckNumber(e) << ", " << DeckText::poissonNumber(nu) << "\n";
  } else {
    for (std::size_t i = 0; i < t.size(); ++i)
      out << abaDataIndent << deckNumber(es[i]) << ", " << DeckText::poissonNumber(nus[i]) << ", " << deckNumber(t[i])
          << "\n";
  }
  out.flush();
  return true;
}

// Constants become two plain entries, while a table gives each quantity its own list over the same
// temperatures. Nu keeps its own number format in both forms.
bool IsotropicElasticity::writeToElmer(std::ofstream& out, const MaterialWriterDS& data) {
  bool table = false;
  double e = 0, nu = 0;
  std::vector<double> t, es, nus;
  if (!deckValues(data, table, e, nu, t, es, nus)) return false;
  if (!table) {
    out << "  Youngs Modulus = " << deckNumber(e) << "\n";
    out << "  Poisson Ratio = " << DeckText::poissonNumber(nu) << "\n";
  } else {
    out << DeckText::elmerTable("Youngs Modulus", t, es, true, data.tableTemperature)
        << DeckText::elmerTable("Poisson Ratio", t, nus, true, data.tableTemperature, DeckText::poissonNumber);
  }
  out.flush();
  return true;
}

// All checks come before the first output, so a refused material leaves no partial card in the
// deck.
bool IsotropicElasticity::writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) {
  bool table = false;
  double e = 0, nu = 0;
  std::vector<double> t, es, nus;
  if (!deckValues(data, table, e, nu, t, es, nus)) return false;
  // deckValues leaves e and nu at 0 for a table, so heldConstant has to supply the numbers written
  // below. A table it cannot hold as a constant is refused.
  if (table && (!heldConstant(Table, e, es, e) || !heldConstant(Table, nu, nus, nu)))
    return writerError(data, *this, "OpenRadioss's elastic law takes constants, not a table");
  double rho = 0;
  // The density is needed because RHO_I stands on the same card ahead of E and Nu; it is looked up
  // through the parent material.
  if (!_pcParentMat || !materialConstant(*this, MatPropertyType::Density, "Density", rho))
    return writerError(data, *this, "the elastic law needs a constant density");
  out << "/MAT/LAW1/" << data.materialId << "/" << data.unitId << "\n";
  out << DeckText::cleanName(data.materialName) << "\n";
  out << "#" << field("RHO_I", 19) << "\n";
  out << field(rho) << "\n";
  // The leading "#" takes one column, so a width of 19 makes the first heading 20 wide like the
  // second.
  out << "#" << field("E", 19) << field("Nu", 20) << "\n";
  out << field(e) << field(DeckText::poissonNumber(nu)) << "\n";
  out.flush();
  return true;
}

}  // namespace kvMat
