#pragma once

// Shared helpers of the case-model tests: a case holding every part kind, scratch folders,
// file reading and outside programs run with a time-out.

#include "CCaeHub.h"
#include "ExceptionHandler.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace kvMat {
class MyMaterial;
}

namespace caseTest {

namespace fs = std::filesystem;

/// The message of the refusal that `write` throws; empty when it writes.
inline std::string refusalOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const Viraz::ExceptionHandler& e) {
    return e.what();
  }
  return {};
}

/// A fresh folder of the test's own under the build tree's scratch folder.
inline fs::path scratch(const std::string& name) {
  fs::path dir = fs::path(KORVAN_TEST_SCRATCH) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

/// A folder under `group` that belongs to the running test alone: ctest runs the tests of one
/// file at the same time, so files of the same name must not meet.
inline fs::path ownFolder(const std::string& group) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(KORVAN_TEST_SCRATCH) / group;
  if (info) dir /= std::string(info->test_suite_name()) + "." + info->name();
  fs::create_directories(dir);
  return dir;
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The files below `folder`, by path relative to it, with their bytes; the times of day that
/// decks are stamped with read "hh:mm:ss", so that two writes of one deck compare equal.
inline std::map<std::string, std::string> filesBelow(const fs::path& folder) {
  static const std::regex time("[0-9]{1,2}:[0-9]{2}:[0-9]{2}");
  std::map<std::string, std::string> all;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory())
      all[fs::relative(entry.path(), folder).string()] = std::regex_replace(readFile(entry.path()), time, "hh:mm:ss");
  return all;
}

inline void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

struct ProcessResult {
  bool started = false;
  int exitCode = -1;
  std::string output;
};

/// Runs a program with arguments (no shell) in `folder`, standard output and error merged.
inline ProcessResult run(const QString& program, const QStringList& arguments, const fs::path& folder,
                         int timeoutMs = 60000) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setWorkingDirectory(QString::fromStdString(folder.string()));
  process.start(program, arguments);
  ProcessResult result;
  result.started = process.waitForStarted(10000);
  if (!result.started) return result;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished(5000);
    result.output = "time-out\n";
  }
  result.output += process.readAll().toStdString();
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return result;
}

/// How a write run in a child process under a file-size limit ended.
enum class LimitedWrite { Succeeded, Failed, Crashed };

/// Runs `write` in a child process that may write files of at most `bytes` bytes, as on a full
/// device; an exception leaving `write` counts as a failure, a signal or other exit as a crash.
inline LimitedWrite writeUnderFileLimit(const std::function<bool()>& write, rlim_t bytes) {
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = true;
    try {
      ok = write();
    } catch (...) {
      ok = false;
    }
    _exit(ok ? 0 : 3);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return LimitedWrite::Crashed;
  if (WEXITSTATUS(status) == 0) return LimitedWrite::Succeeded;
  return WEXITSTATUS(status) == 3 ? LimitedWrite::Failed : LimitedWrite::Crashed;
}

/// Runs `write` into the folder "café €" (in UTF-8) below `parent`, which does not exist yet:
/// it succeeds when the write did, without throwing, the folder holds `file`, and no folder was
/// made under the name's Latin-1 misreading ("cafÃ© â\u0082¬").
inline ::testing::AssertionResult writesIntoNonAsciiFolder(const fs::path& parent, const std::string& file,
                                                           const std::function<bool(const fs::path&)>& write) {
  const fs::path folder = parent / "caf\xC3\xA9 \xE2\x82\xAC";
  const fs::path misread = parent / "caf\xC3\x83\xC2\xA9 \xC3\xA2\xC2\x82\xC2\xAC";
  bool ok = false;
  try {
    ok = write(folder);
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "the write threw: " << e.what();
  } catch (...) {
    return ::testing::AssertionFailure() << "the write threw";
  }
  if (!ok) return ::testing::AssertionFailure() << "the write failed";
  if (fs::exists(misread)) return ::testing::AssertionFailure() << "a folder under the misread name was made";
  if (!fs::is_regular_file(folder / file)) return ::testing::AssertionFailure() << "the folder holds no " << file;
  return ::testing::AssertionSuccess();
}

/// Debian's own Python, which the tests use to parse what we write.
inline QString python() { return QStringLiteral("/usr/bin/python3"); }

/// A FEM case with a part of every kind: system, two parts (shell, beam), contacts of three
/// kinds, body conditions, mesh, initial conditions, boundary conditions with rows of 1, 3, 6
/// and 7 values, two load steps, substep rules and result settings.
kvCAE::CAESet* makeFullCase(unsigned projectId);

/// A fluid case of one study with a velocity inlet (id 1) and, optionally, a pressure outlet
/// (id 2).
kvCAE::CAESet* channelCase(kvCAE::eAnalysisType analysis, bool pressureOutlet, double velocity = 0.001);

/// What a deck writer made of a study: the deck file's text after the write, the writer's error
/// and whether it wrote.
struct MassStudyDeck {
  std::string deck;
  std::string error;
  bool written = false;
};

/// A modal and a transient study of a part "Bar" of a steel ("Massless steel", 210 GPa) first
/// without and then with a density (7850 kg/m3): `write(analysis, study, steel)` writes the
/// study's deck over a file holding `previous`. Without a density the deck is refused, naming the
/// material, the part, the density and the study ("modal", "transient"), and `previous` stays;
/// with one it is written and holds `densityWord` (unless that is null).
void expectMassStudiesNeedADensity(
    const std::function<MassStudyDeck(kvCAE::eAnalysisType, const std::string&, kvMat::MyMaterial&)>& write,
    const std::string& previous, const char* densityWord);

}  // namespace caseTest
