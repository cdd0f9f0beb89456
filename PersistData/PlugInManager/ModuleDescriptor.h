#pragma once

#include "DateTimeImp.h"
#include "SessionItem.h"
#include "SessionItemImp.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class DynamicModule;
class DynamicObject;
class PlugIn;
class PlugInDescriptorImp;
class QDataStream;

// One plug-in module: its record, its file and the descriptors of the plug-ins it offers.
// The library is opened only while the module is loaded; module files are named by literal
// paths, never with variables expanded.
class ModuleDescriptor : public SessionItem, public SessionItemImp
{
public:
  explicit ModuleDescriptor(const std::string& id);
  virtual ~ModuleDescriptor();

  // Opens the module file, reads its record and enumerates its plug-ins; ids maps the session
  // ids of the plug-ins met so far (in this list build) to their names. Null when the file is not
  // a usable module.
  static ModuleDescriptor* getModule(const std::string& filename, std::map<std::string, std::string>& ids);
  // A descriptor from a cache entry, or null when the entry is unusable or stale.
  static ModuleDescriptor* fromSettings(const DynamicObject& settings);
  bool updateSettings(DynamicObject& settings) const;
  bool populateFromSettings(QDataStream& stream);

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

  virtual bool load();
  virtual void unload();
  virtual bool initializePlugInInformation(std::map<std::string, std::string>& ids);
  virtual PlugIn* createInterface(unsigned int plugInNumber);
  virtual PlugIn* createInterface(PlugInDescriptorImp* pDescriptor);
  virtual bool isValidatedModule() const;
  virtual std::string getVersion() const;
  virtual std::string getDescription() const;
  virtual std::string getFileName() const;
  virtual double getFileSize() const;
  virtual const DateTime* getFileDate() const;
  virtual int getNumPlugIns() const;
  virtual std::vector<PlugInDescriptorImp*> getPlugInSet() const;
  virtual bool isLoaded() const;
  virtual int getModuleVersion() const;
  // The module file's modification time in nanoseconds since the epoch as it was when the
  // descriptor was made, -1 when unknown.
  int64_t getFileModificationTime() const;
  // The modification time of a file in nanoseconds since the epoch, -1 when it cannot be examined.
  static int64_t fileModificationTime(const std::string& path);
  // The module file's identity (a digest of its device, inode and status change time) as it was
  // when the descriptor was made, -1 when unknown.
  int64_t getFileIdentity() const;
  // The identity of a file, -1 when it cannot be examined: another one for a file rewritten, or
  // replaced, even with its modification time put back.
  static int64_t fileIdentity(const std::string& path);

protected:
  std::string mVersion;
  std::string mDescription;
  int mPlugInTotal;
  std::string mValidationKey;
  bool mCanCache;
  std::string mInstantiateSymbol;
  int mModuleVersion;
  std::string mFileName;
  double mFileSize;
  DateTimeImp mFileDate;
  // The file's last modification time in nanoseconds since the epoch, as finely as the file
  // system keeps it; -1 when unknown (cache entries written before it was kept).
  int64_t mFileModified;
  // The file's identity (see fileIdentity); -1 when unknown (cache entries written before it was
  // kept).
  int64_t mFileIdentity;
  std::vector<PlugInDescriptorImp*> mPlugins;
  DynamicModule* mpModule;

private:
  ModuleDescriptor(const ModuleDescriptor&) = delete;
  ModuleDescriptor& operator=(const ModuleDescriptor&) = delete;

  void releaseModule();
};
