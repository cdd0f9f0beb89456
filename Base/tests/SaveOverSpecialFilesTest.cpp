// Every saver that writes a temporary file and renames it over its target refuses a target that
// is a device, a named pipe, a folder or a socket, and leaves that entry as it was.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSaveFile>
#include <QSettings>
#include <sstream>
#include <string>
#include <vector>

#include "Console.h"
#include "Creator3D.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "JsonWriter.h"
#include "PreferenceKeys.h"
#include "PreferenceManager.h"
#include "SpecialFiles.h"
#include "TestScratch.h"
#include "ZipReader.h"
#include "ZipWriter.h"

using specialfiles::Kind;

namespace {

class NullJsonWriter : public Viraz::JsonWriter {
 public:
  void save_to_files() override {}
  std::ostream& Stream() override { return text; }
  std::ostringstream text;
};

// Collects the console's warnings while it lives.
struct WarningLog : Viraz::MsgConsoleObserver {
  WarningLog() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
  ~WarningLog() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  void Warning(const char* text) override { warnings.emplace_back(text); }
  void Message(const char*) override {}
  void Error(const char*) override {}
  const char* Name() override { return "SaveTestWarnings"; }
  std::vector<std::string> warnings;
};

// One entry of each kind in a fresh folder; kinds the system refuses are left out.
std::vector<std::pair<Kind, std::string>> specialEntries(const std::string& dir,
                                                         const std::string& stem) {
  std::vector<std::pair<Kind, std::string>> made;
  for (Kind kind : specialfiles::allKinds()) {
    const std::string path = dir + "/" + stem + std::to_string(int(kind));
    if (specialfiles::makeOrNote(path, kind)) made.emplace_back(kind, path);
  }
  return made;
}

}  // namespace

TEST(SaveOverSpecialFiles, InventorAndJsonWritersRefuse) {
  const std::string dir = freshScratch();
  const auto entries = specialEntries(dir, "scene");
  for (const auto& [kind, path] : entries) {
    SCOPED_TRACE(specialfiles::name(kind));
    Viraz::Creator3D scene;
    scene.add_a_point(1, 2, 3, 5, 1, 0, 0);
    try {
      scene.save_to_external_file(path.c_str());
      ADD_FAILURE() << "saved over " << path;
    } catch (const Viraz::ExceptionHandler& e) {
      EXPECT_NE(std::string(e.what()).find("cannot replace"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(specialfiles::unchanged(path, kind));

    NullJsonWriter json;
    json.outputPath = path;
    json.root["n"] = 1;
    json.write();
    EXPECT_TRUE(json.file.fail());
    EXPECT_TRUE(specialfiles::unchanged(path, kind));
  }
  // Nothing left beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            std::ptrdiff_t(entries.size()));
}

// Qt's own save renames its new file over a device, a named pipe or a socket at its name (as
// root, over /dev/null itself): the commit every save through it goes through refuses them, and
// still writes through a link to a file.
TEST(SaveOverSpecialFiles, QtSaveFilesCommitOverNoSpecialEntry) {
  const std::string dir = freshScratch();
  const auto entries = specialEntries(dir, "qt");
  auto save = [](const std::string& path) {
    QSaveFile f(QString::fromStdString(path));
    return f.open(QIODevice::WriteOnly) && f.write("new\n", 4) == 4 && Viraz::DocumentInfo::commit_save(f);
  };
  for (const auto& [kind, path] : entries) {
    SCOPED_TRACE(specialfiles::name(kind));
    EXPECT_FALSE(save(path));
    EXPECT_TRUE(specialfiles::unchanged(path, kind));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
            std::ptrdiff_t(entries.size()));
  writeFile(dir + "/real", "old\n");
  ASSERT_EQ(::symlink("real", (dir + "/link").c_str()), 0);
  EXPECT_TRUE(save(dir + "/link"));
  EXPECT_EQ(readFile(dir + "/real"), "new\n");
  EXPECT_TRUE(save(dir + "/plain"));
  EXPECT_EQ(readFile(dir + "/plain"), "new\n");
}

TEST(SaveOverSpecialFiles, ZipWriterRefusesAndZipReaderKeepsTheEntry) {
  const std::string dir = freshScratch();
  for (const auto& [kind, path] : specialEntries(dir, "archive")) {
    SCOPED_TRACE(specialfiles::name(kind));
    Viraz::ZipWriter writer;
    EXPECT_FALSE(writer.open(QString::fromStdString(path)));
    EXPECT_TRUE(writer.errorText.startsWith(QStringLiteral("Cannot write to"))) << writer.errorText.toStdString();
    EXPECT_TRUE(specialfiles::unchanged(path, kind));
  }

  // The target appears while the archive is being written: finish refuses to replace it.
  const std::string late = dir + "/late.zip";
  Viraz::ZipWriter writer;
  ASSERT_TRUE(writer.open(QString::fromStdString(late)));
  ASSERT_TRUE(writer.addData("a.txt", "alpha", QDateTime(), 6));
  ASSERT_EQ(mkfifo(late.c_str(), 0600), 0);
  EXPECT_FALSE(writer.finish());
  EXPECT_TRUE(specialfiles::unchanged(late, Kind::Pipe));

  // Unpacking a member whose name is taken by such an entry fails on it and keeps it.
  const std::string good = dir + "/good.zip";
  Viraz::ZipWriter w;
  ASSERT_TRUE(w.open(QString::fromStdString(good)));
  for (Kind kind : specialfiles::allKinds())
    ASSERT_TRUE(w.addData(QStringLiteral("m%1").arg(int(kind)), "member", QDateTime(), 6));
  ASSERT_TRUE(w.finish());
  const std::string target = dir + "/unpacked";
  ASSERT_EQ(mkdir(target.c_str(), 0777), 0);
  for (const auto& [kind, path] : specialEntries(target, "m")) {
    SCOPED_TRACE(specialfiles::name(kind));
    Viraz::ZipReader reader;
    ASSERT_TRUE(reader.open(QString::fromStdString(good)));
    for (const auto& entry : reader.entries) {
      if (entry.fileName() != QString::fromStdString(path.substr(target.size() + 1))) continue;
      EXPECT_FALSE(reader.extractEntry(entry, QString::fromStdString(target)));
      EXPECT_FALSE(reader.errorText.isEmpty());
    }
    EXPECT_TRUE(specialfiles::unchanged(path, kind));
  }
}

TEST(SaveOverSpecialFiles, PreferencesInAPipeOrDeviceStayInMemory) {
  const std::string dir = freshScratch();
  for (const auto& [kind, path] : specialEntries(dir, "prefs")) {
    SCOPED_TRACE(specialfiles::name(kind));
    WarningLog log;
    Viraz::PreferenceManager store(path, QSettings::IniFormat);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("cannot be used"), std::string::npos) << log.warnings[0];
    store.set(Viraz::KV_SETTING::KV_GENERAL_NUM_DIGITS, 5, false);
    EXPECT_EQ(store.getInt(Viraz::KV_SETTING::KV_GENERAL_NUM_DIGITS), 5);  // kept in memory
    store.setBool("Group", "Key", true);
    EXPECT_FALSE(store.getBool("Group", "Key", false));
    store.beginStaging();
    store.commitStaging();
    EXPECT_TRUE(specialfiles::unchanged(path, kind));
  }

  // Such an entry where the staging copy goes is neither replaced nor removed by staging.
  for (Kind kind : specialfiles::allKinds()) {
    SCOPED_TRACE(specialfiles::name(kind));
    const std::string main = dir + "/main" + std::to_string(int(kind)) + ".ini";
    const std::string staging = main + ".staging";
    if (!specialfiles::makeOrNote(staging, kind)) continue;
    Viraz::PreferenceManager store(main, QSettings::IniFormat);
    store.beginStaging();
    store.set(Viraz::KV_SETTING::KV_GENERAL_NUM_DIGITS, 7, false);
    store.commitStaging();
    store.beginStaging();
    store.cancelStaging();
    EXPECT_TRUE(specialfiles::unchanged(staging, kind));
  }
}
