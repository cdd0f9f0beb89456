#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fem {

/// One run of an outside program for the model (the mesher, the gmsh program): the program by
/// its full path, its arguments as they are passed (no shell), the folder it starts in, the
/// environment (empty: the application's original one), the run dialog's kind and title, and
/// the time after which the program's process group is ended.
struct ProgramRun {
  std::string program;
  std::vector<std::string> arguments;
  std::string workDir;
  std::vector<std::string> environment;
  int dialogType = 0;
  std::string title;
  long long timeoutMs = 3600000;
};

/// How a run ended.
struct ProgramRunResult {
  bool started = false;
  bool exited = false;  ///< ended by itself with an exit status
  int exitCode = -1;
  int signal = 0;
  bool timedOut = false;
  bool cancelled = false;
  std::string outputTail;  ///< the last part of standard output and error
  std::string error;       ///< why it could not be started
  /// Started, ended by itself with status 0, neither timed out nor cancelled.
  bool succeeded() const { return started && exited && exitCode == 0 && !timedOut && !cancelled; }
};

using ProgramRunner = std::function<ProgramRunResult(const ProgramRun&)>;

/// The runner the model's runs go through. Until a host with a run dialog installs its own,
/// the headless runner below; null restores it.
const ProgramRunner& programRunner();
void setProgramRunner(ProgramRunner runner);

/// Runs the program through the host's run service (Geom::HostServices::runSolver; without a
/// host dialog: argument vector, no shell, the folder, the time-out killing the whole process
/// group), in the environment solver runs get: the application's original one (taken at
/// start-up, before libraries such as gmsh extended PATH and PYTHONPATH) without LD_PRELOAD,
/// LD_LIBRARY_PATH and LD_AUDIT. The output goes to the console's log as it arrives.
ProgramRunResult runProgramHeadless(const ProgramRun& run);

/// Runs the mesher program through the installed runner, and once more when a crash ended it
/// (a segmentation fault, a bus error or an abort, neither timed out nor cancelled): the
/// volume optimisation of the netgen library reads memory it has already freed and, now and
/// then, dies of it on an input that meshes on the next run. The second run is said in a warning.
/// A run whose owner went while the first one ran (`alive` false) is not run again.
ProgramRunResult runMesherProgram(const ProgramRun& run, const std::shared_ptr<const bool>& alive = nullptr);

/// The application's original environment as "NAME=value" entries.
std::vector<std::string> originalEnvironment();

/// Whether `path` names a regular file that this user may execute (a link is followed).
bool isExecutableFile(const std::string& path);

}  // namespace Fem
