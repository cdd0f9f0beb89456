#pragma once

// The reusable implementation of Subject. A subject class derives from its Subject interface
// and from SubjectImp, forwards attach, detach, signalsEnabled and enableSignals here, calls
// notify to announce changes, and sends Subject::signalDeleted() from its destructor.
//
// Delivery is synchronous and in attach order. A slot may attach or detach slots, or notify
// again, while it is being called: a slot detached during a delivery is not called afterwards,
// a slot attached during a delivery of its signal is called in the same delivery (once), and
// nested deliveries are allowed.

#include "SafeSlot.h"

#include <boost/any.hpp>

#include <list>
#include <memory>
#include <string>

class Subject;
class SubjectImpPrivate;
class Signal;

class SubjectImp
{
public:
  SubjectImp();
  // Frees every stored slot; no slot and no observer is told.
  virtual ~SubjectImp();

  SubjectImp(const SubjectImp&) = delete;
  SubjectImp& operator=(const SubjectImp&) = delete;

  virtual bool attach(const std::string& signal, const Slot& slot);
  virtual bool detach(const std::string& signal, const Slot& slot);
  virtual std::string getObjectType() const;
  virtual bool isKindOf(const std::string& className) const;

  void notify(const std::string& signal, const boost::any& data = boost::any());
  void enableSignals(bool enabled);
  bool signalsEnabled() const;
  // The slots attached to the signal, in attach order (empty entries pruned when no delivery
  // of the signal runs).
  const std::list<SafeSlot>& getSlots(const std::string& signal);

protected:
  // True while the object lives: code that goes on after a notify checks it first, since a
  // slot may have destroyed the object.
  std::shared_ptr<const bool> lifetime() const;

private:
  friend class Signal;
  Subject* subject();

  SubjectImpPrivate* mpImpPrivate;
};
