#pragma once

#include "SessionItem.h"

#include <map>
#include <string>

// A plug-in instance, as modules and the built-in factories deliver it. The optional abilities
// are the interfaces Executable, Importer, Exporter, InterpreterManager and Testable, found by a
// checked cast.
class PlugIn : public SessionItem
{
public:
  virtual ~PlugIn() = default;

  virtual std::string getVersion() const = 0;
  virtual bool isProduction() const = 0;
  virtual std::string getCreator() const = 0;
  virtual std::string getCopyright() const = 0;
  virtual std::map<std::string, std::string> getDependencyCopyright() const = 0;
  virtual std::string getDescription() const = 0;
  virtual std::string getShortDescription() const = 0;
  virtual std::string getType() const = 0;
  virtual std::string getSubtype() const = 0;
  virtual bool areMultipleInstancesAllowed() const = 0;
  // The session id that the descriptor of this plug-in carries; the same for every instance.
  virtual std::string getDescriptorSessionId() const = 0;
  // Gives the instance a session id (used when a session restores it); false when refused.
  virtual bool setId(const std::string& id) = 0;
};
