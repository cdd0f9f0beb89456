/*
 * Keeps the constants of the explosive in an array of slots, all described by one static table
 * whose row index is also the slot index. The constructor stores start values, and initialize()
 * turns them into registered properties with unit classes. From then on the editor, the material
 * database and copies change the slots, and the Radioss writer reads them. The additional energy
 * Eadd and the afterburning choice decide which of the last five parameters apply, and
 * updatePropertyVisibility() and the writer both follow that rule.
 */
#include "MatPropJWL.h"

#include <cmath>
#include <cstring>

#include "Console.h"
#include "EnergyDensityByVolume.h"
#include "MatApplication.h"
#include "MyMaterial.h"
#include "Pressure.h"
#include "Time.h"
#include "UnitsHub.h"
#include "Velocity.h"

namespace kvMat {

KV_MAT_PROPERTY_SOURCE(JWL, "kvMat::JWL")
const char* JWL::sJWL = "JWL";
const char* JWL::sIbfrac = "Burn Fraction Calculation";
const char* JWL::sQopt = "Afterburning Model";
// The position in the list is the number stored in the database and written as I_BFRAC, so entries
// must keep their order. The null pointer ends the list, and resumePropertyMatDB() accepts 0 to 2.
const char* JWL::sIbfracEnums[4] = {"Volumetric compression and burning time", "Volumetric compression",
                                    "Burning time", nullptr};
// The position goes out as Q_OPT. Position 3 is tested by number in updatePropertyVisibility() and
// in the writer to select the Miller parameters, so moving an entry means changing those tests
// too.
const char* JWL::sQoptEnums[5] = {"Instantaneous release", "Constant rate", "Linear rate",
                                  "Miller's Extension", nullptr};

namespace {

// Selects the unit class and unit names that initialize() gives a slot; None leaves the slot
// without a unit class, which the rest of the code takes as dimensionless.
enum Kind { Pressure, Velocity, Energy, Time, None };

struct Row {
  const char* name;
  Kind kind;
  int quantity;    // of the unit class
  int dbQuantity;  // of the database record
  const char* label;
  bool required;   // the card cannot do without it
};

// One row for each JWL::Parameter, in the order of that enumeration: rows[i] describes _slots[i].
// A parameter inserted in only one of the two places would shift every later name, unit and
// database number.
const Row rows[JWL::Count] = {
    {"Equation of State A", Pressure, 13, 573, "A", true},
    {"Equation of State B", Pressure, 13, 574, "B", true},
    {"Equation of State R1", None, 0, 833, "R1", true},
    {"Equation of State R2", None, 0, 834, "R2", true},
    {"Equation of State omega", None, 0, 1034, "Omega", true},
    {"Detonation Velocity D", Velocity, 137, 701, "D", true},
    {"Chapman Jouguet Pressure", Pressure, 13, 702, "P_CJ", true},
    {"Detonation Energy Density E0", Energy, 101, 703, "E0", true},
    {"Additional Energy Density Eadd", Energy, 101, 704, "Eadd", false},
    {"Initial Pressure P0", Pressure, 13, 565, "P0", false},
    {"Pressure Shift Psh", Pressure, 13, 555, "Psh", false},
    {"Unreacted Explosive Bulk Modulus", Pressure, 13, 554, "Bunreacted", false},
    {"Start Time for Additional Energy", Time, 9, 1035, "Tstart", false},
    {"Stop Time for Additional Energy", Time, 9, 1036, "Tstop", false},
    {"Miller Parameter A", None, 0, 1037, "a", false},
    {"Miller Parameter M", None, 0, 646, "m", false},
    {"Miller Parameter N", None, 0, 647, "n", false},
};

constexpr MatPropertyType subParameter = MatPropertyType(2001);

}  // namespace

// Leaves the eight main constants unset, so checkInputs() reports Undefined until they are filled
// in.
JWL::JWL()
    : JWL(unsetValue(), kvUnit::UNIT_NONE, unsetValue(), kvUnit::UNIT_NONE, unsetValue(), unsetValue(),
          unsetValue(), unsetValue(), kvUnit::UNIT_NONE, unsetValue(), kvUnit::UNIT_NONE, unsetValue(),
          kvUnit::UNIT_NONE) {}

// Takes the constants up to E0. The later ones start at 0.0 rather than unset, so a new property
// has no additional energy, and its afterburning inputs start as not applicable.
JWL::JWL(double a, kvUnit::UnitType unitA, double b, kvUnit::UnitType unitB, double r1, double r2,
         double omega, double d, kvUnit::UnitType unitD, double pcj, kvUnit::UnitType unitPcj, double e0,
         kvUnit::UnitType unitE0) {
  for (int i = 0; i < Count; ++i) {
    _dInitial[i] = 0.0;
    _eInitialUnit[i] = kvUnit::UNIT_NONE;
  }
  // Listed in the order A to E0 of Parameter, because the loop below copies by index.
  const double values[] = {a, b, r1, r2, omega, d, pcj, e0};
  const kvUnit::UnitType units[] = {unitA, unitB, kvUnit::UNIT_NONE, kvUnit::UNIT_NONE, kvUnit::UNIT_NONE,
                                    unitD, unitPcj, unitE0};
  for (int i = 0; i <= E0; ++i) {
    _dInitial[i] = values[i];
    _eInitialUnit[i] = units[i];
  }
  // Must come last: it reads _dInitial and _eInitialUnit to set up the slots.
  initialize();
}

JWL::~JWL() {
  // The vectors hold bare pointers to arrays, so each name is freed by hand before the unit
  // objects go.
  for (auto* list : {&_vecVelocityNames, &_vecEnergyNames, &_vecTimeNames})
    for (const char* n : *list) delete[] n;
  delete _pcVelocity;
  delete _pcEnergy;
  delete _pcTime;
}

// Puts every slot back to its start value and registers it. The unit objects and name lists are
// built before the slots, which are handed pointers to both.
void JWL::initialize() {
  _uiCategory = 26;
  _eMatPropType = MatPropertyType::JWL;
  _eCellType = Group;
  _pcName = sJWL;
  _pcTooltip = "Jones-Wilkins-Lee EOS for detonation products of high explosives.";
  // A repeated call would leak the earlier names and unit objects; on the first call the lists are
  // empty and the pointers null, so nothing happens.
  for (auto* list : {&_vecVelocityNames, &_vecEnergyNames, &_vecTimeNames}) {
    for (const char* n : *list) delete[] n;
    list->clear();
  }
  delete _pcVelocity;
  delete _pcEnergy;
  delete _pcTime;
  _pcVelocity = new kvUnit::Utilities::Velocity;
  _pcEnergy = new kvUnit::Utilities::EnergyDensityByVolume;
  _pcTime = new kvUnit::Utilities::Time;
  _vecVelocityNames = _pcVelocity->getUnitEnums();
  _vecEnergyNames = _pcEnergy->getUnitEnums();
  _vecTimeNames = _pcTime->getUnitEnums();
  _propSeparator.setValueNoEvent(_dDefaultValue);
  _propSeparator.setContainer(this);
  _propSeparator.setMatPropType(_eMatPropType);
  _propSeparator.setCellTypeNoEvent(Group);
  propertyData2.addProperty(this, _pcName, _pcTooltip, &_propSeparator, _eMatPropType, matApp::Prop_None);
  _propSuppress.setValueNoEvent(false);
  _propSuppress.setContainer(this);
  _propSuppress.setMatPropType(_eMatPropType);
  _propSuppress.setCellTypeNoEvent(Checkbox);
  propertyData2.addProperty(this, _pcName, nullptr, &_propSuppress, _eMatPropType, matApp::Prop_Suppression);
  auto setupChoice = [&](matApp::PropertyEnumeration& e, const char* name, const char** entries) {
    e.setEnums(entries);
    e.setValueNoEvent(0);
    e.setContainer(this);
    e.setMatPropType(subParameter);
    e.setCellTypeNoEvent(Enumeration);
    propertyData2.addProperty(this, name, nullptr, &e, subParameter, matApp::Prop_None);
  };
  for (int i = 0; i < Count; ++i) {
    ParameterSlot& s = _slots[i];
    s.name = rows[i].name;
    s.quantity = kvUnit::kvQuantity(rows[i].quantity);
    s.dbQuantity = kvUnit::kvQuantity(rows[i].dbQuantity);
    const std::vector<const char*>* names = nullptr;
    switch (rows[i].kind) {
      case Pressure: s.unitClass = _pcPressureUnit; names = &_vecPressureUnitNames; break;
      case Velocity: s.unitClass = _pcVelocity; names = &_vecVelocityNames; break;
      case Energy: s.unitClass = _pcEnergy; names = &_vecEnergyNames; break;
      case Time: s.unitClass = _pcTime; names = &_vecTimeNames; break;
      case None: s.unitClass = nullptr; break;
    }
    s.setup(this, propertyData2, _dInitial[i], _eInitialUnit[i], names);
    // Registers the two choices between Eadd and P0.
    if (i == Eadd) {
      setupChoice(_ibfrac, sIbfrac, sIbfracEnums);
      setupChoice(_qopt, sQopt, sQoptEnums);
    }
  }
  updatePropertyVisibility();
}

// Sets status bit 3 on the inputs that do not apply. With Eadd at 0, the afterburning choice and
// all five of its parameters get the bit. With Eadd positive and choice 1, only the Miller
// parameters do; with choice 3, only Tstart and Tstop.
void JWL::updatePropertyVisibility() {
  const double eadd = current(Eadd);
  // The unset marker is itself a tiny positive number, so the comparison with 0 alone would take a
  // blank for an energy.
  const bool after = eadd > 0 && !isUnset(eadd);
  const bool miller = after && _qopt.getValue() == 3;
  _qopt.StatusBits.set(3, !after);
  for (Parameter p : {Tstart, Tstop}) _slots[p].value.StatusBits.set(3, !after || miller);
  for (Parameter p : {MillerA, M, N}) _slots[p].value.StatusBits.set(3, !miller);
}

void JWL::onChanged(const matApp::Property* changed) {
  // A unit switch keeps the amount: the number is converted into the new unit.
  for (ParameterSlot& s : _slots)
    if (s.unitClass && changed == &s.unit) onUnitsChanged(changed, s.value, s.unit, s.unitClass, nullptr, -1);
  // These two inputs alone decide what applies, so other changes need no refresh of the view.
  if (changed == &_slots[Eadd].value || changed == &_qopt) {
    updatePropertyVisibility();
    if (matApp::Application::_pcSingleton) matApp::Application::_pcSingleton->signalRefreshPropertyView();
  }
  MyMaterialProperty::onChanged(changed);
}

// Finds a parameter by its exact name in the table. The two vectors stay untouched, as these are
// single numbers; a null or unknown name, including those of the two choices, gives false.
bool JWL::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                                 std::vector<double>&, std::vector<double>&) {
  if (!subName) return false;
  for (int i = 0; i < Count; ++i) {
    if (std::strcmp(subName, rows[i].name) != 0) continue;
    cellType = Float;
    value = _slots[i].current();
    return true;
  }
  return false;
}

void JWL::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const JWL*>(&other)) {
    for (int i = 0; i < Count; ++i) _slots[i].copyFrom(o->_slots[i]);
    _ibfrac.setValueNoEvent(o->_ibfrac.getValue());
    _qopt.setValueNoEvent(o->_qopt.getValue());
    // The choices were copied without events, so onChanged() has not run and the status bits must
    // be brought up to date here.
    updatePropertyVisibility();
  }
  MyMaterialProperty::deepCopy(other);
}

// The first offending slot in table order decides the result. A blank optional constant passes,
// but a non-finite one is an Error.
Interface::eKVObjectState JWL::checkInputs() {
  // The equation of state cannot do without its constants and the detonation data.
  for (int i = 0; i < Count; ++i) {
    const double v = _slots[i].value.getValue();
    if (rows[i].required && isUnset(v)) return Interface::Undefined;
    if (!isUnset(v) && !std::isfinite(v)) return Interface::Error;
  }
  return Interface::Valid;
}

// Acts on the separator only: aspect 1 sets its cell type, aspect 2 its value, and others are
// refused. Another sub-name changes nothing and still returns true. _bTableSync is off during the
// change and goes back on at either exit.
bool JWL::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                               kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                               double value, kvUnit::UnitType) {
  if (quantity == kvUnit::kvQuantity(8)) return false;
  _bTableSync = false;
  if (subName && std::strcmp(subName, sJWL) == 0) {
    if (int(aspect) == 1) {
      setSeperatorCellType(cellType);
    } else if (int(aspect) == 2) {
      _propSeparator.setValue(value);
    } else {
      _bTableSync = true;
      return false;
    }
  }
  _bTableSync = true;
  return true;
}

// Matches by database quantity, because the unit quantity is ambiguous: A, B, P0 and others all
// share 13.
void JWL::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) {
  for (ParameterSlot& s : _slots)
    if (s.dbQuantity == quantity) s.assign(value, s.unitClass ? unit : kvUnit::UNIT_DIMENSIONLESS);
}

void JWL::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids, unsigned& count) {
  QDomElement data = doc.createElement("Data");
  data.setAttribute("format", "string");
  data.appendChild(doc.createTextNode("-"));
  element.appendChild(data);
  // resumePropertyMatDB() reads back only the index; the text beside it is not used there.
  for (auto [name, e] : {std::pair<const char*, matApp::PropertyEnumeration*>{"Ibfrac", &_ibfrac}, {"Qopt", &_qopt}}) {
    QDomElement q = doc.createElement("Qualifier");
    q.setAttribute("name", name);
    q.setAttribute("index", QString::number(e->getValue()));
    q.appendChild(doc.createTextNode(e->getValueAsString()));
    element.appendChild(q);
  }
  for (ParameterSlot& s : _slots)
    saveMetaPropParameter(doc, element, s.dbQuantity, s.value.getValue(), s.selectedUnit(), ids, count);
}

void JWL::resumePropertyMatDB(int, const QDomDocument& doc, const QDomElement& element) {
  // Read whole, then applied: an index outside its list or a number in a unit of no parameter
  // leaves the property as it was.
  long ibfrac = _ibfrac.getValue(), qopt = _qopt.getValue();
  auto warn = [&](const char* what) {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: material database: property \"JWL\": %s; the property is left as it was.\n", what);
  };
  for (QDomElement q = element.firstChildElement("Qualifier"); !q.isNull(); q = q.nextSiblingElement("Qualifier")) {
    bool ok = false;
    const int index = q.attribute("index").toInt(&ok);
    const QString name = q.attribute("name");
    if (name == "Ibfrac") {
      if (!ok || index < 0 || index > 2) return warn("its burn-fraction choice is not one of the list");
      ibfrac = index;
    } else if (name == "Qopt") {
      if (!ok || index < 0 || index > 3) return warn("its afterburning choice is not one of the list");
      qopt = index;
    }
  }
  // Left uninitialised on purpose of the found flags: only entries with found[i] set are read
  // later.
  double values[Count];
  kvUnit::UnitType units[Count];
  bool found[Count] = {};
  for (QDomElement p = element.firstChildElement("ParameterValue"); !p.isNull();
       p = p.nextSiblingElement("ParameterValue")) {
    bool ok = false;
    const int quantity = p.attribute("type").toInt(&ok);
    int i = -1;
    // An unreadable or unknown type leaves i at -1 and the record is skipped. If a type occurs
    // twice, the later record wins.
    for (int k = 0; k < Count; ++k)
      if (ok && rows[k].dbQuantity == quantity) i = k;
    if (i < 0) continue;
    QDomElement d = p.firstChildElement("Data");
    const double v = readDbNumber(d.text(), &ok);
    kvUnit::UnitType u = getUnitFromMatDB(doc, p.attribute("parameter"));
    // A dimensionless slot ignores whatever unit the record names.
    if (!_slots[i].unitClass) u = kvUnit::UNIT_DIMENSIONLESS;
    if (d.attribute("format").toLower() != "float" || !ok || !_slots[i].isUnitListed(u))
      return warn("a parameter is not a number in one of its units");
    values[i] = v;
    units[i] = u;
    found[i] = true;
  }
  // Nothing has been changed before this point. For example, a valid Ibfrac of 1 followed by a bad
  // parameter returns above with the old choice intact. Parameters without a record keep their
  // present values.
  _ibfrac.setValueNoEvent(ibfrac);
  _qopt.setValueNoEvent(qopt);
  for (int i = 0; i < Count; ++i)
    if (found[i]) _slots[i].assign(values[i], units[i]);
  updatePropertyVisibility();
}

bool JWL::writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) {
  // A card with unset constants would run with 7.9e-31 in their places; so would one with a
  // constant that the deck's unit system has no unit for (its conversion gives that marker).
  for (int i = 0; i < Count; ++i) {
    // Two readings are needed: the stored number shows whether the user left it blank, while the
    // converted one also becomes the marker when the unit is missing, which gets its own message
    // below.
    const double v = current(Parameter(i));
    if ((rows[i].required && isUnset(_slots[i].value.getValue())) || !std::isfinite(v))
      return writerError(data, *this, std::string("the ") + rows[i].name + " is not set");
    if (!_slots[i].hasCurrentUnit())
      return writerError(data, *this, std::string("the ") + rows[i].name + " has no unit in the deck's unit system");
  }
  MyMaterial* material = getParentMat();
  MyMaterialProperty* density = material ? material->getMatProperty(MatPropertyType::Density) : nullptr;
  if (!density || density->isSuppressed()) return writerError(data, *this, "the card needs the material's density");
  out << "/MAT/JWL/" << std::to_string(data.materialId) << "/" << std::to_string(data.unitId) << "\n";
  out << data.materialName << "\n";
  if (!density->writeToRadioss(out, data)) return writerError(data, *this, "the density gives no initial density");
  // The first label is one narrower because the "#" takes a column: 1 + 19 = 20 keeps labels above
  // their numbers.
  auto labels = [&](std::initializer_list<int> ps) {
    bool first = true;
    out << "#";
    for (int p : ps) {
      out << field(rows[p].label, first ? 19 : 20);
      first = false;
    }
  };
  // An optional constant left blank goes out as a blank field, which the starter reads as its
  // default, not as the unset marker's 7.9e-31.
  auto numbers = [&](std::initializer_list<int> ps) {
    for (int p : ps) out << (isUnset(_slots[p].value.getValue()) ? field("", 20) : field(current(Parameter(p))));
  };
  labels({A, B, R1, R2, Omega});
  out << "\n";
  numbers({A, B, R1, R2, Omega});
  out << "\n";
  labels({D, Pcj, E0, Eadd});
  // Two fields of 10 fill the fifth column of 20, so the line is 4 x 20 + 2 x 10 = 100 wide, like
  // the one above.
  out << field("I_BFRAC", 10) << field("Q_OPT", 10) << "\n";
  numbers({D, Pcj, E0, Eadd});
  out << field(std::to_string(_ibfrac.getValue()), 10) << field(std::to_string(_qopt.getValue()), 10) << "\n";
  labels({P0, Psh, Bunreacted});
  out << "\n";
  numbers({P0, Psh, Bunreacted});
  out << "\n";
  // The same rule as in updatePropertyVisibility(). With Eadd blank or 0 the card ends after the
  // P0 line; otherwise exactly one more pair of lines follows, chosen by Q_OPT.
  if (!isUnset(_slots[Eadd].value.getValue()) && current(Eadd) > 0) {
    if (_qopt.getValue() == 3) {
      labels({MillerA, M, N});
      out << "\n";
      numbers({MillerA, M, N});
      out << "\n";
    } else {
      labels({Tstart, Tstop});
      out << "\n";
      numbers({Tstart, Tstop});
      out << "\n";
    }
  }
  out.flush();
  return true;
}

}  // namespace kvMat
