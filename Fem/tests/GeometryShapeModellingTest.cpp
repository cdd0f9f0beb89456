// Placement, booleans, sweeps and repairs of a shape.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <sstream>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Check.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "ExceptionHandler.h"
#include "FemTestSupport.h"
#include "Geom/GeometryShape.h"

using Vector3d = Viraz::Vector3<double>;

namespace {

TopoDS_Shape unitBox(double x = 0, double y = 0, double z = 0) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), 1.0, 1.0, 1.0).Shape();
}

std::string failureText(const std::function<void()>& call) {
  try {
    call();
  } catch (const Standard_Failure& f) {
    return f.GetMessageString();
  } catch (const Viraz::ExceptionHandler& e) {
    return e.what();
  }
  return "no failure";
}

// The shape's bounding box has the corners `low` and `high` (to 1e-6).
void expectBoxBetween(const Geom::GeometryShape& shape, const gp_XYZ& low, const gp_XYZ& high, const char* name) {
  const Data::AdvancedTopoData::BoundingBox bounds = shape.get_boundingbox();
  EXPECT_NEAR(bounds.minimum.x, low.X(), 1e-6) << name;
  EXPECT_NEAR(bounds.minimum.y, low.Y(), 1e-6) << name;
  EXPECT_NEAR(bounds.minimum.z, low.Z(), 1e-6) << name;
  EXPECT_NEAR(bounds.maximum.x, high.X(), 1e-6) << name;
  EXPECT_NEAR(bounds.maximum.y, high.Y(), 1e-6) << name;
  EXPECT_NEAR(bounds.maximum.z, high.Z(), 1e-6) << name;
}

// The matrix of the three rows given, each of four values (the linear part and the move).
Viraz::Matrix4D matrix(std::initializer_list<double> rows) {
  Viraz::Matrix4D m;
  auto value = rows.begin();
  for (unsigned short r = 0; r < 3; ++r)
    for (unsigned short c = 0; c < 4; ++c) m[r][c] = *value++;
  return m;
}

Data::AdvancedTopoData::BoundingBox boxOf(const TopoDS_Shape& shape) { return Geom::GeometryShape(shape).get_boundingbox(); }

Viraz::Matrix4D translation(double x, double y, double z) {
  Viraz::Matrix4D m;
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
  return m;
}

/// Two half cylinders of radius 1 and height 2 that together make a whole one.
TopoDS_Shape halfCylinders() {
  const TopoDS_Shape upper = BRepPrimAPI_MakeCylinder(gp_Ax2(gp::Origin(), gp::DZ()), 1.0, 2.0, M_PI).Shape();
  const TopoDS_Shape lower =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp::Origin(), gp::DZ(), -gp::DX()), 1.0, 2.0, M_PI).Shape();
  return BRepAlgoAPI_Fuse(upper, lower).Shape();
}

}  // namespace

TEST(GeometryShapeModelling, PlacementAsAMatrix) {
  Geom::GeometryShape box(unitBox());
  Viraz::Matrix4D turn;
  // A quarter turn about z and a move.
  turn[0][0] = 0;
  turn[0][1] = -1;
  turn[1][0] = 1;
  turn[1][1] = 0;
  turn[0][3] = 5;
  turn[2][3] = -2;
  box.set_tranformation(translation(9, 9, 9));
  box.set_tranformation(turn);
  const Viraz::Matrix4D back = box.get_tranformation();
  for (unsigned short r = 0; r < 3; ++r)
    for (unsigned short c = 0; c < 4; ++c) EXPECT_NEAR(back[r][c], turn[r][c], 1e-15) << r << c;
  const Data::AdvancedTopoData::BoundingBox placed = box.get_boundingbox();
  EXPECT_NEAR(placed.minimum.x, 4.0, 1e-9);
  EXPECT_NEAR(placed.minimum.z, -2.0, 1e-9);

  Geom::GeometryShape moved(unitBox());
  moved.transform_shape(translation(1, 2, 3), true);
  EXPECT_NEAR(moved.get_boundingbox().minimum.y, 2.0, 1e-9);
  Viraz::Matrix4D stretch;
  stretch[0][0] = 2.0;
  moved.transform_topology(stretch);
  EXPECT_NEAR(femtest::volumeOf(moved.getShape()), 2.0, 1e-9);
  EXPECT_EQ(failureText([] { Geom::GeometryShape().transform_topology(Viraz::Matrix4D()); }), "-=*Error: null shape");
  const TopoDS_Shape mirrored = Geom::GeometryShape(unitBox(1, 0, 0)).mirror(gp_Ax2(gp::Origin(), gp::DX()));
  EXPECT_NEAR(boxOf(mirrored).minimum.x, -2.0, 1e-9);
}

// A general transform of any form, rigid, similar or not, mirrored or not, gives a shape the
// checker accepts, with the volume scaled by the determinant and the corners where the matrix
// takes them.
TEST(GeometryShapeModelling, GeneralTransformsOfEveryFormGiveValidShapes) {
  const struct {
    const char* name;
    Viraz::Matrix4D m;
  } cases[] = {
      {"move", matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, -2})},
      {"quarter turn", matrix({0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0})},
      {"uniform scale", matrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 1})},
      {"turned and scaled", matrix({0, -3, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0})},
      {"mirror", matrix({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0})},
      {"point reflection", matrix({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0})},
      {"stretch", matrix({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0})},
      {"shear", matrix({1, 0.5, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0})},
  };
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(1, 2, 3));
  // The same box built there, and built at the origin and placed there.
  const TopoDS_Shape built = BRepPrimAPI_MakeBox(gp_Pnt(1, 2, 3), 1.0, 2.0, 3.0).Shape();
  const TopoDS_Shape placed = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape().Moved(TopLoc_Location(shift));
  for (const auto& c : cases)
  for (const TopoDS_Shape& box : {built, placed}) {
    Geom::GeometryShape shape(box);
    shape.transform_topology(c.m);
    EXPECT_TRUE(shape.is_valid()) << c.name;
    const gp_Mat linear(c.m[0][0], c.m[0][1], c.m[0][2], c.m[1][0], c.m[1][1], c.m[1][2], c.m[2][0], c.m[2][1],
                        c.m[2][2]);
    EXPECT_NEAR(femtest::volumeOf(shape.getShape()), 6.0 * std::fabs(linear.Determinant()), 1e-9) << c.name;
    gp_XYZ low(1e300, 1e300, 1e300), high(-1e300, -1e300, -1e300);
    for (int corner = 0; corner < 8; ++corner) {
      const gp_XYZ p(1 + (corner & 1), 2 + 2 * ((corner >> 1) & 1), 3 + 3 * ((corner >> 2) & 1));
      const gp_XYZ q = linear * p + gp_XYZ(c.m[0][3], c.m[1][3], c.m[2][3]);
      for (int k = 1; k <= 3; ++k) {
        low.SetCoord(k, std::min(low.Coord(k), q.Coord(k)));
        high.SetCoord(k, std::max(high.Coord(k), q.Coord(k)));
      }
    }
    expectBoxBetween(shape, low, high, c.name);
  }
}

// A rigid or similar transform moves, turns, mirrors and scales the shape by the matrix; a
// matrix that stretches or shears is refused and the shape and its placement stay, where the
// kernel took the nearest rotation instead and the sheared box came out unchanged.
TEST(GeometryShapeModelling, RigidTransformsTakeTheirMatrixOrRefuseIt) {
  const char* const refused = "-=*Error: the matrix stretches or shears: no rigid or similar transformation";
  const struct {
    const char* name;
    Viraz::Matrix4D m;
    bool taken;
  } cases[] = {
      {"move", matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, -2}), true},
      {"turned and scaled", matrix({0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 2, 1}), true},
      {"mirror", matrix({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}), true},
      {"rounded turn", matrix({0.7071068, -0.7071068, 0, 0, 0.7071068, 0.7071068, 0, 0, 0, 0, 1, 0}), true},
      {"shear", matrix({1, 0.5, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}), false},
      {"stretch", matrix({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}), false},
  };
  for (const auto& c : cases) {
    Geom::GeometryShape shape(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape());
    const std::string failure = failureText([&] { shape.transform_shape(c.m, true); });
    EXPECT_EQ(failure, c.taken ? "no failure" : refused) << c.name;
    const Viraz::Matrix4D& m = c.taken ? c.m : Viraz::Matrix4D();
    gp_XYZ low(1e300, 1e300, 1e300), high(-1e300, -1e300, -1e300);
    for (int corner = 0; corner < 8; ++corner) {
      const double p[3] = {double(corner & 1), 2.0 * ((corner >> 1) & 1), 3.0 * ((corner >> 2) & 1)};
      for (unsigned short k = 0; k < 3; ++k) {
        const double q = m[k][0] * p[0] + m[k][1] * p[1] + m[k][2] * p[2] + m[k][3];
        low.SetCoord(k + 1, std::min(low.Coord(k + 1), q));
        high.SetCoord(k + 1, std::max(high.Coord(k + 1), q));
      }
    }
    expectBoxBetween(shape, low, high, c.name);
    EXPECT_TRUE(shape.is_valid()) << c.name;
  }
  // A placement that shears is refused too and the one before stays.
  Geom::GeometryShape placed(unitBox());
  placed.set_tranformation(translation(4, 0, 0));
  EXPECT_EQ(failureText([&] { placed.set_tranformation(cases[4].m); }), refused);
  EXPECT_NEAR(placed.get_tranformation()[0][3], 4.0, 1e-15);
  EXPECT_NEAR(placed.get_tranformation()[0][1], 0.0, 1e-15);
}

TEST(GeometryShapeModelling, RescalingStartsFromTheUnscaledShape) {
  Geom::GeometryShape fromStart(unitBox());
  fromStart.rescale_shape(2.0, false, true);
  fromStart.rescale_shape(3.0, false, true);
  EXPECT_NEAR(femtest::volumeOf(fromStart.getShape()), 27.0, 1e-9);
  Geom::GeometryShape compounded(unitBox());
  compounded.rescale_shape(2.0, false, false);
  compounded.rescale_shape(3.0, false, false);
  EXPECT_NEAR(femtest::volumeOf(compounded.getShape()), 216.0, 1e-9);

  // A copy does not carry the unscaled shape: its first rescale starts from the scaled one.
  Geom::GeometryShape copy(fromStart);
  copy.rescale_shape(2.0, false, true);
  EXPECT_NEAR(femtest::volumeOf(copy.getShape()), 216.0, 1e-9);
  // An assignment keeps the target's.
  Geom::GeometryShape target(unitBox());
  target.rescale_shape(2.0, false, true);
  target = Geom::GeometryShape(BRepPrimAPI_MakeBox(5, 5, 5).Shape());
  target.rescale_shape(1.0, false, true);
  EXPECT_NEAR(femtest::volumeOf(target.getShape()), 1.0, 1e-9);
  EXPECT_EQ(failureText([] { Geom::GeometryShape().rescale_shape(2, false, true); }), "-=*Error: null shape");
}

TEST(GeometryShapeModelling, BooleansOfTwoBoxes) {
  const Geom::GeometryShape a(BRepPrimAPI_MakeBox(15, 15, 15).Shape());
  const TopoDS_Shape b = BRepPrimAPI_MakeBox(gp_Pnt(10, 10, 10), 10, 10, 10).Shape();
  EXPECT_NEAR(femtest::volumeOf(a.cut(b)), 3375.0 - 125.0, 1e-6);
  EXPECT_NEAR(femtest::volumeOf(a.common(b)), 125.0, 1e-6);
  EXPECT_NEAR(femtest::volumeOf(a.shapeUnion(b)), 3375.0 + 1000.0 - 125.0, 1e-6);
  EXPECT_GT(femtest::countOf(a.section(b), TopAbs_EDGE), 0);
  EXPECT_NEAR(femtest::volumeOf(a.multiUnion({b, unitBox(-1, 0, 0)}, 0.0)), 3375.0 + 1000.0 - 125.0 + 1.0, 1e-6);
  EXPECT_NEAR(femtest::volumeOf(a.multiUnion({b}, 0.001)), 4250.0, 1e-3);

  const Geom::GeometryShape empty;
  EXPECT_EQ(failureText([&] { empty.cut(b); }), "-=*Error: null Base shape");
  EXPECT_EQ(failureText([&] { empty.common(b); }), "-=*Error: null base shape");
  EXPECT_EQ(failureText([&] { a.shapeUnion(TopoDS_Shape()); }), "-=*Error: null topo shape");
  EXPECT_EQ(failureText([&] { a.multiUnion({b, TopoDS_Shape()}, 0.0); }), "-=*Error: null topo shape");
}

TEST(GeometryShapeModelling, HelicesAndThreads) {
  const Geom::GeometryShape none;
  const TopoDS_Shape helix = none.create_helix(1.0, 3.0, 5.0, 0.0, false, false);
  EXPECT_EQ(femtest::countOf(helix, TopAbs_EDGE), 1);
  const Data::AdvancedTopoData::BoundingBox box = boxOf(helix);
  EXPECT_NEAR(box.maximum.z - box.minimum.z, 3.0, 1e-6);
  EXPECT_NEAR(box.maximum.x, 5.0, 1e-4);  // the 3-D curve approximates the one on the cylinder
  // Counter-clockwise about +z when right-handed: just after the start y grows.
  const auto startDirection = [](const TopoDS_Shape& wire) {
    TopExp_Explorer it(wire, TopAbs_EDGE);
    double f, l;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(it.Current()), f, l);
    return c->Value(f + 1e-3 * (l - f)).Y() - c->Value(f).Y();
  };
  EXPECT_GT(startDirection(helix), 0.0);
  EXPECT_LT(startDirection(none.create_helix(1.0, 3.0, 5.0, 0.0, true, false)), 0.0);

  const double cosine = std::cos(10.0 * M_PI / 180.0);
  const Data::AdvancedTopoData::BoundingBox old = boxOf(none.create_helix(1.0, 3.0, 5.0, 10.0, false, false));
  EXPECT_NEAR(old.maximum.z - old.minimum.z, 3.0 * cosine, 1e-6);
  const Data::AdvancedTopoData::BoundingBox full = boxOf(none.create_helix(1.0, 3.0, 5.0, 10.0, false, true));
  EXPECT_NEAR(full.maximum.z - full.minimum.z, 3.0, 1e-6);

  EXPECT_EQ(femtest::countOf(none.create_long_helix(1.0, 2.5, 5.0, 0.0, false), TopAbs_EDGE), 3);
  EXPECT_EQ(femtest::countOf(none.create_long_helix(1.0, 2.0, 5.0, 0.0, false), TopAbs_EDGE), 2);
  EXPECT_EQ(failureText([&] { none.create_helix(0.0, 1.0, 1.0, 0.0, false, false); }), "-=*Error: too small helix pitch");
  EXPECT_EQ(failureText([&] { none.create_thread(1.0, 0.0, 1.0, 1.0); }), "-=*Error: too small thread depth");
  EXPECT_GT(femtest::countOf(none.create_thread(1.0, 0.2, 8.0, 2.0), TopAbs_FACE), 0);
  EXPECT_STREQ(Geom::BRepBuilderAPI_FaceErrorText(static_cast<BRepBuilderAPI_FaceError>(7)), "Unknown error");
  EXPECT_STREQ(Geom::BRepBuilderAPI_FaceErrorText(BRepBuilderAPI_NotPlanar), "Not planar face");
}

// A helix of many turns in one edge: its 3-D curve follows the curve on its cylinder or cone
// within the edge's tolerance, and on the cylinder it has the length of the unrolled line. The
// approximation cut short at 50 turns left a curve up to 5 off the cylinder of radius 5, 30 %
// shorter, under a tolerance of 1e-5.
TEST(GeometryShapeModelling, HelicesOfManyTurnsStayOnTheirSurface) {
  const Geom::GeometryShape none;
  const double pitch = 1.0, radius = 5.0;
  for (const double turns : {3.0, 50.0, 300.0}) {
    for (const double angle : {0.0, 10.0}) {
      const std::string what = std::to_string(turns) + " turns at " + std::to_string(angle);
      const TopoDS_Shape helix = none.create_helix(pitch, turns * pitch, radius, angle, false, true);
      double deviation = 0.0, tolerance = 0.0;
      for (TopExp_Explorer it(helix, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(edge));
        double first, last;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        Handle(Geom2d_Curve) uv;
        Handle(Geom_Surface) surface;
        TopLoc_Location location;
        BRep_Tool::CurveOnSurface(edge, uv, surface, location, first, last);
        ASSERT_FALSE(curve.IsNull() || uv.IsNull()) << what;
        const int samples = static_cast<int>(100 * turns);
        for (int i = 0; i <= samples; ++i) {
          const double t = first + (last - first) * i / samples;
          const gp_Pnt2d p = uv->Value(t);
          deviation = std::max(deviation, curve->Value(t).Distance(surface->Value(p.X(), p.Y())));
        }
      }
      EXPECT_LE(deviation, tolerance) << what;
      const Data::AdvancedTopoData::BoundingBox box = boxOf(helix);
      EXPECT_NEAR(box.maximum.z - box.minimum.z, turns * pitch, 1e-5) << what;
      if (angle == 0.0) {
        GProp_GProps length;
        BRepGProp::LinearProperties(helix, length);
        EXPECT_NEAR(length.Mass() / (turns * std::hypot(2 * M_PI * radius, pitch)), 1.0, 1e-6) << what;
      }
    }
  }
}

// Small helices, as springs come out in metres: their 3-D curves keep to the cylinder within a
// hundred-thousandth of the smaller of radius and pitch (or the kernel's tolerance) and have the
// unrolled length, as the same springs in millimetres do. At the kernel's fixed 1e-5 a spring of
// radius 0.01 and pitch 0.001 strayed 4.7e-6 off its cylinder, and one of radius 0.001 and pitch
// 1e-4 came out 5e-4 too long.
TEST(GeometryShapeModelling, SmallHelicesStayOnTheirCylinder) {
  const Geom::GeometryShape none;
  const struct {
    double radius, pitch, turns;
  } springs[] = {{0.01, 0.001, 10.0}, {0.005, 0.001, 2.5}, {1e-3, 1e-4, 1.0}, {5.0, 1.0, 10.0}};
  for (const auto& s : springs) {
    for (const bool single : {true, false}) {
      const std::string what = (single ? "helix r " : "long helix r ") + std::to_string(s.radius) + " p " +
                               std::to_string(s.pitch) + " t " + std::to_string(s.turns);
      const double height = s.turns * s.pitch;
      const TopoDS_Shape helix = single ? none.create_helix(s.pitch, height, s.radius, 0.0, false, true)
                                        : none.create_long_helix(s.pitch, height, s.radius, 0.0, false);
      double offCylinder = 0.0;
      for (TopExp_Explorer it(helix, TopAbs_EDGE); it.More(); it.Next()) {
        double first, last;
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(it.Current()), first, last);
        ASSERT_FALSE(curve.IsNull()) << what;
        for (int i = 0; i <= 2000; ++i) {
          const gp_Pnt p = curve->Value(first + (last - first) * i / 2000);
          offCylinder = std::max(offCylinder, std::fabs(std::hypot(p.X(), p.Y()) - s.radius));
        }
      }
      // Within a hundred-thousandth of the smaller of radius and pitch, or of the kernel's tolerance.
      EXPECT_LE(offCylinder, std::max(1e-7, 1e-5 * std::min(s.radius, s.pitch))) << what;
      GProp_GProps length;
      BRepGProp::LinearProperties(helix, length);
      EXPECT_NEAR(length.Mass() / (s.turns * std::hypot(2 * M_PI * s.radius, s.pitch)), 1.0, 1e-6) << what;
      const Data::AdvancedTopoData::BoundingBox box = boxOf(helix);
      EXPECT_NEAR(box.maximum.z - box.minimum.z, height, 3e-7) << what;
    }
  }
}

// A cone helix needs a cone: a semi-angle below 90 degrees and a radius of 0 or more at its
// start. The kernel refused the others with an empty message.
TEST(GeometryShapeModelling, ConeHelicesOffAConeAreRefusedWithTheirTexts) {
  const Geom::GeometryShape none;
  const struct {
    double radius, angle;
    const char* text;
  } cones[] = {
      {5.0, 90.0, "-=*Error: too large helix angle"},
      {5.0, 135.0, "-=*Error: too large helix angle"},
      {5.0, 400.0, "-=*Error: too large helix angle"},
      {-1.0, 10.0, "-=*Error: too small helix radius"},
  };
  for (const auto& c : cones) {
    EXPECT_EQ(failureText([&] { none.create_helix(1.0, 3.0, c.radius, c.angle, false, true); }), c.text)
        << c.radius << " " << c.angle;
    EXPECT_EQ(failureText([&] { none.create_long_helix(1.0, 3.0, c.radius, c.angle, false); }), c.text)
        << c.radius << " " << c.angle;
  }
  // From the cone's tip, and on a steep cone: the helix ends at the full height.
  for (const double angle : {10.0, 80.0}) {
    const Data::AdvancedTopoData::BoundingBox box = boxOf(none.create_helix(1.0, 3.0, 0.0, angle, false, true));
    EXPECT_NEAR(box.maximum.z - box.minimum.z, 3.0, 1e-6) << angle;
  }
}

// A pitch, height, radius or cone angle of no number, or infinite, is refused with a text that
// names it. The checks of too small values let NaN through: the helix counted its pieces from
// a NaN number of turns (undefined in C++), and the kernel failed later with texts that named
// none of the values, or built a helix of NaN points.
TEST(GeometryShapeModelling, HelicesAndThreadsOfNoNumberAreRefused) {
  const Geom::GeometryShape none;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double pitch, height, radius, angle;
    const char* text;
  } helices[] = {
      {nan, 3.0, 5.0, 0.0, "-=*Error: helix pitch is not a finite number"},
      {inf, 3.0, 5.0, 0.0, "-=*Error: helix pitch is not a finite number"},
      {1.0, nan, 5.0, 0.0, "-=*Error: helix height is not a finite number"},
      {1.0, inf, 5.0, 0.0, "-=*Error: helix height is not a finite number"},
      {1.0, 3.0, nan, 0.0, "-=*Error: helix radius is not a finite number"},
      {1.0, 3.0, inf, 10.0, "-=*Error: helix radius is not a finite number"},
      {1.0, 3.0, 5.0, nan, "-=*Error: helix angle is not a finite number"},
      {1.0, 3.0, 5.0, -inf, "-=*Error: helix angle is not a finite number"},
  };
  for (const auto& h : helices) {
    EXPECT_EQ(failureText([&] { none.create_helix(h.pitch, h.height, h.radius, h.angle, false, true); }), h.text)
        << h.text << " " << h.pitch << " " << h.height << " " << h.radius << " " << h.angle;
    EXPECT_EQ(failureText([&] { none.create_long_helix(h.pitch, h.height, h.radius, h.angle, false); }), h.text)
        << h.text << " " << h.pitch << " " << h.height << " " << h.radius << " " << h.angle;
  }
  const struct {
    double pitch, depth, height, radius;
    const char* text;
  } threads[] = {
      {nan, 0.2, 8.0, 2.0, "-=*Error: thread pitch is not a finite number"},
      {1.0, nan, 8.0, 2.0, "-=*Error: thread depth is not a finite number"},
      {1.0, 0.2, inf, 2.0, "-=*Error: thread height is not a finite number"},
      {1.0, 0.2, 8.0, nan, "-=*Error: thread radius is not a finite number"},
  };
  for (const auto& t : threads)
    EXPECT_EQ(failureText([&] { none.create_thread(t.pitch, t.depth, t.height, t.radius); }), t.text) << t.text;
}

// A thread's profile, half an ellipse on the cylinder, must neither reach its own next turn
// (pitch below pi height / (2 |(2 pi, height / 4)|)) nor be so deep-set that its straight
// sides dip under the inner cylinder. The kernel built both as a solid that cuts through itself
// and called it done: (1, 0.2, 3, 2) of volume 2.55 overlapping its turns, (1, 0.2, 300, 2) of
// volume -1.41, (1, 0.01, 8, 2) of volume -0.028.
TEST(GeometryShapeModelling, ThreadsThatWouldCutThroughThemselvesAreRefused) {
  const Geom::GeometryShape none;
  const struct {
    double pitch, depth, height, radius;
    const char* text;  // empty: built
  } threads[] = {
      {1.0, 0.2, 8.0, 2.0, ""},
      {0.1, 0.2, 3.0, 2.0, ""},
      {1.0, 3.0, 8.0, 2.0, ""},  // deeper than the core's radius
      {1.0, 0.2, 3.0, 2.0,
       "-=*Error: too large thread pitch 1 for height 3: the turns overlap (the pitch must stay below 0.744713)"},
      {2.0, 0.2, 0.5, 2.0,
       "-=*Error: too large thread pitch 2 for height 0.5: the turns overlap (the pitch must stay below 0.124975)"},
      {1.0, 0.2, 300.0, 2.0,
       "-=*Error: too small thread depth 0.2 for pitch 1, height 300 and radius 2: the sides cut through the thread "
       "(the depth must exceed 0.726761)"},
      {1.0, 0.01, 8.0, 2.0,
       "-=*Error: too small thread depth 0.01 for pitch 1, height 8 and radius 2: the sides cut through the thread "
       "(the depth must exceed 0.0528897)"},
      {6.0, 1.0, 300.0, 2.0,
       "-=*Error: too large thread pitch 6 for height 300: the sides cut through the thread at any depth"},
  };
  for (const auto& t : threads) {
    const std::string what = std::to_string(t.pitch) + " " + std::to_string(t.depth) + " " +
                             std::to_string(t.height) + " " + std::to_string(t.radius);
    if (*t.text) {
      EXPECT_EQ(failureText([&] { none.create_thread(t.pitch, t.depth, t.height, t.radius); }), t.text) << what;
      continue;
    }
    const TopoDS_Shape thread = none.create_thread(t.pitch, t.depth, t.height, t.radius);
    EXPECT_EQ(femtest::countOf(thread, TopAbs_SOLID), 1) << what;
    EXPECT_GT(femtest::volumeOf(thread), 0.0) << what;
    EXPECT_TRUE(BRepAlgoAPI_Check(thread).IsValid()) << what;
  }
}

TEST(GeometryShapeModelling, UnsuitableInputsAreRefusedWithTheirTexts) {
  const Geom::GeometryShape none;
  const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 5));
  const Geom::GeometryShape alongEdge(edge);
  const Geom::GeometryShape box(unitBox());
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(
      BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true).Wire());
  NCollection_List<TopoDS_Shape> oneProfile;
  oneProfile.Append(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0))).Wire());
  const struct {
    const char* text;
    std::function<void()> call;
  } refusals[] = {
      {"-=*Error: too small helix height", [&] { none.create_helix(1.0, 0.0, 1.0, 0.0, false, false); }},
      {"-=*Error: too small helix radius", [&] { none.create_helix(1.0, 1.0, 0.0, 0.0, false, false); }},
      // An angle of a few millionths of a degree is below the tolerance once in radians.
      {"-=*Error: too small helix angle", [&] { none.create_helix(1.0, 1.0, 1.0, 1e-6, false, false); }},
      {"-=*Error: too small thread pitch", [&] { none.create_thread(0.0, 0.2, 3.0, 2.0); }},
      {"-=*Error: too small thread height", [&] { none.create_thread(1.0, 0.2, 0.0, 2.0); }},
      {"-=*Error: too small thread radius", [&] { none.create_thread(1.0, 0.2, 3.0, 0.0); }},
      {"-=*Error: empty shape", [&] { none.revolve(gp_Ax1(gp::Origin(), gp::DZ()), M_PI, true); }},
      {"-=*Error: empty spine", [&] { none.create_pipe(face); }},
      {"-=*Error: not a wire shape", [&] { alongEdge.create_pipe(face); }},
      {"-=*Error: empty profile",
       [&] { Geom::GeometryShape(BRepBuilderAPI_MakeWire(edge).Wire()).create_pipe(TopoDS_Shape()); }},
      {"-=*Error: empty spine", [&] { none.create_pipe_shell(oneProfile, false, false, 0); }},
      {"-=*Error: not a wire shape", [&] { box.create_pipe_shell(oneProfile, false, false, 0); }},
      {"-=*Error: not ready to build shape",
       [&] {
         Geom::GeometryShape(BRepBuilderAPI_MakeWire(edge).Wire())
             .create_pipe_shell(NCollection_List<TopoDS_Shape>(), false, false, 0);
       }},
      {"-=*Error: empty spine", [&] { none.create_sweep(edge, 1e-6, 0); }},
      {"-=*Error: empty profile sweep", [&] { alongEdge.create_sweep(TopoDS_Shape(), 1e-6, 0); }},
      {"-=*Error: not an edge shape", [&] { alongEdge.create_sweep(face, 1e-6, 0); }},
  };
  for (const auto& r : refusals) EXPECT_EQ(failureText(r.call), r.text);
}

TEST(GeometryShapeModelling, PrismsRevolutionsLoftsAndSweeps) {
  const TopoDS_Wire square =
      BRepBuilderAPI_MakePolygon(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 0, 1), gp_Pnt(1, 0, 1), true);
  const Geom::GeometryShape closed(square);
  const TopoDS_Shape ring = closed.revolve(gp_Ax1(gp::Origin(), gp::DZ()), 2.0 * M_PI, true);
  EXPECT_EQ(femtest::countOf(ring, TopAbs_SOLID), 1);
  EXPECT_NEAR(femtest::volumeOf(ring), M_PI * (4.0 - 1.0), 1e-9);
  const TopoDS_Wire open = BRepBuilderAPI_MakePolygon(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 0, 1));
  EXPECT_EQ(femtest::countOf(Geom::GeometryShape(open).revolve(gp_Ax1(gp::Origin(), gp::DZ()), M_PI, true), TopAbs_SOLID), 0);

  const TopoDS_Face face = BRepBuilderAPI_MakeFace(square);
  EXPECT_NEAR(femtest::volumeOf(Geom::GeometryShape(face).create_prism(gp_Vec(0, 3, 0))), 3.0, 1e-9);
  EXPECT_EQ(failureText([] { Geom::GeometryShape().create_prism(gp_Vec(0, 0, 1)); }), "-=*Error: empty shape");

  NCollection_List<TopoDS_Shape> sections;
  sections.Append(square);
  sections.Append(face);
  EXPECT_EQ(failureText([&] { Geom::GeometryShape().create_loft(sections, true, false, false); }),
            "-=*Error: no enough vertices, edges or wires to create loft face");
  NCollection_List<TopoDS_Shape> toPoint;
  toPoint.Append(square);
  toPoint.Append(BRepBuilderAPI_MakeVertex(gp_Pnt(1.5, 3, 0.5)).Shape());
  femtest::ConsoleCapture console;
  const TopoDS_Shape pyramid = Geom::GeometryShape().create_loft(toPoint, true, true, true);
  ASSERT_FALSE(console.messages.empty());
  EXPECT_EQ(console.messages.back(), "-=*Error: cannot close loft with Vertex. command ignored.\n");
  EXPECT_NEAR(femtest::volumeOf(pyramid), 1.0 / 3.0 * 1.0 * 3.0, 1e-6);

  const TopoDS_Edge path = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 5));
  const TopoDS_Edge profile = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0));
  EXPECT_NEAR(femtest::areaOf(Geom::GeometryShape(path).create_sweep(profile, 1e-6, 0)), 5.0, 1e-6);
  EXPECT_EQ(failureText([&] { Geom::GeometryShape(BRepBuilderAPI_MakeWire(path).Wire()).create_sweep(profile, 1e-6, 0); }),
            "-=*Error: note an edge shape");
  const TopoDS_Wire spine = BRepBuilderAPI_MakeWire(path);
  const TopoDS_Shape pipe = Geom::GeometryShape(spine).create_pipe(BRepBuilderAPI_MakeFace(
      BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true).Wire()));
  EXPECT_NEAR(femtest::volumeOf(pipe), 5.0, 1e-9);

  // A pipe shell asked to be a solid is one, or is refused: an open profile closes nothing.
  NCollection_List<TopoDS_Shape> closedProfile, openProfile;
  closedProfile.Append(
      BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true).Wire());
  openProfile.Append(BRepBuilderAPI_MakeWire(profile).Wire());
  const Geom::GeometryShape along(spine);
  const TopoDS_Shape tube = along.create_pipe_shell(closedProfile, true, false, 0);
  EXPECT_EQ(femtest::countOf(tube, TopAbs_SOLID), 1);
  EXPECT_NEAR(femtest::volumeOf(tube), 5.0, 1e-9);
  const TopoDS_Shape sheet = along.create_pipe_shell(openProfile, false, false, 0);
  EXPECT_EQ(femtest::countOf(sheet, TopAbs_SOLID), 0);
  EXPECT_NEAR(femtest::areaOf(sheet), 5.0, 1e-9);
  EXPECT_EQ(failureText([&] { along.create_pipe_shell(openProfile, true, false, 0); }),
            "-=*Error: cannot make a solid of the pipe shell");

  // Along an L of legs 4 and 3 the unit square makes a solid of 7 with right corners and one
  // with round corners; transformed (the transition 0) its pieces cut through each other at
  // the corner, which the kernel builds as a solid of 3.2.
  const Geom::GeometryShape corner(
      BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 4), gp_Pnt(0, 3, 4)).Wire());
  NCollection_List<TopoDS_Shape> centred;
  centred.Append(BRepBuilderAPI_MakePolygon(gp_Pnt(-0.5, -0.5, 0), gp_Pnt(0.5, -0.5, 0), gp_Pnt(0.5, 0.5, 0),
                                            gp_Pnt(-0.5, 0.5, 0), true)
                     .Wire());
  for (bool frenet : {false, true}) {
    const TopoDS_Shape right = corner.create_pipe_shell(centred, true, frenet, 1);
    EXPECT_NEAR(femtest::volumeOf(right), 7.0, 1e-9);
    EXPECT_TRUE(BRepCheck_Analyzer(right).IsValid());
    EXPECT_TRUE(BRepCheck_Analyzer(corner.create_pipe_shell(centred, true, frenet, 2)).IsValid());
    EXPECT_EQ(failureText([&] { corner.create_pipe_shell(centred, true, frenet, 0); }),
              "-=*Error: the pipe shell is not a valid shape (at a corner of the spine take the transition 1, "
              "right corner, or 2, round corner)");
  }
  // A pipe takes the corner no better: the kernel builds the square's pipe along the L as a
  // solid of 4.
  EXPECT_EQ(failureText([&] { corner.create_pipe(BRepBuilderAPI_MakeFace(TopoDS::Wire(centred.First()))); }),
            "-=*Error: the pipe is not a valid shape (along a spine with corners a pipe shell with the transition 1, "
            "right corner, or 2, round corner, builds one)");
}

// A revolution sweeps up to one turn either way. The kernel takes what an angle has over a whole
// turn: 3 pi came out as the half ring, and a turn a billionth too large as a solid of no volume.
TEST(GeometryShapeModelling, RevolutionsSweepUpToOneTurn) {
  const TopoDS_Face square = BRepBuilderAPI_MakeFace(
      BRepBuilderAPI_MakePolygon(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 0, 1), gp_Pnt(1, 0, 1), true).Wire());
  const Geom::GeometryShape profile(square);
  const gp_Ax1 axis(gp::Origin(), gp::DZ());
  const double ring = M_PI * (4.0 - 1.0);
  const struct {
    double angle;
    double volume;
  } turns[] = {{M_PI, ring / 2},          {-M_PI, ring / 2},           {2 * M_PI, ring},
               {-2 * M_PI, ring},         {2 * M_PI + 1e-9, ring},     {2 * M_PI - 1e-9, ring},
               {-2 * M_PI - 1e-9, ring},  {1e-3, ring * 1e-3 / (2 * M_PI)}};
  for (const auto& t : turns) {
    const TopoDS_Shape solid = profile.revolve(axis, t.angle, true);
    EXPECT_NEAR(femtest::volumeOf(solid), t.volume, 1e-9) << t.angle;
    EXPECT_TRUE(BRepAlgoAPI_Check(solid).IsValid()) << t.angle;
  }
  // Ends closer than twice the kernel's tolerance (2e-7) lay on one another in a solid that
  // failed the kernel's check: within that a profile off the axis turns the whole way.
  const auto squareAt = [](double x) {
    return Geom::GeometryShape(BRepBuilderAPI_MakeFace(
        BRepBuilderAPI_MakePolygon(gp_Pnt(x, 0, 0), gp_Pnt(2 * x, 0, 0), gp_Pnt(2 * x, 0, x), gp_Pnt(x, 0, x), true)
            .Wire()));
  };
  const struct {
    double x, missing;
    bool whole;
  } ends[] = {{1.0, 1.5e-7, true}, {1.0, 3e-7, false}, {0.01, 1e-5, true}, {0.01, 1e-4, false}};
  for (const auto& e : ends) {
    for (const double sign : {1.0, -1.0}) {
      const TopoDS_Shape solid = squareAt(e.x).revolve(axis, sign * (2 * M_PI - e.missing), true);
      const double whole = 3 * M_PI * e.x * e.x * e.x;
      const double volume = e.whole ? whole : whole * (1 - e.missing / (2 * M_PI));
      EXPECT_NEAR(femtest::volumeOf(solid), volume, 1e-10 * whole) << e.x << " " << sign * e.missing;
      EXPECT_TRUE(BRepAlgoAPI_Check(solid).IsValid()) << e.x << " " << sign * e.missing;
    }
  }
  // A profile on the axis has its ends apart by its farthest point's distance from the axis,
  // which a curved edge may reach away from its vertices: a half disc whose vertices both lie
  // on the axis, and a disc touching it at its one vertex, turn by the angle given.
  const TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp::Origin(), -gp::DY(), -gp::DZ()), 1.0),
                                                  gp_Pnt(0, 0, -1), gp_Pnt(0, 0, 1));
  const TopoDS_Edge diameter = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 1), gp_Pnt(0, 0, -1));
  const Geom::GeometryShape halfDisc(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(arc, diameter).Wire()));
  const Geom::GeometryShape touching(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(
      BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(1, 0, 0), gp::DY(), -gp::DX()), 1.0))).Wire()));
  const struct {
    const Geom::GeometryShape& profile;
    double angle, volume;
  } onAxis[] = {{halfDisc, M_PI / 2, M_PI / 3},
                {halfDisc, -M_PI, 2 * M_PI / 3},
                {halfDisc, 2 * M_PI - 1e-6, 4 * M_PI / 3 * (1 - 1e-6 / (2 * M_PI))},
                {halfDisc, 2 * M_PI - 1.5e-7, 4 * M_PI / 3},
                {touching, M_PI, M_PI * M_PI},
                {touching, 2 * M_PI - 1e-6, 2 * M_PI * M_PI * (1 - 1e-6 / (2 * M_PI))}};
  for (const auto& a : onAxis) {
    const TopoDS_Shape solid = a.profile.revolve(axis, a.angle, true);
    EXPECT_NEAR(femtest::volumeOf(solid), a.volume, 1e-9) << a.angle;
    EXPECT_TRUE(BRepAlgoAPI_Check(solid).IsValid()) << a.angle;
  }
  for (double angle : {3 * M_PI, 2 * M_PI + 1e-6, -4 * M_PI})
    EXPECT_EQ(failureText([&] { profile.revolve(axis, angle, true); }),
              "-=*Error: revolution angle above one turn")
        << angle;
  for (double angle : {0.0, 1e-9, -1e-9})
    EXPECT_EQ(failureText([&] { profile.revolve(axis, angle, true); }),
              "-=*Error: too small revolution angle")
        << angle;
  // A profile across the axis would sweep through itself: the kernel builds nothing and said
  // only "BRep_API: command not done".
  const Geom::GeometryShape across(BRepBuilderAPI_MakeFace(
      BRepBuilderAPI_MakePolygon(gp_Pnt(-0.5, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 0, 1), gp_Pnt(-0.5, 0, 1), true).Wire()));
  for (double angle : {1.0, M_PI, 2 * M_PI})
    EXPECT_EQ(failureText([&] { across.revolve(gp_Ax1(gp::Origin(), gp::DZ()), angle, true); }),
              "-=*Error: the revolution profile crosses the axis: its sweep would cut through itself")
        << angle;
}

// A prism, revolution, pipe or loft that makes a solid makes one of some thickness, and a sweep
// of an edge a face of some width, or they are refused: a direction in the face's plane, a turn
// about the face's normal, a spine in the face's plane, sections in one plane or a face of no
// area gave a solid of volume 0 that the kernel called done, an edge swept along itself a face
// of area 0, and a prism of no length failed with the kernel's
// "BRepSweep_Translation::Constructor".
TEST(GeometryShapeModelling, ASweptEdgeStartsAtItsProfileAndRunsTheWholePath) {
  // A circle of radius 0.5 in the plane x = 0, swept along 4 of the x axis and along a quarter
  // circle of radius 3 about (0, 3, 0) that leaves the origin along x. The tube along the line
  // is 2 pi 0.5 4 in area; along the arc, by Pappus, 2 pi 0.5 times the arc's 3 pi / 2, and its outer
  // half (y <= 0 at the start, the half of the circle from pi / 2 to 3 pi / 2) 0.5 pi / 2 (3 pi
  // + 1). With the profile's plane kept fixed (trihedron mode 1), the quarter circle's sweep
  // is 12.46609 (the integral of |C'(s) x P'(t)|, scipy).
  const double r = 0.5, R = 3.0;
  const gp_Circ circle(gp_Ax2(gp::Origin(), gp::DX(), gp::DY()), r);
  const TopoDS_Edge whole = BRepBuilderAPI_MakeEdge(circle);
  const TopoDS_Edge outerHalf = BRepBuilderAPI_MakeEdge(circle, M_PI / 2.0, 1.5 * M_PI);
  const TopoDS_Edge line = BRepBuilderAPI_MakeEdge(gp::Origin(), gp_Pnt(4, 0, 0));
  const TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, R, 0), gp::DZ()), R), -M_PI / 2.0, 0.0);
  struct Case {
    const char* name;
    TopoDS_Edge path, profile;
    int mode;
    double area, tolerance;
  };
  const Case cases[] = {
      {"circle along the line", line, whole, 0, 2.0 * M_PI * r * 4.0, 1e-9},
      {"circle along the line, Frenet", line, whole, 2, 2.0 * M_PI * r * 4.0, 1e-9},
      {"circle along the arc", arc, whole, 0, 2.0 * M_PI * r * R * M_PI / 2.0, 1e-9},
      {"outer half along the arc", arc, outerHalf, 0, r * M_PI / 2.0 * (R * M_PI + 2.0 * r), 1e-9},
      {"circle along the arc, fixed", arc, whole, 1, 12.46609, 2e-3},
  };
  for (const Case& c : cases) {
    const TopoDS_Shape face = Geom::GeometryShape(c.path).create_sweep(c.profile, 1e-6, c.mode);
    EXPECT_TRUE(BRepCheck_Analyzer(face).IsValid()) << c.name;
    EXPECT_NEAR(femtest::areaOf(face), c.area, c.tolerance * c.area) << c.name;
    // The face holds the profile where the path starts and, where the profile turns with the
    // path, lies the radius off the path's end.
    const BRepAdaptor_Curve profile(c.profile);
    for (int i = 0; i <= 8; ++i) {
      const gp_Pnt p = profile.Value(profile.FirstParameter() + (profile.LastParameter() - profile.FirstParameter()) * i / 8);
      EXPECT_LT(BRepExtrema_DistShapeShape(face, BRepBuilderAPI_MakeVertex(p).Shape()).Value(), 1e-6) << c.name << " " << i;
    }
    if (c.mode == 1) continue;
    const gp_Pnt end = BRep_Tool::Pnt(TopExp::LastVertex(c.path));
    EXPECT_NEAR(BRepExtrema_DistShapeShape(face, BRepBuilderAPI_MakeVertex(end).Shape()).Value(), r, 1e-6) << c.name;
  }
}

TEST(GeometryShapeModelling, SweepsOfNoVolumeAreRefused) {
  const TopoDS_Face square = BRepBuilderAPI_MakeFace(
      BRepBuilderAPI_MakePolygon(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 0, 1), gp_Pnt(1, 0, 1), true).Wire());
  const TopoDS_Wire alongALine =
      BRepBuilderAPI_MakePolygon(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(3, 0, 0), true).Wire();
  const TopoDS_Face noArea = BRepBuilderAPI_MakeFace(alongALine, false);
  const Geom::GeometryShape profile(square), flat(noArea), flatWire(alongALine);
  const gp_Ax1 normal(gp::Origin(), gp::DY());
  const Geom::GeometryShape inPlane(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 5))));
  const Geom::GeometryShape upwards(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 5, 0))));
  NCollection_List<TopoDS_Shape> outline, coplanar;
  outline.Append(BRepTools::OuterWire(square));
  coplanar.Append(BRepTools::OuterWire(square));
  coplanar.Append(
      BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, -1), gp_Pnt(3, 0, -1), gp_Pnt(3, 0, 2), gp_Pnt(0, 0, 2), true).Wire());
  const struct {
    const char* text;
    std::function<void()> call;
  } refusals[] = {
      {"-=*Error: prism direction in the plane of the profile", [&] { profile.create_prism(gp_Vec(3, 0, 0)); }},
      {"-=*Error: prism direction in the plane of the profile", [&] { profile.create_prism(gp_Vec(3, 1e-9, 2)); }},
      {"-=*Error: too small prism length", [&] { profile.create_prism(gp_Vec(0, 0, 0)); }},
      {"-=*Error: too small prism length", [&] { profile.create_prism(gp_Vec(0, 5e-8, 0)); }},
      {"-=*Error: prism profile of no area", [&] { flat.create_prism(gp_Vec(0, 3, 0)); }},
      {"-=*Error: revolution about the normal of the profile's plane", [&] { profile.revolve(normal, M_PI, true); }},
      {"-=*Error: revolution about the normal of the profile's plane",
       [&] { profile.revolve(normal, 2 * M_PI, true); }},
      {"-=*Error: revolution profile of no area", [&] { flat.revolve(gp_Ax1(gp::Origin(), gp::DZ()), M_PI, true); }},
      {"-=*Error: revolution profile of no area",
       [&] { flatWire.revolve(gp_Ax1(gp::Origin(), gp::DZ()), M_PI, true); }},
      // Pipes along a spine in the profile's plane and a loft of sections in one plane.
      {"-=*Error: pipe spine in the plane of the profile", [&] { inPlane.create_pipe(square); }},
      {"-=*Error: pipe profile of no area", [&] { upwards.create_pipe(noArea); }},
      {"-=*Error: pipe shell of no volume", [&] { inPlane.create_pipe_shell(outline, true, false, 0); }},
      {"-=*Error: loft of no volume", [&] { Geom::GeometryShape().create_loft(coplanar, true, false, false); }},
      // A profile edge along the path edge sweeps a face of area 0.
      {"-=*Error: sweep of no area: the profile runs along the path",
       [&] {
         Geom::GeometryShape(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 5, 0)))
             .create_sweep(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0)), 1e-6, 0);
       }},
  };
  for (const auto& r : refusals) EXPECT_EQ(failureText(r.call), r.text);
  // A thin solid is still one, and a sweep of a wire makes faces, not a solid.
  EXPECT_NEAR(femtest::volumeOf(profile.create_prism(gp_Vec(3, 1e-4, 0))), 1e-4, 1e-12);
  const TopoDS_Shape tube = Geom::GeometryShape(BRepTools::OuterWire(square)).create_prism(gp_Vec(0, 3, 0));
  EXPECT_EQ(femtest::countOf(tube, TopAbs_SOLID), 0);
  EXPECT_NEAR(femtest::areaOf(tube), 12.0, 1e-9);
}

TEST(GeometryShapeModelling, AMeshMadeAShapeIsOrientedLikeItsTriangles) {
  const std::vector<Vector3d> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Outward triangles, and one facet with an index beyond the points, which is skipped.
  const std::vector<Data::AdvancedTopoData::Facet> facets = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {0, 1, 4}};
  Geom::GeometryShape tetrahedron;
  tetrahedron.create_shape_by_mesh(points, facets, 1e-6);
  EXPECT_EQ(femtest::countOf(tetrahedron.getShape(), TopAbs_FACE), 4);
  EXPECT_NEAR(femtest::volumeOf(tetrahedron.getShape()), 1.0 / 6.0, 1e-12);
  EXPECT_TRUE(tetrahedron.is_closed());
}

// A triangle of no area among the mesh's gives no face: one whose last two corners coincide
// made a 13th face of a cube's shell that gmsh's mesher failed on, one on a line a face the
// checker refused, one with a corner at infinity a face through it.
TEST(GeometryShapeModelling, TrianglesOfNoAreaGiveNoFaceOfAMeshMadeShape) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Vector3d> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                        {2, 0, 0}, {inf, 0, 0}, {nan, 0, 0}};
  const std::vector<Data::AdvancedTopoData::Facet> outward = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  const struct {
    const char* name;
    Data::AdvancedTopoData::Facet extra;
  } cases[] = {
      {"first two corners on one another", {1, 1, 0}},
      {"first and last corners on one another", {1, 0, 1}},
      {"last two corners on one another", {1, 0, 0}},
      {"corners on one line", {0, 1, 4}},
      {"a corner at infinity", {0, 5, 2}},
      {"a corner of no number", {0, 6, 2}},
  };
  for (const auto& c : cases) {
    std::vector<Data::AdvancedTopoData::Facet> facets = outward;
    facets.insert(facets.begin() + 2, c.extra);
    Geom::GeometryShape tetrahedron;
    tetrahedron.create_shape_by_mesh(points, facets, 1e-6);
    EXPECT_EQ(femtest::countOf(tetrahedron.getShape(), TopAbs_FACE), 4) << c.name;
    EXPECT_NEAR(femtest::volumeOf(tetrahedron.getShape()), 1.0 / 6.0, 1e-12) << c.name;
    EXPECT_TRUE(tetrahedron.is_closed()) << c.name;
    EXPECT_TRUE(tetrahedron.is_valid()) << c.name;
  }
}

// Closed are a shell without free edges and a wire that returns to its start; an empty object
// is not, where asking it ended the program.
TEST(GeometryShapeModelling, ClosedShapesAndTheEmptyOne) {
  const TopoDS_Shape box = unitBox();
  TopoDS_Shape shell;
  for (TopExp_Explorer it(box, TopAbs_SHELL); it.More(); it.Next()) shell = it.Current();
  TopoDS_Shape firstFace;
  for (TopExp_Explorer it(box, TopAbs_FACE); it.More() && firstFace.IsNull(); it.Next()) firstFace = it.Current();
  const TopoDS_Shape lidless = Geom::GeometryShape(shell).remove_shape({firstFace});
  const struct {
    const char* name;
    TopoDS_Shape shape;
    bool closed;
  } cases[] = {
      {"empty", TopoDS_Shape(), false},
      {"shell", shell, true},
      {"shell without a face", lidless, false},
      {"square", BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true).Wire(),
       true},
      {"edge", BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(Geom::GeometryShape(c.shape).is_closed(), c.closed) << c.name;
  EXPECT_EQ(femtest::countOf(lidless, TopAbs_FACE), 5);
}

TEST(GeometryShapeModelling, HealingAndTheCheckersReport) {
  Geom::GeometryShape empty;
  EXPECT_FALSE(empty.fix(1e-7, 1e-7, 1e-3));
  EXPECT_TRUE(empty.is_nullptr());
  std::ostringstream report;
  Geom::GeometryShape box(unitBox());
  EXPECT_TRUE(box.analyze(report));
  EXPECT_TRUE(report.str().empty());
  EXPECT_TRUE(box.fix(1e-7, 1e-7, 1e-3));
  EXPECT_EQ(box.remove_shape({}).IsSame(box.getShape()), true);

  // A shell of one face that lacks its neighbours is not closed, and an open shell checks as
  // valid; a face whose wire runs the wrong way round a hole is not.
  TopoDS_Shape face1;
  ASSERT_TRUE(box.get_subshape("Face1", face1));
  const TopoDS_Shape removed = box.remove_shape({face1});
  EXPECT_EQ(femtest::countOf(removed, TopAbs_FACE), 5);
  // Healing a solid that lost a face keeps the five faces it has, as the open shell they make.
  ASSERT_EQ(removed.ShapeType(), TopAbs_SOLID);
  Geom::GeometryShape opened(removed);
  EXPECT_TRUE(opened.fix(1e-7, 1e-7, 1e-3));
  EXPECT_EQ(femtest::countOf(opened.getShape(), TopAbs_FACE), 5);
  EXPECT_NEAR(femtest::areaOf(opened.getShape()), 5.0, 1e-9);
  // The report of that solid says what is wrong with it: its shell does not close it.
  std::ostringstream why;
  EXPECT_FALSE(Geom::GeometryShape(removed).analyze(why));
  EXPECT_NE(why.str().find("Not closed\n"), std::string::npos) << why.str();
  TopoDS_Shape face2;
  ASSERT_TRUE(box.get_subshape("Face2", face2));
  EXPECT_EQ(femtest::countOf(box.replace_shapes({{face1, face2}}), TopAbs_FACE), 5);

  const TopoDS_Edge lonely = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0));
  BRep_Builder builder;
  TopoDS_Wire broken;
  builder.MakeWire(broken);
  builder.Add(broken, lonely);
  builder.Add(broken, BRepBuilderAPI_MakeEdge(gp_Pnt(5, 5, 5), gp_Pnt(6, 5, 5)).Edge());
  TopoDS_Face badFace = BRepBuilderAPI_MakeFace(gp_Pln(), -10, 10, -10, 10).Face();
  builder.Add(badFace, broken);
  Geom::GeometryShape invalid(badFace);
  std::ostringstream lines;
  EXPECT_FALSE(invalid.analyze(lines));
  EXPECT_FALSE(lines.str().empty());
}

// A shape the checker refuses for an edge whose curves it may not trust (its same-parameter
// flag cleared, as a BREP file may hold it): the checker leaves the faces and shells it does
// not reach on that account without a result, and the report read one of those and ended the
// program (for every edge of the box with a pin; the plain box and cylinder came through). It
// now names the edge's fault.
TEST(GeometryShapeModelling, TheCheckersReportOfAShapeWithAnEdgeItDoesNotTrust) {
  const TopoDS_Shape boxWithPin =
      BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(2, 2, 2).Shape(),
                       BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 1, 1), gp::DZ()), 0.5, 3).Shape())
          .Shape();
  const struct {
    const char* name;
    TopoDS_Shape shape;
  } cases[] = {
      {"box", unitBox()},
      {"cylinder", BRepPrimAPI_MakeCylinder(0.5, 3).Shape()},
      {"box with a pin", boxWithPin},
  };
  for (const auto& c : cases) {
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(c.shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      // A copy of the shape with edge i untrusted.
      const TopoDS_Shape copy = BRepBuilderAPI_Copy(c.shape).Shape();
      TopTools_IndexedMapOfShape copied;
      TopExp::MapShapes(copy, TopAbs_EDGE, copied);
      BRep_Builder().SameParameter(TopoDS::Edge(copied(i)), Standard_False);
      std::ostringstream report;
      EXPECT_FALSE(Geom::GeometryShape(copy).analyze(report)) << c.name << " edge " << i;
      EXPECT_NE(report.str().find("Invalid flag of same-parameter\n"), std::string::npos)
          << c.name << " edge " << i << ": " << report.str();
    }
  }
}

TEST(GeometryShapeModelling, SplitterFacesMergeLikeUnifySameDomain) {
  // Two boxes side by side, a 4×4×4 grid of cubes and two half cylinders.
  const TopoDS_Shape twoBoxes = BRepAlgoAPI_Fuse(unitBox(), unitBox(1, 0, 0)).Shape();
  std::vector<TopoDS_Shape> cubes;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k)
        if (i + j + k > 0) cubes.push_back(unitBox(i, j, k));
  const TopoDS_Shape grid = Geom::GeometryShape(unitBox()).multiUnion(cubes, 0.0);
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    int before, after;
  };
  const Case cases[] = {{"two boxes", twoBoxes, 10, 6}, {"grid", grid, 96, 6}, {"half cylinders", halfCylinders(), 6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(femtest::countOf(c.shape, TopAbs_FACE), c.before);
    ShapeUpgrade_UnifySameDomain unify(c.shape, true, true, true);
    unify.Build();
    const int expected = femtest::countOf(unify.Shape(), TopAbs_FACE);
    EXPECT_EQ(expected, c.after);
    const TopoDS_Shape refined = Geom::GeometryShape(c.shape).delete_splitter();
    EXPECT_EQ(femtest::countOf(refined, TopAbs_FACE), expected);
    EXPECT_NEAR(femtest::volumeOf(refined), femtest::volumeOf(c.shape), 1e-9 * femtest::volumeOf(c.shape));
    EXPECT_TRUE(Geom::GeometryShape(refined).is_valid());
  }

  // A lone solid and a lone shell, anything else comes back as it is, an empty shape is refused.
  TopoDS_Shape solid;
  for (TopExp_Explorer it(twoBoxes, TopAbs_SOLID); it.More(); it.Next()) solid = it.Current();
  EXPECT_EQ(femtest::countOf(Geom::GeometryShape(solid).delete_splitter(), TopAbs_FACE), 6);
  TopoDS_Shape shell;
  for (TopExp_Explorer it(twoBoxes, TopAbs_SHELL); it.More(); it.Next()) shell = it.Current();
  EXPECT_EQ(femtest::countOf(Geom::GeometryShape(shell).delete_splitter(), TopAbs_FACE), 6);
  const TopoDS_Shape edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0));
  EXPECT_TRUE(Geom::GeometryShape(edge).delete_splitter().IsSame(edge));
  EXPECT_EQ(failureText([] { Geom::GeometryShape().delete_splitter(); }), "-=*Error: empty shape for splitter");
}

