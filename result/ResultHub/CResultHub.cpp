#include "CResultHub.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>

#include "CAESet.h"
#include "CAESolve.h"
#include "DeckUnitSystem.h"
#include "CalculiXCtrlBase.h"
#include "CalculiXDatReader.h"
#include "CalculiXFrdReader.h"
#include "ElmerLogIO.h"
#include "FrontLogIO.h"
#include "LammpsReaders.h"
#include "PalaceLogIO.h"
#include "ReaderTools.h"
#include "RadiossThIO.h"
#include "ResultReader.h"
#include "ResultRepository.h"
#include "ResultTools.h"
#include "Solver1LogIO.h"
#include "Su2Readers.h"

namespace kvRst {

namespace {

// Whether a reader may open `path`: false, with a line that says what is there, for a folder, a
// named pipe (its reader would wait for a writer for ever), a device (/dev/zero never ends), a
// socket or a link that leads nowhere. What is missing each reader reports itself.
bool readable(std::ostream& out, const QString& path, const char* what) {
  const std::string why = ReaderTools::notARegularFile(path.toUtf8().toStdString());
  if (why.empty()) return true;
  out << "Error: the " << what << " " << path.toUtf8().constData() << " " << why << ", not a file to read."
      << std::endl;
  return false;
}

// The deck's unit system of a case and the sets that the log gave, with their times: false when
// either is not known.
bool loggedSetsInDeckUnits(const kvCAE::CAESet& caseSet, ResultObject& object, kvCAE::DeckUnitSystem& units,
                           std::vector<unsigned>& sets, std::vector<double>& times) {
  std::string error;
  return kvCAE::DeckUnitSystem::forCase(caseSet, units, error) && object.getTimeFreqs(sets, times);
}

// ccx counts no time in a frequency or buckling step, and a linear static step, which the deck
// writes without a time line, takes the period 1: the total time of the status file is then not
// the step's end time in the study (a static step ending at 3 after a static step and a frequency
// step ends at 2 in ccx). Each step the file lists takes its own end time, in the deck's seconds.
// A step that ccx ended before its end (a nonlinear step that ran out of increments or did not
// converge) ends short of the period ccx ran it over: that of its time line, or 1 for a linear
// static step, which the deck writes without one. It stands where it got to, its end time less
// the part of its period it did not reach. A nonlinear step stopped after one increment of 1
// lists the row of a finished linear step: only the case tells them apart.
void takeStepEndTimes(const kvCAE::CAESet& caseSet, ResultObject& object,
                      const std::map<unsigned, CalculiXStaIO::StepEnd>& ends) {
  if (!caseSet.solvePart || caseSet.getPhysicsType() == kvCAE::PHYSICS_FLUID) return;
  kvCAE::DeckUnitSystem units;
  std::vector<unsigned> sets;
  std::vector<double> times;
  if (!loggedSetsInDeckUnits(caseSet, object, units, sets, times)) return;
  const kvCAE::CAESolve& solve = *caseSet.solvePart;
  for (unsigned s : sets) {
    if (s == 0 || s > caseSet.getNumLoadSteps()) continue;
    const kvCAE::eCalculixAnalysisType type = solve.getAnalysisTypeByStep(s);
    if (type == kvCAE::CCX_FREQUENCY || type == kvCAE::CCX_BUCKLE || type == kvCAE::CCX_COMPLEX_FREQUENCY) continue;
    const double end = units.value(kvUnit::kvqTime, solve.getEndTime(s - 1));
    if (!std::isfinite(end)) continue;
    double period = units.value(kvUnit::kvqTime, solve.getStepDuration(s));
    if (!(period > 0.0) || !std::isfinite(period)) period = 1.0;  // as the deck writes it
    const bool timed = type == kvCAE::CCX_HEAT_TRANSFER || type == kvCAE::CCX_MODAL_DYNAMIC ||
                       kvCAE::ccxNonlinearStep(caseSet, s);
    const double run = timed ? period : 1.0;  // the period ccx ran the step over
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-5 * std::max(std::abs(b), 1e-30); };
    const auto last = ends.find(s);
    if (last != ends.end() && std::isfinite(last->second.stepTime) && !near(last->second.stepTime, run)) {
      const double reached = last->second.stepTime;
      if (reached >= 0.0 && reached < run) object.set_log_timefreq(s, end - period + reached * (period / run));
      continue;
    }
    object.set_log_timefreq(s, end);
  }
}

// Our FrontISTR program runs each static step over a period of 1, the deck giving a static step
// no time, and logs its sets on that clock: step k spans (k - 1, k], its results at k. The study
// ends its steps at its own end times. A set's time takes the same share of its step in the
// study, so that a step's set stands at the step's end time, as a CalculiX run's does; with the
// study's default end times 1, 2, ... the times stay as logged. A steady heat run logs its step k
// at time 0: its set k stands at the step's end time too.
void takeFrontStepEndTimes(const kvCAE::CAESet& caseSet, ResultObject& object) {
  const kvCAE::ePhysicsType physics = caseSet.getPhysicsType();
  if (!caseSet.solvePart || caseSet.getAnalysisType() != kvCAE::ANALYSIS_STATIC ||
      (physics != kvCAE::PHYSICS_STRUCTURAL && physics != kvCAE::PHYSICS_THERMAL))
    return;
  kvCAE::DeckUnitSystem units;
  std::vector<unsigned> sets;
  std::vector<double> times;
  if (!loggedSetsInDeckUnits(caseSet, object, units, sets, times)) return;
  const kvCAE::CAESolve& solve = *caseSet.solvePart;
  const unsigned steps = caseSet.getNumLoadSteps();
  for (std::size_t i = 0; i < sets.size() && i < times.size(); ++i) {
    // The step and the share of it that the set reached.
    unsigned k = sets[i];
    double share = 1.0;
    if (physics == kvCAE::PHYSICS_STRUCTURAL) {
      const double t = times[i];
      if (!(t > 0.0) || !(t <= double(steps))) continue;
      k = static_cast<unsigned>(std::ceil(t));
      share = t - double(k - 1);
    }
    if (k == 0 || k > steps) continue;
    const double end = units.value(kvUnit::kvqTime, solve.getEndTime(k - 1));
    const double period = units.value(kvUnit::kvqTime, solve.getStepDuration(k));
    if (!std::isfinite(end) || !std::isfinite(period)) continue;
    object.set_log_timefreq(sets[i], end - period * (1.0 - share));
  }
}

}  // namespace

CResultHub& GetResultHub() {
  // Made on first use and kept to the end of the process: result objects that a host's exit
  // handler closes after the statics made later than it are gone still reach it.
  static CResultHub* const hub = new CResultHub();
  return *hub;
}

CResultHub::CResultHub()
    : mRepository(new ResultRepository), mReader(new ResultReader), mOut(&std::cout) {}

CResultHub::~CResultHub() {
  delete mReader;
  delete mRepository;
}

void CResultHub::clear(unsigned id) { mRepository->clear(id); }
void CResultHub::removeByObjId(unsigned id) { mRepository->removeByObjId(id); }
void CResultHub::createResultObjectIfNeed(unsigned id, ResultObjectType type) {
  mRepository->createResultObjectIfNeed(id, type);
}
ResultObject* CResultHub::getResultObject(unsigned id) const {
  return mRepository->getResultObjectById(id);
}
ResultObject* CResultHub::takeResultObject(unsigned id) { return mRepository->take(id); }
void CResultHub::restoreResultObject(unsigned id, ResultObject* object) { mRepository->put(id, object); }
bool CResultHub::get_result_mesh(unsigned id, unsigned set, kvMsh::FEDisplayMesh** mesh) const {
  return mRepository->get_result_mesh(id, set, mesh);
}
bool CResultHub::has_result_mesh(unsigned id, unsigned set) const {
  return mRepository->has_result_mesh(id, set);
}
void CResultHub::setResultInitialMesh(unsigned id, kvMsh::FEDisplayMesh* mesh) {
  mRepository->setResultInitialMesh(id, mesh);
}
void CResultHub::setResultInitialMeshNodeIds(unsigned id, std::vector<unsigned> ids) {
  if (ResultObject* o = mRepository->getResultObjectById(id)) o->setInitialMeshNodeIds(std::move(ids));
}
kvMsh::FEDisplayMesh* CResultHub::getResultInitialMesh(unsigned id) const {
  return mRepository->getResultInitialMesh(id);
}

bool CResultHub::get_nodal_solution(unsigned id, unsigned set, const std::string& name,
                                    double** values, std::size_t& count, short& c,
                                    std::pair<double, double>& range) {
  std::uint64_t n = 0;
  if (!mRepository->get_nodal_solution(id, set, name, values, n, c, range)) return false;
  count = static_cast<std::size_t>(n);
  return true;
}

bool CResultHub::get_nodal_solution(unsigned id, unsigned set, const std::string& name,
                                    double** values, std::size_t& count, short& c) {
  std::uint64_t n = 0;
  if (!mRepository->get_nodal_solution(id, set, name, values, n, c)) return false;
  count = static_cast<std::size_t>(n);
  return true;
}

bool CResultHub::has_nodal_solution(unsigned id, unsigned set, const std::string& name) {
  return mRepository->has_nodal_solution(id, set, name);
}
void CResultHub::set_nodal_solution(unsigned id, unsigned set, const std::string& name,
                                    const std::vector<double>& values, short c) {
  mRepository->set_nodal_solution(id, set, name, values, c);
}
void CResultHub::set_nodal_solution(unsigned id, unsigned set, const std::string& name,
                                    double* values, unsigned count, short c,
                                    const std::pair<double, double>& range) {
  mRepository->set_nodal_solution(id, set, name, values, count, c, range);
}
bool CResultHub::getMinMaxOverTime(unsigned id, const std::string& name, short& c,
                                   std::pair<double, double>& range) const {
  return mRepository->getMinMaxOverTime(id, name, c, range);
}
bool CResultHub::IsMultiSteps(unsigned id) const { return mRepository->IsMultiSteps(id); }
bool CResultHub::get_times(unsigned id, std::vector<double>& times) const {
  return mRepository->get_times(id, times);
}
bool CResultHub::get_modal_modes(unsigned id, std::vector<double>& modes) const {
  return mRepository->get_modal_modes(id, modes);
}
bool CResultHub::set_time_by_endTimes(unsigned id, const std::vector<double>& endTimes) {
  return mRepository->set_time_by_endTimes(id, endTimes);
}
void CResultHub::get_node_ids(unsigned id, unsigned** ids) const {
  if (ResultObject* o = mRepository->getResultObjectById(id)) o->get_node_ids(ids);
}
std::size_t CResultHub::get_node_count(unsigned id) const {
  ResultObject* o = mRepository->getResultObjectById(id);
  return o ? o->get_node_count() : 0;
}
bool CResultHub::get_node_position(unsigned id, unsigned set, unsigned nodeId, std::size_t& position) const {
  ResultObject* o = mRepository->getResultObjectById(id);
  return o && o->get_node_position(set, nodeId, position);
}
void CResultHub::get_result_names(unsigned id, std::vector<std::string>& names) const {
  mRepository->get_result_names(id, names);
}
bool CResultHub::createSetIfNeeded(unsigned id, unsigned set) {
  ResultObject* o = mRepository->getResultObjectById(id);
  return o && o->createSetIfNeeded(set);
}

bool CResultHub::read_result_from_file(unsigned id, ResultFormat format, const QString& path,
                                       unsigned set, kvCAE::eAnalysisType analysis) {
  if (!readable(*mOut, path, "result file")) return false;
  ResultObject* object = mRepository->fetchResultObjectById(id);
  switch (format) {
    case RST_PLAIN_TEXT:
      return mReader->read_plaintxt_result(path, set, object);
    case RST_FRONT_BIN:
      return mReader->read_frontbin_result(path, set, object);
    case RST_FRONT_ASCII:
    case RST_FRONT_ASCII_SETS:
      return mReader->read_frontascii_result(path, set, object,
                                             mFrontUnsolved ? mFrontUnsolved(id) : std::vector<unsigned>());
    case RST_VTK_LEGACY:
    case RST_PVTU:
    case RST_PVD_BINARY:
    case RST_PVD_ASCII: {
      // The collection of an electrostatic or magnetostatic run starts at set 1 (one step per
      // terminal): set 0, the state before it, is set 1's fields with zeros.
      const int kind = static_cast<int>(analysis);
      if (set == 0 && (format == RST_PVD_BINARY || format == RST_PVD_ASCII) && (kind == 8 || kind == 10)) {
        if (!object->has_any_results(1) && !read_result_from_file(id, format, path, 1, analysis)) return false;
        object->createInitialDataSetByDuplication(1);
        if (!object->has_any_results(0)) return false;
        object->updateLogFromRst(0);
        return true;
      }
      bool ok = false;
      if (format == RST_VTK_LEGACY) ok = mReader->read_vtk_result(path, set, object);
      else if (format == RST_PVTU) ok = mReader->read_pvtu_result(path, set, object);
      else ok = mReader->read_VTKCollection_result(path, set, analysis, object);
      if (!ok) return false;
      if (set == 0) object->zeroData(0);
      object->updateLogFromRst(set);
      return true;
    }
    case RST_LAMMPS_DUMP:
      return mReader->read_lammps_dump_visual(path, set, object);
    case RST_SU2_VTU:
      if (!mReader->read_su2_vtu_result(path, set, object)) return false;
      if (set == 0 && analysis == kvCAE::ANALYSIS_STATIC) object->zeroData(0);
      object->updateLogFromRst(set);
      return true;
    case RST_RADIOSS_ANIM:
      if (!mReader->read_radioss_anim_result(path, set, object)) return false;
      object->updateLogFromRst(set);
      return true;
    case RST_ELMER:
      if (set == 0) {
        object->zeroData(0);
        return true;
      }
      if (!mReader->read_elmer_result(path, set, object)) return false;
      object->updateLogFromRst(set);
      return true;
    case RST_CALCULIX:
      if (set == 0) {
        object->zeroData(0);
        return true;
      }
      if (!mReader->read_calculix_result(path, set, object)) return false;
      object->updateLogFromRst(set);
      return true;
    default:
      *mOut << "Error: no reader for result format " << static_cast<int>(format) << "."
            << std::endl;
      return false;
  }
}

bool CResultHub::read_result_from_file(unsigned id, unsigned set, const QString& folder,
                                       ResultFormat format, kvCAE::eAnalysisType analysis) {
  QString name;
  if (!fileNameFor(folder, set, format, analysis, name) || name.isEmpty()) return false;
  return read_result_from_file(id, format, name, set, analysis);
}

bool CResultHub::fetch_nodal_solution(unsigned id, unsigned set, const std::string& name,
                                      ResultFormat format, kvCAE::eAnalysisType analysis,
                                      const QString& folder, bool& readFromFile,
                                      double** values, std::size_t& count, short& c,
                                      std::pair<double, double>& range) {
  // What the set holds, or derives from what it holds (the lookup with a range also makes the
  // velocity, acceleration and contact-force magnitudes), is the answer without reading a file.
  if (get_nodal_solution(id, set, name, values, count, c, range)) return true;
  // A field vector whose components are all held has no array of its own.
  if (mRepository->has_nodal_solution(id, set, name)) return false;
  if (set == 0 && analysis == kvCAE::ANALYSIS_MODAL && format >= RST_AVS &&
      format <= RST_FRONT_ASCII_SETS) {
    double* v1 = nullptr;
    std::size_t n1 = 0;
    short c1 = 1;
    std::pair<double, double> r1;
    if (!fetch_nodal_solution(id, 1, name, format, analysis, folder, readFromFile, &v1, n1, c1,
                              r1))
      return false;
    set_nodal_solution(id, 0, name, std::vector<double>(n1, 0.0), c1);
    return get_nodal_solution(id, 0, name, values, count, c, range);
  }
  readFromFile = read_result_from_file(id, set, folder, format, analysis);
  if (!readFromFile) return false;
  return get_nodal_solution(id, set, name, values, count, c, range);
}

bool CResultHub::fetch_result_mesh(unsigned id, unsigned set, ResultFormat format,
                                   kvCAE::eAnalysisType analysis, const QString& folder,
                                   kvMsh::FEDisplayMesh** mesh) {
  if (mRepository->get_result_mesh(id, set, mesh)) return true;
  // A dump's set 0 is its first frame, read as any other; elsewhere set 0 is the state before
  // the first result, which stands on the mesh of set 1: the zeroed copy of set 1 that the
  // reading files as set 0 holds no mesh of its own.
  if (set == 0 && format != RST_LAMMPS_DUMP) {
    kvMsh::FEDisplayMesh* m1 = nullptr;
    if (!fetch_result_mesh(id, 1, format, analysis, folder, &m1) || !m1) return false;
    if (mRepository->get_result_mesh(id, 0, mesh)) return true;
    *mesh = m1;
    return true;
  }
  QString name;
  if (!fileNameFor(folder, set, format, analysis, name) || !readable(*mOut, name, "result file")) return false;
  ResultObject* object = mRepository->fetchResultObjectById(id);
  if (format == RST_PVD_BINARY || format == RST_PVD_ASCII) {
    if (mReader->read_VTKCollection_visual(name, set, analysis, object))
      object->updateLogFromRst(set);
  } else if (format == RST_LAMMPS_DUMP) {
    if (mReader->read_lammps_dump_visual(name, set, object)) {
      object->updateTimeFreqLammps(mLammpsTimeScale);
      object->updateLogFromRst();
    }
  }
  return mRepository->get_result_mesh(id, set, mesh);
}

bool CResultHub::read_visual_files(const QString& path, ResultFormat format, ResultDataSet* set) {
  if (!readable(*mOut, path, "result file")) return false;
  switch (format) {
    case RST_AVS:
      return mReader->read_avs_visual(path, set, false);
    case RST_AVS_REORDER:
      return mReader->read_avs_visual(path, set, true);
    case RST_VTK_LEGACY:
      return mReader->read_vtk_visual(path, set);
    case RST_PVTU:
      return mReader->read_pvtu_visual(path, set);
    case RST_MFEM_VISUAL:
      return true;
    default:
      *mOut << "Error: no visual reader for result format " << static_cast<int>(format) << "."
            << std::endl;
      return false;
  }
}

bool CResultHub::read_visual_files(const QString& path, ResultFormat format, unsigned set,
                                   kvCAE::eAnalysisType analysis, ResultObject* object) {
  if (!object || !readable(*mOut, path, "result file")) return false;
  if (format == RST_PVD_BINARY || format == RST_PVD_ASCII) {
    if (!mReader->read_VTKCollection_visual(path, set, analysis, object)) return false;
    object->updateLogFromRst(set);
    return true;
  }
  if (format == RST_LAMMPS_DUMP) {
    if (!mReader->read_lammps_dump_visual(path, set, object)) return false;
    object->updateTimeFreqLammps(mLammpsTimeScale);
    object->updateLogFromRst();
    return true;
  }
  return false;
}

bool CResultHub::read_visual_files_to_file(const QString& path, const QString& outPath,
                                           ResultFormat format, unsigned, ResultObject* object) {
  if (format != RST_LAMMPS_DUMP || !object || !readable(*mOut, path, "result file")) return false;
  return mReader->read_lammps_dump_to_file(path, object, outPath);
}

void CResultHub::readVisualFilesToPrint(ResultFormat format, kvCAE::eAnalysisType,
                                        const QString& path) {
  if (!readable(*mOut, path, "result file")) return;
  if (format == RST_VTK_LEGACY) mReader->read_vtk_to_print(path);
  else if (format == RST_PVTU) mReader->read_pvtu_to_print(path);
  else if (format == RST_SU2_VTU) mReader->read_su2_vtu_to_print(path);
  else if (format == RST_RADIOSS_ANIM) mReader->read_radioss_anim_to_print(path);
}

bool CResultHub::readVisualFiles(unsigned id, kvCAE::eAnalysisType analysis,
                                 const QList<QString>& files) {
  if (files.isEmpty()) return false;
  auto suffixOf = [](const QString& f) {
    const QString name = QFileInfo(f).fileName();
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot + 1);
  };
  const QString suffix = suffixOf(files.first());
  for (const QString& f : files)
    if (suffixOf(f) != suffix || !readable(*mOut, f, "result file")) return false;
  // The MFEM and VTU lists replace the object's sets with empty ones without reading the files:
  // a list naming a file that is not there (a run that wrote none) is no run's output, and
  // leaves the sets held as they are.
  if (suffix == "mfem_root" || suffix == "vtu")
    for (const QString& f : files)
      if (!QFileInfo::exists(f)) {
        *mOut << "Error: the result file " << f.toUtf8().constData() << " does not exist." << std::endl;
        return false;
      }
  // The log was read first and gave each set its time and log values: a set made anew here
  // keeps them, as the sets of the other result-file reads do.
  auto replaceSet = [&](unsigned n, ResultDataSet* set) {
    mRepository->fetchResultObjectById(id)->set_result_set(n, set);
  };
  if (suffix == "mfem_root") {
    for (const QString& f : files) {
      const unsigned n = ResultTools::getSetNumberByVisualFileName(f, RST_MFEM_VISUAL);
      replaceSet(n, new ResultDataSet(n));
    }
    return true;
  }
  if (suffix == "pvd") {
    ResultObject* object = mRepository->fetchResultObjectById(id);
    if (!mReader->read_VTKCollection_visual(files.first(), 1, analysis, object)) return false;
    object->updateLogFromRst(1);
    return true;
  }
  if (suffix == "vtu") {
    replaceSet(1, new ResultDataSet(1));
    return true;
  }
  if (suffix == "vtk" || suffix == "pvtu") {
    auto* set = new ResultDataSet(1);
    const bool ok = suffix == "vtk" ? mReader->read_vtk_visual(files.first(), set)
                                    : mReader->read_pvtu_visual(files.first(), set);
    if (!ok) {
      delete set;
      return false;
    }
    replaceSet(1, set);
    return true;
  }
  if (suffix == "tec") return true;
  if (suffix == "inp") {
    bool ok = true;
    for (const QString& f : files) {
      const unsigned n = ResultTools::getSetNumberByVisualFileName(f, RST_AVS_REORDER);
      auto* set = new ResultDataSet(n);
      if (!mReader->read_avs_visual(f, set, true)) {
        delete set;
        ok = false;
        continue;
      }
      replaceSet(n, set);
    }
    return ok;
  }
  return false;
}

bool CResultHub::read_log_file(LogFormatType format, unsigned id, kvCAE::CAESet* caseSet,
                               const QString& path) {
  mLogError.clear();
  ResultObject* object = mRepository->getResultObjectById(id);
  // Palace's log is the folder of its tables, whose reader takes regular files alone.
  if (!object || (format != LOG_PALACE && !readable(*mOut, path, "log file"))) return false;
  switch (format) {
    case LOG_FRONTISTR: {
      if (!caseSet) return false;
      FrontLogIO reader;
      if (!reader.read(path, caseSet->getPhysicsType(), caseSet->getAnalysisType(), object)) return false;
      takeFrontStepEndTimes(*caseSet, *object);
      return true;
    }
    case LOG_SOLVER1: {
      Solver1LogIO reader;
      return reader.read(path, object);
    }
    case LOG_PALACE: {
      if (!caseSet) return false;
      PalaceLogIO reader;
      if (!reader.read(path, caseSet->getPhysicsType(), caseSet->getAnalysisType(), object)) return false;
      if (!object->has_any_results(0)) object->createSetIfNeeded(0);
      return true;
    }
    case LOG_ELMER: {
      ElmerLogIO reader;
      return reader.read(path, object);
    }
    case LOG_SU2: {
      Su2HistoryIO reader;
      return reader.read(path, object);
    }
    case LOG_LAMMPS: {
      LammpsLogIO reader;
      return reader.read(path, object, &mLogError);
    }
    case LOG_RADIOSS: {
      RadiossThIO reader;
      return reader.read(path, object);
    }
    case LOG_CALCULIX: {
      CalculiXStaIO reader;
      if (!reader.read(path, object)) return false;
      if (caseSet) takeStepEndTimes(*caseSet, *object, reader.stepEnds());
      // A frequency step lists no increments: its modes, and their frequencies, are in the data
      // file's table of modes, which is read here so that every mode is known before its shape.
      // A run of eigenvalue steps alone whose data file holds no whole table of modes (none
      // there, cut, another program's), or tables that are not one whole table per eigenvalue
      // step of the run, has no modes to show: that is no solved run.
      // In a run of further steps the modes of each eigenvalue step are known from that table
      // too, apart from the sets of the other steps.
      std::vector<unsigned> sets;
      std::vector<double> times;
      const bool listed = object->getTimeFreqs(sets, times) && !sets.empty();
      const QFileInfo status(path);
      const QString dat = status.dir().filePath(status.completeBaseName() + QStringLiteral(".dat"));
      CalculiXDatReader data;
      // The eigenvalue steps the case names (none without a case, or with the case of a project
      // not solved here, which names no step).
      bool namesSteps = false;
      const auto stepModes = [&] {
        std::vector<CalculiXDatReader::EigenStep> steps;
        if (!caseSet || !caseSet->solvePart || caseSet->getPhysicsType() == kvCAE::PHYSICS_FLUID) return false;
        const unsigned n = caseSet->getNumLoadSteps();
        for (unsigned s = 1; s <= n; ++s) {
          const kvCAE::eCalculixAnalysisType type = caseSet->solvePart->getAnalysisTypeByStep(s);
          // A complex-frequency step's modes are frequency modes, at their frequencies' real parts.
          if (type == kvCAE::CCX_FREQUENCY || type == kvCAE::CCX_BUCKLE || type == kvCAE::CCX_COMPLEX_FREQUENCY)
            steps.push_back({s, type == kvCAE::CCX_BUCKLE, type == kvCAE::CCX_COMPLEX_FREQUENCY});
        }
        namesSteps = !steps.empty();
        if (!namesSteps || !data.readStepModes(dat, steps, n, object)) return false;
        // A modal dynamic step lists no increment either; its set is its step's, at its end time
        // in the study (unknown, -1, in a case of unknown units, until its results are read).
        bool added = false;
        for (unsigned s = 1; s <= n; ++s) {
          const kvCAE::eCalculixAnalysisType type = caseSet->solvePart->getAnalysisTypeByStep(s);
          if ((type == kvCAE::CCX_MODAL_DYNAMIC || type == kvCAE::CCX_STEADY_STATE_DYNAMICS) &&
              !object->getDataSetBySetNum(s)) {
            object->set_log_timefreq(s, -1.0);
            added = true;
          }
        }
        if (added) takeStepEndTimes(*caseSet, *object, reader.stepEnds());
        return true;
      };
      // The data file of a run of several steps may hold the table of one frequency step alone
      // (a modal dynamic step after it prints none): its sets are not numbered by its modes.
      const bool severalSteps = caseSet && caseSet->getNumLoadSteps() > 1;
      const bool fluid = caseSet && caseSet->getPhysicsType() == kvCAE::PHYSICS_FLUID;
      // The steps of a run read without a case that names them which the result file tells as no
      // eigenvalue step's: a modal dynamic or steady-state dynamics step lists no increment
      // either, and may print nothing into the data file.
      std::vector<unsigned> others;
      // A run that lists no increment, read without a case that names its steps, is one of
      // eigenvalue steps (and those others): each whole table of modes of its data file is a
      // step, in the file's order, of the table's kind (one table of buckling factors, one
      // buckling step), as for a case that names those steps.
      const auto eigenStepsAlone = [&] {
        if (namesSteps || fluid) return false;
        const std::vector<CalculiXDatReader::EigenStep> steps = data.stepsOfTables(dat, others);
        const auto last = static_cast<unsigned>(steps.size() + others.size());
        if (steps.empty() || !data.readStepModes(dat, steps, last, object)) return false;
        // Their sets, at a time unknown until their results are read.
        for (unsigned s : others)
          if (!object->getDataSetBySetNum(s)) object->set_log_timefreq(s, -1.0);
        return true;
      };
      if (status.suffix() == QLatin1String("sta") && listed) {
        // Read without a case that names its steps, the modes of the eigenvalue steps among the
        // listed ones are placed as the result file tells its steps apart, as in a run that lists
        // no increment; only when every listed set is one of those other steps, so that no mode
        // takes a listed step's set. A run of no table of modes keeps its listed sets alone.
        if (!stepModes() && !namesSteps && !fluid && data.holdsModeTables(dat)) {
          const QString frd = status.dir().filePath(status.completeBaseName() + QStringLiteral(".frd"));
          if (QFileInfo(frd).isFile()) others = CalculiXFrdReader().stepsOfNoMode(frd);
          if (std::includes(others.begin(), others.end(), sets.begin(), sets.end())) eigenStepsAlone();
        }
      } else if (status.suffix() == QLatin1String("sta") && !stepModes()) {
        const QString frd = status.dir().filePath(status.completeBaseName() + QStringLiteral(".frd"));
        if (!namesSteps && !fluid && QFileInfo(frd).isFile()) others = CalculiXFrdReader().stepsOfNoMode(frd);
        if ((severalSteps || !others.empty() || !data.readModeFrequencies(dat, object)) && !eigenStepsAlone()) {
          object->clear_log();
          const char* what = !QFileInfo(dat).isFile()     ? " is not there"
                             : data.holdsModeTables(dat) ? " holds tables of modes that are not one whole table per "
                                                           "eigenvalue step of the run"
                                                         : " holds no whole table of modes";
          mLogError = "the status file " + path.toStdString() + " lists no increment and the data file " +
                      dat.toStdString() + what + ": the modes of the run cannot be read";
          *mOut << "Error: " << mLogError << "." << std::endl;
          return false;
        }
      }
      return true;
    }
    case LOG_NGSOLVE:
      return false;
    default:
      *mOut << "Error: no reader for log format " << static_cast<int>(format) << "."
            << std::endl;
      return false;
  }
}

bool CResultHub::write_log_file(const std::string& path, unsigned id, LogFormatType format) {
  ResultObject* object = mRepository->getResultObjectById(id);
  if (!object) return false;
  if (format != LOG_FRONTISTR && format != LOG_LAMMPS) return false;
  std::string reason;
  if (format == LOG_FRONTISTR ? FrontLogIO().write(path, object, &reason) : LammpsLogIO().write(path, object, &reason))
    return true;
  *mOut << "Error: cannot write the log file " << path << (reason.empty() ? "" : " (" + reason + ")") << std::endl;
  return false;
}

QString CResultHub::getPalaceAnalysisString(kvCAE::eAnalysisType analysis) {
  switch (static_cast<int>(analysis)) {
    case 8:
      return QStringLiteral("electrostatic");
    case 10:
      return QStringLiteral("magnetostatic");
    case 11:
      return QStringLiteral("transient");
    case 13:
      return QStringLiteral("eigenmode");
    case 14:
      return QStringLiteral("driven");
    default:
      return QString();
  }
}

namespace {
/// A number in decimal, zero-padded to at least `width` digits.
QString padded(qulonglong value, int width) {
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}
}  // namespace

QString CResultHub::buildRstFileName(const QString& folder, unsigned set, ResultFormat format,
                                     kvCAE::eAnalysisType analysis) const {
  switch (format) {
    // The folder and the set text go in with one substitution: a "%1" or "%2" inside the
    // folder's name stays as it is.
    case RST_FRONT_ASCII_SETS:
      return QStringLiteral("%1/file_rst.0.%2").arg(folder, QString::number(set));
    case RST_SU2_VTU:
      if (analysis == kvCAE::ANALYSIS_TRANSIENT)
        return QStringLiteral("%1/flow_%2.vtu").arg(folder, padded(set, 5));
      return folder + QStringLiteral("/flow.vtu");
    case RST_PVD_BINARY:
    case RST_PVD_ASCII:
      return folder + "/" + getPalaceAnalysisString(analysis) + ".pvd";
    case RST_MFEM_ROOT:
      return QStringLiteral("%1/result_vis_%2.mfem_root").arg(folder, padded(set, 6));
    case RST_RADIOSS_ANIM:
      return QStringLiteral("%1/radioss_korvanA%2").arg(folder, padded(static_cast<qulonglong>(set) + 1, 3));
    case RST_CALCULIX: {
      const QString frd = folder + "/calculix_korvan.frd";
      return QFileInfo(frd).isFile() ? frd : folder + "/calculix_korvan.dat";
    }
    case RST_ELMER: {
      // Files only, as the log's reader takes them: a folder of one of the names holds no results.
      for (const char* n : {"/elmer_korvan.result", "/elmer_korvan.rst", "/case.result"}) {
        const QString p = folder + QLatin1String(n);
        if (QFileInfo(p).isFile()) return p;
      }
      // The first match in name order, so that the choice does not depend on the folder's
      // listing order.
      QDir dir(folder);
      const QStringList found =
          dir.entryList({"*.result", "*.rst", "*.ep"}, QDir::Files, QDir::Name);
      return found.isEmpty() ? QString() : dir.absoluteFilePath(found.first());
    }
    case RST_LAMMPS_DUMP:
      return folder + "/korvan_dump.lmps";
    default:
      throw std::runtime_error(
          "Error : Cannot determine the result file name based on the given result type " +
          std::to_string(static_cast<int>(format)) + ".");
  }
}

bool CResultHub::fileNameFor(const QString& folder, unsigned set, ResultFormat format,
                             kvCAE::eAnalysisType analysis, QString& name) const {
  try {
    name = buildRstFileName(folder, set, format, analysis);
    return true;
  } catch (const std::exception& e) {
    *mOut << e.what() << std::endl;
    return false;
  }
}

}  // namespace kvRst
