#pragma once

#include "DateTime.h"

#include <string>

// One instant at a resolution of one second, held as an unsigned 32-bit count of seconds since
// 1940-01-01 00:00:00 UTC (up to 2076-02-06 06:28:15), with a mark for a value set from a
// calendar date alone (then the instant is that day's 00:00:00 UTC). The count 0 means no
// value: the object is invalid.
class DateTimeImp : public DateTime
{
public:
  // Seconds from 1940-01-01 00:00:00 UTC to 1970-01-01 00:00:00 UTC.
  static constexpr long long sSecondsFrom1940To1970 = 946771200;

  DateTimeImp();
  DateTimeImp(const DateTimeImp& other);
  // Seconds since 1970-01-01 00:00:00 UTC.
  explicit DateTimeImp(const long& time);
  // A text as set(text) reads it; a text that does not parse leaves the object invalid.
  explicit DateTimeImp(const std::string& text);
  ~DateTimeImp() override;

  std::string getFormattedLocal(const std::string& format) const override;
  std::string getFormattedUtc(const std::string& format) const override;
  long getStructured() const override;
  double getSecondsSince(const DateTime& other) const override;
  void setToCurrentTime() override;
  void setStructured(long time) override;
  // Month 1 to 12, day 1 to the month's length, hour 0 to 23, minute and second 0 to 59, years
  // 1940 to 2076 (to the end of the count). False, with the value invalid, for anything else.
  bool set(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
           unsigned short minute, unsigned short second) override;
  bool set(unsigned short year, unsigned short month, unsigned short day) override;
  // "2024-02-29" (a date) or "2024-02-29T13:05:09Z" (a UTC time): numbers without leading
  // zeros are fine and any one non-blank, non-digit character separates the fields. A blank
  // also serves between the date and the time. A date with a time needs one character after
  // the seconds. False, leaving the value as it was, for a text of another shape.
  bool set(const std::string& text) override;
  bool isTimeValid() const override;
  bool isValid() const override;

  virtual DateTimeImp& operator=(const DateTimeImp& other);
  // Equal counts and equal date-only marks.
  virtual bool operator==(const DateTimeImp& other) const;
  virtual bool operator!=(const DateTimeImp& other) const;

  // 1 to 12 for "Jan".."Dec" or "January".."December" (exact, case-sensitive), 0 otherwise.
  static unsigned short getMonth(const std::string& name);
  // 1 (Sunday) to 7 (Saturday) for "Sun".."Sat" or "Sunday".."Saturday", 0 otherwise.
  static unsigned short getDay(const std::string& name);

private:
  bool parseText(const std::string& text);

  unsigned int mSeconds;
  bool mDateOnly;
};
