#pragma once

#include "MessageForwarding.h"
#include "StepImp.h"
#include "Step.h"

#include <string>

// The step that exists: the Step interface over a StepImp record.
class StepAdapter : public MessageForwarding<Step, StepImp>
{
public:
  StepAdapter(const std::string& action, const std::string& component, const std::string& key,
              DateTime* timestamp, Step* parent);
  // Announces "Subject::Deleted" while the object is still whole.
  ~StepAdapter() override;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;

  Step* addStep(const std::string& action, const std::string& component, const std::string& key,
                bool recurse = true) override;
  kvMessage* addMessage(const std::string& action, const std::string& component,
                        const std::string& key, bool finalizeOnCreate = false,
                        bool recurse = true) override;
  bool finalize(Result result, const std::string& failureMessage = std::string()) override;
  const std::string& getFailureMessage() const override;
  Result getResult() const override;
  size_t size() const override;
  iterator begin() override;
  const_iterator begin() const override;
  iterator end() override;
  const_iterator end() const override;
  kvMessage* operator[](size_t index) override;
  const kvMessage* operator[](size_t index) const override;
};
