#pragma once

// Small helpers shared by the archive and stream tests: scratch folders, file contents,
// folder trees and running the independent tools (zip, unzip, python3).

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>

namespace ArchiveTest {

/// An empty folder of the given name below the test scratch folder (absolute path).
inline QString freshDir(const QString& name) {
  const QString path = QStringLiteral(KORVAN_TEST_SCRATCH) + QLatin1Char('/') + name;
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return QFileInfo(path).absoluteFilePath();
}

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray randomBytes(qsizetype size, quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) bytes[i] = char(gen.generate() & 0xFF);
  return bytes;
}

/// Relative path -> contents of every file below `root`; folders appear with a trailing '/'.
/// Symbolic links are listed with the prefix "link:" so that a comparison notices them.
inline QMap<QString, QByteArray> treeContents(const QString& root) {
  QMap<QString, QByteArray> tree;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                  QDirIterator::Subdirectories);
  const QDir base(root);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    const QString rel = base.relativeFilePath(path);
    if (info.isSymLink())
      tree.insert(QStringLiteral("link:") + rel, info.symLinkTarget().toUtf8());
    else if (info.isDir())
      tree.insert(rel + QLatin1Char('/'), QByteArray());
    else
      tree.insert(rel, readFile(path));
  }
  return tree;
}

/// A tree with UTF-8 names, an empty file, an empty folder and a few MiB of random data.
inline void makeSampleTree(const QString& root) {
  writeFile(root + QStringLiteral("/project.kvdb"), QByteArray("model data\n").repeated(500));
  writeFile(root + QStringLiteral("/empty.txt"), QByteArray());
  writeFile(root + QStringLiteral("/Überprüfung/данные.txt"), QByteArray("Привет, мир\n"));
  writeFile(root + QStringLiteral("/Überprüfung/日本/ファイル.bin"), randomBytes(3 * 1024 * 1024 + 17, 7));
  writeFile(root + QStringLiteral("/mesh/part 1.msh"), QByteArray("$MeshFormat\n4.1 0 8\n"));
  QDir().mkpath(root + QStringLiteral("/empty folder"));
}

/// Debian's own python3, which the checks rely on (an interpreter earlier on PATH may differ).
inline const QString kPython = QStringLiteral("/usr/bin/python3");
/// The other programs that make or check archives and gzip files for the tests.
inline const QString kZip = QStringLiteral("/usr/bin/zip");
inline const QString kUnzip = QStringLiteral("/usr/bin/unzip");
inline const QString kGzip = QStringLiteral("/bin/gzip");

/// The first of the programs that is not installed here, or empty when all are.
inline QString missingProgram(const QStringList& programs) {
  for (const QString& program : programs)
    if (!QFileInfo(program).isExecutable()) return program;
  return QString();
}

/// Skips the running test when one of the programs it needs as a peer is not installed.
#define KV_SKIP_WITHOUT(...)                                                    \
  do {                                                                          \
    const QString kvMissingPeer = ArchiveTest::missingProgram({__VA_ARGS__});   \
    if (!kvMissingPeer.isEmpty())                                               \
      GTEST_SKIP() << kvMissingPeer.toStdString() << " is not installed";       \
  } while (0)

/// Runs a program with its arguments (no shell) in `workDir` (the current folder when empty),
/// with a time-out, and returns its exit status (or -1 when it did not start or exit normally).
/// What it writes to standard output goes through a pipe into `output` when given.
inline int runProgram(const QStringList& command, const QString& workDir = QString(),
                      QByteArray* output = nullptr) {
  if (command.isEmpty()) return -1;
  QProcess process;
  if (!workDir.isEmpty()) process.setWorkingDirectory(workDir);
  if (!output) process.setStandardOutputFile(QProcess::nullDevice());
  process.start(command.first(), command.mid(1));
  if (!process.waitForStarted(30000)) return -1;
  QByteArray collected;
  QElapsedTimer clock;
  clock.start();
  while (!process.waitForFinished(100) && process.state() != QProcess::NotRunning) {
    if (output) collected += process.readAllStandardOutput();
    if (clock.elapsed() > 300000) {
      process.kill();
      process.waitForFinished(5000);
      return -1;
    }
  }
  if (output) *output = collected + process.readAllStandardOutput();
  if (process.exitStatus() != QProcess::NormalExit) return -1;
  return process.exitCode();
}

/// Writes the script beside the other files of `dir` and runs it with Debian's python3 and `args`.
inline int runPython(const QString& dir, const QString& scriptName, const char* script,
                     const QStringList& args) {
  const QString path = dir + QLatin1Char('/') + scriptName;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
  f.write(script);
  f.close();
  return runProgram(QStringList{kPython, path} + args);
}

/// Writes `cases` to "cases.txt" and `script` to "check.py" in a fresh folder of the given name,
/// runs the script on the cases with Debian's python3 and returns its exit status; what the
/// script prints goes into `report`.
inline int checkCasesWithPython(const QString& name, const QByteArray& cases, const char* script,
                                QByteArray* report) {
  const QString dir = freshDir(name);
  writeFile(dir + QStringLiteral("/cases.txt"), cases);
  writeFile(dir + QStringLiteral("/check.py"), script);
  return runProgram({kPython, dir + QStringLiteral("/check.py"), dir + QStringLiteral("/cases.txt")},
                    QString(), report);
}

}  // namespace ArchiveTest
