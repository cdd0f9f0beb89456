#pragma once

#include "ProgressImp.h"

#include <mutex>

class BMutex;

// The record behind a thread-safe progress object: every read and write of the report is
// serialised by a lock of its own, so a reader always sees a text, percentage and level that were
// reported together.
//
// The record's lock is held for the store only: observers run on the reporting thread but
// outside that lock, so an observer may read (or even update) the same object from within its
// notification. A report and its announcement are serialised by a second, re-entrant lock, so
// that concurrent reports are each followed by their own "Subject::Modified", read by the
// observers as that report, and observers are never called from two threads at once. The
// observer list itself must only be changed while no other thread reports.
class ThreadSafeProgressImp : public ProgressImp
{
public:
  ThreadSafeProgressImp();
  ThreadSafeProgressImp(std::string text, int percent, ReportingLevel level);
  ~ThreadSafeProgressImp() override;

  ThreadSafeProgressImp(const ThreadSafeProgressImp&) = delete;
  ThreadSafeProgressImp& operator=(const ThreadSafeProgressImp&) = delete;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;

  void updateProgress(const std::string& text, int percent, ReportingLevel level);
  void getProgress(std::string& text, int& percent, ReportingLevel& level) const;
  void setPlugIn(PlugIn* plugIn);
  PlugIn* getPlugIn() const;

private:
  void createMutex();

  BMutex* mpMutex;
  std::recursive_mutex mDeliveryMutex;
};
