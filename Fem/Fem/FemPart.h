#pragma once

#include "Geom/ShapeFeature.h"
#include "PropertyDecimal.h"

namespace Fem {

/// A part of a FEM project whose geometry is an Open CASCADE shape, with the scale of the
/// imported geometry.
class FemPart : public Geom::ShapeFeature {
  KV_PROPERTY_HEADER()

 public:
  /// The range of "Scale": the smallest positive normal float to the largest float, step 1.
  static const Obj::PropertyFloatScientific::Constraints ScaleRanges;

  FemPart();
  ~FemPart() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  /// "ClassType", "Scale", then the shape feature's group.
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  /// "Scale" and the shape feature; the shape read back is the scaled one, so the shape that
  /// later scales start from is taken as it divided by "Scale".
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_change_before(const Obj::Property* property) override;
  /// A "Scale" that is no positive number is refused with an error, and the scale held stays.
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemPart"; }
  bool always_run() const override;
  int check_input() override { return Geom::ShapeFeature::check_input(); }
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value&) override {}
  /// Scales the shape about the origin from the imported shape; a failure comes back as the
  /// object's failure record.
  Obj::ProjectObjectExecReturn* execute() override;
  void on_project_restored() override {}

  Obj::PropertyFloatScientific Scale;

 private:
  /// The scale before the change under way.
  double mScaleBefore = 1.0;
};

/// The change handling that parts and surface meshes share: a change of "Scale" recomputes the
/// object, one of "Suppressed" or "IsChild" (the active parts) refreshes the mesh group's status, and both make mesh group and
/// solution out of date. False when the change must not reach the base class.
bool handlePartChange(Obj::ProjectObject& part, const Obj::Property* property,
                      const Obj::PropertyFloatScientific& scale);

/// A scale that no recompute applies (0, below 0, not finite) and that a reopened project
/// would not take: it goes back to `before`, with an error. True when it was refused.
bool refuseUnusableScale(Obj::PropertyFloatScientific& scale, double before);

}  // namespace Fem
