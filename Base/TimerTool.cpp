/*
 * Measures elapsed milliseconds with a Qt timer and words a duration in hours, minutes, seconds or
 * milliseconds; toString() works on its argument alone.
 */
#include "TimerTool.h"

#include <QElapsedTimer>

namespace Viraz {

TimerTool::TimerTool() : timer(new QElapsedTimer()) {}
TimerTool::~TimerTool() { delete timer; }

void TimerTool::start() { timer->start(); }

// Zero until the first start().
std::int64_t TimerTool::elapsed() { return timer->isValid() ? timer->elapsed() : 0; }

std::string TimerTool::toString(int t) const {
  int s = (t / 1000) % 60;
  int m = (t / 60000) % 60;
  // Hours do not wrap: 3725000 gives 1h 2m 5s.
  int h = t / 3600000;
  std::string out = "Needed time: ";
  if (t > 3599999)
    out += std::to_string(h) + "h " + std::to_string(m) + "m " + std::to_string(s) + "s";
  else if (m > 0)
    out += std::to_string(m) + "m " + std::to_string(s) + "s";
  else if (s <= 0)
    out += std::to_string(t % 1000) + "ms";
  else
    out += std::to_string(s) + "s";
  return out;
}

}  // namespace Viraz
