#include "ThreadSafeProgressImp.h"

#include "BMutex.h"

namespace
{
// Holds the object's lock for one scope.
class LockHolder
{
public:
  explicit LockHolder(BMutex* mutex) : mpMutex(mutex) { mpMutex->MutexLock(); }
  ~LockHolder() { mpMutex->MutexUnlock(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

private:
  BMutex* mpMutex;
};
} // namespace

ThreadSafeProgressImp::ThreadSafeProgressImp() : ProgressImp(), mpMutex(nullptr)
{
  createMutex();
}

ThreadSafeProgressImp::ThreadSafeProgressImp(std::string text, int percent, ReportingLevel level)
  : ProgressImp(std::move(text), percent, level), mpMutex(nullptr)
{
  createMutex();
}

ThreadSafeProgressImp::~ThreadSafeProgressImp()
{
  mpMutex->MutexDestroy();
  delete mpMutex;
}

void ThreadSafeProgressImp::createMutex()
{
  mpMutex = new BMutex;
  mpMutex->MutexCreate();
  mpMutex->MutexInit();
}

std::string ThreadSafeProgressImp::getObjectType() const
{
  static const std::string sType("ThreadSafeProgressImp");
  return sType;
}

bool ThreadSafeProgressImp::isKindOf(const std::string& className) const
{
  if (className == getObjectType() || className == "ThreadSafeProgress")
  {
    return true;
  }
  return ProgressImp::isKindOf(className);
}

void ThreadSafeProgressImp::updateProgress(const std::string& text, int percent, ReportingLevel level)
{
  // The delivery lock is held from the store until every observer has been told, so that the
  // observers of each report read that report and no other thread's report in its place. It
  // is re-entrant for an observer that reports again. The record's own lock is held for the
  // store only: an observer that reads the report from within its notification, and readers
  // on other threads, take that lock without waiting for the delivery.
  std::lock_guard<std::recursive_mutex> delivery(mDeliveryMutex);
  {
    LockHolder lock(mpMutex);
    storeReport(text, percent, level);
  }
  announceReport();
}

void ThreadSafeProgressImp::getProgress(std::string& text, int& percent, ReportingLevel& level) const
{
  LockHolder lock(mpMutex);
  ProgressImp::getProgress(text, percent, level);
}

void ThreadSafeProgressImp::setPlugIn(PlugIn* plugIn)
{
  LockHolder lock(mpMutex);
  ProgressImp::setPlugIn(plugIn);
}

PlugIn* ThreadSafeProgressImp::getPlugIn() const
{
  LockHolder lock(mpMutex);
  return ProgressImp::getPlugIn();
}
