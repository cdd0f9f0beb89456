#include "IsolatedRead.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

extern char** environ;

namespace Viraz {

IsolatedLimits IsolatedLimits::forFile(unsigned long long fileSize) {
  IsolatedLimits l;
  l.seconds = 4.0 + double(fileSize) / 2.0e6;
  // Compressed data and the copies a reading makes can take some tens of times the file.
  const unsigned long long cap = 1ULL << 36;
  l.memory = (1ULL << 30) + 64 * (fileSize < cap ? fileSize : cap);
  l.output = l.memory;
  return l;
}

IsolatedLimits IsolatedLimits::forExchangeFile(unsigned long long fileSize) {
  IsolatedLimits l = forFile(fileSize);
  l.seconds = 4.0 + double(fileSize) / 2.0e5;
  return l;
}

std::string IsolatedOutcome::describe() const {
  switch (kind) {
    case Done: return "was read";
    case Refused: return data;
    case Crashed: {
      const char* name = strsignal(code);
      return "stopped the reading process on signal " + std::to_string(code) +
             (name ? std::string(" (") + name + ")" : std::string());
    }
    case Ended:
      return code == 5 ? std::string("made the reading library end its process")
                       : "ended the reading process with exit code " + std::to_string(code);
    case TimedOut: return "was not read within the time allowed";
    case TooLarge: return "gave more data than the read may hand back";
    case NotRun: {
      // Why the system made no process (a limit of processes, of memory, a missing program)
      // is what the user needs to act on.
      std::string text = "could not be read: no reading process could be started";
      if (code != 0) {
        const char* name = strerrorname_np(code);
        const char* reason = strerrordesc_np(code);
        text += " (" + (name ? std::string(name) : "error " + std::to_string(code)) +
                (reason ? std::string(": ") + reason : std::string()) + ")";
      }
      return text;
    }
    case Lost: return "could not be read: the reading process ran, but how it ended was lost";
  }
  return std::string();
}

namespace {

unsigned long long addressSpaceInUse() {
  unsigned long long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

void lowerLimit(int resource, rlim_t value) {
  rlimit r{};
  if (getrlimit(resource, &r) != 0) return;
  if (r.rlim_max != RLIM_INFINITY && r.rlim_max < value) value = r.rlim_max;
  if (r.rlim_cur != RLIM_INFINITY && r.rlim_cur < value) value = r.rlim_cur;
  r.rlim_cur = value;
  r.rlim_max = value;
  setrlimit(resource, &r);
}

bool writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

[[noreturn]] void childMain(int fd, const std::function<bool(std::string&)>& work,
                            const IsolatedLimits& limits, unsigned long long inUse) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXCPU, SIGPIPE}) signal(s, SIG_DFL);
  signal(SIGPIPE, SIG_IGN);
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2) ::close(null);
  }
  lowerLimit(RLIMIT_CORE, 0);
  lowerLimit(RLIMIT_CPU, rlim_t(std::ceil(limits.seconds)) + 1);
  lowerLimit(RLIMIT_AS, rlim_t(inUse + limits.memory));
  // A library that calls exit() must not run the exit handlers of the whole program here
  // (they would flush files that the calling process holds open): the last handler
  // registered runs first and leaves at once.
  std::atexit([] { _exit(5); });
  std::string out;
  bool ok = false;
  try {
    ok = work(out);
  } catch (const std::bad_alloc&) {
    out = "needs more memory than the read may use";
  } catch (const std::exception& e) {
    out = e.what();
  } catch (...) {
    out = "raised an unknown exception";
  }
  if (!ok && out.empty()) out = "was refused";
  const bool sent = writeAll(fd, out.data(), out.size());
  _exit(!sent ? 4 : ok ? 0 : 3);
}

}  // namespace

namespace {

// Reads what the child writes to fd (closing it), waits for the child within the limits and
// tells what happened.
IsolatedOutcome collect(pid_t pid, int fd, const IsolatedLimits& limits) {
  IsolatedOutcome outcome;
  int fds[2] = {fd, -1};
  // A large pipe buffer: the child hands back big grids in few turns.
  fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::milliseconds(static_cast<long long>(limits.seconds * 1000.0));
  auto msLeft = [&] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : left;
  };
  bool timedOut = false, tooLarge = false;
  int status = 0;
  bool reaped = false;
  std::string data;
  std::vector<char> buffer(1 << 20);
  // One read from the pipe: false at its end, on an error, or when the output is too large.
  auto take = [&]() {
    const ssize_t n = ::read(fds[0], buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    if (data.size() + std::size_t(n) > limits.output) {
      tooLarge = true;
      return false;
    }
    data.append(buffer.data(), std::size_t(n));
    return true;
  };
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    const long long left = msLeft();
    if (left == 0) {
      timedOut = true;
      break;
    }
    const int r = poll(&p, 1, int(left > 100 ? 100 : left));
    if (r < 0 && errno != EINTR) break;
    if (r == 0) {
      // A process that the child left behind, or the child of a read that another thread
      // forked meanwhile, may hold the pipe open after the child has ended. Once the child has
      // ended, everything it handed back is in the pipe: that is taken, without waiting for
      // the pipe to close.
      if (waitpid(pid, &status, WNOHANG) == pid) {
        reaped = true;
        fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        while (take()) {
        }
        break;
      }
      continue;
    }
    if (r < 0) continue;
    if (!take()) break;
  }
  ::close(fds[0]);
  if (!timedOut && !tooLarge && !reaped) {
    // The pipe is closed: the child is leaving. Give it the rest of its time to do so.
    for (;;) {
      const pid_t w = waitpid(pid, &status, WNOHANG);
      if (w == pid) {
        reaped = true;
        break;
      }
      if (w < 0 && errno != EINTR) break;
      if (msLeft() == 0) {
        timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (!reaped) {
    kill(pid, SIGKILL);
    pid_t w;
    while ((w = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    reaped = w == pid;
  }
  if (!reaped && !timedOut && !tooLarge) {
    // The child's status is lost (SIGCHLD ignored, or reaped elsewhere): nothing is trusted.
    outcome.kind = IsolatedOutcome::Lost;
  } else if (timedOut) {
    outcome.kind = IsolatedOutcome::TimedOut;
  } else if (tooLarge) {
    outcome.kind = IsolatedOutcome::TooLarge;
  } else if (WIFSIGNALED(status)) {
    outcome.code = WTERMSIG(status);
    outcome.kind = outcome.code == SIGXCPU ? IsolatedOutcome::TimedOut : IsolatedOutcome::Crashed;
  } else if (WIFEXITED(status)) {
    outcome.code = WEXITSTATUS(status);
    outcome.kind = outcome.code == 0 ? IsolatedOutcome::Done
                   : outcome.code == 3 ? IsolatedOutcome::Refused
                                       : IsolatedOutcome::Ended;
  }
  if (outcome.kind == IsolatedOutcome::Done || outcome.kind == IsolatedOutcome::Refused)
    outcome.data.swap(data);
  if (outcome.kind == IsolatedOutcome::Refused && outcome.data.size() > 4096) outcome.data.resize(4096);
  return outcome;
}

}  // namespace

IsolatedOutcome runIsolated(const std::function<bool(std::string& out)>& work,
                            const IsolatedLimits& limits) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    IsolatedOutcome refused;
    refused.code = errno;
    return refused;
  }
  const unsigned long long inUse = addressSpaceInUse();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    const int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    IsolatedOutcome refused;
    refused.code = error;
    return refused;
  }
  if (pid == 0) {
    ::close(fds[0]);
    childMain(fds[1], work, limits, inUse);
  }
  ::close(fds[1]);
  return collect(pid, fds[0], limits);
}

std::vector<std::string> limitArguments(const IsolatedLimits& limits) {
  return {std::to_string(limits.seconds), std::to_string(limits.memory), std::to_string(limits.output)};
}

bool applyLimits(const char* seconds, const char* memory, const char* output) {
  char* end = nullptr;
  const double s = std::strtod(seconds ? seconds : "", &end);
  if (!seconds || end == seconds || !(s > 0)) return false;
  const unsigned long long m = std::strtoull(memory ? memory : "", &end, 10);
  if (!memory || end == memory || m == 0) return false;
  (void)output;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  lowerLimit(RLIMIT_CORE, 0);
  lowerLimit(RLIMIT_CPU, rlim_t(std::ceil(s)) + 1);
  lowerLimit(RLIMIT_AS, rlim_t(addressSpaceInUse() + m));
  return true;
}

IsolatedOutcome runIsolatedProgram(const std::vector<std::string>& argv, const IsolatedLimits& limits) {
  if (argv.empty()) return IsolatedOutcome();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    IsolatedOutcome refused;
    refused.code = errno;
    return refused;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    IsolatedOutcome refused;
    refused.code = rc;
    return refused;
  }
  return collect(pid, fds[0], limits);
}

}  // namespace Viraz
