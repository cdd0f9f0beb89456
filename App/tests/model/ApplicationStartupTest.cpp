// Start-up and shut-down of the application core, its configuration map, user folders and
// preference stores.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <QDir>
#include <QFileInfo>

#include "Application.h"
#include "ModelTestSupport.h"
#include "ExceptionHandler.h"
#include "ParameterGroup.h"
#include "PreferenceManager.h"
#include "Project.h"
#include "TypeInfo.h"

using Obj::Application;
using modeltest::ConsoleCapture;

namespace {

// Checks how the application core starts, where it puts its folders and how it shuts down. Tests
// of start-up itself set environment variables and configuration keys and then call
// Application::init in a fresh process, since all of this state is global. The remaining tests
// share one application made by modeltest::ensureApplication, so they have to put back what they
// change.
std::string canonical(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString();
}

// Compares only the start of each text, since lines such as "Time = " go on with values that
// differ from run to run.
bool anyLogStartsWith(const ConsoleCapture& capture, const std::string& start) {
  for (const std::string& text : capture.logs) {
    if (text.rfind(start, 0) == 0) return true;
  }
  return false;
}

/// Runs `body` in a fresh copy of the test program (nothing started yet) and expects it to
/// end with code 0.
#define IN_FRESH_PROCESS(body)                                        \
  do {                                                                \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                   \
    EXPECT_EXIT(                                                      \
        {                                                             \
          body;                                                       \
          std::exit(testing::Test::HasFailure() ? 1 : 0);             \
        },                                                            \
        testing::ExitedWithCode(0), "");                              \
  } while (false)

}  // namespace

TEST(ApplicationStartup, HermeticFoldersKeysAndPreferenceDefaults) {
  const std::string& home = modeltest::ensureApplication();
  // A reference to the live map. Reading a missing key with [] inserts it, so the checks for
  // absent keys use count() instead.
  auto& config = Application::mConfig;
  // The start-up stores resolved paths, so the expected ones have links resolved too.
  const std::string h = canonical(home);
  EXPECT_EQ(config["UserHomePath"], h);
  EXPECT_EQ(config["UserAppData"], h);
  EXPECT_EQ(config["UserConfigPath"], h);
  EXPECT_EQ(config["AppTempPath"], h + "/temp");
  EXPECT_TRUE(QFileInfo(QString::fromStdString(h + "/temp")).isDir());
  EXPECT_EQ(config["UserPreferences"], h + "/kv_pref.ini");
  EXPECT_EQ(config["UserParameter"], h + "/user.cfg");
  EXPECT_EQ(config["Debug"], "0");
  EXPECT_EQ(config["SolutionFile"], "");
  // The host wrote BuildVersionMajor: the version defaults stay out.
  EXPECT_EQ(config.count("ExeVersion"), 0u);
  EXPECT_EQ(config.count("BuildRepositoryURL"), 0u);

  const std::string installation = config["AppHomePath"];
  ASSERT_FALSE(installation.empty());
  // The path ends in a slash and the parts are added with another, so /opt/app/ gives
  // /opt/app//doc. The checks below expect this exact text.
  EXPECT_EQ(installation.back(), '/');
  EXPECT_EQ(config["DocPath"], installation + "/doc");
  const std::string libraries = installation + ":" + installation + "/lib:" + installation +
                                "/plugins:" + installation + "/plugins/platforms:" + installation +
                                "/vtk";
  EXPECT_EQ(std::string(std::getenv("LD_LIBRARY_PATH")), libraries);
  EXPECT_EQ(std::string(std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH")), installation + "/plugins");
  // Child processes that are not ours get the environment from before the start-up.
  EXPECT_NE(Application::get_original_environment().value("LD_LIBRARY_PATH").toStdString(),
            libraries);
  EXPECT_EQ(Application::get_original_environment().value("KORVAN_USER_HOME").toStdString(), home);

  Viraz::PreferenceManager* preferences = Application::getPrefMgr();
  ASSERT_NE(preferences, nullptr);
  EXPECT_EQ(preferences->getString(Viraz::KV_SETTING::KV_SOLVER_MFEM_MESH), "MFEM");
  EXPECT_EQ(preferences->getString(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE).toStdString(),
            installation + "/ccx_MT");
  // The preference file must be on disk once the start-up is over, not only after a first change.
  EXPECT_TRUE(QFileInfo(QString::fromStdString(h + "/kv_pref.ini")).isFile());

  Application* application = Application::_pcSingleton;
  ASSERT_NE(application, nullptr);
  std::vector<std::string> sets;
  for (const auto& entry : application->get_preference_set_list()) sets.push_back(entry.first);
  // The list must hold these two and nothing else. Tests share this application, so one that adds
  // a set has to delete it again.
  EXPECT_EQ(sets, (std::vector<std::string>{"System parameter", "User parameter"}));
}

// Needs a process of its own: after destruct() the singleton and the stores are gone, and later
// tests could not use them. The console capture is made before init() so that it receives the
// start-up messages.
TEST(ApplicationStartup, StartUpLogsAndShutDownReleasesEverything) {
  // The "threadsafe" style runs the test program again for the body, and failures inside it reach
  // this process only through the exit code.
  IN_FRESH_PROCESS({
    const std::string home = modeltest::freshFolder("startup-home");
    setenv("KORVAN_USER_HOME", home.c_str(), 1);
    Application::mConfig["ExeName"] = "Korvan34";
    Application::mConfig["AppDataSkipVendor"] = "false";
    ConsoleCapture* capture = new ConsoleCapture();
    Application::init(0, nullptr);
    EXPECT_TRUE(anyLogStartsWith(*capture, "Initialize Application\n"));
    EXPECT_TRUE(anyLogStartsWith(*capture, "Time = "));
    EXPECT_TRUE(anyLogStartsWith(*capture, "UserAppData = "));
    // Without BuildVersionMajor the start-up writes the version keys.
    EXPECT_EQ(Application::mConfig["ExeVersion"], "3.4");
    EXPECT_EQ(Application::mConfig["BuildRevision"], "10330");
    EXPECT_TRUE(Application::_pcSingleton->get_projects().empty());
    EXPECT_EQ(Application::_pcSingleton->get_current_project(), nullptr);
    EXPECT_TRUE(Application::getCmdLineFiles().empty());
    Application::destruct();
    EXPECT_EQ(Application::_pcSingleton, nullptr);
    EXPECT_EQ(Application::_pcSysParamMngr, nullptr);
    EXPECT_EQ(Application::_pcUserParamMngr, nullptr);
    EXPECT_EQ(Application::getPrefMgr(), nullptr);
    EXPECT_EQ(Viraz::TypeInfo::get_number_of_types(), 0);
  });
}

// The data override moves UserAppData alone; the configuration folder still follows
// XDG_CONFIG_HOME, with vendor and program name appended. KORVAN_USER_HOME is unset because it
// would set both folders. "Strict" has to silence the opening log line.
TEST(ApplicationStartup, StrictVerbosityAndTheDataOverride) {
  IN_FRESH_PROCESS({
    const std::string data = modeltest::freshFolder("startup-data");
    unsetenv("KORVAN_USER_HOME");
    setenv("KORVAN_USER_DATA", data.c_str(), 1);
    // Keep the standard locations inside the scratch folder too.
    const std::string standard = modeltest::freshFolder("startup-standard");
    setenv("XDG_CONFIG_HOME", (standard + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (standard + "/share").c_str(), 1);
    setenv("TMPDIR", (standard).c_str(), 1);
    Application::mConfig["ExeName"] = "Korvan34";
    Application::mConfig["ExeVendor"] = "KORVAN";
    Application::mConfig["Verbose"] = "Strict";
    ConsoleCapture* capture = new ConsoleCapture();
    Application::init(0, nullptr);
    EXPECT_FALSE(anyLogStartsWith(*capture, "Initialize Application"));
    EXPECT_EQ(Application::mConfig["UserAppData"], canonical(data));
    // Without "AppDataSkipVendor" the vendor and the program name follow the standard place.
    EXPECT_EQ(Application::mConfig["UserConfigPath"], standard + "/config/KORVAN/Korvan34");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(standard + "/config/KORVAN/Korvan34")).isDir());
  });
}

// The first part changes into a folder of its own, where a relative "share" would show up if it
// were used. The blank, the comma and the letter outside ASCII in the scratch name check that
// paths survive the conversions between string types.
TEST(ApplicationStartup, StandardFoldersLieInTheHomeFolderWhateverTheEnvironmentSays) {
  // XDG folders given as relative paths are ignored: the folders follow HOME, not the folder
  // the program happens to start in.
  IN_FRESH_PROCESS({
    const std::string scratch = modeltest::freshFolder("startup-relative, xdg ü");
    const std::string home = scratch + "/home";
    QDir().mkpath(QString::fromStdString(home));
    QDir().mkpath(QString::fromStdString(scratch + "/start"));
    ASSERT_EQ(chdir((scratch + "/start").c_str()), 0);
    unsetenv("KORVAN_USER_HOME");
    unsetenv("KORVAN_USER_DATA");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", "share", 1);
    setenv("XDG_CONFIG_HOME", "config", 1);
    setenv("TMPDIR", scratch.c_str(), 1);
    Application::mConfig["ExeName"] = "Korvan34";
    Application::mConfig["AppDataSkipVendor"] = "true";
    Application::init(0, nullptr);
    EXPECT_EQ(Application::mConfig["UserAppData"], home + "/.local/share/Korvan34");
    EXPECT_EQ(Application::mConfig["UserConfigPath"], home + "/.config/Korvan34");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(scratch + "/start/share")));
  });

  // Without HOME the folders lie in the home folder of the user database, where they went to
  // "/.local/share" and "/.config" (and start-up failed for anyone who may not write in "/").
  const QString userHome = QString::fromLocal8Bit(getpwuid(getuid()) ? getpwuid(getuid())->pw_dir : "");
  // The second part writes to the real home folder of the user running the tests, so it is skipped
  // where that is unknown, the root folder or not writable.
  if (userHome.isEmpty() || userHome == "/" || !QFileInfo(userHome).isWritable()) {
    GTEST_SKIP() << "the user database gives no writable home folder";
  }
  // One name in this process and in the copy that starts the application.
  const QString exe = QStringLiteral("KorvanNoHomeProbe");
  // The new process runs the test from its start and reaches these lines too, so the name has to
  // be a fixed one for both to agree on the folders.
  const QStringList made = {userHome + "/.local/share/" + exe, userHome + "/.config/" + exe};
  // Inner folders come before outer ones, because the removal at the end works through the list in
  // this order and rmdir takes only empty folders.
  const QStringList parents = {userHome + "/.local/share", userHome + "/.local", userHome + "/.config"};
  QStringList missingParents;
  for (const QString& parent : parents) {
    // Only parents that do not exist yet are noted, so the clean-up leaves alone those the user
    // already had.
    if (!QFileInfo::exists(parent)) missingParents.append(parent);
  }
  IN_FRESH_PROCESS({
    const std::string scratch = modeltest::freshFolder("startup-no-home");
    unsetenv("KORVAN_USER_HOME");
    unsetenv("KORVAN_USER_DATA");
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    setenv("TMPDIR", scratch.c_str(), 1);
    Application::mConfig["ExeName"] = exe.toStdString();
    Application::mConfig["AppDataSkipVendor"] = "true";
    Application::init(0, nullptr);
    EXPECT_EQ(Application::mConfig["UserAppData"], made[0].toStdString());
    EXPECT_EQ(Application::mConfig["UserConfigPath"], made[1].toStdString());
  });
  // Runs in the parent process after the other has ended, also when its checks failed, as
  // EXPECT_EXIT does not stop the test.
  for (const QString& folder : made) QDir(folder).removeRecursively();
  for (const QString& parent : missingParents) QDir().rmdir(parent);
}

// A file (or anything else that is no folder) where a user folder belongs is a folder that
// cannot be made: the start-up ends there, rather than going on with preferences and temporary
// files that no write can reach.
TEST(ApplicationStartup, AFileInThePlaceOfAUserFolderEndsTheStartUp) {
  // The data and the configuration folder are made separately, so each gets a round in which a
  // file stands in its place.
  for (const char* place : {"share", "config"}) {
    SCOPED_TRACE(place);
    IN_FRESH_PROCESS({
      const std::string standard = modeltest::freshFolder(std::string("startup-file-for-folder-") + place);
      unsetenv("KORVAN_USER_HOME");
      unsetenv("KORVAN_USER_DATA");
      setenv("XDG_DATA_HOME", (standard + "/share").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (standard + "/config").c_str(), 1);
      setenv("TMPDIR", standard.c_str(), 1);
      Application::mConfig["ExeName"] = "Korvan34";
      Application::mConfig["AppDataSkipVendor"] = "true";
      const std::string folder = standard + "/" + place + "/Korvan34";
      QDir().mkpath(QString::fromStdString(standard + "/" + place));
      modeltest::writeFile(folder, "the user's own file");
      std::string error;
      try {
        // If init() returned normally, `error` would keep its initial value and the comparison
        // below would fail, so a missing exception is noticed too. The last check makes sure that
        // the file in the way was neither replaced nor changed.
        Application::init(0, nullptr);
      } catch (const Viraz::FileSystemError& thrown) {
        error = thrown.what();
      }
      EXPECT_EQ(error, "Could not create directories. Failed with: Not a directory");
      EXPECT_EQ(modeltest::fileBytes(folder), "the user's own file");
    });
  }
}

// The file keys must be set before init(), which turns them into the list that getCmdLineFiles()
// returns in the same order. The capture is made after init(), so it holds only what
// execute_application() logs: one line for the .STEP file, matched despite its capitals, and none
// for the .txt file.
TEST(ApplicationStartup, CommandLineFilesAreAnnouncedByTheirModule) {
  IN_FRESH_PROCESS({
    const std::string home = modeltest::freshFolder("cmdline-home");
    setenv("KORVAN_USER_HOME", home.c_str(), 1);
    auto& config = Application::mConfig;
    config["ExeName"] = "Korvan34";
    config["AppDataSkipVendor"] = "false";
    config["OpenFileCount"] = "2";
    config["OpenFile0"] = "/data/part.STEP";
    config["OpenFile1"] = "/data/notes.txt";
    Application::init(0, nullptr);
    ConsoleCapture* capture = new ConsoleCapture();
    EXPECT_EQ(Application::getCmdLineFiles(),
              (std::vector<std::string>{"/data/part.STEP", "/data/notes.txt"}));
    Application::execute_application();
    EXPECT_TRUE(anyLogStartsWith(*capture, "Command line open: step.open(u\"/data/part.STEP\")\n"));
    EXPECT_EQ(capture->logs.size(), 1u);
  });
}

TEST(ApplicationPaths, FoldersDerivedFromTheProjectFile) {
  modeltest::ensureApplication();
  Application* application = Application::_pcSingleton;
  const struct {
    const char* file;
    const char* folder;
    const char* project3;
  } cases[] = {
      {"/work/run/model.kvdb", "/work/run/model", "/work/run/model/proj3"},
      // A dot in a folder name is no extension: nothing outside the file's folder is named.
      {"/work/v1.2/model", "/work/v1.2/model", "/work/v1.2/model/proj3"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // The folder is the file's path without its extension, and project 3 lies in "proj3" below it.
    // With no file set, both results are empty and not a path such as "/proj3".
    application->setApplicationFile(c.file);
    EXPECT_EQ(application->getApplicationFolder(), c.folder) << c.file;
    EXPECT_EQ(application->getProjectDirectory(3), c.project3) << c.file;
  }
  // A relative name is the file's in the current folder: programs that run in a project folder
  // are given its paths, which they must not take from their own folder again.
  const std::string here = std::filesystem::current_path().string();
  application->setApplicationFile("model.kvdb");
  EXPECT_EQ(application->getApplicationFolder(), here + "/model");
  EXPECT_EQ(application->getProjectDirectory(3), here + "/model/proj3");
  // Made absolute, the path begins with a slash, so a program given it as an argument cannot take
  // the leading dash for an option.
  application->setApplicationFile("-run/model.kvdb");
  EXPECT_EQ(application->getProjectDirectory(3), here + "/-run/model/proj3");
  application->setApplicationFile("/work/run/model.kvdb");
  EXPECT_EQ(application->getMaterialDirectory(), "/work/run/model/MAT");
  // Project number 0 gets a folder like any other number.
  EXPECT_EQ(application->getProjectDirectory(0), "/work/run/model/proj0");
  // The last part of the folder, "proj7", is dropped and ".kvdb" put after the slash that remains.
  // Taking the extension off again leaves "/elsewhere/case/", which is why the project directory
  // below has two slashes.
  application->setApplicationFolder("/elsewhere/case/proj7");
  EXPECT_STREQ(application->getApplicationFile(), "/elsewhere/case/.kvdb");
  EXPECT_EQ(application->getProjectDirectory(7), "/elsewhere/case//proj7");
  // Clears the file name, as other tests use the same application.
  application->setApplicationFile("");

  const std::string folder = Application::getTempAppFolder("key");
  EXPECT_EQ(folder.rfind(Application::mConfig["UserTempDir"] + "/Korvan34_", 0), 0u);
  // The last seven characters are the underscore and the first six hexadecimal digits of the hash,
  // so the same key gives the same ending each time.
  EXPECT_EQ(folder.substr(folder.size() - 7), "_a62f22");  // SHA-1 of "key"
  const std::string temporary = Application::getTempFileName("probe");
  // The call makes the file and does not merely return a name.
  EXPECT_TRUE(QFileInfo(QString::fromStdString(temporary)).isFile());
  EXPECT_EQ(temporary.rfind(Application::mConfig["AppTempPath"] + "/probe", 0), 0u);
}

TEST(ApplicationPreferences, PreferenceSets) {
  modeltest::ensureApplication();
  Application* application = Application::_pcSingleton;
  ParameterController* user = Application::get_user_preference();
  application->add_preference_set("Extra");
  ParameterController* extra = application->get_preference_set("Extra");
  ASSERT_NE(extra, nullptr);
  application->add_preference_set("Extra");
  // Adding a name that exists must keep the first store, so pointers already handed out stay
  // valid.
  EXPECT_EQ(application->get_preference_set("Extra"), extra);
  // The user's own store cannot be deleted: the request is ignored, and the pointer from before
  // must still be the one returned. "Extra" below does go.
  application->delete_perference_set("User parameter");
  EXPECT_EQ(application->get_preference_set("User parameter"), user);
  application->delete_perference_set("Extra");
  EXPECT_EQ(application->get_preference_set("Extra"), nullptr);

  // Returns the message of the exception, or a fixed text if there is none, so that failing and
  // working paths can be compared in the same way.
  auto thrown = [&](const char* path) {
    try {
      application->get_preference_group_by_path(path);
    } catch (const Viraz::ExceptionHandler& error) {
      return std::string(error.what());
    }
    return std::string("(nothing thrown)");
  };
  EXPECT_EQ(thrown("no colon"), "-=*Error: No preference set name specified!");
  EXPECT_EQ(thrown("Nobody:Group"), "-=*Error: Unknown preference set name!");
  // The part before the colon selects the set, the rest names nested groups. This test has not
  // made A/B beforehand, and asking for it must still not throw.
  EXPECT_EQ(thrown("User parameter:A/B"), "(nothing thrown)");
}
