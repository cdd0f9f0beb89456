#pragma once

// Steps and messages of a message log, held by a kvResource:
//
//   StepResource step("Import mesh", "app", "A1B2...", "The mesh was not imported", "");
//   ...
//   step->finalize(kvMessage::Success, "");   // a step still open when the holder dies is
//                                             // closed as failed, with the failure message
//
// The log is the one named, or, for an empty name, the log named after the current session;
// a missing log is created. Without message logs no step or message is made.

#include "MessageLog.h"
#include "kvResource.h"

#include <string>
#include <type_traits>

namespace MessageObjects
{
struct Args
{
  std::string mLogName;
  std::string mText;
  std::string mFailureMessage;
  std::string mSecondText;
  std::string mThirdText;
  bool mStep = false;
};

// The log that the arguments name (made when missing), or null.
MessageLog* findLog(const Args& args);
} // namespace MessageObjects

template <typename T>
class MessageObject
{
public:
  typedef MessageObjects::Args Args;

  T* obtainResource(Args& args) const
  {
    MessageLog* log = MessageObjects::findLog(args);
    if (log == nullptr)
    {
      return nullptr;
    }
    if constexpr (std::is_same_v<T, Step>)
    {
      return log->createStep(args.mText, args.mSecondText, args.mThirdText, true);
    }
    else
    {
      return log->createMessage(args.mText, args.mSecondText, args.mThirdText, false, true);
    }
  }

  void releaseResource(Args& args, T* object) const
  {
    if constexpr (std::is_same_v<T, Step>)
    {
      object->finalize(kvMessage::Failure, args.mFailureMessage);
    }
    else
    {
      (void)args;
      (void)object;
    }
  }
};

class StepResource : public kvResource<Step, MessageObject<Step>>
{
public:
  StepResource(const std::string& text, const std::string& secondText,
               const std::string& thirdText, const std::string& failureMessage,
               const std::string& logName)
    : kvResource<Step, MessageObject<Step>>(
        args(text, secondText, thirdText, failureMessage, logName))
  {
  }

  Step* operator->() const { return get(); }

private:
  static Args args(const std::string& text, const std::string& secondText,
                   const std::string& thirdText, const std::string& failureMessage,
                   const std::string& logName)
  {
    Args result;
    result.mLogName = logName;
    result.mText = text;
    result.mFailureMessage = failureMessage;
    result.mSecondText = secondText;
    result.mThirdText = thirdText;
    result.mStep = true;
    return result;
  }
};

class MessageResource : public kvResource<kvMessage, MessageObject<kvMessage>>
{
public:
  MessageResource(const std::string& text, const std::string& secondText,
                  const std::string& thirdText, const std::string& logName)
    : kvResource<kvMessage, MessageObject<kvMessage>>(args(text, secondText, thirdText, logName))
  {
  }

  kvMessage* operator->() const { return get(); }

private:
  static Args args(const std::string& text, const std::string& secondText,
                   const std::string& thirdText, const std::string& logName)
  {
    Args result;
    result.mLogName = logName;
    result.mText = text;
    result.mSecondText = secondText;
    result.mThirdText = thirdText;
    return result;
  }
};
