#pragma once

// A slot that sends what it receives again on another subject: under its own name when it has
// one, else under the name it received.

#include "Slot.h"

#include <string>

class Subject;

class Signal : public Slot
{
public:
  class SignalValue : public Slot::SlotWrapper
  {
  public:
    SignalValue(Subject* target, const std::string& name) : mpTarget(target), mName(name) {}

    void update(Subject& subject, const std::string& signal,
                const boost::any& data) const override;
    SlotWrapper* clone() const override { return new SignalValue(mpTarget, mName); }
    bool matches(const SlotWrapper& other) const override;
    const std::type_info& getType() const override { return typeid(SignalValue); }

  private:
    Subject* mpTarget;
    std::string mName;
  };

  explicit Signal(Subject* target, const std::string& name = std::string())
    : Slot(new SignalValue(target, name))
  {
  }
};
