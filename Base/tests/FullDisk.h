#pragma once

// A full disk for one save: the save runs in a child process whose files may grow to `limit`
// bytes at most. SIGXFSZ is ignored there, so a write beyond the limit fails with EFBIG as on a
// full disk instead of ending the child. The outcome's data is "saved" or "refused".

#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "IsolatedRead.h"

namespace fulldisk {

inline Viraz::IsolatedOutcome saveUnderLimit(rlim_t limit, const std::function<bool()>& save) {
  Viraz::IsolatedLimits limits;
  limits.seconds = 60;
  return Viraz::runIsolated(
      [&](std::string& out) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
        out = save() ? "saved" : "refused";
        return true;
      },
      limits);
}

}  // namespace fulldisk
