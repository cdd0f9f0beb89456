/*
 * Pins down what DataVariant promises about the value it holds: who owns it, when it may be
 * replaced, and what counts as equal. A variant owns its own copy, so changes to the source or to
 * another variant don't show through, while swap exchanges the held objects themselves. Reading
 * text replaces the value only after the text was accepted, and casts and comparisons go by exact
 * type without converting. The later tests cover kinds with rules of their own: dynamic objects,
 * the shared empty result, and file names and dates, whose objects depend on services the fixture
 * installs.
 */
#include "VariantTestSupport.h"

#include "DataValueWrapper.h"
#include "DataVariant.h"
#include "DynamicObjectAdapter.h"
#include "EnumWrapper.h"
#include "Int64.h"
#include "Location.h"
#include "WindowTypeEnum.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

TEST_F(VariantTest, EmptyVariantHoldsNothing)
{
  DataVariant empty;
  EXPECT_FALSE(empty.isValid());
  // An empty variant still answers questions about its type, with void, so callers may ask without
  // checking isValid() first.
  EXPECT_TRUE(empty.getType() == typeid(void));
  EXPECT_EQ(empty.getTypeName(), "void");
  EXPECT_EQ(empty.getPointerToValueAsVoid(), nullptr);
  DataVariant::Status status;
  // Being empty is a proper state: the text is "" with status OK, not FAILED.
  EXPECT_EQ(empty.toXmlString(&status), "");
  EXPECT_TRUE(status.isValid());
  EXPECT_EQ(status, DataVariant::STATUS_OK);
  EXPECT_EQ(empty.toDisplayString(&status), "");
  EXPECT_EQ(status, DataVariant::STATUS_OK);

  EXPECT_TRUE(empty == DataVariant());
  // Both orders are checked because the left operand decides how the comparison runs.
  EXPECT_FALSE(empty == DataVariant(1));
  EXPECT_FALSE(DataVariant(1) == empty);

  DataVariant copy(empty);
  DataVariant assigned(3);
  // Assigning an empty variant drops the 3 that was held.
  assigned = empty;
  DataVariant swapped;
  swapped.swap(copy);
  EXPECT_FALSE(copy.isValid());
  EXPECT_FALSE(assigned.isValid());
  EXPECT_FALSE(swapped.isValid());
  EXPECT_TRUE(mReports.empty());
}

TEST_F(VariantTest, CopiesAreIndependentAndSwapMovesValues)
{
  DataVariant original(std::string("alpha"));
  DataVariant copy(original);
  *dv_cast<std::string>(copy) = "beta";
  EXPECT_EQ(*dv_cast<std::string>(original), "alpha");

  // Self-assignment must not release the held string before it has been copied.
  DataVariant& self = original;
  original = self;
  ASSERT_TRUE(original.isValid());
  EXPECT_EQ(*dv_cast<std::string>(original), "alpha");

  // The address of the held object tells an exchange from a copy, which equal contents could not.
  void* before = original.getPointerToValueAsVoid();
  DataVariant other(2.5);
  original.swap(other);
  EXPECT_EQ(other.getPointerToValueAsVoid(), before); // exchanged, not copied
  EXPECT_EQ(*dv_cast<double>(original), 2.5);
}

TEST_F(VariantTest, CastsNeedTheExactType)
{
  DataVariant five(5);
  EXPECT_EQ(five.getTypeName(), "int");
  ASSERT_NE(dv_cast<int>(five), nullptr);
  EXPECT_EQ(*dv_cast<int>(five), 5);
  // No conversion takes place: 5 would fit a long or an unsigned int, but the cast still gives
  // null.
  EXPECT_EQ(dv_cast<long>(five), nullptr);
  EXPECT_EQ(dv_cast<unsigned int>(five), nullptr);
  // A null variant pointer is allowed and gives a null result.
  EXPECT_EQ(dv_cast<int>(static_cast<DataVariant*>(nullptr)), nullptr);

  // The type matches, so the fallback 9 is ignored and nothing is reported.
  EXPECT_EQ(dv_cast_with_verification<int>(five, 9), 5);
  EXPECT_TRUE(mReports.empty());
  // On a mismatch the caller gets the fallback and a report naming the type actually held, which
  // is "void" for an empty variant.
  EXPECT_EQ(dv_cast_with_verification<long>(five, 7L), 7L);
  EXPECT_EQ(dv_cast_with_verification<std::string>(DataVariant(), "fallback"), "fallback");
  EXPECT_EQ(messages(), (std::vector<std::string>{
                          "Invalid dv_cast when provided variant is of type int",
                          "Invalid dv_cast when provided variant is of type void"}));
}

TEST_F(VariantTest, ReadingTextReplacesTheValueOnlyOnSuccess)
{
  DataVariant value(5);
  // An unknown type name gives UNSUPPORTED and a report; a known type with unreadable text gives
  // FAILED. Neither touches the value 5.
  EXPECT_EQ(value.fromXmlString("integer", "12"), DataVariant::STATUS_UNSUPPORTED);
  EXPECT_EQ(messages(), (std::vector<std::string>{
                          "DataVariantFactory::createWrapper given unknown object type: 'integer'"}));
  EXPECT_EQ(value.fromXmlString("int", "abc"), DataVariant::STATUS_FAILED);
  EXPECT_EQ(value.fromDisplayString("int", ""), DataVariant::STATUS_FAILED);
  EXPECT_EQ(*dv_cast<int>(value), 5);

  DataVariant::Status status = value.fromXmlString("int", "12");
  EXPECT_TRUE(status.isValid());
  EXPECT_EQ(status, DataVariant::STATUS_OK);
  EXPECT_EQ(*dv_cast<int>(value), 12);

  // The kind can change, by readable or by run-time type name.
  EXPECT_EQ(value.fromXmlString("double", "2.5"), DataVariant::STATUS_OK);
  EXPECT_EQ(*dv_cast<double>(value), 2.5);
  // 300 does not fit an unsigned char, so the read fails; the next line shows that 255, the
  // largest value, is accepted.
  EXPECT_EQ(value.fromXmlString(typeid(unsigned char).name(), "300"), DataVariant::STATUS_FAILED);
  EXPECT_EQ(value.fromXmlString(typeid(unsigned char).name(), "255"), DataVariant::STATUS_OK);
  EXPECT_EQ(*dv_cast<unsigned char>(value), 255);
}

TEST_F(VariantTest, EqualityFollowsTheHeldType)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case
  {
    const char* what;
    DataVariant left;
    DataVariant right;
    bool equal;
  };
  // Equal numbers in different C++ types are unequal, even where the types have the same size, as
  // with int and unsigned int. Within one type the type's own rules apply: NaN differs from
  // itself, 0.0 equals -0.0, a location's third component is ignored, and a colour's fourth one
  // counts.
  const std::vector<Case> cases = {
    {"int and int", DataVariant(5), DataVariant(5), true},
    {"int and unsigned int", DataVariant(5), DataVariant(5u), false},
    {"long and Int64", DataVariant(7L), DataVariant(Int64(7)), false},
    {"unsigned long and UInt64", DataVariant(7UL), DataVariant(UInt64(7)), false},
    {"NaN and NaN", DataVariant(nan), DataVariant(nan), false},
    {"0 and -0", DataVariant(0.0), DataVariant(-0.0), true},
    {"locations differing in the third component", DataVariant(LocationType(1, 2, 3)),
     DataVariant(LocationType(1, 2, 4)), true},
    {"locations differing in y", DataVariant(LocationType(1, 2)), DataVariant(LocationType(1, 3)),
     false},
    {"two invalid enumerations",
     DataVariant(EnumWrapper<WindowTypeEnum>()),
     [] {
       // The stored value is set while the wrapper stays invalid. Two invalid enumerations are
       // equal whatever value lies underneath.
       EnumWrapper<WindowTypeEnum> invalid;
       invalid.mValue = WINDOW_TYPE_TOOLBAR;
       return DataVariant(invalid);
     }(),
     true},
    {"invalid and valid enumeration", DataVariant(EnumWrapper<WindowTypeEnum>()),
     DataVariant(EnumWrapper<WindowTypeEnum>(WINDOW_TYPE_WORKSPACE_WINDOW)), false},
    {"equal int vectors", DataVariant(std::vector<int>{1, 2}), DataVariant(std::vector<int>{1, 2}),
     true},
    {"int and unsigned int vectors", DataVariant(std::vector<int>{1, 2}),
     DataVariant(std::vector<unsigned int>{1, 2}), false},
    {"vectors of different length", DataVariant(std::vector<int>{1}),
     DataVariant(std::vector<int>{1, 2}), false},
    {"empty vectors", DataVariant(std::vector<double>()), DataVariant(std::vector<double>()), true},
    {"bool vectors", DataVariant(std::vector<bool>{true, false}),
     DataVariant(std::vector<bool>{true, true}), false},
    {"strings", DataVariant(std::string("a")), DataVariant(std::string("a")), true},
    {"colours", DataVariant(ColorType(1, 2, 3)), DataVariant(ColorType(1, 2, 3, 4)), false},
  };
  for (const Case& c : cases)
  {
    // Without this check, a pair expected to be unequal could pass merely because one side was
    // empty.
    ASSERT_TRUE(c.left.isValid()) << c.what;
    ASSERT_TRUE(c.right.isValid()) << c.what;
    EXPECT_EQ(c.left == c.right, c.equal) << c.what;
  }
  DataVariant notANumber(nan);
  // A copy of a NaN doesn't equal its source, so == can't serve to confirm that a copy worked for
  // such values.
  EXPECT_FALSE(notANumber == DataVariant(notANumber));
}

TEST_F(VariantTest, DynamicObjectsHaveNoTextAndNoComparison)
{
  DynamicObjectAdapter tree;
  DataVariant one(tree);
  DataVariant two(tree);
  EXPECT_EQ(one.getTypeName(), "DynamicObject");
  // A comparison that can't be answered throws instead of returning false, even for two variants
  // made from the same object.
  EXPECT_THROW(one == two, DataVariant::UnsupportedOperation);
  // The left operand refuses before the types are compared, so the int on the right makes no
  // difference.
  EXPECT_THROW(one == DataVariant(1), DataVariant::UnsupportedOperation);
  try
  {
    (void)(one == two);
  }
  catch (const DataVariant::UnsupportedOperation& e)
  {
    EXPECT_STREQ(e.what(), "DynamicObject doesn't support comparison");
  }
  // As the right operand it is simply of another type.
  EXPECT_FALSE(DataVariant(1) == one);

  DataVariant::Status status;
  EXPECT_EQ(one.toXmlString(&status), "");
  // UNSUPPORTED says that the kind has no text at all, whereas FAILED is about one particular
  // value or text.
  EXPECT_EQ(status, DataVariant::STATUS_UNSUPPORTED);
  EXPECT_EQ(one.toDisplayString(&status), "");
  EXPECT_EQ(status, DataVariant::STATUS_UNSUPPORTED);
  EXPECT_EQ(one.fromXmlString("DynamicObject", "anything"), DataVariant::STATUS_UNSUPPORTED);
  EXPECT_EQ(one.getTypeName(), "DynamicObject");
}

TEST_F(VariantTest, TheEmptyLookupResultCannotBeFilled)
{
  // The result is a modifiable reference, so a caller could try to write through it. Each way of
  // doing so must be refused, or later lookups that find nothing would return a value.
  DataVariant& empty = DataVariant::emptyResult();
  DataVariant mine(42);

  empty = mine;
  EXPECT_FALSE(empty.isValid());
  empty.swap(mine);
  EXPECT_FALSE(empty.isValid());
  // Swapping is tried from both sides, since the protected variant can be either the object or the
  // argument.
  mine.swap(empty);
  EXPECT_FALSE(empty.isValid());
  ASSERT_TRUE(mine.isValid());
  EXPECT_EQ(*dv_cast<int>(mine), 42); // the caller's value stays where it was
  // "3" is a good int, so the refusal comes from the target and not from the text.
  EXPECT_EQ(empty.fromXmlString("int", "3"), DataVariant::STATUS_FAILED);
  EXPECT_FALSE(empty.isValid());
  empty = DataVariant(8);
  EXPECT_FALSE(empty.isValid());
  // Two assignments, two swaps and one read were refused, each with one report.
  EXPECT_EQ(mReports.size(), 5u);
}

TEST_F(VariantTest, FileNamesAreCopiedIn)
{
  DataVariant fresh("Filename", nullptr, true);
  ASSERT_TRUE(fresh.isValid());
  DataVariant::Status status;
  EXPECT_EQ(fresh.toDisplayString(&status), "");
  EXPECT_EQ(status, DataVariant::STATUS_OK);

  VariantTestFilename callers;
  callers.setFullPathAndName("/data/run 1/case.kvdb");
  DataVariant held(callers); // a derived class travels as Filename
  EXPECT_EQ(held.getTypeName(), "Filename");
  // Changing the caller's object afterwards must not reach the held one.
  callers.setFullPathAndName("/elsewhere");
  ASSERT_NE(dv_cast<Filename>(held), nullptr);
  EXPECT_EQ(dv_cast<Filename>(held)->getFullPathAndName(), "/data/run 1/case.kvdb");
  EXPECT_EQ(held.toXmlString(&status), "/data/run 1/case.kvdb");
  EXPECT_EQ(status, DataVariant::STATUS_OK);

  DataVariant same("Filename", nullptr, true);
  EXPECT_EQ(same.fromXmlString("Filename", "/data/run 1/case.kvdb"), DataVariant::STATUS_OK);
  // File names compare by their path: one came from an object and the other from text, yet they
  // are equal.
  EXPECT_TRUE(held == same);
  EXPECT_FALSE(held == fresh);
  EXPECT_FALSE(held == DataVariant("DateTime", nullptr, true));
}

TEST_F(VariantTest, DatesKeepTheirInstantAndTimeValidity)
{
  DataVariant invalid("DateTime", nullptr, true);
  DataVariant::Status status;
  // The XML word has no blank while the display text has one, so the two are not interchangeable
  // as literals.
  EXPECT_EQ(invalid.toXmlString(&status), "InvalidDateTime");
  EXPECT_EQ(status, DataVariant::STATUS_OK);
  EXPECT_EQ(invalid.toDisplayString(&status), "Invalid DateTime");
  EXPECT_EQ(status, DataVariant::STATUS_OK);
  // The XML word for an unset date is itself readable: the read succeeds and yields an invalid
  // date, so an unset date survives a round trip.
  EXPECT_EQ(invalid.fromXmlString("DateTime", "InvalidDateTime"), DataVariant::STATUS_OK);
  EXPECT_FALSE(dv_cast<DateTime>(invalid)->isValid());

  VariantTestDateTime dayOnly;
  dayOnly.set(2026, 12, 18);
  DataVariant day(dayOnly);
  DataVariant copy(day);
  // A date without a time of day is written without one, which lets the difference survive in
  // text.
  EXPECT_EQ(copy.toXmlString(), "2026-12-18");
  EXPECT_FALSE(dv_cast<DateTime>(copy)->isTimeValid());
  EXPECT_TRUE(copy == day);

  DataVariant stamp("DateTime", nullptr, true);
  EXPECT_EQ(stamp.fromXmlString("DateTime", "2026-12-18T00:00:00Z"), DataVariant::STATUS_OK);
  EXPECT_FALSE(stamp == day); // same second, but one has a time of day
  EXPECT_EQ(stamp.fromXmlString("DateTime", "not a date"), DataVariant::STATUS_FAILED);
  EXPECT_EQ(stamp.toXmlString(), "2026-12-18T00:00:00Z");
  // The text is made before the read replaces the value. Display text must therefore keep the full
  // instant and the fact that it has a time.
  EXPECT_EQ(stamp.fromDisplayString("DateTime", stamp.toDisplayString()), DataVariant::STATUS_OK);
  EXPECT_EQ(stamp.toXmlString(), "2026-12-18T00:00:00Z");
}

TEST_F(VariantTest, FileNameListsOwnTheirElements)
{
  // Counts the live file name objects, so that a leak or a missed release shows up as a difference
  // at the end.
  const int livingBefore = VariantTestFilename::sLiving;
  {
    VariantTestFilename a;
    VariantTestFilename c;
    a.setFullPathAndName("/a");
    c.setFullPathAndName("/c");
    // The null entry is dropped on the way in: three pointers give a list of two, "/a, /c".
    const std::vector<Filename*> names = {&a, nullptr, &c};
    DataVariant list(names);
    EXPECT_EQ(list.getTypeName(), "vector<Filename>");
    const auto* held = dv_cast<std::vector<Filename*>>(list);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->size(), 2u);
    EXPECT_NE((*held)[0], &a);
    EXPECT_EQ(list.toXmlString(), "/a, /c");

    // A vector of pointers to const is accepted too and ends up as the same kind, equal to the
    // other list.
    const std::vector<const Filename*> constNames = {&a, &c};
    DataVariant fromConst(constNames);
    EXPECT_TRUE(fromConst == list);

    DataVariant copy(list);
    // The elements are cloned along with the list. Sharing the pointers would have both variants
    // free the same objects.
    EXPECT_NE((*dv_cast<std::vector<Filename*>>(copy))[0], (*held)[0]);
    EXPECT_TRUE(copy == list);
    EXPECT_FALSE(copy == DataVariant(std::vector<Filename*>{&a}));

    const int living = VariantTestFilename::sLiving;
    EXPECT_EQ(copy.fromXmlString("vector<Filename>", "/x"), DataVariant::STATUS_OK);
    EXPECT_EQ(VariantTestFilename::sLiving, living - 1); // two freed, one made
    EXPECT_EQ(copy.toDisplayString(), "/x");
  }
  // The variants and the two local names went out of scope with the block, so the count must be
  // back where it began.
  EXPECT_EQ(VariantTestFilename::sLiving, livingBefore);
}

TEST_F(VariantTest, FileNamesNeedTheApplicationsServices)
{
  // File name objects are made by the installed services, so without them a Filename variant stays
  // empty and a report is left.
  ConversionServices::install(nullptr);
  DataVariant none("Filename", nullptr, true);
  DataVariant list(std::string("vector<Filename>"), nullptr, true);
  // The services go back in before the checks, so the rest of the test and its cleanup run with
  // them in place.
  ConversionServices::install(&mServices);
  EXPECT_FALSE(none.isValid());
  EXPECT_TRUE(list.isValid()); // an empty list needs no objects
  EXPECT_FALSE(mReports.empty());
}
