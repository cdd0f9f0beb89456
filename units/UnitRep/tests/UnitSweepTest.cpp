// Sweeps over every unit class the factory makes: file texts that read back, and temperature
// intervals that convert without offsets.

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "HubFixture.h"
#include "TableUnit.h"
#include "UnitFactory.h"
#include "kvUnitSentinel.h"

using namespace kvUnit;
using kvUnit::Utilities::TableUnit;
using kvUnit::Utilities::UnitBase;
using kvUnit::Utilities::UnitFactory;

namespace {

const kvUnit::Utilities::UnitRow* rowOf(const TableUnit& table, int unit) {
  for (const auto& row : table.table().rows)
    if (row.unit == unit) return &row;
  return nullptr;
}

bool hasDecomposition(const kvUnit::Utilities::UnitRow* row) {
  return row && row->decomposition && *row->decomposition;
}

}  // namespace

// What a material file holds for a value's unit is the text the hub writes for it (its
// components joined); reading the file finds the unit by that text again. A unit that does not
// come back as itself loses its unit on the way through a file.
TEST_F(HubTest, EveryUnitReadsBackFromItsFileText) {
  const std::map<std::string, int> kinds = oneKindPerClass();
  ASSERT_GT(kinds.size(), 70u);
  int checked = 0;
  for (const auto& [cls, kind] : kinds) {
    auto* table = dynamic_cast<TableUnit*>(hub->getUnitByQuantity(Q(kind)));
    ASSERT_NE(table, nullptr) << cls;
    const std::vector<UnitType> listed = hub->getUnitTypesByQuantity(Q(kind));
    // Every unit a user can choose, and every other unit that has components to write.
    std::set<int> units(listed.begin(), listed.end());
    for (const auto& row : table->table().rows)
      if (hasDecomposition(&row)) units.insert(row.unit);
    for (int unit : units) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " unit " + std::to_string(unit));
      const QString written = hub->getAsciiUnitName(Q(kind), U(unit));
      ASSERT_FALSE(written.isEmpty());
      const UnitType found = hub->getUnitTypeByName(Q(kind), written);
      ++checked;
      if (found == unit) continue;
      // A unit outside the list may be a second row of the same unit (same components);
      // finding its twin keeps the value's meaning.
      const bool twin = std::find(listed.begin(), listed.end(), U(unit)) == listed.end() &&
                        hasDecomposition(rowOf(*table, found)) &&
                        std::string(rowOf(*table, found)->decomposition) ==
                            rowOf(*table, unit)->decomposition;
      EXPECT_TRUE(twin) << "written as \"" << written.toStdString() << "\", read back as "
                        << found;
    }
  }
  EXPECT_GT(checked, 700);
}

// A material file holds a value's unit as its place in the quantity's unit list, and the unit
// choice offers that list: a unit listed twice leaves another unit out of the choice and reads
// back from either place as the first.
TEST_F(HubTest, EveryUnitListNamesEachUnitOnce) {
  int kinds = 0;
  for (int kind = 0; kind <= 4000; ++kind) {
    if (!hub->getUnitByQuantity(Q(kind))) continue;
    ++kinds;
    const std::vector<UnitType> listed = hub->getUnitTypesByQuantity(Q(kind));
    std::set<int> seen;
    for (std::size_t i = 0; i < listed.size(); ++i) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " unit " + std::to_string(listed[i]));
      EXPECT_TRUE(seen.insert(listed[i]).second) << "listed twice";
      EXPECT_EQ(hub->getUnitByQuantity(Q(kind))->GetEnumIndex(listed[i]), static_cast<int>(i));
    }
  }
  EXPECT_GT(kinds, 70);
}

// The names that stored files already hold keep finding their units, next to the written texts.
TEST_F(HubTest, StoredAndWrittenNamesBothFindTheUnit) {
  struct Case {
    int kind;
    const char* text;
    int unit;
  };
  const Case cases[] = {
      {19, "hectare^2", 290},          {19, "hectare", 290},
      {122, "in_s^-1_R^-1", 87},       {122, "in^2_s^-2_R^-1", 87},
      {63, "slinch_s^-3_F^-1", 572},   {63, "slug_s^-3_F^-1", 573},
      {894, "kg_um^-1_s^-1", 1306},    {82, "kg/s", 1551},
      {82, "kg_s^-1", 1551},           {1041, "mm_decatonne^-1_s^-2", 1608},
      {1041, "mm_decatone^-1_s^-2", 1608},
      {170, "J_s^-1_m^-2_C^-4", 943},  {170, "W_m^-2_C^-4", 942},
      {16, "m_s^-2", 421},             {16, "m_s^-3", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hub->getUnitTypeByName(Q(c.kind), c.text), c.unit) << c.kind << " " << c.text;
  EXPECT_EQ(hub->getAsciiUnitName(Q(170), U(943)), "J_s^-1_m^-2_C^-4");
}

// Kind 450, the WLF constant C2, is a temperature interval: 51.6 K is 51.6 °C, not -221.55 °C.
// Every other class but the absolute temperature converts without offsets, and a unit per kelvin
// equals the same unit per degree Celsius (per degree Rankine: per degree Fahrenheit).
TEST_F(HubTest, TemperatureIntervalsAndPerDegreeUnitsHaveNoOffsets) {
  struct Case {
    int kind;
    double value;
    int from;
    int to;
    double expected;
  };
  const Case cases[] = {
      {450, 51.6, 31, 32, 51.6},  {450, 51.6, 32, 31, 51.6}, {450, 10.0, 32, 34, 18.0},
      {450, 18.0, 34, 32, 10.0},  {450, 9.0, 33, 31, 5.0},   {450, 0.0, 34, 31, 0.0},
      {448, 0.0, 32, 31, 273.15}, {8, 212.0, 34, 32, 100.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(hub->convertByUnit(Q(c.kind), c.value, U(c.from), U(c.to)), c.expected, 1e-12)
        << c.kind << " " << c.from << " -> " << c.to;
  EXPECT_EQ(hub->getUnitSymbol(Q(450), U(31)), "K");
  EXPECT_EQ(hub->getAsciiUnitName(Q(450), U(34)), "F");
  EXPECT_EQ(hub->getUnitTypeByName(Q(450), "R"), 33);

  const std::set<int> absolute{8, 176, 177, 178, 448, 526, 566};
  // Only the absolute temperatures move 0 °C away from 0 K.
  for (int kind = 0; kind <= 4000; ++kind) {
    if (!hub->getUnitByQuantity(Q(kind))) continue;
    const double zero = hub->convertByUnit(Q(kind), 0.0, U(32), U(31));
    EXPECT_EQ(zero == 273.15, absolute.count(kind) == 1) << "kind " << kind;
  }

  for (const auto& [cls, kind] : oneKindPerClass()) {
    if (absolute.count(kind)) continue;
    const std::vector<UnitType> units = hub->getUnitTypesByQuantity(Q(kind));
    for (UnitType a : units) {
      const QString symbol = hub->getUnitSymbol(Q(kind), a);
      for (UnitType b : units) {
        const double zero = hub->convertByUnit(Q(kind), 0.0, a, b);
        if (zero != 0.0 && !isInvalidValue(zero))
          ADD_FAILURE() << cls << " " << a << " -> " << b << ": 0 gives " << zero;
      }
      for (const auto& [degree, absoluteDegree] :
           {std::pair{"°C", "K"}, std::pair{"°F", "°R"}}) {
        if (!symbol.contains(QString::fromUtf8(degree))) continue;
        QString twin = symbol;
        twin.replace(QString::fromUtf8(degree), QString::fromUtf8(absoluteDegree));
        for (UnitType b : units) {
          if (hub->getUnitSymbol(Q(kind), b) != twin) continue;
          EXPECT_NEAR(hub->convertByUnit(Q(kind), 1.0, a, b), 1.0, 1e-12)
              << cls << " " << symbol.toStdString() << " -> " << twin.toStdString();
        }
      }
    }
  }
}

// Round trips through the hub between every two converted units of every class, the unit rows
// outside the unit lists included: a value taken from one unit into another and back comes back
// to 1e-15 of itself (the few roundings of up to four multiplications), so no factor pair loses
// what its partner puts in; a factor cut to fifteen digits shows. The absolute temperatures come
// back to the same digits of their distance from absolute zero.
TEST_F(HubTest, EveryValueComesBackFromEveryOtherUnitOfItsClass) {
  const std::set<int> absolute{8, 176, 177, 178, 448, 526, 566};
  int pairs = 0;
  for (const auto& [cls, kind] : oneKindPerClass()) {
    auto* table = dynamic_cast<TableUnit*>(hub->getUnitByQuantity(Q(kind)));
    if (!table) continue;
    table->setMassDensity(7850.0);  // core losses per volume convert through a density
    std::vector<UnitType> units;
    for (const auto& row : table->table().rows)
      if (table->converts(UnitType(row.unit))) units.push_back(UnitType(row.unit));
    for (UnitType a : units) {
      for (UnitType b : units) {
        ++pairs;
        for (double v : {1.0, -37.5, 6.02e5, 0.1, 1.0 / 3.0, 7.3e-9, 3.3e12}) {
          const double there = hub->convertByUnit(Q(kind), v, a, b);
          const double back = hub->convertByUnit(Q(kind), there, b, a);
          const double scale = absolute.count(kind) ? std::abs(v) + 500.0 : std::abs(v);
          if (std::abs(back - v) > 1e-15 * scale)
            ADD_FAILURE() << cls << " " << a << " -> " << b << " -> " << a << ": " << v
                          << " comes back as " << back;
        }
      }
    }
  }
  EXPECT_GT(pairs, 9000);  // over 9000 pairs of units
}

// A project switched to another unit choice converts each quantity from the default unit of the
// old choice into that of the new one (updateValueUnitBySystem), and switched back it must hold
// the values it had: for every class, between every two of the 17 systems with kelvin or Celsius
// and with either angle and angular-velocity unit, to 1e-15 (absolute temperatures: of their
// distance from absolute zero). A choice that gives a class no unit (heat generation in US
// Engineering, for one) leaves value and unit as they were and says so.
TEST_F(HubTest, ValuesComeBackAfterASwitchToEveryOtherUnitChoice) {
  const std::set<int> absolute{8, 176, 177, 178, 448, 526, 566};
  std::vector<UnitSystemsDS> choices;
  for (int s = 1; s <= 17; ++s)
    for (int t : {31, 32})
      for (auto [angle, speed] : {std::pair{301, 441}, std::pair{302, 448}})
        choices.push_back({UnitSystemType(s), UnitType(t), UnitType(angle), UnitType(speed)});
  int switches = 0, withoutUnit = 0;
  for (const auto& [cls, kind] : oneKindPerClass()) {
    UnitBase* unit = hub->getUnitByQuantity(Q(kind));
    for (const UnitSystemsDS& from : choices) {
      const UnitType start = unit->getUnitTypeBySystemType(from);
      if (start == UNIT_NONE) continue;
      for (const UnitSystemsDS& to : choices) {
        const UnitType target = unit->getUnitTypeBySystemType(to);
        const std::string what = cls + " from system " + std::to_string(from.system) + " (" +
                                 std::to_string(start) + ") to system " +
                                 std::to_string(to.system) + " (" + std::to_string(target) + ")";
        for (double v : {1.0, 0.1, 1.0 / 3.0, -42.5, 3.3e12}) {
          double value = v;
          UnitType u = start;
          const bool there = hub->updateValueUnitBySystem(Q(kind), to, value, u);
          if (target == UNIT_NONE) {
            ++withoutUnit;
            if (there || value != v || u != start)
              ADD_FAILURE() << what << ": " << v << " became " << value << " in " << u;
            continue;
          }
          ++switches;
          const bool back = hub->updateValueUnitBySystem(Q(kind), from, value, u);
          const double scale = absolute.count(kind) ? std::abs(v) + 500.0 : std::abs(v);
          if (!there || !back || u != start || !(std::abs(value - v) <= 1e-15 * scale))
            ADD_FAILURE() << what << " and back: " << v << " came back as " << value << " in "
                          << u << (there && back ? "" : " (a switch failed)");
        }
      }
    }
  }
  EXPECT_GT(switches, 1000000);
  EXPECT_GT(withoutUnit, 0);
}
