#pragma once

// The kernel's ways of getting in an operation's way, for tests: a child process in which no
// thread (and, when asked, no process) can be made, as under a process limit, and a signal
// delivered again and again to one thread through a handler that does not restart the calls it
// interrupts, as a host's or our own stop handler is.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <thread>

namespace trouble {

/// Makes every later attempt of this process to start a thread fail with EAGAIN, and, with
/// `processesToo`, every fork and spawn as well, as the limit of processes does. False when
/// the filter could not be set.
inline bool refuseNewTasks(bool processesToo) {
  const unsigned again = SECCOMP_RET_ERRNO | (EAGAIN & SECCOMP_RET_DATA);
  const unsigned forks = processesToo ? again : SECCOMP_RET_ALLOW;
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      // clone3 takes its flags in memory, which the filter cannot see: it is "not there", and
      // the C library falls back on clone, whose flags it sees.
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fork, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, forks),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_vfork, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, forks),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, again),
      BPF_STMT(BPF_RET | BPF_K, forks),
  };
  struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

/// How a child process ended.
struct ChildEnd {
  bool exited = false;
  int code = -1;
  int signal = 0;
  std::string describe() const {
    return exited ? "exit code " + std::to_string(code)
                  : signal ? "signal " + std::to_string(signal) : std::string("no end seen");
  }
};

/// Runs `work` in a child process that can make no thread (and, with `processesToo`, no
/// process); the child's exit code is what `work` returns (98: it threw, 99: the filter could not
/// be set), and it is killed after `seconds`.
inline ChildEnd runRefusingNewTasks(bool processesToo, const std::function<int()>& work, int seconds = 120) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(unsigned(seconds));
    if (!refuseNewTasks(processesToo)) std::_Exit(99);
    int code = 98;  // what the work threw
    try {
      code = work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "the work threw: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "the work threw\n");
    }
    std::fflush(nullptr);
    std::_Exit(code);
  }
  ChildEnd end;
  if (child < 0) return end;
  int status = 0;
  pid_t w;
  while ((w = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (w != child) return end;
  end.exited = WIFEXITED(status);
  end.code = end.exited ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

/// While it lives, SIGUSR1 reaches the thread that made it every `periodUs` microseconds,
/// through a handler installed without SA_RESTART: every blocking call that thread makes
/// meanwhile may fail with EINTR, and a read or write of a pipe or socket may be cut short.
class SignalStorm {
 public:
  explicit SignalStorm(int periodUs = 50) : mTarget(::pthread_self()) {
    struct sigaction action {};
    action.sa_handler = &SignalStorm::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(SIGUSR1, &action, &mPrevious);
    mFirer = std::thread([this, periodUs] {
      const timespec pause{0, long(periodUs) * 1000};
      while (!mStop.load()) {
        ::pthread_kill(mTarget, SIGUSR1);
        ::nanosleep(&pause, nullptr);
      }
    });
  }
  SignalStorm(const SignalStorm&) = delete;
  SignalStorm& operator=(const SignalStorm&) = delete;
  ~SignalStorm() {
    mStop = true;
    mFirer.join();
    // Signals still on their way are taken by the handler before the old action comes back.
    sigset_t pending;
    for (int k = 0; k < 100; ++k) {
      sigpending(&pending);
      if (!sigismember(&pending, SIGUSR1)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::sigaction(SIGUSR1, &mPrevious, nullptr);
  }

  /// How many signals the handler has taken in this process so far.
  static long delivered() { return count().load(); }

 private:
  static std::atomic<long>& count() {
    static std::atomic<long> n{0};
    return n;
  }
  static void onSignal(int) { count().fetch_add(1); }

  pthread_t mTarget;
  std::atomic<bool> mStop{false};
  struct sigaction mPrevious {};
  std::thread mFirer;
};

}  // namespace trouble
