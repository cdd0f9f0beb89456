#pragma once

#include "Progress.h"
#include "ThreadSafeProgressImp.h"

// The thread-safe progress object: the Progress interface over a ThreadSafeProgressImp record.
// updateProgress and getProgress may be called from any thread.
class ThreadSafeProgressAdapter : public Progress, public ThreadSafeProgressImp
{
public:
  ThreadSafeProgressAdapter();
  // Announces "Subject::Deleted" (without taking the lock) while the report can still be read.
  ~ThreadSafeProgressAdapter() override;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;

  bool attach(const std::string& signal, const Slot& slot) override;
  bool detach(const std::string& signal, const Slot& slot) override;
  bool signalsEnabled() const override;
  void enableSignals(bool enabled) override;

  void updateProgress(const std::string& text, int percent, ReportingLevel level) override;
  void getProgress(std::string& text, int& percent, ReportingLevel& level) const override;
};
