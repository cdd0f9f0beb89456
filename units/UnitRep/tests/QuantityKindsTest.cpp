/*
 * Pins down what a quantity kind's number leads to: its display name, the kind that a typed name
 * finds, the unit class made by the factory and the base-unit group. These answers need not agree:
 * kind 501 has a unit class but no display name, and kind 466 has a group but no unit class. The
 * totals are counted over whole number ranges, so an added or removed kind can show up even when
 * no listed case mentions it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Acceleration.h"
#include "Angle.h"
#include "BaseUnitGroups.h"
#include "Dimensionless.h"
#include "Energy.h"
#include "HubFixture.h"
#include "UnitFactory.h"

using namespace kvUnit;
using namespace kvUnit::Utilities;

TEST(QuantityKinds, DisplayNames) {
  struct Case {
    int kind;
    const char* name;
  };
  const Case cases[] = {{0, "Unknown Quantity"},
                        {-1, "Unknown Quantity"},
                        {3009, "Unknown Quantity"},
                        {501, "Unknown Quantity"},
                        {276, "Unknown Quantity"},
                        {392, "Angle"},
                        {2003, "Capacitance"},
                        {20, "Capacitance"},
                        {207, "Young's Modulus"},
                        {3008, "Atoms"},
                        {1, "Angle"},
                        {79, "Magnetic Permeability"}};
  for (const Case& c : cases) EXPECT_EQ(getQuantityName(Q(c.kind)), c.name) << c.kind;
  // 898 kinds carry a name, 746 distinct texts among them.
  int named = 0;
  // Kinds may share a text, as 1 and 392 share "Angle", so the set stays smaller than the count
  // and a display name alone does not identify a kind.
  std::set<QString> texts;
  for (int kind = -5; kind <= 3100; ++kind) {
    const QString name = getQuantityName(Q(kind));
    if (name == "Unknown Quantity") continue;
    ++named;
    texts.insert(name);
  }
  EXPECT_EQ(named, 898);
  EXPECT_EQ(texts.size(), 746u);
  EXPECT_EQ(kvqYoungsModulus, 207);
  EXPECT_EQ(kvqAngle_392, 392);
}

TEST(QuantityKinds, NameMap) {
  // The stale entry proves that initNameUnitMap drops old content before filling the map; the
  // second call below must then reproduce the same map.
  std::map<std::string, kvQuantity> map{{"stale", Q(5)}};
  initNameUnitMap(map);
  EXPECT_EQ(map.size(), 286u);
  EXPECT_EQ(map.count("stale"), 0u);
  const auto first = map;
  initNameUnitMap(map);
  EXPECT_EQ(map, first);
  // Every key but two is the display name of the kind it finds, and no two keys find one kind.
  std::set<int> kinds;
  for (const auto& [key, kind] : map) {
    EXPECT_TRUE(kinds.insert(kind).second) << key;
    // "Permeability" finds kind 79, whose display name is "Magnetic Permeability", so such a key
    // has to skip the comparison.
    if (key != "Permeability" && key != "MassFlow") {
      EXPECT_EQ(getQuantityName(kind).toStdString(), key);
    }
  }
}

TEST_F(HubTest, LookupByName) {
  struct Case {
    const char* text;
    int kind;
  };
  // A failed lookup gives 0. Outer spaces are ignored and an underscore can stand for a space, so
  // " Young's_Modulus " finds 207; letter case counts, and the doubled underscore in "Force__X"
  // finds nothing.
  const Case cases[] = {{"Angle", 1},
                        {"Electric Displacement", 414},
                        {"Deformation", 442},
                        {"Heat Generation", 181},
                        {"Strain Rate", 516},
                        {"Poynting Vector", 2007},
                        {"Acceleration X", 281},
                        {"Force X", 287},
                        {"Strain Compressive X", 361},
                        {"Strain Compressive Y", 362},
                        {"Strain Compressive Z", 363},
                        {"Mass Flow", 0},
                        {"MassFlow", 82},
                        {"Magnetic Permeability", 0},
                        {"Permeability", 79},
                        {" Young's_Modulus ", 207},
                        {"young's modulus", 0},
                        {"Force__X", 0},
                        {"Minimum", 0},
                        {"Nu_tilde", 0},
                        {"", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(hub->getQuantityTypeByName(QString::fromUtf8(c.text)), c.kind) << c.text;
}

TEST(UnitFactory, KindsAndClasses) {
  for (int kind : {0, -1, 3009, 182, 284, 466, 931})
    EXPECT_EQ(UnitFactory::Create(Q(kind)), nullptr);
  for (int kind : {16, 281, 282, 283, 390, 391}) {
    std::unique_ptr<UnitBase> unit(UnitFactory::Create(Q(kind)));
    // dynamic_cast gives null for a null pointer as well as for an object of another class, so a
    // kind without a unit class fails here instead of crashing.
    EXPECT_NE(dynamic_cast<Acceleration*>(unit.get()), nullptr) << kind;
  }
  for (int kind : {1, 392, 393, 760, 913, 914, 915, 1028, 1033}) {
    std::unique_ptr<UnitBase> unit(UnitFactory::Create(Q(kind)));
    EXPECT_NE(dynamic_cast<Angle*>(unit.get()), nullptr) << kind;
  }
  for (int kind : {11, 386, 387, 737, 786, 788, 910, 912, 3004, 3007}) {
    std::unique_ptr<UnitBase> unit(UnitFactory::Create(Q(kind)));
    EXPECT_NE(dynamic_cast<Energy*>(unit.get()), nullptr) << kind;
  }
  // The unitless kinds, including 501 and 502 (named by the hub only).
  int unitless = 0;
  for (int kind = -1; kind <= 3100; ++kind) {
    std::unique_ptr<UnitBase> unit(UnitFactory::Create(Q(kind)));
    if (dynamic_cast<Dimensionless*>(unit.get())) ++unitless;
  }
  EXPECT_EQ(unitless, 484);
  for (int kind : {501, 502, 318, 3001}) {
    std::unique_ptr<UnitBase> unit(UnitFactory::Create(Q(kind)));
    EXPECT_NE(dynamic_cast<Dimensionless*>(unit.get()), nullptr) << kind;
  }

  // Two calls for one kind must give separate objects, each owned by its caller. Both are alive
  // when the addresses are compared, and b must still convert after a is destroyed.
  std::unique_ptr<UnitBase> a(UnitFactory::Create(Q(16)));
  std::unique_ptr<UnitBase> b(UnitFactory::Create(Q(16)));
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a.get(), b.get());
  a.reset();
  EXPECT_EQ(b->convertByUnit(9.8, U(421), U(423)), 9800.0);
}

TEST(BaseUnitGroups, ListsAndGroups) {
  EXPECT_EQ(getUnitBases(),
            (std::vector<BaseUnitGroup>{BaseUnits, CommonUnits, MechanicalUnits, ThermalUnits,
                                        ElectricalUnits, MagneticUnits, FluidUnits}));
  for (int g : {0, 8, -1}) EXPECT_EQ(getUnitBaseName(BaseUnitGroup(g)), "Undefined BaseUnit");
  EXPECT_EQ(getUnitBaseName(FluidUnits), "FluidUnits");
  EXPECT_TRUE(getGroupUnits(BaseUnitGroup(0)).empty());
  EXPECT_TRUE(getGroupUnits(BaseUnitGroup(8)).empty());
  EXPECT_EQ(getGroupUnits(BaseUnits),
            (std::vector<kvQuantity>{Q(1), Q(3), Q(4), Q(6), Q(8), Q(9)}));
  EXPECT_EQ(getGroupUnits(CommonUnits).back(), 11);
  struct Case {
    int kind;
    int group;
  };
  // Having a group does not mean being listed in it: 176 and 177 belong to group 1, yet the
  // BaseUnits list checked above holds only 1, 3, 4, 6, 8 and 9.
  const Case cases[] = {{0, 0},   {2, 0},    {3009, 0}, {176, 1},  {177, 1}, {8, 1},
                        {384, 0}, {59, 4},   {275, 2},  {1039, 7}, {388, 0}, {390, 3},
                        {466, 5}, {1053, 3}, {2007, 5}, {479, 6}};
  for (const Case& c : cases) EXPECT_EQ(getUnitBaseGroup(Q(c.kind)), c.group) << c.kind;

  // The checks above use free functions and need no hub. This test runs without the HubTest
  // fixture, so it creates the hub itself and destroys it at the end; a failed EXPECT does not
  // stop the test, so destruct() is still reached.
  UnitsHub::initialize();
  EXPECT_EQ(UnitsHub::_pcSingleton->getUnitBaseGroup(Q(59)), 4);
  EXPECT_EQ(UnitsHub::_pcSingleton->getGroupUnits(FluidUnits).size(), 2u);
  EXPECT_EQ(UnitsHub::_pcSingleton->getUnitBases().size(), 7u);
  EXPECT_EQ(UnitsHub::_pcSingleton->getUnitBaseName(BaseUnits), "BaseUnits");
  UnitsHub::destruct();
}
