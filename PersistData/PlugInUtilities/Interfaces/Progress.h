/*
 * Passes progress both ways: one call hands over a text, percentage and level, the other fills the
 * caller's variables with the same three.
 */
#pragma once

#include "EnumWrapper.h"

#include <string>

enum ReportingLevelEnum : int
{
  LEVEL_PROGRESS = 0,
  LEVEL_WARNING = 1,
  LEVEL_ABORTED = 2,
  LEVEL_ERROR = 3,
};

// Progress reports: a text, a percentage and a reporting level.
class Progress
{
public:
  virtual void updateProgress(const std::string& text, int percent,
                              EnumWrapper<ReportingLevelEnum> level) = 0;
  virtual void getProgress(std::string& text, int& percent,
                           EnumWrapper<ReportingLevelEnum>& level) const = 0;

protected:
  // Protected, so a caller cannot delete a reporter through this interface.
  virtual ~Progress() {}
};
