#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <QList>
#include <QString>

#include "CAEEnums.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/RunModelChange.h"
#include "ProjectObject.h"
#include "PropertyBoolean.h"
#include "PropertyCouple.h"
#include "PropertyInteger.h"
#include "ResultFormat.h"

namespace kvMsh {
class FEDisplayMesh;
}

namespace Md {

class MdSolutionHelper;

/// The solution of a molecular-dynamics project: it checks that the project is ready, has the
/// case collected and the LAMMPS input written, runs LAMMPS in the project folder, reads its
/// log back and keeps the solved state (41 once a log was read) on which its result objects
/// depend.
///
/// A solve goes on only while every step succeeds; a LAMMPS program that cannot be started
/// ends it before the folder is cleaned. A run that ends with status 0 but leaves no readable
/// log ends in state 1.
class MdSolution : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* VisualFileTypeEnums[];

  MdSolution();
  ~MdSolution() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdSolution"; }
  void refreshProperties(bool notify) override;
  void initPropertiesAfterCreation() override;
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  void solve();
  bool checkSanity();
  bool checkPrep7() { return checkSanity(); }
  bool checkPostp() { return false; }
  void prepareToSolve(kvCAE::eSolverType solver);
  /// Writes the LAMMPS input of the project's case into the folder (empty: the project
  /// folder) without running it.
  void exportLammpsScripts(const QString& folder);
  void updateAfterSolve();
  /// The model changed in a way that puts the solution's results out of date (the project
  /// outdates its solution): a LAMMPS run under way is then one of the model as it was.
  void noteModelChanged() { mRunChange.note(); }
  /// Reads "<folder>/log.lammps" of a LAMMPS run in that folder (which must exist) as this
  /// solution's results; the results are read from that folder afterwards. No folder is made
  /// and the project folder stays where it is.
  bool readResultFiles(const QString& folder);

  int getSolvedState() const { return mSolvedState; }
  bool isSolved() const { return mSolvedState == kvCAE::SOLVED_LAMMPS; }
  void SetSolvedState(int state);
  void resetSolvedState();
  int getResultFormatBySolvedState() const;
  QString getSolutionFolder() const;
  /// The folder the results are read from: the project folder, or the folder of a run that
  /// readResultFiles read.
  QString getResultFilesFolder() const;
  double getEndTime() const;
  unsigned getMeshGroupId() const;
  void clearCachedSolutionData();
  void setResultTableDirty();

  void loadGphEditorData(unsigned id);
  void loadGphEditorDataIfNeed();
  void resetGphEditorData();

  kvMsh::FEDisplayMesh* fetchResultInitialMesh();
  bool get_result_data(unsigned set, const std::string& name, double** values, std::size_t& size,
                       short& components, std::pair<double, double>& range);
  bool get_result_data(unsigned set, const std::string& name, double** values, std::size_t& size,
                       short& components);
  bool has_result_data(unsigned set, const std::string& name);
  void get_nodal_ids(unsigned** ids);
  /// A frame of a LAMMPS dump comes in with its atoms' positions in the model's length unit and
  /// their velocities in that unit per time unit of the run's style, as the model's lengths and
  /// velocities went out to LAMMPS.
  bool read_result_from_file(kvRst::ResultFormat format, const QString& path, unsigned set);
  bool readVisualFiles(unsigned id, kvCAE::eAnalysisType analysis, const QList<QString>& files);
  void get_xyz_new() {}
  void get_postp_mesh() {}
  void exportEntireResults(kvRst::ResultFormat, const QString&, const QString&) {}

  const std::string& getSolverTag() const { return mSolverTag; }
  void setSolverTag(const std::string& tag) { mSolverTag = tag; }
  bool tableLoaded() const { return mTableLoaded; }
  bool isResuming() const { return mResuming; }
  MdSolutionHelper* getHelper() const { return mHelper; }

  /// How the values of one log column reach the table. LAMMPS writes them in the units of
  /// the input's units style; `scale` times such a value is the value in the SI unit `siUnit`
  /// of the quantity `kind`, from which it goes into the column's unit. A scale of 0 keeps
  /// the value as it stands (counts, and every value of the reduced "lj" style).
  struct LogColumnScale {
    double scale = 0.0;
    kvUnit::kvQuantity kind = static_cast<kvUnit::kvQuantity>(0);
    kvUnit::UnitType siUnit = static_cast<kvUnit::UnitType>(1);
  };

  /// The columns of the LAMMPS log table for its headers: one quantity, unit, dependency and
  /// scale for every header, in their order. `unitsStyle` is the units code of the run (1 lj,
  /// 2 real, 3 metal, 4 si, 5 cgs, 6 electron, 7 micro, 8 nano); for lj and unknown codes the
  /// columns of dimensional quantities carry no unit (1), as reduced values have none.
  /// The units code (1 lj to 8 nano) of the "units" command that LAMMPS echoes into its log;
  /// 0 when the log at `path` holds none (or cannot be read).
  static int unitsStyleOfLog(const QString& path);
  /// The units code of the run that the results show: the style its log names, else the
  /// project's choice, in which the input was written; 0 without either.
  int runUnitsStyle() const;
  /// The dimension (2 or 3) of the run that the results show: the one its log names, else 3
  /// for a log that echoes its input, else the project's.
  int runDimension() const;
  /// The log of the run that the results show, or empty while another process's run works in
  /// the folder without having put one aside.
  QString runLogPath() const;

  /// `dimension` is that of the run: in two dimensions LAMMPS's "Volume" is the box's area.
  static void logColumns(const std::vector<std::string>& headers, int unitsStyle,
                         Fem::FemTableDataHelper::Quantities& quantities, Fem::FemTableDataHelper::Units& units,
                         Fem::FemTableDataHelper::Deps& deps, std::vector<LogColumnScale>& scales,
                         int dimension = 3);

  Obj::PropertyCoupleArray Member;
  Obj::PropertyBoolean OutputTimeLog;
  Obj::PropertyBoolean OutputIterationLog;
  Obj::PropertyInteger OutputFrequency;
  Obj::PropertyBoolean OutputVisual;
  Obj::PropertyEnumType VisualFileType;

 private:
  void hideVisualProperties();
  /// Refreshes the results' properties once a run's log has been read: the "Time" that picks a
  /// set takes the time unit of that run's units style.
  void refreshResultsForRun();
  void announceProperties();
  /// Takes the positions and velocities of the dump frame held as `set`, in the distance unit of
  /// the units style of the run whose dump is at `path`, into the model's length unit.
  void dumpFrameToModelLengths(const QString& path, unsigned set);

  int mSolvedState = 0;
  std::string mSolverTag;
  bool mTableLoaded = false;
  bool mResuming = false;
  QString mReadFolder;
  /// Whether the model changed while LAMMPS ran for this solution.
  Fem::RunModelChange mRunChange;
  MdSolutionHelper* mHelper = nullptr;
};

}  // namespace Md
