/*
 * Checks the plain and the thread-safe progress objects: what they store, which signals an update
 * sends, and how they behave when two threads or an observer report during a notification. Small
 * observers attach to a progress object and read or update it from inside its notifications, so
 * the tests see what an observer sees at that moment. Locals are destroyed in reverse order, so an
 * observer declared after its progress object goes first, unless the test resets the object
 * itself.
 */
#include <gtest/gtest.h>

#include "ProgressAdapter.h"
#include "ProgressImp.h"
#include "ThreadSafeProgressAdapter.h"
#include "ThreadSafeProgressImp.h"

#include <boost/any.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Counts the signals of a progress object and reads the report inside every "Subject::Modified".
class ProgressWatcher
{
public:
  explicit ProgressWatcher(Progress* progress) : mpProgress(progress)
  {
    mpProgress->attach(Subject::signalModified(), Slot(this, &ProgressWatcher::modified));
    mpProgress->attach(Subject::signalDeleted(), Slot(this, &ProgressWatcher::deleted));
  }
  ~ProgressWatcher()
  {
    // After "Subject::Deleted" the progress object is gone and mpProgress dangles, so nothing may
    // be detached. Otherwise the watcher goes first and takes its slots back.
    if (mDeleted == 0)
    {
      mpProgress->detach(Subject::signalModified(), Slot(this, &ProgressWatcher::modified));
      mpProgress->detach(Subject::signalDeleted(), Slot(this, &ProgressWatcher::deleted));
    }
  }

  void modified(Subject&, const std::string&, const boost::any&)
  {
    std::string text;
    int percent = 0;
    ReportingLevel level;
    mpProgress->getProgress(text, percent, level);
    // Each thread of the concurrency test reports a text that names its percentage.
    if (!text.empty() && text != "p" + std::to_string(percent))
    {
      // Texts of another form count here too: "over" with 150 is not "p150". Only the test with
      // two writers checks this counter.
      ++mTorn;
    }
    ++mModified;
  }

  void deleted(Subject&, const std::string&, const boost::any&)
  {
    // The object can still be read while its deletion is announced.
    int percent = 0;
    ReportingLevel level;
    mpProgress->getProgress(mTextAtDeletion, percent, level);
    ++mDeleted;
  }

  Progress* mpProgress;
  // Atomic, so that the count holds even if notifications arrive from two threads at once.
  std::atomic<int> mModified{0};
  std::atomic<int> mTorn{0};
  int mDeleted = 0;
  std::string mTextAtDeletion;
};

std::unique_ptr<Progress> makeProgress(bool threadSafe)
{
  if (threadSafe)
  {
    return std::make_unique<ThreadSafeProgressAdapter>();
  }
  return std::make_unique<ProgressAdapter>();
}
} // namespace

class ProgressKinds : public ::testing::TestWithParam<bool>
{
};

TEST_P(ProgressKinds, ReportsAreStoredAsGivenAndEveryUpdateIsAnnounced)
{
  std::unique_ptr<Progress> progress = makeProgress(GetParam());
  // The start values differ from the expected defaults, so the checks fail if getProgress leaves
  // them untouched.
  std::string text = "stale";
  int percent = 0;
  ReportingLevel level;
  progress->getProgress(text, percent, level);
  EXPECT_EQ(text, "");
  EXPECT_EQ(percent, -1);
  EXPECT_TRUE(level.isValid());
  EXPECT_EQ(level, LEVEL_PROGRESS);

  ProgressWatcher watcher(progress.get());
  // The percentages lie outside 0 to 100 on both sides, and the last two reports are equal, so the
  // signal count must reach 3 and not stop at 2.
  const struct
  {
    const char* text;
    int percent;
    ReportingLevelEnum level;
  } reports[] = {{"over", 150, LEVEL_WARNING}, {"under", -5, LEVEL_ERROR}, {"under", -5, LEVEL_ERROR}};
  int expectedSignals = 0;
  for (const auto& report : reports)
  {
    progress->updateProgress(report.text, report.percent, report.level);
    ++expectedSignals;
    progress->getProgress(text, percent, level);
    EXPECT_EQ(text, report.text);
    EXPECT_EQ(percent, report.percent); // no clamping on update
    EXPECT_EQ(level, report.level);
    EXPECT_EQ(watcher.mModified, expectedSignals); // also for a report equal to the last one
  }

  progress->enableSignals(false);
  progress->updateProgress("silent", 7, LEVEL_PROGRESS);
  // The count stays at 3, yet the report is stored: disabling signals silences the announcement,
  // not the update.
  EXPECT_EQ(watcher.mModified, expectedSignals);
  progress->getProgress(text, percent, level);
  EXPECT_EQ(text, "silent");

  progress.reset(); // "Subject::Deleted" gets through although signals are disabled
  EXPECT_EQ(watcher.mDeleted, 1);
  EXPECT_EQ(watcher.mTextAtDeletion, "silent");
}

TEST_P(ProgressKinds, OwningPlugInIsStoredWithoutSignal)
{
  const bool threadSafe = GetParam();
  std::unique_ptr<Progress> progress = makeProgress(threadSafe);
  ProgressWatcher watcher(progress.get());
  // Any non-null address would do, because the test only compares the pointer and never follows
  // it.
  PlugIn* plugIn = reinterpret_cast<PlugIn*>(0x1234);
  if (threadSafe)
  {
    auto* record = dynamic_cast<ThreadSafeProgressAdapter*>(progress.get());
    EXPECT_EQ(record->getPlugIn(), nullptr);
    record->setPlugIn(plugIn);
    EXPECT_EQ(record->getPlugIn(), plugIn);
  }
  else
  {
    auto* record = dynamic_cast<ProgressAdapter*>(progress.get());
    EXPECT_EQ(record->getPlugIn(), nullptr);
    record->setPlugIn(plugIn);
    EXPECT_EQ(record->getPlugIn(), plugIn);
    record->setPlugIn(nullptr);
    EXPECT_EQ(record->getPlugIn(), nullptr);
  }
  EXPECT_EQ(watcher.mModified, 0);
}

// Bool() yields false and true, so each ProgressKinds test runs once on ProgressAdapter and once
// on ThreadSafeProgressAdapter.
INSTANTIATE_TEST_SUITE_P(PlainAndThreadSafe, ProgressKinds, ::testing::Bool());

// The limit is one-sided and belongs to construction: 150 becomes 100, while -5 stays -5.
// updateProgress, tested above, keeps 150 as it is.
TEST(Progress, RecordConstructorLimitsThePercentageToOneHundred)
{
  const struct
  {
    int given;
    int stored;
  } cases[] = {{150, 100}, {100, 100}, {-5, -5}, {42, 42}};
  for (const auto& c : cases)
  {
    ThreadSafeProgressImp record("start", c.given, LEVEL_WARNING);
    std::string text;
    int percent = 0;
    ReportingLevel level;
    record.getProgress(text, percent, level);
    EXPECT_EQ(text, "start");
    EXPECT_EQ(percent, c.stored) << c.given;
    EXPECT_EQ(level, LEVEL_WARNING);
  }
}

// isKindOf is expected to know an object's own type name and its interface names, with case:
// "Progress" is accepted and "progress" is not. The SubjectImp pointers let one loop check records
// and adapters alike.
TEST(Progress, TypeNamesAndKinds)
{
  ProgressImp plainRecord;
  ThreadSafeProgressImp safeRecord;
  ProgressAdapter plain;
  ThreadSafeProgressAdapter safe;
  const struct
  {
    const SubjectImp* object;
    const char* type;
    bool threadSafe;
  } objects[] = {{&plainRecord, "ProgressImp", false},
                 {&safeRecord, "ThreadSafeProgressImp", true},
                 {&plain, "ProgressAdapter", false},
                 {&safe, "ThreadSafeProgressAdapter", true}};
  for (const auto& o : objects)
  {
    SCOPED_TRACE(o.type);
    EXPECT_EQ(o.object->getObjectType(), o.type);
    EXPECT_TRUE(o.object->isKindOf(o.type));
    EXPECT_TRUE(o.object->isKindOf("Progress"));
    EXPECT_TRUE(o.object->isKindOf("Subject"));
    EXPECT_EQ(o.object->isKindOf("ThreadSafeProgress"), o.threadSafe);
    EXPECT_FALSE(o.object->isKindOf("SubjectImp"));
    EXPECT_FALSE(o.object->isKindOf("progress"));
  }
  // Intermediate implementation names are not recognised.
  EXPECT_FALSE(plain.isKindOf("ProgressImp"));
  EXPECT_FALSE(safe.isKindOf("ThreadSafeProgressImp"));
  EXPECT_FALSE(safe.isKindOf("ProgressImp"));
}

// Two threads report into one thread-safe object while an observer reads the object inside
// every notification: no deadlock, every report announced, and no report ever seen torn.
TEST(Progress, ThreadSafeKindUnderTwoWritersWithAReadingObserver)
{
  ThreadSafeProgressAdapter progress;
  ProgressWatcher watcher(&progress);
  const int reportsPerThread = 5000;
  std::atomic<int> tornReads{0};
  auto writer = [&](int first) {
    for (int i = 0; i < reportsPerThread; ++i)
    {
      // One thread gets the even numbers 0 to 9998, the other the odd numbers 1 to 9999.
      const int percent = first + 2 * i; // the two threads never report the same percentage
      progress.updateProgress("p" + std::to_string(percent), percent,
                              (i % 2) == 0 ? LEVEL_PROGRESS : LEVEL_WARNING);
      std::string text;
      int read = 0;
      ReportingLevel level;
      progress.getProgress(text, read, level);
      // The other thread may have reported since, so the values need not be this thread's own;
      // they only have to come from one and the same report.
      if (text != "p" + std::to_string(read))
      {
        ++tornReads;
      }
    }
  };
  std::thread a(writer, 0);
  std::thread b(writer, 1);
  // Both writers must be done before the totals are compared: 2 * 5000 = 10000 notifications.
  a.join();
  b.join();

  EXPECT_EQ(watcher.mModified, 2 * reportsPerThread);
  EXPECT_EQ(watcher.mTorn, 0);
  EXPECT_EQ(tornReads, 0);
  std::string text;
  int percent = 0;
  ReportingLevel level;
  progress.getProgress(text, percent, level);
  EXPECT_EQ(text, "p" + std::to_string(percent)); // one of the two last reports, whole
  // The last step has i = 4999, which gives 9998 for the first thread and 9999 for the second.
  EXPECT_TRUE(percent == 2 * (reportsPerThread - 1) || percent == 2 * (reportsPerThread - 1) + 1);
}

namespace
{
// The report that the running thread made last, and how often a notification on that thread
// found another one in the object.
thread_local int tLastReported = -1;
std::atomic<int> sOtherReports{0};

// tLastReported belongs to the thread that runs the notification, so this check needs
// updateProgress to notify on the reporting thread. A report that the other thread stored before
// this one was announced shows as a different percentage, since no two reports share one.
void checkOwnReport(Progress* progress)
{
  std::string text;
  int percent = 0;
  ReportingLevel level;
  progress->getProgress(text, percent, level);
  if (percent != tLastReported)
  {
    ++sOtherReports;
  }
}
} // namespace

// Each notification announces its own report: the observers see every report of both threads
// (an error of one thread is not covered by the other's next step before anybody saw it).
TEST(Progress, ThreadSafeKindAnnouncesEachReportWithItself)
{
  ThreadSafeProgressAdapter progress;
  struct Observer
  {
    Progress* mpProgress;
    void modified(Subject&, const std::string&, const boost::any&) { checkOwnReport(mpProgress); }
  } observer{&progress};
  progress.attach(Subject::signalModified(), Slot(&observer, &Observer::modified));
  // The counter is global, so a repeated run in the same process has to start it from zero again.
  sOtherReports = 0;
  const int reportsPerThread = 5000;
  auto writer = [&](int first, ReportingLevel level) {
    for (int i = 0; i < reportsPerThread; ++i)
    {
      // Set before the update, because the observer compares against it while updateProgress is
      // still running.
      tLastReported = first + 2 * i;
      progress.updateProgress("p" + std::to_string(tLastReported), tLastReported, level);
    }
  };
  std::thread a(writer, 0, LEVEL_PROGRESS);
  std::thread b(writer, 1, LEVEL_ERROR);
  a.join();
  b.join();
  // The observer is destroyed before the progress object, so its slot is removed while both still
  // exist.
  progress.detach(Subject::signalModified(), Slot(&observer, &Observer::modified));
  EXPECT_EQ(sOtherReports, 0);
}

namespace
{
// Reports again from within its notification, once.
class Reporter
{
public:
  explicit Reporter(Progress* progress) : mpProgress(progress)
  {
    mpProgress->attach(Subject::signalModified(), Slot(this, &Reporter::modified));
  }
  void modified(Subject&, const std::string&, const boost::any&)
  {
    // The nested notification raises this to 2 and so does not report, which ends the recursion.
    ++mCalls;
    if (mCalls == 1)
    {
      mpProgress->updateProgress("again", 2, LEVEL_PROGRESS);
    }
  }
  Progress* mpProgress;
  int mCalls = 0;
};
} // namespace

// The second update starts on the same thread while the first is still notifying, so a
// non-recursive mutex held across the notification would hang here. "first" is stored, call 1
// reports "again", call 2 does nothing, and "again" remains.
TEST(Progress, ObserverMayReportAgainFromItsNotification)
{
  ThreadSafeProgressAdapter progress;
  Reporter reporter(&progress);
  progress.updateProgress("first", 1, LEVEL_PROGRESS);
  EXPECT_EQ(reporter.mCalls, 2);
  std::string text;
  int percent = 0;
  ReportingLevel level;
  progress.getProgress(text, percent, level);
  EXPECT_EQ(text, "again");
}
