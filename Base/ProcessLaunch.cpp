#include "ProcessLaunch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace Viraz {

namespace {

bool dropped(const std::string& entry) {
  for (const char* name : {"LD_PRELOAD=", "LD_LIBRARY_PATH=", "LD_AUDIT="})
    if (entry.compare(0, std::strlen(name), name) == 0) return true;
  return false;
}

bool injected(const std::string& entry) {
  for (const char* name : {"LD_PRELOAD=", "LD_AUDIT="})
    if (entry.compare(0, std::strlen(name), name) == 0) return true;
  return false;
}

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::vector<std::string> currentEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

std::vector<std::string> solverEnvironment(const std::vector<std::string>& original, int threads) {
  std::vector<std::string> env;
  for (const std::string& e : original)
    if (!dropped(e) && !(threads > 0 && nameOf(e) == "OMP_NUM_THREADS")) env.push_back(e);
  if (threads > 0) env.push_back("OMP_NUM_THREADS=" + std::to_string(threads));
  return env;
}

bool makePrivateDirectory(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "no directory name";
    return false;
  }
  if (::mkdir(path.c_str(), 0700) != 0) {
    error = "cannot create the directory " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    error = "the directory " + path + " is not the one just created";
    return false;
  }
  if ((st.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0) {
    error = "cannot make the directory " + path + " private: " + std::strerror(errno);
    return false;
  }
  return true;
}

LaunchResult launchProcess(const LaunchRequest& request) {
  LaunchResult r;
  if (request.argv.empty() || request.argv[0].empty() || request.argv[0][0] != '/') {
    r.error = "the program must be given by its full path";
    return r;
  }
  // The environment: the caller's, overridden, without the loader's injection variables.
  std::vector<std::string> env;
  for (const std::string& e : request.environment) {
    if (dropped(e)) continue;
    bool over = false;
    for (const std::string& o : request.overrides) over = over || nameOf(o) == nameOf(e);
    if (!over) env.push_back(e);
  }
  // A library path of the run's own may be set over the environment; the loader's injection
  // variables never.
  for (const std::string& o : request.overrides)
    if (!injected(o)) env.push_back(o);

  std::vector<char*> args, envp;
  for (const std::string& a : request.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    r.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return r;
  }
  // The child tells through this pipe why the program could not be started; it closes unread
  // when the program starts.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    r.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return r;
  }
  const char* const dir = request.workDir.empty() ? nullptr : request.workDir.c_str();
  const pid_t parent = ::getpid();
  // The program runs in a process group of its own, with every signal at its default and none
  // blocked. It is ended (SIGKILL) when the thread that started it ends, which waits here until
  // the program is gone, so that it does not outlive a process that was killed meanwhile. The
  // child calls only what may be called between a fork and an exec, and no fork handler runs.
  const pid_t pid = ::_Fork();
  if (pid == 0) {
    int failure = 0;
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    // A descriptor already in its place keeps it, open across the exec.
    const auto place = [](int from, int to) {
      return from == to ? ::fcntl(to, F_SETFD, 0) == 0 : ::dup2(from, to) == to;
    };
    const int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (none < 0 || !place(none, 0) || !place(fds[1], 1) || !place(fds[1], 2)) failure = errno;
    if (!failure && dir && ::chdir(dir) != 0) failure = errno;
    if (!failure) {
      struct sigaction standard {};
      standard.sa_handler = SIG_DFL;
      for (int s = 1; s < NSIG; ++s) ::sigaction(s, &standard, nullptr);
      sigset_t open;
      sigemptyset(&open);
      ::sigprocmask(SIG_SETMASK, &open, nullptr);
      ::execve(args[0], args.data(), envp.data());
      failure = errno;
    }
    while (::write(report[1], &failure, sizeof failure) < 0 && errno == EINTR) {
    }
    ::_exit(127);
  }
  const int forkError = pid < 0 ? errno : 0;
  ::close(fds[1]);
  ::close(report[1]);
  int rc = forkError;
  if (pid > 0) {
    int failure = 0;
    ssize_t got;
    while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (got == ssize_t(sizeof failure)) {
      rc = failure != 0 ? failure : EINVAL;
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  ::close(report[0]);
  if (rc != 0) {
    ::close(fds[0]);
    // The start fails alike when the program cannot go into its folder: the folder is named then,
    // not the program, which is there.
    struct stat st;
    std::string folderError;
    if (dir) {
      if (::stat(dir, &st) != 0) folderError = std::strerror(errno);
      else if (!S_ISDIR(st.st_mode)) folderError = "not a folder";
      else if (::access(dir, X_OK) != 0) folderError = std::strerror(errno);
    }
    r.error = folderError.empty() ? "cannot start " + request.argv[0] + ": " + std::strerror(rc)
                                  : "cannot start " + request.argv[0] + " in the folder " + request.workDir + ": " +
                                        folderError;
    return r;
  }
  r.started = true;

  const long long deadline = request.timeoutMs > 0 ? nowMs() + request.timeoutMs : -1;
  // `reaped`: the program is gone and its group was killed; from then on the group is never
  // signalled again, since its id may belong to another process by then. `ended`: it ended by
  // itself and `status` is its exit status.
  bool open = true, reaped = false, ended = false, lost = false;
  int status = 0;
  char buffer[65536];
  // Ends the program and its group, and takes its status.
  auto killGroup = [&] {
    ::kill(-pid, SIGKILL);
    pid_t w;
    while ((w = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    lost = w != pid;
    reaped = true;
    // It may have ended by itself before the kill came: then that end is what is reported.
    ended = !lost && WIFEXITED(status);
  };
  // Hands what was read to the caller and keeps it within the limits.
  auto take = [&](std::size_t got) {
    if (request.onOutput) request.onOutput(buffer, got);
    const std::size_t room = request.outputLimit > r.output.size() ? request.outputLimit - r.output.size() : 0;
    if (got > room) r.truncated = true;
    r.output.append(buffer, std::min(room, got));
    if (request.tailLimit > 0) {
      r.tail.append(buffer, got);
      if (r.tail.size() > request.tailLimit) r.tail.erase(0, r.tail.size() - request.tailLimit);
    }
  };
  // A cancel or a time-out still keeps what the program wrote before it: what waits in the pipe
  // is read without waiting. A process outside the group may go on writing, so the reads are
  // bounded.
  auto drain = [&] {
    for (int i = 0; open && i < 64; ++i) {
      struct pollfd p = {fds[0], POLLIN, 0};
      const int n = ::poll(&p, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const ssize_t got = ::read(fds[0], buffer, sizeof(buffer));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      take(std::size_t(got));
    }
  };
  // A callback that throws ends the run: the program and its group do not outlive the call.
  try {
    while (open || !reaped) {
      if (!reaped) {
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) {
          reaped = ended = true;
          // What the program left running belongs to the run: its group goes with it.
          ::kill(-pid, SIGKILL);
        } else if (w < 0 && errno != EINTR) {
          // The status is gone (SIGCHLD ignored by this process, or the child reaped elsewhere):
          // how the program ended is unknown.
          ::kill(-pid, SIGKILL);
          reaped = lost = true;
        }
      }
      // A cancel or the time-out also ends the wait for output that a process outside the group
      // still holds open after the program ended.
      if (request.cancelRequested && request.cancelRequested()) {
        r.cancelled = true;
        if (!reaped) killGroup();
        drain();
        break;
      }
      if (deadline >= 0 && nowMs() >= deadline) {
        r.timedOut = true;
        if (!reaped) killGroup();
        drain();
        break;
      }
      if (!open) {
        ::usleep(5000);
        continue;
      }
      struct pollfd p = {fds[0], POLLIN, 0};
      const int n = ::poll(&p, 1, 20);
      if (n < 0 && errno != EINTR) {
        r.error = std::string("cannot read the program's output: ") + std::strerror(errno);
        if (!reaped) killGroup();
        break;
      }
      if (n <= 0) continue;
      const ssize_t got = ::read(fds[0], buffer, sizeof(buffer));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        open = false;
        continue;
      }
      take(std::size_t(got));
    }
  } catch (...) {
    if (!reaped) killGroup();
    ::close(fds[0]);
    throw;
  }
  ::close(fds[0]);
  if (lost) {
    if (r.error.empty()) r.error = "the exit status of " + request.argv[0] + " was lost";
  } else if (ended && r.error.empty()) {
    // It ended by itself, whatever came after.
    if (WIFEXITED(status)) {
      r.exited = true;
      r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      r.signal = WTERMSIG(status);
    }
  } else if (WIFSIGNALED(status)) {
    r.signal = WTERMSIG(status);
  }
  return r;
}

}  // namespace Viraz
