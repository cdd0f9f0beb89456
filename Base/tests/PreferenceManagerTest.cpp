#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QBuffer>
#include <QDataStream>
#include <QSettings>
#include <QVariant>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Console.h"
#include "FullDisk.h"
#include "PreferenceManager.h"
#include "SystemCallTrouble.h"
#include "TestScratch.h"
#include "support/MutationSupport.h"

using Viraz::KV_SETTING;
using Viraz::PreferenceInfo;
using Viraz::PreferenceManager;
using Viraz::PreferenceType;
namespace fs = std::filesystem;

namespace {

constexpr QSettings::Format kIni = QSettings::IniFormat;

// A plain reading of the INI text, independent of Qt's settings class: section -> key -> raw
// value text.
std::map<std::string, std::map<std::string, std::string>> parseIni(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> sections;
  std::istringstream in(readFile(path));
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    auto eq = line.find('=');
    if (eq != std::string::npos) sections[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return sections;
}

// Records every optionChanged in order.
struct SignalLog {
  explicit SignalLog(PreferenceManager& store) {
    QObject::connect(&store, &PreferenceManager::optionChanged,
                     [this](KV_SETTING e) { seen.push_back(e); });
  }
  std::vector<KV_SETTING> seen;
};

// Records console warnings, where the store reports a commit it could not write.
struct WarningRecorder : Viraz::MsgConsoleObserver {
  void Warning(const char* text) override { warnings += text; }
  void Message(const char*) override {}
  void Error(const char*) override {}
  const char* Name() override { return "PrefTestWarnings"; }
  std::string warnings;
};

class PreferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = std::string(KORVAN_TEST_SCRATCH) + "/prefs_" + name;
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/home");
    // The tools-folder move looks below the home folder: keep it inside the scratch folder.
    oldHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", (dir_ + "/home").c_str(), 1);
    path_ = dir_ + "/kv_pref.ini";
  }
  void TearDown() override { setenv("HOME", oldHome_.c_str(), 1); }

  std::unique_ptr<PreferenceManager> open() {
    return std::make_unique<PreferenceManager>(path_, kIni);
  }
  // The store opened while the console's warnings are recorded into `warnings`.
  std::unique_ptr<PreferenceManager> openRecording(std::string& warnings) {
    auto* recorder = new WarningRecorder;
    Viraz::MsgConsoleSingleton::Instance().connect_observer(recorder);
    auto store = open();
    warnings = recorder->warnings;
    Viraz::MsgConsoleSingleton::Destruct();
    return store;
  }

  std::string stagingPath() const { return path_ + ".staging"; }
  std::string home() const { return dir_ + "/home"; }

  // What a second program would read from the file right now.
  QVariant onDisk(const char* group, const char* key, const std::string& file = {}) const {
    QSettings settings(QString::fromStdString(file.empty() ? path_ : file), kIni);
    return settings.value(QString::fromLatin1(group) + "/" + key);
  }

  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    return names;
  }

  std::string dir_, path_, oldHome_;
};

// Checks that every keyed setting holds the table's default (or reset value) in memory.
void expectValues(const PreferenceManager& store, bool resetValues) {
  for (const PreferenceInfo& info : Viraz::preferenceTable()) {
    const Viraz::PreferenceValue& v = resetValues ? info.resetValue : info.defaultValue;
    if (resetValues && info.resetKeeps) continue;
    SCOPED_TRACE(info.key);
    switch (v.type) {
      case PreferenceType::Text:
        EXPECT_EQ(store.getString(info.setting), QString::fromUtf8(v.text));
        break;
      case PreferenceType::TextList: EXPECT_TRUE(store.getStringList(info.setting).isEmpty()); break;
      case PreferenceType::Int: EXPECT_EQ(store.getInt(info.setting), v.number); break;
      case PreferenceType::Bool: EXPECT_EQ(store.isOn(info.setting), v.number != 0); break;
      case PreferenceType::UInt: EXPECT_EQ(store.getUInt(info.setting), v.number); break;
      case PreferenceType::Real: EXPECT_EQ(store.getDouble(info.setting), v.real); break;
    }
  }
}

TEST(PreferenceKeys, TableCoversEverySettingButTheMemoryOnlyOne) {
  const auto table = Viraz::preferenceTable();
  EXPECT_EQ(table.size(), 105u);
  EXPECT_EQ(static_cast<int>(KV_SETTING::COUNT), 106);
  EXPECT_EQ(Viraz::preferenceInfo(KV_SETTING::KV_ANALYSIS_NGSOLVE_FILE), nullptr);
  EXPECT_EQ(Viraz::preferenceInfo(KV_SETTING::COUNT), nullptr);

  // Rows are found by setting on both sides of the gap.
  const PreferenceInfo* last = Viraz::preferenceInfo(KV_SETTING::KV_POSTPROCESS_OVITO_FILE);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->key, "ovitoExe");
  const PreferenceInfo* afterGap = Viraz::preferenceInfo(KV_SETTING::KV_ANALYSIS_STRESS_STRAIN);
  ASSERT_NE(afterGap, nullptr);
  EXPECT_STREQ(afterGap->key, "stressStrain");
  const PreferenceInfo* spelled = Viraz::preferenceInfo(KV_SETTING::KV_ANALYSIS_FERQ_MIN);
  ASSERT_NE(spelled, nullptr);
  EXPECT_STREQ(spelled->key, "freqMin");

  // Colours fit 0xAARRGGBB; every unset folder or program path is "Undefined".
  std::map<std::string, int> seenKeys;
  for (const PreferenceInfo& info : table) {
    ++seenKeys[std::string(info.group) + "/" + info.key];
    if (info.defaultValue.type == PreferenceType::UInt) {
      EXPECT_GE(info.defaultValue.number, 0) << info.key;
      EXPECT_LE(info.defaultValue.number, 0xFFFFFFFFll) << info.key;
    }
    const std::string key = info.key;
    bool isPath = key.ends_with("Exe") || key.ends_with("Solver") || key.ends_with("Folder") ||
                  key.ends_with("Dir") || key.ends_with("Home") || key.ends_with("Mesher");
    if (isPath && key != "thirdpartyInstallDir") {
      EXPECT_STREQ(info.defaultValue.text, Viraz::kPreferenceUndefined) << key;
    }
  }
  for (const auto& [key, count] : seenKeys) EXPECT_EQ(count, 1) << key;
}

// Gives every keyed setting a value other than its default, of a form that needs care in the
// file (a comma, a letter beyond ASCII, an empty list item, all 17 digits of a real).
constexpr double kTricky = 0.1 + 0.2;

void setUserValues(PreferenceManager& store) {
  for (const PreferenceInfo& info : Viraz::preferenceTable()) {
    const int n = static_cast<int>(info.setting);
    switch (info.defaultValue.type) {
      case PreferenceType::Text: store.set(info.setting, QString("v%1, ä").arg(n), false); break;
      case PreferenceType::TextList:
        store.set(info.setting, QList<QString>{"a, b", "", QString("c%1").arg(n)}, false);
        break;
      case PreferenceType::Int: store.set(info.setting, -1000 - n, false); break;
      case PreferenceType::Bool: store.set(info.setting, info.defaultValue.number == 0, false); break;
      case PreferenceType::UInt: store.set(info.setting, 0x80000000u + n, false); break;
      case PreferenceType::Real: store.set(info.setting, kTricky * n, false); break;
    }
  }
}

// Checks that every keyed setting holds the value setUserValues gave it.
void expectUserValues(const PreferenceManager& store) {
  for (const PreferenceInfo& info : Viraz::preferenceTable()) {
    const int n = static_cast<int>(info.setting);
    SCOPED_TRACE(info.key);
    switch (info.defaultValue.type) {
      case PreferenceType::Text: EXPECT_EQ(store.getString(info.setting), QString("v%1, ä").arg(n)); break;
      case PreferenceType::TextList:
        EXPECT_EQ(store.getStringList(info.setting), (QList<QString>{"a, b", "", QString("c%1").arg(n)}));
        break;
      case PreferenceType::Int: EXPECT_EQ(store.getInt(info.setting), -1000 - n); break;
      case PreferenceType::Bool: EXPECT_EQ(store.isOn(info.setting), info.defaultValue.number == 0); break;
      case PreferenceType::UInt: EXPECT_EQ(store.getUInt(info.setting), 0x80000000u + n); break;
      case PreferenceType::Real: EXPECT_EQ(store.getDouble(info.setting), kTricky * n); break;
    }
  }
}

TEST_F(PreferenceTest, FreshStoreStartsFromDefaultsAndWritesThemAll) {
  auto store = open();
  expectValues(*store, false);

  // Spot checks of the stored form, read without Qt's settings class.
  auto ini = parseIni(path_);
  EXPECT_EQ(ini["kvgeneral"]["defaultFolder"], "Undefined");
  EXPECT_EQ(ini["kvgeneral"]["compressLevel"], "3");
  EXPECT_EQ(ini["kvgeneral"]["thirdpartyInstallDir"], "");
  EXPECT_EQ(ini["output"]["showLogging"], "true");
  EXPECT_EQ(ini["output"]["textColor"], "4279505940");  // 0xFF141414 as an unsigned number
  EXPECT_EQ(ini["display"]["rulerColor"], "0");
  EXPECT_EQ(ini["display"]["pickRadius"], "5");
  EXPECT_EQ(ini["analysis"]["freqMax"], "10000000");
  for (const PreferenceInfo& info : Viraz::preferenceTable())
    EXPECT_EQ(ini[info.group].count(info.key), 1u) << info.group << "/" << info.key;
  size_t entries = 0;
  for (const auto& [group, keys] : ini) entries += keys.size();
  EXPECT_EQ(entries, 105u);  // nothing for the memory-only setting
}

TEST_F(PreferenceTest, GettersOfTheWrongTypeGiveTheirFixedResults) {
  auto store = open();
  EXPECT_EQ(store->getInt(KV_SETTING::KV_OUTPUT_LOGGING), -1);
  EXPECT_FALSE(store->isOn(KV_SETTING::KV_GENERAL_COMPRESSION_LEVEL));
  EXPECT_EQ(store->getUInt(KV_SETTING::KV_GENERAL_LOGO), 0xFFFFFFFFu);
  EXPECT_EQ(store->getDouble(KV_SETTING::KV_GENERAL_LANGUAGE), -1.0);
  EXPECT_TRUE(store->getStringList(KV_SETTING::KV_GENERAL_LANGUAGE).isEmpty());
  EXPECT_EQ(store->getString(KV_SETTING::KV_GENERAL_COMPRESSION_LEVEL), "3");
  EXPECT_EQ(store->getString(KV_SETTING::KV_OUTPUT_LOGGING), "true");
  EXPECT_EQ(store->getString(KV_SETTING::KV_OUTPUT_COLOR_TEXT), "");
  EXPECT_EQ(store->getString(KV_SETTING::KV_DISPLAY_PICK_RADIUS), "");
  EXPECT_EQ(store->getString(KV_SETTING::KV_ANALYSIS_NGSOLVE_FILE), "");
}

TEST_F(PreferenceTest, EveryKeyedSettingIsReadBackInTheNextRun) {
  {
    auto store = open();
    setUserValues(*store);
  }
  auto store = open();
  expectUserValues(*store);
}

TEST_F(PreferenceTest, StoredValuesThatDoNotConvertYieldTheDefault) {
  writeFile(path_,
            "[kvgeneral]\n"
            "compressLevel=abc\n"
            "numDigits=7\n"
            "sizeRecentFiles=2.5\n"
            "betaOption=maybe\n"
            "reportCrash=false\n"
            "language=\"de\", \"fr\"\n"
            "styleSheet=Light\n"
            "[output]\n"
            "textColor=-5\n"
            "loggingColor=99999999999\n"
            "errorColor=4278190335\n"
            "showError=0\n"
            "[display]\n"
            "pickRadius=wide\n"
            "explodeScale=2.5\n");
  auto store = open();
  EXPECT_EQ(store->getInt(KV_SETTING::KV_GENERAL_COMPRESSION_LEVEL), 3);
  EXPECT_EQ(store->getInt(KV_SETTING::KV_GENERAL_NUM_DIGITS), 7);
  EXPECT_EQ(store->getInt(KV_SETTING::KV_GENERAL_SIZE_RECENT_FILES), 10);
  EXPECT_FALSE(store->isOn(KV_SETTING::KV_GENERAL_BETA_OPTION));
  EXPECT_FALSE(store->isOn(KV_SETTING::KV_GENERAL_REPORT_CRASH));
  EXPECT_EQ(store->getString(KV_SETTING::KV_GENERAL_LANGUAGE), "en");
  EXPECT_EQ(store->getString(KV_SETTING::KV_GENERAL_STYLE_SHEET), "Light");
  EXPECT_EQ(store->getUInt(KV_SETTING::KV_OUTPUT_COLOR_TEXT), 0xFF141414u);
  EXPECT_EQ(store->getUInt(KV_SETTING::KV_OUTPUT_COLOR_LOGGING), 0xFF1414E1u);
  EXPECT_EQ(store->getUInt(KV_SETTING::KV_OUTPUT_COLOR_ERROR), 0xFF0000FFu);
  EXPECT_FALSE(store->isOn(KV_SETTING::KV_OUTPUT_ERROR));
  EXPECT_EQ(store->getDouble(KV_SETTING::KV_DISPLAY_PICK_RADIUS), 5.0);
  EXPECT_EQ(store->getDouble(KV_SETTING::KV_DISPLAY_EXPLODED_SCALE), 2.5);

  // Loading wrote the values it took back to the file.
  auto ini = parseIni(path_);
  EXPECT_EQ(ini["kvgeneral"]["compressLevel"], "3");
  EXPECT_EQ(ini["kvgeneral"]["betaOption"], "false");
  EXPECT_EQ(ini["kvgeneral"]["language"], "en");
  EXPECT_EQ(ini["output"]["textColor"], "4279505940");
  EXPECT_EQ(ini["display"]["pickRadius"], "5");
}

// Damaged copies of a preference file of user values, each loaded in a child process: loading
// takes what reads, gives the defaults for the rest and writes the file back, never crashing,
// hanging or growing without bound, and the file it writes loads again to the same file.
TEST_F(PreferenceTest, DamagedFilesLoadAndAreWrittenBackReadable) {
  {
    auto store = open();
    setUserValues(*store);
  }
  const std::string valid = readFile(path_);
  ASSERT_FALSE(valid.empty());
  const MutationTest::Summary s = MutationTest::runMutants(valid, path_, 8700, 200, [&](const std::string&) {
    open().reset();
    const std::string written = readFile(path_);
    open().reset();
    return readFile(path_) == written ? std::string("read") : std::string("the written file loads otherwise");
  });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
}

// The hostile samples other readers stopped on, each given as the preference file and loaded in
// a child within the limits of its size: loading ends, takes what reads, and where it finds
// lines it cannot read, keeps the file as it was beside it, byte for byte.
TEST_F(PreferenceTest, HostileSamplesLoadWithinLimitsKeepingWhatTheyHeld) {
  const MutationTest::SampleRun run = MutationTest::readHostileSamples(
      KORVAN_HOSTILE_SAMPLES, path_, [&](const std::string& file) -> std::string {
        const std::string held = readFile(file);
        std::remove((file + ".damaged").c_str());
        open().reset();
        std::ifstream kept(file + ".damaged", std::ios::binary);
        if (kept && readFile(file + ".damaged") != held) return "the kept copy differs from the file";
        return "refused";
      });
  EXPECT_GT(run.tried, 0u);
  EXPECT_TRUE(run.failures.empty()) << MutationTest::joined(run.failures);
}

TEST_F(PreferenceTest, UnreadableFileGivesDefaults) {
  writeFile(path_, std::string("\0\x01\xff garbage [[[ =\n", 17));
  auto store = open();
  expectValues(*store, false);
}

TEST_F(PreferenceTest, SetSignalsOnlyRealChangesAndOnlyWhenAsked) {
  auto store = open();
  SignalLog log(*store);

  store->set(KV_SETTING::KV_GENERAL_NUM_DIGITS, 5, false);
  EXPECT_EQ(store->getInt(KV_SETTING::KV_GENERAL_NUM_DIGITS), 5);
  EXPECT_TRUE(log.seen.empty());

  store->set(KV_SETTING::KV_GENERAL_NUM_DIGITS, 6, true);
  EXPECT_EQ(log.seen, std::vector<KV_SETTING>{KV_SETTING::KV_GENERAL_NUM_DIGITS});
  EXPECT_EQ(onDisk("kvgeneral", "numDigits").toString(), "6");  // on disk when set returns

  // An equal value is written again but signals nothing.
  {
    QSettings other(QString::fromStdString(path_), kIni);
    other.setValue("kvgeneral/numDigits", 42);
  }
  store->set(KV_SETTING::KV_GENERAL_NUM_DIGITS, 6, true);
  EXPECT_EQ(log.seen.size(), 1u);
  EXPECT_EQ(onDisk("kvgeneral", "numDigits").toString(), "6");

  // A NaN never equals the value held, so each set is a change.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  store->set(KV_SETTING::KV_DISPLAY_PICK_RADIUS, nan, true);
  store->set(KV_SETTING::KV_DISPLAY_PICK_RADIUS, nan, true);
  EXPECT_EQ(log.seen.size(), 3u);

  store->turnOff(KV_SETTING::KV_OUTPUT_LOGGING);
  EXPECT_FALSE(store->isOn(KV_SETTING::KV_OUTPUT_LOGGING));
  store->turnOn(KV_SETTING::KV_OUTPUT_LOGGING);
  EXPECT_TRUE(store->isOn(KV_SETTING::KV_OUTPUT_LOGGING));
  EXPECT_EQ(log.seen.size(), 3u);

  // A string literal goes to the text setting, not to a boolean.
  store->set(KV_SETTING::KV_GENERAL_STYLE_SHEET, "Light", false);
  EXPECT_EQ(store->getString(KV_SETTING::KV_GENERAL_STYLE_SHEET), "Light");
}

TEST_F(PreferenceTest, ValuesOfAnotherTypeLiveInMemoryOnly) {
  auto store = open();
  const std::string before = readFile(path_);
  store->set(KV_SETTING::KV_ANALYSIS_NGSOLVE_FILE, QString("/opt/ngsolve/bin/netgen"), false);
  store->set(KV_SETTING::KV_GENERAL_LANGUAGE, 7, false);  // language is a text setting
  EXPECT_EQ(store->getString(KV_SETTING::KV_ANALYSIS_NGSOLVE_FILE), "/opt/ngsolve/bin/netgen");
  EXPECT_EQ(store->getInt(KV_SETTING::KV_GENERAL_LANGUAGE), 7);
  EXPECT_EQ(store->getString(KV_SETTING::KV_GENERAL_LANGUAGE), "7");  // integers are looked up first
  EXPECT_EQ(readFile(path_), before);

  auto next = open();
  EXPECT_EQ(next->getString(KV_SETTING::KV_ANALYSIS_NGSOLVE_FILE), "");
  EXPECT_EQ(next->getString(KV_SETTING::KV_GENERAL_LANGUAGE), "en");
}

TEST_F(PreferenceTest, CommitReplacesTheFileAndSignalsEveryChangeInOrder) {
  auto store = open();
  SignalLog log(*store);
  store->beginStaging();
  EXPECT_EQ(store->activeFile(), stagingPath());
  std::string file;
  QSettings::Format format{};
  store->getFileAndType(file, format);
  EXPECT_EQ(file, stagingPath());
  EXPECT_EQ(format, kIni);

  store->set(KV_SETTING::KV_SOLVER_NUM_THREADS, 4, true);
  store->set(KV_SETTING::KV_GENERAL_LANGUAGE, QString("de"), true);
  store->set(KV_SETTING::KV_OUTPUT_COLOR_ERROR, 0xFF00FF00u, true);
  store->set(KV_SETTING::KV_GENERAL_LANGUAGE, QString("en"), true);  // changed back
  store->set(KV_SETTING::KV_DISPLAY_CAMERA_TYPE, 1, true);           // equal: no change
  // Another part of the system keeps its own entry in the active file.
  {
    QSettings shortcuts(QString::fromStdString(file), format);
    shortcuts.setValue("shortcuts/save", "Ctrl+S");
  }
  EXPECT_TRUE(log.seen.empty());
  EXPECT_EQ(store->getInt(KV_SETTING::KV_SOLVER_NUM_THREADS), 4);
  EXPECT_EQ(onDisk("solver", "numThreads").toString(), "10");
  EXPECT_EQ(onDisk("solver", "numThreads", stagingPath()).toString(), "4");

  store->commitStaging();
  EXPECT_EQ(log.seen, (std::vector<KV_SETTING>{KV_SETTING::KV_GENERAL_LANGUAGE,
                                               KV_SETTING::KV_OUTPUT_COLOR_ERROR,
                                               KV_SETTING::KV_SOLVER_NUM_THREADS}));
  EXPECT_EQ(store->activeFile(), path_);
  EXPECT_FALSE(fs::exists(stagingPath()));
  // Only the preference file is left: no staging copy and no temporary file beside it.
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"kv_pref.ini"});

  auto ini = parseIni(path_);
  EXPECT_EQ(ini["solver"]["numThreads"], "4");
  EXPECT_EQ(ini["output"]["errorColor"], "4278255360");
  EXPECT_EQ(ini["shortcuts"]["save"], "Ctrl+S");
  for (const PreferenceInfo& info : Viraz::preferenceTable())
    EXPECT_EQ(ini[info.group].count(info.key), 1u) << info.key;

  auto next = open();
  EXPECT_EQ(next->getInt(KV_SETTING::KV_SOLVER_NUM_THREADS), 4);
  EXPECT_EQ(next->getUInt(KV_SETTING::KV_OUTPUT_COLOR_ERROR), 0xFF00FF00u);
}

TEST_F(PreferenceTest, CancelRestoresValuesAndLeavesTheFileAlone) {
  auto store = open();
  store->set(KV_SETTING::KV_GENERAL_RECENT_FILES, QList<QString>{"/a.kvdb"}, false);
  const std::string before = readFile(path_);
  SignalLog log(*store);

  store->beginStaging();
  store->set(KV_SETTING::KV_GENERAL_RECENT_FILES, QList<QString>{"/b.kvdb", "/c.kvdb"}, true);
  store->set(KV_SETTING::KV_DISPLAY_EXPLODED_SCALE, 3.0, true);
  store->reset();
  store->cancelStaging();

  EXPECT_EQ(store->getStringList(KV_SETTING::KV_GENERAL_RECENT_FILES), QList<QString>{"/a.kvdb"});
  EXPECT_EQ(store->getDouble(KV_SETTING::KV_DISPLAY_EXPLODED_SCALE), 1.0);
  EXPECT_EQ(store->getUInt(KV_SETTING::KV_DISPLAY_BC_COLOR_SIMPLE), 0xFF1414A3u);
  EXPECT_EQ(readFile(path_), before);
  EXPECT_FALSE(fs::exists(stagingPath()));
  EXPECT_TRUE(log.seen.empty());

  // A second round after the cancel starts from the main file again.
  store->beginStaging();
  EXPECT_EQ(onDisk("display", "explodeScale", stagingPath()).toString(), "1");
  store->set(KV_SETTING::KV_DISPLAY_EXPLODED_SCALE, 2.0, true);
  store->commitStaging();
  EXPECT_EQ(log.seen, std::vector<KV_SETTING>{KV_SETTING::KV_DISPLAY_EXPLODED_SCALE});
  EXPECT_EQ(onDisk("display", "explodeScale").toString(), "2");
}

// The settings class keeps what it has read of a file by the file's name for the rest of the
// process, so a store opened again on the same name reads its values from there. The next start
// of the program reads the text of the file: a copy under a name of its own shows what it finds,
// for the defaults (an empty list among them) and for the user's values, without a warning.
TEST_F(PreferenceTest, TheNextStartReadsTheFileTextBackWithoutAWord) {
  for (const bool userValues : {false, true}) {
    SCOPED_TRACE(userValues ? "user values" : "defaults");
    {
      auto store = open();
      if (userValues) setUserValues(*store);
    }
    const std::string copy = dir_ + (userValues ? "/user.ini" : "/defaults.ini");
    writeFile(copy, readFile(path_));
    auto* recorder = new WarningRecorder;
    Viraz::MsgConsoleSingleton::Instance().connect_observer(recorder);
    PreferenceManager next(copy, kIni);
    const std::string warnings = recorder->warnings;
    Viraz::MsgConsoleSingleton::Destruct();
    EXPECT_EQ(warnings, "");
    if (userValues)
      expectUserValues(next);
    else
      expectValues(next, false);
  }
}

// Loading writes the default over an entry that cannot be read as its setting's type: each such
// entry is named on the console with what it held; entries that read are not.
TEST_F(PreferenceTest, StoredValuesThatDoNotConvertAreNamedInAWarning) {
  writeFile(path_,
            "[kvgeneral]\n"
            "compressLevel=abc\n"
            "numDigits=7\n"
            "betaOption=maybe\n"
            "language=\"de\", \"fr\"\n"
            "[output]\n"
            "textColor=-5\n"
            "errorColor=4278190335\n"
            "[display]\n"
            "pickRadius=wide\n"
            "explodeScale=2.5\n");
  std::string warnings;
  auto store = openRecording(warnings);
  EXPECT_EQ(warnings,
            "Warning: The preference kvgeneral/compressLevel holds 'abc', which is no integer: its "
            "default 3 is used.\n"
            "Warning: The preference kvgeneral/language holds 'de, fr', which is no single text: its "
            "default 'en' is used.\n"
            "Warning: The preference kvgeneral/betaOption holds 'maybe', which is no boolean: its "
            "default false is used.\n"
            "Warning: The preference output/textColor holds '-5', which is no unsigned integer: its "
            "default 4279505940 is used.\n"
            "Warning: The preference display/pickRadius holds 'wide', which is no number: its "
            "default 5 is used.\n");
  EXPECT_EQ(store->getInt(KV_SETTING::KV_GENERAL_NUM_DIGITS), 7);
  EXPECT_EQ(store->getDouble(KV_SETTING::KV_DISPLAY_PICK_RADIUS), 5.0);

  // The next start finds the defaults in the file and says nothing.
  store.reset();
  std::string later;
  auto next = openRecording(later);
  EXPECT_EQ(later, "");
}

// A file of which some lines are no entries loads what reads; before loading writes it back, the
// file as it was is kept beside it and a warning names the first such line. A file the store
// wrote, with values that need quotes and escapes, is no damaged file.
TEST_F(PreferenceTest, DamagedFileIsKeptAsItWasAndNamedInAWarning) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    QString style;     // the entry before the damage
    QString language;  // and, where it reads, the one the damage is beside
  };
  const std::string tail = "[output]\nshowError=false\n[shortcuts]\nsave=Ctrl+S\n";
  const std::vector<Case> cases = {
      {"a quote left open", "[kvgeneral]\nstyleSheet=Light\nlanguage=\"fr\n" + tail, 3, "Light", ""},
      {"a line that is no entry", "[kvgeneral]\nlanguage=fr\n\x01\xff garbage\n" + tail, 3, "Dark", "fr"},
      {"a line continued", "[kvgeneral]\r\nlanguage=fr\\\r\n" + tail, 2, "Dark", ""},
      {"a NUL byte", std::string("[kvgeneral]\nlanguage=f\0r\n", 25) + tail, 2, "Dark", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_ + ".damaged");
    writeFile(path_, c.text);
    std::string warnings;
    auto store = openRecording(warnings);
    EXPECT_EQ(warnings, "Warning: Line " + std::to_string(c.line) + " of the preference file '" +
                            path_ + "' cannot be read: the entries that read are used, and the " +
                            "file as it was is kept as '" + path_ + ".damaged'.\n");
    EXPECT_EQ(readFile(path_ + ".damaged"), c.text);
    EXPECT_EQ(store->getString(KV_SETTING::KV_GENERAL_STYLE_SHEET), c.style);
    if (!c.language.isEmpty()) {
      EXPECT_EQ(store->getString(KV_SETTING::KV_GENERAL_LANGUAGE), c.language);
      EXPECT_FALSE(store->isOn(KV_SETTING::KV_OUTPUT_ERROR));
      EXPECT_EQ(onDisk("shortcuts", "save").toString(), "Ctrl+S");
    }
  }

  // Files written by hand that the settings class reads whole, comments and a byte order mark
  // among them, load without a word and leave no copy.
  const std::vector<std::pair<const char*, std::string>> sound = {
      {"comments of either kind", "# written by hand\n[kvgeneral]\n  ; a comment\n#\nlanguage=fr\n"},
      {"a byte order mark", "\xef\xbb\xbf[kvgeneral]\r\nlanguage=fr\r\n"},
      {"a byte order mark before a comment", "\xef\xbb\xbf# hand\n[kvgeneral]\nlanguage=fr\n"},
  };
  for (const auto& [what, text] : sound) {
    SCOPED_TRACE(what);
    fs::remove(path_ + ".damaged");
    writeFile(path_, text);
    std::string warnings;
    auto store = openRecording(warnings);
    EXPECT_EQ(warnings, "");
    EXPECT_FALSE(fs::exists(path_ + ".damaged"));
    EXPECT_EQ(store->getString(KV_SETTING::KV_GENERAL_LANGUAGE), "fr");
  }

  // What the store writes back, and what it writes of values that need quoting and escapes,
  // loads without a word.
  {
    auto store = open();
    store->set(KV_SETTING::KV_GENERAL_LANGUAGE, QString("ends in a backslash\\"), false);
    store->set(KV_SETTING::KV_GENERAL_STYLE_SHEET, QString(" \"q\" ; # = [x] \n\t\r\x01 ä"), false);
    store->set(KV_SETTING::KV_GENERAL_RECENT_FILES,
               QList<QString>{"\"", "\\", "a, b", "", "@Invalid()", QString(70000, 'x'),
                              QString(QChar(0)) + "a NUL"},
               false);
    store->setBool("mainWin Toolbar/\"odd\" name;", "key = \\ \"", true);
  }
  fs::remove(path_ + ".damaged");
  std::string warnings;
  auto store = openRecording(warnings);
  EXPECT_EQ(warnings, "");
  EXPECT_FALSE(fs::exists(path_ + ".damaged"));
  EXPECT_EQ(store->getString(KV_SETTING::KV_GENERAL_LANGUAGE), "ends in a backslash\\");
  EXPECT_TRUE(store->getBool("mainWin Toolbar/\"odd\" name;", "key = \\ \"", false));
}

TEST_F(PreferenceTest, CommitThatCannotWriteKeepsTheOldFile) {
  // Without root's override of permissions, a folder that turns read-only during staging
  // makes the commit fail; the preference file must survive it whole. Run by root, the body
  // runs as "nobody", who then owns the folder; run by anyone else, the folder is theirs.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
  }
  const int rc = runUnprivileged([this] {
    auto store = open();
    store->set(KV_SETTING::KV_GENERAL_LANGUAGE, QString("de"), false);
    const std::string before = readFile(path_);
    if (before.find("language=de") == std::string::npos) return 1;
    store->beginStaging();
    store->set(KV_SETTING::KV_GENERAL_LANGUAGE, QString("fr"), false);
    auto* recorder = new WarningRecorder;
    Viraz::MsgConsoleSingleton::Instance().connect_observer(recorder);
    if (chmod(dir_.c_str(), 0555) != 0) return 2;
    store->commitStaging();
    const bool warned =
        recorder->warnings == "Warning: Cannot write the preference file '" + path_ + "'.\n";
    Viraz::MsgConsoleSingleton::Destruct();
    if (readFile(path_) != before) return 3;
    if (!warned) return 4;
    if (store->getString(KV_SETTING::KV_GENERAL_LANGUAGE) != "fr") return 5;  // memory keeps it
    return 0;
  });
  chmod(dir_.c_str(), 0755);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(readFile(path_).find("language=de"), std::string::npos);
}

// In a folder without the right to write, the file itself writable, no write of the store
// reaches the file: each one says so, and the values live on in memory.
TEST_F(PreferenceTest, WritesInAFolderWithoutWriteRightAreNamedAsUnwritten) {
  {
    auto store = open();
    store->set(KV_SETTING::KV_GENERAL_LANGUAGE, QString("de"), false);
  }
  const std::string before = readFile(path_);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(path_.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  const std::string unwritten = "Warning: Cannot write the preference file '" + path_ + "'.\n";
  const int rc = runUnprivileged([&] {
    auto* recorder = new WarningRecorder;
    Viraz::MsgConsoleSingleton::Instance().connect_observer(recorder);
    auto store = open();
    if (recorder->warnings != unwritten) return 1;  // loading writes every setting back
    recorder->warnings.clear();
    store->set(KV_SETTING::KV_GENERAL_LANGUAGE, QString("fr"), false);
    if (recorder->warnings != unwritten) return 2;
    recorder->warnings.clear();
    store->setBool("mainWinToolbar", "Mesh", true);
    if (recorder->warnings != unwritten) return 3;
    Viraz::MsgConsoleSingleton::Destruct();
    if (store->getString(KV_SETTING::KV_GENERAL_LANGUAGE) != "fr") return 4;
    return 0;
  });
  chmod(dir_.c_str(), 0755);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(readFile(path_), before);
}

TEST_F(PreferenceTest, StagingCallsOutOfTurnChangeNothing) {
  auto store = open();
  SignalLog log(*store);
  const std::string before = readFile(path_);
  store->commitStaging();
  store->cancelStaging();
  EXPECT_EQ(readFile(path_), before);
  EXPECT_FALSE(fs::exists(stagingPath()));

  // A staging file left behind by an earlier run is replaced by a fresh copy.
  writeFile(stagingPath(), "[solver]\nnumThreads=99\n");
  store->beginStaging();
  EXPECT_EQ(onDisk("solver", "numThreads", stagingPath()).toString(), "10");
  store->set(KV_SETTING::KV_SOLVER_NUM_THREADS, 3, true);
  store->beginStaging();  // keeps the first snapshot and the changes so far
  store->set(KV_SETTING::KV_SOLVER_NUM_THREADS, 2, true);
  store->cancelStaging();
  EXPECT_EQ(store->getInt(KV_SETTING::KV_SOLVER_NUM_THREADS), 10);
  EXPECT_TRUE(log.seen.empty());
}

TEST_F(PreferenceTest, ResetGivesResetValuesAndKeepsTheDialogSetting) {
  auto store = open();
  store->set(KV_SETTING::KV_ANALYSIS_CLOSE_IPC_DIALOG_AFTER, false, false);
  store->set(KV_SETTING::KV_GENERAL_LANGUAGE, QString("fr"), false);
  store->set(KV_SETTING::KV_ANALYSIS_NGSOLVE_FILE, QString("/x/netgen"), false);
  SignalLog log(*store);

  store->beginStaging();
  store->reset();
  EXPECT_EQ(onDisk("kvgeneral", "language").toString(), "fr");  // main file waits for commit
  store->commitStaging();

  expectValues(*store, true);
  EXPECT_EQ(store->getUInt(KV_SETTING::KV_DISPLAY_BC_COLOR_SIMPLE), 0xFF000000u);
  EXPECT_TRUE(store->isOn(KV_SETTING::KV_GEOMETRY_IMPORT_COMPOUND_MERGE));
  EXPECT_FALSE(store->isOn(KV_SETTING::KV_ANALYSIS_CLOSE_IPC_DIALOG_AFTER));
  EXPECT_EQ(store->getString(KV_SETTING::KV_ANALYSIS_NGSOLVE_FILE), "/x/netgen");
  // Only what reset actually changed is signalled, in enumerator order.
  EXPECT_EQ(log.seen, (std::vector<KV_SETTING>{KV_SETTING::KV_GENERAL_LANGUAGE,
                                               KV_SETTING::KV_DISPLAY_BC_COLOR_SIMPLE,
                                               KV_SETTING::KV_GEOMETRY_IMPORT_COMPOUND_MERGE}));
  EXPECT_EQ(onDisk("display", "bcColorSimple").toString(), "4278190080");
}

TEST_F(PreferenceTest, ToolbarStateLivesInTheMainFileAndSurvivesStaging) {
  auto store = open();
  EXPECT_TRUE(store->getBool("mainWinToolbar", "File", true));
  EXPECT_FALSE(store->getBool("mainWinToolbar", "File", false));
  store->setBool("mainWinToolbar", "File", false);
  EXPECT_FALSE(store->getBool("mainWinToolbar", "File", true));

  // Written while the dialog stages, kept whether the dialog commits or cancels.
  store->beginStaging();
  store->setBool("mainWinToolbar", "View", false);
  EXPECT_EQ(onDisk("mainWinToolbar", "View").toString(), "false");
  EXPECT_FALSE(store->getBool("mainWinToolbar", "View", true));
  store->commitStaging();
  EXPECT_FALSE(store->getBool("mainWinToolbar", "View", true));

  store->beginStaging();
  store->setBool("mainWinToolbar", "Mesh", false);
  store->cancelStaging();
  EXPECT_FALSE(store->getBool("mainWinToolbar", "Mesh", true));

  {
    QSettings other(QString::fromStdString(path_), kIni);
    other.setValue("mainWinToolbar/Broken", "perhaps");
  }
  EXPECT_TRUE(store->getBool("mainWinToolbar", "Broken", true));
  auto next = open();
  EXPECT_FALSE(next->getBool("mainWinToolbar", "File", true));
  EXPECT_FALSE(next->getBool("mainWinToolbar", "View", true));
}

TEST_F(PreferenceTest, InitReloadsFromTheMainFile) {
  auto store = open();
  {
    QSettings other(QString::fromStdString(path_), kIni);
    other.setValue("mesh/meshFileFormat", "msh");
    other.setValue("display/coordSysSize", "25");
  }
  EXPECT_EQ(store->getString(KV_SETTING::KV_MESH_FILE_FORMAT), "unv");
  EXPECT_TRUE(store->init());
  EXPECT_EQ(store->getString(KV_SETTING::KV_MESH_FILE_FORMAT), "msh");
  EXPECT_EQ(store->getInt(KV_SETTING::KV_DISPLAY_COORDSYS_SIZE), 25);
}

TEST_F(PreferenceTest, ToolsFolderMovesOnceAndStoredPathsFollow) {
  const std::string oldDir = home() + "/.local/share/Korvan/3rdParty";
  const std::string newDir = home() + "/.korvan/thirdParty";
  fs::create_directories(oldDir + "/paraview");
  writeFile(oldDir + "/paraview/bin", "x");
  std::string upperOld = oldDir;
  upperOld.replace(upperOld.find("Korvan"), 6, "KORVAN");
  writeFile(path_,
            "[postprocess]\n"
            "paraViewExe=" + oldDir + "/paraview/bin\n"
            "visitExe=" + upperOld + "/visit\n"
            "gmtExe=" + oldDir + "Old/gmt\n"
            "[kvgeneral]\n"
            "thirdpartyInstallDir=" + oldDir + "\n");
  auto store = open();
  EXPECT_FALSE(fs::exists(oldDir));
  EXPECT_TRUE(fs::exists(newDir + "/paraview/bin"));
  EXPECT_EQ(store->getString(KV_SETTING::KV_POSTPROCESS_PARAVIEW_FILE).toStdString(),
            newDir + "/paraview/bin");
  EXPECT_EQ(store->getString(KV_SETTING::KV_POSTPROCESS_VISIT_FILE).toStdString(), newDir + "/visit");
  EXPECT_EQ(store->getString(KV_SETTING::KV_POSTPROCESS_GMT_FILE).toStdString(), oldDir + "Old/gmt");
  EXPECT_EQ(store->getString(KV_SETTING::KV_GENERAL_3RDPARTY_DIR).toStdString(), newDir);

  // With both folders present nothing moves and no stored path changes.
  fs::create_directories(oldDir);
  store->set(KV_SETTING::KV_POSTPROCESS_VMD_FILE, QString::fromStdString(oldDir + "/vmd"), false);
  store->init();
  EXPECT_TRUE(fs::exists(oldDir));
  EXPECT_TRUE(fs::exists(newDir + "/paraview/bin"));
  EXPECT_EQ(store->getString(KV_SETTING::KV_POSTPROCESS_VMD_FILE).toStdString(), oldDir + "/vmd");
}

TEST_F(PreferenceTest, SignalArgumentIsARegisteredComparableStreamableType) {
  auto store = open();
  QMetaType type = QMetaType::fromName("Viraz::KV_SETTING");
  ASSERT_TRUE(type.isValid());
  EXPECT_EQ(type, QMetaType::fromType<KV_SETTING>());
  QVariant a = QVariant::fromValue(KV_SETTING::KV_MESH_GMSH_FILE);
  EXPECT_EQ(a, QVariant::fromValue(KV_SETTING::KV_MESH_GMSH_FILE));
  EXPECT_NE(a, QVariant::fromValue(KV_SETTING::KV_MESH_FILE_BINARY));

  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << a;
  }
  QDataStream in(bytes);
  QVariant b;
  in >> b;
  EXPECT_EQ(b.value<KV_SETTING>(), KV_SETTING::KV_MESH_GMSH_FILE);
}

TEST(PreferenceSamples, AntiAliasingChoiceGivesSampleCount) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, -1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 0}, {-1, 0}};
  for (const auto& [choice, samples] : cases)
    EXPECT_EQ(PreferenceManager::getNumSamplesByType(choice), samples) << "choice " << choice;
  EXPECT_EQ(PreferenceManager::getNumSamplesByType(Viraz::AntiAliasing_MSAA8x), 8);
}

}  // namespace

// The staging copy is shared by every running program of the user: another one's cancel
// removes it, another one's begin replaces it. A commit that finds no staging copy keeps the
// preference file as it is instead of emptying it.
TEST_F(PreferenceTest, CommitWithoutAStagingCopyKeepsTheFile) {
  auto store = open();
  store->set(KV_SETTING::KV_GENERAL_LANGUAGE, QString("de"), false);
  store->beginStaging();
  store->set(KV_SETTING::KV_SOLVER_NUM_THREADS, 3, false);
  ASSERT_TRUE(fs::remove(stagingPath()));
  const std::string before = readFile(path_);
  auto* recorder = new WarningRecorder;
  Viraz::MsgConsoleSingleton::Instance().connect_observer(recorder);
  store->commitStaging();
  const std::string warnings = recorder->warnings;
  Viraz::MsgConsoleSingleton::Destruct();
  EXPECT_EQ(readFile(path_), before);
  EXPECT_EQ(onDisk("kvgeneral", "language").toString(), "de");
  EXPECT_EQ(warnings, "Warning: Cannot write the preference file '" + path_ + "'.\n");
  EXPECT_EQ(store->getInt(KV_SETTING::KV_SOLVER_NUM_THREADS), 3);  // memory keeps it
  EXPECT_FALSE(fs::exists(stagingPath()));

  // A later program reads the file whole.
  store.reset();
  auto next = open();
  EXPECT_EQ(next->getString(KV_SETTING::KV_GENERAL_LANGUAGE), "de");

  // Writes made after the staging copy has gone land in a new copy of the whole file: the
  // commit keeps every other entry and takes the new values.
  next->beginStaging();
  ASSERT_TRUE(fs::remove(stagingPath()));
  next->set(KV_SETTING::KV_SOLVER_NUM_THREADS, 4, false);
  next->setBool("mainWinToolbar", "Mesh", false);
  next->commitStaging();
  EXPECT_EQ(onDisk("kvgeneral", "language").toString(), "de");
  EXPECT_EQ(onDisk("solver", "numThreads").toString(), "4");
  EXPECT_EQ(onDisk("mainWinToolbar", "Mesh").toString(), "false");
  EXPECT_EQ(parseIni(path_).size(), 9u);  // the eight groups and the tool bars
  EXPECT_FALSE(fs::exists(stagingPath()));
}

// What a file of the given bytes holds as Qt's settings class reads it: "group/key" -> text (the
// items of a list joined by a unit separator). Read under a name never used before, since the
// settings class caches what it has parsed per file name.
std::map<QString, QString> entriesOf(const std::string& dir, const std::string& bytes) {
  static int serial = 0;
  const std::string file = dir + "/entries-" + std::to_string(++serial) + ".ini";
  writeFile(file, bytes);
  std::map<QString, QString> entries;
  {
    QSettings settings(QString::fromStdString(file), kIni);
    for (const QString& key : settings.allKeys()) {
      const QVariant v = settings.value(key);
      entries[key] = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QChar(0x1F)) : v.toString();
    }
  }
  fs::remove(file);
  return entries;
}

// Loading writes the settings back to the file in one write, so that a first start on a full
// disk says once that the file cannot be written, and leaves no file cut short.
TEST_F(PreferenceTest, LoadingOnAFullDiskSaysOnceThatTheFileCannotBeWritten) {
  const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(5, [&](std::string& out) {
    auto* recorder = new WarningRecorder;
    Viraz::MsgConsoleSingleton::Instance().connect_observer(recorder);
    auto store = open();
    out = recorder->warnings;
    return true;
  });
  ASSERT_TRUE(o.ok()) << o.describe();
  EXPECT_EQ(o.data, "Warning: Cannot write the preference file '" + path_ + "'.\n");
  EXPECT_EQ(filesInDir(), std::vector<std::string>{});
}

// A disk that fills up while the store writes (a child process whose files may grow only so
// far) loses no entry of the preference file: each reads back as it was, or as the write made
// it where the new file fitted, and nothing is left beside the file. Loading, a change, a tool
// bar's state and a staging round are each written under limits that cut the file in its first
// line, its middle or its last value; Qt's settings class alone would put the file so cut in
// the old one's place, and a staging copy cut short would replace it at commit.
TEST_F(PreferenceTest, AFullDiskLosesNoEntry) {
  {
    auto store = open();
    setUserValues(*store);
    store->setBool("mainWinToolbar", "Mesh", false);
  }
  const std::string before = readFile(path_);
  const std::map<QString, QString> old = entriesOf(dir_ + "/home", before);
  auto sortedFiles = [this] {
    std::vector<std::string> names = filesInDir();
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> names = sortedFiles();
  const QString longer = QStringLiteral("a text longer than the one before");
  struct Case {
    std::string what;
    std::function<void(PreferenceManager&)> write;
    std::map<QString, QString> changes;  // entries the write may change, with their new texts
  };
  const std::vector<Case> cases = {
      {"loading", [](PreferenceManager&) {}, {}},
      {"a change", [&](PreferenceManager& s) { s.set(KV_SETTING::KV_GENERAL_LANGUAGE, longer, false); },
       {{"kvgeneral/language", longer}}},
      {"a tool bar", [](PreferenceManager& s) { s.setBool("mainWinToolbar", "Zzz", true); },
       {{"mainWinToolbar/Zzz", "true"}}},
      {"staging",
       [](PreferenceManager& s) {
         s.beginStaging();
         s.set(KV_SETTING::KV_SOLVER_NUM_THREADS, 3, false);
         s.setBool("mainWinToolbar", "Mesh", true);
         s.commitStaging();
       },
       {{"solver/numThreads", "3"}, {"mainWinToolbar/Mesh", "true"}}},
  };
  for (const Case& c : cases) {
    for (const rlim_t limit : {rlim_t(5), rlim_t(before.size() / 2), rlim_t(before.size() - 3)}) {
      SCOPED_TRACE(c.what + ", limit " + std::to_string(limit));
      writeFile(path_, before);
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] {
        auto store = open();
        c.write(*store);
        return true;
      });
      ASSERT_TRUE(o.ok()) << o.describe();
      std::map<QString, QString> now = entriesOf(dir_ + "/home", readFile(path_));
      std::map<QString, QString> expected = old;
      for (const auto& [key, text] : c.changes) {
        if (now.count(key) && now[key] == text) {
          now.erase(key);
          expected.erase(key);
        }
      }
      EXPECT_EQ(now, expected);
      EXPECT_EQ(sortedFiles(), names);
    }
  }
}

// Programs of one user that share the preference file and write it at the same time (each
// starts, which writes every setting back, then changes a setting of its own again and again)
// keep what each of them wrote last: no program's write puts back what another's had replaced.
TEST_F(PreferenceTest, ProgramsWritingAtOnceKeepEachOthersSettings) {
  const std::vector<KV_SETTING> own = {
      KV_SETTING::KV_GENERAL_COMPRESSION_LEVEL, KV_SETTING::KV_GENERAL_SIZE_RECENT_FILES,
      KV_SETTING::KV_GENERAL_LOGO,              KV_SETTING::KV_GENERAL_NUM_DIGITS,
      KV_SETTING::KV_GENERAL_NUM_USED_FILES,    KV_SETTING::KV_SOLVER_NUM_THREADS};
  constexpr int kWrites = 30;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (size_t i = 0; i < own.size(); ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(start[1]);
      char go = 0;
      // All of them begin together, once the last one has been started.
      if (::read(start[0], &go, 1) < 0) ::_exit(2);
      {
        PreferenceManager store(path_, kIni);
        for (int k = 1; k <= kWrites; ++k) store.set(own[i], 1000 + k, false);
        store.setBool("mainWinToolbar", ("Bar" + std::to_string(i)).c_str(), true);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  auto store = open();
  for (size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(store->getInt(own[i]), 1000 + kWrites) << "setting " << static_cast<int>(own[i]);
    EXPECT_TRUE(store->getBool("mainWinToolbar", ("Bar" + std::to_string(i)).c_str(), false)) << i;
  }
}

// A write waits for the lock of another program that writes the file, however often a signal
// handler without SA_RESTART cuts its pauses short: the file does not change while the other
// program holds the lock, and the write lands once it lets go.
TEST_F(PreferenceTest, AWriteWaitsForAnotherProgramsLockThroughSignals) {
  auto store = open();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(ready[0]);
    const int folder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::flock(folder, LOCK_EX) != 0) ::_exit(2);
    std::ifstream before(path_, std::ios::binary);
    const std::string was((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    if (::write(ready[1], "r", 1) != 1) ::_exit(3);
    ::sleep(4);
    std::ifstream after(path_, std::ios::binary);
    const std::string is((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>());
    ::_exit(is == was ? 0 : 1);  // the lock goes with the process
  }
  ::close(ready[1]);
  char word = 0;
  ASSERT_EQ(::read(ready[0], &word, 1), 1);
  ::close(ready[0]);
  {
    trouble::SignalStorm storm;
    store->set(KV_SETTING::KV_GENERAL_NUM_DIGITS, 9, false);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the file changed under the other program's lock";
  EXPECT_EQ(onDisk("kvgeneral", "numDigits").toString(), "9");
}
