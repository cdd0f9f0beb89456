#include "StepAdapter.h"

#include <boost/any.hpp>

StepAdapter::StepAdapter(const std::string& action, const std::string& component, const std::string& key,
                         DateTime* timestamp, Step* parent)
  : StepImp(action, component, key, timestamp, parent)
{
}

StepAdapter::~StepAdapter()
{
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

bool StepAdapter::attach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::attach(signal, slot);
}

bool StepAdapter::detach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::detach(signal, slot);
}

bool StepAdapter::signalsEnabled() const
{
  return SubjectImp::signalsEnabled();
}

void StepAdapter::enableSignals(bool enabled)
{
  SubjectImp::enableSignals(enabled);
}

bool StepAdapter::addProperty(const std::string& name, const char* value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, char value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, unsigned char value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, short value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, unsigned short value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, int value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, unsigned int value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, long value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, unsigned long value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, Int64 value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, UInt64 value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, float value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, double value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::string& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const Filename* value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const DateTime* value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<char>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<unsigned char>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<short>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<unsigned short>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<int>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<unsigned int>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<long>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<unsigned long>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<Int64>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<UInt64>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<float>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<double>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<bool>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<std::string>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addProperty(const std::string& name, const std::vector<const Filename*>& value)
{
  return MessageImp::addProperty(name, value);
}

bool StepAdapter::addBooleanProperty(const std::string& name, bool value)
{
  return MessageImp::addBooleanProperty(name, value);
}

bool StepAdapter::finalize()
{
  return StepImp::finalize();
}

bool StepAdapter::isFinalized() const
{
  return MessageImp::isFinalized();
}

std::string StepAdapter::getComponent() const
{
  return StepImp::getComponent();
}

std::string StepAdapter::getKey() const
{
  return StepImp::getKey();
}

const DynamicObject* StepAdapter::getProperties() const
{
  return MessageImp::getProperties();
}

std::string StepAdapter::getAction() const
{
  return MessageImp::getAction();
}

std::string StepAdapter::propertyToString(const std::string& type, void* value) const
{
  return MessageImp::propertyToString(type, value);
}

std::string StepAdapter::getStringId()
{
  return MessageImp::getStringId();
}

void StepAdapter::serializeDate(std::string& date, std::string& time) const
{
  MessageImp::serializeDate(date, time);
}

Step* StepAdapter::addStep(const std::string& action, const std::string& component,
                            const std::string& key, bool recurse)
{
  return StepImp::addStep(action, component, key, recurse);
}

kvMessage* StepAdapter::addMessage(const std::string& action, const std::string& component,
                                   const std::string& key, bool finalizeOnCreate, bool recurse)
{
  return StepImp::addMessage(action, component, key, finalizeOnCreate, recurse);
}

bool StepAdapter::finalize(Result result, const std::string& failureMessage)
{
  return StepImp::finalize(result, failureMessage);
}

const std::string& StepAdapter::getFailureMessage() const
{
  return StepImp::getFailureMessage();
}

kvMessage::Result StepAdapter::getResult() const
{
  return StepImp::getResult();
}

size_t StepAdapter::size() const
{
  return StepImp::size();
}

Step::iterator StepAdapter::begin()
{
  return StepImp::begin();
}

Step::const_iterator StepAdapter::begin() const
{
  return StepImp::begin();
}

Step::iterator StepAdapter::end()
{
  return StepImp::end();
}

Step::const_iterator StepAdapter::end() const
{
  return StepImp::end();
}

kvMessage* StepAdapter::operator[](size_t index)
{
  return StepImp::operator[](index);
}

const kvMessage* StepAdapter::operator[](size_t index) const
{
  return StepImp::operator[](index);
}
