// Shape predicates (geometric and through the sub-meshes) and the planar region predicate.

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHCtrlPropManifold.h"
#include "KMESHCtrlPropShapePredicates.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"

using namespace KMESH::CtrlProp;

TEST(ShapePredicates, GeometricClassification) {
  KMDataMeshHub mesh;
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  MeshShapeElements onBox;
  onBox.set_mesh(&mesh);
  onBox.set_shape_and_type(box, KMDataElem_Node);
  EXPECT_EQ(onBox.get_classifier_count(), 1u);
  struct Case {
    double x;
    bool inside;
  } cases[] = {{1 + 0.5e-7, true}, {1 + 2e-7, false}, {0.5, true}, {-0.5e-7, true}, {-3e-7, false}};
  for (const Case& c : cases)
    EXPECT_EQ(onBox.is_element_satisfied(mesh.add_node(c.x, 0.5, 0.5)->get_id()), c.inside) << c.x;

  // Three nodes on the boundary of a sphere and one outside: one node is enough without the
  // all-nodes flag, with it the element is out.
  const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(1.).Shape();
  const KMDataVolume* tet = mesh.add_volume(mesh.add_node(1, 0, 0), mesh.add_node(0, 1, 0),
                                            mesh.add_node(0, 0, 1), mesh.add_node(3, 3, 3));
  MeshShapeElements onSphere;
  onSphere.set_mesh(&mesh);
  onSphere.set_shape_and_type(sphere, KMDataElem_Volume);
  EXPECT_TRUE(onSphere.is_element_satisfied(tet->get_id()));
  onSphere.set_total_nodes_flag(true);
  EXPECT_FALSE(onSphere.is_element_satisfied(tet->get_id()));

  // Every node on the boundary of a box with a notch, the centre in the notch: not inside.
  const TopoDS_Shape notched =
      BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4., 4., 1.).Shape(),
                      BRepPrimAPI_MakeBox(gp_Pnt(1, 1, -1), gp_Pnt(3, 5, 2)).Shape())
          .Shape();
  const KMDataVolume* bridge = mesh.add_volume(mesh.add_node(0.5, 3, 0), mesh.add_node(3.5, 3, 0),
                                               mesh.add_node(0.5, 3, 1), mesh.add_node(3.5, 3.2, 1));
  MeshShapeElements onNotched;
  onNotched.set_mesh(&mesh);
  onNotched.set_total_nodes_flag(true);
  onNotched.set_shape_and_type(notched, KMDataElem_Volume);
  EXPECT_FALSE(onNotched.is_element_satisfied(bridge->get_id()));

  // A solid and a free face: two classifiers.
  TopoDS_Compound both;
  BRep_Builder builder;
  builder.MakeCompound(both);
  builder.Add(both, box);
  builder.Add(both, BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape());
  MeshShapeElements mixed;
  mixed.set_shape_and_type(both, KMDataElem_Node);
  EXPECT_EQ(mixed.get_classifier_count(), 2u);
  mixed.set_mesh(&mesh);
  EXPECT_TRUE(mixed.is_element_satisfied(mesh.add_node(0.5, 0.5, 5)->get_id()));
  EXPECT_FALSE(mixed.is_element_satisfied(mesh.add_node(0.5, 0.5, 4)->get_id()));
  EXPECT_FALSE(mixed.is_element_satisfied(4294967297L)) << "no id beyond 32 bits";
}

// A node within the tolerance of an edge or a face is on it also beyond an end of the edge or a
// corner or a side of the face, where no perpendicular reaches it or its foot on the surface
// lies outside the face's parameters (a period away at a seam, or farther than the tolerance
// where the parameter is an angle on a thin cylinder); farther away it is not.
TEST(ShapePredicates, WithinTheToleranceBeyondAnEndOrACorner) {
  const TopoDS_Shape line = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(30, 0, 0)).Shape();
  const TopoDS_Shape arc =
      BRepBuilderAPI_MakeEdge(
          GC_MakeArcOfCircle(gp_Pnt(10, 0, 0), gp_Pnt(0, 10, 0), gp_Pnt(-10, 0, 0)).Value())
          .Shape();
  const TopoDS_Shape face =
      BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 20, 0, 10).Shape();
  // Half cylinders between the angles 0 and pi, of radius 5 and 0.1, 10 high.
  auto halfCylinder = [](double r) {
    return BRepBuilderAPI_MakeFace(new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), r), 0, M_PI, 0,
                                   10, 1e-7)
        .Shape();
  };
  const TopoDS_Shape wide = halfCylinder(5), thin = halfCylinder(0.1);
  // A point on the cylinder of radius r, d beyond the side at angle 0 (d < 0) or at pi.
  auto beyondSide = [](double r, double d) {
    const double a = d < 0 ? d / r : M_PI + d / r;
    return gp_Pnt(r * std::cos(a), r * std::sin(a), 5);
  };
  struct Case {
    const char* what;
    const TopoDS_Shape& shape;
    gp_Pnt point;
    bool on;
  } cases[] = {
      {"half cylinder, 5e-4 beyond its side at the seam", wide, beyondSide(5, -0.0005), true},
      {"half cylinder, 5e-4 beyond its other side", wide, beyondSide(5, 0.0005), true},
      {"half cylinder, 2e-3 beyond its side at the seam", wide, beyondSide(5, -0.002), false},
      {"thin half cylinder, 5e-4 beyond a side", thin, beyondSide(0.1, 0.0005), true},
      {"thin half cylinder, 5e-4 beyond the seam", thin, beyondSide(0.1, -0.0005), true},
      {"thin half cylinder, 2e-3 beyond a side", thin, beyondSide(0.1, 0.002), false},
      {"line, at its end", line, gp_Pnt(30, 0, 0), true},
      {"line, 1e-5 beyond its end", line, gp_Pnt(30.00001, 0, 0), true},
      {"line, 5e-4 before its start", line, gp_Pnt(-0.0005, 0, 0), true},
      {"line, beside and beyond its end", line, gp_Pnt(30.0005, 0.0005, 0), true},
      {"line, 2e-3 beyond its end", line, gp_Pnt(30.002, 0, 0), false},
      {"line, 2e-3 beside it", line, gp_Pnt(15, 0.002, 0), false},
      {"arc, 5e-4 beyond its start", arc, gp_Pnt(10, -0.0005, 0), true},
      {"arc, 5e-4 beyond its end", arc, gp_Pnt(-10, -0.0005, 0), true},
      {"arc, 2e-3 beyond its end", arc, gp_Pnt(-10, -0.002, 0), false},
      {"face, 1e-5 beyond a corner", face, gp_Pnt(20.00001, 10.00001, 0), true},
      {"face, 7e-4 beyond a corner", face, gp_Pnt(20.0005, 10.0005, 0), true},
      {"face, beyond and above a corner", face, gp_Pnt(-0.0004, -0.0004, 0.0004), true},
      {"face, 1.1e-3 beyond a corner", face, gp_Pnt(20.0008, 10.0008, 0), false},
      {"face, 2e-3 beyond a side", face, gp_Pnt(10, 10.002, 0), false},
  };
  KMDataMeshHub mesh;
  for (const Case& c : cases) {
    MeshShapeElements predicate;
    predicate.set_mesh(&mesh);
    predicate.set_tolerance_value(1e-3);
    predicate.set_shape_and_type(c.shape, KMDataElem_Node);
    const KMDataMeshNode* n = mesh.add_node(c.point.X(), c.point.Y(), c.point.Z());
    EXPECT_EQ(predicate.is_element_satisfied(n->get_id()), c.on) << c.what;
  }
  // The last segment of an edge whose end node came out a little long is on the edge.
  MeshShapeElements allOn;
  allOn.set_mesh(&mesh);
  allOn.set_tolerance_value(1e-3);
  allOn.set_total_nodes_flag(true);
  allOn.set_shape_and_type(line, KMDataElem_Edge);
  const KMDataEdge* last = mesh.add_edge(mesh.add_node(27, 0, 0), mesh.add_node(30.00001, 0, 0));
  EXPECT_TRUE(allOn.is_element_satisfied(last->get_id()));
}

// A node at no finite place lies on no shape, whatever test its kind of shape takes; a node
// at a finite place beside it is on.
TEST(ShapePredicates, NodesAtNoFinitePlaceAreOnNothing) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  TopTools_IndexedMapOfShape faces, edges, vertices;
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  TopExp::MapShapes(box, TopAbs_VERTEX, vertices);
  const gp_Pnt corner = BRep_Tool::Pnt(TopoDS::Vertex(vertices(1)));
  struct Case {
    const char* what;
    TopoDS_Shape shape;
  } cases[] = {
      {"a box solid", box},
      {"a sphere", BRepPrimAPI_MakeSphere(2.).Shape()},
      {"a face", faces(1)},
      {"an edge", edges(1)},
      {"a vertex", vertices(1)},
  };
  const double nan = std::nan(""), inf = HUGE_VAL;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KMDataMeshHub mesh;
    MeshShapeElements predicate;
    predicate.set_mesh(&mesh);
    predicate.set_tolerance_value(1e-3);
    predicate.set_shape_and_type(c.shape, KMDataElem_Node);
    EXPECT_TRUE(predicate.is_element_satisfied(
        mesh.add_node(corner.X(), corner.Y(), corner.Z())->get_id()));
    for (const gp_XYZ& p : {gp_XYZ(nan, corner.Y(), corner.Z()), gp_XYZ(corner.X(), nan, nan),
                            gp_XYZ(inf, corner.Y(), corner.Z()), gp_XYZ(corner.X(), -inf, corner.Z())})
      EXPECT_FALSE(predicate.is_element_satisfied(mesh.add_node(p.X(), p.Y(), p.Z())->get_id()))
          << p.X() << " " << p.Y() << " " << p.Z();
  }
}

// A predicate bound to a box and then to no shape selects nothing, and selects again once it
// is given the box back.
TEST(ShapePredicates, NoShapeSelectsNothing) {
  KMDataMeshHub mesh;
  const long inside = mesh.add_node(0.5, 0.5, 0.5)->get_id();
  const KMDataVolume* tet = mesh.add_volume(mesh.add_node(0.1, 0.1, 0.1), mesh.add_node(0.9, 0.1, 0.1),
                                            mesh.add_node(0.1, 0.9, 0.1), mesh.add_node(0.1, 0.1, 0.9));
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  for (KMDataElemType type : {KMDataElem_Node, KMDataElem_Volume}) {
    const long id = type == KMDataElem_Node ? inside : tet->get_id();
    MeshShapeElements predicate;
    predicate.set_mesh(&mesh);
    predicate.set_shape_and_type(box, type);
    ASSERT_TRUE(predicate.is_element_satisfied(id)) << type;
    predicate.set_shape_and_type(TopoDS_Shape(), type);
    EXPECT_EQ(predicate.get_classifier_count(), 0u) << type;
    EXPECT_FALSE(predicate.is_element_satisfied(id)) << type;
    predicate.set_tolerance_value(1e-3);  // rebuilds from the null shape: still nothing
    EXPECT_FALSE(predicate.is_element_satisfied(id)) << type;
    predicate.set_shape_and_type(box, type);
    EXPECT_TRUE(predicate.is_element_satisfied(id)) << type;
  }
}

TEST(ShapePredicates, ThroughTheSubMeshes) {
  KMESHDataMesh mesh(1, false);
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh.mesh_shape(box);
  TopTools_IndexedMapOfShape faces, edges;
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  const TopoDS_Face& face = TopoDS::Face(faces(1));
  const TopoDS_Edge edge = TopoDS::Edge(TopExp_Explorer(face, TopAbs_EDGE).Current());
  TopoDS_Vertex v1, v2;
  TopExp::Vertices(edge, v1, v2);
  const gp_Pnt p1 = BRep_Tool::Pnt(v1), p2 = BRep_Tool::Pnt(v2);
  const KMDataMeshNode* a = mesh.add_node(p1.X(), p1.Y(), p1.Z());
  const KMDataMeshNode* b = mesh.add_node(p2.X(), p2.Y(), p2.Z());
  mesh.set_node_to_edge(a, mesh.get_index_by_shape(edge), 0.);
  // A third corner inside the face (the face is not planar in z, any of its points serves).
  BRepAdaptor_Surface s(face);
  const gp_Pnt p3 = s.Value(0.5 * (s.FirstUParameter() + s.LastUParameter()),
                            0.5 * (s.FirstVParameter() + s.LastVParameter()));
  const KMDataMeshNode* c = mesh.add_node(p3.X(), p3.Y(), p3.Z());
  const KMDataFace* onFace = mesh.add_face(a, b, c);
  mesh.set_elem_to_shape(onFace, mesh.get_index_by_shape(face));
  const KMDataFace* unassigned = mesh.add_face(c, b, a);

  MeshEntityPartOfGeom part;
  part.set_element_type(KMDataElem_Face);
  part.set_geometry(face);
  part.set_mesh(&mesh);
  EXPECT_TRUE(part.is_subshape_of_main());
  EXPECT_TRUE(part.is_element_satisfied(onFace->get_id()));
  EXPECT_TRUE(part.is_element_satisfied(unassigned->get_id())) << "judged geometrically";

  MeshStayOnShape stay;
  stay.set_mesh(&mesh);
  stay.set_element_type(KMDataElem_Face);
  stay.set_geometry_shape(edge);
  EXPECT_TRUE(stay.is_subshape_of_main());
  EXPECT_TRUE(stay.is_element_satisfied(onFace->get_id())) << "it uses a node of the edge";
  EXPECT_TRUE(stay.is_element_satisfied(unassigned->get_id()));
  stay.set_geometry_shape(TopoDS::Edge(edges(edges.Extent())));
  EXPECT_FALSE(stay.is_element_satisfied(onFace->get_id()));

  // Compounds: two faces of the main shape count as a part of it, a foreign face does not.
  BRep_Builder builder;
  TopoDS_Compound ours, foreign;
  builder.MakeCompound(ours);
  builder.Add(ours, faces(1));
  builder.Add(ours, faces(2));
  builder.MakeCompound(foreign);
  builder.Add(foreign, BRepPrimAPI_MakeBox(1., 1., 1.).Shape());
  part.set_geometry(ours);
  EXPECT_TRUE(part.is_subshape_of_main());
  part.set_geometry(foreign);
  EXPECT_FALSE(part.is_subshape_of_main());
  EXPECT_TRUE(part.is_element_satisfied(onFace->get_id())) << "all nodes on the foreign box";
}

TEST(ManifoldPredicate, RegionsOfPlanarFaces) {
  KMDataMeshHub mesh;
  auto n = [&](double x, double y, double z) { return mesh.add_node(x, y, z); };
  const KMDataMeshNode* a = n(0, 0, 0);
  const KMDataMeshNode* b = n(1, 0, 0);
  const KMDataMeshNode* c = n(1, 1, 0);
  const KMDataMeshNode* d = n(0, 1, 0);
  const KMDataFace* t1 = mesh.add_face(a, b, c);
  const KMDataFace* t2 = mesh.add_face(a, c, d);
  const KMDataFace* wall = mesh.add_face(b, a, n(0.5, 0, 1));
  const KMDataFace* flat = mesh.add_face(n(5, 0, 0), n(6, 0, 0), n(7, 0, 0));
  const KMDataFace* quad = mesh.add_face(n(0, 0, 3), n(1, 0, 3), n(1, 1, 3), n(0, 1, 3));
  const KMDataMeshNode* q[6] = {n(0, 0, 7), n(2, 0, 7), n(0, 2, 7), n(1, 0, 7), n(1, 1, 7), n(0, 1, 7)};
  const KMDataFace* quadratic = mesh.add_face(q[0], q[1], q[2], q[3], q[4], q[5]);
  const KMDataVolume* vol = mesh.add_volume(a, b, c, n(0, 0, -1));
  // Corners at no finite place: no normal can be computed.
  const KMDataFace* nowhere = mesh.add_face(n(8, 0, 0), n(9, 0, 0), n(8, std::nan(""), 0));
  const KMDataFace* far = mesh.add_face(n(8, 0, 1), n(9, 0, 1), n(HUGE_VAL, 1, 1));

  for (bool sole : {true, false})
    for (long start : {long(t1->get_id()), long(vol->get_id()), long(wall->get_id())}) {
      MeshManifoldBody body;
      body.set_if_sole_manifold(sole);
      body.set_begin_element(start);
      body.set_mesh(&mesh);
      for (const KMDataFace* f : {t1, t2, wall, quad, quadratic})
        EXPECT_TRUE(body.is_element_satisfied(f->get_id())) << sole << " " << start;
      EXPECT_FALSE(body.is_element_satisfied(flat->get_id())) << "collinear corners";
      EXPECT_FALSE(body.is_element_satisfied(nowhere->get_id())) << "a corner at NaN";
      EXPECT_FALSE(body.is_element_satisfied(far->get_id())) << "a corner at infinity";
    }
  MeshManifoldBody none;
  none.set_mesh(&mesh);
  EXPECT_FALSE(none.is_element_satisfied(t1->get_id())) << "no start element";
  EXPECT_FALSE(none.process());

  MeshManifoldBody body;
  EXPECT_TRUE(body.are_faces_on_plane(t1, t2));
  EXPECT_FALSE(body.are_faces_on_plane(t1, wall));
  EXPECT_TRUE(body.are_faces_on_plane(t1, quadratic)) << "a quadratic face's normal is its corners'";
  EXPECT_FALSE(body.are_faces_on_plane(t1, flat));
  const KMDataFace* tilted = mesh.add_face(n(0, 0, 9), n(1, 0, 9), n(0, 1, 9 + std::tan(0.05)));
  EXPECT_FALSE(body.are_faces_on_plane(t1, tilted));
  body.set_tol_angle(0.1);
  EXPECT_TRUE(body.are_faces_on_plane(t1, tilted));
  std::vector<const KMDataFace*> around;
  body.get_faces_by_connection(MeshManifoldBody::Couple(a, b), around);
  EXPECT_EQ(around.size(), 2u);
  body.get_faces_by_connection(MeshManifoldBody::Couple(a, c), around);
  EXPECT_EQ(around.size(), 4u) << "appended";
  EXPECT_TRUE(MeshManifoldBody::Couple(a, b).is_equal_to(MeshManifoldBody::Couple(b, a)));
}

namespace {

using Couple = MeshManifoldBody::Couple;

bool flatFace(const KMDataFace* f) {
  auto p = [f](int i) {
    const KMDataMeshNode* n = f->get_mesh_node(i);
    return gp_XYZ(n->X(), n->Y(), n->Z());
  };
  gp_XYZ n = (p(1) - p(0)) ^ (p(2) - p(0));
  if (f->get_corner_nodes_count() > 3) n += (p(2) - p(0)) ^ (p(3) - p(0));
  return n.SquareModulus() <= 2.2250738585072014e-308;
}

/// The region growth written out pass by pass, each pass from the start of the boundary list,
/// over the predicate's own boundary, link and normal operations.
MeshManifoldBody::TIdSet referenceRegion(MeshManifoldBody& body, bool sole,
                                         const MeshManifoldBody::TFaceIndex& index,
                                         const KMDataFace* face,
                                         MeshManifoldBody::TCoupleSet& nonManifold) {
  MeshManifoldBody::TIdSet region;
  if (index.empty() || flatFace(face)) return region;
  region.insert(int(face->get_id()));
  MeshManifoldBody::TCoupleSet boundary, tried;
  std::list<Couple> list;
  std::map<Couple, const KMDataFace*> linkFaces;
  body.dwell_border(boundary, list, linkFaces, nonManifold, face);
  for (bool grew = true; grew && !boundary.empty();) {
    grew = false;
    // A growth may take the current link off the list: the pass then ends before the iterator
    // moves on, and the next pass starts from the beginning.
    for (auto it = list.begin(); it != list.end(); ++it) {
      const Couple link = *it;
      if (!tried.insert(link).second || (sole && nonManifold.count(link))) continue;
      std::vector<const KMDataFace*> around, kept;
      body.get_faces_by_connection(link, around);
      for (const KMDataFace* f : around)
        if (index.count(f)) kept.push_back(f);
      if (kept.size() < 2) continue;
      if (sole && kept.size() > 2) {
        nonManifold.insert(link);
        continue;
      }
      const KMDataFace* previous = linkFaces[link];
      for (const KMDataFace* f : kept) {
        if (f == previous || (sole && region.count(int(f->get_id()))) || flatFace(f) ||
            !body.are_faces_on_plane(previous, f))
          continue;
        region.insert(int(f->get_id()));
        body.dwell_border(boundary, list, linkFaces, nonManifold, f);
        grew = true;
      }
      if (grew) break;
    }
  }
  return region;
}

struct SurfaceCase {
  const char* name;
  int n;             // squares per side
  double noise;      // random height of the inner nodes
  double fold;       // slope of the half x > n/2
  bool flips;        // some faces reversed
  bool fins;         // extra faces on some links (three faces on one link)
  bool quads;        // every third square kept whole
  double tolerance;  // radians
};

/// A grid of squares (split in two or kept whole) with the faces the case asks for.
void buildSurface(KMDataMeshHub& mesh, const SurfaceCase& c, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<const KMDataMeshNode*> nodes;
  for (int j = 0; j <= c.n; ++j)
    for (int i = 0; i <= c.n; ++i) {
      const bool inner = i > 0 && j > 0 && i < c.n && j < c.n;
      const double z = (inner ? c.noise * unit(random) : 0) +
                       (2 * i > c.n ? c.fold * (i - c.n / 2.0) : 0);
      nodes.push_back(mesh.add_node(i, j, z));
    }
  auto at = [&](int i, int j) { return nodes[std::size_t(j * (c.n + 1) + i)]; };
  int k = 0;
  for (int j = 0; j < c.n; ++j)
    for (int i = 0; i < c.n; ++i, ++k) {
      const KMDataMeshNode *a = at(i, j), *b = at(i + 1, j), *d = at(i, j + 1), *e = at(i + 1, j + 1);
      const bool flip = c.flips && random() % 3 == 0;
      if (c.quads && k % 3 == 0) {
        flip ? mesh.add_face(a, d, e, b) : mesh.add_face(a, b, e, d);
        continue;
      }
      flip ? mesh.add_face(a, e, b) : mesh.add_face(a, b, e);
      (c.flips && random() % 3 == 0) ? mesh.add_face(a, d, e) : mesh.add_face(a, e, d);
      if (c.fins && k % 5 == 2) mesh.add_face(a, b, mesh.add_node(i + 0.5, j, 1.0));
    }
  // A face with collinear corners on one link of the grid.
  mesh.add_face(at(0, 0), at(1, 0), mesh.add_node(2, 0, 0));
  // A polygon that passes twice through one node (more links leave it than faces hold it),
  // with a neighbour across one of its links.
  const double h = c.n + 2;
  const KMDataMeshNode* e = mesh.add_node(h, h, 0);
  const KMDataMeshNode* x = mesh.add_node(h + 1, h, 0);
  const KMDataMeshNode* y = mesh.add_node(h + 1, h + 1, 0);
  mesh.add_poly_face({e, x, y, e, mesh.add_node(h, h + 1, 0)});
  mesh.add_face(y, x, mesh.add_node(h + 2, h, 0));
}

}  // namespace

TEST(ManifoldPredicate, RegionsMatchThePassByPassGrowth) {
  const SurfaceCase cases[] = {
      {"plane", 6, 0, 0, false, false, false, 1e-12},
      {"fold", 6, 0, 0.7, false, false, false, 1e-12},
      {"reversed faces", 7, 0, 0.7, true, false, false, 1e-12},
      {"non-manifold links", 7, 0, 0, true, true, false, 1e-12},
      {"bumpy, tolerant", 8, 0.05, 0, true, false, false, 0.08},
      {"bumpy with quadrangles and fins", 8, 0.04, 0.5, true, true, true, 0.06},
  };
  for (const SurfaceCase& c : cases)
    for (bool sole : {true, false})
      for (bool partial : {false, true}) {
        KMDataMeshHub mesh;
        buildSurface(mesh, c, 11);
        std::vector<const KMDataFace*> faces;
        for (KMDataFaceIteratorPtr it = mesh.get_faces_iterator(false); it->more();)
          faces.push_back(it->next());
        MeshManifoldBody::TFaceIndex index;
        for (std::size_t i = 0; i < faces.size(); ++i)
          if (!partial || i % 4 != 1) index[faces[i]] = int(i);
        MeshManifoldBody body, reference;
        for (MeshManifoldBody* b : {&body, &reference}) {
          b->set_if_sole_manifold(sole);
          b->set_tol_angle(c.tolerance);
        }
        MeshManifoldBody::TCoupleSet nonManifold, referenceNonManifold;
        for (const KMDataFace* f : faces) {
          MeshManifoldBody::TIdSet region;
          body.is_faces_connected(index, f, nonManifold, region);
          const MeshManifoldBody::TIdSet expected =
              referenceRegion(reference, sole, index, f, referenceNonManifold);
          ASSERT_EQ(std::set<int>(region.begin(), region.end()),
                    std::set<int>(expected.begin(), expected.end()))
              << c.name << " sole " << sole << " partial " << partial << " from face "
              << f->get_id();
          ASSERT_EQ(nonManifold, referenceNonManifold) << c.name << " sole " << sole;
        }
        if (c.fins && sole) {
          EXPECT_FALSE(nonManifold.empty()) << c.name;
        }
      }
}
