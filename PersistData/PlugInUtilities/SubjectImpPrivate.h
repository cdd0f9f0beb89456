#pragma once

#include "SafeSlot.h"

#include <boost/any.hpp>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Subject;

// The state of a SubjectImp: the slot lists by signal name, the names whose delivery is in
// progress (innermost last) and whether signals are enabled.
class SubjectImpPrivate
{
public:
  SubjectImpPrivate();
  virtual ~SubjectImpPrivate();

  virtual bool attach(Subject& subject, const std::string& signal, const Slot& slot);
  virtual bool detach(Subject& subject, const std::string& signal, const Slot& slot);

  // reportName names the signal in error reports (a forwarded delivery names the first signal).
  void notify(Subject& subject, const std::string& signal, const std::string& reportName,
              const boost::any& data);
  const std::list<SafeSlot>& getSlots(const std::string& signal);
  // Removes the empty entries unless a delivery of the signal is running.
  void removeEmptySlots(const std::string& signal, std::list<SafeSlot>& slots);
  void enableSignals(bool enabled);
  bool signalsEnabled() const;
  // True until the state is destroyed: a slot may destroy the subject that is delivering to it.
  std::shared_ptr<const bool> aliveFlag() const { return mAlive; }

private:
  // Empties one entry and tells its slot. False after a bad cast in the slot's detach method.
  bool detachEntry(Subject& subject, const std::string& signal, SafeSlot& entry,
                   bool callDetachMethod);
  bool isDelivering(const std::string& signal) const;

  std::map<std::string, std::list<SafeSlot>> mSlots;
  std::vector<std::string> mDeliveryStack;
  bool mSignalsEnabled;
  std::shared_ptr<bool> mAlive;
};
