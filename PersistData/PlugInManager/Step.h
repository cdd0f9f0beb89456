#pragma once

#include "kvMessage.h"

#include <cstddef>
#include <string>
#include <vector>

// A message that contains further messages and steps and ends with a result. A step that is
// still open receives the messages that its log is asked for (in its deepest open sub-step);
// finalizing it closes every open child with the same result.
//
//   Step* step = log->createStep("Import", "app", key);
//   ...                                     // messages created now land inside the step
//   step->finalize(kvMessage::Success);
//
// Type name "Step". A child's events reach the step's observers as "Step::MessageAdded",
// "Message::MessageModified", "Step::MessageHidden" and "Step::MessageDeleted", with the child
// (kvMessage*) as payload.
class Step : public kvMessage
{
public:
  typedef std::vector<kvMessage*>::iterator iterator;
  typedef std::vector<kvMessage*>::const_iterator const_iterator;

  ~Step() override {}

  // A new child step or message, inside the deepest open sub-step when recurse is true; null once
  // this step is finalized.
  virtual Step* addStep(const std::string& action, const std::string& component,
                        const std::string& key, bool recurse = true) = 0;
  virtual kvMessage* addMessage(const std::string& action, const std::string& component,
                                const std::string& key, bool finalizeOnCreate = false,
                                bool recurse = true) = 0;
  using kvMessage::finalize;
  // Stores the result, finalizes the open children with it, then the step itself; false when
  // the step was finalized already (its result then stays).
  virtual bool finalize(Result result, const std::string& failureMessage = std::string()) = 0;
  virtual const std::string& getFailureMessage() const = 0;
  // Valid Unresolved until the step is finalized.
  virtual Result getResult() const = 0;

  virtual size_t size() const = 0;
  virtual iterator begin() = 0;
  virtual const_iterator begin() const = 0;
  virtual iterator end() = 0;
  virtual const_iterator end() const = 0;
  // No bounds check: index must be below size().
  virtual kvMessage* operator[](size_t index) = 0;
  virtual const kvMessage* operator[](size_t index) const = 0;

  static const std::string& signalMessageAdded();    // "Step::MessageAdded"
  static const std::string& signalMessageHidden();   // "Step::MessageHidden"
  static const std::string& signalMessageDeleted();  // "Step::MessageDeleted"
  static const std::string& signalMessageDetached(); // "Step::MessageDetached"
};
