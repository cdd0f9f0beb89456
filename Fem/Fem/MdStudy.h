#pragma once

#include <map>
#include <string>
#include <vector>

#include "CAEEnums.h"
#include "CAETypes.h"
#include "ProjectObject.h"
#include "PropertyCouple.h"

namespace kvCAE {
class CAEEquation;
}

namespace Md {

class MdStudy;
class MdStudySettings;

/// The condition lists and the condition-mesh set-up of a molecular-dynamics study. LAMMPS
/// takes its conditions from the case, not from the mesh: the lists are empty and only the
/// mesh hub's body- and initial-condition lists are emptied before a solve.
class MdStudyHelper {
 public:
  explicit MdStudyHelper(MdStudy* study) : mStudy(study) {}

  std::vector<Obj::ProjectObject*> getBCObjects() const { return {}; }
  std::vector<Obj::ProjectObject*> getBodyCObjects() const { return {}; }
  std::vector<Obj::ProjectObject*> getSourceObjects() const { return {}; }
  std::vector<Obj::ProjectObject*> getICObjects() const { return {}; }
  std::vector<Obj::ProjectObject*> getUnsuppressedBCObjects() const { return {}; }
  std::vector<Obj::ProjectObject*> getUnsuppressedBodyCObjects() const { return {}; }
  std::vector<Obj::ProjectObject*> getUnsuppressedSourceObjects() const { return {}; }
  void setupBCMesh(kvCAE::eSolverType solver);
  void setupBodyCMesh();
  void setupICMesh();
  static bool hasAmplitudeOutput(kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis, bool flag);

 private:
  MdStudy* mStudy;
};

/// The study of a molecular-dynamics project: its settings (restored first, whatever their
/// place in the file) and its conditions, in "Member". It answers the step and pair-style
/// questions of the case collection, the conditions and the results by asking its settings,
/// and takes its state from its children.
class MdStudy : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  MdStudy();
  ~MdStudy() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdStudy"; }
  void refreshProperties(bool notify) override;
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  MdStudySettings* getSettings() const { return mSettings; }
  /// Forgets an object that the project removes when it is the study's settings: the pointer
  /// would outlive the object. (Settings only taken out of the member list stay the study's.)
  /// A part removed is no longer in the conditions' selections: those that lose it show the
  /// entries left, and the study checks its members again (a condition left scoped to nothing
  /// is no longer valid).
  void releaseObject(const Obj::ProjectObject& removed);
  /// The conditions scoped to the part show its entities again, or no longer, after its
  /// suppression changed.
  void followPart(const Obj::ProjectObject& part);
  /// Appends the settings to "Member", makes the study their parent and links them.
  void setSettings(MdStudySettings* settings);
  /// Appends a condition to "Member" and makes the study its parent (a null object is ignored).
  void addMember(Obj::ProjectObject* object);
  MdStudyHelper* getHelper() const { return mHelper; }

  // --- settings queries (neutral answers without settings) ------------------------------------
  std::vector<double> getEndTimes() const;
  double getEndTime(unsigned int step) const;
  double getCurrentEndTime() const;
  unsigned int getNumberOfSteps() const;
  unsigned int getCurrentStep() const;
  double findClosedEndTime(double time) const;
  unsigned int findClosedResultSet(double time) const;
  bool getSolverType(kvCAE::eSolverType& solver) const;
  int getPairStyle() const;
  void resetSteps();

  // --- conditions ------------------------------------------------------------------------------
  std::vector<Obj::ProjectObject*> getUnsuppressedBCObjects() const { return mHelper->getUnsuppressedBCObjects(); }
  std::vector<Obj::ProjectObject*> getUnsuppressedBodyCObjects() const {
    return mHelper->getUnsuppressedBodyCObjects();
  }
  std::vector<Obj::ProjectObject*> getBodyCObjects() const { return mHelper->getBodyCObjects(); }
  std::vector<Obj::ProjectObject*> getUnsuppressedSourceObjects() const {
    return mHelper->getUnsuppressedSourceObjects();
  }
  void setupBCMesh(kvCAE::eSolverType solver) { mHelper->setupBCMesh(solver); }
  void setupBodyCMesh() { mHelper->setupBodyCMesh(); }
  void setupICMesh() { mHelper->setupICMesh(); }
  /// Deletes the map's equations and empties it: a molecular-dynamics study has none.
  bool getEquations(std::map<unsigned int, kvCAE::CAEEquation*>& equations);
  bool hasICObject(kvCAE::BCType) const { return false; }
  double getInitialTemperatureValue() const { return 0.0; }
  void updateEndTimesForBCs(const std::vector<double>&) {}
  void setEndTimeForBCs(int, double) {}
  void SaveJsonFile(void*) {}
  void RestoreJsonFile(void*) {}
  void SaveJson(void*) {}
  void RestoreJson(void*) {}
  void write(const char*) {}

  Obj::PropertyCoupleArray Member;

 private:
  MdStudySettings* mSettings = nullptr;
  MdStudyHelper* mHelper = nullptr;
};

}  // namespace Md
