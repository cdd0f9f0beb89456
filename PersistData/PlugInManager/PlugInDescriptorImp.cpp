/*
 * Collects what the manager needs to know of a plug-in, from either of two sources: a live
 * instance questioned by fillFrom, or a record in a data stream read by populateFromSettings.
 * updateSettings writes that same record, so its order and the reading order must change together.
 * Apart from these attributes the descriptor keeps a map of the instances registered with
 * addPlugIn, each with a progress object that is made when first asked for. Destroying the
 * descriptor destroys the instances still registered and the four argument lists.
 */
#include "PlugInDescriptorImp.h"

#include "Executable.h"
#include "Exporter.h"
#include "Importer.h"
#include "InterpreterManager.h"
#include "PlugIn.h"
#include "PlugInArgListImp.h"
#include "PlugInStream.h"
#include "ProgressAdapter.h"
#include "SessionItemSerializer.h"
#include "Testable.h"

#include <QtCore/QDataStream>

#include <memory>

// With a null plug-in the members keep these defaults, which is how fromSettings starts before it
// fills them from the stream. mDestroyAfterExecute starts as true, so a plug-in without the
// Executable interface also reports true.
PlugInDescriptorImp::PlugInDescriptorImp(const std::string& id, PlugIn* pPlugIn) :
  SessionItemImp(id),
  mPlugInNumber(0),
  mProductionStatus(false),
  mAllowMultipleInstances(false),
  mExecutableInterface(false),
  mExecuteOnStartup(false),
  mDestroyAfterExecute(true),
  mAbort(false),
  mWizardSupport(false),
  mBatchSupport(false),
  mInteractiveSupport(false),
  mpBatchInArgList(nullptr),
  mpInteractiveInArgList(nullptr),
  mpBatchOutArgList(nullptr),
  mpInteractiveOutArgList(nullptr),
  mImporterInterface(false),
  mExporterInterface(false),
  mInterpreterInterface(false),
  mTestableInterface(false),
  mTestable(false)
{
  if (pPlugIn != nullptr)
  {
    fillFrom(pPlugIn);
  }
}

PlugInDescriptorImp::~PlugInDescriptorImp()
{
  // The lists were handed over by the plug-in or read from the cache; they are ours.
  for (PlugInArgList* pList : {mpBatchInArgList, mpInteractiveInArgList, mpBatchOutArgList, mpInteractiveOutArgList})
  {
    // A list may be null, when the plug-in lacks that mode or gave none; deleting null does
    // nothing.
    delete pList;
  }
  destroyPlugIns();
}

// Asks the instance for its attributes and finds its interfaces by dynamic_cast. No pointer to the
// instance is kept, so it may be destroyed afterwards; to have it owned here it must go through
// addPlugIn.
void PlugInDescriptorImp::fillFrom(PlugIn* pPlugIn)
{
  setName(pPlugIn->getName());
  mVersion = pPlugIn->getVersion();
  mProductionStatus = pPlugIn->isProduction();
  mCreator = pPlugIn->getCreator();
  mCopyright = pPlugIn->getCopyright();
  mDependencyCopyright = pPlugIn->getDependencyCopyright();
  mDescription = pPlugIn->getDescription();
  mShortDescription = pPlugIn->getShortDescription();
  mType = pPlugIn->getType();
  mSubtype = pPlugIn->getSubtype();
  mAllowMultipleInstances = pPlugIn->areMultipleInstancesAllowed();

  if (Executable* pExecutable = dynamic_cast<Executable*>(pPlugIn))
  {
    mExecutableInterface = true;
    mExecuteOnStartup = pExecutable->isExecutedOnStartup();
    mDestroyAfterExecute = pExecutable->isDestroyedAfterExecute();
    mMenuLocations = pExecutable->getMenuLocations();
    mAbort = pExecutable->hasAbort();
    mWizardSupport = pExecutable->hasWizardSupport();
    // setBatch() must come before the two list requests, because the same getters serve both modes
    // and are asked again after setInteractive() for the other pair.
    mBatchSupport = pExecutable->setBatch();
    if (mBatchSupport)
    {
      pExecutable->getInputArgList(mpBatchInArgList);
      pExecutable->getOutputArgList(mpBatchOutArgList);
    }
    mInteractiveSupport = pExecutable->setInteractive();
    if (mInteractiveSupport)
    {
      pExecutable->getInputArgList(mpInteractiveInArgList);
      pExecutable->getOutputArgList(mpInteractiveOutArgList);
    }
  }
  // The three file-handling interfaces share mFileExtensions: when a plug-in has more than one of
  // them, the last match below decides.
  if (Importer* pImporter = dynamic_cast<Importer*>(pPlugIn))
  {
    mImporterInterface = true;
    mFileExtensions = pImporter->getFileExtensions();
  }
  if (Exporter* pExporter = dynamic_cast<Exporter*>(pPlugIn))
  {
    mExporterInterface = true;
    mFileExtensions = pExporter->getFileExtensions();
  }
  if (InterpreterManager* pInterpreter = dynamic_cast<InterpreterManager*>(pPlugIn))
  {
    mInterpreterInterface = true;
    mFileExtensions = pInterpreter->getFileExtensions();
  }
  if (dynamic_cast<Testable*>(pPlugIn) != nullptr)
  {
    mTestableInterface = true;
    mTestable = true;
  }
}

const std::string& PlugInDescriptorImp::getId() const { return SessionItemImp::getId(); }
const std::string& PlugInDescriptorImp::getName() const { return SessionItemImp::getName(); }
const std::string& PlugInDescriptorImp::getDisplayName(bool useNameWhenEmpty) const
{
  return SessionItemImp::getDisplayName(useNameWhenEmpty);
}
const std::string& PlugInDescriptorImp::getDisplayText() const { return SessionItemImp::getDisplayText(); }
std::list<ContextMenuAction> PlugInDescriptorImp::getContextMenuActions() const
{
  return SessionItemImp::getContextMenuActions();
}
bool PlugInDescriptorImp::hasFilenameDisplay() const { return SessionItemImp::hasFilenameDisplay(); }
std::vector<std::string> PlugInDescriptorImp::getPropertiesPages() const
{
  return SessionItemImp::getPropertiesPages();
}
bool PlugInDescriptorImp::isValidSessionSaveItem() const { return SessionItemImp::isValidSessionSaveItem(); }

// Writes an empty block: nothing of the descriptor goes into a session, and deserialize
// accordingly reads nothing and reports success.
bool PlugInDescriptorImp::serialize(SessionItemSerializer& serializer) const
{
  return serializer.serialize(nullptr, 0);
}

bool PlugInDescriptorImp::deserialize(SessionItemDeserializer&)
{
  return true;
}

std::string PlugInDescriptorImp::getVersion() const { return mVersion; }
bool PlugInDescriptorImp::isProduction() const { return mProductionStatus; }
std::string PlugInDescriptorImp::getCreator() const { return mCreator; }
std::string PlugInDescriptorImp::getCopyright() const { return mCopyright; }
std::map<std::string, std::string> PlugInDescriptorImp::getDependencyCopyright() const { return mDependencyCopyright; }
std::string PlugInDescriptorImp::getDescription() const { return mDescription; }
std::string PlugInDescriptorImp::getShortDescription() const { return mShortDescription; }
std::string PlugInDescriptorImp::getType() const { return mType; }
std::string PlugInDescriptorImp::getSubtype() const { return mSubtype; }
bool PlugInDescriptorImp::areMultipleInstancesAllowed() const { return mAllowMultipleInstances; }
bool PlugInDescriptorImp::isExecutedOnStartup() const { return mExecuteOnStartup; }
bool PlugInDescriptorImp::isDestroyedAfterExecute() const { return mDestroyAfterExecute; }
const std::vector<std::string>& PlugInDescriptorImp::getMenuLocations() const { return mMenuLocations; }
bool PlugInDescriptorImp::hasAbort() const { return mAbort; }
bool PlugInDescriptorImp::hasBatchSupport() const { return mBatchSupport; }
bool PlugInDescriptorImp::hasInteractiveSupport() const { return mInteractiveSupport; }
bool PlugInDescriptorImp::hasWizardSupport() const { return mWizardSupport; }
const PlugInArgList* PlugInDescriptorImp::getBatchInputArgList() const { return mpBatchInArgList; }
const PlugInArgList* PlugInDescriptorImp::getInteractiveInputArgList() const { return mpInteractiveInArgList; }
const PlugInArgList* PlugInDescriptorImp::getBatchOutputArgList() const { return mpBatchOutArgList; }
const PlugInArgList* PlugInDescriptorImp::getInteractiveOutputArgList() const { return mpInteractiveOutArgList; }
std::string PlugInDescriptorImp::getFileExtensions() const { return mFileExtensions; }
bool PlugInDescriptorImp::isTestable() const { return mTestable; }

const std::string& PlugInDescriptorImp::getModuleName() const { return mModuleName; }
void PlugInDescriptorImp::setModuleName(const std::string& moduleName) { mModuleName = moduleName; }
const std::string& PlugInDescriptorImp::getModuleFileName() const { return mModuleFileName; }
void PlugInDescriptorImp::setModuleFileName(const std::string& fileName) { mModuleFileName = fileName; }
unsigned int PlugInDescriptorImp::getPlugInNumber() const { return mPlugInNumber; }
void PlugInDescriptorImp::setPlugInNumber(unsigned int number) { mPlugInNumber = number; }
bool PlugInDescriptorImp::hasExecutableInterface() const { return mExecutableInterface; }
bool PlugInDescriptorImp::hasImporterInterface() const { return mImporterInterface; }
bool PlugInDescriptorImp::hasExporterInterface() const { return mExporterInterface; }
bool PlugInDescriptorImp::hasInterpreterInterface() const { return mInterpreterInterface; }
bool PlugInDescriptorImp::hasTestableInterface() const { return mTestableInterface; }

// Takes ownership of the instance on true; on false it stays with the caller, as
// createPlugInInstance relies on when it deletes a refused one.
bool PlugInDescriptorImp::addPlugIn(PlugIn* pPlugIn)
{
  if (pPlugIn == nullptr || mPlugIns.find(pPlugIn) != mPlugIns.end())
  {
    return false;
  }
  const std::string name = pPlugIn->getName();
  const std::string type = pPlugIn->getType();
  // Name and type must equal the descriptor's own and must not be empty. The manager later finds
  // the descriptor through the instance's name, so a mismatch would leave the instance with a
  // descriptor that this lookup misses.
  if (name.empty() || type.empty() || name != getName() || type != mType)
  {
    return false;
  }
  mPlugIns[pPlugIn] = nullptr;
  return true;
}

std::vector<PlugIn*> PlugInDescriptorImp::getPlugIns() const
{
  // The map is keyed by pointer, so the order follows addresses and not the order of creation.
  std::vector<PlugIn*> plugIns;
  for (const auto& entry : mPlugIns)
  {
    plugIns.push_back(entry.first);
  }
  return plugIns;
}

bool PlugInDescriptorImp::containsPlugIn(PlugIn* pPlugIn) const
{
  return pPlugIn != nullptr && mPlugIns.find(pPlugIn) != mPlugIns.end();
}

unsigned int PlugInDescriptorImp::getNumPlugIns() const
{
  return static_cast<unsigned int>(mPlugIns.size());
}

// Returns the same object on each later call for an instance; it stays owned here and goes with
// the instance. A null or unregistered instance gives null.
Progress* PlugInDescriptorImp::getProgress(PlugIn* pPlugIn)
{
  if (pPlugIn == nullptr)
  {
    return nullptr;
  }
  auto found = mPlugIns.find(pPlugIn);
  if (found == mPlugIns.end())
  {
    return nullptr;
  }
  if (found->second == nullptr)
  {
    ProgressAdapter* pProgress = new ProgressAdapter();
    pProgress->setPlugIn(pPlugIn);
    found->second = pProgress;
  }
  return found->second;
}

bool PlugInDescriptorImp::destroyPlugIn(PlugIn* pPlugIn)
{
  // Only instances registered here are ours to delete: anything else belongs to someone else.
  auto found = pPlugIn == nullptr ? mPlugIns.end() : mPlugIns.find(pPlugIn);
  if (found == mPlugIns.end())
  {
    return false;
  }
  Progress* pProgress = found->second;
  // Taken out of the map before the deletions, so a call back into this descriptor from the
  // instance's destructor finds it gone and cannot delete it a second time.
  mPlugIns.erase(found);
  // The instance goes first, so that it can still report while it is being destroyed.
  delete pPlugIn;
  delete pProgress;
  return true;
}

void PlugInDescriptorImp::destroyPlugIns()
{
  // Swapped into a local map first: destructors that call back here see an empty map, and the loop
  // does not run over a map that could change under it.
  std::map<PlugIn*, Progress*> plugIns;
  plugIns.swap(mPlugIns);
  for (const auto& entry : plugIns)
  {
    delete entry.first;
    delete entry.second;
  }
}

// The id is read first because the constructor needs it; populateFromSettings reads the rest. The
// unique_ptr deletes a half-read descriptor when that fails, so the caller gets a complete one or
// null.
PlugInDescriptorImp* PlugInDescriptorImp::fromSettings(QDataStream& stream)
{
  std::string id;
  if (!PlugInStream::readString(stream, id))
  {
    return nullptr;
  }
  std::unique_ptr<PlugInDescriptorImp> pDescriptor(new PlugInDescriptorImp(id, nullptr));
  if (!pDescriptor->populateFromSettings(stream))
  {
    return nullptr;
  }
  return pDescriptor.release();
}

// Tells an absent list from a failed read: both leave pList null, but absent gives true and
// failure gives false. The pointer is overwritten without being deleted, so the caller must have
// freed an old list.
bool PlugInDescriptorImp::readList(QDataStream& stream, PlugInArgList*& pList)
{
  pList = nullptr;
  bool present = false;
  stream >> present;
  if (!PlugInStream::ok(stream))
  {
    return false;
  }
  if (present)
  {
    pList = PlugInArgListImp::fromSettings(stream);
    return pList != nullptr;
  }
  return true;
}

// Reads the record after its id, field for field in the order of updateSettings. It expects a
// fresh descriptor, since menu locations are appended to those present. On false some members are
// already filled, and fromSettings throws the object away.
bool PlugInDescriptorImp::populateFromSettings(QDataStream& stream)
{
  using PlugInStream::ok;
  using PlugInStream::readString;

  std::string name;
  if (!readString(stream, name))
  {
    return false;
  }
  setName(name);
  qint32 number = 0;
  // The number travels as a signed 32-bit value and the cast below restores the unsigned one, so
  // 4,294,967,295 goes out as -1 and comes back unchanged.
  if (!readString(stream, mModuleName) || !readString(stream, mModuleFileName) || !ok(stream >> number))
  {
    return false;
  }
  mPlugInNumber = static_cast<unsigned int>(number);
  if (!readString(stream, mVersion) || !ok(stream >> mProductionStatus) || !readString(stream, mCreator) ||
      !readString(stream, mCopyright) || !readString(stream, mDescription) ||
      !readString(stream, mShortDescription) || !readString(stream, mType) || !readString(stream, mSubtype) ||
      !ok(stream >> mAllowMultipleInstances) || !ok(stream >> mExecutableInterface) ||
      !ok(stream >> mExecuteOnStartup) || !ok(stream >> mDestroyAfterExecute))
  {
    return false;
  }

  // A count is trusted only as far as the stream can hold that many items (a Qt string takes
  // at least its four-byte length).
  qint64 count = 0;
  // Checked before the loop, so that a damaged count such as -1, or one far beyond the remaining
  // data, ends the read at once instead of growing the vector.
  if (!ok(stream >> count) || count < 0 || !PlugInStream::canHold(stream, static_cast<uint64_t>(count), 4))
  {
    return false;
  }
  for (qint64 i = 0; i < count; ++i)
  {
    std::string location;
    if (!readString(stream, location))
    {
      return false;
    }
    mMenuLocations.push_back(location);
  }

  if (!ok(stream >> mAbort) || !ok(stream >> mWizardSupport) || !ok(stream >> mBatchSupport) ||
      !ok(stream >> mInteractiveSupport) || !ok(stream >> mImporterInterface) ||
      !ok(stream >> mExporterInterface) || !ok(stream >> mInterpreterInterface) ||
      !readString(stream, mFileExtensions) || !ok(stream >> mTestableInterface) || !ok(stream >> mTestable))
  {
    return false;
  }

  // Each entry is two strings, hence at least 2 x 4 = 8 bytes.
  if (!ok(stream >> count) || count < 0 || !PlugInStream::canHold(stream, static_cast<uint64_t>(count), 8))
  {
    return false;
  }
  for (qint64 i = 0; i < count; ++i)
  {
    std::string key;
    std::string value;
    if (!readString(stream, key) || !readString(stream, value))
    {
      return false;
    }
    mDependencyCopyright.insert(std::make_pair(key, value)); // the first value of a key stays
  }

  for (PlugInArgList** ppList : {&mpBatchInArgList, &mpInteractiveInArgList, &mpBatchOutArgList, &mpInteractiveOutArgList})
  {
    // Frees a list held from before; readList then sets the pointer to null first of all, so a
    // failed read leaves nothing that the destructor would delete again.
    delete *ppList;
    if (!readList(stream, *ppList))
    {
      return false;
    }
  }
  return true;
}

// A flag says whether a list follows, and readList relies on it. A list that is not a
// PlugInArgListImp cannot be written: the flag is then already out, and false tells the caller
// that the record is incomplete.
bool PlugInDescriptorImp::writeList(QDataStream& stream, const PlugInArgList* pList)
{
  stream << (pList != nullptr);
  if (pList == nullptr)
  {
    return true;
  }
  const PlugInArgListImp* pListImp = dynamic_cast<const PlugInArgListImp*>(pList);
  return pListImp != nullptr && pListImp->updateSettings(stream);
}

// Writes the id first and then the fields in the order of populateFromSettings. Adding, removing
// or moving a field here needs the same change there, or the later fields are read from the wrong
// place.
bool PlugInDescriptorImp::updateSettings(QDataStream& stream) const
{
  using PlugInStream::writeString;

  writeString(stream, getId());
  writeString(stream, getName());
  writeString(stream, mModuleName);
  writeString(stream, mModuleFileName);
  stream << static_cast<qint32>(mPlugInNumber);
  writeString(stream, mVersion);
  stream << mProductionStatus;
  writeString(stream, mCreator);
  writeString(stream, mCopyright);
  writeString(stream, mDescription);
  writeString(stream, mShortDescription);
  writeString(stream, mType);
  writeString(stream, mSubtype);
  stream << mAllowMultipleInstances << mExecutableInterface << mExecuteOnStartup << mDestroyAfterExecute;
  stream << static_cast<qint64>(mMenuLocations.size());
  for (const std::string& location : mMenuLocations)
  {
    writeString(stream, location);
  }
  stream << mAbort << mWizardSupport << mBatchSupport << mInteractiveSupport << mImporterInterface
         << mExporterInterface << mInterpreterInterface;
  writeString(stream, mFileExtensions);
  stream << mTestableInterface << mTestable;
  stream << static_cast<qint64>(mDependencyCopyright.size());
  for (const auto& entry : mDependencyCopyright)
  {
    writeString(stream, entry.first);
    writeString(stream, entry.second);
  }
  // Batch in, interactive in, batch out, interactive out is the order the reader's loop uses. The
  // stream keeps its first error status, so the one check at the end covers the writes before it.
  return writeList(stream, mpBatchInArgList) && writeList(stream, mpInteractiveInArgList) &&
         writeList(stream, mpBatchOutArgList) && writeList(stream, mpInteractiveOutArgList) &&
         stream.status() == QDataStream::Ok;
}
