#pragma once

#include <QObject>
#include <cstdint>

#include "ProgressPassing.h"

namespace Viraz {

/// Turns a stream of progress values (0 to total) into steps of a 100-step progress sequence.
class QtFutureWatcherProgress : public QObject {
  Q_OBJECT

 public:
  QtFutureWatcherProgress(const char* text, std::uint32_t total);
  ~QtFutureWatcherProgress() override;

 public Q_SLOTS:
  void update_progress_value(int value);

 private:
  ProgressPassingLauncher launcher;
  std::uint32_t total;
  std::uint32_t lastPercentage = 0;
};

}  // namespace Viraz
