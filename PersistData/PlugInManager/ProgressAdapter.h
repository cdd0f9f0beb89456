#pragma once

#include "Progress.h"
#include "ProgressImp.h"

// The plain progress object: the Progress interface over a ProgressImp record.
class ProgressAdapter : public Progress, public ProgressImp
{
public:
  ProgressAdapter();
  // Announces "Subject::Deleted" while the report can still be read.
  ~ProgressAdapter() override;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;

  bool attach(const std::string& signal, const Slot& slot) override;
  bool detach(const std::string& signal, const Slot& slot) override;
  bool signalsEnabled() const override;
  void enableSignals(bool enabled) override;

  void updateProgress(const std::string& text, int percent, ReportingLevel level) override;
  void getProgress(std::string& text, int& percent, ReportingLevel& level) const override;
};
