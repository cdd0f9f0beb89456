/*
 * Puts the message-log lock around the calls that reach a message or step record through its
 * interface. A call lands in an override here, which takes the lock, runs the function of the same
 * name in Imp and lets go of the lock on return, after the result has been built. The type queries
 * getObjectType and isKindOf are not forwarded, so the adapter supplies them.
 */
#pragma once

// The forwarding that a message and a step share: the kvMessage interface (Interface: kvMessage
// itself or Step) answered by the record behind it (Imp: MessageImp or StepImp), each call under
// the message-log lock. The adapters add their construction, their names and what is their own.

#include "MessageImp.h"
#include "kvMessage.h"

#include <string>
#include <vector>

// Interface and Imp are separate bases, so a function in Imp does not by itself implement the
// virtual of the same signature in Interface; the override here joins them. A pure virtual added
// to Interface needs a line here too, or the adapter stays abstract unless it implements it. The
// Imp:: prefix matters: without it the call would find this class's own override and recurse.
template <class Interface, class Imp>
class MessageForwarding : public Interface, public Imp
{
public:
  // Interface is built first, by its default constructor, then Imp with the arguments passed on
  // unchanged. The lock is not taken here.
  MessageForwarding(const std::string& action, const std::string& component,
                    const std::string& key, DateTime* timestamp, Step* parent)
    : Imp(action, component, key, timestamp, parent)
  {
  }

  // clang-format off
  bool attach(const std::string& signal, const Slot& slot) override { MessageLogLock lock(messageLogMutex()); return Imp::attach(signal, slot); }
  // Takes the same lock as attach, so the two cannot work on the record's slots at the same time.
  bool detach(const std::string& signal, const Slot& slot) override { MessageLogLock lock(messageLogMutex()); return Imp::detach(signal, slot); }
  // Reads take the lock too, as another thread may be changing the same state.
  bool signalsEnabled() const override { MessageLogLock lock(messageLogMutex()); return Imp::signalsEnabled(); }
  void enableSignals(bool enabled) override { MessageLogLock lock(messageLogMutex()); Imp::enableSignals(enabled); }
  // A string literal as value picks this overload, which is a better match than building a
  // std::string.
  bool addProperty(const std::string& name, const char* value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  // The small integer types have overloads of their own; without them such a value would be
  // promoted and reach the record as an int. A signed char has none and does become an int.
  bool addProperty(const std::string& name, char value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, unsigned char value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, short value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, unsigned short value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, int value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, unsigned int value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, long value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, unsigned long value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  // Int64 and UInt64 must be types distinct from the integers above, long and unsigned long
  // included: two overloads with the same parameter types would not compile.
  bool addProperty(const std::string& name, Int64 value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, UInt64 value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, float value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, double value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::string& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  // Filename and DateTime pointers stand beside const char*, so a bare nullptr is ambiguous and
  // does not compile; the argument needs a pointer type.
  bool addProperty(const std::string& name, const Filename* value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const DateTime* value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  // The vector overloads need the exact element type: a vector of short does not convert to a
  // vector of int.
  bool addProperty(const std::string& name, const std::vector<char>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<unsigned char>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<short>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<unsigned short>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<int>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<unsigned int>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<long>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<unsigned long>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<Int64>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<UInt64>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<float>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<double>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<bool>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  bool addProperty(const std::string& name, const std::vector<std::string>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  // The elements must be declared as pointers to const Filename; a vector of plain Filename
  // pointers is another type and does not convert.
  bool addProperty(const std::string& name, const std::vector<const Filename*>& value) override { MessageLogLock lock(messageLogMutex()); return Imp::addProperty(name, value); }
  // The separate name keeps bool apart: addProperty with true would promote it to int and choose
  // the int overload.
  bool addBooleanProperty(const std::string& name, bool value) override { MessageLogLock lock(messageLogMutex()); return Imp::addBooleanProperty(name, value); }
  // Shares the lock with addProperty, so a property call from another thread falls wholly before
  // or wholly after this one.
  bool finalize() override { MessageLogLock lock(messageLogMutex()); return Imp::finalize(); }
  bool isFinalized() const override { MessageLogLock lock(messageLogMutex()); return Imp::isFinalized(); }
  // Returned by value, so the string is made under the lock and stays valid whatever happens to
  // the message later.
  std::string getComponent() const override { MessageLogLock lock(messageLogMutex()); return Imp::getComponent(); }
  std::string getKey() const override { MessageLogLock lock(messageLogMutex()); return Imp::getKey(); }
  // Unlike the strings this is a pointer, so the lock covers fetching it and not what the caller
  // reads through it afterwards.
  const DynamicObject* getProperties() const override { MessageLogLock lock(messageLogMutex()); return Imp::getProperties(); }
  std::string getAction() const override { MessageLogLock lock(messageLogMutex()); return Imp::getAction(); }
  std::string propertyToString(const std::string& type, void* value) const override { MessageLogLock lock(messageLogMutex()); return Imp::propertyToString(type, value); }
  // Not const, unlike the other getters, so it cannot be called through a const message.
  std::string getStringId() override { MessageLogLock lock(messageLogMutex()); return Imp::getStringId(); }
  // Both strings are filled under one hold of the lock, so no other locked call can change the
  // message between them.
  void serializeDate(std::string& date, std::string& time) const override { MessageLogLock lock(messageLogMutex()); Imp::serializeDate(date, time); }
  // clang-format on
};
