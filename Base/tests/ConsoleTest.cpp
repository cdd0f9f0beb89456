#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Console.h"
#include "SystemCallTrouble.h"

using Viraz::MsgConsoleObserver;
using Viraz::MsgConsoleSingleton;

namespace {

// Records every text with its level, so tests can see exactly what the console delivered.
class RecordingObserver : public MsgConsoleObserver {
 public:
  explicit RecordingObserver(const char* name, bool* deleted = nullptr)
      : name_(name), deleted_(deleted) {}
  ~RecordingObserver() override {
    if (deleted_) *deleted_ = true;
  }

  void Warning(const char* text) override { texts.emplace_back('W', text); }
  void Message(const char* text) override { texts.emplace_back('M', text); }
  void Error(const char* text) override { texts.emplace_back('E', text); }
  void Log(const char* text) override { texts.emplace_back('L', text); }
  const char* Name() override { return name_; }

  std::vector<std::pair<char, std::string>> texts;

 private:
  const char* name_;
  bool* deleted_;
};

// Like the GUI's own observers: takes itself off the console when it is destroyed.
class SelfDisconnectingObserver : public RecordingObserver {
 public:
  explicit SelfDisconnectingObserver(int* deletions) : RecordingObserver("Self"), n_(deletions) {}
  ~SelfDisconnectingObserver() override {
    ++*n_;
    MsgConsoleSingleton::Instance().disconnect_observer(this);
  }

 private:
  int* n_;
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { MsgConsoleSingleton::Destruct(); }
  void TearDown() override { MsgConsoleSingleton::Destruct(); }

  // A recorder owned by the console.
  RecordingObserver* connect(const char* name) {
    auto* observer = new RecordingObserver(name);
    console().connect_observer(observer);
    return observer;
  }

  static MsgConsoleSingleton& console() { return MsgConsoleSingleton::Instance(); }

  static std::string scratch(const std::string& name) {
    return std::string(KORVAN_TEST_SCRATCH) + "/" + name;
  }

  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

using Texts = std::vector<std::pair<char, std::string>>;

TEST_F(ConsoleTest, WithoutObserversEveryLevelIsSilent) {
  console().Message("m %d\n", 1);
  console().Warning("w\n");
  console().Error("e\n");
  console().Log("l\n");
  console().NotifyLog("l\n");
  EXPECT_EQ(console().Get("Console"), nullptr);
}

TEST_F(ConsoleTest, FormatsAndDeliversEachLevelToEveryObserver) {
  RecordingObserver* a = connect("A");
  RecordingObserver* b = connect("B");
  console().connect_observer(a);  // a second connect changes nothing

  console().Message("%s %d\n", "count", 3);
  console().Warning("Warning: %.2f\n", 1.5);
  console().Error("Error: %c\n", 'x');
  console().Log("%05d\n", 42);

  const Texts expected = {{'M', "count 3\n"}, {'W', "Warning: 1.50\n"}, {'E', "Error: x\n"},
                          {'L', "00042\n"}};
  EXPECT_EQ(a->texts, expected);
  EXPECT_EQ(b->texts, expected);
}

TEST_F(ConsoleTest, DisabledLevelsAndDisconnectedObserversReceiveNothing) {
  RecordingObserver* a = connect("A");
  RecordingObserver b("B");  // on the stack: disconnected before the console goes
  console().connect_observer(&b);

  a->bWrn = false;
  a->bLog = false;
  console().Warning("w\n");
  console().Log("l\n");
  console().Message("m\n");
  console().disconnect_observer(&b);
  console().disconnect_observer(&b);  // not connected any more: ignored
  console().Error("e\n");

  EXPECT_EQ(a->texts, (Texts{{'M', "m\n"}, {'E', "e\n"}}));
  EXPECT_EQ(b.texts, (Texts{{'W', "w\n"}, {'L', "l\n"}, {'M', "m\n"}}));
}

TEST_F(ConsoleTest, NotifyDeliversTextUnformatted) {
  RecordingObserver* a = connect("A");
  console().NotifyMessage("100%\n");
  console().NotifyWarning("%s\n");
  console().NotifyError("%d");
  console().NotifyLog("%%");
  EXPECT_EQ(a->texts, (Texts{{'M', "100%\n"}, {'W', "%s\n"}, {'E', "%d"}, {'L', "%%"}}));
}

TEST_F(ConsoleTest, MutedLogReachesObserversOnlyThroughNotifyLog) {
  RecordingObserver* a = connect("A");
  console().SetMode(MsgConsoleSingleton::Normal);  // zero changes nothing
  console().Log("1\n");
  console().SetMode(MsgConsoleSingleton::LogMuted);
  console().Log("2\n");
  console().NotifyLog("3\n");
  console().Message("4\n");  // only the log level is muted
  console().UnsetMode(MsgConsoleSingleton::Normal);
  console().Log("5\n");
  console().UnsetMode(static_cast<MsgConsoleSingleton::ConsoleMode>(7));  // any nonzero value
  console().Log("6\n");
  EXPECT_EQ(a->texts, (Texts{{'L', "1\n"}, {'L', "3\n"}, {'M', "4\n"}, {'L', "6\n"}}));
}

// Texts that do not fit the console's own buffer come out whole: a message naming a study
// folder of a long path, or a long list of names, lost its end at the buffer.
TEST_F(ConsoleTest, LongTextsComeOutWhole) {
  RecordingObserver* a = connect("A");
  const std::string texts[] = {
      std::string(4023, 'x'),                           // the longest that fits the buffer
      std::string(4024, 'x'),                           // one more
      std::string(4022, 'x') + "\xC3\xA9" + "tail",     // a character across the buffer's end
      std::string(4021, 'x') + "\xF0\x9F\x98\x80\n",   // ... a four-byte one
      "/study/" + std::string(5000, 'd') + "/case.inp was not written\n",
      std::string(1 << 20, 'y'),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    a->texts.clear();
    console().Warning("%s", text.c_str());
    console().Log("%s", text.c_str());
    ASSERT_EQ(a->texts.size(), 2u);
    for (const auto& [level, delivered] : a->texts) {
      EXPECT_EQ(delivered.size(), text.size()) << level;
      EXPECT_TRUE(delivered == text) << level;  // without printing a megabyte
    }
  }
  a->texts.clear();
  console().Message("%s: %*d\n", "count", 6000, 7);
  ASSERT_EQ(a->texts.size(), 1u);
  EXPECT_EQ(a->texts[0].second, "count: " + std::string(5999, ' ') + "7\n");
}

// Where no memory is left for a long text, it is cut to the buffer, and the cut never splits a
// character of a UTF-8 text: a character that does not fit whole is left out, where its first
// bytes alone made the text invalid UTF-8 for every observer (the GUI's views show such bytes
// as replacement marks, JSON writers refuse them).
TEST_F(ConsoleTest, LongTextsWithoutMemoryAreCutBetweenCharacters) {
  RecordingObserver* a = connect("A");
  const struct {
    std::size_t prefix;  // ASCII bytes before the character
    const char* character;
    std::size_t delivered;
  } cases[] = {
      {4022, "\xC3\xA9", 4022},          // a two-byte e acute that would be cut after its first byte
      {4021, "\xC3\xA9", 4023},          // ends exactly at the limit: kept whole
      {4021, "\xE2\x82\xAC", 4021},      // euro sign cut after two of its three bytes
      {4022, "\xE2\x82\xAC", 4022},      // ... after one
      {4020, "\xE2\x82\xAC", 4023},      // fits
      {4020, "\xF0\x9F\x98\x80", 4020},  // a four-byte emoji cut after three bytes
      {4019, "\xF0\x9F\x98\x80", 4023},  // fits
      {4023, "\xC3\xA9", 4023},          // the character starts past the limit
  };
  // A child whose address space has a little room left: a text padded to 64 MB finds no
  // memory, where the same padding costs the formatting into the buffer none.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (16u << 20);
    const rlimit limit{room, room};
    if (!statm || ::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(99);
    int wrong = 0;
    for (const auto& c : cases) {
      a->texts.clear();
      const std::string text = std::string(c.prefix, 'x') + c.character;
      console().Warning("%s%*s", text.c_str(), 64 << 20, "");
      if (a->texts.size() != 1 || a->texts[0].second != text.substr(0, c.delivered)) {
        std::fprintf(stderr, "case %zu+%zu: %zu texts, the first of %zu bytes\n", c.prefix,
                     std::strlen(c.character), a->texts.size(),
                     a->texts.empty() ? 0 : a->texts[0].second.size());
        ++wrong;
      }
    }
    std::fflush(nullptr);
    std::_Exit(wrong == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ConsoleTest, GetFindsConnectedObserversByExactName) {
  RecordingObserver* unnamed = connect(nullptr);
  RecordingObserver* report = connect("ReportOutput");
  EXPECT_EQ(console().Get("ReportOutput"), report);
  EXPECT_EQ(console().Get("reportoutput"), nullptr);
  EXPECT_EQ(console().Get("Report"), nullptr);
  EXPECT_EQ(console().Get(nullptr), nullptr);
  console().disconnect_observer(report);
  EXPECT_EQ(console().Get("ReportOutput"), nullptr);
  delete report;
  (void)unnamed;
}

TEST_F(ConsoleTest, SetEnabledMsgTypeReportsTheLevelsThatChanged) {
  console().connect_observer(new Viraz::MsgConsoleObserverStd());
  EXPECT_EQ(console().SetEnabledMsgType("Console", 12, false), 12u);
  EXPECT_EQ(console().SetEnabledMsgType("Console", 12, false), 0u);

  const std::pair<MsgConsoleSingleton::Korvan_ConsoleMsgType, bool> cases[] = {
      {MsgConsoleSingleton::ConsoleMsg_Message, true},
      {MsgConsoleSingleton::ConsoleMsg_Log, true},
      {MsgConsoleSingleton::ConsoleMsg_Warning, false},
      {MsgConsoleSingleton::ConsoleMsg_Error, false},
      {static_cast<MsgConsoleSingleton::Korvan_ConsoleMsgType>(3), false},  // not one level
      {static_cast<MsgConsoleSingleton::Korvan_ConsoleMsgType>(0), false},
  };
  for (const auto& [type, enabled] : cases)
    EXPECT_EQ(console().IsMsgTypeEnabled("Console", type), enabled) << "level " << type;

  EXPECT_EQ(console().SetEnabledMsgType("Console", 15, true), 12u);
  EXPECT_EQ(console().SetEnabledMsgType("Nobody", 15, false), 0u);
  EXPECT_FALSE(console().IsMsgTypeEnabled("Nobody", MsgConsoleSingleton::ConsoleMsg_Message));
}

TEST_F(ConsoleTest, DestructDeletesConnectedObserversOnce) {
  bool ownedDeleted = false;
  console().connect_observer(new RecordingObserver("Owned", &ownedDeleted));
  int selfDeletions = 0;
  console().connect_observer(new SelfDisconnectingObserver(&selfDeletions));
  bool looseDeleted = false;
  auto* loose = new RecordingObserver("Loose", &looseDeleted);
  console().connect_observer(loose);
  console().disconnect_observer(loose);

  MsgConsoleSingleton* before = &console();
  MsgConsoleSingleton::Destruct();
  EXPECT_TRUE(ownedDeleted);
  EXPECT_EQ(selfDeletions, 1);
  EXPECT_FALSE(looseDeleted);

  // A fresh console starts empty.
  EXPECT_EQ(console().Get("Owned"), nullptr);
  (void)before;
  delete loose;
}

TEST_F(ConsoleTest, TerminalObserverColoursAllButMessages) {
  std::ostringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  Viraz::MsgConsoleObserverStd terminal;
  terminal.Message("m\n");
  terminal.Warning("w\n");
  terminal.Error("e\n");
  terminal.Log("l\n");
  std::cout.rdbuf(old);
  EXPECT_EQ(captured.str(),
            "m\n\033[1;33mw\n\033[0m\033[1;31me\n\033[0m\033[1;36ml\n\033[0m");
  EXPECT_STREQ(terminal.Name(), "Console");
}

// A write of the standard output cut short by a signal, or refused by a full pipe, put the
// stream into its error state, and every later text of the process was lost. Here a child
// writes to a pipe that its parent reads slowly, under a storm of signals; the lines it writes
// after the storm must all arrive, and the loss is reported once on the error stream.
TEST_F(ConsoleTest, TerminalObserverWritesOnAfterAFailedWrite) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const std::string errPath = scratch("console-after-failed-write.err");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(60);
    ::close(out[0]);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (::dup2(out[1], 1) != 1 || err < 0 || ::dup2(err, 2) != 2) std::_Exit(2);
    Viraz::MsgConsoleObserverStd terminal;
    const std::string filler = std::string(300, 'f') + "\n";
    {
      trouble::SignalStorm storm(20);
      for (int k = 0; k < 3000; ++k) (k % 2 ? terminal.Message(filler.c_str()) : terminal.Error(filler.c_str()));
      std::cout << std::flush;
    }
    terminal.Message("after the storm: message\n");
    terminal.Warning("after the storm: warning\n");
    terminal.Error("after the storm: error\n");
    terminal.Log("after the storm: log\n");
    std::cout << std::flush;
    std::_Exit(trouble::SignalStorm::delivered() > 0 ? 0 : 3);
  }
  ::close(out[1]);
  std::string got;
  char chunk[512];
  ssize_t n;
  while ((n = ::read(out[0], chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    ASSERT_GT(n, 0) << std::strerror(errno);
    got.append(chunk, std::size_t(n));
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // a slow reader keeps the pipe full
  }
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const char* line : {"after the storm: message\n", "\033[1;33mafter the storm: warning\n\033[0m",
                           "\033[1;31mafter the storm: error\n\033[0m", "\033[1;36mafter the storm: log\n\033[0m"})
    EXPECT_NE(got.find(line), std::string::npos) << "lost: " << line;
  const std::string err = readFile(errPath);
  const std::string report = "Console output could not be written";
  const std::size_t first = err.find(report);
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find(report, first + 1), std::string::npos) << err;
}

TEST_F(ConsoleTest, LogFileStartsWithByteOrderMarkAndPrefixesEveryText) {
  const std::string path = scratch("console_logfile.log");
  {
    std::ofstream old(path);
    old << "left over from an earlier run\n";
  }
  RecordingObserver* a = connect("A");
  auto* file = new Viraz::MsgConsoleObserverFile(path.c_str());
  console().connect_observer(file);
  EXPECT_STREQ(file->Name(), "File");

  console().Warning("Warning: w\n");
  console().Error("Error: e\n");
  console().Message("m\n");
  console().Log("l\n");
  // Each text is flushed at once: the file holds it while the observer is still open.
  EXPECT_EQ(readFile(path), "\xEF\xBB\xBFWrn: Warning: w\nErr: Error: e\nMsg: m\nLog: l\n");
  EXPECT_EQ(a->texts.size(), 4u);  // no warning about the file itself
}

// The mesher and the solver send texts from worker threads: the log file takes each one whole,
// with its prefix, and loses none.
TEST_F(ConsoleTest, LogFileTakesTheTextsOfSeveralThreadsWhole) {
  constexpr int kThreads = 4;
  constexpr int kTexts = 3000;
  const std::string path = scratch("console_threads.log");
  {
    Viraz::MsgConsoleObserverFile file(path.c_str());
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
      senders.emplace_back([&file, t] {
        for (int i = 0; i < kTexts; ++i) {
          const std::string text = "thread " + std::to_string(t) + " text " + std::to_string(i) + " of the run\n";
          if (i % 2) file.Message(text.c_str());
          else file.Error(text.c_str());
        }
      });
    for (std::thread& sender : senders) sender.join();
  }
  std::istringstream in(readFile(path));
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  ASSERT_EQ(line.compare(0, 3, "\xEF\xBB\xBF"), 0);
  line.erase(0, 3);
  std::vector<int> next(kThreads, 0);
  int count = 0;
  do {
    int t = -1, i = -1;
    char prefix[4] = {};
    char tail[16] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "%3c: thread %d text %d of the %15s", prefix, &t, &i, tail), 4) << line;
    ASSERT_TRUE(t >= 0 && t < kThreads && i >= 0 && i < kTexts) << line;
    ASSERT_EQ(std::string(prefix), i % 2 ? "Msg" : "Err") << line;
    ASSERT_EQ(std::string(tail), "run") << line;
    // The texts of one thread come in the order it sent them.
    ASSERT_EQ(i, next[std::size_t(t)]) << line;
    next[std::size_t(t)] = i + 1;
    ++count;
  } while (std::getline(in, line));
  EXPECT_EQ(count, kThreads * kTexts);
}

TEST_F(ConsoleTest, LogFileThatCannotBeOpenedIsReportedAsWarning) {
  RecordingObserver* a = connect("A");
  const std::string path = scratch("console_missing_dir/sub/log.txt");
  Viraz::MsgConsoleObserverFile file(path.c_str());
  EXPECT_EQ(a->texts, (Texts{{'W', "Cannot open log file '" + path + "'.\n"}}));
  EXPECT_FALSE(std::filesystem::exists(path));
  file.Message("lost\n");  // still usable
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ConsoleTest, RoutesHandOnFlushedLines) {
  RecordingObserver* a = connect("A");
  Viraz::RouteStdOutput out;
  Viraz::RouteStdLog log;
  Viraz::RouteStdError err;
  std::ostream outStream(&out), logStream(&log), errStream(&err);

  outStream << "abc" << std::endl;
  outStream.flush();  // nothing pending: nothing sent
  logStream << "x=" << 5 << '\n' << "y" << std::flush;
  errStream << "Error: %s is not a format\n" << std::flush;
  EXPECT_EQ(a->texts, (Texts{{'L', "> abc\n"}, {'L', "> x=5\ny"}, {'E', "Error: %s is not a format\n"}}));

  // A unit-buffered stream, as the standard error stream is, hands on every insertion.
  a->texts.clear();
  errStream.setf(std::ios::unitbuf);
  errStream << "one" << "two";
  EXPECT_EQ(a->texts, (Texts{{'E', "one"}, {'E', "two"}}));
}

TEST_F(ConsoleTest, RoutedOutputFollowsTheMutedLogLevel) {
  RecordingObserver* a = connect("A");
  Viraz::RouteStdOutput out;
  std::ostream outStream(&out);
  console().SetMode(MsgConsoleSingleton::LogMuted);
  outStream << "dropped" << std::endl;
  console().UnsetMode(MsgConsoleSingleton::LogMuted);
  outStream << "kept" << std::endl;
  EXPECT_EQ(a->texts, (Texts{{'L', "> kept\n"}}));
}

// The GUI's set-up with the terminal observer added: the standard streams routed into the
// console, and the console writing to the standard output. What the terminal observer writes
// while the console delivers a text goes to the terminal once and never back into the console.
TEST_F(ConsoleTest, TerminalObserverOnRoutedStreamsWritesEachTextOnce) {
  RecordingObserver* a = connect("A");
  console().connect_observer(new Viraz::MsgConsoleObserverStd);
  Viraz::RouteStdOutput out;
  Viraz::RouteStdError err;
  std::streambuf* oldOut = std::cout.rdbuf(&out);
  std::streambuf* oldErr = std::cerr.rdbuf(&err);
  struct Restore {
    std::streambuf* o;
    std::streambuf* e;
    ~Restore() {
      std::cout.rdbuf(o);
      std::cerr.rdbuf(e);
    }
  } restore{oldOut, oldErr};

  ::testing::internal::CaptureStdout();
  std::cout << "abc" << std::endl;
  std::cerr << "Error: bad\n";  // the standard error stream hands on every insertion
  console().Message("m\n");
  console().Warning("Warning: w\n");
  std::cout << "def" << std::flush;
  std::fflush(stdout);
  const std::string terminal = ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(a->texts, (Texts{{'L', "> abc\n"},
                             {'E', "Error: bad\n"},
                             {'M', "m\n"},
                             {'W', "Warning: w\n"},
                             {'L', "> def"}}));
  EXPECT_EQ(terminal,
            "\033[1;36m> abc\n\033[0m\033[1;31mError: bad\n\033[0mm\n\033[1;33mWarning: w\n\033[0m"
            "\033[1;36m> def\033[0m");
}

TEST_F(ConsoleTest, TimeIsAsctimeWithoutNewline) {
  const char* now = MsgConsoleSingleton::Time();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(std::strlen(now), 24u);
  EXPECT_EQ(now[3], ' ');  // after the weekday
  EXPECT_EQ(now[13], ':');
  EXPECT_EQ(now[16], ':');
}

}  // namespace
