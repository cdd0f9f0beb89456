#include "FemProgramRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QProcessEnvironment>
#include <QStringList>

#include "Application.h"
#include "Console.h"
#include "ProcessLaunch.h"

namespace Fem {

namespace {

ProgramRunner& installed() {
  static ProgramRunner runner;
  return runner;
}

const ProgramRunner& headless() {
  static const ProgramRunner runner = runProgramHeadless;
  return runner;
}

}  // namespace

const ProgramRunner& programRunner() { return installed() ? installed() : headless(); }

void setProgramRunner(ProgramRunner runner) { installed() = std::move(runner); }

std::vector<std::string> originalEnvironment() {
  std::vector<std::string> entries;
  for (const QString& entry : Obj::Application::get_original_environment().toStringList())
    entries.push_back(entry.toStdString());
  return entries;
}

bool isExecutableFile(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

ProgramRunResult runProgramHeadless(const ProgramRun& run) {
  Viraz::LaunchRequest request;
  request.argv.push_back(run.program);
  request.argv.insert(request.argv.end(), run.arguments.begin(), run.arguments.end());
  request.workDir = run.workDir;
  request.environment = run.environment.empty() ? originalEnvironment() : run.environment;
  request.timeoutMs = run.timeoutMs;
  request.onOutput = [](const char* text, std::size_t size) {
    Viraz::MsgConsoleSingleton::Instance().Log("%s", std::string(text, size).c_str());
  };
  const Viraz::LaunchResult launched = Viraz::launchProcess(request);
  ProgramRunResult result;
  result.started = launched.started;
  result.exited = launched.exited;
  result.exitCode = launched.exitCode;
  result.signal = launched.signal;
  result.timedOut = launched.timedOut;
  result.error = launched.error;
  constexpr std::size_t kTail = 4096;
  result.outputTail = launched.output.size() > kTail ? launched.output.substr(launched.output.size() - kTail)
                                                     : launched.output;
  return result;
}

}  // namespace Fem
