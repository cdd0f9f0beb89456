#include "StepAdapter.h"

#include <boost/any.hpp>

StepAdapter::StepAdapter(const std::string& action, const std::string& component, const std::string& key,
                         DateTime* timestamp, Step* parent)
  : MessageForwarding(action, component, key, timestamp, parent)
{
}

StepAdapter::~StepAdapter()
{
  MessageLogLock lock(messageLogMutex());
  notify(Subject::signalDeleted(), boost::any());
}

std::string StepAdapter::getObjectType() const
{
  static const std::string sType("StepAdapter");
  return sType;
}

bool StepAdapter::isKindOf(const std::string& className) const
{
  if (className == getObjectType() || className == "Step")
  {
    return true;
  }
  return MessageImp::isKindOf(className);
}

Step* StepAdapter::addStep(const std::string& action, const std::string& component,
                            const std::string& key, bool recurse)
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::addStep(action, component, key, recurse);
}

kvMessage* StepAdapter::addMessage(const std::string& action, const std::string& component,
                                   const std::string& key, bool finalizeOnCreate, bool recurse)
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::addMessage(action, component, key, finalizeOnCreate, recurse);
}

bool StepAdapter::finalize(Result result, const std::string& failureMessage)
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::finalize(result, failureMessage);
}

const std::string& StepAdapter::getFailureMessage() const
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::getFailureMessage();
}

kvMessage::Result StepAdapter::getResult() const
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::getResult();
}

size_t StepAdapter::size() const
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::size();
}

Step::iterator StepAdapter::begin()
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::begin();
}

Step::const_iterator StepAdapter::begin() const
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::begin();
}

Step::iterator StepAdapter::end()
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::end();
}

Step::const_iterator StepAdapter::end() const
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::end();
}

kvMessage* StepAdapter::operator[](size_t index)
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::operator[](index);
}

const kvMessage* StepAdapter::operator[](size_t index) const
{
  MessageLogLock lock(messageLogMutex());
  return StepImp::operator[](index);
}
