#include "MessageLogAdapter.h"

#include <boost/any.hpp>

MessageLogAdapter::MessageLogAdapter(const char* logName, const char* path, QFile* journal)
  : MessageLogImp(logName, path, journal)
{
}

MessageLogAdapter::~MessageLogAdapter()
{
  notify(Subject::signalDeleted(), boost::any());
}

std::string MessageLogAdapter::getObjectType() const
{
  static const std::string sType("MessageLogAdapter");
  return sType;
}

bool MessageLogAdapter::isKindOf(const std::string& className) const
{
  if (className == getObjectType() || className == "MessageLog")
  {
    return true;
  }
  return MessageLogImp::isKindOf(className);
}

bool MessageLogAdapter::attach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::attach(signal, slot);
}

bool MessageLogAdapter::detach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::detach(signal, slot);
}

bool MessageLogAdapter::signalsEnabled() const
{
  return SubjectImp::signalsEnabled();
}

void MessageLogAdapter::enableSignals(bool enabled)
{
  SubjectImp::enableSignals(enabled);
}

kvMessage* MessageLogAdapter::createMessage(const std::string& action, const std::string& component,
                                            const std::string& key, bool finalizeOnCreate,
                                            bool recurse)
{
  return MessageLogImp::createMessage(action, component, key, finalizeOnCreate, recurse);
}

Step* MessageLogAdapter::createStep(const std::string& action, const std::string& component,
                                    const std::string& key, bool recurse)
{
  return MessageLogImp::createStep(action, component, key, recurse);
}

const std::string& MessageLogAdapter::getLogName() const
{
  return MessageLogImp::getLogName();
}

size_t MessageLogAdapter::size() const
{
  return MessageLogImp::size();
}

MessageLog::iterator MessageLogAdapter::begin()
{
  return MessageLogImp::begin();
}

MessageLog::const_iterator MessageLogAdapter::begin() const
{
  return MessageLogImp::begin();
}

MessageLog::iterator MessageLogAdapter::end()
{
  return MessageLogImp::end();
}

MessageLog::const_iterator MessageLogAdapter::end() const
{
  return MessageLogImp::end();
}

kvMessage* MessageLogAdapter::operator[](size_t index)
{
  return MessageLogImp::operator[](index);
}

const kvMessage* MessageLogAdapter::operator[](size_t index) const
{
  return MessageLogImp::operator[](index);
}
