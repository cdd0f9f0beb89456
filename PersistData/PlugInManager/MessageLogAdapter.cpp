/*
 * Puts the lock around a message log: apart from construction and the type queries, each method
 * holds messageLogMutex() while it forwards to the base class. The calls name the base explicitly,
 * because an unqualified call would be virtual and come straight back here. The lock ends with the
 * call, so returned iterators and pointers are used outside it unless the caller holds the lock
 * too.
 */
#include "MessageLogAdapter.h"

#include "MessageImp.h"

#include <boost/any.hpp>

MessageLogAdapter::MessageLogAdapter(const char* logName, const char* path, QFile* journal)
  : MessageLogImp(logName, path, journal)
{
}

// The messages still exist when observers are told; ~MessageLogImp deletes them afterwards, under
// a lock of its own.
MessageLogAdapter::~MessageLogAdapter()
{
  MessageLogLock lock(messageLogMutex());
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
  MessageLogLock lock(messageLogMutex());
  return SubjectImp::attach(signal, slot);
}

bool MessageLogAdapter::detach(const std::string& signal, const Slot& slot)
{
  MessageLogLock lock(messageLogMutex());
  return SubjectImp::detach(signal, slot);
}

bool MessageLogAdapter::signalsEnabled() const
{
  MessageLogLock lock(messageLogMutex());
  return SubjectImp::signalsEnabled();
}

void MessageLogAdapter::enableSignals(bool enabled)
{
  MessageLogLock lock(messageLogMutex());
  SubjectImp::enableSignals(enabled);
}

// One lock spans choosing the place, adding the message and writing its entry, so entries from
// several threads do not mix.
kvMessage* MessageLogAdapter::createMessage(const std::string& action, const std::string& component,
                                            const std::string& key, bool finalizeOnCreate,
                                            bool recurse)
{
  MessageLogLock lock(messageLogMutex());
  return MessageLogImp::createMessage(action, component, key, finalizeOnCreate, recurse);
}

// The current step belongs to the log, not to a thread: messages from other threads also land in
// it. With recurse false the new step goes to the top and replaces the current one.
Step* MessageLogAdapter::createStep(const std::string& action, const std::string& component,
                                    const std::string& key, bool recurse)
{
  MessageLogLock lock(messageLogMutex());
  return MessageLogImp::createStep(action, component, key, recurse);
}

const std::string& MessageLogAdapter::getLogName() const
{
  MessageLogLock lock(messageLogMutex());
  return MessageLogImp::getLogName();
}

size_t MessageLogAdapter::size() const
{
  MessageLogLock lock(messageLogMutex());
  return MessageLogImp::size();
}

// Creating a top-level message or step may reallocate the list and invalidate iterators, hence the
// need to hold the lock for the whole walk.
MessageLog::iterator MessageLogAdapter::begin()
{
  MessageLogLock lock(messageLogMutex());
  return MessageLogImp::begin();
}

MessageLog::const_iterator MessageLogAdapter::begin() const
{
  MessageLogLock lock(messageLogMutex());
  return MessageLogImp::begin();
}

MessageLog::iterator MessageLogAdapter::end()
{
  MessageLogLock lock(messageLogMutex());
  return MessageLogImp::end();
}

MessageLog::const_iterator MessageLogAdapter::end() const
{
  MessageLogLock lock(messageLogMutex());
  return MessageLogImp::end();
}

// Unlike an iterator, the returned pointer survives growth of the list, which holds only pointers.
kvMessage* MessageLogAdapter::operator[](size_t index)
{
  MessageLogLock lock(messageLogMutex());
  return MessageLogImp::operator[](index);
}

const kvMessage* MessageLogAdapter::operator[](size_t index) const
{
  MessageLogLock lock(messageLogMutex());
  return MessageLogImp::operator[](index);
}
