#include "SignalException.h"

#include <cstdio>
#include <stdexcept>

namespace Viraz {

SignalException::SignalException() {
  new_action.sa_handler = throw_signal;
  sigemptyset(&new_action.sa_mask);
  new_action.sa_flags = 0;
  failed_ = sigaction(SIGSEGV, &new_action, &old_action) < 0;
}

SignalException::~SignalException() {
  if (!failed_) sigaction(SIGSEGV, &old_action, nullptr);
}

void SignalException::throw_signal(int) {
  std::fputs("SIGSEGV signal raised\n", stderr);
  std::fflush(stderr);
  // The kernel blocks SIGSEGV while its handler runs, and leaving the handler by an exception
  // never returns through the code that would unblock it. Unblock it here, or the next fault
  // would find the signal blocked and end the process.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGSEGV);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  throw std::runtime_error("throw_signal");
}

}  // namespace Viraz
