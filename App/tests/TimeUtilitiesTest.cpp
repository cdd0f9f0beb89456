/*
 * Checks the conversion between calendar times and an unsigned 32-bit count of seconds from the
 * start of 1940, and the life cycle and exclusion of BMutex. The conversion is compared with fixed
 * instants, with dates it must refuse, and with the C library over the whole range, there and
 * back. The calendar tests build their inputs with one helper that does not validate, so bad
 * fields reach the code under test unchanged.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

#include "BMutex.h"
#include "TimeUtilities.h"

namespace
{
// Turns ordinary calendar numbers into the offsets of tm: years from 1900, months from 0. Nothing
// is checked, so month 0 becomes tm_mon -1 and month 13 becomes 12, as the refusal test needs.
tm makeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
  tm time = {};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

// The C library's own UTC arithmetic (64-bit time_t) as an independent reference.
long long referenceSeconds(tm time)
{
  // timegm counts from 1970 and gives -946771200 for this date. Subtracting it moves the zero
  // point to 1940.
  tm epoch = makeTime(1940, 1, 1);
  return static_cast<long long>(timegm(&time)) - static_cast<long long>(timegm(&epoch));
}
} // namespace

TEST(TimeUtilitiesTest, KnownInstants)
{
  struct Case
  {
    tm time;
    unsigned int seconds;
  };
  // The values can be worked out by hand: 366 days of 86400 seconds make 31622400. From the end of
  // 2075 to the last row are 36 days, 6:28:16, or 3133696 seconds, and 4291833599 + 3133696 =
  // 4294967295.
  const Case cases[] = {
    {makeTime(1940, 1, 1), 0u},
    {makeTime(1940, 1, 2), 86400u},
    {makeTime(1941, 1, 1), 31622400u}, // 1940 is a leap year
    {makeTime(2075, 12, 31, 23, 59, 59), 4291833599u},
    {makeTime(2076, 2, 6, 6, 28, 15), 4294967295u}, // the last instant the count holds
  };
  for (const Case& c : cases)
  {
    const auto seconds = TimeUtilities::timeStructToSecondsFrom1940(c.time);
    ASSERT_TRUE(seconds.has_value()) << c.seconds;
    EXPECT_EQ(*seconds, c.seconds);
  }

  // 2000 is a leap year (divisible by 400), 1900 would not be.
  const auto feb29 = TimeUtilities::timeStructToSecondsFrom1940(makeTime(2000, 2, 29));
  const auto mar1 = TimeUtilities::timeStructToSecondsFrom1940(makeTime(2000, 3, 1));
  ASSERT_TRUE(feb29 && mar1);
  EXPECT_EQ(*mar1 - *feb29, 86400u);
  EXPECT_EQ(static_cast<long long>(*mar1), referenceSeconds(makeTime(2000, 3, 1)));
  EXPECT_TRUE(TimeUtilities::isLeapYear(2000));
  EXPECT_FALSE(TimeUtilities::isLeapYear(1900));
  EXPECT_FALSE(TimeUtilities::isLeapYear(2100));
  EXPECT_TRUE(TimeUtilities::isLeapYear(1940));
  EXPECT_FALSE(TimeUtilities::isLeapYear(1941));
}

TEST(TimeUtilitiesTest, DatesOutsideTheCountOrWithBadFieldsAreRefused)
{
  // The rows step just over each edge of the range and of single fields. The huge year in the last
  // row would overflow 32-bit arithmetic on days or seconds, and a wrapped result could look like
  // a valid count.
  const tm refused[] = {
    makeTime(1939, 12, 31, 23, 59, 59),
    makeTime(1900, 3, 1),
    makeTime(2076, 2, 6, 6, 28, 16), // one second past the end
    makeTime(2076, 12, 31),
    makeTime(2077, 1, 1),            // tm_year 177 and beyond
    makeTime(1970, 0, 1),            // month -1
    makeTime(1970, 13, 1),           // month 12
    makeTime(1970, 1, 0),
    makeTime(1970, 1, 32),
    makeTime(1970, 4, 31),
    makeTime(1941, 2, 29),           // not a leap year
    makeTime(1970, 1, 1, 24),
    makeTime(1970, 1, 1, -1),
    makeTime(1970, 1, 1, 0, 60),
    makeTime(1970, 1, 1, 0, 0, 61),
    makeTime(1970, 1, 1, 0, 0, -1),
    makeTime(1940 + 2000000000, 1, 1),
  };
  for (const tm& time : refused)
  {
    EXPECT_FALSE(TimeUtilities::timeStructToSecondsFrom1940(time).has_value())
      << time.tm_year + 1900 << "-" << time.tm_mon + 1 << "-" << time.tm_mday << " " << time.tm_hour
      << ":" << time.tm_min << ":" << time.tm_sec;
  }
  // The counterpart to 29 February 1941 above: the day is refused because of its year, not as
  // such.
  EXPECT_TRUE(TimeUtilities::timeStructToSecondsFrom1940(makeTime(1944, 2, 29)).has_value());
}

TEST(TimeUtilitiesTest, SecondsToCalendarTime)
{
  tm start = TimeUtilities::secondsFrom1940ToTimeStruct(0);
  EXPECT_EQ(start.tm_year, 40);
  EXPECT_EQ(start.tm_mon, 0);
  EXPECT_EQ(start.tm_mday, 1);
  EXPECT_EQ(start.tm_hour, 0);
  EXPECT_EQ(start.tm_wday, 1); // a Monday
  EXPECT_EQ(start.tm_yday, 0);
  EXPECT_EQ(start.tm_isdst, 0);

  tm end = TimeUtilities::secondsFrom1940ToTimeStruct(4294967295u);
  EXPECT_EQ(end.tm_year, 176);
  EXPECT_EQ(end.tm_mon, 1);
  EXPECT_EQ(end.tm_mday, 6);
  EXPECT_EQ(end.tm_hour, 6);
  EXPECT_EQ(end.tm_min, 28);
  EXPECT_EQ(end.tm_sec, 15);
  // Counted from 0: 31 days of January plus 5 days of February.
  EXPECT_EQ(end.tm_yday, 36);
}

TEST(TimeUtilitiesTest, AgreesWithTheLibraryAndRoundTripsOverTheWholeRange)
{
  // Steps of a little over eleven hours reach every day of the range and many times of day.
  for (unsigned long long s = 0; s <= 4294967295ull; s += 40009)
  {
    // The loop counter is 64 bits wide because an unsigned int could never exceed the bound and
    // would wrap round forever. The bound makes this narrowing lossless.
    const unsigned int seconds = static_cast<unsigned int>(s);
    const tm time = TimeUtilities::secondsFrom1940ToTimeStruct(seconds);

    tm reference = makeTime(1940, 1, 1);
    reference.tm_sec = 0;
    // The sum starts below zero and ends beyond the signed 32-bit range, so the reference needs a
    // 64-bit time_t.
    time_t t = timegm(&reference) + static_cast<time_t>(seconds);
    tm expected = {};
    gmtime_r(&t, &expected);
    ASSERT_EQ(time.tm_year, expected.tm_year) << seconds;
    ASSERT_EQ(time.tm_mon, expected.tm_mon) << seconds;
    ASSERT_EQ(time.tm_mday, expected.tm_mday) << seconds;
    ASSERT_EQ(time.tm_hour, expected.tm_hour) << seconds;
    ASSERT_EQ(time.tm_min, expected.tm_min) << seconds;
    ASSERT_EQ(time.tm_sec, expected.tm_sec) << seconds;
    ASSERT_EQ(time.tm_wday, expected.tm_wday) << seconds;
    ASSERT_EQ(time.tm_yday, expected.tm_yday) << seconds;

    const auto back = TimeUtilities::timeStructToSecondsFrom1940(time);
    ASSERT_TRUE(back.has_value()) << seconds;
    // The round trip must be exact to the second, which also shows that the fields produced above
    // pass the range checks of the reverse conversion.
    ASSERT_EQ(*back, seconds);
  }
}

TEST(BMutexTest, SerialisesThreads)
{
  BMutex mutex;
  ASSERT_TRUE(mutex.MutexCreate());
  ASSERT_TRUE(mutex.MutexInit());

  // A read-modify-write that is not atomic loses updates unless the mutex keeps the threads apart.
  long counter = 0;
  std::atomic<bool> overlap{false};
  std::atomic<int> inside{0};
  auto work = [&] {
    for (int i = 0; i < 20000; ++i)
    {
      EXPECT_TRUE(mutex.MutexLock());
      // fetch_add returns the earlier value, so anything but 0 means another thread is between
      // lock and unlock.
      if (inside.fetch_add(1) != 0)
      {
        overlap = true;
      }
      long value = counter;
      // Giving up the processor between reading and writing the counter makes a lost update likely
      // if the lock does not hold.
      std::this_thread::yield();
      counter = value + 1;
      inside.fetch_sub(1);
      EXPECT_TRUE(mutex.MutexUnlock());
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
  {
    threads.emplace_back(work);
  }
  for (std::thread& thread : threads)
  {
    thread.join();
  }
  EXPECT_EQ(counter, 4 * 20000);
  EXPECT_FALSE(overlap);
  EXPECT_TRUE(mutex.MutexDestroy());
}

TEST(BMutexTest, LifecycleWithoutStorage)
{
  BMutex never;
  EXPECT_TRUE(never.MutexDestroy()); // nothing to destroy
  EXPECT_FALSE(never.MutexLock());   // no storage: refused rather than crashing
  EXPECT_FALSE(never.MutexUnlock());
  EXPECT_FALSE(never.MutexInit());

  BMutex again;
  ASSERT_TRUE(again.MutexCreate());
  ASSERT_TRUE(again.MutexInit());
  EXPECT_TRUE(again.MutexDestroy());
  // Destroying twice succeeds like destroying an unused mutex, and locking is refused in between.
  // The same object can then be created and initialised again, in that order.
  EXPECT_TRUE(again.MutexDestroy());
  EXPECT_FALSE(again.MutexLock());
  ASSERT_TRUE(again.MutexCreate());
  ASSERT_TRUE(again.MutexInit());
  EXPECT_TRUE(again.MutexLock());
  EXPECT_TRUE(again.MutexUnlock());
  // Destruction frees the storage that is still there.
}
