/*
 * Converts between calendar fields and seconds since the start of 1940 by counting whole years,
 * then whole months, then days. Both directions share the same leap-year and month-length helpers,
 * so they agree on where each day falls.
 */
#include "TimeUtilities.h"

#include <cstdint>

namespace
{
const int sMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The month is 0 to 11 and indexes the table unchecked, so callers test it first.
int monthLength(int year, int month)
{
  return (month == 1 && TimeUtilities::isLeapYear(year)) ? 29 : sMonthLengths[month];
}

int yearLength(int year)
{
  return TimeUtilities::isLeapYear(year) ? 366 : 365;
}

const int sFirstYear = 1940;
} // namespace

namespace TimeUtilities
{
bool isLeapYear(int year)
{
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::optional<unsigned int> timeStructToSecondsFrom1940(const tm& time)
{
  // The count ends in 2076, so any year past that (and every year before 1940) is out at once;
  // this also keeps the day count below from running long on absurd years.
  const int year = time.tm_year + 1900;
  if (time.tm_year < sFirstYear - 1900 || time.tm_year > 2076 - 1900)
  {
    return std::nullopt;
  }
  if (time.tm_mon < 0 || time.tm_mon > 11)
  {
    return std::nullopt;
  }
  // A second of 60 is accepted and runs into the next minute: 23:59:60 gives the same count as
  // 00:00:00 of the next day.
  if (time.tm_mday < 1 || time.tm_mday > monthLength(year, time.tm_mon) || time.tm_hour < 0 ||
      time.tm_hour > 23 || time.tm_min < 0 || time.tm_min > 59 || time.tm_sec < 0 ||
      time.tm_sec > 60)
  {
    return std::nullopt;
  }

  int64_t days = 0;
  for (int y = sFirstYear; y < year; ++y)
  {
    days += yearLength(y);
  }
  for (int m = 0; m < time.tm_mon; ++m)
  {
    days += monthLength(year, m);
  }
  days += time.tm_mday - 1;

  const int64_t seconds =
    days * 86400 + int64_t(time.tm_hour) * 3600 + int64_t(time.tm_min) * 60 + time.tm_sec;
  if (seconds > int64_t(UINT32_MAX))
  {
    return std::nullopt;
  }
  return static_cast<unsigned int>(seconds);
}

tm secondsFrom1940ToTimeStruct(unsigned int seconds)
{
  tm result = {};
  result.tm_sec = static_cast<int>(seconds % 60);
  result.tm_min = static_cast<int>((seconds / 60) % 60);
  result.tm_hour = static_cast<int>((seconds / 3600) % 24);

  unsigned int days = seconds / 86400;
  // Day 0, 1940-01-01, was a Monday, hence the 1 added.
  result.tm_wday = static_cast<int>((days + 1) % 7);

  int year = sFirstYear;
  while (days >= static_cast<unsigned int>(yearLength(year)))
  {
    days -= yearLength(year);
    ++year;
  }
  result.tm_year = year - 1900;
  result.tm_yday = static_cast<int>(days);

  int month = 0;
  int day = static_cast<int>(days);
  // Day 59 of 1940 loses 31 for January, and the remaining 28 is below February's 29, giving month
  // 1 and, with 1 added, day 29.
  while (month < 11 && day >= monthLength(year, month))
  {
    day -= monthLength(year, month);
    ++month;
  }
  result.tm_mon = month;
  result.tm_mday = day + 1;
  result.tm_isdst = 0;
  return result;
}
} // namespace TimeUtilities
