#pragma once

#include "Subject.h"

#include <string>
#include <vector>

class MessageLog;

// The process-wide registry of named message logs, reached through Service<MessageLogMgr>.
// Every log shares one journal file; each log also writes a file of its own in the log
// directory (the setting "FileLocations/MessageLogPath", else "FileLocations/TempPath", else the
// user's temporary folder).
//
//   MessageLog* log = Service<MessageLogMgr>()->getLog();   // the current session's log
//
// The default log bears the session's name when the manager is made.
class MessageLogMgr : public Subject
{
public:
  ~MessageLogMgr() override {}

  // Logs created afterwards are written into this directory; empty or unchanged paths are
  // ignored.
  virtual void setPath(const std::string& path) = 0;
  // A new, registered log; null when a log of that name exists already.
  virtual MessageLog* createLog(const std::string& logName) = 0;
  // The registered log of exactly that name; null for an unknown or empty name.
  virtual MessageLog* getLog(const std::string& logName) const = 0;
  // The log named after the current session (never created here).
  virtual MessageLog* getLog() const = 0;
  // All logs in ascending name order.
  virtual std::vector<MessageLog*> getLogs() const = 0;

  static const std::string& signalLogAdded();       // "MessageLogMgr::LogAdded", MessageLog*
  static const std::string& signalLogRemoved();     // "MessageLogMgr::LogRemoved", MessageLog*
  static const std::string& signalLogPathChanged(); // "MessageLogMgr::LogPathChanged", std::string
};
