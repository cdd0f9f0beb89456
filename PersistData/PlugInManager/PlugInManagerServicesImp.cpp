/*
 * Keeps two linked registries: the list of modules, which it owns, and a map from plug-in name to
 * descriptor, which points into those modules. buildPlugInList fills both, first from the built-in
 * module and then from the files in the plug-in folder, and can run again to pick up changes.
 * createPlugIn goes from name to descriptor to module, loads the module, makes the instance and
 * registers it with the descriptor; destroyPlugIn unloads a module whose last instance is gone.
 * Signals go out after an arrival is registered and before a departing object is deleted.
 */
#include "PlugInManagerServicesImp.h"

#include "AppVerify.h"
#include "ApplicationServicesImp.h"
#include "ConfigurationSettingsImp.h"
#include "CoreModuleDescriptor.h"
#include "DataVariant.h"
#include "DynamicModuleImp.h"
#include "DynamicObject.h"
#include "ExecutableAgent.h"
#include "FactoryResource.h"
#include "ModuleDescriptor.h"
#include "PlugIn.h"
#include "PlugInArgImp.h"
#include "PlugInArgListImp.h"
#include "PlugInDescriptorImp.h"
#include "PlugInModuleFile.h"
#include "Progress.h"
#include "Service.h"
#include "ServiceSingleton.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <iostream>
#include <memory>

PlugInManagerServicesImp* PlugInManagerServicesImp::spInstance = nullptr;
// Shared with ServiceSingleton, which needs the flag to tell a manager not made yet from one
// already destroyed.
bool PlugInManagerServicesImp::mDestroyed = false;

namespace
{
const char* const sSource = "PersistData/PlugInManager/PlugInManagerServicesImp";
const char* const sBuiltInModuleId = "{E84F08DC-017A-4298-BE0A-E5F02517F40F}";
const char* const sModuleExtension = ".so";
const char* const sSpecialModule = "AutoImporter.so";
const char* const sOtherFolderKey = "584129A5-27AE-4B35-8C67-522486FF9294";

// Whether two texts name one folder (links resolved, trailing separators ignored).
bool sameFolder(const std::string& first, const std::string& second)
{
  // canonicalFilePath gives an empty string for a path that does not exist, in which case only the
  // absolute spellings can be compared.
  const QString a = QFileInfo(QString::fromStdString(first)).canonicalFilePath();
  const QString b = QFileInfo(QString::fromStdString(second)).canonicalFilePath();
  if (!a.isEmpty() && !b.isEmpty())
  {
    return a == b;
  }
  return PlugInModuleFile::absolutePath(first) == PlugInModuleFile::absolutePath(second);
}

std::string& plugInDirectory()
{
  // A local static is constructed on first use, so the directory can be set before other globals
  // are ready.
  static std::string directory;
  return directory;
}

// State of a module file on disk, compared with what its ModuleDescriptor recorded to tell whether
// the module has changed.
struct FoundFile
{
  std::string path;
  double length;
  qint64 modified;
  int64_t modifiedFinely; // in nanoseconds, -1 when unknown
  int64_t identity;       // ModuleDescriptor::fileIdentity, -1 when unknown
};

// The module files of a folder, by name. Names are taken as they are listed: a file called
// "$E(X).so" is that file, never the one an environment variable names.
std::vector<FoundFile> listModules(const std::string& directory, const QString& pattern)
{
  std::vector<FoundFile> files;
  const QDir dir(QString::fromStdString(directory));
  // An empty path has to be caught here, because QDir takes it for the current directory.
  if (directory.empty() || !dir.exists())
  {
    return files;
  }
  // Sorted by name, so that when two modules claim the same name or id, the same one wins each
  // time the folder is read.
  const QFileInfoList entries = dir.entryInfoList(QStringList(pattern), QDir::Files, QDir::Name);
  for (const QFileInfo& entry : entries)
  {
    const std::string path = QDir::cleanPath(entry.absoluteFilePath()).toStdString();
    files.push_back({path, static_cast<double>(entry.size()), entry.lastModified().toSecsSinceEpoch(),
                     ModuleDescriptor::fileModificationTime(path), ModuleDescriptor::fileIdentity(path)});
  }
  return files;
}

// Listing fields are separated by commas, so commas inside a field are taken out: "Viewer, 3D"
// becomes "Viewer 3D".
std::string withoutCommas(std::string text)
{
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  return text;
}
} // namespace

// A local static keeps the returned reference valid and makes the name usable at any point of
// start-up; the three below work alike.
const std::string& PlugInManagerServices::signalModuleCreated()
{
  static const std::string name("PlugInManagerServices::ModuleCreated");
  return name;
}

const std::string& PlugInManagerServices::signalModuleDestroyed()
{
  static const std::string name("PlugInManagerServices::ModuleDestroyed");
  return name;
}

const std::string& PlugInManagerServices::signalPlugInCreated()
{
  static const std::string name("PlugInManagerServices::PlugInCreated");
  return name;
}

const std::string& PlugInManagerServices::signalPlugInDestroyed()
{
  static const std::string name("PlugInManagerServices::PlugInDestroyed");
  return name;
}

PlugInManagerServicesImp* PlugInManagerServicesImp::instance()
{
  return ServiceSingleton::instance(spInstance, mDestroyed,
                                    "Attempting to use PlugInManagerServices after destroying it.",
                                    [] { return new PlugInManagerServicesImp; });
}

void PlugInManagerServicesImp::destroy()
{
  ServiceSingleton::destroy(spInstance, mDestroyed, "Attempting to destroy PlugInManagerServices after destroying it.");
}

void PlugInManagerServicesImp::setPlugInDirectory(const std::string& directory)
{
  plugInDirectory() = directory;
}

std::string PlugInManagerServicesImp::getPlugInDirectory()
{
  // A directory set explicitly wins over the configured one. When the configuration throws, the
  // empty result makes buildPlugInList stop after the built-in module.
  if (!plugInDirectory().empty())
  {
    return plugInDirectory();
  }
  try
  {
    return ConfigurationSettingsImp::instance()->getPlugInPath();
  }
  catch (const std::exception&)
  {
    return std::string();
  }
}

PlugInManagerServicesImp::PlugInManagerServicesImp() = default;

PlugInManagerServicesImp::~PlugInManagerServicesImp()
{
  // Announced before clear(), so observers hear of the manager's end while its modules are still
  // there; clear() then sends one signal for each module.
  notify(Subject::signalDeleted());
  clear();
}

std::string PlugInManagerServicesImp::getObjectType() const
{
  return "PlugInManagerServicesImp";
}

bool PlugInManagerServicesImp::isKindOf(const std::string& className) const
{
  if (className == getObjectType() || className == "PlugInManagerServices")
  {
    return true;
  }
  return SubjectImp::isKindOf(className);
}

bool PlugInManagerServicesImp::attach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::attach(signal, slot);
}

bool PlugInManagerServicesImp::detach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::detach(signal, slot);
}

bool PlugInManagerServicesImp::signalsEnabled() const
{
  return SubjectImp::signalsEnabled();
}

void PlugInManagerServicesImp::enableSignals(bool enabled)
{
  SubjectImp::enableSignals(enabled);
}

// ---------------------------------------------------------------------------------------------
// Lookups

const std::vector<ModuleDescriptor*>& PlugInManagerServicesImp::getModuleDescriptors() const
{
  return mModules;
}

ModuleDescriptor* PlugInManagerServicesImp::getModuleDescriptor(const std::string& filename)
{
  if (filename.empty())
  {
    return nullptr;
  }
  // Descriptors are compared by absolute file name, so the argument is brought to the same form
  // first; a relative name finds its module as well.
  const std::string fullName = PlugInModuleFile::absolutePath(filename);
  for (ModuleDescriptor* pModule : mModules)
  {
    if (pModule != nullptr && pModule->getFileName() == fullName)
    {
      return pModule;
    }
  }
  return nullptr;
}

ModuleDescriptor* PlugInManagerServicesImp::getModuleDescriptorByName(const std::string& name)
{
  if (name.empty())
  {
    return nullptr;
  }
  for (ModuleDescriptor* pModule : mModules)
  {
    if (pModule != nullptr && pModule->getName() == name)
    {
      return pModule;
    }
  }
  return nullptr;
}

bool PlugInManagerServicesImp::containsModule(ModuleDescriptor* pModule) const
{
  return pModule != nullptr && std::find(mModules.begin(), mModules.end(), pModule) != mModules.end();
}

PlugInDescriptor* PlugInManagerServicesImp::getPlugInDescriptor(const std::string& plugInName) const
{
  if (plugInName.empty())
  {
    return nullptr;
  }
  auto found = mPlugIns.find(plugInName);
  return found == mPlugIns.end() ? nullptr : found->second;
}

PlugInDescriptor* PlugInManagerServicesImp::getPlugInDescriptor(PlugIn* pPlugIn) const
{
  if (pPlugIn == nullptr)
  {
    return nullptr;
  }
  // Found by name alone, without checking that this instance is registered with the descriptor;
  // the pointer must be to a live plug-in.
  return getPlugInDescriptor(pPlugIn->getName());
}

std::vector<PlugInDescriptor*> PlugInManagerServicesImp::getPlugInDescriptors(const std::string& plugInType) const
{
  std::vector<PlugInDescriptor*> descriptors;
  for (const auto& entry : mPlugIns)
  {
    if (entry.second != nullptr && (plugInType.empty() || entry.second->getType() == plugInType))
    {
      descriptors.push_back(entry.second);
    }
  }
  return descriptors;
}

DynamicModule* PlugInManagerServicesImp::getDynamicModule(const std::string& value)
{
  // The caller holds the new object until it hands it back to destroyDynamicModule, as the manager
  // keeps no record of it.
  return new DynamicModuleImp(value);
}

bool PlugInManagerServicesImp::destroyDynamicModule(DynamicModule* pModule)
{
  if (pModule == nullptr)
  {
    return false;
  }
  delete pModule;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Modules

void PlugInManagerServicesImp::registerPlugIns(ModuleDescriptor* pModule, unsigned int duplicateLine)
{
  // The first plug-in to register a name keeps it. One that loses stays in its module's set but is
  // missing from mPlugIns, so it cannot be found or created by name. duplicateLine is just passed
  // on to the log call.
  for (PlugInDescriptorImp* pDescriptor : pModule->getPlugInSet())
  {
    if (pDescriptor == nullptr)
    {
      continue;
    }
    const std::string name = pDescriptor->getName();
    if (mPlugIns.find(name) != mPlugIns.end())
    {
      const std::string message = "Multiple plug-ins are attempting to register with the same name of " + name;
      LogVerificationErrorProc("false", sSource, duplicateLine, message.c_str());
      continue;
    }
    mPlugIns[name] = pDescriptor;
  }
}

// Takes the description from the cache entry when there is one for this file, else from the module
// itself. Null means that nothing was added: the name is empty, the file is already registered, no
// module could be read from it, or it failed one of the checks below.
ModuleDescriptor* PlugInManagerServicesImp::addModule(const std::string& filename, DynamicObject* pCache,
                                                      std::map<std::string, std::string>& plugInIds)
{
  if (filename.empty() || getModuleDescriptor(filename) != nullptr)
  {
    return nullptr;
  }

  ModuleDescriptor* pModule = nullptr;
  if (pCache != nullptr)
  {
    const DynamicObject* pEntry = dv_cast<DynamicObject>(pCache->getAttribute(filename));
    if (pEntry != nullptr)
    {
      pModule = ModuleDescriptor::fromSettings(*pEntry);
      if (pModule != nullptr && pModule->getFileName() != PlugInModuleFile::absolutePath(filename))
      {
        delete pModule;
        pModule = nullptr;
      }
    }
  }
  if (pModule == nullptr)
  {
    pModule = ModuleDescriptor::getModule(filename, plugInIds);
    if (pModule == nullptr)
    {
      return nullptr;
    }
  }

  if (pModule->getId().empty())
  {
    LogVerificationErrorProc("moduleId.empty() == false", sSource, 833,
                             "A plug-in module is specifying an empty session id. It will not be loaded.");
    delete pModule;
    return nullptr;
  }
  const int version = pModule->getModuleVersion();
  // Names must be unique because plug-ins find their module by name. Versions 1 to 3 are accepted,
  // so 0 and 4 are refused; nothing is logged here.
  if (getModuleDescriptorByName(pModule->getName()) != nullptr || version < 1 || version > 3)
  {
    delete pModule;
    return nullptr;
  }

  // Registration comes before the signal, so a receiver can already look up the module and its
  // plug-ins.
  mModules.push_back(pModule);
  registerPlugIns(pModule, 868);
  notify(signalModuleCreated(), boost::any(pModule));
  return pModule;
}

// Refuses a null, unknown or loaded module and leaves everything as it was. On true the pointer is
// dead, so callers must copy what they need from the module first.
bool PlugInManagerServicesImp::removeModule(ModuleDescriptor* pModule, std::map<std::string, std::string>& plugInIds)
{
  if (pModule == nullptr || !containsModule(pModule) || pModule->isLoaded())
  {
    return false;
  }
  for (PlugInDescriptorImp* pDescriptor : pModule->getPlugInSet())
  {
    if (pDescriptor == nullptr)
    {
      continue;
    }
    const std::string name = pDescriptor->getName();
    auto found = name.empty() ? mPlugIns.end() : mPlugIns.find(name);
    // A descriptor that lost a name clash was never registered: the name belongs to another
    // module's plug-in, which stays.
    if (found == mPlugIns.end() || found->second != pDescriptor)
    {
      continue;
    }
    // Frees the id, so the plug-in can take it again when its module is read anew in the same
    // build.
    plugInIds.erase(pDescriptor->getId());
    mPlugIns.erase(found);
  }
  mModules.erase(std::find(mModules.begin(), mModules.end(), pModule));
  // The module is out of the list but not yet deleted, so receivers can still read it during this
  // call.
  notify(signalModuleDestroyed(), boost::any(pModule));
  delete pModule;
  return true;
}

// Works in stages that depend on their order: register the built-in module, drop modules whose
// file is gone, collect the ids in use, read new and changed files, then read the special module.
// It may be called repeatedly; unchanged modules keep their descriptors.
void PlugInManagerServicesImp::buildPlugInList(const std::string& plugInPath)
{
  std::map<std::string, std::string> plugInIds;
  std::set<std::string> moduleIds;

  CoreModuleDescriptor* pCore = new CoreModuleDescriptor(sBuiltInModuleId, plugInIds);
  // On a later call a module may already be there under this name, and the new descriptor is then
  // thrown away.
  if (getModuleDescriptorByName(pCore->getName()) != nullptr)
  {
    delete pCore;
  }
  else
  {
    moduleIds.insert(pCore->getId());
    mModules.push_back(pCore);
    registerPlugIns(pCore, 334);
    // The cast matters: boost::any remembers the exact pointer type, and receivers asking for a
    // ModuleDescriptor* would not get a CoreModuleDescriptor* out of it.
    notify(signalModuleCreated(), boost::any(static_cast<ModuleDescriptor*>(pCore)));
  }

  if (plugInPath.empty())
  {
    return;
  }

  // Modules are opened from the plug-in folder only (PlugInModuleFile): another folder is not
  // searched at all, and the user learns which folder was asked for.
  const std::string plugInFolder = getPlugInDirectory();
  if (plugInFolder.empty() || !sameFolder(plugInPath, plugInFolder))
  {
    const std::string text = plugInFolder.empty()
                               ? "No plug-in folder is set; the folder " + plugInPath + " is not searched"
                               : "Plug-in modules are loaded from the plug-in folder " + plugInFolder +
                                   " only; the folder " + plugInPath + " is not searched";
    DynamicModuleImp::reportPlugInError(sOtherFolderKey, text, plugInPath);
    return;
  }

  FactoryResource<DynamicObject> freshCache;
  bool useCache = true;
  try
  {
    ConfigurationSettings* pSettings = Service<ConfigurationSettings>().get();
    if (pSettings != nullptr)
    {
      useCache =
        dv_cast_with_verification<bool>(pSettings->getSetting("PlugInManagerServices/CachePlugInInformation"), true);
    }
  }
  catch (const std::exception&)
  {
  }
  FactoryResource<DynamicObject> cache(freshCache.release());
  if (useCache)
  {
    cache = loadPlugInListCache();
  }
  DynamicObject* pCache = cache.get();

  const QString pattern = QStringLiteral("*") + QString::fromLatin1(sModuleExtension);

  // Modules whose file is gone; loaded ones stay, since removeModule refuses them.
  std::vector<FoundFile> found = listModules(plugInPath, pattern);
  // Collected first and removed afterwards, because removeModule erases from mModules and would
  // upset a loop running over it.
  std::vector<ModuleDescriptor*> stale;
  for (ModuleDescriptor* pModule : mModules)
  {
    if (pModule == nullptr)
    {
      continue;
    }
    const std::string fileName = pModule->getFileName();
    if (std::none_of(found.begin(), found.end(), [&](const FoundFile& file) { return file.path == fileName; }))
    {
      stale.push_back(pModule);
    }
  }
  for (ModuleDescriptor* pModule : stale)
  {
    removeModule(pModule, plugInIds);
  }

  // The modules kept from earlier builds hold their ids: a new module may not take one of them.
  for (ModuleDescriptor* pModule : mModules)
  {
    if (pModule != nullptr)
    {
      moduleIds.insert(pModule->getId());
    }
  }

  // New and changed modules.
  found = listModules(plugInPath, pattern);
  for (const FoundFile& file : found)
  {
    // Left out here and handled after the loop, where no cache is used for it.
    if (QFileInfo(QString::fromStdString(file.path)).fileName() == QLatin1String(sSpecialModule))
    {
      continue;
    }
    ModuleDescriptor* pModule = getModuleDescriptor(file.path);
    bool add = pModule == nullptr;
    if (pModule != nullptr)
    {
      const DateTime* pDate = pModule->getFileDate();
      // Whole seconds miss a module rebuilt within the second with the same size.
      // A module rewritten or replaced with its old time put back (cp -p) keeps only its identity.
      const int64_t readAt = pModule->getFileModificationTime();
      const int64_t identity = pModule->getFileIdentity();
      // One difference is enough. The finer time and the identity count only when both sides know
      // them, since -1 means unknown. For example, equal size and equal seconds but 100 against
      // 900 nanoseconds is a change, while -1 against 900 is not.
      const bool changed = pModule->getFileSize() != file.length ||
                           (pDate != nullptr && pDate->getStructured() != static_cast<long>(file.modified)) ||
                           (readAt >= 0 && file.modifiedFinely >= 0 && readAt != file.modifiedFinely) ||
                           (identity >= 0 && file.identity >= 0 && identity != file.identity);
      // Copied now, because a successful removeModule deletes pModule.
      const std::string id = pModule->getId();
      // A changed module that is loaded cannot be removed: add stays false and the old descriptor
      // remains in use.
      if (changed && removeModule(pModule, plugInIds))
      {
        // A module read again comes back under its own id.
        moduleIds.erase(id);
        add = true;
      }
    }
    if (!add)
    {
      continue;
    }
    ModuleDescriptor* pAdded = addModule(file.path, pCache, plugInIds);
    if (pAdded == nullptr)
    {
      continue;
    }
    // insert reports false when the id is taken, and the newcomer is removed again; receivers then
    // see a created and a destroyed signal for it.
    if (!moduleIds.insert(pAdded->getId()).second)
    {
      LogVerificationErrorProc("false", sSource, 487, "Multiple plug-in modules are attempting to register with the same session id");
      removeModule(pAdded, plugInIds);
    }
  }

  // The special module is always read afresh.
  const std::vector<FoundFile> special = listModules(plugInPath, QString::fromLatin1(sSpecialModule));
  if (!special.empty())
  {
    // removeModule accepts the null that an unknown file gives. If the module is loaded it stays,
    // and addModule then returns null because the file is already registered.
    removeModule(getModuleDescriptor(special.front().path), plugInIds);
    addModule(special.front().path, nullptr, plugInIds);
  }

  savePlugInListCache();
  try
  {
    ConfigurationSettingsImp::instance()->updateProductionStatus();
  }
  catch (const std::exception&)
  {
  }
}

void PlugInManagerServicesImp::listPlugIns(bool showModules, bool showPlugIns, bool fullPaths)
{
  for (ModuleDescriptor* pModule : mModules)
  {
    if (pModule == nullptr)
    {
      continue;
    }
    const std::vector<PlugInDescriptorImp*> plugIns = pModule->getPlugInSet();
    if (showModules)
    {
      const DateTime* pDate = pModule->getFileDate();
      // The columns are name, version, number of plug-ins, file date in UTC, size and file name.
      // An unknown date leaves its column empty.
      std::cout << pModule->getName() << ", " << pModule->getVersion() << ", "
                << static_cast<unsigned int>(plugIns.size()) << ", "
                << (pDate != nullptr ? pDate->getFormattedUtc("%Y-%m-%d, %H:%M:%S") : std::string()) << ", "
                << pModule->getFileSize() << ", ";
      const std::string fileName = pModule->getFileName();
      if (fullPaths)
      {
        std::cout << std::endl << "      " << fileName << std::endl;
      }
      else
      {
        const size_t slash = fileName.rfind('/');
        // Without a slash the whole name is printed, otherwise what follows the last one, so
        // plugins/A.so gives A.so.
        std::cout << (slash == std::string::npos ? fileName : fileName.substr(slash + 1)) << std::endl;
      }
    }
    if (showPlugIns)
    {
      for (PlugInDescriptorImp* pDescriptor : plugIns)
      {
        if (pDescriptor == nullptr)
        {
          continue;
        }
        std::cout << (showModules ? "   " : "") << withoutCommas(pDescriptor->getName()) << ", "
                  << withoutCommas(pDescriptor->getVersion()) << ", " << withoutCommas(pDescriptor->getType())
                  << ", " << withoutCommas(pDescriptor->getCreator()) << std::endl;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The plug-in list cache

std::string PlugInManagerServicesImp::getPlugInCacheFilePath() const
{
  try
  {
    return ConfigurationSettingsImp::instance()->getUserStorageFilePath("PlugInCache", "xml");
  }
  catch (const std::exception&)
  {
    return std::string();
  }
}

FactoryResource<DynamicObject> PlugInManagerServicesImp::loadPlugInListCache()
{
  const std::string path = getPlugInCacheFilePath();
  if (!path.empty())
  {
    (void)QFileInfo::exists(QString::fromStdString(path));
  }
  return FactoryResource<DynamicObject>();
}

void PlugInManagerServicesImp::savePlugInListCache() const
{
  (void)getPlugInCacheFilePath();
}

// ---------------------------------------------------------------------------------------------
// Instances

PlugIn* PlugInManagerServicesImp::createPlugIn(const std::string& plugInName)
{
  return createPlugInInstance(plugInName, std::string());
}

// Goes from descriptor to module to instance and returns null at the first step that fails. A
// non-empty sessionId replaces the id the new instance came with.
PlugIn* PlugInManagerServicesImp::createPlugInInstance(const std::string& plugInName, const std::string& sessionId)
{
  if (plugInName.empty())
  {
    return nullptr;
  }
  auto found = mPlugIns.find(plugInName);
  if (found == mPlugIns.end() || found->second == nullptr)
  {
    return nullptr;
  }
  PlugInDescriptorImp* pDescriptor = found->second;
  // A single-instance plug-in is refused while one is alive, not handed out again;
  // getPlugInInstances finds the existing one.
  if (pDescriptor->getNumPlugIns() >= 1 && !pDescriptor->areMultipleInstancesAllowed())
  {
    return nullptr;
  }
  ModuleDescriptor* pModule = getModuleDescriptorByName(pDescriptor->getModuleName());
  if (pModule == nullptr)
  {
    return nullptr;
  }
  // Loaded before the instance is asked for, since the plug-in's code lives in the module.
  pModule->load();
  PlugIn* pPlugIn = pModule->createInterface(pDescriptor);
  if (pPlugIn == nullptr)
  {
    return nullptr;
  }
  if (!sessionId.empty())
  {
    // Set before the signal goes out, so receivers already see the final id.
    pPlugIn->setId(sessionId);
  }
  if (!pDescriptor->addPlugIn(pPlugIn))
  {
    // Made here and refused by its descriptor: nobody else knows this instance.
    delete pPlugIn;
    return nullptr;
  }
  notify(signalPlugInCreated(), boost::any(pPlugIn));
  return pPlugIn;
}

bool PlugInManagerServicesImp::destroyPlugIn(PlugIn* pPlugIn)
{
  if (pPlugIn == nullptr)
  {
    return false;
  }
  PlugInDescriptorImp* pDescriptor = nullptr;
  // Searched by pointer and not by the instance's name, so a pointer that is not registered is
  // never dereferenced.
  for (const auto& entry : mPlugIns)
  {
    if (entry.second != nullptr && entry.second->containsPlugIn(pPlugIn))
    {
      pDescriptor = entry.second;
      break;
    }
  }
  if (pDescriptor == nullptr)
  {
    return false;
  }
  // Sent while the instance still exists, so that receivers can let go of it first.
  notify(signalPlugInDestroyed(), boost::any(pPlugIn));
  const bool destroyed = pDescriptor->destroyPlugIn(pPlugIn);

  // The module may be unloaded only after the instance is deleted, as the code of its destructor
  // lives there.
  ModuleDescriptor* pModule = getModuleDescriptorByName(pDescriptor->getModuleName());
  if (pModule != nullptr)
  {
    const std::vector<PlugInDescriptorImp*> plugIns = pModule->getPlugInSet();
    // All plug-ins of the module count: with two plug-ins, of which one still has an instance, the
    // module stays loaded.
    if (std::all_of(plugIns.begin(), plugIns.end(),
                    [](PlugInDescriptorImp* pOther) { return pOther == nullptr || pOther->getNumPlugIns() == 0; }))
    {
      pModule->unload();
    }
  }
  return destroyed;
}

std::vector<PlugIn*> PlugInManagerServicesImp::getPlugInInstances(const std::string& plugInName)
{
  std::vector<PlugIn*> instances;
  // A name selects one plug-in, and an unknown name gives an empty result; an empty name collects
  // the instances of all.
  if (!plugInName.empty())
  {
    auto found = mPlugIns.find(plugInName);
    if (found != mPlugIns.end() && found->second != nullptr)
    {
      instances = found->second->getPlugIns();
    }
    return instances;
  }
  for (const auto& entry : mPlugIns)
  {
    if (entry.second != nullptr)
    {
      const std::vector<PlugIn*> some = entry.second->getPlugIns();
      instances.insert(instances.end(), some.begin(), some.end());
    }
  }
  return instances;
}

Progress* PlugInManagerServicesImp::getProgress(PlugIn* pPlugIn)
{
  if (pPlugIn == nullptr)
  {
    return nullptr;
  }
  PlugInDescriptorImp* pDescriptor = dynamic_cast<PlugInDescriptorImp*>(getPlugInDescriptor(pPlugIn));
  return pDescriptor == nullptr ? nullptr : pDescriptor->getProgress(pPlugIn);
}

PlugInArgList* PlugInManagerServicesImp::getPlugInArgList()
{
  return new PlugInArgListImp();
}

bool PlugInManagerServicesImp::destroyPlugInArgList(PlugInArgList* pArgList)
{
  if (pArgList == nullptr)
  {
    return false;
  }
  delete pArgList;
  return true;
}

const std::vector<std::string>& PlugInManagerServicesImp::getArgTypes()
{
  return PlugInArgImp::getArgTypes();
}

PlugInArg* PlugInManagerServicesImp::getPlugInArg()
{
  // Belongs to the caller until a list takes it over through addArg.
  return new PlugInArgImp();
}

void PlugInManagerServicesImp::executeStartupPlugIns(Progress* pProgress) const
{
  // The mode decides which support a plug-in must have: in batch mode one without batch support is
  // skipped, even if it asks to run at startup.
  const bool batch = ApplicationServicesImp::instance()->isBatch();
  if (pProgress != nullptr)
  {
    pProgress->updateProgress("Executing the startup plug-ins...", 0, ReportingLevel(LEVEL_PROGRESS));
  }
  for (const auto& entry : mPlugIns)
  {
    const PlugInDescriptorImp* pDescriptor = entry.second;
    if (pDescriptor == nullptr || !pDescriptor->isExecutedOnStartup() ||
        !(batch ? pDescriptor->hasBatchSupport() : pDescriptor->hasInteractiveSupport()))
    {
      continue;
    }
    ExecutableResource agent;
    if (ExecutableAgent* pAgent = agent.get())
    {
      pAgent->initialize(entry.first, std::string(), pProgress, batch);
      pAgent->execute();
    }
    // The agent goes back to the object factory before the next plug-in runs.
  }
  if (pProgress != nullptr)
  {
    pProgress->updateProgress("Executing the startup plug-ins is complete", 100, ReportingLevel(LEVEL_PROGRESS));
  }
}

// Unlike removeModule this does not ask whether a module is loaded: all go, front to back, until
// the list is empty.
void PlugInManagerServicesImp::clear()
{
  while (!mModules.empty())
  {
    ModuleDescriptor* pModule = mModules.front();
    if (pModule != nullptr)
    {
      for (PlugInDescriptorImp* pDescriptor : pModule->getPlugInSet())
      {
        auto found = pDescriptor == nullptr ? mPlugIns.end() : mPlugIns.find(pDescriptor->getName());
        // Only an entry that points to this very descriptor is erased; after a name clash the
        // entry belongs to another plug-in.
        if (found != mPlugIns.end() && found->second == pDescriptor)
        {
          mPlugIns.erase(found);
        }
      }
      notify(signalModuleDestroyed(), boost::any(pModule));
      delete pModule;
    }
    // Null entries are dropped as well, so each turn shortens the list and the loop ends.
    mModules.erase(mModules.begin());
  }
}
