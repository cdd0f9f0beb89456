// Sweeps by rotation and extrusion: every volume made is forward, a merged full revolution
// closes, side elements cover the skin of what was swept, and hostile inputs make nothing.

#include <TColStd_HSequenceOfReal.hxx>
#include <gp_Ax1.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <limits>

#include "EditorTestSupport.h"
#include "KMESHMeshSchemes.h"

using namespace EditorTest;

namespace {

struct Sweep : EditorMeshFixture {
  // An nx x ny grid of quadrangles in the plane z = 0, normals +z.
  TIDSortedElemSet grid(int nx, int ny, double x0 = 0, double y0 = 0) {
    std::map<std::pair<int, int>, const KMDataMeshNode*> at;
    for (int i = 0; i <= nx; ++i)
      for (int j = 0; j <= ny; ++j) at[{i, j}] = node(x0 + i, y0 + j, 0);
    TIDSortedElemSet s;
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        s.insert(dm->add_face(at[{i, j}], at[{i + 1, j}], at[{i + 1, j + 1}], at[{i, j + 1}]));
    return s;
  }
  // Every outer facet of the volumes has a face on it, looking out of its volume, and no two
  // faces stand on one set of nodes; facets whose nodes all lie in one of `aside` count as
  // covered.
  std::string skinCovered(const std::vector<std::set<const KMDataMeshNode*>>& aside = {}) {
    std::map<std::set<const KMDataMeshNode*>, std::vector<std::vector<const KMDataMeshNode*>>> facets;
    KMDataCellUtility tool;
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) {
      tool.set_cell(v, true);
      tool.set_external_face_normal();
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        const KMDataMeshNode** n = tool.get_nodes_of_face(f);
        std::vector<const KMDataMeshNode*> cyc(n, n + tool.get_facenodes_count(f));
        facets[std::set<const KMDataMeshNode*>(cyc.begin(), cyc.end())].push_back(cyc);
      }
    }
    std::map<std::set<const KMDataMeshNode*>, const KMDataMeshElem*> faces;
    for (const KMDataMeshElem* f : elements(dm, KMDataElem_Face)) {
      std::vector<const KMDataMeshNode*> n = nodesOf(f);
      if (!faces.emplace(std::set<const KMDataMeshNode*>(n.begin(), n.end()), f).second)
        return "two faces on the nodes of face " + std::to_string(f->get_id());
    }
    for (const auto& [key, uses] : facets) {
      if (uses.size() != 1) continue;
      // The corners of the facet: every second node of a quadratic one (6 or 8 nodes).
      const std::vector<const KMDataMeshNode*>& cycle = uses[0];
      const std::size_t stride = cycle.size() == 6 || cycle.size() == 8 ? 2 : 1;
      if (std::any_of(aside.begin(), aside.end(), [&](const std::set<const KMDataMeshNode*>& a) {
            for (std::size_t k = 0; k < cycle.size(); k += stride)
              if (!a.count(cycle[k])) return false;
            return true;
          }))
        continue;
      auto it = faces.find(key);
      if (it == faces.end()) return "an outer facet has no face";
    }
    return "";
  }
  static gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }
  double totalSize() {
    double s = 0;
    KMDataCellUtility tool;
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume))
      if (tool.set_cell(v, true)) s += tool.get_volume_size();
    return s;
  }
};

}  // namespace

// A grid extruded in three steps with side elements: forward hexahedra, a closed skin, every
// outer facet covered by a face; twice the height with the half step lengths is the same.
TEST_F(Sweep, ExtrusionWithSideElementsCoversTheSkin) {
  TIDSortedElemSet faces = grid(2, 2);
  KMESHMeshEditor::TElemOfElemListMap result;
  editor.create_elements_by_extrusion(faces, gp_Vec(0, 0, 0.5), 3, result, false,
                                      KMESHMeshEditor::EXTRUSION_FLAG_BOUNDARY, 1e-6);
  EXPECT_EQ(dm->get_volumes_count(), 12);
  EXPECT_EQ(soundness(dm), "");
  EXPECT_NEAR(totalSize(), 6.0, 1e-12);
  // Side quadrangles: 8 free links x 3 steps; top faces: 4; the source faces are the bottom.
  EXPECT_EQ(dm->get_number_of_faces(), 4 + 24 + 4);
  EXPECT_EQ(skinCovered(), "");
  for (const auto& [e, made] : result) EXPECT_EQ(made.size(), 3u);
  // Extruding the same faces downwards (normals now along the sweep's opposite).
  std::unique_ptr<KMESHMesh> m2(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
  mesh.swap(m2);
  dm = mesh->get_data_mesh();
  KMESHMeshEditor ed(mesh.get());
  TIDSortedElemSet down = grid(2, 1);
  KMESHMeshEditor::TElemOfElemListMap r2;
  ed.create_elements_by_extrusion(down, gp_Vec(0, 0, -1), 2, r2, false, KMESHMeshEditor::EXTRUSION_FLAG_BOUNDARY, 1e-6);
  EXPECT_EQ(soundness(dm), "");
  EXPECT_EQ(skinCovered(), "");
  mesh.swap(m2);
  dm = mesh->get_data_mesh();
}

// Orientation is judged on the whole face: a quadrangle with a reflex corner (listed last, so
// that it is the corner a single-corner rule looks at) still gives a forward hexahedron; a
// counter-clockwise triangle gives prisms starting 2, 1, 0 upwards and 0, 1, 2 downwards.
TEST_F(Sweep, OrientationOfSweptFaces) {
  for (int way = 0; way < 2; ++way) {
    const double x = 3 * way;
    const KMDataMeshNode* a = node(x, 0, 0);
    const KMDataMeshNode* b = node(x + 2, 1, 0);
    const KMDataMeshNode* c = node(x, 2, 0);
    const KMDataMeshNode* r = node(x + 0.5, 1, 0);  // reflex
    const std::vector<const KMDataMeshNode*> f =
        way == 0 ? std::vector<const KMDataMeshNode*>{a, b, c, r} : std::vector<const KMDataMeshNode*>{b, a, r, c};
    TIDSortedElemSet set{dm->add_face(f[0], f[1], f[2], f[3])};
    KMESHMeshEditor::TElemOfElemListMap result;
    editor.create_elements_by_extrusion(set, gp_Vec(0, 0, 1), 1, result, false, 0, 1e-6);
  }
  EXPECT_EQ(dm->get_volumes_count(), 2);
  EXPECT_EQ(soundness(dm, false), "");
  const std::vector<const KMDataMeshNode*> t = nodes({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
  TIDSortedElemSet tri{dm->add_face(t[0], t[1], t[2])};
  KMESHMeshEditor::TElemOfElemListMap up, downward;
  editor.create_elements_by_extrusion(tri, gp_Vec(0, 0, 1), 1, up, false, 0, 1e-6);
  auto firstThree = [](const KMDataMeshElem* v) {
    const std::vector<int> ids = idsOf(v);
    return std::vector<int>(ids.begin(), ids.begin() + 3);
  };
  auto id = [](const KMDataMeshNode* n) { return int(n->get_id()); };
  EXPECT_EQ(firstThree(up.begin()->second.front()), (std::vector<int>{id(t[2]), id(t[1]), id(t[0])}));
  editor.create_elements_by_extrusion(tri, gp_Vec(0, 0, -1), 1, downward, false, 0, 1e-6);
  EXPECT_EQ(firstThree(downward.begin()->second.front()), (std::vector<int>{id(t[0]), id(t[1]), id(t[2])}));
  EXPECT_EQ(soundness(dm, false), "");
}

// Far from the origin, faces extruded up or down still make forward volumes filling the
// swept space.
TEST_F(Sweep, FarFromTheOriginExtrudedVolumesAreForward) {
  for (const double offset : {0.0, 1e8, 1e9}) {
    for (const double dz : {1.0, -1.0}) {
      SCOPED_TRACE(std::to_string(offset) + (dz > 0 ? " up" : " down"));
      std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
      mesh.swap(m);
      dm = mesh->get_data_mesh();
      KMESHMeshEditor ed(mesh.get());
      TIDSortedElemSet faces = grid(3, 3, offset, offset);
      KMESHMeshEditor::TElemOfElemListMap result;
      ed.create_elements_by_extrusion(faces, gp_Vec(0, 0, dz), 1, result, false, 0, 1e-6);
      EXPECT_EQ(dm->get_volumes_count(), 9);
      EXPECT_EQ(soundness(dm, false), "");
      EXPECT_NEAR(totalSize(), 9.0, 1e-6);
      mesh.swap(m);
      dm = mesh->get_data_mesh();
    }
  }
}

// Rotation about an axis through some nodes: an edge touching the axis makes triangles, a
// quadrangle touching it a pyramid and a prism per step, both listed; all forward. A full
// revolution of a profile, merged at the seam, is one closed ring.
TEST_F(Sweep, RotationAndAClosedRevolution) {
  const gp_Ax1 z(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  const KMDataMeshNode* o = node(0, 0, 0);
  const KMDataMeshNode* p = node(1, 0, 0);
  TIDSortedElemSet edge{dm->add_edge(o, p)};
  editor.sweep_elements_by_rotation(edge, z, M_PI / 4, 2, 1e-9, false, false);
  ASSERT_EQ(editor.get_last_generated_elements().Length(), 2);
  EXPECT_EQ(editor.get_last_generated_elements()(1)->get_number_of_nodes(), 3);
  EXPECT_EQ(editor.get_last_generated_elements()(1)->get_mesh_node(0), o);

  const KMDataMeshNode* q1 = node(0, 0, 1);
  TIDSortedElemSet quad{dm->add_face(q1, node(1, 0, 1), node(1, 0, 2), node(0, 0, 2))};
  editor.sweep_elements_by_rotation(quad, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 6, 3, 1e-9,
                                    true, false);
  // q1 lies on the axis and the node above it too: two nodes unmoved, a prism per step.
  EXPECT_EQ(editor.get_last_generated_elements().Length(), 3);

  const KMDataMeshNode* onAxis = node(0, 0, 5);
  TIDSortedElemSet one{dm->add_face(onAxis, node(1, 0, 5), node(1, 0, 6), node(0.5, 0, 6))};
  editor.sweep_elements_by_rotation(one, z, M_PI / 6, 2, 1e-9, false, false);
  ASSERT_EQ(editor.get_last_generated_elements().Length(), 4);  // pyramid and prism, twice
  int pyramids = 0;
  for (int i = 1; i <= 4; ++i) pyramids += editor.get_last_generated_elements()(i)->get_number_of_nodes() == 5;
  EXPECT_EQ(pyramids, 2);
  EXPECT_EQ(soundness(dm, false), "");

  // A full revolution of a 2 x 1 profile in the xz plane, off the axis, in 12 steps.
  std::unique_ptr<KMESHMesh> ring(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
  KMESHDataMesh* rd = ring->get_data_mesh();
  KMESHMeshEditor re(ring.get());
  std::map<std::pair<int, int>, const KMDataMeshNode*> at;
  for (int i = 0; i <= 2; ++i)
    for (int k = 0; k <= 1; ++k) at[{i, k}] = rd->add_node(2 + i, 0, k);
  TIDSortedElemSet profile;
  for (int i = 0; i < 2; ++i)
    profile.insert(rd->add_face(at[{i, 0}], at[{i + 1, 0}], at[{i + 1, 1}], at[{i, 1}]));
  re.sweep_elements_by_rotation(profile, z, 2 * M_PI / 12, 12, 1e-9, false, false);
  EXPECT_EQ(rd->get_volumes_count(), 24);
  TIDSortedNodeSet all;
  KMESHMeshEditor::TListOfListOfNodes groups;
  re.look_for_coincided_nodes(all, 1e-7, groups);
  EXPECT_EQ(groups.size(), 6u);
  re.combine_nodes(groups);
  // The profile's faces are not part of the ring: drop them for the check.
  for (const KMDataMeshElem* f : profile) rd->delete_element(f);
  EXPECT_EQ(soundness(rd), "");
  EXPECT_EQ(rd->get_number_of_nodes(), 6 * 12);
}

// Quadratic faces sweep into 15- and 20-node volumes, the corners' columns holding a medium
// node at the half step; a polygon sweeps into polyhedra whose faces look out.
TEST_F(Sweep, QuadraticFacesAndPolygons) {
  const std::vector<const KMDataMeshNode*> t =
      nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}});
  TIDSortedElemSet tri{dm->add_face(t[0], t[1], t[2], t[3], t[4], t[5])};
  KMESHMeshEditor::TElemOfElemListMap result;
  editor.create_elements_by_extrusion(tri, gp_Vec(0, 0, 1), 2, result, false, 0, 1e-6);
  ASSERT_EQ(result.begin()->second.size(), 2u);
  for (const KMDataMeshElem* v : result.begin()->second) EXPECT_EQ(v->get_number_of_nodes(), 15);
  const KMDataMeshElem* first = result.begin()->second.front();
  // The vertical medium nodes of the first prism sit at half height.
  for (int i = 12; i < 15; ++i) EXPECT_NEAR(first->get_mesh_node(i)->Z(), 0.5, 1e-12);
  const std::vector<const KMDataMeshNode*> q = nodes({{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0},
                                                      {3.5, 0, 0}, {4, 0.5, 0}, {3.5, 1, 0}, {3, 0.5, 0}});
  TIDSortedElemSet quad{dm->add_face(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7])};
  editor.sweep_elements_by_rotation(quad, gp_Ax1(gp_Pnt(0, -5, 0), gp_Dir(1, 0, 0)), 0.2, 2, 1e-9, false,
                                    false);
  EXPECT_EQ(editor.get_last_generated_elements().Length(), 2);
  EXPECT_EQ(editor.get_last_generated_elements()(1)->get_number_of_nodes(), 20);
  const std::vector<const KMDataMeshNode*> p =
      nodes({{10, 0, 0}, {11, 0, 0}, {11.5, 1, 0}, {10.5, 1.5, 0}, {9.5, 1, 0}});
  TIDSortedElemSet poly{dm->add_poly_face(p)};
  KMESHMeshEditor::TElemOfElemListMap pr;
  editor.create_elements_by_extrusion(poly, gp_Vec(0, 0, 1), 2, pr, false, 0, 1e-6);
  ASSERT_EQ(pr.begin()->second.size(), 2u);
  for (const KMDataMeshElem* v : pr.begin()->second) EXPECT_EQ(v->get_number_of_faces(), 7);
  EXPECT_EQ(soundness(dm, false), "");
}

// Node reuse: a second extrusion over the first reuses its nodes; a node at exactly the
// tolerance is not reused. A zero vector or no steps make nothing.
TEST_F(Sweep, NodeReuseAndHostileInputs) {
  TIDSortedElemSet faces = grid(1, 1);
  KMESHMeshEditor::TElemOfElemListMap r1, r2;
  editor.create_elements_by_extrusion(faces, gp_Vec(0, 0, 1), 2, r1, false, 0, 1e-6);
  const int nodes = dm->get_number_of_nodes();
  editor.create_elements_by_extrusion(faces, gp_Vec(0, 0, 1), 2, r2, false,
                                      KMESHMeshEditor::EXTRUSION_FLAG_SEW, 1e-6);
  EXPECT_EQ(dm->get_number_of_nodes(), nodes);
  EXPECT_EQ(editor.get_last_generated_nodes().Length(), 0);
  NCollection_Sequence<const KMDataMeshNode*> none;
  const KMDataMeshNode* n0 = dm->look_for_node(1);
  EXPECT_EQ(editor.generate_node(n0->X() + 0.5, n0->Y(), n0->Z(), 0.6, none), n0);
  const KMDataMeshNode* fresh = editor.generate_node(n0->X() + 0.5, n0->Y(), n0->Z(), 0.5, none);
  EXPECT_NE(fresh, n0);
  dm->delete_node(fresh);

  const int volumes = dm->get_volumes_count();
  KMESHMeshEditor::TElemOfElemListMap r3;
  EXPECT_EQ(editor.create_elements_by_extrusion(faces, gp_Vec(0, 0, 0), 3, r3, true, 1, 1e-6), nullptr);
  EXPECT_EQ(editor.create_elements_by_extrusion(faces, gp_Vec(0, 0, 1), 0, r3, false, 1, 1e-6), nullptr);
  EXPECT_EQ(dm->get_volumes_count(), volumes);
  EXPECT_EQ(dm->get_number_of_nodes(), nodes);
}

// A negative tolerance, or NaN, is no distance from the axis: a square 0.25 off the axis
// turns into hexahedra, and a square with a side on the axis into prisms, as at 0. The
// tolerance was squared: at -0.5 the nodes 0.25 off the axis stayed put (prisms filling the
// ring to the axis), at -1e300 nothing was made, and at NaN the nodes on the axis were turned
// too, into hexahedra of size -2.83 in all.
TEST_F(Sweep, NegativeToleranceKeepsOnlyTheAxisNodes) {
  for (double tolerance : {-0.5, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(tolerance);
    for (double x0 : {0.25, 0.0}) {
      freshMesh();
      KMESHMeshEditor ed(mesh.get());
      const std::vector<const KMDataMeshNode*> n = nodes({{x0, 0, 0}, {x0 + 1, 0, 0}, {x0 + 1, 0, 1}, {x0, 0, 1}});
      TIDSortedElemSet square{dm->add_face(n[0], n[1], n[2], n[3])};
      ed.sweep_elements_by_rotation(square, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 4, 8, tolerance,
                                    false, false);
      std::map<int, int> byCorners;
      for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) ++byCorners[v->get_number_of_nodes()];
      EXPECT_EQ(byCorners, (std::map<int, int>{{x0 > 0 ? 8 : 6, 8}})) << "x0 " << x0;
      // Eight wedges of 45 degrees of the ring x0 < r < x0 + 1, chords in place of arcs.
      const double r1 = x0, r2 = x0 + 1;
      EXPECT_NEAR(totalSize(), 8 * 0.5 * std::sin(M_PI / 4) * (r2 * r2 - r1 * r1), 1e-12) << "x0 " << x0;
      EXPECT_EQ(dm->get_number_of_nodes(), x0 > 0 ? 4 + 8 * 4 : 4 + 8 * 2) << "x0 " << x0;
    }
  }
}

// A rotation step of no number, or of whole turns (0 among them), would bring every node back
// onto itself: nothing is made, as for an extrusion step of 0, where each step made a layer of
// flat hexahedra on coincident nodes (size 0, or NaN). A tiny step still sweeps.
TEST_F(Sweep, RotationByWholeTurnsMakesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (double angle : {0.0, -0.0, 2 * M_PI, -4 * M_PI, 6 * M_PI, 20 * M_PI, nan, inf, 1e-9}) {
    SCOPED_TRACE(angle);
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    const std::vector<const KMDataMeshNode*> n = nodes({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
    TIDSortedElemSet square{dm->add_face(n[0], n[1], n[2], n[3])};
    const KMESHMeshEditor::PGroupIDs groups =
        ed.sweep_elements_by_rotation(square, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), angle, 2, 1e-9, true, true);
    if (angle == 1e-9) {
      EXPECT_EQ(dm->get_volumes_count(), 2);
      EXPECT_NEAR(totalSize(), 2 * 0.5 * std::sin(1e-9) * 3, 1e-20);
      continue;
    }
    EXPECT_EQ(groups, nullptr);
    EXPECT_EQ(dm->get_number_of_nodes(), 4);
    EXPECT_EQ(dm->get_num_elements(), 1);
    EXPECT_EQ(ed.get_last_generated_elements().Length(), 0);
  }
}

// An axis at no place or in no direction, and an extrusion direction of no number (gp_Dir
// takes NaN without a word): nothing is made and the mesh stays as it was, where every node
// made stood at no place (NaN) and the volumes on them had no size.
TEST_F(Sweep, AxesAndDirectionsOfNoNumberMakeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    gp_Pnt at;
    gp_Dir dir;  // of the axis, or of the extrusion when `extrude`
    bool extrude;
  };
  const std::vector<Case> cases = {{"axis direction NaN", gp_Pnt(0, 0, 0), gp_Dir(nan, 0, 1), false},
                                   {"axis location NaN", gp_Pnt(nan, 0, 0), gp_Dir(0, 0, 1), false},
                                   {"axis location infinite", gp_Pnt(0, inf, 0), gp_Dir(0, 0, 1), false},
                                   {"extrusion direction NaN", gp_Pnt(), gp_Dir(0, nan, 1), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    const std::vector<const KMDataMeshNode*> n = nodes({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
    TIDSortedElemSet square{dm->add_face(n[0], n[1], n[2], n[3])};
    KMESHMeshEditor::PGroupIDs groups;
    if (c.extrude) {
      KMESHMeshEditor::ExtrusParam param;
      param.direction = c.dir;
      param.steps = new TColStd_HSequenceOfReal;
      param.steps->Append(1.0);
      KMESHMeshEditor::TElemOfElemListMap result;
      groups = ed.create_elements_by_extrusion(square, param, result, true, KMESHMeshEditor::EXTRUSION_FLAG_BOUNDARY, 1e-6);
    } else {
      groups = ed.sweep_elements_by_rotation(square, gp_Ax1(c.at, c.dir), 0.5, 2, 1e-9, true, true);
    }
    EXPECT_EQ(groups, nullptr);
    EXPECT_EQ(dm->get_number_of_nodes(), 4);
    EXPECT_EQ(dm->get_num_elements(), 1);
    EXPECT_EQ(ed.get_last_generated_nodes().Length(), 0);
  }
}

// Step lists that would fold the extrusion back onto itself or flatten a layer: a step of
// length 0, a step against the others, a step that is not a number. Each makes nothing and
// leaves the mesh as it was; steps all against the direction extrude backwards, forward.
TEST_F(Sweep, StepListsThatFoldOrFlattenMakeNothing) {
  TIDSortedElemSet faces = grid(2, 1);
  const int nodes = dm->get_number_of_nodes(), elementsBefore = int(elements(dm, KMDataElem_All).size());
  const std::vector<std::vector<double>> refused = {{1, 0}, {0}, {1, -2}, {-1, 1}, {1, std::nan("")},
                                                    {std::numeric_limits<double>::infinity()}};
  for (const std::vector<double>& steps : refused) {
    SCOPED_TRACE(steps.size());
    KMESHMeshEditor::ExtrusParam param;
    param.direction = gp_Dir(0, 0, 1);
    param.steps = new TColStd_HSequenceOfReal;
    for (double s : steps) param.steps->Append(s);
    KMESHMeshEditor::TElemOfElemListMap result;
    EXPECT_EQ(editor.create_elements_by_extrusion(faces, param, result, true,
                                                  KMESHMeshEditor::EXTRUSION_FLAG_BOUNDARY, 1e-6),
              nullptr);
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(dm->get_number_of_nodes(), nodes);
    EXPECT_EQ(int(elements(dm, KMDataElem_All).size()), elementsBefore);
    EXPECT_EQ(editor.get_last_generated_elements().Length(), 0);
  }
  KMESHMeshEditor::ExtrusParam down;
  down.direction = gp_Dir(0, 0, 1);
  down.steps = new TColStd_HSequenceOfReal;
  down.steps->Append(-0.5);
  down.steps->Append(-1.5);
  KMESHMeshEditor::TElemOfElemListMap result;
  editor.create_elements_by_extrusion(faces, down, result, false, 0, 1e-6);
  EXPECT_EQ(dm->get_volumes_count(), 4);
  EXPECT_NEAR(totalSize(), 2.0 * 2.0, 1e-12);
  EXPECT_EQ(soundness(dm, false), "");
}

// Quadratic faces swept with side elements: forward 20-node hexahedra and a covered skin of
// quadratic faces, the medium nodes shared.
TEST_F(Sweep, QuadraticExtrusionWithSideElements) {
  std::map<std::pair<int, int>, const KMDataMeshNode*> at;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 2; ++j)
      if ((i % 2 == 0) || (j % 2 == 0)) at[{i, j}] = node(0.5 * i, 0.5 * j, 0);
  TIDSortedElemSet faces;
  for (int i = 0; i < 4; i += 2)
    faces.insert(dm->add_face(at[{i, 0}], at[{i + 2, 0}], at[{i + 2, 2}], at[{i, 2}], at[{i + 1, 0}],
                              at[{i + 2, 1}], at[{i + 1, 2}], at[{i, 1}]));
  KMESHMeshEditor::TElemOfElemListMap result;
  editor.create_elements_by_extrusion(faces, gp_Vec(0, 0, 1), 2, result, false,
                                      KMESHMeshEditor::EXTRUSION_FLAG_BOUNDARY, 1e-6);
  EXPECT_EQ(dm->get_volumes_count(), 4);
  for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) EXPECT_EQ(v->get_number_of_nodes(), 20);
  EXPECT_EQ(soundness(dm), "");
  EXPECT_EQ(skinCovered(), "");
  // 13 corner and medium nodes per level on 3 levels, and 6 vertical medium nodes per layer.
  EXPECT_EQ(dm->get_number_of_nodes(), 13 * 3 + 6 * 2);
}

// Side elements sweep every node that lies in one face of the set (a corner of the patch) into
// one edge per step, whatever identifiers the nodes share with the faces: nodes and faces are
// numbered apart, so the first nodes of a mesh have the identifiers of its first faces. The
// edges go into the sweep's group of the corners' node group.
TEST_F(Sweep, EveryCornerNodeSweepsIntoEdges) {
  struct Case {
    const char* name;
    int nx, ny;
    bool rotate;
  };
  const Case cases[] = {{"one quadrangle extruded", 1, 1, false},
                        {"a 2 x 2 patch extruded", 2, 2, false},
                        {"one quadrangle rotated", 1, 1, true},
                        {"a 2 x 1 patch rotated", 2, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<KMESHMesh> own(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    mesh.swap(own);
    dm = mesh->get_data_mesh();
    KMESHMeshEditor ed(mesh.get());
    // The patch lies off the rotation axis (the y axis through x = -1).
    const TIDSortedElemSet faces = grid(c.nx, c.ny);
    std::vector<const KMDataMeshNode*> corners;
    for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();) {
      const KMDataMeshNode* n = it->next();
      if (n->get_inverse_elem_count(KMDataElem_Face) == 1) corners.push_back(n);
    }
    ASSERT_EQ(corners.size(), 4u);
    ASSERT_EQ(corners.front()->get_id(), (*faces.begin())->get_id());  // the ids do meet
    group("Corners", KMDataElem_Node, {corners.begin(), corners.end()});
    const int steps = 2;
    gp_Trsf step;
    TIDSortedElemSet set = faces;
    if (c.rotate) {
      const gp_Ax1 axis(gp_Pnt(-1, 0, 0), gp_Dir(0, 1, 0));
      step.SetRotation(axis, M_PI / 6);
      ed.sweep_elements_by_rotation(set, axis, M_PI / 6, steps, 1e-9, true, true);
    } else {
      step.SetTranslation(gp_Vec(0, 0, 0.5));
      KMESHMeshEditor::TElemOfElemListMap result;
      ed.create_elements_by_extrusion(set, gp_Vec(0, 0, 0.5), steps, result, true,
                                      KMESHMeshEditor::EXTRUSION_FLAG_BOUNDARY, 1e-6);
    }
    EXPECT_EQ(soundness(dm), "");
    const std::string sweptName = std::string("Corners_") + (c.rotate ? "rotated" : "extruded");
    KMESHGroup* swept = groupNamed(sweptName);
    ASSERT_NE(swept, nullptr) << sweptName;
    auto nodeAt = [&](const gp_XYZ& p) -> const KMDataMeshNode* {
      for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();) {
        const KMDataMeshNode* n = it->next();
        if ((gp_XYZ(n->X(), n->Y(), n->Z()) - p).Modulus() < 1e-9) return n;
      }
      return nullptr;
    };
    for (const KMDataMeshNode* corner : corners) {
      gp_XYZ p(corner->X(), corner->Y(), corner->Z());
      const KMDataMeshNode* from = corner;
      for (int k = 0; k < steps; ++k) {
        step.Transforms(p);
        const KMDataMeshNode* to = nodeAt(p);
        ASSERT_NE(to, nullptr);
        const KMDataMeshElem* edge = KMDataMeshHub::look_for_edge(from, to);
        EXPECT_NE(edge, nullptr) << "no edge of step " << k << " above node " << corner->get_id();
        if (edge) {
          EXPECT_TRUE(swept->get_group_database()->contain_elem(edge)) << "node " << corner->get_id();
        }
        from = to;
      }
    }
    mesh.swap(own);
    dm = mesh->get_data_mesh();
  }
}

// A profile in the xz plane turned about z in eight steps of 45 degrees: a square with a side
// on the axis (prisms), one beside it (hexahedra), a quadrangle with one corner on the axis (a
// pyramid and a prism per step), a triangle with a side on the axis (tetrahedra) and one with a
// corner on it (pyramids). Each step fills what the turned profile sweeps between its two
// planes, every slice at height z the trapezoid of area sin(45) (r1^2 - r0^2) / 2: in all
// 8 sin(45) (1 + 3 + 11/12 + 1/3 + 2/3) / 2, in forward volumes on the nodes of both planes,
// whatever the sense of the turn and whichever corner each face starts at.
TEST_F(Sweep, RotationFillsTheSweptSpace) {
  for (int start = 0; start < 4; ++start)
    for (double sense : {1.0, -1.0}) {
      SCOPED_TRACE(std::to_string(start) + (sense > 0 ? " +z" : " -z"));
      freshMesh();
      KMESHMeshEditor ed(mesh.get());
      auto face = [&](std::vector<P> corners) {
        const std::size_t k = corners.size();
        std::rotate(corners.begin(), corners.begin() + long(std::size_t(start) % k), corners.end());
        const std::vector<const KMDataMeshNode*> n = nodes(corners);
        return k == 3 ? dm->add_face(n[0], n[1], n[2]) : dm->add_face(n[0], n[1], n[2], n[3]);
      };
      TIDSortedElemSet profile{face({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}),
                               face({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}}),
                               face({{0, 0, 2}, {1, 0, 2}, {1, 0, 3}, {0.5, 0, 3}}),
                               face({{0, 0, 4}, {1, 0, 4}, {0, 0, 5}}), face({{0, 0, 6}, {1, 0, 6}, {1, 0, 7}})};
      const int before = dm->get_number_of_nodes();
      ed.sweep_elements_by_rotation(profile, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, sense)), M_PI / 4, 8, 1e-9,
                                    false, false);
      std::map<int, int> byCorners;
      KMDataCellUtility tool;
      for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) {
        ++byCorners[v->get_number_of_nodes()];
        ASSERT_TRUE(tool.set_cell(v, true));
        EXPECT_GT(tool.get_volume_size(), 0.0) << v->get_id();
      }
      EXPECT_EQ(byCorners, (std::map<int, int>{{4, 8}, {5, 16}, {6, 16}, {8, 8}}));
      EXPECT_NEAR(totalSize(), 8 * std::sin(M_PI / 4) * (1 + 3 + 11.0 / 12 + 1.0 / 3 + 2.0 / 3) / 2, 1e-12);
      // The nodes on the axis stay: 6 of the profile's 18 (each face has nodes of its own).
      EXPECT_EQ(dm->get_number_of_nodes(), before + 8 * 12);
      for (const KMDataMeshElem* x : profile) dm->delete_element(x);
      EXPECT_EQ(soundness(dm, false), "");
    }
}

// Quadratic triangles and quadrangles, either way round, extruded up and down and turned
// either way: every volume is forward, fills the swept space, and its medium nodes are those
// of its links (at their middle for an extrusion).
TEST_F(Sweep, QuadraticFacesSweepIntoForwardVolumes) {
  for (const bool quad : {false, true})
    for (const bool flipped : {false, true})
      for (const int how : {0, 1, 2, 3}) {
        const char* hows[] = {"extruded up", "extruded down", "turned forth", "turned back"};
        SCOPED_TRACE(std::string(quad ? "quadrangle" : "triangle") + (flipped ? " flipped " : " ") + hows[how]);
        freshMesh();
        KMESHMeshEditor ed(mesh.get());
        std::vector<P> c = quad ? std::vector<P>{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}
                                : std::vector<P>{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}};
        if (flipped) std::reverse(c.begin(), c.end());
        const KMDataMeshElem* f = quadraticFace(c);
        ASSERT_NE(f, nullptr);
        TIDSortedElemSet set{f};
        KMESHMeshEditor::TElemOfElemListMap result;
        const double area = quad ? 1.0 : 0.5;
        if (how < 2) {
          ed.create_elements_by_extrusion(set, gp_Vec(0, 0, how == 0 ? 0.5 : -0.5), 2, result, false, 0, 1e-6);
        } else {
          // About the y axis: the face at radius 1 to 2 from it, a quarter turn in two steps.
          ed.sweep_elements_by_rotation(set, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)),
                                        (how == 2 ? 1 : -1) * M_PI / 4, 2, 1e-9, false, false);
        }
        const std::vector<const KMDataMeshElem*> vols = elements(dm, KMDataElem_Volume);
        ASSERT_EQ(vols.size(), 2u);
        double total = 0;
        KMDataCellUtility tool;
        for (const KMDataMeshElem* v : vols) {
          ASSERT_EQ(v->get_number_of_nodes(), quad ? 20 : 15);
          ASSERT_TRUE(tool.set_cell(v, true));
          EXPECT_TRUE(tool.is_forward()) << v->get_id();
          EXPECT_GT(tool.get_volume_size(), 0) << v->get_id();
          total += tool.get_volume_size();
          if (how < 2)
            for (int k = 0; k < tool.get_number_of_faces(); ++k) {
              const KMDataMeshNode** fn = tool.get_nodes_of_face(k);
              const int count = tool.get_facenodes_count(k);
              for (int j = 0; j < count; j += 2) {
                const KMDataMeshNode *a = fn[j], *m = fn[j + 1], *b = fn[(j + 2) % count];
                EXPECT_NEAR(m->X(), (a->X() + b->X()) / 2, 1e-12);
                EXPECT_NEAR(m->Y(), (a->Y() + b->Y()) / 2, 1e-12);
                EXPECT_NEAR(m->Z(), (a->Z() + b->Z()) / 2, 1e-12);
              }
            }
        }
        if (how < 2) {
          EXPECT_NEAR(total, area, 1e-12);
        } else {
          // A quarter of the solid of revolution, V = (pi / 2) * area * centroid radius, taken
          // by straight pieces through the medium nodes: a little less (2.5 % here).
          const double centroid = quad ? 1.5 : 4.0 / 3.0;
          const double exact = M_PI / 2 * area * centroid;
          EXPECT_LT(total, exact);
          EXPECT_GT(total, 0.97 * exact);
        }
        EXPECT_EQ(soundness(dm, false), "");
      }
}

// Quadratic faces that touch the axis, turned about it, fill what they sweep as linear ones
// do: a quadrangle with a side on the axis makes 15-node pentahedra, a triangle with a side on
// it 10-node tetrahedra, one with a corner on it 13-node pyramids, a quadrangle with a corner
// on it a 13-node pyramid and a 15-node pentahedron that share the medium node of the diagonal
// between them, each forward and of the
// size of the solid of revolution (a little less, more than linear faces give), whichever corner
// comes first, either way round and turned either way; every node made is used.
TEST_F(Sweep, QuadraticFacesTouchingTheAxisFillWhatTheySweep) {
  for (int start = 0; start < 4; ++start)
    for (const bool flipped : {false, true})
      for (const double sense : {1.0, -1.0}) {
        SCOPED_TRACE(testing::Message() << "start " << start << (flipped ? " flipped" : "") << " sense " << sense);
        freshMesh();
        KMESHMeshEditor ed(mesh.get());
        auto face = [&](std::vector<P> corners) {
          if (flipped) std::reverse(corners.begin(), corners.end());
          std::rotate(corners.begin(), corners.begin() + long(std::size_t(start) % corners.size()), corners.end());
          return quadraticFace(corners);
        };
        TIDSortedElemSet profile{face({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}),
                                 face({{0, 0, 4}, {1, 0, 4}, {0, 0, 5}}), face({{0, 0, 6}, {1, 0, 6}, {1, 0, 7}}),
                                 face({{0, 0, 8}, {1, 0, 8.5}, {1, 0, 9.5}, {0.5, 0, 9}})};
        const int before = dm->get_number_of_nodes();
        ed.sweep_elements_by_rotation(profile, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, sense)), M_PI / 4, 4, 1e-9,
                                      false, false);
        std::map<int, int> byNodes;
        KMDataCellUtility tool;
        for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) {
          ++byNodes[v->get_number_of_nodes()];
          ASSERT_TRUE(tool.set_cell(v, true));
          EXPECT_TRUE(tool.is_forward()) << v->get_id();
          EXPECT_GT(tool.get_volume_size(), 0.0) << v->get_id();
          // Each medium node between the ends of its edge, as far from either: at the middle of
          // a straight edge, half way round an arc.
          for (int k = 0; k < tool.get_number_of_faces(); ++k) {
            const KMDataMeshNode** fn = tool.get_nodes_of_face(k);
            const int count = tool.get_facenodes_count(k);
            for (int j = 0; j < count; j += 2) {
              const gp_XYZ a = xyz(fn[j]), m = xyz(fn[j + 1]), b = xyz(fn[(j + 2) % count]);
              EXPECT_NEAR((m - a).Modulus(), (m - b).Modulus(), 1e-12) << v->get_id();
              EXPECT_LT((m - a).Modulus(), (b - a).Modulus()) << v->get_id();
            }
          }
        }
        EXPECT_EQ(byNodes, (std::map<int, int>{{10, 4}, {13, 8}, {15, 8}}));
        // Half a turn of areas 1, 1/2, 1/2 and 5/8 at centroid radii 1/2, 1/3, 2/3 and 19/30:
        // less, but more than the chords of the steps alone sweep (linear faces, 4 sin 45 deg).
        const double moment = 0.5 + 0.5 / 3 + 0.5 * 2 / 3 + 0.625 * 19 / 30;
        EXPECT_LT(totalSize(), M_PI * moment);
        EXPECT_GT(totalSize(), 4 * std::sin(M_PI / 4) * moment + 0.1);
        // Per step, two nodes for each corner off the axis and one for each medium node, and the
        // diagonal's medium node at the end of the step (and one at the start of the first).
        EXPECT_EQ(dm->get_number_of_nodes(),
                  before + 4 * ((2 * 2 + 3) + (2 + 2) + (2 * 2 + 3) + (2 * 3 + 4 + 1)) + 1);
        for (const KMDataMeshElem* x : profile) dm->delete_element(x);
        EXPECT_EQ(soundness(dm, false), "");
      }
}

// A profile touching the axis turned with side elements, linear and quadratic, whichever
// corner comes first and either way round: every outer facet of what it sweeps has its face,
// the end of a quadrangle with one corner on the axis too, which ends on two triangles (one
// of its pyramid, one of its pentahedron), and every face made bounds one volume, looking out
// of it (none between the steps' volumes, none over the profile's faces).
TEST_F(Sweep, SideElementsOfAProfileTouchingTheAxisCoverItsSkin) {
  for (int start = 0; start < 4; ++start)
    for (const bool flipped : {false, true})
      for (const bool quadratic : {false, true}) {
        SCOPED_TRACE(testing::Message() << "start " << start << (flipped ? " flipped" : "")
                                        << (quadratic ? " quadratic" : " linear"));
        freshMesh();
        KMESHMeshEditor ed(mesh.get());
        auto face = [&](std::vector<P> corners) -> const KMDataMeshElem* {
          if (flipped) std::reverse(corners.begin(), corners.end());
          std::rotate(corners.begin(), corners.begin() + long(std::size_t(start) % corners.size()), corners.end());
          if (quadratic) return quadraticFace(corners);
          const std::vector<const KMDataMeshNode*> n = nodes(corners);
          return corners.size() == 3 ? dm->add_face(n[0], n[1], n[2]) : dm->add_face(n[0], n[1], n[2], n[3]);
        };
        TIDSortedElemSet profile{face({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}),
                                 face({{0, 0, 4}, {1, 0, 4}, {0, 0, 5}}), face({{0, 0, 6}, {1, 0, 6}, {1, 0, 7}}),
                                 face({{0, 0, 8}, {1, 0, 8.5}, {1, 0, 9.5}, {0.5, 0, 9}})};
        ed.sweep_elements_by_rotation(profile, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 4, 3, 1e-9, false,
                                      true);
        EXPECT_EQ(elements(dm, KMDataElem_Volume).size(), 3u * 5);
        EXPECT_EQ(soundness(dm, false), "");
        // The profile's faces stand where the sweep starts (the quadrangle with one corner on
        // the axis over two facets there): those aside, every outer facet has a face on its
        // nodes.
        std::vector<std::set<const KMDataMeshNode*>> start;
        for (const KMDataMeshElem* x : profile) {
          const std::vector<const KMDataMeshNode*> n = nodesOf(x);
          start.emplace_back(n.begin(), n.end());
        }
        EXPECT_EQ(skinCovered(start), "");
        // Each face made looks out of the volume it bounds: away from the volume's centre.
        for (int i = 1; i <= ed.get_last_generated_elements().Length(); ++i) {
          const KMDataMeshElem* f = ed.get_last_generated_elements()(i);
          if (f->get_element_type() != KMDataElem_Face) continue;
          std::set<const KMDataMeshNode*> fn;
          for (const KMDataMeshNode* x : nodesOf(f)) fn.insert(x);
          gp_XYZ normal, fc(0, 0, 0);
          ASSERT_TRUE(KMESHMeshSchemes::get_face_normal(f, normal, false));
          for (const KMDataMeshNode* x : fn) fc += xyz(x) / double(fn.size());
          int bounded = 0;
          for (KMDataElemIteratorPtr it = f->get_mesh_node(0)->get_inverse_elem_iter(KMDataElem_Volume); it->more();) {
            const KMDataMeshElem* v = it->next();
            const std::vector<const KMDataMeshNode*> vn = nodesOf(v);
            if (!std::all_of(fn.begin(), fn.end(), [&](const KMDataMeshNode* x) {
                  return std::find(vn.begin(), vn.end(), x) != vn.end();
                }))
              continue;
            gp_XYZ vc(0, 0, 0);
            for (const KMDataMeshNode* x : vn) vc += xyz(x) / double(vn.size());
            EXPECT_GT(normal * (fc - vc), 0.0) << "face " << f->get_id() << " of " << f->get_number_of_nodes() << " nodes";
            ++bounded;
          }
          EXPECT_EQ(bounded, 1) << "face " << f->get_id();
        }
      }
}

// Elements that make nothing when turned (a quadratic edge across the axis, its medium node on
// it; a quadrangle with three nodes on it) leave no node behind: the mesh, the list of
// generated nodes and the groups of the sweep hold none of the nodes turned for them.
TEST_F(Sweep, ElementsThatMakeNothingLeaveNoTurnedNodes) {
  for (const bool quadratic : {false, true}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    const KMDataMeshElem* f = nullptr;
    if (quadratic) {
      const std::vector<const KMDataMeshNode*> n = nodes({{1, 0, 0}, {-1, 0, 0}, {0, 0, 0}});
      f = dm->add_edge(n[0], n[1], n[2]);
    } else {
      const std::vector<const KMDataMeshNode*> n = nodes({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 1}});
      f = dm->add_face(n[0], n[1], n[2], n[3]);
    }
    ASSERT_NE(f, nullptr);
    const int before = dm->get_number_of_nodes();
    TIDSortedElemSet set{f};
    KMESHMeshEditor::PGroupIDs groups =
        ed.sweep_elements_by_rotation(set, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 4, 2, 1e-9, true, false);
    EXPECT_TRUE(elements(dm, KMDataElem_Volume).empty());
    EXPECT_TRUE(elements(dm, KMDataElem_Face).size() == (quadratic ? 0u : 1u));
    EXPECT_EQ(dm->get_number_of_nodes(), before);
    EXPECT_EQ(ed.get_last_generated_nodes().Length(), 0);
    for (KMESHGroupIteratorPtr it = mesh->get_mesh_groups(); it->more();) {
      KMESHGroup* g = it->next();
      EXPECT_EQ(g->get_group_database()->get_size(), 0) << g->get_name();
    }
    EXPECT_EQ(soundness(dm, false), "");
  }
}

// Groups of a sweep with side elements, of faces, of their border edges and of the nodes:
// every group made holds elements of its own kind only, and the volumes swept from the faces
// of a group are in its swept group.
TEST_F(Sweep, SweptGroupsHoldTheirOwnKind) {
  for (const bool rotate : {false, true}) {
    SCOPED_TRACE(rotate ? "rotated" : "extruded");
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    const TIDSortedElemSet faces = grid(2, 1);
    std::vector<const KMDataMeshElem*> border, allNodes;
    for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();) allNodes.push_back(it->next());
    border.push_back(dm->add_edge(static_cast<const KMDataMeshNode*>(allNodes[0]), static_cast<const KMDataMeshNode*>(allNodes[2])));
    group("Plate", KMDataElem_Face, {faces.begin(), faces.end()});
    group("Rim", KMDataElem_Edge, border);
    group("Points", KMDataElem_Node, allNodes);
    TIDSortedElemSet set = faces;
    set.insert(border.begin(), border.end());
    if (rotate) {
      ed.sweep_elements_by_rotation(set, gp_Ax1(gp_Pnt(-1, 0, 0), gp_Dir(0, 1, 0)), M_PI / 6, 2, 1e-9, true, true);
    } else {
      KMESHMeshEditor::TElemOfElemListMap result;
      ed.create_elements_by_extrusion(set, gp_Vec(0, 0, 0.5), 2, result, true,
                                      KMESHMeshEditor::EXTRUSION_FLAG_BOUNDARY, 1e-6);
    }
    EXPECT_EQ(soundness(dm, false), "");
    int made = 0;
    for (KMESHGroupIteratorPtr it = mesh->get_mesh_groups(); it->more();) {
      KMESHGroup* g = it->next();
      KMESHDataGroupBase* d = g->get_group_database();
      for (KMDataElemIteratorPtr e = d->get_elements(); e->more();)
        EXPECT_EQ(e->next()->get_element_type(), d->get_type()) << g->get_name();
      ++made;
    }
    EXPECT_GT(made, 3);
    KMESHGroup* plate = groupNamed(std::string("Plate_") + (rotate ? "rotated" : "extruded"));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->get_group_database()->get_type(), KMDataElem_Volume);
    EXPECT_EQ(plate->get_group_database()->get_size(), 4);
  }
}
