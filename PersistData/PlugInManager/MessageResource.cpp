#include "MessageResource.h"

#include "MessageLog.h"
#include "MessageLogMgr.h"
#include "MessageLogMgrImp.h"
#include "Service.h"
#include "Step.h"
#include "StepResource.h"
#include "kvMessage.h"

std::string MessageObject::resolveLogName(const std::string& logName)
{
  if (!logName.empty())
  {
    return logName;
  }
  return MessageLogMgrImp::sessionName();
}

MessageObject::Obtained::operator Step*() const
{
  return dynamic_cast<Step*>(mpMessage);
}

MessageObject::Obtained MessageObject::obtainResource(const Args& args) const
{
  return Obtained{obtainMessage(args)};
}

kvMessage* MessageObject::obtainMessage(const Args& args)
{
  if (args.mLogName.empty())
  {
    return nullptr;
  }
  MessageLogMgr* manager = Service<MessageLogMgr>().get();
  if (manager == nullptr)
  {
    return nullptr;
  }
  MessageLog* log = manager->getLog(args.mLogName);
  if (log == nullptr)
  {
    log = manager->createLog(args.mLogName);
  }
  if (log == nullptr)
  {
    return nullptr;
  }
  if (args.mStep)
  {
    return log->createStep(args.mAction, args.mComponent, args.mKey, true);
  }
  return log->createMessage(args.mAction, args.mComponent, args.mKey, false, true);
}

void MessageObject::releaseResource(const Args& args, kvMessage* message) const
{
  if (!args.mStep)
  {
    return;
  }
  // A step that the caller did not finalize ended some other way than success.
  Step* step = dynamic_cast<Step*>(message);
  if (step == nullptr)
  {
    return;
  }
  try
  {
    step->finalize(kvMessage::Result(kvMessage::Failure), args.mFailureMessage);
  }
  catch (...)
  {
    // An observer of the step failed; the step is closed all the same, and an exception must
    // not leave a holder's destructor.
  }
}

MessageResource::MessageResource(std::string action, std::string component, std::string key,
                                 std::string logName)
  : kvResource<kvMessage, MessageObject>(
      args(std::move(action), std::move(component), std::move(key), std::move(logName)))
{
}

MessageObject::Args MessageResource::args(std::string action, std::string component,
                                          std::string key, std::string logName)
{
  MessageObject::Args result;
  result.mLogName = MessageObject::resolveLogName(logName);
  result.mAction = std::move(action);
  result.mComponent = std::move(component);
  result.mKey = std::move(key);
  result.mStep = false;
  return result;
}

StepResource::StepResource(std::string action, std::string component, std::string key,
                           std::string failureMessage, std::string logName)
  : kvResource<Step, MessageObject>(args(std::move(action), std::move(component), std::move(key),
                                         std::move(failureMessage), std::move(logName)))
{
}

MessageObject::Args StepResource::args(std::string action, std::string component, std::string key,
                                       std::string failureMessage, std::string logName)
{
  MessageObject::Args result;
  result.mLogName = MessageObject::resolveLogName(logName);
  result.mAction = std::move(action);
  result.mFailureMessage = std::move(failureMessage);
  result.mComponent = std::move(component);
  result.mKey = std::move(key);
  result.mStep = true;
  return result;
}
