#pragma once

#include <QString>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "Fem/ScalarBarData.h"
#include "MeshEnums.h"
#include "ProjectObject.h"
#include "PropertyCouple.h"

class KMESHMesh;

namespace kvMsh {
class FEDisplayMesh;
class KorvanMesh;
class MeshHypSettings;
}  // namespace kvMsh

namespace Fem {

class FemGeometryGroup;

/// A group of mesh members that presents itself like a mesh group: its state follows the
/// members and the parts' meshed flags. It edits no mesh and runs no mesher; the operations
/// that would generate, import, export or show meshes do nothing.
class FemMeshEdit : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  FemMeshEdit();
  ~FemMeshEdit() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// The members: mesh controls and global mesh settings, in their stored order; objects of
  /// other classes are left out with a warning.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemMeshGroup"; }
  void refreshProperties(bool all) override;
  void initPropertiesAfterCreation() override {}
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  void addObject(Obj::ProjectObject* member);
  /// A part removed from the project is no longer in the members' selections: the members that
  /// lose it show the entries left, and the group's check follows them.
  void releaseObject(const Obj::ProjectObject& removed);
  /// The members scoped to the part show its entities again, or no longer, after its
  /// suppression changed.
  void followPart(const Obj::ProjectObject& part);

  bool IsAllMeshed() const;
  bool IsAnyMeshed() const;
  void setMeshedForAllParts(bool meshed);
  void clearGeneratedMesh();
  void setMeshedParts(const std::vector<unsigned int>& partIds, bool meshed);
  void removeGeneratedMesh(const std::vector<unsigned int>& partIds);
  std::vector<unsigned int> getUnsuppressedParts() const;
  void getShapesByPartIds(const std::vector<unsigned int>& partIds, std::vector<TopoDS_Shape>& shapes) const;

  void updateStatusByPartIds(const std::vector<unsigned int>& partIds);
  int updateObjectState();
  int getElementOrderSetting() const { return 1; }
  void getGlobalMeshSettings(kvMsh::MeshHypSettings&) const {}
  void setPath(const char* path) { mPath = path ? QString::fromUtf8(path) : QString(); }
  const QString& getPath() const { return mPath; }
  void updateAfterMesh();
  Gui::vtkScalarBarData updateScalarBarData() const;
  void run_global_mesh();
  void meshIfNeed();
  void CheckElement();
  std::vector<unsigned int> getMeshedPartIds() const { return {}; }
  void importFEMesh(const QString&) {}
  void exportMesh(const QString&, const QString&) {}
  void exportParticles(const QString&, const QString&) {}
  void clearConsolidatedMesh() {}
  void getMeshStatistics(const std::vector<unsigned int>&, std::vector<unsigned int>&, std::vector<unsigned int>&,
                         std::vector<unsigned int>&, std::vector<unsigned int>&, std::vector<unsigned int>&) const {}
  void getDisplayFEMeshes(std::vector<unsigned int>&, std::vector<kvMsh::FEDisplayMesh*>&) const {}
  kvMsh::KorvanMesh* getKorvanMesh(unsigned int) const { return nullptr; }
  kvMsh::KorvanMesh* getKMeshByPartId(unsigned int) const { return nullptr; }
  void getElemIdsBySubshapeIdx(unsigned int, kvMsh::kvShapeType, unsigned int, std::vector<unsigned int>&) const {}
  unsigned int getNodeIdIncremental(unsigned int) const { return 0; }
  bool getIsMeshed() const { return mIsMeshed; }

  Obj::PropertyCoupleArray Member;

 private:
  FemGeometryGroup* getGeometryGroup() const;

  bool mIsMeshed = false;
  QString mPath;
  std::vector<unsigned int> mStoredMembers;
};

}  // namespace Fem
