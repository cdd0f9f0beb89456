/*
 * Keeps the state behind a message: its texts, a timestamp, an id chain and a set of named
 * properties. The addProperty overloads all end in storeProperty, which stores the value and then
 * signals the change, until finalize() closes the message to further properties. For display,
 * propertyToString goes the other way and turns a type name plus an untyped pointer into text.
 * Apart from the destructor, no method of the class takes messageLogMutex() itself, so a caller
 * that shares messages between threads has to hold it.
 */
#include "MessageImp.h"

#include "AppAssert.h"
#include "DataVariant.h"
#include "DateTime.h"
#include "DateTimeImp.h"
#include "DynamicObject.h"
#include "DynamicObjectAdapter.h"
#include "Filename.h"
#include "MessagePropertyTypes.h"
#include "NumChain.h"
#include "Step.h"
#include "kvMessage.h"

#include <boost/any.hpp>

#include <locale>
#include <sstream>

const std::string& kvMessage::signalMessageModified()
{
  static const std::string sName("Message::MessageModified");
  return sName;
}

const std::string& kvMessage::signalHidden()
{
  static const std::string sName("Message::Hidden");
  return sName;
}

// Recursive because one thread takes it again while holding it: ~MessageLogImp locks it and then
// deletes its messages, and ~MessageImp locks it once more. A plain mutex would deadlock there.
std::recursive_mutex& messageLogMutex()
{
  static std::recursive_mutex sMutex;
  return sMutex;
}

MessageImp::MessageImp(const std::string& action, const std::string& component,
                       const std::string& key, DateTime* timestamp, const Step* parent)
  : mpTimestamp(timestamp), mFinalized(false), mAction(action), mComponent(component), mKey(key),
    mpId(new NumChain), mpProperties(nullptr), mpParent(parent)
{
  if (mpTimestamp == nullptr)
  {
    mpTimestamp = new DateTimeImp;
    mpTimestamp->setToCurrentTime();
  }
  // A provisional id, so that the message has one from the start. MessageLogImp::adopt replaces it
  // through setId with the message's place in the log.
  mpId->value = 1;
  mpProperties = new DynamicObjectAdapter;
  if (mpProperties == nullptr)
  {
    AppAssert("mpProperties != __null", "PersistData/Utilities/MessageLogImp", 393);
  }
}

// The parent is not deleted, as it is only referred to. The id deleted here is the one last given
// to setId.
MessageImp::~MessageImp()
{
  MessageLogLock lock(messageLogMutex());
  delete mpTimestamp;
  delete mpId;
  delete mpProperties;
}

std::string MessageImp::getObjectType() const
{
  static const std::string sType("MessageImp");
  return sType;
}

// getObjectType() is virtual, so the first comparison uses the name reported by the derived class
// when it overrides that method.
bool MessageImp::isKindOf(const std::string& className) const
{
  return className == getObjectType() || className == "Message";
}

kvMessage* MessageImp::selfMessage()
{
  // A cast across to a sibling base, as MessageImp itself does not derive from kvMessage. It also
  // gives null while the MessageImp constructor or destructor runs, because the object then counts
  // as a bare MessageImp.
  return dynamic_cast<kvMessage*>(this);
}

template <typename T>
bool MessageImp::storeProperty(const std::string& name, const T& value)
{
  // A refused property changes nothing and sends no signal; the caller learns of it only from the
  // result.
  if (mFinalized)
  {
    return false;
  }
  DataVariant variant(value);
  mpProperties->adoptAttribute(name, variant);
  // Sent after storing, because the log's handler counts the attributes for its entry: with three
  // stored, the id in the line is followed by ".3". The payload must be exactly a kvMessage*,
  // since the handlers read it with any_cast<kvMessage*>, which throws for another pointer type
  // such as MessageImp*.
  notify(kvMessage::signalMessageModified(), boost::any(selfMessage()));
  return true;
}

// Goes through the std::string overload, so the characters are copied and the caller's buffer need
// not outlive the call.
bool MessageImp::addProperty(const std::string& name, const char* value)
{
  // A null text throws std::logic_error here, before anything is stored.
  return addProperty(name, std::string(value));
}

// The object pointed to is stored, not the pointer. Null is refused without a signal.
bool MessageImp::addProperty(const std::string& name, const Filename* value)
{
  if (value == nullptr)
  {
    return false;
  }
  return storeProperty(name, *value);
}

bool MessageImp::addProperty(const std::string& name, const DateTime* value)
{
  if (value == nullptr)
  {
    return false;
  }
  return storeProperty(name, *value);
}

// Writes out the overloads that need no null check or conversion. T is pasted in as it stands, so
// strings and vectors are passed by const reference; storeProperty then deduces the plain type.
#define KV_DEFINE_ADD_PROPERTY(T)                                                                \
  bool MessageImp::addProperty(const std::string& name, T value)                                 \
  {                                                                                              \
    return storeProperty(name, value);                                                           \
  }
KV_DEFINE_ADD_PROPERTY(char)
KV_DEFINE_ADD_PROPERTY(unsigned char)
KV_DEFINE_ADD_PROPERTY(short)
KV_DEFINE_ADD_PROPERTY(unsigned short)
KV_DEFINE_ADD_PROPERTY(int)
KV_DEFINE_ADD_PROPERTY(unsigned int)
KV_DEFINE_ADD_PROPERTY(long)
KV_DEFINE_ADD_PROPERTY(unsigned long)
KV_DEFINE_ADD_PROPERTY(Int64)
KV_DEFINE_ADD_PROPERTY(UInt64)
KV_DEFINE_ADD_PROPERTY(float)
KV_DEFINE_ADD_PROPERTY(double)
KV_DEFINE_ADD_PROPERTY(const std::string&)
KV_DEFINE_ADD_PROPERTY(const std::vector<char>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<unsigned char>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<short>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<unsigned short>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<int>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<unsigned int>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<long>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<unsigned long>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<Int64>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<UInt64>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<float>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<double>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<bool>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<std::string>&)
KV_DEFINE_ADD_PROPERTY(const std::vector<const Filename*>&)
#undef KV_DEFINE_ADD_PROPERTY

bool MessageImp::addBooleanProperty(const std::string& name, bool value)
{
  // Needs a name of its own: addProperty has no bool overload, so a bool passed there would be
  // promoted to int and stored as an int.
  return storeProperty(name, value);
}

bool MessageImp::finalize()
{
  if (mFinalized)
  {
    return false;
  }
  // Set before the signal, so observers already see a finalized message and cannot add properties
  // to it. Nothing in this class clears the flag, so the signal goes out at most once per message.
  mFinalized = true;
  notify(kvMessage::signalHidden(), boost::any(selfMessage()));
  return true;
}

bool MessageImp::isFinalized() const
{
  return mFinalized;
}

std::string MessageImp::getComponent() const
{
  return mComponent;
}

std::string MessageImp::getKey() const
{
  return mKey;
}

// Pure virtual in the class but defined here, so a derived class must override it and may call
// this body. The set remains owned by the message.
const DynamicObject* MessageImp::getProperties() const
{
  return mpProperties;
}

std::string MessageImp::getAction() const
{
  return mAction;
}

namespace
{
// Property texts are the same whatever the user's locale: no decimal comma, no digit grouping.
void useClassicNumbers(std::ostringstream& text)
{
  text.imbue(std::locale::classic());
}

// The cast is unchecked: value must really point to a std::vector<T>. Items are separated by one
// blank with none at the end, so 3 and 5 give "3 5" and an empty vector gives an empty text.
template <typename T, typename Show>
std::string joinVector(const void* value, Show show)
{
  const std::vector<T>& items = *static_cast<const std::vector<T>*>(value);
  std::ostringstream text;
  useClassicNumbers(text);
  bool first = true;
  for (const auto& item : items)
  {
    if (!first)
    {
      text << ' ';
    }
    first = false;
    show(text, item);
  }
  return text.str();
}

template <typename T>
std::string joinNumbers(const void* value, int precision = 0)
{
  return joinVector<T>(value, [precision](std::ostringstream& text, const T& item) {
    if (precision > 0)
    {
      text.precision(precision);
    }
    text << item;
  });
}

// Characters are shown by their codes, as a single char property is.
template <typename T>
std::string joinCodes(const void* value)
{
  return joinVector<T>(value, [](std::ostringstream& text, const T& item) {
    text << static_cast<int>(item);
  });
}
} // namespace

// The type name alone decides how value is cast, so it must match the real type of the object; a
// wrong name reads the memory as something else. A null value and a type name without a branch
// both give an empty text.
std::string MessageImp::propertyToString(const std::string& type, void* value) const
{
  if (value == nullptr)
  {
    return std::string();
  }
  std::ostringstream text;
  useClassicNumbers(text);
  if (type == "char")
  {
    // Without the cast the stream would write the character itself. 'A' gives "65"; where char is
    // signed, the byte 0xE9 gives "-23" here but "233" as an unsigned char.
    text << static_cast<int>(*static_cast<const char*>(value));
  }
  else if (type == "unsigned char")
  {
    text << static_cast<unsigned int>(*static_cast<const unsigned char*>(value));
  }
  else if (type == "short")
  {
    text << *static_cast<const short*>(value);
  }
  else if (type == "unsigned short")
  {
    text << *static_cast<const unsigned short*>(value);
  }
  else if (type == "int")
  {
    text << *static_cast<const int*>(value);
  }
  else if (type == "unsigned int")
  {
    text << *static_cast<const unsigned int*>(value);
  }
  else if (type == "long")
  {
    text << *static_cast<const long*>(value);
  }
  else if (type == "unsigned long")
  {
    text << *static_cast<const unsigned long*>(value);
  }
  else if (type == "bool")
  {
    text << (*static_cast<const bool*>(value) ? "1" : "0");
  }
  else if (type == "float")
  {
    text << *static_cast<const float*>(value);
  }
  else if (type == "double")
  {
    // Sixteen significant digits instead of the default six: one third is written as
    // "0.3333333333333333", while 0.1 stays "0.1".
    text.precision(16);
    text << *static_cast<const double*>(value);
  }
  else if (type == "string")
  {
    text << *static_cast<const std::string*>(value);
  }
  else if (type == "Filename")
  {
    text << static_cast<const Filename*>(value)->getFullPathAndName();
  }
  else if (type == "DateTime")
  {
    const DateTime* dateTime = static_cast<const DateTime*>(value);
    // An invalid date leaves the text empty. A date without a valid time is written alone, so that
    // no made-up midnight appears.
    if (dateTime->isValid())
    {
      text << dateTime->getFormattedUtc(dateTime->isTimeValid() ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%d");
    }
  }
  else if (type == "vector<char>")
  {
    // The vector branches return directly because joinVector formats into a stream of its own.
    return joinCodes<char>(value);
  }
  else if (type == "vector<unsigned char>")
  {
    return joinCodes<unsigned char>(value);
  }
  else if (type == "vector<short>")
  {
    return joinNumbers<short>(value);
  }
  else if (type == "vector<unsigned short>")
  {
    return joinNumbers<unsigned short>(value);
  }
  else if (type == "vector<int>")
  {
    return joinNumbers<int>(value);
  }
  else if (type == "vector<unsigned int>")
  {
    return joinNumbers<unsigned int>(value);
  }
  else if (type == "vector<long>")
  {
    return joinNumbers<long>(value);
  }
  else if (type == "vector<unsigned long>")
  {
    return joinNumbers<unsigned long>(value);
  }
  else if (type == "vector<float>")
  {
    return joinNumbers<float>(value);
  }
  else if (type == "vector<double>")
  {
    return joinNumbers<double>(value, 16);
  }
  else if (type == "vector<bool>")
  {
    // The item is taken by value because vector<bool> packs its elements and holds no real bool
    // objects. True and false give "1 0".
    return joinVector<bool>(value, [](std::ostringstream& out, bool item) { out << (item ? "1" : "0"); });
  }
  return text.str();
}

std::string MessageImp::getStringId()
{
  // The id is null after setId(nullptr), which gives an empty text here.
  return mpId != nullptr ? mpId->toString() : std::string();
}

// Both parts come from the same timestamp and both are in UTC, so they agree around midnight as
// well.
void MessageImp::serializeDate(std::string& date, std::string& time) const
{
  date = mpTimestamp->getFormattedUtc("%d %b %Y");
  time = mpTimestamp->getFormattedUtc("%H:%M:%S UTC");
}

NumChain* MessageImp::getId() const
{
  return mpId;
}

void MessageImp::setId(NumChain* id)
{
  // Setting the current id again must do nothing: deleting it first would leave mpId pointing to
  // freed memory. Otherwise the message takes ownership of id, and pointers obtained earlier from
  // getId() become invalid.
  if (id == mpId)
  {
    return;
  }
  delete mpId;
  mpId = id;
}

// Null for a message or step that MessageLogImp creates at the top of the log.
const Step* MessageImp::getParent() const
{
  return mpParent;
}
