#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "CAEResultTables.h"
#include "ProjectObject.h"
#include "PropertyQuantity.h"
#include "PropertySelection.h"

namespace Fem {

class FemSolution;

/// The companion of a probe: a path, the "Type" item of a probe type and the probe labels.
class FemProbeHelper {
 public:
  explicit FemProbeHelper(Obj::ProjectObject* owner) : mOwner(owner) {}
  void setPath(const char* path) { mPath = path ? path : ""; }
  std::string getPath() const { return mPath; }
  static int getTypeIndexByProbeType(unsigned int type);
  static std::string getClassLabel(kvCAE::ProbeClassType type);
  void exportResult(const QString&) {}

 private:
  Obj::ProjectObject* mOwner;
  std::string mPath;
};

/// The base of the probes of a solution: one quantity summed over the mesh nodes of the
/// selected entities at one result set. The probe's evaluator collects the nodes, reads the
/// result through the result hub and reports back through `setOutputValue`.
class FemProbeObject : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* ScopingMethodEnums[];
  static const char* DefinedByEnums[];

  FemProbeObject();
  ~FemProbeObject() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemProbe"; }
  void refreshProperties(bool notify) override;
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override { return Obj::ProjectObject::StdReturn; }
  void notifyChange(const Obj::Property*) override {}
  /// Asks the result hub for the per-set values of the probe's log quantity; keeps nothing.
  virtual void loadGphEditorData(unsigned int solutionId);
  void loadGphEditorData() {}

  bool check_physics_vs_input() const;
  void setProbeType(kvCAE::ProbeType type) { mProbeType = type; }
  kvCAE::ProbeType getProbeType() const { return mProbeType; }
  kvCAE::ProbeClassType getProbeClass() const { return mProbeClass; }
  kvCAE::ProbeType setProbeTypeByInt(unsigned int index);
  kvCAE::ProbeType convertProbeTypeByInt(unsigned int index) const;
  void SetIsEvaluated(bool evaluated);
  bool IsEvaluated() const { return mEvaluated; }
  int getSolvedState() const;
  std::string getSolverProbeType() const;
  /// The nodal results the evaluator sums over the probe's nodes: the component itself, or for
  /// a total the three components, whose sums give the total as the magnitude of their vector
  /// (the nodal totals "RFT" and "RMT" are magnitudes, whose sum is no reaction). Empty for a
  /// probe without a type.
  std::vector<std::string> getSolverProbeComponents() const;
  unsigned int getResultSetNumber() const;
  std::string getResultTimeFreq() const;
  int getResultCueIndex() const { return 0; }
  bool hasValidScoping() const;
  int getScopingMethod() const { return ScopingMethod.get_value() == 0 ? 1 : 0; }
  void setScopingMethod(unsigned int, bool) {}
  /// Appends the ids of the mesh nodes on the selected faces, edges and vertices, each once
  /// and ascending; false when the scoping cannot be resolved.
  bool getNodeIdsByScoping(std::vector<unsigned int>& nodeIds) const;
  /// The value (in the unit system of the solution's deck) and the number of nodes it sums.
  void setOutputValue(double value, unsigned int count);
  void clearResult();
  void exportResult(const QString& path) { mHelper->exportResult(path); }
  FemProbeHelper* getHelper() const { return mHelper.get(); }

  Obj::PropertyEnumType ScopingMethod;
  Obj::PropertySelection Geometry;
  Obj::PropertyEnumType Type;
  Obj::PropertyEnumType ResultBy;
  Obj::PropertyInteger SetNumber;
  Obj::PropertyTime Time;
  Obj::PropertyFrequency Frequency;
  Obj::PropertyQuantity Value;
  Obj::PropertyInteger Nodes;

 protected:
  void announceProperties() const;
  void commonTail(const Obj::Property* property);
  /// The Time/Frequency visibility of "Result By" 1; false without a project.
  bool updateTimeVisibility();

  kvCAE::ProbeType mProbeType = kvCAE::ProbeUndefined;
  kvCAE::ProbeClassType mProbeClass = kvCAE::ProbeClassUndefined;
  bool mEvaluated = false;
  std::unique_ptr<FemProbeHelper> mHelper;
};

/// The reaction force of a structural solution on the selected entities: a component or the
/// total (the magnitude of the summed components).
class FemProbeReactionForce : public FemProbeObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* ReactionForceEnums[];
  FemProbeReactionForce();
  ~FemProbeReactionForce() override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override { FemProbeObject::resume(reader, path); }
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederProbeReactionForce"; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override {
    if (&other != this) FemProbeObject::deepCopy(other);
  }
  void save_jsonDB(Json::Value& value) override { FemProbeObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

/// The reaction moment: held and stored, refused by every check.
class FemProbeReactionMoment : public FemProbeObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* ReactionMomentEnums[];
  FemProbeReactionMoment();
  ~FemProbeReactionMoment() override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override { FemProbeObject::resume(reader, path); }
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederProbeReactionMoment"; }
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override {
    if (&other != this) FemProbeObject::deepCopy(other);
  }
  void save_jsonDB(Json::Value& value) override { FemProbeObject::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
};

}  // namespace Fem
