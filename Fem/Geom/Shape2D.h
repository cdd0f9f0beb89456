#pragma once

#include <vector>

#include "Axis3D.h"
#include "PropertyCouple.h"
#include "ShapeFeature.h"
#include "Vector3.h"

namespace Geom {

class GeometryObject;

/// A planar 2-D shape lying in the plane of a face of another shape feature, its support: the
/// first sub-element name of "Support" names the face (such as Face3). It builds no shape of
/// its own; moving it moves the support and puts the 2-D shape on the support's face again.
class Shape2D : public ShapeFeature {
  KV_PROPERTY_HEADER()

 public:
  Shape2D();
  ~Shape2D() override;

  static const int H_Axis;
  static const int V_Axis;
  static const int N_Axis;

  const char* get_viewfeeder_name() const override;
  void save_jsonDB(Json::Value& value) override;
  void load_jsonDB(Json::Value& value) override;
  Obj::ProjectObjectExecReturn* execute() override;
  void transform_space_location(const Viraz::SpaceLocation& location) override;

  virtual int get_number_of_axis() const;
  virtual Viraz::Axis3D get_axis(int id) const;
  virtual void accept_part();

  /// The placement on the support's face: origin nearest the support's position, z along the
  /// face's normal. Raises Viraz::ExceptionHandler for a support without shape, a null or
  /// non-planar face.
  void calculate_position_on_support();

  /// Along the curve at `index`, the nearest crossings with the other curves before and after
  /// `point` (in the plane z = 0); false when there is none or the curve is unusable.
  static bool find_trimed_curve_points(const std::vector<GeometryObject*>& curves, int index,
                                       const Viraz::Vector3<double>& point, int& previousIndex,
                                       Viraz::Vector3<double>& previousPoint, int& nextIndex,
                                       Viraz::Vector3<double>& nextPoint);

  Obj::PropertyCoupleSub Support;
};

}  // namespace Geom
