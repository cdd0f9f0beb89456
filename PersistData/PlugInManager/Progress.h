#pragma once

#include "EnumWrapper.h"
#include "Subject.h"

#include <string>

// How serious a progress report is.
enum ReportingLevelEnum
{
  LEVEL_PROGRESS = 0, // ordinary progress
  LEVEL_WARNING = 1,  // a problem that does not stop the operation
  LEVEL_ABORTED = 2,  // stopped at the user's request
  LEVEL_ERROR = 3     // the operation failed
};
typedef EnumWrapper<ReportingLevelEnum> ReportingLevel;

// The latest report of a long-running operation: a text, a percentage and a level. Each report
// replaces the previous one and is announced with "Subject::Modified" (empty payload).
//
//   Progress* progress = ...;  // from the utility services
//   progress->updateProgress("Reading mesh", 40, LEVEL_PROGRESS);
//
// Objects are handed out by the utility services (plain or thread-safe) and by plug-in
// descriptors; their owner deletes them, which announces "Subject::Deleted" first.
class Progress : public Subject
{
public:
  ~Progress() override {}

  // Stores the three values as given (no range check of the percentage) and announces the
  // change, also when the report equals the previous one.
  virtual void updateProgress(const std::string& text, int percent, ReportingLevel level) = 0;
  virtual void getProgress(std::string& text, int& percent, ReportingLevel& level) const = 0;
};
