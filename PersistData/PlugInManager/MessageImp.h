#pragma once

#include "Int64.h"
#include "Serializable.h"
#include "SubjectImp.h"

#include <mutex>
#include <string>
#include <vector>

class DateTime;
class DynamicObject;
class Filename;
class NumChain;
class Step;
class kvMessage;

// The one lock of the message logs: every operation of the log manager, its logs, their steps
// and their messages holds it (observers are told while it is held), so that they may be used
// from several threads at once. Hold it too while walking a log or a step with iterators, or
// while reading a message's properties, when other threads may write meanwhile.
std::recursive_mutex& messageLogMutex();

using MessageLogLock = std::lock_guard<std::recursive_mutex>;

// The state and behaviour of a message; the objects that exist are MessageAdapter (and, through
// StepImp, StepAdapter).
class MessageImp : public SubjectImp, public Serializable
{
public:
  // Takes ownership of timestamp; without one the message is stamped with the current time.
  // The parent is only referred to.
  MessageImp(const std::string& action, const std::string& component, const std::string& key,
             DateTime* timestamp, const Step* parent);
  ~MessageImp() override;

  MessageImp(const MessageImp&) = delete;
  MessageImp& operator=(const MessageImp&) = delete;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;

  virtual bool addProperty(const std::string& name, const char* value);
  virtual bool addProperty(const std::string& name, char value);
  virtual bool addProperty(const std::string& name, unsigned char value);
  virtual bool addProperty(const std::string& name, short value);
  virtual bool addProperty(const std::string& name, unsigned short value);
  virtual bool addProperty(const std::string& name, int value);
  virtual bool addProperty(const std::string& name, unsigned int value);
  virtual bool addProperty(const std::string& name, long value);
  virtual bool addProperty(const std::string& name, unsigned long value);
  virtual bool addProperty(const std::string& name, Int64 value);
  virtual bool addProperty(const std::string& name, UInt64 value);
  virtual bool addProperty(const std::string& name, float value);
  virtual bool addProperty(const std::string& name, double value);
  virtual bool addProperty(const std::string& name, const std::string& value);
  virtual bool addProperty(const std::string& name, const Filename* value);
  virtual bool addProperty(const std::string& name, const DateTime* value);
  virtual bool addProperty(const std::string& name, const std::vector<char>& value);
  virtual bool addProperty(const std::string& name, const std::vector<unsigned char>& value);
  virtual bool addProperty(const std::string& name, const std::vector<short>& value);
  virtual bool addProperty(const std::string& name, const std::vector<unsigned short>& value);
  virtual bool addProperty(const std::string& name, const std::vector<int>& value);
  virtual bool addProperty(const std::string& name, const std::vector<unsigned int>& value);
  virtual bool addProperty(const std::string& name, const std::vector<long>& value);
  virtual bool addProperty(const std::string& name, const std::vector<unsigned long>& value);
  virtual bool addProperty(const std::string& name, const std::vector<Int64>& value);
  virtual bool addProperty(const std::string& name, const std::vector<UInt64>& value);
  virtual bool addProperty(const std::string& name, const std::vector<float>& value);
  virtual bool addProperty(const std::string& name, const std::vector<double>& value);
  virtual bool addProperty(const std::string& name, const std::vector<bool>& value);
  virtual bool addProperty(const std::string& name, const std::vector<std::string>& value);
  virtual bool addProperty(const std::string& name, const std::vector<const Filename*>& value);
  virtual bool addBooleanProperty(const std::string& name, bool value);

  virtual bool finalize();
  virtual bool isFinalized() const;
  virtual std::string getComponent() const;
  virtual std::string getKey() const;
  virtual const DynamicObject* getProperties() const = 0;
  virtual std::string getAction() const;
  virtual std::string propertyToString(const std::string& type, void* value) const;
  virtual std::string getStringId();
  virtual void serializeDate(std::string& date, std::string& time) const;

  NumChain* getId() const;
  // Replaces (and deletes) the id chain.
  void setId(NumChain* id);
  const Step* getParent() const;

protected:
  // The interface pointer of the object this record belongs to (null for a bare record).
  kvMessage* selfMessage();

private:
  template <typename T>
  bool storeProperty(const std::string& name, const T& value);

  DateTime* mpTimestamp;
  bool mFinalized;
  std::string mAction;
  std::string mComponent;
  std::string mKey;
  NumChain* mpId;

protected:
  DynamicObject* mpProperties;

private:
  const Step* mpParent;
};
