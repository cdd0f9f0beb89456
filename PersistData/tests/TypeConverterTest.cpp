/*
 * Asks toString<T>() for the names of types and compares them with a fixed table, then collects
 * the names of the base types and requires them all to differ. The table shows the rules: pointer
 * marks and the std namespace disappear, a vector wraps the name of its element, and a wrapped
 * enum is named without its Enum ending.
 */
#include "DistanceUnitsEnum.h"
#include "ClassTypeNames.h"
#include "TypeConverter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using TypeConverter::toString;

TEST(TypeNames, RulesOfTheTable)
{
  // The first member stays a plain pointer so that it can be tested for null. A vector of pointers
  // and a vector of values share one name, as with bool* and bool. vector<void> works because the
  // type is only named, never instantiated.
  const std::pair<const char*, std::string> cases[] = {
    {toString<bool>(), "bool"},
    {toString<unsigned char>(), "unsigned char"},
    {toString<signed char>(), "signed char"},
    {toString<unsigned long>(), "unsigned long"},
    {toString<void>(), "void"},
    {toString<std::string>(), "string"},
    {toString<std::vector<std::string>>(), "vector<string>"},
    {toString<std::vector<unsigned int>>(), "vector<unsigned int>"},
    {toString<std::vector<bool>>(), "vector<bool>"},
    {toString<std::vector<bool*>>(), "vector<bool>"},
    {toString<std::vector<void>>(), "vector<void>"},
    {toString<std::vector<void*>>(), "vector<void>"},
    {toString<Filename>(), "Filename"},
    {toString<Filename*>(), "Filename"},
    {toString<std::vector<Filename>>(), "vector<Filename>"},
    {toString<std::vector<Filename*>>(), "vector<Filename>"},
    {toString<DateTime>(), "DateTime"},
    {toString<Any>(), "Any"},
    {toString<Any*>(), "Any"},
    {toString<DynamicObject*>(), "DynamicObject"},
    {toString<Int64>(), "Int64"},
    {toString<std::vector<UInt64>>(), "vector<UInt64>"},
    {toString<Roverov::Location<double, 2>>(), "LocationType"},
    {toString<Roverov::Location<int, 2>>(), "Roverov::PixelLocation"},
    {toString<std::vector<Roverov::Location<double, 2>>>(), "vector<LocationType>"},
    {toString<std::vector<Roverov::Location<int, 2>>>(), "vector<Roverov::PixelLocation>"},
    {toString<EnumWrapper<DistanceUnitsEnum>>(), "DistanceUnits"},
    {toString<std::vector<EnumWrapper<DistanceUnitsEnum>>>(), "vector<DistanceUnits>"},
  };
  for (const auto& c : cases)
  {
    // Must come first, since building a std::string from null is undefined.
    ASSERT_NE(c.first, nullptr);
    EXPECT_EQ(std::string(c.first), c.second);
  }
  // Compares addresses, not characters: repeated calls must return the same pointer.
  EXPECT_EQ(toString<int>(), toString<int>());
}

// No two base types share a name, and no name carries a pointer mark or a namespace of the
// standard library.
TEST(TypeNames, BaseNamesAreDistinct)
{
  std::vector<std::string> names = {
    toString<bool>(),          toString<char>(),           toString<unsigned char>(),
    toString<signed char>(),   toString<short>(),          toString<unsigned short>(),
    toString<int>(),           toString<unsigned int>(),   toString<long>(),
    toString<unsigned long>(), toString<float>(),          toString<double>(),
    toString<void>(),          toString<std::string>(),    toString<Int64>(),
    toString<UInt64>(),        toString<LocationType>(),   toString<PixelLocationType>(),
    toString<EnumWrapper<DistanceUnitsEnum>>()};
#define KV_COLLECT_NAME(Name) names.push_back(toString<Name>());
  // The list macro applies the given macro to each of its classes and so appends their names to
  // the 19 above. A class added to the list changes the expected total below.
  KV_TYPE_NAME_CLASSES(KV_COLLECT_NAME)
#undef KV_COLLECT_NAME
  EXPECT_EQ(names.size(), 19u + 75u);
  // A set drops duplicates, so the sizes agree only when no name occurs twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& name : names)
  {
    EXPECT_EQ(name.find('*'), std::string::npos) << name;
    EXPECT_EQ(name.find("std::"), std::string::npos) << name;
  }
}
