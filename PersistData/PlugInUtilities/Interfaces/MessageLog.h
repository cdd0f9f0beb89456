#pragma once

// The message log of the plug-in framework, as far as the value layer uses it: messages and
// steps made in a log, their properties, and closing a step.

#include <string>

class kvMessage
{
public:
  enum ResultEnum
  {
    Success = 0,
    Failure = 1,
    Abort = 2
  };

  virtual bool addProperty(const std::string& name, const char* value) = 0;
  virtual bool addProperty(const std::string& name, unsigned int value) = 0;

protected:
  virtual ~kvMessage() {}
};

class Step : public kvMessage
{
public:
  // Closes the step with its result and, for a failure, the reason; a closed step stays as it is.
  virtual bool finalize(ResultEnum result, const std::string& failureReason) = 0;
};

class MessageLog
{
public:
  // A new message with its action, component and key (null when none was made). With
  // inCurrentStep true the message goes into the open step, when there is one.
  virtual kvMessage* createMessage(const std::string& action, const std::string& component,
                                   const std::string& key, bool finalizeOnCreate,
                                   bool inCurrentStep) = 0;
  virtual Step* createStep(const std::string& action, const std::string& component,
                           const std::string& key, bool inCurrentStep) = 0;

protected:
  virtual ~MessageLog() {}
};
