#pragma once

#include "ConfigurationSettings.h"
#include "DataVariant.h"
#include "DynamicObject.h"
#include "SubjectImp.h"
#include "FactoryResource.h"

#include <boost/any.hpp>

#include <string>

class DateTime;
class DateTimeImp;

// The configuration settings singleton. The defaults come from the default-settings files
// found at start-up (see loadSettings); nothing that the store holds outlives the process.
//
// Signals: "ConfigurationSettings::SettingModified" (the key) after a value was stored,
// "ConfigurationSettings::AboutToSave" before a save, "Subject::Modified" when a value was
// removed or the settings were loaded, "Subject::Deleted" first thing in the destructor.
class ConfigurationSettingsImp : public ConfigurationSettings, public SubjectImp
{
public:
  static ConfigurationSettingsImp* instance();
  static void destroy();

  std::string getObjectType() const override;
  bool isKindOf(const std::string& name) const override;

  bool attach(const std::string& signal, const Slot& slot) override;
  bool detach(const std::string& signal, const Slot& slot) override;
  bool signalsEnabled() const override;
  void enableSignals(bool enabled) override;

  std::string getHome() const override;
  std::string getCreator() const override;
  std::string getProduct() const override;
  std::string getVersion() const override;
  std::string getBuildRevision() const override;
  std::string getUserName() const override;
  std::string getUserDocs() const override;
  std::string getOperatingSystemName() const override;
  std::string getArchitectureName() const override;
  bool isProductionRelease() const override;
  EnumWrapper<ReleaseTypeEnum> getReleaseType() const override;
  std::string getReleaseDescription() const override;
  std::string getPlugInPath() const override;

  bool adoptSetting(const std::string& key, DataVariant& value, bool setIfSame = false) override;
  bool adoptTemporarySetting(const std::string& key, DataVariant& value) override;
  const DataVariant& getSetting(const std::string& key) const override;
  bool isUserSetting(const std::string& key) const override;
  bool isTemporarySetting(const std::string& key) const override;
  bool isDefaultSetting(const std::string& key) const override;
  void deleteUserSetting(const std::string& key) override;
  void deleteTemporarySetting(const std::string& key) override;
  void copySetting(const std::string& key, DynamicObject* object) const override;
  // Announces the save and reports that nothing was written.
  bool serializeAsDefaults(const Filename* filename, const DynamicObject* object) const override;
  DynamicObject* deserialize(const Filename* filename) const override;

  // Stores a permanent value (a copy unless adopt) and drops a temporary value of the key.
  bool setSetting(const std::string& key, DataVariant& value, bool setIfSame = false,
                  bool adopt = false);
  bool setTemporarySetting(const std::string& key, DataVariant& value, bool adopt = false);
  // False for the demo, training and testing releases and when a plug-in is not a production
  // plug-in.
  void updateProductionStatus();
  bool isInitialized();
  // Null when there is no message.
  const char* getInitializationErrorMsg();
  const DateTime* getReleaseDate() const;

  void settingModified(Subject& subject, const std::string& signal, const boost::any& value);
  void applicationClosed(Subject& subject, const std::string& signal, const boost::any& value);

  // Finds the default-settings files (named "<priority>-<name>.cfg", in the folder
  // DefaultSettings of the home path and in the additional default-settings folder), merges
  // them in ascending priority into the default layer, and the user settings file into the
  // user layer. Exactly one file has priority 1: "1-ApplicationDefaults.cfg". On failure the
  // layers are untouched and errorMessage says why.
  bool loadSettings(std::string& errorMessage);
  // Announces the save of the user settings; nothing is written, so always false.
  bool serialize() const;
  bool serializeSettings(const std::string& path, const DynamicObject* object) const;
  // prefix-<version>-<system>-<architecture>.extension
  std::string getUserStorageFileName(const std::string& prefix, const std::string& extension) const;
  // The file's absolute path in the user storage folder (the current folder while that is
  // empty), or empty when the folder does not exist.
  std::string getUserStorageFilePath(const std::string& prefix, const std::string& extension) const;
  std::string getUserSettingsFileName() const;
  std::string getUserSettingsFilePath() const;
  // $HOME/KORVAN, created when missing; empty without a usable HOME.
  std::string locateUserDocs();
  // The application home (the parent of the program's folder), its PlugIns folder and the
  // user storage folder $HOME/.korvan.
  void initDeploymentValues();
  // Checks the support-files setting, takes over the release type and description, and adds
  // the internal path to PATH.
  void validateInitialization();
  // No recent file is known: always null.
  const Filename* getMruFile(const std::string& name) const;
  void deserializeMruFiles();
  // Writes the recent-files list (which holds no entries) to its file in the user storage
  // folder, replacing the file only once the new one is complete. False when it could not be
  // written; the old file is then left as it was.
  bool serializeMruFiles() const;

  // For tests and installers: the folder searched for default settings after the home's.
  void setAdditionalDefaultSettingsDirectory(const std::string& directory);
  void setHome(const std::string& home);
  void setUserStorageDirectory(const std::string& directory);

  ~ConfigurationSettingsImp() override;

protected:
  ConfigurationSettingsImp();

private:
  ConfigurationSettingsImp(const ConfigurationSettingsImp&) = delete;
  ConfigurationSettingsImp& operator=(const ConfigurationSettingsImp&) = delete;
  // The value in effect without the temporary layer.
  const DataVariant& getPermanentSetting(const std::string& key) const;

  std::string mCreator;
  std::string mProduct;
  std::string mVersion;
  DateTimeImp* mpReleaseDate;
  bool mProductionRelease;
  EnumWrapper<ReleaseTypeEnum> mReleaseType;
  std::string mReleaseDescription;
  FactoryResource<DynamicObject> mpUserSettings;
  FactoryResource<DynamicObject> mpTemporarySettings;
  FactoryResource<DynamicObject> mpDefaultSettings;
  std::string mUserStorageDirectory;
  std::string mAdditionalDefaultDir;
  std::string mHomePath;
  std::string mPlugInPath;
  DataVariant mPlugInPathVariant;
  std::string mUserDocs;
  std::string mInitializationErrorMsg;
  bool mIsInitialized;

  static ConfigurationSettingsImp* spInstance;
  static bool mDestroyed;
};

// The canonical folder that value names, after its environment variables were expanded (and
// relative to baseDirectory when relative); empty, with errorMessage set, when there is no such
// folder.
std::string expandDeploymentPathVar(const std::string& value, const std::string& baseDirectory,
                                    std::string& errorMessage);
