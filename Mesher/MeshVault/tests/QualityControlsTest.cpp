// Face measures, threshold predicates and the connectivity, kind, id and colour predicates;
// the measures that VTK also has are checked against vtkMeshQuality.

#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataVolume.h"
#include "KMDataMeshNode.h"
#include "KMESHCtrlPropFaceMeasures.h"
#include "KMESHCtrlPropMeasures.h"
#include "KMESHCtrlPropThresholds.h"
#include "KMESHCtrlPropTopoPredicates.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "tests/ProcessRunner.h"
#include "PythonPeer.h"

using namespace KMESH::CtrlProp;

namespace {

// Builds a bare point sequence from a brace list, so a shape can be handed straight to
// get_points_value with no mesh, nodes or ids behind it.
TMeshVector3D pts(std::initializer_list<gp_XYZ> p) { return TMeshVector3D(p.begin(), p.end()); }

// Adds a node in the plane z = 0 unless a height is given. Tests about shared links or twins keep
// the returned pointer and pass it to several elements, because sharing is a matter of using the
// same node.
const KMDataMeshNode* node(KMDataMeshHub& m, double x, double y, double z = 0) {
  return m.add_node(x, y, z);
}

}  // namespace

// Each row of the table hands a point list to one measure and compares the result with a value
// worked out by hand. The points go round the outline in order, since consecutive points are taken
// as sides.
TEST(FaceMeasures, ValuesOfReferenceShapes) {
  const TMeshVector3D square = pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const TMeshVector3D rect = pts({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
  // Height of the equilateral triangle of side 1, so that its third corner lies at distance 1 from
  // the other two.
  const double h = std::sqrt(3.0) / 2;
  const TMeshVector3D equilateral = pts({{0, 0, 0}, {1, 0, 0}, {0.5, h, 0}});
  // Its skew is 90 degrees less the angle between a median and the line joining the midpoints of
  // the other two sides. The median (0.5, -1) and the line (0.5, 0) meet at 63.43495 degrees,
  // which leaves 26.56505.
  const TMeshVector3D right = pts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Parallel sides 4 and 2 at height 1 give the area 3. The triangles cut off at the four corners
  // have areas 2, 2, 1 and 1, with mean 1.5, and the largest deviation from it is 0.5 / 1.5, the
  // taper of 1/3.
  const TMeshVector3D trapezoid = pts({{0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {1, 1, 0}});
  // The lines joining the midpoints of opposite sides run along (1, 1) and (2, 0). They meet at 45
  // degrees, so the skew is 90 - 45 = 45.
  const TMeshVector3D parallelogram = pts({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}});
  // Raising one corner by 0.1 puts each corner 0.025 above or below the centre's plane in z, or
  // 0.025 / sqrt(1.005) along the normal. Over half the unit side that is 0.049875, whose inverse
  // sine is 2.85884 degrees. The midpoint lines (1, 0, 0.05) and (0, 1, 0.05) give the skew:
  // asin(0.0025 / 1.0025) = 0.14288 degrees.
  const TMeshVector3D lifted = pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.1}, {0, 1, 0}});
  // Four equal points have no area and no side length to divide by. Taper, warping and aspect
  // ratio must answer the finite worst value 1e100 here, not a NaN or an infinity.
  const TMeshVector3D collapsed = pts({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  const TMeshVector3D pinched = pts({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}});
  const TMeshVector3D straight = pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  // Corners (0, 0), (2, 0) and (1, 2) alternate with medium nodes, and the first medium node is
  // bent inwards to (1, 0.5). The size follows the medium nodes, so the bottom side counts as 2 *
  // 1.118 = 2.236, not 2. The aspect ratio ignores the bend: sides 2, sqrt(5), sqrt(5) and area 2
  // give (10 + 2 sqrt(5)) / (8 sqrt(3)).
  const TMeshVector3D quadTri =
      pts({{0, 0, 0}, {1, 0.5, 0}, {2, 0, 0}, {1.5, 1, 0}, {1, 2, 0}, {0.5, 1, 0}});
  // The quadratic rectangles as their nodes come, corners and medium nodes in turn (the
  // biquadratic one's centre last).
  const TMeshVector3D rect8 = pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}});
  const TMeshVector3D rect9 =
      pts({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}, {1, 0.5, 0}});

  // None of these measures is given a mesh: get_points_value works on the points passed to it
  // alone.
  MeshArea area;
  MeshTaper taper;
  MeshSkew skew;
  MeshWarping warping;
  MeshMinAngle minAngle;
  MeshMaxElemSize2D size;
  MeshAspectRatio aspect;
  // A null p stands for a list of two points, filled in by the loop below. A tol of 0 demands the
  // exact value, as for the 1e100 rows and the shapes whose taper or skew is exactly 0.
  struct Case {
    const char* name;
    MeshAlgorFuncPointer* f;
    const TMeshVector3D* p;
    double expected;
    double tol;
  } cases[] = {
      {"square area", &area, &square, 1, 1e-15},
      {"square taper", &taper, &square, 0, 0},
      {"square skew", &skew, &square, 0, 0},
      {"square warping", &warping, &square, 0, 0},
      {"square min angle", &minAngle, &square, 90, 1e-12},
      {"square size", &size, &square, std::sqrt(2.0), 1e-15},
      {"rectangle taper", &taper, &rect, 0, 0},
      {"rectangle skew", &skew, &rect, 0, 0},
      {"rectangle size", &size, &rect, std::sqrt(5.0), 1e-15},
      {"equilateral min angle", &minAngle, &equilateral, 60, 1e-12},
      {"equilateral skew", &skew, &equilateral, 0, 1e-12},
      {"right triangle skew", &skew, &right, 26.56505, 5e-6},
      {"right triangle min angle", &minAngle, &right, 45, 1e-12},
      {"trapezoid taper", &taper, &trapezoid, 1.0 / 3, 1e-15},
      {"trapezoid area", &area, &trapezoid, 3, 1e-15},
      {"parallelogram skew", &skew, &parallelogram, 45, 1e-12},
      {"lifted warping", &warping, &lifted, 2.85884, 5e-6},
      {"lifted skew", &skew, &lifted, 0.14288, 5e-6},
      {"collapsed taper", &taper, &collapsed, 1e100, 0},
      {"collapsed warping", &warping, &collapsed, 1e100, 0},
      {"pinched triangle skew", &skew, &pinched, 90, 1e-12},
      // A straight quadrangle has no normal anywhere: a right angle, in degrees.
      {"straight warping", &warping, &straight, 90, 0},
      {"quadratic triangle size", &size, &quadTri, 2 * std::hypot(0.5, 1.0), 1e-15},
      {"two points area", &area, nullptr, 0, 0},
      // The aspect ratio of an a by b rectangle is (a^2 + b^2) / (2 a b), of a triangle its
      // longest side times its perimeter over 4 sqrt(3) times its area: 1 for the square and
      // the equilateral triangle. The quadratic kinds are measured on their corners.
      {"square aspect ratio", &aspect, &square, 1, 1e-15},
      {"rectangle aspect ratio", &aspect, &rect, 1.25, 1e-15},
      {"quadratic rectangle aspect ratio", &aspect, &rect8, 1.25, 1e-15},
      {"biquadratic rectangle aspect ratio", &aspect, &rect9, 1.25, 1e-15},
      {"equilateral aspect ratio", &aspect, &equilateral, 1, 1e-15},
      {"quadratic triangle aspect ratio", &aspect, &quadTri, (5 + std::sqrt(5.0)) / (4 * std::sqrt(3.0)), 1e-15},
      {"pinched triangle aspect ratio", &aspect, &pinched, 1e100, 0},  // no area: the worst value
      {"collapsed aspect ratio", &aspect, &collapsed, 1e100, 0},
  };
  // Two points bound no face, so the row with the null list expects an area of 0.
  for (const Case& c : cases) {
    const double v = c.f->get_points_value(c.p ? *c.p : pts({{0, 0, 0}, {1, 0, 0}}));
    EXPECT_NEAR(v, c.expected, c.tol) << c.name;
  }
  // The rate of a smallest angle is its distance from the corner angle of the regular polygon with
  // that many nodes: 60 degrees for 3 and 90 for 4, so 80 degrees in a quadrangle is 10 off.
  EXPECT_DOUBLE_EQ(minAngle.get_illegal_rate(60, 3), 0);
  EXPECT_DOUBLE_EQ(minAngle.get_illegal_rate(80, 4), 10);
  // A quadratic hexahedron is measured on its corners: a box's hexahedra of 8, 20 and 27
  // nodes alike.
  const std::vector<gp_XYZ> box = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
  // Pairs of indices into box whose midpoints become the medium nodes. The faces below are index
  // quadruples whose averages become the face centres.
  const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  // Unlike the face lists above, which alternate corners and medium nodes, the volume lists start
  // with the eight corners. Copying hex8 therefore gives hex20 its first eight points.
  TMeshVector3D hex8(box.begin(), box.end()), hex20 = hex8;
  for (const auto& e : edges) hex20.PushBack(0.5 * (box[std::size_t(e[0])] + box[std::size_t(e[1])]));
  TMeshVector3D hex27 = hex20;
  for (const auto& f : faces)
    hex27.PushBack(0.25 * (box[std::size_t(f[0])] + box[std::size_t(f[1])] + box[std::size_t(f[2])] + box[std::size_t(f[3])]));
  // The centre of the box comes last and completes the count: 8 corners, 12 edge midpoints, 6 face
  // centres and 1 centre make 27.
  hex27.PushBack(gp_XYZ(1, 0.5, 0.5));
  MeshAspectRatio3D aspect3d;
  // The box measures 2 by 1 by 1 and is no cube, so its ratio must exceed 1. The two comparisons
  // after it are exact, because the same eight corners must go through the same arithmetic
  // whatever points follow them.
  const double linear = aspect3d.get_points_value2(hex8);
  EXPECT_GT(linear, 1.0);
  EXPECT_EQ(aspect3d.get_points_value2(hex20), linear);
  EXPECT_EQ(aspect3d.get_points_value2(hex27), linear);
  // A corner far out of a small quadrangle's plane still gives an angle, never a NaN.
  const double steep = warping.get_points_value(pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 5}, {0, 1, 0}}));
  EXPECT_FALSE(std::isnan(steep));
  EXPECT_LE(steep, 90.0);
}

// The unit square is cut along its diagonal a-c into two triangles, first linear, then quadratic,
// with the same expected face measures. Only the number of stored links differs between the two
// passes.
TEST(FaceMeasures, SidesAndLinksOfAMesh) {
  for (bool quadratic : {false, true}) {
    KMDataMeshHub mesh;
    const KMDataMeshNode* a = node(mesh, 0, 0);
    const KMDataMeshNode* b = node(mesh, 1, 0);
    const KMDataMeshNode* c = node(mesh, 1, 1);
    const KMDataMeshNode* d = node(mesh, 0, 1);
    const KMDataFace *t1, *t2;
    if (quadratic) {
      const KMDataMeshNode* ab = node(mesh, 0.5, 0);
      const KMDataMeshNode* bc = node(mesh, 1, 0.5);
      // The medium node of the diagonal goes into both triangles. With a separate one for each,
      // the halves of the diagonal would be different links and no longer count as shared.
      const KMDataMeshNode* ca = node(mesh, 0.5, 0.5);
      const KMDataMeshNode* cd = node(mesh, 0.5, 1);
      const KMDataMeshNode* da = node(mesh, 0, 0.5);
      // Corners first, then the medium nodes of the sides in the order of those sides: a-b, b-c,
      // c-a. The second triangle starts with the diagonal, so its list of medium nodes starts with
      // ca.
      t1 = mesh.add_face(a, b, c, ab, bc, ca);
      t2 = mesh.add_face(a, c, d, ca, cd, da);
    } else {
      t1 = mesh.add_face(a, b, c);
      t2 = mesh.add_face(a, c, d);
    }
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    FaceLinkToEdge2D links;
    links.set_mesh(&mesh);
    // The value of a face is the largest number of faces found on one of its links. The diagonal
    // carries both triangles, hence 2 for either; an id that names no face gives 0 below.
    EXPECT_EQ(links.get_element_value(t1->get_id()), 2) << quadratic;
    EXPECT_EQ(links.get_element_value(t2->get_id()), 2) << quadratic;
    EXPECT_EQ(links.get_element_value(a->get_id() + 1000), 0);
    std::map<FaceLinkToEdge2D::ValueData, int> counts;
    links.get_data_values(counts);
    // Two triangles have six sides, and the shared diagonal is held once, which leaves 5 links.
    // With medium nodes each side is stored as two halves, which makes 10.
    EXPECT_EQ(counts.size(), quadratic ? 10u : 5u);
    int twice = 0;
    // Adds 1 for each link used by two faces: the diagonal in the linear mesh, its two halves in
    // the quadratic one.
    for (const auto& [k, n] : counts) twice += n == 2;
    EXPECT_EQ(twice, quadratic ? 2 : 1);

    MeshEdgeLength2D lengths;
    lengths.set_mesh(&mesh);
    // The longest side is the diagonal. In the quadratic pass its two halves of 0.7071 must be
    // added up, although the set read below lists them separately.
    EXPECT_NEAR(lengths.get_element_value(t1->get_id()), std::sqrt(2.0), 1e-15);
    std::set<MeshEdgeLength2D::ValueData> sides;
    lengths.get_data_values(sides);
    EXPECT_EQ(sides.size(), quadratic ? 10u : 5u);
  }
}

// A polygon has as many corners as nodes: its sides join neighbours, its extent spans any two.
// Node counts that other kinds also have (5 as a pyramid, 6 as a quadratic triangle, 8 as a
// quadratic quadrangle, 10 as a quadratic tetrahedron) must not lend it their tables.
TEST(FaceMeasures, PolygonsByTheirOwnSides) {
  const double pi = 3.141592653589793;
  // side is the expected longest side and extent the largest distance between any two corners.
  struct Case {
    const char* name;
    std::vector<gp_XYZ> corners;
    double side, extent;
  };
  // Ten points on a circle of radius 1: the side is the chord 2 sin(18 degrees) = 0.618, and
  // opposite corners lie a diameter of 2 apart.
  std::vector<gp_XYZ> decagon;
  for (int i = 0; i < 10; ++i)
    decagon.push_back(gp_XYZ(std::cos(2 * pi * i / 10), std::sin(2 * pi * i / 10), 0));
  // The node counts 5, 6, 8 and 10 are chosen to clash with those of other kinds. The strips have
  // corners in the middle of their straight edges, so their longest side is 1 while the octagonal
  // one, 3 by 1, extends over sqrt(10).
  const Case cases[] = {
      {"house", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 3, 0}, {0, 2, 0}}, 2, std::sqrt(10.0)},
      {"hexagonal strip", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}}, 1,
       std::sqrt(5.0)},
      {"octagonal strip",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}},
       1, std::sqrt(10.0)},
      {"decagon", decagon, 2 * std::sin(pi / 10), 2},
      // Far from the origin: the same shape.
      {"far house",
       {{5e5, 5e6, 0}, {5e5 + 2, 5e6, 0}, {5e5 + 2, 5e6 + 2, 0}, {5e5 + 1, 5e6 + 3, 0},
        {5e5, 5e6 + 2, 0}},
       2, std::sqrt(10.0)},
  };
  for (const Case& c : cases) {
    KMDataMeshHub mesh;
    std::vector<const KMDataMeshNode*> nodes;
    for (const gp_XYZ& p : c.corners) nodes.push_back(mesh.add_node(p.X(), p.Y(), p.Z()));
    const KMDataFace* polygon = mesh.add_poly_face(nodes);
    ASSERT_NE(polygon, nullptr) << c.name;
    // For a face, is_polyhedron tells that it was stored as a polygon. Without this check a
    // six-node face kept as a quadratic triangle could slip into the comparison.
    ASSERT_TRUE(polygon->is_polyhedron()) << c.name;
    MeshEdgeLength2D side;
    MeshMaxElemSize2D extent;
    side.set_mesh(&mesh);
    extent.set_mesh(&mesh);
    // The far house has whole-number coordinates that a double holds exactly even near 5e6, so the
    // differences lose nothing and the tolerance of the small shapes serves it too.
    EXPECT_NEAR(side.get_element_value(polygon->get_id()), c.side, 1e-9) << c.name;
    EXPECT_NEAR(extent.get_element_value(polygon->get_id()), c.extent, 1e-9) << c.name;
  }
}

TEST(ThresholdPredicates, CompareTheMeasureWithTheMargin) {
  KMDataMeshHub mesh;
  // Adds a square of the given side and returns its id. The area is the side squared, so callers
  // pass the square root of the area they want.
  auto square = [&](double side) {
    return mesh.add_face(node(mesh, 0, 0), node(mesh, side, 0), node(mesh, side, side),
                         node(mesh, 0, side))->get_id();
  };
  // The areas straddle the margin 1: bit exceeds it by 0.5e-7 and more by 2e-7, on either side of
  // the default equality tolerance. half has the area 1.005 and small 0.96, for the wider
  // tolerance and the rounding tested later.
  const long unit = square(1), bit = square(std::sqrt(1 + 0.5e-7)), more = square(std::sqrt(1 + 2e-7)),
             half = square(std::sqrt(1.005)), small = square(std::sqrt(0.96));
  // An edge has no area and measures 0, so it counts as less than 1 and not as an unknown that
  // each comparison refuses.
  const long edge = mesh.add_edge(node(mesh, 0, 0), node(mesh, 1, 0))->get_id();
  // One area measure is shared by the three comparisons, so a setting made on it later, such as
  // its accuracy, reaches all of them.
  boost::shared_ptr<MeshArea> area(new MeshArea);

  MeshLessThanOperator less;
  MeshLargerThanOperator larger;
  MeshEqualToOperator equal;
  // Without a function a comparison has no element type of its own and reports all types. Once the
  // function is set it reports the function's type, which the loop below finds to be faces.
  EXPECT_EQ(less.get_element_type(), KMDataElem_All);
  EXPECT_FALSE(less.is_element_satisfied(unit)) << "no function";
  // The function has to be in place before set_mesh, which passes the mesh on to it; a function
  // set afterwards stays unbound, as the end of this test shows.
  for (MeshMatchChecker* p : std::initializer_list<MeshMatchChecker*>{&less, &larger, &equal}) {
    p->set_function_pointer(area);
    p->set_margin_value(1.0);
    p->set_mesh(&mesh);
    EXPECT_EQ(p->get_element_type(), KMDataElem_Face);
  }
  // bit is both larger and equal: the tolerance widens equality but takes nothing away from the
  // strict comparisons.
  struct Case {
    long id;
    bool less, larger, equal;
  } cases[] = {{unit, false, false, true},  {bit, false, true, true},  {more, false, true, false},
               {small, true, false, false}, {edge, true, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(less.is_element_satisfied(c.id), c.less) << c.id;
    EXPECT_EQ(larger.is_element_satisfied(c.id), c.larger) << c.id;
    EXPECT_EQ(equal.is_element_satisfied(c.id), c.equal) << c.id;
  }
  // 1.005 differs from the margin by 0.005, which the default tolerance refused and 0.01 admits.
  equal.set_tolerance_value(0.01);
  EXPECT_TRUE(equal.is_element_satisfied(half));
  // The accuracy is a number of decimals. Rounded to one, 0.96 becomes 1.0 and equals the margin;
  // unrounded it would be 0.04 away, outside the tolerance of 0.01.
  area->set_accuracy(1);
  EXPECT_TRUE(equal.is_element_satisfied(small)) << "0.96 is compared as 1";
  less.set_margin_value(0);
  EXPECT_FALSE(less.is_element_satisfied(unit));

  // A new function has no mesh until the next set_mesh.
  larger.set_function_pointer(boost::shared_ptr<MeshArea>(new MeshArea));
  // The margin lies between the 0 of the unbound function and the square's area of 1, so the same
  // query turns from false to true as soon as the mesh is bound.
  larger.set_margin_value(0.5);
  EXPECT_FALSE(larger.is_element_satisfied(unit)) << "an unbound function measures 0";
  larger.set_mesh(&mesh);
  EXPECT_TRUE(larger.is_element_satisfied(unit));

  // A NaN measure satisfies no comparison.
  struct NanFunctor : public MeshAlgorFuncPointer {
    KMDataElemType get_element_type() const override { return KMDataElem_Face; }
    double get_element_value(long) override { return std::nan(""); }
    double get_illegal_rate(double v, int) const override { return v; }
  };
  for (MeshMatchChecker* p : std::initializer_list<MeshMatchChecker*>{&less, &larger, &equal}) {
    p->set_function_pointer(boost::shared_ptr<NanFunctor>(new NanFunctor));
    // The margin is NaN as well, so even equality of two NaN values must fail. A comparison
    // written as the negation of its opposite would wrongly accept the element here.
    p->set_margin_value(std::nan(""));
    EXPECT_FALSE(p->is_element_satisfied(unit));
  }
}

// A small fan of triangles round the link a-c, with one duplicate and one triangle apart, serves
// the border, node, twin and attachment predicates in turn.
TEST(TopologyPredicates, FreeBordersNodesAndSurfaces) {
  KMDataMeshHub mesh;
  const KMDataMeshNode* a = node(mesh, 0, 0);
  const KMDataMeshNode* b = node(mesh, 1, 0);
  const KMDataMeshNode* c = node(mesh, 1, 1);
  const KMDataMeshNode* d = node(mesh, 0, 1);
  const KMDataMeshNode* e = node(mesh, 0.5, 0.5, 1);
  const KMDataMeshNode* lone = node(mesh, 5, 5);
  const KMDataMeshNode* ball = node(mesh, 6, 6);
  // A ball is an element on a single node, so its node counts as used although no face or edge
  // touches it.
  mesh.add_ball_and_id(ball, 9999);
  const KMDataFace* t1 = mesh.add_face(a, b, c);
  const KMDataFace* t2 = mesh.add_face(a, c, d);
  const KMDataFace* t3 = mesh.add_face(a, c, e);  // the link a-c is used three times
  // The same three nodes as the first triangle, starting at another corner. It puts a second face
  // on the links a-b and b-c and is also the duplicate for the overlap test.
  const KMDataFace* twin = mesh.add_face(c, a, b);
  // Three nodes of its own, so each of its links belongs to this triangle alone.
  const KMDataFace* far = mesh.add_face(node(mesh, 9, 0), node(mesh, 10, 0), node(mesh, 9, 1));

  MeshOpenEdges open;
  // A face has an open edge when at least one of its links belongs to no other face. t2 passes by
  // c-d and d-a, even though its link a-c is shared.
  open.set_mesh(&mesh);
  EXPECT_TRUE(open.is_element_satisfied(far->get_id()));
  EXPECT_TRUE(open.is_element_satisfied(t2->get_id()));
  EXPECT_FALSE(open.is_element_satisfied(t1->get_id())) << "its twin shares every link";
  EXPECT_FALSE(open.is_element_satisfied(a->get_id() + 10000));
  std::set<MeshOpenEdges::Border> borders;
  open.get_boundaries(borders);
  EXPECT_EQ(borders.count(MeshOpenEdges::Border(0, a->get_id(), c->get_id())), 0u);
  EXPECT_EQ(borders.count(MeshOpenEdges::Border(0, c->get_id(), d->get_id())), 1u);
  // The border is found with its nodes swapped and with 0 as the element: neither the direction of
  // the link nor the element takes part in the comparison. The stored entry then names the face
  // the border belongs to.
  EXPECT_EQ(borders.find(MeshOpenEdges::Border(0, d->get_id(), c->get_id()))->element,
            t2->get_id());

  MeshOpenNodes nodes;
  nodes.set_mesh(&mesh);
  EXPECT_TRUE(nodes.is_element_satisfied(lone->get_id()));
  EXPECT_FALSE(nodes.is_element_satisfied(ball->get_id()));
  EXPECT_FALSE(nodes.is_element_satisfied(a->get_id()));

  MeshOverlapElements2D overlap;
  overlap.set_mesh(&mesh);
  // Twins are elements on the same set of nodes, whatever the starting corner. t3 shares only a
  // and c with the others and has none.
  EXPECT_TRUE(overlap.is_element_satisfied(t1->get_id()));
  EXPECT_TRUE(overlap.is_element_satisfied(twin->get_id()));
  EXPECT_FALSE(overlap.is_element_satisfied(t3->get_id()));

  // Holds for a face that hangs on the rest by a single link. t3 shares a-c and has c-e and e-a
  // free; the far triangle shares nothing and does not count as attached.
  GuoYueShuSurface attached;
  attached.set_mesh(&mesh);
  EXPECT_FALSE(attached.is_element_satisfied(far->get_id())) << "a lone triangle";
  EXPECT_TRUE(attached.is_element_satisfied(t3->get_id())) << "attached by the link a-c only";

  // A face is open until volumes lie on two sides of it. The answer must change as volumes are
  // added below, without another set_mesh.
  MeshOpenSurfaces surfaces;
  surfaces.set_mesh(&mesh);
  EXPECT_TRUE(surfaces.is_element_satisfied(t1->get_id())) << "no volume at all";
  const KMDataMeshNode* below = node(mesh, 0.7, 0.3, -1);
  const KMDataMeshNode* above = node(mesh, 0.7, 0.3, 1);
  mesh.add_volume(a, b, c, below);
  EXPECT_TRUE(surfaces.is_element_satisfied(t1->get_id())) << "one volume";
  // The base is listed as a, c, b, the reverse of the first tetrahedron's, because this one stands
  // on the other side of the face; both then have the same orientation.
  mesh.add_volume(a, c, b, above);
  EXPECT_FALSE(surfaces.is_element_satisfied(t1->get_id())) << "between two volumes";
}

TEST(TopologyPredicates, VolumesKindsAndOrientation) {
  KMDataMeshHub mesh;
  // The unit cube's corners: 0 to 3 round the bottom, anticlockwise seen from above, and 4 to 7
  // above them in the same order.
  const KMDataMeshNode* h[8] = {node(mesh, 0, 0, 0), node(mesh, 1, 0, 0), node(mesh, 1, 1, 0),
                                node(mesh, 0, 1, 0), node(mesh, 0, 0, 1), node(mesh, 1, 0, 1),
                                node(mesh, 1, 1, 1), node(mesh, 0, 1, 1)};
  // Forward order of the data mesh: the bottom face runs clockwise seen from above.
  const KMDataVolume* hex = mesh.add_volume(h[0], h[3], h[2], h[1], h[4], h[7], h[6], h[5]);
  ASSERT_NE(hex, nullptr);
  KMDataCellUtility tool;
  ASSERT_TRUE(tool.set_cell(hex, true));
  // One quadrangle for each side of the hexahedron, built from the nodes the tool reports, so that
  // the volume starts fully covered.
  std::vector<const KMDataFace*> covers;
  for (int f = 0; f < tool.get_number_of_faces(); ++f) {
    const KMDataMeshNode** n = tool.get_nodes_of_face(f);
    covers.push_back(mesh.add_face(n[0], n[1], n[2], n[3]));
  }
  OpenBoundaryBody body;
  body.set_mesh(&mesh);
  EXPECT_FALSE(body.is_element_satisfied(hex->get_id()));
  // Removing one cover leaves one side bare, which is enough for the predicate. The last pointer
  // in covers must not be used after this; the cases further down read the first.
  mesh.delete_element(covers.back(), false);
  EXPECT_TRUE(body.is_element_satisfied(hex->get_id()));

  IllegalSequenceBody illegal;
  illegal.set_mesh(&mesh);
  EXPECT_FALSE(illegal.is_element_satisfied(hex->get_id()));
  // The two tetrahedra have the same nodes with two of them swapped, so exactly one of them is
  // turned the wrong way. The check asks only that the answers differ.
  const KMDataVolume* mirrored = mesh.add_volume(h[0], h[1], h[2], h[4]);
  const KMDataVolume* forward = mesh.add_volume(h[0], h[2], h[1], h[4]);
  EXPECT_NE(illegal.is_element_satisfied(mirrored->get_id()),
            illegal.is_element_satisfied(forward->get_id()));
  // A wedge stored as a hexahedron with its edges 0-4 and 1-5 collapsed: the turn of its volume.
  const KMDataVolume* wedge = mesh.add_volume(h[0], h[3], h[2], h[1], h[0], h[3], h[6], h[5]);
  // The same wedge with its base listed the other way round: places 0 and 4 hold h[0] and places 3
  // and 7 hold h[3], so its volume has the opposite sign.
  const KMDataVolume* mirroredWedge = mesh.add_volume(h[0], h[1], h[2], h[3], h[0], h[5], h[6], h[3]);
  EXPECT_FALSE(illegal.is_element_satisfied(wedge->get_id()));
  EXPECT_TRUE(illegal.is_element_satisfied(mirroredWedge->get_id()));

  MeshElementTopoType kind;
  kind.set_mesh(&mesh);
  // Both the type and the geometry must fit. A type that contradicts the geometry matches nothing,
  // as faces with the hexahedron or the tetrahedron show, and the id of a node does not match the
  // point geometry.
  struct Case {
    KMDataElemType type;
    KMDataGeometryType geom;
    long id;
    bool expected;
  } cases[] = {{KMDataElem_All, KMDataGeom_Quadrangle, covers[0]->get_id(), true},
               {KMDataElem_All, KMDataGeom_Triangle, covers[0]->get_id(), false},
               {KMDataElem_All, KMDataGeom_Hexahedron, hex->get_id(), true},
               {KMDataElem_Face, KMDataGeom_Hexahedron, hex->get_id(), false},
               {KMDataElem_Face, KMDataGeom_Tetrahedron, covers[0]->get_id(), false},
               {KMDataElem_All, KMDataGeom_Tetrahedron, forward->get_id(), true},
               {KMDataElem_All, KMDataGeom_Point, h[0]->get_id(), false}};
  // One predicate serves all rows and keeps its last settings, so both the type and the geometry
  // are set anew for each.
  for (const Case& c : cases) {
    kind.set_element_type(c.type);
    kind.set_topology_type(c.geom);
    EXPECT_EQ(kind.is_element_satisfied(c.id), c.expected) << c.type << " " << c.geom;
  }
  MeshLowOrder low;
  low.set_mesh(&mesh);
  // The eight-node hexahedron has no medium nodes and is of low order. Restricting the predicate
  // to faces then excludes it, although its order has not changed.
  EXPECT_TRUE(low.is_element_satisfied(hex->get_id()));
  low.set_element_type(KMDataElem_Face);
  EXPECT_FALSE(low.is_element_satisfied(hex->get_id()));
}

TEST(TopologyPredicates, CoincidentElementsHaveTheSameNodes) {
  // An element with a repeated node (as merging nodes leaves one) shares some nodes with a
  // sound element of the same node count; neither is the other's twin.
  KMDataMeshHub mesh;
  const KMDataMeshNode* a = node(mesh, 0, 0);
  const KMDataMeshNode* b = node(mesh, 1, 0);
  const KMDataMeshNode* c = node(mesh, 1, 1);
  const KMDataMeshNode* d = node(mesh, 0, 1);
  const KMDataMeshNode* e = node(mesh, 0, 0, 1);
  const KMDataFace* quad = mesh.add_face(a, b, c, d);
  // These two faces repeat different nodes, c and a, yet both have four places filled from the set
  // a, b, c. That makes them twins, while the sound quadrangle also has d.
  const KMDataFace* collapsed = mesh.add_face(a, b, c, c);
  const KMDataFace* collapsedToo = mesh.add_face(a, a, b, c);
  const KMDataVolume* tet = mesh.add_volume(a, b, c, e);
  // Its nodes are those of the collapsed faces, but volumes are compared with volumes only, and
  // the tetrahedron has e besides. It therefore has no twin.
  const KMDataVolume* flat = mesh.add_volume(a, b, c, c);
  ASSERT_TRUE(quad && collapsed && collapsedToo && tet && flat);
  MeshOverlapElements2D faces;
  faces.set_mesh(&mesh);
  MeshOverlapElements3D volumes;
  volumes.set_mesh(&mesh);
  const struct {
    MeshMeshOverlapElements* predicate;
    const KMDataMeshElem* element;
    bool twin;
  } cases[] = {{&faces, quad, false},          {&faces, collapsed, true},
               {&faces, collapsedToo, true},   {&volumes, tet, false},
               {&volumes, flat, false}};
  for (const auto& k : cases)
    EXPECT_EQ(k.predicate->is_element_satisfied(k.element->get_id()), k.twin)
        << k.element->get_id();
}

TEST(IdPredicates, BoundStrings) {
  KMDataMeshHub mesh;
  // The new mesh numbers its nodes from 1 to 30, and the expected lists below rely on that.
  std::vector<long> ids;
  for (int i = 0; i < 30; ++i) ids.push_back(node(mesh, i, 0)->get_id());
  IdsBounds bounds;
  bounds.set_element_type(KMDataElem_Node);
  bounds.set_mesh(&mesh);
  // Asks about each of the 30 nodes in turn, so an open range such as 20- shows up cut off at 30.
  auto selected = [&]() {
    std::vector<long> s;
    for (long id : ids)
      if (bounds.is_element_satisfied(id)) s.push_back(id);
    return s;
  };
  auto range = [](long a, long b) {
    std::vector<long> r;
    for (long i = a; i <= b; ++i) r.push_back(i);
    return r;
  };
  // Empty items are skipped, a missing end of a range is open, a second hyphen is dropped (1-2-3
  // reads as 1 to 23) and letters after digits are ignored. An item without digits or with a
  // fraction is refused: reading stops there and what came before it stays, so 4,x,6 keeps 4 but
  // not 6.
  struct Case {
    const char* text;
    bool ok;
    std::vector<long> expected;
  } cases[] = {
      {"1,2,5-10", true, {1, 2, 5, 6, 7, 8, 9, 10}},
      {" 3  7", true, {3, 7}},
      {"3,,,7", true, {3, 7}},
      {"-5", true, range(1, 5)},
      {"20-", true, range(20, 30)},
      {"-", true, range(1, 30)},
      {"1-2-3", true, range(1, 23)},
      {"12ab", true, {12}},
      {"4,x,6", false, {4}},
      {"1.5", false, {}},
      {"", true, {}},
      // Ids beyond 32 bits are no ids: refused, nothing wraps around to a small id.
      {"4294967298", false, {}},
      {"3,1-4294967297", false, {3}},
      {"\t8\r\n9\v", true, {8, 9}},
  };
  // The same object reads all the strings, so each call must drop the earlier bounds. The empty
  // string shows it by leaving nothing selected.
  for (const Case& c : cases) {
    EXPECT_EQ(bounds.set_bound_string(c.text), c.ok) << c.text;
    EXPECT_EQ(selected(), c.expected) << c.text;
  }
  // 4294967298 is 2^32 + 2, which cut to 32 bits would become 2, an id of this mesh. The refusal
  // must leave the object usable, as adding the real 2 then shows.
  EXPECT_FALSE(bounds.add_entity_to_data(4294967298L));
  EXPECT_FALSE(bounds.is_element_satisfied(4294967298L)) << "no wrap to id 2";
  EXPECT_TRUE(bounds.add_entity_to_data(2));

  // Single ids are written in their place among the ranges: 7 comes between 1-3 and 10-. They are
  // not merged with a range that covers them, so 5 with 5-7 gives 5,5-7.
  struct Written {
    std::vector<long> singles;
    const char* ranges;
    const char* expected;
  } written[] = {{{7}, "1-3,10-", "1-3,7,10-"}, {{5}, "5-7", "5,5-7"}, {{}, "-5", "-5"},
                 {{}, "-", "-"}};
  for (const Written& w : written) {
    // The ranges go first and the single ids after them, because setting the string replaces
    // everything gathered so far.
    bounds.set_bound_string(w.ranges);
    for (long s : w.singles) bounds.add_entity_to_data(s);
    TCollection_AsciiString text;
    bounds.get_bound_string(text);
    EXPECT_STREQ(text.ToCString(), w.expected);
  }
}

TEST(ColourPredicates, ColourStringsAndGroups) {
  MeshGroupColor colour;
  // Components are brought into the range 0 to 1: 2 becomes 1, -1 and nan become 0, 1e400
  // overflows to 1 and 1e-400 vanishes to 0. A missing component is 0, and a word in place of
  // numbers gives black.
  struct Case {
    const char* text;
    double r, g, b;
  } cases[] = {{"0.5;0.25;1", 0.5, 0.25, 1},   {" 0.5 ; 0.25 ", 0.5, 0.25, 0},
               {"0.5;;0.25;1", 0.5, 1, 0},     {"red", 0, 0, 0},
               {"2;0;0", 1, 0, 0},             {"-1;nan;0.5", 0, 0, 0.5},
               {"1e400;1e-400;0", 1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_NO_THROW(colour.set_color_name(c.text)) << c.text;
    EXPECT_NEAR(colour.get_color().Red(), c.r, 1e-6) << c.text;
    EXPECT_NEAR(colour.get_color().Green(), c.g, 1e-6) << c.text;
    EXPECT_NEAR(colour.get_color().Blue(), c.b, 1e-6) << c.text;
  }
  // The text is written and read the same under a decimal-comma locale.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // Where this locale is not installed the call returns null and changes nothing. The round trip
  // then runs under the locale already in force, and the flag tells in a failure message which
  // case it was.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  colour.set_color_name("0.5;0.25;1");
  TCollection_AsciiString text;
  colour.get_color_name(text);
  // The locale belongs to the whole process, so it is put back before anything else formats or
  // reads numbers.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_STREQ(text.ToCString(), "0.5;0.25;1") << (german ? "de_DE" : "C");

  KMESHDataMesh mesh(1, false);
  const KMDataMeshNode* n[3] = {mesh.add_node(0, 0, 0), mesh.add_node(1, 0, 0),
                                mesh.add_node(0, 1, 0)};
  const KMDataMeshElem* face = mesh.add_face(n[0], n[1], n[2]);
  KMESHDataGroup faces(1, &mesh, KMDataElem_Face), nodes(2, &mesh, KMDataElem_Node);
  faces.add_id(int(face->get_id()));
  nodes.add_id(int(n[2]->get_id()));
  // The predicate is asked by id alone. If the node and the face had the same number, the query
  // for the node below could be answered by the face's group and prove nothing.
  ASSERT_NE(n[2]->get_id(), face->get_id());
  // Both groups get the same colour, so only the type of their contents can set them apart.
  faces.set_color_group(255000000);
  nodes.set_color_group(255000000);
  mesh.add_group(&faces);
  mesh.add_group(&nodes);
  const double red = faces.get_color().Red();
  // Colours are compared with a tolerance: a red that differs by 0.004 still matches, one that
  // differs by 0.006 does not.
  struct Match {
    double r;
    bool expected;
  } matches[] = {{red - 0.004, true}, {red - 0.006, false}};
  for (const Match& m : matches) {
    std::ostringstream s;
    // A stream takes the global C++ locale when it is made. The classic one ensures a decimal
    // point in the text.
    s.imbue(std::locale::classic());
    s << m.r << ";0;0";
    colour.set_color_name(s.str().c_str());
    colour.set_mesh(&mesh);
    EXPECT_EQ(colour.is_element_satisfied(face->get_id()), m.expected) << m.r;
    EXPECT_FALSE(colour.is_element_satisfied(n[2]->get_id())) << "node groups are left out";
  }
  // The mesh was given the addresses of two local groups, which are destroyed before it. They are
  // taken out so that it does not outlive pointers it still holds.
  mesh.remove_group(&faces);
  mesh.remove_group(&nodes);
}

// 500 seeded random triangles and tetrahedra measured here and by vtkMeshQuality.
TEST(FaceMeasures, AgreeWithVtkMeshQuality) {
  // A fixed seed repeats the same shapes from run to run, so the row number in a failure message
  // can be traced again.
  std::mt19937 random(20261219);
  std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
  KMDataMeshHub mesh;
  std::vector<const KMDataMeshElem*> tris, tets;
  std::ostringstream input;
  // 17 significant digits carry a double through text without loss, so both sides measure the same
  // points.
  input.precision(17);
  // Writes a point to the input and adds it to the mesh in one step, which keeps node order and
  // file order the same. The coordinates are drawn in separate declarators, which are evaluated
  // from left to right, unlike function arguments.
  auto point = [&]() {
    const double x = coordinate(random), y = coordinate(random), z = coordinate(random);
    input << " " << x << " " << y << " " << z;
    return mesh.add_node(x, y, z);
  };
  for (int i = 0; i < 500; ++i) {
    input << "tri";
    const KMDataMeshNode *a = point(), *b = point(), *c = point();
    tris.push_back(mesh.add_face(a, b, c));
    input << "\n";
  }
  for (int i = 0; i < 500; ++i) {
    input << "tet";
    const KMDataMeshNode *a = point(), *b = point(), *c = point(), *d = point();
    tets.push_back(mesh.add_volume(a, b, c, d));
    input << "\n";
  }
  // The process id in the names keeps test runs in the same directory from overwriting each
  // other's files.
  const std::string tag = std::to_string(getpid());
  const std::string in = "vtkq_in_" + tag + ".txt", out = "vtkq_out_" + tag + ".txt",
                    err = "vtkq_err_" + tag + ".txt", script = "vtkq_" + tag + ".py";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Python opens it.
  std::ofstream(in) << input.str();
  // The script makes one cell per input row and writes one row per cell in the same order. Its
  // three passes give triangles the aspect ratio, area and smallest angle, and tetrahedra the
  // aspect ratio and the volume twice, as each pass sets a measure for both kinds.
  std::ofstream(script) << R"(import sys
import vtk
rows = [l.split() for l in open(sys.argv[1])]
pts = vtk.vtkPoints()
pts.SetDataTypeToDouble()
grid = vtk.vtkUnstructuredGrid()
for r in rows:
    kind, xyz = r[0], list(map(float, r[1:]))
    ids = []
    for k in range(0, len(xyz), 3):
        ids.append(pts.InsertNextPoint(xyz[k], xyz[k + 1], xyz[k + 2]))
    cell = vtk.vtkTriangle() if kind == 'tri' else vtk.vtkTetra()
    for k, i in enumerate(ids):
        cell.GetPointIds().SetId(k, i)
    grid.InsertNextCell(cell.GetCellType(), cell.GetPointIds())
grid.SetPoints(pts)
def run(tri, tet):
    q = vtk.vtkMeshQuality()
    q.SetInputData(grid)
    getattr(q, 'SetTriangleQualityMeasureTo' + tri)()
    getattr(q, 'SetTetQualityMeasureTo' + tet)()
    q.Update()
    a = q.GetOutput().GetCellData().GetArray('Quality')
    return [a.GetValue(i) for i in range(a.GetNumberOfTuples())]
cols = [run('AspectRatio', 'AspectRatio'), run('Area', 'Volume'), run('MinAngle', 'Volume')]
with open(sys.argv[2], 'w') as f:
    for i in range(len(rows)):
        f.write('%s %.17g %.17g %.17g\n' % (rows[i][0], cols[0][i], cols[1][i], cols[2][i]))
)";
  const MeshVaultTest::RunResult r =
      MeshVaultTest::runProcess({KORVAN_PYTHON3, script, in, out}, {}, out + ".log", err, 120);
  ASSERT_TRUE(r.finished && r.exitCode == 0) << std::ifstream(err).rdbuf();

  MeshAspectRatio aspect;
  MeshArea area;
  MeshMinAngle minAngle;
  MeshAspectRatio3D aspect3d;
  MeshVolume volume;
  for (MeshAlgorFuncPointer* f :
       std::initializer_list<MeshAlgorFuncPointer*>{&aspect, &area, &minAngle, &aspect3d, &volume})
    f->set_mesh(&mesh);
  std::ifstream vtk(out);
  // The tolerance is relative, 1e-9 of VTK's value, with a floor: below 1e-3 it stays at 1e-12, so
  // tiny areas and volumes are not held to less than rounding allows. A value of 2 may differ by
  // 2e-9.
  auto agree = [](double ours, double theirs) {
    return std::fabs(ours - theirs) <= 1e-9 * std::max(1e-3, std::fabs(theirs));
  };
  int compared = 0;
  for (std::size_t i = 0; i < 1000; ++i) {
    std::string kind;
    double q1 = 0, q2 = 0, q3 = 0;
    // A short or malformed output stops the test here; read on, it would compare the remaining
    // shapes with zeros.
    ASSERT_TRUE(bool(vtk >> kind >> q1 >> q2 >> q3)) << i;
    if (i < 500) {
      const long id = tris[i]->get_id();
      EXPECT_PRED2(agree, aspect.get_element_value(id), q1) << "triangle " << i;
      EXPECT_PRED2(agree, area.get_element_value(id), q2) << "triangle " << i;
      EXPECT_PRED2(agree, minAngle.get_element_value(id), q3) << "triangle " << i;
    } else {
      // The tetrahedra follow the 500 triangles in the file, so row 500 is tets[0].
      const long id = tets[i - 500]->get_id();
      EXPECT_PRED2(agree, aspect3d.get_element_value(id), q1) << "tetrahedron " << i;
      // Forward here is VTK's reversed node order.
      EXPECT_PRED2(agree, volume.get_element_value(id), -q2) << "tetrahedron " << i;
    }
    ++compared;
  }
  EXPECT_EQ(compared, 1000);
  // An ASSERT that fails leaves the test before this line, and the files then stay in the working
  // directory.
  for (const std::string& f : {in, out, err, script, out + ".log"}) std::remove(f.c_str());
}

// 400 seeded random flat quadrangles, turned out of the xy plane, measured here and by
// vtkMeshQuality: the skew is the inverse sine of VTK's (the cosine of the angle between the
// lines joining opposite sides' midpoints), the smallest corner angle and the area are VTK's.
TEST(FaceMeasures, QuadranglesAgreeWithVtkMeshQuality) {
  std::mt19937 random(20270101);
  // A corner moves by at most 0.3 in x and in y, so neighbours of the unit square stay at least
  // 0.4 apart and no side collapses.
  std::uniform_real_distribution<double> shift(-0.3, 0.3), angle(0.0, 3.141592653589793);
  std::vector<TMeshVector3D> quads;
  std::ostringstream input;
  input.precision(17);
  for (int i = 0; i < 400; ++i) {
    gp_Trsf turn;
    // The third component 0.7 keeps the axis away from the zero vector, for which gp_Dir throws.
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(std::cos(angle(random)), std::sin(angle(random)), 0.7)),
                     angle(random));
    // The exponent runs from -1.2 to 1.2, so the sizes spread from about 0.063 to 15.8 and the
    // measures are checked away from unit length.
    const double scale = std::pow(10.0, 4 * shift(random));
    TMeshVector3D q;
    for (const gp_XYZ& corner : {gp_XYZ(0, 0, 0), gp_XYZ(1, 0, 0), gp_XYZ(1, 1, 0), gp_XYZ(0, 1, 0)}) {
      // The shift leaves z at 0, so the corners are coplanar before the rigid turn and remain so
      // up to rounding. Transforms then changes p in place.
      gp_XYZ p = scale * (corner + gp_XYZ(shift(random), shift(random), 0));
      turn.Transforms(p);
      q.PushBack(p);
      input << " " << p.X() << " " << p.Y() << " " << p.Z();
    }
    input << "\n";
    quads.push_back(q);
  }
  const std::filesystem::path dir = std::filesystem::path(KORVAN_TEST_SCRATCH) / "vtk_quads";
  std::filesystem::create_directories(dir);
  const std::string in = (dir / "in.txt").string(), out = (dir / "out.txt").string(),
                    err = (dir / "err.txt").string();
  std::ofstream(in) << input.str();
  const std::string script = R"(import sys
import vtk
pts = vtk.vtkPoints()
pts.SetDataTypeToDouble()
grid = vtk.vtkUnstructuredGrid()
for line in open(sys.argv[1]):
    xyz = list(map(float, line.split()))
    quad = vtk.vtkQuad()
    for k in range(4):
        quad.GetPointIds().SetId(k, pts.InsertNextPoint(xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]))
    grid.InsertNextCell(quad.GetCellType(), quad.GetPointIds())
grid.SetPoints(pts)
def run(measure):
    q = vtk.vtkMeshQuality()
    q.SetInputData(grid)
    getattr(q, 'SetQuadQualityMeasureTo' + measure)()
    q.Update()
    a = q.GetOutput().GetCellData().GetArray('Quality')
    return [a.GetValue(i) for i in range(a.GetNumberOfTuples())]
cols = [run('Skew'), run('MinAngle'), run('Area')]
with open(sys.argv[2], 'w') as f:
    for i in range(grid.GetNumberOfCells()):
        f.write('%.17g %.17g %.17g\n' % (cols[0][i], cols[1][i], cols[2][i]))
)";
  // Without the vtk module there is nothing to compare with, and the test is reported as skipped,
  // not failed.
  if (!PythonPeer::usable(KORVAN_PYTHON3, "vtk")) GTEST_SKIP() << "python's vtk is not installed";
  // With -c Python puts that option into sys.argv[0], so the input and output paths are still
  // arguments 1 and 2, as for a script file.
  const MeshVaultTest::RunResult r = MeshVaultTest::runProcess(
      {KORVAN_PYTHON3, "-c", script, in, out}, {}, (dir / "log.txt").string(), err, 120);
  if (!r.finished || r.exitCode != 0) {
    std::ifstream log(err);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    FAIL() << text;
  }

  MeshSkew skew;
  MeshMinAngle minAngle;
  MeshArea area;
  std::ifstream vtk(out);
  const double degrees = 180 / 3.141592653589793;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    double vtkSkew = 0, vtkMinAngle = 0, vtkArea = 0;
    ASSERT_TRUE(bool(vtk >> vtkSkew >> vtkMinAngle >> vtkArea)) << i;
    // VTK gives the cosine of the angle between the midpoint lines, and the skew is 90 degrees
    // less that angle, hence the inverse sine: 0.5 becomes 30 degrees. The cap at 1 stops a value
    // rounded above it from turning into a NaN.
    double expectedSkew = std::asin(std::min(1.0, vtkSkew)) * degrees;
    // The skew reports anything under a tenth of a degree as exactly 0, so the expected value is
    // cut in the same way.
    if (expectedSkew < 0.1) expectedSkew = 0;
    EXPECT_NEAR(skew.get_points_value(quads[i]), expectedSkew, 1e-9) << i;
    EXPECT_NEAR(minAngle.get_points_value(quads[i]), vtkMinAngle, 1e-9) << i;
    EXPECT_NEAR(area.get_points_value(quads[i]), vtkArea, 1e-12 * std::fabs(vtkArea)) << i;
  }
}

// An element with a node at no finite place (a NaN or an infinite coordinate) has no measure:
// the formulas would give it a good one (a taper or skew of 0, a right angle, the size of its
// finite sides), so a search for good elements took it and the histogram counted it. The
// comparisons take none of it and the histogram leaves it out; its finite neighbours keep theirs.
TEST(FaceMeasures, AnElementWithANodeAtNoFinitePlaceHasNoMeasure) {
  for (double bad : {std::nan(""), double(INFINITY)}) {
    SCOPED_TRACE(bad);
    KMDataMeshHub mesh;
    // The one bad node, finite in x and z, is shared by the triangle, the quadrangle and the
    // tetrahedron; the good elements are built from nodes of their own.
    const KMDataMeshNode* lost = node(mesh, 1, bad);
    const long tri = mesh.add_face(node(mesh, 0, 0), node(mesh, 1, 0), lost)->get_id();
    const long quad = mesh.add_face(node(mesh, 0, 0), node(mesh, 1, 0), lost, node(mesh, 0, 1))->get_id();
    const long goodQuad =
        mesh.add_face(node(mesh, 0, 0), node(mesh, 1, 0), node(mesh, 1, 1), node(mesh, 0, 1))->get_id();
    const long tet =
        mesh.add_volume(node(mesh, 0, 0), node(mesh, 1, 0), node(mesh, 0, 1), lost)->get_id();
    const long goodTet =
        mesh.add_volume(node(mesh, 0, 0), node(mesh, 1, 0), node(mesh, 0, 1), node(mesh, 0, 0, 1))->get_id();
    // lostOnes lists the elements on the bad node that the measure applies to. Taper and warping
    // are measures of four corners, so their rows name the quadrangle alone.
    struct Case {
      const char* name;
      boost::shared_ptr<MeshAlgorFuncPointer> f;
      std::vector<long> lostOnes;
      long good;
    } cases[] = {
        {"area", boost::shared_ptr<MeshAlgorFuncPointer>(new MeshArea), {tri, quad}, goodQuad},
        {"taper", boost::shared_ptr<MeshAlgorFuncPointer>(new MeshTaper), {quad}, goodQuad},
        {"skew", boost::shared_ptr<MeshAlgorFuncPointer>(new MeshSkew), {tri, quad}, goodQuad},
        {"warping", boost::shared_ptr<MeshAlgorFuncPointer>(new MeshWarping), {quad}, goodQuad},
        {"min angle", boost::shared_ptr<MeshAlgorFuncPointer>(new MeshMinAngle), {tri, quad}, goodQuad},
        {"aspect ratio", boost::shared_ptr<MeshAlgorFuncPointer>(new MeshAspectRatio), {tri, quad}, goodQuad},
        {"face size", boost::shared_ptr<MeshAlgorFuncPointer>(new MeshMaxElemSize2D), {tri, quad}, goodQuad},
        {"side length", boost::shared_ptr<MeshAlgorFuncPointer>(new MeshEdgeLength2D), {tri, quad}, goodQuad},
        {"volume aspect ratio", boost::shared_ptr<MeshAlgorFuncPointer>(new MeshAspectRatio3D), {tet}, goodTet},
        {"volume size", boost::shared_ptr<MeshAlgorFuncPointer>(new MeshMaxElemSize3D), {tet}, goodTet},
    };
    for (Case& c : cases) {
      SCOPED_TRACE(c.name);
      c.f->set_mesh(&mesh);
      const double good = c.f->get_element_value(c.good);
      ASSERT_TRUE(std::isfinite(good));
      MeshLessThanOperator less;
      MeshLargerThanOperator larger;
      for (MeshMatchChecker* p : std::initializer_list<MeshMatchChecker*>{&less, &larger}) {
        p->set_function_pointer(c.f);
        p->set_mesh(&mesh);
      }
      // The margins are so wide that the good element passes both comparisons, and even the worst
      // value 1e100 would. What fails both can only be a NaN.
      less.set_margin_value(1e300);
      larger.set_margin_value(-1e300);
      EXPECT_TRUE(less.is_element_satisfied(c.good) && larger.is_element_satisfied(c.good));
      for (long id : c.lostOnes) {
        EXPECT_TRUE(std::isnan(c.f->get_element_value(id))) << id << ": " << c.f->get_element_value(id);
        EXPECT_FALSE(less.is_element_satisfied(id)) << id;
        EXPECT_FALSE(larger.is_element_satisfied(id)) << id;
      }
      // The histogram of the element and its good neighbour holds the neighbour alone.
      std::vector<int> counts;
      std::vector<double> bounds;
      std::vector<int> ids{int(c.good)};
      for (long id : c.lostOnes) ids.push_back(int(id));
      // With a single interval its two bounds are the smallest and largest values counted. Both
      // must equal the good element's value; a lost element that slipped in would raise the count
      // or spoil a bound.
      c.f->get_statistic_data(1, counts, bounds, ids, nullptr, false);
      ASSERT_EQ(counts.size(), 1u);
      EXPECT_EQ(counts[0], 1);
      EXPECT_EQ(bounds.front(), good);
      EXPECT_EQ(bounds.back(), good);
    }
  }
}
