#pragma once

#include "ProjectObject.h"
#include "PropertyBoolean.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"

namespace Md {

/// The global meshing controls of a molecular-dynamics model (size, order, optimisation,
/// fineness and, for a user-defined fineness, growth rate and segment counts), kept as a member
/// of the mesh group. A change of a control drops the group's generated mesh and makes the mesh
/// group and the solution out of date.
class MdMeshSettings : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* FinenessEnums[];
  static const Obj::PropertyDecimalRange::Constraints floatPositive;

  MdMeshSettings();
  ~MdMeshSettings() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_change_before(const Obj::Property* property) override;
  /// A segment count outside the positive range (0 to 1000), which the mesher cannot take as a
  /// whole number and a reopened project does not take, is refused with an error and the count
  /// held stays.
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdMeshSettings"; }
  void initPropertiesAfterCreation() override {}
  bool always_run() const override { return false; }
  int check_input() override;
  void ExecuteAfterResume() override {}
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;

  bool isQuadratic() const { return Quadratic.get_value(); }
  /// Marks the object changed and drops the owning group's generated mesh.
  void touch_mesh();

  Obj::PropertyLength MaximumSize;
  Obj::PropertyBoolean Quadratic;
  Obj::PropertyBoolean Optimize;
  Obj::PropertyEnumType MeshDensity;
  Obj::PropertyDecimalRange GrowthRate;
  Obj::PropertyDecimalRange SegmentsPerEdge;
  Obj::PropertyDecimalRange SegmentsPerRadius;

 private:
  /// The segment count before the change under way.
  double mSegmentsBefore = 0.0;
  void updatePropertyVisibility();
  void discardMesh();
};

}  // namespace Md
