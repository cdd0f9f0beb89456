#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Geom {

/// A solver program to run for a study: what the host's run service is given.
struct SolverRunRequest {
  /// The program's full path and its arguments, passed as they are (no shell).
  std::string program;
  std::vector<std::string> arguments;
  /// The folder the program starts in: the study folder.
  std::string workDir;
  /// The whole environment of the program, as "NAME=value" entries.
  std::vector<std::string> environment;
  /// The kind of run (a kvCAE::eSolverType number) and the title of a run dialog.
  int dialogType = 0;
  std::string title = "Run Solver";
  /// Milliseconds until the program's process group is killed; 0 or less: none.
  long long timeoutMs = 0;
  /// Output lines holding one of these texts are the solver's error lines.
  std::vector<std::string> errorMarkers;
  /// Whether the markers are matched without regard to letter case.
  bool markersIgnoreCase = false;
  /// Whether a marker counts only at the start of a line: a solver that echoes its input shows
  /// the user's names in it, which may hold a marker further on.
  bool markersAtLineStart = false;
  /// Output lines holding one of these texts are the solver's warnings: counted, not failures.
  std::vector<std::string> warningMarkers;
  /// Whether a GUI dialog stays open after the run (the mesh check's runs).
  bool noCheck = false;
  /// Asked while the program runs; true cancels the run (the headless host's cancel button).
  std::function<bool()> cancelRequested;
  /// Called with the output as it arrives (optional).
  std::function<void(const std::string&)> onOutput;
};

/// How a run ended.
struct SolverRunResult {
  bool started = false;      ///< the program could be started
  bool exited = false;       ///< it ended by itself with an exit status
  int exitCode = -1;         ///< that status
  int signal = 0;            ///< the signal that ended it, 0 when none
  bool timedOut = false;     ///< its process group was killed at the time-out
  bool cancelled = false;    ///< its process group was killed on a cancel
  bool errorMarker = false;  ///< an output line held one of the error markers
  std::string errorLine;     ///< the first such line
  std::size_t warnings = 0;  ///< the output lines that held one of the warning markers
  /// The node each such line warns about, and how many lines name it: the last whole number
  /// of the line or, for a line without one, the first of the line after it (ccx breaks its
  /// warning over two). A line that names none is in `warnings` only.
  std::map<std::uint64_t, std::size_t> warningNumbers;
  std::string outputTail;    ///< the end of the output (bounded)
  std::string error;         ///< why it could not be started
  /// Started, ended by itself with status 0, within the time, uncancelled, no error line.
  bool succeeded() const {
    return started && exited && exitCode == 0 && !timedOut && !cancelled && !errorMarker;
  }
};

}  // namespace Geom
