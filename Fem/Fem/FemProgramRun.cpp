/*
 * Runs outside programs for the model through one exchangeable runner that the whole process
 * shares. A run goes to the installed runner or, while there is none, to runProgramHeadless, which
 * turns it into a request for the host's run service and copies the answer back field by field.
 * runMesherProgram sits on top and judges the first result before it starts a second run.
 */
#include "FemProgramRun.h"

#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

#include <QProcessEnvironment>
#include <QStringList>

#include "Application.h"
#include "Console.h"
#include "FemModelHelperBase.h"
#include "Geom/HostServices.h"

namespace Fem {

namespace {

ProgramRunner& installed() {
  // Built on the first call, so a runner can be installed even during the static initialisation of
  // another source file.
  static ProgramRunner runner;
  return runner;
}

const ProgramRunner& headless() {
  static const ProgramRunner runner = runProgramHeadless;
  return runner;
}

}  // namespace

// An empty std::function tests false, which is how a null runner leads back to the headless one.
const ProgramRunner& programRunner() { return installed() ? installed() : headless(); }

void setProgramRunner(ProgramRunner runner) { installed() = std::move(runner); }

std::vector<std::string> originalEnvironment() {
  std::vector<std::string> entries;
  for (const QString& entry : Obj::Application::get_original_environment().toStringList())
    entries.push_back(entry.toStdString());
  return entries;
}

bool isExecutableFile(const std::string& path) {
  // A relative name is refused, as PATH is not searched here.
  if (path.empty() || path[0] != '/') return false;
  struct stat info {};
  // A folder can carry the execute bit too, so the regular-file test has to come before access().
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

ProgramRunResult runMesherProgram(const ProgramRun& run, const std::shared_ptr<const bool>& alive) {
  const ProgramRunResult first = programRunner()(run);
  // A mesher that exits by itself with status 1 and signal 0 is no crash; its result is returned
  // after one run.
  const bool crashed = first.started && !first.timedOut && !first.cancelled &&
                       (first.signal == SIGSEGV || first.signal == SIGBUS || first.signal == SIGABRT);
  // The meshes of a group that a host's event loop removed meanwhile are read by no one.
  if (!crashed || (alive && !*alive)) return first;
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: The mesher was ended by signal %d (%s); it runs once more.\n", first.signal,
      ::strsignal(first.signal));
  // This result stands however the run ends, so there are at most two runs.
  return programRunner()(run);
}

ProgramRunResult runProgramHeadless(const ProgramRun& run) {
  // The model's programs take the same way as its solvers: the host's run service (headless
  // unless a host with a run dialog installed its own), in the environment solvers get.
  Geom::SolverRunRequest request;
  request.program = run.program;
  request.arguments = run.arguments;
  request.workDir = run.workDir;
  request.environment = run.environment.empty() ? FemModelHelperBase::solverEnvironment({}, 0) : run.environment;
  request.dialogType = run.dialogType;
  request.title = run.title;
  request.timeoutMs = run.timeoutMs;
  // The text goes in as an argument, so a percent sign in the program's output is not read as a
  // format.
  request.onOutput = [](const std::string& text) { Viraz::MsgConsoleSingleton::Instance().Log("%s", text.c_str()); };
  const Geom::SolverRunResult launched = Geom::HostServices::instance().runSolver(request);
  ProgramRunResult result;
  result.started = launched.started;
  result.exited = launched.exited;
  result.exitCode = launched.exitCode;
  result.signal = launched.signal;
  result.timedOut = launched.timedOut;
  result.cancelled = launched.cancelled;
  result.error = launched.error;
  result.outputTail = launched.outputTail;
  return result;
}

}  // namespace Fem
