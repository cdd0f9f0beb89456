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

  // What obtaining gives: the message, seen as a message or (for a step holder) as a step.
  struct Obtained
  {
    kvMessage* mpMessage;
    operator kvMessage*() const { return mpMessage; }
    operator Step*() const;
  };

  Obtained obtainResource(const Args& args) const;
  // Never throws: it runs when the holder's scope ends, also while an exception passes.
  void releaseResource(const Args& args, kvMessage* message) const;

  // The same two steps under the names that the older holder template asks for.
  Obtained obtain(const Args& args) const { return obtainResource(args); }
  void dispose(const Args& args, kvMessage* message) const { releaseResource(args, message); }

  // The log name to use: the given one, or the current session's name when it is empty.
  static std::string resolveLogName(const std::string& logName);

private:
  static kvMessage* obtainMessage(const Args& args);
};

// One message in a named log (the current session's log for an empty name) for the length of a
// scope. The log owns the message; the holder never deletes it and finalizes nothing, so call
// finalize() on the message when it is complete.
//
//   MessageResource message("Load Module", "app", key);
//   if (kvMessage* held = message.get()) { held->addProperty("filename", path); held->finalize(); }
class MessageResource : public kvResource<kvMessage, MessageObject>
{
public:
  MessageResource(std::string action, std::string component, std::string key,
                  std::string logName = std::string());

  kvMessage* operator->() { return get(); }

private:
  static MessageObject::Args args(std::string action, std::string component, std::string key,
                                  std::string logName);
};
