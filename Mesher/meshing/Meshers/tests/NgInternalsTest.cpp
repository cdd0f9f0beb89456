// Internal sub-shapes for netgen: internal edges and vertices of faces, internal faces and
// vertices of solids, found per run; the proxy mesher refuses internal faces and warns about
// the sub-shapes it leaves unmeshed.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include "KMESHDataMesh.h"
#include "KMESHDoMeshingError.h"
#include "KMESHSubmesh.h"
#include "MesherTestSupport.h"
#include "NETGENPlugin_Internals.h"
#include "NgProxyMesher.h"

using namespace MesherTest;
using kvMsh::NETGENPlugin_Internals;

namespace {

// The 10 x 10 square in the plane z = 0, with one corner at the origin.
TopoDS_Face square() { return BRepBuilderAPI_MakeFace(gp_Pln(), 0, 10, 0, 10).Face(); }

// Hands the edge back through its argument. It runs from (3, 3) to (7, 6), clear of the square's
// border, and its wire joins the face as INTERNAL, so it bounds nothing.
TopoDS_Shape faceWithInternalEdge(TopoDS_Edge& edge) {
  TopoDS_Face f = square();
  edge = BRepBuilderAPI_MakeEdge(gp_Pnt(3, 3, 0), gp_Pnt(7, 6, 0)).Edge();
  TopoDS_Wire w = BRepBuilderAPI_MakeWire(edge).Wire();
  BRep_Builder b;
  // BRep_Builder refuses to add to a shape whose Free flag is off, so the flag is set first.
  f.Free(true);
  b.Add(f, w.Oriented(TopAbs_INTERNAL));
  return f;
}

// The vertex given back in v shares its geometry with the one added, so a test can later look up
// its sub-mesh. Only the orientation differs.
TopoDS_Shape withInternalVertex(TopoDS_Shape s, const gp_Pnt& p, TopoDS_Vertex& v) {
  v = BRepBuilderAPI_MakeVertex(p).Vertex();
  BRep_Builder b;
  s.Free(true);
  b.Add(s, v.Oriented(TopAbs_INTERNAL));
  return s;
}

// A solid holds shells, not bare faces, so the 6 x 6 face at z = 5 goes in through a shell of its
// own, where it is INTERNAL.
TopoDS_Shape solidWithInternalFace() {
  TopoDS_Shape solid = box(10, 10, 10);
  TopoDS_Face inside = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1)), 2, 8, 2, 8).Face();
  TopoDS_Shell shell;
  BRep_Builder b;
  b.MakeShell(shell);
  b.Add(shell, inside.Oriented(TopAbs_INTERNAL));
  solid.Free(true);
  b.Add(solid, shell);
  return solid;
}

// The shape has to be set on the mesh before the internals are built from both. As the mesh is
// declared first, it is also destroyed last and outlives the internals that were given it.
struct Analysed {
  std::unique_ptr<KMESHMesh> mesh{newMesh()};
  std::unique_ptr<NETGENPlugin_Internals> internals;
  Analysed(const TopoDS_Shape& s, bool volume) {
    mesh->set_mesh_shape(s);
    internals = std::make_unique<NETGENPlugin_Internals>(*mesh, s, volume);
  }
};

}  // namespace

TEST(NgInternals, WhatEachShapeHolds) {
  TopoDS_Edge edge;
  TopoDS_Vertex v1, v2;
  struct Case {
    const char* what;
    TopoDS_Shape shape;
    bool volume;
    bool edges, faces, faceVertices, solidVertices;
  } cases[] = {
      {"box", box(), true, false, false, false, false},
      {"internal edge", faceWithInternalEdge(edge), false, true, false, false, false},
      {"vertex in a face", withInternalVertex(square(), gp_Pnt(5, 5, 0), v1), false, false, false,
       true, false},
      {"vertex in a solid", withInternalVertex(box(), gp_Pnt(5, 5, 5), v2), true, false, false,
       false, true},
      {"internal face", solidWithInternalFace(), true, false, true, false, false},
      {"internal face, surface run", solidWithInternalFace(), false, false, false, false, false},
  };
  // The last two cases hold the same solid and differ only in the volume flag: its internal face
  // counts in a volume run and is ignored in a surface run.
  for (const Case& c : cases) {
    Analysed a(c.shape, c.volume);
    EXPECT_EQ(a.internals->hasInternalEdges(), c.edges) << c.what;
    EXPECT_EQ(a.internals->hasInternalFaces(), c.faces) << c.what;
    EXPECT_EQ(a.internals->hasInternalVerticesInFaces(), c.faceVertices) << c.what;
    EXPECT_EQ(a.internals->hasInternalVerticesInSolids(), c.solidVertices) << c.what;
  }
  Analysed a(faceWithInternalEdge(edge), false);
  TopTools_IndexedMapOfShape edgeShape;
  TopExp::MapShapes(a.mesh->get_shape_of_mesh(), TopAbs_EDGE, edgeShape);
  int internal = 0;
  // OCCT's indexed maps count from 1. Of the square's four border edges and the inner one, only
  // the inner one is to be meshed beforehand.
  for (int i = 1; i <= edgeShape.Extent(); ++i)
    internal += a.internals->isShapeToPrecompute(edgeShape(i));
  EXPECT_EQ(internal, 1);
  TopTools_IndexedMapOfShape faces, edges, vertices;
  std::list<KMESHSubmesh*> lists[4];
  a.internals->getInternalEdges(faces, edges, vertices, lists);
  EXPECT_EQ(faces.Extent(), 1);
  EXPECT_EQ(edges.Extent(), 1);
  // The two ends of the inner edge; the square's corners are not among them.
  EXPECT_EQ(vertices.Extent(), 2);
  EXPECT_EQ(lists[1].size(), 1u);  // the edge's; its vertices have no sub-mesh yet
  for (int i = 1; i <= vertices.Extent(); ++i) EXPECT_FALSE(a.internals->isShapeToPrecompute(vertices(i)));
}

TEST(NgInternals, ProxyRefusesInternalFacesAndWarnsAboutInternalVertices) {
  {
    const TopoDS_Shape s = solidWithInternalFace();
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    mesh->set_mesh_shape(s);
    kvMsh::NgProxyMesher proxy(mesh.get(), s, true);
    // An internal face fails the whole run: the error goes on the solid's sub-mesh and no node is
    // left in the mesh.
    EXPECT_FALSE(proxy.run_meshing("", 0));
    KMESHSubmesh* sm = mesh->GetSubMeshContaining(s);
    ASSERT_TRUE(sm && sm->get_meshing_error());
    EXPECT_EQ(sm->get_meshing_error()->code, COMPERR_BAD_INPUT_MESH);
    EXPECT_EQ(mesh->get_number_of_nodes(), 0);
  }
  {
    TopoDS_Vertex v;
    const TopoDS_Shape s = withInternalVertex(box(10, 10, 10), gp_Pnt(5, 5, 5), v);
    std::unique_ptr<KMESHMesh> mesh(newMesh());
    mesh->set_mesh_shape(s);
    kvMsh::NgProxyMesher proxy(mesh.get(), s, true);
    proxy.set_default_criteria();
    EXPECT_TRUE(proxy.run_meshing("", 0));
    EXPECT_GT(mesh->get_volumes_count(), 0);
    // An internal vertex does not stop the run: the solid gets its volumes, and the warning lies
    // on the vertex's own sub-mesh.
    KMESHSubmesh* sm = mesh->GetSubMeshContaining(v);
    ASSERT_TRUE(sm && sm->get_meshing_error());
    EXPECT_EQ(sm->get_meshing_error()->code, COMPERR_WARNING);
  }
}

TEST(NgInternals, OrientedPairsAndLinks) {
  std::unique_ptr<KMESHMesh> mesh(newMesh());
  const KMDataMeshNode* a = mesh->get_data_mesh()->add_node(0, 0, 0);
  const KMDataMeshNode* b = mesh->get_data_mesh()->add_node(1, 0, 0);
  const KMESHOrientedPair ab(a, b), ba(b, a), aa(a, a);
  // Neither pair sorts before the other, so an ordered container takes both as one key; only the
  // reversed flag tells the directions apart.
  EXPECT_FALSE(ab < ba || ba < ab);
  EXPECT_NE(ab.reversed, ba.reversed);
  // The pair orders its nodes itself: first is b although a was passed first.
  EXPECT_EQ(ab.first, b);
  EXPECT_FALSE(aa.reversed);
  EXPECT_TRUE(kvMsh::IsEqual({3, 7}, {7, 3}));
  EXPECT_FALSE(kvMsh::IsEqual({3, 7}, {3, 8}));
  // Links that compare equal must hash alike, or a hashed map would miss the turned one.
  EXPECT_EQ(kvMsh::HashCode({3, 7}, 100), kvMsh::HashCode({7, 3}, 100));
  // Consistent with (3 + 4) % 10 + 1 = 8. A bound of 0 has to give 1, where a plain remainder
  // would divide by zero.
  EXPECT_EQ(kvMsh::HashCode({3, 4}, 10), 8);
  EXPECT_EQ(kvMsh::HashCode({3, 4}, 0), 1);
}
