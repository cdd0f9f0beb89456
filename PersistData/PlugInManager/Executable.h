#pragma once

#include <string>
#include <vector>

class PlugInArgList;

// A plug-in that can be run, in batch or interactive mode.
class Executable
{
public:
  virtual ~Executable() = default;

  virtual bool isExecutedOnStartup() const = 0;
  virtual bool isDestroyedAfterExecute() const = 0;
  virtual const std::vector<std::string>& getMenuLocations() const = 0;
  virtual bool hasAbort() = 0;
  virtual bool hasWizardSupport() const = 0;
  // Switch the plug-in into that mode; false when it does not support it.
  virtual bool setBatch() = 0;
  virtual bool setInteractive() = 0;
  // Store a new list of the plug-in's arguments of the current mode in pArgList (given null),
  // or leave it null. The caller owns the list.
  virtual bool getInputArgList(PlugInArgList*& pArgList) = 0;
  virtual bool getOutputArgList(PlugInArgList*& pArgList) = 0;
};
