// The mesher helper on curved geometry: medium and central nodes on circles, cylinders and
// spheres, node parameters across seams, and the shape and face-mesh queries.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Tool.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMESHCreator.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"
#include "KMESHSubmesh.h"

namespace {

// Counts up from 510000 through a function-local static, so every mesh made in one run gets a
// study number no other call here has returned.
int newStudy() {
  static int next = 510000;
  return next++;
}

// Radius of the shapes whose points are measured. Distance tolerances scale with it: 1e-9 * R is
// 3e-9.
const double R = 3.0;

// Gives each test an empty mesh of its own and shortcuts to place nodes on its shape. A test that
// replaces mesh has to fetch dm again, because dm is only a raw pointer taken from the mesh of
// that moment.
struct CurvedFixture : public ::testing::Test {
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  // Initialised from mesh, so it must stay declared after it: members are initialised in order of
  // declaration.
  KMESHDataMesh* dm = mesh->get_data_mesh();

  // Returns the first face whose surface has the given type, or a null face when there is none. A
  // cylinder has one cylindrical face and a sphere one spherical face, so "first" is unambiguous
  // for the shapes used here.
  TopoDS_Face faceOf(const TopoDS_Shape& s, GeomAbs_SurfaceType type) {
    for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next())
      if (BRepAdaptor_Surface(TopoDS::Face(f.Current())).GetType() == type)
        return TopoDS::Face(f.Current());
    return TopoDS_Face();
  }
  // Takes the node's position from the curve at u and stores the same u, so that point and
  // parameter agree by construction. The edge is looked up by its index in dm, hence the tests set
  // the mesh's shape first. Nothing checks that u is in the edge's range.
  const KMDataMeshNode* onEdge(const TopoDS_Edge& e, double u) {
    const gp_Pnt p = BRepAdaptor_Curve(e).Value(u);
    const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
    dm->set_node_to_edge(n, dm->get_index_by_shape(e), u);
    return n;
  }
  // The counterpart of onEdge for a face: the position comes from the surface at (u, v) and the
  // same pair is stored with the node.
  const KMDataMeshNode* onFace(const TopoDS_Face& f, double u, double v) {
    const gp_Pnt p = BRepAdaptor_Surface(f).Value(u, v);
    const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
    dm->set_node_to_face(n, dm->get_index_by_shape(f), u, v);
    return n;
  }
};

gp_Pnt pnt(const KMDataMeshNode* n) { return gp_Pnt(n->X(), n->Y(), n->Z()); }

// The cast is unchecked, so this holds only for a node placed on an edge, which is placement type
// 1.
double edgeU(const KMDataMeshNode* n) {
  return static_cast<const KMDataPlacementEdge*>(n->get_placement().get())->get_user_coefficient();
}
// Valid only for a node placed on a face, placement type 2, as the cast is unchecked here too.
gp_XY faceUV(const KMDataMeshNode* n) {
  const auto* p = static_cast<const KMDataPlacementFace*>(n->get_placement().get());
  return gp_XY(p->get_user_coefficient(), p->get_visitor_coefficient());
}

}  // namespace

TEST_F(CurvedFixture, MediumNodesOnACircleLieOnTheArcAlsoAcrossTheSeam) {
  const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(R, 2.).Shape();
  mesh->set_mesh_shape(cyl);
  TopoDS_Edge circle;
  // Keeps the last circular edge met. The top and bottom circles have the same radius and
  // parametrisation, so either one serves.
  for (TopExp_Explorer e(cyl, TopAbs_EDGE); e.More(); e.Next())
    if (BRepAdaptor_Curve(TopoDS::Edge(e.Current())).GetType() == GeomAbs_Circle)
      circle = TopoDS::Edge(e.Current());
  ASSERT_FALSE(circle.IsNull());
  const double twoPi = 2 * M_PI;
  // In the second case the plain mean of 0.1 and 2 pi - 0.1 is pi, the far side of the circle;
  // going the short way round gives 0. In the third, 2 pi - 0.3 counts as -0.3, and (-0.3 + 0.5) /
  // 2 = 0.1.
  struct Case {
    double u1, u2, expectedU;
  } cases[] = {{0.5, 1.5, 1.0}, {0.1, twoPi - 0.1, 0.0}, {twoPi - 0.3, 0.5, 0.1}};
  KMESHMesherHelper helper(*mesh);
  helper.set_subshape(circle);
  const BRepAdaptor_Curve curve(circle);
  for (const Case& c : cases) {
    const KMDataMeshNode* a = onEdge(circle, c.u1);
    const KMDataMeshNode* b = onEdge(circle, c.u2);
    const KMDataMeshNode* m = helper.get_middle_node(a, b, false);
    ASSERT_NE(m, nullptr);
    const gp_Pnt expected = curve.Value(c.expectedU);
    EXPECT_LT(pnt(m).Distance(expected), 1e-9 * R) << c.u1 << " " << c.u2;
    ASSERT_EQ(m->get_placement()->get_placement_type(), 1);
    // Compared modulo a whole turn, since 0 and 2 pi name the same point of the circle and either
    // may be stored.
    EXPECT_NEAR(std::remainder(edgeU(m) - c.expectedU, twoPi), 0., 1e-12);
    // Counted before the reversed request, so that a second node made for the same link would show
    // even if the pointer comparison were changed.
    const int before = dm->get_number_of_nodes();
    EXPECT_EQ(helper.get_middle_node(b, a, false), m) << "the link is shared both ways";
    EXPECT_EQ(dm->get_number_of_nodes(), before);

    // The straight middle keeps the verified mean parameter.
    const KMDataMeshNode* a3 = onEdge(circle, c.u1);
    // New end nodes at the same parameters are needed here: the link between a and b already has
    // its medium node on the arc, and the helper would find that one.
    const KMDataMeshNode* b3 = onEdge(circle, c.u2);
    const KMDataMeshNode* m3 = helper.get_middle_node(a3, b3, true);
    // For the first case the half-span is 0.5, so the chord's middle lies 3 * (1 - cos 0.5), about
    // 0.37, inside the circle. Its parameter is still the mean one, because the middle is on the
    // radius that halves the arc.
    const gp_Pnt chord((a3->X() + b3->X()) / 2, (a3->Y() + b3->Y()) / 2, (a3->Z() + b3->Z()) / 2);
    EXPECT_LT(pnt(m3).Distance(chord), 1e-12);
    EXPECT_NEAR(std::remainder(edgeU(m3) - c.expectedU, twoPi), 0., 1e-9);
  }
}

// An arc does not wrap around its circle: the medium node of a segment is at the mean of its
// ends' parameters, also when the segment spans more than half the circle.
TEST_F(CurvedFixture, MediumNodesOfLongSegmentsOfAnArcLieAtTheirMiddle) {
  // Centred away from the origin, so a result that mistook the origin for the circle's centre
  // would not pass.
  const gp_Circ circ(gp_Ax2(gp_Pnt(1, 2, 0), gp::DZ()), R);
  // The spans run from below half a turn to 1.9 pi, and the range 5.5 to 7.0 passes 2 pi (about
  // 6.28) without the arc being closed.
  struct Case {
    double first, last;  // the arc's range
    bool onVertices;     // the segment joins the arc's vertices, else nodes just inside
  } cases[] = {{0., 0.75 * M_PI, true},  {0., 1.1 * M_PI, true},  {0., 1.5 * M_PI, true},
               {0., 1.9 * M_PI, false},  {5.5, 7.0, true},        {-2., 2., true},
               {1., 1. + 1.6 * M_PI, false}};
  for (const Case& c : cases) {
    mesh.reset(KMESHCreator::get()->generate_mesh(newStudy(), 0, true));
    // The old pointer came from the mesh that reset has just destroyed.
    dm = mesh->get_data_mesh();
    const TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(circ, c.first, c.last).Edge();
    mesh->set_mesh_shape(arc);
    KMESHMesherHelper helper(*mesh);
    helper.set_subshape(arc);
    const BRepAdaptor_Curve curve(arc);
    const KMDataMeshNode *a, *b;
    double u1 = 0., u2 = 0.;
    // Reads the range the edge really has. Building an edge on a periodic curve may move the range
    // by a whole turn, so only its length is compared with the case, and the expected middle is
    // computed from u1 and u2.
    BRep_Tool::Range(arc, u1, u2);
    ASSERT_NEAR(u2 - u1, c.last - c.first, 1e-12);
    if (c.onVertices) {
      // A node on a vertex carries no edge parameter, so for these cases the helper has to derive
      // both ends' parameters from the arc itself.
      auto vertexNode = [&](const TopoDS_Vertex& v) {
        const gp_Pnt p = BRep_Tool::Pnt(v);
        const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
        dm->set_node_to_vertex(n, v);
        return n;
      };
      a = vertexNode(TopExp::FirstVertex(arc));
      b = vertexNode(TopExp::LastVertex(arc));
    } else {
      // Both ends move inwards by the same 0.05, which leaves the middle of the range where it
      // was.
      u1 += 0.05;
      u2 -= 0.05;
      a = onEdge(arc, u1);
      b = onEdge(arc, u2);
    }
    const KMDataMeshNode* m = helper.get_middle_node(a, b, false);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->get_placement()->get_placement_type(), 1);
    const double middle = 0.5 * (u1 + u2);
    // Compared directly, not modulo a turn: the arc is shorter than a full circle, so a value one
    // turn off would be outside its range. For 0 to 1.5 pi the middle is 0.75 pi, while the short
    // way round would give 1.75 pi, where there is no arc.
    EXPECT_NEAR(edgeU(m), middle, 1e-9) << c.first << " " << c.last;
    EXPECT_LT(pnt(m).Distance(curve.Value(middle)), 1e-9 * R) << c.first << " " << c.last;
  }
}

TEST_F(CurvedFixture, MediumNodesLieOnCylinderAndSphereAndNeighboursShareThem) {
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    GeomAbs_SurfaceType type;
  } cases[] = {{"cylinder", BRepPrimAPI_MakeCylinder(R, 2.).Shape(), GeomAbs_Cylinder},
               {"sphere", BRepPrimAPI_MakeSphere(R).Shape(), GeomAbs_Sphere}};
  for (Case& c : cases) {
    mesh.reset(KMESHCreator::get()->generate_mesh(newStudy(), 0, true));
    dm = mesh->get_data_mesh();
    mesh->set_mesh_shape(c.shape);
    const TopoDS_Face face = faceOf(c.shape, c.type);
    ASSERT_FALSE(face.IsNull());
    KMESHMesherHelper helper(*mesh);
    helper.set_subshape(face);
    // With this flag add_face makes the medium nodes itself: three corners give a face of six
    // nodes, the medium ones at indices 3 to 5.
    helper.set_is_quadratic(true);
    helper.set_elements_on_shape(true);
    // V is the height on the cylinder, which reaches from 0 to 2, and the latitude on the sphere,
    // where the values keep well away from the poles at -pi/2 and pi/2.
    const double v0 = c.type == GeomAbs_Cylinder ? 0.5 : -0.4;
    const double v1 = c.type == GeomAbs_Cylinder ? 1.5 : 0.6;
    // Two triangles across the seam (U = 0 / 2 pi) sharing the diagonal.
    const KMDataMeshNode* n[4] = {onFace(face, 2 * M_PI - 0.4, v0), onFace(face, 0.4, v0),
                                  onFace(face, 0.4, v1), onFace(face, 2 * M_PI - 0.4, v1)};
    const KMDataMeshElem* t1 = helper.add_face(n[0], n[1], n[2]);
    const KMDataMeshElem* t2 = helper.add_face(n[0], n[2], n[3]);
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    // Medium nodes follow the order of the sides. The diagonal is the third side of t1 (n2 to n0),
    // hence index 5, and the first side of t2 (n0 to n2), hence index 3. Both faces must hold the
    // same node or the mesh would have a gap there.
    EXPECT_EQ(t1->get_mesh_node(5), t2->get_mesh_node(3)) << c.name;
    const BRepAdaptor_Surface surface(face);
    for (const KMDataMeshElem* t : {t1, t2})
      for (int i = 3; i < 6; ++i) {
        const KMDataMeshNode* m = t->get_mesh_node(i);
        ASSERT_EQ(m->get_placement()->get_placement_type(), 2) << c.name;
        const gp_XY uv = faceUV(m);
        // Position and stored parameters must describe the same point. The radius check below does
        // not depend on the parameters.
        EXPECT_LT(pnt(m).Distance(surface.Value(uv.X(), uv.Y())), 1e-9 * R) << c.name;
        const gp_Pnt p = pnt(m);
        const double radius = c.type == GeomAbs_Cylinder ? std::hypot(p.X(), p.Y())
                                                         : gp_Pnt(0, 0, 0).Distance(p);
        // A straight middle would fail here: on the cylinder the bottom link spans 0.8, and its
        // chord's middle is only 3 * cos 0.4, about 2.76, from the axis.
        EXPECT_NEAR(radius, R, 1e-9 * R) << c.name << " node " << i;
      }
    // The bottom link crosses the seam: its medium node is at U = 0, not at U = pi.
    const gp_XY uv01 = faceUV(t1->get_mesh_node(3));
    EXPECT_NEAR(std::remainder(uv01.X(), 2 * M_PI), 0., 1e-9) << c.name;
  }
}

// All longitudes meet at a pole, so the one stored with a pole node says nothing about direction.
// The link from the pole to (2.0, 0) must therefore run along longitude 2.0.
TEST_F(CurvedFixture, APoleNodeTakesTheOtherNodesLongitude) {
  const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(R).Shape();
  mesh->set_mesh_shape(sphere);
  const TopoDS_Face face = faceOf(sphere, GeomAbs_Sphere);
  KMESHMesherHelper helper(*mesh);
  helper.set_subshape(face);
  TopoDS_Edge pole;
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
    if (BRep_Tool::Degenerated(TopoDS::Edge(e.Current()))) {
      double f, l;
      // A sphere has a degenerated edge at each pole. The edge's curve in the parameter plane
      // tells them apart: its V is positive at the north pole only.
      Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), face, f, l);
      if (pc->Value(f).Y() > 0) pole = TopoDS::Edge(e.Current());
    }
  ASSERT_FALSE(pole.IsNull());
  // Setting the subshape has to register the degenerated edges, since the pole can't be recognised
  // without them.
  ASSERT_EQ(helper.get_degenerated_shape_ids().count(dm->get_index_by_shape(pole)), 1u);
  const KMDataMeshNode* top = dm->add_node(0, 0, R);
  // The parameter 1.0 is deliberately different from the other node's longitude. Averaging the two
  // would give 1.5 where 2.0 is expected below.
  dm->set_node_to_edge(top, dm->get_index_by_shape(pole), 1.0);
  const KMDataMeshNode* equator = onFace(face, 2.0, 0.0);
  const KMDataMeshNode* m = helper.get_middle_node(top, equator, false, TopAbs_FACE);
  ASSERT_EQ(m->get_placement()->get_placement_type(), 2);
  EXPECT_NEAR(faceUV(m).X(), 2.0, 1e-12);
  // Latitude is averaged as usual: (pi/2 + 0) / 2.
  EXPECT_NEAR(faceUV(m).Y(), M_PI / 4, 1e-12);
  EXPECT_NEAR(gp_Pnt(0, 0, 0).Distance(pnt(m)), R, 1e-9 * R);
}

TEST_F(CurvedFixture, CentralNodesOfQuadranglesAndTriangles) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2., 2., 2.).Shape();
  mesh->set_mesh_shape(box);
  TopoDS_Face bottom;
  for (TopExp_Explorer f(box, TopAbs_FACE); f.More(); f.Next()) {
    // One point of each face's plane is enough to find the bottom, which lies wholly at Z = 0.
    gp_Pnt p = BRepAdaptor_Surface(TopoDS::Face(f.Current())).Value(0.5, 0.5);
    if (std::fabs(p.Z()) < 1e-12) bottom = TopoDS::Face(f.Current());
  }
  ASSERT_FALSE(bottom.IsNull());
  KMESHMesherHelper helper(*mesh);
  helper.set_subshape(bottom);
  // The plane's U and V axes need not match X and Y, so the parameters are found by projecting the
  // point and not copied from x and y.
  auto node = [&](double x, double y) {
    const KMDataMeshNode* n = dm->add_node(x, y, 0);
    double u = 0, v = 0;
    GeomAPI_ProjectPointOnSurf(gp_Pnt(x, y, 0), BRep_Tool::Surface(bottom))
        .LowerDistanceParameters(u, v);
    dm->set_node_to_face(n, dm->get_index_by_shape(bottom), u, v);
    return n;
  };
  // Corners and skewed medium nodes on the flat face: force3d gives the serendipity formula.
  const KMDataMeshNode* c[4] = {node(0, 0), node(1, 0), node(1.2, 1), node(0, 1)};
  // m[i] belongs to the side from c[i] to c[i + 1], the last one closing the loop. The calls below
  // rely on this pairing.
  const KMDataMeshNode* m[4] = {node(0.5, -0.1), node(1.1, 0.5), node(0.6, 1.1), node(0, 0.5)};
  const KMDataMeshNode* centre =
      helper.get_central_node(c[0], c[1], c[2], c[3], m[0], m[1], m[2], m[3], true);
  // Half the sum of the medium nodes less a quarter of the sum of the corners. In X that is 2.2 /
  // 2 - 2.2 / 4 = 0.55, in Y 2.0 / 2 - 2.0 / 4 = 0.5.
  gp_XYZ expected(0, 0, 0);
  for (auto* x : m) expected += 0.5 * gp_XYZ(x->X(), x->Y(), x->Z());
  for (auto* x : c) expected -= 0.25 * gp_XYZ(x->X(), x->Y(), x->Z());
  EXPECT_LT(pnt(centre).XYZ().Subtracted(expected).Modulus(), 1e-12);
  EXPECT_EQ(centre->get_shape_id(), dm->get_index_by_shape(bottom));
  // The same quadrangle started from its next corner, now without force3d: the stored centre must
  // come back, not a second node.
  EXPECT_EQ(helper.get_central_node(c[1], c[2], c[3], c[0], m[1], m[2], m[3], m[0], false), centre)
      << "the key is the three smallest corner ids";
  // Corners 0, 1 and 3 make another key than the quadrangle's, whose three smallest are 0, 1 and
  // 2, so this call gets a centre of its own.
  const KMDataMeshNode* tc = helper.get_central_node(c[0], c[1], c[3], m[0], node(0.5, 0.5), m[3], false);
  EXPECT_NEAR(tc->Z(), 0, 1e-12);
  EXPECT_EQ(tc->get_shape_id(), dm->get_index_by_shape(bottom));
}

TEST(HelperParams, ParametricUtilities) {
  Handle(Geom_Surface) cyl = new Geom_CylindricalSurface(gp_Ax3(), R);
  Handle(Geom_Surface) plane = new Geom_Plane(gp_Ax3());
  // U wraps on the cylinder: 2 pi - 0.1 counts as -0.1 beside 0.1, giving 0, and beside 0.3,
  // giving 0.1. V never wraps. The plane is not periodic, so the same ends give pi there, and a
  // null surface falls back to the plain mean.
  struct Mid {
    Handle(Geom_Surface) s;
    gp_XY a, b, expected;
  } mids[] = {{cyl, {0.1, 0}, {2 * M_PI - 0.1, 2}, {0, 1}},
              {cyl, {1, 0}, {2, 0}, {1.5, 0}},
              {cyl, {2 * M_PI - 0.1, 0}, {0.3, 0}, {0.1, 0}},
              {plane, {0.1, 0}, {2 * M_PI - 0.1, 2}, {M_PI, 1}},
              {Handle(Geom_Surface)(), {0, 0}, {2, 2}, {1, 1}}};
  for (const Mid& c : mids) {
    const gp_XY r = KMESHMesherHelper::get_middle_u12(c.s, c.a, c.b);
    EXPECT_NEAR(r.X(), c.expected.X(), 1e-12);
    EXPECT_NEAR(r.Y(), c.expected.Y(), 1e-12);
  }
  // The second point is brought next to the first before the function is applied: 2 pi - 0.1
  // becomes -0.1, and -0.1 - 0.1 = -0.2. The plain difference would be almost a whole turn.
  const gp_XY d = KMESHMesherHelper::perform_2d_points(
      cyl, {0.1, 0}, {2 * M_PI - 0.1, 0}, [](const gp_XY& a, const gp_XY& b) { return b - a; },
      false);
  EXPECT_NEAR(d.X(), -0.2, 1e-12) << "distances across the seam are short";

  bool bad = false;
  // With each medium node at the middle of its side the centre is the triangle's centroid, so X is
  // (0 + 1 + 0) / 3.
  const gp_XY inside = KMESHMesherHelper::get_center_u12_of_biquad(
      {0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}, &bad);
  EXPECT_FALSE(bad);
  EXPECT_NEAR(inside.X(), 1. / 3, 1e-15);
  // The medium node of side 2-3 is pulled far out to (5, 5), which drags the computed centre out
  // of the triangle. The flag must report that.
  const gp_XY moved = KMESHMesherHelper::get_center_u12_of_biquad(
      {0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {5, 5}, {0, 0.5}, &bad);
  EXPECT_TRUE(bad);
  // The first failing test decides: the centre is not between corner 2 and the medium node
  // of 3-1, so it moves to their midpoint.
  EXPECT_NEAR(moved.X(), 0.5, 1e-15);
  // Corner 2 is (1, 0) and the medium node of 3-1 is (0, 0.5), whose midpoint is (0.5, 0.25).
  EXPECT_NEAR(moved.Y(), 0.25, 1e-15);

  // A new box carries Open CASCADE's default tolerance of 1e-7, and a null shape, having none,
  // yields the same value.
  EXPECT_DOUBLE_EQ(KMESHMesherHelper::get_tol_max(BRepPrimAPI_MakeBox(1, 1, 1).Shape()), 1e-7);
  EXPECT_DOUBLE_EQ(KMESHMesherHelper::get_tol_max(TopoDS_Shape()), 1e-7);
}

TEST_F(CurvedFixture, SeamParametersAndVerification) {
  const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(R, 2.).Shape();
  mesh->set_mesh_shape(cyl);
  const TopoDS_Face lateral = faceOf(cyl, GeomAbs_Cylinder);
  KMESHMesherHelper helper(*mesh);
  helper.set_subshape(lateral);
  EXPECT_TRUE(helper.get_node_u12_in_face_node());
  // Gives the other end of the period from the one the parameter is near: 0.1 is close to 0, so
  // the answer is 2 pi, and pi + 0.1 is closer to 2 pi, so the answer is 0.
  EXPECT_DOUBLE_EQ(helper.get_alter_param(0.1), 2 * M_PI);
  EXPECT_DOUBLE_EQ(helper.get_alter_param(M_PI + 0.1), 0.);

  TopoDS_Edge seam;
  // The seam is the one edge that is closed on the side face, meaning that it has two curves in
  // the face's parameter plane, one at each end of U.
  for (TopExp_Explorer e(lateral, TopAbs_EDGE); e.More(); e.Next())
    if (BRep_Tool::IsClosed(TopoDS::Edge(e.Current()), lateral)) seam = TopoDS::Edge(e.Current());
  const KMDataMeshNode* onSeam = onEdge(seam, 1.0);
  const KMDataMeshNode* nearEnd = onFace(lateral, 2 * M_PI - 0.2, 1.0);
  const KMDataMeshNode* nearStart = onFace(lateral, 0.2, 1.0);
  // A seam node has two valid U values, 0 and 2 pi. The third argument is a node on the side of
  // interest and decides which is returned; without the right choice an element at the seam would
  // stretch across the whole face.
  EXPECT_NEAR(helper.get_u12_of_node(lateral, onSeam, nearEnd).X(), 2 * M_PI, 1e-9);
  EXPECT_NEAR(helper.get_u12_of_node(lateral, onSeam, nearStart).X(), 0., 1e-9);
  EXPECT_NEAR(helper.get_u12_of_node(lateral, onSeam, nearStart).Y(), 1.0, 1e-9);

  // A node stored 1 mm off the surface is not confirmed; the edge query tells too.
  const KMDataMeshNode* off = dm->add_node(R + 1e-3, 0, 1.0);
  dm->set_node_to_face(off, dm->get_index_by_shape(lateral), 0.0, 1.0);
  // Starts as true so that only the call can make the expectation below hold. The later checks
  // likewise start from the opposite of the expected result.
  bool check = true;
  helper.get_u12_of_node(lateral, off, nullptr, &check);
  EXPECT_FALSE(check);
  // A wrong guess on purpose: the node is at (0.2, 1.0). The forced check has to replace it with
  // the projected parameters and report the distance in dist[0].
  gp_XY uv(0.5, 0.5);
  double dist[4] = {0, 0, 0, 0};
  EXPECT_TRUE(helper.verify_node_u12(lateral, nearStart, uv, 1e-7, true, dist));
  EXPECT_NEAR(uv.X(), 0.2, 1e-7) << "projected to the right parameters";
  EXPECT_LT(dist[0], 1e-7);
  check = false;
  helper.get_u1_of_node(seam, onSeam, nullptr, &check);
  EXPECT_TRUE(check);

  // A vertex that is not on the edge has no parameter there: no exception, no confirmation.
  TopoDS_Edge other;
  // Finds the edge that does not touch the seam's first vertex, which is the circle at the seam's
  // other end.
  for (TopExp_Explorer e(cyl, TopAbs_EDGE); e.More(); e.Next())
    if (!TopExp::FirstVertex(TopoDS::Edge(e.Current())).IsSame(TopExp::FirstVertex(seam)) &&
        !TopExp::LastVertex(TopoDS::Edge(e.Current())).IsSame(TopExp::FirstVertex(seam)))
      other = TopoDS::Edge(e.Current());
  ASSERT_FALSE(other.IsNull());
  // The coordinates don't matter: the node is tied to the vertex by its placement, and that vertex
  // is what the edge query looks for.
  const KMDataMeshNode* atVertex = dm->add_node(0, 0, 0);
  dm->set_node_to_vertex(atVertex, dm->get_index_by_shape(TopExp::FirstVertex(seam)));
  check = true;
  EXPECT_NO_THROW(helper.get_u1_of_node(other, atVertex, nullptr, &check));
  EXPECT_FALSE(check);

  // A parameter beyond the range of a curve that is not periodic cannot be brought back: no
  // exception, a refusal.
  TopoDS_Edge line;
  for (TopExp_Explorer e(cyl, TopAbs_EDGE); e.More(); e.Next())
    if (BRepAdaptor_Curve(TopoDS::Edge(e.Current())).GetType() == GeomAbs_Line) line = TopoDS::Edge(e.Current());
  ASSERT_FALSE(line.IsNull());
  const BRepAdaptor_Curve lc(line);
  // The point is taken from the line's own extension, so its distance to the unbounded curve is
  // zero. Only the edge's range can be the reason for the refusal.
  const double beyond = lc.LastParameter() + 5;
  const gp_Pnt far = lc.Value(beyond);
  const KMDataMeshNode* outside = dm->add_node(far.X(), far.Y(), far.Z());
  double u = beyond;
  bool ok = true;
  EXPECT_NO_THROW(ok = helper.verify_node_u1(line, outside, u, 1e-7, true));
  EXPECT_FALSE(ok);
}

TEST_F(CurvedFixture, ShapeQueries) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh->set_mesh_shape(box);
  TopTools_IndexedMapOfShape edges, faces;
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  const TopoDS_Shape& e = edges(1);
  // Each edge of a box is shared by two faces. Asking for TopAbs_SHAPE counts ancestors of every
  // type, so wires, shell and solid come on top, yet the iterator for TopAbs_SHAPE in the next
  // lines yields nothing.
  EXPECT_EQ(KMESHMesherHelper::get_parents_count(e, *mesh, TopAbs_FACE), 2);
  EXPECT_GT(KMESHMesherHelper::get_parents_count(e, *mesh, TopAbs_SHAPE), 2);
  EXPECT_FALSE(KMESHMesherHelper::get_parents_of_subshape(e, *mesh, TopAbs_SHAPE)->more());
  int faceParents = 0;
  PShapeIteratorPtr it = KMESHMesherHelper::get_parents_of_subshape(e, *mesh, TopAbs_FACE);
  for (; it->more(); it->next()) ++faceParents;
  EXPECT_EQ(faceParents, 2);
  // Asked once more past the last ancestor, the iterator has nothing to give.
  EXPECT_EQ(it->next(), nullptr);
  // With true a shared edge counts once, 12 in all. With false it counts for each face that uses
  // it: 6 faces of 4 edges make 24.
  EXPECT_EQ(KMESHMesherHelper::get_number_of_subshapes(box, TopAbs_EDGE, true), 12);
  EXPECT_EQ(KMESHMesherHelper::get_number_of_subshapes(box, TopAbs_EDGE, false), 24);
  // A shape's orientation is the one it has inside the box, so the expected value is read from the
  // box's own faces.
  EXPECT_EQ(KMESHMesherHelper::get_orientation_of_subshape(box, faces(2)),
            int(TopExp_Explorer(box, TopAbs_FACE).Current().IsSame(faces(2))
                    ? TopExp_Explorer(box, TopAbs_FACE).Current().Orientation()
                    : faces(2).Orientation()));
  // Shapes are matched by identity, not by geometry: an equal box built separately is no part of
  // this one, and -1 says so.
  EXPECT_EQ(KMESHMesherHelper::get_orientation_of_subshape(
                box, BRepPrimAPI_MakeBox(1., 1., 1.).Shape()),
            -1);
  EXPECT_TRUE(KMESHMesherHelper::is_block_shape(box));
  EXPECT_FALSE(KMESHMesherHelper::is_block_shape(BRepPrimAPI_MakeCylinder(1, 1).Shape()));
  EXPECT_FALSE(KMESHMesherHelper::is_block_shape(TopoDS_Shape()));
  EXPECT_EQ(KMESHMesherHelper::GetGroupType(box), TopAbs_SOLID);
  EXPECT_FALSE(KMESHMesherHelper::get_shared_parent(faces(1), faces(2), *mesh, TopAbs_SOLID).IsNull());

  // A right angle on a plane: +-pi/2, the sign following the face's normal.
  TopoDS_Wire square = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0),
                                                  gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), Standard_True);
  const TopoDS_Face plate = BRepBuilderAPI_MakeFace(square);
  TopTools_IndexedMapOfShape pe;
  TopExp::MapShapes(plate, TopAbs_EDGE, pe);
  const TopoDS_Edge e1 = TopoDS::Edge(pe(1)), e2 = TopoDS::Edge(pe(2));
  // The flag makes the vertex follow the edge's orientation, so this is where e1 ends along the
  // wire and e2 begins. The angle is measured there.
  const TopoDS_Vertex common = TopExp::LastVertex(e1, true);
  gp_Vec normal;
  const double a = KMESHMesherHelper::get_angle_of_edges(e1, e2, plate, common, &normal);
  EXPECT_NEAR(std::fabs(a), M_PI / 2, 1e-12);
  // Reversing the face turns its normal round, which changes the sign of the angle but not its
  // size.
  const double b = KMESHMesherHelper::get_angle_of_edges(
      e1, e2, TopoDS::Face(plate.Reversed()), common, nullptr);
  EXPECT_NEAR(a, -b, 1e-12);
  // A null edge has no direction. The value 1e+100 cannot be an angle and marks the failure.
  EXPECT_EQ(KMESHMesherHelper::get_angle_of_edges(e1, TopoDS_Edge(), plate, common), 1e+100);
  EXPECT_FALSE(KMESHMesherHelper::get_edge_vertex(true, e1).IsNull());
  EXPECT_FALSE(KMESHMesherHelper::is_closed_edge(e1));
}

TEST_F(CurvedFixture, ElementKindsAndFoldsOfAFaceMesh) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(4., 4., 4.).Shape();
  mesh->set_mesh_shape(box);
  TopoDS_Face bottom;
  for (TopExp_Explorer f(box, TopAbs_FACE); f.More(); f.Next()) {
    gp_Pnt p = BRepAdaptor_Surface(TopoDS::Face(f.Current())).Value(0.5, 0.5);
    if (std::fabs(p.Z()) < 1e-12) bottom = TopoDS::Face(f.Current());
  }
  const int fid = dm->get_index_by_shape(bottom);
  // Makes a new node at each call, so triangles that touch share positions but no nodes. A fold
  // has to show in the way the triangles are turned.
  auto node = [&](double x, double y) {
    const KMDataMeshNode* n = dm->add_node(x, y, 0);
    double u = 0, v = 0;
    GeomAPI_ProjectPointOnSurf(gp_Pnt(x, y, 0), BRep_Tool::Surface(bottom))
        .LowerDistanceParameters(u, v);
    dm->set_node_to_face(n, fid, u, v);
    return n;
  };
  // Turning order decides: (0,0), (1,1), (0,1) runs counter-clockwise like the first triangle,
  // while (0,0), (0,1), (1,1) runs clockwise and lies folded over it. The flat triangle has its
  // three corners on the line y = 2 and so has no direction of its own.
  struct Case {
    const char* name;
    std::vector<std::vector<std::pair<double, double>>> tris;
    bool distorted;
  } cases[] = {
      {"consistent", {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}}, false},
      {"folded", {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {0, 1}, {1, 1}}}, true},
      // A flat element between two opposite ones must not hide the fold.
      {"folded behind a zero-area one",
       {{{0, 0}, {1, 0}, {1, 1}}, {{2, 2}, {3, 2}, {2.5, 2}}, {{0, 0}, {0, 1}, {1, 1}}},
       true},
  };
  for (const Case& c : cases) {
    // The cases share one mesh, so the triangles of the previous case must go first or they would
    // be judged along with the new ones.
    mesh->clear_submesh(fid);
    KMESHSubmesh* sm = mesh->get_submesh(bottom);
    for (const auto& t : c.tris) {
      const KMDataMeshElem* e =
          dm->add_face(node(t[0].first, t[0].second), node(t[1].first, t[1].second),
                       node(t[2].first, t[2].second));
      dm->set_elem_to_shape(e, fid);
    }
    EXPECT_EQ(KMESHMesherHelper::is_2d_mesh_distorted(sm), c.distorted) << c.name;
    EXPECT_TRUE(KMESHMesherHelper::is_all_elem_same_shape(dm->MeshElements(fid),
                                                          KMDataGeom_Triangle, false))
        << c.name;
    EXPECT_FALSE(KMESHMesherHelper::is_all_elem_same_shape(dm->MeshElements(fid),
                                                           KMDataGeom_Quadrangle, false))
        << "the elements are examined";
  }
  // Without an iterator there is no element to look at, and the call made with true as its last
  // argument answers true.
  EXPECT_TRUE(KMESHMesherHelper::is_all_elem_same_shape(nullptr, KMDataGeom_Quadrangle, true));
  TopoDS_Edge anEdge = TopoDS::Edge(TopExp_Explorer(box, TopAbs_EDGE).Current());
  // An edge's submesh and a null one hold no faces to compare, which counts as not distorted.
  EXPECT_FALSE(KMESHMesherHelper::is_2d_mesh_distorted(mesh->get_submesh(anEdge)));
  EXPECT_FALSE(KMESHMesherHelper::is_2d_mesh_distorted(nullptr));
}

TEST_F(CurvedFixture, NodeColumnsOfAStructuredFaceMesh) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(3., 4., 1.).Shape();
  mesh->set_mesh_shape(box);
  TopoDS_Face bottom;
  for (TopExp_Explorer f(box, TopAbs_FACE); f.More(); f.Next()) {
    bool flat = true;
    // Looks at the vertices instead of a point of the plane: only the bottom face has all of its
    // vertices at Z = 0.
    for (TopExp_Explorer v(f.Current(), TopAbs_VERTEX); v.More(); v.Next())
      flat = flat && std::fabs(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).Z()) < 1e-12;
    if (flat) bottom = TopoDS::Face(f.Current());
  }
  ASSERT_FALSE(bottom.IsNull());
  TopoDS_Edge base;
  for (TopExp_Explorer e(bottom, TopAbs_EDGE); e.More(); e.Next()) {
    TopoDS_Vertex a, b;
    TopExp::Vertices(TopoDS::Edge(e.Current()), a, b);
    // The base is the bottom's side along Y = 0. The columns are expected to rise from it towards
    // Y = 4.
    if (std::fabs(BRep_Tool::Pnt(a).Y()) < 1e-12 && std::fabs(BRep_Tool::Pnt(b).Y()) < 1e-12)
      base = TopoDS::Edge(e.Current());
  }
  ASSERT_FALSE(base.IsNull());
  KMESHMesherHelper helper(*mesh);
  TParam2ColumnMap columns;
  EXPECT_FALSE(KMESHMesherHelper::restore_node_columns(columns, bottom, base, dm)) << "no mesh";

  // 4 x 5 quadrangles: 3 inner nodes on the base and the top, 4 on the sides.
  const int I = 4, J = 5;
  std::vector<std::vector<const KMDataMeshNode*>> grid(I + 1, std::vector<const KMDataMeshNode*>(J + 1));
  const int fid = dm->get_index_by_shape(bottom);
  for (int i = 0; i <= I; ++i)
    for (int j = 0; j <= J; ++j) {
      const gp_Pnt p(3.0 * i / I, 4.0 * j / J, 0);
      const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
      grid[std::size_t(i)][std::size_t(j)] = n;
      // Corners go to vertices, other border nodes to edges and the rest to the face. This has to
      // be complete before the columns are restored, as the nodes of the base are known by their
      // placement on it.
      const bool iEnd = i == 0 || i == I, jEnd = j == 0 || j == J;
      if (iEnd && jEnd) {
        for (TopExp_Explorer v(bottom, TopAbs_VERTEX); v.More(); v.Next())
          if (BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).Distance(p) < 1e-12)
            dm->set_node_to_vertex(n, dm->get_index_by_shape(v.Current()));
      } else if (iEnd || jEnd) {
        // Offers the node to each side of the face. With corners handled above, a border node lies
        // on one side only, and verification within 1e-9 picks that side and fills in u.
        for (TopExp_Explorer e(bottom, TopAbs_EDGE); e.More(); e.Next()) {
          const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
          double u = 0;
          double dist[4];
          if (helper.verify_node_u1(edge, n, u, 1e-9, true, dist))
            dm->set_node_to_edge(n, dm->get_index_by_shape(edge), u);
        }
      } else {
        dm->set_node_to_face(n, fid, p.X(), p.Y());
      }
    }
  for (int i = 0; i < I; ++i)
    for (int j = 0; j < J; ++j)
      dm->set_elem_to_shape(dm->add_face(grid[std::size_t(i)][std::size_t(j)], grid[std::size_t(i + 1)][std::size_t(j)],
                                         grid[std::size_t(i + 1)][std::size_t(j + 1)], grid[std::size_t(i)][std::size_t(j + 1)]),
                            fid);
  ASSERT_TRUE(KMESHMesherHelper::restore_node_columns(columns, bottom, base, dm));
  // One column for each node of the base, its two ends included: 5 columns of 6 nodes.
  ASSERT_EQ(columns.size(), std::size_t(I + 1));
  std::vector<double> keys;
  for (const auto& [key, column] : columns) {
    keys.push_back(key);
    ASSERT_EQ(column.size(), std::size_t(J + 1)) << key;
    for (std::size_t k = 0; k < column.size(); ++k) {
      // Within a column X stays the same and Y climbs by 4 / 5 = 0.8 from one node to the next,
      // starting on the base.
      EXPECT_NEAR(column[k]->X(), column.front()->X(), 1e-12) << key;
      EXPECT_NEAR(column[k]->Y(), 4.0 * double(k) / J, 1e-12) << key;
    }
  }
  // Keys are the base's parameters scaled to 0 to 1, whatever the edge's own range. The ends are
  // compared exactly, and the middle one of the five is 2 / 4.
  EXPECT_EQ(keys.front(), 0.0);
  EXPECT_EQ(keys.back(), 1.0);
  EXPECT_NEAR(keys[2], 0.5, 1e-12);
}

TEST_F(CurvedFixture, NodeColumnsAroundACylinderOfTriangles) {
  // The side of a cylinder meshed with 6 by 3 cells split into triangles, the diagonals
  // alternating: the base circle is closed, so the last column is the first one again.
  const double H = 2.;
  const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(R, H).Shape();
  mesh->set_mesh_shape(cyl);
  const TopoDS_Face side = faceOf(cyl, GeomAbs_Cylinder);
  TopoDS_Edge bottom, top, seam;
  for (TopExp_Explorer e(side, TopAbs_EDGE); e.More(); e.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
    // The seam has to be tested first: its start may also lie at Z = 0, and it would then be taken
    // for the bottom circle.
    if (BRep_Tool::IsClosed(edge, side))
      seam = edge;
    else if (BRepAdaptor_Curve(edge).Value(0).Z() < 1e-12)
      bottom = edge;
    else
      top = edge;
  }
  ASSERT_FALSE(bottom.IsNull() || top.IsNull() || seam.IsNull());
  const int N = 6, M = 3;
  KMESHMesherHelper helper(*mesh);
  // Holds N columns, not N + 1: the nodes at 2 pi are those at 0, and a second set would leave the
  // mesh open along the seam.
  std::vector<std::vector<const KMDataMeshNode*>> grid(N, std::vector<const KMDataMeshNode*>(M + 1));
  for (int i = 0; i < N; ++i)
    for (int j = 0; j <= M; ++j) {
      const double u = 2 * M_PI * i / N, v = H * j / M;
      const bool inside = i > 0 && j > 0 && j < M;
      const gp_Pnt p = BRepAdaptor_Surface(side).Value(u, v);
      const KMDataMeshNode* n = inside ? onFace(side, u, v) : dm->add_node(p.X(), p.Y(), p.Z());
      const TopoDS_Edge& edge = j == 0 ? bottom : j == M ? top : seam;
      // A full circle has a single vertex, lying on the seam, so its first vertex is the right one
      // for both corner nodes of column 0.
      if (i == 0 && (j == 0 || j == M)) {
        dm->set_node_to_vertex(n, dm->get_index_by_shape(TopExp::FirstVertex(edge)));
      } else if (!inside) {
        double w = 0;
        // Column 0 between the corners lies on the seam, the other border nodes on the bottom or
        // top circle. The forced check finds w from the node's position, as it starts from 0.
        ASSERT_TRUE(helper.verify_node_u1(i == 0 ? seam : edge, n, w, 1e-9, true)) << i << " " << j;
        dm->set_node_to_edge(n, dm->get_index_by_shape(i == 0 ? seam : edge), w);
      }
      grid[std::size_t(i)][std::size_t(j)] = n;
    }
  const int fid = dm->get_index_by_shape(side);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < M; ++j) {
      // Wraps the column index, so the last cell of each row joins column 5 to column 0.
      auto g = [&](int a, int b) { return grid[std::size_t(a % N)][std::size_t(b)]; };
      const KMDataMeshNode *a = g(i, j), *b = g(i + 1, j), *c = g(i + 1, j + 1), *d = g(i, j + 1);
      // Odd cells are cut from a to c, even ones from b to d. Columns therefore can't be followed
      // by relying on one diagonal direction.
      if ((i + j) % 2) {
        dm->set_elem_to_shape(dm->add_face(a, b, c), fid);
        dm->set_elem_to_shape(dm->add_face(a, c, d), fid);
      } else {
        dm->set_elem_to_shape(dm->add_face(a, b, d), fid);
        dm->set_elem_to_shape(dm->add_face(b, c, d), fid);
      }
    }
  TParam2ColumnMap columns;
  ASSERT_TRUE(KMESHMesherHelper::restore_node_columns(columns, side, bottom, dm));
  // Six distinct columns give seven entries. The key 1 repeats the nodes of key 0, which the
  // modulo in the comparison below expresses.
  ASSERT_EQ(columns.size(), std::size_t(N + 1));
  int k = 0;
  for (const auto& [key, column] : columns) {
    EXPECT_NEAR(key, double(k) / N, 1e-12);
    ASSERT_EQ(column.size(), std::size_t(M + 1)) << key;
    for (std::size_t j = 0; j < column.size(); ++j)
      EXPECT_EQ(column[j], grid[std::size_t(k % N)][j]) << key << " " << j;
    ++k;
  }
}

TEST_F(CurvedFixture, ALinkAcrossQuadraticSegmentsOfAnEdgeGetsItsMediumNodeOnTheFace) {
  // Meshing the side of a cylinder: a triangle joins two nodes of the base circle. When both
  // already carry quadratic segments of the circle, the link is no segment of it and its
  // medium node goes on the face; otherwise it lies on the circle.
  const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(R, 2.).Shape();
  mesh->set_mesh_shape(cyl);
  const TopoDS_Face side = faceOf(cyl, GeomAbs_Cylinder);
  TopoDS_Edge circle;
  for (TopExp_Explorer e(side, TopAbs_EDGE); e.More(); e.Next())
    if (!BRep_Tool::IsClosed(TopoDS::Edge(e.Current()), side) &&
        BRepAdaptor_Curve(TopoDS::Edge(e.Current())).Value(0).Z() < 1e-12)
      circle = TopoDS::Edge(e.Current());
  ASSERT_FALSE(circle.IsNull());
  KMESHMesherHelper helper(*mesh);
  helper.set_is_quadratic(true);
  helper.set_elements_on_shape(true);
  // Each pass makes its own three nodes, so the segments added in the first pass do not touch the
  // links of the second.
  for (const bool segments : {true, false}) {
    const KMDataMeshNode* a = onEdge(circle, 0.5);
    const KMDataMeshNode* b = onEdge(circle, 1.0);
    const KMDataMeshNode* c = onEdge(circle, 1.5);
    if (segments) {
      // The segments belong to the circle, so it is the current shape while they are added; the
      // face must be set again before the triangle.
      helper.set_subshape(circle);
      ASSERT_NE(helper.add_edge(a, b, 0, false), nullptr);
      ASSERT_NE(helper.add_edge(b, c, 0, false), nullptr);
    }
    helper.set_subshape(side);
    // The link in question, a to c, is the first side, so its medium node is at index 3. It passes
    // over b, which is why it matches neither segment a-b nor b-c.
    const KMDataMeshElem* t = helper.add_face(a, c, onFace(side, 1.0, 1.0), 0, false);
    ASSERT_NE(t, nullptr);
    const KMDataMeshNode* m = t->get_mesh_node(3);
    EXPECT_EQ(m->get_placement()->get_placement_type(), segments ? 2 : 1) << segments;
    EXPECT_EQ(m->get_shape_id(), dm->get_index_by_shape(segments ? TopoDS_Shape(side) : TopoDS_Shape(circle)))
        << segments;
    // Face or edge, the medium node must be on the cylinder. The chord's middle would be only 3 *
    // cos 0.5, about 2.63, from the axis.
    EXPECT_NEAR(std::hypot(m->X(), m->Y()), R, 1e-9 * R) << segments;
  }
}
