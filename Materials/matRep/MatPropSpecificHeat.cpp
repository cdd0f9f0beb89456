/*
 * Provides the specific heat properties, per mass at constant pressure or volume and per volume,
 * and writes them to Abaqus, Elmer and OpenRadioss decks. Each writer reads the property through
 * getPropertyValueByName, checks the result, and reports an error before any output, so a refused
 * property leaves no half-written block. Density links the two families: the per-mass classes
 * multiply by it for the OpenRadioss card, the per-volume class divides by it for Abaqus and
 * Elmer. The heat card also takes the conductivity from the parent material when the property has
 * none of its own.
 */
#include "MatPropSpecificHeat.h"

#include <cmath>
#include <cstring>

#include "Console.h"
#include "DeckUnits.h"
#include "Entropy.h"
#include "MyMaterial.h"
#include "SpecificHeatDenByVol.h"
#include "Temperature.h"
#include "ThermalConductivity.h"
#include "ThermalConductivity2.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

constexpr kvUnit::kvQuantity qTemperature = kvUnit::kvQuantity(8), qCp = kvUnit::kvQuantity(122),
                             qCv = kvUnit::kvQuantity(153), qRho0Cp = kvUnit::kvQuantity(154),
                             qConductivity = kvUnit::kvQuantity(163),
                             qConductivity2 = kvUnit::kvQuantity(184);
constexpr kvUnit::UnitType kelvin = kvUnit::UnitType(31), celsius = kvUnit::UnitType(32);

kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }
// The form tables below hold the address of this function instead of a unit object, so a new
// object is made only when the function is called.
kvUnit::Utilities::UnitBase* entropyUnits() { return new kvUnit::Utilities::Entropy; }
kvUnit::Utilities::UnitBase* perVolumeUnits() { return new kvUnit::Utilities::SpecificHeatDenByVol; }

// Comment line of the deck. The labels end at columns 20, 40, 60 and 80, above the four fields of
// writeHeatCard, so the spacing matters to whoever reads the deck.
const char* const heatHeader =
    "#                 T0             RHO0_CP                  AS                  BS";
const char* const liquidHeader =
    "#                 T1                  AL                  BL               EFRAC";

// Result of one getPropertyValueByName call. With cell Float the number is in value; otherwise t
// and v hold the table, row i being the temperature t[i] and the property v[i].
struct Values {
  bool ok = false;
  SeparatorVariantType cell{};
  double value = 0;
  std::vector<double> t, v;
};

// An empty string means the values can be written. The flag ok is tested first, because the other
// members say nothing about the property when the read failed.
std::string problemOf(const Values& q) {
  if (!q.ok) return "the value is neither a constant nor a table";
  if (q.cell == Float) return ScalarProperty::usable(q.value) ? std::string() : "the value is not set";
  return deckRowsProblem(q.t, q.v);
}

// The temperature of the card head (the deck's temperatures are in kelvin).
double deckTemperature(double value) {
  // Takes a value in the default unit, so 20 degrees Celsius comes out as 293.15. Without a units
  // hub the number passes through unconverted.
  return hub() ? hub()->convertFromDefaultUnit(qTemperature, value, kelvin) : value;
}

// The card's conductivity AS (with BS 0): the material's constant isotropic conductivity, or the
// value of its table of one row. A material without a conductivity gives 0 with a warning (the
// card has no default; zero conductivity stops conduction). One that the card cannot hold, a
// table over temperature (AS + BS T goes on beyond its rows, where the material holds its end
// values) or an orthotropic one, fails the card, which would conduct no heat either.
bool materialConductivity(const MyMaterialProperty& p, const MaterialWriterDS& data, double& k) {
  // Set first, so that the path without any conductivity can return true with a defined 0.
  k = 0;
  MyMaterial* material = p.getParentMat();
  // No parent material, no such property and a suppressed property all give null, so the code
  // below treats them alike.
  auto active = [&](MatPropertyType kind) {
    MyMaterialProperty* c = material ? material->getMatProperty(kind) : nullptr;
    return c && !c->isSuppressed() ? c : nullptr;
  };
  // The isotropic property goes first: an active one decides the result, and the orthotropic one
  // is then not looked at.
  if (MyMaterialProperty* c = active(MatPropertyType::IsotropicThermalConductivity)) {
    Values q;
    q.ok = c->getPropertyValueByName(nullptr, q.cell, q.value, q.t, q.v);
    const std::string problem = problemOf(q);
    if (!problem.empty()) return writerError(data, p, "the material's conductivity: " + problem);
    if (heldConstant(q.cell, q.value, q.v, k)) return true;
    return writerError(data, p, "the OpenRadioss heat card takes one conductivity, not a table over temperature");
  }
  if (active(MatPropertyType::OrthotropicThermalConductivity))
    return writerError(data, p, "the OpenRadioss heat card takes one conductivity, not an orthotropic one");
  writerWarning(data, p, "the material has no conductivity; AS = BS = 0 conducts no heat");
  return true;
}

// The four numbers must follow the order of the header labels, and t0 must already be in the
// deck's temperature unit.
void writeHeatCard(std::ofstream& out, const MaterialWriterDS& data, const char* header, double t0,
                   double rho0cp, double as, double bs) {
  out << "/HEAT/MAT/" << std::to_string(data.materialId) << "/" << std::to_string(data.unitId) << "\n";
  out << header << "\n";
  out << field(t0) << field(rho0cp) << field(as) << field(bs) << "\n";
  // The second line break is the empty data line under the liquid header. It keeps the line count
  // of the card, with the liquid values left blank.
  out << liquidHeader << "\n\n";
  out.flush();
}

}  // namespace

// ---- per mass (202, 203)

bool SpecificHeatPerMass::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  Values q;
  // A null name asks for the property's own value.
  q.ok = getPropertyValueByName(nullptr, q.cell, q.value, q.t, q.v);
  const std::string problem = problemOf(q);
  if (!problem.empty()) return writerError(data, *this, problem);
  out << abaKeywordIndent << "*Specific heat\n";
  if (q.cell == Float) {
    out << abaDataIndent << deckNumber(q.value) << "\n";
  } else {
    // The keyword wants the property before the temperature: a row with 300 in t and 450 in v goes
    // out as 450, 300.
    for (std::size_t i = 0; i < q.t.size(); ++i)
      out << abaDataIndent << deckNumber(q.v[i]) << ", " << deckNumber(q.t[i]) << "\n";
  }
  out.flush();
  return true;
}

bool SpecificHeatPerMass::writeToElmer(std::ofstream& out, const MaterialWriterDS& data) {
  // The heat equation reads the heat capacity per mass ("Specific Heat Ratio" is cp/cv).
  Values q;
  q.ok = getPropertyValueByName(nullptr, q.cell, q.value, q.t, q.v);
  const std::string problem = problemOf(q);
  if (!problem.empty()) return writerError(data, *this, problem);
  if (q.cell == Float) {
    out << "  Heat Capacity = " << deckNumber(q.value) << "\n";
  } else {
    out << DeckText::elmerTable("Heat Capacity", q.t, q.v, true, data.tableTemperature);
  }
  out.flush();
  return true;
}

bool SpecificHeatPerMass::writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) {
  Values q;
  q.ok = getPropertyValueByName(nullptr, q.cell, q.value, q.t, q.v);
  const std::string problem = problemOf(q);
  if (!problem.empty()) return writerError(data, *this, problem);
  double c = 0;
  // A table passes only if it reduces to a single value, since the card has one number for
  // RHO0_CP.
  if (!heldConstant(q.cell, q.value, q.v, c))
    return writerError(data, *this, "the OpenRadioss heat card takes one constant, not a table");
  // RHO0_CP is per volume.
  double rho = 0;
  // Looked up only after the heat itself is found usable, so the first problem is the one
  // reported.
  if (!materialConstant(*this, MatPropertyType::Density, nullptr, rho))
    return writerError(data, *this, "the material has no constant density for RHO0_CP");
  // This class has no initial temperature of its own, so T0 is 20 degrees Celsius. It goes to the
  // default unit first because deckTemperature expects that.
  const double t0 = deckTemperature(hub()->convertToDefaultUnit(qTemperature, 20.0, celsius));
  double k = 0;
  // The error has already been reported by the helper, so only the failure is passed on.
  if (!materialConductivity(*this, data, k)) return false;
  // A density of 7850 and a heat of 460 give RHO0_CP 3611000. The virtual radiossHeader() changes
  // just the label line; the fields are the same for both classes.
  writeHeatCard(out, data, radiossHeader(), t0, rho * c, k, 0.0);
  return true;
}

KV_MAT_PROPERTY_SOURCE(SpecificHeatCp, "kvMat::SpecificHeatCp")

const ScalarForm& SpecificHeatCp::scalarForm() {
  // Built on the first call and then shared by all objects of the class, so nothing that belongs
  // to one object may go in it.
  static const ScalarForm form{MatPropertyType::SpecificHeatCp, "Specific Heat Cp",
                               "Specific Heat Cp (constant pressure)", 17, qCp, &entropyUnits,
                               {"Specific Heat Cp"}, true, 2, {}, false, &propertyData2};
  return form;
}

// Delegates to the full constructor, so initialize() runs once for either way of construction.
SpecificHeatCp::SpecificHeatCp() : SpecificHeatCp(Float, unsetValue(), kvUnit::UNIT_NONE) {}
SpecificHeatCp::SpecificHeatCp(SeparatorVariantType cellType, double value, kvUnit::UnitType unit)
    : SpecificHeatPerMass(scalarForm(), value, unit, cellType) {
  // Called from this body, not left to the base constructor, where a virtual call would not yet
  // reach this class.
  initialize();
}
const char* SpecificHeatCp::radiossHeader() const { return heatHeader; }

KV_MAT_PROPERTY_SOURCE(SpecificHeatCv, "kvMat::SpecificHeatCv")

const ScalarForm& SpecificHeatCv::scalarForm() {
  static const ScalarForm form{MatPropertyType::SpecificHeatCv, "Specific Heat Cv",
                               "Specific Heat Cv (constant volume)", 17, qCv, &entropyUnits,
                               {"Specific Heat Cv"}, true, 2, {}, false, &propertyData2};
  return form;
}

SpecificHeatCv::SpecificHeatCv() : SpecificHeatCv(Float, unsetValue(), kvUnit::UNIT_NONE) {}
SpecificHeatCv::SpecificHeatCv(SeparatorVariantType cellType, double value, kvUnit::UnitType unit)
    : SpecificHeatPerMass(scalarForm(), value, unit, cellType) {
  initialize();
}
const char* SpecificHeatCv::radiossHeader() const {
  return "#                 T0             RHO0_CP                  AS                  BS     IFORM";
}

// ---- per volume (205)

KV_MAT_PROPERTY_SOURCE(SpecificHeatRho0Cp, "kvMat::SpecificHeatRho0Cp")

const ScalarForm& SpecificHeatRho0Cp::scalarForm() {
  static const ScalarForm form{MatPropertyType::SpecificHeatRho0Cp, "Specific Heat Rho0Cp",
                               "Specific Heat Rho0Cp (per volume, constant pressure)", 17, qRho0Cp,
                               &perVolumeUnits, {}, true, 2, {}, false, &propertyData2};
  return form;
}

SpecificHeatRho0Cp::SpecificHeatRho0Cp() : ScalarProperty(scalarForm(), unsetValue(), kvUnit::UNIT_NONE, Float) {
  initialize();
}

// The name vectors own their strings, each allocated as an array, hence delete[] for the names and
// plain delete for the unit objects.
SpecificHeatRho0Cp::~SpecificHeatRho0Cp() {
  for (const char* n : _vecConductivityNames) delete[] n;
  for (const char* n : _vecConductivity2Names) delete[] n;
  delete _pcConductivity;
  delete _pcConductivity2;
}

// Can run again on a live object, so what the previous run allocated is released first. The slots
// point to these unit objects and name vectors; they must be set up again after the replacement,
// or they would keep pointers to deleted objects.
void SpecificHeatRho0Cp::initialize() {
  ScalarProperty::initialize();
  for (const char* n : _vecConductivityNames) delete[] n;
  for (const char* n : _vecConductivity2Names) delete[] n;
  delete _pcConductivity;
  delete _pcConductivity2;
  _pcConductivity = new kvUnit::Utilities::ThermalConductivity;
  _pcConductivity2 = new kvUnit::Utilities::ThermalConductivity2;
  _vecConductivityNames = _pcConductivity->getUnitEnums();
  _vecConductivity2Names = _pcConductivity2->getUnitEnums();
  // Starting temperature of 20 degrees Celsius in the default unit, or the bare number 20 when
  // there is no hub.
  const double t20 = hub() ? hub()->convertToDefaultUnit(qTemperature, 20.0, celsius) : 20.0;
  _slots[0].name = "Initial Temperature";
  _slots[0].quantity = _slots[0].dbQuantity = qTemperature;
  _slots[0].unitClass = _pcTempUnit;
  _slots[0].setup(this, propertyData2, t20, kvUnit::UNIT_NONE, &_vecTempUnitNames);
  _slots[1].name = "Thermal Conductivity A";
  _slots[1].quantity = _slots[1].dbQuantity = qConductivity;
  _slots[1].unitClass = _pcConductivity;
  // Both conductivity coefficients start at 0 rather than unset. Two zeros tell writeToRadioss to
  // use the material's conductivity.
  _slots[1].setup(this, propertyData2, 0.0, kvUnit::UNIT_NONE, &_vecConductivityNames);
  _slots[2].name = "Thermal Conductivity B";
  _slots[2].quantity = _slots[2].dbQuantity = qConductivity2;
  _slots[2].unitClass = _pcConductivity2;
  _slots[2].setup(this, propertyData2, 0.0, kvUnit::UNIT_NONE, &_vecConductivity2Names);
}

// Gives -1 for null and for unknown names. The match is exact, including upper and lower case.
int SpecificHeatRho0Cp::slotOf(const char* subName) const {
  if (!subName) return -1;
  for (int i = 0; i < 3; ++i)
    if (std::strcmp(subName, _slots[i].name) == 0) return i;
  return -1;
}

bool SpecificHeatRho0Cp::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType,
                                                double& value, std::vector<double>& xs,
                                                std::vector<double>& ys) {
  const int i = slotOf(subName);
  // Slot names are tried before the property's own name; any other name is refused.
  if (i >= 0) {
    cellType = Float;
    value = _slots[i].current();
    return true;
  }
  if (!isOwnName(subName)) return false;
  // The cell type is still handed back with the failure, so the caller can see what kind of cell
  // stood in the way of a constant.
  if (getSeparatorCellType() != Float) {
    cellType = getSeparatorCellType();
    return false;
  }
  return ScalarProperty::getPropertyValueByName(nullptr, cellType, value, xs, ys);
}

void SpecificHeatRho0Cp::deepCopy(const MyMaterialProperty& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const SpecificHeatRho0Cp*>(&other))
    for (int i = 0; i < 3; ++i) _slots[i].copyFrom(o->_slots[i]);
  ScalarProperty::deepCopy(other);
}

Interface::eKVObjectState SpecificHeatRho0Cp::checkInputs() {
  // Tested before the base check, because a table can never be valid in this class.
  if (getSeparatorCellType() != Float) return Interface::Error;
  Interface::eKVObjectState state = ScalarProperty::checkInputs();
  if (state != Interface::Valid) return state;
  // Only the initial temperature has to be set. Unset coefficients pass the check below, as the
  // unset marker is a tiny finite number and counts as 0 when the card is written.
  if (isUnset(_slots[0].value.getValue())) return Interface::Undefined;
  for (ParameterSlot& s : _slots)
    if (!std::isfinite(s.value.getValue())) return Interface::Error;
  return Interface::Valid;
}

bool SpecificHeatRho0Cp::changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                                              kvGph::TableChangePropAspect aspect,
                                              SeparatorVariantType cellType, double value,
                                              kvUnit::UnitType unit) {
  // Refused before any name is looked at, so even the Initial Temperature slot cannot be changed
  // with this quantity.
  if (quantity == qTemperature) return false;
  if (isOwnName(subName)) {
    // The heat capacity per volume is a constant only.
    if (int(aspect) == 1 && cellType != Float) return false;
    return ScalarProperty::changePropertyAspect(quantity, subName, aspect, cellType, value, unit);
  }
  const int i = slotOf(subName);
  if (i < 0) return false;
  // Every case below has to fall through to the line that sets this again, which is why failures
  // go into done instead of returning.
  _bTableSync = false;
  bool done = true;
  switch (int(aspect)) {
    case 2: _slots[i].value.setValueNoEvent(value); break;
    case 3:
      // The unit is checked against the slot's list before it is turned into an index. Aspect 1
      // ends in the default case: a slot's cell type cannot change.
      if (_slots[i].isUnitListed(unit))
        _slots[i].unit.setValue(long(_slots[i].unitClass->GetEnumIndex(unit)));
      else
        done = false;
      break;
    default: done = false;
  }
  _bTableSync = true;
  return done;
}

void SpecificHeatRho0Cp::onChanged(const matApp::Property* changed) {
  for (ParameterSlot& s : _slots) {
    if (changed == &s.unit) {
      // Every parameter keeps its amount when its unit changes.
      onUnitsChanged(changed, s.value, s.unit, s.unitClass, nullptr, -1);
      // Goes straight to the common base and returns, because ScalarProperty::onChanged is meant
      // for changes other than a slot's unit.
      MyMaterialProperty::onChanged(changed);
      return;
    }
  }
  ScalarProperty::onChanged(changed);
}

void SpecificHeatRho0Cp::savePropertyMatDB(QDomDocument& doc, QDomElement& element,
                                           ParameterIdMap& ids, unsigned& count) {
  if (getSeparatorCellType() != Float) return;
  // The main value comes first, then the three parameters. Resuming finds them by their quantity,
  // so their order among themselves does not matter.
  ScalarProperty::savePropertyMatDB(doc, element, ids, count);
  for (ParameterSlot& s : _slots)
    saveMetaPropParameter(doc, element, s.dbQuantity, s.value.getValue(), s.selectedUnit(), ids, count);
}

void SpecificHeatRho0Cp::resumePropertyMatDB(int, const QDomDocument& doc, const QDomElement& element) {
  QDomElement data = element.firstChildElement("Data");
  // A record whose main value is not a float is left alone without a message, and the object keeps
  // its state.
  if (data.isNull() || data.attribute("format") != "float") return;
  // The parameters are read whole before anything is applied.
  double values[3];
  kvUnit::UnitType units[3];
  bool found[3] = {false, false, false};
  for (QDomElement p = element.firstChildElement("ParameterValue"); !p.isNull();
       p = p.nextSiblingElement("ParameterValue")) {
    bool ok = false;
    const int quantity = p.attribute("type").toInt(&ok);
    int i = -1;
    for (int k = 0; k < 3; ++k)
      if (ok && int(_slots[k].dbQuantity) == quantity) i = k;
    // Parameters of other quantities, or with a type that is not a number, are skipped and not
    // treated as errors.
    if (i < 0) continue;
    QDomElement d = p.firstChildElement("Data");
    const double v = readDbNumber(d.text(), &ok);
    const kvUnit::UnitType u = getUnitFromMatDB(doc, p.attribute("parameter"));
    // One bad parameter rejects the whole record. Nothing has been assigned at this point, so the
    // object stays as it was.
    if (d.attribute("format").toLower() != "float" || !ok || !_slots[i].isUnitListed(u) ||
        u == kvUnit::UNIT_NONE)
      return warnRecord("a parameter is not a number in one of its units");
    values[i] = v;
    units[i] = u;
    found[i] = true;
  }
  // The main value is applied before the slots; if it fails, the slots are not touched.
  if (!resumeValue(doc, element)) return;
  // A parameter missing from the record keeps its present value.
  for (int i = 0; i < 3; ++i)
    if (found[i]) _slots[i].assign(values[i], units[i]);
}

void SpecificHeatRho0Cp::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value,
                                              kvUnit::UnitType unit) {
  // The heat capacity goes through setConstant and the others to the slot with the same quantity;
  // an unknown quantity changes nothing.
  if (quantity == qRho0Cp) {
    setConstant(value, unit);
    return;
  }
  for (ParameterSlot& s : _slots)
    if (s.dbQuantity == quantity) s.assign(value, unit);
}

// Divides by the density: 3900000 per volume at a density of 7800 gives 500 per mass. On failure
// the error is reported here and value is left unchanged.
bool SpecificHeatRho0Cp::perMass(const MaterialWriterDS& data, double& value) {
  SeparatorVariantType cell{};
  double rho0cp = 0;
  std::vector<double> xs, ys;
  if (!getPropertyValueByName(nullptr, cell, rho0cp, xs, ys) || !usable(rho0cp))
    return writerError(data, *this, "the heat capacity per volume is not a set constant");
  double rho = 0;
  // Written as a negated comparison so that a density that is not a number is refused along with
  // zero and negative ones.
  if (!materialConstant(*this, MatPropertyType::Density, nullptr, rho) || !(rho > 0))
    return writerError(data, *this, "the material has no constant density to make it per mass");
  value = rho0cp / rho;
  return true;
}

bool SpecificHeatRho0Cp::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  // The keyword takes the heat capacity per mass.
  double c = 0;
  if (!perMass(data, c)) return false;
  out << abaKeywordIndent << "*Specific heat\n" << abaDataIndent << deckNumber(c) << "\n";
  out.flush();
  return true;
}

bool SpecificHeatRho0Cp::writeToElmer(std::ofstream& out, const MaterialWriterDS& data) {
  double c = 0;
  if (!perMass(data, c)) return false;
  out << "  Heat Capacity = " << deckNumber(c) << "\n";
  out.flush();
  return true;
}

bool SpecificHeatRho0Cp::writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) {
  SeparatorVariantType cell{};
  double rho0cp = 0;
  std::vector<double> xs, ys;
  // Needs no density, unlike the per-mass classes, since the card's heat is per volume too.
  if (!getPropertyValueByName(nullptr, cell, rho0cp, xs, ys) || !usable(rho0cp))
    return writerError(data, *this, "the heat capacity per volume is not a set constant");
  const double t0 = _slots[0].current();
  if (!usable(t0)) return writerError(data, *this, "the initial temperature is not set");
  // A coefficient left blank is none given, as 0 is, not the unset marker's 7.9e-31.
  auto coefficient = [&](int slot) { return isUnset(_slots[slot].value.getValue()) ? 0.0 : _slots[slot].current(); };
  double as = coefficient(1), bs = coefficient(2);
  if (!std::isfinite(as) || !std::isfinite(bs))
    return writerError(data, *this, "the conductivity coefficients are not numbers");
  // The property's own coefficients win if either is nonzero: A = 15 with B = 0 is written as it
  // stands. Only two zeros bring in the material's conductivity, which goes into AS while BS stays
  // 0.
  if (as == 0 && bs == 0 && !materialConductivity(*this, data, as)) return false;
  writeHeatCard(out, data, heatHeader, deckTemperature(t0), rho0cp, as, bs);
  return true;
}

}  // namespace kvMat
