// Border and skin meshes: faces on the free faces of volumes (outward, never twice), edges on
// the free links of faces, borders in another mesh under the source node ids.

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Vec.hxx>
#include <gp_XYZ.hxx>

#include "../../tests/MeshVaultFixtures.h"
#include "EditorTestSupport.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMeshSchemes.h"
#include "KORVANException.h"

using namespace EditorTest;

namespace {

struct Border : EditorMeshFixture {
  std::map<std::array<int, 3>, const KMDataMeshNode*> at;
  // n x n x n forward hexahedra in the unit cells from the origin.
  std::vector<const KMDataMeshElem*> cube(int n) {
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j)
        for (int k = 0; k <= n; ++k) at[{i, j, k}] = node(i, j, k);
    std::vector<const KMDataMeshElem*> v;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
          auto N = [&](int a, int b, int c) { return at[{i + a, j + b, k + c}]; };
          v.push_back(dm->add_volume_by_nodes({N(0, 0, 0), N(0, 1, 0), N(1, 1, 0), N(1, 0, 0), N(0, 0, 1),
                                               N(0, 1, 1), N(1, 1, 1), N(1, 0, 1)}));
        }
    return v;
  }
  // Every face looks away from the centre of the cube [0, n]^3.
  int inwardFaces(double n) {
    int bad = 0;
    for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) {
      gp_XYZ normal, c(0, 0, 0);
      KMESHMeshSchemes::get_face_normal(f, normal, true);
      const int k = f->get_corner_nodes_count();
      for (int i = 0; i < k; ++i) c += gp_XYZ(f->get_mesh_node(i)->X(), f->get_mesh_node(i)->Y(), f->get_mesh_node(i)->Z());
      c /= k;
      if (normal * (c - gp_XYZ(n / 2, n / 2, n / 2)) <= 0) ++bad;
    }
    return bad;
  }
};

}  // namespace

TEST_F(Border, SkinOfAVolumeMesh) {
  cube(2);
  EXPECT_TRUE(editor.create_skin_mesh_from_3D());
  EXPECT_EQ(dm->get_number_of_faces(), 24);
  EXPECT_EQ(inwardFaces(2), 0);
  EXPECT_TRUE(editor.create_skin_mesh_from_3D());
  EXPECT_EQ(dm->get_number_of_faces(), 24);
  // Quadratic: the skin faces have their corners first and their medium nodes after.
  std::unique_ptr<KMESHMesh> q(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
  KMESHMeshEditor qe(q.get());
  volume(q->get_data_mesh(), MeshVaultTest::withMediums(MeshVaultTest::hexCorners(), MeshVaultTest::hexEdges()));
  qe.create_skin_mesh_from_3D();
  const std::vector<const KMDataMeshElem*> faces = elements(q->get_data_mesh(), KMDataElem_Face);
  ASSERT_EQ(faces.size(), 6u);
  for (const KMDataMeshElem* f : faces) {
    ASSERT_EQ(f->get_number_of_nodes(), 8);
    for (int i = 0; i < 4; ++i) {
      const KMDataMeshNode* a = f->get_mesh_node(i);
      const KMDataMeshNode* b = f->get_mesh_node((i + 1) % 4);
      const KMDataMeshNode* m = f->get_mesh_node(4 + i);
      EXPECT_NEAR(m->X(), (a->X() + b->X()) / 2, 1e-15);
      EXPECT_NEAR(m->Y(), (a->Y() + b->Y()) / 2, 1e-15);
      EXPECT_NEAR(m->Z(), (a->Z() + b->Z()) / 2, 1e-15);
    }
  }
  // A 27-node hexahedron: the data mesh keeps its skin faces as 8-node faces, and a second
  // skin finds them instead of making them again.
  std::unique_ptr<KMESHMesh> t(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
  KMESHMeshEditor te(t.get());
  volume(t->get_data_mesh(), MeshVaultTest::hex27());
  EXPECT_TRUE(te.create_skin_mesh_from_3D());
  EXPECT_EQ(t->get_data_mesh()->get_number_of_faces(), 6);
  EXPECT_TRUE(te.create_skin_mesh_from_3D());
  EXPECT_EQ(t->get_data_mesh()->get_number_of_faces(), 6);
}

// After an extrusion with side elements the skin has nothing left to create.
TEST_F(Border, ExtrusionWithSideElementsLeavesNoSkinToCreate) {
  std::map<std::pair<int, int>, const KMDataMeshNode*> g;
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j) g[{i, j}] = node(i, j, 0);
  TIDSortedElemSet faces;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) faces.insert(dm->add_face(g[{i, j}], g[{i + 1, j}], g[{i + 1, j + 1}], g[{i, j + 1}]));
  KMESHMeshEditor::TElemOfElemListMap result;
  editor.create_elements_by_extrusion(faces, gp_Vec(0, 0, 1), 2, result, false,
                                      KMESHMeshEditor::EXTRUSION_FLAG_BOUNDARY, 1e-6);
  const int before = dm->get_number_of_faces();
  const int listed = editor.get_last_generated_elements().Length();
  EXPECT_TRUE(editor.create_skin_mesh_from_3D());
  EXPECT_EQ(dm->get_number_of_faces(), before);
  EXPECT_EQ(editor.get_last_generated_elements().Length(), listed);
}

// A part of a volume mesh gets faces on its cut with onlyAroundElements; faces that exist are
// found, not made again, and go into the group only when asked; another mesh receives the
// border on the source node ids.
TEST_F(Border, BorderMeshOfVolumesAndFaces) {
  const std::vector<const KMDataMeshElem*> v = cube(2);
  const TIDSortedElemSet half(v.begin(), v.begin() + 4);  // the cells with i = 0
  int gid = 0;
  KMESHGroup* g = mesh->add_mesh_group(KMDataElem_Face, "Cut", gid);
  // The whole skin: 24 faces; one existing face is found.
  editor.create_skin_mesh_from_3D();
  const KMDataMeshElem* existing = elements(dm, KMDataElem_Face).front();
  std::vector<const KMDataMeshElem*> skin = elements(dm, KMDataElem_Face);
  for (const KMDataMeshElem* f : skin)
    if (f != existing) dm->delete_element(f);
  EXPECT_EQ(editor.create_border_mesh(TIDSortedElemSet(), KMESHMeshEditor::FacesFromVolumes, g, nullptr, false,
                                      false, false, false),
            23);
  EXPECT_EQ(dm->get_number_of_faces(), 24);
  EXPECT_EQ(g->get_group_database()->get_size(), 23);
  EXPECT_FALSE(g->get_group_database()->contain_elem(existing));
  EXPECT_EQ(inwardFaces(2), 0);
  // Around the half: its 12 outer faces exist, its 4 faces on the cut are new.
  EXPECT_EQ(editor.create_border_mesh(half, KMESHMeshEditor::FacesFromVolumes, nullptr, nullptr, false, false,
                                      false, true),
            4);
  EXPECT_EQ(dm->get_number_of_faces(), 28);
  // Into another mesh: the node ids are the source's; each border edge is made once.
  std::set<std::pair<int, int>> borderEdges;
  KMDataCellUtility tool;
  for (const KMDataMeshElem* x : half) {
    tool.set_cell(x, true);
    for (int f = 0; f < 6; ++f) {
      if (!tool.is_border_face(f)) continue;
      const KMDataMeshNode** n = tool.get_nodes_of_face(f);
      for (int k = 0; k < 4; ++k) {
        const int a = int(n[k]->get_id()), b = int(n[(k + 1) % 4]->get_id());
        borderEdges.insert({std::min(a, b), std::max(a, b)});
      }
    }
  }
  std::unique_ptr<KMESHMesh> target(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
  EXPECT_EQ(editor.create_border_mesh(half, KMESHMeshEditor::EdgesFromVolumes, nullptr, target.get(), true,
                                      false, false, false),
            int(borderEdges.size()));
  EXPECT_EQ(target->get_data_mesh()->get_number_of_edges(), int(borderEdges.size()));
  EXPECT_EQ(target->get_data_mesh()->get_volumes_count(), 4);
  for (const KMDataMeshElem* x : elements(target->get_data_mesh(), KMDataElem_Volume))
    for (int i = 0; i < 8; ++i) {
      const KMDataMeshNode* n = x->get_mesh_node(i);
      const KMDataMeshNode* s = dm->look_for_node(int(n->get_id()));
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->X(), n->X());
    }
  // Free edges of faces: a 2 x 2 grid of quadrangles has 8.
  std::unique_ptr<KMESHMesh> flat(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
  KMESHMeshEditor fe(flat.get());
  KMESHDataMesh* fd = flat->get_data_mesh();
  std::map<std::pair<int, int>, const KMDataMeshNode*> p;
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j) p[{i, j}] = fd->add_node(i, j, 0);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) fd->add_face(p[{i, j}], p[{i + 1, j}], p[{i + 1, j + 1}], p[{i, j + 1}]);
  EXPECT_EQ(fe.create_border_mesh(TIDSortedElemSet(), KMESHMeshEditor::EdgesFromFaces, nullptr, nullptr, false, false,
                                  false, false),
            8);
  EXPECT_EQ(fd->get_number_of_edges(), 8);
  // The first element must be of the source kind.
  TIDSortedElemSet wrong{elements(fd, KMDataElem_Face).front()};
  EXPECT_THROW(fe.create_border_mesh(wrong, KMESHMeshEditor::FacesFromVolumes, nullptr, nullptr, false, false, false,
                                     false),
               KORVANException);
}

// On a mesh bound to its shape (a box meshed by n x n x n hexahedra), each new border element
// is bound to the geometric face or edge it lies on, and to nothing when it lies on no shape
// of its own kind (an edge across a box face); a box edge meshed by one segment between two
// vertex nodes is found through the edge shared by those vertices.
TEST_F(Border, NewBorderElementsBoundToTheShapeTheyLieOn) {
  struct Case {
    int n;
    KMESHMeshEditor::Bnd_Dimension dimension;
    int created, bound;
  };
  for (const Case& c : {Case{1, KMESHMeshEditor::EdgesFromVolumes, 12, 12},
                        Case{2, KMESHMeshEditor::EdgesFromVolumes, 48, 24},
                        Case{2, KMESHMeshEditor::FacesFromVolumes, 24, 24}}) {
    SCOPED_TRACE(std::to_string(c.n) + (c.dimension == KMESHMeshEditor::FacesFromVolumes ? " faces" : " edges"));
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    mesh.swap(m);
    dm = mesh->get_data_mesh();
    at.clear();
    KMESHMeshEditor ed(mesh.get());
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(c.n, c.n, c.n).Shape();
    mesh->set_mesh_shape(box);
    const std::vector<const KMDataMeshElem*> hexes = cube(c.n);
    for (const auto& [ijk, n] : at) bindToShape(dm, n, box);
    const int solid = dm->get_index_by_shape(TopExp_Explorer(box, TopAbs_SOLID).Current());
    for (const KMDataMeshElem* h : hexes) dm->set_elem_to_shape(h, solid);
    EXPECT_EQ(ed.create_border_mesh(TIDSortedElemSet(hexes.begin(), hexes.end()), c.dimension, nullptr, nullptr,
                                    false, false, false, false),
              c.created);
    const KMDataElemType kind = c.dimension == KMESHMeshEditor::FacesFromVolumes ? KMDataElem_Face : KMDataElem_Edge;
    const TopAbs_ShapeEnum want = kind == KMDataElem_Face ? TopAbs_FACE : TopAbs_EDGE;
    int bound = 0;
    for (const KMDataMeshElem* e : elements(dm, kind)) {
      // Where it should be: the shape its centre lies on, when of the element's own kind.
      gp_XYZ centre(0, 0, 0);
      for (int i = 0; i < e->get_number_of_nodes(); ++i)
        centre += gp_XYZ(e->get_mesh_node(i)->X(), e->get_mesh_node(i)->Y(), e->get_mesh_node(i)->Z());
      centre /= e->get_number_of_nodes();
      double u, v;
      const TopoDS_Shape on = shapeAt(box, gp_Pnt(centre), u, v);
      const int expected = !on.IsNull() && on.ShapeType() == want ? dm->get_index_by_shape(on) : 0;
      EXPECT_EQ(std::max(0, e->get_shape_id()), expected) << e->get_id();
      if (expected > 0) {
        ++bound;
        EXPECT_TRUE(dm->MeshElements(expected) && dm->MeshElements(expected)->contain_elem(e)) << e->get_id();
      }
    }
    EXPECT_EQ(bound, c.bound);
    mesh.swap(m);
    dm = mesh->get_data_mesh();
  }
}

// The border faces of polyhedra with faces of six or eight corners (hexagonal and octagonal
// prisms) are polygons of those corners, as the skin makes them, not quadratic triangles or
// quadrangles read from the polygon's corners.
TEST_F(Border, PolygonalBorderFacesOfPolyhedra) {
  for (int corners : {6, 8}) {
    SCOPED_TRACE(corners);
    // The same polyhedron in two meshes: its border in one, its skin in the other.
    std::vector<std::vector<int>> faces(2);
    for (int kind = 0; kind < 2; ++kind) {
      std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
      KMESHDataMesh* d = m->get_data_mesh();
      KMESHMeshEditor ed(m.get());
      std::vector<const KMDataMeshNode*> n;
      for (int z = 0; z < 2; ++z)
        for (int k = 0; k < corners; ++k)
          n.push_back(d->add_node(std::cos(2 * M_PI * k / corners), std::sin(2 * M_PI * k / corners), z));
      // The bottom looking down, the top up, the sides out.
      std::vector<const KMDataMeshNode*> fn;
      std::vector<int> counts = {corners, corners};
      for (int k = 0; k < corners; ++k) fn.push_back(n[std::size_t(corners - 1 - k)]);
      for (int k = 0; k < corners; ++k) fn.push_back(n[std::size_t(corners + k)]);
      for (int k = 0; k < corners; ++k) {
        const int j = (k + 1) % corners;
        for (int i : {k, j, corners + j, corners + k}) fn.push_back(n[std::size_t(i)]);
        counts.push_back(4);
      }
      ASSERT_NE(d->add_poly_volume(fn, counts), nullptr);
      if (kind == 0)
        EXPECT_EQ(ed.create_border_mesh(TIDSortedElemSet(), KMESHMeshEditor::FacesFromVolumes, nullptr, nullptr,
                                        false, false, false, false),
                  corners + 2);
      else
        EXPECT_TRUE(ed.create_skin_mesh_from_3D());
      for (const KMDataMeshElem* f : elements(d, KMDataElem_Face)) {
        EXPECT_FALSE(f->is_quadratic_element()) << f->get_id();
        EXPECT_EQ(f->get_corner_nodes_count(), f->get_number_of_nodes()) << f->get_id();
        EXPECT_EQ(f->is_polyhedron(), f->get_number_of_nodes() == corners) << f->get_id();
        faces[std::size_t(kind)].push_back(f->get_number_of_nodes());
      }
      EXPECT_EQ(soundness(d), "");
    }
    std::sort(faces[0].begin(), faces[0].end());
    std::sort(faces[1].begin(), faces[1].end());
    EXPECT_EQ(faces[0], faces[1]);
  }
}

// Every reference volume, linear and quadratic: its border faces are the faces its skin makes
// (the same node lists, medium nodes after the corners, each at the middle of its side), its
// border edges one per link with the link's medium node, and the border edges of those faces
// the same edges again, found rather than made.
TEST_F(Border, BorderOfEveryKindOfVolume) {
  for (const MeshVaultTest::RefVolume& ref : MeshVaultTest::referenceVolumes()) {
    if (ref.name == "hexagonal prism") continue;  // no such volume in the data mesh
    SCOPED_TRACE(ref.name);
    std::vector<std::vector<int>> faces[2];
    for (int kind = 0; kind < 2; ++kind) {
      std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
      KMESHDataMesh* d = m->get_data_mesh();
      KMESHMeshEditor ed(m.get());
      ASSERT_NE(volume(d, ref.points), nullptr);
      if (kind == 1) {
        EXPECT_TRUE(ed.create_skin_mesh_from_3D());
      } else {
        EXPECT_EQ(ed.create_border_mesh(TIDSortedElemSet(), KMESHMeshEditor::FacesFromVolumes, nullptr, nullptr,
                                        false, false, false, false),
                  ref.faces);
        EXPECT_EQ(ed.create_border_mesh(TIDSortedElemSet(), KMESHMeshEditor::EdgesFromVolumes, nullptr, nullptr,
                                        false, false, false, false),
                  ref.edges);
        EXPECT_EQ(ed.create_border_mesh(TIDSortedElemSet(), KMESHMeshEditor::EdgesFromFaces, nullptr, nullptr,
                                        false, false, false, false),
                  0);
        const bool quadratic = ref.points.size() > std::size_t(ref.corners);
        for (const KMDataMeshElem* e : elements(d, KMDataElem_Edge)) {
          ASSERT_EQ(e->get_number_of_nodes(), quadratic ? 3 : 2) << e->get_id();
          if (!quadratic) continue;
          const KMDataMeshNode *a = e->get_mesh_node(0), *b = e->get_mesh_node(1), *c = e->get_mesh_node(2);
          EXPECT_NEAR(c->X(), (a->X() + b->X()) / 2, 1e-15) << e->get_id();
          EXPECT_NEAR(c->Y(), (a->Y() + b->Y()) / 2, 1e-15) << e->get_id();
          EXPECT_NEAR(c->Z(), (a->Z() + b->Z()) / 2, 1e-15) << e->get_id();
        }
        EXPECT_EQ(d->get_number_of_edges(), ref.edges);
      }
      for (const KMDataMeshElem* f : elements(d, KMDataElem_Face)) faces[kind].push_back(idsOf(f));
      std::sort(faces[kind].begin(), faces[kind].end());
      EXPECT_EQ(soundness(d), "");
    }
    EXPECT_EQ(faces[0], faces[1]);
    EXPECT_EQ(int(faces[0].size()), ref.faces);
  }
}

// A border made in another mesh, its existing faces asked into the group: the group takes the
// elements of its own mesh only. A group of the target gets the face made there, a group of
// the source the five faces found there; the target's group held the source's five faces too,
// elements of another mesh under identifiers that its own mesh gives to others.
TEST_F(Border, GroupOfABorderInAnotherMeshHoldsItsOwnMeshsElements) {
  for (bool groupInTarget : {true, false}) {
    SCOPED_TRACE(groupInTarget ? "group of the target" : "group of the source");
    std::unique_ptr<KMESHMesh> source(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    std::unique_ptr<KMESHMesh> target(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    KMESHDataMesh* sd = source->get_data_mesh();
    KMESHMeshEditor ed(source.get());
    std::vector<const KMDataMeshNode*> h;
    for (const MeshVaultTest::P& p : MeshVaultTest::hexCorners()) h.push_back(sd->add_node(p[0], p[1], p[2]));
    const KMDataMeshElem* v = sd->add_volume_by_nodes(h);
    ASSERT_NE(v, nullptr);
    ed.create_skin_mesh_from_3D();
    sd->delete_element(elements(sd, KMDataElem_Face).front());  // one border face to make
    int gid = 0;
    KMESHMesh* owner = groupInTarget ? target.get() : source.get();
    KMESHGroup* g = owner->add_mesh_group(KMDataElem_Face, "Border", gid);
    EXPECT_EQ(ed.create_border_mesh(TIDSortedElemSet{v}, KMESHMeshEditor::FacesFromVolumes, g, target.get(), false,
                                    false, true, false),
              1);
    EXPECT_EQ(target->get_data_mesh()->get_number_of_faces(), 1);
    int members = 0;
    for (KMDataElemIteratorPtr it = g->get_group_database()->get_elements(); it->more(); ++members) {
      const KMDataMeshElem* e = it->next();
      EXPECT_EQ(owner->get_data_mesh()->look_for_element(int(e->get_id())), e);
    }
    EXPECT_EQ(members, groupInTarget ? 1 : 5);
  }
}

// Elements of another kind among the given ones get no border and are not copied into the
// other mesh either: a quadrangle copied as a volume would be a flat tetrahedron there, a
// hexahedron copied as a face an eight-node quadratic face.
TEST_F(Border, CopiedElementsAreOnlyThoseOfTheSourceKind) {
  struct Case {
    const char* name;
    KMESHMeshEditor::Bnd_Dimension dimension;
    bool faceFirst;  // the first given element (the lower id) must be of the source kind
    int volumes, faces;
  };
  for (const Case& c : {Case{"faces from volumes", KMESHMeshEditor::FacesFromVolumes, false, 1, 6},
                        Case{"edges from faces", KMESHMeshEditor::EdgesFromFaces, true, 0, 1}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<KMESHMesh> source(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    std::unique_ptr<KMESHMesh> target(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    KMESHDataMesh* sd = source->get_data_mesh();
    KMESHMeshEditor ed(source.get());
    std::vector<const KMDataMeshNode*> h;
    for (const MeshVaultTest::P& p : MeshVaultTest::hexCorners()) h.push_back(sd->add_node(p[0], p[1], p[2]));
    auto quad = [&]() -> const KMDataMeshElem* { return sd->add_face(sd->add_node(5, 0, 0), sd->add_node(6, 0, 0), sd->add_node(6, 1, 0),
                                          sd->add_node(5, 1, 0)); };
    auto hex = [&]() -> const KMDataMeshElem* { return sd->add_volume_by_nodes(h); };
    const KMDataMeshElem* first = c.faceFirst ? quad() : hex();
    const KMDataMeshElem* second = c.faceFirst ? hex() : quad();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_LT(first->get_id(), second->get_id());
    ed.create_border_mesh(TIDSortedElemSet{first, second}, c.dimension, nullptr, target.get(), true, false, false,
                          false);
    KMESHDataMesh* td = target->get_data_mesh();
    EXPECT_EQ(td->get_volumes_count(), c.volumes);
    EXPECT_EQ(td->get_number_of_faces(), c.faces);
    for (const KMDataMeshElem* f : elements(td, KMDataElem_Face)) EXPECT_EQ(f->get_number_of_nodes(), 4);
  }
}
