#pragma once

#include <QString>
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "ProjectObject.h"
#include "PropertyCouple.h"
#include "PropertyInteger.h"

namespace Md {

/// The folder of a molecular-dynamics project's parts: the ordered member list, queries by
/// part id, the parts' meshed and rigid flags, their shapes, centres of mass and STL export,
/// the mesh group's per-part status, and the members' storage nested in the group's own group.
class MdGeometryGroup : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  MdGeometryGroup();
  ~MdGeometryGroup() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdGeometryGroup"; }
  void refreshProperties(bool all) override;
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  Obj::ProjectObjectExecReturn* execute() override;
  std::vector<Obj::ProjectObject*> get_nested_objects() const override;

  // --- membership ------------------------------------------------------------------------------
  void addObject(Obj::ProjectObject* object);
  void addObjects(const std::vector<Obj::ProjectObject*>& objects);
  bool hasGeometry() const { return !Member.get_values().empty(); }
  bool hasUnsuppressedGeom() const;
  void getUnsuppressedParts(std::vector<Obj::ProjectObject*>& parts) const;
  std::vector<unsigned int> getUnsuppressedPartIds() const;
  bool getUnsuppressedPartIdNames(std::vector<unsigned int>& ids, std::vector<std::string>& names) const;
  std::string getPartNameById(unsigned int id) const;

  // --- meshed and rigid flags ------------------------------------------------------------------
  void setMeshedForAllParts(bool meshed);
  void setMeshedParts(const std::vector<unsigned int>& ids, bool meshed);
  std::vector<unsigned int> getUnmeshedPartIds() const;
  bool IsAllMeshed() const;
  bool IsAnyMeshed() const;
  bool isRigidBody(unsigned int id) const;

  // --- geometry of the parts -------------------------------------------------------------------
  /// The shapes of the shape-feature members with the given ids, in id-list order (the list is
  /// emptied first; ids without such a member add nothing).
  void getShapesByPartIds(const std::vector<unsigned int>& ids, std::vector<TopoDS_Shape>& shapes) const;
  /// The part's centre of mass; the origin (and false) for a part without a shape.
  bool getPartCenterById(unsigned int id, double& x, double& y, double& z) const;
  /// Writes the part's surface as an ASCII STL file, "Geom<id>.stl" in the directory unless a
  /// file name is given; the directory is made when missing. False when the directory cannot be
  /// made or the write failed, reported as an error naming the file and the reason; a part
  /// without a surface is warned about and writes no file.
  bool exportSTLFile(const QString& directory, unsigned int id, const QString& fileName);
  /// The same for each id: "Geom<id>.stl" without a file name; with one, the first part takes
  /// it and the others the name with their position (2, 3, ...) before the suffix. False when one
  /// of them fails so; the parts after it are still written.
  bool exportSTLFile(const QString& directory, const std::vector<unsigned int>& ids, const QString& fileName);

  void updateMeshGroupStatus();

  Obj::PropertyCoupleArray Member;
  Obj::PropertyInteger RefreshShapes;

 private:
  Obj::ProjectObject* memberById(unsigned int id) const;
  bool prepareDirectory(const QString& directory, const QString& fileName) const;
  enum class StlWrite { Written, NoSurface, Failed };
  /// Writes the part's file; a failed write is reported here, with its reason.
  StlWrite writeStl(const QString& path, unsigned int id) const;
};

}  // namespace Md
