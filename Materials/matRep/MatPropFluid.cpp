/*
 * Defines the fluid properties and writes them as input for Abaqus, Elmer and Radioss. Each class
 * describes itself in a static ScalarForm and leaves storage and editing of its main value to
 * ScalarProperty; KinematicViscosity adds a cutoff pressure in a slot of its own. The writers
 * share one path: query() fetches a value by name, problemOf() turns an unfit one into a message,
 * and writerError() reports it. Values are checked before the first line of a card goes out.
 * Constructors end with initialize(), which needs the initial values already stored.
 */
#include "MatPropFluid.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <cstring>

#include "DeckUnits.h"
#include "DynamicViscosity.h"
#include "Entropy.h"
#include "KinematicViscosity.h"
#include "MyMaterial.h"
#include "Pressure.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

// qCutoff is both the key by which callers address the cutoff and the type number of its database
// record. With another number, resumePropertyMatDB would pass over records saved under this one.
constexpr kvUnit::kvQuantity qTemperature = kvUnit::kvQuantity(8), qPressure = kvUnit::kvQuantity(13),
                             qCutoff = kvUnit::kvQuantity(612);
constexpr kvUnit::UnitType celsius = kvUnit::UnitType(32);

kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }

// When ok is false nothing else in here counts. Otherwise cell tells which part to read: value for
// Float, the rows t and v for Table.
struct Values {
  bool ok = false;
  SeparatorVariantType cell{};
  double value = 0;
  std::vector<double> t, v;
};

// The name selects the value, not just the property: KinematicViscosity answers its cutoff name
// with the pressure and leaves other names to ScalarProperty.
Values query(MyMaterialProperty& p, const char* name) {
  Values q;
  q.ok = p.getPropertyValueByName(name, q.cell, q.value, q.t, q.v);
  return q;
}

std::string problemOf(const Values& q) {
  // An empty result means the value can be written. The order matters: cell and the numbers mean
  // something only once ok is known to be true, and the row check is for values that are not a
  // single constant.
  if (!q.ok) return "the value is neither a constant nor a table";
  if (q.cell == Float) return ScalarProperty::usable(q.value) ? std::string() : "the value is not set";
  return deckRowsProblem(q.t, q.v);
}

// Two temperatures that differ only by the rounding of a unit conversion (a few units in the
// last place).
bool sameConvertedTemperature(double a, double b) {
  // The tolerance is relative, about 8.9e-16 of the larger magnitude. At 293.15 that is roughly
  // 2.6e-13, so 293.15 and 293.1500001 stay two temperatures. Equal values, two zeros included,
  // always match.
  return std::fabs(a - b) <= 4.0 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b));
}

// The value of rising rows at t: linear between two rows, the end value beyond them.
double heldLinear(const std::vector<double>& t, const std::vector<double>& v, double at) {
  // The rows must not be empty. These two tests also protect the index below: past them, i lies
  // between 1 and the last row, and t[i] is greater than t[i - 1], so the divisor is positive.
  if (at <= t.front()) return v.front();
  if (at >= t.back()) return v.back();
  const std::size_t i = std::size_t(std::upper_bound(t.begin(), t.end(), at) - t.begin());
  // With rows 20 -> 1.0 and 100 -> 3.0, a request at 40 gives i = 1, f = 0.25 and 0.75 * 1.0 +
  // 0.25 * 3.0 = 1.5. Exactly on a row f is 0 and the value of that row comes back.
  const double f = (at - t[i - 1]) / (t[i] - t[i - 1]);
  return (1.0 - f) * v[i - 1] + f * v[i];
}

}  // namespace

// ---- dynamic viscosity (1001)

KV_MAT_PROPERTY_SOURCE(DynamicViscosity, "kvMat::DynamicViscosity")

const ScalarForm& DynamicViscosity::scalarForm() {
  // Built at the first call and then shared by all instances. As a local static it is ready even
  // for a property constructed during the start-up of another source file.
  static const ScalarForm form{MatPropertyType::DynamicViscosity, "Dynamic Viscosity", "Dynamic Viscosity", 26,
                               kvUnit::kvQuantity(1001),
                               [] { return static_cast<kvUnit::Utilities::UnitBase*>(new kvUnit::Utilities::DynamicViscosity); },
                               {"Dynamic Viscosity"}, true, 2, {}, false, &propertyData2};
  return form;
}

DynamicViscosity::DynamicViscosity() : DynamicViscosity(Float, unsetValue(), kvUnit::UNIT_NONE) {}
DynamicViscosity::DynamicViscosity(SeparatorVariantType cellType, double value, kvUnit::UnitType unit)
    : ScalarProperty(scalarForm(), value, unit, cellType) {
  initialize();
}

bool DynamicViscosity::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  // *FLUID CONSTANTS: specific heat at constant pressure, viscosity, temperature.
  MyMaterial* material = getParentMat();
  // Each data row holds both numbers, so viscosity cannot be written alone. A missing parent
  // material, a missing Cp and a suppressed Cp all end in the same refusal.
  MyMaterialProperty* cpProperty = material ? material->getMatProperty(MatPropertyType::SpecificHeatCp) : nullptr;
  if (!cpProperty || cpProperty->isSuppressed())
    return writerError(data, *this, "the fluid constants need an active specific heat Cp");
  Values cp = query(*cpProperty, "Specific Heat Cp");
  Values mu = query(*this, "Dynamic Viscosity");
  std::string problem = problemOf(cp);
  // The error is reported on the viscosity, so the prefix tells the user that the fault lies in
  // the other property.
  if (!problem.empty()) return writerError(data, *this, "specific heat Cp: " + problem);
  problem = problemOf(mu);
  if (!problem.empty()) return writerError(data, *this, problem);
  // Each branch below must leave these three vectors with the same length, since the output loop
  // counts by ts and indexes the other two with it.
  std::vector<double> cps, mus, ts;
  if (cp.cell == Float && mu.cell == Float) {
    cps = {cp.value};
    mus = {mu.value};
    // Two constants still need a temperature to complete their one row. The 22 °C is converted so
    // that it appears in the hub's default temperature unit.
    ts = {hub()->convertToDefaultUnit(qTemperature, 22.0, celsius)};
  } else if (cp.cell == Table && mu.cell == Table) {
    // One row per temperature of either table; each value between its own rows on the straight
    // line and held beyond them, as ccx reads each of the two columns, so that both functions
    // stay what their tables give.
    // One temperature of both tables, each in its own unit, may reach the deck a few bits apart
    // (20 °C and 68 °F): temperatures within the rounding of their conversions are one row.
    // Temperatures further apart that the deck would still print alike stay refused below.
    std::merge(cp.t.begin(), cp.t.end(), mu.t.begin(), mu.t.end(), std::back_inserter(ts));
    // std::unique compares neighbours, so it depends on the sorted order that the merge produced.
    // Cp rows at 293.15 and 373.15 with viscosity rows at 293.15 and 333.15 merge to four
    // temperatures and leave three: 293.15, 333.15 and 373.15. At 333.15 Cp is interpolated
    // halfway, and at 373.15 the viscosity keeps its last value.
    ts.erase(std::unique(ts.begin(), ts.end(), sameConvertedTemperature), ts.end());
    for (double t : ts) {
      cps.push_back(heldLinear(cp.t, cp.v, t));
      mus.push_back(heldLinear(mu.t, mu.v, t));
    }
    // Each table passed this check alone, but joining them can bring rows closer together than
    // either had. Both columns share ts, so one call covers the temperatures of both.
    problem = deckRowsProblem(ts, cps);
    if (!problem.empty())
      return writerError(data, *this, "the rows of the specific heat and viscosity tables together: " + problem);
  } else if (mu.cell == Table) {
    // The constant Cp is repeated for each viscosity row: three rows give three equal Cp entries.
    cps.assign(mu.t.size(), cp.value);
    mus = mu.v;
    ts = mu.t;
  } else {
    // The mirror case, a constant viscosity against a Cp table, whose temperatures set the rows.
    cps = cp.v;
    mus.assign(cp.t.size(), mu.value);
    ts = cp.t;
  }
  out << abaKeywordIndent << "*FLUID CONSTANTS\n";
  for (std::size_t i = 0; i < ts.size(); ++i)
    out << abaDataIndent << deckNumber(cps[i]) << ", " << deckNumber(mus[i]) << ", " << deckNumber(ts[i]) << "\n";
  out.flush();
  return true;
}

bool DynamicViscosity::writeToElmer(std::ofstream& out, const MaterialWriterDS& data) {
  Values q = query(*this, "Dynamic Viscosity");
  // Unlike the Abaqus keyword, this entry stands alone: no other property is consulted, and a
  // table goes out with its own rows.
  const std::string problem = problemOf(q);
  if (!problem.empty()) return writerError(data, *this, problem);
  if (q.cell == Float) {
    out << "  Viscosity = " << deckNumber(q.value) << "\n";
  } else {
    out << DeckText::elmerTable("Viscosity", q.t, q.v, true, data.tableTemperature);
  }
  out.flush();
  return true;
}

// ---- kinematic viscosity (1002)

KV_MAT_PROPERTY_SOURCE(KinematicViscosity, "kvMat::KinematicViscosity")
const char* KinematicViscosity::sCutoffPressure = "Cutoff Minimum Pressure";

const ScalarForm& KinematicViscosity::scalarForm() {
  // Quantity 1004 is also the number that setPropertyValueUnit compares against. If one changes
  // without the other, viscosity values sent through that method are silently dropped.
  static const ScalarForm form{MatPropertyType::KinematicViscosity, "Kinematic Viscosity",
                               "Kinematic viscosity property for fluid materials", 26, kvUnit::kvQuantity(1004),
                               [] { return static_cast<kvUnit::Utilities::UnitBase*>(new kvUnit::Utilities::KinematicViscosity); },
                               {"Kinematic Viscosity"}, true, 2, {}, false, &propertyData2, true};
  return form;
}

// The cutoff default, as its description says (OpenRadioss reads 0 as minus infinity; a tiny
// negative value would cavitate the fluid at 0 Pa).
KinematicViscosity::KinematicViscosity() : KinematicViscosity(unsetValue(), kvUnit::UNIT_NONE) {}
KinematicViscosity::KinematicViscosity(double value, kvUnit::UnitType unit)
    : KinematicViscosity(value, unit, -1e30, kvUnit::UNIT_NONE) {}
KinematicViscosity::KinematicViscosity(double value, kvUnit::UnitType unit, double cutoff,
                                       kvUnit::UnitType cutoffUnit)
    : ScalarProperty(scalarForm(), value, unit, Float), _dInitialCutoff(cutoff), _eInitialCutoffUnit(cutoffUnit) {
  // Within a constructor this call runs the version of this class, not one of a derived class. It
  // reads _dInitialCutoff and _eInitialCutoffUnit, which the initializer list has already filled.
  initialize();
}

void KinematicViscosity::initialize() {
  // The base part is set up first, then the slot is described, and setup() comes last with the
  // initial number and unit.
  ScalarProperty::initialize();
  _cutoff.name = sCutoffPressure;
  _cutoff.tooltip = "Cutoff pressure must be a negative value. Default = -1e30.";
  _cutoff.quantity = qPressure;
  _cutoff.dbQuantity = qCutoff;
  _cutoff.unitClass = _pcPressureUnit;
  _cutoff.setup(this, propertyData2, _dInitialCutoff, _eInitialCutoffUnit, &_vecPressureUnitNames);
  // The negated comparison marks NaN as well as 0 and positive numbers: -1e30 leaves the bit
  // clear, 0 sets it. onChanged repeats the same test, and writeToRadioss refuses the card while
  // the bit is set.
  _cutoff.value.StatusBits.set(matApp::Property::InvalidValue, !(_dInitialCutoff < 0));
}

bool KinematicViscosity::getPropertyValueByName(const char* subName, SeparatorVariantType& cellType,
                                                double& value, std::vector<double>& xs,
                                                std::vector<double>& ys) {
  // The null test must precede strcmp; a null name goes on to the base class. The cutoff is always
  // a constant, so xs and ys stay as the caller passed them.
  if (subName && std::strcmp(subName, sCutoffPressure) == 0) {
    cellType = Float;
    value = _cutoff.current();
    return true;
  }
  return ScalarProperty::getPropertyValueByName(subName, cellType, value, xs, ys);
}

SeparatorVariantType KinematicViscosity::getPropertyCellType(kvUnit::kvQuantity quantity,
                                                             const char* subName) const {
  // The viscosity is recognized by name before the quantity is looked at. A request that matches
  // neither name nor cutoff gets the zero variant.
  if (isOwnName(subName)) return getSeparatorCellType();
  return quantity == qCutoff ? _cutoff.value.getCellType() : SeparatorVariantType(0);
}

void KinematicViscosity::deepCopy(const MyMaterialProperty& other) {
  // Copying onto itself returns early. A source of another class passes the cast as null, so the
  // cutoff stays as it is and just the base copy runs.
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const KinematicViscosity*>(&other)) _cutoff.copyFrom(o->_cutoff);
  ScalarProperty::deepCopy(other);
}

void KinematicViscosity::onChanged(const matApp::Property* changed) {
  // The changed property is identified by address. A new cutoff number refreshes the invalid mark
  // and then follows the normal route through ScalarProperty.
  if (changed == &_cutoff.value) {
    _cutoff.value.StatusBits.set(matApp::Property::InvalidValue, !(_cutoff.value.getValue() < 0));
  } else if (changed == &_cutoff.unit) {
    // A new cutoff unit is handled here with the pressure units and then goes straight to
    // MyMaterialProperty, so ScalarProperty::onChanged does not run for it.
    onUnitsChanged(changed, _cutoff.value, _cutoff.unit, _pcPressureUnit, nullptr, -1);
    MyMaterialProperty::onChanged(changed);
    return;
  }
  ScalarProperty::onChanged(changed);
}

void KinematicViscosity::savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                                           unsigned& count) {
  const SeparatorVariantType cell = getSeparatorCellType();
  // When the viscosity is neither a constant nor a table, nothing is saved, the cutoff included.
  if (cell != Float && cell != Table) return;
  ScalarProperty::savePropertyMatDB(doc, element, ids, count);
  // The number is stored as it stands in the editor together with its selected unit, and
  // resumePropertyMatDB reads the pair back. It follows the viscosity and continues the same ids
  // and count.
  saveMetaPropParameter(doc, element, qCutoff, _cutoff.value.getValue(), _cutoff.selectedUnit(), ids, count);
}

void KinematicViscosity::resumePropertyMatDB(int, const QDomDocument& doc, const QDomElement& element) {
  // The cutoff record is read whole before anything is applied.
  bool found = false, ok = false;
  double cutoff = 0;
  kvUnit::UnitType unit = kvUnit::UNIT_NONE;
  for (QDomElement p = element.firstChildElement("ParameterValue"); !p.isNull();
       p = p.nextSiblingElement("ParameterValue")) {
    // Records of other quantities are skipped. If several cutoff records exist, the last one wins,
    // though each must be readable.
    if (p.attribute("type") != QString::number(int(qCutoff))) continue;
    QDomElement d = p.firstChildElement("Data");
    cutoff = readDbNumber(d.text(), &ok);
    unit = getUnitFromMatDB(doc, p.attribute("parameter"));
    // A wrong format, an unreadable number or a unit that the slot does not list ends the whole
    // resume, with the viscosity still unchanged.
    if (d.attribute("format").toLower() != "float" || !ok || !_cutoff.isUnitListed(unit))
      return warnRecord("its cutoff pressure is not a number in a pressure unit");
    found = true;
  }
  // The viscosity comes first; if it cannot be restored, the cutoff is not applied either. Without
  // a cutoff record the present cutoff remains.
  if (!resumeValue(doc, element)) return;
  if (found) {
    _cutoff.assign(cutoff, unit);
    // Called by hand so that the invalid mark follows the restored number: a stored 0 is marked
    // again, a stored -5 clears the mark.
    onChanged(&_cutoff.value);
  }
}

void KinematicViscosity::setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) {
  // A quantity that is neither the cutoff nor the viscosity is ignored without a message.
  if (quantity == qCutoff) _cutoff.assign(value, unit);
  else if (quantity == kvUnit::kvQuantity(1004)) setConstant(value, unit);
}

bool KinematicViscosity::writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) {
  Values q = query(*this, "Kinematic Viscosity");
  std::string problem = problemOf(q);
  double nu = 0;
  // heldConstant puts the one number for the card into nu or turns the value down. It runs only if
  // problemOf found nothing, so an earlier message is not overwritten.
  if (problem.empty() && !heldConstant(q.cell, q.value, q.v, nu))
    problem = "the OpenRadioss card takes one constant, not a table";
  if (!problem.empty()) return writerError(data, *this, problem);
  const double pmin = _cutoff.current();
  // An unset cutoff is reported separately, before the sign is judged by the mark.
  if (!usable(pmin)) return writerError(data, *this, "the cutoff pressure is not set");
  // A cutoff of 0 or above carries the invalid mark, which also keeps it unconverted by a change
  // of its unit: it is the number as typed, in whichever unit is selected now.
  if (_cutoff.value.StatusBits.test(matApp::Property::InvalidValue))
    return writerError(data, *this, "the cutoff pressure must be a negative value");
  MyMaterial* material = getParentMat();
  MyMaterialProperty* density = material ? material->getMatProperty(MatPropertyType::Density) : nullptr;
  if (!density || density->isSuppressed())
    return writerError(data, *this, "the fluid card needs the material's density");
  const std::string head = "/MAT/HYD_VISC/" + std::to_string(data.materialId) + "/" + std::to_string(data.unitId) + "\n" +
                           data.materialName + "\n";
  out << head;
  // The density property writes its own part into the same stream, between the header and the
  // viscosity line, so this call cannot be moved ahead of the header or behind the Nu line.
  if (!density->writeToRadioss(out, data)) return writerError(data, *this, "the density gives no initial density");
  out << "#                 Nu                Pmin\n" << field(nu) << field(pmin) << "\n";
  out.flush();
  return true;
}

// ---- specific gas constant (1007)

KV_MAT_PROPERTY_SOURCE(SpecificGasConstant, "kvMat::SpecificGasConstant")

const ScalarForm& SpecificGasConstant::scalarForm() {
  // The unit class is Entropy because a specific gas constant has the dimension of specific
  // entropy, energy per mass and temperature.
  static const ScalarForm form{MatPropertyType::SpecificGasConstant, "Specific Gas Constant", "Specific Gas Constant", 17,
                               kvUnit::kvQuantity(1038),
                               [] { return static_cast<kvUnit::Utilities::UnitBase*>(new kvUnit::Utilities::Entropy); },
                               {"Specific Gas Constant"}, true, 2, {}, false, &propertyData2};
  return form;
}

SpecificGasConstant::SpecificGasConstant() : SpecificGasConstant(Float, unsetValue(), kvUnit::UNIT_NONE) {}
SpecificGasConstant::SpecificGasConstant(SeparatorVariantType cellType, double value, kvUnit::UnitType unit)
    : ScalarProperty(scalarForm(), value, unit, cellType) {
  initialize();
}

bool SpecificGasConstant::writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) {
  Values q = query(*this, "Specific Gas Constant");
  std::string problem = problemOf(q);
  // Any table is refused here, even one with equal values in all rows, since no attempt is made to
  // reduce it to a constant. A problem found earlier keeps its own message.
  if (problem.empty() && q.cell != Float) problem = "the keyword takes one constant, not a table";
  if (!problem.empty()) return writerError(data, *this, problem);
  out << abaKeywordIndent << "*SPECIFIC GAS CONSTANT\n" << abaDataIndent << deckNumber(q.value) << "\n";
  out.flush();
  return true;
}

// ---- Prandtl numbers (1003, 1004)

KV_MAT_PROPERTY_SOURCE(LemalarPrandtlNumber, "kvMat::LemalarPrandtlNumber")
const char* LemalarPrandtlNumber::sLemalarPrandtl = "Lamalar Prandtl Number";

// A table of Prandtl numbers may start below 0 °C: only empty cells are refused.
const ScalarForm& LemalarPrandtlNumber::scalarForm() {
  // The null pointer stands where other forms pass a factory for their unit class; a Prandtl
  // number is a pure ratio and needs none.
  static const ScalarForm form{MatPropertyType::LemalarPrandtlNumber, "Lamalar Prandtl Number", "Lamalar Prandtl Number",
                               26, kvUnit::kvQuantity(1007), nullptr, {"Lamalar Prandtl Number"}, true, 2, {},
                               true, &propertyData2};
  return form;
}

LemalarPrandtlNumber::LemalarPrandtlNumber() : LemalarPrandtlNumber(unsetValue()) {}
// The unit is fixed as UNIT_DIMENSIONLESS, where the other fluid properties take it from the
// caller or start with UNIT_NONE.
LemalarPrandtlNumber::LemalarPrandtlNumber(double value)
    : ScalarProperty(scalarForm(), value, kvUnit::UNIT_DIMENSIONLESS, Float) {
  initialize();
}

KV_MAT_PROPERTY_SOURCE(TurbulentPrandtlNumber, "kvMat::TurbulentPrandtlNumber")
const char* TurbulentPrandtlNumber::sTurbulentPrandtl = "Turbulent Prandtl Number";

const ScalarForm& TurbulentPrandtlNumber::scalarForm() {
  // Like the form above, it has no unit factory and sets the flag that lets table temperatures go
  // below 0 °C.
  static const ScalarForm form{MatPropertyType::TurbulentPrandtlNumber, "Turbulent Prandtl Number",
                               "Turbulent Prandtl Number", 26, kvUnit::kvQuantity(1010), nullptr,
                               {"Turbulent Prandtl Number"}, true, 2, {}, true, &propertyData2, true};
  return form;
}

TurbulentPrandtlNumber::TurbulentPrandtlNumber() : TurbulentPrandtlNumber(unsetValue()) {}
TurbulentPrandtlNumber::TurbulentPrandtlNumber(double value)
    : ScalarProperty(scalarForm(), value, kvUnit::UNIT_DIMENSIONLESS, Float) {
  initialize();
}

}  // namespace kvMat
