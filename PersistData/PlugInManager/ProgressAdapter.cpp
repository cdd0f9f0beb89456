#include "ProgressAdapter.h"

#include <boost/any.hpp>

ProgressAdapter::ProgressAdapter() {}

ProgressAdapter::~ProgressAdapter()
{
  notify(Subject::signalDeleted(), boost::any());
}

std::string ProgressAdapter::getObjectType() const
{
  static const std::string sType("ProgressAdapter");
  return sType;
}

bool ProgressAdapter::isKindOf(const std::string& className) const
{
  return ProgressImp::isKindOf(className);
}

bool ProgressAdapter::attach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::attach(signal, slot);
}

bool ProgressAdapter::detach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::detach(signal, slot);
}

bool ProgressAdapter::signalsEnabled() const
{
  return SubjectImp::signalsEnabled();
}

void ProgressAdapter::enableSignals(bool enabled)
{
  SubjectImp::enableSignals(enabled);
}

void ProgressAdapter::updateProgress(const std::string& text, int percent, ReportingLevel level)
{
  ProgressImp::updateProgress(text, percent, level);
}

void ProgressAdapter::getProgress(std::string& text, int& percent, ReportingLevel& level) const
{
  ProgressImp::getProgress(text, percent, level);
}
