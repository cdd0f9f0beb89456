#pragma once

#include "Progress.h"
#include "SubjectImp.h"

#include <string>

class PlugIn;

// The record behind a plain progress object; use it from one thread at a time.
class ProgressImp : public SubjectImp
{
public:
  // Empty text, percentage -1, valid LEVEL_PROGRESS, no plug-in.
  ProgressImp();
  // The percentage is limited to at most 100; text and level are taken as given.
  ProgressImp(std::string text, int percent, ReportingLevel level);
  ~ProgressImp() override;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;

  void updateProgress(const std::string& text, int percent, ReportingLevel level);
  void getProgress(std::string& text, int& percent, ReportingLevel& level) const;
  // The plug-in instance that owns this progress object (not owned here); setting it is silent.
  void setPlugIn(PlugIn* plugIn);
  PlugIn* getPlugIn() const;

protected:
  // Replaces the report without announcing it.
  void storeReport(const std::string& text, int percent, ReportingLevel level);
  void announceReport();

private:
  std::string mText;
  int mPercent;
  ReportingLevel mLevel;
  PlugIn* mpPlugIn;
};
