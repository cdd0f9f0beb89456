#pragma once

#include "Slot.h"
#include "Subject.h"

#include <boost/any.hpp>

#include <functional>
#include <string>
#include <vector>

// Attaches to named signals of one subject and hands each delivery to a callback. It detaches
// when it goes out of scope (unless the subject was deleted first), so that one test's observer
// never outlives its test in a program that runs every test in one process.
class SignalRecorder
{
public:
  typedef std::function<void(const std::string& signal, const boost::any& value)> Callback;

  SignalRecorder(Subject& subject, std::vector<std::string> signalNames, Callback callback)
    : mpSubject(&subject), mNames(std::move(signalNames)), mCallback(std::move(callback))
  {
    for (const std::string& name : mNames)
    {
      mpSubject->attach(name, Slot(this, &SignalRecorder::deliver));
    }
    mpSubject->attach(Subject::signalDeleted(), Slot(this, &SignalRecorder::subjectDeleted));
  }

  ~SignalRecorder()
  {
    if (mpSubject == nullptr)
    {
      return;
    }
    for (const std::string& name : mNames)
    {
      mpSubject->detach(name, Slot(this, &SignalRecorder::deliver));
    }
    mpSubject->detach(Subject::signalDeleted(), Slot(this, &SignalRecorder::subjectDeleted));
  }

  SignalRecorder(const SignalRecorder&) = delete;
  SignalRecorder& operator=(const SignalRecorder&) = delete;

private:
  void deliver(Subject&, const std::string& signal, const boost::any& value) { mCallback(signal, value); }
  void subjectDeleted(Subject&, const std::string&, const boost::any&) { mpSubject = nullptr; }

  Subject* mpSubject;
  std::vector<std::string> mNames;
  Callback mCallback;
};
