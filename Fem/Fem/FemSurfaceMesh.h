#pragma once

#include <vector>

#include "Mesh/MeshFeature.h"
#include "PropertyDecimal.h"

namespace Fem {

/// A part of a FEM project whose geometry is a triangle surface mesh, with the scale of the
/// imported geometry: the points are scaled about the origin of the mesh's own coordinates,
/// always from the imported size, so that scales never add up.
class FemSurfaceMesh : public Mesh::MeshFeature {
  KV_PROPERTY_HEADER()

 public:
  static const Obj::PropertyFloatScientific::Constraints ScaleRanges;

  FemSurfaceMesh();
  ~FemSurfaceMesh() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_change_before(const Obj::Property* property) override;
  /// A "Scale" that is no positive number is refused with an error, and the scale held stays.
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemSurfaceMesh"; }
  bool always_run() const override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  /// Scales the mesh to "Scale" from the imported size, then announces the mesh data.
  Obj::ProjectObjectExecReturn* execute() override;
  void on_project_restored() override {}

  Obj::PropertyFloatScientific Scale;

 private:
  /// The points at the imported size, taken at the first rescale; dropped when the mesh is
  /// changed by anything but a rescale.
  std::vector<Viraz::Vector3<float>> mUnscaled;
  /// The scale the held points carry against the imported size.
  double mApplied = 1.0;
  bool mScaling = false;
  /// The scale before the change under way.
  double mScaleBefore = 1.0;
};

}  // namespace Fem
