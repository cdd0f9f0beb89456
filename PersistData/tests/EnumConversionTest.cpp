/*
 * Checks the conversions between enumeration values and their display and XML texts, for single
 * values and for lists. Small tables are spelled out in full, so a changed text, value order or
 * lookup rule makes a test fail. The error flag is mostly preset to the opposite of the expected
 * result, which proves that the conversion wrote it. The last part defines an enumeration of its
 * own, to test display texts that are supplied by a class instead of by the table.
 */
#include "DistanceUnitsEnum.h"
#include "FileTypeEnum.h"
#include "Hdf5CompressionTypeEnum.h"
#include "ReleaseTypeText.h"
#include "StringUtilities.h"

#include <gtest/gtest.h>

#include <thread>

using namespace StringUtilities;
using kvHdf5Utils::FileTypeEnum;
typedef EnumWrapper<FileTypeEnum> FileType;
typedef EnumWrapper<Hdf5CompressionTypeEnum> Compression;

// Validity is compared before the value. Two invalid wrappers are equal even when their stored
// values differ, and an invalid one never equals the valid wrapper or bare enumerator tried here.
TEST(EnumWrapper, EqualityTreatsAllInvalidWrappersAlike)
{
  Compression invalid;
  Compression otherInvalid;
  // Writing mValue directly stores a value without making the wrapper valid, which is what the
  // comparison with otherInvalid depends on.
  otherInvalid.mValue = HDF5_COMPRESSION_SHUFFLE_GZIP;
  EXPECT_FALSE(invalid.isValid());
  EXPECT_EQ(invalid.mValue, 0);
  EXPECT_TRUE(invalid == otherInvalid);
  EXPECT_FALSE(Compression(HDF5_COMPRESSION_NONE) == invalid);
  EXPECT_TRUE(Compression(HDF5_COMPRESSION_NONE) != invalid);
  EXPECT_TRUE(Compression(HDF5_COMPRESSION_GZIP) == HDF5_COMPRESSION_GZIP);
  EXPECT_FALSE(invalid == HDF5_COMPRESSION_NONE);
  // Ordering puts the invalid wrapper before a valid one, so the two stay distinct as keys of a
  // sorted container.
  EXPECT_TRUE(invalid < Compression(HDF5_COMPRESSION_NONE));
  EXPECT_TRUE(Compression(HDF5_COMPRESSION_GZIP) < HDF5_COMPRESSION_SHUFFLE_GZIP);
}

// The file type is stored in every project file: each text must read back as its own value, and
// the display text is never accepted where the XML text is expected (nor the other way round).
TEST(FileTypeTable, BothFormsRoundTripAndStayApart)
{
  // Both texts are kept side by side because each one also serves as the wrong input for the other
  // form's reader.
  struct Row
  {
    FileTypeEnum value;
    const char* display;
    const char* xml;
  };
  const Row rows[] = {{kvHdf5Utils::FILE_TYPE_PROJECT, "Project File", "ProjectFile"},
                      {kvHdf5Utils::FILE_TYPE_SHAPE_TO_MESH, "Shape To Mesh File",
                       "ShapeToMeshFile"}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.xml);
    // Preset to true, so the check for false fails if a successful conversion leaves the flag
    // alone.
    bool error = true;
    EXPECT_EQ(toXmlString(FileType(row.value), &error), row.xml);
    EXPECT_FALSE(error);
    error = true;
    EXPECT_EQ(toDisplayString(FileType(row.value), &error), row.display);
    EXPECT_FALSE(error);
    // The bare enumerator must give the same text as its wrapper, here without an error flag.
    EXPECT_EQ(toXmlString(row.value), row.xml);

    error = true;
    EXPECT_EQ(fromXmlString<FileType>(row.xml, &error), FileType(row.value));
    EXPECT_FALSE(error);
    error = true;
    EXPECT_EQ(fromDisplayString<FileType>(row.display, &error), FileType(row.value));
    EXPECT_FALSE(error);

    // The preset is reversed for the failing reads: "Project File" is no XML text and
    // "ProjectFile" is no display text, so each must raise the flag itself.
    error = false;
    FileType wrong = fromXmlString<FileType>(row.display, &error);
    EXPECT_TRUE(error);
    EXPECT_FALSE(wrong.isValid());
    error = false;
    wrong = fromDisplayString<FileType>(row.xml, &error);
    EXPECT_TRUE(error);
    EXPECT_FALSE(wrong.isValid());
  }
  // Only values with a row are listed, in table order; FILE_TYPE_UNSPECIFIED does not appear.
  EXPECT_EQ(getAllEnumValuesAsXmlString<FileType>(),
            (std::vector<std::string>{"ProjectFile", "ShapeToMeshFile"}));
}

// Three ways to have no row: an invalid wrapper, a declared enumerator that the table leaves out,
// and a number outside the table. All give an empty text and set the flag.
TEST(FileTypeTable, ValuesWithoutRowFail)
{
  const FileType noRow[] = {FileType(), FileType(kvHdf5Utils::FILE_TYPE_UNSPECIFIED),
                            FileType(static_cast<FileTypeEnum>(3))};
  for (const FileType& value : noRow)
  {
    bool error = false;
    EXPECT_EQ(toXmlString(value, &error), "");
    EXPECT_TRUE(error);
    error = false;
    EXPECT_EQ(toDisplayString(value, &error), "");
    EXPECT_TRUE(error);
  }
  // Without an error flag a failed read is still recognisable by the invalid wrapper.
  EXPECT_FALSE(fromXmlString<FileType>("").isValid());
  // Neither letter case nor a trailing space is forgiven, so texts must be trimmed before they are
  // passed in.
  EXPECT_FALSE(fromXmlString<FileType>("projectfile").isValid());
  EXPECT_FALSE(fromXmlString<FileType>("ProjectFile ").isValid());
}

// "GZIP" is the display text of the value whose XML text is "gzip". It therefore fails as XML and
// succeeds as display text, which shows that each reader searches its own column.
TEST(CompressionTable, LookupIsExactAndPerColumn)
{
  bool error = false;
  EXPECT_EQ(toXmlString(Compression(HDF5_COMPRESSION_GZIP)), "gzip");
  EXPECT_EQ(toDisplayString(Compression(HDF5_COMPRESSION_SHUFFLE_GZIP)), "Shuffle+GZIP");
  EXPECT_EQ(toDisplayString(HDF5_COMPRESSION_NONE), "None");
  EXPECT_EQ(fromXmlString<Compression>("gzip", &error), Compression(HDF5_COMPRESSION_GZIP));
  EXPECT_FALSE(error);
  EXPECT_FALSE(fromXmlString<Compression>("GZIP", &error).isValid());
  EXPECT_TRUE(error);
  EXPECT_EQ(fromDisplayString<Compression>("GZIP", &error), Compression(HDF5_COMPRESSION_GZIP));
  EXPECT_FALSE(fromDisplayString<Compression>(" none", &error).isValid());
  EXPECT_TRUE(error);
  // The number 3 has no row in this table, so the cast gives a valid wrapper that still cannot be
  // converted.
  EXPECT_EQ(toXmlString(Compression(static_cast<Hdf5CompressionTypeEnum>(3)), &error), "");
  EXPECT_TRUE(error);
  // A successful conversion clears a flag that was set before.
  error = true;
  // The flag reports the latest conversion only. A caller that converts several values with one
  // flag must test it after each call, or an earlier failure is lost.
  EXPECT_EQ(toXmlString(Compression(HDF5_COMPRESSION_NONE), &error), "none");
  EXPECT_FALSE(error);

  EXPECT_EQ(getAllEnumValuesAsXmlString<Compression>(),
            (std::vector<std::string>{"none", "gzip", "shuffle_gzip"}));
  EXPECT_EQ(getAllEnumValuesAsDisplayString<Compression>(),
            (std::vector<std::string>{"None", "GZIP", "Shuffle+GZIP"}));
  EXPECT_EQ(getAllEnumValues<Compression>(),
            (std::vector<Compression>{HDF5_COMPRESSION_NONE, HDF5_COMPRESSION_GZIP,
                                      HDF5_COMPRESSION_SHUFFLE_GZIP}));
}

// A list is written as its items' texts joined by a comma and one space, and is read by splitting
// at exactly that separator.
TEST(EnumLists, JoinAndSplitWithTheSeparator)
{
  bool error = true;
  const std::vector<Compression> kinds{HDF5_COMPRESSION_NONE, HDF5_COMPRESSION_SHUFFLE_GZIP};
  EXPECT_EQ(toXmlString(kinds, &error), "none, shuffle_gzip");
  EXPECT_FALSE(error);
  EXPECT_EQ(toDisplayString(kinds, &error), "None, Shuffle+GZIP");
  // An empty list and a failed conversion both give an empty text; only the flag tells them apart.
  // The same holds for reading an empty text.
  EXPECT_EQ(toXmlString(std::vector<Compression>(), &error), "");
  EXPECT_FALSE(error);
  EXPECT_EQ(fromXmlString<std::vector<Compression>>("gzip, none", &error),
            (std::vector<Compression>{HDF5_COMPRESSION_GZIP, HDF5_COMPRESSION_NONE}));
  EXPECT_FALSE(error);
  EXPECT_TRUE(fromXmlString<std::vector<Compression>>("", &error).empty());
  EXPECT_FALSE(error);

  const std::vector<Compression> repeated{HDF5_COMPRESSION_GZIP, HDF5_COMPRESSION_GZIP,
                                          HDF5_COMPRESSION_NONE};
  // Repeated items and their order survive a round trip, so a list is not treated as a set.
  EXPECT_EQ(fromDisplayString<std::vector<Compression>>(toDisplayString(repeated)), repeated);

  // One bad piece or item fails the whole list, wherever it stands.
  const char* badTexts[] = {"gzip,none", "gzip, ", ", ", "gzip,  none", "gzip, GZIP", "GZIP"};
  // "gzip,none" stays one unknown piece, since the separator needs its space. "gzip, " ends in an
  // empty piece and ", " is two of them. "gzip,  none" leaves " none" with a leading space. "gzip,
  // GZIP" and "GZIP" contain a display text.
  for (const char* text : badTexts)
  {
    SCOPED_TRACE(text);
    error = false;
    EXPECT_TRUE(fromXmlString<std::vector<Compression>>(text, &error).empty());
    EXPECT_TRUE(error);
  }
  // The first list has an invalid wrapper between two good items, the second a number without a
  // row. No partial text may come back from either.
  const std::vector<Compression> badItems[] = {
    {HDF5_COMPRESSION_NONE, Compression(), HDF5_COMPRESSION_GZIP},
    {static_cast<Hdf5CompressionTypeEnum>(7)}};
  for (const auto& list : badItems)
  {
    error = false;
    EXPECT_EQ(toXmlString(list, &error), "");
    EXPECT_TRUE(error);
    EXPECT_EQ(toDisplayString(list), "");
  }
}

// With equal columns the two readers accept the same texts, so this table cannot reveal a mix-up
// of columns; the compression and file type tests do that.
TEST(DistanceUnitsTable, SameTextsInBothColumns)
{
  typedef EnumWrapper<DistanceUnitsEnum> Units;
  EXPECT_EQ(getAllEnumValuesAsXmlString<Units>(),
            (std::vector<std::string>{"No Unit", "Kilometer", "Statute Mile", "Nautical Mile",
                                      "Meter", "Yard", "Foot"}));
  EXPECT_EQ(getAllEnumValuesAsDisplayString<Units>(), getAllEnumValuesAsXmlString<Units>());
  EXPECT_EQ(fromXmlString<Units>("Foot"), Units(FOOT));
  EXPECT_EQ(fromDisplayString<Units>("Foot"), Units(FOOT));
  bool error = false;
  EXPECT_EQ(toXmlString(Units(), &error), "");
  EXPECT_TRUE(error);
  // A bare enumerator without a row fails in the same way as a wrapper does.
  EXPECT_EQ(toXmlString(static_cast<DistanceUnitsEnum>(9), &error), "");
  EXPECT_TRUE(error);
  // Wrong case inside the text, wrong case throughout, a trailing space and no text at all.
  for (const char* text : {"Nautical mile", "NAUTICAL MILE", "Nautical Mile ", ""})
  {
    EXPECT_FALSE(fromDisplayString<Units>(text, &error).isValid());
    EXPECT_TRUE(error);
  }
  EXPECT_EQ(toXmlString(std::vector<Units>{METER, FOOT}), "Meter, Foot");
}

// A table is built once, completely, even when its first users come from several threads.
TEST(EnumTables, FirstUseFromSeveralThreads)
{
  std::vector<std::thread> threads;
  // Sized before the threads start, so the vector never reallocates while they write. Each thread
  // touches only its own element, and no lock is needed.
  std::vector<std::string> seen(8);
  for (int i = 0; i < 8; ++i)
  {
    // The index is captured by value because the loop changes it while earlier threads may still
    // be running.
    threads.emplace_back([&seen, i]() {
      seen[i] = join(getAllEnumValuesAsXmlString<EnumWrapper<DistanceUnitsEnum>>(), "|");
    });
  }
  // Joining all threads first makes their writes visible to the comparisons below, and a
  // std::thread destroyed while joinable would end the program.
  for (auto& thread : threads)
  {
    thread.join();
  }
  for (const auto& text : seen)
  {
    EXPECT_EQ(text, "No Unit|Kilometer|Statute Mile|Nautical Mile|Meter|Yard|Foot");
  }
}

// An enumeration whose display texts are not those of its table, as the release kind has.
enum TestReleaseEnum
{
  // The values have gaps, so a row's position cannot pass for its value: TEST_RESEARCH is 5 but
  // stands in the third row.
  TEST_DEVELOPER = 0,
  TEST_TRAINING = 2,
  TEST_RESEARCH = 5
};
// Must precede the function below, whose qualified definition needs an earlier declaration in
// StringUtilities. The third argument names the class that supplies the display texts.
KV_ENUM_TABLE_WITH_DISPLAY(TestReleaseEnum, getTestReleaseMapping,
                           ReleaseTypeDisplayForms<TestReleaseEnum>)
const StringUtilities::EnumMapping<TestReleaseEnum>& StringUtilities::getTestReleaseMapping()
{
  // The display column is empty because nothing should read it: a conversion that did would return
  // "" where the test expects "Developer Release". As a local static, the table is built on the
  // first call, once even with several threads.
  static const EnumMapping<TestReleaseEnum> rows = {
    {TEST_DEVELOPER, "", "normal"}, {TEST_TRAINING, "", "training"}, {TEST_RESEARCH, "", "rd"}};
  return rows;
}

// Display conversions go through ReleaseTypeDisplayForms while the XML ones still use the rows
// above, so TEST_RESEARCH gives "R&D Mode" in one form and "rd" in the other.
TEST(ReleaseKind, DisplayFormsDoNotUseTheTable)
{
  typedef EnumWrapper<TestReleaseEnum> Release;
  bool error = true;
  EXPECT_EQ(toDisplayString(Release(TEST_DEVELOPER), &error), "Developer Release");
  EXPECT_FALSE(error);
  EXPECT_EQ(toDisplayString(Release(TEST_RESEARCH), &error), "R&D Mode");
  // The number 6 matches no enumerator, and the display class must report that just as a table
  // does.
  EXPECT_EQ(toDisplayString(Release(static_cast<TestReleaseEnum>(6)), &error), "");
  EXPECT_TRUE(error);
  EXPECT_EQ(toDisplayString(Release(), &error), "");
  EXPECT_TRUE(error);
  EXPECT_EQ(toXmlString(Release(TEST_RESEARCH), &error), "rd");
  EXPECT_FALSE(error);

  // Reading is wider than writing: both "" and "Developer Release" give TEST_DEVELOPER, but only
  // the latter is ever written for it.
  EXPECT_EQ(fromDisplayString<Release>("", &error), Release(TEST_DEVELOPER));
  EXPECT_FALSE(error);
  EXPECT_EQ(fromDisplayString<Release>("Developer Release"), Release(TEST_DEVELOPER));
  EXPECT_EQ(fromDisplayString<Release>("Training Mode"), Release(TEST_TRAINING));
  // "training" is the XML text; the display form of the same value is "Training Mode".
  EXPECT_FALSE(fromDisplayString<Release>("training", &error).isValid());
  EXPECT_TRUE(error);

  // An empty piece is the developer release in the display form, and no XML text at all.
  EXPECT_EQ(fromDisplayString<std::vector<Release>>("Training Mode, ", &error),
            (std::vector<Release>{TEST_TRAINING, TEST_DEVELOPER}));
  EXPECT_FALSE(error);
  // The separator alone splits into two empty pieces, and each reads as the developer release,
  // hence two items.
  EXPECT_EQ(fromDisplayString<std::vector<Release>>(", ", &error).size(), 2u);
  // The same text fails as XML, because no row has an empty XML text.
  EXPECT_TRUE(fromXmlString<std::vector<Release>>(", ", &error).empty());
  EXPECT_TRUE(error);
  // The valid first piece does not save the list: the empty one after the separator fails it as a
  // whole.
  EXPECT_TRUE(fromXmlString<std::vector<Release>>("normal, ", &error).empty());
  EXPECT_TRUE(error);
}
