#pragma once

#include "MessageResource.h"
#include "Step.h"

#include <string>

// One step in a named log (the current session's log for an empty name) for the length of a
// scope. Messages and steps created meanwhile land inside it. Finalize it with Success when the
// work succeeded; on every other way out of the scope (an early return, an exception) the holder
// finalizes it as failed with the failure message given here.
//
//   StepResource step("Perform Import", "app", key, "Import failed");
//   ...                                   // throws or returns early: step fails
//   step->finalize(kvMessage::Success);
class StepResource : public kvResource<Step, MessageObject>
{
public:
  StepResource(std::string action, std::string component, std::string key,
               std::string failureMessage = std::string(), std::string logName = std::string());

  Step* operator->() { return get(); }

private:
  static MessageObject::Args args(std::string action, std::string component, std::string key,
                                  std::string failureMessage, std::string logName);
};
