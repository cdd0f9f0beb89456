// The mesher helper's context and element creation, and the hexahedral block's topology.

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHBlock.h"
#include "KMESHCreator.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMesherHelper.h"
#include "tests/MeshVaultFixtures.h"

namespace {

// Checks the mesher helper on generated meshes and the block class on small solids and mesh
// elements. The helper tests share a fixture that makes a new mesh for each test, with a study
// number drawn from a counter so that numbers do not repeat within a run. The block tests need no
// such mesh: they check the id tables first, then the recognition of a box and of a mesh
// hexahedron, then the edge order of face wires. Within a test the steps often build on each
// other, because helper modes, links and output containers carry over.
int newStudy() {
  static int next = 500000;
  return next++;
}

// The fixture owns the mesh, and dm is a plain pointer obtained from it. Members are initialised
// in order of declaration, so mesh must stay above dm.
struct HelperFixture : public ::testing::Test {
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  KMESHDataMesh* dm = mesh->get_data_mesh();
};

}  // namespace

// Order matters here: the side face must be the current sub-shape before the period flags, seam
// ids and node binding are checked.
TEST_F(HelperFixture, SeamsOfACylinderAndTheContextFlags) {
  const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(1., 2.).Shape();
  mesh->set_mesh_shape(cyl);
  TopoDS_Face lateral;
  // The side of the cylinder is the face whose surface is periodic in U; the two flat ends are
  // not.
  for (TopExp_Explorer f(cyl, TopAbs_FACE); f.More(); f.Next())
    if (BRep_Tool::Surface(TopoDS::Face(f.Current()))->IsUPeriodic()) lateral = TopoDS::Face(f.Current());
  ASSERT_FALSE(lateral.IsNull());
  KMESHMesherHelper helper(*mesh);
  EXPECT_FALSE(helper.get_elements_on_shape()) << "a mesh with a shape: binding starts off";
  helper.set_subshape(lateral);
  EXPECT_EQ(helper.get_subshape_id(), dm->get_index_by_shape(lateral));
  EXPECT_EQ(helper.get_period_flags() & 1, 1);
  TopoDS_Edge seam;
  // An edge is closed on a face when it has two curves in that face's parameter space, which
  // singles out the seam from the two circles.
  for (TopExp_Explorer e(lateral, TopAbs_EDGE); e.More(); e.Next())
    if (BRep_Tool::IsClosed(TopoDS::Edge(e.Current()), lateral)) seam = TopoDS::Edge(e.Current());
  const int eid = dm->get_index_by_shape(seam);
  // The seam edge is expected under its id and under the negated id, while its vertex is looked up
  // under the positive id.
  EXPECT_EQ(helper.get_seam_shape_ids().count(eid), 1u);
  EXPECT_EQ(helper.get_seam_shape_ids().count(-eid), 1u);
  const int vid = dm->get_index_by_shape(TopExp::FirstVertex(seam));
  EXPECT_EQ(helper.get_seam_shape_ids().count(vid), 1u);
  // A copy, because a reference could end up comparing the helper's set with itself after the next
  // set_subshape.
  const std::set<int> seams = helper.get_seam_shape_ids();
  helper.set_subshape(lateral.Reversed());
  EXPECT_EQ(helper.get_seam_shape_ids(), seams);

  // The answer runs against the mark: id 7, marked false first, still answers true after a later
  // true; id 8, marked only true, answers false; an id never marked answers true.
  helper.set_validity_nodes_on_shape(7, false);
  helper.set_validity_nodes_on_shape(7, true);
  EXPECT_TRUE(helper.are_nodes_on_shape(7));
  helper.set_validity_nodes_on_shape(8, true);
  EXPECT_FALSE(helper.are_nodes_on_shape(8));
  EXPECT_TRUE(helper.are_nodes_on_shape(12345));

  // Made while binding is off, so it keeps shape id 0. Switching binding on affects nodes added
  // later, which take the id of the current sub-shape.
  const KMDataMeshNode* free = helper.add_node(0, 0, 0);
  EXPECT_EQ(free->get_shape_id(), 0);
  helper.set_elements_on_shape(true);
  const KMDataMeshNode* bound = helper.add_node(1, 0, 0, 0, 0.5, 0.25);
  EXPECT_EQ(bound->get_shape_id(), helper.get_subshape_id());
  EXPECT_EQ(bound->get_placement()->get_placement_type(), 2);

  EXPECT_TRUE(KMESHMesherHelper::get_subshape_by_node(bound, dm).IsSame(lateral));
  EXPECT_TRUE(KMESHMesherHelper::get_subshape_by_node(free, dm).IsNull());
  EXPECT_TRUE(KMESHMesherHelper::is_subshape(seam, cyl));
  EXPECT_FALSE(KMESHMesherHelper::is_subshape(seam, TopoDS_Shape()));
  // Passing the mesh instead of a shape tests against the shape given to set_mesh_shape above.
  EXPECT_TRUE(KMESHMesherHelper::is_subshape(seam, mesh.get()));
}

// The mesh has no shape here. The elements share the nodes of n, so medium nodes made for one
// element can be found again by a later one.
TEST_F(HelperFixture, LinearQuadraticAndRefusedElements) {
  KMESHMesherHelper helper(*mesh);
  EXPECT_TRUE(helper.get_elements_on_shape()) << "without a shape, binding starts on";
  const KMDataMeshNode* n[6] = {helper.add_node(0, 0, 0), helper.add_node(1, 0, 0),
                                helper.add_node(1, 1, 0), helper.add_node(0, 1, 0),
                                helper.add_node(0, 0, 1), helper.add_node(2, 0, 0)};
  // The repeated n[1] collapses the quadrangle to the triangle 0, 1, 3. The next call has only two
  // distinct nodes left and yields null.
  const KMDataMeshElem* tri = helper.add_face(n[0], n[1], n[1], n[3]);
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->get_number_of_nodes(), 3);
  EXPECT_EQ(tri->get_mesh_node(2), n[3]);
  EXPECT_EQ(helper.add_face(n[0], n[0], n[0], n[3]), nullptr);
  // Each of the six nodes is passed twice, which leaves too few distinct nodes for a twelve-node
  // volume.
  EXPECT_EQ(helper.add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[0], n[1], n[2], n[3], n[4], n[5]),
            nullptr);
  EXPECT_EQ(helper.is_quad_mesh(), 0);

  helper.set_is_quadratic(true);
  const KMDataMeshElem* t1 = helper.add_face(n[0], n[1], n[2]);
  const KMDataMeshElem* t2 = helper.add_face(n[0], n[2], n[3]);
  // Corners take indices 0 to 2, then come the medium nodes of links 0-1, 1-2 and 2-0 at 3 to 5.
  // The first link of t2 is 0-2, so its node 3 must be node 5 of t1.
  ASSERT_EQ(t1->get_number_of_nodes(), 6);
  EXPECT_EQ(t1->get_mesh_node(5), t2->get_mesh_node(3)) << "shared medium node of link 2-0";
  EXPECT_NEAR(t1->get_mesh_node(3)->X(), 0.5, 1e-15);
  // The linear triangle is still in the mesh beside the two six-node ones, and the expected value
  // belongs to that mixture.
  EXPECT_EQ(helper.is_quad_mesh(), 2);

  // A refused element leaves none of its medium nodes behind.
  const int nodes = dm->get_number_of_nodes();
  // Reusing the id of t1 makes the creation fail. None of the links 3-4, 4-5 and 5-3 was used
  // before, so a leftover medium node would show in the count.
  EXPECT_EQ(helper.add_face(n[3], n[4], n[5], int(t1->get_id())), nullptr);
  EXPECT_EQ(dm->get_number_of_nodes(), nodes);
  EXPECT_EQ(helper.get_links().count(KMESHPairedNodes(n[3], n[4])), 0u);

  // Biquadratic triangles are six-node triangles; hexahedra get their face and volume centres.
  helper.set_is_biquadratic(true);
  EXPECT_EQ(helper.add_face(n[1], n[5], n[2])->get_number_of_nodes(), 6);
  std::vector<const KMDataMeshNode*> h;
  // The shift of 5 along X keeps these nodes apart from those of n and puts the expected centre at
  // 5.5.
  for (const auto& p : MeshVaultTest::hexCorners()) h.push_back(helper.add_node(p[0] + 5, p[1], p[2]));
  const KMDataMeshElem* hex = helper.add_volume(h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]);
  ASSERT_NE(hex, nullptr);
  // 27 nodes are 8 corners, 12 edge middles, 6 face centres and the volume centre, which comes
  // last at index 26.
  ASSERT_EQ(hex->get_number_of_nodes(), 27);
  const KMDataMeshNode* centre = hex->get_mesh_node(26);
  EXPECT_NEAR(centre->X(), 5.5, 1e-12);
  EXPECT_NEAR(centre->Y(), 0.5, 1e-12);
  EXPECT_NEAR(centre->Z(), 0.5, 1e-12);
  // Quadratic mode stays on, so elements still get one medium node per edge: 4 + 6 = 10 for the
  // tetrahedron and 5 + 8 = 13 for the pyramid.
  helper.set_is_biquadratic(false);
  const KMDataMeshElem* tet = helper.add_volume(n[0], n[1], n[3], n[4]);
  ASSERT_NE(tet, nullptr);
  EXPECT_EQ(tet->get_number_of_nodes(), 10);
  const KMDataMeshElem* pyr = helper.add_volume(n[0], n[3], n[2], n[1], n[4]);
  EXPECT_EQ(pyr->get_number_of_nodes(), 13);
  // Medium nodes are shared across element kinds: the segment takes the one that t1 made on link
  // 0-1.
  EXPECT_EQ(helper.add_edge(n[0], n[1])->get_mesh_node(2), t1->get_mesh_node(3));
}

// The same question is asked before and after a segment exists, on one helper, so the second
// answer must come from the mesh as it is then.
TEST_F(HelperFixture, QuadraticModeFromTheMeshOnAShape) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh->set_mesh_shape(box);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  KMESHMesherHelper helper(*mesh);
  EXPECT_FALSE(helper.is_quad_submesh(faces(1))) << "no mesh at all";
  // Linear segments on an edge of the face.
  TopExp_Explorer e(faces(1), TopAbs_EDGE);
  const int eid = dm->get_index_by_shape(e.Current());
  const KMDataMeshNode* a = dm->add_node(0, 0, 0);
  const KMDataMeshNode* b = dm->add_node(0, 0, 1);
  // Binding the segment to the edge is what ties it to the face being asked about; an unbound
  // element would belong to no sub-shape.
  dm->set_elem_to_shape(dm->add_edge(a, b), eid);
  EXPECT_FALSE(helper.is_quad_submesh(faces(1)));
  // A linear segment has no medium node, so there is no link to record.
  EXPECT_TRUE(helper.get_links().empty());
  // The query has a side effect: the face asked about becomes the helper's current sub-shape.
  EXPECT_TRUE(helper.get_subshape().IsSame(faces(1)));
}

// Valid ids run from 1 to 27: vertices 1 to 8, edges 9 to 20, faces 21 to 26 and the shell 27.
// Values outside print as invalid.
TEST(Block, IdsAndTheirTables) {
  std::ostringstream s;
  for (int id : {0, 28, -1, 27, 1, 21}) KMESHBlock::write_shapeId(id, s) << " ";
  EXPECT_EQ(s.str(), "ID_INVALID ID_INVALID ID_INVALID ID_Shell ID_V000 ID_Fxy0 ");
  EXPECT_EQ(KMESHBlock::get_shapeId_by_point(gp_XYZ(0, 0, 0)), 1);
  // A coordinate of exactly 0 or 1 lies on the boundary and other values are free. Here only x is
  // free, which gives an edge; two free coordinates give a face and three give 27.
  EXPECT_EQ(KMESHBlock::get_shapeId_by_point(gp_XYZ(0.5, 1, 0)), 10);
  EXPECT_EQ(KMESHBlock::get_shapeId_by_point(gp_XYZ(1, 0.5, 0.5)), 26);
  EXPECT_EQ(KMESHBlock::get_shapeId_by_point(gp_XYZ(0.5, 0.5, 0.5)), 27);
  // The comparison has no tolerance: 1e-12 already counts as free, so the result is edge 9 and not
  // vertex 1.
  EXPECT_EQ(KMESHBlock::get_shapeId_by_point(gp_XYZ(1e-12, 0, 0)), 9);
  EXPECT_TRUE(KMESHBlock::get_shape_param(0).IsEqual(gp_XYZ(0, 0, 0), 0));
  EXPECT_TRUE(KMESHBlock::get_shape_param(27).IsEqual(gp_XYZ(0, 0, 0), 0));
  std::vector<int> ids;
  KMESHBlock::get_edgeIds_of_face(21, ids);
  EXPECT_EQ(ids, (std::vector<int>{9, 10, 13, 14}));
  KMESHBlock::get_vertexIds_of_edge(19, ids);
  EXPECT_EQ(ids, (std::vector<int>{3, 7}));
  // Id 5 is a vertex, not an edge. ids still holds 3 and 7 from the call before, so the check also
  // shows that the output is cleared.
  KMESHBlock::get_vertexIds_of_edge(5, ids);
  EXPECT_TRUE(ids.empty());
  // Every edge of a face lies on the face: shape parameters agree.
  for (int f = 21; f <= 26; ++f) {
    KMESHBlock::get_edgeIds_of_face(f, ids);
    // A nonzero entry marks the axis on which the face is constant, and its edges must agree
    // there. Zero entries are free directions, where edges may differ.
    const gp_XYZ& fp = KMESHBlock::get_shape_param(f);
    for (int e : ids) {
      const gp_XYZ& ep = KMESHBlock::get_shape_param(e);
      for (int k = 1; k <= 3; ++k)
        if (fp.Coord(k) != 0) {
          EXPECT_EQ(ep.Coord(k), fp.Coord(k)) << f << " " << e;
        }
    }
  }

  KMESHBlock::TShapeMap map;
  const TopoDS_Shape v = BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape();
  // Adding at index 5 of an empty map also fills places 1 to 4, so the extent becomes 5. Repeating
  // the same pair succeeds, but the same shape at another index or a null shape is refused.
  EXPECT_TRUE(KMESHBlock::add_shape(v, 5, map));
  EXPECT_EQ(map.Extent(), 5);
  EXPECT_TRUE(KMESHBlock::add_shape(v, 5, map));
  EXPECT_FALSE(KMESHBlock::add_shape(v, 4, map));
  EXPECT_FALSE(KMESHBlock::add_shape(TopoDS_Shape(), 2, map));
  KMESHBlock block;
  // An empty map counts as success, so a true result does not tell that any geometry was loaded.
  EXPECT_TRUE(block.restore_block_shapes(KMESHBlock::TShapeMap()));
}

// The map found for the box is used throughout: its entries are checked against the id tables,
// then fill the block and supply vertices for the refused cases.
TEST(Block, RecognisesABoxShellAndMeshHexahedra) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  TopExp_Explorer sh(box, TopAbs_SHELL);
  const TopoDS_Shell shell = TopoDS::Shell(sh.Current());
  KMESHBlock::TShapeMap map;
  // Null vertices leave the choice of the starting corner and direction to the search.
  ASSERT_TRUE(KMESHBlock::find_block_shapes(shell, TopoDS_Vertex(), TopoDS_Vertex(), map));
  ASSERT_EQ(map.Extent(), 27);
  for (int id = 1; id <= 8; ++id) {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(map(id)));
    const gp_XYZ& q = KMESHBlock::get_shape_param(id);
    // The box spans 0 to 1 on each axis, so a positive shape parameter must correspond to
    // coordinate 1 and a negative one to 0.
    EXPECT_TRUE(p.XYZ().IsEqual(gp_XYZ(q.X() > 0, q.Y() > 0, q.Z() > 0), 1e-12)) << id;
  }
  for (int id = 9; id <= 20; ++id) {
    std::vector<int> ve;
    KMESHBlock::get_vertexIds_of_edge(id, ve);
    TopoDS_Vertex a, b;
    TopExp::Vertices(TopoDS::Edge(map(id)), a, b);
    // The edge may run either way; only the pair of end vertices must match the table.
    const bool ends = (a.IsSame(map(ve[0])) && b.IsSame(map(ve[1]))) ||
                      (a.IsSame(map(ve[1])) && b.IsSame(map(ve[0])));
    EXPECT_TRUE(ends) << id;
  }
  for (int id = 21; id <= 26; ++id) {
    std::vector<int> fe;
    KMESHBlock::get_edgeIds_of_face(id, fe);
    for (int e : fe) {
      bool found = false;
      // IsSame ignores orientation, so an edge is found even when the face uses it reversed.
      for (TopExp_Explorer x(map(id), TopAbs_EDGE); x.More() && !found; x.Next())
        found = x.Current().IsSame(map(e));
      EXPECT_TRUE(found) << id << " " << e;
    }
  }
  KMESHBlock block;
  EXPECT_TRUE(block.restore_block_shapes(map));
  EXPECT_TRUE(block.vertex_point(KMESHBlock::ID_V111).IsEqual(gp_XYZ(1, 1, 1), 1e-12));

  // Given vertices that no edge joins; a vertex of another shape; a wedge of six vertices.
  KMESHBlock::TShapeMap none;
  EXPECT_FALSE(KMESHBlock::find_block_shapes(shell, TopoDS::Vertex(map(1)), TopoDS::Vertex(map(8)), none));
  EXPECT_FALSE(KMESHBlock::find_block_shapes(
      shell, TopoDS::Vertex(BRepBuilderAPI_MakeVertex(gp_Pnt(9, 9, 9)).Shape()), TopoDS::Vertex(map(5)), none));
  // The refused searches must leave the output map empty, not partly filled.
  EXPECT_EQ(none.Extent(), 0);
  // A top length of 0 shrinks one side of the wedge to an edge, which leaves five faces where a
  // block needs six.
  const TopoDS_Shape wedge = BRepPrimAPI_MakeWedge(1., 1., 1., 0.).Shape();
  TopExp_Explorer ws(wedge, TopAbs_SHELL);
  EXPECT_FALSE(KMESHBlock::find_block_shapes(TopoDS::Shell(ws.Current()), TopoDS_Vertex(), TopoDS_Vertex(), none));

  // A mesh hexahedron: 8 nodes accepted, 20 refused.
  KMDataMeshHub storage;
  std::vector<const KMDataMeshNode*> h;
  for (const auto& p : MeshVaultTest::hexCorners()) h.push_back(storage.add_node(p[0], p[1], p[2]));
  const KMDataVolume* hex = storage.add_volume(h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]);
  std::vector<const KMDataMeshNode*> nodes;
  // The block that held the box is now refilled from a mesh element. Numbers 0 and 4 are node
  // indices in the element, and those nodes come back at the same places in nodes.
  ASSERT_TRUE(block.restore_mesh_block(hex, 0, 4, nodes));
  ASSERT_EQ(nodes.size(), 8u);
  EXPECT_EQ(nodes[0], h[0]);
  EXPECT_EQ(nodes[4], h[4]);
  EXPECT_TRUE(block.vertex_point(KMESHBlock::ID_V111).IsEqual(gp_XYZ(1, 1, 1), 1e-12));
  // Nodes 0 and 6 are opposite corners of the hexahedron.
  EXPECT_FALSE(block.restore_mesh_block(hex, 0, 6, nodes)) << "not joined by an edge";
  std::vector<const KMDataMeshNode*> q;
  // The 12 medium nodes added to the 8 corners make a quadratic hexahedron.
  for (const auto& p : MeshVaultTest::withMediums(MeshVaultTest::hexCorners(), MeshVaultTest::hexEdges()))
    q.push_back(storage.add_node(p[0], p[1], p[2]));
  EXPECT_FALSE(block.restore_mesh_block(storage.add_volume_by_nodes(q), 0, 4, nodes));
}

TEST(Block, OrientedEdgesWireByWire) {
  // The cylinder runs from z = -1 to 2 through a box from 0 to 1, so it sticks out on both sides
  // and cuts a clean hole through top and bottom.
  const TopoDS_Shape holed = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4., 4., 1.).Shape(),
                                             BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2, 2, -1), gp_Dir(0, 0, 1)), 1., 3.).Shape())
                                 .Shape();
  for (TopExp_Explorer f(holed, TopAbs_FACE); f.More(); f.Next()) {
    std::list<TopoDS_Edge> edges;
    std::list<int> counts;
    const int wires = KMESHBlock::get_oriented_edges(TopoDS::Face(f.Current()), edges, counts, TopoDS_Vertex());
    int sum = 0;
    for (int c : counts) sum += c;
    // edges is one flat list over the wires, and counts tells how many entries belong to each, so
    // the counts must add up to its length.
    EXPECT_EQ(sum, int(edges.size()));
    EXPECT_EQ(int(counts.size()), wires);
    // Only the top and bottom have two wires: four straight edges outside and a single circle for
    // the hole.
    if (wires == 2) {
      EXPECT_EQ(counts.front(), 4) << "the outer wire first";
      EXPECT_EQ(counts.back(), 1);
    }
  }
  // The lateral face of a cylinder starts at an edge that is not closed, at the seam's vertex.
  const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(1., 2.).Shape();
  for (TopExp_Explorer f(cyl, TopAbs_FACE); f.More(); f.Next()) {
    if (!BRep_Tool::Surface(TopoDS::Face(f.Current()))->IsUPeriodic()) continue;
    std::list<TopoDS_Edge> edges;
    std::list<int> counts;
    ASSERT_EQ(KMESHBlock::get_oriented_edges(TopoDS::Face(f.Current()), edges, counts, TopoDS_Vertex()), 1);
    // The wire walks both circles and passes the seam twice, once in each direction, so three
    // distinct edges give four entries.
    EXPECT_EQ(edges.size(), 4u);
    const TopoDS_Edge& first = edges.front();
    // Each circle starts and ends at the same vertex, so differing end vertices mean that the list
    // begins with the seam.
    EXPECT_FALSE(TopExp::FirstVertex(first).IsSame(TopExp::LastVertex(first)));
  }
}
