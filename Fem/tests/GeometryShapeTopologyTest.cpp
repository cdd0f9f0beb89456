// Sub-shapes by name, display data, bounding boxes and scene text of a shape.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

#include "ExceptionHandler.h"
#include "FemTestSupport.h"
#include "Geom/GeometryShape.h"
#include "Geom/ShapeSegment.h"

using Vector3d = Viraz::Vector3<double>;

namespace {

// The box is built on the first call and shared by the tests that use it, so it is handed out
// const. It spans (0, 0, 0) to (10, 20, 30), which gives the expected coordinates below.
const Geom::GeometryShape& box102030() {
  static const Geom::GeometryShape box(BRepPrimAPI_MakeBox(10.0, 20.0, 30.0).Shape());
  return box;
}

/// The name found (true) or refused with a console error (false).
bool finds(const Geom::GeometryShape& shape, const std::string& name, TopoDS_Shape& found, std::string* error = nullptr) {
  // The capture must exist before the lookup, since the errors it collects decide the next
  // expectation.
  femtest::ConsoleCapture console;
  const bool ok = shape.get_subshape(name, found);
  // A lookup must succeed silently or fail with a console error; a silent failure or an error
  // beside a success fails the test here.
  EXPECT_EQ(console.errors.empty(), ok) << name;
  // On success `error` is not written, so a string reused by the caller still holds the message of
  // an earlier refusal.
  if (error && !console.errors.empty()) *error = console.errors.front();
  return ok;
}

// Compares the six coordinates one by one with an absolute tolerance, so a failure names the side
// that is off.
void expectBox(const Data::AdvancedTopoData::BoundingBox& box, const Vector3d& min, const Vector3d& max, double tol) {
  EXPECT_NEAR(box.minimum.x, min.x, tol);
  EXPECT_NEAR(box.minimum.y, min.y, tol);
  EXPECT_NEAR(box.minimum.z, min.z, tol);
  EXPECT_NEAR(box.maximum.x, max.x, tol);
  EXPECT_NEAR(box.maximum.y, max.y, tol);
  EXPECT_NEAR(box.maximum.z, max.z, tol);
}

}  // namespace

// Names are a kind followed by a number counted from 1. A box has 6 faces and 12 edges, so Face7
// and Edge13 are the first numbers past the end, and Face0 lies before the start.
TEST(GeometryShapeTopology, FacesEdgesAndVerticesByName) {
  const Geom::GeometryShape& box = box102030();
  TopoDS_Shape face1;
  ASSERT_TRUE(finds(box, "Face1", face1));
  // Wrapped as a shape of its own, the face is bounded without the rest of the box. Equal x bounds
  // of 0 show that Face1 is the side in the plane x = 0.
  const Data::AdvancedTopoData::BoundingBox faceBox = Geom::GeometryShape(face1).get_boundingbox();
  EXPECT_NEAR(faceBox.minimum.x, 0.0, 1e-9);
  EXPECT_NEAR(faceBox.maximum.x, 0.0, 1e-9);

  TopoDS_Shape vertex1;
  ASSERT_TRUE(finds(box, "Vert1", vertex1));
  const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertex1));
  // Exact comparison is meant: the corner comes straight from the box's definition. It also pins
  // the numbering, as Vert1 is the corner at z = 30 and not the origin.
  EXPECT_EQ(p.X(), 0.0);
  EXPECT_EQ(p.Y(), 0.0);
  EXPECT_EQ(p.Z(), 30.0);

  TopoDS_Shape found;
  std::string error;
  EXPECT_FALSE(finds(box, "Face7", found, &error));
  EXPECT_EQ(error, "Error: Cannot find face: Face7\n");
  // No message is asked for here, so `error` keeps the text for Face7 until the next line replaces
  // it.
  EXPECT_FALSE(finds(box, "Face0", found));
  EXPECT_FALSE(finds(box, "Edge13", found, &error));
  EXPECT_EQ(error, "Error: Cannot find edge: Edge13\n");
  // Vertices are looked up as "Vert1"; the long spelling is still recognised as a vertex, so the
  // refusal says "Cannot find vertex" and not "Invalid subshape type".
  EXPECT_FALSE(finds(box, "Vertex3", found, &error));
  EXPECT_EQ(error, "Error: Cannot find vertex: Vertex3\n");
  EXPECT_FALSE(finds(box, "Face", found, &error));
  EXPECT_EQ(error, "Error: Invalid subshape type: Face\n");
  EXPECT_FALSE(finds(box, "Solid1", found, &error));
  EXPECT_EQ(error, "Error: Subshape Solid1 is not supported yet, please contact customer support.\n");

  // Text after the number is ignored: "Face3x" gives Face3. IsSame compares the underlying shape
  // and its location but not the orientation.
  TopoDS_Shape third, thirdWithText;
  ASSERT_TRUE(finds(box, "Face3", third));
  ASSERT_TRUE(finds(box, "Face3x", thirdWithText));
  EXPECT_TRUE(third.IsSame(thirdWithText));

  // An empty shape has its own message, while a shape that merely holds no face, such as the lone
  // edge below, gives the ordinary "Cannot find face".
  EXPECT_FALSE(finds(Geom::GeometryShape(), "Face1", found, &error));
  EXPECT_EQ(error, "Error: Empty shape.\n");
  const TopoDS_Shape edgeOnly = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape();
  EXPECT_FALSE(finds(Geom::GeometryShape(edgeOnly), "Face1", found, &error));
  EXPECT_EQ(error, "Error: Cannot find face: Face1\n");
}

TEST(GeometryShapeTopology, CountsAndSubElements) {
  const Geom::GeometryShape& box = box102030();
  EXPECT_EQ(box.get_number_of_subshapes("Face"), 6u);
  EXPECT_EQ(box.get_number_of_subshapes("Edge"), 12u);
  EXPECT_EQ(box.get_number_of_subelements("Vertex"), 8u);
  // The type words are matched whole and with their case: "Vert", though it is the prefix in
  // names, counts 0. So does "Solid", although the box is a solid.
  for (const char* other : {"Vert", "face", "Solid"}) EXPECT_EQ(box.get_number_of_subshapes(other), 0u) << other;
  const std::vector<const char*> types = box.get_element_types();
  // The types come as C strings; they are turned into std::string so that their text is compared
  // and not their addresses.
  EXPECT_EQ(std::vector<std::string>(types.begin(), types.end()), (std::vector<std::string>{"Vertex", "Edge", "Face"}));

  // The segment returned is a new object that the caller owns. Type "Vertex" with index 3 must be
  // the same vertex as the name "Vert3".
  std::unique_ptr<Data::Segment> vertex(box.get_subelement("Vertex", 3));
  ASSERT_TRUE(vertex);
  TopoDS_Shape third;
  ASSERT_TRUE(box.get_subshape("Vert3", third));
  EXPECT_TRUE(static_cast<Geom::ShapeSegment*>(vertex.get())->Shape.IsSame(third));
  std::unique_ptr<Data::Segment> byName(box.get_subelement_by_name("Edge12"));
  ASSERT_TRUE(byName);
  EXPECT_EQ(static_cast<Geom::ShapeSegment*>(byName.get())->Shape.ShapeType(), TopAbs_EDGE);
  // Holds back console output of the refused lookups that follow, up to the end of the test.
  femtest::ConsoleCapture quiet;
  EXPECT_EQ(box.get_subelement("Face", 7), nullptr);
  EXPECT_EQ(box.get_subelement(nullptr, 1), nullptr);
  EXPECT_TRUE(box.getSubshapeNameById(3).empty());
}

TEST(GeometryShapeTopology, FaceDataOfASquareFollowTheFaceOrientation) {
  // The corners run counter-clockwise seen from +z and the last argument closes the wire, so the
  // unreversed face has the normal +z.
  const TopoDS_Wire square =
      BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0), true);
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(square, true);
  const Geom::GeometryShape untessellated(face);
  // One entry in each list serves as a marker: a call that cleared or filled the points would
  // change their size.
  std::vector<Vector3d> points(1), normals(1);
  std::vector<Data::AdvancedTopoData::Facet> facets(1);
  Geom::ShapeSegment segment(face);
  untessellated.get_faces_From_subelement(&segment, points, normals, facets);
  EXPECT_EQ(points.size(), 1u);  // no triangulation: untouched

  // Open CASCADE keeps the triangulation in the data that a face shares with its reversed copy, so
  // one meshing serves both passes of the loop.
  BRepMesh_IncrementalMesh(face, 1.0, false, 0.5, false);
  for (bool reversed : {false, true}) {
    const TopoDS_Face oriented = reversed ? TopoDS::Face(face.Reversed()) : face;
    Geom::ShapeSegment piece(oriented);
    // Three stale entries stand in the lists beforehand. The square has four nodes, so appending
    // would give seven points and fail the size check below.
    points.assign(3, Vector3d(7, 7, 7));
    normals.assign(3, Vector3d(5, 5, 5));  // stale values do not add up
    facets.clear();
    Geom::GeometryShape(oriented).get_faces_From_subelement(&piece, points, normals, facets);
    ASSERT_EQ(points.size(), 4u);
    ASSERT_EQ(facets.size(), 2u);
    for (const Vector3d& n : normals) {
      EXPECT_NEAR(n.x, 0.0, 1e-12);
      EXPECT_NEAR(n.y, 0.0, 1e-12);
      EXPECT_NEAR(n.z, reversed ? -1.0 : 1.0, 1e-12);
    }
    // The triangles turn with the face.
    const Data::AdvancedTopoData::Facet& f = facets.front();
    // `%` is the cross product. For the corners (0, 0), (1, 0), (1, 1) its z is 1 * 1 - 0 * 1 = 1;
    // the reversed face must list its corners the other way round, giving a negative z.
    const Vector3d cross = (points[f.I2] - points[f.I1]) % (points[f.I3] - points[f.I1]);
    EXPECT_GT(cross.z * (reversed ? -1.0 : 1.0), 0.0);
  }
  // An edge segment leaves the lists as they are.
  Geom::ShapeSegment edge(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape());
  points.assign(2, Vector3d());
  untessellated.get_faces_From_subelement(&edge, points, normals, facets);
  EXPECT_EQ(points.size(), 2u);
}

TEST(GeometryShapeTopology, FaceNormalsAreTheSurfacesOwnAtEveryNode) {
  // B-spline faces, where the projection of a node finds points across the face as well: a
  // cylinder of radius 1 about (1, 2) stretched threefold along x, an elliptic cylinder about
  // (3, 2) with half axes 3 and 1, and a sphere of radius 1 about (1, 2, 3) made NURBS. The
  // outward normal at (x, y, z) is along ((x - 3) / 9, y - 2, 0) on the side of the one (its
  // caps' are -z and +z), along (x - 1, y - 2, z - 3) on the other.
  Viraz::Matrix4D stretch;
  // Only the x scale is set. The cylinder's x range 0 to 2 becomes 0 to 6, which moves the axis
  // from x = 1 to 3 and makes the half axis 3.
  stretch[0][0] = 3.0;
  const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 2, 3), gp::DZ()), 1.0, 2.0).Shape();
  const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(gp_Pnt(1, 2, 3), 1.0).Shape();
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    // Gives a direction of any length, which the loop normalises; `cap` tells a flat end from the
    // curved side.
    std::function<Vector3d(const Vector3d&, bool cap)> outward;
  };
  const Case cases[] = {
      {"stretched cylinder", Geom::GeometryShape(cylinder).transform_geom_shape(stretch),
       [](const Vector3d& p, bool cap) {
         // The cylinder stands from z = 3 to z = 5, so 4 separates the lower cap from the upper
         // one. The side's direction is the gradient of the ellipse equation, up to a factor.
         return cap ? Vector3d(0, 0, p.z < 4.0 ? -1.0 : 1.0) : Vector3d((p.x - 3.0) / 9.0, p.y - 2.0, 0.0);
       }},
      {"NURBS sphere", Geom::GeometryShape(sphere).convert_to_nurbs_shape(),
       [](const Vector3d& p, bool) { return p - Vector3d(1, 2, 3); }},
  };
  for (const Case& c : cases) {
    const Geom::GeometryShape shape(c.shape);
    // The mesh is made on `c.shape` after `shape` was built from it, and `shape` sees it because
    // both refer to the same faces.
    BRepMesh_IncrementalMesh(c.shape, 0.01, false, 0.5, false);
    int nodes = 0, off = 0;
    for (unsigned long i = 1; i <= shape.get_number_of_subshapes("Face"); ++i) {
      std::unique_ptr<Data::Segment> face(shape.get_subelement("Face", i));
      std::vector<Vector3d> points, normals;
      std::vector<Data::AdvancedTopoData::Facet> facets;
      shape.get_faces_From_subelement(face.get(), points, normals, facets);
      ASSERT_FALSE(points.empty()) << c.name;
      // A face counts as a cap when its nodes share one z. The curved side has nodes at both ends,
      // so it fails this test.
      bool cap = true;
      for (const Vector3d& p : points) cap = cap && std::fabs(p.z - points.front().z) < 1e-9;
      for (std::size_t k = 0; k < points.size(); ++k) {
        // The caps' directions have no x or y part either, so the skip below also asks for `!cap`;
        // without that the cap nodes would go unchecked.
        Vector3d exact = c.outward(points[k], cap);
        // The poles of the sphere have no normal of the surface: the triangles' stands there.
        if (std::hypot(exact.x, exact.y) < 1e-9 && !cap) continue;
        exact.Normalize();
        ++nodes;
        // Both vectors have length 1 if the normal is right, so the product is the cosine of the
        // angle between them; 1 - 1e-9 allows about 4.5e-5 radians. Misses are counted so that one
        // message covers a whole shape.
        if (normals[k] * exact < 1.0 - 1e-9) ++off;
      }
    }
    // Guards against passing with hardly any nodes compared.
    EXPECT_GT(nodes, 100) << c.name;
    EXPECT_EQ(off, 0) << c.name << ": of " << nodes << " nodes";
  }
}

TEST(GeometryShapeTopology, BoundingBoxesAreTheClosedFormsAlsoWhenTessellated) {
  const double R = 10.0, r = 2.0;
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    Vector3d min, max;
  };
  // A cone of radii 3 and 1 over height 4, revolved a full turn from its meridian.
  const TopoDS_Shape meridian = BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(3, 0, 0), gp_Pnt(1, 0, 4),
                                                           gp_Pnt(0, 0, 4), true);
  // The profile has one side on the z axis, so the full turn gives a closed solid. Its widest
  // radius 3 and height 4 are the bounds expected below.
  const TopoDS_Shape cone = BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeFace(TopoDS::Wire(meridian)).Face(),
                                                  gp_Ax1(gp::Origin(), gp::DZ()), 2.0 * M_PI);
  const Case cases[] = {
      {"box", BRepPrimAPI_MakeBox(gp_Pnt(1, 2, 3), 10.0, 20.0, 30.0).Shape(), {1, 2, 3}, {11, 22, 33}},
      {"cylinder", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 5), gp::DZ()), 4.0, 10.0).Shape(), {-4, -4, 5}, {4, 4, 15}},
      {"sphere", BRepPrimAPI_MakeSphere(gp_Pnt(1, 1, 1), 5.0).Shape(), {-4, -4, -4}, {6, 6, 6}},
      {"torus", BRepPrimAPI_MakeTorus(R, r).Shape(), {-R - r, -R - r, -r}, {R + r, R + r, r}},
      {"revolved cone", cone, {-3, -3, 0}, {3, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Geom::GeometryShape shape(c.shape);
    // The optimiser that bounds a torus stops within Open CASCADE's confusion value (1e-7).
    const double tolerance = std::string(c.name) == "torus" ? 2e-7 : 1e-9;
    expectBox(shape.get_boundingbox(), c.min, c.max, tolerance);
    // The second check runs on the meshed shape. With a deflection of 0.5, bounds taken from the
    // triangles could miss a curved surface by far more than the tolerance.
    BRepMesh_IncrementalMesh(c.shape, 0.5, false, 0.5, false);
    expectBox(shape.get_boundingbox(), c.min, c.max, tolerance);
  }
  // An empty shape has no bounds to give: the call throws instead of returning a box.
  EXPECT_THROW(Geom::GeometryShape().get_boundingbox(), Viraz::ExceptionHandler);
}

TEST(GeometryShapeTopology, SlicesOfABox) {
  const Geom::GeometryShape cube(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  EXPECT_EQ(cube.slice(Vector3d(0, 0, 1), 0.5).size(), 1u);
  // The plane at 2.0 passes above the unit cube and adds nothing, so three distances give two
  // wires.
  const TopoDS_Compound both = cube.slices(Vector3d(0, 0, 1), {0.25, 2.0, 0.75});
  EXPECT_EQ(femtest::countOf(both, TopAbs_WIRE), 2);
  EXPECT_EQ(femtest::countOf(cube.slices(Vector3d(0, 0, 1), {}), TopAbs_WIRE), 0);
}

TEST(GeometryShapeTopology, SceneTextOfTheTessellatedShape) {
  Geom::GeometryShape cube(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  std::ostringstream lines;
  // This export must come before the face export, which tessellates the cube; afterwards the same
  // call does write line sets.
  cube.export_lineset_data(lines);  // never tessellated: no line set
  EXPECT_EQ(lines.str().find("LineSet"), std::string::npos);

  std::ostringstream faces;
  cube.export_faceset_data(0.1, 0.5, faces);
  const std::string text = faces.str();
  EXPECT_EQ(text.rfind("#Inventor", 0) == 0 || text.find("Inventor") != std::string::npos, true);
  std::size_t count = 0;
  // Resuming one character after each match counts the occurrences: one face set for each of the
  // six faces.
  for (std::size_t at = text.find("IndexedFaceSet"); at != std::string::npos; at = text.find("IndexedFaceSet", at + 1))
    ++count;
  EXPECT_EQ(count, 6u);

  std::ostringstream tessellated;
  cube.export_lineset_data(tessellated);
  std::size_t sets = 0;
  for (std::size_t at = tessellated.str().find("LineSet"); at != std::string::npos;
       at = tessellated.str().find("LineSet", at + 1))
    ++sets;
  // One line set for each of the twelve edges, although a cube's edge belongs to two faces.
  EXPECT_EQ(sets, 12u);
}

TEST(GeometryShapeTopology, NamesFollowTheShapeWhenItChanges) {
  Geom::GeometryShape shape(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  TopoDS_Shape first;
  // Looking up a name before the shape changes matters: an answer remembered from the old box
  // would show up in the lookups after it.
  ASSERT_TRUE(shape.get_subshape("Face1", first));
  const TopoDS_Shape other = BRepPrimAPI_MakeBox(gp_Pnt(5, 5, 5), 2, 2, 2).Shape();
  shape.setShape(other);
  TopoDS_Shape again;
  ASSERT_TRUE(shape.get_subshape("Face1", again));
  EXPECT_FALSE(again.IsSame(first));
  // Face1 is again the side of lowest x, now at 5 in the box that starts at (5, 5, 5).
  EXPECT_NEAR(Geom::GeometryShape(again).get_boundingbox().minimum.x, 5.0, 1e-9);
  Viraz::Matrix4D moved;
  // The last column holds the translation, so the side at x = 5 moves to 15.
  moved[0][3] = 10.0;
  shape.set_tranformation(moved);
  ASSERT_TRUE(shape.get_subshape("Face1", again));
  EXPECT_NEAR(Geom::GeometryShape(again).get_boundingbox().minimum.x, 15.0, 1e-9);
  // Assignment must replace the names as well: the new shape is a single edge, so Face1 is gone
  // and one edge is counted.
  shape = Geom::GeometryShape(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape());
  femtest::ConsoleCapture quiet;
  EXPECT_FALSE(shape.get_subshape("Face1", again));
  EXPECT_EQ(shape.get_number_of_subshapes("Edge"), 1u);
}
