#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "DataVariant.h"
#include "DateTimeImp.h"
#include "DynamicObjectAdapter.h"
#include "PlugInArgImp.h"

#include "../../Base/tests/ArchiveTestSupport.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

#include <memory>

namespace
{
const char* const sIso = "%Y-%m-%dT%H:%M:%SZ";

// Sets the process's time zone for the life of the object and puts the old one back after.
class ScopedTimeZone
{
public:
  explicit ScopedTimeZone(const char* zone)
  {
    const char* old = getenv("TZ");
    mHadZone = old != nullptr;
    mSaved = mHadZone ? old : "";
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone()
  {
    if (mHadZone)
    {
      setenv("TZ", mSaved.c_str(), 1);
    }
    else
    {
      unsetenv("TZ");
    }
    tzset();
  }

private:
  bool mHadZone = false;
  std::string mSaved;
};

struct CalendarCase
{
  int year, month, day, hour, minute, second;
  bool accepted;
};

// Dates at and around the calendar's edges and the ends of the count.
const CalendarCase sCalendarCases[] = {
  {2024, 2, 29, 0, 0, 0, true},    // leap year
  {2023, 2, 29, 0, 0, 0, false},   // not a leap year
  {1900, 2, 29, 0, 0, 0, false},   // divisible by 100
  {2000, 2, 29, 0, 0, 0, true},    // divisible by 400
  {2024, 4, 31, 0, 0, 0, false},   // April has 30 days
  {2024, 13, 1, 0, 0, 0, false},   // no month 13
  {2024, 0, 1, 0, 0, 0, false},    // no month 0
  {2024, 1, 0, 0, 0, 0, false},    // no day 0
  {2024, 1, 1, 24, 0, 0, false},   // no hour 24
  {2024, 1, 1, 23, 60, 0, false},  // no minute 60
  {2024, 1, 1, 23, 59, 60, false}, // no leap second
  {1899, 12, 31, 0, 0, 0, false},  // before the calendar setters' range
  {1930, 6, 1, 0, 0, 0, false},    // before the count begins
  {2080, 1, 1, 0, 0, 0, false},    // after the count ends
  {1940, 1, 1, 0, 0, 0, false},    // the count 0, which means "no value"
  {1940, 1, 1, 0, 0, 1, true},     // the first storable instant
  {2076, 2, 6, 6, 28, 15, true},   // the last storable instant
  {2076, 2, 6, 6, 28, 16, false},  // one second past it
};
} // namespace

TEST(DateTimeImp, CalendarSettersAcceptExactlyTheStorableDates)
{
  for (const CalendarCase& c : sCalendarCases)
  {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour
                                    << ":" << c.minute << ":" << c.second);
    DateTimeImp value;
    ASSERT_TRUE(value.set(2001, 1, 1, 1, 1, 1));
    EXPECT_EQ(value.set(c.year, c.month, c.day, c.hour, c.minute, c.second), c.accepted);
    // A refused date leaves no value behind; an accepted one is a full time.
    EXPECT_EQ(value.isValid(), c.accepted);
    EXPECT_EQ(value.isTimeValid(), c.accepted);
    if (c.accepted)
    {
      char expected[32];
      snprintf(expected, sizeof(expected), "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month,
               c.day, c.hour, c.minute, c.second);
      EXPECT_EQ(value.getFormattedUtc(sIso), expected);
    }
  }
}

TEST(DateTimeImp, DateOnlyValues)
{
  DateTimeImp date;
  ASSERT_TRUE(date.set(2024, 2, 29));
  EXPECT_TRUE(date.isValid());
  EXPECT_FALSE(date.isTimeValid());
  EXPECT_EQ(date.getFormattedUtc(sIso), "2024-02-29T00:00:00Z");

  DateTimeImp midnight;
  ASSERT_TRUE(midnight.set(2024, 2, 29, 0, 0, 0));
  // The same instant, but one is a calendar date and the other a time.
  EXPECT_NE(date, midnight);
  EXPECT_EQ(date.getStructured(), midnight.getStructured());
  DateTimeImp copy(date);
  EXPECT_EQ(copy, date);
  midnight = date;
  EXPECT_EQ(midnight, date);

  // A refused date clears the value but keeps the date-only mark of the last good one.
  EXPECT_FALSE(date.set(2023, 2, 29));
  EXPECT_FALSE(date.isValid());
  EXPECT_TRUE(date.set(2023, 3, 1, 12, 0, 0));
  EXPECT_TRUE(date.isTimeValid());
}

TEST(DateTimeImp, TextForms)
{
  struct TextCase
  {
    const char* text;
    bool accepted;
    const char* utc; // the stored instant, when accepted
    bool dateOnly;
  };
  const TextCase cases[] = {
    {"2024-02-29T13:05:09Z", true, "2024-02-29T13:05:09Z", false},
    {"2024-02-29", true, "2024-02-29T00:00:00Z", true},
    {"2024-02-29 ", true, "2024-02-29T00:00:00Z", true},
    {"2024/2/9", true, "2024-02-09T00:00:00Z", true},
    {"  2024-2-9T1:2:3Z", true, "2024-02-09T01:02:03Z", false},
    // A blank between the date and the time separates them like the "T".
    {"2024-02-29 13:05:09Z", true, "2024-02-29T13:05:09Z", false},
    {"2024-02-29T13:05:09", false, nullptr, false}, // nothing after the seconds
    {"2024-02-29T13:05", false, nullptr, false},
    {"2024-02", false, nullptr, false},
    {"", false, nullptr, false},
    {"InvalidDateTime", false, nullptr, false},
    {"70000-01-01", false, nullptr, false}, // beyond 16 bits
    {"2023-02-29", false, nullptr, false},  // parses, but no such day
    {"1930-01-01T00:00:00Z", false, nullptr, false},
  };
  for (const TextCase& c : cases)
  {
    SCOPED_TRACE(c.text);
    DateTimeImp value;
    ASSERT_TRUE(value.set(2001, 1, 1, 1, 1, 1));
    EXPECT_EQ(value.set(std::string(c.text)), c.accepted);
    if (c.accepted)
    {
      EXPECT_EQ(value.getFormattedUtc(sIso), c.utc);
      EXPECT_EQ(value.isTimeValid(), !c.dateOnly);
      EXPECT_EQ(DateTimeImp(std::string(c.text)), value);
    }
    else if (std::string(c.text).find("-02-29") == std::string::npos &&
             std::string(c.text).find("1930") == std::string::npos)
    {
      // A text of another shape changes nothing.
      EXPECT_EQ(value.getFormattedUtc(sIso), "2001-01-01T01:01:01Z");
      EXPECT_FALSE(DateTimeImp(std::string(c.text)).isValid());
    }
  }
}

TEST(DateTimeImp, SecondsSince1970)
{
  DateTimeImp value(std::string("2024-02-29T13:05:09Z"));
  ASSERT_TRUE(value.isTimeValid());
  EXPECT_EQ(value.getStructured(), 1709211909L);
  EXPECT_EQ(DateTimeImp(1709211909L), value);

  DateTimeImp epoch;
  epoch.setStructured(0);
  EXPECT_EQ(epoch.getStructured(), 0);
  EXPECT_TRUE(epoch.isTimeValid());
  EXPECT_EQ(epoch.getFormattedUtc(sIso), "1970-01-01T00:00:00Z");

  DateTimeImp before;
  before.setStructured(-86400);
  EXPECT_EQ(before.getFormattedUtc(sIso), "1969-12-31T00:00:00Z");
  EXPECT_EQ(before.getStructured(), -86400);
  EXPECT_EQ(DateTimeImp().getStructured(), -946771200);

  EXPECT_DOUBLE_EQ(value.getSecondsSince(epoch), 1709211909.0);
  EXPECT_DOUBLE_EQ(epoch.getSecondsSince(value), -1709211909.0);

  // The current time lies between the clock's readings just before and just after, however
  // long a busy machine holds the test back in between.
  DateTimeImp now;
  const long earliest = static_cast<long>(time(nullptr));
  now.setToCurrentTime();
  const long latest = static_cast<long>(time(nullptr));
  EXPECT_TRUE(now.isTimeValid());
  EXPECT_GE(now.getStructured(), earliest);
  EXPECT_LE(now.getStructured(), latest);
}

TEST(DateTimeImp, LocalTimeFollowsTheZone)
{
  const ScopedTimeZone zone("UTC-2"); // two hours east of UTC, no daylight saving
  DateTimeImp value(std::string("2024-02-29T23:05:09Z"));
  EXPECT_EQ(value.getFormattedLocal("%Y-%m-%d %H:%M:%S"), "2024-03-01 01:05:09");
  DateTimeImp early(std::string("1950-06-01T00:00:00Z"));
  EXPECT_EQ(early.getFormattedLocal("%H:%M"), "02:00");
}

// The local form is the zone's time at the value's own instant, daylight saving included, also
// before 1970 and at both ends of the count; its zone name and offset are those of the time it
// shows, and UTC for the UTC form; all as Python's datetime with zoneinfo gives them.
TEST(DateTimeImp, FormattedTimesNameTheirZone)
{
  const char* const format = "%Y-%m-%d %H:%M:%S %Z %z";
  // Winter, summer, the last second before and the first after the spring change of 2024, a
  // summer and a winter before 1970, and the first and the last storable second.
  const std::vector<long> instants = {1705320000L, 1721044800L, 1711846799L, 1711846800L,
                                      -14182940L,  -631152000L, -946771199L, 3348196095L};
  for (const char* zoneName :
       {"Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe", "America/New_York",
        "Pacific/Kiritimati"})
  {
    SCOPED_TRACE(zoneName);
    const ScopedTimeZone zone(zoneName);
    QStringList command = {ArchiveTest::kPython, QStringLiteral("-c"),
                           QStringLiteral("import sys\n"
                                          "from datetime import datetime\n"
                                          "from zoneinfo import ZoneInfo\n"
                                          "for s in sys.argv[3:]:\n"
                                          "    print(datetime.fromtimestamp(int(s), "
                                          "ZoneInfo(sys.argv[2])).strftime(sys.argv[1]))"),
                           QString::fromLatin1(format), QString::fromLatin1(zoneName)};
    for (long instant : instants)
    {
      command.append(QString::number(instant));
    }
    QByteArray output;
    ASSERT_EQ(ArchiveTest::runProgram(command, QString(), &output), 0);
    const QList<QByteArray> expected = output.trimmed().split('\n');
    ASSERT_EQ(expected.size(), static_cast<qsizetype>(instants.size()));
    for (size_t i = 0; i < instants.size(); ++i)
    {
      const DateTimeImp value(instants[i]);
      EXPECT_EQ(value.getFormattedLocal(format), expected[static_cast<qsizetype>(i)].toStdString())
        << instants[i];
      EXPECT_EQ(value.getFormattedUtc("%Z %z"), "UTC +0000") << instants[i];
    }
  }
}

// "%s" is the count of seconds since 1970 of the instant itself, in both forms and whatever
// the process's zone; "%%s" is the text %s.
TEST(DateTimeImp, SecondsSince1970FormatIsTheSameInEveryZone)
{
  const std::vector<long> instants = {1719792000L, 1705320000L, -14182940L, -946771199L,
                                      3348196095L};
  for (const char* zoneName : {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe"})
  {
    SCOPED_TRACE(zoneName);
    const ScopedTimeZone zone(zoneName);
    for (long instant : instants)
    {
      const DateTimeImp value(instant);
      const std::string count = std::to_string(instant);
      EXPECT_EQ(value.getFormattedUtc("%s"), count);
      EXPECT_EQ(value.getFormattedLocal("%s"), count);
      EXPECT_EQ(value.getFormattedUtc("%Y %s%%s %%%s"),
                value.getFormattedUtc("%Y ") + count + "%s %" + count);
    }
  }
}

TEST(DateTimeImp, FormatsThatDoNotFitGiveNothing)
{
  DateTimeImp value(std::string("2024-02-29T13:05:09Z"));
  EXPECT_EQ(value.getFormattedUtc(std::string(300, 'x')), "");
  EXPECT_EQ(value.getFormattedUtc(""), "");
  EXPECT_EQ(value.getFormattedUtc("%B %d, %Y, %H:%M:%S"), "February 29, 2024, 13:05:09");
  EXPECT_EQ(value.getFormattedUtc("%a"), "Thu");
}

TEST(DateTimeImp, MonthAndDayNames)
{
  const std::pair<const char*, unsigned short> months[] = {
    {"May", 5}, {"Dec", 12}, {"December", 12}, {"Jan", 1}, {"September", 9},
    {"may", 0}, {"Sept", 0}, {"", 0},          {"Decembe", 0}};
  for (const auto& [name, number] : months)
  {
    EXPECT_EQ(DateTimeImp::getMonth(name), number) << name;
  }
  const std::pair<const char*, unsigned short> days[] = {
    {"Sun", 1}, {"Sunday", 1}, {"Wednesday", 4}, {"Sat", 7}, {"wed", 0}, {"", 0}};
  for (const auto& [name, number] : days)
  {
    EXPECT_EQ(DateTimeImp::getDay(name), number) << name;
  }
}

// A date that was never set stays "not set" through every copy: into a variant, from one
// variant into another, over a date that was set, into a plug-in argument and its record, and
// into a dynamic object's attribute. Copying it used to give 1970-01-01, a valid instant.
TEST(DateTimeImp, UnsetDateStaysUnsetThroughEveryCopy)
{
  const DateTimeImp unset;
  ASSERT_FALSE(unset.isValid());
  DateTimeImp set;
  ASSERT_TRUE(set.set(2024, 2, 29, 13, 5, 9));

  DataVariant variant(static_cast<const DateTime&>(unset));
  EXPECT_EQ(variant.toXmlString(), "InvalidDateTime");
  DataVariant copy(variant);
  ASSERT_NE(dv_cast<DateTime>(copy), nullptr);
  EXPECT_FALSE(dv_cast<DateTime>(copy)->isValid());
  EXPECT_EQ(copy.toXmlString(), "InvalidDateTime");

  DataVariant wasSet(static_cast<const DateTime&>(set));
  EXPECT_EQ(wasSet.toXmlString(), "2024-02-29T13:05:09Z");
  wasSet = variant;
  EXPECT_EQ(wasSet.toXmlString(), "InvalidDateTime");

  PlugInArgImp arg("DateTime", "When", &unset);
  const auto* held = static_cast<const DateTime*>(arg.getDefaultValue());
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(held->isValid());
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    ASSERT_TRUE(arg.updateSettings(out));
  }
  QDataStream in(bytes);
  std::unique_ptr<PlugInArgImp> back(PlugInArgImp::fromSettings(in));
  ASSERT_NE(back, nullptr);
  const auto* read = static_cast<const DateTime*>(back->getDefaultValue());
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->isValid());

  DynamicObjectAdapter object;
  DataVariant attribute(static_cast<const DateTime&>(unset));
  ASSERT_TRUE(object.setAttribute("when", attribute, false));
  EXPECT_EQ(object.getAttribute("when").toXmlString(), "InvalidDateTime");
  DynamicObjectAdapter duplicate;
  duplicate.merge(&object);
  EXPECT_EQ(duplicate.getAttribute("when").toXmlString(), "InvalidDateTime");

  // A date that is set keeps its instant through the same copies.
  PlugInArgImp setArg("DateTime", "When", &set);
  EXPECT_EQ(static_cast<const DateTime*>(setArg.getDefaultValue())->getStructured(),
            set.getStructured());
}

// Python's datetime and zoneinfo, which share no code with ours, tell every instant of the
// count (from its first second to its last, leap days and the zones' own changes included) in
// UTC and in local time; the calendar setter gives each instant back from its UTC fields.
TEST(DateTimeImp, InstantsAgreeWithPythonsDatetime)
{
  if (!QFileInfo::exists(ArchiveTest::kPython))
  {
    GTEST_SKIP() << "no " << ArchiveTest::kPython.toStdString();
  }
  std::vector<long long> instants = {-946771199, 3348196095LL, 0, -1, 951782400, 951868799,
                                     -883612800, 1709164800, 4102444799LL - 946771200LL};
  unsigned long long state = 12345;
  for (int i = 0; i < 1500; ++i)
  {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    instants.push_back(-946771199 + static_cast<long long>((state >> 16) % 4294967295ULL));
  }
  const char* const zones[] = {"UTC", "Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe",
                               "Pacific/Kiritimati"};
  QByteArray cases;
  for (const char* zone : zones)
  {
    ScopedTimeZone scoped(zone);
    for (const long long instant : instants)
    {
      DateTimeImp value;
      value.setStructured(static_cast<long>(instant));
      ASSERT_TRUE(value.isTimeValid()) << instant;
      const std::string utc = value.getFormattedUtc("%Y-%m-%dT%H:%M:%S %w %j");
      const std::string local = value.getFormattedLocal("%Y-%m-%dT%H:%M:%S%z");
      cases += QByteArray(zone) + ' ' + QByteArray::number(instant) + ' ' +
               QByteArray::fromStdString(utc) + ' ' + QByteArray::fromStdString(local) + '\n';

      DateTimeImp fromFields;
      const int year = std::stoi(utc.substr(0, 4));
      ASSERT_TRUE(fromFields.set(year, std::stoi(utc.substr(5, 2)), std::stoi(utc.substr(8, 2)),
                                 std::stoi(utc.substr(11, 2)), std::stoi(utc.substr(14, 2)),
                                 std::stoi(utc.substr(17, 2))))
        << utc;
      EXPECT_EQ(fromFields.getStructured(), instant) << utc;
    }
  }
  const char* const script = R"(import sys
from datetime import datetime, timezone
from zoneinfo import ZoneInfo
bad = 0
for line in open(sys.argv[1]):
    zone, t, utc, wday, yday, local = line.split()
    d = datetime.fromtimestamp(int(t), timezone.utc)
    want = (d.strftime('%Y-%m-%dT%H:%M:%S'), str((d.weekday() + 1) % 7), '%03d' % d.timetuple().tm_yday,
            d.astimezone(ZoneInfo(zone)).strftime('%Y-%m-%dT%H:%M:%S%z'))
    if want != (utc, wday, yday, local):
        bad += 1
        if bad <= 10:
            print(zone, t, 'ours', utc, wday, yday, local, 'python', *want)
sys.exit(1 if bad else 0)
)";
  QByteArray report;
  EXPECT_EQ(ArchiveTest::checkCasesWithPython("DateTimePeer", cases, script, &report), 0)
    << report.toStdString();
}
