#pragma once

#include "Subject.h"

#include <cstddef>
#include <string>
#include <vector>

class Step;
class kvMessage;

// A named, ordered collection of messages and steps. What happens to them is announced as
// signals of the log and written as one line each into the process's journal and into the log's
// own file ("<log directory>/<name>.log" plus a unique part).
//
//   MessageLog* log = Service<MessageLogMgr>()->getLog("Import");
//   Step* step = log->createStep("Perform Import", "app", key);
//   kvMessage* message = log->createMessage("Read file", "app", key);  // lands inside step
//   message->addProperty("file", path);
//   step->finalize(kvMessage::Success);
//
// Logs are made and owned by the message log manager.
class MessageLog : public Subject
{
public:
  typedef std::vector<kvMessage*>::iterator iterator;
  typedef std::vector<kvMessage*>::const_iterator const_iterator;

  ~MessageLog() override {}

  // A new message in the log's deepest open step when recurse is true (and there is one),
  // otherwise at the top of the log. A message made with finalizeOnCreate is finalized at once.
  virtual kvMessage* createMessage(const std::string& action, const std::string& component,
                                   const std::string& key, bool finalizeOnCreate = false,
                                   bool recurse = true) = 0;
  // A new step, placed as createMessage places messages; it is open, so it receives the
  // messages and steps created after it until it is finalized.
  virtual Step* createStep(const std::string& action, const std::string& component,
                           const std::string& key, bool recurse = true) = 0;
  virtual const std::string& getLogName() const = 0;

  // The top-level messages and steps.
  virtual size_t size() const = 0;
  virtual iterator begin() = 0;
  virtual const_iterator begin() const = 0;
  virtual iterator end() = 0;
  virtual const_iterator end() const = 0;
  // No bounds check: index must be below size().
  virtual kvMessage* operator[](size_t index) = 0;
  virtual const kvMessage* operator[](size_t index) const = 0;

  // Payload of each: the message concerned (kvMessage*), at any depth.
  static const std::string& signalMessageAdded();    // "MessageLog::MessageAdded"
  static const std::string& signalMessageModified(); // "MessageLog::MessageModified"
  static const std::string& signalMessageHidden();   // "MessageLog::MessageHidden" (finalized)
  static const std::string& signalMessageDeleted();  // "MessageLog::MessageDeleted"
  static const std::string& signalMessageDetached(); // "MessageLog::MessageDetached"
};
