/*
 * Keeps a planar 2-D shape on a face of its support, and finds where a curve is crossed on either
 * side of a point. A move is passed to the support first, once the chain of supports is known to
 * end; the placement is then derived anew from the support's placement and face, so this order
 * must stay. The crossing search is static, touches no member and compares positions as parameters
 * along the curve.
 */
#include "Shape2D.h"

#include <BRepAdaptor_Surface.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Plane.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <cmath>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>
#include <set>

#include "ExceptionHandler.h"
#include "GeometryObject.h"

KV_PROPERTY_SOURCE(Geom::Shape2D, Geom::ShapeFeature)

namespace Geom {

const int Shape2D::H_Axis = -1;
const int Shape2D::V_Axis = -2;
const int Shape2D::N_Axis = -3;

Shape2D::Shape2D() {
  Support.set_container(this);
  KV_ADD_PROPERTY(Support, "Support", "2D", Obj::Prop_None, "Support of the 2D geometry");
}

Shape2D::~Shape2D() = default;

const char* Shape2D::get_viewfeeder_name() const { return "GeomGui::ViewFeederShape2D"; }

void Shape2D::save_jsonDB(Json::Value&) {}
void Shape2D::load_jsonDB(Json::Value&) {}

Obj::ProjectObjectExecReturn* Shape2D::execute() { return Obj::ProjectObject::StdReturn; }

// The three fixed axes that get_axis answers under negative ids are not counted here.
int Shape2D::get_number_of_axis() const { return 0; }

Viraz::Axis3D Shape2D::get_axis(int id) const {
  const Viraz::Vector3<double> origin(0, 0, 0);
  if (id == H_Axis) return Viraz::Axis3D(origin, Viraz::Vector3<double>(1, 0, 0));
  if (id == V_Axis) return Viraz::Axis3D(origin, Viraz::Vector3<double>(0, 1, 0));
  if (id == N_Axis) return Viraz::Axis3D(origin, Viraz::Vector3<double>(0, 0, 1));
  // An unknown id is no error: it gets a default-constructed axis.
  return Viraz::Axis3D();
}

void Shape2D::accept_part() {}

void Shape2D::transform_space_location(const Viraz::SpaceLocation& location) {
  auto* support = dynamic_cast<ShapeFeature*>(Support.get_value());
  if (!support) {
    // With no support, or one that is not a shape feature, the object moves by itself like other
    // topology features.
    Obj::TopologyFeature::transform_space_location(location);
    return;
  }
  // Moving passes down the sketches that lie on sketches: one that is its own support, or
  // lies on a sketch further down that is, would pass the move round without end.
  std::set<const ShapeFeature*> below;
  for (const ShapeFeature* next = support; next;) {
    // The walk ends before anything has moved, so a cycle leaves all placements as they were. For
    // this on A, A on B and B on A, the set takes A and B and refuses the second A.
    if (next == this || !below.insert(next).second) {
      throw Viraz::ExceptionHandler(std::string("-=*Error: The supports of ") + Label.get_value() +
                                    " form a cycle.");
    }
    const auto* sketch = dynamic_cast<const Shape2D*>(next);
    // Only a Shape2D leads further down; any other shape feature ends the chain.
    next = sketch ? dynamic_cast<const ShapeFeature*>(sketch->Support.get_value()) : nullptr;
  }
  // The call is virtual, so a support that is itself a Shape2D passes the move on to its own
  // support before this object is placed again.
  support->transform_space_location(location);
  calculate_position_on_support();
}

void Shape2D::calculate_position_on_support() {
  auto* support = dynamic_cast<ShapeFeature*>(Support.get_value());
  // Without a support or a named sub-element there is no face to lie on, and the placement stays
  // unchanged.
  if (!support || Support.get_sub_values().empty()) return;
  const Viraz::SpaceLocation supportPlacement = support->Placement.get_value();
  const GeometryShape& supportShape = support->Shape.get_shape();
  if (supportShape.getShape().IsNull()) throw Viraz::ExceptionHandler("-=*Error: null shape.");

  TopoDS_Shape sub;
  try {
    if (!supportShape.get_subshape(Support.get_sub_values().front(), sub)) return;
  } catch (const Standard_Failure& failure) {
    // The message may be null, from which no std::string can be built, so an empty text stands in.
    throw Viraz::ExceptionHandler(failure.GetMessageString() ? failure.GetMessageString() : "");
  }
  if (sub.IsNull()) throw Viraz::ExceptionHandler("-=*Error: null face.");
  const TopoDS_Face face = TopoDS::Face(sub);
  BRepAdaptor_Surface surface(face, Standard_True);
  if (surface.GetType() != GeomAbs_Plane)
    throw Viraz::ExceptionHandler("-=*Error: No planar face is found.");
  const gp_Pln plane = surface.Plane();
  gp_Dir normal = plane.Axis().Direction();
  // A left-handed plane has its axis against the surface normal, and a reversed face points
  // against its surface. Each case flips the direction once, so both together cancel out: axis
  // (0,0,1) becomes (0,0,-1) with one of them and stays with both.
  if (!plane.Direct()) normal.Reverse();
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();

  const Viraz::Vector3<double>& position = supportPlacement.getPosition();
  // The plane has no edges, so the origin may fall outside the face: a support at (3,4,7) over the
  // plane z = 5 gives (3,4,5).
  opencascade::handle<Geom_Plane> unbounded = new Geom_Plane(plane);
  GeomAPI_ProjectPointOnSurf projection(gp_Pnt(position.x, position.y, position.z), unbounded);
  const gp_Pnt origin = projection.NearestPoint();

  const Viraz::SpaceRotation& rotation = supportPlacement.getRotation();
  const Viraz::Vector3<double> axes[3] = {rotation.multVec(Viraz::Vector3<double>(1, 0, 0)),
                                          rotation.multVec(Viraz::Vector3<double>(0, 1, 0)),
                                          rotation.multVec(Viraz::Vector3<double>(0, 0, 1))};
  const Viraz::Vector3<double> n(normal.X(), normal.Y(), normal.Z());
  int picked = 0;
  // Starting below zero makes the first axis count in any case; on a tie the strict comparison
  // keeps the earlier axis.
  double best = -1.0;
  for (int k = 0; k < 3; ++k) {
    const double dot = std::fabs(axes[k] * n);
    if (dot > best) {
      best = dot;
      picked = k;
    }
  }
  // The x direction comes from a support axis other than the one most parallel to the normal, so
  // it cannot be parallel to the normal, which gp_Ax3 would refuse. For a normal along the
  // support's +x or -x, x becomes +y or -y; along +y or -y, it becomes -x or +x. In these four
  // cases the local y is the support's z. Along either z direction, x stays the support's x.
  Viraz::Vector3<double> reference;
  if (picked == 0)
    reference = axes[0] * n > 0 ? axes[1] : Viraz::Vector3<double>() - axes[1];
  else if (picked == 1)
    reference = axes[1] * n > 0 ? Viraz::Vector3<double>() - axes[0] : axes[0];
  else
    reference = axes[0];

  const gp_Ax3 frame(origin, normal, gp_Dir(reference.x, reference.y, reference.z));
  gp_Trsf transformation;
  transformation.SetTransformation(frame);
  // SetTransformation leads from global coordinates into the frame, while a placement leads out of
  // it. For a frame at (0,0,5), the inverted form takes (0,0,0) to (0,0,5).
  transformation.Invert();
  transformation.SetScaleFactor(1.0);
  Viraz::Matrix4D matrix;
  GeometryShape::convert_to_matrix(transformation, matrix);
  Placement.set_value(Viraz::SpaceLocation(matrix));
}

bool Shape2D::find_trimed_curve_points(const std::vector<GeometryObject*>& curves, int index,
                                       const Viraz::Vector3<double>& point, int& previousIndex,
                                       Viraz::Vector3<double>& previousPoint, int& nextIndex,
                                       Viraz::Vector3<double>& nextPoint) {
  // This return and the one for an unusable curve leave all output arguments untouched.
  if (index < 0 || index >= static_cast<int>(curves.size())) return false;
  auto curveOf = [&](int i) -> opencascade::handle<Geom_Curve> {
    // Null entries and objects that are no curves give a null handle; the loop below skips them.
    if (!curves[i]) return nullptr;
    return opencascade::handle<Geom_Curve>::DownCast(curves[i]->handle());
  };
  const opencascade::handle<Geom_Curve> reference = curveOf(index);
  if (reference.IsNull()) return false;
  const gp_Pln ground(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  const opencascade::handle<Geom2d_Curve> reference2d = GeomAPI::To2d(reference, ground);
  const bool periodic = reference2d->IsPeriodic();
  const double period = periodic ? reference2d->Period() : 0.0;
  Geom2dAPI_ProjectPointOnCurve start(gp_Pnt2d(point.x, point.y), reference2d);
  const double u0 = start.LowerDistanceParameter();

  previousIndex = -1;
  nextIndex = -1;
  double bestPrevious = -1e10;
  double bestNext = 1e10;
  gp_Pnt2d previous2d, next2d;
  for (int i = 0; i < static_cast<int>(curves.size()); ++i) {
    if (i == index) continue;
    const opencascade::handle<Geom_Curve> other = curveOf(i);
    if (other.IsNull()) continue;
    const opencascade::handle<Geom2d_Curve> other2d = GeomAPI::To2d(other, ground);
    Geom2dAPI_InterCurveCurve crossing(reference2d, other2d, 1e-12);
    for (int k = 1; k <= crossing.NbPoints(); ++k) {
      const gp_Pnt2d hit = crossing.Point(k);
      Geom2dAPI_ProjectPointOnCurve along(hit, reference2d);
      const double u = along.LowerDistanceParameter();
      if (!periodic) {
        // Both comparisons are strict, so on an open curve a crossing exactly at the point counts
        // for neither side.
        if (u < u0 && u > bestPrevious) {
          bestPrevious = u;
          previousIndex = i;
          previous2d = hit;
        }
        if (u > u0 && u < bestNext) {
          bestNext = u;
          nextIndex = i;
          next2d = hit;
        }
      } else {
        // Shifts the crossing by whole periods to the last position not after the point; one
        // period more gives the next. With T = 6, u0 = 1 and u = 5, ceil(4/6) = 1 gives -1 behind
        // and 5 ahead. A crossing at the point itself counts as previous.
        const double back = u - std::ceil((u - u0) / period) * period;  // in (u0 - T, u0]
        if (back > bestPrevious) {
          bestPrevious = back;
          previousIndex = i;
          previous2d = hit;
        }
        if (back + period < bestNext) {
          bestNext = back + period;
          nextIndex = i;
          next2d = hit;
        }
      }
    }
  }
  // When the same position wins on both sides, the two values lie exactly one period apart. With
  // -1 and 5 around u0 = 1, the way back is 2 and the way ahead 4, so the previous side stays; a
  // tie also keeps it.
  if (periodic && previousIndex >= 0 && nextIndex >= 0 &&
      std::fabs((bestNext - bestPrevious) - period) < 1e-10) {
    // One crossing seen from both sides: only the nearer side is reported.
    if (bestNext - u0 < u0 - bestPrevious)
      previousIndex = -1;
    else
      nextIndex = -1;
  }
  // A point is written only for a side that was found, so callers must test the index before they
  // read it.
  if (previousIndex >= 0) previousPoint = Viraz::Vector3<double>(previous2d.X(), previous2d.Y(), 0);
  if (nextIndex >= 0) nextPoint = Viraz::Vector3<double>(next2d.X(), next2d.Y(), 0);
  return previousIndex >= 0 || nextIndex >= 0;
}

}  // namespace Geom
