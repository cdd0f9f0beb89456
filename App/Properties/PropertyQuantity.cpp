/*
 * Keeps decimal and vector values together with a physical kind and a unit, and rewrites the
 * numbers when the unit system changes. The default constructor of a per-kind class sets the kind
 * and looks up its unit through units::defaultUnitOf; later onUnitsChanged hands kind, value and
 * unit to units::convert inside setNotified, so that the change is announced. The kind therefore
 * has to be right before the first conversion. Constrained quantities also point to shared range
 * records, and an angle changes its record along with its unit.
 */
#include "PropertyQuantity.h"

#include <vector>

#include "PropertyUnits.h"

KV_TYPESYSTEM_SOURCE(Obj::PropertyQuantity, Obj::PropertyDecimal)
KV_TYPESYSTEM_SOURCE(Obj::PropertyQuantityConstraint, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyDistance, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyVelocity, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyAcceleration, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyFrequency, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyPressure, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyMass, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyTemperature, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyThermalConvection, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertySurfaceHeatFlux, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyVolumeHeatFlux, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyHeatFlow, Obj::PropertyQuantity)
KV_TYPESYSTEM_SOURCE(Obj::PropertyLength, Obj::PropertyQuantityConstraint)
KV_TYPESYSTEM_SOURCE(Obj::PropertyArea, Obj::PropertyQuantityConstraint)
KV_TYPESYSTEM_SOURCE(Obj::PropertyVolume, Obj::PropertyQuantityConstraint)
KV_TYPESYSTEM_SOURCE(Obj::PropertyTime, Obj::PropertyQuantityConstraint)
KV_TYPESYSTEM_SOURCE(Obj::PropertyAngle, Obj::PropertyQuantityConstraint)
KV_TYPESYSTEM_SOURCE(Obj::PropertyQuantityVector, Obj::PropertyVector)
KV_TYPESYSTEM_SOURCE(Obj::PropertyVectorLength, Obj::PropertyQuantityVector)
KV_TYPESYSTEM_SOURCE(Obj::PropertyPosition, Obj::PropertyVector)
KV_TYPESYSTEM_SOURCE(Obj::PropertyDirection, Obj::PropertyVector)

namespace Obj {

namespace {

// The largest 32-bit signed integer, which a double holds exactly.
constexpr double kIntMax = 2147483647.0;
constexpr double kTwoPi = 6.283185307179586;
// These two codes decide which angle record applies, both in pickRange and in
// PropertyQuantityConstraint::onUnitsChanged, so the two places must keep using the same pair.
constexpr kvUnit::UnitType kDegrees = kvUnit::UnitType(302);
constexpr kvUnit::UnitType kRadians = kvUnit::UnitType(301);

}  // namespace

// Properties keep only the address of a record, so the records must outlive them; at namespace
// scope they last for the whole program. The bounds are bare numbers that no conversion scales:
// the upper limit of a length stays 2147483647 whatever its unit is.
const PropertyQuantityConstraint::Constraints LengthStandard = {0.0, kIntMax, 1.0};
const PropertyQuantityConstraint::Constraints TimeStandard = {0.0, kIntMax, 1.0};
const PropertyQuantityConstraint::Constraints AngleDegreesStandard = {-360.0, 360.0, 1.0};
const PropertyQuantityConstraint::Constraints AngleRadiansStandard = {-kTwoPi, kTwoPi, 0.1};

// --- PropertyQuantity ------------------------------------------------------------------

PropertyQuantity::PropertyQuantity() = default;

PropertyQuantity::~PropertyQuantity() = default;

// Value, unit and kind travel together, because a number taken without its unit would be read at
// the wrong scale.
PropertyQuantity& PropertyQuantity::operator=(const PropertyQuantity& other) {
  if (this == &other) return *this;
  _value = other._value;
  unit = other.unit;
  kind = other.kind;
  return *this;
}

// Does not convert the value: a stored 5 stays 5 and is from then on read in the new unit. That
// suits a constructor, where no meaningful value exists yet.
void PropertyQuantity::setDefaultKind(kvUnit::kvQuantity newKind) {
  kind = newKind;
  unit = units::defaultUnitOf(newKind);
}

kvUnit::Quantity PropertyQuantity::getQuantityValue() const {
  return kvUnit::Quantity(_value, kind, unit);
}

QString PropertyQuantity::getUnitSymbol() const { return units::symbolOf(kind, unit); }

void PropertyQuantity::convertTo(const kvUnit::UnitSystemsDS& system) {
  units::convert(kind, system, _value, unit);
}

// The conversion runs as the body of setNotified, so a caller of this method gets the new value
// and its announcement in one step; convertTo alone adds no notification.
void PropertyQuantity::onUnitsChanged(const kvUnit::UnitSystemsDS& system) {
  setNotified([&] { convertTo(system); });
}

const char* PropertyQuantity::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyQuantityItem";
}

// --- PropertyQuantityConstraint --------------------------------------------------------

PropertyQuantityConstraint::PropertyQuantityConstraint() = default;

PropertyQuantityConstraint::~PropertyQuantityConstraint() = default;

// The record is exchanged before the base class converts and announces, so a listener that reads
// the range during the notification finds the one for the new unit. In the other order, 180
// degrees turned into about 3.14 radians would briefly stand beside bounds of -360 and 360.
void PropertyQuantityConstraint::onUnitsChanged(const kvUnit::UnitSystemsDS& system) {
  // Tests the incoming system's angle unit, since the property's own unit is still the old one
  // here. An angle without a record stays without one, and a unit that is neither degrees nor
  // radians leaves the current record in place.
  if (kind == kvUnit::kvqAngle && _constraints) {
    if (system.angle == kDegrees) _constraints = &AngleDegreesStandard;
    else if (system.angle == kRadians) _constraints = &AngleRadiansStandard;
  }
  PropertyQuantity::onUnitsChanged(system);
}

const char* PropertyQuantityConstraint::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyQuantityConstraintItem";
}

// --- the per-kind classes --------------------------------------------------------------

#define KV_QUANTITY_KIND_SOURCE(Name, Kind) \
  Name::Name() { setDefaultKind(Kind); }    \
  Name::~Name() = default;

// PropertyDistance shares its kind with PropertyLength but derives from PropertyQuantity, so it
// carries no range record and the editor gets no lower bound of 0 for it.
KV_QUANTITY_KIND_SOURCE(PropertyDistance, kvUnit::kvqLength)
KV_QUANTITY_KIND_SOURCE(PropertyVelocity, kvUnit::kvqVelocity)
KV_QUANTITY_KIND_SOURCE(PropertyAcceleration, kvUnit::kvqAcceleration)
KV_QUANTITY_KIND_SOURCE(PropertyFrequency, kvUnit::kvqFrequency)
KV_QUANTITY_KIND_SOURCE(PropertyPressure, kvUnit::kvqPressure)
KV_QUANTITY_KIND_SOURCE(PropertyMass, kvUnit::kvqMass)
KV_QUANTITY_KIND_SOURCE(PropertyTemperature, kvUnit::kvqTemperature)
KV_QUANTITY_KIND_SOURCE(PropertyThermalConvection, kvUnit::kvqFilmCoefficient)
KV_QUANTITY_KIND_SOURCE(PropertySurfaceHeatFlux, kvUnit::kvqHeatFlux)
KV_QUANTITY_KIND_SOURCE(PropertyVolumeHeatFlux, kvUnit::kvqInternalHeatGeneration)
KV_QUANTITY_KIND_SOURCE(PropertyHeatFlow, kvUnit::kvqHeatFlow)

#undef KV_QUANTITY_KIND_SOURCE

PropertyVolume::PropertyVolume() {
  setDefaultKind(kvUnit::kvqVolume);
  // The length record is reused for its numbers alone, 0 to 2147483647 by 1; nothing in it ties it
  // to the length kind.
  setConstraints(&LengthStandard);
}
PropertyVolume::~PropertyVolume() = default;

PropertyTime::PropertyTime() {
  setDefaultKind(kvUnit::kvqTime);
  setConstraints(&TimeStandard);
}
PropertyTime::~PropertyTime() = default;

PropertyLength::PropertyLength() {
  setDefaultKind(kvUnit::kvqLength);
  setConstraints(&LengthStandard);
}

// Sets the fields directly, because setDefaultKind would replace the given unit with the active
// system's. The range pointer stays null, so users of getConstraints must allow for null.
PropertyLength::PropertyLength(double value, kvUnit::UnitType givenUnit) {
  kind = kvUnit::kvqLength;
  unit = givenUnit;
  _value = value;
}

PropertyLength::~PropertyLength() = default;

PropertyArea::PropertyArea() {
  setDefaultKind(kvUnit::kvqArea);
  setConstraints(&LengthStandard);
}

// Like the matching length constructor, keeps the given unit and leaves the range pointer null,
// whereas the default constructor sets a range.
PropertyArea::PropertyArea(double value, kvUnit::UnitType givenUnit) {
  kind = kvUnit::kvqArea;
  unit = givenUnit;
  _value = value;
}

PropertyArea::~PropertyArea() = default;

PropertyAngle::PropertyAngle() {
  setDefaultKind(kvUnit::kvqAngle);
  // Has to follow setDefaultKind, since pickRange reads the unit that was set there.
  pickRange();
}

PropertyAngle::PropertyAngle(double value, kvUnit::UnitType givenUnit) {
  kind = kvUnit::kvqAngle;
  unit = givenUnit;
  _value = value;
  pickRange();
}

PropertyAngle::~PropertyAngle() = default;

// Chooses the record from the current unit. Any other unit clears the range, and a later unit
// change does not bring one back, because onUnitsChanged only exchanges a record that is already
// there.
void PropertyAngle::pickRange() {
  if (unit == kDegrees) setConstraints(&AngleDegreesStandard);
  else if (unit == kRadians) setConstraints(&AngleRadiansStandard);
  else setConstraints(nullptr);
}

// --- vectors ---------------------------------------------------------------------------

PropertyQuantityVector::PropertyQuantityVector() = default;

PropertyQuantityVector::~PropertyQuantityVector() = default;

PropertyQuantityVector& PropertyQuantityVector::operator=(const PropertyQuantityVector& other) {
  _value = other._value;
  unit = other.unit;
  kind = other.kind;
  return *this;
}

kvUnit::Quantity PropertyQuantityVector::getQuantityValue() const {
  return kvUnit::Quantity(_value.x, _value.y, _value.z, kind, unit);
}

void PropertyQuantityVector::setDefaultQuantityUnitType(kvUnit::kvQuantity newKind) {
  kind = newKind;
  unit = units::defaultUnitOf(newKind);
}

void PropertyQuantityVector::onUnitsChanged(const kvUnit::UnitSystemsDS& system) {
  setNotified([&] {
    // The three components go through one call, so they are all converted from the same starting
    // unit. The local list receives the results, which are then written back to the vector.
    std::vector<double> values = {_value.x, _value.y, _value.z};
    units::convert(kind, system, values, unit);
    // Guards the three index reads; with a shorter list the vector keeps its old components.
    if (values.size() >= 3) _value.Set(values[0], values[1], values[2]);
  });
}

const char* PropertyQuantityVector::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyQuantityVectorItem";
}

PropertyVectorLength::PropertyVectorLength() { setDefaultQuantityUnitType(kvUnit::kvqLength); }

PropertyVectorLength::~PropertyVectorLength() = default;

PropertyPosition::PropertyPosition() = default;
PropertyPosition::~PropertyPosition() = default;
const char* PropertyPosition::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyPositionItem";
}

PropertyDirection::PropertyDirection() = default;
PropertyDirection::~PropertyDirection() = default;
const char* PropertyDirection::get_editor_name() const {
  return "Gui::PropertyOperator::PropertyDirectionItem";
}

}  // namespace Obj
