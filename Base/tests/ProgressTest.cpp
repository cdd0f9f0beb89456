#include <gtest/gtest.h>

#include <QMetaObject>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ProgressPassing.h"
#include "QtFutureWatcherProgress.h"

using Viraz::ProgressPassingBase;
using Viraz::ProgressPassingLauncher;

namespace {

// A sink that records every hook it receives.
class RecordingSink : public ProgressPassingBase {
 public:
  void send_text(const char* text) override { events.push_back(std::string("text:") + text); }
  void begin_step() override { events.push_back("begin"); }
  void next_step(bool canAbort) override {
    percents.push_back(get_progress_percent());
    if (canAbort) events.push_back("abortable");
  }
  void set_progress(std::uint64_t v) override { events.push_back("set:" + std::to_string(v)); }
  void reset_data() override {
    ProgressPassingBase::reset_data();
    events.push_back("reset");
  }
  std::vector<std::string> events;
  std::vector<int> percents;
};

}  // namespace

TEST(Progress, ActiveSinkIsTheNewest) {
  ProgressPassingBase& fallback = ProgressPassingBase::Instance();
  EXPECT_NE(dynamic_cast<Viraz::ConsoleProgressPassing*>(&fallback), nullptr);
  {
    RecordingSink sink;
    EXPECT_EQ(&ProgressPassingBase::Instance(), &sink);
    {
      Viraz::EmptyProgressPassing quiet;
      EXPECT_EQ(&ProgressPassingBase::Instance(), &quiet);
    }
    EXPECT_EQ(&ProgressPassingBase::Instance(), &sink);
  }
  EXPECT_EQ(&ProgressPassingBase::Instance(), &fallback);
}

TEST(Progress, PercentagesAndResults) {
  struct Case {
    std::uint64_t steps;
    int calls;
    std::vector<int> percents;
    std::vector<bool> results;
  } cases[] = {
      {4, 5, {25, 50, 75, 100, 125}, {true, true, true, false, false}},
      {3, 3, {33, 66, 100}, {true, true, false}},
      {0, 21, {0, 1, 2}, std::vector<bool>(21, false)},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    std::vector<bool> results;
    {
      ProgressPassingLauncher launcher("Work", c.steps);
      EXPECT_EQ(launcher.get_number_steps(), c.steps);
      for (int i = 0; i < c.calls; ++i) results.push_back(launcher.next());
    }
    EXPECT_EQ(sink.percents, c.percents) << c.steps;
    EXPECT_EQ(results, c.results) << c.steps;
    EXPECT_EQ(sink.events, (std::vector<std::string>{"text:Work", "begin", "reset"}));
  }

  RecordingSink sink;
  ProgressPassingLauncher launcher("Long", 1000);
  for (int i = 0; i < 31; ++i) launcher.next();
  EXPECT_EQ(sink.percents, (std::vector<int>{0, 1, 2, 3}));
}

// The last step of a sequence is 100 percent whatever its length: with 97 steps, say, or 99, a
// percentage taken in single precision came out as 99.99999 there and the sequence ended at 99.
TEST(Progress, LastStepIsAHundredPercent) {
  for (std::uint64_t steps : {97ULL, 99ULL, 171ULL, 4986ULL, 42872ULL, 1000003ULL}) {
    RecordingSink sink;
    {
      ProgressPassingLauncher launcher("Work", steps);
      for (std::uint64_t i = 0; i < steps; ++i) launcher.next();
    }
    ASSERT_FALSE(sink.percents.empty());
    EXPECT_EQ(sink.percents.back(), 100) << steps << " steps";
  }
}

TEST(Progress, NestedLaunchersAreInert) {
  RecordingSink sink;
  auto outer = std::make_unique<ProgressPassingLauncher>("Outer", 2);
  EXPECT_TRUE(sink.is_working());
  {
    ProgressPassingLauncher inner("Inner", 10);
    EXPECT_TRUE(inner.next());
    EXPECT_TRUE(sink.percents.empty());
    inner.send_text("status");  // passed on whoever started the sequence
    inner.set_progress(7);
  }
  EXPECT_TRUE(sink.is_working());
  EXPECT_TRUE(outer->next());
  EXPECT_EQ(sink.percents, (std::vector<int>{50}));

  // An inner launcher that outlives the outer one is not promoted.
  auto inner = std::make_unique<ProgressPassingLauncher>("Inner", 3);
  outer.reset();
  EXPECT_FALSE(sink.is_working());
  EXPECT_TRUE(inner->next());
  inner.reset();
  EXPECT_EQ(sink.events, (std::vector<std::string>{"text:Outer", "begin", "text:status", "set:7",
                                                   "reset"}));
}

TEST(Progress, LockSuppressesOnlyStartAndStepHooks) {
  RecordingSink sink;
  EXPECT_FALSE(sink.set_lock(true));
  EXPECT_TRUE(sink.is_locked());
  std::vector<bool> results;
  {
    ProgressPassingLauncher launcher("Locked", 2);
    results.push_back(launcher.next(true));
    results.push_back(launcher.next(true));
    EXPECT_EQ(sink.get_progress_percent(), 100);
  }
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_TRUE(sink.percents.empty());
  EXPECT_EQ(sink.events, (std::vector<std::string>{"text:Locked", "reset"}));
  EXPECT_TRUE(sink.set_lock(false));

  // The flag passes through to the hook.
  ProgressPassingLauncher launcher("Open", 1);
  launcher.next(true);
  EXPECT_EQ(sink.events.back(), "abortable");
}

TEST(Progress, CancellationIsClearedByStartEndAndAcknowledgement) {
  RecordingSink sink;
  {
    ProgressPassingLauncher launcher("A", 10);
    sink.try_to_cancel();
    EXPECT_TRUE(launcher.is_canceled());
    sink.remove_cancellation();
    EXPECT_FALSE(launcher.is_canceled());
    sink.try_to_cancel();
  }
  EXPECT_FALSE(sink.is_canceled());
  sink.try_to_cancel();
  ProgressPassingLauncher launcher("B", 10);
  EXPECT_FALSE(launcher.is_canceled());
}

// A sink's hooks run inside the launcher's operations, with the registry's lock held, and may
// call launcher and sink operations again on the same thread: a nested launcher, the flags, a
// cancellation acknowledged at a step that may abort. None of it blocks, wherever the launcher
// runs.
TEST(Progress, HooksMayCallBackIntoTheLauncherAndTheSink) {
  class CallingBackSink : public ProgressPassingBase {
   public:
    void send_text(const char* text) override {
      events.push_back(std::string("text:") + text + (is_working() ? " working" : " idle"));
      if (std::string(text) == "Outer") {
        ProgressPassingLauncher nested("Nested", 4);  // inert: the sequence is running
        events.push_back(nested.next() ? "nested next" : "nested last");
      }
    }
    void next_step(bool canAbort) override {
      ProgressPassingLauncher probe("Probe", 1);
      if (canAbort && probe.is_canceled()) {
        remove_cancellation();
        events.push_back("acknowledged at " + std::to_string(get_progress_percent()));
      }
      probe.send_text("step");
      events.push_back("steps " + std::to_string(probe.get_number_steps()));
    }
    void reset_data() override {
      ProgressPassingBase::reset_data();
      events.push_back(std::string("reset") + (is_locked() ? " locked" : ""));
    }
    std::vector<std::string> events;
  };
  CallingBackSink sink;
  std::thread worker([&] {
    ProgressPassingLauncher launcher("Outer", 2);
    sink.try_to_cancel();
    launcher.next(false);  // not a step that may abort: the request waits
    EXPECT_TRUE(launcher.is_canceled());
    launcher.next(true);
    EXPECT_FALSE(launcher.is_canceled());
  });
  worker.join();
  EXPECT_FALSE(sink.is_working());
  EXPECT_EQ(sink.events, (std::vector<std::string>{
                             "text:Outer working", "nested next", "text:step working", "steps 2",
                             "acknowledged at 100", "text:step working", "steps 2", "reset"}));

  // A hook of the start that throws: no sequence is left running, and the next launcher starts
  // one of its own.
  class ThrowingSink : public ProgressPassingBase {
   public:
    void send_text(const char* text) override {
      if (std::string(text) == "Refused") throw std::runtime_error("refused");
      texts.push_back(text);
    }
    std::vector<std::string> texts;
  };
  ThrowingSink throwing;
  EXPECT_THROW(ProgressPassingLauncher("Refused", 3), std::runtime_error);
  EXPECT_FALSE(throwing.is_working());
  ProgressPassingLauncher next("Next", 3);
  EXPECT_TRUE(throwing.is_working());
  EXPECT_EQ(throwing.texts, std::vector<std::string>{"Next"});
}

TEST(Progress, CancelFromAnotherThreadReachesWorker) {
  RecordingSink sink;
  std::atomic<bool> stopped{false};
  std::thread worker([&] {
    ProgressPassingLauncher launcher("Worker", 0);
    while (!launcher.is_canceled()) launcher.next();
    stopped = true;
  });
  while (!sink.is_working()) std::this_thread::yield();
  sink.try_to_cancel();
  worker.join();
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(sink.is_working());
}

TEST(Progress, SinkDirectSequence) {
  RecordingSink sink;
  EXPECT_TRUE(sink.begin("Direct", 2));
  EXPECT_FALSE(sink.is_working());  // only launchers make the system busy
  EXPECT_TRUE(sink.next());
  EXPECT_FALSE(sink.next());
  EXPECT_TRUE(sink.stop());
  EXPECT_EQ(sink.percents, (std::vector<int>{50, 100}));
  EXPECT_EQ(sink.get_number_steps(), 2u);
  EXPECT_TRUE(sink.is_blocking());
}

TEST(Progress, ConsoleSinkOutput) {
  Viraz::ConsoleProgressPassing console;
  testing::internal::CaptureStdout();
  {
    ProgressPassingLauncher launcher("Meshing", 2);
    launcher.next();
    launcher.next();
  }
  {
    ProgressPassingLauncher launcher("Unbounded", 0);
    launcher.next();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Meshing...\n"
            "\t\t\t\t\t\t(50.0 %)\t\r"
            "\t\t\t\t\t\t(100.0 %)\t\r"
            "\t\t\t\t\t\t\t\t\r"
            "Unbounded...\n"
            "\t\t\t\t\t\t\t\t\r");
}

TEST(Progress, FutureWatcherAdvancesOnPercentRises) {
  RecordingSink sink;
  {
    Viraz::QtFutureWatcherProgress watcher("Archive", 10);
    EXPECT_STREQ(watcher.metaObject()->className(), "Viraz::QtFutureWatcherProgress");
    for (int v : {1, 2, 3, 3, 2}) watcher.update_progress_value(v);
    // Driven through Qt's meta-object system as a connected future watcher would.
    QMetaObject::invokeMethod(&watcher, "update_progress_value", Qt::DirectConnection,
                              Q_ARG(int, 9));
  }
  EXPECT_EQ(sink.percents, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(sink.events.front(), "text:Archive");

  // A future of many items (more than 2^32 / 100) reports its percentages as a small one does:
  // value times 100 overflowed 32 bits from 42,949,673 on, and the percentage fell back.
  RecordingSink many;
  {
    Viraz::QtFutureWatcherProgress watcher("Elements", 100000000u);
    for (int v : {10000000, 40000000, 50000000, 99000000, 100000000})
      watcher.update_progress_value(v);
  }
  EXPECT_EQ(many.percents, (std::vector<int>{1, 2, 3, 4, 5}));

  RecordingSink other;
  {
    Viraz::QtFutureWatcherProgress watcher("Nothing", 0);
    watcher.update_progress_value(5);
  }
  EXPECT_TRUE(other.percents.empty());
}

// Worker threads report progress (launchers, steps, texts, direct sequences on the sink) while
// another thread reads the state; then sinks are made and dropped on several threads while
// others look up the active one. Run under ThreadSanitizer, this is clean.
TEST(Progress, SeveralThreadsReportWhileOneReads) {
  class CountingSink : public ProgressPassingBase {
   public:
    void next_step(bool) override { ++steps; }
    std::atomic<int> steps{0};
  };
  CountingSink sink;
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  // The reader reads at least once, even when the workers are done before it first runs.
  std::thread reader([&] {
    do {
      const int percent = sink.get_progress_percent();
      EXPECT_GE(percent, -1);
      EXPECT_LE(percent, 1000);
      (void)sink.get_number_steps();
      (void)sink.is_working();
      (void)sink.is_canceled();
      (void)sink.is_locked();
      ++reads;
    } while (!stop);
  });
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        if (t == 3) {
          sink.begin("direct", 20);
          for (int i = 0; i < 20; ++i) sink.next();
          sink.stop();
          continue;
        }
        ProgressPassingLauncher launcher("work", 50);
        for (int i = 0; i < 50; ++i) launcher.next(i % 10 == 0);
        launcher.send_text("half");
        launcher.set_progress(std::uint64_t(round));
        (void)launcher.is_canceled();
        (void)launcher.get_number_steps();
      }
    });
  }
  for (std::thread& w : workers) w.join();
  stop = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_GT(sink.steps.load(), 0);
  EXPECT_FALSE(sink.is_working());

  // The registry: sinks of their own come and go on several threads.
  std::vector<std::thread> makers;
  for (int t = 0; t < 4; ++t) {
    makers.emplace_back([&] {
      for (int round = 0; round < 500; ++round) {
        Viraz::EmptyProgressPassing transient;
        EXPECT_NE(&ProgressPassingBase::Instance(), nullptr);
      }
    });
  }
  for (std::thread& m : makers) m.join();
  EXPECT_EQ(&ProgressPassingBase::Instance(), &sink);  // every transient sink left the registry
}
