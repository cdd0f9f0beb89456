#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <pwd.h>

#include "UserAccount.h"
#include "ConfigurationSettingsImp.h"
#include "DataVariant.h"
#include "DateTime.h"
#include "DynamicObject.h"
#include "FilenameImp.h"
#include "PmServicesTestSupport.h"
#include "Slot.h"
#include "FactoryResource.h"
#include "RunAloneSupport.h"

using PmServicesTest::Recorder;

namespace
{
ConfigurationSettingsImp* store()
{
  PmServicesTest::connect();
  return ConfigurationSettingsImp::instance();
}

std::string freshFolder(const std::string& name)
{
  const std::string path = std::string(KORVAN_TEST_SCRATCH) + "/" + name;
  QDir(QString::fromStdString(path)).removeRecursively();
  QDir().mkpath(QString::fromStdString(path));
  return path;
}

void touch(const std::string& path)
{
  std::ofstream(path) << "";
}

// A store whose settings files hold one value each: "<stem>/value" with the file's position in
// the order of reading, and "<stem>/order" with the list of files read so far. This is the
// one place where the store reads files, so it shows which files are read and in what order.
class ReadingStore : public ConfigurationSettingsImp
{
public:
  DynamicObject* deserialize(const Filename* filename) const override
  {
    DynamicObject* object = ConfigurationSettingsImp::deserialize(filename);
    if (object != nullptr)
    {
      const std::string name = filename->getFileName();
      read.push_back(name);
      DataVariant order(static_cast<int>(read.size()));
      object->adoptAttributeByPath("Files/" + name, order);
      DataVariant last(name);
      object->adoptAttributeByPath("Files/Last", last);
    }
    return object;
  }

  mutable std::vector<std::string> read;
};

const std::string sOtherError =
  "More than 1 default settings file was found with a load priority of 1. Only 1 default "
  "settings file can have a priority of 1.";
const std::string sMissingError =
  "The 1-ApplicationDefaults.cfg could not be located in any of the default settings "
  "directories that were searched.";
} // namespace

TEST(ConfigurationSettings, SignalMachineryFindsTheSubject)
{
  // The signal machinery reaches the subject by a cross cast through the class's type
  // information; a second class of the same name elsewhere in the process breaks that path,
  // and with it every signal of the store.
  ConfigurationSettingsImp* settings = store();
  EXPECT_NE(dynamic_cast<Subject*>(static_cast<SubjectImp*>(settings)), nullptr);
}

namespace
{
// While set, the password database behaves as one whose entry for the process's user is long
// (a directory service with a long comment field): a lookup given less than sLongEntrySize bytes
// is told the buffer is too small (ERANGE), as getpwuid_r says for such an entry.
bool sLongEntry = false;
constexpr size_t sLongEntrySize = 64 * 1024;
constexpr const char* sLongEntryName = "directory-user";
constexpr const char* sLongEntryHome = "/home/directory-user";
} // namespace

// Stands in for the C library's lookup for the whole test program; it hands every call on to
// the real one unless the long entry is asked for.
extern "C" int getpwuid_r(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** result)
{
  using Lookup = int (*)(uid_t, passwd*, char*, size_t, passwd**);
  static const Lookup real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getpwuid_r"));
  if (!sLongEntry)
  {
    return real(uid, entry, buffer, size, result);
  }
  *result = nullptr;
  if (size < sLongEntrySize)
  {
    return ERANGE;
  }
  std::memset(entry, 0, sizeof(*entry));
  std::strcpy(buffer, sLongEntryName);
  entry->pw_name = buffer;
  entry->pw_dir = std::strcpy(buffer + std::strlen(sLongEntryName) + 1, sLongEntryHome);
  entry->pw_uid = uid;
  *result = entry;
  return 0;
}

// An entry longer than the first buffer tried is still found: the user has a name.
TEST(ConfigurationSettings, UserNameOfALongPasswordEntry)
{
  ConfigurationSettingsImp* settings = store();
  sLongEntry = true;
  const std::string name = settings->getUserName();
  sLongEntry = false;
  EXPECT_EQ(name, sLongEntryName);
}

// The home folder comes from the same lookup (the application's paths take it when HOME is
// unset), so it is found for such an entry too.
TEST(ConfigurationSettings, HomeOfALongPasswordEntry)
{
  sLongEntry = true;
  const std::optional<Viraz::UserAccount> account = Viraz::currentUserAccount();
  sLongEntry = false;
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->name, sLongEntryName);
  EXPECT_EQ(account->home, sLongEntryHome);
}

TEST(ConfigurationSettings, FixedFacts)
{
  store();
  // A store as constructed (the singleton may have been changed by other tests).
  ReadingStore fresh;
  ConfigurationSettingsImp* settings = &fresh;
  EXPECT_EQ(settings->getCreator(), "Korvan");
  EXPECT_EQ(settings->getProduct(), "KORVAN");
  EXPECT_EQ(settings->getVersion(), "3.4");
  EXPECT_EQ(settings->getBuildRevision(), "BUILD_REVISION");
  EXPECT_EQ(settings->getOperatingSystemName(), "Linux");
  EXPECT_EQ(settings->getArchitectureName(), "x86_64");
  EXPECT_TRUE(settings->isProductionRelease());
  EXPECT_TRUE(settings->getReleaseType().isValid());
  EXPECT_EQ(settings->getReleaseType(), RELEASE_TYPE_NORMAL);
  EXPECT_EQ(settings->getReleaseDescription(), "");
  EXPECT_EQ(settings->getReleaseDate()->getFormattedUtc("%Y-%m-%d"), "2026-11-09");
  EXPECT_FALSE(settings->getReleaseDate()->isTimeValid());
  EXPECT_EQ(settings->getHome(), "");
  EXPECT_EQ(settings->getPlugInPath(), "");
  {
    // The account's name as id(1) gives it; none for an account without a name entry.
    QProcess id;
    id.start(QStringLiteral("/usr/bin/id"), {QStringLiteral("-un")});
    ASSERT_TRUE(id.waitForFinished(10000));
    const std::string name = id.exitStatus() == QProcess::NormalExit && id.exitCode() == 0
                                 ? id.readAllStandardOutput().trimmed().toStdString()
                                 : std::string();
    EXPECT_EQ(settings->getUserName(), name);
  }
  // The user documents folder was made under HOME.
  EXPECT_EQ(settings->getUserDocs(), std::string(KORVAN_TEST_SCRATCH) + "/KORVAN");
  EXPECT_TRUE(QFileInfo(QString::fromStdString(settings->getUserDocs())).isDir());
  // No DefaultSettings folder at the root of the file system: the load failed.
  EXPECT_FALSE(settings->isInitialized());
  EXPECT_STREQ(settings->getInitializationErrorMsg(),
               "The 1-ApplicationDefaults.cfg could not be located in any of the default "
               "settings directories that were searched. The application will be shut down.\n\n");

  EXPECT_EQ(settings->getObjectType(), "ConfigurationSettingsImp");
  const std::pair<const char*, bool> kinds[] = {{"ConfigurationSettingsImp", true},
                                                {"ConfigurationSettings", true},
                                                {"Subject", true},
                                                {"SubjectImp", false},
                                                {"configurationsettings", false}};
  for (const auto& [name, expected] : kinds)
  {
    EXPECT_EQ(settings->isKindOf(name), expected) << name;
  }
}

TEST(ConfigurationSettings, LayersAnswerInOrder)
{
  ConfigurationSettingsImp* settings = store();
  Recorder recorder;
  settings->attach(ConfigurationSettings::signalSettingModified(),
                   Slot(&recorder, &Recorder::record));
  settings->attach(Subject::signalModified(), Slot(&recorder, &Recorder::record));

  const std::string key = "Test/Layers";
  DataVariant user(1);
  ASSERT_TRUE(settings->setSetting(key, user));
  DataVariant temporary(2);
  ASSERT_TRUE(settings->setTemporarySetting(key, temporary));
  EXPECT_EQ(*dv_cast<int>(settings->getSetting(key)), 2);
  EXPECT_TRUE(settings->isTemporarySetting(key));
  EXPECT_FALSE(settings->isUserSetting(key)); // overridden by the temporary value
  EXPECT_FALSE(settings->isDefaultSetting(key));

  settings->deleteTemporarySetting(key);
  EXPECT_EQ(*dv_cast<int>(settings->getSetting(key)), 1);
  EXPECT_TRUE(settings->isUserSetting(key));
  settings->deleteUserSetting(key);
  EXPECT_FALSE(settings->getSetting(key).isValid());
  EXPECT_FALSE(settings->isUserSetting(key));

  // Removing what is not there says nothing.
  settings->deleteUserSetting(key);
  settings->deleteTemporarySetting(key);

  // Each setting signal is echoed as "Subject::Modified" by the subject machinery; the two
  // removals announce one each.
  const std::vector<std::string> expected = {
    "ConfigurationSettings::SettingModified", "Subject::Modified",
    "ConfigurationSettings::SettingModified", "Subject::Modified",
    "Subject::Modified",                      "Subject::Modified"};
  ASSERT_EQ(recorder.names, expected);
  EXPECT_EQ(recorder.payloads[0], key);
  EXPECT_EQ(recorder.payloads[2], key);
  settings->detach(ConfigurationSettings::signalSettingModified(),
                   Slot(&recorder, &Recorder::record));
  settings->detach(Subject::signalModified(), Slot(&recorder, &Recorder::record));
}

TEST(ConfigurationSettings, PermanentValueReplacesTemporaryOne)
{
  ConfigurationSettingsImp* settings = store();
  Recorder recorder;
  settings->attach(ConfigurationSettings::signalSettingModified(),
                   Slot(&recorder, &Recorder::record));
  settings->attach(Subject::signalModified(), Slot(&recorder, &Recorder::record));
  // Leaves out the echo of the setting signal as "Subject::Modified".
  auto own = [&recorder] {
    std::vector<std::string> result;
    for (size_t i = 0; i < recorder.names.size(); ++i)
    {
      if (i > 0 && recorder.names[i] == "Subject::Modified" &&
          recorder.names[i - 1] == "ConfigurationSettings::SettingModified")
      {
        continue;
      }
      result.push_back(recorder.names[i]);
    }
    return result;
  };

  const std::string key = "Test/Replace";
  DataVariant temporary(5);
  ASSERT_TRUE(settings->setTemporarySetting(key, temporary));
  // The same value again is announced again.
  ASSERT_TRUE(settings->setTemporarySetting(key, temporary));
  EXPECT_EQ(own().size(), 2u);

  recorder.names.clear();
  recorder.payloads.clear();
  DataVariant permanent(6);
  ASSERT_TRUE(settings->setSetting(key, permanent));
  EXPECT_FALSE(settings->isTemporarySetting(key));
  EXPECT_TRUE(settings->isUserSetting(key));
  EXPECT_EQ(own(),
            (std::vector<std::string>{"Subject::Modified", "ConfigurationSettings::SettingModified"}));
  ASSERT_GE(recorder.payloads.size(), 2u);
  EXPECT_EQ(recorder.payloads[1], key);
  // Without adopt the caller's value stays.
  ASSERT_NE(dv_cast<int>(permanent), nullptr);
  EXPECT_EQ(*dv_cast<int>(permanent), 6);

  // With setIfSame an equal value is stored (and announced) all the same.
  recorder.names.clear();
  DataVariant again(6);
  EXPECT_TRUE(settings->setSetting(key, again, true));
  EXPECT_EQ(own(), (std::vector<std::string>{"ConfigurationSettings::SettingModified"}));

  // Adopting hands the content over.
  DataVariant adopted(std::string("moved"));
  ASSERT_TRUE(settings->adoptSetting(key, adopted));
  EXPECT_EQ(*dv_cast<std::string>(settings->getSetting(key)), "moved");
  EXPECT_EQ(dv_cast<std::string>(adopted), nullptr);

  // An empty value or key is refused and not announced.
  recorder.names.clear();
  DataVariant empty;
  EXPECT_FALSE(settings->setSetting("Test/Empty", empty, true));
  EXPECT_FALSE(settings->setTemporarySetting("Test/Empty", empty));
  DataVariant value(1);
  EXPECT_FALSE(settings->setTemporarySetting("", value));
  EXPECT_TRUE(recorder.names.empty());

  settings->deleteUserSetting(key);
  settings->detach(ConfigurationSettings::signalSettingModified(),
                   Slot(&recorder, &Recorder::record));
  settings->detach(Subject::signalModified(), Slot(&recorder, &Recorder::record));
}

// A value equal to the one in effect is not stored again, unless that value is only temporary:
// the permanent value asked for must still be there once the temporary one goes.
TEST(ConfigurationSettings, EqualValueIsSkippedOnlyWhenThePermanentOneHoldsIt)
{
  ConfigurationSettingsImp* settings = store();
  Recorder recorder;
  settings->attach(ConfigurationSettings::signalSettingModified(),
                   Slot(&recorder, &Recorder::record));
  struct Case
  {
    const char* name;
    int user;      // 0: no user value
    int temporary; // 0: no temporary value
    bool stored;   // the value is stored (and announced)
  };
  const Case cases[] = {
    {"temporary only, equal", 0, 5, true},
    {"temporary equal, user differs", 4, 5, true},
    {"temporary differs, user equal", 5, 4, true},
    {"temporary and user equal", 5, 5, false},
    {"user only, equal", 5, 0, false},
  };
  const std::string key = "Test/EqualValue";
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (c.user != 0)
    {
      DataVariant user(c.user);
      ASSERT_TRUE(settings->setSetting(key, user, true));
    }
    if (c.temporary != 0)
    {
      DataVariant temporary(c.temporary);
      ASSERT_TRUE(settings->setTemporarySetting(key, temporary));
    }
    recorder.names.clear();
    DataVariant value(5);
    EXPECT_TRUE(settings->setSetting(key, value));
    EXPECT_EQ(!recorder.names.empty(), c.stored);
    EXPECT_EQ(settings->isTemporarySetting(key), !c.stored && c.temporary != 0);
    settings->deleteTemporarySetting(key);
    ASSERT_TRUE(settings->isUserSetting(key));
    ASSERT_NE(dv_cast<int>(settings->getSetting(key)), nullptr);
    EXPECT_EQ(*dv_cast<int>(settings->getSetting(key)), 5);
    settings->deleteUserSetting(key);
  }
  settings->detach(ConfigurationSettings::signalSettingModified(),
                   Slot(&recorder, &Recorder::record));
}

TEST(ConfigurationSettings, PlugInPathAndCopies)
{
  // The deployment values it sets stay in the store for the rest of the process.
  if (testalone::ranAloneInChild())
  {
    return;
  }
  ConfigurationSettingsImp* settings = store();
  const std::string key = "FileLocations/PlugInPath";
  EXPECT_FALSE(settings->getSetting(key).isValid());
  EXPECT_FALSE(settings->isTemporarySetting(key));
  EXPECT_FALSE(settings->isUserSetting(key));
  EXPECT_FALSE(settings->isDefaultSetting(key));

  settings->initDeploymentValues();
  const Filename* plugIns = dv_cast<Filename>(settings->getSetting(key));
  ASSERT_NE(plugIns, nullptr);
  EXPECT_EQ(plugIns->getFullPathAndName(), settings->getPlugInPath());
  EXPECT_EQ(settings->getPlugInPath(), settings->getHome() + "/PlugIns");
  EXPECT_FALSE(settings->getHome().empty());
  EXPECT_EQ(settings->getUserSettingsFilePath(),
            std::string(KORVAN_TEST_SCRATCH) + "/.korvan/UserSettings-3.4-Linux-x86_64.cfg");
  EXPECT_FALSE(settings->isDefaultSetting(key));

  FactoryResource<DynamicObject> target;
  settings->copySetting("Test/Nothing", target.get());
  EXPECT_EQ(target.get()->getNumAttributes(), 0u);
  DataVariant value(3);
  ASSERT_TRUE(settings->setTemporarySetting("Test/Copied", value));
  settings->copySetting("Test/Copied", target.get());
  EXPECT_EQ(*dv_cast<int>(target.get()->getAttributeByPath("Test/Copied")), 3);
  settings->deleteTemporarySetting("Test/Copied");
}

TEST(ConfigurationSettings, DefaultSettingsFilesAreFoundAndOrdered)
{
  PmServicesTest::connect();
  const std::string home = freshFolder("DefaultsHome");
  const std::string first = freshFolder("DefaultsHome/DefaultSettings");
  const std::string second = freshFolder("DefaultsSecond");
  const std::string storage = freshFolder("DefaultsStorage");
  for (const char* name : {"10-Site.cfg", "2-Site.cfg", "1-ApplicationDefaults.cfg",
                           "ApplicationDefaults.cfg", "x-a.cfg", "-a.cfg", "4294967296-a.cfg",
                           "3-notes.txt", ".5-hidden.cfg"})
  {
    touch(first + "/" + name);
  }
  QDir().mkpath(QString::fromStdString(first + "/7-folder.cfg"));
  QDir().mkpath(QString::fromStdString(first + "/sub"));
  touch(first + "/sub/8-nested.cfg");
  touch(second + "/0-Base.cfg");
  touch(second + "/2-Local.CFG");
  touch(storage + "/UserSettings-3.4-Linux-x86_64.cfg");

  ReadingStore settings;
  settings.setHome(home);
  settings.setAdditionalDefaultSettingsDirectory(second);
  settings.setUserStorageDirectory(storage);

  DataVariant old(9);
  ASSERT_TRUE(settings.setTemporarySetting("Test/Old", old));
  Recorder recorder;
  settings.attach(Subject::signalModified(), Slot(&recorder, &Recorder::record));
  settings.read.clear();
  std::string error = "untouched";
  ASSERT_TRUE(settings.loadSettings(error));
  EXPECT_EQ(error, "untouched");
  const std::vector<std::string> order = {"0-Base.cfg", "1-ApplicationDefaults.cfg",
                                          "2-Site.cfg", "2-Local.CFG", "10-Site.cfg",
                                          "UserSettings-3.4-Linux-x86_64.cfg"};
  EXPECT_EQ(settings.read, order);
  // The last default file read wins in the default layer, the user file in the user layer.
  EXPECT_EQ(*dv_cast<std::string>(settings.getSetting("Files/Last")),
            "UserSettings-3.4-Linux-x86_64.cfg");
  EXPECT_TRUE(settings.isUserSetting("Files/Last"));
  EXPECT_TRUE(settings.isDefaultSetting("Files/10-Site.cfg"));
  EXPECT_FALSE(settings.isDefaultSetting("Files/Last"));
  // A successful load empties the temporary layer, and says so once.
  EXPECT_FALSE(settings.getSetting("Test/Old").isValid());
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"Subject::Modified"}));
  settings.detach(Subject::signalModified(), Slot(&recorder, &Recorder::record));
}

TEST(ConfigurationSettings, DefaultSettingsNeedOneApplicationDefaultsFile)
{
  PmServicesTest::connect();
  struct Case
  {
    std::vector<std::string> first;
    std::vector<std::string> second;
    const std::string* error;
  };
  const Case cases[] = {
    {{"1-ApplicationDefaults.cfg"}, {"1-ApplicationDefaults.cfg"}, &sOtherError},
    {{"1-ApplicationDefaults.cfg", "1-Other.cfg"}, {}, &sOtherError},
    {{"01-ApplicationDefaults.cfg"}, {}, &sMissingError},
    {{"1-ApplicationDefaults.CFG"}, {}, &sMissingError},
    {{"2-Site.cfg"}, {}, &sMissingError},
    {{}, {}, &sMissingError},
  };
  int index = 0;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(index);
    const std::string home = freshFolder("OneDefaults" + std::to_string(index));
    const std::string first = freshFolder("OneDefaults" + std::to_string(index) + "/DefaultSettings");
    const std::string second = freshFolder("OneDefaults" + std::to_string(index) + "-extra");
    ++index;
    for (const std::string& name : c.first)
    {
      touch(first + "/" + name);
    }
    for (const std::string& name : c.second)
    {
      touch(second + "/" + name);
    }
    ReadingStore settings;
    settings.setHome(home);
    settings.setAdditionalDefaultSettingsDirectory(second);

    DataVariant kept(1);
    ASSERT_TRUE(settings.setTemporarySetting("Test/Kept", kept));
    ASSERT_TRUE(settings.setSetting("Test/KeptUser", kept));
    settings.read.clear();
    std::string error;
    EXPECT_FALSE(settings.loadSettings(error));
    EXPECT_EQ(error, *c.error);
    EXPECT_TRUE(settings.read.empty());
    // A failed load keeps every layer as it was.
    EXPECT_TRUE(settings.isTemporarySetting("Test/Kept"));
    EXPECT_TRUE(settings.getSetting("Test/KeptUser").isValid());
  }
}

TEST(ConfigurationSettings, DestructionIsAnnouncedFirst)
{
  PmServicesTest::connect();
  Recorder recorder;
  {
    ReadingStore settings;
    DataVariant value(1);
    ASSERT_TRUE(settings.setTemporarySetting("Test/Value", value));
    settings.attach(Subject::signalDeleted(), Slot(&recorder, &Recorder::record));
  }
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"Subject::Deleted"}));
  EXPECT_EQ(recorder.payloads, (std::vector<std::string>{"<none>"}));
}
