#pragma once

#include "PlugInManagerServices.h"
#include "SubjectImp.h"
#include "FactoryResource.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class DynamicObject;
class ModuleDescriptor;
class PlugInDescriptorImp;

// The plug-in manager services: the registry of modules and plug-ins, plug-in instances and
// the start-up plug-ins.
//
// Modules load only from the plug-in folder (getPlugInDirectory); a list build from any other
// folder registers the built-in module only.
class PlugInManagerServicesImp : public PlugInManagerServices, public SubjectImp
{
public:
  static PlugInManagerServicesImp* instance();
  static void destroy();

  // The folder that plug-in modules may be loaded from: the one set here, or else the
  // configuration settings' plug-in path.
  static void setPlugInDirectory(const std::string& directory);
  static std::string getPlugInDirectory();

  // TypeAwareObject and Subject
  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;
  bool attach(const std::string& signal, const Slot& slot) override;
  bool detach(const std::string& signal, const Slot& slot) override;
  bool signalsEnabled() const override;
  void enableSignals(bool enabled) override;

  // PlugInManagerServices
  std::vector<PlugIn*> getPlugInInstances(const std::string& plugInName = std::string()) override;
  PlugIn* createPlugIn(const std::string& plugInName) override;
  bool destroyPlugIn(PlugIn* pPlugIn) override;
  std::vector<PlugInDescriptor*> getPlugInDescriptors(const std::string& plugInType = std::string()) const override;
  PlugInDescriptor* getPlugInDescriptor(const std::string& plugInName) const override;
  PlugInArgList* getPlugInArgList() override;
  bool destroyPlugInArgList(PlugInArgList* pArgList) override;
  const std::vector<std::string>& getArgTypes() override;
  PlugInArg* getPlugInArg() override;
  DynamicModule* getDynamicModule(const std::string& value) override;
  bool destroyDynamicModule(DynamicModule* pModule) override;
  Progress* getProgress(PlugIn* pPlugIn) override;

  // The registry
  void buildPlugInList(const std::string& plugInPath);
  ModuleDescriptor* addModule(const std::string& filename, DynamicObject* pCache,
                              std::map<std::string, std::string>& plugInIds);
  bool removeModule(ModuleDescriptor* pModule, std::map<std::string, std::string>& plugInIds);
  const std::vector<ModuleDescriptor*>& getModuleDescriptors() const;
  ModuleDescriptor* getModuleDescriptor(const std::string& filename);
  ModuleDescriptor* getModuleDescriptorByName(const std::string& name);
  bool containsModule(ModuleDescriptor* pModule) const;
  PlugInDescriptor* getPlugInDescriptor(PlugIn* pPlugIn) const;
  void listPlugIns(bool showModules, bool showPlugIns, bool fullPaths);

  // The plug-in list cache
  std::string getPlugInCacheFilePath() const;
  FactoryResource<DynamicObject> loadPlugInListCache();
  void savePlugInListCache() const;

  // Instances
  PlugIn* createPlugInInstance(const std::string& plugInName, const std::string& sessionId);
  void executeStartupPlugIns(Progress* pProgress) const;
  void clear();

  ~PlugInManagerServicesImp() override;

protected:
  PlugInManagerServicesImp();

private:
  PlugInManagerServicesImp(const PlugInManagerServicesImp&) = delete;
  PlugInManagerServicesImp& operator=(const PlugInManagerServicesImp&) = delete;

  void registerPlugIns(ModuleDescriptor* pModule, unsigned int duplicateLine);

  static PlugInManagerServicesImp* spInstance;
  static bool mDestroyed;

  std::vector<ModuleDescriptor*> mModules;
  std::map<std::string, PlugInDescriptorImp*> mPlugIns;
};
