#pragma once

#include "PropertyString.h"
#include "ShapeFeature.h"

namespace Geom {

/// A surface made by a face maker ("Face Maker Class", a registered Geom::SurfaceMaker) from
/// the wires and edges of the linked shape features ("Sources"); a shell structure.
class ShapeSurface : public ShapeFeature {
  KV_PROPERTY_HEADER()

 public:
  ShapeSurface();
  ~ShapeSurface() override;

  /// Registers the surface and, before it, the face makers it names by default.
  static void initWithFaceMakers();

  std::uint32_t get_memory_usage() const override;
  /// The object's group with "ClassType", the ids of "Sources" ("SourceIds") and
  /// "FaceMakerClass", then the shared attributes.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  /// Links the stored sources again and rebuilds the surface.
  void ExecuteAfterResume() override;
  bool always_run() const override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value& value) override;
  Obj::ProjectObjectExecReturn* execute() override;

  Obj::PropertyCoupleArray Sources;
  Obj::PropertyString FaceMakerClass;

 protected:
  /// Also the shape of a surface whose sources are all gone: it cannot be made again on
  /// reopening, and the project would lose it.
  bool keepsShapeFile() const override;

 private:
  std::vector<unsigned int> mStoredSources;
  /// The sources' shapes of the last surface made, placed as they were then.
  std::vector<TopoDS_Shape> mBuiltFrom;
};

}  // namespace Geom
