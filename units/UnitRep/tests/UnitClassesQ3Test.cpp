// Unit classes from radiation coefficient to volume charge density: conversions against sizes
// built here from the unit definitions (the international inch, foot, pound and mile, standard
// gravity, the International Table BTU and calorie, the US gallon of 231 in³), never copied from
// the class tables; names, symbols, defaults and the rules of single classes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RadiationCoefficient.h"
#include "Resistence.h"
#include "RotationalDamping.h"
#include "RotationalStiffness.h"
#include "SpecificHeatDenByVol.h"
#include "SpecificVolume.h"
#include "Stiffness.h"
#include "SurfaceChargeDensity.h"
#include "SurfaceCurrentDensity.h"
#include "Temperature.h"
#include "ThermalConductivity.h"
#include "ThermalConductivity2.h"
#include "Time.h"
#include "Torque.h"
#include "Velocity.h"
#include "Voltage.h"
#include "Volume.h"
#include "VolumeChargeDensity.h"

using namespace kvUnit;
using namespace kvUnit::Utilities;

namespace {

// Lengths are in metres and the hour in seconds. The constants below build on these in SI units,
// so a quotient such as lbf / in2 is already in pascals and needs no further factor.
constexpr double inch = 0.0254, ft = 0.3048, mile = 1609.344, hour = 3600;
constexpr double in2 = inch * inch, in3 = in2 * inch, ft2 = ft * ft, ft3 = ft2 * ft;
// One pound-force is the pound mass times standard gravity: 0.45359237 × 9.80665 = 4.4482216152605
// N.
constexpr double lb = 0.45359237, g0 = 9.80665, lbf = lb * g0;
// Both are masses in kilograms, because N·s²/m is kg: a slug comes to about 14.594 kg and a slinch
// to twelve times that, about 175.127 kg, as a foot has twelve inches.
constexpr double slug = lbf / ft, slinch = lbf / inch;  // lbf·s²/ft, lbf·s²/in
// Both are energies in joules. The entries below divide them by time, length or area as the unit
// demands.
constexpr double btu = 1055.05585262, cal = 4.1868;
// A quantity per degree Fahrenheit grows when restated per kelvin, so sizes are multiplied by
// this, once per power of the degree. For °F⁻⁴ that is 1.8⁴ = 10.4976, for °F⁻² it is 3.24.
constexpr double perF = 1.8;  // a temperature interval of 1 K is 1.8 °F (and 1.8 °R)
// 231 × 0.0254³ gives 3.785411784e-3 m³, the figure the volume cases below expect.
constexpr double gallon = 231 * in3;
constexpr double pico = 1e-12, nano = 1e-9, micro = 1e-6, milli = 1e-3;

// The name is the key that make() looks up and the label in failure traces, so it must be unique
// in the list. The map is keyed by the unit's number. The base unit may be left out, since the
// factor test handles it before looking up a size.
struct ClassEntry {
  const char* name;
  std::function<std::unique_ptr<TableUnit>()> make;
  // Size of each converted unit in the base unit; units with affine conversions are absent.
  std::map<int, double> sizes;
};

// Wraps a class's default constructor in a common function type, so that unrelated classes fit in
// one list. Each call builds a new object with the default unit list, and the caller owns it.
template <class C>
std::function<std::unique_ptr<TableUnit>()> maker() {
  // The return expression names unique_ptr<TableUnit> outright, so the lambda yields the base
  // pointer type whichever class C is.
  return [] { return std::unique_ptr<TableUnit>(new C()); };
}

// Shared reference data for the tests that loop over classes and for make(). The list is built on
// the first call, and later calls get the same object by const reference.
const std::vector<ClassEntry>& classes() {
  // Sizes are written as unfinished arithmetic so that they can be checked by eye: 946, pW/µm², is
  // pico / (micro * micro) = 1, and 1482 is 1e6 / milli = 1e9. Temperature has an empty map
  // because offsets cannot be given as one size. The resistance and rotational entries are empty
  // because their classes convert nothing, and the factor test fails if a unit there starts to
  // convert.
  static const std::vector<ClassEntry> all{
      {"RadiationCoefficient",
       maker<RadiationCoefficient>(),
       {{941, 1},
        {943, 1},
        {944, 1e4},
        {945, 1e6},
        {946, pico / (micro * micro)},
        {951, btu / ft2 * perF * perF * perF * perF},
        {950, btu / in2 * perF * perF * perF * perF},
        {956, btu / hour / ft2 * perF * perF * perF * perF},
        {955, btu / hour / in2 * perF * perF * perF * perF},
        {952, lb * perF * perF * perF * perF}}},  // lb/s³/°R⁴
      {"Resistence", maker<Resistence>(), {}},
      {"RotationalStiffness", maker<RotationalStiffness>(), {}},
      {"RotationalDamping", maker<RotationalDamping>(), {}},
      {"Stiffness",
       maker<Stiffness>(),
       {{1482, 1e6 / milli},
        {1483, 1e6 / micro},
        {1484, lbf / in2 / inch},
        {1485, 1e-5 / (0.01 * 0.01 * 0.01)},
        {1486, 1e7 / milli},
        {1487, lbf / ft2 / ft},
        {1488, 1e3 / (milli * milli)},
        {1489, slinch / in2},
        {1490, slug / ft2},
        {1491, slug / in2},
        {1492, slinch / ft2}}},
      {"SpecificHeatDenByVol",
       maker<SpecificHeatDenByVol>(),
       {{1365, milli / (milli * milli * milli)},
        {1369, 1e-7 / 1e-6},
        {1373, pico / (micro * micro * micro)},
        {1362, 1},
        {1366, milli / 1e-9},
        {1370, 1e-7 / 1e-6},
        {1374, pico / 1e-18},
        {1363, perF},
        {1367, milli / 1e-9 * perF},
        {1371, 1e-7 / 1e-6 * perF},
        {1375, pico / 1e-18 * perF},
        {1377, btu / in3 * perF},
        {1379, btu / ft3 * perF},
        {1364, perF},
        {1368, milli / 1e-9 * perF},
        {1372, 1e-7 / 1e-6 * perF},
        {1376, pico / 1e-18 * perF},
        {1378, btu / in3 * perF},
        {1380, btu / ft3 * perF}}},
      {"SpecificVolume",
       maker<SpecificVolume>(),
       {{1402, 1e-6 / 1e-3},
        {1403, 1e-9},
        {1404, 1e-9 / 1e3},
        {1405, 1e-9 / 1e4},
        {1406, 1e-18},
        {1407, 1e-9 / 1e-6},
        {1408, 1e-18 / 1e-15},
        {1409, ft3 / slug},
        {1410, in3 / slug},
        {1411, ft3 / lb},
        {1412, in3 / lb},
        {1413, in3 / slinch},
        {1414, in3 / lb},
        {1415, 1 / 1e-3},
        {1416, 1e-3},
        {1417, 1 / 1e3}}},
      {"SurfaceChargeDensity",
       maker<SurfaceChargeDensity>(),
       {{602, milli / 1e-6},
        {603, milli / in2},
        {604, milli / 1e-4},
        {605, pico / 1e-12},
        {606, milli / ft2},
        {607, 1 / 1e-4},
        {608, 1 / in2},
        {609, 1 / ft2}}},
      {"SurfaceCurrentDensity",
       maker<SurfaceCurrentDensity>(),
       {{642, milli / 1e-6},
        {648, 1 / 1e-6},
        {643, pico / 1e-12},
        {644, 1 / 1e-4},
        {645, milli / 1e-12},
        {646, 1 / in2},
        {647, 1 / ft2}}},
      {"Temperature", maker<Temperature>(), {}},
      {"ThermalConductivity",
       maker<ThermalConductivity>(),
       {{161, 1},
        {168, 1 / milli},
        {169, 1 / micro},
        {177, 100},
        {175, 1 / milli},
        {173, pico / micro},
        {162, cal},
        {165, 1e-7},
        {171, 1e-5},
        {172, 1e3 * milli},
        {164, btu / hour / ft * perF},
        {163, btu / ft * perF},
        {176, btu / inch * perF},
        {178, slinch * inch * perF},
        {174, slug * ft * perF},
        {179, slug * inch * perF},
        {167, slug * inch * perF},
        {166, lbf * perF}}},
      {"ThermalConductivity2",
       maker<ThermalConductivity2>(),
       {{1631, 1},
        {1632, 1 / milli},
        {1633, 1 / micro},
        {1635, 100},
        {1636, 1 / milli},
        {1637, pico / micro},
        {1638, cal},
        {1639, 1e-7},
        {1640, 1e-5},
        {1641, 1e3 * milli},
        {1642, btu / hour / ft * perF * perF},
        {1643, btu / ft * perF * perF},
        {1644, btu / inch * perF * perF},
        {1645, slinch * inch * perF * perF},
        {1646, slug * ft * perF * perF},
        {1647, slug * inch * perF * perF},
        {1648, slug * inch * perF * perF}}},
      {"Time",
       maker<Time>(),
       {{242, 60}, {243, hour}, {248, 0.01}, {249, milli}, {250, micro}, {251, nano}}},
      {"Torque",
       maker<Torque>(),
       {{502, milli},
        {506, micro * micro},
        {508, 1e3 * milli * milli},
        {505, 1e-5 * 0.01},
        {511, slug * ft2},
        {504, lbf * inch},
        {503, lb * in2},
        {507, lb * ft2},
        {510, slinch * in2}}},
      {"Velocity",
       maker<Velocity>(),
       {{229, 1e3},
        {222, milli},
        {224, 0.01},
        {225, micro},
        {223, inch},
        {226, ft},
        {227, mile / hour},
        {228, 1e3 / hour},
        {231, 0.01 / micro},
        {232, milli / nano}}},
      {"Voltage", maker<Voltage>(), {{662, milli}, {663, 1e3}, {664, micro}, {665, pico}}},
      {"Volume",
       maker<Volume>(),
       {{402, 1e-6},
        {403, 1e-9},
        {404, 1e-18},
        {407, 1e-3},
        {408, 1e-6},
        {405, in3},
        {406, ft3},
        {409, gallon}}},
      {"VolumeChargeDensity",
       maker<VolumeChargeDensity>(),
       {{622, milli / 1e-9},
        {623, milli / in3},
        {624, milli / 1e-6},
        {625, pico / 1e-18},
        {626, milli / ft3},
        {627, 1 / 1e-6},
        {628, 1 / in3},
        {629, 1 / ft3},
        {621, 1}}},
  };
  return all;
}

// Finds the entry by exact name and builds a new object from it. The names in the case tables must
// match an entry letter for letter, because the tests use the returned pointer straight away.
std::unique_ptr<TableUnit> make(const std::string& name) {
  for (const ClassEntry& c : classes())
    if (name == c.name) return c.make();
  // ADD_FAILURE records the error without returning, so it can stand in a function with a return
  // value, where the ASSERT macros cannot.
  ADD_FAILURE() << "no class " << name;
  return nullptr;
}

// Takes the units from the table rows, not from getUnitTypes(). A class can know units that it
// does not offer in its list, and the invalid-value test is meant to reach those as well.
std::vector<UnitType> knownUnits(const TableUnit& unit) {
  std::vector<UnitType> units;
  for (const UnitRow& r : unit.table().rows) units.push_back(UnitType(r.unit));
  return units;
}

// Builds the record from which a class picks its default unit. The temperature falls back to 32,
// degrees Celsius, so tests that don't depend on it can leave it out. Other fields keep what the
// default constructor gives them.
UnitSystemsDS systemRecord(int system, int temperature = 32) {
  UnitSystemsDS s;
  s.system = UnitSystemType(system);
  s.temperature = UnitType(temperature);
  return s;
}

// The name the units hub writes for a unit: its components joined by "_", each as name, "^"
// and power unless the power is 1.
std::string joinedName(const std::vector<std::string>& names, const std::vector<int>& powers) {
  // For example {"J", "s", "m", "C"} with {1, -1, -2, -4} becomes "J_s^-1_m^-2_C^-4". Both vectors
  // must have the same length, which the caller asserts first.
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The separator goes before each component but the first, so no underscore is left at either
    // end.
    if (i) text += '_';
    text += names[i];
    // Only a power of exactly 1 is dropped. A power of -1 is written out, as in "s^-1".
    if (powers[i] != 1) text += '^' + std::to_string(powers[i]);
  }
  return text;
}

}  // namespace

// Every pure-factor unit against its size from the unit definitions, both directions, and the
// two stored factors against each other.
TEST(UnitClassesQ3, EveryFactorMatchesItsUnitDefinition) {
  // A relative bound: the checks below compare ratios and products with 1, so the same figure
  // serves sizes as far apart as 1e-18 and 1e9.
  constexpr double kTol = 1e-12;
  for (const ClassEntry& entry : classes()) {
    // The name is a plain character pointer. Turning it into a std::string makes this compare the
    // text and not the addresses.
    if (std::string(entry.name) == "Temperature") continue;  // affine, tested below
    SCOPED_TRACE(entry.name);
    auto unit = entry.make();
    // Walks the rows of the class's own table, so a unit added there is tested without any change
    // here, and needs a size above if it converts.
    for (const UnitRow& row : unit->table().rows) {
      SCOPED_TRACE(row.unit);
      const UnitType u = UnitType(row.unit);
      // The base unit must come back bit for bit, hence the exact comparison. It is handled first
      // because it needs no entry in the size map.
      if (u == unit->baseUnit()) {
        EXPECT_EQ(unit->convertMetric(2.5, u, true), 2.5);
        EXPECT_EQ(unit->convertMetric(2.5, u, false), 2.5);
        continue;
      }
      const auto it = entry.sizes.find(row.unit);
      // The table and the size map must agree both ways: a unit that does not convert may not have
      // a size, and one that converts must have one.
      if (!unit->converts(u)) {
        EXPECT_EQ(it, entry.sizes.end()) << "unit has a size but does not convert";
        continue;
      }
      // This has to be an ASSERT, because the lines below read through the iterator. It leaves the
      // whole test, so the classes after this one are not checked in that run.
      ASSERT_NE(it, entry.sizes.end()) << "converted unit without a reference size";
      // Converting 1.0 reads out the stored factor itself. The flag true means from the unit to
      // the base, false from the base to the unit.
      const double toBase = unit->convertMetric(1.0, u, true);
      const double fromBase = unit->convertMetric(1.0, u, false);
      // For a unit of size 1e-6 the factor to the base should be 1e-6 and the one from it 1e6, so
      // the quotient here and the product on the next line both come to 1.
      EXPECT_NEAR(toBase / it->second, 1.0, kTol) << "to-base factor " << toBase;
      EXPECT_NEAR(fromBase * it->second, 1.0, kTol) << "from-base factor " << fromBase;
      // Two factors could each lie just within the tolerance and still be up to 2e-12 apart as a
      // pair. This check holds them to each other directly.
      EXPECT_NEAR(toBase * fromBase, 1.0, kTol);
      // A round trip through the base comes back to the value.
      EXPECT_NEAR(unit->convertByUnit(7.0, u, u), 7.0, 7.0 * kTol);
    }
  }
}

// Complements the factor test by converting between two named units, most often through the base,
// and comparing with a figure that is written out by hand. It also covers the offsets of the
// temperature scales.
TEST(UnitClassesQ3, ConversionsAgainstReferenceValues) {
  struct Case {
    const char* cls;
    double value;
    int from, to;
    double expected;
    double relTol;
  };
  // Published or defined values; a tolerance above 1e-12 follows the digits published.
  const Case cases[] = {
      // Absolute temperatures.
      {"Temperature", 0, 32, 31, 273.15, 1e-15},
      {"Temperature", 212, 34, 31, 373.15, 1e-15},
      {"Temperature", 212, 34, 32, 100, 1e-15},
      {"Temperature", 100, 32, 34, 212, 1e-15},
      {"Temperature", -40, 32, 34, -40, 1e-15},
      {"Temperature", -40, 34, 32, -40, 1e-15},
      {"Temperature", 0, 31, 34, -459.67, 1e-14},
      {"Temperature", 0, 31, 32, -273.15, 1e-15},
      {"Temperature", 491.67, 33, 32, 0, 0},
      {"Temperature", 300, 31, 33, 540, 1e-14},
      {"Temperature", 671.67, 33, 34, 212, 1e-14},
      {"Temperature", 373.15, 31, 32, 100, 1e-13},
      // Per-degree quantities scale with the size of the degree and ignore the offsets.
      {"SpecificHeatDenByVol", 1, 1363, 1361, 1.8, 1e-15},
      {"SpecificHeatDenByVol", 1, 1362, 1361, 1, 0},
      {"SpecificHeatDenByVol", 1, 1364, 1363, 1, 1e-15},
      {"SpecificHeatDenByVol", 1, 1379, 1361, 6.706611e4, 1e-6},  // BTU/(ft³·°F)
      {"SpecificHeatDenByVol", 1, 1377, 1379, 1728, 1e-12},       // per in³ -> per ft³
      {"ThermalConductivity", 1, 164, 161, 1.730735, 5e-7},       // BTU/(h·ft·°F)
      {"ThermalConductivity", 1, 163, 164, 3600, 1e-12},
      {"ThermalConductivity", 1, 176, 163, 12, 1e-12},
      {"ThermalConductivity", 1, 162, 161, 4.1868, 1e-15},
      {"ThermalConductivity", 1, 170, 161, 1, 0},
      {"ThermalConductivity", 1, 178, 174, 1, 1e-12},  // both are lbf/(s·°F)
      {"ThermalConductivity", 1, 166, 161, 4.4482216152605 * 1.8, 1e-12},
      {"ThermalConductivity2", 1, 1642, 1631, 1.730735 * 1.8, 5e-7},
      {"ThermalConductivity2", 1, 1638, 1634, 4.1868, 1e-15},
      {"RadiationCoefficient", 1, 956, 941, 3.154591 * 10.4976, 5e-7},  // BTU/(h·ft²) × 1.8⁴
      {"RadiationCoefficient", 1, 951, 956, 3600, 1e-12},
      {"RadiationCoefficient", 1, 955, 956, 144, 1e-12},
      {"RadiationCoefficient", 1, 944, 945, 0.01, 1e-15},
      {"RadiationCoefficient", 1, 941, 944, 1e-4, 1e-15},
      // Mechanics.
      {"Stiffness", 1, 1484, 1481, 6894.757293168361 / 0.0254, 1e-12},  // psi per inch
      {"Stiffness", 1, 1487, 1481, 47.88025898033584 / 0.3048, 1e-12},  // psf per foot
      {"Stiffness", 1, 1489, 1484, 1, 1e-12},
      {"Stiffness", 1, 1490, 1487, 1, 1e-12},
      {"Stiffness", 1, 1482, 1481, 1e9, 0},
      {"Stiffness", 1, 1485, 1481, 10, 1e-15},
      {"Torque", 1, 511, 501, 1.3558179483314004, 1e-12},   // lbf·ft
      {"Torque", 12, 504, 501, 1.3558179483314004, 1e-12},  // 12 lbf·in
      {"Torque", 1, 510, 504, 1, 1e-12},
      {"Torque", 1, 507, 501, 0.0421401100938048, 1e-12},
      {"Torque", 144, 503, 507, 1, 1e-12},
      {"Torque", 5, 502, 505, 50000, 1e-15},
      {"Torque", 1, 508, 502, 1, 1e-15},
      {"Velocity", 1, 227, 221, 0.44704, 1e-15},
      {"Velocity", 60, 227, 228, 96.56064, 1e-14},
      {"Velocity", 36, 228, 221, 10, 1e-15},
      {"Velocity", 1, 226, 223, 12, 1e-14},
      {"Velocity", 1, 231, 221, 1e4, 0},
      {"Velocity", 1, 232, 221, 1e6, 0},
      {"Volume", 1, 409, 401, 3.785411784e-3, 1e-15},
      {"Volume", 1, 409, 405, 231, 1e-12},
      {"Volume", 1, 406, 405, 1728, 1e-12},
      {"Volume", 1, 406, 407, 28.316846592, 1e-12},
      {"Volume", 3, 407, 402, 3000, 1e-15},
      {"Volume", 1, 408, 402, 1, 1e-15},
      {"Time", 90, 242, 241, 5400, 0},
      {"Time", 1, 243, 242, 60, 1e-15},
      {"Time", 1, 242, 242, 1, 1e-15},
      {"Time", 1, 250, 251, 1000, 1e-15},
      {"Time", 5, 248, 241, 0.05, 1e-15},
      {"SpecificVolume", 1, 1411, 1401, 6.242796e-2, 1e-6},
      {"SpecificVolume", 1, 1402, 1401, 1e-3, 0},
      {"SpecificVolume", 1, 1416, 1402, 1, 1e-15},
      {"SpecificVolume", 1, 1409, 1411, 1 / 32.17404855643045, 1e-12},  // per slug -> per lb
      // Electromagnetism.
      {"Voltage", 1, 663, 662, 1e6, 1e-15},
      {"Voltage", 1, 665, 661, 1e-12, 1e-15},
      {"Voltage", 3, 664, 661, 3e-6, 1e-15},
      {"SurfaceChargeDensity", 1, 608, 610, 1 / 0.00064516, 1e-15},
      {"SurfaceChargeDensity", 1, 603, 603, 1, 1e-15},
      {"SurfaceChargeDensity", 1, 608, 609, 144, 1e-12},
      {"SurfaceChargeDensity", 1, 605, 610, 1, 0},
      {"SurfaceCurrentDensity", 1, 647, 641, 10.763910416709722, 1e-15},
      {"SurfaceCurrentDensity", 1, 644, 641, 1e4, 0},
      {"SurfaceCurrentDensity", 1, 643, 641, 1, 0},
      {"VolumeChargeDensity", 1, 628, 630, 61023.74409473229, 1e-12},
      {"VolumeChargeDensity", 1, 623, 630, 61.02374409473229, 1e-12},
      {"VolumeChargeDensity", 1, 628, 629, 1728, 1e-12},
      {"VolumeChargeDensity", 1, 625, 630, 1e6, 1e-15},
      {"VolumeChargeDensity", 1, 621, 622, 1e-6, 1e-15},
  };
  // A relative tolerance of 0 in a case demands the exact double, as for 1482 to 1481 with 1e9.
  // The only exception is an expected value of 0.
  for (const Case& c : cases) {
    // The trace spells out class, value and units, because the file and line of a failure would be
    // the same for every case.
    SCOPED_TRACE(testing::Message() << c.cls << " " << c.value << " " << c.from << " -> " << c.to);
    auto unit = make(c.cls);
    // The casts to UnitType matter: plain integers would select the overload that takes positions
    // in the unit list.
    const double got = unit->convertByUnit(c.value, UnitType(c.from), UnitType(c.to));
    // A relative bound around 0 would have no width, so an absolute 1e-12 replaces it. This
    // applies to 491.67 °R, which should land on 0 °C after an offset subtraction that may leave a
    // rounding error.
    const double tol = c.expected == 0 ? 1e-12 : std::abs(c.expected) * c.relTol;
    EXPECT_NEAR(got, c.expected, tol);
  }
}

TEST(UnitClassesQ3, TemperatureScalesShareOneAbsoluteZero) {
  // Two overloads are used side by side below. Arguments cast to UnitType name units, while bare
  // integers are positions in the list the object was built with.
  Temperature t;
  // Absolute zero on every scale.
  EXPECT_NEAR(t.convertByUnit(0.0, UnitType(31), UnitType(33)), 0.0, 1e-12);
  // The zero of the Rankine scale, sent to kelvin here and to Celsius two lines down, must give 0
  // and -273.15.
  EXPECT_NEAR(t.convertByUnit(0.0, UnitType(33), UnitType(31)), 0.0, 1e-12);
  EXPECT_NEAR(t.convertByUnit(-459.67, UnitType(34), UnitType(31)), 0.0, 1e-12);
  EXPECT_NEAR(t.convertByUnit(0.0, UnitType(33), UnitType(32)), -273.15, 1e-12);
  // Kelvin and Rankine are absolute scales: they scale by 9/5 without offset.
  for (double k : {1.0, 77.0, 300.0, 1000.0})
    EXPECT_NEAR(t.convertByUnit(k, UnitType(31), UnitType(33)), k * 1.8, 1e-12 * k * 100);
  // Factor functions apply the formulas in both directions.
  EXPECT_DOUBLE_EQ(t.cel_To_k(0.0), 273.15);
  // The second argument true reverses the direction, so this takes kelvin back to Celsius. Without
  // it the function goes from Celsius to the scale in its name.
  EXPECT_DOUBLE_EQ(t.cel_To_k(273.15, true), 0.0);
  EXPECT_DOUBLE_EQ(t.cel_To_f(100.0), 212.0);
  // 0 °C is 273.15 K, and 273.15 × 1.8 = 491.67 °R. The next line runs the same figure backwards.
  EXPECT_DOUBLE_EQ(t.cel_To_r(0.0), 491.67);
  EXPECT_DOUBLE_EQ(t.cel_To_r(491.67, true), 0.0);
  // The base unit converts to itself unchanged; other units pass through °C.
  EXPECT_EQ(t.convertByUnit(0.1, UnitType(32), UnitType(32)), 0.1);
  // The tolerance leaves room for 273.15 being taken off and added again. Doubles near 273 are
  // about 5.7e-14 apart, so 0.1 may not come back exactly.
  EXPECT_NEAR(t.convertByUnit(0.1, UnitType(31), UnitType(31)), 0.1, 1e-13);
  // Unknown units on either side.
  EXPECT_TRUE(isInvalidValue(t.convertByUnit(1.0, UnitType(35), UnitType(32))));
  // An unknown target is answered in the same way as an unknown source, with the invalid value and
  // not with 0.
  EXPECT_TRUE(isInvalidValue(t.convertByUnit(1.0, UnitType(32), UnitType(0))));
  // The one-step conversion to the base also reports an unknown unit, so its callers see the same
  // signal.
  EXPECT_TRUE(isInvalidValue(t.convertMetric(1.0, UnitType(30), true)));
  // By position (default list K, °C, °R, °F) and in vectors.
  EXPECT_DOUBLE_EQ(t.convertByUnit(0.0, 1, 0), 273.15);
  // Position 3 is °F and position 1 is °C, so this is 32 °F to 0 °C.
  EXPECT_DOUBLE_EQ(t.convertByUnit(32.0, 3, 1), 0.0);
  // The list has four entries, so 4 is the first position past its end. A bad position gives plain
  // 0.0, whereas an unknown unit gives the invalid value.
  EXPECT_EQ(t.convertByUnit(1.0, 4, 0), 0.0);
  // Starts with one stale element to show that the call replaces the contents and takes the length
  // of the input.
  std::vector<double> out{9};
  t.convertByUnit(4, 0, std::vector<double>{1, 2, 3}, out);
  EXPECT_EQ(out, (std::vector<double>{0, 0, 0}));
  // The ordinary elements are converted and the invalid one is passed on, so one unset entry does
  // not spoil its neighbours.
  t.convertByUnit(UnitType(32), UnitType(34), std::vector<double>{0, 100, dInvalidValue}, out);
  // Stops the test before the elements are indexed, should the size be wrong.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_DOUBLE_EQ(out[0], 32.0);
  EXPECT_DOUBLE_EQ(out[1], 212.0);
  EXPECT_TRUE(isInvalidValue(out[2]));
}

// Kelvin, Rankine and Fahrenheit are all fixed to absolute zero (0 K, 0 °R, -459.67 °F), so
// between two of them a temperature converts without the 273.15 of the Celsius scale: absolute
// zero stays absolute zero exactly (never a temperature below it), and a small kelvin or
// Rankine value keeps all its digits. Temperature intervals convert by the degree size alone.
TEST(UnitClassesQ3, AbsoluteScalesConvertWithoutTheCelsiusOffset) {
  struct Case {
    double value;
    int from, to;
    double expected;
  };
  // Names for the three scales. They turn into integers when stored in a case and are cast back to
  // UnitType for the call.
  const UnitType K = UnitType(31), R = UnitType(33), F = UnitType(34);
  // The small values matter most here. Passing 1e-6 K through Celsius would round it to the
  // spacing of doubles near 273, about 5.7e-14, and lose many of its digits. The value 77.35 K
  // checks the Fahrenheit offset: 77.35 × 1.8 - 459.67 = -320.44.
  const Case cases[] = {
      {0.0, K, R, 0.0},
      {0.0, R, K, 0.0},
      {-459.67, F, K, 0.0},
      {0.0, K, F, -459.67},
      {0.0, R, F, -459.67},
      {-459.67, F, R, 0.0},
      {300.0, K, R, 540.0},
      {540.0, R, K, 300.0},
      {671.67, R, F, 212.0},
      {212.0, F, R, 671.67},
      {0.01, K, R, 0.018},
      {0.018, R, K, 0.01},
      {1e-6, K, R, 1.8e-6},
      {1.0, R, K, 5.0 / 9.0},
      {-459.66, F, K, 0.01 / 1.8},
      {77.35, K, F, -320.44},
      {5000.0, R, K, 5000.0 / 1.8},
  };
  Temperature t;
  for (const Case& c : cases) {
    const double got = t.convertByUnit(c.value, UnitType(c.from), UnitType(c.to));
    // Absolute zero exactly, on every scale; other values to 1e-15 of themselves, plus the
    // 459.67 by which a Fahrenheit value (in or out) stands off absolute zero.
    const bool fahrenheit = c.from == F || c.to == F;
    // For 0.01 K to 0.018 °R the slack is 1.8e-17, far tighter than a detour by Celsius could
    // meet. For 212 °F to 671.67 °R it is 1e-15 × (671.67 + 459.67), about 1.13e-12. With a slack
    // of 0, only equality passes.
    const double slack = c.expected == 0.0 || c.expected == -459.67
                             ? 0.0
                             : 1e-15 * (std::abs(c.expected) + (fahrenheit ? 459.67 : 0.0));
    EXPECT_NEAR(got, c.expected, slack) << c.value << " from " << c.from << " to " << c.to;
    // Rejects a result below absolute zero, and also negative zero, which the comparison above
    // accepts because -0.0 equals 0.0. A Fahrenheit result is first shifted by 459.67 so that its
    // sign is counted from absolute zero.
    EXPECT_FALSE(std::signbit(c.to == F ? got + 459.67 : got)) << c.value << " " << got;
  }
  // The vector and index forms take the same step; the unset value stays unset.
  std::vector<double> out;
  // The input 1.8 °R must give exactly 1 K, which the equality check below demands without any
  // tolerance.
  t.convertByUnit(R, K, std::vector<double>{0.0, 1.8, dInvalidValue}, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 1.0);
  EXPECT_TRUE(isInvalidValue(out[2]));
  // Position 3 is °F and position 0 is K, so the overload by position also has to reach exact
  // zero.
  EXPECT_EQ(t.convertByUnit(-459.67, 3, 0), 0.0);  // default list K, °C, °R, °F
  // Intervals: a kelvin is 1.8 degrees Rankine or Fahrenheit, with no offset anywhere.
  TemperatureInterval interval;
  // Under the absolute scale formulas 1 K would be -457.87 °F. As an interval it is 1.8, so this
  // class must not share the offsets of Temperature.
  EXPECT_EQ(interval.convertByUnit(1.0, K, R), 1.8);
  EXPECT_EQ(interval.convertByUnit(1.0, K, F), 1.8);
  EXPECT_EQ(interval.convertByUnit(9.0, F, K), 5.0);
  // Degrees Rankine and Fahrenheit are the same size, so an interval passes between them
  // unchanged.
  EXPECT_EQ(interval.convertByUnit(2.0, R, F), 2.0);
}

// Tests how a class chooses its default unit from the unit system together with the temperature
// unit in the record. Some systems follow the record and others have a fixed choice.
TEST(UnitClassesQ3, DefaultsFollowTheTemperatureUnitOfTheChoice) {
  Temperature t;
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(1, 32)), 31);  // SI stays in kelvin
  // System 2 follows the record: asking for 32 gives 32, and asking for 31 on the next line gives
  // 31.
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(2, 32)), 32);
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(2, 31)), 31);
  // System 13 answers kelvin even though the record asks for 34, so here the system overrides the
  // temperature field.
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(13, 34)), 31);
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(5, 32)), 33);
  // The record asks for Celsius, but these systems answer °F regardless.
  for (int s : {4, 10, 14, 15}) EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(s, 32)), 34);
  // Systems 0 and 18 lie on either side of the range 1 to 17 used in the consistency test. They
  // give 0, which stands for no unit.
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(0)), 0);
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(18)), 0);
  EXPECT_EQ(t.getUnitSymbolBySystem(systemRecord(2, 32)), QString::fromUtf8("°C"));

  // For a quantity per degree the temperature unit selects among variants of one unit. Under
  // system 2 the units 31, 32, 33 and 34 lead to 1361, 1362, 1364 and 1363, so the last two are
  // not in numeric order.
  SpecificHeatDenByVol c;
  EXPECT_EQ(c.getUnitTypeBySystemType(systemRecord(2, 31)), 1361);
  EXPECT_EQ(c.getUnitTypeBySystemType(systemRecord(2, 32)), 1362);
  EXPECT_EQ(c.getUnitTypeBySystemType(systemRecord(2, 33)), 1364);
  EXPECT_EQ(c.getUnitTypeBySystemType(systemRecord(2, 34)), 1363);
  // 35 is not a temperature unit, so no variant fits and the answer is 0, not a fallback.
  EXPECT_EQ(c.getUnitTypeBySystemType(systemRecord(2, 35)), 0);
  EXPECT_EQ(c.getUnitTypeBySystemType(systemRecord(10, 33)), 1380);
  // System 14 answers 1377 although the record asks for Celsius.
  EXPECT_EQ(c.getUnitTypeBySystemType(systemRecord(14, 32)), 1377);
  EXPECT_EQ(c.getUnitTypeBySystemType(systemRecord(3, 32)), 1366);
  EXPECT_EQ(c.getUnitTypeBySystemType(systemRecord(18, 32)), 0);
}

// Every unit of every list has a symbol, every default is a unit the class names, every XML
// name finds its unit, and so does the name the units hub writes from the components.
TEST(UnitClassesQ3, SymbolsNamesAndDefaultsAreConsistent) {
  for (const ClassEntry& entry : classes()) {
    SCOPED_TRACE(entry.name);
    auto unit = entry.make();
    // A new set for each class: symbols must differ within one list, but two classes may share a
    // symbol.
    std::set<QString> symbols;
    for (UnitType u : unit->getUnitTypes()) {
      const QString symbol = unit->getUnitSymbol(u);
      // This text is what a class returns for a unit without a symbol, so a listed unit must not
      // produce it.
      EXPECT_NE(symbol, "Unknown Unit") << u;
      EXPECT_FALSE(symbol.isEmpty()) << u;
      // insert() reports false when the symbol is already in the set, which exposes two list
      // entries that a user could not tell apart.
      EXPECT_TRUE(symbols.insert(symbol).second)
          << "symbol twice in the list: " << symbol.toStdString();
    }
    // Tries systems 1 to 17 with the four temperature units, because the default can depend on
    // both.
    for (int s = 1; s <= 17; ++s) {
      for (int temperature : {31, 32, 33, 34}) {
        const UnitType d = unit->getUnitTypeBySystemType(systemRecord(s, temperature));
        // A class may have no default for a system and then returns 0. Only a real default has to
        // have a symbol.
        if (d != 0) {
          EXPECT_NE(unit->getUnitSymbol(d), "Unknown Unit") << s << " " << d;
        }
      }
    }
    for (const UnitRow& row : unit->table().rows) {
      SCOPED_TRACE(row.unit);
      // A row may have no XML name, shown by a null pointer, which must not reach the string
      // conversion.
      if (row.xmlName) {
        EXPECT_EQ(unit->getUnitTypeByXmlName(QString::fromUtf8(row.xmlName)), row.unit);
      }
      // Both vectors are new for every row. getUnitsForXml leaves its arguments alone for a unit
      // without components, so reused vectors would still hold the parts of the row before.
      std::vector<std::string> names;
      std::vector<int> powers;
      unit->getUnitsForXml(UnitType(row.unit), names, powers);
      // joinedName indexes the powers by the position of the names, so the lengths must agree
      // before it is called.
      ASSERT_EQ(names.size(), powers.size());
      if (!names.empty()) {
        const std::string joined = joinedName(names, powers);
        // Closes the loop from unit to components to text and back to the unit, so a written file
        // can be read again.
        EXPECT_EQ(unit->getUnitTypeByXmlName(QString::fromStdString(joined)), row.unit) << joined;
      }
    }
    EXPECT_EQ(unit->getUnitSymbol(UnitType(0)), "Unknown Unit");
    EXPECT_EQ(unit->getUnitTypeByXmlName(QStringLiteral("no such unit")), 0);
  }
}

// Fixes the exact text of single symbols. A few cases expect "Unknown Unit" for units that do
// convert, such as 1491 and 409, so having a conversion and having a symbol are separate matters.
TEST(UnitClassesQ3, SymbolTexts) {
  struct Case {
    const char* cls;
    int unit;
    const char* symbol;
  };
  // Spellings are deliberate down to the letter: 1406 expects "um³/kg" with a plain u, while 1408
  // expects "µm³/pg" with the micro sign. Making them uniform would break these cases.
  const Case cases[] = {
      {"RadiationCoefficient", 942, "W/m²/°C⁴"},
      {"RadiationCoefficient", 946, "pW/µm²/°C⁴"},
      {"RadiationCoefficient", 952, "lb/s³/°R⁴"},
      {"Resistence", 109, "kg m^3 A^-2 s^-3"},
      {"Stiffness", 1483, "MPa/µm"},
      {"Stiffness", 1, ""},
      {"Stiffness", 1491, "Unknown Unit"},
      {"SpecificHeatDenByVol", 1363, "J/m³/F"},
      {"SpecificHeatDenByVol", 1380, "BTU/ft³/°R"},
      {"SpecificVolume", 1406, "um³/kg"},
      {"SpecificVolume", 1408, "µm³/pg"},
      {"SpecificVolume", 1414, "in³/lb"},
      {"SpecificVolume", 1416, "Unknown Unit"},
      {"SurfaceChargeDensity", 605, "pC/µm²"},
      {"SurfaceCurrentDensity", 643, "pA/um²"},
      {"Temperature", 31, "K"},
      {"Temperature", 34, "°F"},
      {"ThermalConductivity", 172, "tonne·mm/s³/°C"},
      {"ThermalConductivity", 166, "lbf/s/°R"},
      {"ThermalConductivity2", 1637, "pW/µm/°C²"},
      {"Time", 250, "µs"},
      {"Time", 248, "Unknown Unit"},
      {"Torque", 506, "µN·µm"},
      {"Torque", 511, "slug·ft²/s²"},
      {"Velocity", 231, "cm/µs"},
      {"Velocity", 228, "Unknown Unit"},
      {"Voltage", 664, "µV"},
      {"Volume", 404, "um³"},
      {"Volume", 409, "Unknown Unit"},
      {"VolumeChargeDensity", 621, "A·s/m³"},
      {"VolumeChargeDensity", 625, "pcoulomb/µm³"},
  };
  for (const Case& c : cases) {
    auto unit = make(c.cls);
    // fromUtf8 decodes the bytes of the literal, which holds characters outside ASCII such as ²
    // and µ.
    EXPECT_EQ(unit->getUnitSymbol(UnitType(c.unit)), QString::fromUtf8(c.symbol))
        << c.cls << " " << c.unit;
  }
  // The micro sign, not the Greek letter mu.
  EXPECT_TRUE(Time().getUnitSymbol(UnitType(250)).contains(QChar(0x00B5)));
  // U+2074 is the superscript four, so the power in the symbol must be this character and not a
  // plain digit.
  EXPECT_TRUE(RadiationCoefficient().getUnitSymbol(UnitType(941)).contains(QChar(0x2074)));
}

// Checks that the lookup compares whole texts, including letter case and blanks, and within one
// class only. The same text may name a unit in one class and nothing in another.
TEST(UnitClassesQ3, XmlNamesAreExactAndClassSpecific) {
  struct Case {
    const char* cls;
    const char* text;
    int unit;
  };
  // "Pa_m^-1" finds 1481 but "pa_m^-1" finds nothing, and one trailing blank is enough to miss. An
  // empty text gives unit 1 in Stiffness but 0 in the thermal classes. Volume accepts both "m" and
  // "m^3" for 401.
  const Case cases[] = {
      {"RadiationCoefficient", "W_cm^-2_R^-4", 944},
      {"RadiationCoefficient", "W_cm^-2_C^-4", 0},
      {"RadiationCoefficient", "mJ_tonne^-1_C^-4", 947},
      {"Resistence", "ohm_cmil_ft^-1", 103},
      {"Stiffness", "-", 1},
      {"Stiffness", "", 1},
      {"Stiffness", "Pa_m^-1", 1481},
      {"Stiffness", "pa_m^-1", 0},
      {"Stiffness", "slinch_s^-2_ft^-2", 1492},
      {"SpecificVolume", "m^3_kg^-1", 1401},
      {"SpecificVolume", "in^3_lb^-1", 1414},
      {"SurfaceChargeDensity", "coulomb_um^-2", 605},
      {"SurfaceCurrentDensity", "a_m^-2", 0},
      {"Temperature", "C", 32},
      {"Temperature", "k", 0},
      {"Temperature", "°C", 0},
      {"ThermalConductivity", "lbf_s^-1_R^-1", 166},
      {"ThermalConductivity", "W_mm_s^-1_K^-1", 168},
      {"ThermalConductivity", "W_m^-1_C^-1", 170},
      {"ThermalConductivity", "W_mm^-1_C^-1", 175},
      // A text that names no unit is no unit, not silently W/mm/°C.
      {"ThermalConductivity", "", 0},
      {"ThermalConductivity", "W_m^-1_K^-1 ", 0},
      {"ThermalConductivity", "BTU_ft^-1_hr^-1_F^-1", 0},
      {"ThermalConductivity2", "", 0},
      {"ThermalConductivity2", "W_mm_s^-1_K^-2", 1632},
      {"ThermalConductivity2", "W_m^-1_K^-1", 0},
      {"Time", "us", 250},
      {"Time", "µs", 0},
      {"Time", "S", 0},
      {"Torque", "n_m", 0},
      {"Torque", "lbf_in", 504},
      {"Velocity", "mile_h^-1", 227},
      {"Voltage", "KV", 0},
      {"Volume", "m", 401},
      {"Volume", "m^3", 401},
      {"Volume", "L", 407},
      {"VolumeChargeDensity", "A_s_m^-3", 621},
  };
  for (const Case& c : cases) {
    auto unit = make(c.cls);
    EXPECT_EQ(unit->getUnitTypeByXmlName(QString::fromUtf8(c.text)), c.unit)
        << c.cls << " '" << c.text << "'";
  }

  // Components are given as the files carry them, also where they differ from the symbol.
  ThermalConductivity k;
  // Starts with leftover contents to show that the call replaces them and does not append.
  std::vector<std::string> names{"x"};
  std::vector<int> powers{7};
  k.getUnitsForXml(UnitType(173), names, powers);
  EXPECT_EQ(names, (std::vector<std::string>{"pW", "um", "s", "C"}));
  EXPECT_EQ(powers, (std::vector<int>{1, 1, -1, -1}));
  Volume v;
  v.getUnitsForXml(UnitType(409), names, powers);  // no components: untouched
  EXPECT_EQ(names, (std::vector<std::string>{"pW", "um", "s", "C"}));
  // The same vectors again: the four old components shrink to one, so the old tail must be gone.
  v.getUnitsForXml(UnitType(403), names, powers);
  EXPECT_EQ(names, std::vector<std::string>{"mm"});
  EXPECT_EQ(powers, std::vector<int>{3});
  RadiationCoefficient r;
  // The powers count each component on its own: 1, -1, -2 and -4 belong to J, s, m and C in that
  // order.
  r.getUnitsForXml(UnitType(943), names, powers);
  EXPECT_EQ(names, (std::vector<std::string>{"J", "s", "m", "C"}));
  EXPECT_EQ(powers, (std::vector<int>{1, -1, -2, -4}));
}

// The invalid value comes back unchanged from every conversion of every class, for every pair
// of units the class names, while convertMetric scales it like any value.
TEST(UnitClassesQ3, InvalidValuePassesThroughEveryConversion) {
  for (const ClassEntry& entry : classes()) {
    SCOPED_TRACE(entry.name);
    auto unit = entry.make();
    std::vector<UnitType> units = knownUnits(*unit);
    // Adds a unit that the classes do not know, so the pairs include an unknown source, target or
    // both. It also ensures that the list is not empty, which front() below relies on.
    units.push_back(UnitType(0));
    for (UnitType a : units)
      for (UnitType b : units)
        EXPECT_TRUE(isInvalidValue(unit->convertByUnit(dInvalidValue, a, b))) << a << " " << b;
    std::vector<double> out{1, 2};
    // The output starts with two elements and must end with one, the length of the input.
    unit->convertByUnit(units.front(), units.front(), std::vector<double>{dInvalidValue}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(isInvalidValue(out[0]));
  }
  RadiationCoefficient r;
  // convertMetric does not look for the invalid value and simply multiplies it by the factor
  // 10000. Callers that may hold unset values have to check first, as convertByUnit does.
  EXPECT_EQ(r.convertMetric(dInvalidValue, UnitType(944), true), dInvalidValue * 10000);
  // 2^-100 itself is an ordinary value.
  const double twoPowMinus100 = std::ldexp(1.0, -100);
  // Guards against a test for the invalid value that is too broad and would catch other tiny
  // numbers. The value must be scaled by 1e4 like any other.
  EXPECT_EQ(r.convertByUnit(twoPowMinus100, UnitType(944), UnitType(942)), twoPowMinus100 * 10000);
}

// Converting, having a symbol and being in the list are independent properties of a unit. Here
// each case is tried as source and as target, and both must agree on whether it converts.
TEST(UnitClassesQ3, UnitsOutsideTheListAndUnitsWithoutConversion) {
  struct Case {
    const char* cls;
    int unit;
    bool converts;
  };
  // Unit 1 of Stiffness has an XML name and yet does not convert, whereas 1491 converts without
  // having a symbol.
  const Case cases[] = {
      {"RadiationCoefficient", 947, false},
      {"RadiationCoefficient", 954, false},
      {"RadiationCoefficient", 943, true},
      {"RadiationCoefficient", 952, true},
      {"Stiffness", 1491, true},
      {"Stiffness", 1, false},
      {"SpecificVolume", 1414, true},
      {"SpecificVolume", 1417, true},
      {"ThermalConductivity", 166, true},
      {"ThermalConductivity2", 161, false},
      {"Time", 248, true},
      {"Time", 244, false},
      {"Torque", 509, false},
      {"Velocity", 228, true},
      {"Velocity", 230, false},
      {"Volume", 409, true},
      {"Volume", 410, false},
      {"VolumeChargeDensity", 621, true},
      {"VolumeChargeDensity", 620, false},
      {"Voltage", 666, false},
      {"SurfaceChargeDensity", 611, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cls << " " << c.unit);
    auto unit = make(c.cls);
    const UnitType base = unit->baseUnit();
    // The last unit of the list serves as a partner known to convert. This needs a class with a
    // list that is not empty, so the classes without units cannot be added to these cases.
    const UnitType other = unit->getUnitTypes().back();
    // Uses the unit as the source, and the next line uses it as the target, because the two
    // directions read different factors.
    const double there = unit->convertByUnit(1.0, UnitType(c.unit), other);
    const double back = unit->convertByUnit(1.0, base, UnitType(c.unit));
    EXPECT_EQ(!isInvalidValue(there), c.converts);
    EXPECT_EQ(!isInvalidValue(back), c.converts);
  }
  SpecificVolume sv;
  EXPECT_EQ(sv.getUnitSymbolBySystem(systemRecord(5)), QString::fromUtf8("in³/lb"));
  // A unit outside the list gives index 0, not a negative number, so the result alone does not
  // show that the unit is listed.
  EXPECT_EQ(sv.GetEnumIndex(UnitType(1414)), 0);  // not in the list
  ThermalConductivity k;
  EXPECT_EQ(k.getUnitTypeBySystemType(systemRecord(5)), 166);
  // Position 17 is the last of the 18 default entries. Position 18 on the next line is past the
  // end and converts to 0.0.
  EXPECT_EQ(k.GetTypeByIndex(17), 167);
  EXPECT_EQ(k.convertByUnit(1.0, 17, 18), 0.0);
  // US Engineering's radiation coefficient is lb/s³/°R⁴, beside its lb/s³/°R film coefficient,
  // though not in the list; it had none ("Unknown Unit").
  RadiationCoefficient r;
  EXPECT_EQ(r.getUnitTypeBySystemType(systemRecord(5)), 952);
  EXPECT_EQ(r.getUnitSymbolBySystem(systemRecord(5)), QString::fromUtf8("lb/s³/°R⁴"));
  // The pound is in kilograms, and four powers of the degree bring 1.8⁴, so the result is about
  // 4.7616.
  EXPECT_DOUBLE_EQ(r.convertByUnit(1.0, UnitType(952), UnitType(941)), 0.45359237 * 1.8 * 1.8 * 1.8 * 1.8);
  EXPECT_EQ(r.GetTypeByIndex(6), 951);
}

TEST(UnitClassesQ3, ClassesWithoutUnits) {
  // Holds an ordinary, an unset and a negative number, so the checks show that the answer does not
  // depend on the input value.
  const std::vector<double> in{1, dInvalidValue, -3};
  {
    // Resistence answers every conversion, by unit and by position, with the invalid value.
    Resistence r;
    EXPECT_TRUE(r.getUnitTypes().empty());
    EXPECT_TRUE(isInvalidValue(r.convertByUnit(1.0, UnitType(101), UnitType(102))));
    // Unlike the classes with tables of units, which return 0.0 for a bad position, this class
    // returns the invalid value here too, even for a negative position.
    EXPECT_TRUE(isInvalidValue(r.convertByUnit(1.0, 0, 0)));
    EXPECT_TRUE(isInvalidValue(r.convertByUnit(1.0, -1, 5)));
    std::vector<double> out{5};
    r.convertByUnit(0, 1, in, out);
    ASSERT_EQ(out.size(), 3u);
    for (double v : out) EXPECT_TRUE(isInvalidValue(v));
    r.convertByUnit(UnitType(101), UnitType(101), in, out);
    ASSERT_EQ(out.size(), 3u);
    for (double v : out) EXPECT_TRUE(isInvalidValue(v));
    // Runs one step past the valid systems at both ends, so no system number leads to a default.
    for (int s = 0; s <= 18; ++s) EXPECT_EQ(r.getUnitTypeBySystemType(systemRecord(s)), 0);
  }
  std::unique_ptr<TableUnit> rotational[] = {make("RotationalStiffness"),
                                             make("RotationalDamping")};
  for (auto& u : rotational) {
    EXPECT_TRUE(u->getUnitTypes().empty());
    EXPECT_TRUE(isInvalidValue(u->convertByUnit(1.0, UnitType(1), UnitType(1))));
    // The list is empty, so even position 0 is out of range and gives 0.0. The same request by
    // unit, one line above, gives the invalid value.
    EXPECT_EQ(u->convertByUnit(1.0, 0, 0), 0.0);
    std::vector<double> out{5};
    u->convertByUnit(UnitType(1), UnitType(2), in, out);
    ASSERT_EQ(out.size(), 3u);
    for (double v : out) EXPECT_TRUE(isInvalidValue(v));
    // The output is zero throughout, even where the input holds the invalid value: with bad
    // positions the input values are not looked at.
    u->convertByUnit(0, 0, in, out);
    EXPECT_EQ(out, (std::vector<double>{0, 0, 0}));
    // An empty input must also empty the output, which still holds three zeros from the call
    // before.
    u->convertByUnit(0, 0, std::vector<double>{}, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(u->getUnitSymbol(UnitType(1)), "Unknown Unit");
    EXPECT_EQ(u->getUnitTypeByXmlName(""), 0);
    EXPECT_EQ(u->getUnitTypeBySystemType(systemRecord(2)), 0);
    EXPECT_TRUE(u->getUnitList().isEmpty());
  }
}

TEST(UnitClassesQ3, ListConstructorsAndPositions) {
  // With a custom list, positions follow the order given here: 0 is mile per hour and 1 is metre
  // per second, so 100 becomes 100 × 0.44704 = 44.704.
  Velocity v({UnitType(227), UnitType(221)});
  EXPECT_DOUBLE_EQ(v.convertByUnit(100.0, 0, 1), 44.704);
  EXPECT_EQ(v.convertByUnit(100.0, 0, 2), 0.0);
  Volume vol({UnitType(403), UnitType(401)});
  // From position 1, cubic metres, to position 0, cubic millimetres: 2 × 1e9, and exactly so.
  EXPECT_EQ(vol.convertByUnit(2.0, 1, 0), 2e9);
  SpecificVolume sv({UnitType(1401), UnitType(1414)});
  // The result is about 3.6e-5, so the absolute bound of 1e-18 amounts to roughly 3e-14 of it. A
  // wider bound such as 1e-12 would be much looser relative to this small value.
  EXPECT_NEAR(sv.convertByUnit(1.0, 1, 0), in3 / lb, 1e-18);
  EXPECT_EQ(sv.convertByUnit(1.0, 0, 2), 0.0);
  Temperature t({UnitType(34), UnitType(35)});
  EXPECT_DOUBLE_EQ(t.convertByUnit(212.0, 0, 0), 212.0);
  // Position 1 is in range, so the answer is not the 0.0 of a bad position. The failure comes from
  // the unit stored there and gives the invalid value.
  EXPECT_TRUE(isInvalidValue(t.convertByUnit(212.0, 0, 1)));  // 35 is no temperature unit
  ThermalConductivity k({UnitType(166)});
  // The list shows symbols in the order of the units passed to the constructor, here just one.
  EXPECT_EQ(k.getUnitList(), QStringList{QString::fromUtf8("lbf/s/°R")});
  ThermalConductivity2 k2({UnitType(1642)});
  EXPECT_EQ(k2.GetTypeByIndex(0), 1642);
  SpecificHeatDenByVol c({UnitType(1379)});
  EXPECT_EQ(c.GetTypeByIndex(0), 1379);

  // Default lists: a few positions and the first one past the end.
  struct Case {
    const char* cls;
    int index;
    int unit;
    int size;
  };
  // Fixes the default order and length of each list. Inserting or moving a unit shifts the
  // positions after it, and code that stores positions would then mean other units.
  const Case cases[] = {
      {"RadiationCoefficient", 9, 955, 10},
      {"Stiffness", 3, 1484, 10},
      {"SpecificHeatDenByVol", 12, 1377, 20},
      {"SpecificVolume", 12, 1413, 13},
      {"SurfaceChargeDensity", 4, 605, 9},
      {"SurfaceCurrentDensity", 2, 648, 8},
      {"Temperature", 2, 33, 4},
      {"ThermalConductivity", 14, 178, 18},
      {"ThermalConductivity2", 6, 1637, 18},
      {"Time", 4, 250, 6},
      {"Torque", 7, 503, 10},
      {"Velocity", 1, 229, 10},
      {"Voltage", 3, 664, 5},
      {"Volume", 6, 405, 8},
      {"VolumeChargeDensity", 8, 629, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    auto unit = make(c.cls);
    EXPECT_EQ(int(unit->getUnitTypes().size()), c.size);
    EXPECT_EQ(unit->GetTypeByIndex(c.index), c.unit);
    // The size is the first position past the end, and -1 on the next line lies before the start.
    // Both must give 0.0.
    EXPECT_EQ(unit->convertByUnit(1.0, c.size, 0), 0.0);
    EXPECT_EQ(unit->convertByUnit(1.0, 0, -1), 0.0);
    // The position overload must end in the same calculation as the unit overload, so the results
    // are compared for equality and not within a tolerance.
    EXPECT_EQ(unit->convertByUnit(1.0, c.index, c.index),
              unit->convertByUnit(1.0, UnitType(c.unit), UnitType(c.unit)));
  }
}

TEST(UnitClassesQ3, FactorFunctionsCarryTheConversionConstants) {
  Velocity v;
  // The flag true converts towards the base, so 1 mile per hour gives the constant itself, 0.44704
  // m/s.
  EXPECT_EQ(v.ms_To_mph(1.0, true), 0.44704);
  // The named function and the general conversion must use the same factor, so that the two ways
  // never differ in the last digit.
  EXPECT_EQ(v.ms_To_mph(0.44704), v.convertByUnit(0.44704, UnitType(221), UnitType(227)));
  Volume vol;
  EXPECT_EQ(vol.mQ_To_gallon(1.0, true), 3.785411784e-3);
  Stiffness s;
  // Compared with convertMetric instead of a literal, which ties the function to the factor in the
  // table for 1491.
  EXPECT_EQ(s.pa_To_slugs2in2(1.0, true), s.convertMetric(1.0, UnitType(1491), true));
  RadiationCoefficient r;
  // Pico over micro squared is 1e-12 / 1e-12 = 1, so the value stays the same in both directions,
  // without rounding.
  EXPECT_EQ(r.Wm2C4_To_pWum2C4(3.0), 3.0);
  EXPECT_EQ(r.Wm2C4_To_pWum2C4(3.0, true), 3.0);
  Voltage volt;
  // Without the flag the conversion runs from the base to the unit: 1 V is 1e12 pV, and below 1 s
  // is 100 hundredths.
  EXPECT_EQ(volt.V_To_pV(1.0), 1e12);
  Time t;
  EXPECT_EQ(t.sec_To_centisec(1.0), 100.0);
}
