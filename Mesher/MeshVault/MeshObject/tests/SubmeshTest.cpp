// Sub-mesh meshing states, scheme states, dependencies, parents and observers, driven by test
// schemes on a box.

#include <BOPAlgo_Builder.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>

#include "KMESHCriterionFilter.h"
#include "KMESHSubmesh.h"
#include "KORVANException.h"
#include "TestSchemes.h"

using namespace MeshObjectTest;

namespace {

// Exercises the state engine of sub-meshes on a small box: a test sends events, then compares the
// meshing state, the scheme state, the error record and the counts of stored nodes and elements.
// Criteria are attached to a shape first, which decides whether a sub-mesh is ready or blocked; a
// meshing event or a whole run then calls the scheme's run function, which writes into the data
// mesh. Vertices need no scheme, but edges fail unless their vertices were meshed before them, so
// many tests send events in rising dimension. Most tests share one fixture, rebuilt for each; the
// state table builds a fresh mesh per entry.
typedef KMESHSubmesh S;
typedef KMESHCriteria C;

// Members are initialised in the order they are declared, so the study number exists before the
// mesh made with it. Destruction goes the other way round: the owned criteria are deleted while
// the mesh still exists. Keep this in mind before reordering the fields.
struct SubmeshFixture : public ::testing::Test {
  int study = newStudy();
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(study, 0, true)};
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2., 3., 4.).Shape();
  // Criteria made with new, held here because tests work with the raw pointers until their end.
  std::vector<std::unique_ptr<KMESHCriteria>> owned;

  void SetUp() override { mesh->set_mesh_shape(box); }
  // The index counts from 1 and runs over distinct sub-shapes, so an edge shared by two faces has
  // one number: 8 vertices, 12 edges and 6 faces on the box. The map is rebuilt at each call, but
  // the same box is walked in the same order, so an index keeps naming the same sub-shape within a
  // test.
  TopoDS_Shape sub(TopAbs_ShapeEnum type, int i) const {
    TopTools_IndexedMapOfShape m;
    TopExp::MapShapes(box, type, m);
    return m(i);
  }
  // Hands the object to the fixture and returns it with its concrete type, so that a test can
  // still set fields such as checkOk or run. Pass only objects made with new: a criterion that is
  // a local variable would be deleted twice.
  template <class T>
  T* own(T* c) {
    owned.emplace_back(c);
    return c;
  }
  KMESHSubmesh* sm(const TopoDS_Shape& s) { return mesh->get_submesh(s); }
  /// Schemes on the whole box: segments on edges, fans on faces and in the solid.
  void attachAll(TestScheme1D*& e, TestScheme2D*& f, TestScheme3D*& s) {
    e = own(edgeScheme(study));
    f = own(faceScheme(study));
    s = own(solidScheme(study));
    EXPECT_EQ(mesh->add_criterion(box, e->get_hyp_ID()), C::CRITERION_OK);
    EXPECT_EQ(mesh->add_criterion(box, f->get_hyp_ID()), C::CRITERION_OK);
    EXPECT_EQ(mesh->add_criterion(box, s->get_hyp_ID()), C::CRITERION_OK);
  }
};

}  // namespace

TEST_F(SubmeshFixture, VertexIsMeshedWithOneNodeAndCleaned) {
  KMESHSubmesh* v = sm(sub(TopAbs_VERTEX, 1));
  // A vertex is ready with no scheme attached, and its scheme state is valid from the start.
  EXPECT_EQ(v->get_domeshing_status(), S::DOMESHING_READY);
  EXPECT_EQ(v->get_scheme_status(), S::SCHEME_VALID);
  EXPECT_TRUE(v->calculate_status_engine(S::EVENT_DOMESHING));
  EXPECT_EQ(v->get_domeshing_status(), S::DOMESHING_DONE);
  ASSERT_EQ(mesh->get_number_of_nodes(), 1);
  const KMDataMeshNode* n = KMESHNumerics::get_node_on_vertex(TopoDS::Vertex(sub(TopAbs_VERTEX, 1)),
                                                              mesh->get_data_mesh());
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->get_placement()->get_placement_type(), 0);
  EXPECT_EQ(n->get_shape_id(), v->get_mesh_id());
  // A second request finds the vertex done and must not add a second node.
  v->calculate_status_engine(S::EVENT_DOMESHING);
  EXPECT_EQ(mesh->get_number_of_nodes(), 1);
  v->calculate_status_engine(S::EVENT_CLEAN);
  EXPECT_EQ(mesh->get_number_of_nodes(), 0);
  EXPECT_EQ(v->get_domeshing_status(), S::DOMESHING_READY);

  // With this flag set, the same event that made a node above makes none, and the vertex stays
  // ready.
  v->set_allow_meshing_always(true);
  v->calculate_status_engine(S::EVENT_DOMESHING);
  EXPECT_EQ(mesh->get_number_of_nodes(), 0);
  EXPECT_EQ(v->get_domeshing_status(), S::DOMESHING_READY);
}

TEST_F(SubmeshFixture, WholeBoxMeshesUpwardAndDownward) {
  TestScheme1D* e;
  TestScheme2D* f;
  TestScheme3D* s;
  attachAll(e, f, s);
  // The second pass starts from the Clear at the end of the first, which removes the mesh but
  // leaves the three schemes attached, so both directions must give the same counts from the same
  // start.
  for (bool upward : {true, false}) {
    SCOPED_TRACE(upward ? "upward" : "downward");
    EXPECT_TRUE(KMESHCreator::get()->run_meshing(*mesh, box, upward));
    // One node for each of the 8 vertices, 12 edges and 6 faces, and one in the solid, 27 in all.
    // Each edge is split by its node into 2 segments, 24 together. A face is bounded by 4 edges,
    // so 8 segments, and its fan has 8 triangles: 6 x 8 = 48. The volumes match the number of
    // boundary triangles.
    EXPECT_EQ(mesh->get_number_of_nodes(), 8 + 12 + 6 + 1);
    EXPECT_EQ(mesh->get_number_of_edges(), 24);
    EXPECT_EQ(mesh->get_number_of_faces(), 48);
    EXPECT_EQ(mesh->get_volumes_count(), 48);
    // The first argument includes the sub-mesh itself, the second puts the highest dimension
    // first, as DependencyKeysAndOrders checks.
    KMESHSubmeshIteratorPtr it = sm(box)->get_depend_submesh_iter(true, true);
    while (it->more()) EXPECT_EQ(it->next()->get_domeshing_status(), S::DOMESHING_DONE);
    std::list<KMESHCreator::TErrorSchemeStatus> errors;
    EXPECT_TRUE(KMESHCreator::get()->get_scheme_status(*mesh, box, errors));
    EXPECT_TRUE(errors.empty());
    mesh->Clear();
    EXPECT_EQ(mesh->get_number_of_nodes(), 0);
    EXPECT_NE(sm(box)->get_domeshing_status(), S::DOMESHING_DONE);
  }
  // Limited to dimension 2, the solid only re-checks its state and is not listed.
  std::set<int> ids;
  // The set receives the ids of the sub-meshes the run dealt with, which makes it possible to tell
  // a face that was meshed from a solid that was only looked at.
  EXPECT_TRUE(KMESHCreator::get()->run_meshing(*mesh, box, true, 2, &ids));
  EXPECT_EQ(mesh->get_volumes_count(), 0);
  EXPECT_EQ(ids.count(sm(box)->get_mesh_id()), 0u);
  EXPECT_EQ(ids.count(sm(sub(TopAbs_FACE, 1))->get_mesh_id()), 1u);
}

// The run returns true although nothing above the vertices could be meshed, so its result alone
// does not say that the mesh is complete; the scheme status does. That reports one error, for
// dimension 1, not one for each of the three dimensions without a scheme, and with no scheme to
// point to.
TEST_F(SubmeshFixture, DownwardRunWithoutSchemesMeshesOnlyVertices) {
  EXPECT_TRUE(KMESHCreator::get()->run_meshing(*mesh, box, false));
  EXPECT_EQ(mesh->get_number_of_nodes(), 8);
  EXPECT_EQ(mesh->get_number_of_edges(), 0);
  std::list<KMESHCreator::TErrorSchemeStatus> errors;
  EXPECT_FALSE(KMESHCreator::get()->get_scheme_status(*mesh, box, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front().kind, C::CRITERION_MISSING);
  EXPECT_EQ(errors.front().scheme, nullptr);
  EXPECT_EQ(errors.front().dimension, 1);
  EXPECT_TRUE(errors.front().global);
}

// The steps build on each other: each part starts from the state the previous one left the edge
// in, so they can't be reordered. The table further down resets the edge itself before each entry.
TEST_F(SubmeshFixture, MeshingStepOutcomes) {
  TestScheme1D* e = own(edgeScheme(study));
  ASSERT_EQ(mesh->add_criterion(box, e->get_hyp_ID()), C::CRITERION_OK);
  KMESHSubmesh* edge = sm(sub(TopAbs_EDGE, 1));
  ASSERT_EQ(edge->get_domeshing_status(), S::DOMESHING_READY);

  // Blocked and done sub-meshes ignore a meshing request.
  KMESHSubmesh* face = sm(sub(TopAbs_FACE, 1));
  // The only scheme is for edges, so the face is blocked. The engine still returns true: the
  // result tells that no step failed, not that something was meshed.
  EXPECT_EQ(face->get_domeshing_status(), S::DOMESHING_BLOCKED);
  EXPECT_TRUE(face->calculate_status_engine(S::EVENT_DOMESHING));

  // A failing check blocks without an error.
  e->checkOk = false;
  EXPECT_FALSE(edge->calculate_status_engine(S::EVENT_DOMESHING));
  EXPECT_EQ(edge->get_domeshing_status(), S::DOMESHING_BLOCKED);
  EXPECT_EQ(edge->get_scheme_status(), S::SCHEME_CRITERIA_MISSING);
  EXPECT_FALSE(edge->get_meshing_error());
  e->checkOk = true;
  // The flag is a plain field of the test scheme; this call is what makes the edge check its
  // criteria again and become ready.
  edge->update_criterion_modification(S::MODIFY_CRITERION, e);
  ASSERT_EQ(edge->get_domeshing_status(), S::DOMESHING_READY);

  // Needing meshed vertices that are not there: failed, no record.
  EXPECT_FALSE(edge->calculate_status_engine(S::EVENT_DOMESHING));
  EXPECT_EQ(edge->get_domeshing_status(), S::DOMESHING_FAILED);
  EXPECT_FALSE(edge->get_meshing_error());
  // A clean keeps it failed; a meshed dependency makes it ready again.
  edge->calculate_status_engine(S::EVENT_CLEAN);
  EXPECT_EQ(edge->get_domeshing_status(), S::DOMESHING_FAILED);
  // The event is enough by itself: no vertex has been sent a meshing event yet, so the edge is
  // ready here on the word of the event and not because its ends hold nodes.
  edge->calculate_status_engine(S::EVENT_SUBMESH_MESHED);
  EXPECT_EQ(edge->get_domeshing_status(), S::DOMESHING_READY);

  // One way for a scheme's run to end and what the step must make of it: result is what the engine
  // returns, code and comment are the record left behind. A code of 0 also means that the edge
  // must end done, any other that it must end failed, and comment is then compared exactly.
  struct Case {
    const char* name;
    std::function<bool(KMESHMesh&, const TopoDS_Shape&)> run;
    bool result;
    int code;  // 0: no record
    std::string comment;
  };
  // Returning true is not enough: a run that stored nothing is turned into a failure with code -8.
  // A single node on the edge, without any segment, already counts as a result. Exceptions become
  // records and do not leave the engine, and the kind decides the code: -4 for a Standard_Failure,
  // with its type name before the text, -5 for the library's own, with a fixed prefix, -3 for
  // other standard ones, with the bare text.
  const Case cases[] = {
      {"nothing made", [](KMESHMesh&, const TopoDS_Shape&) { return true; }, false, -8, ""},
      {"nodes only",
       [](KMESHMesh& m, const TopoDS_Shape& s) {
         KMESHDataMesh* dm = m.get_data_mesh();
         dm->set_node_to_edge(dm->add_node(0, 0, 0.5), dm->get_index_by_shape(s), 0.5);
         return true;
       },
       true, 0, ""},
      {"occt failure",
       [](KMESHMesh&, const TopoDS_Shape&) -> bool { throw Standard_Failure("bad curve"); }, false,
       -4, "Standard_Failure: bad curve"},
      {"own exception",
       [](KMESHMesh&, const TopoDS_Shape&) -> bool { throw KORVANException("broken"); }, false, -5,
       "Korvan Exception : broken"},
      {"std exception",
       [](KMESHMesh&, const TopoDS_Shape&) -> bool { throw std::runtime_error("oops"); }, false, -3,
       "oops"},
      {"scheme error after an event",
       [](KMESHMesh& m, const TopoDS_Shape& s) {
         // An event during the run drops the record made before it: the scheme's own counts.
         m.get_submesh(s)->calculate_status_engine(S::EVENT_RESERVED_3);
         KMESHDataMesh* dm = m.get_data_mesh();
         dm->set_node_to_edge(dm->add_node(0, 0, 0.5), dm->get_index_by_shape(s), 0.5);
         return true;
       },
       true, 0, ""},
      {"scheme warning after an event",
       [e](KMESHMesh& m, const TopoDS_Shape& s) {
         // The scheme's own error fails the step although the run returned true: its record
         // stays, to tell why the sub-mesh failed.
         m.get_submesh(s)->calculate_status_engine(S::EVENT_RESERVED_3);
         KMESHDataMesh* dm = m.get_data_mesh();
         dm->set_node_to_edge(dm->add_node(0, 0, 0.5), dm->get_index_by_shape(s), 0.5);
         // The error is set after the event, since the event would drop an earlier record. The
         // node is stored and the run returns true, yet the edge ends failed, even with a code
         // that is only a warning.
         e->error(COMPERR_WARNING, "coarse");
         return true;
       },
       false, COMPERR_WARNING, "coarse"},
  };
  // Vertices meshed, so that the edge may run.
  for (int v = 1; v <= 8; ++v) sm(sub(TopAbs_VERTEX, v))->calculate_status_engine(S::EVENT_DOMESHING);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous entry stored. The vertices are then asked again, which does
    // nothing for those that are done and have their node.
    edge->calculate_status_engine(S::EVENT_CLEAN);
    for (int v = 1; v <= 8; ++v)
      sm(sub(TopAbs_VERTEX, v))->calculate_status_engine(S::EVENT_DOMESHING);
    // Needed after an entry that failed: a clean leaves a failed edge failed, as shown above, and
    // this event makes it ready for the next run.
    edge->calculate_status_engine(S::EVENT_CHECK_STATE);
    ASSERT_EQ(edge->get_domeshing_status(), S::DOMESHING_READY);
    e->run = c.run;
    EXPECT_EQ(edge->calculate_status_engine(S::EVENT_DOMESHING), c.result);
    if (c.code == 0) {
      EXPECT_FALSE(edge->get_meshing_error());
      EXPECT_EQ(edge->get_domeshing_status(), S::DOMESHING_DONE);
    } else {
      ASSERT_TRUE(edge->get_meshing_error());
      EXPECT_EQ(edge->get_meshing_error()->code, c.code);
      EXPECT_EQ(edge->get_meshing_error()->comment, c.comment);
      EXPECT_EQ(edge->get_domeshing_status(), S::DOMESHING_FAILED);
    }
  }
  // Memory exhaustion passes as bad_alloc after the partial mesh is removed.
  edge->calculate_status_engine(S::EVENT_CLEAN);
  for (int v = 1; v <= 8; ++v) sm(sub(TopAbs_VERTEX, v))->calculate_status_engine(S::EVENT_DOMESHING);
  edge->calculate_status_engine(S::EVENT_CHECK_STATE);
  // Although bad_alloc is a standard exception too, it is not turned into a record like the
  // runtime_error above. The node is stored before the throw so that there is a partial mesh to
  // remove.
  e->run = [](KMESHMesh& m, const TopoDS_Shape& s) -> bool {
    KMESHDataMesh* dm = m.get_data_mesh();
    dm->set_node_to_edge(dm->add_node(0, 0, 0.5), dm->get_index_by_shape(s), 0.5);
    throw std::bad_alloc();
  };
  // Counted with the vertices meshed and the edge empty, so an equal count afterwards proves that
  // the node added by the failing run is gone.
  const int before = mesh->get_number_of_nodes();
  EXPECT_THROW(edge->calculate_status_engine(S::EVENT_DOMESHING), std::bad_alloc);
  EXPECT_EQ(mesh->get_number_of_nodes(), before);
  EXPECT_EQ(edge->get_domeshing_status(), S::DOMESHING_FAILED);
}

TEST_F(SubmeshFixture, SchemeMeshingItsOwnBoundaryMeetsComputedEdges) {
  TestScheme1D* e = own(edgeScheme(study));
  ASSERT_EQ(mesh->add_criterion(box, e->get_hyp_ID()), C::CRITERION_OK);
  TestScheme2D* whole = own(new TestScheme2D(KMESHCreator::get()->new_criterion_id(), study, "Whole"));
  whole->set_flags(true, false, true, false);
  whole->run = [](KMESHMesh& m, const TopoDS_Shape& s) { return meshFaceFan(m, TopoDS::Face(s)); };
  const TopoDS_Shape f = sub(TopAbs_FACE, 1);
  // Its edges hold schemes of their own: it hides them.
  EXPECT_EQ(mesh->add_criterion(f, whole->get_hyp_ID()), C::CRITERION_HIDING_SCHEME);
  // The face is ready though none of its edges is meshed, because its scheme makes the boundary
  // mesh itself. That is also why edges meshed by their own scheme get in its way below.
  KMESHSubmesh* face = sm(f);
  ASSERT_EQ(face->get_domeshing_status(), S::DOMESHING_READY);
  // Lowest dimension first and without the face itself: the vertices must have their nodes before
  // the edges are asked, otherwise the edges would fail and there would be no computed edge to
  // meet.
  KMESHSubmeshIteratorPtr it = face->get_depend_submesh_iter(false, false);
  while (it->more()) it->next()->calculate_status_engine(S::EVENT_DOMESHING);
  EXPECT_FALSE(face->calculate_status_engine(S::EVENT_DOMESHING));
  ASSERT_TRUE(face->get_meshing_error());
  EXPECT_EQ(face->get_meshing_error()->code, -2);
  EXPECT_EQ(face->get_meshing_error()->comment, "Unexpected computed submesh");
  // The step is refused before the scheme is called, so the face's scheme leaves no trace of this
  // attempt; the single run counted below is the later one.
  EXPECT_EQ(whole->runs, 0);

  // Attached to the whole box, this criterion makes the face accept edges that are already meshed.
  // Nothing else changes between the two attempts.
  TestCriterion allow(KMESHCreator::get()->new_criterion_id(), study, "NotConformAllowed", -3);
  mesh->add_criterion(box, allow.get_hyp_ID());
  // The face is failed after the refused step and would not run again from there; this event makes
  // it ready.
  face->calculate_status_engine(S::EVENT_SUBMESH_MESHED);
  ASSERT_EQ(face->get_domeshing_status(), S::DOMESHING_READY);
  EXPECT_TRUE(face->calculate_status_engine(S::EVENT_DOMESHING));
  EXPECT_EQ(whole->runs, 1);
  EXPECT_EQ(face->get_domeshing_status(), S::DOMESHING_DONE);
  // The criterion is a local variable and is destroyed before the fixture's mesh, so it is taken
  // off the box first.
  mesh->delete_criterion(box, allow.get_hyp_ID());
}

TEST_F(SubmeshFixture, CheckStateFollowsTheStoredMesh) {
  TestScheme1D* e;
  TestScheme2D* f;
  TestScheme3D* s;
  attachAll(e, f, s);
  ASSERT_TRUE(KMESHCreator::get()->run_meshing(*mesh, box, true));
  KMESHSubmesh* face = sm(sub(TopAbs_FACE, 1));
  ASSERT_EQ(face->get_domeshing_status(), S::DOMESHING_DONE);
  KMESHDataSubmesh* data = face->get_submesh_database();
  std::vector<const KMDataMeshElem*> elems;
  // The elements are gathered first and deleted in a second loop, so that the iterator never walks
  // a collection that is being changed.
  for (KMDataElemIteratorPtr it = data->get_elements(); it->more();) elems.push_back(it->next());
  for (const KMDataMeshElem* el : elems) mesh->get_data_mesh()->delete_element(el);
  // The elements were deleted directly in the data mesh, not through the sub-mesh. This event
  // compares the state with what is stored and turns done back into ready.
  face->calculate_status_engine(S::EVENT_CHECK_STATE);
  EXPECT_EQ(face->get_domeshing_status(), S::DOMESHING_READY);

  // Here the mesh is removed by an event to the sub-mesh, which also reaches the solid: its
  // elements are built on the face's mesh and can't outlive it.
  KMESHSubmesh* other = sm(sub(TopAbs_FACE, 2));
  other->calculate_status_engine(S::EVENT_CLEAN);
  EXPECT_EQ(other->get_domeshing_status(), S::DOMESHING_READY);
  EXPECT_EQ(sm(box)->get_domeshing_status(), S::DOMESHING_READY) << "the solid above was cleaned";
}

TEST_F(SubmeshFixture, CostsAndLowerDimensionChecks) {
  EXPECT_EQ(sm(sub(TopAbs_VERTEX, 1))->get_meshing_cost(), 1);
  EXPECT_EQ(sm(sub(TopAbs_EDGE, 1))->get_meshing_cost(), 4);
  KMESHSubmesh* face = sm(sub(TopAbs_FACE, 1));
  EXPECT_EQ(face->get_meshing_cost(), 520);
  // Asked twice on purpose: the cost must not grow or change when it is computed again.
  EXPECT_EQ(face->get_meshing_cost(), 520);

  // Starts as true so that the first call has to write false itself. Nothing is meshed yet, but
  // nothing has failed either, and the two answers are kept apart: not meshed, not failed.
  bool failed = true;
  EXPECT_FALSE(face->is_submesh_meshed(&failed));
  EXPECT_FALSE(failed);
  TestScheme1D* e = own(edgeScheme(study));
  mesh->add_criterion(box, e->get_hyp_ID());
  // Edges fail (their vertices are not meshed): the flag tells it.
  KMESHSubmeshIteratorPtr it = face->get_depend_submesh_iter(false, false);
  while (it->more()) {
    KMESHSubmesh* d = it->next();
    // The vertices are left out, so each edge lacks the nodes at its ends and fails.
    if (d->get_subshape().ShapeType() == TopAbs_EDGE) d->calculate_status_engine(S::EVENT_DOMESHING);
  }
  EXPECT_FALSE(face->is_submesh_meshed(&failed));
  EXPECT_TRUE(failed);

  KMESHSubmesh* v = sm(sub(TopAbs_VERTEX, 2));
  // The stored part of a sub-mesh is not there until it is built; the getter returns null before
  // that. Once built it exists but is empty, which is not the same as meshed.
  EXPECT_EQ(v->get_submesh_database(), nullptr);
  EXPECT_NE(v->build_submesh_database(), nullptr);
  EXPECT_TRUE(v->IsEmpty());
}

TEST_F(SubmeshFixture, DependencyKeysAndOrders) {
  // A disk: one closed edge with one vertex.
  const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 1.0)).Edge();
  const TopoDS_Face disk = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(circle).Wire()).Face();
  std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(study, 7, true));
  m->set_mesh_shape(disk);
  KMESHSubmesh* face = m->get_submesh(disk);
  const std::map<int, KMESHSubmesh*>& deps = face->get_depend_submesh();
  ASSERT_EQ(deps.size(), 2u);
  KMESHSubmesh* edge = m->GetSubMeshContaining(circle);
  KMESHSubmesh* vertex = m->GetSubMeshContaining(TopExp::FirstVertex(circle));
  // A key is a base for the kind of shape plus the sub-mesh id, and the map sorts by it. An edge
  // with id 2 gets 30000002 and a vertex with id 3 gets 20000003, so the vertex comes first in
  // spite of its larger id. The iterator orders below depend on this. The disk's wire is not among
  // the dependencies.
  EXPECT_EQ(deps.count(30000000 + edge->get_mesh_id()), 1u);
  EXPECT_EQ(deps.count(20000000 + vertex->get_mesh_id()), 1u);
  auto order = [](KMESHSubmeshIteratorPtr it) {
    std::vector<KMESHSubmesh*> v;
    while (it->more()) v.push_back(it->next());
    return v;
  };
  EXPECT_EQ(order(face->get_depend_submesh_iter(true, false)),
            (std::vector<KMESHSubmesh*>{vertex, edge, face}));
  EXPECT_EQ(order(face->get_depend_submesh_iter(true, true)),
            (std::vector<KMESHSubmesh*>{face, edge, vertex}));
  EXPECT_EQ(order(vertex->get_depend_submesh_iter(true, false)), (std::vector<KMESHSubmesh*>{vertex}));
  EXPECT_EQ(order(vertex->get_depend_submesh_iter(true, true)), (std::vector<KMESHSubmesh*>{vertex}));

  // Two solids sharing a face: the face once.
  BOPAlgo_Builder builder;
  builder.AddArgument(BRepPrimAPI_MakeBox(1., 1., 1.).Shape());
  builder.AddArgument(BRepPrimAPI_MakeBox(gp_Pnt(1, 0, 0), 1., 1., 1.).Shape());
  builder.Perform();
  std::unique_ptr<KMESHMesh> two(KMESHCreator::get()->generate_mesh(study, 8, true));
  two->set_mesh_shape(builder.Shape());
  int faces = 0;
  for (const auto& [key, d] : two->get_submesh(builder.Shape())->get_depend_submesh())
    faces += d->get_subshape().ShapeType() == TopAbs_FACE;
  EXPECT_EQ(faces, 11);

  // Without a shape to mesh a solid has no dependencies.
  std::unique_ptr<KMESHMesh> none(KMESHCreator::get()->generate_mesh(study, 9, true));
  // A mesh without a shape still returns a shape that a sub-mesh can be asked for; its dependency
  // map is simply empty.
  EXPECT_TRUE(none->get_submesh(none->get_shape_of_mesh())->get_depend_submesh().empty());
}

TEST_F(SubmeshFixture, ParentsAreExistingSubmeshesOnce) {
  EXPECT_TRUE(sm(box)->get_parents().empty());
  TopExp_Explorer e(sub(TopAbs_FACE, 1), TopAbs_EDGE);
  const TopoDS_Shape edge = e.Current();
  std::vector<KMESHSubmesh*> faces;
  // The ancestor list can name a face more than once, so repeats are dropped here. The expected
  // result keeps the order of this list, since the vector compared below is ordered.
  for (NCollection_List<TopoDS_Shape>::Iterator it(mesh->get_parents_of_subshape(edge)); it.More();
       it.Next())
    if (it.Value().ShapeType() == TopAbs_FACE) {
      KMESHSubmesh* f = sm(it.Value());
      if (std::find(faces.begin(), faces.end(), f) == faces.end()) faces.push_back(f);
    }
  ASSERT_EQ(faces.size(), 2u);
  const std::vector<KMESHSubmesh*> parents = sm(edge)->get_parents();
  // Two faces and then the box: the wires and the shell between them do not appear.
  EXPECT_EQ(parents, (std::vector<KMESHSubmesh*>{faces[0], faces[1], sm(box)}));
}

TEST_F(SubmeshFixture, CriterionEventsRefuseWhatDoesNotFit) {
  const TopoDS_Shape face = sub(TopAbs_FACE, 1);
  const TopoDS_Shape edge = sub(TopAbs_EDGE, 1);
  const TopoDS_Shape vertex = sub(TopAbs_VERTEX, 1);
  TestCriterion c2(KMESHCreator::get()->new_criterion_id(), study, "Area", 2);
  TestCriterion c1(KMESHCreator::get()->new_criterion_id(), study, "Length", 1);
  // A criterion may not have a higher dimension than the shape: 2 on an edge and 1 on a vertex are
  // both refused. Removing the one that was never attached still answers OK, so callers can't
  // learn from the result whether it was there.
  EXPECT_EQ(mesh->add_criterion(edge, c2.get_hyp_ID()), C::CRITERION_BAD_DIMENSION);
  EXPECT_EQ(mesh->add_criterion(vertex, c1.get_hyp_ID()), C::CRITERION_BAD_DIMENSION);
  EXPECT_EQ(mesh->delete_criterion(vertex, c1.get_hyp_ID()), C::CRITERION_OK);
  EXPECT_EQ(mesh->add_criterion(face, c2.get_hyp_ID()), C::CRITERION_OK);
  EXPECT_EQ(mesh->add_criterion(face, c2.get_hyp_ID()), C::CRITERION_ALREADY_ATTACHED);

  // A scheme that needs a shape, in a mesh without one.
  std::unique_ptr<KMESHMesh> none(KMESHCreator::get()->generate_mesh(study, 3, true));
  TestScheme3D* s = own(solidScheme(study));
  // The refusal is complete: the scheme does not stay in the list of the shape it was offered to.
  EXPECT_EQ(none->add_criterion(none->get_shape_of_mesh(), s->get_hyp_ID()), C::CRITERION_NEEDS_SHAPE);
  EXPECT_TRUE(none->get_criteria_list(none->get_shape_of_mesh()).empty());

  // Failing checks: non-fatal keeps the scheme, fatal detaches it.
  TestScheme2D* f = own(faceScheme(study));
  f->checkOk = false;
  f->checkStatus = C::CRITERION_MISSING;
  // The answer is OK although the scheme's check reports missing criteria; only the scheme state
  // shows it. For the fatal status further down the answer is the status itself and the scheme is
  // gone from the list.
  EXPECT_EQ(mesh->add_criterion(sub(TopAbs_FACE, 2), f->get_hyp_ID()), C::CRITERION_OK);
  EXPECT_EQ(sm(sub(TopAbs_FACE, 2))->get_scheme_status(), S::SCHEME_CRITERIA_MISSING);
  EXPECT_EQ(mesh->get_criteria_list(sub(TopAbs_FACE, 2)).size(), 1u);
  TestScheme2D* g = own(faceScheme(study));
  g->checkOk = false;
  g->checkStatus = C::CRITERION_INCOMPATIBLE;
  EXPECT_EQ(mesh->add_criterion(sub(TopAbs_FACE, 3), g->get_hyp_ID()), C::CRITERION_INCOMPATIBLE);
  EXPECT_TRUE(mesh->get_criteria_list(sub(TopAbs_FACE, 3)).empty());
  EXPECT_EQ(sm(sub(TopAbs_FACE, 3))->get_scheme_status(), S::SCHEME_ABSENT);

  // A criterion the valid scheme does not use is detached again.
  TestScheme2D* h = own(faceScheme(study));
  // The scheme accepts criteria by name. Before the call no criterion is asked for, so the scheme
  // is valid alone, which is what the refusal below needs: it concerns a criterion that a valid
  // scheme would ignore.
  h->add_compatible("Wanted");
  const TopoDS_Shape f4 = sub(TopAbs_FACE, 4);
  EXPECT_EQ(mesh->add_criterion(f4, h->get_hyp_ID()), C::CRITERION_OK);
  ASSERT_EQ(sm(f4)->get_scheme_status(), S::SCHEME_VALID);
  TestCriterion unwanted(KMESHCreator::get()->new_criterion_id(), study, "Unwanted", 2);
  TestCriterion wanted(KMESHCreator::get()->new_criterion_id(), study, "Wanted", 2);
  EXPECT_EQ(mesh->add_criterion(f4, unwanted.get_hyp_ID()), C::CRITERION_INCOMPATIBLE);
  EXPECT_EQ(mesh->add_criterion(f4, wanted.get_hyp_ID()), C::CRITERION_OK);
  // The scheme itself and the wanted criterion; the refused one left nothing behind.
  EXPECT_EQ(mesh->get_criteria_list(f4).size(), 2u);
}

TEST_F(SubmeshFixture, ConcurrentCriteriaOnNeighbourFaces) {
  // Two faces sharing an edge.
  TopoDS_Shape edge, faceA, faceB;
  TopExp_Explorer e(sub(TopAbs_FACE, 1), TopAbs_EDGE);
  edge = e.Current();
  for (NCollection_List<TopoDS_Shape>::Iterator it(mesh->get_parents_of_subshape(edge)); it.More();
       it.Next())
    if (it.Value().ShapeType() == TopAbs_FACE) {
      if (faceA.IsNull())
        faceA = it.Value();
      else if (!it.Value().IsSame(faceA))
        faceB = it.Value();
    }
  ASSERT_FALSE(faceB.IsNull());
  // Same name and dimension but two objects. What matters below is whether the neighbouring faces
  // hold the same object, not whether the criteria look alike.
  TestCriterion a(KMESHCreator::get()->new_criterion_id(), study, "Area", 2);
  TestCriterion b(KMESHCreator::get()->new_criterion_id(), study, "Area", 2);
  KMESHDataMesh* dm = mesh->get_data_mesh();
  // Stored directly in the data mesh, past the checks and events of the mesh's own add_criterion,
  // so that the conflict exists and only the evaluation on the edge is tested.
  dm->add_criterion(faceA, &a);
  dm->add_criterion(faceB, &b);
  // The edge belongs to both faces and would get two different 2D criteria, one from each. With
  // the same object on both faces there is nothing to choose between, and the answer is OK.
  EXPECT_EQ(sm(edge)->evaluate_attached_criteria(0), C::CRITERION_CONCURRENT);
  dm->delete_criterion(faceB, &b);
  dm->add_criterion(faceB, &a);
  EXPECT_EQ(sm(edge)->evaluate_attached_criteria(0), C::CRITERION_OK);
  dm->delete_criterion(faceB, &a);
  TestCriterion v(KMESHCreator::get()->new_criterion_id(), study, "Volume", 3);
  // At this point one face holds a 2D criterion and the box a 3D one. They differ in dimension and
  // do not compete on the edge.
  dm->add_criterion(box, &v);
  EXPECT_EQ(sm(edge)->evaluate_attached_criteria(0), C::CRITERION_OK);
}

namespace {
/// Sends its event back to the sub-mesh it watches.
struct EchoObserver : public KMESHSubmeshObserver {
  explicit EchoObserver(const char* name) : KMESHSubmeshObserver(name, false) {}
  void process_kmesh_event(int event, int type, KMESHSubmesh* submesh, KMESHSubmeshObserverData*,
                           const KMESHCriteria*) override {
    ++calls;
    if (type == KMESHSubmesh::DOMESHING_EVENT) submesh->calculate_status_engine(event);
  }
  int calls = 0;
};
}  // namespace

TEST_F(SubmeshFixture, ObserversAreNotifiedOnceAndUnregisteredBothWays) {
  KMESHSubmesh* face = sm(sub(TopAbs_FACE, 1));
  // No observer is registered yet, so this call only has to pass without effect.
  face->notify_observers(S::EVENT_CLEAN, S::DOMESHING_EVENT, nullptr);
  EchoObserver echo("echo");
  KMESHSubmesh* watcher = sm(sub(TopAbs_FACE, 2));
  // The observer is placed on the last argument, the face, while the sub-mesh the call is made on
  // remembers having registered it. That memory is what lets either side withdraw the registration
  // later.
  watcher->set_event_watcher(&echo, nullptr, face);
  face->calculate_status_engine(S::EVENT_CHECK_STATE);
  // Echo sends the event back while it is being notified, and still the count is 1.
  EXPECT_EQ(echo.calls, 1);

  // The default reaction passes a clean on to the listed sub-meshes.
  KMESHSubmeshObserverData* data = new KMESHSubmeshObserverData(true);
  KMESHSubmesh* vertex = sm(sub(TopAbs_VERTEX, 1));
  vertex->calculate_status_engine(S::EVENT_DOMESHING);
  data->submeshes.push_back(vertex);
  // A clean moves up from a shape to what is built on it and not down to vertices, so the vertex
  // can lose its node here only through the observer's list.
  KMESHSubmesh* edgeSm = sm(sub(TopAbs_EDGE, 5));
  KMESHSubmeshObserver* pass = new KMESHSubmeshObserver("pass", true);
  edgeSm->set_event_observer(pass, data);
  EXPECT_EQ(edgeSm->get_event_observer_data(pass), data);
  edgeSm->calculate_status_engine(S::EVENT_CLEAN);
  EXPECT_EQ(mesh->get_number_of_nodes(), 0);
  edgeSm->remove_event_observer(pass);  // deletes the observer and its data
  EXPECT_EQ(edgeSm->get_event_observer_data(pass), nullptr);

  // The watched sub-mesh goes away first: its registrant forgets it, nothing dangles.
  KMESHSubmesh* lone = new KMESHSubmesh(99, mesh.get(), mesh->get_data_mesh(), sub(TopAbs_FACE, 3));
  EchoObserver other("other");
  watcher->set_event_watcher(&other, nullptr, lone);
  delete lone;
  // One of the two registrations points to a sub-mesh that no longer exists and must have been
  // forgotten; the other, on the first face, must be withdrawn, which the unchanged count
  // confirms.
  watcher->remove_scheme_observers();
  face->calculate_status_engine(S::EVENT_CHECK_STATE);
  EXPECT_EQ(echo.calls, 1) << "withdrawn from the face too";
}

// A face in each meshing state, with its scheme's criteria valid or not and with its mesh
// stored or removed, gets every event but meshing (and two events no one sends): the state it
// ends in. The face's scheme needs a discretised boundary, so a scheme change leaves its edges.
TEST(SubmeshStates, EveryEventInEveryStateOfAFace) {
  // Short names keep the table readable. X fills the column of the meshing event, which the loop
  // skips, so it is never compared.
  const int B = S::DOMESHING_BLOCKED, R = S::DOMESHING_READY, D = S::DOMESHING_DONE,
            F = S::DOMESHING_FAILED, X = -1;
  struct Case {
    int state;
    bool valid, meshed;
    int next[10];  // by event; the meshing event is left out
  };
  // Read a row as start, then result by event. A done, valid, meshed face becomes ready on events
  // 0 and 4 and else stays done; with no valid scheme the same two events give blocked. Validity
  // thus chooses between ready and blocked, while the stored mesh decides the last column: in all
  // eight meshed rows it is done, whatever the start.
  const Case cases[] = {
      {B, true, false, {R, X, B, B, B, B, B, B, B, B}},  {R, true, false, {R, X, R, R, R, R, R, R, R, R}},
      {D, true, false, {R, X, D, D, R, D, R, D, R, R}},  {F, true, false, {R, X, F, F, F, R, F, F, F, R}},
      {B, true, true, {R, X, B, B, B, B, B, B, B, D}},   {R, true, true, {R, X, R, R, R, R, D, R, R, D}},
      {D, true, true, {R, X, D, D, R, D, D, D, D, D}},   {F, true, true, {R, X, F, F, F, R, F, F, F, D}},
      {B, false, false, {B, X, B, B, B, B, B, B, B, B}}, {R, false, false, {B, X, R, R, R, R, R, R, R, R}},
      {D, false, false, {B, X, D, D, B, D, B, D, B, B}}, {F, false, false, {B, X, F, F, F, B, F, F, F, B}},
      {B, false, true, {B, X, B, B, B, B, B, B, B, D}},  {R, false, true, {B, X, R, R, R, R, D, R, R, D}},
      {D, false, true, {B, X, D, D, B, D, D, D, D, D}},  {F, false, true, {B, X, F, F, F, B, F, F, F, D}},
  };
  for (const Case& c : cases) {
    for (int event = -1; event <= 10; ++event) {
      if (event == S::EVENT_DOMESHING) continue;
      SCOPED_TRACE("state " + std::to_string(c.state) + (c.valid ? " valid" : " not valid") +
                   (c.meshed ? " meshed" : " not meshed") + ", event " + std::to_string(event));
      const int study = newStudy();
      std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
      const TopoDS_Shape box = BRepPrimAPI_MakeBox(2., 3., 4.).Shape();
      mesh->set_mesh_shape(box);
      std::unique_ptr<TestScheme1D> e(edgeScheme(study));
      std::unique_ptr<TestScheme2D> f(faceScheme(study));
      std::unique_ptr<TestScheme3D> s(solidScheme(study));
      for (KMESHCriteria* scheme : std::initializer_list<KMESHCriteria*>{e.get(), f.get(), s.get()})
        ASSERT_EQ(mesh->add_criterion(box, scheme->get_hyp_ID()), C::CRITERION_OK);
      ASSERT_TRUE(KMESHCreator::get()->run_meshing(*mesh, box, true));
      TopTools_IndexedMapOfShape faces;
      TopExp::MapShapes(box, TopAbs_FACE, faces);
      KMESHSubmesh* face = mesh->get_submesh(faces(1));
      ASSERT_EQ(face->get_domeshing_status(), D);
      if (!c.meshed) {
        // Deleting in the data mesh leaves the state untouched, so the face can be placed in any
        // state with its mesh missing, including done.
        std::vector<const KMDataMeshElem*> elems;
        for (KMDataElemIteratorPtr it = face->get_submesh_database()->get_elements(); it->more();)
          elems.push_back(it->next());
        for (const KMDataMeshElem* el : elems) mesh->get_data_mesh()->delete_element(el);
      }
      // Called on the box, but it sets the sub-meshes below it as well, as the check on the face
      // confirms.
      mesh->get_submesh(box)->refresh_submesh_status(S::EnumDomeshingState(c.state));
      // Only the recorded scheme state is changed; the schemes themselves stay attached to the
      // box.
      face->set_scheme_status(c.valid ? S::SCHEME_VALID : S::SCHEME_ABSENT);
      ASSERT_EQ(face->get_domeshing_status(), c.state);
      face->calculate_status_engine(event);
      // The numbers outside 0 to 9 have no column and must leave the state as it was.
      EXPECT_EQ(face->get_domeshing_status(), event < 0 || event > 9 ? c.state : c.next[event]);
      // The schemes are declared after the mesh and would be destroyed before it at the end of the
      // pass; the reset makes the mesh go first.
      mesh.reset();
    }
  }
}

// Cleaning a sub-shape cleans what is built on it, one dimension up at a time, and nothing else;
// a second run meshes again exactly what was cleaned. The schemes put one node inside each edge,
// face and solid, and two segments, eight triangles and eight tetrahedra on them.
TEST_F(SubmeshFixture, CleaningWalksUpToWhatIsBuiltOnIt) {
  TestScheme1D* e;
  TestScheme2D* f;
  TestScheme3D* s;
  attachAll(e, f, s);
  struct Counts {
    int nodes, edges, faces, volumes;
    bool operator==(const Counts& o) const {
      return nodes == o.nodes && edges == o.edges && faces == o.faces && volumes == o.volumes;
    }
  };
  auto counts = [&] {
    return Counts{mesh->get_number_of_nodes(), mesh->get_number_of_edges(),
                  mesh->get_number_of_faces(), mesh->get_volumes_count()};
  };
  // The sub-shapes that lose their mesh: the given one, and those that contain it and are
  // of a higher dimension (shells and wires hold no mesh of their own).
  auto containing = [&](const TopoDS_Shape& shape) {
    std::set<KMESHSubmesh*> up{sm(shape)};
    for (TopAbs_ShapeEnum type : {TopAbs_EDGE, TopAbs_FACE, TopAbs_SOLID}) {
      // Shape types are numbered from the largest shape to the smallest, so a higher value means a
      // lower dimension. For a face, edges and faces are skipped and only solids are searched.
      if (type >= shape.ShapeType()) continue;
      TopTools_IndexedMapOfShape all;
      TopExp::MapShapes(box, type, all);
      for (int i = 1; i <= all.Extent(); ++i) {
        TopTools_IndexedMapOfShape inside;
        TopExp::MapShapes(all(i), shape.ShapeType(), inside);
        // The map compares shapes without regard to orientation, so an edge is found in both of
        // its faces even though they use it in opposite directions.
        if (inside.Contains(shape)) up.insert(sm(all(i)));
      }
    }
    return up;
  };
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    Counts left;  // after the clean
  };
  // For the edge, 23 nodes, 22 segments and 32 triangles remain: its two faces lose 8 triangles
  // each. A vertex touches three edges and three faces, so 6 segments and 24 triangles go. In each
  // case the solid loses all its volumes.
  const Case cases[] = {
      // the edge's node, two faces' nodes, segments and triangles, the solid's node and volumes
      {"edge", sub(TopAbs_EDGE, 1), {27 - 1 - 2 - 1, 24 - 2, 48 - 16, 0}},
      // the vertex's node, and three edges, three faces and the solid as above
      {"vertex", sub(TopAbs_VERTEX, 1), {27 - 1 - 3 - 3 - 1, 24 - 6, 48 - 24, 0}},
      {"face", sub(TopAbs_FACE, 1), {27 - 1 - 1, 24, 48 - 8, 0}},
      {"solid", box, {27 - 1, 24, 48, 0}},
  };
  ASSERT_TRUE(KMESHCreator::get()->run_meshing(*mesh, box, true));
  const Counts whole = counts();
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's argument
  // at the commas inside the braces.
  ASSERT_TRUE((whole == Counts{27, 24, 48, 48}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::set<KMESHSubmesh*> cleaned = containing(c.shape);
    sm(c.shape)->calculate_status_engine(S::EVENT_CLEAN);
    const Counts left = counts();
    EXPECT_TRUE(left == c.left) << left.nodes << " nodes, " << left.edges << " edges, "
                                << left.faces << " faces, " << left.volumes << " volumes";
    KMESHSubmeshIteratorPtr it = sm(box)->get_depend_submesh_iter(true, true);
    while (it->more()) {
      KMESHSubmesh* x = it->next();
      const TopAbs_ShapeEnum type = x->get_subshape().ShapeType();
      // Wires and shells hold no mesh, so their state is not compared with the set, which never
      // contains them.
      if (type == TopAbs_SHELL || type == TopAbs_WIRE) continue;
      EXPECT_EQ(x->get_domeshing_status(),
                cleaned.count(x) ? S::DOMESHING_READY : S::DOMESHING_DONE)
          << "sub-mesh " << x->get_mesh_id() << " of type " << int(type);
    }
    const int runs = e->runs + f->runs + s->runs;
    ASSERT_TRUE(KMESHCreator::get()->run_meshing(*mesh, box, true));
    EXPECT_TRUE(counts() == whole);
    // A vertex is meshed without a scheme and so adds no run. Cleaning a vertex affects 1 + 3 + 3
    // + 1 = 8 sub-meshes but takes 7 runs; an edge affects 1 + 2 + 1 = 4 and takes 4. Each case
    // needs the full mesh restored here as its starting point.
    EXPECT_EQ(e->runs + f->runs + s->runs - runs, int(cleaned.size()) - (c.shape.ShapeType() == TopAbs_VERTEX))
        << "only what was cleaned is meshed again";
  }
}

// A scheme that meshes the solid with its own boundary fails, having stored nothing: the
// solid fails, and its faces and edges, which hold no mesh, are not done (a scheme that needs
// their mesh would have run on them as they are); the vertices keep their nodes and stay done.
// Cleared, and with the scheme succeeding, the run meshes the solid again and every sub-shape
// is done.
TEST_F(SubmeshFixture, FailedRunOfASchemeMeshingItsBoundaryLeavesNothingBelowDone) {
  TestScheme3D* whole = own(new TestScheme3D(KMESHCreator::get()->new_criterion_id(), study, "Whole3D"));
  whole->set_flags(false, false, true, true);
  // Captured by reference in the run function, so changing it later switches the attached scheme
  // from failing to succeeding.
  bool fail = true;
  // Success: one tetrahedron in the solid, on nodes of its own.
  whole->run = [&](KMESHMesh& m, const TopoDS_Shape& s) {
    if (fail) return false;
    KMESHDataMesh* dm = m.get_data_mesh();
    const int index = dm->get_index_by_shape(s);
    const KMDataMeshNode* n[4] = {dm->add_node(0.5, 0.5, 0.5), dm->add_node(1.5, 0.5, 0.5),
                                  dm->add_node(0.5, 1.5, 0.5), dm->add_node(0.5, 0.5, 1.5)};
    // Nodes and element are bound to the solid's index; this is what makes them count as the
    // solid's mesh and not as loose entries.
    for (const KMDataMeshNode* x : n) dm->set_node_to_volume(x, index);
    const KMDataMeshElem* tet = dm->add_volume(n[0], n[2], n[1], n[3]);
    if (!tet) return false;
    dm->set_elem_to_shape(tet, index);
    return true;
  };
  // Any status that keeps the scheme attached will do here, so the test does not insist on a plain
  // OK.
  ASSERT_FALSE(C::is_status_fatal(C::CriterionStatus(mesh->add_criterion(box, whole->get_hyp_ID()))));
  const TopoDS_Shape solid = sub(TopAbs_SOLID, 1);
  // Collects the states into a set, so comparing it with a set of one value proves that every
  // sub-shape of the type has that state. Shared sub-shapes are visited more than once, which
  // changes nothing.
  auto statesOf = [&](TopAbs_ShapeEnum type) {
    std::set<int> states;
    for (TopExp_Explorer exp(box, type); exp.More(); exp.Next()) states.insert(sm(exp.Current())->get_domeshing_status());
    return states;
  };
  for (const bool upward : {true, false}) {
    EXPECT_FALSE(KMESHCreator::get()->run_meshing(*mesh, box, upward)) << upward;
    // Still 1 after the second pass too: nothing is cleared between the passes, and a failed solid
    // is not run again just because another run is started.
    EXPECT_EQ(whole->runs, 1);
    EXPECT_EQ(sm(solid)->get_domeshing_status(), S::DOMESHING_FAILED);
    EXPECT_EQ(statesOf(TopAbs_FACE), std::set<int>{S::DOMESHING_BLOCKED}) << upward;
    EXPECT_EQ(statesOf(TopAbs_EDGE), std::set<int>{S::DOMESHING_BLOCKED}) << upward;
    EXPECT_EQ(statesOf(TopAbs_VERTEX), std::set<int>{S::DOMESHING_DONE});
    EXPECT_FALSE(sm(sub(TopAbs_FACE, 1))->is_submesh_meshed(nullptr));
  }
  fail = false;
  // The clear brings the solid from failed back to ready; without it the scheme would not be
  // called again, as the loop above shows.
  mesh->Clear();
  EXPECT_EQ(sm(solid)->get_domeshing_status(), S::DOMESHING_READY);
  EXPECT_TRUE(KMESHCreator::get()->run_meshing(*mesh, box, false));
  EXPECT_EQ(whole->runs, 2);
  EXPECT_EQ(sm(solid)->get_domeshing_status(), S::DOMESHING_DONE);
  // The scheme stored nothing on the faces and edges; they are done because the solid's success
  // covers the boundary it was responsible for.
  EXPECT_EQ(statesOf(TopAbs_FACE), std::set<int>{S::DOMESHING_DONE});
  EXPECT_EQ(statesOf(TopAbs_EDGE), std::set<int>{S::DOMESHING_DONE});
  EXPECT_EQ(mesh->get_volumes_count(), 1);
  mesh->delete_criterion(box, whole->get_hyp_ID());
}
