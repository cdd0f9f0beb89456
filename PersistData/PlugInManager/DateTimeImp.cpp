#include "DateTimeImp.h"

#include "TimeUtilities.h"

#include <cctype>
#include <cstdint>
#include <ctime>

namespace
{
const int sMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

unsigned int fromSeconds1970(long long time)
{
  // The count wraps modulo 2^32, as the stored field does.
  return static_cast<unsigned int>(
    static_cast<uint64_t>(time + DateTimeImp::sSecondsFrom1940To1970) & 0xffffffffULL);
}

std::string formatBroken(const tm& broken, const std::string& format)
{
  if (format.empty())
  {
    return std::string();
  }
  char buffer[255];
  const size_t length = strftime(buffer, sizeof(buffer), format.c_str(), &broken);
  // strftime gives 0 both for a text that does not fit and for an empty result: either way
  // there is nothing to hand back.
  return std::string(buffer, length);
}

// A count in UTC, told as UTC: what "%Z" and "%z" print. strftime would count "%s" from the
// broken-down time read in the process's zone, an hour or more off the instant elsewhere than
// in UTC: the seconds since 1970 go into the format as digits instead ("%%s" stays as it is).
std::string formatUtc(unsigned int seconds, const std::string& format)
{
  tm broken = TimeUtilities::secondsFrom1940ToTimeStruct(seconds);
  broken.tm_isdst = 0;
  broken.tm_gmtoff = 0;
  broken.tm_zone = "UTC";
  std::string utcFormat;
  utcFormat.reserve(format.size());
  for (size_t i = 0; i < format.size(); ++i)
  {
    if (format[i] == '%' && i + 1 < format.size())
    {
      if (format[i + 1] == 's')
      {
        utcFormat +=
          std::to_string(static_cast<long long>(seconds) - DateTimeImp::sSecondsFrom1940To1970);
      }
      else
      {
        utcFormat += format.substr(i, 2);
      }
      ++i;
    }
    else
    {
      utcFormat += format[i];
    }
  }
  return formatBroken(broken, utcFormat);
}

// Reads the fields of a date text one by one: blanks are skipped before each field, a number is
// an unsigned decimal that fits in 16 bits, a separator is one character that is neither blank
// nor a digit.
class FieldReader
{
public:
  explicit FieldReader(const std::string& text) : mText(text), mPos(0) {}

  bool number(unsigned short& value)
  {
    skipBlanks();
    if (mPos >= mText.size() || !std::isdigit(static_cast<unsigned char>(mText[mPos])))
    {
      return false;
    }
    unsigned long result = 0;
    while (mPos < mText.size() && std::isdigit(static_cast<unsigned char>(mText[mPos])))
    {
      result = result * 10 + static_cast<unsigned long>(mText[mPos] - '0');
      if (result > 0xffff)
      {
        return false;
      }
      ++mPos;
    }
    value = static_cast<unsigned short>(result);
    return true;
  }

  bool separator()
  {
    skipBlanks();
    if (mPos >= mText.size() || std::isdigit(static_cast<unsigned char>(mText[mPos])))
    {
      return false;
    }
    ++mPos;
    return true;
  }

  // The separator between the date and the time: a non-blank character, or a run of blanks
  // directly followed by the hour. False at the end of the text (blanks allowed).
  bool dateTimeSeparator()
  {
    const size_t start = mPos;
    skipBlanks();
    if (mPos >= mText.size())
    {
      return false;
    }
    if (mPos > start && std::isdigit(static_cast<unsigned char>(mText[mPos])))
    {
      return true;
    }
    return separator();
  }

  bool atEnd()
  {
    skipBlanks();
    return mPos >= mText.size();
  }

private:
  void skipBlanks()
  {
    while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos])))
    {
      ++mPos;
    }
  }

  const std::string& mText;
  size_t mPos;
};
} // namespace

DateTimeImp::DateTimeImp() : mSeconds(0), mDateOnly(false)
{
}

DateTimeImp::DateTimeImp(const DateTimeImp& other)
  : DateTime(), mSeconds(other.mSeconds), mDateOnly(other.mDateOnly)
{
}

DateTimeImp::DateTimeImp(const long& time) : mSeconds(fromSeconds1970(time)), mDateOnly(false)
{
}

DateTimeImp::DateTimeImp(const std::string& text) : mSeconds(0), mDateOnly(false)
{
  parseText(text);
}

DateTimeImp::~DateTimeImp() = default;

DateTimeImp& DateTimeImp::operator=(const DateTimeImp& other)
{
  if (this != &other)
  {
    mSeconds = other.mSeconds;
    mDateOnly = other.mDateOnly;
  }
  return *this;
}

bool DateTimeImp::operator==(const DateTimeImp& other) const
{
  return mDateOnly == other.mDateOnly && mSeconds == other.mSeconds;
}

bool DateTimeImp::operator!=(const DateTimeImp& other) const
{
  return !(*this == other);
}

std::string DateTimeImp::getFormattedUtc(const std::string& format) const
{
  return formatUtc(mSeconds, format);
}

std::string DateTimeImp::getFormattedLocal(const std::string& format) const
{
  // The zone's rules at the value's own instant, daylight saving included, before 1970 as after
  // (the system's time-zone data reach back before its epoch); the zone's name and offset go
  // with the time for "%Z" and "%z". Where the system cannot tell the local time, UTC is shown.
  const time_t instant = static_cast<time_t>(getStructured());
  tm local = {};
  if (localtime_r(&instant, &local) == nullptr)
  {
    return formatUtc(mSeconds, format);
  }
  return formatBroken(local, format);
}

long DateTimeImp::getStructured() const
{
  return static_cast<long>(static_cast<long long>(mSeconds) - sSecondsFrom1940To1970);
}

double DateTimeImp::getSecondsSince(const DateTime& other) const
{
  const DateTimeImp* otherImp = dynamic_cast<const DateTimeImp*>(&other);
  if (otherImp == nullptr)
  {
    return 0.0;
  }
  return static_cast<double>(mSeconds) - static_cast<double>(otherImp->mSeconds);
}

void DateTimeImp::setToCurrentTime()
{
  mSeconds = fromSeconds1970(static_cast<long long>(time(nullptr)));
  mDateOnly = false;
}

void DateTimeImp::setStructured(long time)
{
  mSeconds = fromSeconds1970(time);
  mDateOnly = false;
}

bool DateTimeImp::set(unsigned short year, unsigned short month, unsigned short day,
                      unsigned short hour, unsigned short minute, unsigned short second)
{
  mSeconds = 0;
  if (month < 1 || month > 12 || year < 1900)
  {
    return false;
  }
  if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
  {
    return false;
  }
  if (month == 2 && day == 29)
  {
    if (!TimeUtilities::isLeapYear(year))
    {
      return false;
    }
  }
  else if (day > sMonthLengths[month - 1])
  {
    return false;
  }

  tm broken = {};
  broken.tm_sec = second;
  broken.tm_min = minute;
  broken.tm_hour = hour;
  broken.tm_mday = day;
  broken.tm_mon = month - 1;
  broken.tm_year = year - 1900;
  const std::optional<unsigned int> count = TimeUtilities::timeStructToSecondsFrom1940(broken);
  // A date that the count cannot hold, and 1940-01-01 00:00:00 itself (whose count 0 means "no
  // value"), cannot be stored: that is a failure, not a success with an invalid value.
  if (!count || *count == 0)
  {
    return false;
  }
  mSeconds = *count;
  mDateOnly = false;
  return true;
}

bool DateTimeImp::set(unsigned short year, unsigned short month, unsigned short day)
{
  if (!set(year, month, day, 0, 0, 0))
  {
    return false;
  }
  mDateOnly = true;
  return true;
}

bool DateTimeImp::set(const std::string& text)
{
  return parseText(text);
}

bool DateTimeImp::parseText(const std::string& text)
{
  FieldReader reader(text);
  unsigned short year = 0;
  unsigned short month = 0;
  unsigned short day = 0;
  if (!reader.number(year) || !reader.separator() || !reader.number(month) ||
      !reader.separator() || !reader.number(day))
  {
    return false;
  }
  if (!reader.dateTimeSeparator())
  {
    return set(year, month, day);
  }
  unsigned short hour = 0;
  unsigned short minute = 0;
  unsigned short second = 0;
  if (!reader.number(hour) || !reader.separator() || !reader.number(minute) ||
      !reader.separator() || !reader.number(second) || !reader.separator())
  {
    return false;
  }
  return set(year, month, day, hour, minute, second);
}

bool DateTimeImp::isTimeValid() const
{
  return mSeconds != 0 && !mDateOnly;
}

bool DateTimeImp::isValid() const
{
  return mSeconds != 0;
}

unsigned short DateTimeImp::getMonth(const std::string& name)
{
  static const char* const sShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const sLong[12] = {"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};
  for (unsigned short i = 0; i < 12; ++i)
  {
    if (name == sShort[i] || name == sLong[i])
    {
      return static_cast<unsigned short>(i + 1);
    }
  }
  return 0;
}

unsigned short DateTimeImp::getDay(const std::string& name)
{
  static const char* const sShort[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const sLong[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  for (unsigned short i = 0; i < 7; ++i)
  {
    if (name == sShort[i] || name == sLong[i])
    {
      return static_cast<unsigned short>(i + 1);
    }
  }
  return 0;
}
