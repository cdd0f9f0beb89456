/*
 * Checks that a data mesh and everything that refers to its nodes and elements stay in step:
 * element groups, sub-meshes bound to shapes, standalone and shape groups, criteria, the command
 * log and the project that holds the meshes. Small hand-built meshes pin down single rules, such
 * as what a refused edit leaves behind. Seeded random tests then edit larger meshes and, after the
 * edits, compare the containers with what a full walk of the mesh finds. The last test closes the
 * loop: it replays the command log into a bare storage and compares the texts of the two meshes,
 * so a change to what the log records must be matched in replayLog.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <sstream>
#include <stdexcept>

#include "AmplitudeGroup.h"
#include "InitialConditionGroup.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshElemGroup.h"
#include "KMESHDataCommandWrapper.h"
#include "KMESHDataCriterion.h"
#include "KMESHDataGroup.h"
#include "KMESHDataGroupShape.h"
#include "KMESHDataMaterial.h"
#include "KMESHDataMesh.h"
#include "KMESHDataProject.h"
#include "KMESHDataSubmesh.h"
#include "MeshVaultFixtures.h"

using namespace MeshVaultTest;

namespace {

// A criterion as the meshing layer derives them: one size value written as text.
class SizeCriterion : public KMESHDataCriterion {
 public:
  // Criteria get the same name unless a test passes another, because equality looks at the names
  // before the saved texts: with one name, the size alone decides.
  SizeCriterion(int id, double size, const char* name = "generic")
      : KMESHDataCriterion(id), mySize(size) {
    myName = name;
    myType = 0;
  }
  // Counts its calls so that a test can tell whether a comparison wrote anything. The size goes
  // out at the precision the caller's stream has: at the default six digits 0.1 + 0.2 and 0.3
  // would both read 0.3, so whoever compares texts must raise it.
  std::ostream& save_to_stream(std::ostream& os) override {
    ++saves;
    return os << mySize;
  }
  // A failed extraction sets only failbit; badbit is added because callers test bad(). On text
  // such as "x" the extraction also leaves mySize at 0, so the old size is lost.
  std::istream& load_from_stream(std::istream& is) override {
    if (!(is >> mySize)) is.setstate(std::ios::badbit);
    return is;
  }
  double mySize;
  int saves = 0;
};

// Builds a new solid on each call, so the shapes of two calls are not IsSame. A test that looks up
// indices or sub-shapes has to keep one result in a variable and work from that.
TopoDS_Shape box() { return BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape(); }

// k counts from 1, as the indexed map does, and a box has faces 1 to 6. The face shares its
// geometry with s, so a mesh that has indexed s finds it by IsSame.
TopoDS_Shape faceOf(const TopoDS_Shape& s, int k) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(s, TopAbs_FACE, faces);
  return faces(k);
}

// Uses the iterator up: the caller's pointer refers to the same iterator, which stands at its end
// afterwards. A null pointer counts as an empty walk.
std::vector<const KMDataMeshElem*> members(const KMDataElemIteratorPtr& it) {
  std::vector<const KMDataMeshElem*> v;
  while (it && it->more()) v.push_back(it->next());
  return v;
}

// Counts records, not edits: consecutive edits of one kind share a record, so adding three nodes
// in a row raises this by one at most.
int records(const KMESHDataMesh& m) { return int(m.get_command_wrapper()->get_commands().size()); }

}  // namespace

// The group takes its kind from its first member. Once a face has made it a face group, an edge is
// still accepted without changing the kind, while a node is refused.
TEST(MeshVaultElemGroup, KindsMembersAndSubgroups) {
  KMDataMeshHub mesh;
  const auto n = addNodes(mesh, tetCorners());
  const KMDataFace* f = mesh.add_face(n[0], n[1], n[2]);
  const KMDataEdge* e = mesh.add_edge(n[0], n[1]);
  KMDataMeshElemGroup g(&mesh);
  EXPECT_FALSE(g.add_elem(nullptr));
  EXPECT_TRUE(g.add_elem(f));
  EXPECT_EQ(g.get_type(), KMDataElem_Face);
  EXPECT_TRUE(g.add_elem(e));
  EXPECT_EQ(g.get_type(), KMDataElem_Face);
  EXPECT_FALSE(g.add_elem(n[0]));
  // Setting a kind has no effect while the group has members; the kind stays that of the first
  // one.
  g.set_elem_type(KMDataElem_Node);
  EXPECT_EQ(g.get_type(), KMDataElem_Face);
  // The change counter lets users of a group notice edits, so a removal that finds nothing must
  // leave it alone.
  const int changes = g.get_changes_count();
  EXPECT_FALSE(g.delete_elem(n[3]));
  EXPECT_EQ(g.get_changes_count(), changes);
  EXPECT_TRUE(g.delete_elem(e));
  EXPECT_TRUE(g.delete_elem(f));
  // Losing the last member puts the kind back to KMDataElem_All; it does not stay at the Face that
  // the first member had set.
  EXPECT_EQ(g.get_type(), KMDataElem_All);

  KMDataMeshElemGroup nodes(&mesh, KMDataElem_Node);
  EXPECT_TRUE(nodes.add_elem(n[0]));
  // Adding a member a second time answers true and raises the counter by one although the size
  // stays 1. KMESHDataGroup::add_id differs: there a repeated identifier answers false and leaves
  // the counter as it was.
  const int c = nodes.get_changes_count();
  EXPECT_TRUE(nodes.add_elem(n[0]));
  EXPECT_EQ(nodes.get_size(), 1);
  EXPECT_EQ(nodes.get_changes_count(), c + 1);

  KMDataMeshElemGroup* sub = nodes.add_subgroup(KMDataElem_Face);
  EXPECT_EQ(sub->get_parent(), &nodes);
  EXPECT_EQ(sub->get_mesh(), &mesh);
  // Clearing drops the members but keeps the tree of subgroups, so sub is still listed under its
  // parent.
  nodes.Clear();
  EXPECT_EQ(nodes.get_subgroups().size(), 1u);
  EXPECT_TRUE(nodes.delete_subgroup(sub));
  EXPECT_TRUE(nodes.get_subgroups().empty());
  // delete_subgroup only unhooks the subgroup: sub is still a live object, now without a parent to
  // leave, and the test has to free it itself. A root group has no ancestor either, hence the
  // second false.
  EXPECT_FALSE(sub->delete_from_ancestor());
  EXPECT_FALSE(nodes.delete_from_ancestor());
  delete sub;
}

// Members sit in slots, and a node records its slot as its id in the shape. Removal leaves a null
// slot, so the others keep their numbers until compactList closes the holes: with n[1] gone from
// slot 1, n[2] moves from slot 2 to slot 1.
TEST(MeshVaultSubmesh, SlotsHolesAndCompaction) {
  KMESHDataMesh mesh(1, false);
  const auto n = addNodes(mesh, hexCorners());
  KMESHDataSubmesh* sm = mesh.new_submesh(3);
  for (int i = 0; i < 3; ++i) sm->add_node(n[std::size_t(i)]);
  sm->add_node(n[0]);  // once only
  EXPECT_EQ(sm->get_number_of_nodes(), 3);
  EXPECT_TRUE(sm->delete_node(n[1], false));
  EXPECT_EQ(sm->get_number_of_nodes(), 2);  // live nodes only
  EXPECT_EQ(sm->GetNode(1), nullptr);
  // A removed node is unbound completely: shape id 0 and slot -1. Without that reset it could not
  // be bound to another sub-mesh, since add_node refuses a node that still belongs to one.
  EXPECT_EQ(n[1]->get_shape_id(), 0);
  EXPECT_EQ(n[1]->get_id_in_shape(), -1);
  sm->compactList();
  EXPECT_EQ(sm->get_number_of_nodes(), 2);
  EXPECT_EQ(n[2]->get_id_in_shape(), 1);
  EXPECT_TRUE(sm->contain_elem(n[2]));

  KMESHDataSubmesh* other = mesh.new_submesh(4);
  // The inner try checks the message and throws again, so that EXPECT_THROW still sees the
  // exception. n[0] is still a member of sub-mesh 3 here, which is what makes the second binding
  // an error.
  EXPECT_THROW(
      {
        try {
          other->add_node(n[0]);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "a node being in sub-mesh is added to another sub-mesh");
          throw;
        }
      },
      std::runtime_error);
  // The refused addition left nothing behind in the other sub-mesh, so there is no node for it to
  // remove.
  EXPECT_FALSE(other->delete_node(n[0], false));

  // Elements: emptying the vector frees it; an iterator made before a removal still yields it.
  const KMDataFace* f1 = mesh.add_face(n[0], n[1], n[2]);
  const KMDataFace* f2 = mesh.add_face(n[0], n[2], n[3]);
  const KMDataFace* f3 = mesh.add_face(n[4], n[5], n[6]);
  sm->add_element(f1, 7);
  sm->add_element(f2);
  EXPECT_EQ(f1->get_shape_tag(), 7);
  KMDataElemIteratorPtr before = sm->get_elements();
  EXPECT_TRUE(sm->delete_element(f1, false));
  EXPECT_EQ(members(before).size(), 2u);
  EXPECT_TRUE(sm->delete_element(f2, false));
  EXPECT_EQ(sm->get_elements_count(), 0);
  // Removing the last live element releases the slots as well: two elements were added and two
  // removed, yet no null slots remain to be walked over or counted.
  EXPECT_EQ(sm->get_element_slots(), 0u);
  sm->add_element(f1);
  sm->add_element(f2);
  sm->add_element(f3);
  sm->delete_element(f2, false);
  // Cleared with f2 already taken out from between f1 and f3, so the clearing has to cope with a
  // sub-mesh that has lost a middle member.
  sm->clear();
  KMESHDataSubmesh* fresh = mesh.new_submesh(5);
  // Clearing unbinds the members, so they bind elsewhere.
  EXPECT_EQ(f3->get_shape_id(), 0);
  fresh->add_element(f3);
  EXPECT_EQ(fresh->get_elements_count(), 1);
}

TEST(MeshVaultSubmesh, DeletedFlagAndCompounds) {
  KMESHDataMesh mesh(1, false);
  const auto n = addNodes(mesh, hexCorners());
  KMESHDataSubmesh* a = mesh.new_submesh(1);
  KMESHDataSubmesh* b = mesh.new_submesh(2);
  a->add_node(n[0]);
  // With the flag true the sub-mesh cannot go by the shape id the node records, which is 0 here.
  // It has to look among its own members: b does not hold the node and answers false, a does and
  // drops it.
  n[0]->set_shape_id(0);  // its binding already reset elsewhere
  EXPECT_FALSE(b->delete_node(n[0], true));
  EXPECT_TRUE(a->delete_node(n[0], true));

  const KMDataFace* f[5];
  for (int i = 0; i < 5; ++i)
    f[i] = mesh.add_face(n[0], n[std::size_t(i + 1)], n[std::size_t(i + 2)]);
  a->add_element(f[0]);
  a->add_element(f[1]);
  b->add_element(f[2]);
  b->add_element(f[3]);
  b->add_element(f[4]);
  // A sub-mesh that refers to others answers from them: a gives 2 faces and b gives 3, and adding
  // b again changes nothing, so the count is 5. It has no slots of its own, which is why
  // GetElement(0) is null.
  KMESHDataSubmesh* c = mesh.new_submesh(-7);
  c->add_submesh(a);
  c->add_submesh(b);
  c->add_submesh(b);
  EXPECT_TRUE(c->is_complex_submesh());
  EXPECT_EQ(c->get_elements_count(), 5);
  EXPECT_EQ(c->GetElement(0), nullptr);
  // An element added to a sub-mesh made of others is ignored: f[0] already counts through a, and
  // the total stays 5 instead of becoming 6.
  c->add_element(f[0]);
  EXPECT_EQ(c->get_elements_count(), 5);
  EXPECT_EQ(members(c->get_elements()).size(), 5u);
  EXPECT_TRUE(c->contain_elem(f[3]));
  EXPECT_TRUE(c->has_submesh(a));
  EXPECT_EQ(members(KMDataElemIteratorPtr()).size(), 0u);
  EXPECT_TRUE(c->delete_submesh(a));
  // Without children the sub-mesh is an ordinary one again; a and b themselves are not touched by
  // being dropped from the list.
  c->clear_all_submeshes();
  EXPECT_FALSE(c->is_complex_submesh());
}

TEST(MeshVaultDataMesh, ShapeIndexAndSubmeshes) {
  KMESHDataMesh mesh(42, false);
  EXPECT_EQ(mesh.get_dp_id(), 42);
  // Index 0 stands for "not indexed" throughout: without a main shape every look-up by shape gives
  // 0, and look-ups by index give a null shape.
  EXPECT_EQ(mesh.get_index_by_shape(box()), 0);
  EXPECT_TRUE(mesh.get_shape_by_index(1).IsNull());
  EXPECT_TRUE(mesh.get_submesh_indices().empty());
  const TopoDS_Shape b = box();
  // The main shape gets index 1 and its sub-shapes follow, each once. For a box that makes 34: a
  // solid, a shell, 6 faces, 6 wires, 12 edges and 8 vertices.
  mesh.mesh_shape(b);
  EXPECT_EQ(mesh.get_index_by_shape(b), 1);
  EXPECT_TRUE(mesh.get_shape_by_index(1).IsSame(b));
  EXPECT_TRUE(mesh.get_shape_by_index(0).IsNull());
  EXPECT_TRUE(mesh.get_shape_by_index(mesh.get_number_of_shapes() + 1).IsNull());
  TopTools_IndexedMapOfShape all;
  TopExp::MapShapes(b, all);
  EXPECT_EQ(mesh.get_number_of_shapes(), all.Extent());
  // Each face, edge and vertex has exactly one index, orientation ignored.
  const TopoDS_Shape face = faceOf(b, 2);
  EXPECT_GT(mesh.get_index_by_shape(face), 1);
  EXPECT_EQ(mesh.get_index_by_shape(face.Reversed()), mesh.get_index_by_shape(face));

  mesh.add_node(0, 0, 0);
  // The mesh has content by now, so the new identifier is ignored and 42 stays.
  mesh.set_dp_id(5);
  EXPECT_EQ(mesh.get_dp_id(), 42);

  const KMDataMeshNode* node = mesh.add_node(1, 1, 1);
  // Binding makes the sub-mesh when it is first needed; indexing the shape makes none. That is why
  // the list checked further down holds just 0, 3 and 5. The node also gets a placement with its
  // two parameters on the face.
  mesh.set_node_to_face(node, 3, 0.25, 0.75);
  ASSERT_NE(mesh.MeshElements(3), nullptr);
  EXPECT_EQ(mesh.MeshElements(3)->get_number_of_nodes(), 1);
  const auto* pf = dynamic_cast<const KMDataPlacementFace*>(node->get_placement().get());
  ASSERT_NE(pf, nullptr);
  EXPECT_EQ(pf->get_user_coefficient(), 0.25);
  EXPECT_EQ(pf->get_visitor_coefficient(), 0.75);
  EXPECT_EQ(pf->GetShapeId(), 3);
  // Moving a node to another sub-shape takes remove_node_from_shape first.
  EXPECT_THROW(mesh.set_node_to_vertex(node, 5), std::runtime_error);
  // The refused move must leave the node as it was: its placement is still the one on the face,
  // not a half-made one on the vertex.
  EXPECT_EQ(node->get_placement()->get_placement_type(), 2);
  mesh.remove_node_from_shape(node);
  mesh.set_node_to_vertex(node, 5);
  EXPECT_EQ(node->get_shape_id(), 5);

  // An edge outside the index binds to sub-mesh 0.
  const KMDataMeshNode* off = mesh.add_node(2, 2, 2);
  TopExp_Explorer otherEdges(BRepPrimAPI_MakeBox(5, 5, 5).Shape(), TopAbs_EDGE);
  mesh.set_node_to_edge(off, TopoDS::Edge(otherEdges.Current()), 0.5);
  ASSERT_NE(mesh.MeshElements(0), nullptr);
  EXPECT_TRUE(mesh.MeshElements(0)->contain_elem(off));
  EXPECT_EQ(mesh.get_submesh_indices(), (std::list<int>{0, 3, 5}));
  // A shape outside the index looks itself up as 0 and so finds sub-mesh 0, where the foreign
  // edge's node lies. Any other foreign shape would find that same sub-mesh.
  EXPECT_TRUE(mesh.has_elements_of_shape(otherEdges.Current()));
  EXPECT_EQ(mesh.getSubmesh(TopoDS_Shape()), nullptr);

  // Re-meshing on another shape without detaching: the old indices stay.
  const int count = mesh.get_number_of_shapes();
  const TopoDS_Shape other = BRepPrimAPI_MakeBox(2, 2, 2).Shape();
  mesh.mesh_shape(other);
  EXPECT_EQ(mesh.get_index_by_shape(b), 1);
  // The second box is appended after the 34 shapes of the first, so it gets index 35. Indices
  // already stored in nodes, elements and sub-meshes keep their meaning.
  EXPECT_EQ(mesh.get_index_by_shape(other), count + 1);
}

TEST(MeshVaultDataMesh, DetachingTheShape) {
  KMESHDataMesh mesh(1, false);
  const TopoDS_Shape b = box();
  mesh.mesh_shape(b);
  const TopoDS_Shape f = faceOf(b, 1);
  const int fi = mesh.get_index_by_shape(f);
  SizeCriterion crit(1, 0.5);
  mesh.add_criterion(f, &crit);
  const auto n = addNodes(mesh, tetCorners());
  mesh.set_node_to_face(n[0], fi, 0.1, 0.2);
  const KMDataNodeIteratorPtr none;
  const KMDataFace* face = mesh.add_face(n[0], n[1], n[2]);
  mesh.set_elem_to_shape(face, f, 3);
  // Both groups live on the stack and the mesh only refers to them. Detaching the shape may
  // therefore take a group out of the mesh's list, but must not free it.
  KMESHDataGroup standalone(1, &mesh, KMDataElem_Face);
  KMESHDataGroupShape onShape(2, &mesh, KMDataElem_Face, f);
  mesh.add_group(&standalone);
  mesh.add_group(&onShape);

  // A null shape detaches the main one. What depends on the shape goes: sub-meshes, criteria and
  // shape groups. Nodes, elements and the standalone group stay, and mesh_shape() still answers
  // with the old shape.
  mesh.mesh_shape(TopoDS_Shape());
  EXPECT_TRUE(mesh.get_submesh_indices().empty());
  EXPECT_FALSE(mesh.has_criterion(f));
  EXPECT_EQ(mesh.get_groups().size(), 1u);
  EXPECT_EQ(mesh.get_groups().count(&standalone), 1u);
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  EXPECT_EQ(mesh.get_number_of_faces(), 1);
  EXPECT_TRUE(mesh.mesh_shape().IsSame(b));
  EXPECT_EQ(n[0]->get_placement()->GetShapeId(), 0);
  // Nodes and elements are unbound, so they bind to new sub-meshes.
  EXPECT_EQ(n[0]->get_shape_id(), 0);
  EXPECT_EQ(face->get_id_in_shape(), -1);
  mesh.mesh_shape(b);
  // Both bindings name other indices than before the detach. They would throw if the node or the
  // face still recorded membership of a sub-mesh that no longer exists.
  EXPECT_NO_THROW(mesh.set_node_to_vertex(n[0], 9));
  EXPECT_NO_THROW(mesh.set_elem_to_shape(face, 4));
  EXPECT_EQ(mesh.MeshElements(4)->get_elements_count(), 1);
}

// A shape group that its owner still holds outlives the sub-meshes that detaching the shape
// frees: it then has no members (no walk over the freed sub-meshes, also not the walk that
// get_elem_ID left half done) until set_shape binds it again.
TEST(MeshVaultDataMesh, ShapeGroupAfterDetachingTheShape) {
  KMESHDataMesh mesh(1, false);
  const TopoDS_Shape b = box();
  mesh.mesh_shape(b);
  const TopoDS_Shape f = faceOf(b, 1);
  const auto n = addNodes(mesh, tetCorners());
  const KMDataFace* first = mesh.add_face(n[0], n[1], n[2]);
  const KMDataFace* second = mesh.add_face(n[1], n[2], n[3]);
  mesh.set_elem_to_shape(first, f);
  mesh.set_elem_to_shape(second, f);
  KMESHDataGroupShape faces(1, &mesh, KMDataElem_Face, f);
  KMESHDataGroupShape nodes(2, &mesh, KMDataElem_Node, f);
  mesh.set_node_to_face(n[0], mesh.get_index_by_shape(f), 0, 0);
  mesh.add_group(&faces);
  mesh.add_group(&nodes);
  ASSERT_EQ(faces.get_size(), 2);
  ASSERT_EQ(nodes.get_size(), 1);
  // Starts the indexed walk and leaves it standing on the first of two members. Asking for
  // position 2 after the detach would continue that walk, so the group has to notice that its
  // sub-mesh is gone.
  ASSERT_GT(faces.get_elem_ID(1), 0);

  mesh.mesh_shape(TopoDS_Shape());
  for (KMESHDataGroupShape* g : {&faces, &nodes}) {
    SCOPED_TRACE(g->get_type());
    EXPECT_EQ(g->get_submesh(), nullptr);
    EXPECT_EQ(g->get_size(), 0);
    EXPECT_TRUE(g->is_empty());
    EXPECT_TRUE(members(g->get_elements()).empty());
    // Position 2 existed before the detach, so -1 shows that the interrupted walk was dropped and
    // not resumed.
    EXPECT_EQ(g->get_elem_ID(2), -1);
    EXPECT_TRUE(g->get_shape().IsSame(f));
  }
  EXPECT_FALSE(faces.contain_elem(first));
  EXPECT_FALSE(faces.contain_elem(int(second->get_id())));
  EXPECT_FALSE(nodes.contain_elem(n[0]));

  mesh.mesh_shape(b);
  faces.set_shape(f);
  // Only the second face is bound again. The first is still in the mesh but on no sub-mesh, so the
  // group, which reads its members from the sub-mesh of f, lists just this one.
  mesh.set_elem_to_shape(second, f);
  EXPECT_EQ(members(faces.get_elements()), std::vector<const KMDataMeshElem*>{second});
}

// The indexed walk of a shape group follows what its sub-mesh loses and gains: after the mesh
// removed a member, get_elem_ID goes on over the members there are, not over the removed one
// (which it read after it was destroyed).
TEST(MeshVaultDataMesh, ShapeGroupIndexedWalkAfterRemoval) {
  KMESHDataMesh mesh(1, false);
  const TopoDS_Shape b = box();
  mesh.mesh_shape(b);
  const TopoDS_Shape f = faceOf(b, 1);
  const auto n = addNodes(mesh, hexCorners());
  std::vector<const KMDataFace*> faces;
  for (int i = 0; i < 4; ++i) {
    faces.push_back(mesh.add_face(n[std::size_t(i)], n[std::size_t(i + 1)], n[std::size_t(i + 2)]));
    mesh.set_elem_to_shape(faces.back(), f);
  }
  KMESHDataGroupShape g(1, &mesh, KMDataElem_Face, f);
  mesh.add_group(&g);
  // Taken from the group's own iterator, because positions in get_elem_ID follow that order.
  std::vector<int> order;
  for (const KMDataMeshElem* e : members(g.get_elements())) order.push_back(int(e->get_id()));
  ASSERT_EQ(order.size(), 4u);

  EXPECT_EQ(g.get_elem_ID(1), order[0]);
  // Removes the member that the walk would hand out next. With a, b, c, d and the walk on a,
  // losing b makes position 2 give c and position 3 give d, and position 4 no longer exists.
  ASSERT_TRUE(mesh.delete_element(mesh.look_for_element(order[1])));
  EXPECT_EQ(g.get_elem_ID(2), order[2]);
  EXPECT_EQ(g.get_elem_ID(3), order[3]);
  EXPECT_EQ(g.get_elem_ID(4), -1);

  // A new member at the end, the walk standing on the last one.
  const KMDataFace* added = mesh.add_face(n[5], n[6], n[7]);
  mesh.set_elem_to_shape(added, f);
  EXPECT_EQ(g.get_elem_ID(4), int(added->get_id()));
  // g is declared after the mesh and so destroyed before it; taking it out of the list first keeps
  // the mesh from holding a pointer to a dead group.
  mesh.remove_group(&g);
}

TEST(MeshVaultDataMesh, MixedSubmeshes) {
  KMESHDataMesh mesh(1, false);
  const TopoDS_Shape b = box();
  mesh.mesh_shape(b);
  BRep_Builder builder;
  TopoDS_Compound two;
  builder.MakeCompound(two);
  builder.Add(two, faceOf(b, 1));
  builder.Add(two, faceOf(b, 2));
  const int count = mesh.get_number_of_shapes();
  // The compound is not part of the main shape, so it gets an index of its own right after the
  // existing ones, and its sub-mesh refers to those of the two faces.
  const int faces = mesh.add_mixed_submesh(two, TopAbs_FACE);
  EXPECT_EQ(faces, count + 1);
  KMESHDataSubmesh* c = mesh.MeshElements(faces);
  ASSERT_TRUE(c && c->is_complex_submesh());
  EXPECT_TRUE(c->has_submesh(mesh.MeshElements(faceOf(b, 1))));
  EXPECT_TRUE(c->has_submesh(mesh.MeshElements(faceOf(b, 2))));
  const int all = mesh.add_mixed_submesh(two, TopAbs_SHAPE);
  // The same compound has a second sub-mesh for sub-shapes of every kind, kept apart from the
  // faces-only one by the sign of the index.
  EXPECT_EQ(all, -faces);
  // Every indexed sub-shape of the two faces, from solids down to vertices.
  int expected = 0;
  for (TopAbs_ShapeEnum t :
       {TopAbs_SOLID, TopAbs_SHELL, TopAbs_FACE, TopAbs_WIRE, TopAbs_EDGE, TopAbs_VERTEX}) {
    TopTools_IndexedMapOfShape sub;
    TopExp::MapShapes(two, t, sub);
    expected += sub.Extent();
  }
  int children = 0;
  KMESHDataSubmeshIteratorPtr it = mesh.MeshElements(all)->get_submesh_iter();
  while (it->more()) {
    it->next();
    ++children;
  }
  EXPECT_EQ(children, expected);
  // Guards against both counts being wrong together. Two opposite faces of a box give 2 faces, 2
  // wires, 8 edges and 8 vertices, 20 in all; two adjacent ones share an edge and give 2 + 2 + 7 +
  // 6 = 17.
  EXPECT_GE(children, 15);
  // None of this box's sub-shapes is indexed, so there is nothing to collect and no sub-mesh is
  // made.
  EXPECT_EQ(mesh.add_mixed_submesh(BRepPrimAPI_MakeBox(3, 3, 3).Shape(), TopAbs_SHAPE), 0);
  // A face of the main shape collects itself no more than once.
  const int self = mesh.add_mixed_submesh(faceOf(b, 3), TopAbs_FACE);
  // The one face to collect is the shape itself. Adding it as its own child would make later walks
  // run in a circle, so the sub-mesh has no children.
  EXPECT_FALSE(mesh.MeshElements(self)->is_complex_submesh());

  // A shape group follows what its sub-shapes' sub-meshes hold.
  const auto n = addNodes(mesh, tetCorners());
  // The group is made before anything is bound to the two faces and is not registered with the
  // mesh. It still finds the triangle, because it reads the sub-meshes when asked and keeps no
  // list of its own.
  KMESHDataGroupShape g(1, &mesh, KMDataElem_Face, two);
  const KMDataFace* t = mesh.add_face(n[0], n[1], n[2]);
  mesh.set_elem_to_shape(t, faceOf(b, 2));
  mesh.set_node_to_face(n[0], mesh.get_index_by_shape(faceOf(b, 1)), 0, 0);
  EXPECT_EQ(members(g.get_elements()), std::vector<const KMDataMeshElem*>{t});
  EXPECT_TRUE(g.contain_elem(t));
  EXPECT_TRUE(g.contain_elem(int(t->get_id())));
  // A shape group has no edits of its own to count, so it answers -1; a user cannot rely on this
  // number to see that the members changed.
  EXPECT_EQ(g.get_changes_count(), -1);
  KMESHDataGroupShape nodes(2, &mesh, KMDataElem_Node, two);
  EXPECT_EQ(members(nodes.get_elements()), std::vector<const KMDataMeshElem*>{n[0]});
  // Nothing is handed out for the kind KMDataElem_All, although a face and a node lie on the
  // compound: a shape group needs one definite kind.
  KMESHDataGroupShape anyKind(3, &mesh, KMDataElem_All, two);
  EXPECT_TRUE(members(anyKind.get_elements()).empty());

  // A group on a shape outside the main shape holds nothing, not what lies on sub-mesh 0 (the
  // nodes and elements bound to shapes outside the index map).
  const TopoDS_Shape foreign = BRepPrimAPI_MakeBox(3, 3, 3).Shape();
  const KMDataFace* loose = mesh.add_face(n[1], n[2], n[3]);
  mesh.set_elem_to_shape(loose, faceOf(foreign, 1));
  mesh.set_node_to_face(n[3], TopoDS::Face(faceOf(foreign, 2)), 0, 0);
  ASSERT_NE(mesh.MeshElements(0), nullptr);
  ASSERT_EQ(mesh.MeshElements(0)->get_elements_count(), 1);
  for (KMDataElemType kind : {KMDataElem_Face, KMDataElem_Node}) {
    KMESHDataGroupShape outside(4, &mesh, kind, foreign);
    EXPECT_TRUE(outside.is_empty()) << kind;
    EXPECT_EQ(outside.get_size(), 0) << kind;
    // The cast gives both branches of the conditional one common type; pointers to a face and to a
    // node do not convert to each other.
    EXPECT_FALSE(outside.contain_elem(kind == KMDataElem_Face ? static_cast<const KMDataMeshElem*>(loose) : n[3]))
        << kind;
  }
}

TEST(MeshVaultDataMesh, Criteria) {
  KMESHDataMesh mesh(1, false);
  const TopoDS_Shape b = box();
  SizeCriterion a(1, 0.5), c(2, 0.5), d(3, 0.7), named(4, 0.5, "other");
  EXPECT_TRUE(mesh.add_criterion(b, &a));
  // Criteria are kept per shape regardless of orientation, so the reversed box is the same key and
  // the same criterion is refused there. A different criterion on that shape is accepted beside
  // the first.
  EXPECT_FALSE(mesh.add_criterion(b.Reversed(), &a));
  EXPECT_TRUE(mesh.add_criterion(b, &d));
  EXPECT_EQ(mesh.get_criterion(b).size(), 2u);
  EXPECT_TRUE(mesh.is_criterion_used(&d));
  EXPECT_TRUE(mesh.delete_criterion(b, &a));
  EXPECT_TRUE(mesh.delete_criterion(b, &d));
  EXPECT_FALSE(mesh.delete_criterion(b, &d));
  // Removing the last criterion leaves the shape's entry with an empty list, so has_criterion
  // still says true. Ask get_criterion(...).empty() to learn whether a criterion applies.
  EXPECT_TRUE(mesh.has_criterion(b));
  EXPECT_TRUE(mesh.get_criterion(b).empty());
  EXPECT_TRUE(mesh.get_criterion(faceOf(b, 1)).empty());

  // Equality: same object at once; then names, then the saved texts.
  EXPECT_TRUE(a == a);
  // An object compared with itself is equal without being written out, so the counter has not
  // moved.
  EXPECT_EQ(a.saves, 0);
  EXPECT_TRUE(a == c);
  EXPECT_FALSE(a == d);
  EXPECT_FALSE(a == named);
  // Sizes that differ past the sixth digit, or only in the sign of zero, are different sizes.
  SizeCriterion fine(5, 0.1 + 0.2), coarse(6, 0.3), plusZero(7, 0.0), minusZero(8, -0.0);
  EXPECT_FALSE(fine == coarse);
  // As numbers 0.0 and -0.0 compare equal; their texts "0" and "-0" do not, and the text decides.
  EXPECT_FALSE(plusZero == minusZero);
  SizeCriterion same(9, 0.1 + 0.2);
  EXPECT_TRUE(fine == same);
  EXPECT_STREQ(a.get_name(), "generic");
  std::istringstream in("x");
  a.load_from_stream(in);
  EXPECT_TRUE(in.bad());
}

TEST(MeshVaultDataMesh, EditsAreLogged) {
  KMESHDataMesh mesh(1, false);
  KMESHDataCommandWrapper* log = mesh.get_command_wrapper();
  const KMDataMeshNode* a = mesh.add_node(0, 0, 0);
  const KMDataMeshNode* b = mesh.add_node(1, 0, 0);
  mesh.add_node_and_id(0, 1, 0, 3);
  mesh.add_face(a, b, mesh.look_for_node(3));
  // The three node additions form one record, whether the identifier was chosen by the mesh or
  // given, and the triangle starts the second. Its indices are its own identifier 1 followed by
  // nodes 1, 2 and 3: nodes and elements are numbered separately.
  EXPECT_EQ(records(mesh), 2);
  EXPECT_EQ(log->get_commands().front()->GetNumber(), 3);
  EXPECT_EQ(log->get_commands().back()->get_element_type(), KMESH_ADD_TRIANGLE);
  EXPECT_EQ(log->get_commands().back()->get_indices(), (std::vector<int>{1, 1, 2, 3}));

  // Refused additions are not logged.
  EXPECT_EQ(mesh.add_edge_and_id(a, b, 1), nullptr);
  EXPECT_EQ(records(mesh), 2);
  // Nine-node quadrangles: by identifiers nothing; by nodes the eight-node one, all nine logged.
  std::vector<const KMDataMeshNode*> q;
  for (int i = 0; i < 9; ++i) q.push_back(mesh.add_node(i, 0, 1));
  EXPECT_EQ(mesh.add_face_and_id(4, 5, 6, 7, 8, 9, 10, 11, 12, 10), nullptr);
  const int before = records(mesh);
  const KMDataFace* f9 = mesh.add_face(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8]);
  ASSERT_NE(f9, nullptr);
  EXPECT_EQ(f9->get_number_of_nodes(), 8);
  EXPECT_EQ(records(mesh), before + 1);
  EXPECT_EQ(log->get_commands().back()->get_element_type(), KMESH_ADD_BIQUAD_QUADRANGLE);
  // Ten indices are the face's identifier and the nine nodes that were passed in, although the
  // face in the mesh keeps only eight of them.
  EXPECT_EQ(log->get_commands().back()->get_indices().size(), 10u);
  // Balls: logged only with a node identifier.
  const int r = records(mesh);
  mesh.add_ball_and_id(a, 70);
  EXPECT_EQ(records(mesh), r);
  mesh.add_ball_and_id(int(b->get_id()), 71);
  EXPECT_EQ(log->get_commands().back()->get_element_type(), KMESH_ADD_BALL);
  EXPECT_EQ(log->get_commands().back()->get_indices(), (std::vector<int>{71, int(b->get_id())}));
  // The ball's size travels with the coordinates, while the indices hold only its identifier and
  // its node.
  EXPECT_EQ(log->get_commands().back()->get_coordinatess(), std::vector<double>{1.0});
  // A 27-node volume and a move, which is logged even when nothing moves.
  const auto h = addNodes(mesh, hex27());
  const KMDataVolume* v = mesh.add_volume_by_nodes(h);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(log->get_commands().back()->get_element_type(), KMESH_ADD_TRIQUAD_HEXA);
  // The identifier and 27 nodes.
  EXPECT_EQ(log->get_commands().back()->get_indices().size(), 28u);
  mesh.move_node(a, a->X(), a->Y(), a->Z());
  EXPECT_EQ(log->get_commands().back()->get_element_type(), KMESH_MOVE_NODE);
  // Renumbering is refused here, and the first node keeps identifier 1, so identifiers held
  // elsewhere stay valid.
  EXPECT_FALSE(mesh.renumber_all(true, 1, 1));
  EXPECT_EQ(a->get_id(), 1);
  mesh.clear_commands();
  EXPECT_EQ(records(mesh), 0);
}

TEST(MeshVaultDataMesh, RemovalKeepsSubmeshesAndGroupsInStep) {
  KMESHDataMesh mesh(1, false);
  const auto n = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {3, 3, 3}});
  const KMDataFace* t1 = mesh.add_face(n[0], n[1], n[2]);
  const KMDataFace* t2 = mesh.add_face(n[1], n[3], n[2]);
  mesh.set_elem_to_shape(t1, 2);
  mesh.set_elem_to_shape(t2, 2);
  mesh.set_node_to_face(n[1], 2, 0, 0);
  KMESHDataGroup faces(1, &mesh, KMDataElem_Face);
  faces.add_id(int(t1->get_id()));
  faces.add_id(int(t2->get_id()));
  mesh.add_group(&faces);
  mesh.clear_commands();

  // n[1] belongs to both triangles, so removing it takes them along. The log has just the node's
  // removal, since whoever replays it loses the two faces the same way. The faces must also have
  // left sub-mesh 2 and the group by then.
  ASSERT_TRUE(mesh.delete_node(n[1]));
  EXPECT_EQ(records(mesh), 1);
  EXPECT_EQ(mesh.get_command_wrapper()->get_commands().front()->get_element_type(),
            KMESH_REMOVE_NODE);
  EXPECT_EQ(mesh.MeshElements(2)->get_elements_count(), 0);
  EXPECT_EQ(mesh.MeshElements(2)->get_number_of_nodes(), 0);
  EXPECT_TRUE(faces.is_empty());
  EXPECT_EQ(mesh.get_number_of_faces(), 0);

  // A free node in a sub-mesh and a standalone group.
  KMESHDataGroup nodes(2, &mesh, KMDataElem_Node);
  mesh.add_group(&nodes);
  mesh.set_node_to_vertex(n[4], 6);
  nodes.add_id(int(n[4]->get_id()));
  mesh.clear_commands();
  // No element uses n[4], so this is the removal of a free node, which has to clear the sub-mesh
  // slot and the group entry just as a removal with elements does.
  ASSERT_TRUE(mesh.delete_node(n[4]));
  EXPECT_EQ(records(mesh), 1);
  EXPECT_EQ(mesh.MeshElements(6)->GetNode(0), nullptr);
  EXPECT_TRUE(nodes.is_empty());

  // An element removed without naming its sub-mesh leaves it too.
  const KMDataFace* t3 = mesh.add_face(n[0], n[2], n[3]);
  mesh.set_elem_to_shape(t3, 2);
  ASSERT_TRUE(mesh.RemoveFreeElement(t3));
  EXPECT_EQ(mesh.MeshElements(2)->get_elements_count(), 0);
  // A node still used is no free node.
  const KMDataFace* t4 = mesh.add_face(n[0], n[2], n[3]);
  mesh.clear_commands();
  // n[0] is still a corner of t4, so it is refused and nothing is logged. The same call succeeds
  // once t4 is gone.
  EXPECT_FALSE(mesh.RemoveFreeNode(n[0], nullptr, true));
  EXPECT_EQ(records(mesh), 0);
  EXPECT_TRUE(mesh.delete_element(t4));
  EXPECT_TRUE(mesh.RemoveFreeNode(n[0], nullptr, true));

  // In the seed modes RemoveFreeElement does nothing.
  const KMDataFace* t5 = mesh.add_face(n[2], n[3], mesh.add_node(9, 9, 9));
  // The refusal leaves the face in the mesh and the log empty. The mode is switched off again
  // afterwards.
  mesh.set_seed_faces(true);
  mesh.clear_commands();
  EXPECT_FALSE(mesh.RemoveFreeElement(t5, nullptr, true));
  EXPECT_EQ(records(mesh), 0);
  EXPECT_EQ(mesh.get_number_of_faces(), 1);
  mesh.set_seed_faces(false);
}

// A block of hexahedra with a bottom of quadrangles and a top row of edges, its elements and
// nodes bound to sub-meshes and half of them in standalone groups, loses node after node and
// element after element by every removal the data mesh offers: after each one the groups and
// the sub-meshes hold only what the mesh still holds, and as many as they count, the counts
// of the mesh are those its walks give, and every element uses live nodes that list it.
TEST(MeshVaultDataMesh, RandomRemovalsKeepEveryContainerInStep) {
  for (int seed = 0; seed < 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random{unsigned(seed)};
    KMESHDataMesh mesh(1, false);
    const int n = 4;
    std::vector<const KMDataMeshNode*> nodes;
    for (int k = 0; k <= n; ++k)
      for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) nodes.push_back(mesh.add_node(i, j, k));
    // Mirrors the order of the loops above, with i running fastest: for n = 4 the node at (1, 2,
    // 3) has index (3 * 5 + 2) * 5 + 1 = 86 among the 125 nodes.
    auto at = [&](int i, int j, int k) { return nodes[std::size_t((k * (n + 1) + j) * (n + 1) + i)]; };
    std::vector<const KMDataMeshElem*> elements;
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          elements.push_back(mesh.add_volume(at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k),
                                             at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1),
                                             at(i, j + 1, k + 1)));
          // Spreads the 64 hexahedra over sub-meshes 1, 2 and 3, so neighbours along an axis lie
          // on different ones and one removed node reaches into several.
          mesh.set_elem_to_shape(elements.back(), 1 + (i + j + k) % 3);
        }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        elements.push_back(mesh.add_face(at(i, j, 0), at(i, j + 1, 0), at(i + 1, j + 1, 0), at(i + 1, j, 0)));
        mesh.set_elem_to_shape(elements.back(), 5);
        elements.push_back(mesh.add_edge(at(i, j, n), at(i + 1, j, n)));
        mesh.set_elem_to_shape(elements.back(), 6);
      }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // Nodes go to sub-meshes 1, 5, 6 and 7. The first three hold elements as well, so their node
      // lists and element lists are tested side by side.
      switch (i % 4) {
        case 0: mesh.set_node_to_volume(nodes[i], 1); break;
        case 1: mesh.set_node_to_face(nodes[i], 5, 0, 0); break;
        case 2: mesh.set_node_to_edge(nodes[i], 6, 0.5); break;
        default: mesh.set_node_to_vertex(nodes[i], 7);
      }
    }
    KMESHDataGroup volumes(1, &mesh, KMDataElem_Volume), faces(2, &mesh, KMDataElem_Face),
        edges(3, &mesh, KMDataElem_Edge), nodeGroup(4, &mesh, KMDataElem_Node);
    for (const KMDataMeshElem* e : elements)
      if (random() % 2) {
        // A standalone group takes only its own kind, so the element's kind picks the group.
        const KMDataElemType t = e->get_element_type();
        (t == KMDataElem_Volume ? volumes : t == KMDataElem_Face ? faces : edges).add_id(e->get_id());
      }
    for (const KMDataMeshNode* x : nodes)
      if (random() % 2) nodeGroup.add_id(x->get_id());
    KMESHDataGroup* groups[] = {&volumes, &faces, &edges, &nodeGroup};
    // Registration comes after filling; it is what lets the mesh take removed members out of these
    // groups.
    for (KMESHDataGroup* g : groups) mesh.add_group(g);

    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(step);
      std::vector<const KMDataMeshElem*> live;
      for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) live.push_back(it->next());
      for (KMDataElemIteratorPtr it = mesh.get_element_iterator(KMDataElem_All); it->more();) live.push_back(it->next());
      if (live.empty()) break;
      const KMDataMeshElem* victim = live[random() % live.size()];
      // One removal in three takes the less usual road: a node through delete_element, or an
      // element through RemoveFreeElement. The containers must end up the same whichever call was
      // used.
      const unsigned how = random() % 3;
      if (victim->get_element_type() == KMDataElem_Node)
        how ? mesh.delete_node(static_cast<const KMDataMeshNode*>(victim)) : mesh.delete_element(victim);
      else
        how ? mesh.delete_element(victim) : mesh.RemoveFreeElement(victim, nullptr, true);

      // Only addresses are compared with what may have gone.
      std::set<const KMDataMeshElem*> alive;
      int nodeCount = 0, elementCount = 0;
      for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more(); ++nodeCount) alive.insert(it->next());
      for (KMDataElemIteratorPtr it = mesh.get_element_iterator(KMDataElem_All); it->more(); ++elementCount)
        alive.insert(it->next());
      // The counters are kept separately from the storage, so they are checked against a walk and
      // not against each other.
      ASSERT_EQ(nodeCount, mesh.get_number_of_nodes());
      ASSERT_EQ(elementCount, mesh.get_num_elements());
      for (KMESHDataGroup* g : groups) {
        int members = 0;
        for (KMDataElemIteratorPtr it = g->get_elements(); it->more(); ++members)
          ASSERT_TRUE(alive.count(it->next())) << "group " << g->get_id();
        ASSERT_EQ(members, g->get_size()) << "group " << g->get_id();
      }
      for (int index = 1; index <= 7; ++index) {
        const KMESHDataSubmesh* sm = mesh.MeshElements(index);
        // Nothing was bound to index 4, so it has no sub-mesh.
        if (!sm) continue;
        int held = 0, heldNodes = 0;
        for (KMDataElemIteratorPtr it = sm->get_elements(); it->more(); ++held)
          ASSERT_TRUE(alive.count(it->next())) << "sub-mesh " << index;
        for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more(); ++heldNodes)
          ASSERT_TRUE(alive.count(it->next())) << "sub-mesh " << index;
        ASSERT_EQ(held, sm->get_elements_count()) << "sub-mesh " << index;
        ASSERT_EQ(heldNodes, sm->get_number_of_nodes()) << "sub-mesh " << index;
      }
      for (const KMDataMeshElem* e : alive) {
        if (e->get_element_type() == KMDataElem_Node) continue;
        for (int i = 0; i < e->get_number_of_nodes(); ++i) {
          const KMDataMeshNode* x = e->get_mesh_node(i);
          ASSERT_TRUE(alive.count(x));
          // The link must hold in both directions: the element names the node, and the node lists
          // the element. Removing a node relies on that list to find what must go with it.
          bool lists = false;
          for (KMDataElemIteratorPtr it = x->get_inverse_elem_iter(KMDataElem_All); it->more();) lists |= it->next() == e;
          ASSERT_TRUE(lists);
        }
      }
    }
    // The groups are destroyed before the mesh, so it has to forget them first.
    for (KMESHDataGroup* g : groups) mesh.remove_group(g);
  }
}

// Seeded edits of the kinds the block above lacks (quadratic edges, faces and volumes of 10, 13,
// 15 and 20 nodes, polyhedra, balls under chosen identifiers), with node changes that turn a
// quadratic triangle into a quadratic quadrangle and back and removals of elements and of nodes
// with what uses them: after each one every element is found by its identifier once, uses live
// nodes that list it, every node lists only live elements holding it, the per-kind counts are
// those the walk gives, and a standalone group of faces holds only live faces.
TEST(MeshVaultDataMesh, RandomEditsOfEveryKindKeepIdentifiersListsAndCountsInStep) {
  for (int seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random{unsigned(seed)};
    KMESHDataMesh mesh(1, false);
    KMESHDataGroup faces(1, &mesh, KMDataElem_Face);
    mesh.add_group(&faces);
    for (int step = 0; step < 400; ++step) {
      SCOPED_TRACE(step);
      const int op = int(random() % 14);
      // Below 30 nodes the step only adds a node, whatever was drawn. The cases below can
      // therefore take up to 20 nodes without checking that there are enough.
      if (op < 3 || mesh.get_number_of_nodes() < 30) {
        mesh.add_node(random() % 100, random() % 100, random() % 100);
        continue;
      }
      std::vector<const KMDataMeshNode*> n;
      for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();)
        n.push_back(it->next());
      // Taking nodes from the front of a shuffled list gives each new element distinct nodes,
      // which independent random picks would not.
      std::shuffle(n.begin(), n.end(), random);
      std::vector<const KMDataMeshElem*> all = members(mesh.get_element_iterator(KMDataElem_All));
      const KMDataMeshElem* anyElement = all.empty() ? nullptr : all[random() % all.size()];
      auto first = [&](std::size_t k) {
        return std::vector<const KMDataMeshNode*>(n.begin(), n.begin() + long(k));
      };
      switch (op) {
        case 3:
          mesh.add_edge(n[0], n[1], n[2]);
          break;
        case 4:
          // The addition may be refused, so the pointer is tested before use. About half of the
          // new faces join the group, which leaves faces outside it for the removals to hit too.
          if (const KMDataFace* f = mesh.add_face(n[0], n[1], n[2], n[3], n[4], n[5]);
              f && random() % 2)
            faces.add_id(int(f->get_id()));
          break;
        case 5:
          if (const KMDataFace* f = mesh.add_face(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
              f && random() % 2)
            faces.add_id(int(f->get_id()));
          break;
        case 6:
          mesh.add_volume_by_nodes(first(10));
          break;
        case 7:
          mesh.add_volume_by_nodes(first(20));
          break;
        case 8:
          mesh.add_volume_by_nodes(first(random() % 2 ? 13 : 15));
          break;
        case 9:
          // A tetrahedron on n[0] to n[3] written as four triangles, 12 entries for 4 different
          // nodes. Each of its edges is used by two triangles in opposite directions.
          mesh.add_poly_volume(
              {n[0], n[1], n[2], n[0], n[3], n[1], n[1], n[3], n[2], n[0], n[2], n[3]},
              {3, 3, 3, 3});
          break;
        case 10:
          // The identifier is drawn freely and may already be taken; the mesh then refuses the
          // ball, and the checks below must hold all the same.
          mesh.add_ball_and_id(int(n[0]->get_id()), int(1 + random() % 3000));
          break;
        case 11:
          if (anyElement) mesh.delete_element(anyElement);
          break;
        case 12:
          mesh.delete_node(n[0]);
          break;
        default:
          if (anyElement && anyElement->get_element_type() != KMDataElem_Ball) {
            int count = anyElement->get_number_of_nodes();
            // For half of the faces picked, 6 nodes become 8 or 8 become 6. The element then
            // changes its kind, so the count of one kind has to fall and that of the other to
            // rise.
            if (anyElement->get_element_type() == KMDataElem_Face && random() % 2)
              count = count == 6 ? 8 : count == 8 ? 6 : count;
            mesh.modify_elem_nodes(anyElement, n.data(), count);
          }
      }
      std::map<int, int> byKind;
      std::set<const KMDataMeshElem*> alive;
      for (const KMDataMeshElem* e : members(mesh.get_element_iterator(KMDataElem_All))) {
        // A second insertion of the same pointer fails, so this catches an element that the walk
        // gives twice.
        ASSERT_TRUE(alive.insert(e).second);
        ++byKind[int(e->GetEntityType())];
        // Look-up by identifier must lead back to the very same object; a stale entry after a
        // removal or a change of kind would show here.
        ASSERT_EQ(mesh.look_for_element(int(e->get_id())), e);
        for (int i = 0; i < e->get_number_of_nodes(); ++i) {
          const KMDataMeshNode* x = e->get_mesh_node(i);
          ASSERT_TRUE(x && mesh.look_for_node(int(x->get_id())) == x);
          // Searches the node's own list of users for the element. The loop over the nodes further
          // down makes the opposite check, that no listed user is dead or has stopped using the
          // node.
          const auto users = x->get_inverse_elements();
          ASSERT_NE(std::find(users.begin(), users.end(), e), users.end());
        }
      }
      ASSERT_EQ(int(alive.size()), mesh.get_num_elements());
      for (const auto& [kind, count] : byKind)
        ASSERT_EQ(count, mesh.get_mesh_info().get_entity_count(KMDataEntityType(kind)))
            << "kind " << kind;
      for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) {
        const KMDataMeshNode* x = it->next();
        for (const KMDataMeshElem* user : x->get_inverse_elements())
          ASSERT_TRUE(alive.count(user) && user->get_mesh_node_index(x) >= 0);
      }
      for (const KMDataMeshElem* f : members(faces.get_elements())) ASSERT_TRUE(alive.count(f));
    }
    mesh.remove_group(&faces);
  }
}

// In a bulk build the elements added so far use their nodes as after it: deleting such a node
// takes its elements along, and it is no free node, so nothing is logged and its groups keep it.
TEST(MeshVaultDataMesh, RemovalInABulkBuildSeesTheElementsAddedSoFar) {
  KMESHDataMesh mesh(1, false);
  const auto n = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  KMESHDataGroup nodes(1, &mesh, KMDataElem_Node);
  nodes.add_id(int(n[0]->get_id()));
  nodes.add_id(int(n[3]->get_id()));
  mesh.add_group(&nodes);
  // From here until finish() the mesh is in a bulk build; the removals below are made while it is
  // still open.
  KMDataMeshHub::BulkBuild bulk(mesh);
  ASSERT_NE(mesh.add_face(n[0], n[1], n[2]), nullptr);
  ASSERT_NE(mesh.add_face(n[1], n[3], n[2]), nullptr);
  mesh.clear_commands();
  // n[3] belongs only to the second triangle, so one face of two and three nodes of four remain,
  // and the group keeps n[0] alone.
  ASSERT_TRUE(mesh.delete_node(n[3]));
  EXPECT_EQ(records(mesh), 1);
  EXPECT_EQ(mesh.get_number_of_faces(), 1);
  EXPECT_EQ(mesh.get_number_of_nodes(), 3);
  EXPECT_EQ(nodes.get_size(), 1);
  // Uses the same three nodes as the first triangle in the opposite order, so n[0] now has two
  // faces.
  ASSERT_NE(mesh.add_face(n[0], n[2], n[1]), nullptr);
  mesh.clear_commands();
  EXPECT_FALSE(mesh.RemoveFreeNode(n[0], nullptr, true));
  EXPECT_EQ(records(mesh), 0);
  EXPECT_TRUE(nodes.contain_elem(n[0]));
  bulk.finish();
  // Both triangles on n[0] are counted once each after the build ends; the one removed during the
  // build never touched n[0].
  EXPECT_EQ(n[0]->get_inverse_elem_count(KMDataElem_Face), 2);
}

// Sub-mesh 0 holds what was bound to shapes outside the index map; its members record shape id
// 0 like unbound ones, yet they leave it when they are removed or bound elsewhere.
TEST(MeshVaultDataMesh, SubmeshZeroFollowsRemovalAndRebinding) {
  KMESHDataMesh mesh(1, false);
  const TopoDS_Shape b = box();
  mesh.mesh_shape(b);
  const TopoDS_Shape foreign = BRepPrimAPI_MakeBox(3, 3, 3).Shape();
  TopoDS_Vertex foreignVertex, ownVertex;
  for (TopExp_Explorer x(foreign, TopAbs_VERTEX); x.More(); x.Next())
    foreignVertex = TopoDS::Vertex(x.Current());
  for (TopExp_Explorer x(b, TopAbs_VERTEX); x.More(); x.Next()) ownVertex = TopoDS::Vertex(x.Current());
  const auto n = addNodes(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 2}, {3, 3, 3}});
  const KMDataFace* t1 = mesh.add_face(n[0], n[1], n[2]);
  const KMDataFace* t2 = mesh.add_face(n[1], n[3], n[2]);
  // Face 1 of the foreign box is not in the index map, so its index reads 0 and the triangle goes
  // to sub-mesh 0.
  mesh.set_elem_to_shape(t1, faceOf(foreign, 1));
  mesh.set_elem_to_shape(t2, faceOf(foreign, 1));
  mesh.set_node_to_vertex(n[4], foreignVertex);
  mesh.set_node_to_vertex(n[4], foreignVertex);  // listed once
  mesh.set_node_to_vertex(n[5], foreignVertex);
  KMESHDataSubmesh* zero = mesh.MeshElements(0);
  ASSERT_NE(zero, nullptr);
  // Walks the sub-mesh itself instead of asking the nodes, whose recorded shape id 0 says nothing
  // about membership here.
  auto nodesOfZero = [zero] {
    std::vector<const KMDataMeshElem*> v;
    for (KMDataNodeIteratorPtr it = zero->get_volume_nodes(); it->more();) v.push_back(it->next());
    return v;
  };
  ASSERT_EQ(zero->get_elements_count(), 2);
  EXPECT_EQ(zero->get_number_of_nodes(), 2);
  EXPECT_EQ(nodesOfZero().size(), 2u);

  // Removed with a node they use: the faces leave sub-mesh 0 before they are destroyed.
  ASSERT_TRUE(mesh.delete_node(n[0]));
  // Only t1 uses n[0], so t2 is what remains; n[3] then belongs only to t2 and empties the list.
  EXPECT_EQ(zero->get_elements_count(), 1);
  EXPECT_EQ(members(zero->get_elements()), std::vector<const KMDataMeshElem*>{t2});
  ASSERT_TRUE(mesh.delete_node(n[3]));
  EXPECT_EQ(zero->get_elements_count(), 0);
  EXPECT_TRUE(members(zero->get_elements()).empty());

  // Bound to a sub-shape of the main shape, a node and an element leave sub-mesh 0.
  mesh.set_node_to_vertex(n[4], ownVertex);
  // n[4] moves without a call to remove_node_from_shape, which a node bound to a real index would
  // need first. Its shape id 0 raises no objection, so the mesh has to take it off sub-mesh 0
  // itself or it would be listed twice.
  EXPECT_EQ(nodesOfZero(), std::vector<const KMDataMeshElem*>{n[5]});
  EXPECT_EQ(n[4]->get_shape_id(), mesh.get_index_by_shape(ownVertex));
  ASSERT_TRUE(mesh.delete_node(n[4]));
  // Removing n[4] after its move must take it from its new sub-mesh and leave n[5] here untouched.
  EXPECT_EQ(nodesOfZero(), std::vector<const KMDataMeshElem*>{n[5]});
  const KMDataFace* t3 = mesh.add_face(n[1], n[2], n[5]);
  mesh.set_elem_to_shape(t3, faceOf(foreign, 2));
  mesh.set_elem_to_shape(t3, faceOf(b, 1));
  EXPECT_EQ(zero->get_elements_count(), 0);
  EXPECT_EQ(mesh.MeshElements(faceOf(b, 1))->get_elements_count(), 1);
  ASSERT_TRUE(mesh.delete_element(t3));
  // Had t3 stayed listed on sub-mesh 0 after moving to the box's own face, destroying it would
  // leave a dangling pointer there; both lists are therefore checked.
  EXPECT_EQ(mesh.MeshElements(faceOf(b, 1))->get_elements_count(), 0);
  EXPECT_TRUE(members(zero->get_elements()).empty());
}

TEST(MeshVaultDataMesh, ClearMesh) {
  KMESHDataMesh mesh(1, false);
  const TopoDS_Shape b = box();
  mesh.mesh_shape(b);
  const auto n = addNodes(mesh, tetCorners());
  const KMDataFace* f = mesh.add_face(n[0], n[1], n[2]);
  mesh.set_elem_to_shape(f, 2);
  KMESHDataGroup faces(1, &mesh, KMDataElem_Face);
  faces.add_id(int(f->get_id()));
  mesh.add_group(&faces);
  // Empties the containers without dismantling them: the group keeps its kind, sub-mesh 2 stays
  // with no members, and the shape keeps its indices, so the same shape can be meshed again.
  mesh.clear_mesh();
  EXPECT_TRUE(faces.is_empty());
  EXPECT_EQ(faces.get_type(), KMDataElem_Face);
  EXPECT_EQ(mesh.get_submesh_indices(), std::list<int>{2});
  EXPECT_EQ(mesh.MeshElements(2)->get_elements_count(), 0);
  EXPECT_EQ(mesh.get_number_of_nodes(), 0);
  EXPECT_EQ(mesh.get_index_by_shape(b), 1);
  // Clearing makes every earlier edit irrelevant, so the log is cut down to the one record of the
  // clearing.
  ASSERT_EQ(records(mesh), 1);
  EXPECT_EQ(mesh.get_command_wrapper()->get_commands().front()->get_element_type(),
            KMESH_CLEAR_MESH);
}

TEST(MeshVaultCommandLog, RecordsRunsAndBatchMode) {
  KMESHDataCommandWrapper log(false);
  log.add_node(1, 0, 0, 0);
  log.add_node(2, 1, 1, 1);
  log.add_face(10, 1, 2, 3);
  log.add_node(3, 2, 2, 2);
  // A run ends when another kind comes in: nodes 1 and 2 share the first record, the face is the
  // second, and node 3 starts a third instead of joining the first.
  ASSERT_EQ(log.get_commands().size(), 3u);
  const KMESHDataCommands* first = log.get_commands().front();
  EXPECT_EQ(first->GetNumber(), 2);
  EXPECT_EQ(first->get_indices(), (std::vector<int>{1, 2}));
  EXPECT_EQ(first->get_coordinatess().size(), 6u);
  log.add_poly_face(5, {1, 2, 3, 4, 5});
  // The number of nodes follows the identifier, because a polygon's length cannot be told from its
  // kind; a reader needs it to find where the next element starts.
  EXPECT_EQ(log.get_commands().back()->get_indices(), (std::vector<int>{5, 5, 1, 2, 3, 4, 5}));
  log.add_poly_volume(6, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 4});
  EXPECT_EQ(log.get_commands().back()->get_indices(),
            (std::vector<int>{6, 8, 1, 2, 3, 4, 5, 6, 7, 8, 2, 4, 4}));
  log.renumber_all(true, 1, 1);
  EXPECT_EQ(log.get_commands().back()->get_indices(), (std::vector<int>{1, 1, 1}));
  log.add_sphere(7, 3, 1.0);
  EXPECT_EQ(log.get_commands().back()->get_indices(), (std::vector<int>{7, 3}));
  log.add_volume(8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
  EXPECT_EQ(log.get_commands().back()->get_element_type(), KMESH_ADD_HEXAGONAL_PRISM);
  log.clear_mesh();
  ASSERT_EQ(log.get_commands().size(), 1u);
  EXPECT_EQ(log.get_commands().front()->get_element_type(), KMESH_CLEAR_MESH);
  // The record of a clearing carries no edits of its own, so its number is 0.
  EXPECT_EQ(log.get_commands().front()->GetNumber(), 0);

  KMESHDataCommandWrapper batch(true);
  // The flag is lowered first, so that the edits that follow are what raises it. A batch log keeps
  // no records, and the flag is the only trace of an edit.
  batch.set_changed(false);
  batch.add_node(1, 0, 0, 0);
  batch.clear_mesh();
  EXPECT_TRUE(batch.get_commands().empty());
  EXPECT_TRUE(batch.is_changed());
  // A volume of each node count marks a batch log changed and records nothing.
  const std::vector<std::function<void()>> volumes = {
      [&] { batch.add_volume(2, 1, 2, 3, 4); },
      [&] { batch.add_volume(2, 1, 2, 3, 4, 5); },
      [&] { batch.add_volume(2, 1, 2, 3, 4, 5, 6); },
      [&] { batch.add_volume(2, 1, 2, 3, 4, 5, 6, 7, 8); },
      [&] { batch.add_volume(2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); },
      [&] { batch.add_volume(2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12); },
      [&] { batch.add_volume(2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13); }};
  for (std::size_t k = 0; k < volumes.size(); ++k) {
    batch.set_changed(false);
    // Each call starts with the flag down again; otherwise one overload that raised it would hide
    // another that does not.
    volumes[k]();
    EXPECT_TRUE(batch.is_changed()) << k;
    EXPECT_TRUE(batch.get_commands().empty()) << k;
  }
}

TEST(MeshVaultGroups, StandaloneGroup) {
  KMESHDataMesh mesh(1, false);
  const auto n = addNodes(mesh, hexCorners());
  std::vector<const KMDataFace*> f;
  for (int i = 0; i < 12; ++i)
    f.push_back(mesh.add_face(n[std::size_t(i % 8)], n[std::size_t((i + 1) % 8)],
                              n[std::size_t((i + 2) % 8)]));
  KMESHDataGroup g(1, &mesh, KMDataElem_Face);
  EXPECT_EQ(g.get_group_type(), GUIGroupNotWritten);
  EXPECT_FALSE(g.is_surface);
  EXPECT_FALSE(g.is_single_surface);
  EXPECT_EQ(g.main_node_id, 0);
  std::vector<double> cs;
  g.get_cross_section_properties(cs);
  EXPECT_EQ(cs, std::vector<double>(7, 0.0));
  EXPECT_EQ(g.get_ndofs(), 0u);

  // The identifier exists but belongs to an edge; the next call uses one that does not exist at
  // all. Both are refused.
  const KMDataEdge* edge = mesh.add_edge(n[0], n[1]);
  EXPECT_FALSE(g.add_id(int(edge->get_id())));  // an edge on a face group
  EXPECT_FALSE(g.add_id(999));
  // The twelve faces have identifiers 1 to 12, so these three are present and leave gaps between
  // them; contain_elem(8) below asks for one of the gaps.
  for (int id : {7, 9, 12}) EXPECT_TRUE(g.add_id(id));
  const int changes = g.get_changes_count();
  EXPECT_FALSE(g.add_id(9));
  EXPECT_EQ(g.get_changes_count(), changes);
  std::vector<int> order;
  for (const KMDataMeshElem* e : members(g.get_elements())) order.push_back(int(e->get_id()));
  EXPECT_EQ(g.get_elem_ID(1), order[0]);
  EXPECT_EQ(g.get_elem_ID(2), order[1]);
  EXPECT_EQ(g.get_elem_ID(3), order[2]);
  // Positions run from 1 to the size. After running off the end the walk can still go back to
  // position 2, and position 0 gives -1 like any other that does not exist.
  EXPECT_EQ(g.get_elem_ID(4), -1);
  EXPECT_EQ(g.get_elem_ID(2), order[1]);
  EXPECT_EQ(g.get_elem_ID(0), -1);
  EXPECT_TRUE(g.contain_elem(7));
  EXPECT_FALSE(g.contain_elem(8));
  EXPECT_TRUE(g.delete_id(7));
  EXPECT_FALSE(g.delete_id(7));
  EXPECT_EQ(g.get_size(), 2);
  // The kind of a group that has one cannot be changed, and clearing the members does not reset it
  // either.
  g.set_type(KMDataElem_Edge);
  EXPECT_EQ(g.get_type(), KMDataElem_Face);
  g.clear();
  EXPECT_TRUE(g.is_empty());
  EXPECT_EQ(g.get_type(), KMDataElem_Face);
  EXPECT_EQ(g.get_num_elem_nodes(), 0);

  KMESHDataGroup any(2, &mesh, KMDataElem_All);
  // Without a definite kind the group accepts nothing, not even an identifier that exists.
  EXPECT_FALSE(any.add_id(1));

  // Node identifiers of two triangles sharing an edge: four, ascending.
  KMESHDataGroup two(3, &mesh, KMDataElem_Face);
  const KMDataFace* a = mesh.add_face(n[5], n[1], n[2]);
  const KMDataFace* b = mesh.add_face(n[2], n[1], n[7]);
  two.add_id(int(a->get_id()));
  two.add_id(int(b->get_id()));
  std::vector<unsigned> ids;
  two.getNodeIds(ids);
  // n[5], n[1] and n[2] have identifiers 6, 2 and 3, the second triangle adds 8, and the shared 2
  // and 3 appear once. The node count below is that of one member, not of the group.
  EXPECT_EQ(ids, (std::vector<unsigned>{2, 3, 6, 8}));
  EXPECT_EQ(two.get_num_elem_nodes(), 3);
}

// The indexed walk of a standalone group follows removals that the mesh makes: a removed
// member's identifier is not handed out again, and the positions after it move up.
TEST(MeshVaultGroups, IndexedWalkAfterTheMeshRemovesAMember) {
  KMESHDataMesh mesh(1, false);
  const auto n = addNodes(mesh, hexCorners());
  KMESHDataGroup g(1, &mesh, KMDataElem_Face);
  mesh.add_group(&g);
  for (int i = 0; i < 4; ++i)
    g.add_id(int(mesh.add_face(n[std::size_t(i)], n[std::size_t(i + 1)], n[std::size_t(i + 2)])->get_id()));
  std::vector<int> order;
  for (const KMDataMeshElem* e : members(g.get_elements())) order.push_back(int(e->get_id()));
  ASSERT_EQ(order.size(), 4u);

  // The first member, asked for twice around its removal.
  EXPECT_EQ(g.get_elem_ID(1), order[0]);
  // With a, b, c, d and the walk on a, the removal of a makes position 1 give b. A walk that
  // answered a repeated question from its memory would hand out the dead identifier.
  ASSERT_TRUE(mesh.delete_element(mesh.look_for_element(order[0])));
  EXPECT_EQ(g.get_elem_ID(1), order[1]);
  EXPECT_EQ(g.get_elem_ID(2), order[2]);

  // A member before the cursor goes: the walk goes on from the right place.
  ASSERT_TRUE(mesh.delete_element(mesh.look_for_element(order[1])));
  // Of c and d, the second is d. Counting on from the old position without allowing for the lost b
  // would give the wrong member or run off the end.
  EXPECT_EQ(g.get_elem_ID(2), order[3]);
  EXPECT_EQ(g.get_elem_ID(3), -1);
  mesh.remove_group(&g);
}

// The indexed walk of a standalone group goes on from where it stood when other walks of the
// group (its node identifiers, its first member's node count, an iterator) came in between,
// though they all move the one cursor of the element group.
TEST(MeshVaultGroups, IndexedWalkBesideOtherWalks) {
  KMESHDataMesh mesh(1, false);
  const auto n = addNodes(mesh, hexCorners());
  KMESHDataGroup g(1, &mesh, KMDataElem_Face);
  for (int i = 0; i < 4; ++i)
    g.add_id(int(mesh.add_face(n[std::size_t(i)], n[std::size_t(i + 1)], n[std::size_t(i + 2)])->get_id()));
  std::vector<int> order;
  for (const KMDataMeshElem* e : members(g.get_elements())) order.push_back(int(e->get_id()));
  ASSERT_EQ(order.size(), 4u);

  std::vector<unsigned> ids;
  EXPECT_EQ(g.get_elem_ID(1), order[0]);
  // Collecting the node identifiers walks over all members, so the cursor ends up far from
  // position 1, yet position 2 must come next.
  g.getNodeIds(ids);
  EXPECT_EQ(g.get_elem_ID(2), order[1]);
  EXPECT_EQ(g.get_num_elem_nodes(), 3);
  EXPECT_EQ(g.get_elem_ID(3), order[2]);
  KMDataElemIteratorPtr it = g.get_elements();
  // Moves a separate iterator by one step between two indexed requests.
  it->next();
  EXPECT_EQ(g.get_elem_ID(4), order[3]);
  EXPECT_EQ(g.get_elem_ID(5), -1);
}

TEST(MeshVaultGroups, StudyData) {
  KMESHDataMesh mesh(1, false);
  KMESHDataGroup g(1, &mesh, KMDataElem_Volume);
  g.set_internal_name("three word name	with tab");
  // Only spaces become underscores; the tab stays as it is.
  EXPECT_EQ(g.get_internal_name(), "three_word_name	with_tab");
  EXPECT_THROW(g.set_internal_name(nullptr), std::logic_error);
  // The colour is packed as three decimal digits per channel: 255000128 is red 255, green 0 and
  // blue 128.
  g.set_color_group(255000128);
  EXPECT_FLOAT_EQ(float(g.get_color().Red()), 1.0f);
  EXPECT_FLOAT_EQ(float(g.get_color().Green()), 0.0f);
  EXPECT_NEAR(g.get_color().Blue(), 128.0 / 255.0, 1e-7);
  EXPECT_EQ(g.get_color_group(), 255000128);
  // The channels are stored as fractions of 1, so all 256 levels are tried: a conversion back that
  // cut off instead of rounding would lose one on some of them.
  for (int c = 0; c <= 255; ++c) {
    g.set_color_group(c * 1000000 + c * 1000 + c);
    ASSERT_EQ(g.get_color_group(), c * 1000000 + c * 1000 + c);
  }
  g.set_color_group(256000000);
  // Red 256 is out of range, and the whole colour falls back to white; the valid green and blue of
  // 0 are not kept.
  EXPECT_EQ(g.get_color_group(), 255255255);
  g.set_cross_section_properties({1, 2, 3, 4, 5, 6, 7});
  // Only a list of exactly seven values is taken. Lists of six and eight are ignored as a whole,
  // and the first values stay.
  g.set_cross_section_properties({9, 9, 9, 9, 9, 9});
  g.set_cross_section_properties({9, 9, 9, 9, 9, 9, 9, 9});
  std::vector<double> cs;
  g.get_cross_section_properties(cs);
  EXPECT_EQ(cs, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  g.setPartTopoMatInfo(GUIGroupMaterial, 4, KMDataElem_Volume, kvMsh::MeshTopoSolid, 9);
  EXPECT_EQ(g.get_part_id(), 4u);
  EXPECT_EQ(g.get_material_id(), 9u);
  EXPECT_EQ(g.getMeshTopoType(), kvMsh::MeshTopoSolid);

  int physics = -1;
  std::vector<std::pair<double, double>> t1, t2, t3;
  g.copy_material_items(physics, t1, t2, t3);
  // Without a material the outputs are left alone, so the caller's -1 survives.
  EXPECT_EQ(physics, -1);
  kvMsh::materialItem item;
  item.rows = {{1, 10}, {2, 20}};
  kvMsh::KMESHDataMaterial mat("steel", 1, {{1, &item}, {2, nullptr}});
  g.set_material_items(&mat);
  g.copy_material_items(physics, t1, t2, t3);
  EXPECT_EQ(physics, 1);
  // The tables are filled according to the physics type; for type 1 this one stays empty although
  // the material has item 1.
  EXPECT_TRUE(t1.empty());
  mat.setPhysicsType(2);
  // The group sees the new physics type without being given the material again, so it refers to
  // the material and holds no copy; the material must outlive this use.
  g.copy_material_items(physics, t1, t2, t3);
  // The two columns come out swapped: the row {1, 10} becomes the pair (10, 1).
  EXPECT_EQ(t1, (std::vector<std::pair<double, double>>{{10, 1}, {20, 2}}));
  kvMsh::materialItem* bad = new kvMsh::materialItem{3, {{1, 10}, {2, 20}, {3, 30, 300}}};
  mat.addItem(3, bad);
  std::vector<std::pair<double, double>> out;
  // The third row has three values instead of two, so reading stops there with false. The two
  // pairs read before it stay in the output, so a caller must look at the result and not at the
  // size.
  EXPECT_FALSE(mat.getItemData(3, out));
  EXPECT_EQ(out.size(), 2u);
  EXPECT_FALSE(mat.getItemData(8, out));
  mat.setElasticity({2e11}, {0.3});
  std::vector<double> e, nu;
  g.getElasticity(e, nu);
  EXPECT_EQ(e, std::vector<double>{2e11});
}

TEST(MeshVaultAmplitudes, RefusedTablesAndInitialConditions) {
  kvMsh::AmplitudeGroup ok(1, 2, "ramp", {0.0, 1.0}, {0.0, 1.0});
  EXPECT_EQ(ok.getName(), "ramp");
  EXPECT_EQ(ok.getSize(), 2u);
  // Lists of unequal length, an empty name and empty lists: each leaves the object as if nothing
  // had been given, with no name, no values and first key -1. There is no exception, so a user has
  // to look at the name.
  for (const kvMsh::AmplitudeGroup& bad :
       {kvMsh::AmplitudeGroup(1, 2, "ramp", {0.0, 1.0}, {0.0, 1.0, 2.0}),
        kvMsh::AmplitudeGroup(1, 2, "", {0.0, 1.0}, {0.0, 1.0}),
        kvMsh::AmplitudeGroup(1, 2, "ramp", {}, {})}) {
    EXPECT_TRUE(bad.getName().empty());
    EXPECT_TRUE(bad.getAmps().empty());
    EXPECT_EQ(bad.getFirstKey(), -1);
  }
  ok.setTimes({0, 1, 2});
  // The size follows the times alone; setting three of them leaves the two amplitudes as they
  // were.
  EXPECT_EQ(ok.getSize(), 3u);
  EXPECT_EQ(ok.getAmps().size(), 2u);
  kvMsh::InitialConditionGroup ic;
  EXPECT_EQ(ic.id, -1);
  EXPECT_EQ(ic.name, "NoName");
}

TEST(MeshVaultProject, MeshesAndCriteria) {
  KMESHDataProject p1(1), p2(2);
  const int a = p1.create_mesh(false);
  const int b = p2.create_mesh(true);
  // Mesh identifiers continue across projects, so the mesh of the second project gets the next
  // number and not one that starts over.
  EXPECT_EQ(b, a + 1);
  EXPECT_TRUE(p2.get_mesh(b)->is_batch_mode());
  KMESHDataMesh* kept = p1.get_mesh(a);
  p1.delete_mesh(a);
  EXPECT_EQ(p1.get_mesh(a), nullptr);
  // delete_mesh only takes the mesh out of the project. It is still usable and belongs to the
  // caller, who has to free it.
  kept->add_node(0, 0, 0);
  delete kept;

  KMESHDataProject p(3);
  // Declarators are evaluated from left to right, so the identifiers ascend in this order and the
  // walk after the removal gives the first and the third.
  const int m5 = p.create_mesh(false), m6 = p.create_mesh(false), m7 = p.create_mesh(false);
  KMESHDataMesh* six = p.get_mesh(m6);
  p.delete_mesh(m6);
  delete six;
  EXPECT_EQ(p.get_meshes_count(), 2);
  std::vector<int> order;
  for (p.init_meshes_iter(); p.more_mesh();) order.push_back(p.next_mesh()->get_dp_id());
  EXPECT_EQ(order, (std::vector<int>{m5, m7}));

  SizeCriterion c1(4, 1.0), c2(4, 2.0);
  p.add_criterion(&c1);
  p.add_criterion(&c2);
  // A criterion with an identifier already in use replaces the earlier one. The project does not
  // own either, as both live on the stack; removing an unknown identifier does nothing.
  EXPECT_EQ(p.get_criteria_count(), 1);
  EXPECT_EQ(p.get_criterion(4), &c2);
  p.delete_criterion(9);
  p.delete_criterion(4);
  EXPECT_EQ(p.get_criterion(4), nullptr);
}

namespace {

// Replays a data mesh's command log into a bare storage, as a reader of the mesh log would;
// false, with the kind, for a command the storage refuses.
bool replayLog(const KMESHDataCommandWrapper& log, KMDataMeshHub& r, std::string& refused) {
  for (const KMESHDataCommands* c : log.get_commands()) {
    const std::vector<int>& I = c->get_indices();
    const std::vector<double>& X = c->get_coordinatess();
    // Read positions in the record's indices and coordinates. They start over for each record but
    // run on through the edits of one record, which lie packed one after another.
    std::size_t i = 0, x = 0;
    // Copies the next n indices and moves past them; each case must take exactly what the log
    // wrote for its kind, or the following edits of the run are read out of place.
    auto take = [&](std::size_t n) {
      std::vector<int> v(I.begin() + long(i), I.begin() + long(i + n));
      i += n;
      return v;
    };
    for (int k = 0; k < c->GetNumber(); ++k) {
      const int kind = c->get_element_type();
      bool ok = true;
      switch (kind) {
        case KMESH_ADD_NODE:
          ok = r.add_node_and_id(X[x], X[x + 1], X[x + 2], I[i++]) != nullptr;
          x += 3;
          break;
        case KMESH_MOVE_NODE:
          r.move_node(r.look_for_node(I[i++]), X[x], X[x + 1], X[x + 2]);
          x += 3;
          break;
        case KMESH_ADD_EDGE: {
          const std::vector<int> v = take(3);
          // The log puts the element's own identifier first, while the storage takes it last.
          ok = r.add_edge_and_id(v[1], v[2], v[0]) != nullptr;
          break;
        }
        case KMESH_ADD_TRIANGLE: {
          const std::vector<int> v = take(4);
          ok = r.add_face_and_id(v[1], v[2], v[3], v[0]) != nullptr;
          break;
        }
        case KMESH_ADD_QUADRANGLE: {
          const std::vector<int> v = take(5);
          ok = r.add_face_and_id(v[1], v[2], v[3], v[4], v[0]) != nullptr;
          break;
        }
        case KMESH_ADD_POLYGON: {
          // Read in a statement of its own: the order in which call arguments are evaluated is not
          // fixed, so reading identifier and count in one call could swap them.
          const int id = I[i++];
          ok = r.add_poly_face_and_id(take(std::size_t(I[i++])), id) != nullptr;
          break;
        }
        case KMESH_ADD_TETRAHEDRON:
        case KMESH_ADD_HEXAHEDRON: {
          // One identifier and four nodes, or one and eight.
          const std::vector<int> v = take(kind == KMESH_ADD_TETRAHEDRON ? 5 : 9);
          ok = r.add_volume_by_ids(std::vector<int>(v.begin() + 1, v.end()), v[0]) != nullptr;
          break;
        }
        case KMESH_REMOVE_NODE: {
          const KMDataMeshNode* n = r.look_for_node(I[i++]);
          ok = n && r.delete_node(n);
          break;
        }
        case KMESH_REMOVE_ELEMENT: {
          const KMDataMeshElem* e = r.look_for_element(I[i++]);
          ok = e && r.delete_element(e, false);
          break;
        }
        case KMESH_CHANGE_ELEMENT_NODES: {
          const int id = I[i++];
          std::vector<const KMDataMeshNode*> nodes;
          for (int n : take(std::size_t(I[i++]))) nodes.push_back(r.look_for_node(n));
          ok = r.modify_elem_nodes(r.look_for_element(id), nodes.data(), int(nodes.size()));
          break;
        }
        case KMESH_CLEAR_MESH:
          r.Clear();
          break;
        default:
          // A kind without a case counts as refused, so a newly logged edit used by the test below
          // needs a case here.
          ok = false;
      }
      if (!ok) {
        refused = "a command of kind " + std::to_string(kind);
        return false;
      }
    }
  }
  return true;
}

// Every node and element by identifier, with coordinates to the last bit and node identifiers,
// and the counts.
std::string meshText(const KMDataMeshHub& m) {
  // Sorted by identifier so that the text does not depend on the order in which a storage walks
  // its contents. Nodes go in under the negated identifier, because a node and an element may both
  // be number 5.
  std::map<long, std::string> lines;
  for (KMDataNodeIteratorPtr it = m.get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    std::ostringstream s;
    // Seventeen significant digits tell any two different doubles apart.
    s.precision(17);
    s << "node " << n->X() << " " << n->Y() << " " << n->Z();
    lines[-n->get_id()] = s.str();
  }
  for (KMDataElemIteratorPtr it = m.get_element_iterator(KMDataElem_All); it->more();) {
    const KMDataMeshElem* e = it->next();
    std::string s = "element " + std::to_string(int(e->get_element_type()));
    for (int k = 0; k < e->get_number_of_nodes(); ++k) s += " " + std::to_string(e->get_mesh_node(k)->get_id());
    lines[e->get_id()] = s;
  }
  std::string text;
  for (const auto& [id, line] : lines) text += std::to_string(id) + ": " + line + "\n";
  return text + "counts " + std::to_string(m.get_number_of_nodes()) + " " + std::to_string(m.get_number_of_edges()) +
         " " + std::to_string(m.get_number_of_faces()) + " " + std::to_string(m.get_volumes_count());
}

}  // namespace

// Seeded random edits of every logged kind (nodes with and without identifiers, edges, faces,
// polygons, volumes, moves, node changes, removals of nodes with what uses them and of elements,
// clearing): the log, replayed into an empty storage, gives the same mesh.
TEST(MeshVaultCommandLog, ReplaysToTheSameMesh) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> u(0, 1);
  for (int round = 0; round < 12; ++round) {
    KMESHDataMesh m(1, false);
    auto anyNode = [&]() -> const KMDataMeshNode* {
      std::vector<const KMDataMeshNode*> v;
      for (KMDataNodeIteratorPtr it = m.get_nodes_iterator(false); it->more();) v.push_back(it->next());
      return v.empty() ? nullptr : v[rng() % v.size()];
    };
    auto anyElement = [&]() -> const KMDataMeshElem* {
      std::vector<const KMDataMeshElem*> v = members(m.get_element_iterator(KMDataElem_All));
      return v.empty() ? nullptr : v[rng() % v.size()];
    };
    for (int step = 0; step < 300; ++step) {
      const int op = int(rng() % 11);
      if (op < 3 || m.get_number_of_nodes() < 10) {
        // The identifier drawn may be taken already; the mesh then refuses the node. Such a
        // refusal must not be logged, or the replay would stop there.
        if (rng() % 3 == 0)
          m.add_node_and_id(u(rng), u(rng), u(rng), int(1 + rng() % 400));
        else
          m.add_node(u(rng), u(rng), u(rng));
        continue;
      }
      // Drawn with repetition, so one node may appear several times; the triangle case checks for
      // that itself. At least ten nodes exist at this point, so no pick is null.
      std::vector<const KMDataMeshNode*> n(8);
      for (auto& x : n) x = anyNode();
      switch (op) {
        case 3:
          m.add_edge(n[0], n[1]);
          break;
        case 4:
          if (n[0] != n[1] && n[1] != n[2] && n[0] != n[2]) m.add_face(n[0], n[1], n[2]);
          break;
        case 5:
          if (rng() % 2)
            m.add_face_and_id(n[0], n[1], n[2], n[3], int(1 + rng() % 500));
          else
            m.add_volume(n[0], n[1], n[2], n[3]);
          break;
        case 6:
          if (rng() % 2)
            m.add_volume(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
          else
            m.add_poly_face({n[0], n[1], n[2], n[3], n[4]});
          break;
        case 7:
          if (n[0]) m.delete_node(n[0]);
          break;
        case 8:
          if (const KMDataMeshElem* e = anyElement()) m.delete_element(e);
          break;
        case 9:
          if (n[0]) m.move_node(n[0], u(rng), u(rng), u(rng));
          break;
        default:
          // The element keeps its number of nodes, which is at most 8 for the kinds made here, so
          // the eight picks are enough.
          if (const KMDataMeshElem* e = anyElement())
            m.modify_elem_nodes(e, n.data(), std::min(8, e->get_number_of_nodes()));
      }
      // Rounds 0, 4 and 8 are the ones that can clear halfway. The log then starts again from the
      // clearing, and the 149 steps left fill the mesh anew for the check below.
      if (step == 150 && round % 4 == 0) m.clear_mesh();
    }
    ASSERT_GT(m.get_num_elements(), 0) << round;
    KMDataMeshHub replayed;
    std::string refused;
    // The replay uses the logged identifiers, never the storage's own numbering, so both meshes
    // can be compared by identifier.
    ASSERT_TRUE(replayLog(*m.get_command_wrapper(), replayed, refused)) << round << ": " << refused;
    EXPECT_EQ(meshText(replayed), meshText(m)) << round;
  }
}
