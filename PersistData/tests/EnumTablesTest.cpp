#include "EnumTablesExpected.h"

#include "StringUtilities.h"
#include "TypeConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <limits>
#include <type_traits>
#include <string>
#include <vector>

using namespace StringUtilities;

namespace
{
std::string joined(const std::vector<std::string>& texts)
{
  std::string text;
  for (size_t i = 0; i < texts.size(); ++i)
  {
    text += (i == 0 ? "" : ", ") + texts[i];
  }
  return text;
}

// The row a text selects in one column: the first row holding it, or none.
const ExpectedRow* firstRowWith(const std::vector<ExpectedRow>& rows, const std::string& text,
                                bool display)
{
  auto row = std::find_if(rows.begin(), rows.end(), [&](const ExpectedRow& r) {
    return (display ? r.display : r.xml) == text;
  });
  return row == rows.end() ? nullptr : &*row;
}

template <typename E>
void expectWrapper(const EnumWrapper<E>& actual, const ExpectedRow* row, const std::string& what)
{
  SCOPED_TRACE(what);
  if (row == nullptr)
  {
    EXPECT_FALSE(actual.isValid());
    EXPECT_EQ(static_cast<long long>(actual.mValue), 0);
  }
  else
  {
    EXPECT_TRUE(actual.isValid());
    EXPECT_EQ(static_cast<long long>(actual.mValue), row->value);
  }
}

// Reads a text in one form and checks the result against what the expected table says the
// text selects (a row, or nothing with the error flag set).
template <typename E>
void expectRead(const std::vector<ExpectedRow>& rows, const std::string& text, bool display)
{
  const ExpectedRow* row = firstRowWith(rows, text, display);
  bool error = (row != nullptr);
  EnumWrapper<E> value = display ? fromDisplayString<EnumWrapper<E>>(text, &error)
                                 : fromXmlString<EnumWrapper<E>>(text, &error);
  const std::string what = (display ? "display text '" : "XML text '") + text + "'";
  EXPECT_EQ(error, row == nullptr) << what;
  expectWrapper(value, row, what);
}

template <typename E>
void expectNoText(const EnumWrapper<E>& value, const std::string& what)
{
  bool error = false;
  EXPECT_EQ(toXmlString(value, &error), "") << what;
  EXPECT_TRUE(error) << what;
  error = false;
  EXPECT_EQ(toDisplayString(value, &error), "") << what;
  EXPECT_TRUE(error) << what;
}

// Everything every table must show: its lists of all values, every row to both texts and back
// (wrapped and plain), the two columns kept apart, near misses and unknown texts rejected,
// values without a row and the invalid wrapper rejected, and lists of all values through text
// and back. tableDisplay is false for an enumeration whose display texts do not come from its
// table; its display forms are then checked only for the round trip.
template <typename E>
void checkTable(const std::vector<ExpectedRow>& rows, bool tableDisplay)
{
  using W = EnumWrapper<E>;
  std::vector<W> values;
  std::vector<std::string> displays;
  std::vector<std::string> xmls;
  for (const ExpectedRow& row : rows)
  {
    values.push_back(W(static_cast<E>(row.value)));
    displays.push_back(row.display);
    xmls.push_back(row.xml);
  }

  EXPECT_EQ(&EnumTraits<E>::mapping(), &EnumTraits<E>::mapping());
  EXPECT_TRUE(getAllEnumValues<W>() == values);
  EXPECT_EQ(getAllEnumValuesAsXmlString<W>(), xmls);
  if (tableDisplay)
  {
    EXPECT_EQ(getAllEnumValuesAsDisplayString<W>(), displays);
  }

  for (const ExpectedRow& row : rows)
  {
    SCOPED_TRACE("value " + std::to_string(row.value));
    const E plain = static_cast<E>(row.value);
    const W wrapped(plain);

    bool error = true;
    EXPECT_EQ(toXmlString(wrapped, &error), row.xml);
    EXPECT_FALSE(error);
    error = true;
    EXPECT_EQ(toXmlString(plain, &error), row.xml);
    EXPECT_FALSE(error);
    // No row hides behind an earlier one with the same text.
    EXPECT_EQ(firstRowWith(rows, row.xml, false), &row);
    expectRead<E>(rows, row.xml, false);

    if (tableDisplay)
    {
      EXPECT_EQ(firstRowWith(rows, row.display, true), &row);
      error = true;
      EXPECT_EQ(toDisplayString(wrapped, &error), row.display);
      EXPECT_FALSE(error);
      error = true;
      EXPECT_EQ(toDisplayString(plain, &error), row.display);
      EXPECT_FALSE(error);
      expectRead<E>(rows, row.display, true);
      // Each column is searched on its own: a text of the other column is found only where the
      // searched column holds it too.
      expectRead<E>(rows, row.display, false);
      expectRead<E>(rows, row.xml, true);
      expectRead<E>(rows, " " + row.display, true);
      expectRead<E>(rows, row.display + " ", true);
      expectRead<E>(rows, toLower(row.display) == row.display ? toUpper(row.display)
                                                              : toLower(row.display),
                    true);
    }
    else
    {
      const std::string shown = toDisplayString(wrapped, &error);
      EXPECT_FALSE(error);
      bool readError = true;
      expectWrapper(fromDisplayString<W>(shown, &readError), &row, "display round trip");
      EXPECT_FALSE(readError);
    }

    expectRead<E>(rows, " " + row.xml, false);
    expectRead<E>(rows, row.xml + " ", false);
    expectRead<E>(rows, toLower(row.xml) == row.xml ? toUpper(row.xml) : toLower(row.xml), false);
  }

  expectRead<E>(rows, "", false);
  expectRead<E>(rows, "no such value", false);
  if (tableDisplay)
  {
    expectRead<E>(rows, "", true);
    expectRead<E>(rows, "no such value", true);
  }
  bool error = false;
  expectWrapper(fromDisplayString<W>("no such value", &error), nullptr, "unknown display text");
  EXPECT_TRUE(error);

  // Values without a row: just below the lowest, just above the highest, and the largest.
  long long lowest = rows.front().value;
  long long highest = rows.front().value;
  for (const ExpectedRow& row : rows)
  {
    lowest = std::min(lowest, row.value);
    highest = std::max(highest, row.value);
  }
  for (long long value : {lowest - 1, highest + 1,
                          static_cast<long long>(std::numeric_limits<int>::max())})
  {
    const E plain = static_cast<E>(value);
    expectNoText(W(plain), "value " + std::to_string(value));
    error = false;
    EXPECT_EQ(toXmlString(plain, &error), "");
    EXPECT_TRUE(error);
  }
  expectNoText(W(), "invalid wrapper");

  // Lists of all values, in table order and reversed, through text and back in both forms.
  std::vector<W> reversed(values.rbegin(), values.rend());
  for (const std::vector<W>* list : {&values, &reversed})
  {
    std::vector<std::string> listXml;
    for (const W& value : *list)
    {
      listXml.push_back(toXmlString(value));
    }
    error = true;
    const std::string xmlText = toXmlString(*list, &error);
    EXPECT_FALSE(error);
    EXPECT_EQ(xmlText, joined(listXml));
    error = true;
    EXPECT_TRUE(fromXmlString<std::vector<W>>(xmlText, &error) == *list);
    EXPECT_FALSE(error);

    error = true;
    const std::string displayText = toDisplayString(*list, &error);
    EXPECT_FALSE(error);
    if (tableDisplay)
    {
      std::vector<std::string> listDisplay;
      for (const W& value : *list)
      {
        listDisplay.push_back(toDisplayString(value));
      }
      EXPECT_EQ(displayText, joined(listDisplay));
    }
    error = true;
    EXPECT_TRUE(fromDisplayString<std::vector<W>>(displayText, &error) == *list);
    EXPECT_FALSE(error);
  }

  // One element without a text fails the whole list.
  std::vector<W> withInvalid = values;
  withInvalid.insert(withInvalid.begin() + withInvalid.size() / 2, W());
  error = false;
  EXPECT_EQ(toXmlString(withInvalid, &error), "");
  EXPECT_TRUE(error);
  error = false;
  EXPECT_EQ(toDisplayString(withInvalid, &error), "");
  EXPECT_TRUE(error);
  error = false;
  EXPECT_TRUE(fromXmlString<std::vector<W>>(xmls.front() + ", no such value", &error).empty());
  EXPECT_TRUE(error);
}

struct TableCase
{
  std::string name;
  std::function<void()> check;
};

std::vector<TableCase> allTables()
{
#define KV_TABLE_CASE(Enum, Name, Rows, TableDisplay)                                           \
  TableCase{#Name, [] { checkTable<Enum>(Rows, TableDisplay); }},
  return {KV_EXPECTED_ENUM_TABLES(KV_TABLE_CASE)};
#undef KV_TABLE_CASE
}

void PrintTo(const TableCase& table, std::ostream* out)
{
  *out << table.name;
}

class EnumTable : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(EnumTable, ConvertsEveryRowAndRejectsTheRest)
{
  GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(AllTables, EnumTable, ::testing::ValuesIn(allTables()),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                           return info.param.name;
                         });

// The same text in different tables, or in different columns of related tables, converts
// only within the table and column asked for.
TEST(EnumTables, SharedTextsStayWithinTheirTable)
{
  bool error = true;
  EXPECT_EQ(fromXmlString<EnumWrapper<LatLonStyleEnum>>("Dashed", &error), LAT_LON_STYLE_DASHED);
  EXPECT_FALSE(error);
  EXPECT_EQ(fromXmlString<EnumWrapper<LineStyleEnum>>("Dashed", &error), LINE_STYLE_DASHED);
  EXPECT_EQ(static_cast<int>(LAT_LON_STYLE_DASHED), 3);
  EXPECT_EQ(static_cast<int>(LINE_STYLE_DASHED), 1);

  EXPECT_EQ(fromDisplayString<EnumWrapper<Locator::LocatorStyleEnum>>("Crosshair"),
            Locator::CROSSHAIR);
  EXPECT_EQ(fromDisplayString<EnumWrapper<LatLonStyleEnum>>("Crosshair"), LAT_LON_STYLE_CROSSHAIR);
  EXPECT_EQ(fromXmlString<EnumWrapper<LatLonStyleEnum>>("Crosshair"), LAT_LON_STYLE_CROSSHAIR);
  EXPECT_FALSE(fromXmlString<EnumWrapper<Locator::LocatorStyleEnum>>("Crosshair").isValid());
  EXPECT_EQ(fromDisplayString<EnumWrapper<Locator::LocatorStyleEnum>>("Horizontal"),
            Locator::HORIZONTAL);
  EXPECT_EQ(fromDisplayString<EnumWrapper<OrientationTypeEnum>>("Horizontal"),
            ORIENTATION_TYPE_HORIZONTAL);

  EXPECT_EQ(fromXmlString<EnumWrapper<StretchTypeEnum>>("Linear"), STRETCH_TYPE_LINEAR);
  EXPECT_EQ(fromXmlString<EnumWrapper<TextureModeEnum>>("Linear"), TEXTURE_MODE_LINEAR);
  error = false;
  EXPECT_FALSE(fromXmlString<EnumWrapper<ScaleTypeEnum>>("Linear", &error).isValid());
  EXPECT_TRUE(error);

  EXPECT_EQ(fromDisplayString<EnumWrapper<GeocoordTypeEnum>>("Latitude/Longitude"),
            GEOCOORD_TYPE_LATLON);
  EXPECT_EQ(fromXmlString<EnumWrapper<GraphicObjectTypeEnum>>("Latitude/Longitude"),
            GRAPHIC_OBJECT_TYPE_LATLON_INSERT);
  EXPECT_FALSE(
    fromDisplayString<EnumWrapper<GraphicObjectTypeEnum>>("Latitude/Longitude").isValid());
  EXPECT_EQ(fromXmlString<EnumWrapper<WindowSizeTypeEnum>>("Percentage"),
            WINDOW_SIZE_TYPE_PERCENTAGE);
  EXPECT_EQ(fromXmlString<EnumWrapper<RegionUnitsEnum>>("Percentage"), REGION_UNITS_PERCENTAGE);
}

// Texts whose exact bytes matter: the DMS formats' degree sign, the one-byte point
// and pixel symbols, the apostrophe of "Don't Save".
TEST(EnumTables, TextsMatchByteForByte)
{
  using Dms = EnumWrapper<DmsFormatTypeEnum>;
  const std::string minutes = toDisplayString(Dms(DMS_FORMAT_TYPE_DEGREES_MINUTES));
  EXPECT_EQ(minutes, std::string("DD\xC2\xB0 MM.MM'"));
  EXPECT_EQ(minutes.size(), 11u);
  EXPECT_EQ(toDisplayString(Dms(DMS_FORMAT_TYPE_FULL)).size(), 15u);
  // The replacement character is not a degree sign.
  bool error = false;
  EXPECT_FALSE(fromDisplayString<Dms>("DD\xEF\xBF\xBD MM' SS.SS\"", &error).isValid());
  EXPECT_TRUE(error);
  EXPECT_EQ(fromDisplayString<Dms>("DD\xC2\xB0 MM' SS.SS\""), DMS_FORMAT_TYPE_FULL);

  using Symbol = EnumWrapper<Point::PointSymbolTypeEnum>;
  EXPECT_EQ(fromDisplayString<Symbol>("\\"), Point::BACK_SLASH);
  EXPECT_EQ(fromDisplayString<Symbol>("|"), Point::VERTICAL_LINE);
  EXPECT_EQ(fromDisplayString<Symbol>("Bordered \\"), Point::BOXED_BACK_SLASH);
  EXPECT_FALSE(fromDisplayString<Symbol>("Bordered").isValid());
  EXPECT_EQ(toDisplayString(std::vector<Symbol>{Point::VERTICAL_LINE, Point::BACK_SLASH}),
            "|, \\");
  EXPECT_EQ(toDisplayString(std::vector<EnumWrapper<SymbolTypeEnum>>{
                SYMBOL_TYPE_CROSS_HAIR, SYMBOL_TYPE_BOXED_BACK_SLASH}),
            "+, Bordered \\");

  using Session = EnumWrapper<SessionSaveTypeEnum>;
  EXPECT_EQ(toDisplayString(Session(SESSION_SAVE_TYPE_DONT_SAVE)), "Don't Save");
  EXPECT_FALSE(fromDisplayString<Session>("Dont Save").isValid());
  EXPECT_FALSE(fromDisplayString<Session>("DontSave").isValid());
}

// The release type reads and writes its XML texts from its table; its display texts are
// never looked up there, so the empty display column does not make every text read as 0.
TEST(EnumTables, ReleaseTypeKeepsItsTwoKindsOfTextApart)
{
  using Release = EnumWrapper<ReleaseTypeEnum>;
  bool error = false;
  EXPECT_FALSE(fromXmlString<Release>("", &error).isValid());
  EXPECT_TRUE(error);
  EXPECT_FALSE(fromXmlString<Release>("Developer Release").isValid());
  EXPECT_FALSE(fromXmlString<Release>("Normal").isValid());
  EXPECT_FALSE(fromDisplayString<Release>("normal").isValid());
  EXPECT_EQ(fromDisplayString<Release>("R&D Mode"), RELEASE_TYPE_RD);
  EXPECT_EQ(fromDisplayString<Release>("Training Mode"), RELEASE_TYPE_TRAINING);
  EXPECT_EQ(toXmlString(RELEASE_TYPE_RD), "rd");
  error = false;
  EXPECT_EQ(toDisplayString(Release(static_cast<ReleaseTypeEnum>(6)), &error), "");
  EXPECT_TRUE(error);
}

TEST(EnumTables, ComplexComponentIsAnUnsignedWrapperName)
{
  static_assert(std::is_same_v<std::underlying_type_t<ComplexComponentEnum>, unsigned int>);
  static_assert(sizeof(EnumWrapper<LayerTypeEnum>::mValue) == 4);
  ComplexComponent inPhase(COMPLEX_INPHASE);
  EXPECT_EQ(toDisplayString(inPhase), "In-Phase");
  EXPECT_EQ(toXmlString(inPhase), "Inphase");
  EXPECT_FALSE(fromXmlString<ComplexComponent>("In-Phase").isValid());
}

TEST(EnumTables, WrappersHaveTheirTypeNames)
{
  struct Names
  {
    std::string expected;
    std::string single;
    std::string list;
    std::string pointerList;
  };
#define KV_TYPE_NAME_CASE(Enum, Name)                                                           \
  Names{Name, TypeConverter::toString<EnumWrapper<Enum>>(),                                     \
        TypeConverter::toString<std::vector<EnumWrapper<Enum>>>(),                              \
        TypeConverter::toString<std::vector<EnumWrapper<Enum>*>>()},
  const std::vector<Names> cases = {KV_EXPECTED_ENUM_TYPE_NAMES(KV_TYPE_NAME_CASE)};
#undef KV_TYPE_NAME_CASE
  for (const Names& names : cases)
  {
    EXPECT_EQ(names.single, names.expected);
    EXPECT_EQ(names.list, "vector<" + names.expected + ">");
    EXPECT_EQ(names.pointerList, "vector<" + names.expected + ">");
  }
  EXPECT_STREQ(TypeConverter::toString<EnumWrapper<Point::PointSymbolTypeEnum>>(),
               "Point::PointSymbolType");
}
} // namespace
