/*
 * Checks how ConfigurationSettingsImp names and places its per-user files, what saving and reading
 * settings does, how the recent-files list is replaced, and how validation at start-up treats the
 * support folder, PATH and the release type. The tests work on one shared instance, reached
 * through store(), so a storage folder or temporary setting left behind would carry over into the
 * next test of the same process. Each test therefore puts back what it set. Environment variables
 * are shared in the same way, and SavedVariable restores HOME and PATH.
 */
#include <gtest/gtest.h>

#include "../../Base/tests/SpecialFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ConfigurationSettingsImp.h"
#include "DataVariant.h"
#include "DynamicObject.h"
#include "FilenameImp.h"
#include "PmServicesTestSupport.h"
#include "Slot.h"
#include "FactoryResource.h"

using PmServicesTest::Recorder;

namespace
{
// Connects the test services ahead of each use of the instance, so that a test can run alone or in
// any order. connect() is thus called many times in one process.
ConfigurationSettingsImp* store()
{
  PmServicesTest::connect();
  return ConfigurationSettingsImp::instance();
}

// Deletes everything under the name before making the folder again, so nothing from an earlier run
// can satisfy a check. A second call with the same name empties the folder, as happens with
// DocsHome. The path comes back without a closing slash.
std::string freshFolder(const std::string& name)
{
  const std::string path = std::string(KORVAN_TEST_SCRATCH) + "/" + name;
  QDir(QString::fromStdString(path)).removeRecursively();
  QDir().mkpath(QString::fromStdString(path));
  return path;
}

std::string readFile(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Restores an environment variable when the test ends.
class SavedVariable
{
public:
  explicit SavedVariable(const char* name) : mName(name)
  {
    const char* value = std::getenv(name);
    // Unset and empty are kept apart, because the code under test is checked with both and the end
    // state must match the start. The value is copied into a string, since a later setenv() may
    // overwrite what getenv() pointed to.
    mWasSet = value != nullptr;
    mValue = mWasSet ? value : "";
  }
  ~SavedVariable()
  {
    if (mWasSet)
    {
      setenv(mName.c_str(), mValue.c_str(), 1);
    }
    else
    {
      unsetenv(mName.c_str());
    }
  }

private:
  std::string mName;
  bool mWasSet;
  std::string mValue;
};

// The cast hands the value over as a Filename, the interface, and not as the FilenameImp that
// implements it. A failed assertion here ends this helper only; the calling test goes on.
void setFilenameSetting(const std::string& key, const std::string& path)
{
  FilenameImp name(path);
  DataVariant value(static_cast<const Filename&>(name));
  ASSERT_TRUE(store()->setTemporarySetting(key, value));
}
} // namespace

TEST(ConfigurationFiles, UserStorageFileNamesAndPaths)
{
  ConfigurationSettingsImp* settings = store();
  EXPECT_EQ(settings->getUserStorageFileName("PlugInCache", "dat"),
            "PlugInCache-3.4-Linux-x86_64.dat");
  EXPECT_EQ(settings->getUserSettingsFileName(), "UserSettings-3.4-Linux-x86_64.cfg");

  // Before the deployment values are set the files live in the current folder.
  settings->setUserStorageDirectory("");
  EXPECT_EQ(settings->getUserSettingsFilePath(),
            QDir::currentPath().toStdString() + "/UserSettings-3.4-Linux-x86_64.cfg");
  // A storage folder that does not exist gives an empty path. The empty string set afterwards
  // brings back the fallback to the current folder for the tests that follow.
  settings->setUserStorageDirectory(std::string(KORVAN_TEST_SCRATCH) + "/no-such-storage");
  EXPECT_EQ(settings->getUserSettingsFilePath(), "");
  settings->setUserStorageDirectory("");
}

TEST(ConfigurationFiles, SavingOnlyAnnounces)
{
  ConfigurationSettingsImp* settings = store();
  Recorder recorder;
  // The slot points to a local recorder, so it is detached at the end of the test, before the
  // recorder goes out of scope.
  settings->attach(ConfigurationSettings::signalAboutToSave(), Slot(&recorder, &Recorder::record));

  settings->setUserStorageDirectory(std::string(KORVAN_TEST_SCRATCH) + "/no-such-storage");
  EXPECT_FALSE(settings->serialize()); // no user settings path: nothing announced
  EXPECT_TRUE(recorder.names.empty());
  settings->setUserStorageDirectory("");
  EXPECT_FALSE(settings->serialize());
  EXPECT_EQ(recorder.names.size(), 1u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(settings->getUserSettingsFilePath())));

  FactoryResource<DynamicObject> object;
  FilenameImp target(std::string(KORVAN_TEST_SCRATCH) + "/defaults.cfg");
  // Null or empty arguments are turned down before the signal goes out, so the count stays at 1.
  // The two calls with usable arguments further down each announce, which makes 3, although they
  // return false as well.
  EXPECT_FALSE(settings->serializeAsDefaults(nullptr, object.get()));
  EXPECT_FALSE(settings->serializeAsDefaults(&target, nullptr));
  EXPECT_FALSE(settings->serializeSettings("", object.get()));
  EXPECT_EQ(recorder.names.size(), 1u);
  EXPECT_FALSE(settings->serializeAsDefaults(&target, object.get()));
  EXPECT_FALSE(settings->serializeSettings("x.cfg", object.get()));
  EXPECT_EQ(recorder.names.size(), 3u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(target.getFullPathAndName())));

  // Reading a settings file yields an empty tree of the caller's.
  EXPECT_EQ(settings->deserialize(nullptr), nullptr);
  DynamicObject* read = settings->deserialize(&target);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getNumAttributes(), 0u);
  // The tree returned by deserialize() belongs to the caller; this holder releases it when the
  // test ends.
  FactoryResource<DynamicObject> owned(read);

  EXPECT_EQ(settings->getMruFile("anything"), nullptr);
  settings->detach(ConfigurationSettings::signalAboutToSave(), Slot(&recorder, &Recorder::record));
}

TEST(ConfigurationFiles, RecentFilesListIsWrittenWhole)
{
  ConfigurationSettingsImp* settings = store();
  const std::string storage = freshFolder("MruStorage");
  settings->setUserStorageDirectory(storage);
  const std::string path = storage + "/MruEntries-3.4-Linux-x86_64.xml";
  {
    // The old content shows whether the list is replaced: text left over from it would precede or
    // follow the new document. The temporary stream closes the file at the end of the statement.
    std::ofstream(path) << "old list";
  }
  ASSERT_TRUE(settings->serializeMruFiles());
  const std::string written = readFile(path);
  EXPECT_NE(written.find("<MruEntries/>"), std::string::npos) << written;
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with the XML declaration.
  EXPECT_EQ(written.rfind("<?xml", 0), 0u);

  // A folder that cannot be written reports failure and leaves the old list alone.
  if (geteuid() != 0)
  {
    {
      std::ofstream(path) << "old list";
    }
    // The folder can be read and entered, but no new name can be made in it, while the list file
    // itself stays writable. A writer that opened the old list in place would thus succeed and
    // wreck it.
    chmod(storage.c_str(), 0500);
    EXPECT_FALSE(settings->serializeMruFiles());
    // Write permission is given back at once, as freshFolder() has to be able to clear this folder
    // in the next run.
    chmod(storage.c_str(), 0700);
    EXPECT_EQ(readFile(path), "old list");
  }
  // A storage folder that is gone.
  settings->setUserStorageDirectory(storage + "/gone");
  EXPECT_FALSE(settings->serializeMruFiles());
  // A list file that is a folder cannot be replaced.
  const std::string blocked = freshFolder("MruBlocked");
  QDir().mkpath(QString::fromStdString(blocked + "/MruEntries-3.4-Linux-x86_64.xml"));
  settings->setUserStorageDirectory(blocked);
  EXPECT_FALSE(settings->serializeMruFiles());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(blocked + "/MruEntries-3.4-Linux-x86_64.xml")).isDir());
  // Nor is a device, pipe or socket of that name.
  for (specialfiles::Kind kind : specialfiles::allKinds())
  {
    const std::string folder = freshFolder("MruSpecial" + std::to_string(int(kind)));
    const std::string list = folder + "/MruEntries-3.4-Linux-x86_64.xml";
    if (!specialfiles::makeOrNote(list, kind))
    {
      continue;
    }
    settings->setUserStorageDirectory(folder);
    EXPECT_FALSE(settings->serializeMruFiles()) << specialfiles::name(kind);
    EXPECT_TRUE(specialfiles::unchanged(list, kind)) << specialfiles::name(kind);
  }
  settings->setUserStorageDirectory("");
}

TEST(ConfigurationFiles, UserDocumentsFolder)
{
  ConfigurationSettingsImp* settings = store();
  SavedVariable home("HOME");
  // HOME holds the folder's name in the file system's UTF-8, as every other path does.
  for (const char* name : {"DocsHome", "Docs Home, J\u00fcrgen \u00df"})
  {
    const std::string other = freshFolder(name);
    setenv("HOME", other.c_str(), 1);
    // The call itself makes the KORVAN folder: freshFolder() has just left the home folder empty.
    EXPECT_EQ(settings->locateUserDocs(), other + "/KORVAN") << name;
    EXPECT_TRUE(QFileInfo(QString::fromStdString(other + "/KORVAN")).isDir()) << name;
  }
  const std::string folder = freshFolder("DocsHome");
  setenv("HOME", folder.c_str(), 1);

  // An unset, an empty and a missing home folder each give an empty path. The missing one must not
  // be created on the way, which the last check makes sure of.
  unsetenv("HOME");
  EXPECT_EQ(settings->locateUserDocs(), "");
  setenv("HOME", "", 1);
  EXPECT_EQ(settings->locateUserDocs(), "");
  setenv("HOME", (folder + "/missing").c_str(), 1);
  EXPECT_EQ(settings->locateUserDocs(), "");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "/missing")));
}

TEST(ConfigurationFiles, DeploymentPathExpansion)
{
  const std::string base = freshFolder("DeployBase");
  QDir().mkpath(QString::fromStdString(base + "/data"));
  {
    std::ofstream(base + "/plain") << "x";
  }
  // Starts with some text in it, so that the check after a successful call shows the message being
  // cleared and not merely left alone.
  std::string error = "stale";
  EXPECT_EQ(expandDeploymentPathVar("data", base, error), base + "/data");
  EXPECT_EQ(error, "");

  EXPECT_EQ(expandDeploymentPathVar("plain", base, error), "");
  EXPECT_EQ(error, "The provided directory " + base + "/plain does not exist.");

  setenv("KORVAN_DEPLOY_TEST", base.c_str(), 1);
  // The variable's value is put in and the backslash becomes a slash. The result is absolute, so
  // the base folder, which does not exist here, plays no part.
  EXPECT_EQ(expandDeploymentPathVar("$E(KORVAN_DEPLOY_TEST)\\data", "/nowhere", error),
            base + "/data");
  EXPECT_EQ(error, "");
  unsetenv("KORVAN_DEPLOY_TEST");

  // Settings and application values are not expanded here.
  EXPECT_EQ(expandDeploymentPathVar("$V(APP_HOME)", base, error), "");
  EXPECT_EQ(error, "The provided directory " + base + "/$V(APP_HOME) does not exist.");
}

TEST(ConfigurationFiles, SupportFilesCheck)
{
  ConfigurationSettingsImp* settings = store();
  SavedVariable path("PATH");

  // Relies on no support path being set at this point, which is why the tests that set one delete
  // it again at their end.
  settings->validateInitialization();
  EXPECT_FALSE(settings->isInitialized());
  EXPECT_STREQ(settings->getInitializationErrorMsg(),
               "The Support Files setting could not be found. The application will be shut "
               "down.\n\n");

  const std::string missing = std::string(KORVAN_TEST_SCRATCH) + "/no-support";
  setFilenameSetting("FileLocations/SupportFilesPath", missing);
  settings->validateInitialization();
  EXPECT_FALSE(settings->isInitialized());
  EXPECT_EQ(std::string(settings->getInitializationErrorMsg()),
            "The Support Files directory of " + missing +
              " does not exist. The application will be shut down.\n\n");

  // Only existence is checked: a regular file passes.
  const std::string support = freshFolder("Support") + "/marker";
  {
    std::ofstream(support) << "x";
  }
  setFilenameSetting("FileLocations/SupportFilesPath", support);
  DataVariant description(std::string("Nightly"));
  ASSERT_TRUE(settings->setTemporarySetting("General/ReleaseDescription", description));
  DataVariant type{EnumWrapper<ReleaseTypeEnum>(RELEASE_TYPE_PROTOTYPE)};
  ASSERT_TRUE(settings->setTemporarySetting("General/ReleaseType", type));

  struct PathCase
  {
    const char* before; // null: unset
    const char* after;
  };
  // Never an empty element: that would put the current folder on the search path.
  const PathCase cases[] = {{nullptr, "/opt/int"},
                            {"", "/opt/int"},
                            {"/usr/bin", "/usr/bin:/opt/int"},
                            {"/usr/bin:", "/usr/bin:/opt/int"}};
  setFilenameSetting("FileLocations/InternalPath", "/opt/int");
  for (const PathCase& c : cases)
  {
    if (c.before != nullptr)
    {
      setenv("PATH", c.before, 1);
    }
    else
    {
      unsetenv("PATH");
    }
    settings->validateInitialization();
    EXPECT_TRUE(settings->isInitialized());
    // Success must also take back the message that the failed validations above left behind.
    EXPECT_EQ(settings->getInitializationErrorMsg(), nullptr);
    ASSERT_NE(std::getenv("PATH"), nullptr);
    EXPECT_STREQ(std::getenv("PATH"), c.after) << (c.before != nullptr ? c.before : "(unset)");
  }
  EXPECT_EQ(settings->getReleaseType(), RELEASE_TYPE_PROTOTYPE);
  EXPECT_EQ(settings->getReleaseDescription(), "Nightly");

  // Without an internal path PATH stays as it is.
  settings->deleteTemporarySetting("FileLocations/InternalPath");
  setenv("PATH", "/bin", 1);
  settings->validateInitialization();
  EXPECT_STREQ(std::getenv("PATH"), "/bin");

  settings->deleteTemporarySetting("FileLocations/SupportFilesPath");
  settings->deleteTemporarySetting("General/ReleaseType");
  settings->deleteTemporarySetting("General/ReleaseDescription");
}

TEST(ConfigurationSettings, ProductionStatusFollowsTheReleaseType)
{
  ConfigurationSettingsImp* settings = store();
  const std::string support = freshFolder("SupportRelease");
  setFilenameSetting("FileLocations/SupportFilesPath", support);
  const std::pair<ReleaseTypeEnum, bool> cases[] = {
    {RELEASE_TYPE_NORMAL, true},    {RELEASE_TYPE_DEMO, false}, {RELEASE_TYPE_TRAINING, false},
    {RELEASE_TYPE_TESTING, false},  {RELEASE_TYPE_PROTOTYPE, true}, {RELEASE_TYPE_RD, true}};
  for (const auto& [type, production] : cases)
  {
    DataVariant value{EnumWrapper<ReleaseTypeEnum>(type)};
    // The type is set first, then validation and the status update run, so each round judges its
    // own type and not that of the round before. Demo, training and testing are the types that do
    // not count as production.
    ASSERT_TRUE(settings->setTemporarySetting("General/ReleaseType", value));
    settings->validateInitialization();
    settings->updateProductionStatus();
    EXPECT_EQ(settings->isProductionRelease(), production) << type;
  }
  settings->deleteTemporarySetting("General/ReleaseType");
  settings->deleteTemporarySetting("FileLocations/SupportFilesPath");
  // Validating once more without a support path brings the shared instance back to not
  // initialized, so the state of the last round does not linger.
  settings->validateInitialization();
}
