// Naming, unit lists, unit-system defaults and the rules that single unit classes have of their
// own. Conversion factors are checked against physics in UnitPhysicsTest.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "UnitClassRegistry.h"

using namespace kvUnit;
using namespace kvUnit::Utilities;
using namespace unitclasses_test;

namespace {

// Walks to the terminating zero, so the text must not be null; the caller tests xmlName and
// decomposition for null first. An empty text counts as ASCII.
bool isAscii(const char* text) {
  for (const char* p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) > 0x7F) return false;
  return true;
}

// Takes plain integers so that the tests can also pass numbers outside the systems 1 to 17, such
// as -4, 18 and 99. The defaults, 302 (degree) and 448 (r/min), stay in place for the table-form
// cases, where the system number alone picks the unit.
UnitSystemsDS systemChoice(int system, int angle = 302, int angularVelocity = 448) {
  UnitSystemsDS s;
  s.system = UnitSystemType(system);
  s.angle = UnitType(angle);
  s.angularVelocity = UnitType(angularVelocity);
  return s;
}

}  // namespace

TEST(UnitClasses, ListedUnitsHaveSymbolsAndXmlNamesMapBack) {
  for (const ClassEntry& entry : allClasses()) {
    if (entry.name == "Dimensionless") continue;  // answers every name with its one unit
    SCOPED_TRACE(entry.name);
    auto unit = entry.make();
    const UnitClassTable& table = unit->table();
    for (UnitType u : unit->getUnitTypes()) {
      EXPECT_NE(unit->getUnitSymbol(u), "Unknown Unit") << u;
      EXPECT_FALSE(unit->getUnitSymbol(u).isEmpty()) << u;
    }
    // The symbols of the list, in list order, are what the unit selectors show.
    const QStringList symbols = unit->getUnitList();
    // The cast avoids comparing Qt's signed size with the vector's unsigned one. A failing ASSERT
    // returns from the whole test, so the classes that follow are then not visited.
    ASSERT_EQ(symbols.size(), static_cast<qsizetype>(unit->getUnitTypes().size()));
    std::set<int> rowUnits;
    for (const UnitRow& row : table.rows) {
      SCOPED_TRACE(row.unit);
      // insert().second is false when the number is already in the set. The filled set is used
      // again below as the full collection of table rows, so this loop has to run before those
      // checks.
      EXPECT_TRUE(rowUnits.insert(row.unit).second) << "unit listed twice in the table";
      if (row.xmlName) {
        EXPECT_TRUE(isAscii(row.xmlName));
        // Lookup must lead back to the same row. Two rows that shared one xmlName would fail here,
        // because a name can yield just one unit.
        EXPECT_EQ(unit->getUnitTypeByXmlName(QString::fromUtf8(row.xmlName)), row.unit);
      }
      if (row.decomposition) {
        EXPECT_TRUE(isAscii(row.decomposition));
        // The starting entry shows whether getUnitsForXml replaces the content. If it appended to
        // the vector or left it alone, "stale" would still be at the front. The ASSERT on empty()
        // must come before front(), which is undefined on an empty vector.
        std::vector<std::string> names{"stale"};
        std::vector<int> powers;
        unit->getUnitsForXml(UnitType(row.unit), names, powers);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.size(), powers.size());
        EXPECT_NE(names.front(), "stale");
      }
    }
    // The check runs one way: a listed unit must have a row, but a row need not be listed.
    // DensityByArea 1514, for example, can be found by XML name and is the choice of system 5, yet
    // the list does not offer it.
    for (UnitType u : unit->getUnitTypes()) EXPECT_TRUE(rowUnits.count(u)) << u;
    // Every accepted text names a unit of the table, and unknown texts give 0.
    for (const auto& [text, u] : table.xmlOrder) EXPECT_TRUE(rowUnits.count(u)) << text;
    EXPECT_EQ(unit->getUnitTypeByXmlName("no_such_unit"), UNIT_NONE);
    EXPECT_EQ(unit->getUnitSymbol(UnitType(99999)), "Unknown Unit");
  }
}

TEST(UnitClasses, UnitSystemDefaults) {
  struct Case {
    const char* cls;
    UnitSystemsDS choice;
    int expected;
  };
  // An expected 0 means that the class has no unit for the choice. AngularAcceleration follows the
  // angular-velocity choice: 448 (r/min) leads to 468 (r/min²) and 441 (rad/s) to 461, while 442
  // leads to 0 whatever the system number. Systems 0 and 18 lie just outside the range 1 to 17 and
  // probe its edges.
  const Case cases[] = {
      // Field forms: the angle and angular-velocity choices decide, not the system number.
      {"Angle", systemChoice(0, 302), 302},
      {"Angle", systemChoice(18, 302), 302},
      {"Angle", systemChoice(2, 301), 301},
      {"Angle", systemChoice(2, 0), 0},
      {"AngularVelocity", systemChoice(0, 302, 448), 448},
      {"AngularVelocity", systemChoice(5, 302, 441), 441},
      {"AngularVelocity", systemChoice(5, 302, 442), 0},
      {"AngularAcceleration", systemChoice(99, 302, 441), 461},
      {"AngularAcceleration", systemChoice(1, 302, 448), 468},
      {"AngularAcceleration", systemChoice(1, 302, 442), 0},
      // Table forms.
      {"Acceleration", systemChoice(0), 0},
      {"Acceleration", systemChoice(18), 0},
      {"Area", systemChoice(10), 287},
      {"BodyCurrentDensity", systemChoice(4), 926},
      {"Capacitance", systemChoice(8), 826},
      {"Capacitance", systemChoice(13), 826},
      {"Capacitance", systemChoice(12), 824},
      {"Capacitance", systemChoice(16), 821},
      {"CoreLoss", systemChoice(1), 1081},
      {"CoreLoss", systemChoice(17), 1081},
      {"CoreLoss", systemChoice(0), 0},
      {"Current", systemChoice(13), 313},
      {"Current", systemChoice(9), 312},
      {"CurrentPotential", systemChoice(17), 648},
      {"CurrentPotential", systemChoice(13), 643},
      {"Density", systemChoice(14), 20},
      {"Density", systemChoice(10), 27},
      {"Density", systemChoice(15), 13},
      {"DensityByArea", systemChoice(5), 1514},
      {"DynamicViscosity", systemChoice(17), 1312},
      {"ElectricalConductance", systemChoice(8), 729},
      {"ElectricalConductance", systemChoice(15), 734},
      {"ElectricalConductivity", systemChoice(11), 711},
      {"ElectricalResistance", systemChoice(1), 0},
      {"ElectricalResistivity", systemChoice(13), 110},
      {"ElectricCharge", systemChoice(8), 589},
      {"ElectricCharge", systemChoice(17), 585},
      {"ElectricCurrentSource", systemChoice(1), 0},
      {"ElectricField", systemChoice(17), 1067},
      {"ElectricFluxDensity", systemChoice(10), 976},
      {"ElectricPermittivity", systemChoice(4), 1113},
      {"Energy", systemChoice(13), 333},
      {"Energy", systemChoice(14), 343},
      {"Energy", systemChoice(15), 344},
      {"EnergyDensityByArea", systemChoice(14), 132},
      {"EnergyDensityByArea", systemChoice(15), 131},
      {"EnergyDensityByArea", systemChoice(5), 126},
      {"EnergyDensityByVolume", systemChoice(14), 0},
      {"EnergyDensityByVolume", systemChoice(4), 1348},
      {"EnergyForceIntensity", systemChoice(1), 0},
      {"EnergySource", systemChoice(1), 0},
      {"Enthalpy", systemChoice(4), 905},
      {"Entropy", systemChoice(1), 81},
      {"Entropy", systemChoice(15), 95},
      {"Entropy", systemChoice(18), 0},
      {"Dimensionless", systemChoice(-4, 0, 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " system " + std::to_string(c.choice.system));
    auto unit = make(c.cls);
    // Stops before a null unit is dereferenced on the next line; an EXPECT would carry on and
    // crash the test program.
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getUnitTypeBySystemType(c.choice), c.expected);
  }
  // A system without a unit shows "Unknown Unit".
  EXPECT_EQ(make("Entropy")->getUnitSymbolBySystem(systemChoice(0)), "Unknown Unit");
  // Every table-form class names a unit it can show for every system that has one.
  for (const ClassEntry& entry : allClasses()) {
    auto unit = entry.make();
    for (int s = 1; s <= 17; ++s) {
      const UnitType u = unit->getUnitTypeBySystemType(systemChoice(s));
      // UNIT_NONE is left out because a system without a unit properly shows "Unknown Unit", as
      // the Entropy check above expects.
      if (u != UNIT_NONE && entry.name != "Dimensionless") {
        EXPECT_NE(unit->getUnitSymbol(u), "Unknown Unit") << entry.name << " system " << s;
      }
    }
  }
}

TEST(UnitClasses, SymbolsAndXmlNames) {
  struct Symbol {
    const char* cls;
    int unit;
    const char* text;
  };
  // Symbols are compared character for character, and the spelling is not uniform: Density has
  // "pg/µm³" for 22 but "kg/um³" for 19. Unit numbers have a meaning only within their class: 10
  // is "kg m^-3" for EnergySourceCoefficient and unknown to EnergySource.
  const Symbol symbols[] = {
      {"Angle", 302, "°"},
      {"AngularAcceleration", 465, "°/min²"},
      {"Area", 281, "Unknown Unit"},
      {"Area", 285, "µm²"},
      {"BodyCurrentDensity", 923, "pA/um³"},
      {"CoreLoss", 1, ""},
      {"CoreLoss", 1090, "Unknown Unit"},
      {"Density", 22, "pg/µm³"},
      {"Density", 19, "kg/um³"},
      {"Density", 26, "lb/in³"},
      {"Density", 23, "Unknown Unit"},
      {"DynamicViscosity", 1306, "kg/(µm·s)"},
      {"DynamicViscosity", 1311, "g/(cm·µs)"},
      {"ElectricalConductance", 725, "µS"},
      {"ElectricalConductance", 732, "pA² s³ /kg/um²"},
      {"ElectricalConductivity", 711, "A² s³/g/cm³"},
      {"ElectricalConductivity", 713, "pA² s³/kg/µm³"},
      {"ElectricalResistivity", 110, "Tohm·µm"},
      {"ElectricalResistivity", 114, "µohm·cm"},
      {"ElectricalResistivity", 108, "Unknown Unit"},
      {"ElectricCharge", 587, "µC"},
      {"ElectricPermittivity", 1115, "picoF/µm"},
      {"Energy", 335, "kW·h"},
      {"Energy", 340, "Unknown Unit"},
      {"EnergyDensityByArea", 131, "slug/s²"},
      {"EnergyDensityByArea", 136, "slinch/s²"},
      {"EnergyDensityByArea", 126, "lb in²/s²/in²"},
      {"EnergyForceIntensity", 125, "slug in^2 s^-2 in^-2"},
      {"EnergyForceIntensity", 137, "Unknown Unit"},
      {"EnergySource", 10, "Unknown Unit"},
      {"EnergySourceCoefficient", 10, "kg m^-3"},
      {"EnergySourceCoefficient", 11, "Unknown Unit"},
      {"Enthalpy", 908, "J/µm³"},
      {"Entropy", 84, "BTU/lbm/°F"},
      {"Entropy", 5106, "Unknown Unit"},
      {"Dimensionless", 1, ""},
      {"Dimensionless", 0, ""},
  };
  for (const Symbol& s : symbols) {
    SCOPED_TRACE(std::string(s.cls) + " " + std::to_string(s.unit));
    // The expected texts hold characters beyond ASCII, such as "°", "µ" and "²", so they are
    // decoded as UTF-8 before the comparison with the QString.
    EXPECT_EQ(make(s.cls)->getUnitSymbol(UnitType(s.unit)), QString::fromUtf8(s.text));
  }

  struct Xml {
    const char* cls;
    const char* name;
    int unit;
  };
  // Lookup is by exact text. Case counts ("j" gives 0), spaces are not trimmed (" J" gives 0) and
  // the micro sign does not stand in for "u" ("uJ" gives 350, "µJ" gives 0). Changing an accepted
  // text therefore means that files written with the old one no longer find their unit.
  const Xml names[] = {
      {"Angle", "deg", 302},
      {"AngularAcceleration", "°_min^-2", 0},
      {"Area", "hectare^2", 290},
      {"Area", "hectare", 290},  // the text files hold for it
      {"Capacitance", "mircofarad", 824},
      {"Capacitance", "microfarad", 0},
      {"Capacitance", "Farad", 0},
      {"CoreLoss", "-", 1},
      {"CoreLoss", "", 1},
      {"CoreLoss", "w_kg^-1", 0},
      {"CurrentPotential", "A_mm^-2", 648},
      {"Density", "slinch_ft^-3", 27},
      {"Density", "lb_in^-3", 26},
      {"DensityByArea", "lb_in^-2", 1514},
      {"DynamicViscosity", "kg_um^-1_s^-1", 1306},
      {"ElectricalConductivity", "abmho_cm^-1", 705},
      {"ElectricalResistance", "S^-1", 686},
      {"ElectricCharge", "pcoulomb", 589},
      {"ElectricCharge", "Coulomb", 0},
      {"ElectricPermittivity", "picoF_um^-1", 1115},
      {"ElectricPermittivity", "pF_um^-1", 0},
      {"Energy", "slugft2s2", 344},
      {"Energy", "uJ", 350},
      {"Energy", "µJ", 0},
      {"Energy", "j", 0},
      {"Energy", " J", 0},
      {"EnergyDensityByArea", "slug_s^-2", 125},
      {"EnergyDensityByArea", "slinch_s^-2", 132},
      {"EnergyDensityByVolume", "lb_in2_s^-2_in^-3", 1347},
      {"EnergyDensityByVolume", "lb_in^2_s^-2_in^-3", 1347},
      {"EnergyForceIntensity", "slug_s^-2", 125},
      {"EnergyForceIntensity", "lb_s^-2", 126},
      {"EnergyForceIntensity", "", 0},
      {"EnergySource", "J", 0},
      {"EnergySourceCoefficient", "kg_m^-3", 0},
      {"Enthalpy", "lbs_s^-2_in^-1", 906},
      {"Enthalpy", "lb_s^-2_in^-1", 906},
      {"Enthalpy", "erg_m^-3", 902},
      {"Enthalpy", "erg_cm^-3", 902},
      {"Enthalpy", "J_m^-3 ", 0},
      {"Entropy", "in_s^-1_R^-1", 87},
      {"Dimensionless", "kg_m^-1_s^-1", 1},
      {"Dimensionless", "", 1},
  };
  for (const Xml& x : names) {
    SCOPED_TRACE(std::string(x.cls) + " '" + x.name + "'");
    EXPECT_EQ(make(x.cls)->getUnitTypeByXmlName(QString::fromUtf8(x.name)), x.unit);
  }
}

TEST(UnitClasses, XmlDecompositions) {
  struct Case {
    const char* cls;
    int unit;
    std::vector<std::string> names;
    std::vector<int> powers;
  };
  // Names and powers belong together by position. Energy per area 126 reads lb¹·in²·s⁻²·in⁻²; the
  // two "in" entries stay separate and in order instead of cancelling, so a name may occur twice
  // and the lists must not be turned into a map keyed by name.
  const Case cases[] = {
      {"AngularAcceleration", 465, {"deg", "min"}, {1, -2}},
      {"Area", 290, {"hectare"}, {1}},
      {"Area", 289, {"acre"}, {2}},
      {"Capacitance", 825, {"C", "V"}, {1, -1}},
      {"CoreLoss", 1, {"-"}, {1}},
      {"CurrentPotential", 647, {"A", "ft"}, {1, -2}},
      {"DynamicViscosity", 1306, {"kg", "um", "s"}, {1, -1, -1}},
      {"ElectricalConductance", 731, {"mA", "s", "tonne", "mm"}, {2, 3, -1, -2}},
      {"ElectricalConductivity", 712, {"mA", "s", "tonne", "mm"}, {2, 3, -1, -3}},
      {"ElectricalResistance", 686, {"S"}, {-1}},
      {"ElectricalResistance", 685, {"V", "A"}, {1, -1}},
      {"ElectricalResistivity", 103, {"ohm", "cmil", "ft"}, {1, 1, -1}},
      {"ElectricCharge", 582, {"A", "min"}, {1, 1}},
      {"ElectricFluxDensity", 975, {"C", "in"}, {1, -2}},
      {"Energy", 335, {"kW", "h"}, {1, 1}},
      {"EnergyDensityByArea", 126, {"lb", "in", "s", "in"}, {1, 2, -2, -2}},
      {"EnergyDensityByArea", 129, {"dyne", "cm"}, {1, -1}},
      {"EnergyDensityByVolume", 1342, {"J", "L"}, {1, -1}},
      {"EnergyDensityByVolume", 1348, {"lbm", "in", "s", "in"}, {1, 2, -2, -3}},
      {"EnergyForceIntensity", 136, {"slinch", "s"}, {1, -2}},
      {"Enthalpy", 902, {"erg", "cm"}, {1, -3}},
      {"Enthalpy", 906, {"lb", "s", "in"}, {1, -2, -1}},
      {"Entropy", 87, {"in", "s", "R"}, {2, -2, -1}},
      {"Entropy", 86, {"lbf", "ft", "slug", "R"}, {1, 1, -1, -1}},
      {"Dimensionless", 1302, {"-"}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.unit));
    // The vectors start with more names than any case expects and with a power, 9, that no case
    // contains. An implementation that appended, or overwrote without shrinking the names, would
    // leave visible remains.
    std::vector<std::string> names{"a", "b", "c", "d", "e"};
    std::vector<int> powers{9, 9, 9};
    make(c.cls)->getUnitsForXml(UnitType(c.unit), names, powers);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(powers, c.powers);
  }
  // Units without a decomposition leave both vectors as they were.
  const std::pair<const char*, int> untouched[] = {
      {"Area", 281},         {"Density", 23},        {"ElectricalResistivity", 108},
      {"EnergyDensityByArea", 139}, {"EnergySource", 1}, {"EnergySourceCoefficient", 10},
      {"Entropy", 5106},     {"ElectricCurrentSource", 0}};
  // Having no decomposition does not mean having no conversion: Area 281 is in this list and still
  // converts, 1 of it being 1000000 of unit 282.
  for (const auto& [cls, u] : untouched) {
    SCOPED_TRACE(std::string(cls) + " " + std::to_string(u));
    // The two vectors differ in length on purpose, one name against two powers, so clearing either
    // of them or bringing them to a common size would show.
    std::vector<std::string> names{"keep"};
    std::vector<int> powers{7, 8};
    make(cls)->getUnitsForXml(UnitType(u), names, powers);
    EXPECT_EQ(names, std::vector<std::string>{"keep"});
    EXPECT_EQ(powers, (std::vector<int>{7, 8}));
  }
}

TEST(UnitClasses, IdentityUnitsAndExactSteps) {
  struct Case {
    const char* cls;
    double value;
    int from, to;
    double expected;
  };
  // Units that are the base under another name, and steps whose factors are exact, give the
  // value bit for bit.
  const Case cases[] = {
      {"Capacitance", 5, 825, 821, 5},
      {"CoreLoss", 7, 1088, 1081, 7},
      {"DensityByArea", 3, 1507, 1501, 3},
      {"DynamicViscosity", 1, 1301, 1302, 1},
      {"ElectricalConductance", 4, 727, 721, 4},
      {"ElectricalConductivity", 4, 703, 701, 4},
      {"ElectricalResistance", 4, 686, 681, 4},
      {"ElectricCharge", 9, 581, 584, 9},
      {"ElectricCharge", 1, 583, 582, 60},
      {"ElectricCharge", 2.5, 584, 585, 2500},
      {"ElectricField", 9, 1006, 1001, 9},
      {"ElectricFluxDensity", 3.5, 974, 971, 3.5},
      {"ElectricPermittivity", 2, 1112, 1111, 2},
      {"Energy", 7, 336, 331, 7},
      {"Energy", 7, 331, 336, 7},
      {"Energy", 7, 336, 332, 7000},
      {"Energy", 3, 337, 331, 10800},
      {"EnergyDensityByArea", 5, 130, 121, 5},
      {"EnergyDensityByVolume", 2, 1343, 1345, 2},
      {"Entropy", 1, 81, 91, 1},
      {"Entropy", 1, 97, 5104, 1},
      {"Area", 1, 281, 282, 1000000},
      {"Density", 1, 24, 10, 1000},
      {"Density", 1, 26, 10, 27679.904710203121},
      {"Density", 1, 14, 10, 27679.904710203121},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.from) + " -> " +
                 std::to_string(c.to));
    // EXPECT_EQ compares doubles with ==, without any tolerance, so a factor that is off in its
    // last digit fails. Example: 1 A·h (583) is 3600 C and 1 A·min (582) is 60 C, which must give
    // exactly 60.
    EXPECT_EQ(make(c.cls)->convertByUnit(c.value, UnitType(c.from), UnitType(c.to)), c.expected);
  }
  // Units outside a class's table, or between its numbers, do not convert.
  const std::pair<const char*, int> unknown[] = {
      {"Density", 28},           {"DensityByArea", 1517},  {"ElectricalResistivity", 108},
      {"Entropy", 5105},         {"Energy", 340},          {"ElectricPermittivity", 1117},
      {"ElectricFluxDensity", 970}, {"EnergyDensityByVolume", 1349}, {"CoreLoss", 1}};
  for (const auto& [cls, u] : unknown) {
    SCOPED_TRACE(std::string(cls) + " " + std::to_string(u));
    auto unit = make(cls);
    // A failed conversion by type answers with the invalid value, not with 0, and convertMetric
    // must agree with convertByUnit on this. CoreLoss 1 shows that a unit can have a symbol and an
    // XML name and still not convert.
    EXPECT_TRUE(isInvalidValue(unit->convertByUnit(3.0, UnitType(u), unit->baseUnit())));
    EXPECT_TRUE(isInvalidValue(unit->convertMetric(3.0, UnitType(u), true)));
  }
}

TEST(UnitClasses, ByIndexFollowsTheUnitList) {
  struct Case {
    const char* cls;
    double value;
    int fromIndex, toIndex;
    double expected;
  };
  const Case cases[] = {
      {"Angle", 180, 0, 1, 180 * UnitBase::dPiPer180},  // index 0 is the degree
      {"BodyCurrentDensity", 1, 3, 0, 1000000},
      {"CurrentPotential", 5, 0, 0, 5},
      {"CurrentPotential", 5, 0, 8, 0},
      {"ElectricalConductance", 1, 0, 8, 0},
      {"ElectricalConductivity", 1, 0, 3, 1000},  // S/mm to S/m
      {"ElectricalConductivity", 1, 0, 10, 0},
      {"ElectricCharge", 1, 8, 0, 0},
      {"ElectricField", 1, 6, 0, 1000},
      {"ElectricFluxDensity", 1, 6, 0, 0},
      {"Energy", 1, 15, 0, 0},
      {"EnergyDensityByArea", 1, 1, 0, 100},
      {"Enthalpy", 1, 3, 0, 1e18},  // J/µm³ to J/m³
      {"ElectricCurrentSource", 1, 0, 0, 0},
      {"EnergyForceIntensity", 1, 0, 0, 0},
      {"Dimensionless", 5, 7, -3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.fromIndex) + " -> " +
                 std::to_string(c.toIndex));
    // The argument type picks the overload: plain integers are positions in the class's unit list,
    // UnitType values are unit numbers. Adding or dropping a UnitType cast changes the meaning of
    // a call without a compile error. A position past the end of the list yields 0, not the
    // invalid value, whereas Dimensionless ignores both positions and returns 5.
    EXPECT_EQ(make(c.cls)->convertByUnit(c.value, c.fromIndex, c.toIndex), c.expected);
  }
  // Units that systems choose or that convert, but that the list does not offer, sit at no
  // index: GetEnumIndex answers 0.
  EXPECT_EQ(make("DensityByArea")->GetEnumIndex(UnitType(1514)), 0);
  // 5106 converts to the base unit but is not offered in the list.
  EXPECT_EQ(make("Entropy")->GetEnumIndex(UnitType(5106)), 0);
  // 729 is the unit that system 8 chooses, and it is not offered in the list either.
  EXPECT_EQ(make("ElectricalConductance")->GetEnumIndex(UnitType(729)), 0);
}

TEST(UnitClasses, ListTakingConstructorsChangeOnlyTheIndexView) {
  const std::vector<UnitType> list{UnitType(14), UnitType(10), UnitType(14)};
  Density density(list);
  // The list is kept as given, neither sorted nor stripped of the repeated 14, so positions stay
  // those the caller passed in.
  EXPECT_EQ(density.getUnitTypes(), list);
  // Position 0 is 14 (lb/in³) and position 1 is 10 (kg/m³): 0.45359237 / 0.0254³ = 27679.9047.
  // Position 3 on the next line is one past the three entries and gives 0.
  EXPECT_EQ(density.convertByUnit(1.0, 0, 1), 27679.904710203121);
  EXPECT_EQ(density.convertByUnit(1.0, 0, 3), 0.0);
  EXPECT_EQ(density.convertByUnit(1.0, UnitType(11), UnitType(10)), 1000.0);  // by type: all
  UnitSystemsDS s = systemChoice(10);
  // The system default ignores the constructor's list: 27 is returned although the list holds just
  // 14 and 10.
  EXPECT_EQ(density.getUnitTypeBySystemType(s), 27);

  // An empty list still yields one entry from getUnitEnums. ClassesWithoutConversions checks that
  // this lone entry is a null pointer there, so the size is not the number of units.
  EXPECT_TRUE(DensityByArea(std::vector<UnitType>{}).getUnitEnums().size() == 1);
  // Here and in the similar lines below, the derived unit is put first and the base unit second,
  // so going from 0 to 1 converts to the base: 2.5 poise × 0.1 = 0.25 Pa·s.
  EXPECT_EQ(DynamicViscosity({UnitType(1304), UnitType(1302)}).convertByUnit(2.5, 0, 1), 0.25);
  EXPECT_EQ(ElectricalResistivity({UnitType(102), UnitType(101)}).convertByUnit(1.0, 0, 1), 0.01);
  EXPECT_EQ(ElectricField({UnitType(1067)}).getUnitList(), QStringList{"V/mm"});
  EXPECT_EQ(ElectricFluxDensity({UnitType(972), UnitType(971)}).convertByUnit(1.0, 0, 1), 1e4);
  EXPECT_EQ(ElectricPermittivity({UnitType(1114)}).GetTypeByIndex(0), 1114);
  EXPECT_EQ(EnergyDensityByArea({UnitType(132)}).getUnitList(),
            QStringList{QString::fromUtf8("slinch/s²")});
  EXPECT_EQ(EnergyDensityByVolume({UnitType(1342), UnitType(1341)}).convertByUnit(1.0, 0, 1),
            1000.0);
  EXPECT_EQ(Enthalpy({UnitType(907), UnitType(901)}).convertByUnit(1.0, 0, 1), 1e6);
  EXPECT_EQ(Entropy({UnitType(83), UnitType(81)}).convertByUnit(1.0, 0, 1), 1000.0);
}

TEST(UnitClasses, CoreLossConvertsVolumeLossesThroughTheDensity) {
  CoreLoss loss;
  const UnitType Wm3 = UnitType(1051), Wcm3 = UnitType(1052), Wmm3 = UnitType(1053),
                 mWm3 = UnitType(1057), kWmm3 = UnitType(1056), Wkg = UnitType(1081),
                 kWkg = UnitType(1084), Wlb = UnitType(1083), Wg = UnitType(1082);

  // Without a density a loss per volume has no value per mass: the invalid value, never a
  // number (and never a scaled invalid value through a second step).
  EXPECT_TRUE(isInvalidValue(loss.convertByUnit(1.0, Wm3, Wkg)));
  EXPECT_TRUE(isInvalidValue(loss.convertByUnit(1.0, Wkg, kWmm3)));
  EXPECT_TRUE(isInvalidValue(loss.convertByUnit(1.0, Wcm3, Wg)));
  EXPECT_TRUE(isInvalidValue(loss.convertByUnit(1.0, Wg, Wcm3)));
  // Both units are per volume, so the density would cancel on paper. The conversion still runs
  // through the base unit W/kg, which needs the density in both steps, and so it is invalid
  // without one.
  EXPECT_TRUE(isInvalidValue(loss.convertByUnit(1.0, Wcm3, Wmm3)));
  EXPECT_TRUE(isInvalidValue(loss.Wkg_To_Wm3(1.0)));
  EXPECT_EQ(loss.convertByUnit(1.0, kWkg, Wkg), 1000.0);  // per mass never reads the density

  // Used unchecked, these densities would yield infinity, a negative loss, NaN, or a
  // plausible-looking 0 for the infinite one. NaN needs care in any range check, since a test such
  // as "density <= 0" is false for it. No usable density has been set yet, so the loop does not
  // settle whether a bad value replaces a good one.
  for (double bad : {0.0, -7650.0, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    loss.setMassDensity(bad);
    EXPECT_TRUE(isInvalidValue(loss.convertByUnit(1.0, Wm3, Wkg)));
    EXPECT_TRUE(isInvalidValue(loss.convertByUnit(1.0, Wkg, Wm3)));
  }

  // Loss per mass is loss per volume divided by density: 1 W/m³ / 2 = 0.5 W/kg, and 1 W/mm³ is 1e9
  // W/m³, hence 5e8 W/kg. Dividing by 2 is exact in binary, which allows the comparisons with
  // EXPECT_EQ.
  loss.setMassDensity(2.0);
  EXPECT_EQ(loss.convertByUnit(1.0, Wm3, Wkg), 0.5);
  EXPECT_EQ(loss.convertByUnit(1.0, Wkg, Wm3), 2.0);
  EXPECT_EQ(loss.convertByUnit(1.0, Wmm3, Wkg), 500000000.0);
  EXPECT_EQ(loss.convertByUnit(1.0, mWm3, Wkg), 0.0005);
  // Forward, 1 W/kg × 2 kg/m³ = 2 W/m³ = 2e-6 W/cm³. The second argument true runs the named
  // conversion backwards: 1 W/cm³ = 1e6 W/m³, divided by 2 gives 500000 W/kg.
  EXPECT_EQ(loss.Wkg_To_Wcm3(1.0), 2e-6);
  EXPECT_EQ(loss.Wkg_To_Wcm3(1.0, true), 500000.0);

  loss.setMassDensity(7650.0);  // electrical steel
  const double perMass = loss.convertByUnit(1.0, Wcm3, Wkg);
  // 1e6 / 7650 is about 130.72 W/kg, which has no exact binary form, so from here on tolerances
  // replace the exact comparisons.
  EXPECT_NEAR(perMass, 1e6 / 7650.0, 1e-9);
  EXPECT_NEAR(loss.convertByUnit(perMass, Wkg, Wcm3), 1.0, 1e-12);
  EXPECT_NEAR(loss.convertByUnit(1.0, Wlb, Wlb), 1.0, 1e-15);
  // A pound is 0.45359237 kg, so the loss per pound is the smaller number: 130.72 × 0.45359237 is
  // about 59.29 W/lb.
  EXPECT_NEAR(loss.convertByUnit(1.0, Wcm3, Wlb), 1e6 / 7650.0 * 0.45359237, 1e-9);
  // Checked with a valid density set, so the result comes from unit 1 having no conversion and not
  // from a missing density.
  EXPECT_TRUE(isInvalidValue(loss.convertByUnit(3.0, UnitType(1), Wkg)));
  // An invalid input must come out invalid. Scaled by 1/7650 it could turn into an
  // ordinary-looking number that isInvalidValue no longer recognises.
  EXPECT_TRUE(isInvalidValue(loss.convertByUnit(dInvalidValue, Wm3, Wkg)));
}

TEST(UnitClasses, DimensionlessPassesEverythingThrough) {
  Dimensionless d;
  EXPECT_EQ(d.getUnitTypes(), std::vector<UnitType>{UNIT_DIMENSIONLESS});
  EXPECT_TRUE(isInvalidValue(d.convertByUnit(dInvalidValue, UnitType(1), UnitType(1))));
  EXPECT_EQ(d.convertByUnit(5.0, UnitType(301), UnitType(0)), 5.0);
  EXPECT_EQ(d.convertMetric(5.0, UnitType(77), true), 5.0);
  // The output starts with one element to show that it is resized to the three inputs. An invalid
  // entry in the middle passes through without affecting its neighbours, and the positions 4 and
  // 12 are not checked against the one-unit list.
  std::vector<double> out{9};
  d.convertByUnit(4, 12, std::vector<double>{1, dInvalidValue, 3}, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], 1);
  EXPECT_TRUE(isInvalidValue(out[1]));
  EXPECT_EQ(out[2], 3);
}

TEST(UnitClasses, ClassesWithoutConversions) {
  for (const char* cls : {"ElectricCurrentSource", "EnergySource", "EnergySourceCoefficient",
                          "EnergyForceIntensity"}) {
    SCOPED_TRACE(cls);
    auto unit = make(cls);
    EXPECT_TRUE(unit->getUnitTypes().empty());
    // Even a conversion from a unit to itself is invalid here; there is no shortcut that returns
    // the value when both units are equal.
    EXPECT_TRUE(isInvalidValue(unit->convertByUnit(5.0, UnitType(121), UnitType(121))));
    EXPECT_TRUE(isInvalidValue(unit->convertByUnit(5.0, UnitType(10), UnitType(10))));
    // Asked by position, the same classes answer 0 instead of the invalid value, because position
    // 0 does not exist in an empty list. The vector overloads below keep this difference and fill
    // the output to the input's length either way.
    EXPECT_EQ(unit->convertByUnit(5.0, 0, 0), 0.0);
    std::vector<double> out;
    unit->convertByUnit(UnitType(121), UnitType(122), std::vector<double>{1, 2, 3}, out);
    ASSERT_EQ(out.size(), 3u);
    for (double v : out) EXPECT_TRUE(isInvalidValue(v));
    // The output still holds the three invalid values of the previous call, so this also shows
    // that old content is overwritten.
    unit->convertByUnit(0, 0, std::vector<double>{1, 2, 3}, out);
    EXPECT_EQ(out, (std::vector<double>{0, 0, 0}));
    auto enums = unit->getUnitEnums();
    ASSERT_EQ(enums.size(), 1u);
    EXPECT_EQ(enums[0], nullptr);
  }
}

TEST(UnitClasses, PerUnitFunctionsUseTheClassPairs) {
  // A name X_To_Y converts from X to Y, and true as second argument reverses it: 1 F gives 1e12
  // pF, while A_To_pA with true takes 1 pA to 1e-12 A.
  EXPECT_EQ(Capacitance().F_To_pF(1.0), 1e12);
  EXPECT_EQ(Current().A_To_pA(1.0, true), 1e-12);
  EXPECT_EQ(ElectricalConductance().S_To_pS(1.0, true), 1e-12);
  EXPECT_EQ(ElectricalConductivity().Sm1_To_abmhom1(1.0, true), 1e11);
  // 1 pA²·s³/kg/µm³ is (1e-12)² / (1e-6)³ = 1e-24 / 1e-18 = 1e-6 S/m.
  EXPECT_EQ(ElectricalConductivity().Sm1_To_pA2s3kg1um3(1.0, true), 1e-6);
  EXPECT_EQ(ElectricFluxDensity().Cm2_To_pCum2(4.0, true), 4.0);
  EXPECT_EQ(EnergyDensityByArea().Jm2_To_pJum2(4.0), 4.0);
  EXPECT_EQ(DensityByArea().kgm2_To_mgmm2(4.0), 4.0);
  EXPECT_EQ(Density().kgm3_To_kgl(1.0), 0.001);
  EXPECT_EQ(Energy().j_To_pj(1.0), 1e12);
  // Called without an object, so these functions are static and can read no per-object state; the
  // CoreLoss ones depend on the density set on their object. 1 kgf·cm = 9.80665 N × 0.01 m =
  // 0.0980665 J, and the next line checks the reciprocal.
  EXPECT_EQ(Energy::j_To_kgfcm(1.0, true), 0.0980665);
  EXPECT_EQ(Energy::j_To_kgfcm(1.0), 10.197162129779282);
  EXPECT_EQ(BodyCurrentDensity::Am3_To_mAcm3(1.0, true), 1000.0);
  EXPECT_EQ(BodyCurrentDensity::Am3_To_Amm3(1.0), 1e-9);
  EXPECT_EQ(Entropy().Jkg1C1_To_mm2ms2K1(3.0), 3.0);
  EXPECT_EQ(Angle().rad_To_deg(1.0), UnitBase::d180PerPi);
  // One r/min is 2π/60 = π/30 rad/s. The expected value is written as a product because == demands
  // the same rounding, and dividing π by 30 may differ in the last bit.
  EXPECT_EQ(AngularVelocity().rads_To_rm(1.0, true), UnitBase::dPI * 0.033333333333333333);
}
