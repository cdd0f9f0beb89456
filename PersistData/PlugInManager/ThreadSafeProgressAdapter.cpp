#include "ThreadSafeProgressAdapter.h"

#include <boost/any.hpp>

ThreadSafeProgressAdapter::ThreadSafeProgressAdapter() {}

ThreadSafeProgressAdapter::~ThreadSafeProgressAdapter()
{
  notify(Subject::signalDeleted(), boost::any());
}

std::string ThreadSafeProgressAdapter::getObjectType() const
{
  static const std::string sType("ThreadSafeProgressAdapter");
  return sType;
}

bool ThreadSafeProgressAdapter::isKindOf(const std::string& className) const
{
  return ThreadSafeProgressImp::isKindOf(className);
}

bool ThreadSafeProgressAdapter::attach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::attach(signal, slot);
}

bool ThreadSafeProgressAdapter::detach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::detach(signal, slot);
}

bool ThreadSafeProgressAdapter::signalsEnabled() const
{
  return SubjectImp::signalsEnabled();
}

void ThreadSafeProgressAdapter::enableSignals(bool enabled)
{
  SubjectImp::enableSignals(enabled);
}

void ThreadSafeProgressAdapter::updateProgress(const std::string& text, int percent, ReportingLevel level)
{
  ThreadSafeProgressImp::updateProgress(text, percent, level);
}

void ThreadSafeProgressAdapter::getProgress(std::string& text, int& percent, ReportingLevel& level) const
{
  ThreadSafeProgressImp::getProgress(text, percent, level);
}
