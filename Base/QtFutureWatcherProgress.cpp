#include "QtFutureWatcherProgress.h"

namespace Viraz {

QtFutureWatcherProgress::QtFutureWatcherProgress(const char* text, std::uint32_t t)
    : QObject(nullptr), launcher(text, 100), total(t) {}

QtFutureWatcherProgress::~QtFutureWatcherProgress() = default;

void QtFutureWatcherProgress::update_progress_value(int value) {
  if (total == 0) return;
  std::uint32_t percent = static_cast<std::uint32_t>(value) * 100u / total;
  if (percent > lastPercentage) {
    lastPercentage = percent;
    launcher.next(false);
  }
}

}  // namespace Viraz
