#pragma once

#include <string>
#include <utility>
#include <vector>

class PlugIn;
class PlugInFactory;

// The registry of built-in plug-in factories. Factories belong to whoever registers them.
// The first getPlugIn sorts the entries by name (then factory address); entries registered
// afterwards stay at the end in registration order.
class RoverovCore
{
public:
  typedef std::vector<std::pair<std::string, PlugInFactory*>> Registry;

  static Registry& factories();
  static void addFactory(PlugInFactory* pFactory);
  static PlugIn* getPlugIn(unsigned int index);

  RoverovCore() = delete;
};
