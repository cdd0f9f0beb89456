#include <QDomDocument>
#include <bit>
#include <cstdint>
#include <cmath>
#include <map>
#include <set>
#include <limits>

#include "CoreLoss.h"
#include "Density.h"
#include "HubFixture.h"
#include "PhysicalConstants.h"
#include "TableUnit.h"
#include "UnitFactory.h"

using namespace kvUnit;
using kvUnit::Utilities::TableUnit;
using kvUnit::Utilities::UnitBase;
using kvUnit::Utilities::UnitFactory;

namespace {

// The first kind of each unit class in the factory: the kinds whose unit class is present.
std::vector<int> mainKindsPresent() {
  const int candidates[] = {16,  1,   17,  18,  19,  131, 20,   479, 3,   148, 26,  31,  894, 39,
                            40,  43,  10,  36,  38,  37,  42,   11,  275, 101, 166, 122, 12,  152,
                            57,  62,  59,  175, 63,  66,  1004, 4,   73,  75,  76,  79,  78,  6,
                            82,  100, 507, 106, 216, 165, 25,   14,  13,  170, 113, 114, 151, 123,
                            125, 32,  35,  8,   163, 184, 9,    99,  137, 15,  138, 933};
  std::vector<int> kinds;
  for (int kind : candidates) {
    UnitBase* unit = UnitFactory::Create(Q(kind));
    if (unit) kinds.push_back(kind);
    delete unit;
  }
  return kinds;
}

}  // namespace

TEST_F(HubTest, LifecycleAndCache) {
  EXPECT_EQ(hub->digits, 3);
  EXPECT_EQ(hub->systems.system, 2);
  EXPECT_EQ(hub->systems.temperature, 32);
  EXPECT_EQ(hub->systems.angle, 302);
  EXPECT_EQ(hub->systems.angularVelocity, 448);

  UnitBase* a = hub->getUnitByQuantity(Q(16));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(hub->getUnitByQuantity(Q(16)), a);
  EXPECT_NE(hub->getUnitByQuantity(Q(281)), a);  // same class, own object

  // A kind without a unit class: null every time, nothing cached, neutral answers.
  EXPECT_EQ(hub->getUnitByQuantity(Q(182)), nullptr);
  EXPECT_EQ(hub->unitClasses.count(Q(182)), 0u);
  EXPECT_EQ(hub->convertByUnit(Q(182), 5.0, U(1), U(1)), 0.0);
  EXPECT_TRUE(hub->getUnitSymbol(Q(182), U(1)).isNull());
  EXPECT_TRUE(hub->getQuantityUnitList(Q(182)).isEmpty());
  EXPECT_EQ(hub->getDefaultUnitType(Q(182)), 0);
  std::vector<double> out{4.0};
  hub->convertByUnit(Q(182), U(1), U(2), std::vector<double>{1.0}, out);
  EXPECT_EQ(out, std::vector<double>{4.0});

  hub->digits = 7;
  UnitsHub::initialize();  // keeps the existing hub
  EXPECT_EQ(UnitsHub::_pcSingleton->digits, 7);
  UnitsHub::destruct();
  UnitsHub::destruct();
  EXPECT_EQ(UnitsHub::_pcSingleton, nullptr);
  UnitsHub::initialize();
  hub = UnitsHub::_pcSingleton;
  EXPECT_EQ(hub->digits, 3);
  EXPECT_TRUE(hub->unitClasses.empty());
  EXPECT_EQ(hub->nameMap.size(), 286u);
}

TEST_F(HubTest, SameUnitGivesTheValueBack) {
  // The unit class itself makes the round trip through the base (1 × 0.00064516 ×
  // 1550.0031000062 is one unit in the last place short of 1); the hub gives the value back.
  UnitBase* area = hub->getUnitByQuantity(Q(19));
  EXPECT_NE(area->convertByUnit(1.0, U(286), U(286)), 1.0);
  EXPECT_EQ(hub->convertByUnit(Q(19), 1.0, U(286), U(286)), 1.0);
  EXPECT_EQ(hub->convertByUnit(Q(16), 1.0, U(425), U(425)), 1.0);
  EXPECT_EQ(hub->convertByUnit(Q(16), 1.0, 5, 5), 1.0);
  EXPECT_EQ(hub->convertByUnit(Q(16), 1.0, 9, 9), 0.0);  // bad index stays 0.0
  // A unit the class does not know stays a failure, and the unset value stays unset.
  EXPECT_TRUE(isInvalidValue(hub->convertByUnit(Q(16), 1.0, U(999), U(999))));
  EXPECT_TRUE(isInvalidValue(hub->convertByUnit(Q(16), dInvalidValue, U(425), U(425))));

  std::vector<double> v{1.0, 2.5, dInvalidValue};
  hub->convertByUnit(Q(16), U(425), U(425), v, v);
  EXPECT_EQ(v, (std::vector<double>{1.0, 2.5, dInvalidValue}));
  hub->convertByUnit(Q(16), 5, 5, v, v);
  EXPECT_EQ(v, (std::vector<double>{1.0, 2.5, dInvalidValue}));
  EXPECT_EQ(hub->convertByUnit(Q(16), v, U(425), U(425)), v);
}

TEST_F(HubTest, VectorConvertedIntoItself) {
  std::vector<double> v{1.0, 2.0};
  hub->convertByUnit(Q(16), U(421), U(423), v, v);
  EXPECT_EQ(v, (std::vector<double>{1000.0, 2000.0}));
  hub->convertByUnit(Q(16), 3, 0, v, v);  // mm/s² back to m/s²
  EXPECT_EQ(v, (std::vector<double>{1.0, 2.0}));
}

// Table columns of temperatures (with offsets), temperature intervals and expansion
// coefficients (without): every form that converts a column, by unit and by index, into a new
// vector or into itself, and the system switch of a column, gives each row exactly what the
// single value gives, the unset rows unset; an empty column stays empty and a one-row column is
// that row.
TEST_F(HubTest, TemperatureColumnsConvertRowByRow) {
  const std::vector<std::vector<double>> columns{
      {}, {20.0}, {-40.0, 0.0, dInvalidValue, 1e6, -273.15, 0.1}};
  for (int kind : {8, 450, 165}) {
    const std::vector<UnitType> units = hub->getUnitTypesByQuantity(Q(kind));
    ASSERT_EQ(units.size(), 4u) << kind;
    for (int a = 0; a < 4; ++a) {
      for (int b = 0; b < 4; ++b) {
        for (const std::vector<double>& column : columns) {
          SCOPED_TRACE("kind " + std::to_string(kind) + " from " + std::to_string(units[a]) +
                       " to " + std::to_string(units[b]) + ", " + std::to_string(column.size()) +
                       " rows");
          std::vector<double> expected;
          for (double v : column)
            expected.push_back(hub->convertByUnit(Q(kind), v, units[a], units[b]));
          const auto same = [&](const std::vector<double>& got) {
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i)
              EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i]),
                        std::bit_cast<std::uint64_t>(expected[i]))
                  << "row " << i << ": " << got[i] << " for " << expected[i];
          };
          EXPECT_EQ(hub->convertByUnit(Q(kind), 1.0, a, b),
                    hub->convertByUnit(Q(kind), 1.0, units[a], units[b]));
          same(hub->convertByUnit(Q(kind), column, units[a], units[b]));
          std::vector<double> out{9.0, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0};
          hub->convertByUnit(Q(kind), units[a], units[b], column, out);
          same(out);
          out = {9.0};
          hub->convertByUnit(Q(kind), a, b, column, out);
          same(out);
          std::vector<double> inPlace = column;
          hub->convertByUnit(Q(kind), units[a], units[b], inPlace, inPlace);
          same(inPlace);
          inPlace = column;
          hub->convertByUnit(Q(kind), a, b, inPlace, inPlace);
          same(inPlace);
        }
      }
    }
    // A column switched to another unit choice: row by row as a single value is.
    for (int s = 1; s <= 17; ++s) {
      const UnitSystemsDS choice{UnitSystemType(s), U(32), U(302), U(448)};
      for (const std::vector<double>& column : columns) {
        std::vector<double> values = column;
        UnitType unit = U(kind == 165 ? 38 : 34);
        ASSERT_TRUE(hub->updateValueUnitBySystem(Q(kind), choice, values, unit)) << s;
        EXPECT_EQ(unit, hub->getUnitByQuantity(Q(kind))->getUnitTypeBySystemType(choice));
        ASSERT_EQ(values.size(), column.size());
        for (std::size_t i = 0; i < column.size(); ++i) {
          double value = column[i];
          UnitType one = U(kind == 165 ? 38 : 34);
          ASSERT_TRUE(hub->updateValueUnitBySystem(Q(kind), choice, value, one));
          EXPECT_EQ(std::bit_cast<std::uint64_t>(values[i]), std::bit_cast<std::uint64_t>(value))
              << "system " << s << " row " << i;
        }
      }
    }
  }
}

// A unit system that names no unit for a quantity (heat generation in NMMTON_STANDARD, US
// Engineering and four consistent systems, energy per volume in the consistent inch and foot
// systems): the caller gets no unit (0, shown as "Unknown Unit"), and every conversion into or
// out of the missing default unit gives the unset value, never a number that could pass for a
// converted one.
TEST_F(HubTest, AQuantityWithoutAUnitInTheSystemConvertsToTheUnsetValue) {
  struct Case {
    int system;
    int kind;
    int unit;  // a unit of the class, the SI one
    const char* header;
  };
  const Case cases[] = {
      {3, 181, 541, "Heat Generation"},
      {5, 181, 541, "Heat Generation"},
      {11, 175, 541, "Internal Heat Generation"},
      {12, 181, 541, "Heat Generation"},
      {14, 181, 541, "Heat Generation"},
      {15, 175, 541, "Internal Heat Generation"},
      {14, 101, 1341, "Energy Density By Volume"},
      {15, 101, 1341, "Energy Density By Volume"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("system " + std::to_string(c.system) + ", kind " + std::to_string(c.kind));
    hub->setSystemUnits(UnitSystemType(c.system), U(448), U(302), U(32));
    EXPECT_EQ(hub->getDefaultUnitType(Q(c.kind)), UNIT_NONE);
    EXPECT_EQ(hub->getDefaultUnitTypeString(Q(c.kind)), "Unknown Unit");
    EXPECT_EQ(hub->getQuantityUnit(Q(c.kind), hub->systems), "Unknown Unit");
    EXPECT_EQ(hub->getTableHeaderByQuantityUnit(Q(c.kind), UNIT_NONE),
              QString(c.header) + " (Unknown Unit)");
    EXPECT_TRUE(isInvalidValue(hub->convertToDefaultUnit(Q(c.kind), 2.5, U(c.unit))));
    EXPECT_TRUE(isInvalidValue(hub->convertFromDefaultUnit(Q(c.kind), 2.5, U(c.unit))));
    const std::vector<double> column = hub->convertToDefaultUnit(Q(c.kind), {2.5, 0.0}, U(c.unit));
    ASSERT_EQ(column.size(), 2u);
    EXPECT_TRUE(isInvalidValue(column[0]) && isInvalidValue(column[1]));
    UnitBase* cls = hub->getUnitByQuantity(Q(c.kind));
    EXPECT_TRUE(isInvalidValue(hub->convertToDefaultUnit(cls, 2.5, cls->GetEnumIndex(U(c.unit)))));
    // The value itself stays where it is.
    double value = 2.5;
    UnitType unit = U(c.unit);
    EXPECT_FALSE(hub->updateValueUnitBySystem(Q(c.kind), hub->systems, value, unit));
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(unit, c.unit);
  }
}

TEST_F(HubTest, DefaultUnitConversions) {
  EXPECT_EQ(hub->getDefaultUnitType(Q(16)), 421);
  EXPECT_EQ(hub->getDefaultUnitTypeString(Q(16)), QString::fromUtf8("m/s²"));
  UnitSystemsDS nmm;
  nmm.system = UnitSystemType(7);
  EXPECT_EQ(hub->getQuantityUnit(Q(16), nmm), QString::fromUtf8("mm/s²"));
  EXPECT_EQ(hub->convertToDefaultUnit(Q(16), 1000.0, U(423)), 1.0);
  EXPECT_EQ(hub->convertFromDefaultUnit(Q(16), 9.8, U(423)), 9800.0);
  EXPECT_EQ(hub->convertToDefaultUnit(Q(16), std::vector<double>{1000.0}, U(423)),
            std::vector<double>{1.0});
  EXPECT_EQ(hub->getMetricUnitType(Q(270)), 204);
  EXPECT_EQ(hub->getMetricUnitType(Q(18)), 441);
  EXPECT_EQ(hub->getMetricUnitType(Q(182)), 0);
  const double there = hub->convertToDefaultUnit(Q(16), 3.0, U(425));
  EXPECT_NEAR(hub->convertFromDefaultUnit(Q(16), there, U(425)), 3.0, 1e-10);

  // An object whose unit list lacks the default unit still converts into the default unit
  // (kg/m³ under the metric system), not into the first unit of its list.
  Utilities::Density custom({U(11), U(12)});
  EXPECT_EQ(custom.getUnitTypeBySystemType(hub->systems), 10);
  EXPECT_EQ(hub->convertToDefaultUnit(&custom, 1.0, 0), 1000.0);
  EXPECT_EQ(hub->convertToDefaultUnit(&custom, std::vector<double>{2.0}, 0),
            std::vector<double>{2000.0});
  EXPECT_EQ(hub->convertToDefaultUnit(&custom, 1.0, 2), 0.0);
  EXPECT_EQ(hub->convertToDefaultUnit(static_cast<UnitBase*>(nullptr), 1.0, 0), 0.0);
}

// The (kind, system) pairs whose unit class gives no default unit.
bool namesNoDefault(int kind, int system) {
  static const std::map<int, std::set<int>> none = {
      {101, {14, 15}},
      {175, {3, 5, 11, 12, 14, 15}},
      {181, {3, 5, 11, 12, 14, 15}},
  };
  const auto it = none.find(kind);
  return it != none.end() && it->second.count(system) != 0;
}

// Kinds whose unit class names no default unit in any system.
bool namesNoDefaultAnywhere(int kind) {
  static const std::set<int> none = {75};
  return none.count(kind) != 0;
}

TEST_F(HubTest, EverySystemsDefaultUnitConvertsFromAndToSI) {
  const std::vector<int> kinds = mainKindsPresent();
  ASSERT_FALSE(kinds.empty());
  UnitSystemsDS si{UnitSystemType(1), UnitType(31), UnitType(301), UnitType(441)};
  for (int kind : kinds) {
    UnitBase* cls = hub->getUnitByQuantity(Q(kind));
    if (cls->getUnitTypes().empty()) continue;     // a quantity without units
    if (kind == 479) cls->setMassDensity(7850.0);  // losses per volume need a density
    const UnitType siUnit = cls->getUnitTypeBySystemType(si);
    if (siUnit == 0) {
      // Magnetic flux and its kin name a default in no system: values stay as they are.
      EXPECT_TRUE(namesNoDefaultAnywhere(kind)) << "kind " << kind;
      double value = 2.0;
      UnitType unit = cls->getUnitTypes().front();
      EXPECT_FALSE(hub->updateValueUnitBySystem(Q(kind), si, value, unit));
      EXPECT_EQ(value, 2.0);
      continue;
    }
    for (int s = 1; s <= 17; ++s) {
      for (UnitType angle : {U(301), U(302)}) {
        for (UnitType angularVelocity : {U(441), U(448)}) {
          hub->setSystemUnits(UnitSystemType(s), angularVelocity, angle, U(32));
          const UnitType def = hub->getDefaultUnitType(Q(kind));
          if (namesNoDefault(kind, s)) {
            // Some quantities name no unit in some systems (energy per volume in the
            // consistent U.S. systems, heat generation in several): a value keeps its value
            // and unit, and the caller is told.
            EXPECT_EQ(def, 0);
            double value = 2.0;
            UnitType unit = siUnit;
            EXPECT_FALSE(hub->updateValueUnitBySystem(Q(kind), hub->systems, value, unit));
            EXPECT_EQ(value, 2.0);
            EXPECT_EQ(unit, siUnit);
            continue;
          }
          EXPECT_NE(def, 0) << "kind " << kind << " system " << s;
          if (def == 0) continue;
          const double in = hub->convertToDefaultUnit(Q(kind), 2.0, siUnit);
          const double back = hub->convertFromDefaultUnit(Q(kind), in, siUnit);
          EXPECT_FALSE(isInvalidValue(in)) << "kind " << kind << " system " << s;
          EXPECT_FALSE(isInvalidValue(back)) << "kind " << kind << " system " << s;
          EXPECT_NEAR(back, 2.0, 2e-6) << "kind " << kind << " system " << s;
        }
      }
    }
  }
}

TEST_F(HubTest, UpdateValueUnitBySystem) {
  UnitSystemsDS nmm;
  nmm.system = UnitSystemType(7);
  double value = 9.8;
  UnitType unit = U(421);
  EXPECT_TRUE(hub->updateValueUnitBySystem(Q(16), nmm, value, unit));
  EXPECT_EQ(value, 9800.0);
  EXPECT_EQ(unit, 423);

  // Same unit: unchanged bits.
  UnitSystemsDS bin;
  bin.system = UnitSystemType(4);
  value = 0.1;
  unit = U(425);
  EXPECT_TRUE(hub->updateValueUnitBySystem(Q(16), bin, value, unit));
  EXPECT_EQ(value, 0.1);

  // The unset value only takes the new unit.
  value = dInvalidValue;
  unit = U(421);
  EXPECT_TRUE(hub->updateValueUnitBySystem(Q(16), nmm, value, unit));
  EXPECT_TRUE(isInvalidValue(value));
  EXPECT_EQ(unit, 423);

  // A value whose unit the class cannot convert keeps value and unit, and says so.
  value = 5.0;
  unit = U(999);
  EXPECT_FALSE(hub->updateValueUnitBySystem(Q(16), nmm, value, unit));
  EXPECT_EQ(value, 5.0);
  EXPECT_EQ(unit, 999);

  // A system without a default unit: nothing is destroyed either.
  UnitSystemsDS none;
  none.system = UnitSystemType(18);
  value = 5.0;
  unit = U(421);
  EXPECT_FALSE(hub->updateValueUnitBySystem(Q(16), none, value, unit));
  EXPECT_EQ(value, 5.0);
  EXPECT_EQ(unit, 421);
  EXPECT_FALSE(hub->updateValueUnitBySystem(Q(182), nmm, value, unit));

  std::vector<double> values{1.0, dInvalidValue};
  unit = U(421);
  EXPECT_TRUE(hub->updateValueUnitBySystem(Q(16), nmm, values, unit));
  EXPECT_EQ(values, (std::vector<double>{1000.0, dInvalidValue}));
  EXPECT_EQ(unit, 423);
  values = {1.0, 2.0};
  unit = U(999);
  EXPECT_FALSE(hub->updateValueUnitBySystem(Q(16), nmm, values, unit));
  EXPECT_EQ(values, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(unit, 999);
  values.clear();
  unit = U(421);
  EXPECT_TRUE(hub->updateValueUnitBySystem(Q(16), nmm, values, unit));
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(unit, 423);
}

// A value that its new unit cannot hold within the range of a double (1e308 K is 1.8e308 °R) is
// refused with the unset value, and a system switch of it changes nothing and says so, where the
// conversion handed on an infinity and the switch reported success with it. A result that fits
// is given even when the usual order of the arithmetic would pass beyond the range on the way
// (9e307 K is 1.62e308 °R); infinities and NaN given in stay what they were.
TEST_F(HubTest, ValuesBeyondTheRangeOfTheirNewUnitAreRefused) {
  const double big = 1e308, inf = std::numeric_limits<double>::infinity();
  struct Case {
    int kind, from, to;
    double value, expected;  // dInvalidValue: refused
  };
  const Case cases[] = {
      {8, 31, 33, big, dInvalidValue},   // K to °R, one step
      {8, 31, 34, -big, dInvalidValue},  // K to °F, one step
      {8, 32, 34, big, dInvalidValue},   // °C to °F, through the base
      {8, 32, 33, big, dInvalidValue},   // °C to °R
      {8, 31, 33, 9e307, 1.62e308},      // fits: 9e307 / 5 * 9
      {8, 32, 34, 9e307, 9e307 / 5 * 9 + 32},
      {450, 31, 34, big, dInvalidValue},  // a temperature interval
      {450, 31, 34, 9e307, 1.62e308},
      {8, 34, 32, big, (big - 32) / 9 * 5},  // into a larger degree: no trouble
      {165, 35, 38, big, big / 9 * 5},       // an expansion coefficient per degree: 1/K to 1/°F
      {165, 36, 37, -big, -big / 9 * 5},
      {13, 55, 51, big, dInvalidValue},  // psi to Pa
      {13, 51, 55, big, big * 0.00014503773773020923},
      {4, 202, 210, -big, dInvalidValue},  // m to in
      {8, 31, 33, inf, inf},
      {13, 55, 51, -inf, -inf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " from " + std::to_string(c.from) + " to " +
                 std::to_string(c.to) + " value " + std::to_string(c.value));
    const double got = hub->convertByUnit(Q(c.kind), c.value, U(c.from), U(c.to));
    if (isInvalidValue(c.expected)) {
      EXPECT_TRUE(isInvalidValue(got)) << got;
      // Every form refuses it: the unit class itself and the column forms.
      EXPECT_TRUE(isInvalidValue(
          hub->getUnitByQuantity(Q(c.kind))->convertByUnit(c.value, U(c.from), U(c.to))));
      const std::vector<double> column =
          hub->convertByUnit(Q(c.kind), {1.0, c.value}, U(c.from), U(c.to));
      ASSERT_EQ(column.size(), 2u);
      EXPECT_TRUE(std::isfinite(column[0]));
      EXPECT_TRUE(isInvalidValue(column[1]));
    } else {
      EXPECT_DOUBLE_EQ(got, c.expected);
    }
  }

  // A value in its own unit is given back, though its round trip through the base would leave
  // the range of a double.
  EXPECT_EQ(hub->convertByUnit(Q(13), big, U(55), U(55)), big);
  EXPECT_EQ(hub->convertByUnit(Q(8), big, U(33), U(33)), big);
  std::vector<double> column{big, 2.0};
  hub->convertByUnit(Q(13), U(55), U(55), column, column);
  EXPECT_EQ(column, (std::vector<double>{big, 2.0}));

  // The switch of a temperature of 1e308 K to US Engineering (°R) keeps value and unit.
  UnitSystemsDS usEngineering;
  usEngineering.system = UnitSystemType(5);
  double value = big;
  UnitType unit = U(31);
  EXPECT_FALSE(hub->updateValueUnitBySystem(Q(8), usEngineering, value, unit));
  EXPECT_EQ(value, big);
  EXPECT_EQ(unit, 31);
  std::vector<double> values{300.0, big};
  unit = U(31);
  EXPECT_FALSE(hub->updateValueUnitBySystem(Q(8), usEngineering, values, unit));
  EXPECT_EQ(values, (std::vector<double>{300.0, big}));
  EXPECT_EQ(unit, 31);
  // A temperature that fits switches.
  value = 9e307;
  EXPECT_TRUE(hub->updateValueUnitBySystem(Q(8), usEngineering, value, unit));
  EXPECT_DOUBLE_EQ(value, 1.62e308);
  EXPECT_EQ(unit, 33);
}

// A value whose way through the class's base unit passes beyond the range of a double, while
// its result in the new unit lies well inside it, is converted: 1e308 km is 6.2e307 mile, though
// 1e311 m on the way. Expected values are the exact quotients rounded to a double (Python's
// fractions). Every form gives it: by unit, by index and a column.
TEST_F(HubTest, ValuesThatFitTheirNewUnitConvertThoughTheBaseUnitCannotHoldThem) {
  const double big = 1e308;
  hub->setMassDensity(Q(479), 7850.0, U(10));  // core loss: a density in kg/m³
  struct Case {
    int kind, from, to;
    double expected;
  };
  const Case cases[] = {
      {4, 201, 207, 6.21371192237334e+307},        // km to mile, base m
      {26, 11, 16, 1e302},                         // g/cm³ to kg/mm³, base kg/m³
      {165, 37, 38, 1e308},                        // 1/°R to 1/°F, base 1/°C
      {13, 53, 54, 8.333333333333333e+306},        // psf to slug/(s²·in) (lbf/(ft·in)), base Pa
      {63, 563, 564, 4.8919495467307176e+306},     // mW/(mm²·°C) to BTU/(s·ft²·°F)
      {66, 742, 749, 1e305},                       // GH to TH, base H
      {479, 1082, 1084, 1e308},                    // core loss W/g to kW/kg, base W/kg
      {479, 1052, 1053, 1e305},                    // W/cm³ to W/mm³, through W/kg and the density
      {4, 207, 201, 1.609344e308},                 // mile to km, close to the largest double
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " from " + std::to_string(c.from) + " to " +
                 std::to_string(c.to));
    EXPECT_DOUBLE_EQ(hub->convertByUnit(Q(c.kind), big, U(c.from), U(c.to)), c.expected);
    EXPECT_DOUBLE_EQ(hub->convertByUnit(Q(c.kind), -big, U(c.from), U(c.to)), -c.expected);
    UnitBase* cls = hub->getUnitByQuantity(Q(c.kind));
    const int from = cls->GetEnumIndex(U(c.from)), to = cls->GetEnumIndex(U(c.to));
    if (cls->GetTypeByIndex(from) == c.from && cls->GetTypeByIndex(to) == c.to) {  // both listed
      EXPECT_DOUBLE_EQ(hub->convertByUnit(Q(c.kind), big, from, to), c.expected);
    }
    const std::vector<double> column =
        hub->convertByUnit(Q(c.kind), {2.0, big}, U(c.from), U(c.to));
    ASSERT_EQ(column.size(), 2u);
    EXPECT_DOUBLE_EQ(column[1], c.expected);
    // Ordinary values keep the bits of the stored factors.
    EXPECT_EQ(column[0], hub->convertByUnit(Q(c.kind), 2.0, U(c.from), U(c.to)));
  }
  // A value too large for its new unit stays refused: 1e308 mile is 1.6e311 m.
  EXPECT_TRUE(isInvalidValue(hub->convertByUnit(Q(4), big, U(207), U(202))));
  EXPECT_TRUE(isInvalidValue(hub->convertByUnit(Q(4), big, U(201), U(202))));
  EXPECT_TRUE(isInvalidValue(hub->convertByUnit(Q(4), 1.2e308, U(207), U(201))));
  EXPECT_TRUE(isInvalidValue(hub->convertByUnit(Q(479), big, U(1084), U(1081))));
  EXPECT_TRUE(isInvalidValue(hub->convertByUnit(Q(479), big, U(1084), U(1088))));
}

// A value whose way through the class's base unit passes below the normal range of a double
// (1e-307 cF is 1e-297 pF, but 1e-309 F on the way, a subnormal number with a few digits left)
// keeps the digits its result can hold: every pair of converted units of every class gives such
// a small value as it gives 1.0, scaled by the value, to the last two digits, where up to half
// the digits were lost. Results that are no normal number themselves are left out. The absolute
// temperatures differ by offsets and keep them: a tiny kelvin value is -273.15 °C.
TEST_F(HubTest, SmallValuesKeepTheirDigitsThoughTheBaseUnitCannotHoldThem) {
  hub->setMassDensity(Q(479), 7850.0, U(10));  // core losses per volume convert through it
  const std::set<int> absolute{8, 176, 177, 178, 448, 526, 566};
  for (const auto& [cls, kind] : oneKindPerClass()) {
    if (absolute.count(kind)) continue;
    auto* table = dynamic_cast<TableUnit*>(hub->getUnitByQuantity(Q(kind)));
    if (!table) continue;
    std::vector<UnitType> units;
    for (const auto& row : table->table().rows)
      if (table->converts(UnitType(row.unit))) units.push_back(UnitType(row.unit));
    for (UnitType a : units) {
      for (UnitType b : units) {
        const double ratio = hub->convertByUnit(Q(kind), 1.0, a, b);
        for (double v : {1e-300, -3e-306, 1e-307, 2.5e-308}) {
          const double expected = v * ratio;
          if (!std::isnormal(expected)) continue;
          const double got = hub->convertByUnit(Q(kind), v, a, b);
          if (!(std::abs(got - expected) <= 1e-15 * std::abs(expected)))
            ADD_FAILURE() << cls << " " << a << " -> " << b << ": " << v << " gives " << got
                          << ", not " << expected;
        }
      }
    }
  }
  // The column form as well, and the unit class by itself.
  const std::vector<double> column = hub->convertByUnit(Q(20), {1e-307, 2.0}, U(822), U(826));
  ASSERT_EQ(column.size(), 2u);
  EXPECT_DOUBLE_EQ(column[0], 1e-297);
  EXPECT_EQ(column[1], 2e10);
  EXPECT_DOUBLE_EQ(hub->getUnitByQuantity(Q(20))->convertByUnit(1e-307, U(822), U(826)), 1e-297);
  // Offsets stay offsets: no change of scale is taken for an absolute temperature.
  EXPECT_EQ(hub->convertByUnit(Q(8), 1e-300, U(31), U(32)), -273.15);
  EXPECT_EQ(hub->convertByUnit(Q(8), 1e-300, U(32), U(31)), 273.15);
  EXPECT_EQ(hub->convertByUnit(Q(8), -273.15, U(32), U(31)), 0.0);
  // A temperature interval has none: 1e-307 K is 1.8e-307 °F.
  EXPECT_DOUBLE_EQ(hub->convertByUnit(Q(450), 1e-307, U(31), U(34)), 1.8e-307);
}

TEST_F(HubTest, MassDensityForCoreLoss) {
  EXPECT_FALSE(hub->isMassDensityValid(Q(479)));
  // Without a density a loss per volume does not convert (no division by zero or by the
  // unset value).
  EXPECT_TRUE(isInvalidValue(hub->convertByUnit(Q(479), 100.0, U(1051), U(1081))));

  hub->setMassDensity(Q(479), 7.85, U(11));  // g/cm³
  EXPECT_EQ(hub->getUnitByQuantity(Q(479))->getMassDensity(), 7850.0);
  EXPECT_TRUE(hub->isMassDensityValid(Q(479)));
  EXPECT_DOUBLE_EQ(hub->convertByUnit(Q(479), 7850.0, U(1051), U(1081)), 1.0);

  // A unit that is no density unit, a density of 0, NaN or a negative density: no density.
  for (auto [density, unit] : {std::pair{7.85, 421}, std::pair{0.0, 10},
                               std::pair{std::numeric_limits<double>::quiet_NaN(), 10},
                               std::pair{-1.0, 10}, std::pair{dInvalidValue, 10}}) {
    hub->setMassDensity(Q(479), 7.85, U(11));
    hub->setMassDensity(Q(479), density, U(unit));
    EXPECT_EQ(hub->getUnitByQuantity(Q(479))->getMassDensity(), 0.0) << density << " " << unit;
    EXPECT_FALSE(hub->isMassDensityValid(Q(479)));
    EXPECT_TRUE(isInvalidValue(hub->convertByUnit(Q(479), 100.0, U(1051), U(1081))));
  }
  hub->setMassDensity(Q(182), 7.85, U(11));  // no unit class: nothing happens
  EXPECT_FALSE(hub->isMassDensityValid(Q(182)));
}

TEST_F(HubTest, NamesAndUnitNames) {
  EXPECT_EQ(hub->getQuantityTypeByName("Electric Charge"), 10);
  EXPECT_EQ(hub->getQuantityTypeByName("Electric_Charge"), 10);
  EXPECT_EQ(hub->getQuantityTypeByName("  Electric \t Charge "), 10);
  EXPECT_EQ(hub->getQuantityTypeByName("electric charge"), 0);
  EXPECT_EQ(hub->getQuantityName(Q(501)), "Minimum");
  EXPECT_EQ(hub->getQuantityName(Q(502)), "Maximum");
  EXPECT_EQ(hub->getQuantityName(Q(16)), "Acceleration");
  EXPECT_EQ(hub->getUnitTypeByName(Q(16), " m_s^-2 "), 421);
  EXPECT_EQ(hub->getUnitTypeByName(Q(16), "M_S^-2"), 0);
  EXPECT_EQ(hub->getUnitTypeByName(Q(182), "m_s^-2"), 0);
  hub->nameMap.clear();
  hub->initNameUnitMap();
  EXPECT_EQ(hub->nameMap.size(), 286u);
}

TEST_F(HubTest, XmlNamesRoundTrip) {
  // Every XML name of every present unit class finds a unit that carries that same name, and
  // every unit whose decomposition reads as its XML name is found from its ASCII name.
  for (int kind : mainKindsPresent()) {
    auto* table = dynamic_cast<TableUnit*>(hub->getUnitByQuantity(Q(kind)));
    if (!table) continue;
    for (const auto& row : table->table().rows) {
      if (!row.xmlName) continue;
      const UnitType found = hub->getUnitTypeByName(Q(kind), QString::fromUtf8(row.xmlName));
      ASSERT_NE(found, 0) << "kind " << kind << " name " << row.xmlName;
      bool sameName = false;
      for (const auto& other : table->table().rows)
        if (other.unit == found && other.xmlName && std::string(other.xmlName) == row.xmlName)
          sameName = true;
      EXPECT_TRUE(sameName) << "kind " << kind << " name " << row.xmlName;
    }
  }
  for (UnitType unit : hub->getUnitTypesByQuantity(Q(16))) {
    const QString ascii = hub->getAsciiUnitName(Q(16), unit);
    EXPECT_EQ(hub->getUnitTypeByName(Q(16), ascii), unit) << ascii.toStdString();
  }
}

TEST_F(HubTest, TableTexts) {
  EXPECT_EQ(hub->getTableHeaderByQuantity(Q(385)), "Maximum");
  EXPECT_EQ(hub->getTableHeaderByQuantity(Q(384)), "Minimum");
  EXPECT_EQ(hub->getTableHeaderByQuantity(Q(501)), "Minimum");
  EXPECT_EQ(hub->getTableHeaderByQuantity(Q(442)), "Deformation");
  EXPECT_EQ(hub->getTableHeaderByQuantity(Q(3009)), "Unknown Quantity");
  EXPECT_EQ(hub->getTableHeaderByQuantityUnit(Q(16), U(421)),
            QString::fromUtf8("Acceleration (m/s²)"));
  EXPECT_EQ(hub->getTableHeaderByQuantityUnit(Q(16), U(999)), "Acceleration (Unknown Unit)");
  EXPECT_EQ(hub->getTableHeaderByQuantityUnit(Q(466), U(1)), hub->getTableHeaderByQuantity(Q(466)));
  EXPECT_EQ(hub->getTableHeaderByQuantityUnits({Q(16), Q(281)}, {U(421), U(423)}),
            (QStringList{QString::fromUtf8("Acceleration (m/s²)"),
                         QString::fromUtf8("Acceleration X (mm/s²)")}));
  EXPECT_TRUE(
      hub->getTableHeaderByQuantityUnits({Q(16), Q(16), Q(16)}, {U(421), U(421)}).isEmpty());
  EXPECT_TRUE(hub->getTableHeaderByQuantityUnits({}, {}).isEmpty());

  EXPECT_EQ(hub->getTableHeaderByQuantityUnit(Q(111), U(1)), "Relative Permeability");
  EXPECT_EQ(hub->getAsciiUnitName(Q(16), U(421)), "m_s^-2");
  EXPECT_EQ(hub->getAsciiUnitName(Q(16), U(999)), "-");
  EXPECT_TRUE(hub->getAsciiUnitName(Q(182), U(421)).isEmpty());

  EXPECT_EQ(hub->schemaTranslate(Q(4), 1234.5), "1.23 m");
  hub->setSystemUnits("BIN");
  EXPECT_EQ(hub->schemaTranslate(Q(4), 25.4), "1 in");
  hub->setSystemUnits(UnitSystemType(8), U(448), U(302), U(32));
  EXPECT_EQ(hub->schemaTranslate(Q(4), 0.5), "500 um");
  EXPECT_TRUE(hub->schemaTranslate(Q(5), 25.4).isEmpty());
}

// Standard gravity is 9.80665 m/s² by definition, the value on which the kilogram-force and the
// pound-force of the force, pressure and mass classes rest: a pound of mass under standard gravity
// weighs one pound-force, and a kilogram one kilogram-force, in every unit system.
TEST_F(HubTest, StandardGravityIsTheDefinedValue) {
  for (const char* system : {"MKS", "MMKS", "BIN", "BFT", "CMGS"}) {
    SCOPED_TRACE(system);
    hub->setSystemUnits(system);
    const double g =
        hub->convertFromDefaultUnit(Q(16), hub->getConstantValue(StandardGravity), U(421));
    EXPECT_NEAR(g / 9.80665, 1.0, 1e-15);
    const double pound = hub->convertByUnit(Q(6), 1.0, U(266), U(263));             // kg
    EXPECT_NEAR(hub->convertByUnit(Q(12), pound * g, U(361), U(366)), 1.0, 1e-15);  // lbf
    EXPECT_NEAR(hub->convertByUnit(Q(12), 1.0 * g, U(361), U(370)), 1.0, 1e-15);    // kgf
  }
}

TEST_F(HubTest, PhysicalConstants) {
  EXPECT_EQ(hub->getConstantValue(StandardGravity), 9.80665);
  EXPECT_EQ(hub->getConstantValue(FaradayConstant), 96485.3);
  EXPECT_EQ(hub->getConstantValue(AbsoluteZero), -273.15);
  EXPECT_NEAR(hub->getConstantValue(VacuumPermittivity) / 8.854187817e-12, 1.0, 1e-12);
  EXPECT_NEAR(hub->getConstantValue(ElementaryCharge) / 1.602e-19, 1.0, 1e-12);
  // The Stefan-Boltzmann constant from the constants that define the SI, 2 pi^5 k^4/(15 h^3 c^2),
  // to the ten digits it is written with, and the one value that the rest of the system takes.
  const double k = 1.380649e-23, h = 6.62607015e-34, c = 299792458.0, pi = 3.14159265358979324;
  const double sigma = 2 * std::pow(pi, 5) * std::pow(k, 4) / (15 * std::pow(h, 3) * c * c);
  EXPECT_NEAR(hub->getConstantValue(StefanBoltzmannConstant), sigma, 5e-18);
  EXPECT_EQ(hub->getConstantValue(StefanBoltzmannConstant), kStefanBoltzmann);
  hub->setSystemUnits("MMKS");  // W/(mm²·K⁴)
  EXPECT_NEAR(hub->getConstantValue(StefanBoltzmannConstant), 5.670374419e-14, 1e-24);
  hub->setSystemUnits("MKS");
  EXPECT_EQ(hub->getConstantValue(PhysicalConstantType(0)), 0.0);
  EXPECT_EQ(hub->getConstantValue(PhysicalConstantType(10)), 0.0);
  hub->setSystemUnits("MMKS");
  EXPECT_DOUBLE_EQ(hub->getConstantValue(StandardGravity), 9806.65);
  EXPECT_EQ(hub->getConstantValue(FaradayConstant), 96485.3);
  hub->setSystemUnits("BIN");
  EXPECT_EQ(hub->getConstantValue(AbsoluteZero), -459.67);
}

// The absolute zero of the unit choice (in its temperature unit) is exactly 0 K in a solver deck,
// for all 17 systems with kelvin or Celsius, and 0 °R and -459.67 °F to the last bits that the
// Celsius offset leaves (-273.15 °C is 5.7e-14 °R).
TEST_F(HubTest, AbsoluteZeroOfEveryUnitChoiceIsAbsoluteZeroOnEveryScale) {
  for (int system = 1; system <= 17; ++system) {
    for (int temperature : {31, 32}) {
      SCOPED_TRACE("system " + std::to_string(system) + ", temperature " +
                   std::to_string(temperature));
      hub->setSystemUnits(UnitSystemType(system), U(448), U(302), U(temperature));
      const double zero = hub->getConstantValue(AbsoluteZero);
      const UnitType unit = hub->getDefaultUnitType(Q(8));
      EXPECT_EQ(hub->convertByUnit(Q(8), zero, unit, U(31)), 0.0);
      EXPECT_NEAR(hub->convertByUnit(Q(8), zero, unit, U(33)), 0.0, 1e-13);
      EXPECT_NEAR(hub->convertByUnit(Q(8), zero, unit, U(34)), -459.67, 1e-13);
      EXPECT_NEAR(hub->convertByUnit(Q(8), zero, unit, U(32)), -273.15, 1e-13);
    }
  }
}

namespace {
QString detailsXml(UnitsHub* hub, int kind, int unit) {
  QDomDocument doc;
  QDomElement parent = doc.createElement("ParameterDetails");
  doc.appendChild(parent);
  hub->writeXmlDetails(Q(kind), U(unit), doc, parent);
  return doc.toString(-1);
}
}  // namespace

TEST_F(HubTest, MaterialDatabaseUnitElements) {
  EXPECT_EQ(detailsXml(hub, 16, 421),
            "<ParameterDetails><Name>Acceleration</Name><Units><Unit><Name>m</Name></Unit>"
            "<Unit power=\"-2\"><Name>s</Name></Unit></Units></ParameterDetails>");
  EXPECT_EQ(detailsXml(hub, 19, 286),
            "<ParameterDetails><Name>Area</Name><Units><Unit power=\"2\"><Name>in</Name></Unit>"
            "</Units></ParameterDetails>");
  EXPECT_EQ(detailsXml(hub, 166, 901),
            "<ParameterDetails><Name>Enthalpy</Name><Units><Unit><Name>J</Name></Unit>"
            "<Unit power=\"-3\"><Name>m</Name></Unit></Units></ParameterDetails>");
  // A unitless kind: one "Unit" named "-", without a power.
  EXPECT_EQ(detailsXml(hub, 111, 1),
            "<ParameterDetails><Name>Relative Permeability</Name><Units><Unit><Name>-</Name>"
            "</Unit></Units></ParameterDetails>");
  EXPECT_EQ(hub->getAsciiUnitName(Q(111), U(1)), "-");
  EXPECT_EQ(hub->getAsciiUnitName(Q(166), U(901)), "J_m^-3");
  // A unit the class does not decompose: one empty "Unitless".
  EXPECT_EQ(detailsXml(hub, 16, 999),
            "<ParameterDetails><Name>Acceleration</Name><Units><Unitless/></Units>"
            "</ParameterDetails>");
  // Kind 501 is named by its display name, not by the hub's "Minimum"; a kind without a unit
  // class writes nothing.
  EXPECT_EQ(detailsXml(hub, 501, 1),
            "<ParameterDetails><Name>Unknown Quantity</Name><Units><Unit><Name>-</Name>"
            "</Unit></Units></ParameterDetails>");
  EXPECT_EQ(detailsXml(hub, 182, 421), "<ParameterDetails/>");

  // The document reads back: every "Unit" has one "Name".
  QDomDocument doc;
  ASSERT_TRUE(static_cast<bool>(doc.setContent(detailsXml(hub, 16, 421))));
  const QDomNodeList units = doc.elementsByTagName("Unit");
  ASSERT_EQ(units.size(), 2);
  EXPECT_EQ(units.at(0).toElement().firstChildElement("Name").text(), "m");
  EXPECT_EQ(units.at(1).toElement().attribute("power"), "-2");
}
