#pragma once

#include <string>
#include <vector>

#include <QString>

#include "Mesh/PropertyMeshKernel.h"
#include "PropertyAdvEnum.h"
#include "PropertyCouple.h"
#include "PropertyInteger.h"
#include "TopologyFeature.h"
#include "kvUnitTypes.h"

namespace Mesh {

/// The project object of one triangle mesh, held in "Mesh Data". Its placement "Spatial
/// Parameters" and the mesh's placement stay equal. The mesh is stored beside the project
/// file as "SHAPE/Geom<id>.stl": a binary STL of the unplaced points, read back under the
/// stored placement, so a reopened feature is the feature that was saved.
class MeshFeature : public Obj::TopologyFeature {
  KV_PROPERTY_HEADER()

 public:
  static const char* TopologyEnums[];

  MeshFeature();
  ~MeshFeature() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// The triangles and the placement go over to the new length unit, so the part keeps its size
  /// and place; the mesh groups judge their own meshes.
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  const char* get_viewfeeder_name() const override { return "MeshGui::ViewFeederMeshFeature"; }
  int check_input() override { return 0; }
  void deepCopy(const Obj::ProjectObject& other) override;
  Obj::ProjectObjectExecReturn* execute() override;

  /// The placed mesh as ASCII STL named after the feature's label; the writer's exceptions pass.
  void exportSTLFile(const QString& path);
  /// Loads a mesh file into "Mesh Data" and makes the path the "Source"; a file that cannot be
  /// read, that holds several parts or that yields no triangle changes nothing (false).
  bool importSTLFile(const QString& path);
  /// The mesh topology kind: 6 for "3D STL", 12 for "Shell STL", 0 otherwise.
  int getStructureType() const;
  /// The placed bounding box: minimum x, y, z, maximum x, y, z.
  std::vector<double> getBoundingBox() const;
  void getCenter(double& x, double& y, double& z) const;
  void getMemberIds(std::vector<unsigned int>& ids) const;
  void checkGeometry();
  /// The ids and labels of the objects of the first material project.
  static void get_materials(std::vector<unsigned int>& ids, std::vector<std::string>& names);
  /// The stored mesh file of this feature in a shape folder, or empty without a folder.
  std::string storedMeshPath(const std::string& shapeFolder) const;

  PropertyMeshKernel Mesh;
  Obj::PropertyAdvEnum Material;
  Obj::PropertyEnumType StructureType;

 private:
  /// Reads the stored mesh under the present placement; reports a failure on the console.
  void reloadStoredMesh(const std::string& file);
  /// The stored mesh that was there when the project was opened but could not be read then;
  /// empty when it was read or there was none.
  std::string mUnreadMeshFile;
  /// The copy of that file the last save elsewhere made, which holds the mesh once the file
  /// itself is gone (its project moved or removed); empty when none was made.
  std::string mUnreadMeshCopy;
  /// The length unit the triangles and the placement are numbers of: the session's.
  kvUnit::UnitType mLengthUnit = kvUnit::UNIT_NONE;
  bool mConvertingUnits = false;
};

/// The curvature of the points of a mesh feature.
class Curvature : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  Curvature();
  ~Curvature() override;

  const char* get_viewfeeder_name() const override { return "MeshGui::ViewFeederMeshCurvature"; }
  bool always_run() const override;
  Obj::ProjectObjectExecReturn* execute() override;

  Obj::PropertyCouple Source;
  PropertyCurvatureList CurvInfo;
};

/// The mesh module's types: the mesh property, the mesh and the mesh feature.
void initMesh();

}  // namespace Mesh
