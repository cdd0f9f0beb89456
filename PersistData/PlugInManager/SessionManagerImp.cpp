#include "SessionManagerImp.h"

#include "AppVerify.h"
#include "DesktopServices.h"
#include "DocumentInfo.h"
#include "PlugIn.h"
#include "PlugInDescriptor.h"
#include "PlugInManagerServicesImp.h"
#include "Progress.h"
#include "Service.h"
#include "ServiceSingleton.h"
#include "SessionItem.h"
#include "SessionItemImp.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <algorithm>

SessionManagerImp* SessionManagerImp::spInstance = nullptr;
bool SessionManagerImp::mDestroyed = false;

namespace
{
const char* const sSource = "PersistData/Utilities/SessionManagerImp";

void report(Progress* pProgress, const std::string& text, int percent, ReportingLevelEnum level)
{
  if (pProgress != nullptr)
  {
    pProgress->updateProgress(text, percent, ReportingLevel(level));
  }
}

// The kind of an item type text: what stands before its first "/".
std::string kindOf(const std::string& itemType)
{
  return itemType.substr(0, itemType.find('/'));
}

// The session directory of a session file: beside it, named after its complete base name.
QString sessionDirectory(const std::string& filename)
{
  const QFileInfo file(QString::fromStdString(filename));
  return file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".sessionDir");
}

// Unlocks saving when a close ends, also by an exception.
class SaveLock
{
public:
  explicit SaveLock(SessionManager& manager) : mManager(manager) { mManager.lockSessionSave(); }
  ~SaveLock() { mManager.unlockSessionSave(); }

private:
  SessionManager& mManager;
};
} // namespace

const std::string& SessionManager::signalAboutToSaveSession()
{
  static const std::string name("SessionManager::AboutToSaveSession");
  return name;
}

const std::string& SessionManager::signalSessionSaved()
{
  static const std::string name("SessionManager::SessionSaved");
  return name;
}

const std::string& SessionManager::signalClosed()
{
  static const std::string name("SessionManager::Closed");
  return name;
}

const std::string& SessionManagerImp::signalSessionFullyClosed()
{
  static const std::string name("SessionManagerImp::SessionFullyClosed");
  return name;
}

SessionManagerImp::IndexFileItem::IndexFileItem() :
  sessionItem(nullptr)
{
}

SessionManagerImp::IndexFileItem::IndexFileItem(SessionItem* pItem) :
  sessionItem(pItem)
{
  if (pItem != nullptr)
  {
    itemId = pItem->getId();
    itemName = pItem->getName();
  }
}

SessionManagerImp* SessionManagerImp::instance()
{
  return ServiceSingleton::instance(spInstance, mDestroyed, "Attempting to use SessionManager after destroying it.",
                                    [] { return new SessionManagerImp; });
}

void SessionManagerImp::destroy()
{
  ServiceSingleton::destroy(spInstance, mDestroyed, "Attempting to destroy SessionManager after destroying it.");
}

SessionManagerImp::SessionManagerImp() :
  mName(SessionItemImp::generateUniqueId()),
  mSessionBusy(false),
  mSaveLockCount(0)
{
}

SessionManagerImp::~SessionManagerImp() = default;

std::string SessionManagerImp::getObjectType() const
{
  return "SessionManagerImp";
}

bool SessionManagerImp::isKindOf(const std::string& className) const
{
  if (className == getObjectType() || className == "SessionManager")
  {
    return true;
  }
  return SubjectImp::isKindOf(className);
}

bool SessionManagerImp::attach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::attach(signal, slot);
}

bool SessionManagerImp::detach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::detach(signal, slot);
}

bool SessionManagerImp::signalsEnabled() const
{
  return SubjectImp::signalsEnabled();
}

void SessionManagerImp::enableSignals(bool enabled)
{
  SubjectImp::enableSignals(enabled);
}

std::string SessionManagerImp::getName() const
{
  return mName;
}

bool SessionManagerImp::isSessionSaving() const
{
  return mSessionBusy;
}

bool SessionManagerImp::isSessionLoading() const
{
  return mSessionBusy;
}

bool SessionManagerImp::isSessionSaveLocked() const
{
  return mSaveLockCount != 0;
}

void SessionManagerImp::lockSessionSave()
{
  ++mSaveLockCount;
}

void SessionManagerImp::unlockSessionSave()
{
  if (mSaveLockCount != 0)
  {
    --mSaveLockCount;
  }
}

void SessionManagerImp::newSession()
{
}

bool SessionManagerImp::open(const std::string&, Progress*)
{
  return true;
}

void SessionManagerImp::close()
{
  SaveLock lock(*this);
  notify(signalClosed());
  PlugInManagerServicesImp::instance()->clear();
  mName.clear();
  notify(signalSessionFullyClosed());
}

// ---------------------------------------------------------------------------------------------
// Items

// Data elements come from the model services, which this system does not offer: there are none.
void SessionManagerImp::getSessionItemsDataElement(std::vector<IndexFileItem>&) const
{
}

void SessionManagerImp::getSessionItemsAnimation(std::vector<IndexFileItem>&) const
{
}

void SessionManagerImp::getSessionItemsPlugIn(std::vector<IndexFileItem>&) const
{
}

void SessionManagerImp::getSessionItemsWindow(std::vector<IndexFileItem>&) const
{
}

void SessionManagerImp::getSessionItemsView(std::vector<IndexFileItem>&, View&) const
{
}

std::vector<SessionManagerImp::IndexFileItem> SessionManagerImp::getAllIndexFileItems()
{
  std::vector<IndexFileItem> items;
  getSessionItemsDataElement(items);
  return items;
}

std::vector<SessionItem*> SessionManagerImp::getAllSessionItems()
{
  std::vector<SessionItem*> sessionItems;
  for (const IndexFileItem& item : getAllIndexFileItems())
  {
    sessionItems.push_back(item.sessionItem);
  }
  return sessionItems;
}

SessionItem* SessionManagerImp::getSessionItem(const std::string& id)
{
  if (mSessionBusy)
  {
    auto found = mItems.find(id);
    return found == mItems.end() ? nullptr : found->second;
  }
  for (const IndexFileItem& item : getAllIndexFileItems())
  {
    if (item.itemId == id)
    {
      return item.sessionItem;
    }
  }
  return nullptr;
}

std::string SessionManagerImp::getPathForItem(const std::string& directory, const IndexFileItem& item) const
{
  return directory + "/" + item.itemId + ".sessionItem";
}

void SessionManagerImp::populateItemMap(const std::vector<IndexFileItem>& items)
{
  for (const IndexFileItem& item : items)
  {
    if (!item.itemId.empty() && item.sessionItem != nullptr)
    {
      mItems[item.itemId] = item.sessionItem;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Saving and restoring

SessionManager::SaveResult SessionManagerImp::serialize(const std::string& filename, Progress* pProgress)
{
  if (isSessionSaveLocked())
  {
    return SaveResult(SerializationStatus(STATUS_LOCKED), std::vector<SessionItem*>());
  }

  notify(signalAboutToSaveSession());
  report(pProgress, "Creating index file...", 0, LEVEL_PROGRESS);

  std::vector<IndexFileItem> items;
  getSessionItemsDataElement(items);

  // The folders that this save makes, deepest last; only these may be taken away again.
  const QString directory = sessionDirectory(filename);
  std::vector<QString> created;
  for (QString missing = directory; !missing.isEmpty() && !QFileInfo::exists(missing);)
  {
    created.push_back(missing);
    const QString parent = QFileInfo(missing).absolutePath();
    if (parent == missing)
    {
      break;
    }
    missing = parent;
  }
  std::reverse(created.begin(), created.end());

  bool directoryReady = QFileInfo(directory).isDir();
  if (!directoryReady && !QFileInfo::exists(directory))
  {
    directoryReady = QDir().mkpath(directory);
  }

  if (directoryReady)
  {
    const std::string directoryText = directory.toStdString();
    const size_t count = items.size();
    for (size_t i = 0; i < count; ++i)
    {
      SessionItem* pItem = items[i].sessionItem;
      if (pItem == nullptr)
      {
        LogVerificationErrorProc("!(pItem == __null)", sSource, 1305, nullptr);
        continue;
      }
      if (pItem->isValidSessionSaveItem())
      {
        (void)getPathForItem(directoryText, items[i]);
        report(pProgress, "Saving session items...", static_cast<int>(100 * i / count), LEVEL_PROGRESS);
      }
    }
    // No item file is ever written, so nothing was saved and the index is not written either.
    report(pProgress, "Done.", 100, LEVEL_ERROR);
  }

  // The failed save removes what it made and nothing else: an existing session file and any
  // file already in the session folder belong to an earlier save or to the user.
  for (auto folder = created.rbegin(); folder != created.rend(); ++folder)
  {
    QDir().rmdir(*folder);
  }
  mSessionBusy = false;
  const std::pair<SerializationStatus, std::string> outcome{SerializationStatus(STATUS_FAILURE), std::string()};
  notify(signalSessionSaved(), boost::any(outcome));
  return SaveResult(SerializationStatus(STATUS_FAILURE), std::vector<SessionItem*>());
}

bool SessionManagerImp::writeIndexFile(const std::string& filename, const std::vector<IndexFileItem>&)
{
  // The index carries nothing yet. It is saved as every file of the user's: a complete new file
  // replaces the old one by a rename, and a folder, device or pipe in its place is left alone.
  if (!Viraz::DocumentInfo::may_replace_by_save(filename))
  {
    return false;
  }
  QSaveFile file(QString::fromStdString(filename));
  return file.open(QIODevice::WriteOnly) && Viraz::DocumentInfo::commit_save(file);
}

std::vector<SessionManagerImp::IndexFileItem> SessionManagerImp::readIndexFile(const std::string&)
{
  throw Failure("Unable to read any session items from the session");
}

// Removes the session item files of directory that none of items names. Other files are never
// the manager's to remove.
void SessionManagerImp::deleteObsoleteFiles(const std::string& directory, const std::vector<IndexFileItem>& items) const
{
  QDir dir(QString::fromStdString(directory));
  const QStringList listed = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  std::vector<std::string> expected;
  for (const IndexFileItem& item : items)
  {
    expected.push_back(item.sessionItem != nullptr ? item.itemId + ".sessionItem" : std::string());
  }
  std::sort(expected.begin(), expected.end());
  for (const QString& name : listed)
  {
    const std::string text = name.toStdString();
    if (!name.endsWith(QStringLiteral(".sessionItem")) ||
        std::binary_search(expected.begin(), expected.end(), text))
    {
      continue;
    }
    if (QFileInfo(dir.filePath(name)).isFile())
    {
      dir.remove(name);
    }
  }
}

void SessionManagerImp::createSessionItems(std::vector<IndexFileItem>& items, Progress* pProgress)
{
  typedef SessionItem* (SessionManagerImp::*Creator)(const std::string&, const std::string&, const std::string&);
  std::map<std::string, Creator> creators;
  creators["PlotWidget"] = &SessionManagerImp::createPlotWidget;
  creators["PlotSet"] = &SessionManagerImp::createPlotSet;
  creators["View"] = &SessionManagerImp::createView;
  creators["Window"] = &SessionManagerImp::createWindow;
  creators["Layer"] = &SessionManagerImp::createLayer;
  creators["PlugInDescriptor"] = &SessionManagerImp::createPlugInDescriptor;
  creators["PlugInInstance"] = &SessionManagerImp::createPlugInInstance;

  const size_t count = items.size();
  for (size_t i = 0; i < count; ++i)
  {
    IndexFileItem& item = items[i];
    auto pNode = creators.find(kindOf(item.itemType));
    if (pNode == creators.end())
    {
      LogVerificationErrorProc("pNode != creators.end()", sSource, 591, nullptr);
      return;
    }
    const int percent = static_cast<int>(100 * i / count);
    report(pProgress, "Creating session items...", percent, LEVEL_PROGRESS);
    Creator pProc = pNode->second;
    if (pProc == nullptr)
    {
      LogVerificationErrorProc("!(pProc == __null)", sSource, 597, nullptr);
      continue;
    }
    item.sessionItem = (this->*pProc)(item.itemType, item.itemId, item.itemName);
    if (item.sessionItem == nullptr)
    {
      report(pProgress, "Error creating:\n  " + item.itemType + "\nNamed:\n  " + item.itemName, percent, LEVEL_WARNING);
    }
  }
}

void SessionManagerImp::restoreSessionItems(std::vector<IndexFileItem>& items, Progress* pProgress)
{
  if (items.empty() || pProgress == nullptr)
  {
    return;
  }
  const size_t count = items.size();
  for (size_t i = 0; i < count; ++i)
  {
    const int percent = static_cast<int>(100 * i / count);
    report(pProgress, "Restoring session items...", percent, LEVEL_PROGRESS);
    if (items[i].sessionItem != nullptr && !restoreSessionItem(items[i]))
    {
      report(pProgress, "Error restoring:\n  " + items[i].itemType + "\nNamed:\n  " + items[i].itemName, percent,
             LEVEL_WARNING);
    }
  }
}

bool SessionManagerImp::restoreSessionItem(IndexFileItem&)
{
  return false;
}

void SessionManagerImp::destroyFailedSessionItem(const std::string& itemType, SessionItem* pItem)
{
  if (pItem == nullptr)
  {
    return;
  }
  mItems.erase(pItem->getId());
  if (itemType.empty())
  {
    return;
  }

  typedef void (SessionManagerImp::*Destroyer)(SessionItem*);
  std::map<std::string, Destroyer> destroyers;
  destroyers["PlotWidget"] = &SessionManagerImp::destroyPlotWidget;
  destroyers["PlotSet"] = &SessionManagerImp::destroyPlotSet;
  destroyers["View"] = &SessionManagerImp::destroyView;
  destroyers["Window"] = &SessionManagerImp::destroyWindow;
  destroyers["Layer"] = &SessionManagerImp::destroyLayer;
  destroyers["PlugInDescriptor"] = &SessionManagerImp::destroyPlugInDescriptor;
  destroyers["PlugInInstance"] = &SessionManagerImp::destroyPlugInInstance;
  destroyers["Module"] = &SessionManagerImp::destroyModule;
  destroyers["DataElement"] = &SessionManagerImp::destroyDataElement;
  destroyers["ApplicationWindow"] = &SessionManagerImp::destroyAppWindow;
  destroyers["Animation"] = &SessionManagerImp::destroyAnimation;
  destroyers["AnimationController"] = &SessionManagerImp::destroyAnimationController;

  auto pNode = destroyers.find(kindOf(itemType));
  if (pNode == destroyers.end())
  {
    LogVerificationErrorProc("pNode != destroyers.end()", sSource, 663, nullptr);
    return;
  }
  Destroyer pProc = pNode->second;
  if (pProc == nullptr)
  {
    LogVerificationErrorProc("pProc != __null", sSource, 665, nullptr);
    return;
  }
  (this->*pProc)(pItem);
}

// ---------------------------------------------------------------------------------------------
// Creators and destroyers

namespace
{
SessionItem* needsDesktop(const std::string& type, const std::string& id, unsigned int line)
{
  if (!type.empty() && !id.empty())
  {
    DesktopServices* pDesktop = Service<DesktopServices>().get();
    if (pDesktop == nullptr)
    {
      LogVerificationErrorProc("pDesktop.get() != __null", sSource, line, nullptr);
    }
  }
  return nullptr;
}
} // namespace

SessionItem* SessionManagerImp::createPlotWidget(const std::string& type, const std::string& id, const std::string&)
{
  return needsDesktop(type, id, 192);
}

SessionItem* SessionManagerImp::createPlotSet(const std::string&, const std::string&, const std::string&)
{
  return nullptr;
}

SessionItem* SessionManagerImp::createView(const std::string&, const std::string&, const std::string&)
{
  return nullptr;
}

SessionItem* SessionManagerImp::createWindow(const std::string& type, const std::string& id, const std::string&)
{
  return needsDesktop(type, id, 395);
}

SessionItem* SessionManagerImp::createLayer(const std::string& type, const std::string& id, const std::string&)
{
  return needsDesktop(type, id, 326);
}

SessionItem* SessionManagerImp::createPlugInDescriptor(const std::string& type, const std::string&, const std::string&)
{
  const size_t slash = type.find('/');
  const std::string name = slash == std::string::npos ? type : type.substr(slash + 1);
  return PlugInManagerServicesImp::instance()->getPlugInDescriptor(name);
}

SessionItem* SessionManagerImp::createPlugInInstance(const std::string& type, const std::string& id, const std::string&)
{
  const size_t slash = type.find('/');
  if (slash == std::string::npos)
  {
    return nullptr;
  }
  return PlugInManagerServicesImp::instance()->createPlugInInstance(type.substr(slash + 1), id);
}

void SessionManagerImp::destroyPlugInInstance(SessionItem* pItem)
{
  PlugIn* pPlugIn = dynamic_cast<PlugIn*>(pItem);
  if (pPlugIn == nullptr)
  {
    LogVerificationErrorProc("pPlugIn != __null", sSource, 524, nullptr);
    return;
  }
  PlugInManagerServicesImp::instance()->destroyPlugIn(pPlugIn);
}

// Data elements would go back to the model services, which this system does not offer.
void SessionManagerImp::destroyDataElement(SessionItem*) {}
void SessionManagerImp::destroyPlotWidget(SessionItem*) {}
void SessionManagerImp::destroyPlotSet(SessionItem*) {}
void SessionManagerImp::destroyView(SessionItem*) {}
void SessionManagerImp::destroyWindow(SessionItem*) {}
void SessionManagerImp::destroyLayer(SessionItem*) {}
void SessionManagerImp::destroyPlugInDescriptor(SessionItem*) {}
void SessionManagerImp::destroyModule(SessionItem*) {}
void SessionManagerImp::destroyAppWindow(SessionItem*) {}
void SessionManagerImp::destroyAnimation(SessionItem*) {}
void SessionManagerImp::destroyAnimationController(SessionItem*) {}
