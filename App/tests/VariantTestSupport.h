#pragma once

// Stand-ins for what the application installs at start-up, for the tests of the value layer:
// file-name and date objects behind ConversionServices, and a recorder of verification reports.

#include "AppVerify.h"
#include "ConversionServices.h"
#include "DateTime.h"
#include "Filename.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

class VariantTestFilename : public Filename
{
public:
  VariantTestFilename() { ++sLiving; }
  ~VariantTestFilename() override { --sLiving; }

  void setFullPathAndName(const std::string& path) override { mPath = path; }
  std::string getFullPathAndName() const override { return mPath; }
  std::string getPath() const override { return mPath.substr(0, mPath.rfind('/')); }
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

  static inline int sLiving = 0;

private:
  std::string mPath;
};

// Seconds since 1970 in UTC (0: not valid) and a mark for dates without a time of day.
class VariantTestDateTime : public DateTime
{
public:
  std::string getFormattedLocal(const std::string& format) const override
  {
    return getFormattedUtc(format);
  }
  std::string getFormattedUtc(const std::string& format) const override
  {
    std::tm parts{};
    const time_t stamp = static_cast<time_t>(mSeconds);
    gmtime_r(&stamp, &parts);
    char buffer[256];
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
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59)
    {
      mSeconds = 0;
      return false;
    }
    std::tm parts{};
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
    mDateOnly = true;
    return true;
  }
  bool set(const std::string& text) override
  {
    unsigned short y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char a = 0, b = 0, c = 0, e = 0, f = 0, g = 0;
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

private:
  long mSeconds = 0;
  bool mDateOnly = false;
};

class VariantTestServices : public ConversionServices
{
public:
  VariantTestServices() { install(this); }
  ~VariantTestServices() override { install(nullptr); }

  std::string getHome() const override { return "/opt/korvan"; }
  std::string getUserDocs() const override { return "/home/tester/Documents"; }
  std::string getVersion() const override { return "3.4"; }
  bool getSettingText(const std::string&, std::string&) const override { return false; }
  bool isProductionRelease() const override { return false; }
  Filename* createFilename() override { return new VariantTestFilename; }
  DateTime* createDateTime() override { return new VariantTestDateTime; }
};

// Installs the conversion services and records the verification reports of one test.
class VariantTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    VerificationHooks::setLogHook(
      [this](const VerificationReport& report) { mReports.push_back(report); });
  }
  void TearDown() override { VerificationHooks::setLogHook({}); }

  // The "Message" texts of the reports so far.
  std::vector<std::string> messages() const
  {
    std::vector<std::string> texts;
    for (const VerificationReport& report : mReports)
    {
      for (const VerificationProperty& property : report.properties)
      {
        if (property.name == "Message")
        {
          texts.push_back(property.text);
        }
      }
    }
    return texts;
  }

  VariantTestServices mServices;
  std::vector<VerificationReport> mReports;
};
