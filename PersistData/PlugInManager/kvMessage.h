#pragma once

#include "EnumWrapper.h"
#include "Int64.h"
#include "Serializable.h"
#include "Subject.h"

#include <string>
#include <vector>

class DateTime;
class DynamicObject;
class Filename;

// One entry of a message log: something the application did, named by an action, a component and
// a key, stamped with the time it was made and numbered by a dotted id (1, 3.1.2). It carries
// named, typed properties until it is finalized; finalizing freezes it.
//
//   kvMessage* message = log->createMessage("Import", "app", key);
//   message->addProperty("file", name);
//   message->finalize();
//
// Messages belong to their log (or step); their type name is "Message".
class kvMessage : public Serializable, public Subject
{
public:
  enum ResultEnum
  {
    Success = 0,
    Failure = 1,
    Abort = 2,
    Unresolved = 3
  };
  typedef EnumWrapper<ResultEnum> Result;

  ~kvMessage() override {}

  // Each stores a copy of the value under the name (replacing a property of that name) and
  // announces "Message::MessageModified"; false, with nothing stored, once finalized.
  virtual bool addProperty(const std::string& name, const char* value) = 0;
  virtual bool addProperty(const std::string& name, char value) = 0;
  virtual bool addProperty(const std::string& name, unsigned char value) = 0;
  virtual bool addProperty(const std::string& name, short value) = 0;
  virtual bool addProperty(const std::string& name, unsigned short value) = 0;
  virtual bool addProperty(const std::string& name, int value) = 0;
  virtual bool addProperty(const std::string& name, unsigned int value) = 0;
  virtual bool addProperty(const std::string& name, long value) = 0;
  virtual bool addProperty(const std::string& name, unsigned long value) = 0;
  virtual bool addProperty(const std::string& name, Int64 value) = 0;
  virtual bool addProperty(const std::string& name, UInt64 value) = 0;
  virtual bool addProperty(const std::string& name, float value) = 0;
  virtual bool addProperty(const std::string& name, double value) = 0;
  virtual bool addProperty(const std::string& name, const std::string& value) = 0;
  virtual bool addProperty(const std::string& name, const Filename* value) = 0;
  virtual bool addProperty(const std::string& name, const DateTime* value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<char>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<unsigned char>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<short>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<unsigned short>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<int>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<unsigned int>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<long>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<unsigned long>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<Int64>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<UInt64>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<float>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<double>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<bool>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<std::string>& value) = 0;
  virtual bool addProperty(const std::string& name, const std::vector<const Filename*>& value) = 0;
  // A bool of its own name, so that it is not taken by one of the integer overloads.
  virtual bool addBooleanProperty(const std::string& name, bool value) = 0;

  // Freezes the message and announces "Message::Hidden"; false when it was finalized already.
  virtual bool finalize() = 0;
  virtual bool isFinalized() const = 0;
  virtual std::string getComponent() const = 0;
  virtual std::string getKey() const = 0;
  virtual const DynamicObject* getProperties() const = 0;
  virtual std::string getAction() const = 0;
  // The value at the address as text, for the type name given ("int", "vector<double>", ...);
  // empty for a type name without a text form.
  virtual std::string propertyToString(const std::string& type, void* value) const = 0;
  // The dotted id, such as 1 or 3.1.2.
  virtual std::string getStringId() = 0;
  // The time stamp in UTC as "05 Mar 2024" and "14:03:07 UTC".
  virtual void serializeDate(std::string& date, std::string& time) const = 0;

  static const std::string& signalMessageModified(); // "Message::MessageModified"
  static const std::string& signalHidden();          // "Message::Hidden"
};
