#include "QtFutureWatcherProgress.h"

#include <algorithm>
#include <cstdint>

namespace Viraz {

QtFutureWatcherProgress::QtFutureWatcherProgress(const char* text, std::uint32_t t)
    : QObject(nullptr), launcher(text, 100), total(t) {}

QtFutureWatcherProgress::~QtFutureWatcherProgress() = default;

void QtFutureWatcherProgress::update_progress_value(int value) {
  if (total == 0) return;
  // Taken in 64 bits: value times 100 leaves 32 bits from 42,949,673 on, and a future of more
  // items than that fell back to a small percentage and stopped advancing.
  const std::uint64_t percent =
      static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)) * 100u / total;
  if (percent > lastPercentage) {
    lastPercentage = static_cast<std::uint32_t>(std::min<std::uint64_t>(percent, UINT32_MAX));
    launcher.next(false);
  }
}

}  // namespace Viraz
