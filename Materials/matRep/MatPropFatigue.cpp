/*
 * Holds fatigue data in three kinds of property: two headings for alternating stress, and a group
 * of six strain-life parameters. The stress kinds share tableRowAspect for editor changes and ask
 * the parent material about exclusions when suppression is lifted. The strain-life class is driven
 * by the rows table, whose index ties a name and a quantity number to a slot, an initial value and
 * an editor column. Its constructor stores the arguments, initialize loads them into the slots,
 * and initGphEditor then builds the editor table from what the slots accepted.
 */
#include "MatPropFatigue.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Console.h"
#include "EditorCoreData.h"
#include "MyMaterial.h"
#include "Pressure.h"
#include "UnitsHub.h"

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(AlternatingStressMeanStress, "kvMat::AlternatingStressMeanStress")
KV_MAT_PROPERTY_SOURCE(AlternatingStressRRatio, "kvMat::AlternatingStressRRatio")
KV_MAT_PROPERTY_SOURCE(StrainLifeParameters, "kvMat::StrainLifeParameters")

const char* AlternatingStressMeanStress::sInterpolation = "Interpolation";
// The null entry ends the list, which is handed over without a length. The position of a text is
// the number that is stored.
const char* AlternatingStressMeanStress::InterpoEnums[4] = {"Linear", "Semi-Log", "Log-Log", nullptr};
const char* StrainLifeParameters::_sDisplayCurveType = "Display Curve Type";
// Position 0 or 1 is what the database file stores as the index, so reordering the texts would
// change the meaning of saved files.
const char* StrainLifeParameters::_sDisplayCurveEnums[3] = {"Strain-Life", "Cyclic Stress-Strain", nullptr};

namespace {

// One type for the entries below a heading, as opposed to the heading itself, which is registered
// under the property's own type.
constexpr MatPropertyType subParameter = MatPropertyType(2001);

// The scheme's cell-type handling of the two table-valued rows: only the class's own name (or
// none) and aspect 1 change anything.
bool tableRowAspect(MyMaterialProperty& p, bool& sync, kvUnit::kvQuantity quantity, const char* subName,
                    kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType) {
  if (int(quantity) == 8) return false;
  // sync refers to the caller's own flag, so it is off while the cell type is being set and on
  // again before the result is returned. Quantity 8 leaves before the flag is touched.
  sync = false;
  // Stays true for a name that is not the heading's: nothing is changed, and that does not count
  // as a failure.
  bool result = true;
  if (!subName || std::strcmp(subName, p.getName()) == 0) {
    if (int(aspect) == 1)
      p.setSeperatorCellType(cellType);
    else
      result = false;
  }
  sync = true;
  return result;
}

}  // namespace

// ---- alternating stress against mean stress

AlternatingStressMeanStress::AlternatingStressMeanStress() { initialize(); }
AlternatingStressMeanStress::AlternatingStressMeanStress(const std::vector<double>&,
                                                         const std::vector<std::vector<double>>&, unsigned) {
  initialize();
}

// Registers the heading, the suppression box and the interpolation choice under the same property
// type. They are told apart by name and by cell type.
void AlternatingStressMeanStress::initialize() {
  _uiCategory = 8;
  _eMatPropType = MatPropertyType::AlternatingStressMeanStress;
  _eCellType = Table;
  _pcName = "Alternating stress mean stress";
  _pcTooltip = _pcName;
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
  _interpolation.setEnums(InterpoEnums);
  // Index 2 is Log-Log in InterpoEnums, which makes it the initial choice. The list has to be set
  // before an index into it.
  _interpolation.setValueNoEvent(2);
  _interpolation.setContainer(this);
  _interpolation.setMatPropType(_eMatPropType);
  _interpolation.setCellTypeNoEvent(Enumeration);
  propertyData2.addProperty(this, sInterpolation, nullptr, &_interpolation, _eMatPropType, matApp::Prop_None);
}

// Null or the property's own name gives the heading's current cell type. The interpolation entry
// is not answered here and gives 0, like other names.
SeparatorVariantType AlternatingStressMeanStress::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  if (subName && std::strcmp(subName, _pcName) != 0) return SeparatorVariantType(0);
  return getSeparatorCellType();
}

bool AlternatingStressMeanStress::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                                       kvGph::TableChangePropAspect aspect,
                                                       SeparatorVariantType cellType, double, kvUnit::UnitType) {
  return tableRowAspect(*this, _bTableSync, quantity, subName, aspect, cellType);
}

// Only the interpolation choice is this class's own to copy; the rest is left to the base. An
// object of another class contributes just the base part.
void AlternatingStressMeanStress::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const AlternatingStressMeanStress*>(&other))
    _interpolation.setValueNoEvent(o->_interpolation.getValue());
  MyMaterialProperty::deepCopy(other);
}

void AlternatingStressMeanStress::onChanged(const matApp::Property* changed) {
  if (changed == &_propSuppress && !_propSuppress.getValue()) {
    // Without a parent material there are no other properties to exclude, and the base class is
    // not called either.
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  MyMaterialProperty::onChanged(changed);
}

// ---- alternating stress against R-ratio

AlternatingStressRRatio::AlternatingStressRRatio() {
  _uiCategory = 8;
  _eMatPropType = MatPropertyType::AlternatingStressRRatio;
  _eCellType = Table;
  _pcName = "Alternating stress R-ratio";
  _pcTooltip = _pcName;
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Table);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
}

// Reads the type from the separator, so a change made through changePropertyAspect shows up here.
SeparatorVariantType AlternatingStressRRatio::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  if (subName && std::strcmp(subName, _pcName) != 0) return SeparatorVariantType(0);
  return getSeparatorCellType();
}

// The number and the unit are ignored: the heading accepts only a new cell type.
bool AlternatingStressRRatio::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                                   kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                                                   double, kvUnit::UnitType) {
  return tableRowAspect(*this, _bTableSync, quantity, subName, aspect, cellType);
}

void AlternatingStressRRatio::onChanged(const matApp::Property* changed) {
  // Reacts to suppression being lifted, not to its being set, because only an active property can
  // clash with others in the material.
  if (changed == &_propSuppress && !_propSuppress.getValue()) {
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  MyMaterialProperty::onChanged(changed);
}

// ---- strain-life parameters

namespace {
// Describes one strain-life parameter. stress tells whether it has a selectable pressure unit; the
// others are dimensionless.
struct Row {
  const char* name;
  int quantity;
  bool stress;
};
// The order is the index used for _slots, _dInitial, the constructor's list and the editor
// columns. Moving a row means moving its entry in the constructor as well.
const Row rows[StrainLifeParameters::Count] = {{"Strength Coefficient", 201, true},
                                               {"Strength Exponent", 202, false},
                                               {"Ductility Coefficient", 203, false},
                                               {"Ductility Exponent", 204, false},
                                               {"Cyclic Strength Coefficient", 205, true},
                                               {"Cyclic Strain Hardening Exponent", 206, false}};
// Finds the index for a quantity number, 203 giving 2 for example, or -1 when the number is not in
// the table.
int slotOf(int quantity) {
  for (int i = 0; i < StrainLifeParameters::Count; ++i)
    if (rows[i].quantity == quantity) return i;
  return -1;
}
// A null name matches nothing and gives -1, so callers need no test of their own.
int slotOf(const char* name) {
  for (int i = 0; i < StrainLifeParameters::Count; ++i)
    if (name && std::strcmp(name, rows[i].name) == 0) return i;
  return -1;
}
}  // namespace

// Unlike the conductivities, the parameters start at 0.0 and not at the unset marker.
StrainLifeParameters::StrainLifeParameters()
    : StrainLifeParameters(0, 0.0, kvUnit::UnitType(51), 0.0, 0.0, 0.0, 0.0, kvUnit::UnitType(51), 0.0) {}

StrainLifeParameters::StrainLifeParameters(int displayCurve, double strengthCoefficient, kvUnit::UnitType strengthUnit,
                                           double strengthExponent, double ductilityCoefficient,
                                           double ductilityExponent, double cyclicStrengthCoefficient,
                                           kvUnit::UnitType cyclicUnit, double cyclicHardeningExponent) {
  _iInitialCurve = displayCurve;
  // Puts the arguments into the order of rows; the units are left out because only two of the six
  // values have one.
  const double v[Count] = {strengthCoefficient, strengthExponent, ductilityCoefficient, ductilityExponent,
                           cyclicStrengthCoefficient, cyclicHardeningExponent};
  for (int i = 0; i < Count; ++i) _dInitial[i] = v[i];
  // Two units serve six parameters: entry 0 belongs to the strength coefficient (row 0) and entry
  // 1 to the cyclic strength coefficient (row 4).
  _eInitialUnit[0] = strengthUnit;
  _eInitialUnit[1] = cyclicUnit;
  initialize();
}

// Sets up the heading, the suppression box and the curve choice, then the six slots, and ends with
// the editor table, which depends on the slots.
void StrainLifeParameters::initialize() {
  _uiCategory = 8;
  _eMatPropType = MatPropertyType::StrainLifeParameters;
  _eCellType = Group;
  _pcName = "Strain Life Parameters";
  _pcTooltip = _pcName;
  _propSeparator.setValueNoEvent(0.0);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
  _displayCurve.setEnums(_sDisplayCurveEnums);
  // An index other than 1 falls back to 0, so a constructor argument of 5 selects Strain-Life and
  // not an entry past the list.
  _displayCurve.setValueNoEvent(_iInitialCurve == 1 ? 1 : 0);
  _displayCurve.setContainer(this);
  _displayCurve.setMatPropType(subParameter);
  _displayCurve.setCellTypeNoEvent(Float);
  propertyData2.addProperty(this, _sDisplayCurveType, nullptr, &_displayCurve, subParameter, matApp::Prop_None);
  for (int i = 0; i < Count; ++i) {
    ParameterSlot& s = _slots[i];
    s.name = rows[i].name;
    s.quantity = kvUnit::kvQuantity(rows[i].quantity);
    s.dbQuantity = s.quantity;
    // A null unit class marks a dimensionless parameter. Editing, assignment and onChanged test
    // this pointer to decide whether a unit applies.
    s.unitClass = rows[i].stress ? _pcPressureUnit : nullptr;
    // With i == 0 the first stored unit is used, and for the other stress row, i == 4, the second.
    // The dimensionless rows get neither a unit nor a list.
    s.setup(this, propertyData2, _dInitial[i], rows[i].stress ? _eInitialUnit[i == 0 ? 0 : 1] : kvUnit::UNIT_NONE,
            rows[i].stress ? &_vecPressureUnitNames : nullptr);
    // The constructed value as its slot holds it, in the slot's unit (a unit off the selector's
    // list moves to a listed one), for the editor table.
    _dInitial[i] = s.value.getValue();
    if (rows[i].stress) _eInitialUnit[i == 0 ? 0 : 1] = s.selectedUnit();
  }
  // Must follow the loop, since the table is built from the initial values and units as the loop
  // has just corrected them.
  initGphEditor();
}

// Builds a table with a single row: one leading column and one column per parameter. Quantities,
// units, dependencies and values are parallel lists, so each must grow by one entry per parameter.
void StrainLifeParameters::initGphEditor() {
  kvGph::EditorCoreTable::Quantities quantities{kvUnit::kvQuantity(8)};
  kvGph::EditorCoreTable::Units units{kvUnit::UnitType(32)};
  kvGph::EditorCoreTable::Deps deps{kvGph::VariableDependency(1)};
  // The leading column has no value of its own, so its cell is unset. With the six parameters the
  // row has seven cells.
  std::vector<double> row{unsetValue()};
  for (int i = 0; i < Count; ++i) {
    quantities.push_back(kvUnit::kvQuantity(rows[i].quantity));
    // A stress column is in the unit its value was given in (the library's steel built in MPa
    // gives 920, which is no 920 Pa).
    units.push_back(rows[i].stress ? _eInitialUnit[i == 0 ? 0 : 1] : kvUnit::UNIT_DIMENSIONLESS);
    // Marks the parameter columns differently from the leading one, which got 1.
    deps.push_back(kvGph::VariableDependency(2));
    row.push_back(_dInitial[i]);
  }
  kvGph::EditorCoreTable table(std::string(_pcName), kvGph::TableDataSrcType(1), quantities, units, deps, {});
  table.setDataByRow(0, -1, row);
  // Without a table object to receive it, the new table is simply dropped.
  if (_pcCoreTableData) _pcCoreTableData->setTableData(table);
}

// Tries the heading, then the curve choice, then the six parameters; a name that fits none of them
// gives 0.
SeparatorVariantType StrainLifeParameters::getPropertyCellType(kvUnit::kvQuantity, const char* subName) const {
  if (!subName || std::strcmp(subName, _pcName) == 0) return getSeparatorCellType();
  if (std::strcmp(subName, _sDisplayCurveType) == 0) return _displayCurve.getCellType();
  const int i = slotOf(subName);
  return i < 0 ? SeparatorVariantType(0) : _slots[i].value.getCellType();
}

bool StrainLifeParameters::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                                                  std::vector<double>&, std::vector<double>&) {
  if (!subName) return false;
  // Set before the search, so an unknown name also leaves Float in cellType. Only the result tells
  // whether value was filled.
  cellType = Float;
  const int i = slotOf(subName);
  if (i < 0) return false;
  value = _slots[i].current();
  return true;
}

// Routes an editor change by name to the heading, the curve choice or a parameter. Each accepts
// its own aspects: the heading 1, the curve 1 and 2, a stress parameter 1 to 3, a dimensionless
// one 1 and 2.
bool StrainLifeParameters::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                                kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                                                double value, kvUnit::UnitType unit) {
  if (int(quantity) == 8) return false;
  // Kept false until the change is done and set back before the single return below, so each
  // branch sets result instead of returning.
  _bTableSync = false;
  bool result = true;
  const int a = int(aspect);
  if (!subName || std::strcmp(subName, _pcName) == 0) {
    if (a == 1) setSeperatorCellType(cellType);
    else result = false;
  } else if (std::strcmp(subName, _sDisplayCurveType) == 0) {
    if (a == 1) {
      // For aspect 2 below, the number is tested before it is converted, because turning NaN or a
      // huge value into a long is undefined. The fraction is cut off: 1.7 selects entry 1.
      _displayCurve.setCellType(cellType);
    } else if (a == 2) {
      // An index from the editor: a number that names no item leaves the choice alone.
      if (std::isfinite(value) && value >= 0 && value < 2) _displayCurve.setValueNoEvent(long(value));
      else result = false;
    } else {
      result = false;
    }
  } else if (const int i = slotOf(subName); i >= 0) {
    if (a == 1) _slots[i].value.setCellType(cellType);
    else if (a == 2) _slots[i].value.setValueNoEvent(value);
    else if (a == 3 && _slots[i].unitClass) {
      // The selector takes a position in the unit list. An unlisted unit is ignored, and the
      // result stays true.
      if (_slots[i].isUnitListed(unit)) _slots[i].unit.setValue(long(_slots[i].unitClass->GetEnumIndex(unit)));
    } else result = false;
  }
  _bTableSync = true;
  return result;
}

// Takes a value by its quantity number; a number outside the table is ignored without a message.
void StrainLifeParameters::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) {
  const int i = slotOf(int(quantity));
  if (i < 0) return;
  // For a dimensionless parameter the given unit is replaced, so it cannot cause a refusal. For a
  // stress parameter the unit counts, and a refusal leads to the warning.
  if (!_slots[i].assign(value, _slots[i].unitClass ? unit : kvUnit::UNIT_DIMENSIONLESS))
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: material database: property \"%s\": \"%s\" is given in a unit that is no stress; it is left as "
        "it was.\n",
        _pcName, rows[i].name);
}

void StrainLifeParameters::onChanged(const matApp::Property* changed) {
  for (ParameterSlot& s : _slots)
    if (s.unitClass && changed == &s.unit) {
      // A negative index means that one side of the change names no unit, so there is nothing to
      // convert between. The method then ends without calling the base class.
      if (s.unit.getIndexFrom() < 0 || s.unit.getIndexTo() < 0) return;
      // No editor table is passed, so only the slot's number takes part in the change of unit.
      onUnitsChanged(changed, s.value, s.unit, s.unitClass, nullptr, -1);
    }
  MyMaterialProperty::onChanged(changed);
}

// The curve choice and the six slots come from an object of the same class; the base part is
// copied in either case.
void StrainLifeParameters::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const StrainLifeParameters*>(&other)) {
    _displayCurve.setValueNoEvent(o->_displayCurve.getValue());
    for (int i = 0; i < Count; ++i) _slots[i].copyFrom(o->_slots[i]);
  }
  MyMaterialProperty::deepCopy(other);
}

void StrainLifeParameters::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                                             unsigned& count) {
  // The parameters are written whatever cell type the heading was given: the heading holds no
  // value, and a file without them would lose what the user entered.
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  QDomElement q = doc.createElement("Qualifier");
  q.setAttribute("name", _sDisplayCurveType);
  // The index and the text are both written, but resumePropertyMatDB reads only the index.
  q.setAttribute("index", QString::number(_displayCurve.getValue()));
  q.appendChild(doc.createTextNode(_displayCurve.getValueAsString()));
  element.appendChild(q);
  // Each parameter is saved with the unit selected at the moment, so the number is written as it
  // stands.
  for (ParameterSlot& s : _slots)
    saveMetaPropParameter(doc, element, s.dbQuantity, s.value.getValue(), s.selectedUnit(), ids, count);
}

void StrainLifeParameters::resumePropertyMatDB(int version, const QDomDocument& doc, const QDomElement& element) {
  // The display curve comes back with its parameters (an index outside the list is ignored).
  QDomElement q = element.firstChildElement("Qualifier");
  // A file without this element leaves the curve choice alone and gives no warning.
  if (!q.isNull()) {
    bool ok = false;
    const int index = q.attribute("index").trimmed().toInt(&ok);
    // ok guards against text that is no number, for which toInt returns 0 and would otherwise pass
    // as a valid index.
    if (ok && (index == 0 || index == 1))
      _displayCurve.setValueNoEvent(index);
    else
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material database: property \"%s\": the display curve index is outside its list; the "
          "choice is left as it was.\n",
          _pcName);
  }
  // Reading the parameters is left to the base class, and it happens even when the curve index was
  // refused.
  MyMaterialProperty::resumePropertyMatDB(version, doc, element);
}

}  // namespace kvMat
