#pragma once

#include "NumChain.h"
#include "Slot.h"
#include "Step.h"
#include "Subject.h"
#include "kvMessage.h"

#include <boost/any.hpp>

#include <string>

// What a log and a step both do with the messages they make: number them and follow their events.
namespace MessageChildren
{
// A new id chain: the parent's numbers followed by number (just number without a parent).
inline NumChain* childId(const NumChain* parentId, int number)
{
  NumChain* first = nullptr;
  NumChain** next = &first;
  for (const NumChain* link = parentId; link != nullptr; link = link->next)
  {
    *next = new NumChain(link->value);
    next = &(*next)->next;
  }
  *next = new NumChain(number);
  return first;
}

// Attaches the observer's handlers to the message's own signals and, for a step, to the events
// that the step relays from its children.
template <typename T>
void follow(kvMessage* message, T* observer,
            void (T::*added)(Subject&, const std::string&, const boost::any&),
            void (T::*modified)(Subject&, const std::string&, const boost::any&),
            void (T::*hidden)(Subject&, const std::string&, const boost::any&),
            void (T::*deleted)(Subject&, const std::string&, const boost::any&),
            void (T::*detached)(Subject&, const std::string&, const boost::any&))
{
  message->attach(kvMessage::signalMessageModified(), Slot(observer, modified));
  message->attach(kvMessage::signalHidden(), Slot(observer, hidden));
  message->attach(Subject::signalDeleted(), Slot(observer, deleted));
  if (dynamic_cast<Step*>(message) != nullptr)
  {
    message->attach(Step::signalMessageAdded(), Slot(observer, added));
    message->attach(Step::signalMessageHidden(), Slot(observer, hidden));
    message->attach(Step::signalMessageDeleted(), Slot(observer, deleted));
    message->attach(Step::signalMessageDetached(), Slot(observer, detached));
  }
}

// "Subject::Deleted" carries no payload; the deleted message is named by its subject instead.
inline boost::any deletedPayload(Subject& subject, const boost::any& value)
{
  if (!value.empty())
  {
    return value;
  }
  return boost::any(dynamic_cast<kvMessage*>(&subject));
}
} // namespace MessageChildren
