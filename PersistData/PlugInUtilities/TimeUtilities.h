#pragma once

#include <ctime>
#include <optional>

// Calendar time and an unsigned 32-bit count of seconds since 1940-01-01 00:00:00, without a
// time zone. The count holds the instants up to 2076-02-06 06:28:15.
namespace TimeUtilities
{
// The seconds since 1940 of the calendar time given by tm_year (years since 1900), tm_mon (0 to
// 11), tm_mday, tm_hour, tm_min and tm_sec; the other fields are ignored. A field outside its
// range (month 0 to 11, day 1 to the month's length, hour 0 to 23, minute 0 to 59, second 0 to
// 60) or an instant that the count cannot hold gives no value: such a date is refused, never
// confused with 1940-01-01 00:00:00, whose count is 0.
std::optional<unsigned int> timeStructToSecondsFrom1940(const tm& time);

// The calendar time of a count: second, minute, hour, day of month, month, year, weekday (Sunday
// 0) and day of year; tm_isdst is 0 and the time-zone fields are empty.
tm secondsFrom1940ToTimeStruct(unsigned int seconds);

// The Gregorian rule: divisible by 4 and either not by 100 or by 400.
bool isLeapYear(int year);
} // namespace TimeUtilities
