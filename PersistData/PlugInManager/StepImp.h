#pragma once

#include "MessageImp.h"
#include "Step.h"

#include <boost/any.hpp>

#include <string>
#include <vector>

class Subject;

// The state and behaviour of a step; the objects that exist are StepAdapter.
class StepImp : public MessageImp
{
public:
  StepImp(const std::string& action, const std::string& component, const std::string& key,
          DateTime* timestamp, const Step* parent);
  ~StepImp() override;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;
  bool finalize() override;
  std::string getComponent() const override;
  std::string getKey() const override;

  virtual Step* addStep(const std::string& action, const std::string& component,
                        const std::string& key, bool recurse);
  virtual kvMessage* addMessage(const std::string& action, const std::string& component,
                                const std::string& key, bool finalizeOnCreate, bool recurse);
  virtual bool finalize(kvMessage::Result result);
  virtual bool finalize(kvMessage::Result result, const std::string& failureMessage);
  virtual const std::string& getFailureMessage() const;
  virtual kvMessage::Result getResult() const;
  virtual size_t size() const;
  virtual Step::iterator begin();
  virtual Step::const_iterator begin() const;
  virtual Step::iterator end();
  virtual Step::const_iterator end() const;
  virtual kvMessage* operator[](size_t index);
  virtual const kvMessage* operator[](size_t index) const;

  // Relays of the children's events to this step's observers; silent once finalized.
  void messageAdded(Subject& subject, const std::string& signal, const boost::any& value);
  void messageModified(Subject& subject, const std::string& signal, const boost::any& value);
  void messageHidden(Subject& subject, const std::string& signal, const boost::any& value);
  void messageDeleted(Subject& subject, const std::string& signal, const boost::any& value);
  void messageDetached(Subject& subject, const std::string& signal, const boost::any& value);

private:
  // Numbers the child below this step, follows its events and announces it.
  void adoptChild(kvMessage* child);

  kvMessage::Result mResult;
  std::string mFailureMessage;
  std::vector<kvMessage*> mChildren;
  Step* mpCurrentStep;
};
