// Every converted unit of every unit class against its size from the unit definitions (SI
// prefixes, the international inch and pound, standard gravity, the International Table BTU and
// calorie). The sizes are built here from those definitions, not copied from the class tables.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>

#include "UnitClassRegistry.h"
#include "Mass.h"
#include "Pressure.h"
#include "UnitsHub.h"

using namespace kvUnit;
using namespace unitclasses_test;

namespace {

constexpr double inch = 0.0254, ft = 0.3048, yd = 0.9144, mile = 1609.344;
constexpr double in2 = inch * inch, in3 = in2 * inch, ft2 = ft * ft, ft3 = ft2 * ft;
constexpr double lb = 0.45359237, g0 = 9.80665, lbf = lb * g0;
constexpr double slug = lbf / ft, slinch = lbf / inch;  // lbf·s²/ft, lbf·s²/in
constexpr double btu = 1055.05585262, calIT = 4.1868, calTh = 4.184;
constexpr double pi = std::numbers::pi, deg = pi / 180, rev = 2 * pi;
constexpr double pico = 1e-12, nano = 1e-9, micro = 1e-6, milli = 1e-3;
const double cmil = pi / 4 * (inch * milli) * (inch * milli);  // circular mil, m²
constexpr double perF = 1.8;  // K per °F (and per °R)

// Class -> unit -> size of the unit in the class's base unit.
const std::map<std::string, std::map<int, double>>& physicalSizes() {
  static const std::map<std::string, std::map<int, double>> sizes{
      {"Acceleration",
       {{427, 1e3}, {422, 0.01}, {423, milli}, {424, micro}, {425, inch}, {426, ft},
        {428, 0.01 / (micro * micro)}, {429, milli / (nano * nano)}}},
      {"Angle", {{302, deg}}},
      {"AngularAcceleration",
       {{462, 1.0 / 3600}, {463, 1.0 / (3600.0 * 3600)}, {464, deg}, {465, deg / 3600},
        {466, deg / (3600.0 * 3600)}, {467, rev}, {468, rev / 3600},
        {469, rev / (3600.0 * 3600)}}},
      {"AngularVelocity",
       {{442, 1.0 / 60}, {443, 1.0 / 3600}, {444, deg}, {445, deg / 60}, {446, deg / 3600},
        {447, rev}, {448, rev / 60}, {449, rev / 3600}}},
      {"Area",
       {{284, milli * milli}, {283, 1e-4}, {285, micro * micro}, {286, in2}, {287, ft2},
        {288, yd * yd}, {291, mile * mile}, {289, 43560 * ft2}, {290, 1e4}, {281, 1e6}}},
      {"BodyCurrentDensity",
       {{922, milli / 1e-9}, {923, pico / 1e-18}, {924, 1 / 1e-6}, {925, milli / 1e-18},
        {926, 1 / in3}, {927, 1 / ft3}}},
      {"Capacitance", {{822, 0.01}, {823, milli}, {824, micro}, {826, pico}, {825, 1}}},
      // Losses per volume with a density of 1 kg/m³.
      {"CoreLoss",
       {{1051, 1}, {1052, 1e6}, {1053, 1e9}, {1054, 1e3}, {1055, 1e9}, {1056, 1e12},
        {1057, milli}, {1058, milli * 1e6}, {1059, milli * 1e9}, {1082, 1e3}, {1083, 1 / lb},
        {1084, 1e3}, {1085, 1e6}, {1086, 1e3 / lb}, {1087, milli}, {1088, 1},
        {1089, milli / lb}}},
      {"Current", {{312, milli}, {313, pico}, {314, 1e3}}},
      {"CurrentPotential",
       {{642, milli / 1e-6}, {648, 1 / 1e-6}, {643, pico / 1e-12}, {644, 1e4},
        {645, milli / 1e-12}, {646, 1 / in2}, {647, 1 / ft2}}},
      {"Density",
       {{11, 1e-3 / 1e-6}, {16, 1 / 1e-9}, {17, 1e3 / 1e-9}, {18, 1e4 / 1e-9}, {19, 1 / 1e-18},
        {21, 1e-6 / 1e-9}, {22, 1e-15 / 1e-18}, {13, slug / ft3}, {15, slug / in3},
        {12, lb / ft3}, {14, lb / in3}, {20, slinch / in3}, {27, slinch / ft3}, {26, lb / in3},
        {23, 1e-3}, {24, 1e3}, {25, 1e3}}},
      {"DensityByArea",
       {{1502, 1e-3 / 1e-4}, {1503, 1 / 1e-6}, {1504, 1e3 / 1e-6}, {1505, 1e4 / 1e-6},
        {1506, 1 / 1e-12}, {1507, 1e-6 / 1e-6}, {1508, 1e-15 / 1e-12}, {1509, slug / ft2},
        {1510, slug / in2}, {1511, lb / ft2}, {1512, lb / in2}, {1513, slinch / in2},
        {1514, lb / in2}, {1515, 1e-3}, {1516, 1e3}}},
      {"DynamicViscosity",
       {{1301, 1}, {1303, 1e3 / milli}, {1304, 1e-3 / 0.01}, {1305, 1 / milli},
        {1306, 1 / micro}, {1307, 1e4 / milli}, {1308, 1e3 / nano}, {1309, lb / inch},
        {1310, lb / ft}, {1311, 1e-3 / (0.01 * micro)}, {1312, 1 / (milli * nano)}}},
      {"ElectricalConductance",
       {{722, 1e6}, {723, 1e3}, {724, milli}, {725, micro}, {726, 1}, {727, 1}, {728, micro},
        {729, pico}, {730, 1 / (1e-3 * 1e-4)}, {731, milli * milli / (1e3 * 1e-6)},
        {732, pico * pico / 1e-12}, {733, 1 / (slinch * in2)}, {734, 1 / (slug * ft2)}}},
      {"ElectricalConductivity",
       {{709, 1e3}, {708, 1e2}, {710, pico / micro}, {702, pico}, {703, 1}, {704, 1e2},
        {705, 1e9 / 0.01}, {707, 1 / ft}, {706, 1 / inch}, {711, 1 / (1e-3 * 1e-6)},
        {712, milli * milli / (1e3 * 1e-9)}, {713, pico * pico / 1e-18},
        {714, 1 / (slinch * in3)}, {715, 1 / (slug * ft3)}}},
      {"ElectricalResistance", {{682, 1e3}, {683, milli}, {684, micro}, {685, 1}, {686, 1}}},
      {"ElectricalResistivity",
       {{102, 0.01}, {107, milli}, {114, micro * 0.01}, {115, milli * micro}, {110, 1e12 * micro},
        {106, cmil / inch}, {103, cmil / ft}, {105, inch}, {104, ft}}},
      {"ElectricCharge",
       {{581, 1}, {582, 60}, {583, 3600}, {585, milli}, {586, 1e3}, {587, micro}, {588, 1e6},
        {589, pico}}},
      {"ElectricField",
       {{1002, 100}, {1003, pico / micro}, {1004, 1 / inch}, {1005, 1 / ft},
        {1006, milli / milli}, {1067, 1e3}}},
      {"ElectricFluxDensity",
       {{972, 1e4}, {973, milli / 1e-6}, {974, pico / 1e-12}, {975, 1 / in2}, {976, 1 / ft2}}},
      {"ElectricPermittivity",
       {{1112, milli / milli}, {1113, 1 / inch}, {1114, 100}, {1115, pico / micro},
        {1116, 1 / ft}}},
      {"Energy",
       {{332, milli}, {350, micro}, {334, 1e3}, {335, 3.6e6}, {336, 1}, {337, 3600},
        {346, calIT}, {347, 1e3 * calIT}, {338, 1e-7}, {348, 1e5 * btu}, {339, btu},
        {342, lb * in2}, {343, slinch * in2}, {344, slug * ft2}, {333, pico},
        {345, slug * in2}}},
      {"EnergyDensityByArea",
       {{137, 1 / 0.01}, {127, milli / 1e-6}, {122, 1e-7 / 1e-4}, {130, pico / 1e-12},
        {123, btu / ft2}, {126, lb}, {138, lb}, {124, lbf / ft}, {125, slug}, {128, 1 / 1e-12},
        {129, 1e-5 / 0.01}, {131, slug}, {132, slinch}, {133, 1e-6 / (milli * milli)},
        {134, 1e-3 / (micro * micro)}, {135, 1e-15 / (milli * milli)}, {136, slinch}}},
      {"EnergyDensityByVolume",
       {{1342, 1 / 1e-3}, {1343, milli / 1e-9}, {1344, 1e-7 / 1e-6}, {1345, pico / 1e-18},
        {1346, btu / ft3}, {1347, lb / inch}, {1348, lb / inch}}},
      {"Enthalpy",
       {{902, 1e-7 / 1e-6}, {903, btu / ft3}, {904, lbf / ft2}, {905, slug / inch},
        {906, lb / inch}, {907, milli / 1e-9}, {908, 1 / 1e-18}, {909, pico / 1e-18},
        {910, slug / ft}, {911, slinch / inch}, {912, 1e-6 / (milli * milli * milli)},
        {913, 1e-3 / (micro * micro * 0.01)}, {914, 1e-15 / (milli * milli * micro)}}},
      {"Entropy",
       {{81, 1}, {82, calTh / 1e-3}, {83, 1 / 1e-3}, {84, btu / lb * perF}, {85, 1e-7 / 1e-3},
        {86, lbf * ft / slug * perF}, {87, in2 * perF}, {88, milli}, {89, milli / 1e3},
        {90, milli / 1e4}, {92, 1e-7 / 1e-3}, {93, 1e-6}, {94, pico}, {95, ft2 * perF},
        {96, in2 * perF}, {97, 1e-6 / 1e-6}, {98, 1e-4 / 1e-12}, {99, 1e-12 / 1e-6},
        {100, milli / 1e3}, {5101, 1e-7 / 1e-3}, {5102, milli}, {5103, milli / 1e4},
        {5104, 1},
        // Unnamed units: per gram, per erg, per tonne, per pJ, per cm²/µs², per µm²/ms² and
        // per thermochemical calorie and gram, as their factors say.
        {5106, 1e3}, {5107, 1e-4}, {5108, 1e-6}, {5109, 1e-12}, {5110, 1e8}, {5111, 1e-6},
        {5112, calTh / 1e-3}}},
  };
  return sizes;
}

// Units that a class names but deliberately does not convert.
const std::set<std::pair<std::string, int>>& namedButNotConverted() {
  static const std::set<std::pair<std::string, int>> units{{"CoreLoss", 1}};
  return units;
}

constexpr double kRelTol = 1e-9;

}  // namespace

TEST(UnitPhysics, EveryConvertedUnitMatchesItsDefinitionBothWays) {
  for (const ClassEntry& entry : allClasses()) {
    if (entry.name == "Dimensionless") continue;  // one unit, passes everything through
    SCOPED_TRACE(entry.name);
    auto unit = entry.make();
    unit->setMassDensity(1.0);
    const auto sizesIt = physicalSizes().find(entry.name);
    const std::map<int, double> none;
    const std::map<int, double>& sizes = sizesIt == physicalSizes().end() ? none : sizesIt->second;

    for (const auto& row : unit->table().rows) {
      SCOPED_TRACE(row.unit);
      const UnitType u = UnitType(row.unit);
      if (u == unit->baseUnit()) {
        EXPECT_EQ(unit->convertMetric(3.0, u, true), 3.0);
        EXPECT_EQ(unit->convertMetric(3.0, u, false), 3.0);
        continue;
      }
      if (!unit->converts(u)) {
        const bool expected = namedButNotConverted().count({entry.name, row.unit}) > 0 ||
                              unit->baseUnit() == kvUnit::Utilities::UnitClassTable::kNoBase;
        EXPECT_TRUE(expected) << "unit " << row.unit << " has no conversion";
        continue;
      }
      const auto it = sizes.find(row.unit);
      ASSERT_NE(it, sizes.end()) << "no reference size for unit " << row.unit;
      const double size = it->second;
      const double toBase = unit->convertMetric(1.0, u, true);
      const double fromBase = unit->convertMetric(1.0, u, false);
      EXPECT_NEAR(toBase / size, 1.0, kRelTol) << "to-base " << toBase << " vs " << size;
      EXPECT_NEAR(fromBase * size, 1.0, kRelTol) << "from-base " << fromBase;
      EXPECT_NEAR(toBase * fromBase, 1.0, kRelTol);
      // The conversion by type goes through the same pair.
      EXPECT_EQ(unit->convertByUnit(1.0, u, unit->baseUnit()), toBase);
      EXPECT_EQ(unit->convertByUnit(1.0, unit->baseUnit(), u), fromBase);
    }
    // No reference size names a unit the class does not convert.
    for (const auto& [u, size] : sizes) EXPECT_TRUE(unit->converts(UnitType(u))) << u;
  }
}

TEST(UnitPhysics, ConversionsBetweenNonBaseUnits) {
  struct Case {
    const char* cls;
    double value;
    int from, to;
    double expected;
  };
  const Case cases[] = {
      {"Acceleration", 1, 426, 425, 12},                       // ft/s² -> in/s²
      {"Angle", 180, 302, 301, pi},                            // degrees -> rad
      {"AngularVelocity", 60, 448, 447, 1},                    // r/min -> r/s
      {"AngularVelocity", 1, 447, 444, 360},                   // r/s -> °/s
      {"AngularAcceleration", 3600, 468, 467, 1},              // r/min² -> r/s²
      {"Area", 640, 289, 291, 1},                              // acre -> mi²
      {"Area", 9, 287, 288, 1},                                // ft² -> yd²
      {"Area", 1, 290, 289, 2.4710538146716532},               // hectare -> acre
      {"BodyCurrentDensity", 1, 926, 927, 1728},                 // A/in³ -> A/ft³
      {"Capacitance", 1e6, 826, 824, 1},                       // pF -> µF
      {"Current", 2, 314, 312, 2e6},                           // kA -> mA
      {"Current", 1e9, 313, 312, 1},                           // pA -> mA
      {"CurrentPotential", 1, 648, 642, 1000},                 // A/mm² -> mA/mm²
      {"CurrentPotential", 1, 646, 647, 144},                  // A/in² -> A/ft²
      {"Density", 1, 14, 12, 1728},                            // lbm/in³ -> lbm/ft³
      {"Density", 1, 13, 12, lbf / ft / lb},                   // slug/ft³ -> lbm/ft³ (32.174)
      {"DensityByArea", 1, 1512, 1511, 144},                   // lbm/in² -> lbm/ft²
      {"DynamicViscosity", 1, 1309, 1310, 12},                 // lbm/(in·s) -> lbm/(ft·s)
      {"DynamicViscosity", 2.5, 1304, 1302, 0.25},             // poise -> Pa·s
      {"ElectricalConductance", 1, 729, 725, 1e-6},            // pS -> µS
      {"ElectricalConductivity", 1, 705, 708, 1e9},            // abmho/cm -> S/cm
      {"ElectricalConductivity", 1, 702, 710, 1e-6},           // pS/m -> pS/µm
      {"ElectricalResistance", 1, 682, 683, 1e6},              // kohm -> mohm
      {"ElectricalResistivity", 1.7241e-8, 101, 103, 1.7241e-8 * ft / cmil},  // copper
      {"ElectricalResistivity", 1, 106, 103, 12},              // ohm·cmil/in -> ohm·cmil/ft
      {"ElectricCharge", 1, 583, 582, 60},                     // A·h -> A·min
      {"ElectricCharge", 1, 585, 589, 1e9},                    // mC -> pC
      {"ElectricField", 1, 1002, 1067, 0.1},                   // V/cm -> V/mm
      {"ElectricField", 12, 1005, 1004, 1},                    // V/ft -> V/in
      {"ElectricFluxDensity", 1, 975, 976, 144},               // C/in² -> C/ft²
      {"ElectricPermittivity", 1, 1114, 1115, 1e8},            // F/cm -> picoF/µm
      {"ElectricPermittivity", 12, 1116, 1113, 1},             // F/ft -> F/in
      {"Energy", 1, 348, 339, 1e5},                            // therm -> BTU
      {"Energy", 1, 339, 346, btu / calIT},                    // BTU -> cal (251.996)
      {"Energy", 1, 335, 347, 3.6e6 / 4186.8},                 // kW·h -> kcal
      {"Energy", 12, 343, 344, 1},                             // lbf·in -> lbf·ft
      {"Energy", 1, 333, 350, 1e-6},                           // pJ -> µJ
      {"EnergyDensityByArea", 1, 124, 126, g0 / ft},           // lbf/ft -> lb/s²
      {"EnergyDensityByArea", 1, 129, 122, 1},                 // dyne/cm -> erg/cm²
      {"EnergyDensityByArea", 1, 123, 127, btu / ft2 * milli}, // BTU/ft² -> mJ/mm²
      {"EnergyDensityByVolume", 2, 1343, 1345, 2},             // mJ/mm³ -> pJ/µm³
      {"EnergyDensityByVolume", 1, 1346, 1342, btu / ft3 * 1e-3},  // BTU/ft³ -> J/L
      {"Enthalpy", 1, 911, 904, 144},                          // psi -> lbf/ft²
      {"Enthalpy", 1, 905, 910, 12},                           // slug/s²/in -> slug/s²/ft
      {"Entropy", 1, 84, 82, 4.1868 / 4.184},                  // BTU/lbm/°F -> cal_th/g/K
      {"Entropy", 1, 95, 96, 144},                             // ft²/s²/°F -> in²/s²/°F
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.from) + " -> " +
                 std::to_string(c.to));
    auto unit = make(c.cls);
    ASSERT_TRUE(unit);
    const double got = unit->convertByUnit(c.value, UnitType(c.from), UnitType(c.to));
    EXPECT_NEAR(got / c.expected, 1.0, 1e-9) << got << " vs " << c.expected;
  }
}

// The factors of units that physics defines exactly (the international inch, foot and pound,
// standard gravity, the International Table BTU and calorie, the degree, the revolution, the
// minute and the hour) are written to full double precision: each factor and the pair's round
// trip is exact to a few units in the last place. With ten digits for the degree, 180 degrees
// became 3.1415926518 rad and 360 degrees shown in radians came back 2e-7 degrees short.
TEST(UnitPhysics, ExactlyDefinedFactorsCarryFullPrecision) {
  constexpr double kUlps = 4e-16 * 8;  // the reference sizes are products of a few doubles
  // Units whose size is measured, not defined (the atomic mass unit).
  const std::set<std::pair<std::string, int>> measured{{"Mass", 271}};
  int checked = 0;
  for (const ClassEntry& entry : allClasses()) {
    const auto sizesIt = physicalSizes().find(entry.name);
    if (sizesIt == physicalSizes().end()) continue;
    SCOPED_TRACE(entry.name);
    auto unit = entry.make();
    unit->setMassDensity(1.0);
    for (const auto& [u, size] : sizesIt->second) {
      if (measured.count({entry.name, u}) || !unit->converts(UnitType(u))) continue;
      SCOPED_TRACE(u);
      const double toBase = unit->convertMetric(1.0, UnitType(u), true);
      const double fromBase = unit->convertMetric(1.0, UnitType(u), false);
      EXPECT_NEAR(toBase / size, 1.0, kUlps) << "to-base " << toBase << " vs " << size;
      EXPECT_NEAR(fromBase * size, 1.0, kUlps) << "from-base " << fromBase;
      // A value taken to the base unit and back, as a value stored in one unit and shown in
      // another comes back.
      const double back = unit->convertByUnit(0.123456789, UnitType(u), UnitType(u));
      EXPECT_NEAR(back / 0.123456789, 1.0, kUlps);
      ++checked;
    }
  }
  EXPECT_GT(checked, 250);

  // The pressure units outside the unit list: the atmospheres, the torr and the inch of mercury
  // (25.4 torr) are defined exactly too.
  using kvUnit::Utilities::Pressure;
  Pressure pressure;
  const double atm = 101325, torr = atm / 760;
  const std::pair<double (Pressure::*)(double, bool), double> outside[] = {
      {&Pressure::pa_To_at, g0 * 1e4},
      {&Pressure::pa_To_atm, atm},
      {&Pressure::pa_To_torr, torr},
      {&Pressure::pa_To_inHg, 25.4 * torr},
  };
  for (const auto& [convert, size] : outside) {
    SCOPED_TRACE(size);
    EXPECT_NEAR((pressure.*convert)(1.0, true) / size, 1.0, kUlps);
    EXPECT_NEAR((pressure.*convert)(1.0, false) * size, 1.0, kUlps);
  }
}

TEST(UnitPhysics, HalfAndFullTurnsConvertExactly) {
  kvUnit::UnitsHub::destruct();
  kvUnit::UnitsHub::initialize();
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const UnitType degree = UnitType(302), radian = UnitType(301);
  EXPECT_EQ(hub.convertByUnit(kvqAngle, 180.0, degree, radian), pi);
  EXPECT_EQ(hub.convertByUnit(kvqAngle, 360.0, degree, radian), 2 * pi);
  EXPECT_EQ(hub.convertByUnit(kvqAngle, 2 * pi, radian, degree), 360.0);
  EXPECT_EQ(hub.convertByUnit(kvqAngle, pi / 2, radian, degree), 90.0);
  // One revolution per minute is 2 pi / 60 rad/s.
  const double rpm = hub.convertByUnit(kvqAngularVelocity, 60.0, UnitType(448), UnitType(441));
  EXPECT_NEAR(rpm / (2 * pi), 1.0, 4e-16);
  kvUnit::UnitsHub::destruct();
}

// The unified atomic mass unit is measured, not defined: it carries the CODATA 2018 value,
// 1.66053906660e-27 kg, as the molecular-dynamics decks of this program and the solvers they
// feed do, not a value cut to nine digits that lies 2e-9 away from it. A mass of a mole of
// carbon-12 atoms (12 g) is 12 × N_A amu to the digits of the constant.
TEST(UnitPhysics, TheAtomicMassUnitCarriesTheCodataValue) {
  using kvUnit::Utilities::Mass;
  constexpr double amu = 1.66053906660e-27, avogadro = 6.02214076e23;
  constexpr double kUlps = 4e-16 * 8;
  Mass mass;
  const UnitType kg = UnitType(263), g = UnitType(262), u = UnitType(271);
  EXPECT_NEAR(mass.convertMetric(1.0, u, true) / amu, 1.0, kUlps);
  EXPECT_NEAR(mass.convertMetric(1.0, u, false) * amu, 1.0, kUlps);
  EXPECT_NEAR(mass.convertByUnit(1.0, kg, u) * amu, 1.0, kUlps);
  // 12 g of carbon-12 hold N_A atoms of 12 u each, to the 1e-9 that the mass unit's own
  // definition through the molar mass constant leaves.
  EXPECT_NEAR(mass.convertByUnit(12.0, g, u) / (12.0 * avogadro), 1.0, 1e-9);
  const double back = mass.convertByUnit(mass.convertByUnit(3.5, u, kg), kg, u);
  EXPECT_NEAR(back / 3.5, 1.0, kUlps);
}
