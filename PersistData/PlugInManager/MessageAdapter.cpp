/*
 * Completes the forwarded message with its type names and with the signal sent when it is
 * destroyed.
 */
#include "MessageAdapter.h"

#include <boost/any.hpp>

MessageAdapter::MessageAdapter(const std::string& action, const std::string& component, const std::string& key,
                               DateTime* timestamp, Step* parent)
  : MessageForwarding(action, component, key, timestamp, parent)
{
}

MessageAdapter::~MessageAdapter()
{
  // The lock ends with this body, before the base classes are destroyed.
  MessageLogLock lock(messageLogMutex());
  notify(Subject::signalDeleted(), boost::any());
}

std::string MessageAdapter::getObjectType() const
{
  static const std::string sType("MessageAdapter");
  return sType;
}

bool MessageAdapter::isKindOf(const std::string& className) const
{
  if (className == getObjectType() || className == "Message")
  {
    return true;
  }
  // The qualified call goes to the record's own answer instead of back into this override.
  return MessageImp::isKindOf(className);
}
