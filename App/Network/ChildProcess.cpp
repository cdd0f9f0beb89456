/*
 * Runs external programs through QProcess, either waiting with a time limit and collecting the
 * outcome in a Result, or detached with its standard streams discarded. No shell is involved:
 * arguments go over as a list.
 */
#include "ChildProcess.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace Obj::ChildProcess {

Result run(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& environment, int timeoutMs, const QString& workingDirectory) {
  Result result;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessEnvironment(environment);
  // A program that reads its input meets end of file at once instead of waiting.
  process.setStandardInputFile(QProcess::nullDevice());
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  // The program leads a process group of its own, so that what it started (tar's gzip, the
  // helpers of a maintenance tool) is stopped with it at the time-out.
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  process.start();
  if (!process.waitForStarted()) {
    result.errorText = process.errorString();
    return result;
  }
  result.started = true;
  if (!process.waitForFinished(timeoutMs)) {
    result.timedOut = true;
    const pid_t group = static_cast<pid_t>(process.processId());
    // A negative pid addresses the whole process group. The test matters because processId is 0
    // without a running process, and kill with 0 would signal the caller's own group.
    if (group > 0) ::kill(-group, SIGKILL);
    process.kill();
    // Reaps the killed program, for at most five seconds, before its partial output is read.
    process.waitForFinished(5000);
    result.output = process.readAllStandardOutput();
    result.errorText = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
  }
  result.crashed = process.exitStatus() == QProcess::CrashExit;
  // After a crash the exit code has no meaning, so -1 stands in.
  result.exitCode = result.crashed ? -1 : process.exitCode();
  result.output = process.readAllStandardOutput();
  result.errorText = QString::fromLocal8Bit(process.readAllStandardError());
  return result;
}

bool startDetached(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment, const QString& workingDirectory) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setProcessEnvironment(environment);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
  return process.startDetached();
}

}  // namespace Obj::ChildProcess
