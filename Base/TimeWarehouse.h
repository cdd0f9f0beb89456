#pragma once

#include <cstdint>
#include <string>

namespace Viraz {

/// A time stamp with millisecond resolution.
class TimeWarehouse {
 public:
  /// The current time.
  TimeWarehouse();
  virtual ~TimeWarehouse() = default;

  void set_current_time();
  /// Sets the seconds since 1970; the milliseconds stay as they were.
  void set_time_buffer(std::uint64_t seconds);

  static TimeWarehouse null();
  bool isNull() const;

  std::int64_t get_seconds() const { return timeBuffer.time; }
  std::uint16_t get_milliseconds() const { return timeBuffer.millitm; }

  /// Seconds from the first stamp to the second; negative when the second is earlier.
  static float get_timespan_string(const TimeWarehouse& first, const TimeWarehouse& second);
  /// The same, as text with default stream formatting.
  static std::string get_timespan(const TimeWarehouse& first, const TimeWarehouse& second);
  /// The current date and time in UTC, ISO 8601 to the second ("2024-05-01T12:00:00Z").
  static std::string get_datetime_string();

 private:
  struct TimeBuffer {
    std::int64_t time = 0;         // seconds since 1970-01-01 UTC
    std::uint16_t millitm = 0;     // milliseconds within the second
    std::int16_t timezone = 0;     // not read
    std::int16_t dstflag = 0;      // not read
  };
  TimeBuffer timeBuffer;
};

}  // namespace Viraz
