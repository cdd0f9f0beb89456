#include "MessageLogMgrImp.h"

#include "AppVerify.h"
#include "ConfigurationSettings.h"
#include "DataVariant.h"
#include "Filename.h"
#include "MessageLog.h"
#include "MessageImp.h"
#include "MessageLogAdapter.h"
#include "Service.h"
#include "ServiceSingleton.h"
#include "SessionManager.h"
#include "kvMessage.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <boost/any.hpp>

const std::string& MessageLogMgr::signalLogAdded()
{
  static const std::string sName("MessageLogMgr::LogAdded");
  return sName;
}

const std::string& MessageLogMgr::signalLogRemoved()
{
  static const std::string sName("MessageLogMgr::LogRemoved");
  return sName;
}

const std::string& MessageLogMgr::signalLogPathChanged()
{
  static const std::string sName("MessageLogMgr::LogPathChanged");
  return sName;
}

MessageLogMgrImp* MessageLogMgrImp::spInstance = nullptr;
bool MessageLogMgrImp::mDestroyed = false;

namespace
{
// Set while the manager is being made: a check that fails meanwhile (in the settings or the
// session manager that it asks) has no log to go to yet, and asking for one would make a
// second manager.
bool sManagerUnderConstruction = false;

// The journal holds what this process's logs did and serves no later process: it goes when the
// process ends, although the manager itself is never destroyed. Its name is kept outside any
// object that the end of the process destroys; a child forked from the process (which has its
// copy of the name) leaves it alone.
char* sJournalToRemove = nullptr;
pid_t sJournalOwner = 0;

void removeJournalAtExit()
{
  if (sJournalToRemove != nullptr && ::getpid() == sJournalOwner)
  {
    ::unlink(sJournalToRemove);
  }
}

void removeJournalWhenTheProcessEnds(const QString& fileName)
{
  static const bool sRegistered = (std::atexit(&removeJournalAtExit), true);
  (void)sRegistered;
  std::free(sJournalToRemove);
  sJournalToRemove = fileName.isEmpty() ? nullptr : ::strdup(QFile::encodeName(fileName).constData());
  sJournalOwner = ::getpid();
}
} // namespace

namespace
{
// The folder held by a file-name setting, or empty.
std::string directorySetting(const char* key)
{
  ConfigurationSettings* settings = Service<ConfigurationSettings>().get();
  if (settings == nullptr)
  {
    return std::string();
  }
  const Filename* name = dv_cast<Filename>(settings->getSetting(key));
  return name != nullptr ? name->getFullPathAndName() : std::string();
}

} // namespace

std::string MessageLogMgrImp::sessionName()
{
  SessionManager* sessions = Service<SessionManager>().get();
  return sessions != nullptr ? sessions->getName() : std::string();
}

namespace
{

// Reports a failed soft check as a message of the current log (inside its open step).
void logVerification(const VerificationReport& report)
{
  // Reports come from any thread; the log, its manager and the flags below are used under the
  // message-log lock.
  MessageLogLock lock(messageLogMutex());
  // A check that fails while the report is being logged (say, while the first report makes the
  // manager and its settings) is dropped rather than reported into itself without end.
  static thread_local bool sReporting = false;
  if (sReporting)
  {
    return;
  }
  struct Reporting
  {
    Reporting() { sReporting = true; }
    ~Reporting() { sReporting = false; }
  } reporting;
  if (sManagerUnderConstruction)
  {
    return;
  }

  MessageLogMgr* manager = Service<MessageLogMgr>().get();
  if (manager == nullptr)
  {
    return;
  }
  MessageLog* log = manager->getLog();
  if (log == nullptr)
  {
    return;
  }
  kvMessage* message = log->createMessage(report.action, report.component, report.key, false, true);
  if (message == nullptr)
  {
    return;
  }
  for (const VerificationProperty& property : report.properties)
  {
    if (property.isText)
    {
      message->addProperty(property.name, property.text);
    }
    else
    {
      message->addProperty(property.name, property.number);
    }
  }
}

// Installed when the library is loaded, so that soft checks reach the log from the start.
const bool sHookInstalled = (MessageLogMgrImp::installVerificationHook(), true);
} // namespace

void MessageLogMgrImp::installVerificationHook()
{
  VerificationHooks::setLogHook(&logVerification);
}

MessageLogMgrImp* MessageLogMgrImp::instance()
{
  MessageLogLock lock(messageLogMutex());
  return ServiceSingleton::instance(spInstance, mDestroyed,
                                    "Attempting to use MessageLogMgr after destroying it.",
                                    [] { return new MessageLogMgrImp; });
}

void MessageLogMgrImp::destroy()
{
  MessageLogLock lock(messageLogMutex());
  ServiceSingleton::destroy(spInstance, mDestroyed,
                            "Attempting to destroy MessageLogMgr after destroying it.");
}

MessageLogMgrImp::MessageLogMgrImp() : mpJournal(nullptr)
{
  MessageLogLock lock(messageLogMutex());
  (void)sHookInstalled;
  struct UnderConstruction
  {
    UnderConstruction() { sManagerUnderConstruction = true; }
    ~UnderConstruction() { sManagerUnderConstruction = false; }
  } underConstruction;
  mPath = directorySetting("FileLocations/MessageLogPath");
  if (mPath.empty())
  {
    mPath = directorySetting("FileLocations/TempPath");
  }
  if (mPath.empty())
  {
    // Without a configured folder the journal and the logs go to the user's temporary folder
    // (TMPDIR or its default), never to the root of the file system.
    mPath = QDir::tempPath().toStdString();
  }

  mpJournal = new QTemporaryFile(QString::fromStdString(mPath) + "/journ");
  if (mpJournal->open())
  {
    // Qt may keep a temporary file nameless until its name is asked for; the journal must be
    // found in its folder.
    const QString journal = mpJournal->fileName();
    // Only its owner may read or write the journal.
    mpJournal->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // By its absolute name: the process may change its current folder meanwhile.
    removeJournalWhenTheProcessEnds(QFileInfo(journal).absoluteFilePath());
  }

  createLog(sessionName());
}

MessageLogMgrImp::~MessageLogMgrImp()
{
  MessageLogLock lock(messageLogMutex());
  notify(Subject::signalDeleted(), boost::any());
  clear();
  if (mpJournal != nullptr)
  {
    mpJournal->close();
    mpJournal->remove();
    removeJournalWhenTheProcessEnds(QString());
    delete mpJournal;
    mpJournal = nullptr;
  }
}

std::string MessageLogMgrImp::getObjectType() const
{
  static const std::string sType("MessageLogMgrImp");
  return sType;
}

bool MessageLogMgrImp::isKindOf(const std::string& className) const
{
  return className == getObjectType() || className == "MessageLogMgr";
}

bool MessageLogMgrImp::attach(const std::string& signal, const Slot& slot)
{
  MessageLogLock lock(messageLogMutex());
  return SubjectImp::attach(signal, slot);
}

bool MessageLogMgrImp::detach(const std::string& signal, const Slot& slot)
{
  MessageLogLock lock(messageLogMutex());
  return SubjectImp::detach(signal, slot);
}

bool MessageLogMgrImp::signalsEnabled() const
{
  MessageLogLock lock(messageLogMutex());
  return SubjectImp::signalsEnabled();
}

void MessageLogMgrImp::enableSignals(bool enabled)
{
  MessageLogLock lock(messageLogMutex());
  SubjectImp::enableSignals(enabled);
}

void MessageLogMgrImp::setPath(const std::string& path)
{
  MessageLogLock lock(messageLogMutex());
  if (path.empty() || path == mPath)
  {
    return;
  }
  mPath = path;
  notify(MessageLogMgr::signalLogPathChanged(), boost::any(mPath));
}

MessageLog* MessageLogMgrImp::createLog(const std::string& logName)
{
  MessageLogLock lock(messageLogMutex());
  if (getLog(logName) != nullptr)
  {
    return nullptr;
  }
  MessageLogAdapter* log = new MessageLogAdapter(logName.c_str(), mPath.c_str(), mpJournal);
  // Only the empty name can be registered already here (getLog never finds it); such a further
  // log is handed out unregistered.
  if (!mLogs.emplace(logName, log).second)
  {
    mUnregistered.push_back(log);
  }
  notify(MessageLogMgr::signalLogAdded(), boost::any(static_cast<MessageLog*>(log)));
  return log;
}

MessageLog* MessageLogMgrImp::getLog(const std::string& logName) const
{
  MessageLogLock lock(messageLogMutex());
  if (logName.empty())
  {
    return nullptr;
  }
  auto found = mLogs.find(logName);
  return found != mLogs.end() ? found->second : nullptr;
}

MessageLog* MessageLogMgrImp::getLog() const
{
  MessageLogLock lock(messageLogMutex());
  return getLog(sessionName());
}

std::vector<MessageLog*> MessageLogMgrImp::getLogs() const
{
  MessageLogLock lock(messageLogMutex());
  std::vector<MessageLog*> logs;
  for (const auto& entry : mLogs)
  {
    if (entry.second != nullptr)
    {
      logs.push_back(entry.second);
    }
  }
  return logs;
}

void MessageLogMgrImp::clear()
{
  MessageLogLock lock(messageLogMutex());
  while (!mLogs.empty())
  {
    auto first = mLogs.begin();
    MessageLog* log = first->second;
    mLogs.erase(first);
    notify(MessageLogMgr::signalLogRemoved(), boost::any(log));
    if (MessageLogAdapter* adapter = dynamic_cast<MessageLogAdapter*>(log))
    {
      delete adapter;
    }
  }
  std::vector<MessageLog*> unregistered;
  unregistered.swap(mUnregistered);
  for (MessageLog* log : unregistered)
  {
    notify(MessageLogMgr::signalLogRemoved(), boost::any(log));
    delete dynamic_cast<MessageLogAdapter*>(log);
  }
}

const std::string& MessageLogMgrImp::getPath() const
{
  MessageLogLock lock(messageLogMutex());
  return mPath;
}

std::string MessageLogMgrImp::getJournalFileName() const
{
  MessageLogLock lock(messageLogMutex());
  return mpJournal != nullptr ? mpJournal->fileName().toStdString() : std::string();
}
