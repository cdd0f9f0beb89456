// Free borders and sewing: two strips of faces sewn along their free borders (equal and
// different node counts, free border or side) end conformal with no free edge between them;
// a degenerate frame is refused and changes nothing.

#include <gp_XYZ.hxx>

#include "EditorTestSupport.h"
#include "KMESHMeshSchemes.h"

using namespace EditorTest;

namespace {

struct Sew : EditorMeshFixture {
  // A strip of n quadrangles over [0, 2] x [y0, y0 + 1], normals +z: its bottom and top nodes.
  std::pair<std::vector<const KMDataMeshNode*>, std::vector<const KMDataMeshNode*>> strip(int n, double y0) {
    std::vector<const KMDataMeshNode*> lo, hi;
    for (int i = 0; i <= n; ++i) {
      lo.push_back(node(2.0 * i / n, y0, 0));
      hi.push_back(node(2.0 * i / n, y0 + 1, 0));
    }
    for (int i = 0; i < n; ++i) dm->add_face(lo[std::size_t(i)], lo[std::size_t(i + 1)], hi[std::size_t(i + 1)], hi[std::size_t(i)]);
    return {lo, hi};
  }
  int freeEdges() {
    int n = 0;
    for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) {
      const int k = f->get_corner_nodes_count();
      for (int i = 0; i < k; ++i) {
        const KMDataMeshNode* a = f->get_mesh_node(i);
        const KMDataMeshNode* b = f->get_mesh_node((i + 1) % k);
        bool shared = false;
        for (KMDataElemIteratorPtr it = a->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
          const KMDataMeshElem* g = it->next();
          if (g != f && g->get_mesh_node_index(b) >= 0) shared = true;
        }
        n += !shared;
      }
    }
    return n;
  }
  double area() {
    double a = 0;
    for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) a += f->getArea();
    return a;
  }
  int downFaces() {
    int n = 0;
    for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) {
      gp_XYZ nn;
      KMESHMeshSchemes::get_face_normal(f, nn, true);
      n += nn.Z() <= 0;
    }
    return n;
  }
};

}  // namespace

TEST_F(Sew, FreeBorderTracing) {
  const auto a = strip(2, 0);
  std::list<const KMDataMeshNode*> nodes;
  std::list<const KMDataMeshElem*> faces;
  ASSERT_TRUE(KMESHMeshEditor::find_open_boundary(a.second[0], a.second[1], nullptr, nodes, faces));
  EXPECT_EQ(nodes.size(), 7u);  // the six border nodes and the first again
  EXPECT_EQ(nodes.front(), nodes.back());
  EXPECT_EQ(faces.size(), 6u);
  const KMDataMeshNode* elsewhere = node(9, 9, 9);
  EXPECT_FALSE(KMESHMeshEditor::is_open_boundary_nodes(a.second[0], a.second[1], elsewhere));
  EXPECT_TRUE(KMESHMeshEditor::is_open_boundary_nodes(a.second[0], a.second[1], a.second[2]));
  dm->delete_node(elsewhere);
}

// Equal node counts: paired one by one; the second border's nodes stay.
TEST_F(Sew, EqualBordersMerge) {
  for (bool free : {true, false}) {
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    mesh.swap(m);
    dm = mesh->get_data_mesh();
    KMESHMeshEditor ed(mesh.get());
    const auto a = strip(2, 0), b = strip(2, 1);
    const int nodes = dm->get_number_of_nodes();
    // A free second border runs first2, second2 ... last2; a side runs from first2 to second2.
    const int rc = free ? ed.stitch_open_boundary(a.second[0], a.second[1], a.second[2], b.first[0], b.first[1],
                                                  b.first[2], true, false, false)
                        : ed.stitch_open_boundary(a.second[0], a.second[1], a.second[2], b.first[0], b.first[2],
                                                  nullptr, false, false, false);
    EXPECT_EQ(rc, KMESHMeshEditor::STITCH_OK) << free;
    EXPECT_EQ(dm->get_number_of_nodes(), nodes - 3);
    for (const KMDataMeshNode* n : b.first) EXPECT_EQ(dm->look_for_node(int(n->get_id())), n);
    EXPECT_EQ(freeEdges(), 8);
    EXPECT_EQ(soundness(dm), "");
    mesh.swap(m);
    dm = mesh->get_data_mesh();
  }
}

// Different node counts: the borders become conformal (the unpaired nodes go into the faces
// across), nothing is left open between the strips, the area and orientation stay.
TEST_F(Sew, DifferentBordersBecomeConformal) {
  const auto a = strip(2, 0), b = strip(3, 1);
  const double before = area();
  const int rc = editor.stitch_open_boundary(a.second[0], a.second[1], a.second[2], b.first[0], b.first[1],
                                             b.first[3], true, false, false);
  ASSERT_EQ(rc, KMESHMeshEditor::STITCH_OK);
  EXPECT_EQ(freeEdges(), 2 + 3 + 2 + 2);
  EXPECT_NEAR(area(), before, 1e-12);
  EXPECT_EQ(downFaces(), 0);
  EXPECT_EQ(soundness(dm), "");
}

// A closed first border with its last node on its first gives no frame to map onto a distant
// side: refused, nothing changed.
TEST_F(Sew, DegenerateFrameIsRefused) {
  const auto a = strip(2, 0), b = strip(2, 5);
  const int nodes = dm->get_number_of_nodes(), faces = dm->get_number_of_faces();
  EXPECT_EQ(editor.stitch_open_boundary(a.second[0], a.second[1], a.second[0], b.first[0], b.first[2], nullptr,
                                        false, false, false),
            KMESHMeshEditor::STITCH_SIDE_NOT_FOUND);
  EXPECT_EQ(dm->get_number_of_nodes(), nodes);
  EXPECT_EQ(dm->get_number_of_faces(), faces);
  EXPECT_EQ(editor.stitch_open_boundary(a.first[0], b.first[1], nullptr, b.first[0], b.first[1], nullptr, true,
                                        false, false),
            KMESHMeshEditor::STITCH_BORDER1_NOT_FOUND);
}

// Nodes put on a side of a face: a triangle with two becomes three triangles, a quadrangle with
// one a triangle and a quadrangle, all keeping the face's orientation and area.
TEST_F(Sew, NodesIntoFaces) {
  const KMDataMeshNode* a = node(0, 0, 0);
  const KMDataMeshNode* b = node(3, 0, 0);
  const KMDataMeshElem* t = dm->add_face(a, b, node(0, 3, 0));
  const std::list<const KMDataMeshNode*> two = {node(1, 0, 0), node(2, 0, 0)};
  editor.add_nodes_to_face_nodes(t, b, a, {two.rbegin(), two.rend()}, false);
  EXPECT_EQ(dm->get_number_of_faces(), 1 + 2);
  EXPECT_NEAR(area(), 4.5, 1e-12);
  const KMDataMeshNode* c = node(0, 10, 0);
  const KMDataMeshNode* d = node(3, 10, 0);
  const KMDataMeshElem* q = dm->add_face(c, d, node(3, 12, 0), node(0, 12, 0));
  editor.add_nodes_to_face_nodes(q, c, d, {node(1.5, 10, 0)}, false);
  EXPECT_EQ(dm->get_number_of_faces(), 5);
  EXPECT_NEAR(area(), 4.5 + 6, 1e-12);
  EXPECT_EQ(downFaces(), 0);
}
