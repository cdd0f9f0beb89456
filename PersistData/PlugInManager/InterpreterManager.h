#pragma once

#include "Subject.h"

#include <string>

// A plug-in that runs scripts of some language.
class InterpreterManager : public Subject
{
public:
  ~InterpreterManager() override {}
  virtual std::string getFileExtensions() const = 0;
};
