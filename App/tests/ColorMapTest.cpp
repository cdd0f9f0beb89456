/*
 * Exercises ColorMap through its public calls: tables and gradients are set, saved to a buffer or
 * file, loaded back and compared, and malformed input has to be refused with the map left as it
 * was. The helpers in the unnamed namespace build the inputs, a colour ramp or a gradient, and
 * split saved text into lines. Refusals mostly follow one pattern: keep a copy, try the load or
 * save, look for a fragment of lastError(), compare with the copy. Later tests load randomly
 * damaged text from fixed seeds, and the last one has a Python script recompute saved gradients
 * with numpy.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "ColorMap.h"
#include "MutationSupport.h"
#include "../../Base/tests/SpecialFiles.h"
#include "PythonPeer.h"

namespace
{
// The prefix keeps these files apart from what other tests put in the same folder. Nothing here
// removes an older file of that name, so a test that needs the name free has to clear it first.
std::string scratchFile(const std::string& name)
{
  return std::string(KORVAN_TEST_SCRATCH) + "/ColorMapTest_" + name;
}

// Binary mode keeps every byte, which the comparisons of a file with a buffer need. A file that
// cannot be opened gives an empty string and no failure, so a before-and-after comparison means
// something only once the file has been written.
std::string readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The newline that ends the text adds no empty line: "a\nb\n" gives two entries. Empty text gives
// an empty vector, so callers that take element 0 first assert that the save succeeded.
std::vector<std::string> lines(const std::string& text)
{
  std::vector<std::string> result;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
  {
    result.push_back(line);
  }
  return result;
}

// Gives neighbouring entries different colours, so that swapped or shifted rows show up in a
// comparison. ramp(3) holds (0, 0, 255), (1, 3, 254) and (2, 6, 253). The remainders keep
// components within 0 to 255 for long tables too, where entry 256 repeats entry 0.
std::vector<ColorType> ramp(int size, int alpha = 255)
{
  std::vector<ColorType> table;
  for (int i = 0; i < size; ++i)
  {
    table.emplace_back(i % 256, (3 * i) % 256, 255 - i % 256, alpha);
  }
  return table;
}

// Checks nothing and keeps the controls in the order given, so that the tests can also build
// gradients that ColorMap has to refuse, such as ones with decreasing positions.
ColorMap::Gradient makeGradient(int start, int stop, int indices,
                                const std::vector<std::pair<int, ColorType>>& controls)
{
  ColorMap::Gradient gradient;
  gradient.mStartPosition = start;
  gradient.mStopPosition = stop;
  gradient.mNumIndices = indices;
  for (const auto& [position, color] : controls)
  {
    ColorMap::Gradient::Control control;
    control.mPosition = position;
    control.mColor = color;
    gradient.mControls.push_back(control);
  }
  return gradient;
}

const ColorType sBlack(0, 0, 0, 255);
const ColorType sWhite(255, 255, 255, 255);
} // namespace

TEST(ColorMapTest, DefaultMapIsGrayscale)
{
  ColorMap map;
  EXPECT_EQ(map.getName(), "Default Grayscale");
  EXPECT_TRUE(map.isDefault());
  ASSERT_EQ(map.getTable().size(), 256u);
  // With 256 entries the gray level equals the index, so one entry away from both ends is enough
  // to tell the ramp from a constant or reversed table.
  EXPECT_EQ(map[200], ColorType(200, 200, 200, 255));
  EXPECT_TRUE(map.isFullyOpaque());
  EXPECT_EQ(map.getGradientDefinition(), nullptr);
}

// The version written follows from the table: 1 for exactly 256 opaque entries, 2 for an opaque
// table of another size, 3 as soon as one alpha is below 255. Version 3 adds the alpha column to
// the header and to each row.
TEST(ColorMapTest, TablesSaveAndLoadBackEqual)
{
  struct Case
  {
    std::string name;
    std::vector<ColorType> table;
    const char* versionLine;
    const char* headerLine;
    const char* firstRow;
  };
  std::vector<ColorType> translucent = ramp(256);
  // One alpha a single step below opaque, in one entry of 256, must be enough to select version 3.
  // Were it missed, the alpha would be lost in a four-column file.
  translucent[17].mAlpha = 254;
  const Case cases[] = {
    {"Opaque 256", ramp(256), "Version 1", "Index\tRed\tGreen\tBlue", "0\t0\t0\t255"},
    {"Opaque 255", ramp(255), "Version 2", "Index\tRed\tGreen\tBlue", "0\t0\t0\t255"},
    {"One translucent", translucent, "Version 3", "Index\tRed\tGreen\tBlue\tAlpha",
     "0\t0\t0\t255\t255"},
    {"Single entry", {ColorType(1, 2, 3, 4)}, "Version 3", "Index\tRed\tGreen\tBlue\tAlpha",
     "0\t1\t2\t3\t4"},
    {std::string(300, 'n'), ramp(3), "Version 2", "Index\tRed\tGreen\tBlue",
     "0\t0\t0\t255"},
  };
  // The files are numbered because the version line does not tell the cases apart: two of them
  // write version 2 and two write version 3.
  int fileNumber = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.versionLine);
    ColorMap map;
    ASSERT_TRUE(map.setTable(c.name, c.table));
    EXPECT_FALSE(map.isDefault());

    std::string text;
    ASSERT_TRUE(map.saveToBuffer(text));
    const std::vector<std::string> written = lines(text);
    // Title, version, name and column header come before the rows, so the three-entry table makes
    // seven lines. The assertion also guards the fixed indices used next.
    ASSERT_EQ(written.size(), 4 + c.table.size());
    EXPECT_EQ(written[0], "Roverov Color Table");
    EXPECT_EQ(written[1], c.versionLine);
    EXPECT_EQ(written[2], c.name);
    EXPECT_EQ(written[3], c.headerLine);
    EXPECT_EQ(written[4], c.firstRow);

    ColorMap fromBuffer;
    ASSERT_TRUE(fromBuffer.loadFromBuffer(text)) << fromBuffer.lastError();
    EXPECT_EQ(fromBuffer, map);
    EXPECT_FALSE(fromBuffer.isDefault());

    const std::string path = scratchFile("table" + std::to_string(fileNumber++) + ".clu");
    ASSERT_TRUE(map.saveToFile(path));
    // Both ways of saving must give the same bytes, so that what the other tests find out through
    // a buffer holds for files as well.
    EXPECT_EQ(readFile(path), text);
    ColorMap fromFile(path);
    EXPECT_EQ(fromFile, map);
  }
}

TEST(ColorMapTest, GradientSavesAndLoadsBackEqual)
{
  // Covers the special places of a gradient: a start (5) before the first control (10), a stop
  // (250) past the last one (240), and two controls at 100, where the colour jumps. Their order in
  // the file matters, since it decides which colour lies on which side of the jump.
  const ColorMap::Gradient gradient =
    makeGradient(5, 250, 256, {{10, ColorType(255, 0, 0, 255)}, {100, ColorType(0, 255, 0, 128)},
                               {100, ColorType(0, 0, 255, 255)}, {240, sWhite}});
  ColorMap map("Rainbow", gradient);
  ASSERT_NE(map.getGradientDefinition(), nullptr);

  const std::string path = scratchFile("gradient.cgr");
  ASSERT_TRUE(map.saveToFile(path));
  const std::vector<std::string> written = lines(readFile(path));
  // Guards the loop below, which indexes as many lines as the expected head has: six up to the
  // indices, the control header, four controls and the table header make 12.
  ASSERT_GE(written.size(), 12u);
  const std::vector<std::string> expectedHead = {
    "Roverov Color Gradient", "Version\t4", "Rainbow", "Start\t5", "Stop\t250", "Indices\t256",
    "Pos\tRed\tGreen\tBlue\tAlpha", "10\t255\t0\t0\t255", "100\t0\t255\t0\t128",
    "100\t0\t0\t255\t255", "240\t255\t255\t255\t255", "Index\tRed\tGreen\tBlue\tAlpha"};
  for (size_t i = 0; i < expectedHead.size(); ++i)
  {
    EXPECT_EQ(written[i], expectedHead[i]);
  }
  // The computed table follows the gradient in the same file, one row for each of the 256 indices,
  // which makes 268 lines in all.
  EXPECT_EQ(written.size(), expectedHead.size() + 256);

  ColorMap loaded;
  ASSERT_TRUE(loaded.loadFromFile(path)) << loaded.lastError();
  EXPECT_EQ(loaded, map);
  ASSERT_NE(loaded.getGradientDefinition(), nullptr);
  // Compared on its own, because equality of two maps does not take the gradient definition into
  // account.
  EXPECT_EQ(*loaded.getGradientDefinition(), gradient);

  // A copy drops the gradient and saves as a table; an assignment keeps it.
  ColorMap copied(map);
  EXPECT_EQ(copied.getGradientDefinition(), nullptr);
  std::string copiedText;
  ASSERT_TRUE(copied.saveToBuffer(copiedText));
  EXPECT_EQ(lines(copiedText)[0], "Roverov Color Table");
  ColorMap assigned;
  assigned = map;
  std::string assignedText;
  ASSERT_TRUE(assigned.saveToBuffer(assignedText));
  EXPECT_EQ(lines(assignedText)[0], "Roverov Color Gradient");

  // A table read over a gradient map keeps the gradient definition.
  ColorMap table("Plain", ramp(4));
  std::string tableText;
  ASSERT_TRUE(table.saveToBuffer(tableText));
  ASSERT_TRUE(assigned.loadFromBuffer(tableText));
  EXPECT_EQ(assigned.getTable(), table.getTable());
  EXPECT_NE(assigned.getGradientDefinition(), nullptr);
}

// A gradient map keeps its gradient definition when its table is replaced, but the table it
// holds is what it saves: the file reads back as the map, not as the old gradient.
TEST(ColorMapTest, GradientMapWithAnotherTableSavesItsTable)
{
  const ColorMap gradientMap("Reds",
                             makeGradient(0, 255, 256, {{0, sBlack}, {255, ColorType(255, 0, 0, 255)}}));
  ColorMap plain("Plain", ramp(4));
  std::string plainText;
  ASSERT_TRUE(plain.saveToBuffer(plainText));

  struct Case
  {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing and get the table text as an
    // argument. A fatal assertion inside one ends that lambda alone; the checks after the call
    // still run.
    void (*change)(ColorMap& map, const std::string& plainText);
  };
  const Case cases[] = {
    {"setTable",
     [](ColorMap& map, const std::string&) { ASSERT_TRUE(map.setTable("Ramp", ramp(10))); }},
    {"table file read",
     [](ColorMap& map, const std::string& text) { ASSERT_TRUE(map.loadFromBuffer(text)); }},
    {"resetToDefault", [](ColorMap& map, const std::string&) { map.resetToDefault(); }},
    {"entry changed",
     [](ColorMap& map, const std::string&) { map[7] = ColorType(1, 2, 3, 255); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Filled by assignment and not by copy construction, since a copy would drop the gradient
    // definition and the case would then show nothing about a gradient map.
    ColorMap map;
    map = gradientMap;
    c.change(map, plainText);
    // The definition is still there after the change, so the form saved next must have been chosen
    // by comparing the table with the gradient, not by the mere presence of a definition.
    ASSERT_NE(map.getGradientDefinition(), nullptr);

    std::string text;
    ASSERT_TRUE(map.saveToBuffer(text));
    EXPECT_EQ(lines(text)[0], "Roverov Color Table");
    ColorMap loaded;
    ASSERT_TRUE(loaded.loadFromBuffer(text)) << loaded.lastError();
    EXPECT_EQ(loaded.getName(), map.getName());
    EXPECT_EQ(loaded.getTable(), map.getTable());
  }

  // A map whose table is its gradient's still saves the gradient; asked for the gradient form
  // outright, any map with a gradient definition writes it.
  ColorMap unchanged;
  unchanged = gradientMap;
  std::string text;
  ASSERT_TRUE(unchanged.saveToBuffer(text));
  EXPECT_EQ(lines(text)[0], "Roverov Color Gradient");
  ColorMap changed;
  changed = gradientMap;
  ASSERT_TRUE(changed.setTable("Ramp", ramp(10)));
  // QBuffer writes into this array through the pointer it is given, so the array is declared first
  // and outlives the device. The device has to be open for writing before it is handed over.
  QByteArray bytes;
  QBuffer device(&bytes);
  ASSERT_TRUE(device.open(QIODevice::WriteOnly));
  EXPECT_TRUE(changed.serializeGradient(device));
  EXPECT_EQ(lines(bytes.toStdString())[0], "Roverov Color Gradient");
}

TEST(ColorMapTest, ReadsFilesOfEarlierReleases)
{
  ColorMap legacy;
  ASSERT_TRUE(legacy.loadFromFile(std::string(KORVAN_TEST_DATA) + "/ColorMapLegacyTable.clu"))
    << legacy.lastError();
  EXPECT_EQ(legacy.getName(), "Legacy Reds");
  const std::vector<ColorType> expectedTable = {sBlack, ColorType(128, 0, 0, 255),
                                                ColorType(255, 0, 0, 255)};
  EXPECT_EQ(legacy.getTable(), expectedTable);

  // Controls at 3 and 6 over ten indices from 2 to 7; the stored table section is ignored.
  ColorMap gradient;
  ASSERT_TRUE(gradient.loadFromFile(std::string(KORVAN_TEST_DATA) + "/ColorMapGradient.cgr"))
    << gradient.lastError();
  EXPECT_EQ(gradient.getName(), "Blue to Red");
  // Gray entries lie outside 2 to 7: index 1 is (4 + 255) / 9 = 28 and index 8 is (4 + 2040) / 9 =
  // 227, both rounded down after adding the 4. Index 2 takes the first control's colour and 7 the
  // last one's. Index 4 is a third of the way from 3 to 6: red 85, blue 170, alpha 255 * 2/3 + 128
  // * 1/3 = 212.67, rounded to 213.
  const std::vector<ColorType> expectedGradient = {
    ColorType(0, 0, 0, 255),       ColorType(28, 28, 28, 255),   ColorType(0, 0, 255, 255),
    ColorType(0, 0, 255, 255),     ColorType(85, 0, 170, 213),   ColorType(170, 0, 85, 170),
    ColorType(255, 0, 0, 128),     ColorType(255, 0, 0, 128),    ColorType(227, 227, 227, 255),
    ColorType(255, 255, 255, 255)};
  EXPECT_EQ(gradient.getTable(), expectedGradient);
}

TEST(ColorMapTest, GradientArithmetic)
{
  const std::vector<ColorType> blackToWhite =
    ColorMap::tableFromGradient(makeGradient(0, 255, 256, {{0, sBlack}, {255, sWhite}}));
  ASSERT_EQ(blackToWhite.size(), 256u);
  EXPECT_EQ(blackToWhite[0], sBlack);
  EXPECT_EQ(blackToWhite[128], ColorType(128, 128, 128, 255));
  EXPECT_EQ(blackToWhite[255], sWhite);

  // All controls at one position: the first colour below it, the last from it on.
  const ColorType red(255, 0, 0, 255);
  const ColorType blue(0, 0, 255, 255);
  // The middle control is white and must show up at no index: with all three at position 4 there
  // is no segment in which it could be blended.
  const std::vector<ColorType> step =
    ColorMap::tableFromGradient(makeGradient(0, 9, 10, {{4, red}, {4, sWhite}, {4, blue}}));
  ASSERT_EQ(step.size(), 10u);
  for (int k = 0; k < 10; ++k)
  {
    EXPECT_EQ(step[k], k < 4 ? red : blue) << k;
  }

  // Gradients that yield no table.
  struct Refused
  {
    const char* what;
    ColorMap::Gradient gradient;
  };
  // Holds one control more than the 20 allowed. The positions 0 to 20 rise and fit the 26 indices
  // used below, so the count is the sole ground for refusing it.
  std::vector<std::pair<int, ColorType>> tooMany;
  for (int i = 0; i < 21; ++i)
  {
    tooMany.emplace_back(i, sBlack);
  }
  // Each entry breaks one rule and keeps the others. With ten indices, positions, start and stop
  // may run from 0 to 9, so 10 is the first value past the end. A stop before the start is no
  // ground for refusal in itself: the random gradients compared with numpy include such ones.
  const Refused refused[] = {
    {"decreasing positions", makeGradient(0, 255, 256, {{10, sBlack}, {5, sWhite}})},
    {"one control", makeGradient(0, 255, 256, {{0, sBlack}})},
    {"21 controls", makeGradient(0, 25, 26, tooMany)},
    {"one index", makeGradient(0, 0, 1, {{0, sBlack}, {0, sWhite}})},
    {"position past the table", makeGradient(0, 9, 10, {{0, sBlack}, {10, sWhite}})},
    {"negative position", makeGradient(0, 9, 10, {{-1, sBlack}, {9, sWhite}})},
    {"negative start", makeGradient(-5, 9, 10, {{3, sBlack}, {9, sWhite}})},
    {"stop past the table", makeGradient(0, 10, 10, {{0, sBlack}, {3, sWhite}})},
    {"start past the table", makeGradient(10, 9, 10, {{0, sBlack}, {3, sWhite}})},
    {"too many indices",
     makeGradient(0, 1, ColorMap::sMaxIndices + 1, {{0, sBlack}, {1, sWhite}})},
  };
  for (const Refused& r : refused)
  {
    // The same gradient is refused in two ways: the static function answers with an empty table,
    // while the constructor, which has no return value to report with, throws.
    EXPECT_TRUE(ColorMap::tableFromGradient(r.gradient).empty()) << r.what;
    EXPECT_THROW(ColorMap("bad", r.gradient), std::runtime_error) << r.what;
  }
}

TEST(ColorMapTest, InvalidTablesAreRefused)
{
  EXPECT_FALSE(ColorMap::tableIsValid({}));
  // A default-constructed ColorType does not count as a colour, so a single one makes a table
  // invalid. Components must lie within 0 to 255; the neighbours 256 and -1 are tried here and in
  // the constructor below.
  EXPECT_FALSE(ColorMap::tableIsValid({ColorType()}));
  EXPECT_FALSE(ColorMap::tableIsValid({ColorType(0, 0, 256, 255)}));
  EXPECT_THROW(ColorMap("bad", std::vector<ColorType>{ColorType(0, -1, 0, 255)}),
               std::runtime_error);
  EXPECT_THROW(ColorMap(scratchFile("does-not-exist.clu")), std::runtime_error);
  EXPECT_THROW(ColorMap(std::string(KORVAN_TEST_DATA)), std::runtime_error); // a folder

  ColorMap map;
  // Unlike the constructors, setTable() reports through its return value. The refused call must
  // not have taken over the name either, which the comparison with a fresh map shows.
  EXPECT_FALSE(map.setTable("bad", {}));
  EXPECT_EQ(map, ColorMap());
}

TEST(ColorMapTest, NamesThatCannotBeWrittenAreRefused)
{
  ColorMap map("two\nlines", ramp(3));
  std::string text = "untouched";
  EXPECT_FALSE(map.saveToBuffer(text));
  EXPECT_EQ(text, "untouched");

  const std::string path = scratchFile("refused-name.clu");
  // A good map goes to the path first, so that the refused save has something to damage. The
  // refusal therefore has to come before the existing file is opened for writing or replaced.
  ColorMap("Kept", ramp(3)).saveToFile(path);
  const std::string before = readFile(path);
  EXPECT_FALSE(map.saveToFile(path));
  EXPECT_EQ(readFile(path), before);
}

// A name or table longer than the reader takes is refused at saving, the file left as it was,
// where it was written with success and the map could then not be opened again.
TEST(ColorMapTest, MapsTooLongToReadBackAreNotSaved)
{
  const std::string path = scratchFile("too long.clu");
  ColorMap("Kept", ramp(3)).saveToFile(path);
  const std::string before = readFile(path);
  struct Case
  {
    const char* what;
    ColorMap map;
    const char* reason;
  };
  // Both maps can be constructed and used in memory, as the limits apply to saving. Each exceeds
  // its limit by one, and the cases after the loop sit exactly on it, so together they pin down
  // where the limit lies.
  const Case cases[] = {
    {"long name", ColorMap(std::string(ColorMap::sMaxNameLength + 1, 'n'), ramp(3)), "name is longer"},
    {"long table", ColorMap("Long", ramp(ColorMap::sMaxIndices + 1)), "at most"},
  };
  for (const Case& c : cases)
  {
    std::string text = "untouched";
    EXPECT_FALSE(c.map.saveToBuffer(text)) << c.what;
    EXPECT_EQ(text, "untouched") << c.what;
    EXPECT_FALSE(c.map.saveToFile(path)) << c.what;
    // Saving works on a const map and still records its reason, so lastError() can be asked of the
    // const case here.
    EXPECT_NE(c.map.lastError().find(c.reason), std::string::npos) << c.what << ": " << c.map.lastError();
    EXPECT_EQ(readFile(path), before) << c.what;
  }
  // At the limits both still go and come back.
  for (const ColorMap& map : {ColorMap(std::string(ColorMap::sMaxNameLength, 'n'), ramp(3)),
                              ColorMap("Longest", ramp(ColorMap::sMaxIndices))})
  {
    std::string text;
    ASSERT_TRUE(map.saveToBuffer(text)) << map.lastError();
    ColorMap reread;
    ASSERT_TRUE(reread.loadFromBuffer(text)) << reread.lastError();
    EXPECT_EQ(reread, map);
  }
}

// A folder, device, pipe or socket under the file's name is never replaced by the saved map.
TEST(ColorMapTest, SaveNeverReplacesWhatIsNoFile)
{
  const ColorMap map("Kept", ramp(3));
  for (specialfiles::Kind kind : specialfiles::allKinds())
  {
    // Whatever an earlier run left under this name is cleared first: a leftover would stand in the
    // way of making the special file of this kind.
    const std::string path = scratchFile("special-" + std::to_string(int(kind)) + ".clu");
    ::remove(path.c_str());
    ::rmdir(path.c_str());
    // A kind that could not be made is passed over and does not fail the test, so the checks below
    // run only where there is something under the name.
    if (!specialfiles::makeOrNote(path, kind))
    {
      continue;
    }
    EXPECT_FALSE(map.saveToFile(path)) << specialfiles::name(kind);
    EXPECT_NE(map.lastError().find("is not replaced"), std::string::npos) << map.lastError();
    // A false return is not enough: the save might have removed or written to the thing before
    // giving up, so it is looked at again afterwards.
    EXPECT_TRUE(specialfiles::unchanged(path, kind)) << specialfiles::name(kind);
  }
}

// A folder, device, pipe or socket given as a colour-map file is refused and the map stays as
// it was; a pipe held the reading for ever. Each load runs in a child stopped after 20 s.
TEST(ColorMapTest, LoadRefusesWhatIsNoFile)
{
  for (specialfiles::Kind kind : specialfiles::allKinds())
  {
    const std::string path = scratchFile("load-special-" + std::to_string(int(kind)) + ".clu");
    ::remove(path.c_str());
    ::rmdir(path.c_str());
    if (!specialfiles::makeOrNote(path, kind))
    {
      continue;
    }
    // The verdict has to come back as the lambda's bool, since a map changed in the child is out
    // of reach of the parent. It joins three demands: the load is refused, the map equals its
    // copy, and the reason says the file is not read.
    const Viraz::IsolatedOutcome o = specialfiles::checkInChild([&] {
      ColorMap map("Kept", ramp(3));
      const ColorMap before = map;
      return !map.loadFromFile(path) && map == before && map.lastError().find("is not read") != std::string::npos;
    });
    EXPECT_TRUE(o.ok()) << specialfiles::name(kind) << ": not refused: the check " << o.describe();
    EXPECT_TRUE(specialfiles::unchanged(path, kind)) << specialfiles::name(kind);
  }
}

// A link that leads nowhere or round in a loop is refused before anything is opened, saying what
// it is, in the words every reader uses; the map stays as it was.
TEST(ColorMapTest, LoadNamesALinkThatLeadsNowhereOrInALoop)
{
  const std::string dangling = scratchFile("load-dangling.clu");
  const std::string loopA = scratchFile("load-loop-a.clu");
  const std::string loopB = scratchFile("load-loop-b.clu");
  // symlink() fails when the name exists, so links of an earlier run must go first. remove() takes
  // away the link itself and does not follow it, which is why it works on links that lead nowhere.
  for (const std::string& p : {dangling, loopA, loopB})
  {
    ::remove(p.c_str());
  }
  ASSERT_EQ(::symlink("nowhere.clu", dangling.c_str()), 0);
  // A link may be made before its target exists, so the first can point to the second, which the
  // next line adds to close the loop.
  ASSERT_EQ(::symlink(loopB.c_str(), loopA.c_str()), 0);
  ASSERT_EQ(::symlink(loopA.c_str(), loopB.c_str()), 0);
  for (const auto& [path, what] : {std::pair{dangling, "a link that leads to nothing that is there"},
                                   std::pair{loopA, "a link in a loop of links"}})
  {
    ColorMap map("Kept", ramp(3));
    const ColorMap before = map;
    EXPECT_FALSE(map.loadFromFile(path));
    // The whole sentence is compared, path and quotes included, so a change of wording in the
    // reader has to be made here as well.
    EXPECT_EQ(map.lastError(), "The colour-map file \"" + path + "\" is not read (it is " + what + ")");
    EXPECT_TRUE(map == before);
  }
}

TEST(ColorMapTest, HostileFilesAreRefusedAndLeaveTheMapAsItWas)
{
  // Ends right after the column header, so that each case adds just the rows it is about. Used as
  // it stands it is the case of a table without rows.
  const std::string table2 = "Roverov Color Table\nVersion 2\nN\nIndex\tRed\tGreen\tBlue\n";
  const std::string table3 =
    "Roverov Color Table\nVersion 3\nN\nIndex\tRed\tGreen\tBlue\tAlpha\n";
  const std::string gradientHead = "Roverov Color Gradient\nVersion\t4\nG\n";
  // Two valid controls at the ends of a ten-index table. The cases that append them therefore fail
  // for their start, stop or index count, which the reader judges before it comes to the controls.
  const std::string controls =
    "Pos\tRed\tGreen\tBlue\tAlpha\n0\t0\t0\t0\t255\n9\t255\t255\t255\t255\n";
  std::string manyControls = gradientHead + "Start\t0\nStop\t29\nIndices\t30\nPos\tRed\tGreen\tBlue\tAlpha\n";
  for (int i = 0; i < 21; ++i)
  {
    manyControls += std::to_string(i) + "\t0\t0\t0\t255\n";
  }
  std::string longName = "Roverov Color Table\nVersion 2\n" + std::string(ColorMap::sMaxNameLength + 1, 'n') +
                         "\nIndex\tRed\tGreen\tBlue\n0\t0\t0\t0\n";
  std::string tooManyRows = table2;
  // The comparison includes the limit, which makes sMaxIndices + 1 rows. The rows are well formed
  // and in sequence, so nothing but their number can be the ground for refusal.
  for (int i = 0; i <= ColorMap::sMaxIndices; ++i)
  {
    tooManyRows += std::to_string(i) + " 0 0 0\n";
  }
  std::string version1Short = "Roverov Color Table\nVersion 1\nN\nIndex\tRed\tGreen\tBlue\n";
  // One row short of the 256 that version 1 requires. Version 2 takes a table of this length, so
  // the refusal hangs on the version line.
  for (int i = 0; i < 255; ++i)
  {
    version1Short += std::to_string(i) + "\t1\t2\t3\n";
  }

  struct Case
  {
    const char* what;
    std::string text;
    const char* reason; // a fragment of lastError()
  };
  // The fragment of the reason matters as much as the refusal: without it a case could be refused
  // for something other than what it is named for. In the case without alpha column, substr() cuts
  // seven characters, the tab, the five letters of Alpha and the newline, and the newline is put
  // back with the row.
  const Case cases[] = {
    {"empty", "", "empty"},
    {"wrong first line", "Some Color Table\nVersion 2\nN\n", "Line 1"},
    {"version missing", "Roverov Color Table\n", "Line 2"},
    {"version 0", "Roverov Color Table\nVersion 0\nN\n", "Line 2"},
    {"version 5", "Roverov Color Table\nVersion 5\nN\n", "Line 2"},
    {"version not a number", "Roverov Color Table\nVersion x\nN\n", "Line 2"},
    {"version overflow", "Roverov Color Table\nVersion 99999999999999999999\nN\n", "Line 2"},
    {"no name", "Roverov Color Table\nVersion 2\n", "Line 3"},
    {"name too long", longName, "too long"},
    {"too many rows", tooManyRows, "at most"},
    {"wrong header", "Roverov Color Table\nVersion 2\nN\nIndex\tRed\tBlue\tGreen\n0\t0\t0\t0\n",
     "header"},
    {"version 3 without alpha column", table3.substr(0, table3.size() - 7) + "\n0\t0\t0\t0\t0\n",
     "header"},
    {"no rows", table2, "no entries"},
    {"five integers in version 2", table2 + "0\t1\t2\t3\t4\n", "4 integers"},
    {"four integers in version 3", table3 + "0\t1\t2\t3\n", "5 integers"},
    {"index skips a number", table2 + "0\t1\t2\t3\n1\t1\t2\t3\n3\t1\t2\t3\n", "out of sequence"},
    {"index starts at 1", table2 + "1\t1\t2\t3\n", "out of sequence"},
    {"component above 255", table2 + "0\t1\t256\t3\n", "outside 0 to 255"},
    {"negative component", table3 + "0\t1\t2\t3\t-1\n", "outside 0 to 255"},
    {"component overflow", table2 + "0\t1\t2\t99999999999\n", "not an integer"},
    {"word in a row", table2 + "0\t1\tgreen\t3\n", "not an integer"},
    {"version 1 with 255 rows", version1Short, "256"},
    {"gradient start missing", gradientHead, "Start"},
    {"gradient line of a wrong keyword alone", gradientHead + "Stop\nStop\t9\nIndices\t10\n",
     "expected"},
    {"gradient start not a number", gradientHead + "Start\tx\nStop\t9\nIndices\t10\n" + controls,
     "not an integer"},
    {"gradient negative start", gradientHead + "Start\t-1\nStop\t9\nIndices\t10\n" + controls,
     "start index"},
    {"gradient stop past the table", gradientHead + "Start\t0\nStop\t10\nIndices\t10\n" + controls,
     "stop index"},
    {"gradient huge stop", gradientHead + "Start\t0\nStop\t2000000000\nIndices\t10\n" + controls,
     "stop index"},
    {"gradient one index", gradientHead + "Start\t0\nStop\t0\nIndices\t1\n" + controls,
     "number of indices"},
    {"gradient negative indices", gradientHead + "Start\t0\nStop\t0\nIndices\t-4\n" + controls,
     "number of indices"},
    {"gradient huge indices",
     gradientHead + "Start\t0\nStop\t5\nIndices\t2147483647\n" + controls, "number of indices"},
    {"gradient wrong control header",
     gradientHead + "Start\t0\nStop\t9\nIndices\t10\nPos\tRed\tGreen\tBlue\n0\t0\t0\t0\t0\n",
     "control header"},
    {"gradient short control",
     gradientHead + "Start\t0\nStop\t9\nIndices\t10\nPos\tRed\tGreen\tBlue\tAlpha\n0\t0\t0\t0\n",
     "5 integers"},
    {"gradient 21 controls", manyControls, "at most 20"},
    {"gradient control past the table",
     gradientHead + "Start\t0\nStop\t9\nIndices\t10\nPos\tRed\tGreen\tBlue\tAlpha\n0\t0\t0\t0\t255\n"
                    "10\t0\t0\t0\t255\n",
     "no valid"},
    {"gradient control colour out of range",
     gradientHead + "Start\t0\nStop\t9\nIndices\t10\nPos\tRed\tGreen\tBlue\tAlpha\n0\t0\t0\t0\t255\n"
                    "9\t0\t0\t300\t255\n",
     "no valid"},
    {"gradient one control",
     gradientHead + "Start\t0\nStop\t9\nIndices\t10\nPos\tRed\tGreen\tBlue\tAlpha\n0\t0\t0\t0\t255\n",
     "no valid"},
  };

  // The map starts out with a gradient, so that a refused load could spoil its name, its table or
  // its definition, and each would be noticed.
  ColorMap::Gradient kept = makeGradient(0, 3, 4, {{0, sBlack}, {3, sWhite}});
  for (const Case& c : cases)
  {
    ColorMap map("Kept", kept);
    // This copy holds no gradient definition, yet must compare equal, as equality covers name and
    // table. That is why the definition is checked separately below, against the gradient it was
    // made from.
    const ColorMap before = map;
    EXPECT_FALSE(map.loadFromBuffer(c.text)) << c.what;
    EXPECT_NE(map.lastError().find(c.reason), std::string::npos)
      << c.what << ": " << map.lastError();
    EXPECT_EQ(map, before) << c.what;
    ASSERT_NE(map.getGradientDefinition(), nullptr) << c.what;
    EXPECT_EQ(*map.getGradientDefinition(), kept) << c.what;
  }
}

TEST(ColorMapTest, LenientForms)
{
  // The first line may go on; a gradient line may hold its keyword alone; the version may follow
  // "Version" directly; further header words are ignored in versions 1 and 2.
  ColorMap map;
  // The first word of the title also differs from the one that saving writes, and spaces separate
  // the columns where saving writes tabs. Version 2 rows still hold four integers, although the
  // header names an alpha column.
  ASSERT_TRUE(map.loadFromBuffer(
    "ZIRAV Color Table and more\nVersion2\nN\nIndex Red Green Blue Alpha\n0 1 2 3\n1 4 5 6\n"))
    << map.lastError();
  EXPECT_EQ(map.getTable().size(), 2u);

  ColorMap gradient;
  // The title says table, but version 4 makes the text a gradient: the version line decides how
  // the rest is read. Start, Stop and Indices without a value fall back to 0, 255 and 256.
  ASSERT_TRUE(gradient.loadFromBuffer("Dudazu Color Table\nVersion 4\nG\nStart\nStop\nIndices\n"
                                      "Pos Red Green Blue Alpha\n0 0 0 0 255\n255 255 255 255 255\n"))
    << gradient.lastError();
  ASSERT_NE(gradient.getGradientDefinition(), nullptr);
  EXPECT_EQ(gradient.getGradientDefinition()->mStartPosition, 0);
  EXPECT_EQ(gradient.getGradientDefinition()->mStopPosition, 255);
  EXPECT_EQ(gradient.getGradientDefinition()->mNumIndices, 256);
  EXPECT_EQ(gradient.getTable()[128], ColorType(128, 128, 128, 255));

  // Text after a zero byte in a buffer is not read.
  std::string withZero = "Roverov Color Table\nVersion 2\nN\nIndex\tRed\tGreen\tBlue\n0\t1\t2\t3\n";
  // The zero byte is added as a one-character string, because a literal would end at it. The row
  // after it is valid and in sequence, so it would make a second entry if it were read.
  withZero += std::string(1, '\0') + "1\t1\t2\t3\n";
  ColorMap cut;
  ASSERT_TRUE(cut.loadFromBuffer(withZero));
  EXPECT_EQ(cut.getTable().size(), 1u);
}

// A file load as the user does it, in a child process under a time and memory limit: a few
// hundred damaged copies of a gradient and of a table are each loaded whole or refused with the
// map kept, and every sample that stopped another reader is refused.
TEST(ColorMapTest, DamagedCopiesAndHostileSamplesLoadWholeOrAreRefusedInAChild)
{
  // Puts the outcome of one load into words: "read" and "refused" for the two proper ones, a
  // longer phrase where a rule was broken. A refusal without a reason counts as broken too,
  // because the user would be told nothing.
  const auto load = [](const std::string& file) -> std::string {
    ColorMap map("Kept", ramp(3));
    const ColorMap before = map;
    if (map.loadFromFile(file))
      return ColorMap::tableIsValid(map.getTable()) ? "read" : "read a table that is not valid";
    if (!(map == before))
      return "refused, but the map changed";
    return map.lastError().empty() ? "refused without a reason" : "refused";
  };
  std::string gradientText, tableText;
  ASSERT_TRUE(ColorMap("Rainbow", makeGradient(2, 60, 64, {{5, ColorType(255, 0, 0, 255)}, {60, sWhite}}))
                .saveToBuffer(gradientText));
  ASSERT_TRUE(ColorMap("Table", ramp(40, 200)).saveToBuffer(tableText));
  std::uint64_t seed = 20270103;
  for (const std::string& valid : {gradientText, tableText})
  {
    const MutationTest::Summary s = MutationTest::runMutants(valid, scratchFile("mutant.clu"), seed, 200, load);
    // Moves the seed on, so that the table's damaged copies do not start from the same seed as the
    // gradient's.
    seed += 1000;
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    // If no copy were refused, the damage would be too mild to test anything; the check on the
    // sample count below likewise keeps an empty folder from passing.
    EXPECT_GT(s.refused, 0);
  }
  const MutationTest::SampleRun samples =
    MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, scratchFile("hostile-sample.clu"), load);
  EXPECT_GT(samples.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}

TEST(ColorMapTest, DamagedFilesNeverCrashTheReader)
{
  ColorMap source("Rainbow", makeGradient(2, 60, 64, {{5, ColorType(255, 0, 0, 255)},
                                                       {30, ColorType(0, 255, 0, 100)},
                                                       {60, sWhite}}));
  std::string gradientText;
  ASSERT_TRUE(source.saveToBuffer(gradientText));
  std::string tableText;
  ASSERT_TRUE(ColorMap("Table", ramp(40, 200)).saveToBuffer(tableText));

  // Digits, signs, separators and a few letters stay close to the format, so damaged texts can get
  // past the first lines and reach the number parsing. The draws below use sizeof - 1 to leave out
  // the terminating zero.
  const char alphabet[] = "0123456789-+ \t\n\rxX9";
  // The fixed seed makes each run of the same build draw the same edits, so a failing round comes
  // up again.
  std::mt19937 random(20261218);
  for (const std::string& original : {gradientText, tableText})
  {
    for (int round = 0; round < 3000; ++round)
    {
      std::string text = original;
      const int edits = 1 + static_cast<int>(random() % 4);
      // Stops once the text is empty, since the remainder by its size would then divide by zero.
      // Cutting at position 0 can bring that about before all one to four edits are done.
      for (int e = 0; e < edits && !text.empty(); ++e)
      {
        const size_t at = random() % text.size();
        switch (random() % 4)
        {
        case 0:
          text[at] = alphabet[random() % (sizeof(alphabet) - 1)];
          break;
        case 1:
          text.erase(at, 1 + random() % 8);
          break;
        case 2:
          text.insert(at, std::string(1 + random() % 12, alphabet[random() % (sizeof(alphabet) - 1)]));
          break;
        default:
          text.resize(at);
          break;
        }
      }
      ColorMap map;
      const ColorMap before = map;
      // Damage may leave a valid file, so either outcome is allowed. What counts is that a text
      // taken in gives a valid table that can be saved and read back equal; the reader must not
      // accept a map that the writer refuses.
      if (map.loadFromBuffer(text))
      {
        EXPECT_TRUE(ColorMap::tableIsValid(map.getTable()));
        std::string again;
        ASSERT_TRUE(map.saveToBuffer(again)) << map.lastError() << "\n" << text;
        ColorMap reread;
        ASSERT_TRUE(reread.loadFromBuffer(again)) << reread.lastError() << "\n" << again;
        EXPECT_EQ(reread, map);
      }
      else
      {
        EXPECT_EQ(map, before);
      }
    }
  }
}

namespace
{
// The gradient arithmetic done again with numpy from what a saved gradient file says: the gray
// ramp, the first control's colour below it, the blend of each segment rounded up from one half,
// the last control's colour past the last segment. Each file's table section must be that table.
const char* const sNumpyGradientCheck = R"(import sys, numpy as np
def table_of(start, stop, n, controls):
    pos = [c[0] for c in controls]
    col = np.array([c[1:] for c in controls], dtype=np.float64)
    k = np.arange(n, dtype=np.int64)
    gray = ((n - 1) // 2 + 255 * k) // (n - 1)
    table = np.stack([gray, gray, gray, np.full(n, 255)], axis=1)
    for i in range(start, pos[0]):
        table[i] = col[0]
    c = max(start, pos[0])
    while c <= stop:
        seg = next((i for i in range(len(pos) - 1) if pos[i + 1] >= c and pos[i + 1] != pos[i]), None)
        if seg is None:
            table[c:stop + 1] = col[-1]
            break
        t = (c - pos[seg]) / (pos[seg + 1] - pos[seg])
        table[c] = np.floor(col[seg + 1] * t + col[seg] * (1 - t) + 0.5)
        c += 1
    return table
bad = 0
for name in sys.argv[1:]:
    lines = open(name).read().split('\n')
    start, stop, n = (int(lines[i].split('\t')[1]) for i in (3, 4, 5))
    i = 7
    controls = []
    while not lines[i].startswith('Index'):
        controls.append([int(v) for v in lines[i].split('\t')])
        i += 1
    rows = [[int(v) for v in line.split('\t')] for line in lines[i + 1:] if line]
    saved = np.array(rows)
    want = table_of(start, stop, n, controls)
    if saved.shape != (n, 5) or (saved[:, 0] != np.arange(n)).any() or (saved[:, 1:] != want).any():
        bad += 1
        if bad <= 3:
            print('differs:', name)
print('checked', len(sys.argv) - 1, 'differing', bad)
)";
} // namespace

// Compares ColorMap with a second, independent computation, so that a mistake in the arithmetic
// cannot hide in a round trip. The script takes start, stop and indices from the fourth to sixth
// lines and the controls from the eighth on, recomputes the table and compares it with the saved
// rows. A change to the file layout has to be followed there.
TEST(ColorMapTest, SavedGradientTablesAgreeWithNumpy)
{
  if (!PythonPeer::usable("/usr/bin/python3", "numpy"))
  {
    GTEST_SKIP() << "/usr/bin/python3 with numpy is not installed";
  }

  // Random gradients of every shape that yields a table: 2 to 20 controls, shared positions,
  // a start before the first control, a stop past the last one or before the start.
  std::mt19937 random(20270102);
  QStringList files;
  for (int n = 0; n < 300; ++n)
  {
    // Gives 2 to 301 indices, 2 being the smallest number that yields a table. Start and stop are
    // drawn below this number and so are valid indices.
    const int indices = 2 + static_cast<int>(random() % 300);
    int start = static_cast<int>(random() % indices);
    int stop = static_cast<int>(random() % indices);
    // Four times in five a reversed pair is put in order. The rest stay as drawn, which leaves the
    // stop before the start in about one gradient in ten.
    if (random() % 5 != 0 && start > stop)
    {
      std::swap(start, stop);
    }
    std::vector<int> positions(2 + random() % 19);
    // Each draw in a statement of its own: the order in which the operands of one expression
    // are evaluated is the compiler's, and with it the maps drawn.
    for (int& position : positions)
    {
      // About a quarter of the positions fall within 0 to 2, which makes shared positions frequent
      // even in long tables. The minimum keeps them valid when there are just two indices.
      const bool nearTheStart = random() % 4 == 0;
      const int range = nearTheStart ? std::min(3, indices) : indices;
      position = static_cast<int>(random() % range);
    }
    // Decreasing positions are refused, so the draws are sorted; equal neighbours remain and are
    // allowed.
    std::sort(positions.begin(), positions.end());
    std::vector<std::pair<int, ColorType>> controls;
    for (int position : positions)
    {
      int channel[4];
      for (int& value : channel)
      {
        value = static_cast<int>(random() % 256);
      }
      controls.emplace_back(position, ColorType(channel[0], channel[1], channel[2], channel[3]));
    }
    const ColorMap::Gradient gradient = makeGradient(start, stop, indices, controls);
    const ColorMap map("Gradient, " + std::to_string(n), gradient);
    const std::string file = scratchFile("numpy gradient, " + std::to_string(n) + ".cgr");
    ASSERT_TRUE(map.saveToFile(file)) << map.lastError();
    files << QString::fromStdString(file);

    ColorMap reread;
    ASSERT_TRUE(reread.loadFromFile(file)) << reread.lastError();
    EXPECT_EQ(reread, map) << n;
    ASSERT_NE(reread.getGradientDefinition(), nullptr);
    EXPECT_TRUE(*reread.getGradientDefinition() == gradient) << n;
  }

  QProcess check;
  // What follows the script text after -c reaches it as sys.argv[1:]. Each path is an argument of
  // its own with no shell in between, so the spaces and commas in the file names need no quoting.
  check.start(QStringLiteral("/usr/bin/python3"),
              QStringList{QStringLiteral("-c"), QString::fromUtf8(sNumpyGradientCheck)} + files);
  ASSERT_TRUE(check.waitForFinished(120000));
  const std::string out = check.readAllStandardOutput().toStdString();
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
  // The verdict lies in this line: the script ends with exit code 0 even when tables differ. On a
  // difference it prints up to three file names first, which then show in the failure message.
  EXPECT_EQ(out, "checked 300 differing 0\n");
}
