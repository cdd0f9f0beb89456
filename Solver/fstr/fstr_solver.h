#pragma once

// The analyses of a run: the element check, linear static, eigenvalue (shift-invert Lanczos)
// and steady and transient heat conduction, with their log, message and result output.

#include "fstr_ctrl.h"
#include "hecmw_mesh.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

/// The exit codes of the program's stops.
enum FstrExit {
  kExitOk = 0,
  kExitUsage = 2,
  kExitControlFile = 3,
  kExitMesh = 4,
  kExitSetup = 5,
  kExitUnsupported = 6,
  kExitNumerical = 7,
  kExitOutput = 8
};

struct FstrRun {
  HecmwMesh mesh;
  FstrControl ctrl;
  std::FILE* msg = nullptr;  ///< message file
  std::FILE* log = nullptr;  ///< log file
  std::FILE* sta = nullptr;  ///< status file
  std::FILE* dbg = nullptr;  ///< debug file
  std::string result_header;  ///< the "fstrRES" result file header; empty: no result files
  /// Result files written in full beside the files they replace, (new file, result name), put in
  /// place together by fstr_commit_results once the analysis is done.
  std::vector<std::pair<std::string, std::string>> pending_results;
  int threads = 1;
};

/// A stop: its exit code and message (empty for success).
struct FstrStatus {
  int code = kExitOk;
  std::string message;
  bool ok() const { return code == kExitOk; }
};

/// The set-up checks that every analysis shares: supported cards and materials, elements with
/// sections. Refusals come back with kExitUnsupported, bad references with kExitSetup.
FstrStatus fstr_check_setup(FstrRun& run);
/// Writes "hecmw_vis.ini" from the visualisation blocks of the control file (the last one wins,
/// each block written anew).
FstrStatus fstr_write_vis_ini(FstrRun& run);

FstrStatus fstr_precheck(FstrRun& run);
FstrStatus fstr_solve_static(FstrRun& run);
FstrStatus fstr_solve_eigen(FstrRun& run);
FstrStatus fstr_solve_heat(FstrRun& run);

/// Puts the result files of the run in place (each renamed over the file it replaces). A stop
/// naming the file that could not be put in place; the files not yet in place are removed.
FstrStatus fstr_commit_results(FstrRun& run);
/// Removes the result files of a run that stops: the previous run's files stay as they were.
void fstr_discard_results(FstrRun& run);

/// Input echoes of the static and heat analyses.
void static_echo(FstrRun& run);
void heat_echo(FstrRun& run);
