#pragma once

#include "EnumWrapper.h"
#include "ReleaseTypeEnum.h"
#include "Subject.h"

#include <string>

class DataVariant;
class DynamicObject;
class Filename;

// The process-wide store of named settings. A key is a path of a category and an entry
// separated by "/" ("FileLocations/SupportFilesPath"). Three layers answer a lookup, the first
// holding the key winning: temporary values (for this run only), the user's values and the
// defaults shipped with the system. Found through Service<ConfigurationSettings>.
class ConfigurationSettings : public Subject
{
public:
  // Payload: the key (std::string). Sent after every successful change of a value.
  static const std::string& signalSettingModified();
  // No payload. Sent before the settings would be saved.
  static const std::string& signalAboutToSave();

  virtual std::string getHome() const = 0;
  virtual std::string getCreator() const = 0;
  virtual std::string getProduct() const = 0;
  virtual std::string getVersion() const = 0;
  virtual std::string getBuildRevision() const = 0;
  // The login name of the process's real user; empty when the user has no password entry.
  virtual std::string getUserName() const = 0;
  virtual std::string getUserDocs() const = 0;
  virtual std::string getOperatingSystemName() const = 0;
  virtual std::string getArchitectureName() const = 0;
  virtual bool isProductionRelease() const = 0;
  virtual EnumWrapper<ReleaseTypeEnum> getReleaseType() const = 0;
  virtual std::string getReleaseDescription() const = 0;
  virtual std::string getPlugInPath() const = 0;

  // Stores a permanent value, taking over the content of value. Unless setIfSame, a value
  // equal to the effective one is not stored (and true is returned).
  virtual bool adoptSetting(const std::string& key, DataVariant& value, bool setIfSame = false) = 0;
  // Stores a value for this run only, taking over the content of value.
  virtual bool adoptTemporarySetting(const std::string& key, DataVariant& value) = 0;
  // The effective value, or an empty variant when no layer holds the key. The reference stays
  // valid until the value at key changes.
  virtual const DataVariant& getSetting(const std::string& key) const = 0;
  virtual bool isUserSetting(const std::string& key) const = 0;
  virtual bool isTemporarySetting(const std::string& key) const = 0;
  virtual bool isDefaultSetting(const std::string& key) const = 0;
  virtual void deleteUserSetting(const std::string& key) = 0;
  virtual void deleteTemporarySetting(const std::string& key) = 0;
  // Copies the effective value into object under the same key (nothing for an absent key).
  virtual void copySetting(const std::string& key, DynamicObject* object) const = 0;
  virtual bool serializeAsDefaults(const Filename* filename, const DynamicObject* object) const = 0;
  // The settings read from a file, owned by the caller; null for a null file name.
  virtual DynamicObject* deserialize(const Filename* filename) const = 0;

protected:
  ~ConfigurationSettings() override {}
};
