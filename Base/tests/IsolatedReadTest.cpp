// Reading in a child process: what the child hands back, and every way it can fail without
// harm to the calling process.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <stdexcept>
#include <vector>

#include <fcntl.h>

#include "IsolatedRead.h"
#include "SystemCallTrouble.h"
#include "TestScratch.h"

using Viraz::ByteReader;
using Viraz::ByteWriter;
using Viraz::IsolatedLimits;
using Viraz::IsolatedOutcome;
using Viraz::runIsolated;

namespace {

IsolatedLimits quick() {
  IsolatedLimits l;
  l.seconds = 2.0;
  l.memory = 256ULL << 20;
  l.output = 1 << 20;
  return l;
}

volatile int* nowhere = nullptr;

}  // namespace

TEST(IsolatedRead, HandsBackWhatTheChildWrote) {
  const IsolatedOutcome o = runIsolated(
      [](std::string& out) {
        ByteWriter w(out);
        w.put<int>(42);
        w.putVector(std::vector<double>{1.5, -2.25});
        w.putString("name");
        return true;
      },
      quick());
  ASSERT_EQ(o.kind, IsolatedOutcome::Done);
  ByteReader r(o.data);
  int i = 0;
  std::vector<double> v;
  std::string s;
  r.get(i);
  r.getVector(v);
  r.getString(s);
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(i, 42);
  EXPECT_EQ(v, (std::vector<double>{1.5, -2.25}));
  EXPECT_EQ(s, "name");
  // Nothing the child does reaches this process's memory.
  int here = 1;
  EXPECT_TRUE(runIsolated([&](std::string&) { return (here = 2) == 2; }, quick()).ok());
  EXPECT_EQ(here, 1);
}

TEST(IsolatedRead, EveryFailureOfTheChildIsAnOutcome) {
  struct Case {
    const char* what;
    std::function<bool(std::string&)> work;
    IsolatedOutcome::Kind kind;
  };
  const std::vector<Case> cases = {
      {"refusal", [](std::string& out) { return (out = "not mine", false); }, IsolatedOutcome::Refused},
      {"exception", [](std::string&) -> bool { throw std::runtime_error("thrown"); }, IsolatedOutcome::Refused},
      {"huge allocation",
       [](std::string& out) {
         std::vector<char> v(std::size_t(64) << 30, 1);
         out.assign(v.begin(), v.begin() + 1);
         return true;
       },
       IsolatedOutcome::Refused},
      {"segmentation fault", [](std::string&) { return *nowhere == 1; }, IsolatedOutcome::Crashed},
      {"abort", [](std::string&) -> bool { std::abort(); }, IsolatedOutcome::Crashed},
      {"exit", [](std::string&) -> bool { std::exit(1); }, IsolatedOutcome::Ended},
      {"_exit", [](std::string&) -> bool { _exit(7); }, IsolatedOutcome::Ended},
      {"endless loop",
       [](std::string&) {
         for (;;) {
           asm volatile("" ::: "memory");
         }
         return true;
       },
       IsolatedOutcome::TimedOut},
      {"sleep", [](std::string&) { return ::sleep(60) == 0; }, IsolatedOutcome::TimedOut},
      {"too much output", [](std::string& out) { return (out.assign(2 << 20, 'x'), true); }, IsolatedOutcome::TooLarge}};
  for (const Case& c : cases) {
    const IsolatedOutcome o = runIsolated(c.work, quick());
    EXPECT_EQ(o.kind, c.kind) << c.what << ": " << o.describe();
    EXPECT_FALSE(o.describe().empty()) << c.what;
  }
  EXPECT_EQ(runIsolated([](std::string&) -> bool { throw std::runtime_error("thrown"); }, quick()).data, "thrown");
  EXPECT_EQ(runIsolated([](std::string&) { return *nowhere == 1; }, quick()).code, SIGSEGV);
}

// A library that calls exit() in the child must not run the exit handlers the program
// registered before (they would flush what the calling process holds open).
namespace {
std::string exitMarker;
bool inChild = false;
void markExit() {
  if (inChild) std::ofstream(exitMarker) << "ran";
}
}  // namespace

TEST(IsolatedRead, ExitInTheChildRunsNoExitHandlersOfTheProgram) {
  exitMarker = freshScratch() + "/exit-handler-ran";
  std::atexit(markExit);
  const IsolatedOutcome o = runIsolated(
      [](std::string&) -> bool {
        inChild = true;
        std::exit(0);
      },
      quick());
  EXPECT_EQ(o.kind, IsolatedOutcome::Ended);
  EXPECT_FALSE(std::ifstream(exitMarker).good());
}

// A process that the reading leaves behind (a helper a library starts, or the child of a read
// that another thread starts at the same moment) may hold the pipe open after the child has
// ended: what the child handed back is the outcome all the same, as soon as it has ended. A
// wait for the pipe to close would last the whole time allowed (the helper stays until then);
// the time allowed is long, so that a machine busy with other work does not make it run out.
TEST(IsolatedRead, AProcessLeftBehindDoesNotHoldBackTheOutcome) {
  int hold[2];
  ASSERT_EQ(::pipe(hold), 0);
  IsolatedLimits limits = quick();
  limits.seconds = 30.0;
  const auto start = std::chrono::steady_clock::now();
  const IsolatedOutcome o = runIsolated(
      [&](std::string& out) {
        ::close(hold[1]);
        if (::fork() == 0) {  // stays until the test lets it go
          char c;
          while (::read(hold[0], &c, 1) < 0 && errno == EINTR) {
          }
          _exit(0);
        }
        out = "handed back";
        return true;
      },
      limits);
  const auto took = std::chrono::steady_clock::now() - start;
  ::close(hold[1]);  // the helper leaves now
  ::close(hold[0]);
  EXPECT_EQ(o.kind, IsolatedOutcome::Done) << o.describe();
  EXPECT_EQ(o.data, "handed back");
  EXPECT_LT(took, std::chrono::seconds(15)) << "the outcome waited for the pipe to close";
}

TEST(IsolatedRead, ByteReaderChecksEverySizeAgainstTheBytes) {
  std::string bytes;
  ByteWriter w(bytes);
  w.put<std::uint64_t>(1ULL << 40);  // a vector that claims 2^40 items
  w.put<int>(5);
  ByteReader r(bytes);
  std::vector<double> v;
  EXPECT_FALSE(r.getVector(v));
  EXPECT_TRUE(v.empty());
  int i = 0;
  EXPECT_FALSE(r.get(i));  // after a failure every read fails
  ByteReader limited(bytes.data(), 3);
  EXPECT_FALSE(limited.get(i));
  std::string three;
  ByteWriter(three).putString("abc");
  std::string s;
  EXPECT_FALSE(ByteReader(three).getString(s, 2));  // beyond the caller's bound
  EXPECT_TRUE(ByteReader(three).getString(s, 3));
  EXPECT_EQ(s, "abc");
}

TEST(IsolatedRead, AProgramOfItsOwnIsReadTheSameWay) {
  const std::string sh = "/bin/sh";
  struct Case {
    std::vector<std::string> argv;
    IsolatedOutcome::Kind kind;
    std::string data;
  };
  const std::vector<Case> cases = {
      {{sh, "-c", "printf abc"}, IsolatedOutcome::Done, "abc"},
      {{sh, "-c", "printf 'not mine'; exit 3"}, IsolatedOutcome::Refused, "not mine"},
      {{sh, "-c", "exit 1"}, IsolatedOutcome::Ended, ""},
      {{sh, "-c", "kill -SEGV $$"}, IsolatedOutcome::Crashed, ""},
      {{sh, "-c", "sleep 60"}, IsolatedOutcome::TimedOut, ""},
      {{sh, "-c", "head -c 3000000 /dev/zero"}, IsolatedOutcome::TooLarge, ""},
      {{"/nonexistent/program"}, IsolatedOutcome::NotRun, ""}};
  for (const Case& c : cases) {
    const IsolatedOutcome o = Viraz::runIsolatedProgram(c.argv, quick());
    EXPECT_EQ(o.kind, c.kind) << c.argv.back() << ": " << o.describe();
    EXPECT_EQ(o.data, c.data) << c.argv.back();
  }
  // A program that is not there is told as such.
  EXPECT_EQ(Viraz::runIsolatedProgram({"/nonexistent/program"}, quick()).describe(),
            "could not be read: no reading process could be started (ENOENT: No such file or directory)");
  // The limits travel as arguments and parse back.
  const std::vector<std::string> a = Viraz::limitArguments(quick());
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(std::stoull(a[1]), 256ULL << 20);
}

TEST(IsolatedRead, SignalsAndAProcessLimitLeaveTheOutcomeWhole) {
  // 24 MB handed back while a handler without SA_RESTART interrupts the child's writes and this
  // process's waits and reads every 50 us: every byte arrives, in order.
  std::string expected(24 << 20, '\0');
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = char(i * 7919 % 251);
  IsolatedLimits limits;
  limits.seconds = 60.0;
  limits.output = 64 << 20;
  const auto work = [&](std::string& out) {
    trouble::SignalStorm storm;
    out = expected;
    return true;
  };
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    const long before = trouble::SignalStorm::delivered();
    IsolatedOutcome o;
    {
      trouble::SignalStorm storm;
      o = runIsolated(work, limits);
    }
    EXPECT_GT(trouble::SignalStorm::delivered(), before);
    ASSERT_EQ(o.kind, IsolatedOutcome::Done) << o.describe();
    ASSERT_EQ(o.data.size(), expected.size());
    EXPECT_TRUE(o.data == expected);
  }
  // Where no process can be made the read is not run, says so, and leaves this process as it
  // was: no descriptor of it left open.
  const trouble::ChildEnd end = trouble::runRefusingNewTasks(true, [] {
    const auto descriptors = [] {
      int n = 0;
      for (int fd = 0; fd < 4096; ++fd) n += ::fcntl(fd, F_GETFD) >= 0;
      return n;
    };
    const int before = descriptors();
    bool ran = false;
    const IsolatedOutcome o = runIsolated([&](std::string&) { return ran = true; }, quick());
    if (o.kind != IsolatedOutcome::NotRun || ran) return 1;
    if (o.describe() != "could not be read: no reading process could be started (EAGAIN: Resource temporarily unavailable)")
      return 2;
    return descriptors() == before ? 0 : 3;
  });
  EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
}

// Where the system reaps the child itself (this process ignores SIGCHLD), how it ended cannot
// be told: the read is not trusted, and the outcome says that a process ran and its end was
// lost, where it said that none could be started. A program that is not there still says so.
TEST(IsolatedRead, AChildWhoseEndIsLostIsNotTakenForOneNeverStarted) {
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &before), 0);
  const IsolatedOutcome forked = runIsolated([](std::string& out) { return (out = "abc", true); }, quick());
  const IsolatedOutcome spawned = Viraz::runIsolatedProgram({"/bin/sh", "-c", "printf abc"}, quick());
  const IsolatedOutcome missing = Viraz::runIsolatedProgram({"/nonexistent/program"}, quick());
  sigaction(SIGCHLD, &before, nullptr);
  for (const IsolatedOutcome& o : {forked, spawned}) {
    EXPECT_EQ(o.kind, IsolatedOutcome::Lost) << o.describe();
    EXPECT_EQ(o.describe(), "could not be read: the reading process ran, but how it ended was lost");
    EXPECT_TRUE(o.data.empty());
    EXPECT_FALSE(o.ok());
  }
  EXPECT_EQ(missing.kind, IsolatedOutcome::NotRun) << missing.describe();
}
