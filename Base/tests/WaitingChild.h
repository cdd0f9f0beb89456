#pragma once

// A child process that holds something while a test looks at it: the child runs `work`, which
// calls the `wait` it is handed where the child is to hold still; `wait` tells the test the
// child is there and returns once the test lets it go, and the child then ends. The child goes
// however the test ends (the pipe closed, it is waited for).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace waitingchild {

class WaitingChild {
 public:
  explicit WaitingChild(const std::function<void(const std::function<void()>& wait)>& work) {
    int ready[2], go[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(go) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    mChild = ::fork();
    if (mChild == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      work([&] {
        char c = 'r';
        if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) < 0) std::_Exit(4);
        std::_Exit(0);
      });
      std::_Exit(5);  // never held still
    }
    ::close(ready[1]);
    ::close(go[0]);
    mReady = ready[0];
    mGo = go[1];
    char word = 0;
    mThere = mChild > 0 && ::read(mReady, &word, 1) == 1 && word == 'r';
  }
  WaitingChild(const WaitingChild&) = delete;
  WaitingChild& operator=(const WaitingChild&) = delete;
  ~WaitingChild() { release(); }

  /// Whether the child holds still where its work called `wait`.
  bool there() const { return mThere; }

  /// Lets the child go and waits for it: true when it ended as its work had it end.
  bool release() {
    if (mGo >= 0) {
      const char c = 'g';
      [[maybe_unused]] const ssize_t said = ::write(mGo, &c, 1);
      ::close(mGo);
      mGo = -1;
    }
    if (mReady >= 0) {
      ::close(mReady);
      mReady = -1;
    }
    if (mChild <= 0) return false;
    int status = -1;
    const bool waited = ::waitpid(mChild, &status, 0) == mChild;
    mChild = -1;
    return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t mChild = -1;
  int mReady = -1, mGo = -1;
  bool mThere = false;
};

}  // namespace waitingchild
