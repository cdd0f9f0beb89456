#include "ProgressImp.h"

#include <boost/any.hpp>

ProgressImp::ProgressImp() : mPercent(-1), mLevel(LEVEL_PROGRESS), mpPlugIn(nullptr) {}

ProgressImp::ProgressImp(std::string text, int percent, ReportingLevel level)
  : mText(std::move(text)), mPercent(percent > 100 ? 100 : percent), mLevel(level), mpPlugIn(nullptr)
{
}

ProgressImp::~ProgressImp() {}

std::string ProgressImp::getObjectType() const
{
  static const std::string sType("ProgressImp");
  return sType;
}

bool ProgressImp::isKindOf(const std::string& className) const
{
  if (className == getObjectType() || className == "Progress")
  {
    return true;
  }
  return SubjectImp::isKindOf(className);
}

void ProgressImp::updateProgress(const std::string& text, int percent, ReportingLevel level)
{
  storeReport(text, percent, level);
  announceReport();
}

void ProgressImp::getProgress(std::string& text, int& percent, ReportingLevel& level) const
{
  text = mText;
  percent = mPercent;
  level = mLevel;
}

void ProgressImp::setPlugIn(PlugIn* plugIn)
{
  mpPlugIn = plugIn;
}

PlugIn* ProgressImp::getPlugIn() const
{
  return mpPlugIn;
}

void ProgressImp::storeReport(const std::string& text, int percent, ReportingLevel level)
{
  mText = text;
  mPercent = percent;
  mLevel = level;
}

void ProgressImp::announceReport()
{
  notify(Subject::signalModified(), boost::any());
}
