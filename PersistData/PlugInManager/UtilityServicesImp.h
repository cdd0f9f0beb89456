#pragma once

#include "ColorType.h"
#include "UtilityServices.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class DateTime;
class DateTimeImp;
class Progress;
class ProgressImp;

// The utility-services singleton, found under "UtilityServices2": the way to the message-log
// manager, free-standing dates and progress objects, machine figures, automatic colours, the
// text of a file, and the default classification level with the security-marking lists.
class UtilityServicesImp : public UtilityServices
{
public:
  static UtilityServicesImp* instance();
  static void destroy();

  // A new invalid date of the caller's, given back with destroyDateTime.
  virtual DateTime* getDateTime();
  // Deletes a date made here; anything else is ignored.
  virtual void destroyDateTime(DateTime* dateTime);
  // A new progress object of the caller's, given back with destroyProgress.
  virtual Progress* getProgress(bool threadSafe = false);
  // Deletes a progress object made here (its observers are told); anything else is ignored.
  virtual void destroyProgress(Progress* progress);
  MessageLogMgr* getMessageLog() override;
  // Processors configured on the machine.
  virtual unsigned int getNumProcessors() const;
  // The override when there is one, else the first line of
  // <support files>/SecurityMarkings/ClassificationLevels.txt (empty when there is none).
  virtual std::string getDefaultClassification() const;
  virtual const std::vector<std::string>& getFileControls() const;
  virtual const std::vector<std::string>& getFileDowngrades() const;
  virtual const std::vector<std::string>& getDeclassificationTypes() const;
  virtual const std::vector<std::string>& getClassificationReasons() const;
  virtual const std::vector<std::string>& getDeclassificationExemptions() const;
  virtual const std::vector<std::string>& getFileReleasing() const;
  virtual const std::vector<std::string>& getCountryCodes() const;
  virtual const std::vector<std::string>& getSystems() const;
  virtual const std::vector<std::string>& getCodewords() const;
  // The colour of the automatic colour table (<support files>/ColorTables/autocolor.clu, or
  // opaque red alone when that cannot be read) at index, counted round the table both ways.
  virtual ColorType getAutoColor(int index) const;
  // Bytes that a process could still obtain: the memory the machine has available (free
  // memory that can be reclaimed, plus free swap), no more than the process's address-space
  // limit when it has one.
  virtual uint64_t getMaxMemoryBlockSize();
  virtual uint64_t getTotalPhysicalMemory();
  virtual uint64_t getAvailableVirtualMemory();
  // The whole content of a text file (UTF-8). When the file cannot be read, the text
  // "Unable to open file: " and the name; pSuccess (when given) tells the two apart.
  virtual std::string getTextFromFile(const std::string& fileName, bool* pSuccess = nullptr);

  // True when directory exists. The security-marking files (*.sec, "<n>-<name>.sec") are found
  // but their format is not settled, so the lists stay as they are.
  bool loadSecurityMarkings(const std::string& directory);
  // An empty level removes the override.
  void overrideDefaultClassification(const std::string& level);

  ~UtilityServicesImp() override;

protected:
  UtilityServicesImp();

private:
  UtilityServicesImp(const UtilityServicesImp&) = delete;
  UtilityServicesImp& operator=(const UtilityServicesImp&) = delete;

  std::map<DateTime*, DateTimeImp*> mDateTimeMap;
  std::map<Progress*, ProgressImp*> mProgressMap;
  std::vector<std::string> mCountryCodes;
  std::vector<std::string> mCodewords;
  std::vector<std::string> mFileReleasing;
  std::vector<std::string> mClassificationReasons;
  std::vector<std::string> mDeclassificationExemptions;
  std::vector<std::string> mDeclassificationTypes;
  std::vector<std::string> mSystems;
  std::vector<std::string> mFileDowngrades;
  std::vector<std::string> mFileControls;
  std::string mClassificationOverride;

  static UtilityServicesImp* spInstance;
  static bool mDestroyed;
};
