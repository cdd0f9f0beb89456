#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QList>

#include <QString>
#include <QStringList>

#include "CAEEnums.h"
#include "ResultFormat.h"
#include "Fem/FemPropertyTypes.h"
#include "Fem/RunModelChange.h"
#include "ProjectObject.h"
#include "PropertyBoolean.h"
#include "PropertyCouple.h"
#include "PropertyInteger.h"

namespace kvGph {
class EditorCoreTable;
}

namespace Fem {

class FemMaterialChecker;
class FemSolutionHelper;
class FemStudySettings;

/// The solution of a FEM project: the output controls of a run, the solve of the project's
/// study, the solved state of the last run (restored on reopening), and its result and probe
/// objects as members.
///
/// A solve goes on only while every step succeeds: a solver that cannot be started, a failed
/// preparation of the condition meshes, a deck or mesh that is not written all end it with an
/// error before anything runs; a solver program is checked before the folder is cleaned, so a
/// solve that cannot run changes no file, result or state. A second solve is refused while a
/// solver runs.
class FemSolution : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* VisualFileTypeEnums[];

  FemSolution();
  ~FemSolution() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemSolution"; }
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
  bool checkPrep7();
  bool checkPostp() { return false; }
  /// False, with the reason on the console, when the meshes cannot be prepared for the solver.
  bool prepareToSolve(kvCAE::eSolverType type);
  void updateAfterSolve(kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis, bool flag);
  /// The model changed in a way that puts the solution's results out of date (the project
  /// outdates its solution): the run of a solver under way is then one of the model as it was.
  void noteModelChanged() { mRunChange.note(); }
  /// After updateAfterSolve: why the run's result file does not read (said on the console), or
  /// empty when it reads or there is none.
  const std::string& unreadAfterSolve() const { return mUnreadAfterSolve; }
  /// Reads the log of a run in `folder` (which must exist) as that of this solution's last
  /// run; the project folder stays where it is.
  bool readResultFiles(const QString& folder);

  void SetSolvedState(int state);
  int getSolvedState() const { return static_cast<int>(mSolvedState); }
  /// The solved state of the last run whose results the solution may still read (0 none): it
  /// outlives the clearing of the state by a change of units or the model.
  int getRunSolvedState() const { return static_cast<int>(mRunSolvedState); }
  void resetSolvedState();
  /// Whether the mesh the mesh group shows is no longer the one the results were solved on
  /// (meshed again since, or of a part moved): their values belong to other nodes. False where
  /// that mesh is not known (results read from a folder).
  bool solvedOnAnotherMesh() const;
  /// The solver's node id of each node of that mesh as the deck of the run numbered them
  /// (shownMeshSolverNodeIds when the deck was written); empty where not known.
  const std::vector<unsigned>& solvedNodeIds() const { return mSolvedNodeIds; }
  bool isSolved() const;
  static bool isSolvedState(int state);
  bool isStructrualSolution() const;
  void clearCachedSolutionData();
  QString getSolutionFolder() const;
  bool IsTransientAnalysis() const;
  int getAnalysisType() const;
  unsigned getMeshGroupId() const;
  void updatePropertyVisibility();

  // --- decks on request (an empty folder is the project folder), results -------------------
  bool exportFrontISTRScripts(const QString& folder);
  bool exportApdlScripts(const QString& folder);
  bool exportMFEMScripts(const QString& folder);
  bool exportPalaceScripts(const QString& folder);
  bool exportNgSolveScripts(const QString& folder);
  bool exportSu2SolverScripts(const QString& folder);
  bool exportCodeAsterSolverScripts(const QString& folder);
  bool exportCalculiXSolverScripts(const QString& folder);
  bool exportElmerSolverScripts(const QString& folder);
  bool exportOpenFoamSolverScripts(const QString& folder);
  bool exportOpenRadiossScripts(const QString& folder);
  bool exportLsDynaScripts(const QString& folder);
  bool exportNastranScripts(const char* folder, const char* fileName);
  bool exportAbaqusScripts(const char* folder, const char* fileName);
  /// The deck of the study's own solver.
  bool exportInputScripts(const QString& folder);
  bool read_result_from_file(kvRst::ResultFormat format, const QString& path, unsigned set);
  bool readVisualFiles(unsigned id, kvCAE::eAnalysisType analysis, const QList<QString>& files);
  bool get_result_data(unsigned set, const std::string& name, double** values, std::size_t& size, short& components);
  bool has_result_data(unsigned set, const std::string& name);
  void get_nodal_ids(unsigned** ids);
  int getResultFormatBySolvedState() const;
  /// The format of the result files of the run the solution holds (0 none): that of its solved
  /// state, kept through a change of units or the model, which clear that state.
  int getRunResultFormat() const;
  int getVisualFileType() const;
  QString getResultFilesFolder() const;
  /// Whether a run of another process writes into the folder of the run's files now (what is
  /// there then is no outcome of this run, or not a whole one): said on the console as the reason
  /// why `what` reads nothing there.
  bool refusedWhileAnotherProcessWrites(const char* what) const;
  bool exportEntireResults(kvRst::ResultFormat format, const QString& folder, const QString& baseName);

  // --- the tables of the run --------------------------------------------------------------
  void loadGphEditorDataIfNeed();
  void loadGphEditorData(unsigned id, bool frequency);
  void loadGphEditorData_Su2(unsigned id);
  void loadGphEditorData_Modal(unsigned id);
  void loadGphEditorData_EM(unsigned id);
  void loadGphEditorData_Radioss(unsigned id);
  void resetGphEditorData();
  void setResultTableDirty();

  const std::string& getSolverTag() const { return mSolverTag; }
  void setSolverTag(const std::string& tag) { mSolverTag = tag; }
  bool tablesLoaded() const { return mTablesLoaded; }
  /// The unit system of the case the last deck was written in (0 unknown).
  int getDeckUnitSystem() const { return mDeckUnitSystem; }
  /// Records the unit system the results were solved in (a case that was solved elsewhere).
  void setDeckUnitSystem(int system) { mDeckUnitSystem = system; }
  FemSolutionHelper* getHelper() const { return mHelper; }

  Obj::PropertyCoupleArray Member;
  Obj::PropertyBoolean OutputTimeLog;
  Obj::PropertyBoolean OutputIterationLog;
  Obj::PropertyInteger OutputFrequency;
  Obj::PropertyBoolean OutputVisual;
  Obj::PropertyEnumType VisualFileType;
  PropertyFemMesh PropSolutionMesh;
  Obj::PropertyBoolean MonitorTransientResults;
  Obj::PropertyBoolean ThicknessResults;
  Obj::PropertyBoolean FLDResults;
  Obj::PropertyBoolean HandleNegativeVolume;

 private:
  /// While a solver runs, decks and result files of the study are not touched: true, with
  /// the reason on the console.
  static bool refusedWhileRunning();
  /// The solver the study settings pick; false, with the reason on the console, when they
  /// pick none (as "Program Controlled" does for a physics without a default solver).
  static bool solverOf(const FemStudySettings& settings, kvCAE::eSolverType& type);
  void storeTable(const kvGph::EditorCoreTable& table);
  /// Writes one deck on request: the study's conditions go into the part meshes for the
  /// solver and the case is collected first, as for a solve. `names`: the files it writes that
  /// the study folder's cleaning does not know, put aside with the others while it writes.
  bool exportDeck(const QString& folder, kvCAE::eSolverType type, const char* activeTag, const char* name,
                  const std::function<bool(const QString&)>& generate, const QStringList& names = {});
  /// Reads the log that belongs to the solved state; false when it does not read.
  bool readLogOfState(const QString& folder);
  /// The same for the log that belongs to `state`.
  bool readLogOfState(const QString& folder, unsigned state);
  /// Reads the log of the solver of the tag in the folder into the hub: the solved state it
  /// gives (1 when it does not read), or -1 when the state stays as it is.
  int stateOfLog(const std::string& tag, const QString& folder, int physics, int analysis);
  /// After the log of a CalculiX run in the folder has read: reads the first set it gives from
  /// the folder's result file, and when that does not read, the last. 0 when one reads or there
  /// is no result file, else the first set.
  unsigned firstSetUnread(const QString& folder, kvCAE::eAnalysisType analysis);
  /// The same for the result files of the other solvers, after the log of a run of the solved
  /// state has read: the first result file that is there and holds none of the run's first and
  /// last sets; empty when one of them reads, or when there is no result file of them.
  QString resultFileUnread(const QString& folder, int state, kvCAE::eAnalysisType analysis);
  /// Writes the deck of the solver of the type into the folder; false, with the writer's reason
  /// on the console, when it is refused. Types whose decks are written on request only write
  /// nothing and give true.
  bool writeDeck(kvCAE::eSolverType type, const QString& folder);
  /// Runs the solver of the type on the written folder; its state follows through
  /// updateAfterSolve.
  void runSolver(kvCAE::eSolverType type, const QString& folder);
  /// After the solved state changed from `before`: takes the print of the mesh of results that
  /// go out of date where none is held.
  void keepSolvedMesh(unsigned before);

  unsigned mSolvedState = 0;
  unsigned mRunSolvedState = 0;
  std::string mSolverTag;
  /// The folder of the run readResultFiles read, whose result files are read from there on;
  /// empty for a run in the project folder.
  QString mReadFolder;
  std::string mUnreadAfterSolve;
  bool mTablesLoaded = false;
  bool mResuming = false;
  /// Whether a switch of the session's units emptied the hub of the run's results, its list of
  /// sets with them, since the run's log was last read.
  bool mSetsDroppedBySwitch = false;
  /// Whether the model changed while a solver of this solution ran.
  RunModelChange mRunChange;
  /// The print of the mesh the results were solved on (shownMeshPrint), 0 where not known:
  /// taken when a deck is written for a run, and for results that were solved before this
  /// session (a reopened project) when they go out of date, while the mesh is still theirs.
  std::uint64_t mSolvedMesh = 0;
  /// The node ids of solvedNodeIds. Taken with the deck: a deck of another solver written since
  /// (which may leave other parts out of its mesh) numbers the nodes otherwise.
  std::vector<unsigned> mSolvedNodeIds;
  int mDeckUnitSystem = 0;
  FemSolutionHelper* mHelper = nullptr;
  FemMaterialChecker* mChecker = nullptr;
};

}  // namespace Fem
