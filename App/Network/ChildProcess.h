#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace Obj::ChildProcess {

/// How a program run by `run` ended.
struct Result {
  bool started = false;
  bool timedOut = false;   // still running at the time-out: it was killed
  bool crashed = false;
  int exitCode = -1;
  QByteArray output;       // standard output
  QString errorText;       // why it did not start, or its standard error

  bool succeeded() const { return started && !timedOut && !crashed && exitCode == 0; }
};

/// Runs `program` (an absolute path) with an argument vector and the given environment, and waits
/// up to `timeoutMs` for it; a program still running then is killed with the processes of its
/// process group (it leads one of its own: what it started and left there goes with it).
Result run(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& environment, int timeoutMs,
           const QString& workingDirectory = QString());

/// Starts `program` detached with an argument vector and the given environment; true when it
/// started.
bool startDetached(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment,
                   const QString& workingDirectory = QString());

}  // namespace Obj::ChildProcess
