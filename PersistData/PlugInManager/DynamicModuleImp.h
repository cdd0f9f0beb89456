#pragma once

#include "DynamicModule.h"

#include <string>

// A plug-in module opened with dlopen. Only files that PlugInModuleFile accepts for the plug-in
// manager's plug-in folder are opened. Unloading forgets the handle but leaves the library
// mapped: code and data of a module may still be referenced after its last instance went.
class DynamicModuleImp : public DynamicModule
{
public:
  DynamicModuleImp();
  explicit DynamicModuleImp(const std::string& moduleName);
  ~DynamicModuleImp() override;

  // Opens moduleName when no library is open yet. A module object holds one library for its
  // whole life: asking it for another name while one is open is refused.
  bool load(const std::string& moduleName) override;
  bool unload() override;
  bool isLoaded() const override;
  void* getProcedureAddress(const std::string& procName) const override;

  // Logs a "PlugInError" message with the texts "message" and "filename" in the session's log.
  static void reportPlugInError(const std::string& key, const std::string& message, const std::string& fileName);

private:
  DynamicModuleImp(const DynamicModuleImp&) = delete;
  DynamicModuleImp& operator=(const DynamicModuleImp&) = delete;

  void* mpLibHandle;
  std::string mModuleName;
};
