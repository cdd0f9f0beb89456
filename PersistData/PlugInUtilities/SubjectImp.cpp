/*
 * Keeps a list of slots for each signal name and calls them when that signal is sent. SubjectImp
 * forwards attach, detach and notify to its SubjectImpPrivate once a cast shows that the object is
 * also a Subject. Attaching appends an entry, detaching first only empties it, and notifying walks
 * the list and then sends Subject::Modified, unless the signal was that one or Subject::Deleted.
 * Emptied entries are pruned only while their signal is off the delivery stack, so slots can
 * attach and detach in the middle of a call.
 */
#include "SubjectImp.h"

#include "DataVariant.h"
#include "Subject.h"
#include "SubjectImpPrivate.h"

#include <algorithm>

namespace
{
const char* const kSourceName = "PersistData/PlugInUtilities/SubjectImp";

void reportBadCast(const char* prefix, const std::string& signal, const boost::bad_any_cast& e,
                   unsigned int line)
{
  const std::string message = prefix + signal + "\n" + e.what();
  VariantDetail::reportVerification("false", kSourceName, line, message.c_str());
}

// A static list, so that the functions returning a reference have something lasting to refer to
// when there are no slots.
const std::list<SafeSlot>& noSlots()
{
  static const std::list<SafeSlot> theEmptyList;
  return theEmptyList;
}
} // namespace

const std::string& Subject::signalModified()
{
  static const std::string name("Subject::Modified");
  return name;
}

const std::string& Subject::signalDeleted()
{
  static const std::string name("Subject::Deleted");
  return name;
}

// ---------------------------------------------------------------------------------------------

SubjectImpPrivate::SubjectImpPrivate() : mSignalsEnabled(true), mAlive(std::make_shared<bool>(true))
{
}

// Copies of the flag held by a running notify or handed out by lifetime outlive this object and
// read false from here on.
SubjectImpPrivate::~SubjectImpPrivate()
{
  *mAlive = false;
}

bool SubjectImpPrivate::isDelivering(const std::string& signal) const
{
  return std::find(mDeliveryStack.begin(), mDeliveryStack.end(), signal) != mDeliveryStack.end();
}

bool SubjectImpPrivate::attach(Subject& subject, const std::string& signal, const Slot& slot)
{
  if (slot.isEmpty())
  {
    return false;
  }
  auto found = mSlots.find(signal);
  if (found != mSlots.end())
  {
    // A slot is held once per signal: a second attach of a matching one is refused with false.
    // Emptied entries don't count, so a slot can be attached again during the delivery in which it
    // was detached.
    for (const SafeSlot& entry : found->second)
    {
      if (!entry.isEmpty() && entry.getWrapper()->matches(*slot.getWrapper()))
      {
        return false;
      }
    }
  }
  std::list<SafeSlot>& slots = mSlots[signal];
  slots.push_back(SafeSlot(slot));
  // List nodes don't move when others are added or removed, so this address stays good until the
  // entry itself is removed; detachEntry resets it to null before that.
  SafeSlot& stored = slots.back();
  if (auto* safe = dynamic_cast<SafeSlot::SafeSlotWrapper*>(stored.getWrapper()))
  {
    if (SafeSlot** address = safe->entrySlotAddress())
    {
      *address = &stored;
    }
  }
  try
  {
    // Called after the entry is stored. A bad cast here is only reported: the slot stays attached
    // and the result is still true.
    slot.getWrapper()->callAttachMethod(subject, signal, slot);
  }
  catch (const boost::bad_any_cast& e)
  {
    reportBadCast("Bad cast while calling processing attached method for signal ", signal, e,
                  __LINE__);
  }
  return true;
}

bool SubjectImpPrivate::detachEntry(Subject& subject, const std::string& signal, SafeSlot& entry,
                                    bool callDetachMethod)
{
  if (auto* safe = dynamic_cast<SafeSlot::SafeSlotWrapper*>(entry.getWrapper()))
  {
    if (SafeSlot** address = safe->entrySlotAddress())
    {
      *address = nullptr;
    }
  }
  // The entry is emptied before its slot is told, so that a delivery that is running skips it
  // whatever the detach method does.
  Slot clone(entry);
  entry.clear();
  if (!callDetachMethod)
  {
    return true;
  }
  try
  {
    clone.getWrapper()->callDetachMethod(subject, signal, clone);
  }
  catch (const boost::bad_any_cast& e)
  {
    reportBadCast("Bad cast while calling processing detached method for signal ", signal, e,
                  __LINE__);
    return false;
  }
  return true;
}

bool SubjectImpPrivate::detach(Subject& subject, const std::string& signal, const Slot& slot)
{
  auto found = mSlots.find(signal);
  if (found == mSlots.end())
  {
    // A signal that never had a list counts as detached, while a list without a matching entry
    // gives false.
    return true;
  }
  std::list<SafeSlot>& slots = found->second;
  bool detached = false;
  // While the list is walked, a detach method that detaches in turn must not prune it.
  mDeliveryStack.push_back(signal);
  try
  {
    // An empty slot stands for all slots of the signal.
    if (slot.isEmpty())
    {
      bool callMethods = true;
      for (SafeSlot& entry : slots)
      {
        if (!entry.isEmpty())
        {
          // After one bad cast the remaining entries are still emptied, but their detach methods
          // are not called. With three slots and a bad cast in the second, the third gets false
          // and returns true, and the && keeps callMethods false.
          callMethods = detachEntry(subject, signal, entry, callMethods) && callMethods;
        }
      }
      detached = true;
    }
    else
    {
      for (SafeSlot& entry : slots)
      {
        if (!entry.isEmpty() && entry.getWrapper()->matches(*slot.getWrapper()))
        {
          detachEntry(subject, signal, entry, true);
          detached = true;
          break;
        }
      }
    }
  }
  catch (...)
  {
    mDeliveryStack.pop_back();
    throw;
  }
  // Must come before the pruning, which does nothing while the name is on the stack. If an outer
  // delivery of the same signal is running, its own copy of the name remains and the pruning is
  // left to it.
  mDeliveryStack.pop_back();
  removeEmptySlots(signal, slots);
  return detached;
}

void SubjectImpPrivate::notify(Subject& subject, const std::string& signal,
                               const std::string& reportName, const boost::any& data)
{
  if (signal.empty())
  {
    return;
  }
  // Subject::Deleted gets through even when signals are disabled.
  if (!mSignalsEnabled && signal != Subject::signalDeleted())
  {
    return;
  }
  auto found = mSlots.find(signal);
  if (found != mSlots.end())
  {
    std::list<SafeSlot>& slots = found->second;
    if (!slots.empty())
    {
      // A slot may destroy the subject (an observer of a parent object that drops the subtree
      // telling it of a change): from then on nothing of it is touched, the delivery ends.
      const std::shared_ptr<const bool> alive = mAlive;
      mDeliveryStack.push_back(signal);
      const size_t initialCount = slots.size();
      std::vector<Slot> called;
      called.reserve(initialCount);
      size_t index = 0;
      try
      {
        // Entries appended during the delivery are visited too; none is removed while the
        // signal is on the delivery stack, so the iterator stays valid.
        for (auto entry = slots.begin(); entry != slots.end(); ++entry, ++index)
        {
          Slot current(*entry);
          // Skips a late entry equal to one already visited. A slot that detaches and reattaches
          // itself when called turns a list of one into an empty entry and a new one at index 1;
          // without this test it would be called again and append without end.
          if (index >= initialCount &&
              std::find(called.begin(), called.end(), current) != called.end())
          {
            continue;
          }
          called.push_back(current);
          if (!current.isEmpty())
          {
            current.update(subject, signal, data);
            if (!*alive)
            {
              return;
            }
          }
        }
      }
      catch (const boost::bad_any_cast& e)
      {
        // The stack is a member, so it may be popped only if the subject survived the call.
        if (*alive)
        {
          mDeliveryStack.pop_back();
        }
        reportBadCast("Bad cast while calling processing signal ", reportName, e, __LINE__);
        // A bad cast ends the whole delivery: later slots are not called and Subject::Modified is
        // not sent.
        return;
      }
      catch (...)
      {
        if (*alive)
        {
          mDeliveryStack.pop_back();
        }
        throw;
      }
      mDeliveryStack.pop_back();
    }
    removeEmptySlots(signal, slots);
  }

  if (signal == Subject::signalModified() || signal == Subject::signalDeleted())
  {
    return;
  }
  // Recurses one level at most, since the test above returns for Subject::Modified. This runs even
  // when the first signal has no slots.
  notify(subject, Subject::signalModified(), reportName + " as " + Subject::signalModified(),
         data);
}

const std::list<SafeSlot>& SubjectImpPrivate::getSlots(const std::string& signal)
{
  if (signal.empty())
  {
    return noSlots();
  }
  auto found = mSlots.find(signal);
  if (found == mSlots.end())
  {
    return noSlots();
  }
  // Prunes first, so the caller normally sees no empty entries; during a delivery of this signal
  // they can still be there. The reference is to the live list, which later attach and detach
  // calls change.
  removeEmptySlots(signal, found->second);
  return found->second;
}

void SubjectImpPrivate::removeEmptySlots(const std::string& signal, std::list<SafeSlot>& slots)
{
  if (isDelivering(signal))
  {
    return;
  }
  slots.remove_if([](const SafeSlot& entry) { return entry.isEmpty(); });
}

void SubjectImpPrivate::enableSignals(bool enabled)
{
  mSignalsEnabled = enabled;
}

bool SubjectImpPrivate::signalsEnabled() const
{
  return mSignalsEnabled;
}

// ---------------------------------------------------------------------------------------------

SubjectImp::SubjectImp() : mpImpPrivate(new SubjectImpPrivate) {}

SubjectImp::~SubjectImp()
{
  delete mpImpPrivate;
}

// Null when the complete object is not also a Subject; callers then do nothing or return false or
// an empty list.
Subject* SubjectImp::subject()
{
  return dynamic_cast<Subject*>(this);
}

bool SubjectImp::attach(const std::string& signal, const Slot& slot)
{
  Subject* self = subject();
  return self != nullptr && mpImpPrivate->attach(*self, signal, slot);
}

bool SubjectImp::detach(const std::string& signal, const Slot& slot)
{
  Subject* self = subject();
  return self != nullptr && mpImpPrivate->detach(*self, signal, slot);
}

std::string SubjectImp::getObjectType() const
{
  return "SubjectImp";
}

bool SubjectImp::isKindOf(const std::string& className) const
{
  return className == getObjectType() || className == "Subject";
}

void SubjectImp::notify(const std::string& signal, const boost::any& data)
{
  if (Subject* self = subject())
  {
    // The name goes in twice because the second is the one shown in error reports, which the
    // forwarded Subject::Modified extends.
    mpImpPrivate->notify(*self, signal, signal, data);
  }
}

void SubjectImp::enableSignals(bool enabled)
{
  if (subject() != nullptr)
  {
    mpImpPrivate->enableSignals(enabled);
  }
}

bool SubjectImp::signalsEnabled() const
{
  // Repeats the cast because subject() is not const.
  if (dynamic_cast<const Subject*>(this) == nullptr)
  {
    return false;
  }
  return mpImpPrivate->signalsEnabled();
}

std::shared_ptr<const bool> SubjectImp::lifetime() const
{
  return mpImpPrivate->aliveFlag();
}

const std::list<SafeSlot>& SubjectImp::getSlots(const std::string& signal)
{
  if (subject() == nullptr)
  {
    return noSlots();
  }
  return mpImpPrivate->getSlots(signal);
}
