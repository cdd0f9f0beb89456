/*
 * Answers questions about quantities and their units under the currently chosen unit system:
 * conversions, default units, labels, table headers, XML and physical constants. A call for a
 * quantity kind fetches the unit class through getUnitByQuantity, which creates the object on
 * first use and keeps it, and leaves the arithmetic to that object. The shared state is the
 * systems record, the cached unit classes and the name map. The setters change the record, and
 * default units, labels, scale factors and constants are worked out from it at each call. The
 * singleton exists between initialize and destruct, and destruct also deletes the cached classes.
 */
#include "UnitsHub.h"

#include <cmath>
#include <memory>
#include <set>

#include "BaseUnitGroups.h"
#include "PhysicalConstants.h"
#include "UnitFactory.h"
#include "UnitSystems.h"

namespace kvUnit {

using Utilities::UnitBase;

UnitsHub* UnitsHub::_pcSingleton = nullptr;

namespace {

constexpr kvQuantity kDensityKind = kvQuantity(26);
constexpr UnitType kKilogramPerCubicMetre = UnitType(10);

// Used by getMetricUnitType, which answers these kinds with one fixed unit and does not ask their
// unit class.
bool isLengthKind(kvQuantity kind) {
  const int k = int(kind);
  return k == 4 || (k >= 269 && k <= 274) || k == 291 || k == 292 || (k >= 442 && k <= 444);
}

// A conversion from a unit into itself gives the value back when the class converts the unit;
// otherwise the class's own answer stands. Whether it does is asked with 1.0, not with the value:
// the class refuses a value whose round trip through its base unit leaves the range of a double,
// which the value itself, never leaving its unit, does not.
double keepWhenSameUnit(double converted, double value, bool converts) {
  return converts ? value : converted;
}

// Probes with 1.0 whether the class knows the unit pair; dInvalidValue is its answer for a pair it
// can't convert.
bool convertsUnit(UnitBase* unit, UnitType from, UnitType to) {
  return unit->convertByUnit(1.0, from, to) != dInvalidValue;
}

// The same probe for positions in the class's unit list. The callers check the position with
// validIndex first.
bool convertsUnit(UnitBase* unit, int fromIndex, int toIndex) {
  return unit->convertByUnit(1.0, fromIndex, toIndex) != dInvalidValue;
}

// The sign is tested before the cast, since -1 as a size_t would be a huge number.
bool validIndex(const UnitBase* unit, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < unit->getUnitTypes().size();
}

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------

void UnitsHub::initialize() {
  // A second call keeps the existing object, along with its unit choices and cached classes.
  if (!_pcSingleton) _pcSingleton = new UnitsHub();
}

// Resetting the pointer lets initialize build a new object later and makes a repeated destruct
// harmless. Pointers obtained earlier, to the hub or to its unit classes, must not be used
// afterwards.
void UnitsHub::destruct() {
  delete _pcSingleton;
  _pcSingleton = nullptr;
}

// Filled here so that getQuantityTypeByName works from the start.
UnitsHub::UnitsHub() { Utilities::initNameUnitMap(nameMap); }

// The hub owns the cached unit classes, so pointers handed out by getUnitByQuantity end their life
// here.
UnitsHub::~UnitsHub() {
  for (auto& [kind, unit] : unitClasses) delete unit;
  unitClasses.clear();
  nameMap.clear();
}

// --- unit classes and defaults ---------------------------------------------------------

UnitBase* UnitsHub::getUnitByQuantity(kvQuantity kind) {
  // One object per kind is kept for the life of the hub, so whatever is set on it, such as a mass
  // density, is still there at the next call. The caller must not delete the result.
  const auto it = unitClasses.find(kind);
  if (it != unitClasses.end()) return it->second;
  // The unique_ptr owns the object until the map holds it, so nothing leaks if the insertion
  // throws. A kind without a class is not remembered; the factory is asked again next time.
  std::unique_ptr<UnitBase> unit(Utilities::UnitFactory::Create(kind));
  if (!unit) return nullptr;
  unitClasses.emplace(kind, unit.get());
  return unit.release();
}

// Worked out from the systems record on each call and never stored, so a changed unit system takes
// effect at once.
UnitType UnitsHub::getDefaultUnitType(kvQuantity kind) {
  UnitBase* unit = getUnitByQuantity(kind);
  return unit ? unit->getUnitTypeBySystemType(systems) : UNIT_NONE;
}

QString UnitsHub::getDefaultUnitTypeString(kvQuantity kind) {
  UnitBase* unit = getUnitByQuantity(kind);
  return unit ? unit->getUnitSymbolBySystem(systems) : QString();
}

// Answers for the unit choice passed in, without reading or changing the hub's own record.
QString UnitsHub::getQuantityUnit(kvQuantity kind, UnitSystemsDS choice) {
  UnitBase* unit = getUnitByQuantity(kind);
  return unit ? unit->getUnitSymbolBySystem(choice) : QString();
}

UnitType UnitsHub::getMetricUnitType(kvQuantity kind) {
  if (isLengthKind(kind)) return UnitType(204);
  UnitBase* unit = getUnitByQuantity(kind);
  if (!unit) return UNIT_NONE;
  // A fixed reference choice, so the result does not depend on the current system: system 2 with
  // the values the setters below store for Celsius, Degrees and rad/s.
  const UnitSystemsDS reference{UnitSystemType(2), UnitType(32), UnitType(302), UnitType(441)};
  return unit->getUnitTypeBySystemType(reference);
}

// --- conversions -------------------------------------------------------------------------

double UnitsHub::convertByUnit(kvQuantity kind, double value, UnitType from, UnitType to) {
  UnitBase* unit = getUnitByQuantity(kind);
  // A kind without a unit class gives 0.0, not dInvalidValue, so a caller can't tell it from a
  // converted zero.
  if (!unit) return 0.0;
  const double converted = unit->convertByUnit(value, from, to);
  return from == to ? keepWhenSameUnit(converted, value, convertsUnit(unit, from, to)) : converted;
}

double UnitsHub::convertByUnit(kvQuantity kind, double value, int fromIndex, int toIndex) {
  UnitBase* unit = getUnitByQuantity(kind);
  if (!unit) return 0.0;
  const double converted = unit->convertByUnit(value, fromIndex, toIndex);
  // Equal positions count as the same unit only if they lie in the list. With -1 and -1 the value
  // is not passed through; the class's own answer is returned.
  if (fromIndex == toIndex && validIndex(unit, fromIndex))
    return keepWhenSameUnit(converted, value, convertsUnit(unit, fromIndex, toIndex));
  return converted;
}

void UnitsHub::convertByUnit(kvQuantity kind, UnitType from, UnitType to,
                             const std::vector<double>& in, std::vector<double>& out) {
  UnitBase* unit = getUnitByQuantity(kind);
  // Without a unit class the output keeps whatever the caller had in it; it is not emptied.
  if (!unit) return;
  // The unit classes empty the output before they read the input; a copy keeps the values
  // when the caller converts a vector into itself.
  const std::vector<double> copy = &in == &out ? in : std::vector<double>();
  // Refers to the copy only when both arguments are the same vector, so the usual call copies
  // nothing. The pass-through below needs the original values as well, which is why it reads
  // source and not in.
  const std::vector<double>& source = &in == &out ? copy : in;
  unit->convertByUnit(from, to, source, out);
  if (from == to) {
    // Asked once before the loop, because the answer depends on the unit and not on the single
    // values.
    const bool converts = convertsUnit(unit, from, to);
    for (std::size_t i = 0; i < out.size() && i < source.size(); ++i)
      out[i] = keepWhenSameUnit(out[i], source[i], converts);
  }
}

void UnitsHub::convertByUnit(kvQuantity kind, int fromIndex, int toIndex,
                             const std::vector<double>& in, std::vector<double>& out) {
  UnitBase* unit = getUnitByQuantity(kind);
  if (!unit) return;
  // Same protection as in the overload above against a vector converted into itself.
  const std::vector<double> copy = &in == &out ? in : std::vector<double>();
  const std::vector<double>& source = &in == &out ? copy : in;
  unit->convertByUnit(fromIndex, toIndex, source, out);
  // Positions outside the list are left to the class, as in the scalar overload.
  if (fromIndex == toIndex && validIndex(unit, fromIndex)) {
    const bool converts = convertsUnit(unit, fromIndex, toIndex);
    for (std::size_t i = 0; i < out.size() && i < source.size(); ++i)
      out[i] = keepWhenSameUnit(out[i], source[i], converts);
  }
}

// Starts from an empty output, so a kind without a unit class gives an empty vector, not one
// filled with zeros.
std::vector<double> UnitsHub::convertByUnit(kvQuantity kind, const std::vector<double>& in,
                                            UnitType from, UnitType to) {
  std::vector<double> out;
  convertByUnit(kind, from, to, in, out);
  return out;
}

double UnitsHub::convertToDefaultUnit(kvQuantity kind, double value, UnitType from) {
  // Tested first because getDefaultUnitType answers UNIT_NONE for a missing class, and that must
  // not go into a conversion as the target.
  if (!getUnitByQuantity(kind)) return 0.0;
  return convertByUnit(kind, value, from, getDefaultUnitType(kind));
}

std::vector<double> UnitsHub::convertToDefaultUnit(kvQuantity kind, const std::vector<double>& in,
                                                   UnitType from) {
  if (!getUnitByQuantity(kind)) return {};
  return convertByUnit(kind, in, from, getDefaultUnitType(kind));
}

// The reverse of convertToDefaultUnit: the value is taken to be in the default unit of the current
// system, so it must not come from before a change of system.
double UnitsHub::convertFromDefaultUnit(kvQuantity kind, double value, UnitType to) {
  if (!getUnitByQuantity(kind)) return 0.0;
  return convertByUnit(kind, value, getDefaultUnitType(kind), to);
}

// The target is the object's default unit itself, not the position of that unit in the
// object's list: a list that lacks the default would otherwise give a value in another unit
// than the one the caller asked for.
double UnitsHub::convertToDefaultUnit(UnitBase* unit, double value, int fromIndex) {
  // Both a null object and a position outside its list give 0.0. After this check the position can
  // be turned into a unit.
  if (!unit || !validIndex(unit, fromIndex)) return 0.0;
  const UnitType from = unit->GetTypeByIndex(fromIndex);
  const UnitType to = unit->getUnitTypeBySystemType(systems);
  const double converted = unit->convertByUnit(value, from, to);
  return from == to ? keepWhenSameUnit(converted, value, convertsUnit(unit, from, to)) : converted;
}

// Converts element by element through the scalar form. A null object gives an empty vector, while
// a bad position gives as many zeros as there are inputs.
std::vector<double> UnitsHub::convertToDefaultUnit(UnitBase* unit, const std::vector<double>& in,
                                                   int fromIndex) {
  std::vector<double> out;
  if (!unit) return out;
  out.reserve(in.size());
  for (double v : in) out.push_back(convertToDefaultUnit(unit, v, fromIndex));
  return out;
}

// Moves a value and its unit together to the unit that the given choice prescribes. On false
// neither has changed, so the pair stays consistent.
bool UnitsHub::updateValueUnitBySystem(kvQuantity kind, const UnitSystemsDS& choice, double& value,
                                       UnitType& unit) {
  UnitBase* cls = getUnitByQuantity(kind);
  if (!cls) return false;
  const UnitType target = cls->getUnitTypeBySystemType(choice);
  if (target == UNIT_NONE) return false;
  // dInvalidValue marks a value that is not set. There is no number to convert, so only the unit
  // moves on and the call succeeds.
  if (value == dInvalidValue) {
    unit = target;
    return true;
  }
  const double converted = convertByUnit(kind, value, unit, target);
  if (converted == dInvalidValue) return false;
  value = converted;
  unit = target;
  return true;
}

// All or nothing: the results are gathered in a separate vector, and values and unit are
// overwritten only once every element has passed.
bool UnitsHub::updateValueUnitBySystem(kvQuantity kind, const UnitSystemsDS& choice,
                                       std::vector<double>& values, UnitType& unit) {
  UnitBase* cls = getUnitByQuantity(kind);
  if (!cls) return false;
  const UnitType target = cls->getUnitTypeBySystemType(choice);
  if (target == UNIT_NONE) return false;
  std::vector<double> converted;
  convertByUnit(kind, unit, target, values, converted);
  // The loop below indexes both vectors by the same position, so their sizes must agree before it
  // runs.
  if (converted.size() != values.size()) return false;
  // An element that was already dInvalidValue may stay so. One that only becomes so through the
  // conversion makes the whole call fail.
  for (std::size_t i = 0; i < values.size(); ++i)
    if (converted[i] == dInvalidValue && values[i] != dInvalidValue) return false;
  values.assign(converted.begin(), converted.end());
  unit = target;
  return true;
}

// --- unit lists and symbols ------------------------------------------------------------

QString UnitsHub::getUnitSymbol(kvQuantity kind, UnitType unit) {
  UnitBase* cls = getUnitByQuantity(kind);
  return cls ? cls->getUnitSymbol(unit) : QString();
}

QStringList UnitsHub::getQuantityUnitList(kvQuantity kind) {
  UnitBase* cls = getUnitByQuantity(kind);
  return cls ? cls->getUnitList() : QStringList();
}

std::vector<UnitType> UnitsHub::getUnitTypesByQuantity(kvQuantity kind) {
  UnitBase* cls = getUnitByQuantity(kind);
  return cls ? cls->getUnitTypes() : std::vector<UnitType>();
}

// --- names ---------------------------------------------------------------------------------

QString UnitsHub::getQuantityName(kvQuantity kind) {
  // These two kinds get their names here, ahead of the general table.
  if (kind == 501) return QStringLiteral("Minimum");
  if (kind == 502) return QStringLiteral("Maximum");
  return Utilities::getQuantityName(kind);
}

kvQuantity UnitsHub::getQuantityTypeByName(const QString& name) {
  // Brings the text into the form of the map's keys: outer blanks go, inner runs of blanks shrink
  // to one, and underscores become blanks. " Some_Name " is looked up as "Some Name". Upper and
  // lower case are kept, and an unknown name gives kvqNone.
  QString key = name.simplified();
  key.replace(QLatin1Char('_'), QLatin1Char(' '));
  const auto it = nameMap.find(key.toStdString());
  return it == nameMap.end() ? kvqNone : it->second;
}

// Here only the blanks are tidied; underscores in a unit name stay as they are.
UnitType UnitsHub::getUnitTypeByName(kvQuantity kind, const QString& name) {
  UnitBase* cls = getUnitByQuantity(kind);
  return cls ? cls->getUnitTypeByXmlName(name.simplified()) : UNIT_NONE;
}

// The constructor has already made this call, so looking up names does not depend on it.
void UnitsHub::initNameUnitMap() { Utilities::initNameUnitMap(nameMap); }

// --- base-unit groups --------------------------------------------------------------------

BaseUnitGroup UnitsHub::getUnitBaseGroup(kvQuantity kind) {
  return Utilities::getUnitBaseGroup(kind);
}
std::vector<BaseUnitGroup> UnitsHub::getUnitBases() { return Utilities::getUnitBases(); }
std::vector<kvQuantity> UnitsHub::getGroupUnits(BaseUnitGroup group) {
  return Utilities::getGroupUnits(group);
}
QString UnitsHub::getUnitBaseName(BaseUnitGroup group) { return Utilities::getUnitBaseName(group); }

// --- mass density ----------------------------------------------------------------------

void UnitsHub::setMassDensity(kvQuantity kind, double density, UnitType unit) {
  // The density is stored in the cached class of this kind, in the fixed unit
  // kKilogramPerCubicMetre whatever unit the caller used. The conversion goes through the class of
  // the density kind, which is a different object from cls.
  UnitBase* cls = getUnitByQuantity(kind);
  if (!cls) return;
  double d = getUnitByQuantity(kDensityKind)
                 ? convertByUnit(kDensityKind, density, unit, kKilogramPerCubicMetre)
                 : 0.0;
  // Whatever is stored here is divided by later: keep only a usable density.
  if (d == dInvalidValue || !std::isfinite(d) || d <= 0.0) d = 0.0;
  // Unusable input is stored as 0.0 and replaces an earlier density. isMassDensityValid then
  // reports false for it.
  cls->setMassDensity(d);
}

// Relies on setMassDensity storing 0.0 for whatever it rejects; a kind without a unit class is not
// valid either.
bool UnitsHub::isMassDensityValid(kvQuantity kind) {
  UnitBase* cls = getUnitByQuantity(kind);
  return cls && cls->getMassDensity() > 0.0;
}

// --- unit systems and unit choices -------------------------------------------------------

namespace {

// One row per system, in the order of the system numbers. toMM and toM are the size of the
// system's length unit in millimetres and metres and must agree: an inch is 25.4 and 0.0254.
struct SystemFacts {
  const char* shortName;  // null: no text selects the system
  const char* label;      // null: no label
  double toMM;
  double toM;
  const char* occtUnit;
  const char* mass;  // null: the solver units are left as the caller had them
  const char* length;
  const char* time;
};

// clang-format off
const SystemFacts kSystemFacts[17] = {
    {"SI",     nullptr,                                       1000.0, 1.0,    "M",    "kg", "m", "s"},
    {"MKS",    "Metric (kg, m, s, A, N, V)",                  1000.0, 1.0,    "M",    "kg", "m", "s"},
    {"NMMTON", "Metric (tonne, mm, s, mA, N, mV)",            1.0,    0.001,  "MM",   "Mg", "mm", "s"},
    {"BIN",    "U.S. Customary (lbm, in, s, F, A, lbf, V)",   25.4,   0.0254, "INCH", "lbm", "in", "s"},
    {nullptr,  nullptr,                                       25.4,   0.0254, "INCH", nullptr, nullptr, nullptr},
    {"CMGS",   "Metric (g, cm, s, A, dyne, V)",               10.0,   0.01,   "CM",   "g", "cm", "s"},
    {"MMKS",   "Metric (kg, mm, s, mA, N, mV)",               1.0,    0.001,  "MM",   "kg", "mm", "s"},
    {"UMKS",   "Metric (kg, um, s, mA, uN, V)",               0.001,  1e-06,  "UM",   "kg", "mum", "s"},
    {"MMDATS", "Metric (decatonne, mm, s, mA, N, mV)",        1.0,    0.001,  "MM",   "decatonne", "mm", "s"},
    {"BFT",    "U.S. Customary (lbm, ft, s, F, A, lbf, V)",   304.8,  0.3048, "FT",   "lbm", "ft", "s"},
    {nullptr,  nullptr,                                       10.0,   0.01,   "CM",   nullptr, nullptr, nullptr},
    {nullptr,  nullptr,                                       1.0,    0.001,  "MM",   "Mg", "mm", "s"},
    {nullptr,  nullptr,                                       0.001,  1e-06,  "UM",   "kg", "mum", "s"},
    {nullptr,  nullptr,                                       25.4,   0.0254, "INCH", "slinch", "in", "s"},
    {nullptr,  nullptr,                                       304.8,  0.3048, "FT",   "slug", "ft", "s"},
    {"CMGuS",  "Metric (g, cm, us, A, dyne, V)",              10.0,   0.01,   "CM",   "g", "cm", "us"},
    {"MMKnS",  "Metric (kg, mm, ns, A, N, V)",                1.0,    0.001,  "MM",   "kg", "mm", "ns"},
};
// clang-format on

const SystemFacts* facts(UnitSystemType system) {
  // Callers must handle null, because the system number in the record is not checked when it is
  // set.
  if (system < 1 || system > 17) return nullptr;
  return &kSystemFacts[system - 1];
}

// The US Engineering system measures temperature on the Rankine scale.
constexpr UnitSystemType kRankineSystem = UnitSystemType(5);
// SI always measures temperatures in kelvin.
constexpr UnitSystemType kKelvinSystem = UnitSystemType(1);

}  // namespace

QString UnitsHub::getUnitSystemName(UnitSystemType system) {
  return Utilities::getUnitSystemName(system);
}
QString UnitsHub::getUnitSystemDisplayName(UnitSystemType system) {
  return Utilities::getUnitSystemDisplayName(system);
}
QString UnitsHub::getBaseUnitSystemString(UnitSystemType system) {
  return Utilities::getBaseUnitSystemString(system);
}

// The match is exact, including case: "CMGuS" selects system 16, "CMGUS" nothing. Unknown text
// leaves the current system alone. Systems 5 and 11 to 15 have no short name and can be chosen
// only by number.
void UnitsHub::setSystemUnits(const QString& shortName) {
  for (int s = 1; s <= 17; ++s) {
    const char* name = kSystemFacts[s - 1].shortName;
    if (name && shortName == QLatin1String(name)) {
      systems.system = UnitSystemType(s);
      return;
    }
  }
}

// Any other text keeps the current choice, as in the angle and temperature setters below.
void UnitsHub::setAngularVelocityUnits(const QString& text) {
  if (text == QLatin1String("rad/s"))
    systems.angularVelocity = UnitType(441);
  else if (text == QLatin1String("RPM"))
    systems.angularVelocity = UnitType(448);
}

void UnitsHub::setAngleUnits(const QString& text) {
  if (text == QLatin1String("Degrees"))
    systems.angle = UnitType(302);
  else if (text == QLatin1String("Radians"))
    systems.angle = UnitType(301);
}

void UnitsHub::setTemperatureUnits(const QString& text) {
  // The record has no Fahrenheit value: the U.S. systems imply Fahrenheit by themselves.
  if (text == QLatin1String("Celsius") || text == QLatin1String("Fahrenheit"))
    systems.temperature = UnitType(32);
  else if (text == QLatin1String("Kelvin"))
    systems.temperature = UnitType(31);
}

// The four texts are applied independently, and one that is not recognised leaves just its own
// field as it was. "MKS", "RPM", "x", "Kelvin" sets the system, the angular velocity and the
// temperature and keeps the angle.
void UnitsHub::setSystemUnits(const std::string& system, const std::string& angularVelocity,
                              const std::string& angle, const std::string& temperature) {
  setSystemUnits(QString::fromStdString(system));
  setAngularVelocityUnits(QString::fromStdString(angularVelocity));
  setAngleUnits(QString::fromStdString(angle));
  setTemperatureUnits(QString::fromStdString(temperature));
}

// Stores the values as given. With a system number outside 1 to 17, the getters that use facts()
// return their fallbacks.
void UnitsHub::setSystemUnits(UnitSystemType system, UnitType angularVelocity, UnitType angle,
                              UnitType temperature) {
  systems.system = system;
  systems.angularVelocity = angularVelocity;
  systems.angle = angle;
  systems.temperature = temperature;
}

QString UnitsHub::getUnitAngleLabel() {
  if (systems.angle == 301) return QStringLiteral("Radians");
  if (systems.angle == 302) return QStringLiteral("Degrees");
  return QString();
}

QString UnitsHub::getUnitAngularVelocityLabel() {
  if (systems.angularVelocity == 441) return QStringLiteral("rad/s");
  if (systems.angularVelocity == 448) return QStringLiteral("RPM");
  return QString();
}

QString UnitsHub::getUnitTemperatureLabel() {
  // The system is asked before the temperature field, because setTemperatureUnits stores the same
  // value for Fahrenheit as for Celsius. System 4 with 32 in the field is thus "Fahrenheit",
  // system 2 with 32 "Celsius".
  if (Utilities::isFahrenheitSystem(systems.system)) return QStringLiteral("Fahrenheit");
  if (systems.system == kRankineSystem) return QStringLiteral("Rankine");
  if (systems.temperature == 31) return QStringLiteral("Kelvin");
  if (systems.temperature == 32) return QStringLiteral("Celsius");
  return QString();
}

QString UnitsHub::getUnitSystemLabel() {
  const SystemFacts* f = facts(systems.system);
  return f && f->label ? QString::fromLatin1(f->label) : QString();
}

std::string UnitsHub::getSystemUnitsShortLabel() {
  const SystemFacts* f = facts(systems.system);
  return f && f->shortName ? std::string(f->shortName) : std::string();
}

// The four labels go in with a single arg call, so a percent sign inside a label could not be
// taken for a placeholder. An empty label leaves its surrounding blanks in place.
QString UnitsHub::getUnitStatusLabel() {
  return QStringLiteral(" %1  %2  %3  %4 ")
      .arg(getUnitSystemLabel(), getUnitAngleLabel(), getUnitTemperatureLabel(),
           getUnitAngularVelocityLabel());
}

// Multiplying a length in the current system by this gives millimetres: 2 inches in system 4
// become 2 × 25.4 = 50.8. An unknown system scales by 1.
double UnitsHub::getScaleFactorToLengthMM() {
  const SystemFacts* f = facts(systems.system);
  return f ? f->toMM : 1.0;
}

double UnitsHub::getScaleFactorToLengthM() {
  const SystemFacts* f = facts(systems.system);
  return f ? f->toM : 1.0;
}

const char* UnitsHub::getOCCTLengthUnit() {
  const SystemFacts* f = facts(systems.system);
  return f ? f->occtUnit : "M";
}

bool UnitsHub::IsLengthUnitInMetric() {
  // System 5 measures lengths in inches like the other U.S. systems.
  return !(Utilities::isFahrenheitSystem(systems.system) || systems.system == kRankineSystem);
}

// Judges a system by its short name and ignores the current choice. The list holds the short names
// of kSystemFacts except BIN and BFT, so a new metric row with a short name must be added here
// too. Unknown text counts as not metric.
bool UnitsHub::isMetricLength(QString shortName) {
  static const char* const metric[] = {"SI",   "MKS",    "NMMTON", "CMGS", "MMKS",
                                       "UMKS", "MMDATS", "CMGuS",  "MMKnS"};
  for (const char* name : metric)
    if (shortName == QLatin1String(name)) return true;
  return false;
}

void UnitsHub::getSysMassLengthTimeUnit(std::string& mass, std::string& length, std::string& time) {
  const SystemFacts* f = facts(systems.system);
  // Either all three texts are written or none. Systems 5 and 11 have no solver units, so the
  // caller should fill in defaults beforehand. Testing mass is enough, since those rows leave all
  // three null together.
  if (!f || !f->mass) return;
  mass = f->mass;
  length = f->length;
  time = f->time;
}

// Absolute zero in the unit that temperatures of the current system are given in. SI measures
// temperatures in kelvin whatever the temperature field says, and the US Engineering system in
// degrees Rankine: for both absolute zero is 0.
double UnitsHub::getZeroRefTemp() {
  // The system decides before the temperature field is read. System 4 gives -459.67 even with 32
  // in the field; system 2 gives -273.15 with 32 and 0 with 31.
  if (Utilities::isFahrenheitSystem(systems.system)) return -459.67;
  if (systems.system == kRankineSystem || systems.system == kKelvinSystem) return 0.0;
  return systems.temperature == 32 ? -273.15 : 0.0;
}

// --- texts for tables and files ----------------------------------------------------------

namespace {

// Kinds that stand for the minimum or the maximum of a quantity in result tables.
const std::set<int>& minimumKinds() {
  // Built on the first call and shared from then on. No kind may be in both this set and the next,
  // or the header would depend on which is asked first.
  static const std::set<int> kinds{149, 176, 179, 182, 291, 293, 295, 384, 386,  388, 390, 392,
                                   394, 396, 398, 400, 402, 404, 406, 408, 410,  412, 443, 456,
                                   489, 491, 501, 503, 505, 511, 514, 932, 2008, 3002};
  return kinds;
}

const std::set<int>& maximumKinds() {
  static const std::set<int> kinds{150, 177, 180, 183, 292, 294, 296, 385, 387,  389, 391, 393,
                                   395, 397, 399, 401, 403, 405, 407, 409, 411,  413, 444, 457,
                                   490, 492, 502, 504, 506, 512, 515, 934, 2009, 3003};
  return kinds;
}

}  // namespace

// Result tables show just "Minimum" or "Maximum" for the kinds in the two sets, a wider choice
// than in getQuantityName, which does so for 501 and 502 alone.
QString UnitsHub::getTableHeaderByQuantity(kvQuantity kind) {
  if (minimumKinds().count(kind)) return QStringLiteral("Minimum");
  if (maximumKinds().count(kind)) return QStringLiteral("Maximum");
  return Utilities::getQuantityName(kind);
}

QString UnitsHub::getTableHeaderByQuantityUnit(kvQuantity kind, UnitType unit) {
  const QString header = getTableHeaderByQuantity(kind);
  UnitBase* cls = getUnitByQuantity(kind);
  const QString symbol = cls ? cls->getUnitSymbol(unit) : QString();
  // Without a symbol the header stands alone, which avoids empty brackets. With one it reads like
  // "Minimum (mm)".
  if (symbol.isEmpty()) return header;
  return QStringLiteral("%1 (%2)").arg(header, symbol);
}

QStringList UnitsHub::getTableHeaderByQuantityUnits(const std::vector<kvQuantity>& kinds,
                                                    const std::vector<UnitType>& units) {
  QStringList headers;
  // The two vectors are read in parallel, one unit per kind. If their lengths differ, the result
  // is an empty list and not a partial one.
  if (kinds.empty() || kinds.size() != units.size()) return headers;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    headers.append(getTableHeaderByQuantityUnit(kinds[i], units[i]));
  return headers;
}

QString UnitsHub::getAsciiUnitName(kvQuantity kind, UnitType unit) {
  UnitBase* cls = getUnitByQuantity(kind);
  if (!cls) return QString();
  std::vector<std::string> names;
  std::vector<int> powers;
  // Uses the same names and powers as writeXmlDetails, so both describe a unit by the same parts.
  cls->getUnitsForXml(unit, names, powers);
  return QString::fromStdString(UnitBase::fileText(names, powers));
}

void UnitsHub::writeXmlDetails(kvQuantity kind, UnitType unit, QDomDocument& document,
                               QDomElement& parent) {
  UnitBase* cls = getUnitByQuantity(kind);
  // Checked before anything is appended, so a kind without a unit class leaves the parent element
  // untouched.
  if (!cls) return;
  QDomElement name = document.createElement(QStringLiteral("Name"));
  name.appendChild(document.createTextNode(Utilities::getQuantityName(kind)));
  parent.appendChild(name);

  std::vector<std::string> names;
  std::vector<int> powers;
  cls->getUnitsForXml(unit, names, powers);
  QDomElement units = document.createElement(QStringLiteral("Units"));
  parent.appendChild(units);
  // A unit without parts gets an explicit Unitless element, so Units is never left empty.
  if (names.empty()) {
    units.appendChild(document.createElement(QStringLiteral("Unitless")));
    return;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    QDomElement element = document.createElement(QStringLiteral("Unit"));
    // A part without a matching power counts as power 1. The attribute is written only for powers
    // other than 0 and 1: parts m and s with powers 1 and -2 give m without an attribute and s
    // with power -2.
    const int power = i < powers.size() ? powers[i] : 1;
    if (power != 0 && power != 1) element.setAttribute(QStringLiteral("power"), power);
    QDomElement unitName = document.createElement(QStringLiteral("Name"));
    unitName.appendChild(document.createTextNode(QString::fromStdString(names[i])));
    element.appendChild(unitName);
    units.appendChild(element);
  }
}

QString UnitsHub::schemaTranslate(kvQuantity kind, double value) {
  struct LengthText {
    const char* text;
    float factor;  // millimetres per unit, stored in single precision
  };
  // clang-format off
  static const LengthText units[17] = {
      {"m", 1000.0f}, {"m", 1000.0f}, {"mm", 1.0f},    {"in", 25.4f},  {"in", 25.4f},
      {"cm", 10.0f},  {"mm", 1.0f},   {"um", 0.001f},  {"mm", 1.0f},   {"ft", 304.8f},
      {"cm", 10.0f},  {"mm", 1.0f},   {"um", 0.001f},  {"in", 25.4f},  {"ft", 304.8f},
      {"cm", 10.0f},  {"mm", 1.0f},
  };
  // clang-format on
  const int system = systems.system;
  // No text for other kinds, nor for a system without a length unit.
  if (kind != 4 || system < 1 || system > 17) return QString();
  // The value is expected in millimetres and is divided by the size of the system's unit: 50.8 in
  // system 4 gives "2 in". Three significant digits are kept, so large numbers switch to exponent
  // form: 1234.5 in system 3 gives "1.23e+03 mm".
  const LengthText& unit = units[system - 1];
  return QStringLiteral("%1 %2").arg(
      QString::number(value / static_cast<double>(unit.factor), 'g', 3),
      QString::fromLatin1(unit.text));
}

double UnitsHub::getConstantValue(PhysicalConstantType constant) {
  struct ConstantRow {
    double value;
    int unit;  // the unit the value is given in; 0: not converted
    int kind;  // the kind whose current default unit the result is expressed in
  };
  // clang-format off
  static const ConstantRow rows[9] = {
      {8.854187817e-12,   1111, 42},    // vacuum permittivity, F/m
      {1.25663706212e-06, 1131, 79},    // vacuum permeability, H/m
      {9.80665,           421,  16},    // standard gravity, m/s² (exact, as kgf and lbf take it)
      {kStefanBoltzmann,  941,  170},   // Stefan-Boltzmann constant, W/(m²·K⁴)
      {1.602e-19,         581,  10},    // elementary charge, A·s
      {8.314,             1581, 1040},  // molar gas constant, J/(K·mol)
      {96485.3,           0,    0},     // Faraday constant, whatever the unit choice
      {0.0,               0,    0},     // absolute zero: see getZeroRefTemp
      {6.674e-11,         1601, 1041},  // gravitational constant, N·m²/kg²
  };
  // clang-format on
  const int index = int(constant);
  // Constants are numbered from 1 and rows from 0, so the range is checked before the row is read.
  if (index < 1 || index > 9) return 0.0;
  // Answered before the table is read, because absolute zero depends on the temperature scale in
  // use and can't be a fixed row.
  if (constant == AbsoluteZero) return getZeroRefTemp();
  const ConstantRow& row = rows[index - 1];
  if (row.unit == 0) return row.value;
  // The result follows the current unit system, so it must be fetched again after a change.
  // Standard gravity comes back as 9.80665 while the default unit of kind 16 is unit 421, and
  // converted otherwise.
  return convertToDefaultUnit(kvQuantity(row.kind), row.value, UnitType(row.unit));
}

}  // namespace kvUnit
