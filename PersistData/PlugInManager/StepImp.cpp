#include "StepImp.h"

#include "MessageAdapter.h"
#include "MessageChildren.h"
#include "NumChain.h"
#include "Slot.h"
#include "StepAdapter.h"

const std::string& Step::signalMessageAdded()
{
  static const std::string sName("Step::MessageAdded");
  return sName;
}

const std::string& Step::signalMessageHidden()
{
  static const std::string sName("Step::MessageHidden");
  return sName;
}

const std::string& Step::signalMessageDeleted()
{
  static const std::string sName("Step::MessageDeleted");
  return sName;
}

const std::string& Step::signalMessageDetached()
{
  static const std::string sName("Step::MessageDetached");
  return sName;
}

StepImp::StepImp(const std::string& action, const std::string& component, const std::string& key,
                 DateTime* timestamp, const Step* parent)
  : MessageImp(action, component, key, timestamp, parent), mResult(kvMessage::Unresolved),
    mpCurrentStep(nullptr)
{
}

StepImp::~StepImp()
{
  MessageLogLock lock(messageLogMutex());
  for (kvMessage* child : mChildren)
  {
    // Only messages of this framework are ours to delete.
    if (dynamic_cast<MessageImp*>(child) != nullptr)
    {
      delete child;
    }
  }
  mChildren.clear();
  mpCurrentStep = nullptr;
}

std::string StepImp::getObjectType() const
{
  static const std::string sType("StepImp");
  return sType;
}

bool StepImp::isKindOf(const std::string& className) const
{
  return className == getObjectType() || className == "Step";
}

bool StepImp::finalize()
{
  return finalize(kvMessage::Result(kvMessage::Success), std::string());
}

std::string StepImp::getComponent() const
{
  return MessageImp::getComponent();
}

std::string StepImp::getKey() const
{
  return MessageImp::getKey();
}

Step* StepImp::addStep(const std::string& action, const std::string& component,
                       const std::string& key, bool recurse)
{
  if (isFinalized())
  {
    return nullptr;
  }
  if (recurse && mpCurrentStep != nullptr)
  {
    Step* step = mpCurrentStep->addStep(action, component, key, true);
    if (step != nullptr)
    {
      return step;
    }
    // The current sub-step was closed: the new step belongs here.
    mpCurrentStep = nullptr;
  }
  StepAdapter* step = new StepAdapter(action, component, key, nullptr, dynamic_cast<Step*>(this));
  adoptChild(step);
  mpCurrentStep = step;
  return step;
}

kvMessage* StepImp::addMessage(const std::string& action, const std::string& component,
                               const std::string& key, bool finalizeOnCreate, bool recurse)
{
  if (isFinalized())
  {
    return nullptr;
  }
  if (recurse && mpCurrentStep != nullptr)
  {
    kvMessage* message = mpCurrentStep->addMessage(action, component, key, finalizeOnCreate, true);
    if (message != nullptr)
    {
      return message;
    }
    mpCurrentStep = nullptr;
  }
  MessageAdapter* message =
    new MessageAdapter(action, component, key, nullptr, dynamic_cast<Step*>(this));
  adoptChild(message);
  if (finalizeOnCreate)
  {
    message->finalize();
  }
  return message;
}

void StepImp::adoptChild(kvMessage* child)
{
  mChildren.push_back(child);
  MessageImp* record = dynamic_cast<MessageImp*>(child);
  if (record != nullptr)
  {
    record->setId(MessageChildren::childId(getId(), static_cast<int>(mChildren.size())));
  }
  MessageChildren::follow(child, this, &StepImp::messageAdded, &StepImp::messageModified,
                          &StepImp::messageHidden, &StepImp::messageDeleted,
                          &StepImp::messageDetached);
  messageAdded(*child, Step::signalMessageAdded(), boost::any(child));
}

bool StepImp::finalize(kvMessage::Result result)
{
  return finalize(result, std::string());
}

bool StepImp::finalize(kvMessage::Result result, const std::string& failureMessage)
{
  if (isFinalized())
  {
    return false;
  }
  mResult = result;
  mFailureMessage = failureMessage;
  for (kvMessage* child : mChildren)
  {
    Step* childStep = dynamic_cast<Step*>(child);
    if (childStep != nullptr)
    {
      if (!childStep->isFinalized())
      {
        childStep->finalize(result, failureMessage);
      }
    }
    else if (child != nullptr)
    {
      child->finalize();
    }
  }
  mpCurrentStep = nullptr;
  return MessageImp::finalize();
}

const std::string& StepImp::getFailureMessage() const
{
  return mFailureMessage;
}

kvMessage::Result StepImp::getResult() const
{
  return mResult;
}

size_t StepImp::size() const
{
  return mChildren.size();
}

Step::iterator StepImp::begin()
{
  return mChildren.begin();
}

Step::const_iterator StepImp::begin() const
{
  return mChildren.begin();
}

Step::iterator StepImp::end()
{
  return mChildren.end();
}

Step::const_iterator StepImp::end() const
{
  return mChildren.end();
}

kvMessage* StepImp::operator[](size_t index)
{
  return mChildren[index];
}

const kvMessage* StepImp::operator[](size_t index) const
{
  return mChildren[index];
}

void StepImp::messageAdded(Subject&, const std::string&, const boost::any& value)
{
  if (!isFinalized())
  {
    notify(Step::signalMessageAdded(), value);
  }
}

void StepImp::messageModified(Subject&, const std::string&, const boost::any& value)
{
  if (!isFinalized())
  {
    notify(kvMessage::signalMessageModified(), value);
  }
}

void StepImp::messageHidden(Subject&, const std::string&, const boost::any& value)
{
  if (!isFinalized())
  {
    notify(Step::signalMessageHidden(), value);
  }
}

void StepImp::messageDeleted(Subject& subject, const std::string&, const boost::any& value)
{
  if (!isFinalized())
  {
    notify(Step::signalMessageDeleted(), MessageChildren::deletedPayload(subject, value));
  }
}

void StepImp::messageDetached(Subject&, const std::string&, const boost::any& value)
{
  if (!isFinalized())
  {
    notify(Step::signalMessageDetached(), value);
  }
}
