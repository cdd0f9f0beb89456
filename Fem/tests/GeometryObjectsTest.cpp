/*
 * Exercises the geometry wrappers, which hold Open CASCADE curves, surfaces and points, and the
 * free functions that build fillets in the XY plane. Most tests build an object from a handle or
 * from points, change it, and read it back through its parameters and evaluated points. Refused
 * input is checked in two steps: the call must fail, and the object must then answer as it did
 * before. Arcs carry two descriptions of their range, the curve's own parameters and the angles
 * seen in the XY view, and several tests convert between them. The last two sweep many placements
 * against plain trigonometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include "ExceptionHandler.h"
#include "FemTestSupport.h"
#include "Geom/GeomConic.h"
#include "Geom/GeomFreeForm.h"
#include "Geom/GeomLine.h"
#include "Geom/GeomSurfaces.h"
#include "Geom/GeometryObject.h"

using Vector3d = Viraz::Vector3<double>;

namespace {

// Builds a straight B-spline of degree 1 along the x axis. End multiplicities of 2, the degree
// plus one, make it start and end on its poles, and they satisfy the rule that they add up to
// poles + degree + 1 = 4. At the parameter t it lies at x0 + t (x1 - x0), so 1 to 2 gives 1.5 at
// 0.5.
Handle(Geom_BSplineCurve) segmentSpline(double x0, double x1) {
  TColgp_Array1OfPnt poles(1, 2);
  poles(1) = gp_Pnt(x0, 0, 0);
  poles(2) = gp_Pnt(x1, 0, 0);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = 1.0;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = 2;
  mults(2) = 2;
  return new Geom_BSplineCurve(poles, knots, mults, 1);
}

// The two points must differ, since setPoints throws on equal ones. The segment starts at a and
// ends at b, which the fillet tests rely on.
std::unique_ptr<Geom::GeomLineSegment> segment(const Vector3d& a, const Vector3d& b) {
  auto s = std::make_unique<Geom::GeomLineSegment>();
  s->setPoints(a, b);
  return s;
}

}  // namespace

// The expected numbers are literals, not sizeof expressions, so they hold whatever the layout of
// the classes. An arc counts 16 more than its full conic: 120 becomes 136 for the circle and 128
// becomes 144 for the ellipse.
TEST(GeometryObjects, MemoryEstimatesAreTheFixedValuesOfTheirClass) {
  EXPECT_EQ(Geom::GeomPoint().get_memory_usage(), 40u);
  EXPECT_EQ(Geom::GeomLine().get_memory_usage(), 64u);
  EXPECT_EQ(Geom::GeomLineSegment().get_memory_usage(), 104u);
  EXPECT_EQ(Geom::GeomCircle().get_memory_usage(), 120u);
  EXPECT_EQ(Geom::GeomParabola().get_memory_usage(), 120u);
  EXPECT_EQ(Geom::GeomEllipse().get_memory_usage(), 128u);
  EXPECT_EQ(Geom::GeomHyperbola().get_memory_usage(), 128u);
  EXPECT_EQ(Geom::GeomArcOfCircle().get_memory_usage(), 136u);
  EXPECT_EQ(Geom::GeomArcOfParabola().get_memory_usage(), 136u);
  EXPECT_EQ(Geom::GeomArcOfEllipse().get_memory_usage(), 144u);
  EXPECT_EQ(Geom::GeomArcOfHyperbola().get_memory_usage(), 144u);
  // These classes give no estimate and answer 0.
  EXPECT_EQ(Geom::GeomBSplineCurve().get_memory_usage(), 0u);
  EXPECT_EQ(Geom::GeomCylinder().get_memory_usage(), 0u);
  EXPECT_EQ(Geom::GeomOffsetCurve().get_memory_usage(), 0u);
}

TEST(GeometryObjects, TheFamilyIsNotRegisteredAndAbstractFactoriesMakeNothing) {
  // The wrappers carry the bad type, so they cannot be told apart by type id; the tests below use
  // dynamic_cast where the class matters.
  EXPECT_TRUE(Geom::GeomPoint().getTypeId().is_bad());
  EXPECT_TRUE(Geom::GeomCircle().getTypeId().is_bad());
  // An abstract class answers its factory with null instead of throwing, so callers have to test
  // the result.
  EXPECT_EQ(Geom::GeomCurve::create(), nullptr);
  EXPECT_EQ(Geom::GeometryObject::create(), nullptr);
  std::unique_ptr<Geom::GeomTrimmedSurface> empty(
      static_cast<Geom::GeomTrimmedSurface*>(static_cast<Viraz::RootClass*>(Geom::GeomTrimmedSurface::create())));
  ASSERT_TRUE(empty);
  // A default trimmed surface is a valid object around a null handle. Asking for its shape raises
  // an error instead of returning an empty shape.
  EXPECT_TRUE(empty->handle().IsNull());
  EXPECT_THROW(empty->toShape(), Standard_Failure);
}

TEST(GeometryObjects, PointsAndCopiesOwnTheirGeometry) {
  Geom::GeomPoint point(Vector3d(1, 2, 3));
  // The flag belongs to the wrapper and not to the Open CASCADE point, so duplicate has to carry
  // it over separately.
  point.setGeometryFlag(true);
  femtest::expectNear(point.getPoint(), Vector3d(1, 2, 3));
  std::unique_ptr<Geom::GeometryObject> copy(point.duplicate());
  auto* copied = dynamic_cast<Geom::GeomPoint*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->getGeometryFlag());
  // Moving the copy shows that the two do not share one underlying point.
  copied->setPoint(Vector3d(7, 8, 9));
  femtest::expectNear(point.getPoint(), Vector3d(1, 2, 3));
  EXPECT_EQ(point.toShape().ShapeType(), TopAbs_VERTEX);

  // setHandle stores a copy: changing the curve handed in leaves the object alone.
  Handle(Geom_OffsetCurve) offset = new Geom_OffsetCurve(new Geom_Line(gp::Origin(), gp::DX()), 2.0, gp::DZ());
  Geom::GeomOffsetCurve held;
  held.setHandle(offset);
  // With a shared handle the held offset would read 5 here.
  offset->SetOffsetValue(5.0);
  EXPECT_DOUBLE_EQ(held.getHandle()->Offset(), 2.0);
}

TEST(GeometryObjects, CurveEvaluationsAndNearestParameters) {
  Geom::GeomLine line(Vector3d(0, 0, 0), Vector3d(1, 0, 0));
  double u = -1;
  // The foot of (3, 4, 0) on the x axis is (3, 0, 0), and the direction has length 1, so the
  // parameter equals the distance 3.
  ASSERT_TRUE(line.closestParameter(Vector3d(3, 4, 0), u));
  EXPECT_NEAR(u, 3.0, 1e-12);
  // Starts along Z so that the X direction read afterwards must come from the call.
  gp_Dir dir(0, 0, 1);
  EXPECT_TRUE(line.tangent(2.0, dir));
  EXPECT_NEAR(dir.X(), 1.0, 1e-12);
  // A line has no principal normal: false, direction unchanged.
  gp_Dir normal(0, 0, 1);
  EXPECT_FALSE(line.normal(2.0, normal));
  EXPECT_NEAR(normal.Z(), 1.0, 1e-12);

  // A default gp_Ax2 sits at the origin with Z as its normal and X as its X direction, so the
  // parameter is the ordinary polar angle.
  Geom::GeomCircle circle(new Geom_Circle(gp_Ax2(), 2.0));
  ASSERT_TRUE(circle.normal(0.0, normal));
  EXPECT_NEAR(normal.X(), -1.0, 1e-12);  // towards the centre
  femtest::expectNear(circle.pointAtParameter(M_PI / 2), Vector3d(0, 2, 0));
  // The circle is (2 cos u, 2 sin u), whose second derivative at 0 is (-2, 0). It keeps its
  // length, whereas the normal above is a unit direction.
  femtest::expectNear(circle.secondDerivativeAtParameter(0.0), Vector3d(-2, 0, 0));

  // On an arc the nearest parameter of the basis curve may lie outside the arc.
  Geom::GeomArcOfCircle arc(new Geom_Circle(gp_Ax2(), 1.0));
  arc.set_range(0.0, M_PI / 2, false);
  // The arc covers the first quarter only, but (-1, 0, 0) lies at the angle π of the full circle,
  // and that is the answer. A caller who needs a point on the arc must check it against the range.
  ASSERT_TRUE(arc.closestParameterToBasicCurve(Vector3d(-1, 0, 0), u));
  EXPECT_NEAR(u, M_PI, 1e-9);
}

TEST(GeometryObjects, LineSegmentsAndFilletsInThePlane) {
  Vector3d result(9, 9, 9);
  // Each line is a point and a direction. The first point's z of 5 is ignored: y = 0 and x = 2
  // meet at (2, 0), and the result has z = 0.
  ASSERT_TRUE(Geom::find2DLinesIntersection(Vector3d(0, 0, 5), Vector3d(1, 0, 0), Vector3d(2, -1, 0),
                                            Vector3d(0, 1, 0), result));
  femtest::expectNear(result, Vector3d(2, 0, 0));
  // The direction (2, 0, 0) is parallel to (1, 0, 0) although their lengths differ. There is no
  // single crossing, so the call returns false and the result keeps its former value.
  EXPECT_FALSE(Geom::find2DLinesIntersection(Vector3d(0, 0, 5), Vector3d(1, 0, 0), Vector3d(2, -1, 0),
                                             Vector3d(2, 0, 0), result));
  femtest::expectNear(result, Vector3d(2, 0, 0));

  const auto s1 = segment(Vector3d(0, 0, 0), Vector3d(10, 0, 0));
  const auto s2 = segment(Vector3d(0, 0, 0), Vector3d(0, 10, 0));
  // The reference points lie 4 and 6 from the corner. The nearer one decides, and at a right angle
  // the radius is 4 tan 45° = 4.
  EXPECT_NEAR(Geom::suggestFilletRadius(s1.get(), s2.get(), Vector3d(4, 0, 0), Vector3d(0, 6, 0)), 4.0, 1e-12);
  Vector3d center;
  // A centre 2 away from both axes has four candidates, one in each quadrant; the reference points
  // on the positive axes select (2, 2).
  ASSERT_TRUE(Geom::findFilletCenter(s1.get(), s2.get(), 2.0, Vector3d(4, 0, 0), Vector3d(0, 6, 0), center));
  femtest::expectNear(center, Vector3d(2, 2, 0));
  ASSERT_TRUE(Geom::findFilletCenter(s1.get(), s2.get(), 2.0, center));
  femtest::expectNear(center, Vector3d(2, 2, 0));

  // The caller owns the new arc. Its ends are the feet of the centre on the segments.
  std::unique_ptr<Geom::GeomArcOfCircle> fillet(Geom::createFilletGeometry(s1.get(), s2.get(), center, 2.0));
  ASSERT_TRUE(fillet);
  EXPECT_DOUBLE_EQ(fillet->getRadius(), 2.0);
  // Seen from the centre (2, 2), the foot (0, 2) lies at the angle π and (2, 0) at 3π/2. The arc
  // runs counter-clockwise, so it starts on the second segment although the first was passed
  // first.
  femtest::expectNear(fillet->getStartPoint(true), Vector3d(0, 2, 0));
  femtest::expectNear(fillet->getEndPoint(true), Vector3d(2, 0, 0));
  // A radius that makes no sense throws, while lines without a corner, as below, return null;
  // callers have to deal with both.
  EXPECT_THROW(Geom::createFilletGeometry(s1.get(), s2.get(), center, -1.0), Viraz::ExceptionHandler);

  const auto p1 = segment(Vector3d(0, 0, 0), Vector3d(10, 0, 0));
  const auto p2 = segment(Vector3d(0, 1, 0), Vector3d(10, 1, 0));
  // Parallel lines have no corner. The three functions say so in their own ways: -1 for the
  // radius, false for the centre, null for the arc.
  EXPECT_EQ(Geom::suggestFilletRadius(p1.get(), p2.get(), Vector3d(1, 0, 0), Vector3d(1, 1, 0)), -1.0);
  EXPECT_FALSE(Geom::findFilletCenter(p1.get(), p2.get(), 1.0, center));
  EXPECT_EQ(Geom::createFilletGeometry(p1.get(), p2.get(), center, 1.0), nullptr);
}

// A segment is a trimmed line. Both ways of changing it, by points and by handle, must leave the
// former points in place when they refuse.
TEST(GeometryObjects, SegmentsRefuseEqualPointsAndOtherBasisCurves) {
  Geom::GeomLineSegment s;
  // A default segment already has a length, from the origin to (0, 0, 1), so it can be evaluated
  // before its points are set.
  femtest::expectNear(s.getStartPoint(), Vector3d(0, 0, 0));
  femtest::expectNear(s.getEndPoint(), Vector3d(0, 0, 1));
  s.setPoints(Vector3d(1, 2, 3), Vector3d(4, 6, 3));
  femtest::expectNear(s.getStartPoint(), Vector3d(1, 2, 3));
  femtest::expectNear(s.getEndPoint(), Vector3d(4, 6, 3));
  try {
    s.setPoints(Vector3d(1, 1, 1), Vector3d(1, 1, 1));
    FAIL();
  } catch (const Viraz::ExceptionHandler& e) {
    EXPECT_STREQ(e.what(), "-=*Error: equal points.");
  }
  femtest::expectNear(s.getEndPoint(), Vector3d(4, 6, 3));
  // Its type, a trimmed curve, is the one a segment holds; only the basis curve under it is wrong,
  // so the check has to look inside.
  const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfCircle(gp_Circ(gp_Ax2(), 1.0), 0.0, 1.0, true).Value();
  try {
    s.setHandle(arc);
    // Reached only if the call above returned normally; FAIL then leaves the test function.
    FAIL();
  } catch (const Standard_Failure& f) {
    EXPECT_STREQ(f.GetMessageString(), "-=*Error: Basis curve is not linable.");
  }
  femtest::expectNear(s.getEndPoint(), Vector3d(4, 6, 3));
}

TEST(GeometryObjects, CircleRadiusAndArcRangesInTheXYView) {
  Geom::GeomCircle circle(new Geom_Circle(gp_Ax2(), 3.0));
  // Zero is still accepted and gives a circle shrunk to its centre; the refused values below must
  // leave exactly this zero.
  circle.setRadius(0.0);
  EXPECT_EQ(circle.getRadius(), 0.0);
  // A radius of no number passed the check and made a circle of NaN points; it is refused as a
  // negative one is, and the circle keeps its radius.
  for (double bad : {-1.0, std::nan(""), -std::numeric_limits<double>::infinity()}) {
    try {
      circle.setRadius(bad);
      ADD_FAILURE() << bad;
    } catch (const Viraz::ExceptionHandler& e) {
      EXPECT_STREQ(e.what(), "gp_Circ::SetRadius() - radius should be positive number");
    }
    EXPECT_EQ(circle.getRadius(), 0.0) << bad;
  }

  // X direction at π/2 in the XY view.
  Geom::GeomArcOfCircle turned(new Geom_Circle(gp_Ax2(gp::Origin(), gp::DZ(), gp::DY()), 1.0));
  // The polar angle is the parameter plus π/2, so 0 to π reads as π/2 to 3π/2 in the view. Setting
  // that view range afterwards must subtract the same turn.
  turned.set_range(0.0, M_PI, false);
  double first, last;
  turned.get_range(first, last, true);
  EXPECT_NEAR(first, M_PI / 2, 1e-12);
  EXPECT_NEAR(last, 3 * M_PI / 2, 1e-12);
  turned.set_range(M_PI / 2, 3 * M_PI / 2, true);
  turned.get_range(first, last, false);
  EXPECT_NEAR(first, 0.0, 1e-12);
  EXPECT_NEAR(last, M_PI, 1e-12);

  // Seen from below.
  Geom::GeomArcOfCircle below(new Geom_Circle(gp_Ax2(gp::Origin(), -gp::DZ(), gp::DX()), 1.0));
  // With the normal pointing down, the parameter u lies at the polar angle -u. The range 0 to π/2
  // therefore covers -π/2 to 0, and its ends change places to keep the first below the last.
  below.set_range(0.0, M_PI / 2, false);
  below.get_range(first, last, true);
  EXPECT_NEAR(first, -M_PI / 2, 1e-12);
  EXPECT_NEAR(last, 0.0, 1e-12);
  EXPECT_TRUE(below.isReversedInXY());
  // In the view the arc runs the other way round, so its start is the end of the underlying curve.
  femtest::expectNear(below.getStartPoint(true), below.getEndPoint(false));

  // A vertical circle: not reversed, end points kept, but the reversed range formula.
  Geom::GeomArcOfCircle upright(new Geom_Circle(gp_Ax2(gp::Origin(), gp::DX(), gp::DY()), 1.0));
  EXPECT_FALSE(upright.isReversedInXY());
  femtest::expectNear(upright.getStartPoint(true), upright.getStartPoint(false));

  // Again a trimmed curve with the wrong basis. The refusal comes as a Standard_Failure, as it
  // does for segments, and not as the ExceptionHandler used for bad numbers.
  const Handle(Geom_TrimmedCurve) elliptic =
      GC_MakeArcOfEllipse(gp_Elips(gp_Ax2(), 2.0, 1.0), 0.0, 1.0, true).Value();
  try {
    upright.setHandle(elliptic);
    FAIL();
  } catch (const Standard_Failure& f) {
    EXPECT_STREQ(f.GetMessageString(), "Basis curve is not a circle");
  }
}

// Open CASCADE compares a conic's radius or focal distance with its bounds, which a value of no
// number passes (and an infinite one, where only a lower bound applies): the conic came out of
// NaN or infinite points. Such a value is refused as the bounds are, and the conic keeps its own.
TEST(GeometryObjects, ConicSizesOfNoFiniteNumberAreRefused) {
  Geom::GeomEllipse ellipse(new Geom_Ellipse(gp_Ax2(), 2.0, 1.0));
  Geom::GeomArcOfEllipse ellipticArc(new Geom_Ellipse(gp_Ax2(), 2.0, 1.0));
  Geom::GeomHyperbola hyperbola(new Geom_Hyperbola(gp_Ax2(), 2.0, 1.0));
  Geom::GeomArcOfHyperbola hyperbolicArc(new Geom_Hyperbola(gp_Ax2(), 2.0, 1.0));
  Geom::GeomParabola parabola(new Geom_Parabola(gp_Ax2(), 0.5));
  Geom::GeomArcOfParabola parabolicArc(new Geom_Parabola(gp_Ax2(), 0.5));
  // Gives conics of different classes one form, a setter and a getter, so that a single loop can
  // treat them alike.
  struct Size {
    std::string name;
    std::function<void(double)> set;
    std::function<double()> get;
  };
  std::vector<Size> sizes;
  // The generic parameter lets one lambda serve four classes. The stored functions refer to the
  // conics declared above, so those must outlive the list.
  const auto radii = [&sizes](const std::string& name, auto& conic) {
    sizes.push_back({name + " major", [&conic](double v) { conic.setMajorRadius(v); },
                     [&conic] { return conic.getMajorRadius(); }});
    sizes.push_back({name + " minor", [&conic](double v) { conic.setMinorRadius(v); },
                     [&conic] { return conic.getMinorRadius(); }});
  };
  const auto focal = [&sizes](const std::string& name, auto& conic) {
    sizes.push_back({name + " focal", [&conic](double v) { conic.setFocal(v); }, [&conic] { return conic.getFocal(); }});
  };
  radii("ellipse", ellipse);
  radii("elliptic arc", ellipticArc);
  radii("hyperbola", hyperbola);
  radii("hyperbolic arc", hyperbolicArc);
  focal("parabola", parabola);
  focal("parabolic arc", parabolicArc);
  for (const auto& size : sizes) {
    // Read anew for each size, because the earlier rounds have already enlarged some of them.
    const double before = size.get();
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
      EXPECT_THROW(size.set(bad), Viraz::ExceptionHandler) << size.name << " " << bad;
      EXPECT_EQ(size.get(), before) << size.name << " " << bad;
    }
    // A finite value within the bounds still goes through.
    size.set(before * 1.5);
    EXPECT_DOUBLE_EQ(size.get(), before * 1.5) << size.name;
  }
}

// The centre, the angle, the major axis and the range of a conic or its arc, and the position and
// direction of a line, pass Open CASCADE's checks as a value of no number or an infinite one, and
// the curve came out of NaN points (a range of an arc of a hyperbola never returned); so did an
// infinite radius of a circle, which passes the check of negative ones, and a point took such a
// coordinate as it came. Such a value is refused, and the curve or point stays where it was.
TEST(GeometryObjects, ConicPlacementsOfNoFiniteNumberAreRefused) {
  Geom::GeomEllipse ellipse(new Geom_Ellipse(gp_Ax2(), 2.0, 1.0));
  Geom::GeomHyperbola hyperbola(new Geom_Hyperbola(gp_Ax2(), 2.0, 1.0));
  Geom::GeomParabola parabola(new Geom_Parabola(gp_Ax2(), 0.5));
  Geom::GeomCircle circle(new Geom_Circle(gp_Ax2(), 1.0));
  Geom::GeomLine line(Vector3d(0, 0, 0), Vector3d(1, 0, 0));
  Geom::GeomArcOfCircle circularArc(new Geom_Circle(gp_Ax2(), 1.0));
  Geom::GeomArcOfEllipse ellipticArc(new Geom_Ellipse(gp_Ax2(), 2.0, 1.0));
  Geom::GeomArcOfHyperbola hyperbolicArc(new Geom_Hyperbola(gp_Ax2(), 2.0, 1.0));
  Geom::GeomArcOfParabola parabolicArc(new Geom_Parabola(gp_Ax2(), 0.5));
  Geom::GeomPoint point(Vector3d(1, 2, 3));
  // Gives the arcs known, finite ends before anything is refused, so a range that moved would show
  // in the end points.
  circularArc.set_range(0.2, 1.0, false);
  ellipticArc.set_range(0.2, 1.0, false);
  hyperbolicArc.set_range(-0.5, 0.5);
  parabolicArc.set_range(-0.5, 0.5);
  // Samples a curve at two parameters and returns six coordinates. Centre, radius, angle and axis
  // all move such points, so one probe serves them all.
  const auto points = [](const Geom::GeomCurve& curve) {
    std::vector<double> xyz;
    for (double u : {0.3, 1.1})
      for (double c : {curve.pointAtParameter(u).x, curve.pointAtParameter(u).y, curve.pointAtParameter(u).z})
        xyz.push_back(c);
    return xyz;
  };
  // Each row feeds one bad number into one argument and leaves the others valid, then says what
  // must stay put. The range rows read the arc's start and end instead of the sample points, since
  // moving the ends of an arc does not move its basis curve.
  const struct {
    const char* name;
    std::function<void(double)> set;
    std::function<std::vector<double>()> where;
  } values[] = {
      {"ellipse angle", [&](double v) { ellipse.setAngleXU(v); }, [&] { return points(ellipse); }},
      {"circle centre", [&](double v) { circle.setCenter(Vector3d(0, v, 0)); }, [&] { return points(circle); }},
      {"circle radius", [&](double v) { circle.setRadius(v); }, [&] { return points(circle); }},
      {"circular arc radius", [&](double v) { circularArc.setRadius(v); }, [&] { return points(circularArc); }},
      {"point", [&](double v) { point.setPoint(Vector3d(1, v, 3)); },
       [&] { return std::vector<double>{point.getPoint().x, point.getPoint().y, point.getPoint().z}; }},
      {"elliptic arc centre", [&](double v) { ellipticArc.setCenter(Vector3d(v, 0, 0)); },
       [&] { return points(ellipticArc); }},
      {"line position", [&](double v) { line.setLine(Vector3d(0, 0, v), Vector3d(1, 0, 0)); },
       [&] { return points(line); }},
      {"line direction", [&](double v) { line.setLine(Vector3d(0, 0, 0), Vector3d(1, v, 0)); },
       [&] { return points(line); }},
      {"ellipse axis", [&](double v) { ellipse.setMajorAxisDir(Vector3d(v, 1, 0)); }, [&] { return points(ellipse); }},
      {"elliptic arc axis", [&](double v) { ellipticArc.setMajorAxisDir(Vector3d(1, v, 0)); },
       [&] { return points(ellipticArc); }},
      {"hyperbola angle", [&](double v) { hyperbola.setAngleXU(v); }, [&] { return points(hyperbola); }},
      {"parabola angle", [&](double v) { parabola.setAngleXU(v); }, [&] { return points(parabola); }},
      {"circular arc range", [&](double v) { circularArc.set_range(v, 1.0, false); },
       [&] { return std::vector<double>{circularArc.getStartPoint(false).x, circularArc.getEndPoint(false).y}; }},
      {"elliptic arc range", [&](double v) { ellipticArc.set_range(0.2, v, true); },
       [&] { return std::vector<double>{ellipticArc.getStartPoint(false).x, ellipticArc.getEndPoint(false).y}; }},
      {"hyperbolic arc range", [&](double v) { hyperbolicArc.set_range(v, 0.5); },
       [&] { return std::vector<double>{hyperbolicArc.getStartPoint().x, hyperbolicArc.getEndPoint().y}; }},
      {"parabolic arc range", [&](double v) { parabolicArc.set_range(-0.5, v); },
       [&] { return std::vector<double>{parabolicArc.getStartPoint().x, parabolicArc.getEndPoint().y}; }},
  };
  for (const auto& value : values) {
    const std::vector<double> before = value.where();
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
      EXPECT_THROW(value.set(bad), Viraz::ExceptionHandler) << value.name << " " << bad;
      // Exact equality is intended, as a refused call should not recompute anything. A NaN also
      // fails it, since it is unequal even to itself.
      EXPECT_EQ(value.where(), before) << value.name << " " << bad;
    }
  }
}

TEST(GeometryObjects, EllipsesAndTheirAxes) {
  // The normal points down, so the parameter u is seen at -u: the range 0.5 to 1.0 becomes -1.0 to
  // -0.5, with its ends exchanged.
  Geom::GeomArcOfEllipse reversed(new Geom_Ellipse(gp_Ax2(gp::Origin(), -gp::DZ(), gp::DX()), 2.0, 1.0));
  reversed.set_range(0.5, 1.0, false);
  double first, last;
  reversed.get_range(first, last, true);
  EXPECT_NEAR(first, -1.0, 1e-12);
  EXPECT_NEAR(last, -0.5, 1e-12);
  Geom::GeomArcOfEllipse upward(new Geom_Ellipse(gp_Ax2(), 2.0, 1.0));
  upward.set_range(0.5, 1.0, false);
  // Facing up and with X along the view's X, the two descriptions of the range agree.
  upward.get_range(first, last, true);
  EXPECT_NEAR(first, 0.5, 1e-12);

  Geom::GeomEllipse ellipse(new Geom_Ellipse(gp_Ax2(), 2.0, 1.0));
  // A vector this short counts as no direction and is ignored without an error, even though it
  // points along the normal.
  ellipse.setMajorAxisDir(Vector3d(0, 0, 1e-8));
  femtest::expectNear(ellipse.getMajorAxisDir(), Vector3d(1, 0, 0));
  // The part along the normal is dropped, so (1, 1, 5) acts as (1, 1, 0) and is scaled to unit
  // length.
  ellipse.setMajorAxisDir(Vector3d(1, 1, 5));
  femtest::expectNear(ellipse.getMajorAxisDir(), Vector3d(std::sqrt(0.5), std::sqrt(0.5), 0), 1e-12);
  // Along the normal nothing remains in the plane of the ellipse to serve as an axis; unlike the
  // tiny vector above, this one throws.
  EXPECT_THROW(ellipse.setMajorAxisDir(Vector3d(0, 0, 1)), Viraz::ExceptionHandler);
  EXPECT_THROW(ellipse.setMinorRadius(5.0), Viraz::ExceptionHandler);  // above the major radius
  EXPECT_DOUBLE_EQ(ellipse.getMinorRadius(), 1.0);

  // These angles must come back unchanged. The upper end π, tested after the loop, comes back as
  // -π, so the answers lie from -π up to but not including π.
  for (double angle : {-M_PI, -1.0, 0.0, 0.5, 3.0}) {
    ellipse.setAngleXU(angle);
    EXPECT_NEAR(ellipse.getAngleXU(), angle, 1e-12) << angle;
  }
  ellipse.setAngleXU(M_PI);
  EXPECT_NEAR(ellipse.getAngleXU(), -M_PI, 1e-12);

  Geom::GeomHyperbola hyperbola(new Geom_Hyperbola(gp_Ax2(), 2.0, 1.0));
  hyperbola.setAngleXU(0.5);
  EXPECT_NEAR(hyperbola.getAngleXU(), 0.5, 1e-12);
  // The axis itself is read as well, so that a setter and getter sharing the same wrong sign could
  // not agree with each other unnoticed.
  const gp_Dir x = hyperbola.getHandle()->XAxis().Direction();
  EXPECT_NEAR(x.X(), std::cos(0.5), 1e-12);
  EXPECT_NEAR(x.Y(), std::sin(0.5), 1e-12);
}

TEST(GeometryObjects, DefaultGeometryOfTheClasses) {
  // 1.797e308 is the largest finite double and 2.225e-308 the smallest normal one. Such defaults
  // are not sizes to compute with: squaring the first already overflows, so a default conic needs
  // its sizes set before use.
  EXPECT_EQ(Geom::GeomCircle().getRadius(), 1.7976931348623157e308);
  EXPECT_EQ(Geom::GeomEllipse().getMinorRadius(), 2.2250738585072014e-308);
  EXPECT_EQ(Geom::GeomHyperbola().getMinorRadius(), -1.7976931348623157e308);
  EXPECT_EQ(Geom::GeomParabola().getFocal(), 1.7976931348623157e308);
  // The half angle is π/4.
  EXPECT_EQ(Geom::GeomCone().getHandle()->SemiAngle(), 0.7853981633974483);
  EXPECT_EQ(Geom::GeomToroid().getHandle()->MinorRadius(), 2.2250738585072014e-308);
  // The arcs are different: this one starts from ordinary unit sizes.
  EXPECT_EQ(Geom::GeomArcOfHyperbola().getMajorRadius(), 1.0);
  femtest::expectNear(Geom::GeomArcOfParabola().getCenter(), Vector3d(0, 0, 0));

  // Like the default segment, the default curve runs from the origin to (0, 0, 1).
  Geom::GeomBezierCurve bezier;
  femtest::expectNear(bezier.pointAtParameter(0.0), Vector3d(0, 0, 0));
  femtest::expectNear(bezier.pointAtParameter(1.0), Vector3d(0, 0, 1));

  Geom::GeomBezierSurface patch;
  // Unequal parameters show that u runs along x and v along y; at the middle of the patch the two
  // could be exchanged unseen.
  const gp_Pnt p = patch.getHandle()->Value(0.25, 0.75);
  EXPECT_NEAR(p.X(), 0.25, 1e-12);
  EXPECT_NEAR(p.Y(), 0.75, 1e-12);

  Geom::GeomBSplineSurface square;
  Bnd_Box box;
  // The two false arguments leave out the triangulation and the shape tolerances, so the box
  // measures the exact surface and can be held to 1e-6.
  BRepBndLib::AddOptimal(square.toShape(), box, false, false);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(x1 - x0, 1.0, 1e-6);
  EXPECT_NEAR(y1 - y0, 1.0, 1e-6);
  EXPECT_NEAR(z1 - z0, 0.0, 1e-6);
}

TEST(GeometryObjects, BSplineCurvesMovePolesAndJoin) {
  Geom::GeomBSplineCurve curve;
  // The default curve is the straight piece from the origin to (1, 0, 0), which is why its middle
  // lies at 0.5.
  EXPECT_EQ(curve.countPoles(), 2);
  femtest::expectNear(curve.pointAtParameter(0.5), Vector3d(0.5, 0, 0));
  // Poles are counted from 0 here, while Open CASCADE counts from 1: index 1 is the second and
  // last pole.
  curve.setPole(1, Vector3d(1, 1, 0));
  femtest::expectNear(curve.getPoles()[1], Vector3d(1, 1, 0));
  curve.setPole(5, Vector3d(9, 9, 9));  // printed, not raised
  // Guards the subscript below, and shows that the index beyond the end did not lengthen the list.
  ASSERT_EQ(curve.getPoles().size(), 2u);
  femtest::expectNear(curve.getPoles()[1], Vector3d(1, 1, 0));

  std::unique_ptr<Geom::GeometryObject> copy(curve.duplicate());
  // The pole is moved on the copy alone; the origin read next belongs to the first curve.
  static_cast<Geom::GeomBSplineCurve*>(copy.get())->setPole(0, Vector3d(-5, 0, 0));
  femtest::expectNear(curve.getPoles()[0], Vector3d(0, 0, 0));

  Geom::GeomBSplineCurve straight;
  // The default curve ends at x = 1, where the new piece begins, so the two become one curve from
  // 0 to 2.
  ASSERT_TRUE(straight.join(segmentSpline(1.0, 2.0)));
  const Handle(Geom_BSplineCurve)& joined = straight.getHandle();
  EXPECT_NEAR(joined->StartPoint().X(), 0.0, 1e-12);
  EXPECT_NEAR(joined->EndPoint().X(), 2.0, 1e-12);
  Geom::GeomBSplineCurve apart;
  // From 1 to 5 there is a gap. The join answers false, and the curve still ends where it did.
  EXPECT_FALSE(apart.join(segmentSpline(5.0, 6.0)));
  EXPECT_NEAR(apart.getHandle()->EndPoint().X(), 1.0, 1e-12);
}

TEST(GeometryObjects, TrimmedCurvesAndSurfaceCopies) {
  Geom::GeomTrimmedCurve trimmed;
  EXPECT_TRUE(trimmed.handle().IsNull());
  // The arc keeps its limits 0 and π, which the edge takes over below.
  trimmed.setHandle(GC_MakeArcOfCircle(gp_Circ(gp_Ax2(), 1.0), 0.0, M_PI, true).Value());
  const TopoDS_Edge edge = TopoDS::Edge(trimmed.toShape());
  BRepAdaptor_Curve adaptor(edge);
  // The adaptor looks through the trimming to the basis curve, so the edge reports a circle.
  EXPECT_EQ(adaptor.GetType(), GeomAbs_Circle);
  EXPECT_NEAR(adaptor.LastParameter() - adaptor.FirstParameter(), M_PI, 1e-12);

  Geom::GeomCylinder cylinder;
  cylinder.setGeometryFlag(true);
  std::unique_ptr<Geom::GeometryObject> copy(cylinder.duplicate());
  auto* other = static_cast<Geom::GeomCylinder*>(copy.get());
  EXPECT_TRUE(other->getGeometryFlag());
  // Changes the copy through its handle, past the wrapper. The first cylinder keeps its default
  // radius, so duplicate must have copied the surface and not the handle.
  other->getHandle()->SetRadius(4.0);
  EXPECT_EQ(cylinder.getHandle()->Radius(), 1.7976931348623157e308);

  gp_Dir u;
  Geom::GeomPlane plane;
  // A default plane has its u direction along X.
  ASSERT_TRUE(plane.tangentU(0.0, 0.0, u));
  EXPECT_NEAR(u.X(), 1.0, 1e-12);
}

TEST(GeometryObjects, ConstructionStatusTexts) {
  EXPECT_STREQ(Geom::gce_ErrorStatusText(gce_ColinearPoints), "Three points are collinear");
  EXPECT_STREQ(Geom::gce_ErrorStatusText(gce_Done), "Construction succeeded");
  // 14 lies just past the last status of the enumeration, gce_BadEquation at 13, so it gets the
  // general text.
  EXPECT_STREQ(Geom::gce_ErrorStatusText(static_cast<gce_ErrorType>(14)), "Creation of geometry failed");
}

// Some wrappers start with a null handle. Evaluations must then raise a readable error, while
// searches for a nearest parameter just return false.
TEST(GeometryObjects, EmptyObjectsRefuseEvaluationsWithAClearError) {
  // Takes the call as a lambda, so that the exception arises inside the try block. ADD_FAILURE
  // does not leave the test, so a call that answers is reported by name and the rest still run.
  const auto expectNoGeometry = [](const auto& evaluate, const char* what) {
    try {
      evaluate();
      ADD_FAILURE() << what << " answered without geometry";
    } catch (const Standard_Failure& failure) {
      EXPECT_STREQ(failure.GetMessageString(), "-=*Error: no geometry") << what;
    }
  };
  Geom::GeomTrimmedCurve trimmed;
  Geom::GeomOffsetCurve offset;
  // The casts give both pointers the common base type, which the braced list needs to deduce its
  // element type.
  for (const Geom::GeomCurve* curve : {static_cast<const Geom::GeomCurve*>(&trimmed),
                                       static_cast<const Geom::GeomCurve*>(&offset)}) {
    gp_Dir dir(0, 0, 1);
    expectNoGeometry([&] { curve->tangent(0.5, dir); }, "tangent");
    expectNoGeometry([&] { curve->normal(0.5, dir); }, "normal");
    expectNoGeometry([&] { curve->pointAtParameter(0.5); }, "pointAtParameter");
    expectNoGeometry([&] { curve->firstDerivativeAtParameter(0.5); }, "firstDerivativeAtParameter");
    expectNoGeometry([&] { curve->secondDerivativeAtParameter(0.5); }, "secondDerivativeAtParameter");
    expectNoGeometry([&] { curve->toShape(); }, "toShape");
    // Checked after both tangent and normal have thrown, so neither may have written its output
    // first.
    EXPECT_NEAR(dir.Z(), 1.0, 1e-12);
    // An arbitrary mark that a failed search must leave in place.
    double u = 7.0;
    EXPECT_FALSE(curve->closestParameter(Vector3d(1, 0, 0), u));
    EXPECT_FALSE(curve->closestParameterToBasicCurve(Vector3d(1, 0, 0), u));
    EXPECT_EQ(u, 7.0);
  }
  Geom::GeomOffsetSurface offsetSurface;
  Geom::GeomTrimmedSurface trimmedSurface;
  Geom::GeomSurfaceOfRevolution revolution;
  Geom::GeomSurfaceOfExtrusion extrusion;
  // These four share the null handle of the trimmed surface, so one loop covers them through the
  // base class.
  for (const Geom::GeomSurface* surface :
       {static_cast<const Geom::GeomSurface*>(&offsetSurface), static_cast<const Geom::GeomSurface*>(&trimmedSurface),
        static_cast<const Geom::GeomSurface*>(&revolution), static_cast<const Geom::GeomSurface*>(&extrusion)}) {
    gp_Dir dir(0, 0, 1);
    expectNoGeometry([&] { surface->tangentU(0.5, 0.5, dir); }, "tangentU");
    expectNoGeometry([&] { surface->tangentV(0.5, 0.5, dir); }, "tangentV");
    expectNoGeometry([&] { surface->toShape(); }, "toShape");
  }
}

TEST(GeometryObjects, RefusedRangesOfOpenArcsLeaveTheArc) {
  // Hyperbolas and parabolas are not periodic: a range beyond their parameter bounds is refused.
  Geom::GeomArcOfHyperbola hyperbola(new Geom_Hyperbola(gp_Ax2(), 2.0, 1.0));
  hyperbola.set_range(-1.0, 2.0);
  Geom::GeomArcOfParabola parabola(new Geom_Parabola(gp_Ax2(), 0.5));
  // With the focal distance 0.5 the point at the parameter u is (u² / 2, u), so this arc runs from
  // (4.5, -3) to (8, 4).
  parabola.set_range(-3.0, 4.0);
  struct Case {
    double first, last;
  };
  // In turn: an end beyond the bounds, a start beyond them, a start that is also above its end,
  // and a range of no length. Open CASCADE's own infinity is 2e100, so 3e100 lies outside although
  // it is a finite double.
  for (const Case& c : {Case{0.0, 3e100}, Case{-3e100, 0.0}, Case{3e100, 1.0}, Case{1.0, 1.0}}) {
    EXPECT_THROW(hyperbola.set_range(c.first, c.last), Viraz::ExceptionHandler) << c.first << " " << c.last;
    EXPECT_THROW(parabola.set_range(c.first, c.last), Viraz::ExceptionHandler) << c.first << " " << c.last;
    double first, last;
    hyperbola.get_range(first, last);
    // Compared exactly and after each case, so an arc that was trimmed first and rejected
    // afterwards would be caught.
    EXPECT_EQ(first, -1.0);
    EXPECT_EQ(last, 2.0);
    parabola.get_range(first, last);
    EXPECT_EQ(first, -3.0);
    EXPECT_EQ(last, 4.0);
    // The apex of y^2 = 2 x at the parameter -3 is (4.5, -3).
    femtest::expectNear(parabola.getStartPoint(), Vector3d(4.5, -3, 0));
  }
}

TEST(GeometryObjects, XYViewOfArcsOfCircleFollowsTheirEndPoints) {
  // Whatever the circle's X direction and whether it faces up or down, the XY-view range runs
  // counter-clockwise from the polar angle of the XY-view start point to that of the end point.
  const auto polar = [](const Vector3d& p, const Vector3d& c) { return std::atan2(p.y - c.y, p.x - c.x); };
  // Compares directions and not numbers, since the range may differ from atan2 by whole turns: 7.5
  // and 7.5 - 2π = 1.217 count as equal.
  const auto sameAngle = [](double a, double b) { return std::fabs(std::remainder(a - b, 2 * M_PI)) < 1e-9; };
  const Vector3d center(1, -2, 0.5);
  for (double up : {1.0, -1.0}) {
    for (double xAngle : {0.0, 0.7, M_PI / 2, 2.5, -2.0}) {
      const gp_Ax2 placement(gp_Pnt(center.x, center.y, center.z), gp_Dir(0, 0, up),
                             gp_Dir(std::cos(xAngle), std::sin(xAngle), 0));
      Geom::GeomArcOfCircle arc(new Geom_Circle(placement, 3.0));
      // The second range runs past 2π and the third starts below 0; each is shorter than a full
      // turn, so both its ends and its middle are distinct points.
      for (const auto& [from, to] : {std::pair{0.3, 1.9}, std::pair{5.0, 7.5}, std::pair{-1.0, 0.2}}) {
        arc.set_range(from, to, false);
        double first, last;
        // Facing down with xAngle 0.7, the parameter u is seen at 0.7 - u. The range 0.3 to 1.9
        // then reads as -1.2 to 0.4, up to whole turns: still 1.6 long, with its ends exchanged.
        arc.get_range(first, last, true);
        const std::string where = std::to_string(up) + " " + std::to_string(xAngle) + " " + std::to_string(from);
        EXPECT_NEAR(last - first, to - from, 1e-9) << where;
        EXPECT_TRUE(sameAngle(first, polar(arc.getStartPoint(true), center))) << where;
        EXPECT_TRUE(sameAngle(last, polar(arc.getEndPoint(true), center))) << where;
        // The XY-view midpoint lies on the arc: the curve's own midpoint.
        const double middle = 0.5 * (first + last);
        const Handle(Geom_TrimmedCurve)& curve = arc.getHandle();
        const gp_Pnt mid = curve->Value(0.5 * (curve->FirstParameter() + curve->LastParameter()));
        EXPECT_TRUE(sameAngle(middle, std::atan2(mid.Y() - center.y, mid.X() - center.x))) << where;

        // Setting the XY-view range back gives the same arc.
        arc.set_range(first, last, true);
        femtest::expectNear(arc.getStartPoint(true), Vector3d(center.x + 3 * std::cos(first),
                                                               center.y + 3 * std::sin(first), center.z));
        femtest::expectNear(arc.getEndPoint(true), Vector3d(center.x + 3 * std::cos(last),
                                                             center.y + 3 * std::sin(last), center.z));
      }
    }
  }
}

TEST(GeometryObjects, FilletsOfCornersTurnedAnyWay) {
  // Corners at (1, 1) between lines at eight angles, each segment running from or towards the
  // corner: the fillet of radius 1 touches both lines where the centre's feet are, takes the
  // short way round between them, and the suggested radius of reference points 4 and 6 from
  // the corner is that of the circle touching at the nearer one.
  const Vector3d corner(1, 1, 0);
  for (double alpha : {0.0, 0.4, 2.0, -2.5}) {
    for (double beta : {1.2, 3.0, -1.0, -0.3}) {
      // Leaves out lines within 0.1 of parallel, whose centre would be very far off. Directions 0
      // and 3.0 are 0.14 short of opposite and are still tested.
      if (std::fabs(std::remainder(alpha - beta, M_PI)) < 0.1) continue;
      const Vector3d d1(std::cos(alpha), std::sin(alpha), 0), d2(std::cos(beta), std::sin(beta), 0);
      // Between two vectors the star is the dot product, so this is half the opening of the
      // corner: 0.6 for the directions 0 and 1.2. The later expectations are built on it.
      const double halfAngle = 0.5 * std::acos(d1 * d2);
      for (bool towards1 : {false, true}) {
        for (bool towards2 : {false, true}) {
          // Both versions cover the same ten units beside the corner; only start and end are
          // exchanged, which must not affect the fillet.
          const auto s1 = towards1 ? segment(corner + d1 * 10, corner) : segment(corner, corner + d1 * 10);
          const auto s2 = towards2 ? segment(corner + d2 * 10, corner) : segment(corner, corner + d2 * 10);
          const std::string where = std::to_string(alpha) + " " + std::to_string(beta) + " " +
                                    std::to_string(towards1) + std::to_string(towards2);
          // At half an opening of 0.6 the suggested radius is 4 tan 0.6, about 2.74.
          EXPECT_NEAR(Geom::suggestFilletRadius(s1.get(), s2.get(), corner + d1 * 4, corner + d2 * 6),
                      4 * std::tan(halfAngle), 1e-9)
              << where;
          Vector3d center;
          // The reference points lie 5 along each segment and select this corner from the four
          // that the two crossing lines form.
          ASSERT_TRUE(Geom::findFilletCenter(s1.get(), s2.get(), 1.0, corner + d1 * 5, corner + d2 * 5, center))
              << where;
          // The centre is the hypotenuse over the radius 1, so for 0.6 it lies 1 / sin 0.6, about
          // 1.77, from the corner.
          EXPECT_NEAR((center - corner).Length(), 1.0 / std::sin(halfAngle), 1e-9) << where;
          // A positive product puts the centre inside the opening between the segments; the
          // opposite corner has the same distance but a negative product.
          EXPECT_GT((center - corner) * (d1 + d2), 0.0) << where;

          std::unique_ptr<Geom::GeomArcOfCircle> arc(Geom::createFilletGeometry(s1.get(), s2.get(), center, 1.0));
          ASSERT_TRUE(arc) << where;
          // The foot is the projection of the centre on the line, 1 / tan(halfAngle) from the
          // corner, about 1.46 for 0.6. It is worked out without the function being tested.
          const Vector3d foot1 = corner + d1 * ((center - corner) * d1);
          const Vector3d foot2 = corner + d2 * ((center - corner) * d2);
          const Vector3d start = arc->getStartPoint(true), end = arc->getEndPoint(true);
          // The arc runs counter-clockwise in the view, so which segment it starts on depends on
          // how the corner is turned; either order is right as long as both feet are met.
          const bool oneTwo = (start - foot1).Length() < 1e-9 && (end - foot2).Length() < 1e-9;
          const bool twoOne = (start - foot2).Length() < 1e-9 && (end - foot1).Length() < 1e-9;
          EXPECT_TRUE(oneTwo || twoOne) << where;
          double first, last;
          // Asks for the curve's own parameters, not the view angles, because they are passed to
          // the curve's Value below.
          arc->get_range(first, last, false);
          // The two radii meet the lines at right angles, so the sweep and the opening add up to
          // π: for an opening of 1.2 the arc covers about 1.94.
          EXPECT_NEAR(last - first, M_PI - 2 * halfAngle, 1e-9) << where;
          const gp_Pnt middle = arc->getHandle()->Value(0.5 * (first + last));
          // The middle of the short arc faces the corner, one radius nearer than the centre: about
          // 0.77 against 1.77. On the long way round it would lie beyond the centre.
          EXPECT_LT((Vector3d(middle.X(), middle.Y(), 0) - corner).Length(), (center - corner).Length()) << where;
        }
      }
    }
  }
}
