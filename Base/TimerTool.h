#pragma once

#include <cstdint>
#include <string>

class QElapsedTimer;

namespace Viraz {

/// A stopwatch, and the text form of a duration.
class TimerTool {
 public:
  TimerTool();
  ~TimerTool();
  TimerTool(const TimerTool&) = delete;
  TimerTool& operator=(const TimerTool&) = delete;

  void start();
  /// Milliseconds since the last start.
  std::int64_t elapsed();
  /// "Needed time: 1m 5s" and the like, for a duration in milliseconds.
  std::string toString(int milliseconds) const;

 private:
  QElapsedTimer* timer;
};

}  // namespace Viraz
