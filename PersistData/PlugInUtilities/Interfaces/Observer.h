#pragma once

#include <string>

class Slot;
class Subject;

// Optional interface of observing objects: told when one of their slots is attached to or
// detached from a subject.
class Observer
{
public:
  virtual void attached(Subject&, const std::string&, const Slot&) {}
  virtual void detached(Subject&, const std::string&, const Slot&) {}

protected:
  virtual ~Observer() {}
};
