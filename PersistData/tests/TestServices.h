#pragma once

// Stand-ins for the application objects behind ConversionServices, for the tests of this library
// and of the application's value layer. Header only, so that any test program can include it.

#include "ConversionServices.h"
#include "DateTime.h"
#include "Filename.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

class TestFilename : public Filename
{
public:
  void setFullPathAndName(const std::string& path) override { mPath = path; }
  std::string getFullPathAndName() const override { return mPath; }
  std::string getPath() const override { return mPath.substr(0, mPath.rfind('/')); }
  // Without a slash, npos + 1 wraps to 0 and the whole text is the file name; "/data/model.kvdb"
  // gives "model.kvdb".
  std::string getFileName() const override { return mPath.substr(mPath.rfind('/') + 1); }
  std::string getTitle() const override { return getFileName(); }
  std::string getExtension() const override { return std::string(); }
  bool isDirectory() const override { return false; }
  Filename& operator=(const std::string& path) override
  {
    mPath = path;
    return *this;
  }
  bool operator==(const Filename& other) const override
  {
    return mPath == other.getFullPathAndName();
  }
  bool operator!=(const Filename& other) const override { return !(*this == other); }
  operator std::string() const override { return mPath; }

  // How many stand-in file names exist, to check that holders free what they own.
  static inline int sLiving = 0;
  TestFilename() { ++sLiving; }
  ~TestFilename() override { --sLiving; }

private:
  std::string mPath;
};

// Seconds since 1970 in UTC, 0 meaning not set, and a date-only mark.
class TestDateTime : public DateTime
{
public:
  // Local time equals UTC here, so expected texts do not depend on the time zone of the machine.
  std::string getFormattedLocal(const std::string& format) const override
  {
    return getFormattedUtc(format);
  }
  std::string getFormattedUtc(const std::string& format) const override
  {
    sFormats.push_back(format);
    std::tm parts{};
    const time_t stamp = static_cast<time_t>(mSeconds);
    gmtime_r(&stamp, &parts);
    char buffer[256];
    // strftime returns 0 when the text does not fit, which gives an empty string; the buffer
    // content is then unspecified, so the length must be used.
    const size_t length = std::strftime(buffer, sizeof(buffer), format.c_str(), &parts);
    return std::string(buffer, length);
  }
  long getStructured() const override { return mSeconds; }
  double getSecondsSince(const DateTime& other) const override
  {
    return static_cast<double>(mSeconds - other.getStructured());
  }
  void setToCurrentTime() override { setStructured(static_cast<long>(std::time(nullptr))); }
  void setStructured(long time) override
  {
    mSeconds = time;
    mDateOnly = false;
  }
  bool set(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
           unsigned short minute, unsigned short second) override
  {
    // timegm would carry excess fields over and turn 2023-02-29 into March 1, so bad fields are
    // refused before it runs.
    if (!validDate(year, month, day) || hour > 23 || minute > 59 || second > 59)
    {
      mSeconds = 0;
      return false;
    }
    std::tm parts{};
    // tm counts years from 1900 and months from 0: March 2024 is 124 and 2.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    mSeconds = static_cast<long>(timegm(&parts));
    mDateOnly = false;
    return true;
  }
  bool set(unsigned short year, unsigned short month, unsigned short day) override
  {
    if (!set(year, month, day, 0, 0, 0))
    {
      return false;
    }
    // Must follow the call above, which clears the mark.
    mDateOnly = true;
    return true;
  }
  bool set(const std::string& text) override
  {
    unsigned short y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char a = 0, b = 0, c = 0, e = 0, f = 0, g = 0;
    // The number of fields read tells the form: "2024-03-05" fills 5 and "2024-03-05T14:07:09Z"
    // fills all 12. Without the final letter it is 11 and the text is refused. Which characters
    // separate the numbers is not compared.
    const int n = std::sscanf(text.c_str(), "%hu%c%hu%c%hu%c%hu%c%hu%c%hu%c", &y, &a, &mo, &b, &d,
                              &c, &h, &e, &mi, &f, &s, &g);
    if (n == 5)
    {
      return set(y, mo, d);
    }
    if (n == 12)
    {
      return set(y, mo, d, h, mi, s);
    }
    return false;
  }
  bool isTimeValid() const override { return mSeconds != 0 && !mDateOnly; }
  bool isValid() const override { return mSeconds != 0; }

  // Every format asked of getFormattedUtc (and so of getFormattedLocal), in order.
  static inline std::vector<std::string> sFormats;

private:
  static bool validDate(unsigned short year, unsigned short month, unsigned short day)
  {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || month < 1 || month > 12 || day < 1)
    {
      return false;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table gives February 28 days and a leap year adds one: 2000 and 2024 are leap years,
    // 1900 is not.
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
  }

  long mSeconds = 0;
  bool mDateOnly = false;
};

class TestServices : public ConversionServices
{
public:
  // Stands in for the services installed before it (the application's, in kvApp's tests) and
  // puts them back when it goes, so that later tests in the same run find them.
  TestServices() : mPrevious(get()) { install(this); }
  ~TestServices() override { install(mPrevious); }

  std::string getHome() const override { return mHome; }
  std::string getUserDocs() const override { return "/home/tester/Documents"; }
  std::string getVersion() const override { return "3.4"; }
  bool getSettingText(const std::string& key, std::string& text) const override
  {
    // Unlike the [] operator, find adds no entry for an unknown key; text then stays as the caller
    // left it.
    auto found = mSettings.find(key);
    if (found == mSettings.end())
    {
      return false;
    }
    text = found->second;
    return true;
  }
  bool isProductionRelease() const override { return mProduction; }
  Filename* createFilename() override { return new TestFilename; }
  DateTime* createDateTime() override { return new TestDateTime; }

  std::string mHome = "/opt/korvan";
  std::map<std::string, std::string> mSettings;
  bool mProduction = false;
private:
  // Null when nothing was installed before.
  ConversionServices* mPrevious;
};
