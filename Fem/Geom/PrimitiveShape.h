#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "ShapeFeature.h"

class BRepBuilderAPI_MakeFace;
class TopoDS_Shape;

namespace Geom {

/// Base of the parametric primitives: a shape feature whose shape is built in its own frame
/// from a few parameters ("Geometry" group) and rebuilt at once when one of them changes; the
/// placement "Spatial Parameters" positions it. Abstract: its factory makes nothing.
class PrimitiveShape : public ShapeFeature {
  KV_PROPERTY_HEADER()

 public:
  PrimitiveShape();
  ~PrimitiveShape() override;

  std::uint32_t get_memory_usage() const override;
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  const char* get_viewfeeder_name() const override;
  bool always_run() const override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value& value) override;

  /// Set while the primitives are to leave their own rebuild on a parameter change out.
  static constexpr unsigned int NoRebuildBit = 4;

 protected:
  /// Remembers the class's parameters (declared by the class itself) for always_run and the
  /// change handling.
  void setParameters(std::initializer_list<Obj::Property*> parameters);
  bool isParameter(const Obj::Property* property) const;
  /// A parameter changed: rebuild at once (the result is discarded; an invalid value keeps
  /// the old shape and fails at the next recompute), mark the object and the project's
  /// mesh-dependent objects, then the shape feature's handling.
  void parameterChanged(const Obj::Property* property);
  /// "Suppressed" changed: the geometry group holding the primitive updates its mesh-group
  /// status, then the object and the project are marked as for a parameter.
  void suppressionChanged(const Obj::Property* property);
  /// The object dirty and the project's mesh-dependent objects obsolete.
  void markObsolete();
  /// "obj_id", "class", "label" and, with `origin`, the placement position.
  void writeJsonHeader(Json::Value& value, bool origin) const;

  /// The angle in degrees, whatever unit the property holds it in.
  static double degrees(const Obj::PropertyQuantity& angle);
  /// The angle in degrees whose arc at the radius is twice the kernel's tolerance: a sweep of
  /// no more has no width there, and one that misses a whole turn by no more puts its end
  /// faces on one another.
  static double closingAngle(double radius);
  /// "Shape" becomes a shell holding the face maker's face; the maker's error codes 1, 2, 4
  /// and above 4 fail with "no face", "not planar", "parameters out of range", "unknown error",
  /// and a face the kernel's checker refuses as refuseInvalid says, naming it `what`.
  Obj::ProjectObjectExecReturn* setShellOf(BRepBuilderAPI_MakeFace& face, const char* what);
  /// A failure record with the text (an empty text becomes "Unknown OCC exception").
  static Obj::ProjectObjectExecReturn* failure(const std::string& text);
  /// One parameter value as the build reads it, with the name it is reported under.
  struct ParameterValue {
    const char* name;
    double value;
  };
  /// The failure "Error: <what> <name> is not a finite number.\n" for the first value that is
  /// NaN or infinite, else null. The makers build such values into a broken shape without
  /// complaint. A value of 1e100 or more in size, which the kernel takes for an infinite one,
  /// fails with "Error: <what> <name> is beyond the kernel's range of +-1e100.\n": a cylinder of
  /// that height came out of volume 2e100 and a box failed with "Infinite parameter".
  static Obj::ProjectObjectExecReturn* refuseNonFinite(
      const char* what, std::initializer_list<ParameterValue> values);
  /// The failure "Error: too large <what>: the kernel's checker finds it invalid at this
  /// size.\n" when the built shape fails the kernel's checker, else null. Far from the origin
  /// the kernel's fixed tolerance of 1e-7 is finer than the coordinates can hold (a sphere of
  /// radius 3e8), and the makers build such shapes without complaint.
  static Obj::ProjectObjectExecReturn* refuseInvalid(const char* what, const TopoDS_Shape& shape);

  std::vector<Obj::Property*> mParameters;
};

}  // namespace Geom
