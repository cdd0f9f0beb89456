#pragma once

#include "StepImp.h"
#include "Step.h"

#include <string>
#include <vector>

// The step that exists: the Step interface over a StepImp record.
class StepAdapter : public Step, public StepImp
{
public:
  StepAdapter(const std::string& action, const std::string& component, const std::string& key,
               DateTime* timestamp, Step* parent);
  // Announces "Subject::Deleted" while the object is still whole.
  ~StepAdapter() override;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;
  bool attach(const std::string& signal, const Slot& slot) override;
  bool detach(const std::string& signal, const Slot& slot) override;
  bool signalsEnabled() const override;
  void enableSignals(bool enabled) override;

  bool addProperty(const std::string& name, const char* value) override;
  bool addProperty(const std::string& name, char value) override;
  bool addProperty(const std::string& name, unsigned char value) override;
  bool addProperty(const std::string& name, short value) override;
  bool addProperty(const std::string& name, unsigned short value) override;
  bool addProperty(const std::string& name, int value) override;
  bool addProperty(const std::string& name, unsigned int value) override;
  bool addProperty(const std::string& name, long value) override;
  bool addProperty(const std::string& name, unsigned long value) override;
  bool addProperty(const std::string& name, Int64 value) override;
  bool addProperty(const std::string& name, UInt64 value) override;
  bool addProperty(const std::string& name, float value) override;
  bool addProperty(const std::string& name, double value) override;
  bool addProperty(const std::string& name, const std::string& value) override;
  bool addProperty(const std::string& name, const Filename* value) override;
  bool addProperty(const std::string& name, const DateTime* value) override;
  bool addProperty(const std::string& name, const std::vector<char>& value) override;
  bool addProperty(const std::string& name, const std::vector<unsigned char>& value) override;
  bool addProperty(const std::string& name, const std::vector<short>& value) override;
  bool addProperty(const std::string& name, const std::vector<unsigned short>& value) override;
  bool addProperty(const std::string& name, const std::vector<int>& value) override;
  bool addProperty(const std::string& name, const std::vector<unsigned int>& value) override;
  bool addProperty(const std::string& name, const std::vector<long>& value) override;
  bool addProperty(const std::string& name, const std::vector<unsigned long>& value) override;
  bool addProperty(const std::string& name, const std::vector<Int64>& value) override;
  bool addProperty(const std::string& name, const std::vector<UInt64>& value) override;
  bool addProperty(const std::string& name, const std::vector<float>& value) override;
  bool addProperty(const std::string& name, const std::vector<double>& value) override;
  bool addProperty(const std::string& name, const std::vector<bool>& value) override;
  bool addProperty(const std::string& name, const std::vector<std::string>& value) override;
  bool addProperty(const std::string& name, const std::vector<const Filename*>& value) override;
  bool addBooleanProperty(const std::string& name, bool value) override;
  bool finalize() override;
  bool isFinalized() const override;
  std::string getComponent() const override;
  std::string getKey() const override;
  const DynamicObject* getProperties() const override;
  std::string getAction() const override;
  std::string propertyToString(const std::string& type, void* value) const override;
  std::string getStringId() override;
  void serializeDate(std::string& date, std::string& time) const override;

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
