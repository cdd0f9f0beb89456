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

// The zone that a formatted time is told in: what "%Z" and "%z" print.
struct Zone
{
  int isDst;
  long offset; // seconds east of UTC
  const char* name;
};

const Zone sUtc = {0, 0, "UTC"};

std::string formatCount(unsigned int seconds, const std::string& format, const Zone& zone)
{
  if (format.empty())
  {
    return std::string();
  }
  tm broken = TimeUtilities::secondsFrom1940ToTimeStruct(seconds);
  broken.tm_isdst = zone.isDst;
  broken.tm_gmtoff = zone.offset;
  broken.tm_zone = zone.name;
  char buffer[255];
  const size_t length = strftime(buffer, sizeof(buffer), format.c_str(), &broken);
  // strftime gives 0 both for a text that does not fit and for an empty result: either way
  // there is nothing to hand back.
  return std::string(buffer, length);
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
  return formatCount(mSeconds, format, sUtc);
}

std::string DateTimeImp::getFormattedLocal(const std::string& format) const
{
  // Values before 1970 (and the invalid value) take the zone's offset on 2000-01-01, since the
  // system's local-time conversion is not trusted before its epoch.
  long long reference = 0;
  if (mSeconds < sSecondsFrom1940To1970)
  {
    tm y2k = {};
    y2k.tm_year = 100;
    y2k.tm_mon = 0;
    y2k.tm_mday = 1;
    reference = static_cast<long long>(*TimeUtilities::timeStructToSecondsFrom1940(y2k)) -
                sSecondsFrom1940To1970;
  }
  else
  {
    reference = getStructured();
  }

  long long offset = 0;
  // The zone's name, offset and daylight-saving mark at the reference instant go with the
  // shifted time, so that "%Z" and "%z" tell the zone whose time is shown; without an offset
  // the time shown is UTC.
  Zone zone = sUtc;
  const time_t referenceTime = static_cast<time_t>(reference);
  tm local = {};
  if (localtime_r(&referenceTime, &local) != nullptr)
  {
    const std::optional<unsigned int> localCount = TimeUtilities::timeStructToSecondsFrom1940(local);
    if (localCount)
    {
      offset = static_cast<long long>(*localCount) - reference - sSecondsFrom1940To1970;
      zone = Zone{local.tm_isdst, static_cast<long>(offset), local.tm_zone};
    }
  }
  const unsigned int shifted =
    static_cast<unsigned int>(static_cast<uint64_t>(static_cast<long long>(mSeconds) + offset) &
                              0xffffffffULL);
  return formatCount(shifted, format, zone);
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
