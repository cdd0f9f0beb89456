/*
 * Pins what the unit classes answer, with Acceleration as the sample table class and a plain
 * UnitBase for the defaults beneath it. A value goes from its unit to the base unit and on to the
 * target by stored factors, while list positions, XML names and unit systems are other ways of
 * reaching a unit number. In the table class the kinds of failure differ: a unit type without a
 * conversion gives the unset value, a bad list position gives 0.0, and an unknown name or system
 * gives unit 0.
 */
#include <gtest/gtest.h>

#include <bit>

#include "Acceleration.h"

using namespace kvUnit;
using kvUnit::Utilities::Acceleration;

TEST(TableUnit, ConvertsThroughTheBaseWithStoredFactors) {
  Acceleration a;
  EXPECT_EQ(a.convertByUnit(1.0, UnitType(421), UnitType(422)), 100.0);
  EXPECT_EQ(a.convertByUnit(1.0, UnitType(422), UnitType(421)), 0.01);
  EXPECT_EQ(a.convertByUnit(1.0, UnitType(421), UnitType(421)), 1.0);
  // No shortcut for equal units: both stored factors apply.
  EXPECT_EQ(a.convertByUnit(1.0, UnitType(425), UnitType(425)), 1.0 * 0.0254 * 39.370078740157480);
  // The flag turns the direction round: without it the value leaves m/s², with true it comes back
  // to it.
  EXPECT_EQ(a.ms2_To_ins2(1.0), 39.370078740157480);
  EXPECT_EQ(a.ms2_To_ins2(1.0, true), 0.0254);
}

TEST(TableUnit, UnknownUnitsAndTheUnsetValue) {
  Acceleration a;
  const double unset = dInvalidValue;
  EXPECT_TRUE(isInvalidValue(a.convertByUnit(unset, UnitType(421), UnitType(422))));
  // The unset value wins over unknown units: it comes back even from unit 0 to unit 0.
  EXPECT_TRUE(isInvalidValue(a.convertByUnit(unset, UnitType(0), UnitType(0))));
  EXPECT_TRUE(isInvalidValue(a.convertByUnit(1.0, UnitType(421), UnitType(430))));
  EXPECT_TRUE(isInvalidValue(a.convertByUnit(1.0, UnitType(430), UnitType(422))));
  // The list holds nine units, so position 9 is the first one past the end.
  EXPECT_EQ(a.convertByUnit(1.0, 0, 9), 0.0);
  EXPECT_EQ(a.convertByUnit(1.0, -1, 0), 0.0);
  EXPECT_EQ(a.getUnitSymbol(UnitType(0)), "Unknown Unit");
  EXPECT_EQ(a.getUnitSymbol(UnitType(428)), QString::fromUtf8("cm/µs²"));
}

TEST(TableUnit, VectorFormsAndXmlNames) {
  Acceleration a;
  std::vector<double> out{7, 8, 9};
  a.convertByUnit(-1, 0, std::vector<double>{1, 2}, out);
  EXPECT_EQ(out, (std::vector<double>{0, 0}));
  std::vector<double> same{1, 2};
  // One vector as both source and target ends up empty, so a caller must pass a separate target to
  // get results.
  a.convertByUnit(UnitType(421), UnitType(422), same, same);
  EXPECT_TRUE(same.empty());

  EXPECT_EQ(a.getUnitTypeByXmlName("mm_ns^-2"), 429);
  EXPECT_EQ(a.getUnitTypeByXmlName("MM_NS^-2"), 0);
  EXPECT_EQ(a.getUnitTypeByXmlName("m_s^-2 "), 0);
  std::vector<std::string> names{"x"};
  std::vector<int> powers{5};
  // An unknown unit leaves both vectors alone; a known one replaces their contents, so "x" and 5
  // are gone below.
  a.getUnitsForXml(UnitType(999), names, powers);
  EXPECT_EQ(names, std::vector<std::string>{"x"});
  a.getUnitsForXml(UnitType(429), names, powers);
  EXPECT_EQ(names, (std::vector<std::string>{"mm", "ns"}));
  EXPECT_EQ(powers, (std::vector<int>{1, -2}));
}

TEST(TableUnit, ListsAndSystems) {
  Acceleration a;
  EXPECT_EQ(a.GetEnumIndex(UnitType(427)), 1);
  // Position 0 is also the answer for a unit that is not listed.
  EXPECT_EQ(a.GetEnumIndex(UnitType(5)), 0);
  EXPECT_EQ(a.GetTypeByIndex(9), 0);
  UnitSystemsDS s;
  s.system = UnitSystemType(4);
  EXPECT_EQ(a.getUnitTypeBySystemType(s), 425);
  s.system = UnitSystemType(18);
  EXPECT_EQ(a.getUnitTypeBySystemType(s), 0);
  EXPECT_EQ(a.getUnitSymbolBySystem(s), "Unknown Unit");
  auto enums = a.getUnitEnums();
  ASSERT_EQ(enums.size(), 10u);
  EXPECT_EQ(enums.back(), nullptr);
  EXPECT_STREQ(enums[0], "m/s²");
  // The caller owns the strings; delete[] on the closing null pointer does nothing.
  for (const char* e : enums) delete[] e;
}

TEST(UnitBase, BaseAnswersAndStringArrays) {
  kvUnit::Utilities::UnitBase base;
  UnitSystemsDS s;
  EXPECT_EQ(base.getUnitTypeBySystemType(s), 0);
  EXPECT_TRUE(base.getUnitSymbol(UnitType(421)).isEmpty());
  EXPECT_EQ(base.convertByUnit(2.0, UnitType(1), UnitType(1)), 0.0);
  EXPECT_EQ(base.convertByUnit(2.0, 0, 0), 0.0);
  std::vector<double> out{3.0};
  // The base leaves the target as it was, where the table class overwrites it.
  base.convertByUnit(UnitType(1), UnitType(1), std::vector<double>{1.0}, out);
  EXPECT_EQ(out, std::vector<double>{3.0});
  EXPECT_EQ(base.getUnitTypeByXmlName("m"), 0);
  EXPECT_EQ(base.getMassDensity(), 0.0);

  // An empty list: index 0 for every unit, only the null pointer from getUnitEnums.
  EXPECT_EQ(base.GetEnumIndex(UnitType(5)), 0);
  EXPECT_EQ(base.GetTypeByIndex(0), 0);
  EXPECT_EQ(base.getUnitEnums(), std::vector<const char*>{nullptr});
  base.setUnitTypes(base.getUnitTypes());
  EXPECT_TRUE(base.getUnitTypes().empty());

  const char* in[] = {"m/s²", ""};
  const char** copy = kvUnit::Utilities::UnitBase::AllocateAndDeepCopy(in, 2);
  EXPECT_STREQ(copy[0], "m/s²");
  EXPECT_NE(copy[0], in[0]);
  EXPECT_STREQ(copy[1], "");
  kvUnit::Utilities::UnitBase::DeallocateArr2(copy, 2);
  kvUnit::Utilities::UnitBase::DeallocateArr2(
      kvUnit::Utilities::UnitBase::AllocateAndDeepCopy(in, 0), 0);
  EXPECT_THROW(kvUnit::Utilities::UnitBase::AllocateAndDeepCopy(in, -1), std::bad_array_new_length);
}

TEST(TableUnit, FactorChains) {
  using kvUnit::Utilities::Factor;
  // Applied left to right, so the bits are those of the stored sequence.
  EXPECT_EQ(Factor({3.0, 0.1}).apply(1.0), 1.0 * 3.0 * 0.1);
  EXPECT_FALSE(Factor::none().converts());
  EXPECT_THROW(Factor({1.0, 2.0, 3.0, 4.0, 5.0}), std::length_error);
}
