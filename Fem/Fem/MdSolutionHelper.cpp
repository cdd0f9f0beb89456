#include "MdSolutionHelper.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "Application.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "CResultHub.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemProgramRun.h"
#include "Fem/MdSolution.h"
#include "Fem/MdStudy.h"
#include "Fem/MdStudySettings.h"
#include "Fem/ProjectMd.h"
#include "PreferenceManager.h"
#include "ReaderTools.h"

namespace Md {

namespace {

const char* const kScript = "lammps_korvan.in";
const char* const kLog = "log.lammps";

/// The ids of the project's study and of its settings, from which a run's input is written (0
/// for one that is not there).
std::pair<unsigned, unsigned> studyIds(const ProjectMd* project) {
  const MdStudy* study = project ? project->getMdStudy() : nullptr;
  const MdStudySettings* settings = study ? study->getSettings() : nullptr;
  return {study ? study->getObjectId() : 0, settings ? settings->getObjectId() : 0};
}

/// How the LAMMPS run of a log ended.
struct LogEnd {
  /// The first line with which LAMMPS stopped on an error ("ERROR: ..." or "ERROR on proc N:
  /// ..."); empty when there is none. Such a log still holds the thermo rows written before it.
  std::string error;
  /// A thermo table is not followed by the "Loop time" line with which LAMMPS ends every run:
  /// the run was killed or crashed while it ran, and its log stops where it stood.
  bool unfinished = false;
  /// The first thermo row holding a value that is not finite (a run whose atoms overlap or
  /// whose time step is too large for its forces): its step, the column and the value as
  /// LAMMPS printed them; empty when every row is finite. LAMMPS runs on through such rows
  /// until an atom's position turns out not to be a number, and ends normally when the run ends
  /// before that is checked.
  std::string badStep, badColumn, badValue;
};

/// Every token is a number in the "C" notation ("-nan" and "inf" of a run gone wrong included).
bool allNumbers(const std::vector<std::string>& tokens) {
  for (const std::string& t : tokens) {
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return false;
  }
  return true;
}

LogEnd endOfLog(const QString& path) {
  LogEnd end;
  std::ifstream in(QFile::encodeName(path).constData(), std::ios::binary);
  std::string line;
  std::size_t headerColumns = 0;  // the column count of a header on the line before
  std::vector<std::string> columns;  // the header of the table being read, empty outside one
  std::vector<std::string> lastHeader;  // the words of the last line that may be a header
  while (kvRst::ReaderTools::logLine(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("ERROR: ", 0) == 0 || line.rfind("ERROR on proc ", 0) == 0) {
      end.error = line;
      return end;
    }
    if (line.rfind("WARNING:", 0) == 0) continue;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    // LAMMPS opens every run (and minimisation) with its memory line, then the table's header
    // and its first row; a table opens with a header holding "Step" directly followed by its
    // first row (an echoed comment that names a step is followed by none).
    if (line.rfind("Per MPI rank memory allocation", 0) == 0 || line.rfind("Memory usage per processor", 0) == 0)
      end.unfinished = true;
    if (headerColumns > 0 && tokens.size() == headerColumns && allNumbers(tokens)) {
      end.unfinished = true;
      columns = lastHeader;
    }
    if (!columns.empty() && end.badStep.empty() && tokens.size() == columns.size() && allNumbers(tokens)) {
      for (std::size_t c = 0; c < tokens.size(); ++c) {
        double v = 0;
        std::from_chars(tokens[c].data(), tokens[c].data() + tokens[c].size(), v);
        if (std::isfinite(v)) continue;
        const auto step = std::find(columns.begin(), columns.end(), "Step");
        end.badStep = tokens[step != columns.end() ? static_cast<std::size_t>(step - columns.begin()) : 0];
        end.badColumn = columns[c];
        end.badValue = tokens[c];
        break;
      }
    }
    headerColumns = line.find("Step") != std::string::npos && tokens.size() >= 2 ? tokens.size() : 0;
    if (headerColumns > 0) lastHeader = tokens;
    if (line.rfind("Loop time of ", 0) == 0) {
      end.unfinished = false;
      columns.clear();
    }
  }
  // A log that ends on a table's header was cut before the run's first row: LAMMPS ends every
  // log of a run that stopped by itself with lines after its table.
  if (headerColumns > 0) end.unfinished = true;
  return end;
}

}  // namespace

MdSolutionHelper::~MdSolutionHelper() {
  if (mOwner) kvRst::GetResultHub().removeByObjId(getId());
}

std::string MdSolutionHelper::addQuotationMarks(const QString& text) {
  if (text.isEmpty()) return {};
  return "'" + text.toStdString() + "'";
}

std::string MdSolutionHelper::myreplace(std::string& text, const std::string& pattern, const std::string& replacement) {
  const std::size_t at = text.find(pattern);
  if (at != std::string::npos) text.replace(at, pattern.size(), replacement);
  return text;
}

bool MdSolutionHelper::genLammpsScripts(const QString& folder) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  mFolder = folder.toStdString();
  if (folder.isEmpty()) return false;
  if (!QDir().mkpath(folder)) {
    console.Error("Error: Cannot save project files to %s! Please save to another location by first.\n",
                  folder.toUtf8().constData());
    return false;
  }
  ProjectMd* project = getProject();
  if (!project) return false;
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  if (!hub->getCAE(project->getProjectId())) {
    console.Error("Error: the study has no collected case to write.\n");
    return false;
  }
  hub->setActiveDocument(project->getProjectId(), project->getProjectName(), "Lammps");
  // The input counts only when the writer completed it.
  try {
    const kvCAE::CaeStatus status = hub->writeLammpsScript(mFolder);
    if (!status) {
      console.Error("Error: cannot write the LAMMPS input in %s: %s\n", folder.toUtf8().constData(),
                    status.message.c_str());
      return false;
    }
  } catch (const std::exception& e) {
    console.Error("Error: cannot write the LAMMPS input in %s: %s\n", folder.toUtf8().constData(), e.what());
    return false;
  } catch (const Viraz::ExceptionHandler& e) {
    console.Error("Error: cannot write the LAMMPS input in %s: %s\n", folder.toUtf8().constData(), e.what());
    return false;
  }
  return true;
}

QString MdSolutionHelper::lammpsProgram() {
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  if (!prefs) return {};
  QString program = prefs->getString(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE).trimmed();
  if (program.isEmpty() || program == QLatin1String("Undefined")) return {};
  // A bare name is looked up in the search path the solver runs get: the application's original
  // one without its empty and relative entries, which name folders of the current folder.
  if (!program.contains(QLatin1Char('/'))) {
    const QStringList folders =
        QString::fromStdString(Fem::FemModelHelperBase::cleanSearchPath(
                                   Obj::Application::get_original_environment().value(QStringLiteral("PATH")).toStdString()))
            .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // An empty list would have Qt search the process's own search path.
    program = folders.isEmpty() ? QString() : QStandardPaths::findExecutable(program, folders);
  }
  if (program.isEmpty()) return {};
  program = QFileInfo(program).absoluteFilePath();
  return Fem::isExecutableFile(program.toStdString()) ? program : QString();
}

std::vector<std::string> MdSolutionHelper::lammpsArguments(const QString& folder, int threads, bool openMp) {
  const QDir dir(folder);
  std::vector<std::string> args = {"-in",     dir.filePath(kScript).toStdString(),
                                   "-log",    dir.filePath(kLog).toStdString(),
                                   "-nocite", "-echo",
                                   "both"};
  if (openMp) {
    for (const std::string& a : {std::string("-pk"), std::string("omp"), std::to_string(threads), std::string("-sf"),
                                 std::string("omp")})
      args.push_back(a);
  }
  return args;
}

std::vector<std::string> MdSolutionHelper::installedPackages(const std::string& helpText) {
  std::vector<std::string> packages;
  std::istringstream in(helpText);
  std::string line;
  bool inList = false, seenWord = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inList) {
      inList = line.rfind("Installed packages:", 0) == 0;
      continue;
    }
    std::istringstream words(line);
    std::string word;
    bool any = false;
    while (words >> word) {
      packages.push_back(word);
      any = true;
    }
    // The list ends at the first blank line after its words.
    if (!any && seenWord) break;
    seenWord = seenWord || any;
  }
  return packages;
}

bool MdSolutionHelper::hasOpenMpPackage(const QString& program) {
  // One question per program file as it stands: a rebuilt or replaced LAMMPS is asked again,
  // also one written within the same second or installed with the old one's times kept (its
  // file, size or times of change differ).
  static std::map<std::tuple<std::string, dev_t, ino_t, off_t, long long, long long>, bool> known;
  struct stat st;
  const QByteArray name = QFile::encodeName(program);
  if (program.isEmpty() || ::stat(name.constData(), &st) != 0) return false;
  auto nanoseconds = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
  const auto key = std::make_tuple(program.toStdString(), st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim),
                                   nanoseconds(st.st_ctim));
  if (auto it = known.find(key); it != known.end()) return it->second;

  QProcess probe;
  QProcessEnvironment env;
  for (const std::string& e : Fem::FemModelHelperBase::solverEnvironment({}, 1)) {
    const std::size_t at = e.find('=');
    if (at != std::string::npos)
      env.insert(QString::fromStdString(e.substr(0, at)), QString::fromStdString(e.substr(at + 1)));
  }
  probe.setProcessEnvironment(env);
  probe.setProcessChannelMode(QProcess::MergedChannels);
  probe.setWorkingDirectory(QDir::tempPath());
  probe.start(program, {QStringLiteral("-h")});
  bool found = false;
  bool answered = false;
  if (probe.waitForStarted(10000)) {
    probe.closeWriteChannel();
    if (!probe.waitForFinished(20000)) {
      probe.kill();
      probe.waitForFinished(2000);
    } else {
      answered = probe.exitStatus() == QProcess::NormalExit;
    }
    for (const std::string& p : installedPackages(probe.readAll().toStdString()))
      found = found || p == "OPENMP" || p == "USER-OMP";
  }
  // Only a probe that ran to its end answers for the program: one that could not start (a
  // process limit, the file still being installed), timed out or crashed says nothing about
  // it, and the next run asks again.
  if (answered) known[key] = found;
  return found;
}

bool MdSolutionHelper::runLammpsSolver(const QString& folder) {
  auto* solution = dynamic_cast<MdSolution*>(mOwner);
  if (!solution) return false;
  solution->setSolverTag("SolverLammps");
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  if (!prefs) return false;
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  const QString stored = prefs->getString(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE);
  const QString script = QDir(folder).filePath(kScript);
  console.Message("Run %s to solve the script %s\n", stored.toUtf8().constData(), script.toUtf8().constData());
  const QString program = lammpsProgram();
  if (program.isEmpty() || !QFileInfo(script).isFile()) {
    console.Error("Error: invalid executable (%s) or script (%s)\n", stored.toUtf8().constData(),
                  script.toUtf8().constData());
    return false;
  }
  const int threads = Fem::FemModelHelperBase::solverThreads();
  Fem::FemModelHelperBase::RunSpec spec;
  spec.type = kvCAE::SOLVER_LAMMPS;
  spec.program = program;
  spec.arguments = lammpsArguments(folder, threads, hasOpenMpPackage(program));
  spec.threads = threads;
  // LAMMPS stops on an error with one of these lines and status 1: the failure names its reason.
  // They open the line; the input LAMMPS echoes holds the parts' names in its comments.
  spec.errorMarkers = {"ERROR: ", "ERROR on proc "};
  spec.markersAtLineStart = true;
  // A host's event loop may remove the solution (and with it this helper) while LAMMPS runs: the
  // run then ends saying so, and nothing of the solution is touched again.
  const std::shared_ptr<const bool> alive = liveness();
  // A missing log is found when it is read: the run is solved only once its log has read.
  spec.solvedAfterLog = true;
  Fem::FemModelHelperBase runner(mOwner);
  runner.runFor(alive);
  const std::pair<unsigned, unsigned> study = studyIds(getProject());
  if (!runner.runProgram(spec, folder) || !*alive) return false;
  if (!solution->get_project()) return false;
  // The results would be taken for those of a study the project no longer has.
  if (studyIds(getProject()) != study) {
    console.Error("Error: the study or its settings was removed while LAMMPS ran; its results are not read.\n");
    return false;
  }
  solution->updateAfterSolve();
  // The log's reader says why a log does not read.
  Fem::FemModelHelperBase::reportSolvedUnlessFailed(solution->getSolvedState(), folder, true);
  return true;
}

bool MdSolutionHelper::readLammpsLog(const QString& folder) {
  const QString path = QDir(folder).filePath(kLog);
  ProjectMd* project = getProject();
  if (!project) return false;
  kvCAE::CAESet* caseSet = kvCAE::GetCaeHub()->getCAE(project->getProjectId());
  if (!caseSet) return false;
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  hub.createResultObjectIfNeed(getId(), kvRst::RESULT_OBJECT_SOLUTION);
  // A run that LAMMPS ended on an error, or that ended before LAMMPS did, is no solved run,
  // whatever rows it logged before.
  const LogEnd end = QFileInfo(path).isFile() ? endOfLog(path) : LogEnd();
  if (!end.error.empty()) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: the LAMMPS run of %s stopped: %s\n", path.toUtf8().constData(),
                                                 end.error.c_str());
    return false;
  }
  if (!end.badStep.empty()) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: the LAMMPS run of %s went unstable: its thermo values are not finite from step %s (%s is %s).\n",
        path.toUtf8().constData(), end.badStep.c_str(), end.badColumn.c_str(), end.badValue.c_str());
    return false;
  }
  if (end.unfinished) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: the LAMMPS run of %s did not finish: its log ends inside a run, before its \"Loop time\" line.\n",
        path.toUtf8().constData());
    return false;
  }
  if (!QFileInfo(path).isFile() || !hub.read_log_file(kvRst::LOG_LAMMPS, getId(), caseSet, path)) {
    // The reader says why a log it opened does not read.
    const std::string why = QFileInfo(path).isFile() ? hub.logReadError() : "there is no such file";
    if (why.empty())
      Viraz::MsgConsoleSingleton::Instance().Error("Error: failed to read log file: %s.\n", path.toUtf8().constData());
    else
      Viraz::MsgConsoleSingleton::Instance().Error("Error: failed to read log file: %s: %s.\n", path.toUtf8().constData(),
                                                   why.c_str());
    return false;
  }
  return true;
}

}  // namespace Md
