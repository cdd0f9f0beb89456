// Enumeration values over lists of names.

#include <gtest/gtest.h>

#include "AppEnumeration.h"
#include "ExceptionHandler.h"

using Obj::AppEnumeration;

// Checks an enumeration value over a list of names, first with a borrowed, null-terminated array
// and then with lists the value owns. An index out of range is refused or makes the value invalid,
// and an unknown name falls back to index 0.
TEST(AppEnumeration, BorrowedListsAndRanges) {
  static const char* names[] = {"Low", "Mid", "High", nullptr};
  AppEnumeration value(names, "High");
  EXPECT_EQ(value.getInt(), 2);
  EXPECT_STREQ(value.get_character(), "High");
  try {
    value.set_value(3, true);
    ADD_FAILURE() << "no exception";
  } catch (const Viraz::ExceptionWrongValue& error) {
    EXPECT_STREQ(error.what(), "Out of range");
  }
  EXPECT_EQ(value.getInt(), 2);
  // Without the check flag the same index throws nothing but leaves the value invalid: index -1
  // and no name.
  value.set_value(3, false);
  EXPECT_FALSE(value.is_valid());
  EXPECT_EQ(value.getInt(), -1);
  EXPECT_EQ(value.get_character(), nullptr);
  // Indices beyond what an int holds stay out of range, whatever their low bits.
  for (const long outside : {4294967296L, 4294967298L, -4294967295L, -1L}) {
    // Cut to 32 bits, the first three would become 0, 2 and 1, all valid indices.
    value.set_value(outside, false);
    EXPECT_FALSE(value.is_valid()) << outside;
    EXPECT_EQ(value.get_character(), nullptr) << outside;
  }
  EXPECT_FALSE(value.contains("Low"));
  EXPECT_FALSE(value == "Low");
  value.set_value("Mid");
  EXPECT_TRUE(value.isValue("Mid"));
  EXPECT_TRUE(value.contains("High"));
  value.set_value("Nothing");
  EXPECT_EQ(value.getInt(), 0);
  EXPECT_EQ(AppEnumeration(names, nullptr).getInt(), 0);

  AppEnumeration copy(value);
  // The copy shares the borrowed array, which must therefore outlive both.
  EXPECT_EQ(copy.get_enums(), names);
}

TEST(AppEnumeration, OwnedListsFollowTheCurrentName) {
  AppEnumeration value;
  EXPECT_FALSE(value.is_valid());
  EXPECT_TRUE(value.get_enum_list().empty());
  EXPECT_FALSE(value.contains("x"));
  value.set_enums(std::vector<std::string>{"a", "b", "c"});
  value.set_value("c");
  value.set_enums(std::vector<std::string>{"c", "d"});
  // The name "c" is kept, so its index moves from 2 to 0.
  EXPECT_EQ(value.getInt(), 0);
  value.set_value("d");
  value.set_enums(std::vector<std::string>{"x"});
  EXPECT_EQ(value.getInt(), 0);
  EXPECT_STREQ(value.get_character(), "x");

  auto* source = new AppEnumeration("single");
  AppEnumeration copy;
  copy = *source;
  // The copy must own its text to survive this.
  delete source;
  EXPECT_STREQ(copy.get_character(), "single");
  AppEnumeration other("single");
  EXPECT_TRUE(copy == other);
  AppEnumeration invalid;
  // Two invalid values are not equal.
  EXPECT_FALSE(invalid == AppEnumeration());
  copy.destory_enum();
  EXPECT_FALSE(copy.is_valid());
  EXPECT_EQ(copy.find_max_value(), -1);
}
