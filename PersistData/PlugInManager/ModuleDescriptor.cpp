#include "ModuleDescriptor.h"

#include "AppVerify.h"
#include "ConnectionManager.h"
#include "DataVariant.h"
#include "DynamicModule.h"
#include "DynamicModuleImp.h"
#include "DynamicObject.h"
#include "Int64.h"
#include "ModuleDescriptorRecord.h"
#include "PlugIn.h"
#include "PlugInDescriptorImp.h"
#include "PlugInManagerServicesImp.h"
#include "PlugInModuleFile.h"
#include "PlugInStream.h"
#include "SessionItemSerializer.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include <sys/stat.h>

namespace
{
const char* const sSource = "PersistData/PlugInManager/ModuleDescriptor";
const char* const sNoRecordKey = "B63EB55A-2881-4A2A-AE8B-C8FE7E9C4080";
const char* const sNoRecordText =
  "Error loading plug-in from PlugIns folder. The plug-in did not return the proper struct.";

DynamicModule* obtainModule(const std::string& filename)
{
  return PlugInManagerServicesImp::instance()->getDynamicModule(filename);
}

// Also runs from destructors: a plug-in manager that is gone already cannot take the module
// back, so it is freed here instead of letting an exception end the program.
void releaseDynamicModule(DynamicModule* pModule)
{
  try
  {
    PlugInManagerServicesImp::instance()->destroyDynamicModule(pModule);
  }
  catch (const std::exception&)
  {
    delete pModule;
  }
}

// The cache entry's attribute with the module file's modification time in nanoseconds. Entries
// without it (written before it was kept) are judged by the whole seconds of the details alone.
const char* const sModifiedAttribute = "modified";
// The attribute with the file's identity (see fileIdentity): a file rewritten or replaced with
// its old modification time put back (cp -p, install -p) keeps its size and modification time,
// but not this.
const char* const sIdentityAttribute = "identity";

// The last modification time of the file in nanoseconds since the epoch, -1 when it cannot be
// examined.
int64_t modificationTime(const QFileInfo& file)
{
  struct stat info;
  if (::stat(QFile::encodeName(file.absoluteFilePath()).constData(), &info) != 0)
  {
    return -1;
  }
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(info.st_mtim.tv_nsec);
}

// A digest of the file's device, inode and status change time (which every rewrite, setting of
// its times or rights moves on), never negative; -1 when the file cannot be examined. The change
// time alone may stay the same for changes within one tick of the kernel's clock; a file put in
// the place of another has an inode of its own.
int64_t identity(const QFileInfo& file)
{
  struct stat info;
  if (::stat(QFile::encodeName(file.absoluteFilePath()).constData(), &info) != 0)
  {
    return -1;
  }
  uint64_t digest = 1469598103934665603ull;
  for (const uint64_t part : {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                              static_cast<uint64_t>(info.st_ctim.tv_sec), static_cast<uint64_t>(info.st_ctim.tv_nsec)})
  {
    digest = (digest ^ part) * 1099511628211ull;
    digest ^= digest >> 29;
  }
  return static_cast<int64_t>(digest & 0x7fffffffffffffffull);
}

void reject(PlugIn* pPlugIn, unsigned int line, const std::string& message)
{
  LogVerificationErrorProc("false", sSource, line, message.c_str());
  delete pPlugIn;
}
} // namespace

ModuleDescriptor::ModuleDescriptor(const std::string& id) :
  SessionItemImp(id),
  mPlugInTotal(0),
  mCanCache(false),
  mModuleVersion(0),
  mFileSize(0.0),
  mFileDate(0L),
  mFileModified(-1),
  mFileIdentity(-1),
  mpModule(nullptr)
{
}

ModuleDescriptor::~ModuleDescriptor()
{
  for (PlugInDescriptorImp* pDescriptor : mPlugins)
  {
    delete pDescriptor;
  }
  mPlugins.clear();
  releaseModule();
}

void ModuleDescriptor::releaseModule()
{
  if (mpModule != nullptr)
  {
    DynamicModule* pModule = mpModule;
    mpModule = nullptr;
    releaseDynamicModule(pModule);
  }
}

ModuleDescriptor* ModuleDescriptor::getModule(const std::string& filename, std::map<std::string, std::string>& ids)
{
  DynamicModule* pModule = obtainModule(filename);
  if (pModule == nullptr)
  {
    return nullptr;
  }
  if (!pModule->isLoaded())
  {
    releaseDynamicModule(pModule);
    return nullptr;
  }

  ModuleDescriptorProc pProc =
    reinterpret_cast<ModuleDescriptorProc>(pModule->getProcedureAddress("roverov_get_module_descriptor"));
  if (pProc == nullptr)
  {
    releaseDynamicModule(pModule);
    return nullptr;
  }
  const ModuleDescriptorRecord* pDescriptor = pProc(ConnectionManager::instance());
  if (pDescriptor == nullptr)
  {
    DynamicModuleImp::reportPlugInError(sNoRecordKey, sNoRecordText, filename);
    releaseDynamicModule(pModule);
    return nullptr;
  }
  if (pDescriptor->version < 2)
  {
    LogVerificationErrorProc("pDescriptor->version >= 2", sSource, 95, nullptr);
    releaseDynamicModule(pModule);
    return nullptr;
  }
  if (pDescriptor->mpModuleId == nullptr)
  {
    releaseDynamicModule(pModule);
    return nullptr;
  }

  std::unique_ptr<ModuleDescriptor> pModuleDescriptor(new ModuleDescriptor(pDescriptor->mpModuleId));
  const std::string fullName = PlugInModuleFile::absolutePath(filename);
  pModuleDescriptor->mFileName = fullName;
  pModuleDescriptor->setName(fullName);
  pModuleDescriptor->setDisplayText(filename);

  const QFileInfo info(QString::fromStdString(fullName));
  pModuleDescriptor->mFileSize = static_cast<double>(info.size());
  pModuleDescriptor->mFileDate.setStructured(static_cast<long>(info.lastModified().toSecsSinceEpoch()));
  pModuleDescriptor->mFileModified = modificationTime(info);
  pModuleDescriptor->mFileIdentity = identity(info);

  pModuleDescriptor->mDescription.clear();
  pModuleDescriptor->mpModule = pModule;
  pModuleDescriptor->mModuleVersion = static_cast<int>(pDescriptor->version);
  pModuleDescriptor->mInstantiateSymbol =
    pDescriptor->mpInterfaceEntry != nullptr ? pDescriptor->mpInterfaceEntry : std::string();
  pModuleDescriptor->mCanCache = pDescriptor->version >= 3 ? pDescriptor->mCanCache : false;

  pModuleDescriptor->initializePlugInInformation(ids);
  return pModuleDescriptor.release();
}

const std::string& ModuleDescriptor::getId() const { return SessionItemImp::getId(); }
const std::string& ModuleDescriptor::getName() const { return SessionItemImp::getName(); }
const std::string& ModuleDescriptor::getDisplayName(bool useNameWhenEmpty) const
{
  return SessionItemImp::getDisplayName(useNameWhenEmpty);
}
const std::string& ModuleDescriptor::getDisplayText() const { return SessionItemImp::getDisplayText(); }
std::list<ContextMenuAction> ModuleDescriptor::getContextMenuActions() const
{
  return SessionItemImp::getContextMenuActions();
}
bool ModuleDescriptor::hasFilenameDisplay() const { return SessionItemImp::hasFilenameDisplay(); }
std::vector<std::string> ModuleDescriptor::getPropertiesPages() const { return SessionItemImp::getPropertiesPages(); }
bool ModuleDescriptor::isValidSessionSaveItem() const { return SessionItemImp::isValidSessionSaveItem(); }

bool ModuleDescriptor::serialize(SessionItemSerializer& serializer) const
{
  return serializer.serialize(nullptr, 0);
}

bool ModuleDescriptor::deserialize(SessionItemDeserializer&)
{
  return true;
}

bool ModuleDescriptor::load()
{
  if (mModuleVersion <= 0)
  {
    LogVerificationErrorProc("mModuleVersion > 0", sSource, 246, nullptr);
    return false;
  }
  if (isLoaded())
  {
    return true;
  }
  releaseModule();
  mpModule = obtainModule(getFileName());
  if (mpModule == nullptr)
  {
    return false;
  }
  // A module object whose library did not open is no loaded module.
  if (!mpModule->isLoaded())
  {
    releaseModule();
    return false;
  }
  if (mModuleVersion != 1)
  {
    return true;
  }
  ModuleInitializeProc pInitialize =
    reinterpret_cast<ModuleInitializeProc>(mpModule->getProcedureAddress("initialize_op"));
  if (pInitialize == nullptr)
  {
    return true;
  }
  return pInitialize(ConnectionManager::instance());
}

void ModuleDescriptor::unload()
{
  releaseModule();
}

bool ModuleDescriptor::isLoaded() const
{
  return mpModule != nullptr && mpModule->isLoaded();
}

PlugIn* ModuleDescriptor::createInterface(unsigned int plugInNumber)
{
  if (mpModule == nullptr)
  {
    return nullptr;
  }
  PlugIn* pPlugIn = nullptr;
  if (mModuleVersion == 1)
  {
    ModuleInstantiateV1Proc pProc =
      reinterpret_cast<ModuleInstantiateV1Proc>(mpModule->getProcedureAddress("instantiate_interface"));
    if (pProc != nullptr)
    {
      pProc(plugInNumber, &pPlugIn);
    }
  }
  else if (mModuleVersion >= 2)
  {
    ModuleInstantiateProc pProc =
      reinterpret_cast<ModuleInstantiateProc>(mpModule->getProcedureAddress(mInstantiateSymbol));
    if (pProc != nullptr)
    {
      pProc(ConnectionManager::instance(), plugInNumber, &pPlugIn);
    }
  }
  return pPlugIn;
}

PlugIn* ModuleDescriptor::createInterface(PlugInDescriptorImp* pDescriptor)
{
  if (pDescriptor == nullptr)
  {
    return nullptr;
  }
  return createInterface(pDescriptor->getPlugInNumber());
}

bool ModuleDescriptor::initializePlugInInformation(std::map<std::string, std::string>& ids)
{
  if (!load())
  {
    LogVerificationErrorProc("load()", sSource, 285, nullptr);
    return false;
  }

  for (unsigned int i = 0;; ++i)
  {
    if (mModuleVersion == 1 && static_cast<int>(i) >= getNumPlugIns())
    {
      break;
    }
    PlugIn* pPlugIn = createInterface(i);
    if (pPlugIn == nullptr)
    {
      if (mModuleVersion == 1)
      {
        continue;
      }
      mPlugInTotal = static_cast<int>(i);
      break;
    }

    const std::string name = pPlugIn->getName();
    if (pPlugIn->getType().empty())
    {
      reject(pPlugIn, 308, "A plug-in is specifying an empty type. The plug-in " + name + " will not be loaded.");
      continue;
    }
    const std::string id = pPlugIn->getDescriptorSessionId();
    if (id.empty())
    {
      reject(pPlugIn, 317,
             "A plug-in is specifying an empty session id. The plug-in " + name + " will not be loaded.");
      continue;
    }
    auto known = ids.find(id);
    if (known != ids.end())
    {
      reject(pPlugIn, 325,
             "Both the " + known->second + " plug-in and " + name +
               " plug-in are attempting to register with the same session id. The " + name +
               " plug-in will not be loaded.");
      continue;
    }

    ids[id] = name;
    PlugInDescriptorImp* pDescriptor = new PlugInDescriptorImp(id, pPlugIn);
    pDescriptor->setModuleFileName(getFileName());
    pDescriptor->setModuleName(getName());
    pDescriptor->setPlugInNumber(i);
    mPlugins.push_back(pDescriptor);
    delete pPlugIn;
  }

  unload();
  return true;
}

bool ModuleDescriptor::isValidatedModule() const
{
  return mModuleVersion != 1 || mValidationKey == "YES";
}

std::string ModuleDescriptor::getVersion() const { return mVersion; }
std::string ModuleDescriptor::getDescription() const { return mDescription; }
std::string ModuleDescriptor::getFileName() const { return mFileName; }
double ModuleDescriptor::getFileSize() const { return mFileSize; }
const DateTime* ModuleDescriptor::getFileDate() const { return &mFileDate; }
int ModuleDescriptor::getNumPlugIns() const { return mPlugInTotal; }
std::vector<PlugInDescriptorImp*> ModuleDescriptor::getPlugInSet() const { return mPlugins; }
int ModuleDescriptor::getModuleVersion() const { return mModuleVersion; }
int64_t ModuleDescriptor::getFileModificationTime() const { return mFileModified; }
int64_t ModuleDescriptor::fileModificationTime(const std::string& path)
{
  return modificationTime(QFileInfo(QString::fromStdString(path)));
}
int64_t ModuleDescriptor::getFileIdentity() const { return mFileIdentity; }
int64_t ModuleDescriptor::fileIdentity(const std::string& path)
{
  return identity(QFileInfo(QString::fromStdString(path)));
}

bool ModuleDescriptor::updateSettings(DynamicObject& settings) const
{
  if (!mCanCache)
  {
    LogVerificationErrorProc("mCanCache", sSource, 401, nullptr);
    return false;
  }

  QByteArray bytes;
  {
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    PlugInStream::writeString(stream, getId());
    stream << static_cast<qint64>(mFileDate.getStructured());
    stream << mFileSize;
    PlugInStream::writeString(stream, mFileName);
    PlugInStream::writeString(stream, getName());
    PlugInStream::writeString(stream, mVersion);
    PlugInStream::writeString(stream, mDescription);
    stream << static_cast<qint32>(mPlugInTotal);
    PlugInStream::writeString(stream, mValidationKey);
    stream << static_cast<qint32>(mModuleVersion);
    PlugInStream::writeString(stream, mInstantiateSymbol);
    for (PlugInDescriptorImp* pDescriptor : mPlugins)
    {
      if (pDescriptor == nullptr || !pDescriptor->updateSettings(stream))
      {
        return false;
      }
    }
  }

  DataVariant details(bytes.toBase64().toStdString());
  if (!settings.adoptAttribute("details", details))
  {
    return false;
  }
  // Whole seconds cannot tell a module rebuilt within the same second with the same size from
  // the one cached; the finer time goes beside the details, so that readers knowing only the
  // details still read the entry.
  if (mFileModified >= 0)
  {
    DataVariant modified{Int64(mFileModified)};
    settings.adoptAttribute(sModifiedAttribute, modified);
  }
  else
  {
    settings.removeAttribute(sModifiedAttribute);
  }
  if (mFileIdentity >= 0)
  {
    DataVariant fileIdentity{Int64(mFileIdentity)};
    settings.adoptAttribute(sIdentityAttribute, fileIdentity);
  }
  else
  {
    settings.removeAttribute(sIdentityAttribute);
  }
  return true;
}

ModuleDescriptor* ModuleDescriptor::fromSettings(const DynamicObject& settings)
{
  const std::string* pDetails = dv_cast<std::string>(settings.getAttribute("details"));
  if (pDetails == nullptr)
  {
    return nullptr;
  }
  const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(*pDetails));
  QDataStream stream(bytes);
  std::string id;
  if (!PlugInStream::readString(stream, id))
  {
    return nullptr;
  }
  std::unique_ptr<ModuleDescriptor> pDescriptor(new ModuleDescriptor(id));
  if (const Int64* pModified = dv_cast<Int64>(settings.getAttribute(sModifiedAttribute)))
  {
    pDescriptor->mFileModified = pModified->mValue;
  }
  if (const Int64* pIdentity = dv_cast<Int64>(settings.getAttribute(sIdentityAttribute)))
  {
    pDescriptor->mFileIdentity = pIdentity->mValue;
  }
  if (!pDescriptor->populateFromSettings(stream))
  {
    return nullptr;
  }
  return pDescriptor.release();
}

bool ModuleDescriptor::populateFromSettings(QDataStream& stream)
{
  using PlugInStream::ok;
  using PlugInStream::readString;

  qint64 fileDate = 0;
  if (!ok(stream >> fileDate) || !ok(stream >> mFileSize) || !readString(stream, mFileName))
  {
    return false;
  }

  const QFileInfo file(QString::fromStdString(mFileName));
  if (!file.exists())
  {
    LogVerificationErrorProc("file.exists()", sSource, 471, nullptr);
    return false;
  }
  if (file.lastModified().toSecsSinceEpoch() != fileDate || static_cast<double>(file.size()) != mFileSize ||
      (mFileModified >= 0 && modificationTime(file) != mFileModified) ||
      (mFileIdentity >= 0 && identity(file) != mFileIdentity))
  {
    return false; // the module changed since it was cached
  }

  std::string name;
  qint32 plugInTotal = 0;
  qint32 moduleVersion = 0;
  if (!readString(stream, name) || !readString(stream, mVersion) || !readString(stream, mDescription) ||
      !ok(stream >> plugInTotal) || !readString(stream, mValidationKey) || !ok(stream >> moduleVersion) ||
      !readString(stream, mInstantiateSymbol))
  {
    return false;
  }
  mPlugInTotal = plugInTotal;
  mModuleVersion = moduleVersion;
  setName(name);
  mCanCache = true;
  mFileDate.setStructured(static_cast<long>(fileDate));

  if (mModuleVersion != 3)
  {
    return false;
  }
  // Each descriptor record takes well over four bytes.
  if (mPlugInTotal < 0 || !PlugInStream::canHold(stream, static_cast<uint64_t>(mPlugInTotal), 4))
  {
    return false;
  }
  // One record was written per accepted plug-in, and plug-ins that the module offered but that
  // were refused have none: the count is the most there can be.
  for (int i = 0; i < mPlugInTotal && !stream.atEnd(); ++i)
  {
    PlugInDescriptorImp* pDescriptor = PlugInDescriptorImp::fromSettings(stream);
    if (pDescriptor == nullptr)
    {
      return false;
    }
    mPlugins.push_back(pDescriptor);
  }
  return true;
}
