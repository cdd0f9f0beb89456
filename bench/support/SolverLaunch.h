#pragma once

// The solver benchmarks' launch of a program (ours or ccx) in a study directory, as the
// application starts a solver, and the wall time since a start.

#include "ProcessLaunch.h"

#include <chrono>
#include <string>
#include <vector>

namespace bench {

inline double seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline Viraz::LaunchResult runSolver(const std::vector<std::string>& argv, const std::string& dir) {
  Viraz::LaunchRequest r;
  r.argv = argv;
  r.workDir = dir;
  r.environment = Viraz::solverEnvironment(Viraz::currentEnvironment(), 1);
  r.timeoutMs = 3600 * 1000LL;
  r.outputLimit = 1 << 16;
  return Viraz::launchProcess(r);
}

}  // namespace bench
