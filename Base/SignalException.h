#pragma once

#include <signal.h>

namespace Viraz {

/// While alive, turns a segmentation fault on any thread into a thrown std::runtime_error on
/// that thread. Destroy guards in the reverse order of their creation.
class SignalException {
 public:
  SignalException();
  ~SignalException();
  SignalException(const SignalException&) = delete;
  SignalException& operator=(const SignalException&) = delete;

  bool failed() const { return failed_; }

  static void throw_signal(int signal);

 private:
  struct sigaction new_action{};
  struct sigaction old_action{};
  bool failed_ = false;  // installing the handler failed
};

}  // namespace Viraz
