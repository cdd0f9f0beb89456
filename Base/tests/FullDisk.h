#pragma once

// A full disk for one save: the save runs in a child process whose files may grow to `limit`
// bytes at most. SIGXFSZ is ignored there, so a write beyond the limit fails with EFBIG as on a
// full disk instead of ending the child. The outcome's data is "saved" or "refused" (or what
// the work hands back, for runUnderLimit).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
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

/// Ends the process at once, as a kill would: the handler of SIGCHLD in killPartWay.
inline void endAtOnce(int) { std::raise(SIGKILL); }

/// `save`, which wrote the files `written` (by name, with their bytes, as `files` lists them)
/// when it ran whole, killed part-way: in a child that a file size limit ends at its first write
/// and in one that it ends in the middle of the largest file (or, where a writer hands a file
/// to the system in one piece, whose writer takes the short write for a failure). A SIGCHLD
/// ends the child at once, so that a writer whose files a process of its own writes ends as
/// that process does, before it can clear up. After each, every file written is as it was.
inline void killPartWay(const std::function<bool()>& save, const std::map<std::string, std::string>& written,
                        const std::function<std::map<std::string, std::string>()>& files) {
  std::size_t largest = 0;
  for (const auto& [name, bytes] : written) largest = std::max(largest, bytes.size());
  ASSERT_GT(largest, 8u);
  for (const rlim_t limit : {rlim_t(0), rlim_t(largest / 2)}) {
    SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
    const Viraz::IsolatedOutcome killed = killedAtLimit(limit, [&] {
      std::signal(SIGCHLD, endAtOnce);
      return save();
    });
    if (limit == 0 || killed.kind != Viraz::IsolatedOutcome::Refused) {
      ASSERT_EQ(killed.kind, Viraz::IsolatedOutcome::Crashed) << killed.describe();
    }
    const std::map<std::string, std::string> after = files();
    for (const auto& [name, bytes] : written) {
      const auto now = after.find(name);
      EXPECT_TRUE(now != after.end() && now->second == bytes) << name << " changed or lost under the killed write";
    }
  }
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
