/*
 * Implements two material properties: a stiffness matrix for anisotropic elasticity, and a fabric
 * law made of constants, two fibre counts and six curves. The fabric's curves exist twice, as the
 * vectors _x and _y and as editor tables: initGphEditor builds the tables from the vectors, and
 * extractDataFromCoreTable carries the table contents back. Saving to the database takes the
 * tables' contents first, while reading from it fills the vectors and then rebuilds the tables.
 * The deck writer works from the vectors and asks the tables only for the stress unit.
 */
#include "MatPropAnisotropic.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Angle.h"
#include "Console.h"
#include "DeckUnits.h"
#include "EditorCoreData.h"
#include "Pressure.h"

#include "MyMaterial.h"
#include "UnitsHub.h"

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(AnisotropicElasticity, "kvMat::AnisotropicElasticity")

AnisotropicElasticity::AnisotropicElasticity() : AnisotropicElasticity({}, kvUnit::UNIT_NONE) {}

AnisotropicElasticity::AnisotropicElasticity(const std::vector<std::vector<double>>& stiffness, kvUnit::UnitType unit)
    : _stiffness(stiffness) {
  // A matrix given without a unit takes the current system's stress unit, quantity 13. Where no
  // units hub exists the unit stays as passed, which may be UNIT_NONE.
  _eDefaultUnit = unit == kvUnit::UNIT_NONE && kvUnit::UnitsHub::_pcSingleton
                      ? kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(kvUnit::kvQuantity(13))
                      : unit;
  initialize();
}

void AnisotropicElasticity::initialize() {
  _uiCategory = 2;
  _eMatPropType = MatPropertyType::AnisotropicElasticity;
  _eCellType = Table;
  _pcName = "Anisotropic Elasticity";
  _pcTooltip = _pcName;
  // The heading's number is a mere placeholder; the matrix is kept in _stiffness.
  _propSeparator.setValueNoEvent(0.0);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Table);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
}

SeparatorVariantType AnisotropicElasticity::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  if (!subName || std::strcmp(subName, _pcName) == 0) return getSeparatorCellType();
  return SeparatorVariantType(0);
}

bool AnisotropicElasticity::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                                 kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                                                 double, kvUnit::UnitType) {
  // Quantity 8 is refused before _bTableSync is touched, so this exit has nothing to restore.
  if (int(quantity) == 8) return false;
  _bTableSync = false;
  bool result = true;
  // Only the cell type of the heading can be changed here, and any other aspect gives false. A
  // name that is not the heading skips the block and returns true with nothing changed.
  if (!subName || std::strcmp(subName, _pcName) == 0) {
    if (int(aspect) == 1) setSeperatorCellType(cellType);
    else result = false;
  }
  _bTableSync = true;
  return result;
}

void AnisotropicElasticity::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  // A copy keeps the matrix and its unit.
  if (const auto* o = dynamic_cast<const AnisotropicElasticity*>(&other)) {
    _stiffness = o->_stiffness;
    _eDefaultUnit = o->_eDefaultUnit;
  }
  MyMaterialProperty::deepCopy(other);
}

void AnisotropicElasticity::onChanged(const matApp::Property* changed) {
  // Runs when the property is switched back on, not when it is suppressed. The parent is needed
  // for the exclusion check.
  if (changed == &_propSuppress && !_propSuppress.getValue()) {
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  MyMaterialProperty::onChanged(changed);
}

}  // namespace kvMat

// ---- anisotropic fabric

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(AnisotropicFabric, "kvMat::AnisotropicFabric")

const char* AnisotropicFabric::sAnisotropicFabric = "Anisotropic Fabric";
// Loading curves take the indices 0 to 2 and unloading curves 3 to 5, each in the order wrap,
// weft, shear. The strings are also the keys of the curve tables, so a changed spelling changes
// every lookup by name.
const char* AnisotropicFabric::sCurveNames[Curves] = {
    "Loading Function in Wrap",   "Loading Function in Weft",   "Loading Function for Shear Stress",
    "Unloading Function in Wrap", "Unloading Function in Weft", "Unloading Function for Shear Stress"};

namespace {

// Decides in initialize which unit helper and which list of unit names a constant gets; None
// leaves it without either.
enum UnitKind { None, Stress, AngleUnit };
// The quantity here is the number of the constant's database record, not the kind of value it
// holds.
struct FabricRow {
  const char* name;
  int quantity;
  UnitKind unit;
};
// Row i describes _slots[i], so the rows must keep the order of the constants used as indices,
// such as E1 or Gfrot. The names are compared literally when a value is looked up or edited.
const FabricRow fabricRows[AnisotropicFabric::Count] = {
    {"Young's Modulus in Wrap E1", 887, Stress},
    {"Softening Coefficient in Wrap B1", 1042, Stress},
    {"Young's Modulus in Weft E2", 888, Stress},
    {"Softening Coefficient in Weft B2", 1043, Stress},
    {"Fiber Bending Modulus Reduction Factor", 1044, None},
    {"Initial Shear Modulus G0", 199, Stress},
    {"Tangent Shear Modulus GT", 200, Stress},
    {"Shear Locking Angle aT", 1045, AngleUnit},
    {"Shear Modules Gsh", 209, Stress},
    {"Damping Coefficient Df", 255, None},
    {"Friction Coefficient in Shear Ds", 1046, None},
    {"Shear Friction Gfrot", 1047, None},
    {"Straightening Strain in Wrap S1", 1050, None},
    {"Straightening Strain in Weft S2", 1051, None},
    {"Fiber Bending Modulus Reduction Factor in Warp", 1052, None},
    {"Fiber Bending Modulus Reduction Factor in Weft", 1053, None}};
const char* const nNames[2] = {"Fiber Density in Wrap N1", "Fiber Density in Weft N2"};
// Database quantities of the two columns, by curve index: curve 2, shear loading, is stored under
// 360 for its angles and 351 for its stresses.
const int curveXQ[6] = {358, 359, 360, 364, 365, 366}, curveYQ[6] = {349, 350, 351, 355, 356, 357};
const char* const curveTitles[6] = {"strain-stress curve dir 1",
                                    "strain-stress curve dir 2",
                                    "angle-stress curve dir 12",
                                    "Unloading function strain-stress in wrap",
                                    "Unloading function strain-stress in weft",
                                    "Unloading function shear stress-anisotropy complementary angle"};
const char* const curveHeads[6] = {"true strain", "true strain", "angle", "true strain", "true strian", "angle"};
constexpr kvUnit::kvQuantity qStress = kvUnit::kvQuantity(13);

// A fibre count read from a number: a whole number inside the integer range, else none.
bool fibreCount(double v, long& n) {
  // The range test must precede the conversion, as converting a double that does not fit the
  // integer type is undefined. The int limits hold even on platforms where long has only 32 bits.
  if (!std::isfinite(v) || v < double(std::numeric_limits<int>::min()) || v > double(std::numeric_limits<int>::max()))
    return false;
  n = long(v);
  return true;
}

}  // namespace

AnisotropicFabric::AnisotropicFabric() {
  // The angle helper and its unit names must exist before initialize, which hands pointers to both
  // to the slots.
  _pcAngle = new kvUnit::Utilities::Angle;
  _vecAngleNames = _pcAngle->getUnitEnums();
  initialize();
}

AnisotropicFabric::~AnisotropicFabric() {
  // The unit names are separate character arrays owned by this object, so they are freed one by
  // one before the helper goes.
  for (const char* n : _vecAngleNames) delete[] n;
  delete _pcAngle;
}

void AnisotropicFabric::initialize() {
  _uiCategory = 2;
  _eMatPropType = MatPropertyType::AnisotropicFabric;
  _eCellType = Group;
  _pcName = sAnisotropicFabric;
  _pcTooltip = "This law describes a hyperelastic anisotropic fabric material. It is used for OpenRadioss LAW58.";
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
  const MatPropertyType sub = MatPropertyType(2001);
  for (int i = 0; i < Count; ++i) {
    ParameterSlot& s = _slots[i];
    s.name = fabricRows[i].name;
    // Constants without a unit also get quantity 13 here; what marks them as unitless is the null
    // unitClass set below.
    s.quantity = kvUnit::kvQuantity(fabricRows[i].unit == AngleUnit ? 1 : 13);
    s.dbQuantity = kvUnit::kvQuantity(fabricRows[i].quantity);
    // The cast gives the branches a common pointer type, as the pressure and angle helpers are
    // different classes.
    s.unitClass = fabricRows[i].unit == Stress ? static_cast<kvUnit::Utilities::UnitBase*>(_pcPressureUnit) : fabricRows[i].unit == AngleUnit ? _pcAngle : nullptr;
    s.setup(this, propertyData2, 0.0, kvUnit::UNIT_NONE,
            fabricRows[i].unit == Stress ? &_vecPressureUnitNames : fabricRows[i].unit == AngleUnit ? &_vecAngleNames : nullptr);
    // The fibre counts are registered straight after Gfrot and so stand before S1 in the property
    // list, the same place they take among the database records.
    if (i == Gfrot)
      for (int k = 0; k < 2; ++k) {
        _n[k].setValueNoEvent(0);
        _n[k].setContainer(this);
        _n[k].setMatPropType(sub);
        _n[k].setCellTypeNoEvent(Integer);
        propertyData2.addProperty(this, nNames[k], nullptr, &_n[k], sub, matApp::Prop_None);
      }
  }
  for (int c = 0; c < Curves; ++c) {
    _curves[c].setValueNoEvent(0);
    _curves[c].setContainer(this);
    _curves[c].setMatPropType(sub);
    _curves[c].setCellTypeNoEvent(Table);
    propertyData2.addProperty(this, sCurveNames[c], nullptr, &_curves[c], sub, matApp::Prop_None);
  }
  // Comes last because the tables are titled with _pcName, which has to be set by then.
  initGphEditor();
}

void AnisotropicFabric::initGphEditor() {
  // Without a units hub a fixed unit type is used, so the tables can be built before any unit
  // system exists.
  const kvUnit::UnitType stress =
      kvUnit::UnitsHub::_pcSingleton ? kvUnit::UnitsHub::_pcSingleton->getDefaultUnitType(kvUnit::kvQuantity(13)) : kvUnit::UnitType(51);
  for (int c = 0; c < Curves; ++c) {
    // The two shear curves run over an angle, the other four over a strain, which gives their
    // first columns different quantities.
    const bool angle = c == 2 || c == 5;
    kvGph::EditorCoreTable::Quantities q{kvUnit::kvQuantity(angle ? 1 : 126), kvUnit::kvQuantity(128)};
    kvGph::EditorCoreTable::Units u{kvUnit::UNIT_DIMENSIONLESS, stress};
    kvGph::EditorCoreTable::Deps d{kvGph::VariableDependency(1), kvGph::VariableDependency(2)};
    kvGph::EditorCoreTable table(std::string(_pcName), kvGph::TableDataSrcType(1), q, u, d, {});
    // Stops at the shorter column: four strains with three stresses give three rows.
    for (std::size_t i = 0; i < _x[c].size() && i < _y[c].size(); ++i)
      table.setDataByRow(int(i), -1, std::vector<double>{_x[c][i], _y[c][i]});
    auto* data = new kvGph::EditorCoreData(kvGph::TableDataSrcType(1));
    data->setTableData(table);
    setSubTable(sCurveNames[c], data);
  }
}

// Returns null for a null or unknown name, so callers have to test the result before using it.
kvGph::EditorCoreData* AnisotropicFabric::getCoreTableData(const char* subName) {
  if (!subName) return nullptr;
  auto it = _mapSubTableData.find(subName);
  return it == _mapSubTableData.end() ? nullptr : it->second;
}

bool AnisotropicFabric::extractDataFromCoreTable() {
  for (int c = 0; c < Curves; ++c) {
    kvGph::EditorCoreData* t = getCoreTableData(sCurveNames[c]);
    // Stops at the first curve that has no table. Curves before it have already been taken over by
    // then, so false does not mean that the vectors are unchanged.
    if (!t || !t->getTable()) return false;
    std::vector<double> x, y;
    for (int r = 0; r < t->rowCount(); ++r) {
      const double a = t->getDblValByRowColumn(r, 0), b = t->getDblValByRowColumn(r, 1);
      // A row with just one blank cell is kept, with the unset marker in that column, so both
      // columns stay equally long.
      if (isUnset(a) && isUnset(b)) continue;  // the blank entry row
      x.push_back(a);
      y.push_back(b);
    }
    _x[c] = x;
    _y[c] = y;
  }
  return true;
}

bool AnisotropicFabric::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                                               std::vector<double>& xs, std::vector<double>& ys) {
  // The outputs are cleared before the name is looked at, so a refused name leaves 0 and two empty
  // vectors, not old values.
  value = 0;
  xs.clear();
  ys.clear();
  if (!subName) return false;
  for (int i = 0; i < Count; ++i)
    if (std::strcmp(subName, fabricRows[i].name) == 0) {
      cellType = Float;
      value = _slots[i].current();
      return true;
    }
  for (int k = 0; k < 2; ++k)
    if (std::strcmp(subName, nNames[k]) == 0) {
      cellType = Integer;
      value = double(_n[k].getValue());
      return true;
    }
  for (const char* n : sCurveNames)
    if (std::strcmp(subName, n) == 0) {
      // Only the cell type is reported for a curve; xs and ys stay empty, and the points are found
      // through getCoreTableData.
      cellType = Table;
      return true;
    }
  return false;
}

SeparatorVariantType AnisotropicFabric::getPropertyCellType(kvUnit::kvQuantity quantity, const char*) const {
  // Goes by the quantity alone and ignores the name.
  switch (int(quantity)) {
    case 126:
    case 128:
    case 1: return Table;
    case 887:
    case 888:
    case 930:
    case 314:
    case 315:
    case 316: return Float;
    default: return SeparatorVariantType(0);
  }
}

bool AnisotropicFabric::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                             kvGph::TableChangePropAspect aspect, SeparatorVariantType, double value,
                                             kvUnit::UnitType) {
  if (int(quantity) == 8) return false;
  _bTableSync = false;
  bool result = true;
  // A null name, the heading and the curve quantities 126, 128 and 1 are accepted without any
  // change here. Every other name must belong to a constant in the list below.
  if (subName && std::strcmp(subName, _pcName) != 0 && int(quantity) != 126 && int(quantity) != 128 && int(quantity) != 1) {
    result = false;
    // Only these six constants can be edited from the table: "Damping Coefficient Df", for one,
    // gives false. For a listed name, an aspect other than 2 returns true but leaves the value
    // alone.
    for (int i : {E1, B1, E2, B2, G0, GT})
      if (std::strcmp(subName, fabricRows[i].name) == 0) {
        if (int(aspect) == 2) _slots[i].value.setValue(value);
        result = true;
      }
  }
  _bTableSync = true;
  return result;
}

void AnisotropicFabric::onChanged(const matApp::Property* changed) {
  if (changed == &_propSuppress && !_propSuppress.getValue()) {
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  // Unitless constants are left out because there is no helper to convert them with.
  for (ParameterSlot& s : _slots)
    if (s.unitClass && changed == &s.unit) onUnitsChanged(changed, s.value, s.unit, s.unitClass, nullptr, -1);
  MyMaterialProperty::onChanged(changed);
}

void AnisotropicFabric::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) {
  for (ParameterSlot& s : _slots)
    if (int(s.dbQuantity) == int(quantity)) {
      // A unitless constant is assigned as dimensionless whatever unit the record names. For the
      // others a failed assignment leads to the warning.
      if (!s.assign(value, s.unitClass ? unit : kvUnit::UNIT_DIMENSIONLESS))
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: material database: property \"%s\": \"%s\" is given in a unit of another kind; it is left as "
            "it was.\n",
            _pcName, s.name);
      return;
    }
  // The counts use the quantities 1048 and 1049, which lie between Gfrot (1047) and S1 (1050) and
  // belong to no slot.
  for (int k = 0; k < 2; ++k)
    if (int(quantity) == 1048 + k) {
      long n = 0;
      if (fibreCount(value, n))
        _n[k].setValueNoEvent(n);
      else
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: material database: property \"%s\": the fibre count %g is no integer; it is left as it was.\n",
            _pcName, value);
    }
}

void AnisotropicFabric::setPropertyValueUnit(kvUnit::kvQuantity quantity, const std::vector<double>& values,
                                             kvUnit::UnitType unit) {
  // Stresses given in a stress unit (a file written in another unit system) come into the
  // current system's, the unit of the curve tables; a number without unit is taken as it stands.
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const bool convert = hub && _pcPressureUnit->converts(unit);
  for (int c = 0; c < Curves; ++c) {
    // One call fills one column, as no quantity occurs in both lists. The columns of a curve can
    // therefore differ in length until its second record has arrived, and the tables show neither
    // before initGphEditor runs again.
    if (int(quantity) == curveXQ[c]) _x[c] = values;
    if (int(quantity) == curveYQ[c]) _y[c] = convert ? hub->convertToDefaultUnit(qStress, values, unit) : values;
  }
}

void AnisotropicFabric::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const AnisotropicFabric*>(&other)) {
    // The angle helper is not copied: each object creates its own and deletes it in its
    // destructor.
    for (int i = 0; i < Count; ++i) _slots[i].copyFrom(o->_slots[i]);
    for (int k = 0; k < 2; ++k) _n[k] = o->_n[k];
    for (int c = 0; c < Curves; ++c) {
      _curves[c] = o->_curves[c];
      _x[c] = o->_x[c];
      _y[c] = o->_y[c];
    }
  }
  MyMaterialProperty::deepCopy(other);
}

void AnisotropicFabric::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                                          unsigned& count) {
  // Takes edits made in the curve tables into _x and _y before writing. If a table cannot be read,
  // no record at all is written.
  if (!extractDataFromCoreTable()) return;
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  for (int i : {E1, B1, E2, B2, Flex, G0, GT, AT, Gsh, Df, Ds, Gfrot})
    saveMetaPropParameter(doc, element, _slots[i].dbQuantity, _slots[i].value.getValue(), _slots[i].selectedUnit(), ids, count);
  for (int k = 0; k < 2; ++k)
    saveMetaPropParameter(doc, element, kvUnit::kvQuantity(1048 + k), double(_n[k].getValue()), kvUnit::UNIT_DIMENSIONLESS,
                          ids, count);
  // These four have no unit helper, so they are written as dimensionless without asking the slot
  // for a unit.
  for (int i : {S1, S2, Flex1, Flex2})
    saveMetaPropParameter(doc, element, _slots[i].dbQuantity, _slots[i].value.getValue(), kvUnit::UNIT_DIMENSIONLESS, ids, count);
  // The curves keep every digit, like every other record, and their stresses their unit.
  for (int c = 0; c < Curves; ++c) {
    const kvUnit::UnitType stress = curveStressUnit(c);
    saveMetaPropParameter(doc, element, kvUnit::kvQuantity(curveXQ[c]), _x[c], kvUnit::UNIT_DIMENSIONLESS, ids, count);
    // A curve without a recognised stress unit is saved as dimensionless, and on reading its
    // numbers are then taken unconverted.
    saveMetaPropParameter(doc, element, kvUnit::kvQuantity(curveYQ[c]), _y[c],
                          stress == kvUnit::UNIT_NONE ? kvUnit::UNIT_DIMENSIONLESS : stress, ids, count);
  }
}

void AnisotropicFabric::resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) {
  // The records have to be read before the tables are rebuilt, since initGphEditor copies _x and
  // _y as they are at that moment.
  resumeMetaPropParameter(version, doc, element);
  initGphEditor();
}

kvUnit::UnitType AnisotropicFabric::curveStressUnit(int c) {
  kvGph::EditorCoreData* table = getCoreTableData(sCurveNames[c]);
  // Column 1 holds the stresses. A unit that is not a pressure counts as none, just as a curve
  // without a table does.
  const kvUnit::UnitType unit = table && table->getTable() ? table->getUnitByColumn(1) : kvUnit::UNIT_NONE;
  return _pcPressureUnit->converts(unit) ? unit : kvUnit::UNIT_NONE;
}

std::vector<double> AnisotropicFabric::deckStresses(int c) {
  // The stresses are in the unit the curve's table shows; the deck takes them in its own, as it
  // takes the moduli.
  const kvUnit::UnitType unit = curveStressUnit(c);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // With no hub or no known unit there is nothing to convert from, so the stresses go out as
  // stored.
  if (!hub || unit == kvUnit::UNIT_NONE) return _y[c];
  // Conversion takes two steps, from the table's unit to the current system's and from there to
  // the deck's. The lambda applies the same two steps to a single stress.
  return DeckUnits::noted(
      _y[c], DeckUnits::inDeckUnit(qStress, hub->convertToDefaultUnit(qStress, _y[c], unit)),
      [&](double x) {
        return DeckUnits::inDeckUnit(qStress, hub->convertToDefaultUnit(qStress, x, unit));
      },
      _pcName, sCurveNames[c]);
}

bool AnisotropicFabric::writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) {
  double rho = 0;
  // The parent is tested first because the function numbers are drawn from it further down. This
  // check and the next come before any output, so a refused law leaves no half-written block in
  // the deck.
  if (!_pcParentMat || !materialConstant(*this, MatPropertyType::Density, "Density", rho))
    return writerError(data, *this, "the fabric law needs a constant density");
  // The point loop below runs over the length of _x[c] and reads a stress at each index, so
  // unequal columns must be stopped here.
  for (int c = 0; c < Curves; ++c)
    if (_x[c].size() != _y[c].size())
      return writerError(data, *this, std::string("the curve \"") + sCurveNames[c] + "\" has columns of unequal length");
  auto v = [&](Constant c) { return _slots[c].current(); };
  // A constant left blank goes out as a blank field, which the starter reads as its default, not
  // as the unset marker's 7.9e-31.
  auto f = [&](Constant c) { return isUnset(_slots[c].value.getValue()) ? field("", 20) : field(v(c)); };
  // A blank angle must skip the conversion and is written as an empty field, as the other blank
  // constants are.
  const bool blankAlpha = isUnset(_slots[AT].value.getValue());
  const double alphaT = kvUnit::UnitsHub::_pcSingleton && !blankAlpha
                            ? kvUnit::UnitsHub::_pcSingleton->convertFromDefaultUnit(kvUnit::kvQuantity(1), v(AT), kvUnit::UnitType(302))
                            : v(AT);
  out << "/MAT/LAW58/" << data.materialId << "/" << data.unitId << "\n" << DeckText::cleanName(data.materialName) << "\n";
  out << "#" << field("Density", 19) << "\n" << field(rho) << "\n";
  // The "#" takes up one column, so the first heading is 19 wide and lines up with the 20-wide
  // number beneath it.
  out << "#" << field("E1", 19) << field("B1") << field("E2") << field("B2") << field("Flex") << "\n";
  out << f(E1) << f(B1) << f(E2) << f(B2) << f(Flex) << "\n";
  out << "#" << field("G0", 19) << field("GT") << field("AlphaT") << field("Gsh") << field("Sensor_ID") << "\n";
  // The sensor number is always written as 0, and ZeroStress further down as 1.
  out << f(G0) << f(GT) << (blankAlpha ? field("", 20) : field(alphaT)) << f(Gsh) << field("0") << "\n";
  out << "#" << field("Df", 19) << field("Ds") << field("Gfrot") << field("ZeroStress", 40) << "\n";
  out << f(Df) << f(Ds) << f(Gfrot) << field("1", 40) << "\n";
  out << "#" << field("N1", 9) << field("N2", 10) << field("S1") << field("S2") << field("Flex1") << field("Flex2") << "\n";
  // The two counts are 10 wide and together fill one 20-wide field, so with the four numbers after
  // them the line comes to 100 columns.
  out << field(std::to_string(_n[0].getValue()), 10) << field(std::to_string(_n[1].getValue()), 10) << f(S1) << f(S2)
      << f(Flex1) << f(Flex2) << "\n";
  unsigned ids[Curves];
  // A number is drawn for each of the six curves, empty ones included, so writing the law always
  // uses up six.
  for (unsigned& id : ids) id = _pcParentMat->genFuncID();
  for (int c = 0; c < 3; ++c)
    if (!_x[c].empty()) {
      const std::string k = std::to_string(c + 1);
      out << "#" << field("fct_ID" + k, 9) << field("Fscale" + k) << "\n";
      out << field(std::to_string(ids[c]), 10) << field(1.0) << "\n";
    }
  // The unloading curves share a single line, written as soon as one of them has points, while
  // each loading curve has a line of its own.
  if (!_x[3].empty() || !_x[4].empty() || !_x[5].empty()) {
    out << "#" << field("fct_ID4", 9) << field("fct_ID5", 10) << field("Fscale4") << field("Fscale5") << field("fct_ID6", 10)
        << field("Fscale6") << "\n";
    out << field(std::to_string(ids[3]), 10) << field(std::to_string(ids[4]), 10) << field(1.0) << field(1.0)
        << field(std::to_string(ids[5]), 10) << field(1.0) << "\n";
  }
  for (int c = 0; c < Curves; ++c) {
    if (_x[c].empty()) continue;
    const std::vector<double> stresses = deckStresses(c);
    // The number is the one written in the law's fct_ID field, which ties the curve to the law.
    // Curves without points get no block.
    out << "/FUNCT/" << ids[c] << "\n" << curveTitles[c] << "\n";
    out << "#" << field(curveHeads[c], 19) << field("true stress") << "\n";
    // Only the stresses have been converted for the deck; strains and angles are written as they
    // are stored.
    for (std::size_t i = 0; i < _x[c].size(); ++i) out << field(_x[c][i]) << field(stresses[i]) << "\n";
  }
  // A comment line in the deck that marks off its columns in tens.
  out << "#---1----|----2----|----3----|----4----|----5----|----6----|----7----|----8----|----9----|---10----|\n";
  out.flush();
  return true;
}

}  // namespace kvMat
