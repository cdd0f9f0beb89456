#pragma once

#include <QString>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "Fem/FemPropertyTypes.h"
#include "Fem/ScalarBarData.h"
#include "MeshEnums.h"
#include "Fem/RunModelChange.h"
#include "ProjectObject.h"
#include "PropertyCouple.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"

class KMESHMesh;
class KMDataMeshNode;

namespace kvMsh {
class FEDisplayMesh;
class KorvanMesh;
class MeshHypSettings;
}  // namespace kvMsh

namespace Fem {

class FemGeometryGroup;
class FemMeshGroupHelper;

/// The mesh of a FEM project: the mesher's global settings, the mesh controls as members, the
/// statistics of the generated mesh and the helper that runs the mesher and holds the meshes.
/// A change of what is displayed is told to the view by touching "PropFemMesh".
class FemMeshGroup : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* PhysicsPrefEnums[];
  static const char* MesherEnums[];
  static const char* AutoInflationEnums[];
  static const char* InflationOptionEnums[];
  static const char* InflationAlgorEnums[];
  static const char* CollisionAvoidanceEnums[];
  static const char* GrowthRateTypeEnums[];

  FemMeshGroup();
  ~FemMeshGroup() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  /// "ClassType", the flags, the values, the counts, "MemberIds" (the members' order), the
  /// common attributes, then the members nested.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// The values (the counts only of a meshed group) and the members: mesh controls and global
  /// mesh settings join in their stored order; objects of other classes are left out with a
  /// warning.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_change_before(const Obj::Property* property) override;
  /// A "Maximum Size" that is no number above zero is refused with an error, and the size held
  /// stays.
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemMeshGroup"; }
  void refreshProperties(bool all) override;
  void initPropertiesAfterCreation() override {}
  bool always_run() const override { return false; }
  int check_input() override;
  /// Reloads the mesh files of a meshed group, then lets every member finish its resume.
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  // --- meshing ---------------------------------------------------------------------------
  /// Meshes every active part in the project folder and takes over the result. Without a
  /// project folder nothing is written (an error instead).
  void run_global_mesh();
  /// Loads what the last run wrote into the mesh folder; false when the group kept its meshes.
  bool updateAfterMesh();
  /// The model changed in a way that puts the meshes out of date (the project outdates its mesh
  /// group): the mesher under way meshes the model as it was.
  void noteModelChanged() { mMeshChange.note(); }
  /// Loads the mesh files of `directory`. The group's meshes, counts and flags change only
  /// when everything read; otherwise the previous ones stay (with the message).
  void importFEMesh(const QString& directory);
  void clearGeneratedMesh();
  void removeGeneratedMesh(const std::vector<unsigned int>& partIds);
  void updateStatusByPartIds(const std::vector<unsigned int>& partIds);
  int updateObjectState();
  /// The input check of a group of meshing members (the mesh group, the mesh edits): Error when
  /// `ownError` or an unsuppressed member grades Error, else Undefined until every part is
  /// meshed, then the members' state.
  static int checkMembers(Obj::ProjectObject& owner, const Obj::PropertyCoupleArray& members, bool ownError,
                          bool allMeshed);
  /// Undefined, Obsolete or Error of the first unsuppressed member in that state, else Valid.
  static int membersState(Obj::ProjectObject& owner, const Obj::PropertyCoupleArray& members);
  void meshIfNeed();
  void CheckElement();

  // --- the members --------------------------------------------------------------------------
  /// Appends a mesh control (or the global mesh settings) and makes this group its owner.
  void addObject(Obj::ProjectObject* member);
  /// Whether an object of that class may be a member.
  static bool isMemberClass(const Obj::ProjectObject* object);
  /// A part removed from the project is no longer in the controls' selections: the controls
  /// that lose it show the entries left.
  void releaseObject(const Obj::ProjectObject& removed);
  /// The controls scoped to the part show its entities again, or no longer, after its
  /// suppression changed.
  void followPart(const Obj::ProjectObject& part);

  // --- metrics --------------------------------------------------------------------------------
  /// Fills the group's table with a histogram of the metric: one row per bin, the bin centre
  /// and, per element type, its count; every type is binned over the overall range.
  void fetchMetricsData(kvMsh::MeshDisplayStyle style, unsigned int bins);
  void fetchMetricsData(kvMsh::MeshDisplayStyle style, std::map<int, std::vector<double>>& values,
                        std::pair<double, double>& range);
  bool fetch_mesh_metrics(kvMsh::MeshDisplayStyle style, std::vector<int>& types, std::vector<double>& values,
                          std::pair<double, double>& range);
  Gui::vtkScalarBarData getScalarBarData() const;

  // --- settings for the mesher ----------------------------------------------------------------
  void getGlobalMeshSettings(kvMsh::MeshHypSettings& settings) const;
  int getElementOrderSetting() const { return Quadratic.get_value() ? 2 : 1; }
  kvMsh::MesherType getMesherType() const;
  int getUseAutoInflation() const;
  int getCollisionAvoidance() const;
  int getGrowthRateType() const;
  int getInflationAlgorithm() const { return InflationAlgorithm.get_value() == 1 ? 1 : 0; }
  /// Whether "Maximum Size" can be handed to the mesher: finite and above zero.
  bool hasValidMaximumSize() const;
  /// Says on the console that "Maximum Size" is no number above zero.
  void reportUnusableMaximumSize() const;

  // --- parts and meshed flags ------------------------------------------------------------------
  bool IsAllMeshed() const;
  /// The meshes hold their coordinates in the length unit they were made in: true when that is
  /// known and is not the session's any more, so that they would go into a deck at another size.
  bool meshesInAnotherLengthUnit() const;
  bool IsAnyMeshed() const;
  void setMeshedForAllParts(bool meshed);
  void setMeshedParts(const std::vector<unsigned int>& partIds, bool meshed);
  std::vector<unsigned int> getUnsuppressedParts() const;
  void getShapesByPartIds(const std::vector<unsigned int>& partIds, std::vector<TopoDS_Shape>& shapes) const;
  FemGeometryGroup* getGeometryGroup() const;

  // --- the generated meshes ---------------------------------------------------------------
  std::vector<unsigned int> getMeshedPartIds() const;
  void getMeshStatistics(const std::vector<unsigned int>& partIds, std::vector<unsigned int>& nodes,
                         std::vector<unsigned int>& volumes, std::vector<unsigned int>& faces,
                         std::vector<unsigned int>& lines, std::vector<unsigned int>& particles) const;
  kvMsh::KorvanMesh* getKorvanMesh(unsigned int partId) const;
  KMESHMesh* getKMeshByPartId(unsigned int partId) const;
  void getElemIdsBySubshapeIdx(unsigned int partId, kvMsh::kvShapeType type, unsigned int index,
                               std::vector<unsigned int>& ids) const;
  unsigned int getNodeIdIncremental(unsigned int partId) const;
  unsigned int getNearestNodeId(unsigned int partId, double x, double y, double z) const;
  bool getRigidBodyNode(unsigned int partId, unsigned int& nodeId, double& x, double& y, double& z) const;
  unsigned int getRigidBodyNodeId(unsigned int partId, bool own) const;
  /// Whether the solver mesh takes the part in under the structure type `topo`, and then in
  /// `span` the node ids it takes there past the highest id of the parts before it: its mesh's
  /// highest node id; a part without elements of its structure type's kind is left out. A mesh
  /// that takes a particle part in as its particles (`particles`: the OpenRadioss mesh) gives
  /// such a part the ids of its particles, and leaves it out when it has none.
  bool takesPartIn(unsigned int partId, kvMsh::MeshTopoType topo, bool particles, unsigned int& span) const;
  bool isPartMeshed(unsigned int partId) const;
  bool arePartsMeshed(const std::vector<unsigned int>& partIds) const;
  bool getDisplayFEMeshes(std::vector<unsigned int>& partIds, std::vector<kvMsh::FEDisplayMesh*>& meshes) const;
  unsigned int getDisplayElementsCount() const;
  void clearConsolidatedMesh();
  void exportMesh(const QString& path, const QString& format);
  void exportParticles(const QString& path, const QString& format);
  unsigned int runIPCMesher(const QString& directory, std::map<unsigned int, kvMsh::MeshHypSettings*>& settings);

  void setPath(const char* path) { mPath = path ? QString::fromUtf8(path) : QString(); }
  const QString& getPath() const { return mPath; }
  bool getIsMeshed() const { return mIsMeshed; }
  bool getIsQuadratic() const { return mIsQuadratic; }
  /// The length unit whose numbers the meshes hold, the one they were made in (none where not
  /// known).
  kvUnit::UnitType getMeshLengthUnit() const { return mMeshLengthUnit; }
  FemMeshGroupHelper* getHelper() const { return mHelper; }

  Obj::PropertyEnumType PhysicsPreference;
  Obj::PropertyBoolean Quadratic;
  Obj::PropertyLength MaximumSize;
  Obj::PropertyBoolean CheckMeshQuality;
  Obj::PropertyEnumType Mesher;
  Obj::PropertyBoolean MeshDefeaturing;
  Obj::PropertyFloatScientific DefeaturingSize;
  Obj::PropertyLength BoundingBoxDiagonal;
  Obj::PropertyArea AverageSurfaceArea;
  Obj::PropertyLength MinEdgeLength;
  Obj::PropertyFloatScientific AngleTolFacetOverlap;
  Obj::PropertyEnumType UseAutoInflation;
  Obj::PropertyEnumType InflationOption;
  Obj::PropertyFloatScientific TransitionRatio;
  Obj::PropertyFloatScientific MaximumLayers;
  Obj::PropertyFloatScientific GrowthRate;
  Obj::PropertyEnumType InflationAlgorithm;
  Obj::PropertyBoolean ViewAdvancedOptions;
  Obj::PropertyEnumType CollisionAvoidance;
  Obj::PropertyFloatScientific GapFactor;
  Obj::PropertyFloatScientific MaxHeightOverBase;
  Obj::PropertyEnumType GrowthRateType;
  Obj::PropertyAngle MaxAngle;
  Obj::PropertyFloatScientific FilletRatio;
  Obj::PropertyBoolean UsePostSmoothing;
  Obj::PropertyInteger SmoothingIterations;
  Obj::PropertyInteger Nodes;
  Obj::PropertyInteger Elements;
  Obj::PropertyInteger Particles;
  Obj::PropertyCoupleArray Member;
  PropertyFemMesh PropFemMesh;

 private:
  void updatePropertyVisibility();
  /// True, with the reason on the console, where the meshes are of another length unit than the
  /// session's: `what` ("mesh is") is not exported to the path.
  bool refusedInAnotherLengthUnit(const char* what, const QString& path) const;
  /// Takes over the counts and flags of what the helper holds after a successful import.
  bool takeOverImport(const QString& directory);
  /// Says on the console that the meshes of `directory` did not load, and `why` where known.
  void reportUnread(const QString& directory, const std::string& why);
  /// Registers the group's answers to the FEM project and its folders.
  static void fillHooks();

  bool mIsQuadratic = false;
  /// The length unit the meshes were made in (none where not known).
  kvUnit::UnitType mMeshLengthUnit = kvUnit::UNIT_NONE;
  /// The length unit the file gives the stored meshes, until the project is read (none where it
  /// names none: they were made in the file's own).
  kvUnit::UnitType mStoredMeshLengthUnit = kvUnit::UNIT_NONE;
  bool mIsMeshed = false;
  /// The maximum size held before the change under way.
  double mMaximumSizeBefore = 1.0;
  FemMeshGroupHelper* mHelper = nullptr;
  QString mPath;
  /// The member ids read from the file, in their stored order, until the project is read.
  std::vector<unsigned int> mStoredMembers;
  /// Whether the file marked the stored meshes out of date, until the project is read.
  bool mStoredObsolete = false;
  /// Whether the model changed while the mesher of a run of this group ran (until its files
  /// are read).
  RunModelChange mMeshChange;
};

}  // namespace Fem
