// The mesh editor's element creation and removal, shape indices, medium nodes, group
// bookkeeping and the face search by two adjacent nodes.

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gtest/gtest.h>

#include <memory>

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMESHCreator.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHSubmesh.h"

namespace {

// The member order matters: mesh is built before dm and editor, which both use it, and is
// destroyed after them.
struct EditorFixture : public ::testing::Test {
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(600000 + counter()++, 0, true)};
  KMESHDataMesh* dm = mesh->get_data_mesh();
  KMESHMeshEditor editor{mesh.get()};
  // googletest builds a new fixture for each test, so the count sits in a function static. That
  // gives every mesh its own id: 600000, 600001 and so on.
  static int& counter() {
    static int c = 0;
    return c;
  }
  // Points follow a curve, so no two coincide and no three are collinear. Node 3, for example, is
  // at (3, 9, 1.5).
  std::vector<const KMDataMeshNode*> nodes(int n) {
    std::vector<const KMDataMeshNode*> v;
    for (int i = 0; i < n; ++i) v.push_back(dm->add_node(i, i * i, 0.5 * i));
    return v;
  }
};

}  // namespace

TEST_F(EditorFixture, ElementsByKindAndNodeCount) {
  const std::vector<const KMDataMeshNode*> n = nodes(27);
  // k must not exceed the 27 nodes made above, which is also the largest count in the table.
  auto first = [&](int k) { return std::vector<const KMDataMeshNode*>(n.begin(), n.begin() + k); };
  struct Case {
    KMDataElemType kind;
    int count;
    bool poly;
    bool made;
  };
  // Node count and the poly flag decide together: five nodes are refused as a plain face but
  // accepted as a polygon. A refusal shows as a null pointer. Nine of the fifteen rows expect an
  // element.
  const Case cases[] = {{KMDataElem_Edge, 2, false, true},   {KMDataElem_Edge, 3, false, true},
                        {KMDataElem_Edge, 4, false, false},  {KMDataElem_Face, 3, false, true},
                        {KMDataElem_Face, 5, false, false},  {KMDataElem_Face, 7, false, false},
                        {KMDataElem_Face, 6, false, true},   {KMDataElem_Face, 8, false, true},
                        {KMDataElem_Face, 5, true, true},    {KMDataElem_Volume, 7, false, false},
                        {KMDataElem_Volume, 4, true, false}, {KMDataElem_Volume, 10, false, true},
                        {KMDataElem_Volume, 27, false, true}, {KMDataElem_Ball, 1, false, false},
                        {KMDataElem_Node, 1, false, true}};
  int made = 0;
  for (const Case& c : cases) {
    const KMDataMeshElem* e = editor.add_element(first(c.count), c.kind, c.poly);
    EXPECT_EQ(e != nullptr, c.made) << int(c.kind) << " " << c.count << " " << c.poly;
    if (e) {
      ++made;
      EXPECT_EQ(e->get_element_type(), c.kind);
    }
  }
  // The list grows across separate add_element calls and refused ones add nothing, so it holds 9
  // entries here.
  EXPECT_EQ(editor.get_last_generated_elements().Length(), made);
  EXPECT_EQ(editor.add_element(std::vector<const KMDataMeshNode*>{}, KMDataElem_Node, false), nullptr);
  // A positive id is taken as given, while -1 below lets the mesh pick one. Both calls reuse the
  // three nodes of an earlier face, so equal connectivity is no reason for refusal.
  EXPECT_EQ(editor.add_element(first(3), KMDataElem_Face, false, 25)->get_id(), 25);
  EXPECT_NE(editor.add_element(first(3), KMDataElem_Face, false, -1)->get_id(), -1);
  // One unknown node id makes the whole call fail.
  EXPECT_EQ(editor.add_element(std::vector<int>{1, 2, 99999}, KMDataElem_Face, false), nullptr);
  // Even with nothing to remove, the call clears the list of last generated elements, as the next
  // check shows.
  EXPECT_EQ(editor.remove({}, false), 0);
  EXPECT_EQ(editor.get_last_generated_elements().Length(), 0);
  // The flag selects what the ids mean: false for elements, true for nodes. Unknown ids are
  // skipped and not counted, so two ids give 1.
  EXPECT_EQ(editor.remove({25, 99999}, false), 1);
  EXPECT_EQ(dm->look_for_element(25), nullptr);
  const int before = dm->get_number_of_nodes();
  // Elements still use this node, yet the result counts just the node asked for.
  EXPECT_EQ(editor.remove({int(n[0]->get_id())}, true), 1);
  EXPECT_EQ(dm->get_number_of_nodes(), before - 1);
  TIDSortedElemSet all, zero;
  editor.build_0D_elem_on_all_nodes(all, zero);
  EXPECT_TRUE(zero.empty());
}

TEST_F(EditorFixture, MediumNodesAndTheFaceSearch) {
  const std::vector<const KMDataMeshNode*> n = nodes(9);
  // A quadrangle 0-1-2-3 and a quadratic triangle 4-5-6 with medium nodes 7 (4-5) and 8 (5-6)
  // and the node 3 closing it (6-4).
  const KMDataMeshElem* quad = dm->add_face(n[0], n[1], n[2], n[3]);
  const KMDataMeshElem* qtri = dm->add_face(n[4], n[5], n[6], n[7], n[8], n[3]);
  // The third argument is the medium node, so node 1 is medium on this edge while being a corner
  // of the quadrangle. The type filter therefore changes the answer for it.
  const KMDataMeshElem* edge = dm->add_edge(n[0], n[2], n[1]);
  EXPECT_TRUE(KMESHMeshEditor::is_middle_node(n[1], KMDataElem_Edge));
  EXPECT_FALSE(KMESHMeshEditor::is_middle_node(n[1], KMDataElem_Face));
  EXPECT_TRUE(KMESHMeshEditor::is_middle_node(n[7], KMDataElem_Face));
  EXPECT_FALSE(KMESHMeshEditor::is_middle_node(n[4], KMDataElem_All));
  (void)edge;

  // An empty set means no restriction in the searches below.
  TIDSortedElemSet none, avoid{quad}, only{qtri};
  EXPECT_EQ(KMESHMeshEditor::FindFaceInSet(n[0], n[1], none, none), quad);
  // Nodes 0 and 3 are adjacent through the side that closes the quadrangle.
  EXPECT_EQ(KMESHMeshEditor::FindFaceInSet(n[0], n[3], none, none), quad);
  EXPECT_EQ(KMESHMeshEditor::FindFaceInSet(n[0], n[2], none, none), nullptr) << "diagonal corners";
  EXPECT_EQ(KMESHMeshEditor::FindFaceInSet(n[0], n[1], only, avoid), nullptr);
  EXPECT_EQ(KMESHMeshEditor::FindFaceInSet(n[4], n[5], none, none), qtri) << "corners of a side";
  EXPECT_EQ(KMESHMeshEditor::FindFaceInSet(n[7], n[4], none, none), qtri) << "medium beside its corner";
  EXPECT_EQ(KMESHMeshEditor::FindFaceInSet(n[7], n[5], none, none), qtri);
  // Around the triangle the nodes run 4, 7, 5, 8, 6, 3, so 7 touches 4 and 5 but not 6.
  EXPECT_EQ(KMESHMeshEditor::FindFaceInSet(n[7], n[6], none, none), nullptr);

  KMESHDataGroup* g = new KMESHDataGroup(1, dm, KMDataElem_Face);
  dm->add_group(g);
  g->get_element_group().add_elem(quad);
  // Added after the searches, because it shares the quadrangle's sides and would be a second match
  // for them.
  const KMDataMeshElem* other = dm->add_face(n[3], n[2], n[1], n[0]);
  // The group's content from here on: quad and other, then other and qtri, then other alone, then
  // nothing.
  KMESHMeshEditor::add_elem_to_identical_groups(other, quad, dm);
  EXPECT_TRUE(g->contain_elem(other));
  KMESHMeshEditor::replace_elem_all_groups(quad, std::vector<const KMDataMeshElem*>{qtri}, dm);
  EXPECT_FALSE(g->contain_elem(quad));
  EXPECT_TRUE(g->contain_elem(qtri));
  // A null replacement simply drops the element from its groups.
  KMESHMeshEditor::replace_elem_all_groups(qtri, nullptr, dm);
  EXPECT_FALSE(g->contain_elem(qtri));
  KMESHMeshEditor::delete_elem_from_groups(other, dm);
  EXPECT_TRUE(g->is_empty());
  // The group is detached before it is deleted, so the mesh does not keep a pointer to freed
  // memory.
  dm->remove_group(g);
  delete g;
}

TEST_F(EditorFixture, ShapeIndexOfElementsAndVertexRemoval) {
  EXPECT_EQ(editor.find_shape_index(dm->add_node(0, 0, 0)), 0) << "no main shape";
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  mesh->set_mesh_shape(box);
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(box, TopAbs_FACE, faces);
  // Indexed maps count from 1, so faces(1) is the first face.
  const int face = dm->get_index_by_shape(faces(1));
  // A triangle on the face whose nodes all lie on the face's edges.
  std::vector<const KMDataMeshNode*> n;
  for (TopExp_Explorer e(faces(1), TopAbs_EDGE); e.More() && n.size() < 3; e.Next()) {
    const KMDataMeshNode* node = dm->add_node(0, 0, 0);
    // Each node belongs to an edge, not to the face. The triangle's index must then come from its
    // own assignment, not from its nodes.
    dm->set_node_to_edge(node, dm->get_index_by_shape(e.Current()), 0.5);
    n.push_back(node);
  }
  const KMDataMeshElem* t = dm->add_face(n[0], n[1], n[2]);
  dm->set_elem_to_shape(t, face);
  EXPECT_EQ(editor.find_shape_index(t), face);
  EXPECT_EQ(editor.find_shape_index(n[0]), n[0]->get_shape_id());

  // Removing nodes on a vertex re-checks the vertex's sub-mesh once.
  TopExp_Explorer v(box, TopAbs_VERTEX);
  KMESHSubmesh* vsm = mesh->get_submesh(v.Current());
  // Meshing the vertex creates the node that is removed below. The status is asserted, since
  // fetching that node makes no sense if this step failed.
  vsm->calculate_status_engine(KMESHSubmesh::EVENT_DOMESHING);
  ASSERT_EQ(vsm->get_domeshing_status(), KMESHSubmesh::DOMESHING_DONE);
  const KMDataMeshNode* vn = dm->MeshElements(v.Current())->GetNode(0);
  EXPECT_EQ(editor.remove({int(vn->get_id())}, true), 1);
  EXPECT_EQ(vsm->get_domeshing_status(), KMESHSubmesh::DOMESHING_READY);
}
