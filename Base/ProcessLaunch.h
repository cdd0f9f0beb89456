#pragma once

// Starting an outside program (a solver) the safe way: an argument vector and no shell, a
// working directory of the run's own, an environment given by the caller with the loader's
// injection variables dropped, the exit status and signal checked, a time-out that kills the
// whole process group, and the output read as it comes, kept up to a bound.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Viraz {

struct LaunchRequest {
  /// argv[0] is the program's full path; the rest are its arguments, passed as they are.
  std::vector<std::string> argv;
  /// The directory the program starts in (it must exist).
  std::string workDir;
  /// The environment, as "NAME=value" entries (usually the application's original one).
  std::vector<std::string> environment;
  /// Entries set over the environment, as "NAME=value" (OMP_NUM_THREADS and the like); a
  /// LD_LIBRARY_PATH of the run's own may be among them, LD_PRELOAD and LD_AUDIT never are.
  std::vector<std::string> overrides;
  /// Milliseconds until the process group is killed; 0 or less: no time-out.
  long long timeoutMs = 600000;
  /// Bytes of standard output and error (merged) that are kept; the rest is counted only.
  std::size_t outputLimit = 1 << 20;
  /// Called with every piece of output as it arrives (optional).
  std::function<void(const char*, std::size_t)> onOutput;
  /// Asked while the program runs (optional): true kills its process group.
  std::function<bool()> cancelRequested;
  /// Bytes of the end of the output that are kept besides the beginning.
  std::size_t tailLimit = 64 * 1024;
};

struct LaunchResult {
  bool started = false;    ///< the program could be started
  bool exited = false;     ///< it ended by itself with an exit status
  int exitCode = -1;       ///< that status
  int signal = 0;          ///< the signal that ended it, 0 when none
  /// The wait ended at the time-out (the program killed with its process group, unless it had
  /// ended by itself already and only its output was held open; `exited` then tells its end).
  bool timedOut = false;
  bool truncated = false;  ///< more output came than the limit keeps
  bool cancelled = false;  ///< the same on the caller's request
  std::string output;      ///< the kept output
  std::string tail;        ///< the last `tailLimit` bytes of the output
  std::string error;       ///< why it could not be started or waited for
  /// Exit status 0, by itself, within the time.
  bool succeeded() const { return started && exited && exitCode == 0 && !timedOut && !cancelled; }
};

/// Runs the program and waits for it (and for the end of its output) or for the time-out. An
/// exception from a callback passes on once the program and its group are killed and reaped.
/// LD_PRELOAD, LD_LIBRARY_PATH and LD_AUDIT of the environment never reach the program (a
/// library path given in the overrides does).
LaunchResult launchProcess(const LaunchRequest& request);

/// The environment a solver gets: `original` without LD_PRELOAD, LD_LIBRARY_PATH and LD_AUDIT,
/// with OMP_NUM_THREADS set to `threads` (left as it is when `threads` is 0 or less).
std::vector<std::string> solverEnvironment(const std::vector<std::string>& original, int threads);

/// The process's own environment as "NAME=value" entries.
std::vector<std::string> currentEnvironment();

/// Creates `path` as a new directory of mode 0700 (never an existing entry, never through a
/// symbolic link at its last component) and checks what was made. False with the reason.
bool makePrivateDirectory(const std::string& path, std::string& error);

}  // namespace Viraz
