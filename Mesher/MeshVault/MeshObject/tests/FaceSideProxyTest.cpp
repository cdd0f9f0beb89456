// Face sides and the proxy mesh.

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Geom_Line.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <memory>

#include "KMDataFaceByNodes.h"
#include "KMESHSubmesh.h"
#include "KMESH_ProxyMesh.h"
#include "StdMeshers_FaceSide.h"
#include "TestSchemes.h"

using namespace MeshObjectTest;

namespace {

struct SideFixture : public ::testing::Test {
  int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(study, 0, true)};
  KMESHDataMesh* dm = mesh->get_data_mesh();

  /// Nodes on the vertices and `segments` segments on an edge of the mesh's shape.
  void meshEdgeOf(const TopoDS_Edge& e, int segments) {
    TopoDS_Vertex v1, v2;
    TopExp::Vertices(e, v1, v2);
    for (const TopoDS_Vertex& v : {v1, v2})
      mesh->get_submesh(v)->calculate_status_engine(KMESHSubmesh::EVENT_DOMESHING);
    if (segments > 0) {
      ASSERT_TRUE(meshEdge(*mesh, e, segments));
    }
  }
};

}  // namespace

TEST_F(SideFixture, OneStraightEdgeWithFourSegments) {
  const TopoDS_Edge e = BRepBuilderAPI_MakeEdge(new Geom_Line(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 0, 10);
  mesh->set_mesh_shape(e);
  meshEdgeOf(e, 4);
  StdMeshers_FaceSide side(TopoDS_Face(), e, mesh.get(), true, false);
  EXPECT_EQ(side.NbPoints(), 5);
  EXPECT_EQ(side.NbSegments(), 4);
  const std::vector<uvPtStruct>& pts = side.GetUVPtStruct(false, 0);
  ASSERT_EQ(pts.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(pts[std::size_t(i)].param, 2.5 * i, 1e-12);
    EXPECT_NEAR(pts[std::size_t(i)].normParam, 0.25 * i, 1e-12);
    EXPECT_EQ(pts[std::size_t(i)].y, 0.0);
    EXPECT_NE(pts[std::size_t(i)].node, nullptr);
  }
  const gp_Pnt2d far = side.Value2d(0.5);
  EXPECT_EQ(far.X(), 1e+100) << "no face, no curve on it";

  const std::vector<uvPtStruct>& sim = side.SimulateUVPtStruct(4, true, 0.5);
  ASSERT_EQ(sim.size(), 5u);
  EXPECT_NEAR(sim[1].param, 2.5, 1e-12);
  EXPECT_EQ(sim[1].x, 0.5);
  EXPECT_EQ(sim[1].y, 0.25);
  EXPECT_EQ(sim[1].node, nullptr);
  EXPECT_EQ(&side.SimulateUVPtStruct(2, false, 0.0), &sim);
  EXPECT_EQ(side.SimulateUVPtStruct(2).size(), 5u) << "later arguments are ignored";
  std::unique_ptr<BRepAdaptor_CompCurve> c3(side.GetCurve3d());
  ASSERT_TRUE(c3);
  EXPECT_NEAR(c3->Value(c3->LastParameter()).X(), 10, 1e-9);
  StdMeshers_FaceSide shortSim(TopoDS_Face(), e, mesh.get(), true, false);
  EXPECT_TRUE(shortSim.SimulateUVPtStruct(0).empty()) << "fewer than one segment";
  EXPECT_TRUE(shortSim.SimulateUVPtStruct(-1).empty());
}

TEST_F(SideFixture, NormalisedEndsReversalAndTheFaceCurve) {
  // Edges of lengths 1 and 3 along the border of a planar face.
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 4, 0, 1).Face();
  mesh->set_mesh_shape(face);
  std::list<TopoDS_Edge> chain;
  const TopoDS_Vertex a = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)),
                      b = BRepBuilderAPI_MakeVertex(gp_Pnt(1, 0, 0)),
                      c = BRepBuilderAPI_MakeVertex(gp_Pnt(4, 0, 0));
  chain.push_back(BRepBuilderAPI_MakeEdge(a, b).Edge());
  chain.push_back(BRepBuilderAPI_MakeEdge(b, c).Edge());
  StdMeshers_FaceSide side(TopoDS_Face(), chain, mesh.get(), true, false);
  EXPECT_DOUBLE_EQ(side.NormalisedEnd(0), 0.25);
  EXPECT_DOUBLE_EQ(side.NormalisedEnd(1), 1.0);
  EXPECT_TRUE(side.MissVertexNode());
  EXPECT_TRUE(side.GetUVPtStruct().empty());
  const double f0 = side.FirstParameter(0), l0 = side.LastParameter(0);
  side.Reverse();
  EXPECT_DOUBLE_EQ(side.NormalisedEnd(0), 0.75);
  EXPECT_DOUBLE_EQ(side.NormalisedEnd(1), 1.0);
  EXPECT_DOUBLE_EQ(side.FirstParameter(1), l0);
  EXPECT_DOUBLE_EQ(side.LastParameter(1), f0);
  side.Reverse();
  EXPECT_DOUBLE_EQ(side.NormalisedEnd(0), 0.25);

  // With a degenerated middle edge.
  std::list<TopoDS_Edge> three;
  const TopoDS_Vertex d = BRepBuilderAPI_MakeVertex(gp_Pnt(2, 0, 0));
  three.push_back(BRepBuilderAPI_MakeEdge(a, b).Edge());
  TopoDS_Edge degenerate;
  BRep_Builder builder;
  builder.MakeEdge(degenerate);
  builder.Add(degenerate, b.Oriented(TopAbs_FORWARD));
  builder.Add(degenerate, b.Oriented(TopAbs_REVERSED));
  builder.Degenerated(degenerate, Standard_True);
  three.push_back(degenerate);
  three.push_back(BRepBuilderAPI_MakeEdge(b, d).Edge());
  StdMeshers_FaceSide withZero(TopoDS_Face(), three, mesh.get(), true, false);
  EXPECT_NEAR(withZero.NormalisedEnd(0), 1 / 2.00002, 1e-12);
  EXPECT_NEAR(withZero.NormalisedEnd(1), (1 + 2e-5) / 2.00002, 1e-12);
  EXPECT_EQ(withZero.NormalisedEnd(2), 1.0);

  // On a face: Value2d at the end of the first edge.
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(face, TopAbs_EDGE, edges);
  StdMeshers_FaceSide onFace(face, TopoDS::Edge(edges(1)), mesh.get(), true, false);
  const gp_Pnt2d uv = onFace.Value2d(1.0);
  EXPECT_LT(uv.X(), 1e99);
  std::unique_ptr<Adaptor2d_Curve2d> c2(onFace.GetCurve2d());
  EXPECT_EQ(c2->FirstParameter(), 0.0);
  EXPECT_EQ(c2->Value(1.0).X(), uv.X());
}

TEST_F(SideFixture, WiresOfAFace) {
  const TopoDS_Shape holed = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(4., 4., 1.).Shape(),
                                             BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2, 2, -1), gp_Dir(0, 0, 1)), 1., 3.).Shape())
                                 .Shape();
  TopoDS_Face top;
  for (TopExp_Explorer e(holed, TopAbs_FACE); e.More(); e.Next()) {
    int wires = 0;
    for (TopExp_Explorer w(e.Current(), TopAbs_WIRE); w.More(); w.Next()) ++wires;
    if (wires == 2) top = TopoDS::Face(e.Current());
  }
  ASSERT_FALSE(top.IsNull());
  mesh->set_mesh_shape(top);
  KMESHDoMeshingErrorPtr error;
  EXPECT_TRUE(StdMeshers_FaceSide::GetFaceWires(top, *mesh, false, error).empty());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, -2);
  EXPECT_EQ(error->comment, "No nodes on vertices");
  for (TopExp_Explorer v(top, TopAbs_VERTEX); v.More(); v.Next())
    mesh->get_submesh(v.Current())->calculate_status_engine(KMESHSubmesh::EVENT_DOMESHING);
  error.reset();
  std::vector<StdMeshers_FaceSidePtr> sides = StdMeshers_FaceSide::GetFaceWires(top, *mesh, false, error);
  EXPECT_FALSE(error);
  ASSERT_EQ(sides.size(), 2u);
  EXPECT_EQ(sides[0]->NbEdges(), 4);
  // The hole's closed edge lists its vertex node at 0 and again at 1.
  const std::vector<uvPtStruct>& ring = sides[1]->GetUVPtStruct();
  ASSERT_EQ(ring.size(), 2u);
  EXPECT_EQ(ring.front().node, ring.back().node);
  EXPECT_EQ(ring.back().normParam, 1.0);
}

TEST_F(SideFixture, ProxySubmeshesAndTemporaryElements) {
  KMESH_ProxyMesh proxy;
  EXPECT_EQ(proxy.NbProxySubMeshes(), 0);
  EXPECT_EQ(proxy.GetProxySubMesh(BRepPrimAPI_MakeBox(1., 1., 1.).Shape()), nullptr);
  KMESH_ProxyMesh::SubMesh* s3 = proxy.getProxySubMesh(3);
  EXPECT_EQ(proxy.getProxySubMesh(3), s3);
  EXPECT_EQ(proxy.NbProxySubMeshes(), 1);
  EXPECT_EQ(proxy.findProxySubMesh(2), nullptr);
  EXPECT_EQ(proxy.findProxySubMesh(4), nullptr);

  const KMDataMeshNode* a = dm->add_node(0, 0, 0);
  const KMDataMeshNode* b = dm->add_node(1, 0, 0);
  const KMDataMeshNode* c = dm->add_node(0, 1, 0);
  proxy.setNode2Node(a, b, s3);
  proxy.setNode2Node(a, c, s3);
  EXPECT_EQ(s3->GetProxyNode(a), b);
  EXPECT_EQ(s3->GetProxyNode(c), c);

  for (int i = 0; i < 5; ++i) s3->myUVPoints.push_back(uvPtStruct());
  s3->AddElement(new KMDataFaceByNodes(a, b, c));
  const KMDataMeshElem* stored = dm->add_face(a, b, c);
  s3->AddElement(stored);
  EXPECT_EQ(s3->get_elements_count(), 4);
  EXPECT_EQ(s3->NbNodes(), 5);
  EXPECT_TRUE(s3->Contains(stored));
  EXPECT_FALSE(s3->Contains(a));
  s3->Clear();
  EXPECT_EQ(s3->myElements.size(), 0u);
  EXPECT_EQ(s3->myUVPoints.size(), 5u);
  EXPECT_EQ(dm->get_number_of_faces(), 1) << "the stored face stays";

  KMDataFaceByNodes* loose = new KMDataFaceByNodes(a, b, c);
  EXPECT_TRUE(proxy.IsTemporary(loose));
  EXPECT_FALSE(proxy.IsTemporary(stored));
  proxy.storeTmpElement(stored);
  EXPECT_TRUE(proxy.IsTemporary(stored));
  // A stand-alone element listed by a proxy sub-mesh is unlisted before it is deleted.
  s3->AddElement(loose);
  proxy.removeTmpElement(loose);
  EXPECT_TRUE(s3->myElements.empty());
  const KMDataMeshElem* untouched = dm->add_face(b, a, c);
  proxy.removeTmpElement(untouched);
  EXPECT_EQ(dm->get_number_of_faces(), 2);
}

TEST_F(SideFixture, MergingTakingAndFaces) {
  const KMDataMeshNode* a = dm->add_node(0, 0, 0);
  const KMDataMeshNode* b = dm->add_node(1, 0, 0);
  const KMDataMeshNode* c = dm->add_node(0, 1, 0);
  const KMDataMeshElem* e1 = dm->add_face(a, b, c);
  const KMDataMeshElem* e2 = dm->add_face(a, c, b);
  const KMDataMeshElem* e3 = dm->add_face(b, a, c);
  std::vector<KMESH_ProxyMesh::Ptr> parts = {KMESH_ProxyMesh::Ptr(new KMESH_ProxyMesh),
                                             KMESH_ProxyMesh::Ptr(), KMESH_ProxyMesh::Ptr(new KMESH_ProxyMesh)};
  parts[0]->getProxySubMesh(2)->AddElement(e1);
  parts[0]->getProxySubMesh(2)->AddElement(e2);
  parts[2]->getProxySubMesh(2)->AddElement(e2);
  parts[2]->getProxySubMesh(2)->AddElement(e3);
  parts[2]->getProxySubMesh(5);
  KMESH_ProxyMesh merged(parts);
  ASSERT_NE(merged.findProxySubMesh(2), nullptr);
  EXPECT_EQ(merged.findProxySubMesh(2)->myElements.size(), 3u);
  EXPECT_TRUE(parts[2]->findProxySubMesh(2)->myElements.empty());
  EXPECT_EQ(parts[2]->findProxySubMesh(5), nullptr) << "taken over";
  EXPECT_EQ(merged.NbFaces(), 3) << "unbound: the proxy faces alone";

  // Taking onto an occupied index replaces (and frees) what was there.
  KMESH_ProxyMesh taker, giver;
  EXPECT_FALSE(taker.takeProxySubMesh(TopoDS_Shape(), nullptr));
  EXPECT_FALSE(taker.takeProxySubMesh(TopoDS_Shape(), &giver));
  taker.getProxySubMesh(0)->AddElement(e1);
  KMESH_ProxyMesh::SubMesh* given = giver.getProxySubMesh(0);
  EXPECT_TRUE(taker.takeProxySubMesh(TopoDS_Shape(), &giver));
  EXPECT_EQ(taker.findProxySubMesh(0), given);
  EXPECT_EQ(giver.findProxySubMesh(0), nullptr);
}

namespace {

/// A proxy mesh bound to a mesh, as the meshing steps derived from it are.
struct BoundProxy : public KMESH_ProxyMesh {
  explicit BoundProxy(KMESHMesh* m) { myMesh = m; }
};

/// A stand-alone triangle that counts how often it is destroyed.
struct CountedFace : public KMDataFaceByNodes {
  CountedFace(const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshNode* c, int* count)
      : KMDataFaceByNodes(a, b, c), deleted(count) {}
  ~CountedFace() override { ++*deleted; }
  int* deleted;
};

}  // namespace

// A stand-alone element stored as temporary is deleted once when the proxy mesh goes, whether
// or not a proxy sub-mesh lists it too; the elements of the storage stored as temporary leave
// the storage, the others stay.
TEST_F(SideFixture, TemporaryStandAloneElementsGoOnceWithTheProxy) {
  const KMDataMeshNode* a = dm->add_node(0, 0, 0);
  const KMDataMeshNode* b = dm->add_node(1, 0, 0);
  const KMDataMeshNode* c = dm->add_node(0, 1, 0);
  int alone = 0, listed = 0, listedTwice = 0;
  const KMDataMeshElem* tmpStored = dm->add_face(a, b, c);
  const KMDataMeshElem* kept = dm->add_face(a, c, b);
  {
    BoundProxy proxy(mesh.get());
    ASSERT_EQ(proxy.GetMeshDS(), dm);
    proxy.storeTmpElement(new CountedFace(a, b, c, &alone));
    CountedFace* inList = new CountedFace(a, c, b, &listed);
    proxy.getProxySubMesh(2)->AddElement(inList);
    proxy.storeTmpElement(inList);
    CountedFace* inTwo = new CountedFace(b, a, c, &listedTwice);
    proxy.getProxySubMesh(2)->AddElement(inTwo);
    proxy.getProxySubMesh(4)->AddElement(inTwo);
    proxy.storeTmpElement(tmpStored);
    proxy.getProxySubMesh(4)->AddElement(kept);
  }
  EXPECT_EQ(alone, 1) << "a temporary stand-alone element is not left behind";
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(listedTwice, 1) << "listed by two proxy sub-meshes, deleted once";
  EXPECT_EQ(dm->get_number_of_faces(), 1);
  EXPECT_TRUE(dm->contain_elem(kept));
}

namespace {

/// A stand-alone element listed twice by a proxy sub-mesh and cleared: deleted once.
bool listedTwiceGoesOnce(const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshNode* c) {
  int twice = 0;
  KMESH_ProxyMesh::SubMesh s(1);
  CountedFace* f = new CountedFace(a, b, c, &twice);
  s.AddElement(f);
  s.AddElement(f);
  s.Clear();
  return twice == 1 && s.myElements.empty();
}

/// A sub-mesh replaced by a taken one: its stand-alone elements that the proxy mesh still holds
/// elsewhere stay until the proxy mesh goes, the others go at once; each is deleted once.
bool replacedGoOnce(const KMDataMeshNode* a, const KMDataMeshNode* b, const KMDataMeshNode* c) {
  int inOther = 0, inTaken = 0, temporary = 0, alone = 0;
  bool ok = true;
  {
    KMESH_ProxyMesh taker, giver;
    KMESH_ProxyMesh::SubMesh* old = taker.getProxySubMesh(0);
    CountedFace* f1 = new CountedFace(a, b, c, &inOther);
    CountedFace* f2 = new CountedFace(a, c, b, &inTaken);
    CountedFace* f3 = new CountedFace(b, a, c, &temporary);
    old->AddElement(f1);
    old->AddElement(f2);
    old->AddElement(f3);
    old->AddElement(new CountedFace(b, c, a, &alone));
    taker.getProxySubMesh(2)->AddElement(f1);
    giver.getProxySubMesh(0)->AddElement(f2);
    taker.storeTmpElement(f3);
    ok = taker.takeProxySubMesh(TopoDS_Shape(), &giver);
    ok = ok && alone == 1 && inOther == 0 && inTaken == 0 && temporary == 0;
    ok = ok && taker.findProxySubMesh(0)->Contains(f2) && taker.findProxySubMesh(2)->Contains(f1);
  }
  return ok && inOther == 1 && inTaken == 1 && temporary == 1 && alone == 1;
}

}  // namespace

// A stand-alone element that a proxy sub-mesh lists twice, or that the proxy mesh holds in
// another sub-mesh or as temporary besides the sub-mesh replaced by a taken one, is deleted once,
// when its last holder goes: clearing the list or replacing the sub-mesh deleted it at once,
// once per entry, and its other holders deleted it again. In a child each: a second deletion of
// one element is not survived.
TEST_F(SideFixture, StandAloneElementsHeldTwiceGoOnce) {
  const KMDataMeshNode* a = dm->add_node(0, 0, 0);
  const KMDataMeshNode* b = dm->add_node(1, 0, 0);
  const KMDataMeshNode* c = dm->add_node(0, 1, 0);
  EXPECT_EXIT(std::exit(listedTwiceGoesOnce(a, b, c) ? 0 : 1), ::testing::ExitedWithCode(0), "")
      << "listed twice, cleared";
  EXPECT_EXIT(std::exit(replacedGoOnce(a, b, c) ? 0 : 1), ::testing::ExitedWithCode(0), "")
      << "replaced by a taken sub-mesh";
}
