/*
 * Declares the interface through which modules, plug-in descriptors, instances and argument
 * objects are looked up, made and destroyed. Being a Subject, it also announces modules and
 * plug-ins as they come and go, under the four signal names.
 */
#pragma once

#include "Subject.h"

#include <string>
#include <vector>

class DynamicModule;
class PlugIn;
class PlugInArg;
class PlugInArgList;
class PlugInDescriptor;
class Progress;

// The registry of plug-in modules and plug-ins, found as "PlugInManagerServices2".
class PlugInManagerServices : public Subject
{
public:
  ~PlugInManagerServices() override {}

  // Signals; the value is the ModuleDescriptor* or PlugIn* concerned.
  static const std::string& signalModuleCreated();
  static const std::string& signalModuleDestroyed();
  static const std::string& signalPlugInCreated();
  static const std::string& signalPlugInDestroyed();

  virtual std::vector<PlugIn*> getPlugInInstances(const std::string& plugInName = std::string()) = 0;
  // Null when the name is unknown or the plug-in cannot be made. Ownership stays on the manager's
  // side, so the instance is given back through destroyPlugIn and not deleted.
  virtual PlugIn* createPlugIn(const std::string& plugInName) = 0;
  virtual bool destroyPlugIn(PlugIn* pPlugIn) = 0;
  virtual std::vector<PlugInDescriptor*> getPlugInDescriptors(const std::string& plugInType = std::string()) const = 0;
  virtual PlugInDescriptor* getPlugInDescriptor(const std::string& plugInName) const = 0;
  virtual PlugInArgList* getPlugInArgList() = 0;
  // Takes back a list from getPlugInArgList and deletes it; false for null.
  virtual bool destroyPlugInArgList(PlugInArgList* pArgList) = 0;
  virtual const std::vector<std::string>& getArgTypes() = 0;
  virtual PlugInArg* getPlugInArg() = 0;
  virtual DynamicModule* getDynamicModule(const std::string& value) = 0;
  virtual bool destroyDynamicModule(DynamicModule* pModule) = 0;
  virtual Progress* getProgress(PlugIn* pPlugIn) = 0;
};
