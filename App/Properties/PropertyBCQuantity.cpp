/*
 * Implements boundary-condition quantities: a number, or three components, held together with a
 * quantity kind, a unit and load-value types. The per-kind classes differ only in the kind their
 * constructors give to setDefaultKind, which also selects the default unit. On a change of unit
 * system, onUnitsChanged hands number and unit together to units::convert inside one notification.
 * Load-value types stand apart from this: neither a unit change nor an assignment touches them.
 */
#include "PropertyBCQuantity.h"

#include "PropertyUnits.h"

// The per-kind classes and the constraint class are registered under PropertyBCQuantity, so they
// can be treated as one family. The vector form descends from PropertyVector and does not belong
// to it.
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCQuantity, Obj::PropertyDecimal)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCQuantityConstraint, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCLength, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCAngle, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCForce, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCPressure, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCVelocity, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCAcceleration, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCAngularVelocity, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCMassFlow, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCDensity, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCTemperature, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCThermalConvection, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCHeatFlux, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCVolumeHeatFlux, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCHeatFlow, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCVoltage, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCCurrent, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCCharge, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCSurfaceChargeDensity, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCSurfaceCurrent, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCElectricField, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCEmConductivity, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCEmImpedance, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCMagneticFieldIntensity, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCMagneticFluxDensity, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCMagneticPotential, Obj::PropertyBCQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyBCQuantityVector, Obj::PropertyVector)

namespace Obj {

namespace {

// Compared with the angle unit of a unit system to choose the limits of an angle, so both numbers
// must agree with the ones UnitType uses.
constexpr kvUnit::UnitType kDegrees = kvUnit::UnitType(302);
constexpr kvUnit::UnitType kRadians = kvUnit::UnitType(301);

}  // namespace

// --- PropertyBCQuantity ----------------------------------------------------------------

PropertyBCQuantity::PropertyBCQuantity() = default;

PropertyBCQuantity::~PropertyBCQuantity() = default;

// Number, unit and kind move as a group, since the number has no meaning without the other two.
// The target keeps its own load-value type, and nothing is notified.
PropertyBCQuantity& PropertyBCQuantity::operator=(const PropertyBCQuantity& other) {
  if (this == &other) return *this;
  _value = other._value;
  unit = other.unit;
  kind = other.kind;
  return *this;
}

// Changes kind and unit but does not convert the number: a 5 stored earlier stays 5 and is then
// read in the new default unit. It is silent, which suits the constructors below that call it.
void PropertyBCQuantity::setDefaultKind(kvUnit::kvQuantity newKind) {
  kind = newKind;
  unit = units::defaultUnitOf(newKind);
}

kvUnit::Quantity PropertyBCQuantity::getQuantityValue() const {
  // Bundles the stored number with its present unit; no conversion takes place.
  return kvUnit::Quantity(_value, kind, unit);
}

QString PropertyBCQuantity::getUnitSymbol() const { return units::symbolOf(kind, unit); }

void PropertyBCQuantity::setLoadValueType(kvGph::LoadValueType newKind) {
  setNotified([&] { loadValueType = newKind; });
}

void PropertyBCQuantity::setBCData(unsigned int loadKind, double value) {
  // One notification covers both fields, so listeners are not told of a new load kind while the
  // old number is still in place.
  setNotified([&] { setBCData_NoEvent(loadKind, value); });
}

void PropertyBCQuantity::setBCData_NoEvent(unsigned int loadKind, double value) {
  // The cast accepts any number, so the caller must pass a valid kind. The attribute reader, for
  // example, refuses everything except Constant, Tabular and Free before it gets here.
  loadValueType = static_cast<kvGph::LoadValueType>(loadKind);
  _value = value;
}

void PropertyBCQuantity::convertTo(const kvUnit::UnitSystemsDS& system) {
  // Silent by itself; onUnitsChanged wraps it in the notification.
  units::convert(kind, system, _value, unit);
}

void PropertyBCQuantity::onUnitsChanged(const kvUnit::UnitSystemsDS& system) {
  setNotified([&] { convertTo(system); });
}

const char* PropertyBCQuantity::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyBCQuantityItem";
}

// --- PropertyBCQuantityConstraint ------------------------------------------------------

PropertyBCQuantityConstraint::PropertyBCQuantityConstraint() = default;

PropertyBCQuantityConstraint::~PropertyBCQuantityConstraint() = default;

void PropertyBCQuantityConstraint::onUnitsChanged(const kvUnit::UnitSystemsDS& system) {
  // A null pointer means the angle has no limits, and it stays that way. Otherwise the shared
  // standard range for degrees or radians replaces the current one, and a system with another
  // angle unit leaves the range alone.
  if (kind == kvUnit::kvqAngle && _constraints) {
    if (system.angle == kDegrees) _constraints = &AngleDegreesStandard;
    else if (system.angle == kRadians) _constraints = &AngleRadiansStandard;
  }
  // The limits are switched first because the base call converts the number and notifies. In the
  // reverse order, an angle going from 3.14 radians to 180 degrees would be announced while its
  // limits were still those for radians.
  PropertyBCQuantity::onUnitsChanged(system);
}

const char* PropertyBCQuantityConstraint::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyBCQuantityConstraintItem";
}

// --- the per-kind classes --------------------------------------------------------------

#define KV_BC_QUANTITY_KIND_SOURCE(Name, Kind) \
  Name::Name() { setDefaultKind(Kind); }       \
  Name::~Name() = default;

// The base part is built first, then the constructor body sets the kind and its default unit. A
// new quantity class needs a line here as well as a registration entry at the top.
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCLength, kvUnit::kvqLength)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCAngle, kvUnit::kvqAngle)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCForce, kvUnit::kvqForce)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCPressure, kvUnit::kvqPressure)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCVelocity, kvUnit::kvqVelocity)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCAcceleration, kvUnit::kvqAcceleration)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCAngularVelocity, kvUnit::kvqAngularVelocity)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCMassFlow, kvUnit::kvqMassFlow)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCDensity, kvUnit::kvqDensity)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCTemperature, kvUnit::kvqTemperature)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCThermalConvection, kvUnit::kvqFilmCoefficient)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCHeatFlux, kvUnit::kvqHeatFlux)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCVolumeHeatFlux, kvUnit::kvqInternalHeatGeneration)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCHeatFlow, kvUnit::kvqHeatFlow)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCVoltage, kvUnit::kvqVoltage)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCCurrent, kvUnit::kvqCurrent)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCCharge, kvUnit::kvqElectricCharge)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCSurfaceChargeDensity, kvUnit::kvqSurfaceChargeDensity)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCSurfaceCurrent, kvUnit::kvqSurfaceCurrentDensity)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCElectricField, kvUnit::kvqElectricField)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCEmConductivity, kvUnit::kvqElectricalConductivity)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCEmImpedance, kvUnit::kvqImpedance)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCMagneticFieldIntensity, kvUnit::kvqMagneticFieldIntensity)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCMagneticFluxDensity, kvUnit::kvqMagneticFluxDensity)
KV_BC_QUANTITY_KIND_SOURCE(PropertyBCMagneticPotential, kvUnit::kvqMagneticPotential)

#undef KV_BC_QUANTITY_KIND_SOURCE

// --- PropertyBCQuantityVector ----------------------------------------------------------

PropertyBCQuantityVector::PropertyBCQuantityVector() = default;

PropertyBCQuantityVector::~PropertyBCQuantityVector() = default;

// As in the scalar class, the load-value types of the target stay. No self-assignment test is
// needed, since copying these members onto themselves changes nothing.
PropertyBCQuantityVector& PropertyBCQuantityVector::operator=(const PropertyBCQuantityVector& other) {
  _value = other._value;
  unit = other.unit;
  kind = other.kind;
  return *this;
}

// One kind and one unit serve all three components; their numbers are not converted.
void PropertyBCQuantityVector::setDefaultQuantityUnitType(kvUnit::kvQuantity newKind) {
  kind = newKind;
  unit = units::defaultUnitOf(newKind);
}

kvUnit::Quantity PropertyBCQuantityVector::getQuantityValue() const {
  return kvUnit::Quantity(_value.x, _value.y, _value.z, kind, unit);
}

void PropertyBCQuantityVector::onUnitsChanged(const kvUnit::UnitSystemsDS& system) {
  setNotified([&] {
    // The conversion works on a std::vector, so the components are copied out and written back.
    // They go through in a single call because they share one unit: a separate call for each would
    // start the second from a unit already changed.
    std::vector<double> values = getStdVector();
    units::convert(kind, system, values, unit);
    // The size test keeps the three reads within the vector.
    if (values.size() >= 3) _value.Set(values[0], values[1], values[2]);
  });
}

void PropertyBCQuantityVector::setLoadValueTypes(const std::vector<unsigned int>& kinds) {
  // Without the clear, the new entries would follow the old ones. The list takes the length of the
  // input, which is not checked against the three components, and an empty input empties it.
  loadValueTypes.clear();
  for (unsigned int entry : kinds) loadValueTypes.push_back(static_cast<kvGph::LoadValueType>(entry));
}

void PropertyBCQuantityVector::setLoadValueType(unsigned int index, kvGph::LoadValueType newKind) {
  // An index past the end is ignored and the list never grows, so the entry must already exist:
  // with three entries, index 3 does nothing.
  if (index < loadValueTypes.size()) loadValueTypes[index] = newKind;
}

kvGph::LoadValueType PropertyBCQuantityVector::getLoadValueType(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= loadValueTypes.size()) {
    // Zero is none of Constant (1), Tabular (2) and Free (4), so a caller can tell a missing entry
    // from a real one.
    return static_cast<kvGph::LoadValueType>(0);
  }
  return loadValueTypes[static_cast<std::size_t>(index)];
}

kvGph::LoadValueType PropertyBCQuantityVector::getLoadValueType(const std::string& axis) const {
  // Axis names must match exactly: "X" or an empty text gives 0. With only two entries, "y"
  // returns the second and "z" gives 0 through the index check.
  if (axis == "x") return getLoadValueType(0);
  if (axis == "y") return getLoadValueType(1);
  if (axis == "z") return getLoadValueType(2);
  return static_cast<kvGph::LoadValueType>(0);
}

std::vector<unsigned int> PropertyBCQuantityVector::getLoadValueTypesUInt() const {
  // Keeps order and length, so the result can be passed back to setLoadValueTypes to restore the
  // same list.
  return std::vector<unsigned int>(loadValueTypes.begin(), loadValueTypes.end());
}

const char* PropertyBCQuantityVector::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyBCQuantityVectorItem";
}

}  // namespace Obj
