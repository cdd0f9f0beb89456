#pragma once

#include <string>
#include <vector>

class PlugIn;

// Makes the plug-ins that are built into the application (see RoverovCore).
class PlugInFactory
{
public:
  virtual PlugIn* makePlugIn(const std::string& name) = 0;
  virtual std::vector<std::string> getPlugInNames() const = 0;
  virtual ~PlugInFactory() = default;
};
