#pragma once

#include "ModuleDescriptor.h"

#include <map>
#include <string>

// The module "Application": the plug-ins of the factories registered with RoverovCore. It has
// no file and no library, is always loaded and is never cached.
class CoreModuleDescriptor : public ModuleDescriptor
{
public:
  CoreModuleDescriptor(const std::string& id, std::map<std::string, std::string>& ids);
  ~CoreModuleDescriptor() override;

  bool load() override;
  void unload() override;
  PlugIn* createInterface(unsigned int plugInNumber) override;
  PlugIn* createInterface(PlugInDescriptorImp* pDescriptor) override;
  bool isValidatedModule() const override;
  bool isLoaded() const override;
};
