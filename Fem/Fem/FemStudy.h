#pragma once

#include <map>
#include <string>
#include <vector>

#include "CAEEnums.h"
#include "ProjectObject.h"
#include "PropertyCouple.h"

namespace kvCAE {
class CAEEquation;
}

namespace Fem {

class FemStudyHelper;
class FemStudySettings;

/// The study of a FEM project: its settings (always the first member of a restored study),
/// its conditions and its additional solvers, in "Member". It answers the step, solver and
/// condition questions of the rest of the model and prepares the condition groups of the
/// solver mesh through its helper.
class FemStudy : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  FemStudy();
  ~FemStudy() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemStudy"; }
  void refreshProperties(bool notify) override;
  bool always_run() const override { return false; }
  int check_input() override;
  /// Drops an object that the project removes: from the selections and the links by id of the
  /// study's conditions, grading the study again when one lost it (they lose it without
  /// notification, and a condition left scoped to nothing must not leave the study counted as
  /// complete), and as the study's settings.
  void releaseObject(const Obj::ProjectObject& removed);
  /// The conditions scoped to the part show its entities again, or no longer, after its
  /// suppression changed.
  void followPart(const Obj::ProjectObject& part);
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  FemStudySettings* getSettings() const { return mSettings; }
  /// Appends the settings to "Member", makes the study their parent and links them.
  void setSettings(FemStudySettings* settings);
  FemStudyHelper* getHelper() const { return mHelper; }

  // --- settings queries --------------------------------------------------------------------
  std::vector<double> getEndTimes() const;
  double getEndTime(unsigned step) const;
  double getCurrentEndTime() const;
  int getCurrentStep() const;
  int getNumberOfSteps() const;
  double findClosedEndTime(double time) const;
  int findClosedResultSet(double time) const;
  void resetSteps();
  bool getSolverType(kvCAE::eSolverType& type) const;
  int getCfdSolver() const;
  bool isCompressible() const;
  bool isElmerSolver() const;

  // --- conditions ------------------------------------------------------------------------------
  void updateEndTimesForBCs(const std::vector<double>& endTimes);
  void setEndTimeForBCs(int step, double time);
  std::vector<Obj::ProjectObject*> getUnsuppressedBCObjects() const;
  std::vector<Obj::ProjectObject*> getBodyCObjects() const;
  std::vector<Obj::ProjectObject*> getUnsuppressedBodyCObjects() const;
  std::vector<Obj::ProjectObject*> getUnsuppressedSourceObjects() const;
  double getInitialTemperatureValue() const;
  /// The initial temperature the given parts all start from: for each part the last initial
  /// temperature (by id, the decks' order) on its body or on all bodies. Where they start from
  /// different ones, or none covers one of them, the study's initial temperature above.
  double getInitialTemperatureValue(const std::vector<unsigned int>& parts) const;
  /// The lowest and highest of the initial temperatures the unsuppressed parts start from, each
  /// part's found as above; false, the two left as they are, without parts or where one of them
  /// has none.
  bool getInitialTemperatureRange(double& lowest, double& highest) const;
  bool hasICObject(int type) const;
  /// As hasICObject, of the initial conditions that the case takes: none suppressed or on
  /// suppressed parts alone.
  bool hasUnsuppressedICObject(int type) const;
  bool hasGravitationalLoading() const;
  int getNumRigidBodyNodes() const;
  bool HasFieldFreeStream() const;
  /// The Elmer equations of the unsuppressed additional solvers, keyed by object id; the map
  /// owns them (old entries are deleted first).
  bool getEquations(std::map<unsigned, kvCAE::CAEEquation*>& equations);

  // --- condition groups of the solver mesh -------------------------------------------------------
  // Each answers false when the setup failed: a solve then does not go on.
  bool clearGroups();
  bool setupBCMesh(kvCAE::eSolverType solver);
  /// The solver whose deck the condition groups were last set up for (setupBCMesh); false
  /// before any setup.
  bool getGroupsSolver(kvCAE::eSolverType& solver) const;
  bool setupBodyCMesh(kvCAE::eSolverType solver);
  bool setupICMesh();

  void SaveJsonFile(void*) {}
  void RestoreJsonFile(void*) {}
  void write(const char*) {}

  Obj::PropertyCoupleArray Member;

 private:
  /// Of the given parts, those that an initial temperature covers, each with the value of the
  /// last one (by id) on its body or on all bodies.
  std::map<unsigned int, double> partStartTemperatures(const std::vector<unsigned int>& parts) const;

  FemStudySettings* mSettings = nullptr;
  FemStudyHelper* mHelper = nullptr;
  bool mGroupsSet = false;
  kvCAE::eSolverType mGroupsSolver = kvCAE::SOLVER_UNDEFINED;
};

}  // namespace Fem
