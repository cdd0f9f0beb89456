// JSON documents under a host's locale: a host that takes the user's locale (a decimal comma,
// digit groups, a separator of two bytes) writes the bytes one in the C locale writes, and reads
// every number whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonReader.h"
#include "JsonWriter.h"
#include "support/MutationSupport.h"
#include "support/ProcessLocale.h"
#include "TestScratch.h"

namespace {

class FileJsonWriter : public Viraz::JsonWriter {
 public:
  void save_to_files() override {}
  std::ostream& Stream() override { return unused; }
  std::ostringstream unused;
};

Json::Value numbers() {
  Json::Value root;
  root["scale"] = 0.001;
  root["friction"] = 0.125;
  root["times"].append(1.5);
  root["times"].append(22.5);
  root["times"].append(-2.5e300);
  root["tolerance"] = 1e-9;
  root["third"] = 1.0 / 3.0;
  root["count"] = 12;
  root["id"] = Json::UInt64(18446744073709551615ull);
  root["name"] = "Tr\xc3\xa4ger 1.5";
  return root;
}

struct Kind {
  const char* name;
  std::function<bool(const Json::Value&, const std::string& path)> write;
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> list = {
      {"document writer",
       [](const Json::Value& value, const std::string& path) {
         FileJsonWriter w;
         w.outputPath = path;
         w.root = value;
         w.write();
         return !w.file.fail();
       }},
      {"styled text",
       [](const Json::Value& value, const std::string& path) {
         writeFile(path, Viraz::styledJson(value));
         return true;
       }},
      {"stream text",
       [](const Json::Value& value, const std::string& path) {
         Json::StreamWriterBuilder builder;
         builder["indentation"] = "   ";
         writeFile(path, Viraz::jsonText(builder, value));
         return true;
       }},
  };
  return list;
}

}  // namespace

TEST(JsonLocale, DocumentsAreWrittenAndReadAsInTheCLocale) {
  const std::string dir = freshScratch();
  const Json::Value value = numbers();
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    const std::string cPath = dir + "/C.json";
    ASSERT_TRUE(kind.write(value, cPath));
    const std::string inC = readFile(cPath);
    ASSERT_NE(inC.find("0.125"), std::string::npos) << inC;
    EXPECT_EQ(LocaleTest::pythonJsonError(cPath), "");
    for (const char* name : LocaleTest::kHostLocales) {
      SCOPED_TRACE(name);
      const std::string path = dir + "/" + name + ".json";
      Json::Value read;
      std::string error;
      bool parsed = false;
      {
        LocaleTest::HostLocale host(name);
        if (!host.set()) GTEST_SKIP() << name << " is not installed";
        ASSERT_TRUE(kind.write(value, path));
        parsed = Viraz::parseJson(inC, read, error);
      }
      EXPECT_EQ(readFile(path), inC);
      EXPECT_EQ(LocaleTest::pythonJsonError(path), "");
      ASSERT_TRUE(parsed) << error;
      EXPECT_EQ(read, value) << read.toStyledString();
    }
  }
}

// The options of a text: comments, what may follow the document, how deeply values nest.
TEST(JsonLocale, ParseOptions) {
  const auto options = [](bool comments, bool extra, std::size_t depth) {
    Viraz::JsonParseOptions o;
    o.allowComments = comments;
    o.failIfExtra = extra;
    o.maxDepth = depth;
    o.what = "the table";
    return o;
  };
  const struct {
    std::string text;
    Viraz::JsonParseOptions options;
    const char* error;  // the start of the reason; null where the text reads
  } cases[] = {
      {"// a note\n{\"a\": [[1.5]]} /* end */", options(true, true, 1000), nullptr},
      // The parser's reasons name the place, without the tag of the library's exception class.
      {"// a note\n{\"a\": [[1.5]]}", options(false, false, 1000), "parse error at line 1, column 1: "},
      {"{\"a\": [[1.5]]} {}", options(true, false, 1000), nullptr},
      {"{\"a\": [[1.5]]} {}", options(true, true, 1000), "parse error at line 1, column 16: "},
      {"{\"a\": [[1.5]]}", options(true, true, 3), nullptr},
      {"{\"a\": [[1.5]]}", options(true, true, 2), "the values of the table are nested more than 2 deep"},
      {"", options(true, false, 1000), "parse error at line 1, column 1: "},
      {"{\"a\": 1e400}", options(true, false, 1000), "number overflow parsing '1e400'"},
      // The parser ends the text at a NUL byte: where nothing may follow the document, a text
      // holding one is refused, so that what follows it cannot go unread.
      {std::string("{\"a\": [[1.5]]}\0{}", 16), options(true, true, 1000), "it holds a NUL byte at offset 14"},
      {std::string("{\"a\": [[1.5]]}\n\0\n]}", 18), options(true, true, 1000), "it holds a NUL byte at offset 15"},
      {std::string("{\"a\": [[1.5]]}\0{}", 16), options(true, false, 1000), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.c_str());
    Json::Value root("as it was");
    std::string error;
    const bool ok = Viraz::parseJson(c.text, root, error, c.options);
    if (!c.error) {
      ASSERT_TRUE(ok) << error;
      EXPECT_EQ(root["a"][0][0].asDouble(), 1.5);
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(root, Json::Value("as it was"));
  }
}

// The shared reader of JSON files meets damaged copies of a small document (cut, bytes flipped,
// numbers made huge, words overwritten), a few hundred random mutants of it and the hostile
// samples other readers stopped on, each in a child under a time and memory limit: it reads a
// copy or refuses it, never crashes, hangs or takes memory beyond the file's; a cut copy and
// every sample are refused.
TEST(JsonReaderMutants, DamagedDocumentsAndHostileSamplesAreReadOrRefused) {
  const std::string valid =
      "// a case\n{\n  \"name\": \"Bar \\u00e9\",\n  \"scale\": 0.001,\n  \"steps\": [0.25, 1.5, -3e-7],\n"
      "  \"ids\": [1, 4294967295, -9223372036854775808],\n  \"nested\": {\"a\": [[true, null], {\"b\": false}]}\n}\n";
  const std::string folder = freshScratch();
  const std::string file = folder + "/document.json";
  Viraz::JsonParseOptions options;
  options.failIfExtra = true;
  const auto read = [&options](const std::string& path) {
    Json::Value root;
    std::string error;
    if (!Viraz::parseJson(readFile(path), root, error, options)) return std::string("refused");
    return "read " + Viraz::styledJson(root);
  };
  const MutationTest::Summary copies = MutationTest::runDamagedCopies(valid, file, read);
  EXPECT_TRUE(copies.failures.empty()) << MutationTest::joined(copies.failures);
  EXPECT_GT(copies.refused, 0);
  // The mutants are judged read or refused only.
  const auto readOrRefused = [&read](const std::string& path) {
    return read(path) == "refused" ? "refused" : "read";
  };
  const MutationTest::Summary mutants = MutationTest::runMutants(valid, file, 81000, 300, readOrRefused);
  EXPECT_TRUE(mutants.failures.empty()) << MutationTest::joined(mutants.failures);
  EXPECT_GT(mutants.refused, 0);
  const MutationTest::SampleRun samples =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, folder + "/sample.json", read);
  EXPECT_GT(samples.tried, 0u);
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}
