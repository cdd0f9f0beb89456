#pragma once

#include <QString>
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "ProjectObject.h"
#include "PropertyCouple.h"

namespace Geom {
class ShapeFeature;
}

namespace Fem {

/// The folder of a FEM project's parts (shape and triangle-mesh features): the ordered member
/// list, queries by part id, the parts' meshed flags, the geometry's bounding box, STL export
/// of surface-mesh parts and the members' storage nested in the group's own group.
///
/// The active parts, the ones the mesher meshes and the case holds, are the members that are
/// neither suppressed nor operands of another part ("IsChild").
class FemGeometryGroup : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  FemGeometryGroup();
  ~FemGeometryGroup() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  /// "ClassType", "MemberIds" (the order of the members), the common attributes, then the
  /// members that are no operand of another part, nested.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// Recreates the nested members (parts only: other classes are left outside the group with
  /// a warning); once the whole project is read, ExecuteAfterResume lists the members in their
  /// stored order, those saved elsewhere (operands) included.
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemGeometryGroup"; }
  void refreshProperties(bool all) override;
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void childChanged(Obj::ProjectObject* child) override;
  Obj::ProjectObjectExecReturn* execute() override;
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  // --- membership ------------------------------------------------------------------------
  void addObject(Obj::ProjectObject* object);
  void addObjects(const std::vector<Obj::ProjectObject*>& objects);
  bool hasGeometry() const { return !Member.get_values().empty(); }
  bool hasUnsuppressedGeom() const;
  /// Whether the member takes part in meshing and the case: unsuppressed and no operand.
  static bool isActivePart(const Obj::ProjectObject* member);

  // --- queries by part id ------------------------------------------------------------------
  Obj::ProjectObject* getShapeByPartId(unsigned int id) const;
  std::string getPartNameById(unsigned int id) const;
  bool getPartCenterById(unsigned int id, double& x, double& y, double& z) const;
  bool isRigidBody(unsigned int id) const;
  void getShapesByPartIds(const std::vector<unsigned int>& ids, std::vector<TopoDS_Shape>& shapes) const;

  // --- lists (member order) ----------------------------------------------------------------
  /// The unsuppressed members, operands included.
  void getUnsuppressedParts(std::vector<Obj::ProjectObject*>& parts) const;
  /// The active parts' ids.
  std::vector<unsigned int> getUnsuppressedPartIds() const;
  std::vector<unsigned int> getUnsuppressedUnChildPartIds() const { return getUnsuppressedPartIds(); }
  /// The active parts' ids and labels; true when there is at least one.
  bool getUnsuppressedPartIdNames(std::vector<unsigned int>& ids, std::vector<std::string>& names) const;
  std::vector<unsigned int> getUnmeshedPartIds() const;

  // --- meshed flags ------------------------------------------------------------------------
  bool IsAllMeshed() const;
  bool IsAnyMeshed() const;
  void setMeshedForAllParts(bool meshed);
  void setMeshedParts(const std::vector<unsigned int>& ids, bool meshed);
  void updateMeshGroupStatus();

  // --- bounding box ------------------------------------------------------------------------
  void recomputeBoundingBox();
  std::vector<double> getBoundingBox();
  double getBoundingBoxDiagonal();

  // --- solid parts ------------------------------------------------------------------------
  /// A new part beside a member shell part (its closed shell made an outward solid) or
  /// compound part (faces merged where they share a surface). A solid, another kind of shape, an
  /// open shell or a shell that bounds no valid solid makes no part (with a message); a
  /// geometry failure throws Viraz::ExceptionHandler with its message.
  void GenerateSolidShape(Geom::ShapeFeature* feature);

  // --- STL export --------------------------------------------------------------------------
  void exportSTLFile(const QString& directory, unsigned int id, const QString& fileName);
  void exportSTLFile(const QString& directory, const std::vector<unsigned int>& ids, const QString& fileName);

  Obj::PropertyCoupleArray Member;
  Obj::PropertyInteger RefreshShapes;

 private:
  Obj::ProjectObject* memberById(unsigned int id) const;
  bool prepareDirectory(const QString& directory) const;
  void writeStl(const QString& path, unsigned int id) const;

  /// The member ids read from the file, until the whole project is read.
  std::vector<unsigned int> mStoredMembers;
  double mBox[6] = {0, 0, 0, 1, 1, 1};
  bool mBoxValid = false;
};

}  // namespace Fem
