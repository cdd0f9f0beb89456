#pragma once

#include <string>

// Makes objects of the plug-in framework by class name. Reached through the application
// services, which hand out none in this system.
class ObjectFactory
{
public:
  // A new object of the named class, or null when the name is unknown.
  virtual void* makeObject(const std::string& className) = 0;
  virtual void disposeObject(void* object, const std::string& className) = 0;

protected:
  virtual ~ObjectFactory() {}
};
