/*
 * Answers lookups of named settings from layers searched in a fixed order, temporary, user, then
 * defaults, and signals changes to observers. loadSettings picks the default files by the number
 * that starts their names and refills the layers, using the paths in force when it runs.
 * initDeploymentValues derives those paths from the place of the program and from HOME.
 * validateInitialization checks the loaded settings and takes the release type and an addition to
 * PATH from them. The outcome and message of initialization stay in the object for callers to
 * query.
 */
#include "ConfigurationSettingsImp.h"

#include "ApplicationServices.h"
#include "DateTimeImp.h"
#include "DocumentInfo.h"
#include "FilenameImp.h"
#include "Service.h"
#include "ServiceSingleton.h"
#include "StringUtilities.h"
#include "UserAccount.h"

#include "PlugInDescriptor.h"
#include "PlugInManagerServices.h"
#include "KorvanConfig.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

#include <unistd.h>

ConfigurationSettingsImp* ConfigurationSettingsImp::spInstance = nullptr;
bool ConfigurationSettingsImp::mDestroyed = false;

namespace
{
// The length is passed along, so an embedded NUL does not cut the text; both helpers use UTF-8,
// which keeps letters beyond ASCII intact on the way there and back.
QString toQt(const std::string& text)
{
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QString& text)
{
  return text.toUtf8().toStdString();
}

// HOME with "/" for every "\", or empty when it is unset, empty or not a folder. Its bytes are
// a file name and are read as Qt reads file names (UTF-8), so that a home folder with letters
// beyond ASCII is found.
QString homeFolder()
{
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0')
  {
    return QString();
  }
  QString path = QFile::decodeName(home);
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!QDir(path).exists())
  {
    return QString();
  }
  return path;
}

// The entry name of folder home, created there when missing (a failure shows as a missing
// folder later, when it is used).
QString ensureEntry(const QString& home, const QString& name)
{
  QDir homeDir(home);
  const QString entry = homeDir.absoluteFilePath(name);
  if (!QFileInfo::exists(entry))
  {
    homeDir.mkdir(name);
  }
  return entry;
}

ApplicationServices* applicationServices()
{
  // After the application services were destroyed there is nothing to observe any more.
  try
  {
    return Service<ApplicationServices>().get();
  }
  catch (const std::logic_error&)
  {
    return nullptr;
  }
}

// dynamic_cast of a null pointer gives null, so an absent service needs no test here; callers test
// the result once.
Subject* applicationSubject()
{
  return dynamic_cast<Subject*>(applicationServices());
}

// Has to be spelled exactly as the name in ApplicationServicesImp::signalApplicationClosed: the
// two are separate strings, and a difference would leave the slot attached to another signal.
const std::string& applicationClosedSignal()
{
  static const std::string sName("ApplicationServices::ApplicationClosed");
  return sName;
}

const char* const sNoDefaultsMessage =
  "The 1-ApplicationDefaults.cfg could not be located in any of the default settings "
  "directories that were searched.";
const char* const sTwoDefaultsMessage =
  "More than 1 default settings file was found with a load priority of 1. Only 1 default "
  "settings file can have a priority of 1.";
} // namespace

// Function-local statics are built at first use, so the signal names can be asked for while other
// static objects are still being set up.
const std::string& ConfigurationSettings::signalSettingModified()
{
  static const std::string sName("ConfigurationSettings::SettingModified");
  return sName;
}

const std::string& ConfigurationSettings::signalAboutToSave()
{
  static const std::string sName("ConfigurationSettings::AboutToSave");
  return sName;
}

ConfigurationSettingsImp* ConfigurationSettingsImp::instance()
{
  return ServiceSingleton::instance(spInstance, mDestroyed,
                                    "Attempting to use ConfigurationSettings after destroying it.",
                                    [] { return new ConfigurationSettingsImp; });
}

void ConfigurationSettingsImp::destroy()
{
  ServiceSingleton::destroy(spInstance, mDestroyed,
                            "Attempting to destroy ConfigurationSettings after destroying it.");
}

ConfigurationSettingsImp::ConfigurationSettingsImp()
  : mCreator("Korvan"),
    mProduct("KORVAN"),
    mVersion(KORVAN_VERSION),
    mpReleaseDate(new DateTimeImp),
    mProductionRelease(true),
    mReleaseType(RELEASE_TYPE_NORMAL),
    mIsInitialized(false)
{
  mUserDocs = locateUserDocs();
  mpReleaseDate->set(2026, 11, 9);

  if (Subject* application = applicationSubject())
  {
    application->attach(applicationClosedSignal(),
                        Slot(this, &ConfigurationSettingsImp::applicationClosed));
  }

  // A load that returns false raises no exception: the object exists with isInitialized false, and
  // the text waits for getInitializationErrorMsg.
  std::string errorMessage;
  if (loadSettings(errorMessage))
  {
    attach(signalSettingModified(), Slot(this, &ConfigurationSettingsImp::settingModified));
    mIsInitialized = true;
    mInitializationErrorMsg.clear();
  }
  else
  {
    mInitializationErrorMsg = errorMessage + " The application will be shut down.\n\n";
  }
}

ConfigurationSettingsImp::~ConfigurationSettingsImp()
{
  notify(Subject::signalDeleted());
  if (Subject* application = applicationSubject())
  {
    // Mirrors the attach in the constructor; a slot left behind would call into a dead object.
    application->detach(applicationClosedSignal(),
                        Slot(this, &ConfigurationSettingsImp::applicationClosed));
  }
  detach(signalSettingModified(), Slot(this, &ConfigurationSettingsImp::settingModified));
  mpDefaultSettings.destroyIfOwned();
  mpTemporarySettings.destroyIfOwned();
  mpUserSettings.destroyIfOwned();
  delete mpReleaseDate;
}

std::string ConfigurationSettingsImp::getObjectType() const
{
  return "ConfigurationSettingsImp";
}

bool ConfigurationSettingsImp::isKindOf(const std::string& name) const
{
  if (name == getObjectType() || name == "ConfigurationSettings")
  {
    return true;
  }
  return SubjectImp::isKindOf(name);
}

bool ConfigurationSettingsImp::attach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::attach(signal, slot);
}

bool ConfigurationSettingsImp::detach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::detach(signal, slot);
}

bool ConfigurationSettingsImp::signalsEnabled() const
{
  return SubjectImp::signalsEnabled();
}

void ConfigurationSettingsImp::enableSignals(bool enabled)
{
  SubjectImp::enableSignals(enabled);
}

std::string ConfigurationSettingsImp::getHome() const
{
  return mHomePath;
}

std::string ConfigurationSettingsImp::getCreator() const
{
  return mCreator;
}

std::string ConfigurationSettingsImp::getProduct() const
{
  return mProduct;
}

std::string ConfigurationSettingsImp::getVersion() const
{
  return mVersion;
}

std::string ConfigurationSettingsImp::getBuildRevision() const
{
  return "BUILD_REVISION";
}

std::string ConfigurationSettingsImp::getUserName() const
{
  const std::optional<Viraz::UserAccount> account = Viraz::currentUserAccount();
  return account ? account->name : std::string();
}

std::string ConfigurationSettingsImp::getUserDocs() const
{
  return mUserDocs;
}

std::string ConfigurationSettingsImp::getOperatingSystemName() const
{
  return "Linux";
}

std::string ConfigurationSettingsImp::getArchitectureName() const
{
  return "x86_64";
}

bool ConfigurationSettingsImp::isProductionRelease() const
{
  return mProductionRelease;
}

EnumWrapper<ReleaseTypeEnum> ConfigurationSettingsImp::getReleaseType() const
{
  return mReleaseType;
}

std::string ConfigurationSettingsImp::getReleaseDescription() const
{
  return mReleaseDescription;
}

std::string ConfigurationSettingsImp::getPlugInPath() const
{
  return mPlugInPath;
}

bool ConfigurationSettingsImp::isInitialized()
{
  return mIsInitialized;
}

// The pointer leads into the member string and holds only until the message is next changed; null
// means there is no message.
const char* ConfigurationSettingsImp::getInitializationErrorMsg()
{
  return mInitializationErrorMsg.empty() ? nullptr : mInitializationErrorMsg.c_str();
}

const DateTime* ConfigurationSettingsImp::getReleaseDate() const
{
  return mpReleaseDate;
}

void ConfigurationSettingsImp::setAdditionalDefaultSettingsDirectory(const std::string& directory)
{
  mAdditionalDefaultDir = directory;
}

void ConfigurationSettingsImp::setHome(const std::string& home)
{
  mHomePath = home;
}

void ConfigurationSettingsImp::setUserStorageDirectory(const std::string& directory)
{
  mUserStorageDirectory = directory;
}

// ---- settings

const DataVariant& ConfigurationSettingsImp::getSetting(const std::string& key) const
{
  // An invalid variant counts as absent, so the search moves on. With 7 in the temporary, 5 in the
  // user and 3 in the default layer the answer is 7; without the temporary one it is 5. The result
  // refers into the layer, not to a copy.
  const DynamicObject* temporary = mpTemporarySettings.get();
  if (temporary != nullptr)
  {
    const DataVariant& value = temporary->getAttributeByPath(key);
    if (value.isValid())
    {
      return value;
    }
  }
  return getPermanentSetting(key);
}

// Gives what would be in effect without temporary values; setSetting relies on that to see what
// remains once they go.
const DataVariant& ConfigurationSettingsImp::getPermanentSetting(const std::string& key) const
{
  const DynamicObject* layers[] = {mpUserSettings.get(), mpDefaultSettings.get()};
  for (const DynamicObject* layer : layers)
  {
    if (layer != nullptr)
    {
      const DataVariant& value = layer->getAttributeByPath(key);
      if (value.isValid())
      {
        return value;
      }
    }
  }
  // Reached only when neither layer has the key, so a stored path wins over the computed one.
  // isUserSetting, isDefaultSetting and isTemporarySetting look only at the layers and report
  // false for the computed path.
  if (key == "FileLocations/PlugInPath")
  {
    return mPlugInPathVariant;
  }
  return DataVariant::emptyResult();
}

// Writes to the user layer; adopt tells whether the content of value is taken or copied. The
// result is true also when nothing had to be stored.
bool ConfigurationSettingsImp::setSetting(const std::string& key, DataVariant& value,
                                          bool setIfSame, bool adopt)
{
  if (!setIfSame)
  {
    // With 5 in the user layer and a temporary 7, setting 7 equals the effective value but not the
    // permanent one, so it is stored. With a permanent 7 as well, nothing is done. Setting 5
    // differs from the effective 7, so it is stored again and the temporary value goes.
    const DataVariant current = getSetting(key);
    bool same = false;
    try
    {
      // A value equal to a temporary one is not stored yet: it must still be in effect once the
      // temporary value goes.
      same = current == value && (!isTemporarySetting(key) || getPermanentSetting(key) == value);
    }
    catch (const DataVariant::UnsupportedOperation&)
    {
      // Values that cannot be compared are stored as if they differed.
    }
    // Leaves without a signal, and value keeps its content even when adopt is set.
    if (same)
    {
      return true;
    }
  }
  DynamicObject* user = mpUserSettings.get();
  if (user == nullptr)
  {
    return false;
  }
  bool stored = false;
  if (adopt)
  {
    stored = user->adoptAttributeByPath(key, value);
  }
  else
  {
    // adoptAttributeByPath takes the content of what it is given, so a copy is sacrificed to spare
    // the caller's value.
    DataVariant copy(value);
    stored = user->adoptAttributeByPath(key, copy);
  }
  if (!stored)
  {
    return false;
  }
  // The temporary layer is searched first and would hide the new value. It is cleared before the
  // signal, so an observer that reads the key gets what was just stored.
  deleteTemporarySetting(key);
  notify(signalSettingModified(), boost::any(key));
  return true;
}

bool ConfigurationSettingsImp::adoptSetting(const std::string& key, DataVariant& value,
                                            bool setIfSame)
{
  return setSetting(key, value, setIfSame, true);
}

// Unlike setSetting it makes no comparison: storing an equal value again also sends the signal.
bool ConfigurationSettingsImp::setTemporarySetting(const std::string& key, DataVariant& value,
                                                   bool adopt)
{
  DynamicObject* temporary = mpTemporarySettings.get();
  if (temporary == nullptr)
  {
    return false;
  }
  bool stored = false;
  if (adopt)
  {
    stored = temporary->adoptAttributeByPath(key, value);
  }
  else
  {
    DataVariant copy(value);
    stored = temporary->adoptAttributeByPath(key, copy);
  }
  if (stored)
  {
    notify(signalSettingModified(), boost::any(key));
  }
  return stored;
}

bool ConfigurationSettingsImp::adoptTemporarySetting(const std::string& key, DataVariant& value)
{
  return setTemporarySetting(key, value, true);
}

bool ConfigurationSettingsImp::isTemporarySetting(const std::string& key) const
{
  const DynamicObject* temporary = mpTemporarySettings.get();
  return temporary != nullptr && temporary->getAttributeByPath(key).isValid();
}

// Tells whether the user layer supplies the effective value, not merely whether it holds one: a
// temporary value on top makes this false.
bool ConfigurationSettingsImp::isUserSetting(const std::string& key) const
{
  const DynamicObject* user = mpUserSettings.get();
  return user != nullptr && user->getAttributeByPath(key).isValid() && !isTemporarySetting(key);
}

// True only when both layers above lack the key. With default 3 and user 5 this is false, and
// isUserSetting is true.
bool ConfigurationSettingsImp::isDefaultSetting(const std::string& key) const
{
  const DynamicObject* defaults = mpDefaultSettings.get();
  const DynamicObject* user = mpUserSettings.get();
  return defaults != nullptr && defaults->getAttributeByPath(key).isValid() &&
         !(user != nullptr && user->getAttributeByPath(key).isValid()) &&
         !isTemporarySetting(key);
}

void ConfigurationSettingsImp::deleteUserSetting(const std::string& key)
{
  DynamicObject* user = mpUserSettings.get();
  // A removal sends the general modified signal without the key, not signalSettingModified, and
  // may bring a default value to light.
  if (user != nullptr && user->removeAttributeByPath(key))
  {
    notify(Subject::signalModified());
  }
}

void ConfigurationSettingsImp::deleteTemporarySetting(const std::string& key)
{
  DynamicObject* temporary = mpTemporarySettings.get();
  if (temporary != nullptr && temporary->removeAttributeByPath(key))
  {
    notify(Subject::signalModified());
  }
}

void ConfigurationSettingsImp::copySetting(const std::string& key, DynamicObject* object) const
{
  if (object == nullptr)
  {
    return;
  }
  const DataVariant& value = getSetting(key);
  if (value.isValid())
  {
    DataVariant copy(value);
    object->adoptAttributeByPath(key, copy);
  }
}

// Combines the release type with the plug-ins, so it depends on validateInitialization having read
// the release type and on the descriptors known at the time. A demo, training, testing or invalid
// type decides at once.
void ConfigurationSettingsImp::updateProductionStatus()
{
  if (!mReleaseType.isValid() || mReleaseType == RELEASE_TYPE_DEMO ||
      mReleaseType == RELEASE_TYPE_TRAINING || mReleaseType == RELEASE_TYPE_TESTING)
  {
    mProductionRelease = false;
    return;
  }
  mProductionRelease = true;
  PlugInManagerServices* plugIns = Service<PlugInManagerServices>().get();
  if (plugIns == nullptr)
  {
    return;
  }
  for (PlugInDescriptor* descriptor : plugIns->getPlugInDescriptors(std::string()))
  {
    if (descriptor == nullptr)
    {
      continue;
    }
    // The loop ends at the first plug-in that is not for production, so one is enough: true,
    // false, true ends as false at the second.
    mProductionRelease = descriptor->isProduction();
    if (!mProductionRelease)
    {
      return;
    }
  }
}

void ConfigurationSettingsImp::settingModified(Subject&, const std::string&, const boost::any&)
{
}

void ConfigurationSettingsImp::applicationClosed(Subject&, const std::string&, const boost::any&)
{
  serialize();
}

// ---- files

bool ConfigurationSettingsImp::loadSettings(std::string& errorMessage)
{
  std::vector<QString> directories;
  directories.push_back(toQt(mHomePath) + "/DefaultSettings");
  if (!mAdditionalDefaultDir.empty())
  {
    directories.push_back(toQt(mAdditionalDefaultDir));
  }

  // Sorted by number, not by text: 2 is merged before 10, which a sort of file names would
  // reverse.
  std::multimap<unsigned int, QString> files;
  for (const QString& directory : directories)
  {
    QDir dir(directory);
    if (!dir.exists())
    {
      continue;
    }
    const QFileInfoList entries = dir.entryInfoList(QStringList(QStringLiteral("*.cfg")),
                                                    QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries)
    {
      // 1-ApplicationDefaults.cfg gives the parts 1 and ApplicationDefaults.cfg, hence priority 1.
      // notes.cfg has a single part, and in site-extra.cfg the first part is no number: both are
      // ignored without an error.
      const QStringList parts = entry.fileName().split(QLatin1Char('-'));
      if (parts.size() < 2)
      {
        continue;
      }
      bool ok = false;
      const unsigned int priority = parts.front().toUInt(&ok, 10);
      if (!ok)
      {
        continue;
      }
      // Equal priorities stay in the order found: insertion into a multimap keeps it.
      files.insert(std::make_pair(priority, entry.absoluteFilePath()));
    }
  }

  // Counts over all folders together: a priority 1 file in the additional folder as well as in the
  // first makes two and is refused.
  const size_t ones = files.count(1);
  if (ones == 0)
  {
    errorMessage = sNoDefaultsMessage;
    return false;
  }
  if (ones > 1)
  {
    errorMessage = sTwoDefaultsMessage;
    return false;
  }
  // The number alone does not suffice: 1-Other.cfg counts as priority 1, and so does
  // 01-ApplicationDefaults.cfg, yet neither has the required name.
  if (QFileInfo(files.find(1)->second).fileName() != QLatin1String("1-ApplicationDefaults.cfg"))
  {
    errorMessage = sNoDefaultsMessage;
    return false;
  }

  // Emptied only after all checks on the default files have passed, so a refused load leaves the
  // three layers as they were.
  mpUserSettings.get()->clear();
  mpTemporarySettings.get()->clear();
  mpDefaultSettings.get()->clear();

  for (const auto& [priority, path] : files)
  {
    (void)priority;
    FilenameImp name(toStd(path));
    DynamicObject* read = deserialize(&name);
    if (read != nullptr)
    {
      // The merge takes over content only; the object itself is still owned here and has to be
      // deleted.
      mpDefaultSettings.get()->adoptiveMerge(read);
      delete read;
    }
  }

  FilenameImp userFile(getUserSettingsFilePath());
  DynamicObject* user = deserialize(&userFile);
  if (user != nullptr)
  {
    mpUserSettings.get()->adoptiveMerge(user);
    delete user;
  }

  // One general signal stands for the whole load; no signalSettingModified goes out per key.
  notify(Subject::signalModified());
  return true;
}

DynamicObject* ConfigurationSettingsImp::deserialize(const Filename* filename) const
{
  if (filename == nullptr)
  {
    return nullptr;
  }
  FactoryResource<DynamicObject> object;
  return object.release();
}

bool ConfigurationSettingsImp::serialize() const
{
  if (!getUserSettingsFilePath().empty() && mpUserSettings.get() != nullptr)
  {
    const_cast<ConfigurationSettingsImp*>(this)->notify(signalAboutToSave());
  }
  return false;
}

bool ConfigurationSettingsImp::serializeSettings(const std::string& path,
                                                 const DynamicObject* object) const
{
  if (!path.empty() && object != nullptr)
  {
    const_cast<ConfigurationSettingsImp*>(this)->notify(signalAboutToSave());
  }
  return false;
}

bool ConfigurationSettingsImp::serializeAsDefaults(const Filename* filename,
                                                   const DynamicObject* object) const
{
  if (filename != nullptr && !filename->getFullPathAndName().empty() && object != nullptr)
  {
    const_cast<ConfigurationSettingsImp*>(this)->notify(signalAboutToSave());
  }
  return false;
}

std::string ConfigurationSettingsImp::getUserStorageFileName(const std::string& prefix,
                                                             const std::string& extension) const
{
  // For the user settings this yields UserSettings-, the version, then -Linux-x86_64.cfg, so
  // different versions keep separate files in the same folder.
  return prefix + "-" + getVersion() + "-" + getOperatingSystemName() + "-" +
         getArchitectureName() + "." + extension;
}

std::string ConfigurationSettingsImp::getUserStorageFilePath(const std::string& prefix,
                                                             const std::string& extension) const
{
  QDir directory(toQt(mUserStorageDirectory));
  // Without the folder the result is empty, which serializeMruFiles takes as no place to store.
  // The file itself need not exist.
  if (!directory.exists())
  {
    return std::string();
  }
  return toStd(QDir::toNativeSeparators(
    directory.absoluteFilePath(toQt(getUserStorageFileName(prefix, extension)))));
}

std::string ConfigurationSettingsImp::getUserSettingsFileName() const
{
  return getUserStorageFileName("UserSettings", "cfg");
}

std::string ConfigurationSettingsImp::getUserSettingsFilePath() const
{
  return getUserStorageFilePath("UserSettings", "cfg");
}

// Not a mere lookup: the folder is created when missing, and its path comes back even if that
// failed.
std::string ConfigurationSettingsImp::locateUserDocs()
{
  const QString home = homeFolder();
  if (home.isEmpty())
  {
    return std::string();
  }
  return toStd(ensureEntry(home, QStringLiteral("KORVAN")));
}

// Takes the parent of the program's folder as home: /opt/demo/bin/tool gives the home /opt/demo
// and the plug-in path /opt/demo/PlugIns.
void ConfigurationSettingsImp::initDeploymentValues()
{
  // Programs without an application object (tools, tests) still know where they run from.
  QString programDir = QCoreApplication::instance() != nullptr
                         ? QCoreApplication::applicationDirPath()
                         : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
                             .absolutePath();
  programDir = QFileInfo(programDir).absoluteFilePath();
  // Links are resolved before the step to the parent, so a program started through a linked folder
  // finds the home of the real one.
  programDir = QFileInfo(programDir).canonicalFilePath();
  const QFileInfo home(programDir + "/../");
  mHomePath = toStd(QFileInfo(home.absoluteFilePath()).canonicalFilePath());

  // A home of / already ends in the separator, so none is added and the result is /PlugIns.
  mPlugInPath = mHomePath + (!mHomePath.empty() && mHomePath.back() == '/' ? "" : "/") + "PlugIns";
  FilenameImp plugIns;
  plugIns.setFullPathAndName(getPlugInPath());
  // Seen through the interface, so that the variant is made from a Filename, the type that readers
  // ask for with dv_cast.
  const Filename& asInterface = plugIns;
  mPlugInPathVariant = DataVariant(asInterface);

  // Drops whatever the two directory setters stored before, so they have to be called after this
  // method.
  mAdditionalDefaultDir.clear();
  mUserStorageDirectory.clear();
  const QString userHome = homeFolder();
  if (!userHome.isEmpty())
  {
    mUserStorageDirectory = toStd(ensureEntry(userHome, QStringLiteral(".korvan")));
  }
}

void ConfigurationSettingsImp::validateInitialization()
{
  ConfigurationSettings* settings = Service<ConfigurationSettings>().get();
  if (settings == nullptr)
  {
    settings = this;
  }
  const Filename* supportFiles = dv_cast<Filename>(settings->getSetting("FileLocations/SupportFilesPath"));
  if (supportFiles == nullptr)
  {
    mIsInitialized = false;
    mInitializationErrorMsg =
      "The Support Files setting could not be found. The application will be shut down.\n\n";
    return;
  }
  const std::string supportPath = supportFiles->getFullPathAndName();
  if (!QFile::exists(toQt(supportPath)))
  {
    mIsInitialized = false;
    mInitializationErrorMsg = "The Support Files directory of " + supportPath +
                              " does not exist. The application will be shut down.\n\n";
    return;
  }

  mReleaseType = dv_cast_with_verification<EnumWrapper<ReleaseTypeEnum>>(
    settings->getSetting("General/ReleaseType"), EnumWrapper<ReleaseTypeEnum>(RELEASE_TYPE_NORMAL));
  mReleaseDescription = dv_cast_with_verification<std::string>(
    settings->getSetting("General/ReleaseDescription"), std::string());

  const Filename* internal = dv_cast<Filename>(settings->getSetting("FileLocations/InternalPath"));
  const std::string internalPath = internal != nullptr ? internal->getFullPathAndName() : "";
  if (!internalPath.empty())
  {
    // An empty element of PATH means the current folder: never add one, not even when PATH
    // is unset or ends in ":".
    const char* current = std::getenv("PATH");
    // Copied at once, because setenv below may invalidate the pointer from getenv.
    std::string path = current != nullptr ? current : "";
    if (!path.empty() && path.back() != ':')
    {
      path += ":";
    }
    // Appended last, so folders already in PATH are searched first: /usr/bin becomes
    // /usr/bin:/opt/demo, and so does /usr/bin with a trailing colon; an unset PATH becomes
    // /opt/demo alone. Processes started afterwards inherit it.
    path += internalPath;
    setenv("PATH", path.c_str(), 1);
  }

  mIsInitialized = true;
  mInitializationErrorMsg.clear();
}

const Filename* ConfigurationSettingsImp::getMruFile(const std::string&) const
{
  return nullptr;
}

void ConfigurationSettingsImp::deserializeMruFiles()
{
}

bool ConfigurationSettingsImp::serializeMruFiles() const
{
  const std::string path = getUserStorageFilePath("MruEntries", "xml");
  if (path.empty())
  {
    return false;
  }
  // The list holds no entries; it is still written as a complete document, and the old file
  // is replaced only once the new one is safely on disk. A folder, device or pipe of that name
  // is never replaced.
  if (!Viraz::DocumentInfo::may_replace_by_save(path))
  {
    return false;
  }
  // QSaveFile writes to a temporary file, and the target keeps its old content until the commit.
  QSaveFile file(toQt(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
  {
    return false;
  }
  const QByteArray document("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MruEntries/>\n");
  // A short count, or -1 for an error, drops the temporary file; the previous list survives.
  if (file.write(document) != document.size())
  {
    file.cancelWriting();
    return false;
  }
  return Viraz::DocumentInfo::commit_save(file);
}

// Resolves in a fixed order: variables, slashes, base directory, existence, links. data\maps with
// the base /opt/demo becomes /opt/demo/data/maps and comes back in canonical form if that is a
// folder.
std::string expandDeploymentPathVar(const std::string& value, const std::string& baseDirectory,
                                    std::string& errorMessage)
{
  errorMessage.clear();
  QString path = toQt(StringUtilities::expandVariables(value, {"C", "V"}));
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Tested after the expansion, since a variable may turn the value into an absolute path, for
  // which baseDirectory plays no part.
  if (QDir::isRelativePath(path))
  {
    path = toQt(baseDirectory) + "/" + path;
  }
  const QFileInfo info(path);
  if (!info.exists() || !info.isDir())
  {
    // A regular file of that name is no folder either: nothing comes back for it.
    errorMessage = toStd(QStringLiteral("The provided directory %1 does not exist.").arg(path));
    return std::string();
  }
  return toStd(QDir(path).canonicalPath());
}
