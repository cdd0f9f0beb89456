/*
 * Drives DataVariant and its factory through the conversions between a value, its type name and
 * its text. A table of type names and texts feeds one loop over the kinds that have a text form,
 * and smaller tables cover refused texts and floating-point values that are hard to print. Most
 * tests reach the factory through DataVariant's constructors and readers; one calls it directly
 * and owns the wrappers it returns. Two tests destroy the factory, which cannot be undone, so
 * their bodies run in child processes and answer through an exit code. Reports gathered by the
 * fixture are checked where silence or an exact message matters.
 */
#include "VariantTestSupport.h"

#include "DataValueWrapper.h"
#include "DataVariant.h"
#include "DataVariantFactoryImp.h"
#include "DataVariantValue.h"
#include "StringUtilities.h"

#include "AnimationCycleEnum.h"
#include "AnimationStateEnum.h"
#include "ArcRegionEnum.h"
#include "ComplexComponentEnum.h"
#include "DataOriginEnum.h"
#include "DisplayModeEnum.h"
#include "DistanceUnitsEnum.h"
#include "DmsFormatTypeEnum.h"
#include "EncodingTypeEnum.h"
#include "EndianTypeEnum.h"
#include "FillStyleEnum.h"
#include "GcpSymbolEnum.h"
#include "GeocoordTypeEnum.h"
#include "GraphicObjectTypeEnum.h"
#include "InsetZoomModeEnum.h"
#include "InterleaveFormatTypeEnum.h"
#include "InterpolationTypeEnum.h"
#include "LatLonStyleEnum.h"
#include "LayerTypeEnum.h"
#include "LineStyleEnum.h"
#include "LinkTypeEnum.h"
#include "PanLimitTypeEnum.h"
#include "PassAreaEnum.h"
#include "PlotObjectTypeEnum.h"
#include "PointSymbolTypeEnum.h"
#include "PositionTypeEnum.h"
#include "ProcessingLocationEnum.h"
#include "RasterChannelTypeEnum.h"
#include "RegionUnitsEnum.h"
#include "ReleaseTypeEnum.h"
#include "SessionSaveTypeEnum.h"
#include "StretchTypeEnum.h"
#include "SymbolTypeEnum.h"
#include "UnitSystemEnum.h"
#include "UnitTypeEnum.h"
#include "WavelengthUnitsTypeEnum.h"
#include "WindowSizeTypeEnum.h"
#include "WindowTypeEnum.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The text has to be in the writer's own spelling, because the main loop compares output with it
// character by character. The bad-text test reuses the pair for texts that must be refused.
struct TextCase
{
  std::string type;
  std::string xml; // a text of that kind, written back exactly as given
};

// The last row of the enumeration's table, as XML text.
template <typename E>
TextCase enumCase()
{
  // Taking the text from the enumeration's own table keeps these rows right when values are added
  // or renamed.
  const std::vector<std::string> texts =
    StringUtilities::getAllEnumValuesAsXmlString<EnumWrapper<E>>();
  // An empty table yields an empty text here instead of calling back() on an empty vector, which
  // is undefined. The main loop then stops on it, since only Blob may have an empty text.
  return {TypeConverter::toString<EnumWrapper<E>>(), texts.empty() ? "" : texts.back()};
}

// Every value kind of the factory, by its readable name, with a text it reads and writes back.
std::vector<TextCase> textCases()
{
  // Integer rows sit at or beside the limits of their types and assume a 64-bit long. The float
  // row catches a writer that widens to double first: 0.1f would then print as
  // 0.10000000149011612. In the vector<double> row, 0.30000000000000004 needs all 17 significant
  // digits; with fewer it would read back as a different number.
  std::vector<TextCase> cases = {
    {"char", "-128"},
    {"signed char", "127"},
    {"unsigned char", "255"},
    {"short", "-32768"},
    {"unsigned short", "65535"},
    {"int", "-2147483648"},
    {"unsigned int", "4294967295"},
    {"Int64", "-9223372036854775808"},
    {"UInt64", "18446744073709551615"},
    {"long", "-9223372036854775807"},
    {"unsigned long", "18446744073709551615"},
    {"float", "0.1"},
    {"double", "0.1"},
    {"bool", "true"},
    {"vector<char>", "1, -2"},
    {"vector<signed char>", "-1, 2"},
    {"vector<unsigned char>", "0, 255"},
    {"vector<short>", "-5, 6"},
    {"vector<unsigned short>", "7, 8"},
    {"vector<int>", "1, 2, 3"},
    {"vector<unsigned int>", "4, 5"},
    {"vector<Int64>", "-6"},
    {"vector<UInt64>", "6, 7"},
    {"vector<long>", "8, -9"},
    {"vector<unsigned long>", "10"},
    {"vector<float>", "1.5, -2.25"},
    {"vector<double>", "0.1, 0.2, 0.30000000000000004"},
    {"vector<bool>", "true, false"},
    {"string", "any text, even with commas"},
    {"vector<string>", "one, two words"},
    {"Blob", ""},
    {"ColorType", "#ff102030"},
    {"LocationType", "1.5 -2"},
    {"Filename", "/data/run 1/case.kvdb"},
    {"DateTime", "2026-12-18T23:30:05Z"},
    {"vector<Filename>", "/a, /b c"},
  };
  // The type name of each row comes from TypeConverter, so it is the name the factory must know
  // the enumeration by.
  const std::vector<TextCase> enums = {
    enumCase<AnimationCycleEnum>(),       enumCase<AnimationStateEnum>(),
    enumCase<ArcRegionEnum>(),            enumCase<ComplexComponentEnum>(),
    enumCase<DataOriginEnum>(),           enumCase<DisplayModeEnum>(),
    enumCase<DistanceUnitsEnum>(),        enumCase<DmsFormatTypeEnum>(),
    enumCase<EncodingTypeEnum>(),         enumCase<EndianTypeEnum>(),
    enumCase<FillStyleEnum>(),            enumCase<GcpSymbolEnum>(),
    enumCase<GeocoordTypeEnum>(),         enumCase<GraphicObjectTypeEnum>(),
    enumCase<InsetZoomModeEnum>(),        enumCase<InterleaveFormatTypeEnum>(),
    enumCase<InterpolationTypeEnum>(),    enumCase<LatLonStyleEnum>(),
    enumCase<LayerTypeEnum>(),            enumCase<LineStyleEnum>(),
    enumCase<LinkTypeEnum>(),             enumCase<PanLimitTypeEnum>(),
    enumCase<PassAreaEnum>(),             enumCase<PlotObjectTypeEnum>(),
    enumCase<PositionTypeEnum>(),         enumCase<ProcessingLocationEnum>(),
    enumCase<RasterChannelTypeEnum>(),    enumCase<SessionSaveTypeEnum>(),
    enumCase<ReleaseTypeEnum>(),          enumCase<StretchTypeEnum>(),
    enumCase<SymbolTypeEnum>(),           enumCase<Point::PointSymbolTypeEnum>(),
    enumCase<RegionUnitsEnum>(),          enumCase<UnitSystemEnum>(),
    enumCase<UnitTypeEnum>(),             enumCase<WavelengthUnitsTypeEnum>(),
    enumCase<WindowSizeTypeEnum>(),       enumCase<WindowTypeEnum>(),
  };
  cases.insert(cases.end(), enums.begin(), enums.end());
  return cases;
}

// Compares representations, not values: == calls 0.0 and -0.0 equal, so a lost sign would go
// unnoticed. memcpy reads the bytes without breaking the aliasing rules, as a pointer cast would.
uint64_t bitsOf(double value)
{
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

uint32_t bitsOf(float value)
{
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The inverse of bitsOf, for a value that is defined by its exact bit pattern.
double doubleFromBits(uint64_t bits)
{
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
} // namespace

TEST_F(VariantTest, EveryKindReadsAndWritesItsText)
{
  const std::vector<TextCase> cases = textCases();
  // 36 literal rows and 38 enumerations make 74. A new row in the table needs this number raised
  // with it.
  EXPECT_EQ(cases.size(), 74u); // every kind with a text form: all but the dynamic object
  for (const TextCase& c : cases)
  {
    SCOPED_TRACE(c.type);
    ASSERT_FALSE(c.xml.empty() && c.type != "Blob");
    DataVariant value;
    // The variant starts out empty, so the kind it ends up with comes from the type name alone.
    ASSERT_EQ(value.fromXmlString(c.type, c.xml), DataVariant::STATUS_OK);
    EXPECT_EQ(value.getTypeName(), c.type);
    DataVariant::Status status;
    EXPECT_EQ(value.toXmlString(&status), c.xml);
    EXPECT_EQ(status, DataVariant::STATUS_OK);

    // Display text reads back to an equal value.
    const std::string display = value.toDisplayString(&status);
    EXPECT_EQ(status, DataVariant::STATUS_OK);
    DataVariant again;
    // Display text may differ from the XML text, so it isn't compared with a fixed string; it only
    // has to lead back to an equal value.
    ASSERT_EQ(again.fromDisplayString(c.type, display), DataVariant::STATUS_OK) << display;
    EXPECT_TRUE(again == value) << display;
    EXPECT_TRUE(DataVariant(value) == value);

    // A fresh value of the kind by its readable name, and the same kind by its run-time name.
    DataVariant fresh(c.type, nullptr, true);
    ASSERT_TRUE(fresh.isValid());
    EXPECT_EQ(fresh.getTypeName(), c.type);
    // Here the lookup key is the implementation's typeid name, and the held value's address serves
    // as the initial value, so the result must equal the source and not just share its kind.
    DataVariant byKey(value.getType().name(), value.getPointerToValueAsVoid(), true);
    ASSERT_TRUE(byKey.isValid());
    EXPECT_TRUE(byKey == value);
  }
  // This kind has no text form and so no row in the table; only its creation by name is checked.
  DataVariant tree("DynamicObject", nullptr, true);
  EXPECT_EQ(tree.getTypeName(), "DynamicObject");
  // Any name the factory didn't know would have left a report.
  EXPECT_TRUE(mReports.empty());
}

TEST_F(VariantTest, BadTextLeavesEachKindUnchanged)
{
  // Each text goes wrong in its own way: trailing letters after a number, 256 as one more than an
  // unsigned char holds, a good first element followed by a bad one, or a location in display form
  // where XML form is due.
  const std::vector<TextCase> bad = {
    {"int", "12abc"},          {"unsigned char", "256"},   {"bool", "maybe"},
    {"double", "1.5.2"},       {"vector<int>", "1, x"},    {"ColorType", "#12"},
    {"LocationType", "(1,2)"}, {"WindowType", "NoSuchWindow"}, {"DateTime", "someday"},
  };
  for (const TextCase& c : bad)
  {
    SCOPED_TRACE(c.type);
    DataVariant value(c.type, nullptr, true);
    ASSERT_TRUE(value.isValid());
    // A fresh WindowType is invalid and writes an empty text, so for that row the comparison below
    // is between two empty strings.
    const std::string before = value.toXmlString();
    // The status is FAILED, not UNSUPPORTED, because the type name is known and only the text is
    // bad.
    EXPECT_EQ(value.fromXmlString(c.type, c.xml), DataVariant::STATUS_FAILED);
    EXPECT_EQ(value.getTypeName(), c.type);
    EXPECT_EQ(value.toXmlString(), before);
  }
  // The display form of a location is not its XML form.
  DataVariant location(LocationType(3, 4));
  // The two forms exclude each other: display text needs the parentheses and comma, while the XML
  // form is two numbers with a blank between, as in "1.5 -2".
  EXPECT_EQ(location.fromDisplayString("LocationType", "1.5 2"), DataVariant::STATUS_FAILED);
  EXPECT_EQ(location.fromDisplayString("LocationType", "(1.5,2)"), DataVariant::STATUS_OK);
  EXPECT_EQ(dv_cast<LocationType>(location)->mX, 1.5);
}

TEST_F(VariantTest, FloatingPointValuesRoundTripBitForBit)
{
  // These values expose short or careless printing: 1.0 / 3.0 has no finite binary form,
  // denorm_min and 1e-310 lie below the smallest normal double, -0.0 has only its sign to lose,
  // and the neighbour of 1.0 is 1.0000000000000002, which rounds to 1 at 16 significant digits.
  const std::vector<double> doubles = {
    0.1,
    1.0 / 3.0,
    -2.0 / 7.0,
    DBL_MAX,
    DBL_MIN,
    std::numeric_limits<double>::denorm_min(),
    -0.0,
    1e-310,
    123456789.123456789,
    doubleFromBits(0x39B0000000000001ULL), // the no-value sentinel
    std::nextafter(1.0, 2.0),
  };
  for (const double original : doubles)
  {
    SCOPED_TRACE(original);
    // Both text forms have to carry full precision; the display form may not round for
    // readability.
    for (const bool display : {false, true})
    {
      DataVariant value(original);
      const std::string text = display ? value.toDisplayString() : value.toXmlString();
      DataVariant back;
      ASSERT_EQ(display ? back.fromDisplayString("double", text) : back.fromXmlString("double", text),
                DataVariant::STATUS_OK)
        << text;
      EXPECT_EQ(bitsOf(*dv_cast<double>(back)), bitsOf(original)) << text;
    }
  }
  // The same numbers again as one list, since the vector kind must keep each element exact between
  // separators.
  DataVariant list(doubles);
  DataVariant listBack;
  ASSERT_EQ(listBack.fromXmlString("vector<double>", list.toXmlString()), DataVariant::STATUS_OK);
  const std::vector<double>& read = *dv_cast<std::vector<double>>(listBack);
  // A fatal check, because the loop below indexes both vectors by the length of the original.
  ASSERT_EQ(read.size(), doubles.size());
  for (size_t i = 0; i < doubles.size(); ++i)
  {
    EXPECT_EQ(bitsOf(read[i]), bitsOf(doubles[i])) << i;
  }

  // Floats are tested apart, as their shortest exact text differs from that of the same number
  // held as a double.
  for (const float original : {0.1f, 1.0f / 3.0f, FLT_MAX, FLT_MIN, -0.0f})
  {
    DataVariant value(original);
    DataVariant back;
    ASSERT_EQ(back.fromXmlString("float", value.toXmlString()), DataVariant::STATUS_OK);
    EXPECT_EQ(bitsOf(*dv_cast<float>(back)), bitsOf(original)) << value.toXmlString();
  }

  // Only x and y travel in the text. The third component goes in as 5.0 and comes back as 0.0.
  DataVariant location(LocationType(0.1, 1.0 / 3.0, 5.0));
  DataVariant locationBack;
  ASSERT_EQ(locationBack.fromXmlString("LocationType", location.toXmlString()),
            DataVariant::STATUS_OK);
  EXPECT_EQ(bitsOf(dv_cast<LocationType>(locationBack)->mY), bitsOf(1.0 / 3.0));
  EXPECT_EQ(dv_cast<LocationType>(locationBack)->mZ, 0.0);
}

TEST_F(VariantTest, FactoryLooksNamesUpExactly)
{
  DataVariantFactoryImp* factory = DataVariantFactoryImp::instance();
  const int five = 5;
  // createWrapper hands over ownership, hence the unique_ptr around each result in this test.
  std::unique_ptr<DataValueWrapper> byName(factory->createWrapper(&five, "int", true));
  // typeid names are chosen by the implementation, so the key is asked for and not written out.
  std::unique_ptr<DataValueWrapper> byKey(factory->createWrapper(&five, typeid(int).name(), true));
  ASSERT_NE(byName, nullptr);
  ASSERT_NE(byKey, nullptr);
  // Dereferencing gives the dynamic type, so this proves that both names lead to the same wrapper
  // class.
  EXPECT_TRUE(typeid(*byName) == typeid(*byKey));
  EXPECT_EQ(byName->getTypeName(), "int");
  EXPECT_EQ(*static_cast<int*>(byKey->getValue()), 5);

  // A null source asks for a default value of the kind, here an empty vector.
  std::unique_ptr<DataValueWrapper> vector(factory->createWrapper(nullptr, "vector<double>", true));
  ASSERT_NE(vector, nullptr);
  EXPECT_TRUE(static_cast<std::vector<double>*>(vector->getValue())->empty());
  std::unique_ptr<DataValueWrapper> copy(vector->copy());
  // copy() is called through the base class and must still produce the concrete wrapper class.
  EXPECT_TRUE(typeid(*copy) == typeid(DataVariantVectorValue<double>));
  EXPECT_TRUE(*copy == *vector);

  // Names match in full, without folding case or trimming blanks: a capital, a leading blank or a
  // longer spelling is enough to miss.
  for (const char* unknown : {"Int", " int", "integer"})
  {
    EXPECT_EQ(factory->createWrapper(&five, unknown, true), nullptr);
    EXPECT_EQ(factory->createWrapper(&five, unknown, false), nullptr);
  }
  // Six failed lookups, two for each name, are expected to leave three messages, one for each
  // name.
  EXPECT_EQ(messages(),
            (std::vector<std::string>{
              "DataVariantFactory::createWrapper given unknown object type: 'Int'",
              "DataVariantFactory::createWrapper given unknown object type: ' int'",
              "DataVariantFactory::createWrapper given unknown object type: 'integer'"}));

  // The first registration of a name wins.
  factory->registerType("test kind", &DataVariantValue<short>::createWrapper);
  // This second registration must be ignored. The wrapper then reports "short", the type it holds,
  // not the "test kind" it was registered under. Nothing here removes the name again, so it stays
  // in the factory after the test.
  factory->registerType("test kind", &DataVariantValue<long>::createWrapper);
  std::unique_ptr<DataValueWrapper> testKind(factory->createWrapper(nullptr, "test kind", true));
  ASSERT_NE(testKind, nullptr);
  EXPECT_EQ(testKind->getTypeName(), "short");
  std::unique_ptr<DataValueWrapper> stillInt(factory->createWrapper(nullptr, "int", true));
  // Names the factory brings along are protected in the same way: a later creator for "int" must
  // not replace the built-in one.
  factory->registerType("int", &DataVariantValue<long>::createWrapper);
  std::unique_ptr<DataValueWrapper> afterwards(factory->createWrapper(nullptr, "int", true));
  EXPECT_EQ(afterwards->getTypeName(), "int");
}

// The factory can be destroyed once per process, so each case runs in a process of its own.
TEST(DataVariantFactoryLifetime, DestroyedFactoryCannotBeUsedAgain)
{
  // In this style the child process starts the test program afresh and runs only this test, so the
  // destruction can't reach the factory the other tests share.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Results of checks made in the child would not count in the parent, so the body adds up
  // failures and exits with the sum. Exit code 0 means that each step went as expected.
  EXPECT_EXIT(
    {
      DataVariant made(5);
      DataVariantFactoryImp::destroy();
      int failures = made.isValid() ? 0 : 1;
      // Existing values still copy, compare and convert without the factory.
      DataVariant copy(made);
      failures += copy == made && copy.toXmlString() == "5" ? 0 : 1;
      try
      {
        DataVariantFactoryImp::instance();
        // Reached only if no exception came, which counts as a failure. The later try blocks work
        // the same way.
        failures += 1;
      }
      catch (const std::logic_error& e)
      {
        failures += std::string(e.what()) == "Attempting to use DataVariantFactory after "
                                             "destroying it."
                      ? 0
                      : 1;
      }
      try
      {
        // Constructing from a plain value needs the factory too, unlike the copy made above.
        DataVariant another(6);
        failures += 1;
      }
      catch (const std::logic_error&)
      {
      }
      try
      {
        // A second destruction is an error as well, with a message that differs from the one for
        // use.
        DataVariantFactoryImp::destroy();
        failures += 1;
      }
      catch (const std::logic_error& e)
      {
        failures += std::string(e.what()) == "Attempting to destroy DataVariantFactory after "
                                             "destroying it."
                      ? 0
                      : 1;
      }
      std::exit(failures);
    },
    ::testing::ExitedWithCode(0), "");
}

TEST(DataVariantFactoryLifetime, DestroyBeforeFirstUseForbidsTheFactory)
{
  // A fresh program start matters even more here: a child forked from the running tests could
  // already contain a factory in use.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
    {
      DataVariantFactoryImp::destroy();
      int failures = 0;
      try
      {
        // No factory was ever made in this process, yet destroy() must still bar its later
        // creation, so this constructor throws.
        DataVariant value(1);
        failures += 1;
      }
      catch (const std::logic_error& e)
      {
        failures += std::string(e.what()) == "Attempting to use DataVariantFactory after "
                                             "destroying it."
                      ? 0
                      : 1;
      }
      std::exit(failures);
    },
    ::testing::ExitedWithCode(0), "");
}

TEST_F(VariantTest, TextFormsOfValuesWithoutAFullText)
{
  DataVariant::Status status;
  DataVariant blob(Blob({1, 2, 3}));
  // The three bytes are not written, but the status is still OK, so an empty text does not mean an
  // empty blob.
  EXPECT_EQ(blob.toXmlString(&status), "");
  EXPECT_EQ(status, DataVariant::STATUS_OK);
  EXPECT_EQ(blob.toDisplayString(&status), "(Binary Data)");
  EXPECT_EQ(status, DataVariant::STATUS_OK);
  // Reading succeeds with any text and leaves an empty blob, so the bytes 1, 2, 3 are gone after a
  // trip through XML.
  EXPECT_EQ(blob.fromXmlString("Blob", "anything"), DataVariant::STATUS_OK);
  EXPECT_TRUE(dv_cast<Blob>(blob)->mBytes.empty());

  // An unset colour has a word of its own as text and so succeeds, unlike the unset enumeration
  // below.
  DataVariant unset("ColorType", nullptr, true);
  EXPECT_EQ(unset.toXmlString(&status), "InvalidColor");
  EXPECT_EQ(status, DataVariant::STATUS_OK);

  // A fresh enumeration has no valid value to name. Its text is empty like the blob's, and only
  // the FAILED status tells the two apart.
  DataVariant invalid("WindowType", nullptr, true);
  EXPECT_EQ(invalid.toXmlString(&status), "");
  EXPECT_TRUE(status.isValid());
  EXPECT_EQ(status, DataVariant::STATUS_FAILED);
  // The status pointer is optional, also when the conversion fails.
  EXPECT_EQ(invalid.toXmlString(nullptr), "");

  EXPECT_EQ(DataVariant(std::vector<std::string>{"a"}).getTypeName(), "vector<string>");
  // The readable name keeps the enclosing class, and code that looks this kind up by name has to
  // include it.
  EXPECT_EQ(DataVariant(EnumWrapper<Point::PointSymbolTypeEnum>(Point::BOX)).getTypeName(),
            "Point::PointSymbolType");
}
