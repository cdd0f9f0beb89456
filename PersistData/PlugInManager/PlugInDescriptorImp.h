/*
 * Declares the descriptor that the manager works with behind the PlugInDescriptor interface. It
 * adds three things to that interface: the link to the module the plug-in comes from, the
 * registration of live instances, and the reading and writing of its cache record. Session-item
 * behaviour comes from SessionItemImp, to which the overrides here pass their calls.
 */
#pragma once

#include "PlugInDescriptor.h"
#include "SessionItemImp.h"

#include <map>
#include <string>
#include <vector>

class PlugIn;
class PlugInArgListImp;
class Progress;
class QDataStream;

// The descriptor of one plug-in: its attributes, taken from a temporary instance or read from
// the plug-in list cache, its argument lists (owned) and its live instances with their progress
// objects (owned).
class PlugInDescriptorImp : public PlugInDescriptor, public SessionItemImp
{
public:
  // pPlugIn is only questioned here, not registered; it may be null.
  PlugInDescriptorImp(const std::string& id, PlugIn* pPlugIn);
  ~PlugInDescriptorImp() override;

  // SessionItem
  const std::string& getId() const override;
  const std::string& getName() const override;
  const std::string& getDisplayName(bool useNameWhenEmpty = false) const override;
  const std::string& getDisplayText() const override;
  std::list<ContextMenuAction> getContextMenuActions() const override;
  bool hasFilenameDisplay() const override;
  std::vector<std::string> getPropertiesPages() const override;
  bool isValidSessionSaveItem() const override;
  bool serialize(SessionItemSerializer& serializer) const override;
  bool deserialize(SessionItemDeserializer& deserializer) override;

  // PlugInDescriptor
  std::string getVersion() const override;
  bool isProduction() const override;
  std::string getCreator() const override;
  std::string getCopyright() const override;
  std::map<std::string, std::string> getDependencyCopyright() const override;
  std::string getDescription() const override;
  std::string getShortDescription() const override;
  std::string getType() const override;
  std::string getSubtype() const override;
  bool areMultipleInstancesAllowed() const override;
  bool isExecutedOnStartup() const override;
  bool isDestroyedAfterExecute() const override;
  const std::vector<std::string>& getMenuLocations() const override;
  bool hasAbort() const override;
  bool hasBatchSupport() const override;
  bool hasInteractiveSupport() const override;
  bool hasWizardSupport() const override;
  const PlugInArgList* getBatchInputArgList() const override;
  const PlugInArgList* getInteractiveInputArgList() const override;
  const PlugInArgList* getBatchOutputArgList() const override;
  const PlugInArgList* getInteractiveOutputArgList() const override;
  std::string getFileExtensions() const override;
  bool isTestable() const override;

  const std::string& getModuleName() const;
  void setModuleName(const std::string& moduleName);
  const std::string& getModuleFileName() const;
  void setModuleFileName(const std::string& fileName);
  unsigned int getPlugInNumber() const;
  void setPlugInNumber(unsigned int number);
  bool hasExecutableInterface() const;
  bool hasImporterInterface() const;
  bool hasExporterInterface() const;
  bool hasInterpreterInterface() const;
  bool hasTestableInterface() const;

  // Instances. Only registered instances are destroyed here.
  bool addPlugIn(PlugIn* pPlugIn);
  // A copy of the pointers; they become invalid when the instances are destroyed.
  std::vector<PlugIn*> getPlugIns() const;
  bool containsPlugIn(PlugIn* pPlugIn) const;
  unsigned int getNumPlugIns() const;
  // The result belongs to the descriptor and lives no longer than the instance.
  Progress* getProgress(PlugIn* pPlugIn);
  bool destroyPlugIn(PlugIn* pPlugIn);
  void destroyPlugIns();

  // The descriptor record of the plug-in list cache, beginning with the id.
  static PlugInDescriptorImp* fromSettings(QDataStream& stream);
  bool populateFromSettings(QDataStream& stream);
  // False when a list cannot be written or the stream reports an error; what was written so far is
  // then incomplete.
  bool updateSettings(QDataStream& stream) const;

private:
  PlugInDescriptorImp(const PlugInDescriptorImp&) = delete;
  PlugInDescriptorImp& operator=(const PlugInDescriptorImp&) = delete;

  void fillFrom(PlugIn* pPlugIn);
  static bool readList(QDataStream& stream, PlugInArgList*& pList);
  static bool writeList(QDataStream& stream, const PlugInArgList* pList);

  // The manager finds the module by this name when it creates an instance or decides on unloading;
  // while it is empty no instance can be made. fillFrom does not set it, nor the file name and
  // number below: they come from the setters or the cache.
  std::string mModuleName;
  std::string mModuleFileName;
  unsigned int mPlugInNumber;
  std::string mVersion;
  bool mProductionStatus;
  std::string mCreator;
  std::string mCopyright;
  std::map<std::string, std::string> mDependencyCopyright;
  std::string mDescription;
  std::string mShortDescription;
  std::string mType;
  std::string mSubtype;
  bool mAllowMultipleInstances;
  bool mExecutableInterface;
  bool mExecuteOnStartup;
  bool mDestroyAfterExecute;
  std::vector<std::string> mMenuLocations;
  bool mAbort;
  bool mWizardSupport;
  bool mBatchSupport;
  bool mInteractiveSupport;
  // Owned, and null when the plug-in does not support the mode or the record holds no list. Code
  // that calls the getters has to expect null.
  PlugInArgList* mpBatchInArgList;
  PlugInArgList* mpInteractiveInArgList;
  PlugInArgList* mpBatchOutArgList;
  PlugInArgList* mpInteractiveOutArgList;
  bool mImporterInterface;
  bool mExporterInterface;
  bool mInterpreterInterface;
  // Filled from the importer, exporter or interpreter interface; empty for a plug-in with none of
  // them.
  std::string mFileExtensions;
  bool mTestableInterface;
  bool mTestable;
  // The registered instances, each with its progress object, or null while none has been
  // requested.
  std::map<PlugIn*, Progress*> mPlugIns;
};
