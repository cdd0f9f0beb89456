/*
 * Calls the text helpers with small inputs and compares the results exactly: trimming, case, join
 * and split, tokens, stream reading and variable expansion. The plain helpers need no set-up. The
 * expansion tests share a fixture whose TestServices member supplies the home folder, documents
 * folder, version and settings, while the tests themselves set environment variables, which are
 * removed again after each test.
 */
#include "StringUtilities.h"
#include "TestServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace StringUtilities;

TEST(TextFunctions, TrimmingBlankTestAndCase)
{
  EXPECT_EQ(stripWhitespace("\tab \n"), "ab");
  EXPECT_EQ(stripWhitespace("   "), "");
  EXPECT_EQ(stripLeftWhitespace(" \va b "), "a b ");
  EXPECT_EQ(stripRightWhitespace(" a b\r\f"), " a b");
  // A lone 0xA0 byte is a no-break space in Latin-1 but part of a longer character in UTF-8, so
  // trimming must leave it.
  const std::string nbsp = "\xA0x\xA0";
  EXPECT_EQ(stripWhitespace(nbsp), nbsp);
  EXPECT_EQ(stripLeftWhitespace(nbsp), nbsp);
  EXPECT_EQ(stripRightWhitespace(nbsp), nbsp);

  EXPECT_TRUE(isAllBlank(""));
  EXPECT_TRUE(isAllBlank("   "));
  // Only spaces count as blank here, although stripWhitespace also removes tabs.
  EXPECT_FALSE(isAllBlank("\t"));
  EXPECT_FALSE(isAllBlank(" x "));

  const std::string accented = "caf\xC3\xA9";
  EXPECT_EQ(toUpper("az09-_" + accented), "AZ09-_CAF\xC3\xA9");
  EXPECT_EQ(toLower("AZ[@" + toUpper(accented)), "az[@caf\xC3\xA9");
}

TEST(TextFunctions, JoinAndSplit)
{
  EXPECT_EQ(join({"a", "b", "c"}, "/"), "a/b/c");
  EXPECT_EQ(join({"a"}, "/"), "a");
  EXPECT_EQ(join({}, "/"), "");

  typedef std::vector<std::string> Pieces;
  // A leading or doubled separator makes an empty piece, a trailing one does not: "a/b/" gives two
  // pieces, "/" one empty piece and "" none.
  const struct
  {
    const char* text;
    Pieces pieces;
  } cases[] = {{"a/b", {"a", "b"}},   {"/a", {"", "a"}}, {"a//b", {"a", "", "b"}},
               {"a/b/", {"a", "b"}},  {"/", {""}},       {"abc", {"abc"}},
               {"", {}}};
  for (const auto& c : cases)
  {
    EXPECT_EQ(split(c.text, '/'), c.pieces) << c.text;
  }
}

TEST(TextFunctions, EscapedTokens)
{
  // escapedToken keeps its place between calls: a text starts it, an empty text asks for the next
  // token. Six requests go past the end of each text used here, to show that null is then
  // repeated.
  auto all = [](const std::string& text) {
    std::vector<std::string> tokens;
    const char* token = escapedToken(text);
    for (int i = 0; i < 6; ++i)
    {
      tokens.push_back(token == nullptr ? "<null>" : token);
      token = escapedToken("");
    }
    return tokens;
  };
  EXPECT_EQ(all("one two\\ three"),
            (std::vector<std::string>{"one", "two three", "<null>", "<null>", "<null>", "<null>"}));
  // The empty token between two spaces also comes back as null, so a first null does not prove
  // that the text is used up.
  EXPECT_EQ(all("a  b"),
            (std::vector<std::string>{"a", "<null>", "b", "<null>", "<null>", "<null>"}));
  EXPECT_EQ(all("\\ x"), (std::vector<std::string>{"x", "<null>", "<null>", "<null>", "<null>",
                                                   "<null>"}));
  // A doubled backslash yields one, and a single one at the very end is dropped.
  EXPECT_EQ(all("a\\\\b c\\"), (std::vector<std::string>{"a\\b", "c", "<null>", "<null>",
                                                        "<null>", "<null>"}));
}

namespace
{
// The caller must close the stream, which also deletes the temporary file. Rewinding is needed
// because writing leaves the position at the end.
FILE* streamOf(const std::string& bytes)
{
  FILE* stream = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::rewind(stream);
  return stream;
}
} // namespace

TEST(TextFunctions, ReadStringFromStream)
{
  // The explicit length 5 keeps the zero byte and the text behind it; the reader consumes all five
  // bytes, but value ends at the zero.
  FILE* stream = streamOf(std::string("ab\0cd", 5));
  std::string value = "old";
  EXPECT_TRUE(readSTLString(stream, 5, value, false));
  EXPECT_EQ(value, "ab");
  EXPECT_FALSE(readSTLString(stream, 5, value, false));
  EXPECT_EQ(value, "ab");
  std::fclose(stream);

  stream = streamOf("xy");
  value = "v";
  // With true the bytes are appended and a short read fails, yet the two bytes found are kept.
  EXPECT_FALSE(readSTLString(stream, 3, value, true));
  EXPECT_EQ(value, "vxy");
  std::rewind(stream);
  EXPECT_TRUE(readSTLString(stream, 0, value, true));
  EXPECT_FALSE(readSTLString(stream, 0, value, false));
  std::fclose(stream);

  // A length from a damaged file is not allocated up front: only what is there is read.
  stream = streamOf("short text");
  value.clear();
  EXPECT_TRUE(readSTLString(stream, UINT64_MAX, value, false));
  EXPECT_EQ(value, "short text");
  std::rewind(stream);
  value.clear();
  EXPECT_FALSE(readSTLString(stream, uint64_t(1) << 60, value, true));
  EXPECT_EQ(value, "short text");
  std::fclose(stream);

  // Longer than one read chunk.
  const std::string big(200000, 'k');
  stream = streamOf(big);
  // value still holds the earlier text, so this also shows that false replaces it.
  EXPECT_TRUE(readSTLString(stream, big.size(), value, false));
  EXPECT_EQ(value, big);
  std::fclose(stream);
}

// mServices installs itself when the fixture is built and is destroyed after TearDown, so each
// test starts with the default home and one setting.
class ExpandTest : public ::testing::Test
{
protected:
  void SetUp() override { mServices.mSettings["Paths/Results"] = "/srv/results"; }
  // The environment belongs to the whole process, so values left here would reach later tests.
  void TearDown() override { unsetenv("KV_TEST_FOLDER"); unsetenv("KV_TEST_SELF"); }
  TestServices mServices;
};

TEST_F(ExpandTest, KindsAndValues)
{
  // The list names the kinds to leave alone, so an empty one expands them all; {"V"} below keeps
  // $V(APP_HOME) as text.
  const std::vector<std::string> all;
  setenv("KV_TEST_FOLDER", "/home/me", 1);
  EXPECT_EQ(expandVariables("$E(KV_TEST_FOLDER)/file", all), "/home/me/file");
  setenv("KV_TEST_FOLDER", "\"/home/my folder\"", 1);
  EXPECT_EQ(expandVariables("$E(KV_TEST_FOLDER)/file", all), "/home/my folder/file");
  unsetenv("KV_TEST_FOLDER");
  EXPECT_EQ(expandVariables("$E(KV_TEST_FOLDER)/file", all), "$E(KV_TEST_FOLDER)/file");

  EXPECT_EQ(expandVariables("$V(APP_HOME)/bin", all), "/opt/korvan/bin");
  EXPECT_EQ(expandVariables("$V(APP_HOME)/bin", {"V"}), "$V(APP_HOME)/bin");
  EXPECT_EQ(expandVariables("$V(USER_DOCS) $V(APP_VERSION) $V(OTHER)", all),
            "/home/tester/Documents 3.4 $V(OTHER)");
  EXPECT_EQ(expandVariables("$C(Paths/Results)/run1", all), "/srv/results/run1");
  EXPECT_EQ(expandVariables("$C(Paths/Results)/run1", {"C", "V"}), "$C(Paths/Results)/run1");
  EXPECT_EQ(expandVariables("$C(Missing)", all), "$C(Missing)");
  EXPECT_EQ(expandVariables("$X(APP_HOME)", all), "$X(APP_HOME)");
}

TEST_F(ExpandTest, DollarRuns)
{
  const std::vector<std::string> all;
  EXPECT_EQ(expandVariables("a$$b", all), "a$b");
  EXPECT_EQ(expandVariables("a$$$$b", all), "a$b");
  EXPECT_EQ(expandVariables("cost$", all), "cost$");
  EXPECT_EQ(expandVariables("$$V(APP_HOME)", all), "$V(APP_HOME)");
  // The first two dollars become one and the third starts the reference, whereas in
  // "$$V(APP_HOME)" no dollar is left to start it.
  EXPECT_EQ(expandVariables("$$$V(APP_HOME)", all), "$/opt/korvan");
  EXPECT_EQ(expandVariables("$V()", all), "$V()");
}

// An environment value enclosed in double quotes loses them, the empty quoted value too; a
// lone or unmatched quote is part of the value.
TEST_F(ExpandTest, QuotedEnvironmentValues)
{
  const std::vector<std::string> all;
  const struct
  {
    const char* value;
    const char* expanded;
  } cases[] = {{"\"\"", "[]"}, {"\"", "[\"]"}, {"\"a\"", "[a]"}, {"a\"", "[a\"]"}, {"\"a", "[\"a]"}};
  for (const auto& item : cases)
  {
    setenv("KV_TEST_FOLDER", item.value, 1);
    EXPECT_EQ(expandVariables("[$E(KV_TEST_FOLDER)]", all), item.expanded) << item.value;
  }
}

// A reference needs its closing parenthesis: without one the text is no reference and stays
// as it is, even when what follows "(" names a variable.
TEST_F(ExpandTest, UnclosedReferencesStayText)
{
  const std::vector<std::string> all;
  setenv("KV_TEST_FOLDER", "/home/me", 1);
  const struct
  {
    const char* text;
    const char* expanded;
  } cases[] = {{"/data/x$E(KV_TEST_FOLDER", "/data/x$E(KV_TEST_FOLDER"},
               {"$V(APP_HOME", "$V(APP_HOME"},
               {"$C(Paths/Results", "$C(Paths/Results"},
               {"$E(KV_TEST_FOLDER)$E(KV_TEST_FOLDER", "/home/me$E(KV_TEST_FOLDER"}};
  for (const auto& item : cases)
  {
    EXPECT_EQ(expandVariables(item.text, all), item.expanded) << item.text;
  }
}

// Values go in as they stand: a value that names itself, or holds "$" or another variable, is
// not expanded in its turn, so nothing grows and no value changes the meaning of the rest.
TEST_F(ExpandTest, InsertedValuesAreNotExpandedAgain)
{
  const std::vector<std::string> all;
  setenv("KV_TEST_SELF", "$E(KV_TEST_SELF)/x", 1);
  EXPECT_EQ(expandVariables("$E(KV_TEST_SELF)", all), "$E(KV_TEST_SELF)/x");
  setenv("KV_TEST_FOLDER", "$V(APP_HOME)$$`rm -rf /`", 1);
  EXPECT_EQ(expandVariables("<$E(KV_TEST_FOLDER)>", all), "<$V(APP_HOME)$$`rm -rf /`>");
  mServices.mHome = "$(whoami)";
  EXPECT_EQ(expandVariables("$V(APP_HOME)", all), "$(whoami)");
}

TEST(TextFunctions, LatLonHasNoText)
{
  // Even ordinary coordinates give this fixed text.
  EXPECT_EQ(latLonToText(LocationType(1.0, 2.0)), "InvalidString");
}
