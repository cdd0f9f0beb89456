// Node duplication along an interface: the interface face is doubled onto copies, the
// elements on one side move onto them, and the two sides share no node any more.

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>

#include "../../tests/MeshVaultFixtures.h"
#include "EditorTestSupport.h"

using namespace EditorTest;

namespace {

struct Duplicate : EditorMeshFixture {
  const KMDataMeshElem* left = nullptr;
  const KMDataMeshElem* right = nullptr;
  const KMDataMeshElem* interface = nullptr;
  const KMDataMeshElem* rightEdge = nullptr;
  // Two hexahedra side by side along x, the face x = 1 between them (normal +x), and an edge
  // on the right one's far side; the right one given face by face when `polyhedron`.
  void build(bool polyhedron = false) {
    std::map<std::array<int, 3>, const KMDataMeshNode*> at;
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 1; ++j)
        for (int k = 0; k <= 1; ++k) at[{i, j, k}] = node(i, j, k);
    auto hex = [&](int i) {
      auto N = [&](int a, int b, int c) { return at[{i + a, b, c}]; };
      return dm->add_volume_by_nodes({N(0, 0, 0), N(0, 1, 0), N(1, 1, 0), N(1, 0, 0), N(0, 0, 1), N(0, 1, 1),
                                      N(1, 1, 1), N(1, 0, 1)});
    };
    left = hex(0);
    if (polyhedron) {
      auto N = [&](int a, int b, int c) { return at[{1 + a, b, c}]; };
      const std::vector<const KMDataMeshNode*> h = {N(0, 0, 0), N(0, 1, 0), N(1, 1, 0), N(1, 0, 0),
                                                    N(0, 0, 1), N(0, 1, 1), N(1, 1, 1), N(1, 0, 1)};
      std::vector<const KMDataMeshNode*> faces;
      for (int i : MeshVaultTest::hexFaceRows()) faces.push_back(h[std::size_t(i)]);
      right = dm->add_poly_volume(faces, {4, 4, 4, 4, 4, 4});
    } else {
      right = hex(1);
    }
    interface = dm->add_face(at[{1, 0, 0}], at[{1, 1, 0}], at[{1, 1, 1}], at[{1, 0, 1}]);
    rightEdge = dm->add_edge(at[{2, 0, 0}], at[{2, 1, 0}]);
  }
  int sharedNodes(const KMDataMeshElem* a, const KMDataMeshElem* b) {
    int s = 0;
    for (int i = 0; i < a->get_number_of_nodes(); ++i) s += b->get_mesh_node_index(a->get_mesh_node(i)) >= 0;
    return s;
  }
};

}  // namespace

TEST_F(Duplicate, SplitAlongAnInterface) {
  build();
  TIDSortedElemSet faces{interface}, none, affected;
  EXPECT_TRUE(editor.get_elem_influenced_by_node_duplication(faces, none, TopoDS_Shape(), affected));
  EXPECT_EQ(affected, (TIDSortedElemSet{right}));
  const int nodes = dm->get_number_of_nodes();
  EXPECT_TRUE(editor.duplicate_nodes(faces, none, affected));
  EXPECT_EQ(dm->get_number_of_nodes(), nodes + 4);
  EXPECT_EQ(editor.get_last_generated_nodes().Length(), 4);
  ASSERT_EQ(editor.get_last_generated_elements().Length(), 1);
  const KMDataMeshElem* twin = editor.get_last_generated_elements()(1);
  EXPECT_EQ(sharedNodes(left, right), 0);
  EXPECT_EQ(sharedNodes(interface, left), 4);
  EXPECT_EQ(sharedNodes(twin, right), 4);
  EXPECT_EQ(sharedNodes(rightEdge, right), 2);
  EXPECT_EQ(soundness(dm), "");
  // Every node of the set excluded: nothing is copied.
  TIDSortedElemSet all;
  for (int i = 0; i < 4; ++i) all.insert(twin->get_mesh_node(i));
  EXPECT_FALSE(editor.duplicate_nodes(TIDSortedElemSet{twin}, all, TIDSortedElemSet{right}));
  EXPECT_EQ(editor.get_last_generated_nodes().Length(), 0);
}

TEST_F(Duplicate, AffectedByAnAreaAndByIds) {
  build();
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(1, -1, -1), gp_Pnt(3, 2, 2)).Shape();
  TopoDS_Shape solid;
  for (TopExp_Explorer ex(box, TopAbs_SOLID); ex.More(); ex.Next()) solid = ex.Current();
  TIDSortedElemSet faces{interface}, none, affected;
  EXPECT_TRUE(editor.get_elem_influenced_by_node_duplication(faces, none, solid, affected));
  EXPECT_TRUE(affected.count(right));
  EXPECT_FALSE(affected.count(left));
  EXPECT_FALSE(editor.duplicate_nodes_on_area(faces, none, TopoDS_Shape()));
  // An area that is neither a solid nor a face classifies nothing: refused, nothing made.
  {
    const int nodesBefore = dm->get_number_of_nodes(), facesBefore = dm->get_number_of_faces();
    TopoDS_Shape shell;
    for (TopExp_Explorer ex(box, TopAbs_SHELL); ex.More(); ex.Next()) shell = ex.Current();
    EXPECT_FALSE(editor.duplicate_nodes_on_area(faces, none, shell));
    EXPECT_EQ(dm->get_number_of_nodes(), nodesBefore);
    EXPECT_EQ(dm->get_number_of_faces(), facesBefore);
    EXPECT_EQ(editor.get_last_generated_nodes().Length(), 0);
  }
  EXPECT_TRUE(editor.duplicate_nodes_on_area(faces, none, solid));
  EXPECT_EQ(sharedNodes(left, right), 0);
  EXPECT_EQ(soundness(dm), "");
  // By ids: a node listed twice gets two copies, the element takes the second.
  const KMDataMeshNode* n = rightEdge->get_mesh_node(0);
  const int nodes = dm->get_number_of_nodes();
  EXPECT_TRUE(editor.duplicate_nodes({int(n->get_id()), int(n->get_id())}, {int(rightEdge->get_id()), 99999}));
  EXPECT_EQ(dm->get_number_of_nodes(), nodes + 2);
  EXPECT_EQ(rightEdge->get_mesh_node(0), editor.get_last_generated_nodes()(2));
  EXPECT_FALSE(editor.duplicate_nodes(std::list<int>{}, std::list<int>{1}));
}

// A polyhedron on the moved side goes over to the copies like any other volume, in both
// forms, and stays in the mesh under its id.
TEST_F(Duplicate, AffectedPolyhedronMovesOntoTheCopies) {
  for (bool byIds : {false, true}) {
    SCOPED_TRACE(byIds ? "by ids" : "by sets");
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    build(true);
    ASSERT_TRUE(right && right->is_polyhedron());
    const int id = int(right->get_id());
    if (byIds) {
      std::list<int> ids;
      for (int i = 0; i < 4; ++i) ids.push_back(int(interface->get_mesh_node(i)->get_id()));
      EXPECT_TRUE(ed.duplicate_nodes(ids, {id}));
    } else {
      TIDSortedElemSet faces{interface}, none;
      EXPECT_TRUE(ed.duplicate_nodes(faces, none, TIDSortedElemSet{right}));
    }
    EXPECT_EQ(dm->get_volumes_count(), 2);
    const KMDataMeshElem* moved = dm->look_for_element(id);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->is_polyhedron());
    EXPECT_EQ(sharedNodes(left, moved), 0);
    EXPECT_EQ(soundness(dm, false), "");
  }
}
