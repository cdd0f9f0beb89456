#include "MessageAdapter.h"

#include <boost/any.hpp>

MessageAdapter::MessageAdapter(const std::string& action, const std::string& component, const std::string& key,
                               DateTime* timestamp, Step* parent)
  : MessageImp(action, component, key, timestamp, parent)
{
}

MessageAdapter::~MessageAdapter()
{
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
  return MessageImp::isKindOf(className);
}

bool MessageAdapter::attach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::attach(signal, slot);
}

bool MessageAdapter::detach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::detach(signal, slot);
}

bool MessageAdapter::signalsEnabled() const
{
  return SubjectImp::signalsEnabled();
}

void MessageAdapter::enableSignals(bool enabled)
{
  SubjectImp::enableSignals(enabled);
}

bool MessageAdapter::addProperty(const std::string& name, const char* value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, char value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, unsigned char value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, short value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, unsigned short value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, int value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, unsigned int value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, long value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, unsigned long value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, Int64 value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, UInt64 value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, float value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, double value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::string& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const Filename* value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const DateTime* value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<char>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<unsigned char>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<short>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<unsigned short>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<int>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<unsigned int>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<long>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<unsigned long>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<Int64>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<UInt64>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<float>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<double>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<bool>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<std::string>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addProperty(const std::string& name, const std::vector<const Filename*>& value)
{
  return MessageImp::addProperty(name, value);
}

bool MessageAdapter::addBooleanProperty(const std::string& name, bool value)
{
  return MessageImp::addBooleanProperty(name, value);
}

bool MessageAdapter::finalize()
{
  return MessageImp::finalize();
}

bool MessageAdapter::isFinalized() const
{
  return MessageImp::isFinalized();
}

std::string MessageAdapter::getComponent() const
{
  return MessageImp::getComponent();
}

std::string MessageAdapter::getKey() const
{
  return MessageImp::getKey();
}

const DynamicObject* MessageAdapter::getProperties() const
{
  return MessageImp::getProperties();
}

std::string MessageAdapter::getAction() const
{
  return MessageImp::getAction();
}

std::string MessageAdapter::propertyToString(const std::string& type, void* value) const
{
  return MessageImp::propertyToString(type, value);
}

std::string MessageAdapter::getStringId()
{
  return MessageImp::getStringId();
}

void MessageAdapter::serializeDate(std::string& date, std::string& time) const
{
  MessageImp::serializeDate(date, time);
}
