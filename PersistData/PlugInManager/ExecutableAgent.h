#pragma once

#include <string>

class Progress;

// Runs one plug-in: made by the object factory under the type name "ExecutableAgent".
class ExecutableAgent
{
public:
  virtual void initialize(const std::string& plugInName, const std::string& menuCommand, Progress* pProgress,
                          bool batch) = 0;
  virtual bool execute() = 0;

protected:
  virtual ~ExecutableAgent() {}
};
