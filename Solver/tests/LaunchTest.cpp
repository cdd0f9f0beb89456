// The launch helper: argument vector, private working directory, the caller's environment
// without the loader's injection variables, exit status and signals, the time-out that ends the
// whole process group, bounded output.

#include "SolverTestSupport.h"
#include "SystemCallTrouble.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace SolverTest;

namespace {

std::map<std::string, std::vector<std::string>> record(const std::string& dir) {
  std::map<std::string, std::vector<std::string>> r;
  std::istringstream in(readFile(dir + "/standin.txt"));
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t sp = line.find(' ');
    r[line.substr(0, sp)].push_back(line.substr(sp + 1));
  }
  return r;
}

// Whether a process of the group is still alive. A member killed with its group can stay a
// zombie for a while until whoever adopted it reaps it (on a loaded machine, seconds): it runs no
// more, so it does not count. kill(-pgid, 0) would find it all the same.
bool groupHasLiveMember(pid_t pgid) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return ::kill(-pgid, 0) == 0;
  bool live = false;
  while (const dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;  // ended meanwhile
    // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    long ppid = 0, group = 0;
    if (rest >> state >> ppid >> group && group == pgid && state != 'Z' && state != 'X') {
      live = true;
      break;
    }
  }
  ::closedir(proc);
  return live;
}

Viraz::LaunchRequest standIn(const std::string& dir, std::vector<std::string> args) {
  Viraz::LaunchRequest r;
  r.argv = {KORVAN_STANDIN};
  r.argv.insert(r.argv.end(), args.begin(), args.end());
  r.workDir = dir;
  r.environment = {"PATH=/usr/bin:/bin", "HOME=/nonexistent", "LD_PRELOAD=/nonexistent/libinject.so",
                   "LD_LIBRARY_PATH=/nonexistent", "OMP_NUM_THREADS=64"};
  r.overrides = {"OMP_NUM_THREADS=2"};
  r.timeoutMs = 20000;
  return r;
}

}  // namespace

TEST(Launch, ArgumentsWorkingDirectoryAndEnvironmentReachTheProgramAsGiven) {
  const std::string dir = makeStudy("launch-args");
  ASSERT_FALSE(dir.empty());
  struct stat st;
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // An argument with blanks, quotes and a semicolon stays one argument: no shell is involved.
  const std::string odd = "a b;'c' $(touch x) \"d\"";
  Viraz::LaunchResult r = Viraz::launchProcess(standIn(dir, {odd, "--exit", "3"}));
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_FALSE(r.succeeded());
  EXPECT_NE(r.output.find("stand-in running"), std::string::npos);
  auto rec = record(dir);
  ASSERT_EQ(rec["arg"].size(), 4u);
  EXPECT_EQ(rec["arg"][1], odd);
  EXPECT_EQ(rec["cwd"][0], dir);
  EXPECT_EQ(::access((dir + "/x").c_str(), F_OK), -1);
  std::set<std::string> env(rec["env"].begin(), rec["env"].end());
  EXPECT_TRUE(env.count("OMP_NUM_THREADS=2"));
  EXPECT_TRUE(env.count("PATH=/usr/bin:/bin"));
  for (const std::string& e : env) {
    EXPECT_NE(e.rfind("LD_PRELOAD=", 0), 0u) << e;
    EXPECT_NE(e.rfind("LD_LIBRARY_PATH=", 0), 0u) << e;
    EXPECT_NE(e.rfind("OMP_NUM_THREADS=64", 0), 0u) << e;
  }
  EXPECT_EQ(r.output.find("ld.so"), std::string::npos) << r.output;

  // The environment helper: the original environment, injection variables out, threads set.
  const std::vector<std::string> solverEnv =
      Viraz::solverEnvironment({"A=1", "LD_PRELOAD=x.so", "LD_AUDIT=y", "OMP_NUM_THREADS=9", "LD_LIBRARY_PATH=/l"}, 4);
  EXPECT_EQ(solverEnv, (std::vector<std::string>{"A=1", "OMP_NUM_THREADS=4"}));

  // A program that is not a full path, or does not exist, is not started.
  Viraz::LaunchRequest bad = standIn(dir, {});
  bad.argv[0] = "KorvanSolverStandIn";
  EXPECT_FALSE(Viraz::launchProcess(bad).started);
  bad.argv[0] = dir + "/missing";
  EXPECT_FALSE(Viraz::launchProcess(bad).started);
}

// A folder the program cannot start in is what the failure names: the program is there, and a
// user told that it is missing would look for it in the wrong place.
TEST(Launch, AFolderThatCannotBeEnteredIsNamedNotTheProgram) {
  const std::string base = makeStudy("launch-folder");
  ASSERT_FALSE(base.empty());
  std::ofstream(base + "/plain") << "a file\n";
  ASSERT_EQ(::mkdir((base + "/closed").c_str(), 0600), 0);
  struct Case {
    std::string dir;
    const char* reason;
  };
  const std::vector<Case> cases = {{base + "/missing", "No such file or directory"},
                                   {base + "/plain", "not a folder"},
                                   // root enters any folder
                                   {base + "/closed", ::geteuid() == 0 ? nullptr : "Permission denied"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    if (!c.reason) continue;
    const Viraz::LaunchResult r = Viraz::launchProcess(standIn(c.dir, {"--exit", "0"}));
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, std::string("cannot start ") + KORVAN_STANDIN + " in the folder " + c.dir + ": " + c.reason);
  }
  // A program that is missing is still the one named.
  Viraz::LaunchRequest missing = standIn(base, {});
  missing.argv[0] = base + "/no-program";
  EXPECT_EQ(Viraz::launchProcess(missing).error, "cannot start " + base + "/no-program: No such file or directory");
}

TEST(Launch, PrivateDirectoriesAreCreatedExclusivelyAndNeverThroughALink) {
  const std::string base = makeStudy("private");
  ASSERT_FALSE(base.empty());
  std::string error;
  EXPECT_TRUE(Viraz::makePrivateDirectory(base + "/run", error)) << error;
  EXPECT_FALSE(Viraz::makePrivateDirectory(base + "/run", error));  // exists already
  ASSERT_EQ(::mkdir((base + "/elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((base + "/elsewhere").c_str(), (base + "/link").c_str()), 0);
  EXPECT_FALSE(Viraz::makePrivateDirectory(base + "/link", error));
  EXPECT_FALSE(Viraz::makePrivateDirectory("", error));
}

TEST(Launch, TimeOutEndsTheWholeProcessGroupAndOutputIsBounded) {
  const std::string dir = makeStudy("launch-timeout");
  ASSERT_FALSE(dir.empty());
  Viraz::LaunchRequest req = standIn(dir, {"--child", "--hang"});
  // Long enough for the stand-in to start and say so on a loaded machine.
  req.timeoutMs = 4000;
  std::string seen;
  req.onOutput = [&](const char* p, std::size_t n) { seen.append(p, n); };
  const Viraz::LaunchResult r = Viraz::launchProcess(req);
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_NE(seen.find("stand-in running"), std::string::npos);
  // The child the program left is gone with it: no process of that group is left.
  auto rec = record(dir);
  ASSERT_FALSE(rec["arg"].empty());
  ASSERT_TRUE(groupHasLiveMember(::getpgrp()));  // the check sees a group that runs: this one
  // A killed process may take a busy machine some seconds to end: the wait is long, as only a
  // process that outlives its group's kill uses it all.
  bool left = true;
  for (int i = 0; i < 1500 && left; ++i) {
    left = false;
    // The stand-in's group is its own process id.
    for (const std::string& e : rec["pid"]) left = left || groupHasLiveMember(std::stoi(e));
    if (left) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(rec["pid"].empty());
  EXPECT_FALSE(left);

  Viraz::LaunchRequest flood = standIn(dir, {"--flood"});
  flood.outputLimit = 10000;
  const Viraz::LaunchResult f = Viraz::launchProcess(flood);
  EXPECT_TRUE(f.succeeded());
  EXPECT_TRUE(f.truncated);
  EXPECT_EQ(f.output.size(), 10000u);

  // A program ended by a signal reports it.
  Viraz::LaunchRequest killed = standIn(dir, {"--hang"});
  killed.timeoutMs = 20000;
  // Stopped once it has recorded its own process id: the record of the run before is removed
  // first, and on a loaded machine the stand-in may take a while to start (stopped before that,
  // it would hang until its time-out, or the signal would go to the run before).
  std::remove((dir + "/standin.txt").c_str());
  std::thread stopper([&] {
    for (int i = 0; i < 750; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      auto rr = record(dir);
      if (!rr["pid"].empty()) {
        ::kill(std::stoi(rr["pid"][0]), SIGTERM);
        return;
      }
    }
  });
  const Viraz::LaunchResult k = Viraz::launchProcess(killed);
  stopper.join();
  EXPECT_FALSE(k.exited);
  EXPECT_FALSE(k.timedOut);
  EXPECT_EQ(k.signal, SIGTERM);
}

// The process has ended: it is gone or a zombie that nobody has reaped yet.
static bool programEnded(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return true;
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// A process that left the program's group (a session of its own) keeps the output open after
// the program ended. The cancel and the time-out still end the wait, and the program's own
// end is what is reported.
TEST(Launch, AProgramsOwnEndIsReportedWhenAnEscapedProcessHoldsItsOutput) {
  struct Case {
    const char* name;
    bool cancel;
  };
  for (const Case& c : {Case{"cancel", true}, Case{"time-out", false}}) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeStudy(std::string("launch-escape-") + (c.cancel ? "c" : "t"));
    ASSERT_FALSE(dir.empty());
    Viraz::LaunchRequest req = standIn(dir, {"--escape", "--exit", "0"});
    // Without a cancel, the time-out ends the wait; with one, it comes later. The program ends
    // at once, but on a loaded machine it may take seconds to get there: the time-out leaves it
    // that time.
    req.timeoutMs = c.cancel ? 16000 : 8000;
    if (c.cancel) {
      // Cancelled at the first question, once the program itself has ended: nothing of its output
      // has been read yet, and none of it may be lost.
      req.cancelRequested = [&] {
        for (int i = 0; i < 1500; ++i) {
          auto rec = record(dir);
          if (!rec["pid"].empty() && programEnded(std::stoi(rec["pid"][0]))) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
      };
    }
    const Viraz::LaunchResult r = Viraz::launchProcess(req);
    const std::string escaped = readFile(dir + "/escaped.pid");
    if (!escaped.empty()) ::kill(std::stoi(escaped), SIGKILL);
    ASSERT_FALSE(escaped.empty());
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.cancelled, c.cancel);
    EXPECT_EQ(r.timedOut, !c.cancel);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.signal, 0);
    EXPECT_FALSE(r.succeeded());
    EXPECT_NE(r.output.find("stand-in running"), std::string::npos);
  }
}

// With SIGCHLD ignored the system reaps the program itself and its exit status is gone: the
// run is no success, and the wait ends with the program's output.
TEST(Launch, ALostExitStatusIsNoSuccess) {
  const std::string dir = makeStudy("launch-lost");
  ASSERT_FALSE(dir.empty());
  Viraz::LaunchRequest req = standIn(dir, {"--exit", "0"});
  req.timeoutMs = 8000;
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
  const Viraz::LaunchResult r = Viraz::launchProcess(req);
  ::sigaction(SIGCHLD, &previous, nullptr);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_FALSE(r.timedOut);
  EXPECT_FALSE(r.exited);
  EXPECT_FALSE(r.succeeded());
  EXPECT_NE(r.error.find("exit status"), std::string::npos) << r.error;
  EXPECT_NE(r.output.find("stand-in running"), std::string::npos);
}

// A caller's callback that throws (the output handler, the cancel question) ends the run: the
// program and what it left in its group are gone, and reaped, when the exception arrives.
TEST(Launch, ACallbackThatThrowsEndsTheProgramAndItsGroup) {
  for (const bool inOutput : {true, false}) {
    SCOPED_TRACE(inOutput ? "output handler" : "cancel question");
    const std::string dir = makeStudy(inOutput ? "launch-throw-output" : "launch-throw-cancel");
    ASSERT_FALSE(dir.empty());
    Viraz::LaunchRequest req = standIn(dir, {"--child", "--hang"});
    req.timeoutMs = 20000;
    // Once the program has written down its process id.
    auto ready = [&] { return !record(dir)["pid"].empty(); };
    if (inOutput)
      req.onOutput = [&](const char*, std::size_t) {
        if (ready()) throw std::runtime_error("the handler failed");
      };
    else
      req.cancelRequested = [&]() -> bool {
        if (ready()) throw std::runtime_error("the question failed");
        return false;
      };
    EXPECT_THROW(Viraz::launchProcess(req), std::runtime_error);
    auto rec = record(dir);
    ASSERT_FALSE(rec["pid"].empty());
    const pid_t pid = std::stoi(rec["pid"][0]);
    // Reaped already: no child of this process has that id, and its group is empty.
    int status = 0;
    const bool reaped = ::waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD;
    bool left = true;
    for (int i = 0; i < 1500 && left; ++i) {
      left = groupHasLiveMember(pid);
      if (left) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!reaped || left) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(reaped);
    EXPECT_FALSE(left);
  }
}

// A program does not outlive the process that started it: when that process is killed while it
// waits (SIGKILL, no handler runs), the program is ended too, and cannot go on writing into the
// study folder where the next run writes.
TEST(Launch, AProgramEndsWithTheProcessThatStartedIt) {
  const std::string dir = makeStudy("launch-orphan");
  ASSERT_FALSE(dir.empty());
  const Viraz::LaunchRequest req = standIn(dir, {"--hang"});
  const pid_t starter = ::fork();
  ASSERT_GE(starter, 0);
  if (starter == 0) {
    Viraz::launchProcess(req);
    ::_exit(0);
  }
  int program = 0;
  for (int i = 0; i < 1500 && program == 0; ++i) {
    auto rec = record(dir);
    if (!rec["pid"].empty()) program = std::stoi(rec["pid"][0]);
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(starter, SIGKILL);
  int status = 0;
  ::waitpid(starter, &status, 0);
  ASSERT_NE(program, 0) << "the program did not start";
  bool ended = false;
  for (int i = 0; i < 3000 && !ended; ++i) {
    ended = programEnded(program);
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) ::kill(-program, SIGKILL);
  EXPECT_TRUE(ended) << "the program still runs after the process that started it was killed";
}

TEST(Launch, SignalsAndAProcessLimitLeaveTheRunAsItIs) {
  const std::string dir = makeStudy("launch-trouble");
  ASSERT_FALSE(dir.empty());
  Viraz::LaunchRequest request;
  request.argv = {"/usr/bin/seq", "1", "1500000"};
  request.workDir = dir;
  request.environment = {"PATH=/usr/bin:/bin"};
  request.timeoutMs = 60000;
  request.outputLimit = 64 << 20;
  std::string expected;
  for (int i = 1; i <= 1500000; ++i) expected += std::to_string(i) + "\n";
  // A handler without SA_RESTART interrupts the start, the reads of the output and the waits for
  // the program every 50 us: the whole output, the exit status and nothing else come back.
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    const long before = trouble::SignalStorm::delivered();
    Viraz::LaunchResult r;
    {
      trouble::SignalStorm storm;
      r = Viraz::launchProcess(request);
    }
    EXPECT_GT(trouble::SignalStorm::delivered(), before);
    EXPECT_TRUE(r.succeeded()) << r.error;
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_FALSE(r.truncated);
    ASSERT_EQ(r.output.size(), expected.size());
    EXPECT_TRUE(r.output == expected);
  }
  // Where no process can be made, the start fails and says why.
  const trouble::ChildEnd end = trouble::runRefusingNewTasks(true, [&] {
    const Viraz::LaunchResult r = Viraz::launchProcess(request);
    if (r.started || r.succeeded()) return 1;
    return r.error == "cannot start /usr/bin/seq: " + std::string(std::strerror(EAGAIN)) ? 0 : 2;
  });
  EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
}
