#pragma once

#include "ProjectObject.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"

namespace Fem {

class FemMeshGroup;

/// Mesh-wide settings of a FEM project (size, order, optimisation, density), kept as a member
/// of the mesh group. The mesher run takes its values from the mesh group itself; a change of
/// one of these values drops the generated mesh.
class FemMeshSettings : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  static const char* FinenessEnums[];
  static const Obj::PropertyDecimalRange::Constraints floatPositive;

  FemMeshSettings();
  ~FemMeshSettings() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemMeshSettings"; }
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
  void touch_mesh();
  /// The owning mesh group, or null.
  FemMeshGroup* getMeshGroup() const;

  Obj::PropertyLength MaximumSize;
  Obj::PropertyBoolean Quadratic;
  Obj::PropertyBoolean Optimize;
  Obj::PropertyEnumType MeshDensity;
  Obj::PropertyDecimalRange GrowthRate;
  Obj::PropertyDecimalRange SegmentsPerEdge;
  Obj::PropertyDecimalRange SegmentsPerRadius;

 private:
  void updatePropertyVisibility();
};

}  // namespace Fem
