/*
 * Holds thermal conductivity as a material property, either one value or temperature table for the
 * whole material, or one constant per axis, and prints it into solver input. The isotropic class
 * leaves storage to ScalarProperty, and its writers fetch the value by name, test it, and then
 * print it or report through writerError. The orthotropic class keeps three slots that share one
 * unit object. Editor edits, database values and direct assignments end up in those slots, and
 * onChanged carries slot changes on to the editor tables. initialize has to run before the slots
 * are used, since it gives them their names and units.
 */
#include "MatPropConductivity.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Console.h"
#include "DeckUnits.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "MyMaterial.h"
#include "ThermalConductivity.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

// Shared by both conductivity classes. The three axes have the same quantity here and are told
// apart by dbQuantity instead.
constexpr kvUnit::kvQuantity qConductivity = kvUnit::kvQuantity(163);

// Each call creates a new object. The orthotropic class keeps the one it gets and deletes it
// itself.
kvUnit::Utilities::UnitBase* conductivityUnits() { return new kvUnit::Utilities::ThermalConductivity; }

}  // namespace

// ---- isotropic (570)

KV_MAT_PROPERTY_SOURCE(IsotropicThermalConductivity, "kvMat::IsotropicThermalConductivity")
const char* IsotropicThermalConductivity::sThermalConductivity = "Thermal Conductivity";

// The descriptor is a local static, so it is built on the first call and shared by reference
// afterwards. That makes it usable from a constructor that runs before this file's other statics
// are set up.
const ScalarForm& IsotropicThermalConductivity::scalarForm() {
  static const ScalarForm form{MatPropertyType::IsotropicThermalConductivity,
                               "Isotropic Thermal Conductivity",
                               "Isotropic Thermal Conductivity",
                               17,
                               qConductivity,
                               &conductivityUnits,
                               {"Thermal Conductivity"},
                               true,
                               2,
                               {},
                               true,
                               &propertyData2};
  return form;
}

// Without arguments the property starts from the unset marker and no unit, not from zero, so a
// value nobody entered can be told from an entered 0.
IsotropicThermalConductivity::IsotropicThermalConductivity()
    : IsotropicThermalConductivity(Float, unsetValue(), kvUnit::UNIT_NONE) {}

IsotropicThermalConductivity::IsotropicThermalConductivity(SeparatorVariantType cellType,
                                                           double value, kvUnit::UnitType unit)
    : ScalarProperty(scalarForm(), value, unit, cellType) {
  // Called here rather than left to the base constructor, because a virtual call made during base
  // construction would not reach an override in this class.
  initialize();
}

namespace {

// Result of one lookup by name. When ok is true, cell tells which part counts: value for Float,
// otherwise the parallel rows t (temperature) and v (conductivity).
struct Values {
  bool ok = false;
  SeparatorVariantType cell{};
  double value = 0;
  std::vector<double> t, v;
};

// The value for a writer: a usable constant or complete rows; else the reason.
std::string problemOf(const Values& q) {
  // Tested first, because after a failed lookup the other members say nothing about the property.
  // An empty string as the final result means the value can be written.
  if (!q.ok) return "the value is neither a constant nor a table";
  if (q.cell == Float) return ScalarProperty::usable(q.value) ? std::string() : "the value is not set";
  return deckRowsProblem(q.t, q.v);
}

}  // namespace

// The value is checked before the first character is printed, so a refused property leaves no
// keyword without data in the deck.
bool IsotropicThermalConductivity::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  Values q;
  q.ok = getPropertyValueByName(sThermalConductivity, q.cell, q.value, q.t, q.v);
  const std::string problem = problemOf(q);
  if (!problem.empty()) return writerError(data, *this, problem);
  out << abaKeywordIndent << "*Conductivity, Type=ISO\n";
  if (q.cell == Float) {
    out << abaDataIndent << deckNumber(q.value) << "\n";
  } else {
    // The dependent value goes first and the temperature second, the reverse of the order in which
    // the lookup returns them: a row with t = 20 and v = 45 is printed as 45, then 20.
    for (std::size_t i = 0; i < q.t.size(); ++i)
      out << abaDataIndent << deckNumber(q.v[i]) << ", " << deckNumber(q.t[i]) << "\n";
  }
  out.flush();
  return true;
}

// Uses the same lookup and checks as the Abaqus writer, so both refuse the same values. Only the
// text that follows differs.
bool IsotropicThermalConductivity::writeToElmer(std::ofstream& out, const MaterialWriterDS& data) {
  Values q;
  q.ok = getPropertyValueByName(sThermalConductivity, q.cell, q.value, q.t, q.v);
  const std::string problem = problemOf(q);
  if (!problem.empty()) return writerError(data, *this, problem);
  if (q.cell == Float) {
    out << "  Heat Conductivity = " << deckNumber(q.value) << "\n";
  } else {
    // The table is built as one block of text by elmerTable, which also needs the temperature
    // setting from the writer's data. A constant needs neither.
    out << DeckText::elmerTable("Heat Conductivity", q.t, q.v, true, data.tableTemperature);
  }
  out.flush();
  return true;
}

// ---- orthotropic (571)

KV_MAT_PROPERTY_SOURCE(OrthotropicThermalConductivity, "kvMat::OrthotropicThermalConductivity")
const char* OrthotropicThermalConductivity::sTCX = "Thermal Conductivity X direction";
const char* OrthotropicThermalConductivity::sTCY = "Thermal Conductivity Y direction";
const char* OrthotropicThermalConductivity::sTCZ = "Thermal Conductivity Z direction";

OrthotropicThermalConductivity::OrthotropicThermalConductivity()
    : OrthotropicThermalConductivity(unsetValue(), kvUnit::UNIT_NONE, unsetValue(),
                                     kvUnit::UNIT_NONE, unsetValue(), kvUnit::UNIT_NONE) {}

// The arguments are only parked in _dInitial and _eInitialUnit. initialize moves them into the
// slots once the unit object exists.
OrthotropicThermalConductivity::OrthotropicThermalConductivity(double kx, kvUnit::UnitType unitX,
                                                               double ky, kvUnit::UnitType unitY,
                                                               double kz, kvUnit::UnitType unitZ)
    : _dInitial{kx, ky, kz}, _eInitialUnit{unitX, unitY, unitZ} {
  initialize();
}

// The vector holds raw character arrays, so its own destructor would not free them. The slots
// merely borrow _pcUnit, and it is deleted once, here.
OrthotropicThermalConductivity::~OrthotropicThermalConductivity() {
  for (const char* name : _vecUnitNames) delete[] name;
  delete _pcUnit;
}

// Can run more than once: it releases the previous units, builds new ones and loads the slots from
// the constructor's values again, which discards later edits to them.
void OrthotropicThermalConductivity::initialize() {
  _uiCategory = 17;
  _eMatPropType = MatPropertyType::OrthotropicThermalConductivity;
  _eCellType = Group;
  _pcName = "Orthotropic Thermal Conductivity";
  _pcTooltip = _pcName;
  // On the first run the vector is empty and the pointer is null, so nothing is freed. On a later
  // run this releases the previous set before both are replaced.
  for (const char* name : _vecUnitNames) delete[] name;
  delete _pcUnit;
  _pcUnit = conductivityUnits();
  _vecUnitNames = _pcUnit->getUnitEnums();
  _propSeparator.setValueNoEvent(_dDefaultValue);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  propertyData2.addProperty(this, _pcName, _pcTooltip, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  propertyData2.addProperty(this, _pcName, _pcTooltip, &_propSuppress, _eMatPropType,
                            matApp::Prop_Suppression);
  // This order fixes the meaning of the index: 0 is X, 1 is Y and 2 is Z in the slots, the initial
  // values and the deck line.
  const char* names[3] = {sTCX, sTCY, sTCZ};
  for (int i = 0; i < 3; ++i) {
    _k[i].name = names[i];
    _k[i].quantity = qConductivity;
    // X gets 369, Y 370 and Z 371. resumePropertyMatDB subtracts 369 to get back to the index, so
    // the two places must change together.
    _k[i].dbQuantity = kvUnit::kvQuantity(369 + i);
    // The same unit object serves the three slots, which is why it is created before this loop.
    _k[i].unitClass = _pcUnit;
    _k[i].setup(this, propertyData2, _dInitial[i], _eInitialUnit[i], &_vecUnitNames);
  }
  // Comes last because the editor tables are filled from the slots' values and selected units.
  initGphEditor();
}

// Builds one editor table per direction and files it under the slot's name. onChanged looks the
// table up by that same name when a value changes.
void OrthotropicThermalConductivity::initGphEditor() {
  for (int i = 0; i < 3; ++i)
    setSubTable(_k[i].name,
                createThermalConductivityEditorTableData(_k[i].value.getValue(), _k[i].selectedUnit()));
}

// Compares the text, not the pointer, so a caller may pass its own copy of a name. A null or
// unknown name gives -1, which must be tested before indexing _k.
int OrthotropicThermalConductivity::slotOf(const char* subName) const {
  if (!subName) return -1;
  for (int i = 0; i < 3; ++i)
    if (std::strcmp(subName, _k[i].name) == 0) return i;
  return -1;
}

// The two vectors are never filled, since a direction has no table form. On an unknown name the
// outputs are left untouched.
bool OrthotropicThermalConductivity::getPropertyValueByName(const char* subName,
                                                            SeparatorVariantType& cellType,
                                                            double& value, std::vector<double>&,
                                                            std::vector<double>&) {
  const int i = slotOf(subName);
  if (i < 0) return false;
  cellType = _k[i].value.getCellType();
  // A direction that is not a constant still reports its cell type, but the result is false and
  // value keeps what the caller had in it.
  if (cellType != Float) return false;
  value = _k[i].current();
  return true;
}

// A null name or the property's own name asks for the heading, a direction's name asks for that
// slot, and other names give 0.
SeparatorVariantType OrthotropicThermalConductivity::getPropertyCellType(kvUnit::kvQuantity,
                                                                         const char* subName) const {
  if (!subName || std::strcmp(subName, _pcName) == 0) return getSeparatorCellType();
  const int i = slotOf(subName);
  return i < 0 ? SeparatorVariantType(0) : _k[i].value.getCellType();
}

// The slots are copied only when the other object is of this class, while the base part is copied
// in either case. Copying an object onto itself does nothing.
void OrthotropicThermalConductivity::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const OrthotropicThermalConductivity*>(&other))
    for (int i = 0; i < 3; ++i) _k[i].copyFrom(o->_k[i]);
  MyMaterialProperty::deepCopy(other);
}

namespace {
// A conductivity must be positive along every axis, as the isotropic one. The mark follows every
// change of the number: a unit change leaves a marked number unconverted, so a mark left over
// from a corrected number would read the corrected one in the new unit.
bool markConductivity(matApp::PropertyFloat& k) {
  const double v = k.getValue();
  // An unset number is not marked. Of the set ones, 0 and -5 are marked and 45 is not; the
  // isfinite test is there for positive infinity, which would pass v > 0.
  const bool bad = !isUnset(v) && (!std::isfinite(v) || !(v > 0));
  k.StatusBits.set(matApp::Property::InvalidValue, bad);
  return bad;
}
}  // namespace

// A wrong cell type or an unset number ends the check at once, whereas a bad number lets the loop
// go on so that the later directions get their marks too. With -5, 45 and 0, X and Z are marked
// and the result is Error.
Interface::eKVObjectState OrthotropicThermalConductivity::checkInputs() {
  Interface::eKVObjectState result = Interface::Valid;
  for (ParameterSlot& k : _k) {
    const double v = k.value.getValue();
    if (k.value.getCellType() != Float) return Interface::Error;
    if (isUnset(v)) return Interface::Undefined;
    if (markConductivity(k.value)) result = Interface::Error;
  }
  return result;
}

// Applies one editor change to one direction: aspect 1 sets the cell type, 2 the number and 3 the
// unit. The heading and quantity 8 are refused with false.
bool OrthotropicThermalConductivity::changePropertyAspect(kvUnit::kvQuantity quantity,
                                                          const char* subName,
                                                          kvGph::TableChangePropAspect aspect,
                                                          SeparatorVariantType cellType,
                                                          double value, kvUnit::UnitType unit) {
  if (quantity == kvUnit::kvQuantity(8)) return false;
  if (!subName || std::strcmp(subName, _pcName) == 0) return false;
  const int i = slotOf(subName);
  if (i < 0) return true;
  // While this is false, onChanged does not write to the editor tables, so a change on its way
  // from the editor is not sent back into it. It must be true again before returning.
  _bTableSync = false;
  switch (int(aspect)) {
    case 1: _k[i].value.setCellType(cellType); break;
    case 2:
      _k[i].value.setValueNoEvent(value);
      // The number was set without an event, so the mark is brought up to date here instead of in
      // onChanged.
      markConductivity(_k[i].value);
      break;
    case 3:
      // The selector stores a position in the unit list, not the unit itself. A unit that is not
      // listed has no position and is ignored.
      if (_k[i].isUnitListed(unit)) _k[i].unit.setValue(long(_pcUnit->GetEnumIndex(unit)));
      break;
    default: break;
  }
  _bTableSync = true;
  return true;
}

// Matches dbQuantity, because the three slots share one quantity: 370 reaches only the Y
// direction. Other numbers change nothing.
void OrthotropicThermalConductivity::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value,
                                                          kvUnit::UnitType unit) {
  for (ParameterSlot& k : _k)
    if (k.dbQuantity == quantity) k.assign(value, unit);
}

void OrthotropicThermalConductivity::onChanged(const matApp::Property* changed) {
  // When suppression is lifted, the parent material checks which properties exclude this one.
  // Without a parent there is nothing to check, and the method ends before the base class is told.
  if (changed == &_propSuppress && !_propSuppress.getValue()) {
    if (!_pcParentMat) return;
    _pcParentMat->checkMutualExclusion(_eMatPropType);
  }
  for (ParameterSlot& k : _k) {
    if (changed == &k.value) {
      markConductivity(k.value);
      // The number is mirrored into row 0, column 1 of the direction's table. The guards cover an
      // edit in progress, a missing table and a table without rows.
      if (kvGph::EditorCoreData* table = _bTableSync ? getCoreTableData(k.name) : nullptr)
        if (table->getTable() && table->rowCount() > 0) table->setDataByRowColumn(0, 1, k.value.getValue());
    } else if (changed == &k.unit) {
      // Passes the slot's value along with its unit, so that the number can follow the change of
      // unit. The table takes part only when syncing is on.
      onUnitsChanged(changed, k.value, k.unit, _pcUnit, _bTableSync ? getCoreTableData(k.name) : nullptr,
                     1);
    }
  }
  MyMaterialProperty::onChanged(changed);
}

// The Data element carries just a dash as its text. The numbers follow as one parameter per
// direction, each with its own dbQuantity, and ids and count are passed on from one to the next.
void OrthotropicThermalConductivity::savePropertyMatDB(QDomDocument& doc, QDomElement& element,
                                                       ParameterIdMap& ids, unsigned& count) {
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  for (ParameterSlot& k : _k)
    saveMetaPropParameter(doc, element, k.dbQuantity, k.value.getValue(), k.selectedUnit(), ids, count);
}

void OrthotropicThermalConductivity::resumePropertyMatDB(int, const QDomDocument& doc,
                                                         const QDomElement& element) {
  // All three directions are read before any is applied.
  double values[3];
  kvUnit::UnitType units[3];
  // Remembers which directions the element contained. Those it lacks keep their present value.
  bool found[3] = {false, false, false};
  for (QDomElement p = element.firstChildElement("ParameterValue"); !p.isNull();
       p = p.nextSiblingElement("ParameterValue")) {
    bool ok = false;
    const int quantity = p.attribute("type").toInt(&ok);
    const int i = quantity - 369;
    // Parameters of other types are skipped without a message: type 371 gives slot 2, while 372
    // gives 3 and is passed over.
    if (!ok || i < 0 || i > 2) continue;
    QDomElement data = p.firstChildElement("Data");
    const double v = readDbNumber(data.text(), &ok);
    const kvUnit::UnitType u = getUnitFromMatDB(doc, p.attribute("parameter"));
    // One unreadable direction gives up the whole property, so a new X is never combined with an
    // old Y because of a bad entry. The number and its unit must both be good.
    if (data.attribute("format").toLower() != "float" || !ok || !_k[i].isUnitListed(u) ||
        u == kvUnit::UNIT_NONE) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: material database: property \"%s\": the %s is not a number in a conductivity "
          "unit; the property is left as it was.\n",
          _pcName, _k[i].name);
      return;
    }
    // If a direction occurs twice, the later entry replaces the earlier one.
    values[i] = v;
    units[i] = u;
    found[i] = true;
  }
  for (int i = 0; i < 3; ++i)
    if (found[i]) _k[i].assign(values[i], units[i]);
}

// The three directions are checked before anything is printed, and the first one that fails is
// named in the message. The lookup comes before the usable test because k[i] has no value until it
// succeeds.
bool OrthotropicThermalConductivity::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  double k[3];
  for (int i = 0; i < 3; ++i) {
    SeparatorVariantType cell{};
    std::vector<double> xs, ys;
    if (!getPropertyValueByName(_k[i].name, cell, k[i], xs, ys) || !ScalarProperty::usable(k[i]))
      return writerError(data, *this, std::string("the ") + _k[i].name + " is not a set constant");
  }
  out << abaKeywordIndent << "*Conductivity, Type=ORTHO\n";
  // One data line in the order X, Y, Z, without a temperature column, since the directions are
  // constants.
  out << abaDataIndent << deckNumber(k[0]) << ", " << deckNumber(k[1]) << ", " << deckNumber(k[2]) << "\n";
  out.flush();
  return true;
}

}  // namespace kvMat
