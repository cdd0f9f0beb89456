/*
 * Presents plug-ins built into the program as a module like any other. The constructor fills in
 * fixed details before it gathers the plug-in information with the caller's ids, and requests for
 * a plug-in go to RoverovCore by number.
 */
#include "CoreModuleDescriptor.h"

#include "PlugInDescriptorImp.h"
#include "RoverovCore.h"
#include "KorvanConfig.h"

CoreModuleDescriptor::CoreModuleDescriptor(const std::string& id, std::map<std::string, std::string>& ids) :
  ModuleDescriptor(id)
{
  setName("Application");
  mVersion = KORVAN_VERSION;
  mDescription = "Plug-ins built into the application";
  mModuleVersion = 3;
  // Holds a sentence, not a path, so it cannot be opened as a file.
  mFileName = "This module is built into the application and does not have a separate file.";
  mFileDate.set(2026, 11, 9);
  mFileSize = 0.0;
  mCanCache = false;
  initializePlugInInformation(ids);
}

CoreModuleDescriptor::~CoreModuleDescriptor() = default;

bool CoreModuleDescriptor::load()
{
  return true;
}

// Releases nothing, so isLoaded() stays true afterwards.
void CoreModuleDescriptor::unload()
{
}

PlugIn* CoreModuleDescriptor::createInterface(unsigned int plugInNumber)
{
  return RoverovCore::getPlugIn(plugInNumber);
}

PlugIn* CoreModuleDescriptor::createInterface(PlugInDescriptorImp* pDescriptor)
{
  if (pDescriptor == nullptr)
  {
    return nullptr;
  }
  return createInterface(pDescriptor->getPlugInNumber());
}

bool CoreModuleDescriptor::isValidatedModule() const
{
  return true;
}

bool CoreModuleDescriptor::isLoaded() const
{
  return true;
}
