// Moves and copies of element sets by rigid and general transformations, mirrors that keep
// every volume forward, and the groups of the copies.

#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <limits>

#include "../../tests/MeshVaultFixtures.h"
#include "EditorTestSupport.h"
#include "KORVANException.h"

using namespace EditorTest;

namespace {

struct Transform : EditorMeshFixture {
  // One volume of every kind the data mesh makes, side by side and each forward.
  std::vector<const KMDataMeshElem*> zoo() {
    std::vector<const KMDataMeshElem*> v;
    double shift = 0;
    for (MeshVaultTest::RefVolume r : MeshVaultTest::referenceVolumes()) {
      if (r.points.size() == 12) continue;
      for (P& p : r.points) p[0] += shift;
      shift += 3;
      v.push_back(volume(dm, r.points));
    }
    // A polyhedron (a cube given face by face).
    std::vector<P> c = MeshVaultTest::hexCorners();
    for (P& p : c) p[0] += shift;
    const std::vector<const KMDataMeshNode*> h = nodes(c);
    std::vector<const KMDataMeshNode*> pn;
    for (int i : MeshVaultTest::hexFaceRows()) pn.push_back(h[std::size_t(i)]);
    v.push_back(dm->add_poly_volume(pn, {4, 4, 4, 4, 4, 4}));
    return v;
  }
};

struct NamedTrsf {
  const char* name;
  gp_Trsf trsf;
};

std::vector<NamedTrsf> transformations() {
  std::vector<NamedTrsf> t(7);
  t[0].name = "plane mirror";
  t[0].trsf.SetMirror(gp_Ax2(gp_Pnt(0, 0, 2), gp_Dir(0.3, 0.2, 1)));
  t[1].name = "axis mirror";
  t[1].trsf.SetMirror(gp_Ax1(gp_Pnt(0, 0, 2), gp_Dir(1, 0, 0)));
  t[2].name = "point mirror";
  t[2].trsf.SetMirror(gp_Pnt(1, 1, 5));
  t[3].name = "scale -1";
  t[3].trsf.SetScale(gp_Pnt(0, 0, -3), -1.0);
  t[4].name = "scale 2";
  t[4].trsf.SetScale(gp_Pnt(0, 0, -3), 2.0);
  t[5].name = "rotation";
  t[5].trsf.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 1)), 0.7);
  t[6].name = "translation";
  t[6].trsf.SetTranslation(gp_Vec(0, 0, 10));
  return t;
}

}  // namespace

// Every transformation, as a copy in the mesh, a copy into another mesh and a move, leaves
// every volume forward: mirrors and negative scales reverse, an axis mirror (a half turn) does
// not.
TEST_F(Transform, EveryCopyAndMoveStaysForward) {
  for (const NamedTrsf& t : transformations())
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(std::string(t.name) + " mode " + std::to_string(mode));
      std::unique_ptr<KMESHMesh> fresh(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
      std::unique_ptr<KMESHMesh> target(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
      mesh.swap(fresh);
      dm = mesh->get_data_mesh();
      KMESHMeshEditor ed(mesh.get());
      const std::vector<const KMDataMeshElem*> vols = zoo();
      TIDSortedElemSet set(vols.begin(), vols.end());
      ed.transform_elem_nodes(set, t.trsf, mode == 0, false, mode == 1 ? target.get() : nullptr);
      EXPECT_EQ(soundness(dm, false), "");
      if (mode == 1) {
        EXPECT_EQ(target->get_data_mesh()->get_volumes_count(), int(vols.size()));
        EXPECT_EQ(soundness(target->get_data_mesh(), false), "");
        EXPECT_EQ(ed.get_last_generated_elements().Length(), int(vols.size()));
      } else if (mode == 0) {
        EXPECT_EQ(dm->get_volumes_count(), 2 * int(vols.size()));
      }
      mesh.swap(fresh);
      dm = mesh->get_data_mesh();
    }
}

// Mirrored node orders of faces (moved in place) and of a quadratic triangle and a polygon
// (copied); a face outside the set that shares only some moved nodes keeps its order.
TEST_F(Transform, MirroredNodeOrders) {
  const std::vector<const KMDataMeshNode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                      {0.5, 0, 0}, {1, 0.5, 0}, {0.5, 0.5, 0},
                                                      {2, 0, 0}});
  const KMDataMeshElem* tri = dm->add_face(n[0], n[1], n[2]);
  const KMDataMeshElem* quad = dm->add_face(n[0], n[1], n[2], n[3]);
  const KMDataMeshElem* outside = dm->add_face(n[1], n[7], n[2]);
  gp_Trsf mirror;
  mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
  auto ids = [&](std::initializer_list<int> idx) {
    std::vector<int> v;
    for (int i : idx) v.push_back(int(n[std::size_t(i)]->get_id()));
    return v;
  };
  TIDSortedElemSet set{tri, quad};
  EXPECT_EQ(editor.transform_elem_nodes(set, mirror, false, false, nullptr), nullptr);
  EXPECT_EQ(idsOf(tri), ids({2, 1, 0}));
  EXPECT_EQ(idsOf(quad), ids({2, 1, 0, 3}));
  EXPECT_EQ(idsOf(outside), ids({1, 7, 2}));
  EXPECT_TRUE(set.count(outside));
  EXPECT_EQ(editor.get_last_generated_elements().Length(), 0);

  const KMDataMeshElem* q6 = dm->add_face(n[0], n[1], n[2], n[4], n[5], n[6]);
  const KMDataMeshElem* poly = dm->add_poly_face({n[0], n[4], n[1], n[2], n[3]});
  TIDSortedElemSet copies{q6, poly};
  editor.transform_elem_nodes(copies, mirror, true, false, nullptr);
  ASSERT_EQ(editor.get_last_generated_elements().Length(), 2);
  const KMDataMeshElem* c6 = editor.get_last_generated_elements()(1);
  const KMDataMeshElem* cp = editor.get_last_generated_elements()(2);
  // Images listed by the source's nodes: image of node i at the mirrored position.
  std::map<const KMDataMeshNode*, const KMDataMeshNode*> image;
  for (int i = 1; i <= editor.get_last_generated_nodes().Length(); ++i) {
    const KMDataMeshNode* made = static_cast<const KMDataMeshNode*>(editor.get_last_generated_nodes()(i));
    for (const KMDataMeshNode* s : n)
      if (std::fabs(s->X() - made->X()) < 1e-12 && std::fabs(s->Y() - made->Y()) < 1e-12 &&
          std::fabs(s->Z() + made->Z()) < 1e-12)
        image[s] = made;
  }
  const std::vector<int> q6order = {0, 2, 1, 5, 4, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c6->get_mesh_node(i), image[q6->get_mesh_node(q6order[std::size_t(i)])]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cp->get_mesh_node(i), image[poly->get_mesh_node(4 - i)]);
}

// A translation moves each shared node once; a rotated copy of two triangles sharing an edge
// makes four nodes and lists the copies by their sources; balls copy as nodes only.
TEST_F(Transform, MovesAndCopiesShareNodes) {
  const std::vector<const KMDataMeshNode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  const KMDataMeshElem* t1 = dm->add_face(n[0], n[1], n[2]);
  const KMDataMeshElem* t2 = dm->add_face(n[1], n[3], n[2]);
  gp_Trsf move;
  move.SetTranslation(gp_Vec(1, 2, 3));
  TIDSortedElemSet set{t1, t2};
  EXPECT_EQ(editor.transform_elem_nodes(set, move, false, false, nullptr), nullptr);
  EXPECT_DOUBLE_EQ(n[1]->X(), 2.0);
  EXPECT_DOUBLE_EQ(n[3]->Z(), 3.0);
  EXPECT_EQ(editor.get_last_generated_nodes().Length(), 0);
  gp_Trsf rot;
  rot.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 2);
  const int nodesBefore = dm->get_number_of_nodes();
  editor.transform_elem_nodes(set, rot, true, false, nullptr);
  EXPECT_EQ(dm->get_number_of_nodes(), nodesBefore + 4);
  ASSERT_EQ(editor.get_last_generated_elements().Length(), 2);
  EXPECT_EQ(editor.get_last_generated_elements()(1)->get_mesh_node(0),
            editor.get_last_generated_nodes()(1));
  const KMDataMeshElem* ball = dm->add_ball_and_id(int(n[0]->get_id()), 9999);
  TIDSortedElemSet balls{ball};
  editor.transform_elem_nodes(balls, rot, true, false, nullptr);
  EXPECT_EQ(editor.get_last_generated_nodes().Length(), 1);
  EXPECT_EQ(editor.get_last_generated_elements().Length(), 0);
}

// Groups of copies: named after the source group with "_top", numbered when taken; in
// another mesh the plain name each time; trailing white space trimmed from the source name.
TEST_F(Transform, GroupsOfCopies) {
  const std::vector<const KMDataMeshNode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  const KMDataMeshElem* t = dm->add_face(n[0], n[1], n[2]);
  group("Wall", KMDataElem_Face, {t});
  group("Pad  ", KMDataElem_Face, {t});
  group("Tab\t", KMDataElem_Face, {t});
  gp_Trsf move;
  move.SetTranslation(gp_Vec(0, 0, 1));
  TIDSortedElemSet set{t};
  KMESHMeshEditor::PGroupIDs ids = editor.transform_elem_nodes(set, move, true, true, nullptr);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids->size(), 3u);
  for (const char* name : {"Wall_top", "Pad___top", "Tab_top"}) {
    KMESHGroup* g = groupNamed(name);
    ASSERT_NE(g, nullptr) << name;
    EXPECT_EQ(g->get_group_database()->get_size(), 1);
    EXPECT_TRUE(g->get_group_database()->contain_elem(editor.get_last_generated_elements()(1)));
  }
  ids = editor.transform_elem_nodes(set, move, true, true, nullptr);
  EXPECT_NE(groupNamed("Wall_top_1"), nullptr);
  std::unique_ptr<KMESHMesh> target(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
  for (int k = 0; k < 2; ++k) editor.transform_elem_nodes(set, move, false, true, target.get());
  int wallTop = 0;
  for (KMESHGroupIteratorPtr it = target->get_mesh_groups(); it->more();)
    wallTop += std::string(it->next()->get_name()) == "Wall_top";
  EXPECT_EQ(wallTop, 2);
  // No groups: an empty list; unpaired sources: the documented exception.
  std::unique_ptr<KMESHMesh> bare(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
  KMESHMeshEditor bareEditor(bare.get());
  NCollection_Sequence<const KMDataMeshElem*> none, one;
  ids = bareEditor.create_elem_groups(none, none, "x", nullptr, true);
  ASSERT_NE(ids, nullptr);
  EXPECT_TRUE(ids->empty());
  one.Append(t);
  EXPECT_THROW(editor.create_elem_groups(none, one, "x", nullptr, true), KORVANException);
}

// A transformation with a part of no number (a translation or a scale factor that is NaN or
// infinite) moves and makes nothing, in place, as a copy and into another mesh; a move put
// every node at NaN, its coordinates lost.
TEST_F(Transform, TransformationsOfNoNumberChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::vector<NamedTrsf> bad(3);
  bad[0].name = "translation NaN";
  bad[0].trsf.SetTranslation(gp_Vec(nan, 0, 0));
  bad[1].name = "translation infinite";
  bad[1].trsf.SetTranslation(gp_Vec(0, 0, inf));
  bad[2].name = "rotation about an axis of NaN";
  bad[2].trsf.SetRotation(gp_Ax1(gp_Pnt(0, nan, 0), gp_Dir(0, 0, 1)), 0.3);
  for (const NamedTrsf& t : bad)
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(std::string(t.name) + " mode " + std::to_string(mode));
      freshMesh();
      std::unique_ptr<KMESHMesh> target(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
      KMESHMeshEditor ed(mesh.get());
      const std::vector<const KMDataMeshNode*> n = nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
      TIDSortedElemSet set{dm->add_face(n[0], n[1], n[2])};
      group("Tri", KMDataElem_Face, {*set.begin()});
      EXPECT_EQ(ed.transform_elem_nodes(set, t.trsf, mode == 0, true, mode == 1 ? target.get() : nullptr), nullptr);
      EXPECT_EQ(dm->get_number_of_nodes(), 3);
      EXPECT_EQ(dm->get_num_elements(), 1);
      EXPECT_EQ(target->get_data_mesh()->get_number_of_nodes(), 0);
      EXPECT_EQ(n[1]->X(), 1.0);
      EXPECT_EQ(n[2]->Y(), 1.0);
      EXPECT_EQ(ed.get_last_generated_nodes().Length(), 0);
    }
}
