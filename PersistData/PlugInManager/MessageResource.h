#pragma once

#include "kvMessage.h"
#include "kvResource.h"

#include <string>

class Step;
class kvMessage;

// How message holders obtain and let go of their messages: the message comes from the named
// log (created when missing); a step still held at the end is finalized as failed.
class MessageObject
{
public:
  struct Args
  {
    std::string mLogName;
    std::string mAction;
    std::string mFailureMessage;
    std::string mComponent;
    std::string mKey;
    bool mStep = false;
  };

  kvMessage* obtain(const Args& args) const;
  void dispose(const Args& args, kvMessage* message) const;

  // The log name to use: the given one, or the current session's name when it is empty.
  static std::string resolveLogName(const std::string& logName);
};

// One message in a named log (the current session's log for an empty name) for the length of a
// scope. The log owns the message; the holder never deletes it and finalizes nothing, so call
// finalize() on the message when it is complete.
//
//   MessageResource message("Load Module", "app", key);
//   if (message.get() != nullptr) { message->addProperty("filename", path); message->finalize(); }
class MessageResource : public kvResource<kvMessage, MessageObject>
{
public:
  MessageResource(std::string action, std::string component, std::string key,
                  std::string logName = std::string());

private:
  static MessageObject::Args args(std::string action, std::string component, std::string key,
                                  std::string logName);
};
