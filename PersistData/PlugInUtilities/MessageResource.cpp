/*
 * Finds a message log by the given name, or by the session's name when none is given, and creates
 * the log if the lookup returns null.
 */
#include "MessageResource.h"

#include "MessageLogMgr.h"
#include "Service.h"
#include "SessionManager.h"

MessageLog* MessageObjects::findLog(const Args& args)
{
  std::string name = args.mLogName;
  if (name.empty())
  {
    if (SessionManager* session = Service<SessionManager>().get())
    {
      name = session->getName();
    }
  }
  // Still empty without a session manager or with an unnamed session.
  if (name.empty())
  {
    return nullptr;
  }
  MessageLogMgr* logs = Service<MessageLogMgr>().get();
  if (logs == nullptr)
  {
    return nullptr;
  }
  MessageLog* log = logs->getLog(name);
  if (log == nullptr)
  {
    log = logs->createLog(name);
  }
  return log;
}
