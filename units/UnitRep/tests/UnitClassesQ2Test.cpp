// Unit classes from flux to pressure: conversions against physical reference values, names,
// default units and the rules particular to single classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Flux.h"
#include "Force.h"
#include "FractureToughness.h"
#include "Frequency.h"
#include "GasConstant.h"
#include "GravitationalConstant.h"
#include "HeatCapacity.h"
#include "HeatFlux.h"
#include "HeatGeneration.h"
#include "HeatTransferCoefficient.h"
#include "Inductance.h"
#include "KinematicViscosity.h"
#include "Length.h"
#include "LenthPerVolume.h"
#include "MagneticFieldIntensity.h"
#include "MagneticFlux.h"
#include "MagneticFluxDensity.h"
#include "MagneticPermeability.h"
#include "MagneticPotential.h"
#include "Mass.h"
#include "MassFlow.h"
#include "Moment.h"
#include "MomentOfInertiaOfMass.h"
#include "Momentum.h"
#include "PerMass.h"
#include "PerPressure.h"
#include "PerTemperature.h"
#include "PerTime.h"
#include "Power.h"
#include "Pressure.h"

using namespace kvUnit;
using namespace kvUnit::Utilities;

namespace {

// Reference values of physics, independent of the unit tables.
constexpr double kIn = 0.0254;
// Exactly twelve of the inches above, 12 × 0.0254, which is why ratios between inch and foot units
// come out as 12, 144 and 1728 in the cases below.
constexpr double kFt = 0.3048;
constexpr double kLb = 0.45359237;
constexpr double kG0 = 9.80665;
// Equal to kLb × kG0, the weight of one pound under standard gravity. Force, mass and pressure
// units of the inch and foot systems hang together through this value, so it must stay consistent
// with the two lines before it.
constexpr double kLbf = 4.4482216152605;
// The mass that one lbf accelerates by one ft/s². The slinch below is the same with one in/s², so
// it is twelve slugs, and slug·ft/s² and slinch·in/s² are both one lbf.
constexpr double kSlug = kLbf / kFt;    // 14.5939029372 kg
constexpr double kSlinch = kLbf / kIn;  // 175.126835246 kg
constexpr double kPsi = 6894.757293168;
constexpr double kPsf = kLbf / (kFt * kFt);  // 47.880258980 Pa
constexpr double kBtu = 1055.05585262;       // International Table BTU
// A size of one degree of difference, without the 32 degree offset of the scale. Quantities per
// degree are therefore divided by it: one per °F is 1 / (5/9) = 1.8 per kelvin.
constexpr double kFdeg = 5.0 / 9.0;          // kelvin per degree Fahrenheit
constexpr double kPi = 3.14159265358979323846;

using Maker = std::function<std::unique_ptr<TableUnit>()>;

template <class T>
Maker make() {
  // Each call of the returned function builds a new object, so a test that alters a unit class
  // does not affect the next one.
  return [] { return std::make_unique<T>(); };
}

const std::map<std::string, Maker>& classes() {
  // Built on first use and then shared by the tests. The map is ordered by name, so the loops over
  // it visit the classes in the same order on each run. A class that is not entered here is
  // skipped by those loops without any message.
  static const std::map<std::string, Maker> m{
      {"Flux", make<Flux>()},
      {"Force", make<Force>()},
      {"FractureToughness", make<FractureToughness>()},
      {"Frequency", make<Frequency>()},
      {"GasConstant", make<GasConstant>()},
      {"GravitationalConstant", make<GravitationalConstant>()},
      {"HeatCapacity", make<HeatCapacity>()},
      {"HeatFlux", make<HeatFlux>()},
      {"HeatGeneration", make<HeatGeneration>()},
      {"HeatTransferCoefficient", make<HeatTransferCoefficient>()},
      {"Inductance", make<Inductance>()},
      {"KinematicViscosity", make<KinematicViscosity>()},
      {"Length", make<Length>()},
      {"LenthPerVolume", make<LenthPerVolume>()},
      {"MagneticFieldIntensity", make<MagneticFieldIntensity>()},
      {"MagneticFlux", make<MagneticFlux>()},
      {"MagneticFluxDensity", make<MagneticFluxDensity>()},
      {"MagneticPermeability", make<MagneticPermeability>()},
      {"MagneticPotential", make<MagneticPotential>()},
      {"Mass", make<Mass>()},
      {"MassFlow", make<MassFlow>()},
      {"Moment", make<Moment>()},
      {"MomentOfInertiaOfMass", make<MomentOfInertiaOfMass>()},
      {"Momentum", make<Momentum>()},
      {"PerMass", make<PerMass>()},
      {"PerPressure", make<PerPressure>()},
      {"PerTemperature", make<PerTemperature>()},
      {"PerTime", make<PerTime>()},
      {"Power", make<Power>()},
      {"Pressure", make<Pressure>()},
  };
  return m;
}

// A name that is not in the map throws std::out_of_range from at(), so a misspelt row fails the
// test at once and no null pointer is handed on.
std::unique_ptr<TableUnit> create(const std::string& name) { return classes().at(name)(); }

// Makes the call choose the overload that takes unit types. Plain integers would select the one
// that takes list positions, where 366 means the 367th entry and not unit 366.
UnitType U(int u) { return UnitType(u); }

// The temperature unit matters to classes such as PerTemperature, where system 2 gives unit 36
// with temperature 32 but unit 35 with 31. Tests that only care about the system rely on the
// default.
UnitSystemsDS systemRecord(int system, int temperature = 32) {
  UnitSystemsDS s;
  s.system = UnitSystemType(system);
  s.temperature = UnitType(temperature);
  return s;
}

::testing::AssertionResult relativelyNear(double actual, double expected, double tol) {
  // The allowed error grows with the expected value: 1e-9 around 1e-12 admits a difference of
  // 1e-21, so tiny factors are tested as strictly as large ones. An expected value of 0 would
  // demand an exact match, and a NaN result fails because the comparison is false.
  if (std::fabs(actual - expected) <= tol * std::fabs(expected))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " differs from " << expected;
}

// One row of the conversion table. Value is given in unit from, and expected is the same amount in
// unit to.
struct Conversion {
  const char* cls;
  int from;
  int to;
  double value;
  double expected;
  // A row may leave this out, since an omitted last member of an aggregate takes its default
  // initialiser.
  double tolerance = 1e-9;  // relative; wider only for references known to fewer digits
};

}  // namespace

TEST(UnitClassesQ2, ConversionsAgreeWithPhysicalReferenceValues) {
  // The expected values are built from the physical constants above and not from the stored
  // factors, so an error in a class table shows up as a mismatch. For HeatTransferCoefficient 564
  // the input of 1/3600 turns an hourly rate into one per second: 1055.05585262 / 0.3048² × 1.8 /
  // 3600 = 5.678263, and that reference has seven digits, hence its wider tolerance.
  const Conversion cases[] = {
      {"Force", 366, 361, 1.0, kLbf},
      {"Force", 361, 366, kLbf, 1.0},
      {"Force", 370, 361, 1.0, kG0},
      {"Force", 367, 363, 1.0, 0.01},
      {"Force", 368, 366, 1.0, 1.0},  // slinch·in/s² is one lbf
      {"Force", 369, 368, 3.0, 3.0},  // so is slug·ft/s²
      {"Force", 365, 362, 1000.0, 1.0},
      {"FractureToughness", 1532, 1531, 1.0, 1e6 * std::sqrt(1e-3)},
      {"FractureToughness", 1534, 1531, 1.0, kPsi * std::sqrt(kIn)},
      {"FractureToughness", 1536, 1531, 1.0, 1e7 * std::sqrt(1e-3)},  // hbar = 1e7 Pa
      {"FractureToughness", 1537, 1531, 1.0, kPsf * std::sqrt(kFt)},
      {"FractureToughness", 1539, 1534, 1.0, 1.0},
      {"FractureToughness", 1540, 1537, 1.0, 1.0},
      {"FractureToughness", 1541, 1531, 1.0, kSlug / std::sqrt(kIn)},
      {"FractureToughness", 1542, 1531, 1.0, kSlinch / std::sqrt(kFt)},
      {"Frequency", 844, 841, 2.5, 2.5e9},
      {"GasConstant", 1581, 1589, 8.314462618, 8.314462618 / 4.1868},
      {"GasConstant", 1584, 1581, 1.0, 0.01},
      {"GravitationalConstant", 1601, 1602, 6.674e-11, 6.674e-2},
      {"GravitationalConstant", 1601, 1604, 6.674e-11, 66.74},
      {"GravitationalConstant", 1601, 1606, 6.674e-11, 6.674e-8},
      {"GravitationalConstant", 1601, 1607, 6.674e-11, 6.674e-20},
      {"GravitationalConstant", 1601, 1610, 6.674e-11, 6.674e-11 * kSlug / (kFt * kFt * kFt)},
      {"GravitationalConstant", 1609, 1601, 1.0, kIn * kIn * kIn / kSlug},
      {"HeatCapacity", 1454, 1441, 1.0, kBtu / kLb},
      {"HeatCapacity", 1455, 1457, 1.0, 1.0},
      {"HeatCapacity", 1456, 1452, 1.0, 645.16},
      {"HeatCapacity", 1442, 1441, 1.0, 4184.0},
      {"HeatCapacity", 1448, 1452, 2.5, 2.5},
      {"HeatFlux", 527, 521, 1.0, kBtu / (kFt * kFt)},
      {"HeatFlux", 526, 521, 1.0, kBtu / (kIn * kIn)},
      {"HeatFlux", 524, 521, 1.0, 1.0 / (kIn * kIn)},
      {"HeatFlux", 533, 534, 1.0, 12.0},
      {"HeatFlux", 532, 521, 3600.0, 1e-3},
      // One dyne per hour and centimetre is exactly 1/3600000 W/m²: 3600000 of them are 1 W/m².
      {"HeatFlux", 532, 521, 3600000.0, 1.0, 4e-16},
      {"HeatGeneration", 544, 541, 1.0, 1.0 / (kIn * kIn * kIn)},
      {"HeatGeneration", 547, 541, 1.0, kBtu / (kFt * kFt * kFt)},
      {"HeatGeneration", 546, 547, 1.0, 1728.0},
      {"HeatTransferCoefficient", 564, 561, 1.0 / 3600.0, 5.678263, 1e-7},  // BTU/(h·ft²·°F)
      {"HeatTransferCoefficient", 565, 564, 1.0, 144.0},
      {"HeatTransferCoefficient", 563, 562, 1.0, 1000.0},  // mW/mm²/°C
      {"HeatTransferCoefficient", 566, 561, 1.0, kLb / kFdeg},
      {"HeatTransferCoefficient", 569, 562, 1.0, 1.0},
      {"HeatTransferCoefficient", 572, 561, 1.0, kSlinch / kFdeg},
      {"HeatTransferCoefficient", 573, 572, 12.0, 1.0},
      {"HeatTransferCoefficient", 571, 568, 1.0, 1e-3},
      {"Inductance", 748, 747, 1.0, 0.001},
      {"Inductance", 749, 742, 1.0, 1000.0},
      {"KinematicViscosity", 1327, 1326, 1.0, 144.0},
      {"KinematicViscosity", 1327, 1321, 1.0, kFt * kFt},
      {"KinematicViscosity", 1328, 1322, 1.0, 1e6},
      {"Length", 207, 202, 1.0, 1609.344},
      {"Length", 201, 207, 1.609344, 1.0},
      {"Length", 209, 210, 1.0, 12.0},
      {"Length", 208, 209, 1.0, 3.0},
      {"Length", 210, 204, 1.0, 25.4},
      {"Length", 211, 202, 1.0, 1852.0},
      {"MagneticFieldIntensity", 764, 761, 1.0, 1000.0 / (4.0 * kPi)},
      {"MagneticFieldIntensity", 766, 765, 1.0, 12.0},
      {"MagneticFieldIntensity", 768, 761, 1.0, 1e-6},  // pA/µm
      {"MagneticFieldIntensity", 763, 767, 1.0, 1000.0},
      {"MagneticFlux", 784, 782, 1.0, 1e-5},
      {"MagneticFluxDensity", 806, 809, 1.0, 0.1},
      {"MagneticFluxDensity", 807, 804, 1.0, 1e-8},
      {"MagneticFluxDensity", 805, 801, 1.0, 1.0 / (kFt * kFt)},
      {"MagneticFluxDensity", 805, 808, 1.0, 1e8},
      {"MagneticPermeability", 1133, 1131, 1.0, 1.0 / kIn},
      {"MagneticPermeability", 1136, 1133, 1.0, 1.0 / 12.0},
      {"MagneticPotential", 1035, 1031, 1.0, 1e-8 / kIn},
      {"MagneticPotential", 1035, 1036, 1.0, 12.0},
      {"MagneticPotential", 1033, 1034, 1.0, 1e4},
      {"Mass", 266, 263, 1.0, kLb},
      {"Mass", 263, 266, kLb, 1.0},
      {"Mass", 270, 266, 1.0, kSlug / kLb},
      {"Mass", 269, 270, 1.0, 12.0},
      {"Mass", 271, 262, 1.0, 1.66053906660e-24, 1e-8},
      {"MassFlow", 1557, 1551, 1.0, kLb},
      {"MassFlow", 1560, 1559, 1.0, 1e6},
      {"MassFlow", 1558, 1556, 1.0, 12.0},
      {"Moment", 1226, 1221, 1.0, kLbf * kFt},
      {"Moment", 1226, 1225, 1.0, 12.0},
      {"Moment", 1223, 1224, 1.0, 1e5},
      {"MomentOfInertiaOfMass", 487, 481, 1.0, kLb * kFt * kFt},
      {"MomentOfInertiaOfMass", 487, 488, 1.0, 144.0},
      {"MomentOfInertiaOfMass", 489, 481, 1.0, kSlug * kFt * kFt},
      {"MomentOfInertiaOfMass", 493, 481, 1.0, kSlinch * kIn * kIn},
      {"MomentOfInertiaOfMass", 492, 490, 1.0, 10.0},
      {"Momentum", 1210, 1201, 1.0, kLb * kFt},
      {"Momentum", 1211, 1201, 1.0, kLb * kIn},
      {"Momentum", 1212, 1201, 1.0, kLbf},  // lbf·s
      {"Momentum", 1213, 1212, 1.0, 1.0},
      {"Momentum", 1214, 1201, 1.0, 10.0},
      {"Momentum", 1209, 1201, 1.0, 10.0},
      {"PerPressure", 883, 881, 1.0, 1.0 / kPsi},
      {"PerPressure", 884, 883, 1.0, 144.0},
      {"PerPressure", 892, 883, 1.0, 1.0},
      {"PerPressure", 893, 884, 1.0, 1.0},
      {"PerPressure", 885, 881, 1.0, kIn / kSlug},
      {"PerPressure", 887, 881, 1.0, 1e-7},
      {"PerPressure", 889, 881, 1.0, 1e-11},
      {"PerPressure", 890, 881, 1.0, 1e3},
      {"PerPressure", 891, 886, 1.0, 1.0},
      {"PerTemperature", 38, 35, 1.0, 1.8},
      {"PerTemperature", 35, 38, 1.8, 1.0},
      {"PerTemperature", 37, 38, 2.0, 2.0},
      {"PerTime", 863, 864, 1.0, 0.001},
      {"Power", 384, 381, 1.0, kBtu},
      {"Power", 387, 381, 1.0, 1e-3},
      {"Power", 389, 381, 1.0, kLbf * kFt},  // ft·lbf/s
      {"Power", 388, 381, 1.0, kLbf * kIn},
      {"Power", 385, 381, 1.0, kLb * kIn * kIn},
      {"Power", 390, 382, 1.0, 1e9},
      {"Pressure", 55, 51, 1.0, kPsi},
      {"Pressure", 56, 55, 1.0, 1e6 / kPsi},
      {"Pressure", 53, 51, 1.0, kPsf},
      {"Pressure", 57, 56, 1.0, 10.0},  // hbar
      {"Pressure", 67, 51, 1.0, 1e5},
      {"Pressure", 54, 66, 1.0, 1.0},
      {"Pressure", 60, 55, 1.0, 1.0},
      {"Pressure", 62, 51, 1.0, 1e11},  // g/(µs²·cm)
      {"Pressure", 63, 51, 1.0, 1e-3},  // pg/(ms²·µm)
      {"Pressure", 68, 51, 1.0, kG0},
      {"Pressure", 69, 65, 1.0, 1e12},
  };
  for (const Conversion& c : cases) {
    auto unit = create(c.cls);
    // Names class and units in any failure below, which would otherwise point only to the line
    // shared by all rows.
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.from) + " -> " + std::to_string(c.to));
    EXPECT_TRUE(
        relativelyNear(unit->convertByUnit(c.value, U(c.from), U(c.to)), c.expected, c.tolerance));
    // The index forms reach the same constants when both units are listed.
    const auto& list = unit->getUnitTypes();
    // Position -1 means not listed. GetEnumIndex cannot be used for this search because it answers
    // 0 both for the first entry and for a unit that is missing.
    int fi = -1, ti = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      // The test for a negative position keeps the first match, should a unit be listed twice.
      if (list[i] == c.from && fi < 0) fi = i;
      if (list[i] == c.to && ti < 0) ti = i;
    }
    // Some converted units are left out of the list, HeatFlux 532 for one, and have no position to
    // test.
    if (fi >= 0 && ti >= 0) {
      // Exact equality, because both forms must multiply by the same stored constants in the same
      // order; a tolerance would hide a second set of factors.
      EXPECT_EQ(unit->convertByUnit(c.value, fi, ti),
                unit->convertByUnit(c.value, U(c.from), U(c.to)));
    }
  }
}

// Size of every converted unit in its class's base unit, built from the unit definitions (SI
// prefixes, the international inch, foot, yard, mile and pound, the nautical mile, standard
// gravity, the International Table BTU, the thermochemical calorie of the "cal/g" unit, the
// degree Fahrenheit as 5/9 K), never copied from the class tables.
namespace {

// Outer key is the class name, inner key the unit number, and the value says how many base units
// one such unit is. The base unit itself has no entry, as the test that reads this map skips it.
const std::map<std::string, std::map<int, double>>& physicalSizes() {
  // Areas and volumes are multiplied out from the exact inch and foot. The test compares to 1e-12,
  // so a hand-rounded area or volume with fewer digits than that would fail it.
  constexpr double in = kIn, ft = kFt, in2 = in * in, in3 = in2 * in, ft2 = ft * ft;
  constexpr double ft3 = ft2 * ft, lb = kLb, g0 = kG0, lbf = lb * g0, slug = lbf / ft;
  // Stress is force over area, so psi and psf follow from lbf and cannot disagree with the force
  // rows.
  constexpr double slinch = lbf / in, psi = lbf / in2, psf = lbf / ft2, btu = kBtu;
  // The factor perF belongs to units that have the degree in the denominator; a BTU/(s·ft²·°F) is
  // btu / ft2 × 1.8 per kelvin. The hour is in seconds.
  constexpr double perF = 1.8, calTh = 4.184, hour = 3600;
  constexpr double pico = 1e-12, nano = 1e-9, micro = 1e-6, milli = 1e-3, centi = 1e-2;
  // Each size is written as the product that its unit spells out, so that it can be checked by
  // reading. GasConstant 1589 is one example: 1055.05585262 / (0.45359237 × 1000) = 2.326 J per
  // gram-mole step of 1 °F, and × 1.8 gives 4.1868 J/(K·mol), the divisor used in the conversion
  // rows above. A unit that is added to a class with a conversion needs an entry here too.
  static const std::map<std::string, std::map<int, double>> sizes{
      {"Force",
       {{362, 1e3},
        {363, milli},
        {364, micro},
        {365, 1e3 * milli},
        {366, lbf},
        {367, 1e-5},
        {368, slinch * in},
        {369, slug * ft},
        {370, g0}}},
      {"FractureToughness",
       {{1532, 1e6 * std::sqrt(milli)},
        {1533, 1e6 * std::sqrt(micro)},
        {1534, psi * std::sqrt(in)},
        {1535, 1e-5 / std::pow(centi, 1.5)},
        {1536, 1e7 * std::sqrt(milli)},
        {1537, psf * std::sqrt(ft)},
        {1538, 1e3 / std::sqrt(milli)},
        {1539, slinch / std::sqrt(in)},
        {1540, slug / std::sqrt(ft)},
        {1541, slug / std::sqrt(in)},
        {1542, slinch / std::sqrt(ft)}}},
      {"Frequency", {{842, 1e3}, {843, 1e6}, {844, 1e9}}},
      // J/(K·mol); the pound-mole is 453.59237 mol (1000 mol per kg of the pound).
      {"GasConstant",
       {{1582, milli},
        {1583, micro},
        {1584, 1e4 * micro},
        {1585, micro / (nano * nano)},
        {1586, milli * 1e-4},
        {1587, milli * 1e-4 / (micro * micro)},
        {1588, 1e-12},
        {1589, btu / (lb * 1e3) * perF}}},
      {"GravitationalConstant",
       {{1602, 1e-9},
        {1603, 1e-9 / (nano * nano)},
        {1604, 1e-9 / 1e3},
        {1605, 1e-18},
        {1606, 1e-6 / milli},
        {1607, 1e-6 / milli / (micro * micro)},
        {1608, 1e-9 / 1e4},
        {1609, in3 / slug},
        {1610, ft3 / slug}}},
      {"HeatCapacity",
       {{1442, calTh / milli},
        {1443, 1 / milli},
        {1444, 1e-7 / milli},
        {1445, 1},
        {1446, 1e-4 / (micro * micro)},
        {1447, 1e-12 / (milli * milli)},
        {1448, milli / 1e3},
        {1449, milli},
        {1450, milli / 1e4},
        {1451, 1e-5 * centi / milli},
        {1452, micro},
        {1453, pico},
        {1454, btu / lb},
        {1455, lbf * ft / slug},
        {1456, in2},
        {1457, ft2}}},
      {"HeatFlux",
       {{522, 1e3},
        {523, 1e4},
        {524, 1 / in2},
        {525, 1e3},
        {526, btu / in2},
        {527, btu / ft2},
        {528, lb},
        {529, 1e6},
        {530, pico / 1e-12},
        {531, 1e-5 / centi},
        {532, 1e-5 / (hour * centi)},
        {533, slinch},
        {534, slug}}},
      {"HeatGeneration",
       {{542, 1e3},
        {543, 1e6},
        {544, 1 / in3},
        {546, btu / in3},
        {547, btu / ft3},
        {549, 1e9},
        {550, pico / 1e-18}}},
      // Base W/(m²·°C); 574 converts one to one.
      {"HeatTransferCoefficient",
       {{561, 1},
        {563, milli / 1e-6},
        {564, btu / ft2 * perF},
        {565, btu / in2 * perF},
        {566, lb * perF},
        {567, 1e4},
        {568, 1e6},
        {569, pico / 1e-12},
        {570, 1e-5 / centi},
        {571, 1e3},
        {572, slinch * perF},
        {573, slug * perF},
        {574, 1}}},
      {"Inductance",
       {{742, 1e9},
        {743, 1e6},
        {744, 1e3},
        {745, 0.1},
        {746, centi},
        {747, milli},
        {748, micro},
        {749, 1e12}}},
      {"KinematicViscosity",
       {{1322, 1e-4},
        {1323, 1e-6},
        {1324, 1e-12},
        {1325, 1e-18},
        {1326, in2},
        {1327, ft2},
        {1328, 1e-4 / micro}}},
      {"Length",
       {{201, 1e3},
        {203, centi},
        {204, milli},
        {205, micro},
        {206, nano},
        {207, 1760 * 3 * ft},
        {208, 3 * ft},
        {209, ft},
        {210, in},
        {211, 1852}}},
      {"MagneticFieldIntensity",
       {{762, 1},
        {763, 1e3},
        {764, 1e3 / (4 * kPi)},
        {765, 1 / ft},
        {766, 1 / in},
        {767, milli / milli},
        {768, pico / micro}}},
      {"MagneticFlux", {{782, milli}, {783, 1}, {784, 1e-8}}},
      {"MagneticFluxDensity",
       {{802, 1},
        {803, 1e4},
        {804, 1 / in2},
        {805, 1 / ft2},
        {806, 1e-4},
        {807, 1e-8 / in2},
        {808, 1e-8 / ft2},
        {809, milli},
        {810, 1e12}}},
      {"MagneticPermeability",
       {{1132, milli / milli},
        {1133, 1 / in},
        {1134, 1 / centi},
        {1135, micro / micro},
        {1136, 1 / ft}}},
      // Base T·m (Wb/m); the maxwell (line) is 1e-8 Wb.
      {"MagneticPotential",
       {{1032, milli * milli}, {1033, centi}, {1034, micro}, {1035, 1e-8 / in}, {1036, 1e-8 / ft}}},
      {"Mass",
       {{261, micro},
        {262, milli},
        {265, 1e3},
        {266, lb},
        {268, 1e4},
        {269, slinch},
        {270, slug},
        {271, 1.66053906660e-27}}},
      {"MassFlow",
       {{1552, micro},
        {1553, milli},
        {1554, 1e3},
        {1555, 1e4},
        {1556, slug},
        {1557, lb},
        {1558, slinch},
        {1559, milli / micro},
        {1560, 1 / nano}}},
      {"Moment",
       {{1222, milli},
        {1223, 1e-5 * centi},
        {1224, micro * micro},
        {1225, lbf * in},
        {1226, lbf * ft}}},
      {"MomentOfInertiaOfMass",
       {{482, 1e-4},
        {483, 1e-6},
        {484, milli},
        {485, milli * 1e-4},
        {486, milli * 1e-6},
        {487, lb * ft2},
        {488, lb * in2},
        {489, slug * ft2},
        {490, 1e3 * 1e-6},
        {491, 1e-12},
        {492, 1e4 * 1e-6},
        {493, slinch * in2}}},
      {"Momentum",
       {{1202, centi},
        {1203, milli},
        {1204, milli},
        {1205, milli * centi},
        {1206, milli * milli},
        {1207, 1e3 * milli},
        {1208, micro},
        {1209, 1e4 * milli},
        {1210, lb * ft},
        {1211, lb * in},
        {1212, slug * ft},
        {1213, slinch * in},
        {1214, milli * centi / micro}}},
      {"PerPressure",
       {{882, 1e-4 / 1e-5},
        {883, 1 / psi},
        {884, 1 / psf},
        {885, in / slug},
        {886, 1e-6},
        {887, 1e-7},
        {888, milli * milli * milli / micro},
        {889, micro * micro * centi / milli},
        {890, milli * milli * micro / 1e-15},
        {891, milli / 1e3},
        {892, in / slinch},
        {893, ft / slug}}},
      {"PerTemperature", {{35, 1}, {37, perF}, {38, perF}}},
      {"PerTime", {{862, 1e3}, {863, 1e6}, {864, 1e9}}},
      {"Power",
       {{382, pico},
        {383, 1e3},
        {384, btu},
        {385, lb * in2},
        {386, 1e-5 * centi},
        {387, 1e3 * 1e-6},
        {388, slinch * in2},
        {389, slug * ft2},
        {390, milli}}},
      {"Pressure",
       {{52, 1e-5 / 1e-4},
        {53, psf},
        {54, slug / in},
        {55, psi},
        {56, 1e6},
        {57, 1e7},
        {58, 1e3 / milli},
        {59, slug / ft},
        {60, slinch / in},
        {61, micro / (milli * milli * milli)},
        {62, milli / (micro * micro * centi)},
        {63, 1e-15 / (milli * milli * micro)},
        {64, 1e3},
        {65, 1e9},
        {66, slinch / ft},
        {67, 1e5},
        {68, g0},
        {69, 1e21}}},
  };
  return sizes;
}

}  // namespace

// Every converted unit of every class from flux to pressure against its size from the unit
// definitions, in both directions, and a value taken to the base unit and back.
TEST(UnitClassesQ2, EveryConvertedUnitMatchesItsDefinition) {
  // Three decimal places stricter than the default tolerance of the conversion rows. Stored
  // factors therefore need at least twelve correct digits.
  constexpr double kTol = 1e-12;
  // Counts the units that were really compared, so that an empty table or a condition that skips
  // everything cannot pass unnoticed.
  int checked = 0;
  for (const auto& [name, maker] : classes()) {
    SCOPED_TRACE(name);
    auto unit = maker();
    const auto found = physicalSizes().find(name);
    // Stands in for a class that has no sizes. Any converted unit of such a class other than its
    // base then ends in the assertion below. It has to be declared before the reference that may
    // bind to it and live as long.
    const std::map<int, double> none;
    const std::map<int, double>& sizes = found == physicalSizes().end() ? none : found->second;
    for (const UnitRow& r : unit->table().rows) {
      const UnitType u = U(r.unit);
      // The base unit has no factor to compare, and a row without a conversion, such as the
      // dimensionless unit 1, would only give the unset value.
      if (u == unit->baseUnit() || !unit->converts(u)) continue;
      SCOPED_TRACE(r.unit);
      const auto it = sizes.find(r.unit);
      // An assertion and not an expectation: it leaves the test here, before the end iterator is
      // dereferenced. The first missing size therefore also hides the units that come after it.
      ASSERT_NE(it, sizes.end()) << "converted unit without a reference size";
      // Converting 1.0 yields the factor itself. With true the value goes into the base unit, with
      // false out of it; for the inch these are 0.0254 and about 39.37, and the second times the
      // reference size must be 1.
      const double toBase = unit->convertMetric(1.0, u, true);
      const double fromBase = unit->convertMetric(1.0, u, false);
      EXPECT_TRUE(relativelyNear(toBase, it->second, kTol)) << "to-base factor";
      EXPECT_TRUE(relativelyNear(fromBase * it->second, 1.0, kTol)) << "from-base factor";
      // Equal units are not short-circuited, so this sends 0.7 through both factors, to the base
      // and back.
      EXPECT_TRUE(relativelyNear(unit->convertByUnit(0.7, u, u), 0.7, kTol));
      ++checked;
    }
    // No reference size names a unit that the class does not convert.
    for (const auto& [u, size] : sizes) EXPECT_TRUE(unit->converts(U(u))) << u;
  }
  // The map above holds 235 sizes, so the bound leaves little room for units that drop out of the
  // comparison. Lower it when units are removed on purpose.
  EXPECT_GT(checked, 230);
}

// Needs no reference sizes and includes the base unit. It catches a pair whose two numbers do not
// belong together, but not a pair that is wrong by the same ratio both ways; the test before this
// one covers that.
TEST(UnitClassesQ2, EveryFactorPairIsReciprocalWithinStoredPrecision) {
  for (const auto& [name, maker] : classes()) {
    auto unit = maker();
    for (const UnitRow& r : unit->table().rows) {
      if (!unit->converts(U(r.unit))) continue;
      SCOPED_TRACE(name + " " + std::to_string(r.unit));
      const double in = unit->convertMetric(1.0, U(r.unit), true);
      const double out = unit->convertMetric(1.0, U(r.unit), false);
      // The product of both directions must be 1: 0.0254 × 39.37007874015748 for the inch.
      EXPECT_TRUE(relativelyNear(in * out, 1.0, 1e-9));
      EXPECT_TRUE(relativelyNear(unit->convertByUnit(1.0, U(r.unit), U(r.unit)), 1.0, 1e-9));
      // Every converted unit passes the unset value through, in both directions.
      const UnitType base = unit->baseUnit();
      // The unset value is an ordinary small number, about 7.9e-31, that is recognised by its
      // exact bits. Multiplied by a factor it would lose them and pass for a real result, so a
      // conversion has to test for it before it multiplies.
      EXPECT_TRUE(isInvalidValue(unit->convertByUnit(dInvalidValue, U(r.unit), base)));
      EXPECT_TRUE(isInvalidValue(unit->convertByUnit(dInvalidValue, base, U(r.unit))));
    }
  }
}

TEST(UnitClassesQ2, ListedUnitsHaveSymbolsAndXmlNamesMapBack) {
  for (const auto& [name, maker] : classes()) {
    auto unit = maker();
    // Only listed units must have a symbol. Pressure 62, for example, converts but is not listed,
    // and it answers "Unknown Unit".
    for (UnitType u : unit->getUnitTypes()) {
      SCOPED_TRACE(name + " " + std::to_string(u));
      EXPECT_NE(unit->getUnitSymbol(u), "Unknown Unit");
      EXPECT_FALSE(unit->getUnitSymbol(u).isEmpty());
    }
    std::set<std::string> seen;
    for (const UnitRow& r : unit->table().rows) {
      // A row may have no XML name, which is stored as a null pointer and must not reach the
      // std::string below.
      if (!r.xmlName) continue;
      SCOPED_TRACE(name + " " + r.xmlName);
      // The lookup returns a single unit, so a name used by two rows would leave one of them out
      // of reach when a file is read back.
      EXPECT_TRUE(seen.insert(r.xmlName).second) << "XML name used twice";
      EXPECT_EQ(unit->getUnitTypeByXmlName(QString::fromUtf8(r.xmlName)), r.unit);
      // A changed name must give 0 and not the nearest unit. The added letter also spoils names
      // that upper case leaves as they are, such as "N".
      EXPECT_EQ(unit->getUnitTypeByXmlName(QString::fromUtf8(r.xmlName).toUpper() + "x"), 0);
    }
    EXPECT_EQ(unit->getUnitSymbol(U(0)), "Unknown Unit");
  }
}

TEST(UnitClassesQ2, EverySystemDefaultIsAConvertedUnitWithASymbol) {
  // Quantities and unit systems that deliberately have no default unit.
  const std::map<std::string, std::set<int>> without{
      {"Flux", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"PerMass", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"LenthPerVolume", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"MagneticFlux", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"HeatGeneration", {3, 5, 11, 12, 14, 15}},
  };
  for (const auto& [name, maker] : classes()) {
    auto unit = maker();
    const auto it = without.find(name);
    // The systems run from 1 to 17. The loop goes one further at both ends to show that 0 and 18
    // give no unit.
    for (int s = 0; s <= 18; ++s) {
      SCOPED_TRACE(name + " system " + std::to_string(s));
      const UnitType u = unit->getUnitTypeBySystemType(systemRecord(s));
      const bool none = s < 1 || s > 17 || (it != without.end() && it->second.count(s));
      if (none) {
        EXPECT_EQ(u, 0);
        continue;
      }
      // A default without a conversion would turn each value kept in that system into the unset
      // value, so having a number for the unit is not enough.
      EXPECT_TRUE(unit->converts(u));
      EXPECT_NE(unit->getUnitSymbol(u), "Unknown Unit");
    }
  }
}

TEST(UnitClassesQ2, DefaultsOfTheConsistentSystemsFollowTheirBaseUnits) {
  // System 3 (N, mm, tonne, s), 8 and 13 (µm, kg, s), 9 (N-mm-decatonne), 12 (N, mm, tonne, s),
  // 14 (lbf, in, slinch, s), 15 (lbf, ft, slug, s): force, stress and their kin are the
  // products of the system's own base units.
  struct Row {
    int system;
    const char* cls;
    double size;  // in the class's base unit
  };
  // The sizes follow from the base units of the system. In system 12 stress is N/mm² = 1 / (1e-3)²
  // = 1e6 Pa and power is N·mm/s = 1e-3 W. In system 9 the force is 1e4 kg × 1e-3 m/s² = 10 N, so
  // stress is 10 / 1e-6 = 1e7 Pa. In system 14 the force is slinch·in/s² = 1 lbf, and power is
  // lbf·in/s.
  const Row rows[] = {
      {12, "Pressure", 1e6},
      {12, "Power", 1e-3},
      {12, "Mass", 1e3},
      {12, "HeatTransferCoefficient", 1e3},
      {3, "HeatTransferCoefficient", 1e3},
      {9, "Pressure", 1e7},
      {9, "Momentum", 10.0},
      {9, "PerPressure", 1e-7},
      {9, "FractureToughness", 1e7 * std::sqrt(1e-3)},
      {9, "MomentOfInertiaOfMass", 1e-2},
      {13, "Pressure", 1e6},
      {13, "MagneticFieldIntensity", 1e-6},
      {14, "Pressure", kPsi},
      {14, "Force", kLbf},
      {14, "Mass", kSlinch},
      {14, "PerPressure", 1.0 / kPsi},
      {14, "Power", kLbf * kIn},
      {14, "Momentum", kLbf},
      {14, "HeatTransferCoefficient", kLbf / kIn / kFdeg},
      {15, "Pressure", kPsf},
      {15, "Mass", kSlug},
      {15, "PerPressure", 1.0 / kPsf},
      {15, "Power", kLbf * kFt},
      {15, "Momentum", kLbf},
      {15, "HeatFlux", kLbf / kFt},
      {15, "HeatTransferCoefficient", kLbf / kFt / kFdeg},
      {3, "GravitationalConstant", 1e-12},
      {6, "GravitationalConstant", 1e-3},
  };
  for (const Row& r : rows) {
    auto unit = create(r.cls);
    SCOPED_TRACE(std::string(r.cls) + " system " + std::to_string(r.system));
    const UnitType u = unit->getUnitTypeBySystemType(systemRecord(r.system));
    // One default unit expressed in the base unit is its size. Should the system have no default,
    // unit 0 gives the unset value, which is far from the sizes in the rows.
    EXPECT_TRUE(relativelyNear(unit->convertByUnit(1.0, u, unit->baseUnit()), r.size, 1e-9));
  }
}

TEST(UnitClassesQ2, UnitsOutsideTheListConvertByTypeOnly) {
  // Units that have factors but no place in the list of their class. Adding one of them to the
  // list would shift the meaning of positions for callers that use them, and would fail this test.
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"FractureToughness", {1541, 1542}},
      {"HeatFlux", {532}},
      {"HeatTransferCoefficient", {574}},
      {"Inductance", {749}},
      {"Length", {211}},
      {"MomentOfInertiaOfMass", {490, 491, 492, 493}},
      {"Momentum", {1207, 1208, 1209, 1213}},
      {"PerPressure", {891, 892, 893}},
      {"Pressure", {61, 62, 63}},
  };
  for (const auto& [cls, units] : cases) {
    auto unit = create(cls);
    const auto& list = unit->getUnitTypes();
    for (int u : units) {
      SCOPED_TRACE(std::string(cls) + " " + std::to_string(u));
      EXPECT_EQ(std::count(list.begin(), list.end(), u), 0);
      // The 0 here does not mean that the unit was found; it is the same answer as for the first
      // entry. Callers have to search the list when they must know the difference.
      EXPECT_EQ(unit->GetEnumIndex(U(u)), 0);
      EXPECT_TRUE(unit->converts(U(u)));
      EXPECT_FALSE(isInvalidValue(unit->convertByUnit(1.0, U(u), unit->baseUnit())));
    }
    // The size of the list is the first position outside it. The position form answers 0.0 there
    // and not the unset value, so the result alone does not reveal the error.
    EXPECT_EQ(unit->convertByUnit(1.0, 0, static_cast<int>(list.size())), 0.0);
  }
}

TEST(UnitClassesQ2, IdentityUnitsLeaveValuesUnchanged) {
  // Pairs of units that have the same size under different names, such as tonne·mm/s² and N: 1000
  // kg × 0.001 m/s² is 1 N.
  const std::pair<const char*, std::pair<int, int>> cases[] = {
      {"Force", {365, 361}},
      {"HeatCapacity", {1445, 1441}},
      {"HeatFlux", {530, 521}},
      {"HeatTransferCoefficient", {561, 562}},
      {"HeatTransferCoefficient", {574, 561}},
      {"HeatTransferCoefficient", {569, 562}},
      {"MagneticFieldIntensity", {762, 767}},
      {"MagneticFlux", {783, 781}},
      {"MagneticFluxDensity", {802, 801}},
      {"MagneticPermeability", {1132, 1135}},
      {"Momentum", {1207, 1201}},
      {"PerTemperature", {35, 36}},
  };
  for (const auto& [cls, pair] : cases) {
    auto unit = create(cls);
    SCOPED_TRACE(std::string(cls) + " " + std::to_string(pair.first));
    // Compared exactly, with a value that has no finite binary form. A pair of factors that is
    // only nearly 1 would alter its last bits and fail in one direction or the other.
    EXPECT_EQ(unit->convertByUnit(0.1234567, U(pair.first), U(pair.second)), 0.1234567);
    EXPECT_EQ(unit->convertByUnit(0.1234567, U(pair.second), U(pair.first)), 0.1234567);
  }
  // The base of the film coefficient is its second list entry.
  HeatTransferCoefficient htc;
  EXPECT_EQ(htc.baseUnit(), 562);
  EXPECT_EQ(htc.convertByUnit(1.0, 0, 1), 1.0);
}

TEST(UnitClassesQ2, TheDimensionlessUnitPerClass) {
  struct Row {
    const char* cls;
    int dash;           // unit for the text "-"
    int empty;          // unit for the empty text
    const char* sym;    // symbol of unit 1
    int decomposition;  // 0 leaves the vectors, 1 gives "-", -1 empties them
  };
  // How unit 1 is treated differs by class and is pinned here row by row. PerTime takes "-" but
  // not the empty text, while PerPressure knows the empty symbol and yet finds unit 1 by neither
  // text. Do not carry the answer of one class over to another.
  const Row rows[] = {
      {"FractureToughness", 1, 1, "", 0},
      {"Frequency", 1, 1, "", 1},
      {"GravitationalConstant", 1, 1, "", 0},
      {"MagneticFluxDensity", 1, 1, "", 1},
      {"PerPressure", 0, 0, "", 0},
      {"PerTemperature", 0, 0, "Unknown Unit", -1},
      {"PerTime", 1, 0, "", 0},
      {"Pressure", 1, 1, "", 0},
      {"Force", 0, 0, "Unknown Unit", 0},
      {"Momentum", 0, 0, "Unknown Unit", 0},
      {"Power", 0, 0, "Unknown Unit", 0},
      {"GasConstant", 0, 0, "Unknown Unit", 0},
  };
  for (const Row& r : rows) {
    auto unit = create(r.cls);
    SCOPED_TRACE(r.cls);
    EXPECT_EQ(unit->getUnitTypeByXmlName("-"), r.dash);
    EXPECT_EQ(unit->getUnitTypeByXmlName(""), r.empty);
    EXPECT_EQ(unit->getUnitSymbol(U(1)), QString::fromUtf8(r.sym));
    // The vectors start with contents so that the three outcomes can be told apart: left alone,
    // replaced by "-" with power 1, or emptied.
    std::vector<std::string> names{"keep"};
    std::vector<int> powers{7};
    unit->getUnitsForXml(U(1), names, powers);
    if (r.decomposition == 0) {
      EXPECT_EQ(names, std::vector<std::string>{"keep"});
      EXPECT_EQ(powers, std::vector<int>{7});
    } else if (r.decomposition == 1) {
      EXPECT_EQ(names, std::vector<std::string>{"-"});
      EXPECT_EQ(powers, std::vector<int>{1});
    } else {
      EXPECT_TRUE(names.empty());
      EXPECT_TRUE(powers.empty());
    }
    // Even where unit 1 has a name and a symbol it has no factor, so it converts neither into the
    // base unit nor out of it.
    EXPECT_TRUE(isInvalidValue(unit->convertByUnit(1.0, U(1), unit->baseUnit())));
    EXPECT_TRUE(isInvalidValue(unit->convertByUnit(1.0, unit->baseUnit(), U(1))));
  }
}

TEST(UnitClassesQ2, NamesAndDecompositionsWithRulesOfTheirOwn) {
  // The two vectors run in parallel: the power at one position belongs to the name at the same
  // position. For Pressure 58 they read tonne¹ · s⁻² · mm⁻¹.
  struct Row {
    const char* cls;
    int unit;
    std::vector<std::string> names;
    std::vector<int> powers;
  };
  // These decompositions are fixed as the classes give them and cannot be worked out from symbol
  // or XML name. Compare with the class table before changing a row.
  const Row rows[] = {
      {"FractureToughness", 1535, {"dyne", "sqrtcm"}, {1, 3}},
      {"FractureToughness", 1538, {"tonne", "s", "sqrtmm"}, {1, -2, -1}},
      {"GravitationalConstant", 1607, {"cm", "g", "us"}, {1, -1, -2}},
      {"GravitationalConstant", 1608, {"mm", "decatone", "s"}, {1, -1, -2}},
      {"HeatCapacity", 1449, {"mJ", "kg"}, {1, -1}},
      {"HeatCapacity", 1456, {"in", "s"}, {2, -2}},
      {"HeatFlux", 525, {"tonne", "s"}, {1, -3}},
      {"HeatTransferCoefficient", 566, {"lb", "s", "R"}, {1, 2, -1}},
      {"HeatTransferCoefficient", 573, {"slug", "s", "F"}, {1, -3, -1}},
      {"Length", 211, {"nauticalmile"}, {1}},
      {"MagneticFieldIntensity", 768, {"mA", "um"}, {1, -1}},
      {"MagneticFluxDensity", 808, {"line", "ft"}, {1, -2}},
      {"MagneticPotential", 1031, {"C", "m"}, {1, -1}},
      {"MassFlow", 1559, {"g", "us"}, {1, -1}},
      {"Momentum", 1214, {"g", "cm", "us"}, {1, 1, 1}},
      {"PerPressure", 882, {"dyne", "cm"}, {-1, 2}},
      {"PerPressure", 890, {"ms", "m", "pg"}, {2, 1, -1}},
      {"Power", 386, {"dyne", "cm", "s"}, {1, 2, -3}},
      {"Pressure", 58, {"tonne", "s", "mm"}, {1, -2, -1}},
  };
  for (const Row& r : rows) {
    auto unit = create(r.cls);
    SCOPED_TRACE(std::string(r.cls) + " " + std::to_string(r.unit));
    // Fresh vectors for each row, since a unit without a decomposition leaves them untouched and
    // would otherwise show the result of the row before.
    std::vector<std::string> names;
    std::vector<int> powers;
    unit->getUnitsForXml(U(r.unit), names, powers);
    EXPECT_EQ(names, r.names);
    EXPECT_EQ(powers, r.powers);
  }

  // Texts are matched as spelled, and 0 means no match. One unit may have several spellings:
  // "in_s^-1" and "in^2_s^-2" both give 1456, and "kg/s" and "kg_s^-1" both give 1551. In these
  // rows the micro prefix is found as the letter u, "uN", and not as µ.
  const std::pair<const char*, std::pair<const char*, int>> texts[] = {
      {"HeatCapacity", {"in_s^-1", 1456}},
      {"HeatCapacity", {"in^2_s^-2", 1456}},
      {"HeatCapacity", {"mJ_kg^-1", 1449}},
      {"HeatCapacity", {"J_KG^-1", 0}},
      {"HeatFlux", {"tonne_s^-2", 525}},
      {"HeatTransferCoefficient", {"W_cm^-2_R^-1", 567}},
      {"HeatTransferCoefficient", {"W_cm^-2_C^-1", 0}},
      {"HeatTransferCoefficient", {"W_m^-2_K^-1", 561}},
      {"Length", {"nauticalmile", 211}},
      {"Length", {"µm", 0}},
      {"Length", {"yd", 0}},
      {"MagneticFieldIntensity", {"Oe", 0}},
      {"MagneticFluxDensity", {"line_ft^-2", 808}},
      {"MassFlow", {"kg/s", 1551}},
      {"MassFlow", {"slug/s", 1556}},
      {"MassFlow", {"kg_s^-1", 1551}},
      {"MassFlow", {"g/us", 0}},
      {"Momentum", {"kg_m_s^-1", 0}},
      {"Power", {"dyne_cm^2_s^-3", 386}},
      {"Power", {"w", 0}},
      {"Pressure", {"mg_ms^-2_mm^-1", 61}},
      {"Pressure", {"pa", 0}},
      {"Force", {"uN", 364}},
      {"Force", {"µN", 0}},
      {"GravitationalConstant", {"cm_g^-1_s^-2", 1606}},
      {"GravitationalConstant", {"cm_g^-1_us^-2", 1607}},
      {"PerTime", {"µs^-1", 0}},
      {"MagneticPermeability", {"µH_µm^-1", 0}},
  };
  for (const auto& [cls, text] : texts) {
    auto unit = create(cls);
    SCOPED_TRACE(std::string(cls) + " " + text.first);
    // The texts hold UTF-8 bytes, so they have to be decoded as such for µ to arrive as a single
    // character.
    EXPECT_EQ(unit->getUnitTypeByXmlName(QString::fromUtf8(text.first)), text.second);
  }

  // Symbols are for display and may use µ, · and √, unlike the XML names above. FractureToughness
  // 1541, HeatTransferCoefficient 574 and Pressure 62 have factors but no symbol, so a unit that
  // converts may still show as unknown.
  const std::pair<const char*, std::pair<int, const char*>> symbols[] = {
      {"Force", {369, "slug· ft/s²"}},
      {"FractureToughness", {1535, "dyne/(√cm)³"}},
      {"FractureToughness", {1533, "MPa·√µm"}},
      {"FractureToughness", {1541, "Unknown Unit"}},
      {"GasConstant", {1584, "decatonne·mm²/(s²K·mol)"}},
      {"GravitationalConstant", {1602, "mm³/kg·s²"}},
      {"HeatCapacity", {1446, "cm²/us²"}},
      {"HeatTransferCoefficient", {563, "mW/mm²/°C"}},
      {"HeatTransferCoefficient", {569, "pW/µm²/°C"}},
      {"HeatTransferCoefficient", {574, "Unknown Unit"}},
      {"Length", {211, "nmile"}},
      {"MassFlow", {1559, "g/us"}},
      {"Moment", {1224, "µN µm"}},
      {"Momentum", {1214, "g·cm/µs"}},
      {"PerPressure", {885, "s²·in/slug"}},
      {"PerPressure", {890, "ms²µm/pg"}},
      {"PerTemperature", {38, "1/°F"}},
      {"Power", {385, "lb·in²/s³"}},
      {"Pressure", {62, "Unknown Unit"}},
      {"Pressure", {68, "kgf/m²"}},
  };
  for (const auto& [cls, sym] : symbols) {
    auto unit = create(cls);
    EXPECT_EQ(unit->getUnitSymbol(U(sym.first)), QString::fromUtf8(sym.second)) << cls;
  }
}

TEST(UnitClassesQ2, StoredFactorsApplyInTheirWrittenOrder) {
  FractureToughness k;
  // The expected value repeats the multiplications in stored order, because rounding makes the
  // last bits depend on it. 10000 × 3.16227766 is 31622.7766, the same size as 1e6 × √(1e-3) in
  // the physical rows, but folding the two factors into one could differ in the last place and
  // break the exact comparison.
  EXPECT_EQ(k.convertByUnit(1.0, U(1532), U(1531)), 1.0 * 10000.0 * 3.162277660168379);
  EXPECT_EQ(k.convertByUnit(1.0, U(1531), U(1532)), 1.0 * 0.0001 * 0.31622776601683793);
  EXPECT_EQ(k.pasqrtm_To_hbarsqrtmm(1.0, true), 1.0 * 100000.0 * 3.162277660168379);
  // Between two chained units all four multiplications take place.
  EXPECT_EQ(k.convertByUnit(2.0, U(1536), U(1538)),
            2.0 * 100000.0 * 3.162277660168379 * 0.0001 * 0.31622776601683793);

  // Out of the base, the per-degree units multiply by 5 and then divide by 9.
  PerTemperature t;
  EXPECT_EQ(t.convertByUnit(1.0, U(35), U(38)), 1.0 * 5.0 / 9.0);
  // Written as × 5 / 9 because 5/9 has no exact binary form: 0.7 × (5.0 / 9.0) rounds at another
  // point and may give other bits.
  EXPECT_EQ(t.C1_To_F1(0.7), 0.7 * 5.0 / 9.0);
  // Into the base a single factor of 1.8 is used, so the two directions are not built alike.
  EXPECT_EQ(t.C1_To_R1(0.7, true), 0.7 * 1.8);
  // Passes through the base unit: 3 × 1.8 = 5.4, then × 5 = 27 and / 9 = 3, apart from rounding.
  EXPECT_EQ(t.convertByUnit(3.0, U(37), U(38)), 3.0 * 1.8 * 5.0 / 9.0);
}

TEST(UnitClassesQ2, MethodsAgreeWithConvertMetric) {
  Force f;
  // A named method without its flag goes out of the base unit, as convertMetric does with false;
  // with true it goes into the base unit. Mixing up the two would invert the factor without any
  // error.
  EXPECT_EQ(f.N_To_lbf(2.0), f.convertMetric(2.0, U(366), false));
  EXPECT_EQ(f.N_To_slugfts2(2.0, true), f.convertMetric(2.0, U(369), true));
  HeatCapacity c;
  // One J/kg is one m²/s², which is also one mm²/ms², so both directions must return the value
  // unchanged.
  EXPECT_EQ(c.Jkg1_To_mm2ms2(3.5), 3.5);
  EXPECT_EQ(c.Jkg1_To_mm2ms2(3.5, true), 3.5);
  HeatFlux h;
  // The way out of the base of the smallest heat flux unit: 1 W/m² is 3600000 dyne/(h·cm), and the
  // result has to be exact.
  EXPECT_EQ(h.Wm2_To_dyneh1cm1(1.0), 3600000.0);
  Length l;
  EXPECT_EQ(l.m_To_inch(0.0254, false), l.convertByUnit(0.0254, U(202), U(210)));
  Momentum m;
  EXPECT_EQ(m.kgm_s_To_lbin_s(1.0, true), m.convertMetric(1.0, U(1211), true));
  Pressure p;
  EXPECT_EQ(p.pa_To_hbar(1.0, true), 1e7);
  EXPECT_EQ(p.pa_To_gus2cm1(1.0, true), 1e11);
  EXPECT_EQ(p.pa_To_mbar(1.0, true), 100.0);
  EXPECT_EQ(p.pa_To_mbar(250.0), 2.5);
  EXPECT_EQ(p.pa_To_atm(1.0, true), 101325.0);
  // Into pascals the factor 101325 is exact, but its reciprocal is rounded, so this direction gets
  // a tolerance of a few last places.
  EXPECT_TRUE(relativelyNear(p.pa_To_atm(101325.0), 1.0, 1e-15));
  EXPECT_EQ(p.pa_To_at(1.0, true), 98066.5);
  // 101325 / 760 is about 133.322 Pa per torr. The line after it uses the same column of mercury:
  // 0.0254 m × 133322.368421 Pa/m is about 3386.39 Pa.
  EXPECT_TRUE(relativelyNear(p.pa_To_torr(101325.0), 760.0, 1e-9));
  EXPECT_TRUE(relativelyNear(p.pa_To_inHg(1.0, true), 0.0254 * 133322.368421, 1e-9));
  EXPECT_EQ(p.pa_To_nmm2(1.0, true), 1e6);
  GravitationalConstant g;
  EXPECT_EQ(g.Nm2kg2_To_mmtonne1s2(1.0, true), 1e-12);
  MagneticFieldIntensity hf;
  // One pA/µm is 1e-12 / 1e-6 = 1e-6 A/m, so one A/m is a million of them.
  EXPECT_EQ(hf.Am1_To_pAum1(1.0), 1000000.0);
}

TEST(UnitClassesQ2, ClassesWithoutUnitsAnswerWithConstants) {
  Flux flux;
  PerMass perMass;
  LenthPerVolume economy;
  // The unset value in the middle shows whether the answer depends on the input, and the
  // one-element target shows that it is resized to the size of the source.
  const std::vector<double> in{1.0, dInvalidValue, 3.0};
  std::vector<double> out{9.0};

  // The pointers to the common base send the calls through the virtual interface, as generic code
  // would use it.
  for (TableUnit* u : std::initializer_list<TableUnit*>{&flux, &perMass, &economy}) {
    EXPECT_TRUE(u->getUnitTypes().empty());
    EXPECT_EQ(u->getUnitTypeBySystemType(systemRecord(2)), 0);
    EXPECT_EQ(u->getUnitTypeByXmlName("-"), 0);
    EXPECT_EQ(u->getUnitSymbol(U(1)), "Unknown Unit");
    std::vector<std::string> names{"keep"};
    std::vector<int> powers{2};
    u->getUnitsForXml(U(1), names, powers);
    EXPECT_EQ(names.size(), 1u);
  }
  // The three classes do not share one answer for a conversion they cannot do. Flux gives the
  // unset value by type and by position; PerMass gives it by type but 0.0 by position;
  // LenthPerVolume does the reverse, with 0.0 by type and the unset value by position. Callers
  // cannot test for one of them alone.
  EXPECT_TRUE(isInvalidValue(flux.convertByUnit(5.0, U(1), U(2))));
  EXPECT_TRUE(isInvalidValue(flux.convertByUnit(5.0, 0, 0)));
  flux.convertByUnit(0, 0, in, out);
  ASSERT_EQ(out.size(), 3u);
  for (double v : out) EXPECT_TRUE(isInvalidValue(v));

  EXPECT_TRUE(isInvalidValue(perMass.convertByUnit(5.0, U(1), U(2))));
  EXPECT_EQ(perMass.convertByUnit(5.0, 0, 0), 0.0);
  // The target still holds three unset values from the call before, so the zeros prove that it was
  // written again.
  perMass.convertByUnit(0, 0, in, out);
  EXPECT_EQ(out, (std::vector<double>{0.0, 0.0, 0.0}));

  // Here even an unset input comes out as 0.0, unlike in the classes with factors, where it passes
  // through.
  EXPECT_EQ(economy.convertByUnit(dInvalidValue, U(1), U(1)), 0.0);
  EXPECT_TRUE(isInvalidValue(economy.convertByUnit(5.0, 0, 1)));
  economy.convertByUnit(U(1), U(2), in, out);
  EXPECT_EQ(out, (std::vector<double>{0.0, 0.0, 0.0}));
  // An empty source empties the target, so no results of an earlier call remain.
  economy.convertByUnit(0, 0, std::vector<double>{}, out);
  EXPECT_TRUE(out.empty());
}

TEST(UnitClassesQ2, FuelEconomyConvertsReciprocally) {
  LenthPerVolume e;
  // 235.2145833 / (miles per US gallon) = litres per 100 km, both ways.
  const double usMpg = 100.0 * 3.785411784 / 1.609344;
  // Consumption and economy are reciprocal, y = k / x, and that formula is its own inverse. The
  // flag therefore does not change the arithmetic: 5 gives about 47.04 and 10 about 23.52
  // whichever way it is set.
  EXPECT_TRUE(relativelyNear(e.convertMetric(5.0, "milesGalUS", true), usMpg / 5.0, 1e-15));
  EXPECT_TRUE(relativelyNear(e.convertMetric(10.0, "milesGalUS", false), usMpg / 10.0, 1e-15));
  // The constant is 100 × 4.54609 / 1.609344, the litres of an imperial gallon over the kilometres
  // of a mile. The kilometre units below leave out the division by the mile: 378.5411784 / 20 is
  // about 18.93.
  EXPECT_TRUE(relativelyNear(e.l100km_To_milesGalUK(5.0), 282.4809363318221 / 5.0, 1e-12));
  EXPECT_TRUE(relativelyNear(e.l100km_To_kmGalUS(20.0, true), 378.5411784 / 20.0, 1e-15));
  EXPECT_TRUE(relativelyNear(e.l100km_To_kmGalUK(20.0), 454.609 / 20.0, 1e-15));
  // A round trip comes back.
  EXPECT_TRUE(relativelyNear(
      e.convertMetric(e.convertMetric(7.3, "kmGalUK", true), "kmGalUK", false), 7.3, 1e-15));
  // The base unit is returned exactly as it came and is not sent through a reciprocal.
  EXPECT_EQ(e.convertMetric(4.2, "l100km", true), 4.2);
  EXPECT_EQ(e.convertMetric(4.2, "l100km", false), 4.2);
  // The unit is chosen by text, and the case of its letters counts. An unknown or empty text gives
  // the unset value.
  EXPECT_TRUE(isInvalidValue(e.convertMetric(4.2, "L100km", true)));
  EXPECT_TRUE(isInvalidValue(e.convertMetric(4.2, "", true)));
  // Zero has no reciprocal, and an unset input must stay unset and not become k / 7.9e-31.
  EXPECT_TRUE(isInvalidValue(e.convertMetric(0.0, "milesGalUS", true)));
  EXPECT_TRUE(isInvalidValue(e.convertMetric(dInvalidValue, "milesGalUS", false)));
  // A consumption whose economy lies beyond the range of a double is refused as zero is, not
  // given as an infinity; one just inside converts.
  for (const char* unit : {"milesGalUS", "milesGalUK", "kmGalUS", "kmGalUK"}) {
    // The smallest constant, about 235, divided by 1e-308 is 2.35e310, above the largest double of
    // about 1.8e308, so the result would be infinite for each of the four units. The next line
    // tries the negative side with the smallest denormal number.
    EXPECT_TRUE(isInvalidValue(e.convertMetric(1e-308, unit, true))) << unit;
    EXPECT_TRUE(isInvalidValue(e.convertMetric(-4e-324, unit, false))) << unit;
  }
  // 235.2 / 1e-300 is about 2.35e302 and still fits, so small inputs are not refused by a fixed
  // limit.
  EXPECT_TRUE(relativelyNear(e.convertMetric(1e-300, "milesGalUS", true), usMpg * 1e300, 1e-15));
}

TEST(UnitClassesQ2, DefaultsThatReadMoreThanTheSystem) {
  PerTemperature t;
  // The default follows from system and temperature unit together. System 2 gives 36 or 35 and
  // system 4 gives 38 where system 5 with temperature 31 gives 37, so a caller has to fill in both
  // fields.
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(1, 32)), 35);
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(2, 32)), 36);
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(2, 31)), 35);
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(17, 34)), 35);
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(4, 32)), 38);
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(5, 31)), 37);
  // Outside 1 to 17 the temperature does not help: the answer is unit 0.
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(0)), 0);
  EXPECT_EQ(t.getUnitTypeBySystemType(systemRecord(18)), 0);

  MagneticFlux flux;
  // Without a default the symbol of unit 0 is looked up, which is the text for unknown units and
  // not an empty string.
  EXPECT_EQ(flux.getUnitSymbolBySystem(systemRecord(2)), "Unknown Unit");
  Inductance l;
  // A default need not be listed: 749 is outside the list of Inductance, so looking up its
  // position would give 0 and point to another unit.
  EXPECT_EQ(l.getUnitTypeBySystemType(systemRecord(13)), 749);
  KinematicViscosity nu;
  EXPECT_EQ(nu.getUnitTypeBySystemType(systemRecord(12)), 1323);
}

TEST(UnitClassesQ2, ConstructorsTakingAUnitList) {
  // The list passed in sets the positions and their order, not the factors. Position 0 is now
  // ft²/s² and position 1 is J/kg, so converting between them gives 0.3048² = 0.09290304.
  HeatCapacity c({U(1457), U(1441)});
  EXPECT_EQ(c.GetTypeByIndex(0), 1457);
  EXPECT_EQ(c.GetTypeByIndex(1), 1441);
  EXPECT_TRUE(relativelyNear(c.convertByUnit(1.0, 0, 1), kFt * kFt, 1e-12));
  Pressure p({U(55)});
  EXPECT_EQ(p.convertByUnit(1.0, 0, 0), p.convertByUnit(1.0, U(55), U(55)));
  // With one unit in the list, position 1 is already outside.
  EXPECT_EQ(p.convertByUnit(1.0, 0, 1), 0.0);
  EXPECT_EQ(p.convertByUnit(1.0, U(57), U(51)), 1e7);  // by type the list does not matter
  // With an empty list there is no valid position, and even 0 gives 0.0.
  GravitationalConstant g(std::vector<UnitType>{});
  EXPECT_EQ(g.convertByUnit(1.0, 0, 0), 0.0);
  PerTemperature t({U(38)});
  // The display texts follow the list passed in, so only the one unit appears.
  EXPECT_EQ(t.getUnitList(), QStringList{QString::fromUtf8("1/°F")});
}
