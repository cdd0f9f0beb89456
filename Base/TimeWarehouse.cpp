/*
 * Reads the system clock into a pair of whole seconds and milliseconds, subtracts such pairs, and
 * formats the difference or the current UTC time as text. Construction already takes the current
 * time, so null() has to clear the pair again.
 */
#include "TimeWarehouse.h"

#include <QDateTime>
#include <ctime>
#include <locale>
#include <sstream>

namespace Viraz {

TimeWarehouse::TimeWarehouse() { set_current_time(); }

void TimeWarehouse::set_current_time() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  timeBuffer.time = static_cast<std::int64_t>(ts.tv_sec);
  timeBuffer.millitm = static_cast<std::uint16_t>(ts.tv_nsec / 1000000);
}

void TimeWarehouse::set_time_buffer(std::uint64_t seconds) {
  timeBuffer.time = static_cast<std::int64_t>(seconds);
}

TimeWarehouse TimeWarehouse::null() {
  TimeWarehouse t;
  t.timeBuffer = TimeBuffer{};
  return t;
}

bool TimeWarehouse::isNull() const { return timeBuffer.time == 0 && timeBuffer.millitm == 0; }

float TimeWarehouse::get_timespan_string(const TimeWarehouse& first, const TimeWarehouse& second) {
  // The milliseconds are subtracted apart and may come out negative: from 10 s 900 ms to 12 s 100
  // ms gives -0.8 + 2 = 1.2.
  double ms = (static_cast<double>(second.timeBuffer.millitm) -
               static_cast<double>(first.timeBuffer.millitm)) *
              0.001;
  float secs = static_cast<float>(second.timeBuffer.time - first.timeBuffer.time);
  return static_cast<float>(ms + secs);
}

std::string TimeWarehouse::get_timespan(const TimeWarehouse& first, const TimeWarehouse& second) {
  std::ostringstream out;
  // Keeps the decimal point whatever the global C++ locale.
  out.imbue(std::locale::classic());
  out << get_timespan_string(first, second);
  return out.str();
}

std::string TimeWarehouse::get_datetime_string() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
}

}  // namespace Viraz
