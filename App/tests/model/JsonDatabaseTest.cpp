// The JSON database export and the units of the project file.

#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <json/json.h>

#include "Application.h"
#include "Hdf5Utilities.h"
#include "ModelTestSupport.h"
#include "PreferenceManager.h"
#include "ProcessLocale.h"
#include "Project.h"
#include "UnitsHub.h"
#include "PythonPeer.h"

using Obj::Application;

namespace {

class Documents : public modeltest::ModelTest {
 protected:
  Application& app() { return *Application::_pcSingleton; }
};

// A project whose JSON value is whatever the test hands it.
class ValueProject : public Obj::Project {
 public:
  ValueProject(const char* name, Json::Value value) : mValue(std::move(value)) { setInternalName(name); }
  void save_jsonDB(Json::Value& value) override { value = mValue; }

 private:
  Json::Value mValue;
};

std::string hexOf(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

Json::Value readJson(const std::string& path) {
  std::ifstream in(path);
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
  return root;
}

}  // namespace

TEST_F(Documents, JsonDatabaseNamesTheActiveProjectAndMakesTheFolders) {
  const std::string folder = modeltest::freshFolder("json-database");
  app().create_project("A", nullptr);
  app().create_project("B", nullptr);
  const std::string file = folder + "/db.json";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPJsonDB, file.c_str()));
  const Json::Value root = readJson(file);
  EXPECT_EQ(root["doc"].asString(), "korvan_db");
  EXPECT_EQ(root["ver"].asString(), "3.4");
  EXPECT_EQ(root["active_proj_name"].asString(), "A");
  EXPECT_TRUE(root["active_proj_id"].isUInt());
  EXPECT_EQ(root["active_proj_id"].asUInt(), 1u);
  EXPECT_EQ(root["msg"].asString(), "This file is a Beta feature, schema may be revised in the future.");
  ASSERT_EQ(root["projects"].size(), 2u);
  EXPECT_TRUE(root["projects"][0].isNull());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/db/proj1")).isDir());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/db/proj2")).isDir());
  EXPECT_EQ(app().getApplicationFile(), file);
  // Written only: reading it back gives false, and the application file stays.
  EXPECT_FALSE(app().resume_from_file(Obj::AppDPJsonDB, file.c_str()));
  EXPECT_EQ(app().getApplicationFile(), file);

  // A file that cannot be written is a failure that keeps the old one.
  modeltest::ConsoleCapture console;
  const std::string folderInstead = folder + "/dir.json";
  QDir().mkpath(QString::fromStdString(folderInstead));
  EXPECT_FALSE(app().save_as_file(Obj::AppDPJsonDB, folderInstead.c_str()));
  EXPECT_TRUE(console.anyErrorContains("Cannot write the JSON database"));
  EXPECT_EQ(app().getApplicationFile(), file);

  // A named pipe of that name is neither replaced by a file nor written into.
  const std::string pipe = folder + "/pipe.json";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(app().save_as_file(Obj::AppDPJsonDB, pipe.c_str()));
  struct stat after;
  ASSERT_EQ(::lstat(pipe.c_str(), &after), 0);
  EXPECT_TRUE(S_ISFIFO(after.st_mode));
  EXPECT_EQ(app().getApplicationFile(), file);
}

TEST_F(Documents, UnitsTravelWithTheFile) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  hub->setSystemUnits(QStringLiteral("NMMTON"));
  hub->setAngleUnits(QStringLiteral("Radians"));
  ASSERT_EQ(hub->getSystemUnitsShortLabel(), "NMMTON");
  const std::string folder = modeltest::freshFolder("units-file");
  app().create_project("U", nullptr);
  const std::string file = folder + "/u.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_NE(modeltest::h5dumpOf(file, {"-a", "/Units/systemUnits"}).find("\"NMMTON\""), std::string::npos);
  EXPECT_NE(modeltest::h5dumpOf(file, {"-a", "/Units/angleUnits"}).find("\"Radians\""), std::string::npos);

  // Opened elsewhere: the units hub takes the stored choice before projects are made, and the
  // preferences follow.
  app().close_all_projects();
  hub->setSystemUnits(QStringLiteral("SI"));
  hub->setAngleUnits(QStringLiteral("Degrees"));
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_EQ(hub->getSystemUnitsShortLabel(), "NMMTON");
  EXPECT_EQ(hub->getUnitAngleLabel(), QStringLiteral("Radians"));
  Viraz::PreferenceManager* preferences = Application::getPrefMgr();
  EXPECT_EQ(preferences->getString(Viraz::KV_SETTING::KV_GENERAL_SYSTEM_UNITS), QStringLiteral("NMMTON"));
  EXPECT_EQ(preferences->getString(Viraz::KV_SETTING::KV_GENERAL_ANGLE_UNITS), QStringLiteral("Radians"));
  hub->systems = saved;
}

// A file that does not say in which units it was written opens in the session's units, and
// says so: whatever stands in the place of its units header (nothing, a header without its
// message, one whose message is empty or no text, a dataset) is told alike, never taken in
// silence as the units of its values.
TEST_F(Documents, AFileWithoutItsUnitsHeaderOpensInTheSessionsUnitsWithAWarning) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  const struct {
    const char* name;
    std::function<void(hid_t)> damage;
  } cases[] = {
      {"no units group", [](hid_t h) { EXPECT_GE(H5Ldelete(h, "/Units", H5P_DEFAULT), 0); }},
      {"no message",
       [](hid_t h) {
         const hid_t units = H5Oopen(h, "/Units", H5P_DEFAULT);
         EXPECT_GE(H5Adelete(units, "Msg"), 0);
         H5Oclose(units);
       }},
      {"empty message", [](hid_t h) { modeltest::replaceStored(h, "/Units", "Msg", std::string()); }},
      {"message that is no text", [](hid_t h) { modeltest::replaceStored(h, "/Units", "Msg", 7u); }},
      {"dataset in its place",
       [](hid_t h) {
         EXPECT_GE(H5Ldelete(h, "/Units", H5P_DEFAULT), 0);
         EXPECT_TRUE(HdfUtilities::writeDataset(h, "Units", std::vector<double>{1.0}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hub->setSystemUnits(QStringLiteral("NMMTON"));
    app().create_project("U", nullptr);
    const std::string file = modeltest::freshFolder("units-missing") + "/u.kvdb";
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
    app().close_all_projects();
    app().setApplicationFile("");
    modeltest::editHdf5(file, c.damage);

    hub->setSystemUnits(QStringLiteral("SI"));
    modeltest::ConsoleCapture console;
    EXPECT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
    EXPECT_TRUE(console.anyWarningContains(
        "Warning: Resumed project contains no Units information. Default unit system is applied."));
    EXPECT_EQ(hub->getSystemUnitsShortLabel(), "SI");
    EXPECT_NE(app().get_project("U"), nullptr);
    app().close_all_projects();
    app().setApplicationFile("");
  }
  hub->systems = saved;
}

TEST_F(Documents, JsonDatabaseTextsAndNumbersReadBackInPython) {
  if (!PythonPeer::usable("/usr/bin/python3", "json")) GTEST_SKIP() << "/usr/bin/python3 is not installed";

  // A text that is no valid UTF-8 (a label read from a file in another code page) keeps every
  // valid character; each byte that is no part of a character becomes U+FFFD.
  const std::string bad = "\xef\xbf\xbd";
  struct TextCase {
    const char* key;
    std::string stored;
    std::string read;
  };
  const TextCase texts[] = {
      {"escapes", "q\"b\\s/\n\r\t\x01\x1f\x7f", "q\"b\\s/\n\r\t\x01\x1f\x7f"},
      {"nul", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"unicode", "St\xc3\xbctze \xe2\x9c\x93 \xf0\x9f\x98\x80", "St\xc3\xbctze \xe2\x9c\x93 \xf0\x9f\x98\x80"},
      {"bom", "\xef\xbb\xbfhead", "\xef\xbb\xbfhead"},
      {"latin1", "Tr\xe4ger", "Tr" + bad + "ger"},
      {"stray", "x\x80y", "x" + bad + "y"},
      {"lead", "x\xc3" "Ay", "x" + bad + "Ay"},
      {"ff", "a\xffz", "a" + bad + "z"},
      {"cut", "end\xe2", "end" + bad},
  };
  struct NumberCase {
    const char* key;
    Json::Value stored;
    const char* read;  // Python's repr of the value read
  };
  const NumberCase numbers[] = {
      {"int64max", Json::Int64(9223372036854775807LL), "9223372036854775807"},
      {"int64min", Json::Int64(-9223372036854775807LL - 1), "-9223372036854775808"},
      {"uint64max", Json::UInt64(18446744073709551615ULL), "18446744073709551615"},
      {"above53", Json::Int64(9007199254740993LL), "9007199254740993"},
      {"tenth", 0.1, "0.1"},
      {"third", 1.0 / 3.0, "0.3333333333333333"},
      {"subnormal", 5e-324, "5e-324"},
      {"huge", 1.7976931348623157e308, "1.7976931348623157e+308"},
      {"inf", std::numeric_limits<double>::infinity(), "inf"},
      {"minusinf", -std::numeric_limits<double>::infinity(), "-inf"},
  };
  Json::Value value(Json::objectValue);
  for (const TextCase& c : texts) value["texts"][c.key] = c.stored;
  for (const NumberCase& c : numbers) value["numbers"][c.key] = c.stored;
  app().create_project(new ValueProject("Values", value));

  const std::string folder = modeltest::freshFolder("json-values");
  const std::string file = folder + "/values.json";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPJsonDB, file.c_str()));
  const modeltest::ToolResult read = modeltest::runTool(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import json, sys\n"
                      "p = json.load(open(sys.argv[1], encoding='utf-8'))['projects'][0]\n"
                      "for k, v in p['texts'].items(): print('t', k, v.encode('utf-8', 'surrogatepass').hex())\n"
                      "for k, v in p['numbers'].items(): print('n', k, repr(v))\n"),
       QString::fromStdString(file)});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  for (const TextCase& c : texts) {
    const std::string line = std::string("t ") + c.key + " " + hexOf(c.read) + "\n";
    EXPECT_NE(read.out.find(line), std::string::npos) << c.key << " wanted " << line << read.out;
  }
  for (const NumberCase& c : numbers) {
    const std::string line = std::string("n ") + c.key + " " + c.read + "\n";
    EXPECT_NE(read.out.find(line), std::string::npos) << c.key << " wanted " << line << read.out;
  }
}

// A host that takes the user's locale (a decimal comma, digit groups, a separator of two bytes)
// writes the JSON database as one in the C locale does, every number in the C form.
TEST_F(Documents, JsonDatabaseIsWrittenAsInTheCLocale) {
  Json::Value value(Json::objectValue);
  for (const double number : {0.125, 1.5, 22.5, 1.0 / 3.0, 1e-9, -2.5e300}) value["numbers"].append(number);
  value["count"] = 12;
  app().create_project(new ValueProject("Values", value));
  const auto save = [this](const std::string& name) {
    const std::string file = modeltest::freshFolder("json-locale-" + name) + "/db.json";
    return app().save_as_file(Obj::AppDPJsonDB, file.c_str()) ? file : std::string();
  };
  const std::string cFile = save("C");
  ASSERT_FALSE(cFile.empty());
  std::ifstream cIn(cFile, std::ios::binary);
  const std::string cBytes{std::istreambuf_iterator<char>(cIn), std::istreambuf_iterator<char>()};
  ASSERT_NE(cBytes.find("0.125"), std::string::npos) << cBytes;
  for (const char* name : LocaleTest::kHostLocales) {
    SCOPED_TRACE(name);
    std::string file;
    {
      LocaleTest::HostLocale host(name);
      if (!host.set()) GTEST_SKIP() << name << " is not installed";
      file = save(name);
    }
    ASSERT_FALSE(file.empty());
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), cBytes);
    EXPECT_EQ(LocaleTest::pythonJsonError(file), "");
  }
}
