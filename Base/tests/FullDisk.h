#pragma once

// A full disk for one save: the save runs in a child process whose files may grow to `limit`
// bytes at most. SIGXFSZ is ignored there, so a write beyond the limit fails with EFBIG as on a
// full disk instead of ending the child. The outcome's data is "saved" or "refused" (or what
// the work hands back, for runUnderLimit).

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "IsolatedRead.h"
#include "TemporaryFiles.h"

namespace fulldisk {

/// Work under the limit that hands back what it found in its argument (the outcome's data).
inline Viraz::IsolatedOutcome runUnderLimit(rlim_t limit,
                                            const std::function<bool(std::string& out)>& work) {
  Viraz::IsolatedLimits limits;
  limits.seconds = 60;
  return Viraz::runIsolated(
      [&](std::string& out) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
        return work(out);
      },
      limits);
}

/// Work in a child whose files may grow to `limit` bytes at most, with SIGXFSZ at its default:
/// a write beyond the limit ends the child there, as a kill in the middle of the write would.
inline Viraz::IsolatedOutcome killedAtLimit(rlim_t limit, const std::function<bool()>& work) {
  Viraz::IsolatedLimits limits;
  limits.seconds = 60;
  return Viraz::runIsolated(
      [&](std::string&) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
        return work();
      },
      limits);
}

inline Viraz::IsolatedOutcome saveUnderLimit(rlim_t limit, const std::function<bool()>& save) {
  return runUnderLimit(limit, [&](std::string& out) {
    out = save() ? "saved" : "refused";
    return true;
  });
}

/// A file of the same kind of name as `leftover` (its last six characters drawn anew), made and
/// held as a save that still runs holds its own temporary: its path goes into `running`, and the
/// hold is returned, -1 when it could not be made.
inline int holdARunningSaveLike(const std::string& leftover, std::string& running) {
  running = leftover.substr(0, leftover.size() - 6) + "XXXXXX";
  const int made = ::mkstemp(running.data());
  if (made < 0) return -1;
  ::close(made);
  bool gone = false;
  return Viraz::TemporaryFiles::holdNew(running, gone);
}

}  // namespace fulldisk
