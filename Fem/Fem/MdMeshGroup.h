#pragma once

#include <string>
#include <vector>

#include <QString>

#include "Fem/RunModelChange.h"
#include "ProjectObject.h"
#include "PropertyCouple.h"
#include "PropertyInteger.h"
#include "kvUnitTypes.h"

namespace kvMsh {
class FEDisplayMesh;
class KorvanMesh;
class MeshComponents;
class MeshHypSettings;
}  // namespace kvMsh

namespace Md {

class MdMeshGroupHelper;

/// The mesh group of a molecular-dynamics project: the meshes of the parts of the MD geometry
/// group, their statistics, the per-part meshed flags kept in step with them, and the mesher
/// run that meshes the unmeshed parts in the project folder. Its members are the meshing
/// controls, among them the MD mesh settings.
class MdMeshGroup : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  MdMeshGroup();
  ~MdMeshGroup() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdMeshGroup"; }
  void refreshProperties(bool notify) override;
  void initPropertiesAfterCreation() override {}
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  /// A change of length unit puts a made mesh out of date: its coordinates are numbers of the
  /// unit it was made in.
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  // --- meshing and status ---------------------------------------------------------------------
  /// Meshes the unmeshed parts in the project folder; the run's code (see the helper).
  unsigned int run_global_mesh();
  bool meshIfNeed();
  int updateObjectState();
  void updateStatusByPartIds(const std::vector<unsigned int>& ids);
  /// Loads the meshes of the mesh folder; false when the files did not read and the group kept
  /// its meshes.
  bool updateAfterMesh();
  /// The model changed in a way that puts the meshes out of date (the project outdates its mesh
  /// group): the mesher under way meshes the model as it was.
  void noteModelChanged() { mMeshChange.note(); }
  /// A change of the model put the meshes of every part out of date (the project outdates the
  /// group): they stay so, whatever a check finds, until a run meshes the parts again.
  void markOutOfDate();
  bool isOutOfDate() const { return mOutOfDate; }
  /// As `updateAfterMesh` for the folder.
  bool importFEMesh(const QString& folder);
  void clearGeneratedMesh();
  void removeGeneratedMesh(const std::vector<unsigned int>& ids);
  /// Called for every object the project removes: the mesh of a removed part, or every mesh once
  /// the geometry group goes, is dropped with its counts; a group left with no mesh is no longer
  /// meshed.
  void releaseObject(const Obj::ProjectObject& removed);
  void CheckElement() {}

  // --- the parts of the geometry group --------------------------------------------------------
  bool IsAllMeshed() const;
  bool IsAnyMeshed() const;
  std::vector<unsigned int> getUnsuppressedParts() const;
  /// The unsuppressed parts whose meshed flag is clear.
  std::vector<unsigned int> getUnmeshedPartIds() const;
  void setMeshedForAllParts(bool flag);
  void setMeshedParts(const std::vector<unsigned int>& ids, bool flag);

  // --- the meshes -----------------------------------------------------------------------------
  bool isPartMeshed(unsigned int id) const;
  bool arePartsMeshed(const std::vector<unsigned int>& ids) const;
  std::vector<unsigned int> getMeshedPartIds() const;
  kvMsh::KorvanMesh* getKorvanMesh(unsigned int id) const;
  /// The consolidated display mesh of all parts, or null.
  kvMsh::FEDisplayMesh* getConsolidatedDisplayMesh() const;
  void clearConsolidatedMesh();
  unsigned int getRigidBodyNodeId(unsigned int id, bool single) const;
  void getRigidBodyNode(unsigned int id, unsigned int& nodeId, double& x, double& y, double& z) const;
  void exportMesh(const QString& file, const QString& format);

  // --- settings -------------------------------------------------------------------------------
  void getGlobalMeshSettings(kvMsh::MeshHypSettings& settings) const;
  int getElementOrderSetting() const;
  Obj::ProjectObject* getMeshSettingsObject() const;

  void setPath(const QString& path) { mPath = path; }
  const QString& getPath() const { return mPath; }
  bool isMeshed() const { return mMeshed; }
  bool isQuadratic() const { return mQuadratic; }
  MdMeshGroupHelper* getHelper() const { return mHelper; }
  kvMsh::MeshComponents* getMeshComponents() const;

  Obj::PropertyInteger Nodes;
  Obj::PropertyInteger Volumes;
  Obj::PropertyInteger ExteriorFaces;
  Obj::PropertyInteger ExteriorEdges;
  Obj::PropertyCoupleArray Member;

 private:
  /// After an import: the parts of `ids` with a mesh are meshed, the others (said on the console)
  /// not; the is-meshed flag follows.
  void markPartsByTheirMeshes(const std::vector<unsigned int>& ids, const QString& folder);
  void setStatistics(long nodes, long volumes, long faces, long edges, bool notify);

  bool mQuadratic = false;
  bool mMeshed = false;
  MdMeshGroupHelper* mHelper = nullptr;
  QString mPath;
  /// Whether the model changed while the mesher of a run of this group ran (until its files are
  /// read).
  Fem::RunModelChange mMeshChange;
  /// The meshes are of the model as it was before a change.
  bool mOutOfDate = false;
  /// The session's length unit, followed across unit changes.
  kvUnit::UnitType mLengthUnit = kvUnit::UNIT_NONE;
  /// The length unit the meshes held were made in (their numbers are of it).
  kvUnit::UnitType mMeshLengthUnit = kvUnit::UNIT_NONE;
};

}  // namespace Md
