#pragma once

// An object that observers can watch through named signals:
//
//   class Watcher { public: void changed(Subject&, const std::string&, const boost::any&); };
//   subject.attach(Subject::signalModified(), Slot(&watcher, &Watcher::changed));
//
// Signal names are the owning interface's name, "::" and the event's name. Every signal other
// than "Subject::Modified" and "Subject::Deleted" is also delivered as "Subject::Modified".
// Subject classes implement this interface and inherit SubjectImp beside it.

#include "Slot.h"
#include "TypeAwareObject.h"

#include <string>

class Subject : public TypeAwareObject
{
public:
  ~Subject() override {}

  // False for an empty slot or one attached already (nothing is called then).
  virtual bool attach(const std::string& signal, const Slot& slot) = 0;
  // An empty slot detaches every slot of the signal. False when a given slot is not attached.
  virtual bool detach(const std::string& signal, const Slot& slot) = 0;
  virtual bool signalsEnabled() const = 0;
  // While disabled, nothing but "Subject::Deleted" is delivered.
  virtual void enableSignals(bool enabled) = 0;

  // "Subject::Modified": the subject changed; sent after every other signal too.
  static const std::string& signalModified();
  // "Subject::Deleted": the subject is being destroyed (sent by its destructor).
  static const std::string& signalDeleted();
};
