// Conversion to and from quadratic elements on a gmsh mesh of an annulus: ids, groups and
// sub-meshes survive, medium nodes are shared and lie on the cylinders, gmsh finds every
// converted element valid, and converting back restores the mesh.

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "../../tests/MeshVaultFixtures.h"
#include "../../tests/ProcessRunner.h"
#include "DriverGmshDataWriteMesh.h"
#include "EditorTestSupport.h"
#include "KMDataPlacement.h"
#include "KMESHDataSubmesh.h"
#include "KMESHSubmesh.h"
#include "PythonPeer.h"

using namespace EditorTest;

namespace {

// One folder for each test: ctest runs the tests of this file at the same time, and their
// scripts and outputs share names.
std::string scratch(const std::string& name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string base = std::string(KORVAN_TEST_SCRATCH) + "/editor-quadratic";
  const std::string dir = base + "/" + (info ? info->name() : "shared");
  ::mkdir(KORVAN_TEST_SCRATCH, 0755);
  ::mkdir(base.c_str(), 0755);
  ::mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

bool python(const std::string& script, const std::vector<std::string>& args, const std::string& tag) {
  std::vector<std::string> argv = {KORVAN_PYTHON3, script};
  argv.insert(argv.end(), args.begin(), args.end());
  const MeshVaultTest::RunResult r = MeshVaultTest::runProcess(
      argv, {"OMP_NUM_THREADS=1"}, scratch(tag + ".out"), scratch(tag + ".err"), 120);
  return r.finished && r.exitCode == 0;
}

struct Quadratic : EditorMeshFixture {
  // The tetrahedra of gmsh's mesh of the annulus 1 < r < 2, 0 < z < 1, under gmsh's ids, in the
  // data mesh's orientation. With `onShape`, the mesh's shape is the same annulus made here,
  // and every node is bound to the vertex, edge or face it lies on (with its parameters), or
  // else to the solid, as a mesher leaves them; the tetrahedra are in the solid's sub-mesh.
  bool annulus(bool onShape = false) {
    const std::string script = scratch("annulus.py"), out = scratch("annulus.txt");
    std::ofstream(script) << "import sys, gmsh\n"
                             "gmsh.initialize()\ngmsh.option.setNumber('General.Terminal', 0)\n"
                             "o = gmsh.model.occ\n"
                             "a = o.addCylinder(0, 0, 0, 0, 0, 1, 2); b = o.addCylinder(0, 0, 0, 0, 0, 1, 1)\n"
                             "o.cut([(3, a)], [(3, b)]); o.synchronize()\n"
                             "gmsh.option.setNumber('Mesh.MeshSizeMax', 0.45)\n"
                             "gmsh.model.mesh.generate(3)\n"
                             "f = open(sys.argv[1], 'w')\n"
                             "t, c, _ = gmsh.model.mesh.getNodes()\n"
                             "for i, n in enumerate(t): f.write('n %d %.17g %.17g %.17g\\n' % (n, c[3*i], c[3*i+1], c[3*i+2]))\n"
                             "e, en = gmsh.model.mesh.getElementsByType(4)\n"
                             "for i, x in enumerate(e): f.write('t %d %d %d %d %d\\n' % ((x,) + tuple(en[4*i:4*i+4])))\n"
                             "gmsh.finalize()\n";
    if (!python(script, {out}, "annulus")) return false;
    TopoDS_Shape shape;
    int solid = 0;
    if (onShape) {
      BRepAlgoAPI_Cut cut(BRepPrimAPI_MakeCylinder(2, 1).Shape(), BRepPrimAPI_MakeCylinder(1, 1).Shape());
      if (!cut.IsDone()) return false;
      shape = cut.Shape();
      mesh->set_mesh_shape(shape);
      TopTools_IndexedMapOfShape solids;
      TopExp::MapShapes(shape, TopAbs_SOLID, solids);
      if (solids.Extent() != 1) return false;
      solid = dm->get_index_by_shape(solids(1));
    }
    std::ifstream in(out);
    std::string kind;
    int tets = 0;
    while (in >> kind) {
      if (kind == "n") {
        int id;
        double x, y, z;
        in >> id >> x >> y >> z;
        const KMDataMeshNode* n = dm->add_node_and_id(x, y, z, id);
        if (onShape) bindToShape(dm, n, shape);
      } else {
        int id, a, b, c, d;
        in >> id >> a >> b >> c >> d;
        // gmsh's tetrahedra are right-handed: the data mesh's forward order swaps two corners.
        const KMDataMeshElem* t = dm->add_volume_and_id(a, c, b, d, ++tets);
        if (onShape && t) dm->set_elem_to_shape(t, solid);
      }
    }
    return tets > 50;
  }
  // gmsh's judgement of the volumes: the smallest ratio of smallest to largest Jacobian
  // determinant of an element, at its nodes and centre by getJacobians, and the smallest
  // minJ/maxJ of Plugin(AnalyseMeshQuality). Negative values below -1 tell a failed run.
  std::pair<double, double> gmshMinJacobianRatios() {
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) const_cast<KMDataMeshElem*>(v)->setPrimary(true);
    DriverGmshDataWriteMesh writer;
    writer.set_file_name(scratch("converted.msh"));
    writer.set_mesh(dm);
    if (writer.Execute(false) != TRANSFER_OK) return {-2, -2};
    const std::string script = scratch("quality.py"), out = scratch("quality.txt");
    std::ofstream(script) << "import sys, gmsh\n"
                             "gmsh.initialize()\ngmsh.option.setNumber('General.Terminal', 0)\n"
                             "gmsh.open(sys.argv[1])\n"
                             "worst = 1e300\n"
                             "for t in gmsh.model.mesh.getElementTypes(3):\n"
                             "    name, dim, order, nn, loc, nprim = gmsh.model.mesh.getElementProperties(t)\n"
                             "    pts = list(loc) + [0.25, 0.25, 0.25]\n"
                             "    tags, _ = gmsh.model.mesh.getElementsByType(t)\n"
                             "    j, d, x = gmsh.model.mesh.getJacobians(t, pts)\n"
                             "    k = len(pts) // 3\n"
                             "    for e in range(len(tags)):\n"
                             "        s = d[e*k:(e+1)*k]\n"
                             "        worst = min(worst, min(s) / max(s) if max(s) > 0 else -1)\n"
                             "name = 'AnalyseMeshQuality'\n"
                             "gmsh.plugin.setNumber(name, 'JacobianDeterminant', 1)\n"
                             "gmsh.plugin.setNumber(name, 'CreateView', 1)\n"
                             "gmsh.plugin.setNumber(name, 'DimensionOfElements', 3)\n"
                             "gmsh.plugin.run(name)\n"
                             "plugin = -5\n"
                             "for tag in gmsh.view.getTags():\n"
                             "    view = gmsh.option.getString('View[%d].Name' % gmsh.view.getIndex(tag))\n"
                             "    if 'minJ/maxJ' in view:\n"
                             "        _, tags, data, _, _ = gmsh.view.getModelData(tag, 0)\n"
                             "        plugin = min(float(d[0]) for d in data)\n"
                             "open(sys.argv[2], 'w').write('%.17g %.17g\\n' % (worst, plugin))\n"
                             "gmsh.finalize()\n";
    if (!python(script, {scratch("converted.msh"), out}, "quality")) return {-3, -3};
    std::pair<double, double> worst(-4, -4);
    std::ifstream(out) >> worst.first >> worst.second;
    return worst;
  }

  // The annulus to quadratic and back. `curved`: the mesh lies on its shape and the medium
  // nodes go onto the geometry (force3d off); else no shape and straight medium nodes.
  void roundTrip(bool curved) {
    ASSERT_TRUE(annulus(curved));
    ASSERT_EQ(soundness(dm), "");
    const int nodes = dm->get_number_of_nodes(), volumes = dm->get_volumes_count();
    std::set<int> nodeIds;
    for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();) nodeIds.insert(int(it->next()->get_id()));
    std::vector<const KMDataMeshElem*> some;
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume))
      if (v->get_id() % 3 == 0) some.push_back(v);
    KMESHDataGroup* g = group("Some", KMDataElem_Volume, some);
    const int inGroup = g->get_size();
    const int solid = curved ? dm->get_index_by_shape(TopExp_Explorer(mesh->get_shape_of_mesh(), TopAbs_SOLID).Current()) : 0;

    editor.ConvertToQuadratic(!curved, false);
    EXPECT_EQ(dm->get_volumes_count(), volumes);
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) {
      EXPECT_EQ(v->get_number_of_nodes(), 10);
      if (curved) {
        EXPECT_TRUE(dm->MeshElements(solid)->contain_elem(v)) << v->get_id();
      }
    }
    for (int id = 3; id <= volumes; id += 3) EXPECT_TRUE(g->contain_elem(dm->look_for_element(id))) << id;
    EXPECT_EQ(g->get_size(), inGroup);
    EXPECT_EQ(soundness(dm), "");
    // One medium node per mesh edge, shared by all the tetrahedra around it; on a cylinder
    // when both its ends are (and the mesh lies on its shape).
    std::set<std::pair<int, int>> edges;
    int onCylinder = 0;
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume))
      for (const auto& [a, b] : MeshVaultTest::tetEdges()) {
        const KMDataMeshNode *na = v->get_mesh_node(a), *nb = v->get_mesh_node(b);
        int x = int(na->get_id()), y = int(nb->get_id());
        if (!edges.insert({std::min(x, y), std::max(x, y)}).second || !curved) continue;
        // The medium node of corners a-b: the one nearest their middle.
        const KMDataMeshNode* m = v->get_mesh_node(4);
        for (int i = 5; i < 10; ++i)
          if (bestDistance(v->get_mesh_node(i), na, nb) < bestDistance(m, na, nb)) m = v->get_mesh_node(i);
        for (const double R : {1.0, 2.0})
          if (std::fabs(std::hypot(na->X(), na->Y()) - R) < 1e-9 && std::fabs(std::hypot(nb->X(), nb->Y()) - R) < 1e-9) {
            ++onCylinder;
            ASSERT_NE(m, nullptr);
            EXPECT_NEAR(std::hypot(m->X(), m->Y()), R, 1e-9 * R) << x << "-" << y;
            ASSERT_TRUE(m->get_placement());
            EXPECT_LE(m->get_placement()->get_placement_type(), 2) << x << "-" << y;
          }
      }
    if (curved) {
      EXPECT_GT(onCylinder, 50);
    }
    EXPECT_EQ(dm->get_number_of_nodes(), nodes + int(edges.size()));
    const auto [jacobians, plugin] = gmshMinJacobianRatios();
    EXPECT_GT(jacobians, 0.0);
    EXPECT_GT(plugin, 0.0) << "gmsh's AnalyseMeshQuality minJ/maxJ";

    // Back to linear: the ids and counts of the original.
    EXPECT_EQ(editor.convert_meshes_from_quad(), 1);
    EXPECT_EQ(dm->get_number_of_nodes(), nodes);
    std::set<int> idsAfter;
    for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();) idsAfter.insert(int(it->next()->get_id()));
    EXPECT_EQ(idsAfter, nodeIds);
    EXPECT_EQ(dm->get_volumes_count(), volumes);
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) {
      EXPECT_EQ(v->get_number_of_nodes(), 4);
      EXPECT_LE(v->get_id(), volumes);
      if (curved) {
        EXPECT_TRUE(dm->MeshElements(solid)->contain_elem(v)) << v->get_id();
      }
    }
    EXPECT_EQ(g->get_size(), inGroup);
    EXPECT_EQ(soundness(dm), "");
  }
  static double bestDistance(const KMDataMeshNode* c, const KMDataMeshNode* a, const KMDataMeshNode* b) {
    const double dx = c->X() - 0.5 * (a->X() + b->X()), dy = c->Y() - 0.5 * (a->Y() + b->Y()),
                 dz = c->Z() - 0.5 * (a->Z() + b->Z());
    return dx * dx + dy * dy + dz * dz;
  }
};

}  // namespace

TEST_F(Quadratic, AnnulusToQuadraticAndBack) { roundTrip(false); }

// On its shape, the medium nodes of links along the cylinders lie on them, and gmsh finds
// the curved elements valid.
TEST_F(Quadratic, CurvedAnnulusMediumNodesOnTheCylinders) { roundTrip(true); }

// A given set of faces converts with the edges lying on them; back to linear, a face that a
// remaining quadratic volume still uses keeps its medium nodes.
TEST_F(Quadratic, GivenElementsAndTheirEdges) {
  const std::vector<const KMDataMeshNode*> n = nodes(MeshVaultTest::tetCorners());
  const int tet = int(dm->add_volume_by_nodes(n)->get_id());
  const int f = int(dm->add_face(n[0], n[1], n[3])->get_id());
  const int e = int(dm->add_edge(n[0], n[1])->get_id());
  const int outside = int(dm->add_edge(n[2], node(5, 5, 5))->get_id());
  auto nodesOfId = [&](int id) { return dm->look_for_element(id)->get_number_of_nodes(); };
  TIDSortedElemSet faces{dm->look_for_element(f)};
  editor.ConvertToQuadratic(false, faces, false);
  EXPECT_EQ(nodesOfId(f), 6);
  EXPECT_EQ(nodesOfId(e), 3);
  EXPECT_EQ(nodesOfId(outside), 2);
  EXPECT_EQ(nodesOfId(tet), 4);
  // The whole tetrahedron now, sharing the face's medium nodes.
  TIDSortedElemSet vol{dm->look_for_element(tet)};
  const int before = dm->get_number_of_nodes();
  editor.ConvertToQuadratic(false, vol, false);
  EXPECT_EQ(nodesOfId(tet), 10);
  EXPECT_EQ(dm->get_number_of_nodes(), before + 3);
  // Back to linear for the face alone: the volume still holds its medium nodes.
  TIDSortedElemSet face{dm->look_for_element(f)};
  editor.convert_meshes_from_quad(face);
  EXPECT_EQ(nodesOfId(f), 3);
  EXPECT_EQ(nodesOfId(tet), 10);
  // The volume back to linear takes the edge along (it used only the volume's medium node).
  TIDSortedElemSet v2{dm->look_for_element(tet)};
  editor.convert_meshes_from_quad(v2);
  EXPECT_EQ(nodesOfId(e), 2);
  EXPECT_EQ(nodesOfId(tet), 4);
  EXPECT_EQ(dm->get_number_of_nodes(), 5);
  EXPECT_EQ(soundness(dm, false), "");
}

// The given set names the elements as they stand after either conversion (each is made anew
// under its id), the edges added to it included, so that it can be handed straight on.
TEST_F(Quadratic, GivenSetFollowsTheConvertedElements) {
  const std::vector<const KMDataMeshNode*> n = nodes(MeshVaultTest::tetCorners());
  const KMDataMeshElem* tet = dm->add_volume_by_nodes(n);
  const KMDataMeshElem* face = dm->add_face(n[0], n[1], n[3]);
  dm->add_edge(n[0], n[1]);
  const std::vector<int> ids = {int(tet->get_id()), int(face->get_id())};
  // Whether every entry of the set is an element the mesh holds now (compared by address, so
  // that a stale entry is never read).
  auto allLive = [&](const TIDSortedElemSet& set) {
    std::set<const KMDataMeshElem*> live;
    for (const KMDataMeshElem* e : elements(dm, KMDataElem_All)) live.insert(e);
    for (const KMDataMeshElem* e : set)
      if (!live.count(e)) return false;
    return true;
  };
  TIDSortedElemSet set{tet, face};
  editor.ConvertToQuadratic(false, set, false);
  ASSERT_TRUE(allLive(set));
  EXPECT_EQ(set.size(), 3u);
  for (const KMDataMeshElem* e : set) EXPECT_TRUE(e->is_quadratic_element()) << e->get_id();
  editor.convert_meshes_from_quad(set);
  ASSERT_TRUE(allLive(set));
  EXPECT_EQ(set.size(), 3u);
  for (const KMDataMeshElem* e : set) EXPECT_FALSE(e->is_quadratic_element()) << e->get_id();
  EXPECT_EQ(dm->get_number_of_nodes(), 4);
  for (int id : ids) EXPECT_TRUE(set.count(dm->look_for_element(id)));
  EXPECT_EQ(soundness(dm, false), "");
}

// A degenerate quadratic face that names one medium node twice goes back to linear, the whole
// mesh or the face alone, and the node is removed once.
TEST_F(Quadratic, RepeatedMediumNodeGoesOnce) {
  for (bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "the face alone" : "the whole mesh");
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    const std::vector<const KMDataMeshNode*> n =
        nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0, 0.5, 0}});
    const KMDataMeshElem* f = dm->add_face(n[0], n[1], n[2], n[3], n[3], n[4]);
    ASSERT_NE(f, nullptr);
    const int id = int(f->get_id());
    if (alone) {
      TIDSortedElemSet set{f};
      ed.convert_meshes_from_quad(set);
    } else {
      ed.convert_meshes_from_quad();
    }
    ASSERT_NE(dm->look_for_element(id), nullptr);
    EXPECT_EQ(dm->look_for_element(id)->get_number_of_nodes(), 3);
    EXPECT_EQ(dm->get_number_of_nodes(), 3);
  }
}

// Sub-meshes: a pyramid in a solid's sub-mesh becomes quadratic with its neighbours, so that
// the mesh stays conforming; elements keep their sub-mesh.
TEST_F(Quadratic, SubMeshesConvertPyramidsToo) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  mesh->set_mesh_shape(box);
  mesh->get_submesh(box);
  const int solid = dm->get_index_by_shape(box);
  ASSERT_GT(solid, 0);
  const std::vector<P> pc = MeshVaultTest::pyramidCorners();
  const std::vector<const KMDataMeshNode*> n = nodes(pc);
  const KMDataMeshElem* pyr = dm->add_volume_by_nodes(n);
  // A tetrahedron on the pyramid's side face 0-1-4 (its outward side), beyond it.
  const KMDataMeshNode* far = node(-1, 0.5, 0.3);
  const KMDataMeshElem* tet = dm->add_volume_by_nodes({n[0], n[1], n[4], far});
  KMDataCellUtility tool;
  ASSERT_TRUE(tool.set_cell(tet, true));
  ASSERT_GT(tool.get_volume_size(), 0.0);
  dm->set_elem_to_shape(pyr, solid);
  dm->set_elem_to_shape(tet, solid);
  const int pyrId = int(pyr->get_id()), tetId = int(tet->get_id());
  editor.ConvertToQuadratic(true, false);
  const KMDataMeshElem* p2 = dm->look_for_element(pyrId);
  const KMDataMeshElem* t2 = dm->look_for_element(tetId);
  ASSERT_NE(p2, nullptr);
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(p2->get_number_of_nodes(), 13);
  EXPECT_EQ(t2->get_number_of_nodes(), 10);
  EXPECT_TRUE(dm->MeshElements(solid)->contain_elem(p2));
  EXPECT_TRUE(dm->MeshElements(solid)->contain_elem(t2));
  EXPECT_EQ(soundness(dm), "");
  // 8 pyramid edges and 6 tetrahedron edges, 3 shared.
  EXPECT_EQ(dm->get_number_of_nodes(), 6 + 8 + 6 - 3);
}

// The whole mesh converted when part of it is quadratic already: the linear elements take
// the medium nodes of their quadratic neighbours, whatever the order they come in (edges
// before faces before volumes, lower ids first), and a change between quadratic and
// triquadratic hexahedra keeps the medium nodes it has. No medium node is doubled and none is
// left behind unused.
TEST_F(Quadratic, PartlyQuadraticMeshesShareTheirMediumNodes) {
  struct Case {
    const char* name;
    bool toBiQuad;
  };
  for (const Case& c : {Case{"edge and face beside a quadratic tetrahedron", false},
                        Case{"quadratic hexahedron to triquadratic", true},
                        Case{"triquadratic hexahedron to quadratic", false}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<KMESHMesh> m(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    KMESHDataMesh* d = m->get_data_mesh();
    KMESHMeshEditor ed(m.get());
    std::vector<const KMDataMeshNode*> n;
    auto build = [&](const std::vector<P>& ps) {
      for (const P& p : ps) n.push_back(d->add_node(p[0], p[1], p[2]));
      return d->add_volume_by_nodes(n);
    };
    std::map<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>, const KMDataMeshNode*> mediums;
    auto mediumOf = [&](const KMDataMeshNode* a, const KMDataMeshNode* b) {
      auto it = mediums.find({std::min(a, b), std::max(a, b)});
      return it == mediums.end() ? nullptr : it->second;
    };
    int edgeId = 0, faceId = 0, volumeId = 0, nodesAfter = 0;
    std::size_t volumeNodes = 0;
    if (std::string(c.name).rfind("edge", 0) == 0) {
      // Made first, so that they come before the tetrahedron, in a mesh of their own ids.
      const std::vector<P> t = MeshVaultTest::withMediums(MeshVaultTest::tetCorners(), MeshVaultTest::tetEdges());
      for (const P& p : t) n.push_back(d->add_node(p[0], p[1], p[2]));
      edgeId = int(d->add_edge(n[0], n[1])->get_id());
      faceId = int(d->add_face(n[0], n[1], n[3])->get_id());
      volumeId = int(d->add_volume_by_nodes(n)->get_id());
      for (std::size_t i = 0; i < MeshVaultTest::tetEdges().size(); ++i) {
        const auto [a, b] = MeshVaultTest::tetEdges()[i];
        mediums[{std::min(n[std::size_t(a)], n[std::size_t(b)]), std::max(n[std::size_t(a)], n[std::size_t(b)])}] =
            n[4 + i];
      }
      volumeNodes = 10;
      nodesAfter = 10;
    } else {
      const bool fromTri = std::string(c.name).rfind("tri", 0) == 0;
      volumeId = int(build(fromTri ? MeshVaultTest::hex27()
                                   : MeshVaultTest::withMediums(MeshVaultTest::hexCorners(),
                                                                MeshVaultTest::hexEdges()))
                         ->get_id());
      for (std::size_t i = 0; i < MeshVaultTest::hexEdges().size(); ++i) {
        const auto [a, b] = MeshVaultTest::hexEdges()[i];
        mediums[{std::min(n[std::size_t(a)], n[std::size_t(b)]), std::max(n[std::size_t(a)], n[std::size_t(b)])}] =
            n[8 + i];
      }
      volumeNodes = fromTri ? 20 : 27;
      nodesAfter = int(volumeNodes);
    }
    ed.ConvertToQuadratic(false, c.toBiQuad);
    const KMDataMeshElem* v = d->look_for_element(volumeId);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->get_number_of_nodes(), int(volumeNodes));
    EXPECT_EQ(d->get_number_of_nodes(), nodesAfter);
    EXPECT_EQ(soundness(d), "");
    // Every medium node of every element is the medium node its link had before.
    for (const KMDataMeshElem* e : elements(d, KMDataElem_All)) {
      if (e->get_element_type() == KMDataElem_Node || !e->is_quadratic_element()) continue;
      KMDataCellUtility tool;
      if (e->get_element_type() == KMDataElem_Volume) {
        ASSERT_TRUE(tool.set_cell(e, true));
        for (int f = 0; f < tool.get_number_of_faces(); ++f) {
          const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
          for (int k = 0; k + 2 <= tool.get_facenodes_count(f); k += 2)
            EXPECT_EQ(fn[k + 1], mediumOf(fn[k], fn[k + 2])) << "volume face " << f << " side " << k / 2;
        }
      } else {
        const int corners = e->get_corner_nodes_count();
        for (int i = 0; i < (corners == 2 ? 1 : corners); ++i)
          EXPECT_EQ(e->get_mesh_node(corners + i),
                    mediumOf(e->get_mesh_node(i), e->get_mesh_node((i + 1) % corners)))
              << "element " << e->get_id() << " side " << i;
      }
    }
    if (edgeId) {
      EXPECT_EQ(d->look_for_element(edgeId)->get_number_of_nodes(), 3);
      EXPECT_EQ(d->look_for_element(faceId)->get_number_of_nodes(), 6);
    }
  }
  // A given triquadratic hexahedron becomes quadratic and back, on the same medium nodes.
  const std::vector<const KMDataMeshNode*> n = nodes(MeshVaultTest::hex27());
  const int hex = int(dm->add_volume_by_nodes(n)->get_id());
  TIDSortedElemSet one{dm->look_for_element(hex)};
  editor.ConvertToQuadratic(false, one, false);
  ASSERT_EQ(dm->look_for_element(hex)->get_number_of_nodes(), 20);
  EXPECT_EQ(nodesOf(dm->look_for_element(hex)), std::vector<const KMDataMeshNode*>(n.begin(), n.begin() + 20));
  EXPECT_EQ(dm->get_number_of_nodes(), 20);
  TIDSortedElemSet again{dm->look_for_element(hex)};
  editor.ConvertToQuadratic(false, again, true);
  ASSERT_EQ(dm->look_for_element(hex)->get_number_of_nodes(), 27);
  const std::vector<const KMDataMeshNode*> now = nodesOf(dm->look_for_element(hex));
  EXPECT_EQ(std::vector<const KMDataMeshNode*>(now.begin(), now.begin() + 20),
            std::vector<const KMDataMeshNode*>(n.begin(), n.begin() + 20));
  EXPECT_EQ(dm->get_number_of_nodes(), 27);
  EXPECT_EQ(soundness(dm), "");
}

// Two hexahedra sharing a face, in a group, converted one at a time: the second takes the
// first one's four medium nodes on the shared face (12 corners and 20 medium nodes, each at
// the middle of its edge); back to linear one at a time, the shared medium nodes stay while the
// quadratic one uses them and go with it. Ids and the group stay throughout.
TEST_F(Quadratic, TwoHexahedraConvertedOneAtATime) {
  std::map<std::array<int, 3>, const KMDataMeshNode*> at;
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 1; ++j)
      for (int k = 0; k <= 1; ++k) at[{i, j, k}] = node(i, j, k);
  std::vector<const KMDataMeshElem*> hexes;
  for (int i = 0; i < 2; ++i) {
    auto N = [&](int a, int b, int c) { return at[{i + a, b, c}]; };
    hexes.push_back(dm->add_volume_by_nodes(
        {N(0, 0, 0), N(0, 1, 0), N(1, 1, 0), N(1, 0, 0), N(0, 0, 1), N(0, 1, 1), N(1, 1, 1), N(1, 0, 1)}));
  }
  const int id0 = int(hexes[0]->get_id()), id1 = int(hexes[1]->get_id());
  KMESHDataGroup* g = group("Block", KMDataElem_Volume, hexes);
  auto expectSound = [&](int nodesThen, int quadraticThen) {
    EXPECT_EQ(dm->get_number_of_nodes(), nodesThen);
    int quadratic = 0;
    for (int id : {id0, id1}) {
      const KMDataMeshElem* v = dm->look_for_element(id);
      ASSERT_NE(v, nullptr);
      EXPECT_TRUE(g->contain_elem(v)) << id;
      if (!v->is_quadratic_element()) continue;
      ++quadratic;
      ASSERT_EQ(v->get_number_of_nodes(), 20);
      for (std::size_t e = 0; e < MeshVaultTest::hexEdges().size(); ++e) {
        const auto [a, b] = MeshVaultTest::hexEdges()[e];
        const KMDataMeshNode *p = v->get_mesh_node(a), *q = v->get_mesh_node(b), *m = v->get_mesh_node(int(8 + e));
        EXPECT_NEAR(m->X(), (p->X() + q->X()) / 2, 1e-15);
        EXPECT_NEAR(m->Y(), (p->Y() + q->Y()) / 2, 1e-15);
        EXPECT_NEAR(m->Z(), (p->Z() + q->Z()) / 2, 1e-15);
      }
    }
    EXPECT_EQ(quadratic, quadraticThen);
    EXPECT_EQ(g->get_element_group().get_size(), 2);
    EXPECT_EQ(soundness(dm), "");
  };
  for (int id : {id0, id1}) {
    TIDSortedElemSet one{dm->look_for_element(id)};
    editor.ConvertToQuadratic(false, one, false);
  }
  expectSound(12 + 20, 2);
  TIDSortedElemSet first{dm->look_for_element(id0)};
  editor.convert_meshes_from_quad(first);
  expectSound(12 + 12, 1);
  TIDSortedElemSet second{dm->look_for_element(id1)};
  editor.convert_meshes_from_quad(second);
  expectSound(12, 0);
}

// A coarse mesh of the annulus of hexahedra, prisms and pyramids (six round a centre node in a
// cell), lying on its shape, all the way round (across the cylinders' seams): converted with
// the medium nodes on the geometry, the whole mesh (hexahedra also to 27 nodes) or the given
// volumes, every element keeps its orientation (gmsh finds a positive Jacobian at every node),
// and back to linear every volume is positive again. A face centre of a triquadratic
// hexahedron whose face reaches the seam lies on its face: it was put across the cylinder
// (1.39 away, the hexahedron's Jacobian ratio -1.38), its corners' parameters taken from both
// ends of the period.
TEST_F(Quadratic, CurvedMixedElementsKeepTheirOrientation) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "gmsh")) GTEST_SKIP() << "python's gmsh module is not installed";
  for (const int variant : {0, 1, 2, 3}) {
    const bool given = variant % 2 == 1, biquadratic = variant >= 2;
    SCOPED_TRACE(std::string(given ? "given volumes" : "whole mesh") + (biquadratic ? ", triquadratic" : ""));
    freshMesh();
    KMESHMeshEditor ed(mesh.get());
    BRepAlgoAPI_Cut cut(BRepPrimAPI_MakeCylinder(2, 1).Shape(), BRepPrimAPI_MakeCylinder(1, 1).Shape());
    ASSERT_TRUE(cut.IsDone());
    const TopoDS_Shape shape = cut.Shape();
    mesh->set_mesh_shape(shape);
    const int solid = dm->get_index_by_shape(TopExp_Explorer(shape, TopAbs_SOLID).Current());
    const int around = 8;
    auto at = [](double r, double t, double z) {
      const double a = 2 * M_PI * t / around;
      return P{r * std::cos(a), r * std::sin(a), z};
    };
    std::map<std::array<int, 3>, const KMDataMeshNode*> grid;
    auto N = [&](int i, int j, int k) {
      const std::array<int, 3> key{i, j % around, k};
      auto it = grid.find(key);
      if (it != grid.end()) return it->second;
      const P p = at(1 + 0.5 * i, j, k);
      const KMDataMeshNode* n = dm->add_node(p[0], p[1], p[2]);
      bindToShape(dm, n, shape);
      return grid[key] = n;
    };
    KMDataCellUtility tool;
    // Each volume made in the data mesh's forward orientation: reversed when its volume is not
    // positive.
    auto add = [&](std::vector<const KMDataMeshNode*> v, int corners) {
      const KMDataMeshElem* e = dm->add_volume_by_nodes(v);
      EXPECT_TRUE(tool.set_cell(e, true));
      if (tool.get_volume_size() <= 0) {
        dm->RemoveFreeElement(e, nullptr, false);
        if (corners == 5) std::reverse(v.begin(), v.begin() + 4);
        else {
          std::reverse(v.begin(), v.begin() + corners / 2);
          std::reverse(v.begin() + corners / 2, v.end());
        }
        e = dm->add_volume_by_nodes(v);
        EXPECT_TRUE(tool.set_cell(e, true));
        EXPECT_GT(tool.get_volume_size(), 0);
      }
      dm->set_elem_to_shape(e, solid);
      return e;
    };
    std::map<int, int> kinds;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < around; ++j) {
        const KMDataMeshNode *a = N(i, j, 0), *b = N(i, j + 1, 0), *c = N(i + 1, j + 1, 0), *d = N(i + 1, j, 0);
        const KMDataMeshNode *A = N(i, j, 1), *B = N(i, j + 1, 1), *C = N(i + 1, j + 1, 1), *D = N(i + 1, j, 1);
        switch ((i + j) % 3) {
          case 0: add({a, b, c, d, A, B, C, D}, 8); break;
          case 1:
            add({a, b, c, A, B, C}, 6);
            add({a, c, d, A, C, D}, 6);
            break;
          default: {
            const P m = at(1.25 + 0.5 * i, j + 0.5, 0.5);
            const KMDataMeshNode* o = dm->add_node(m[0], m[1], m[2]);
            dm->set_node_to_volume(o, solid);
            for (const auto& q : std::vector<std::array<const KMDataMeshNode*, 4>>{
                     {a, b, c, d}, {A, B, C, D}, {a, b, B, A}, {b, c, C, B}, {c, d, D, C}, {d, a, A, D}})
              add({q[0], q[1], q[2], q[3], o}, 5);
          }
        }
      }
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) ++kinds[v->get_number_of_nodes()];
    ASSERT_GT(kinds[8], 0);
    ASSERT_GT(kinds[6], 0);
    ASSERT_GT(kinds[5], 0);
    const int nodesBefore = dm->get_number_of_nodes();
    if (given) {
      TIDSortedElemSet set;
      for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) set.insert(v);
      ed.ConvertToQuadratic(false, set, biquadratic);
    } else {
      ed.ConvertToQuadratic(false, biquadratic);
    }
    EXPECT_EQ(soundness(dm), "");
    int onCylinder = 0;
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) {
      ASSERT_TRUE(v->is_quadratic_element()) << v->get_id();
      if (biquadratic && v->get_corner_nodes_count() == 8) {
        EXPECT_EQ(v->get_number_of_nodes(), 27);
        // Each face centre lies by the medium nodes of its face (a face of the cylinders
        // bulges by 0.08 at most), not across the cylinder.
        KMDataCellUtility withCentres;
        ASSERT_TRUE(withCentres.set_cell(v, false));
        for (int f = 0; f < withCentres.get_number_of_faces(); ++f) {
          ASSERT_EQ(withCentres.get_facenodes_count(f), 9);
          const KMDataMeshNode** fn = withCentres.get_nodes_of_face(f);
          double m[3] = {0, 0, 0};
          for (int k = 1; k < 8; k += 2) {
            m[0] += fn[k]->X() / 4;
            m[1] += fn[k]->Y() / 4;
            m[2] += fn[k]->Z() / 4;
          }
          EXPECT_LT(std::hypot(fn[8]->X() - m[0], fn[8]->Y() - m[1], fn[8]->Z() - m[2]), 0.1)
              << v->get_id() << " face " << f;
          for (const double R : {1.0, 2.0}) {
            bool onIt = true;
            for (int k = 0; k < 8; k += 2) onIt = onIt && std::fabs(std::hypot(fn[k]->X(), fn[k]->Y()) - R) < 1e-9;
            if (onIt) {
              EXPECT_NEAR(std::hypot(fn[8]->X(), fn[8]->Y()), R, 1e-9) << v->get_id() << " face " << f;
            }
          }
        }
      }
      ASSERT_TRUE(tool.set_cell(v, true));
      EXPECT_GT(tool.get_volume_size(), 0) << v->get_id();
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
        const int count = tool.get_facenodes_count(f);
        for (int k = 0; k + 1 < count; k += 2) {
          const KMDataMeshNode *p = fn[k], *m = fn[k + 1], *q = fn[(k + 2) % count];
          for (const double R : {1.0, 2.0})
            if (std::fabs(std::hypot(p->X(), p->Y()) - R) < 1e-9 && std::fabs(std::hypot(q->X(), q->Y()) - R) < 1e-9) {
              ++onCylinder;
              EXPECT_NEAR(std::hypot(m->X(), m->Y()), R, 1e-9) << v->get_id();
            }
        }
      }
    }
    EXPECT_GT(onCylinder, 0);
    // gmsh's Jacobians at the nodes and centre; its AnalyseMeshQuality bound is left out here:
    // it gives 0 for these pyramids, whose Jacobian sampled on a fine grid is positive.
    EXPECT_GT(gmshMinJacobianRatios().first, 0.0);
    ed.convert_meshes_from_quad();
    EXPECT_EQ(dm->get_number_of_nodes(), nodesBefore);
    for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) {
      EXPECT_FALSE(v->is_quadratic_element());
      ASSERT_TRUE(tool.set_cell(v, true));
      EXPECT_GT(tool.get_volume_size(), 0) << v->get_id();
    }
    EXPECT_EQ(soundness(dm), "");
  }
}
