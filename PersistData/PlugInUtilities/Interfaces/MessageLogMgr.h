#pragma once

#include <string>

class MessageLog;

// The manager of the message logs, reached through Service<MessageLogMgr>.
class MessageLogMgr
{
public:
  // The current log, or null.
  virtual MessageLog* getLog() const = 0;
  // The log of that name, or null (also for an empty name).
  virtual MessageLog* getLog(const std::string& name) const = 0;
  // A new log of that name, or null when one exists already.
  virtual MessageLog* createLog(const std::string& name) = 0;

protected:
  virtual ~MessageLogMgr() {}
};
