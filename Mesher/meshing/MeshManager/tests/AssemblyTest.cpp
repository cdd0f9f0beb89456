// Assembling part meshes into one solver mesh, and the solver meshes written from it.

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../../MeshRep/tests/MeshRepTestSupport.h"
#include "ExceptionHandler.h"
#include "FrontISTRMeshHelper.h"
#include "FrontMeshInputData.h"
#include "KMDataFace.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshRegion.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "MeshHub.h"
#include "MeshManagerTestSupport.h"
#include "SAssemblyMeshHelper.h"

using namespace kvMsh;
using meshrep_test::runPeer;

namespace {

FrontMeshInputData fullInput(const std::vector<unsigned int>& ids) {
  const std::size_t n = ids.size();
  std::vector<unsigned int> mats(n, 1);
  std::vector<std::string> names, matNames(n, "steel");
  for (unsigned int id : ids) names.push_back("Part" + std::to_string(id));
  return FrontMeshInputData(3, ids, mats, names, matNames, {}, std::vector<MeshTopoType>(n, MeshTopoSolid),
                            std::vector<std::vector<double>>(n), std::vector<bool>(n, false),
                            std::vector<kvCAE::ParticleByType>(n, kvCAE::ParticleByNone),
                            std::vector<int>(n, 0), std::vector<double>(n, 0.0),
                            std::vector<unsigned int>(n, 3), std::vector<std::vector<double>>(n));
}

// The elements of the material group of a part in the assembled mesh.
std::vector<const KMDataMeshElem*> groupElements(const KorvanMesh& out, unsigned int partId) {
  std::vector<const KMDataMeshElem*> list;
  KMESHGroup* g = out.kmesh->get_mesh_group(int(partId));
  if (!g || !g->get_group_database()) return list;
  for (auto it = g->get_group_database()->get_elements(); it->more();) list.push_back(it->next());
  return list;
}

}  // namespace

TEST(SolverMeshAssembly, PartsWithIdGapsKeepEveryElementOnTheirOwnNodes) {
  struct Case {
    const char* what;
    int gapA, firstNodeB, firstElemB;
  };
  for (const Case& c : {Case{"ids 1..N", 0, 1, 1}, Case{"gaps in the first part", 4, 1, 1},
                        Case{"ids from 50 in the second part", 0, 50, 70}}) {
    for (bool front : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (front ? " structural" : " general"));
      MeshComponents components;
      KorvanMesh* a = mm_test::tetBar(2, 1, 1, 2, 1, 1, false, 3, 1, 1, c.gapA, 0.0);
      KorvanMesh* b = mm_test::tetBar(1, 1, 1, 1, 1, 1, true, 8, c.firstNodeB, c.firstElemB, 0, 10.0);
      const int elemsA = a->kmesh->get_data_mesh()->get_num_elements();
      const int elemsB = b->kmesh->get_data_mesh()->get_num_elements();
      const int volsA = a->kmesh->get_data_mesh()->get_volumes_count();
      const int volsB = b->kmesh->get_data_mesh()->get_volumes_count();
      const int nodes = a->getNumNodes() + b->getNumNodes();
      components.add_smesh(3, a);
      components.add_smesh(8, b);
      KorvanMesh out;
      const FrontMeshInputData input = fullInput({3, 8});
      const bool ok = front ? FrontISTRMeshHelper().consolidateMesh(input, &components, &out)
                            : SAssemblyMeshHelper().consolidateMesh(input, &components, &out);
      ASSERT_TRUE(ok);
      KMESHDataMesh* dm = out.kmesh->get_data_mesh();
      EXPECT_EQ(dm->get_num_elements(), elemsA + elemsB);
      EXPECT_EQ(dm->get_number_of_nodes(), nodes);
      const auto groupA = groupElements(out, 3), groupB = groupElements(out, 8);
      EXPECT_EQ(int(groupA.size()), volsA);
      EXPECT_EQ(int(groupB.size()), volsB);
      for (const auto* e : groupA)
        for (int i = 0; i < e->get_number_of_nodes(); ++i) EXPECT_LT(e->get_mesh_node(i)->X(), 5.0);
      for (const auto* e : groupB) {
        EXPECT_EQ(e->get_number_of_nodes(), 10);
        EXPECT_EQ(e->get_component_id(), 8);
        for (int i = 0; i < e->get_number_of_nodes(); ++i) EXPECT_GT(e->get_mesh_node(i)->X(), 5.0);
      }
      // Offsets are the highest ids of the parts before.
      unsigned int node = 0, elem = 0;
      b->getIncremental(node, elem);
      EXPECT_EQ(node, a->getMaxNodeId());
      EXPECT_EQ(elem, unsigned(a->kmesh->get_data_mesh()->get_max_elem_id()));
    }
  }
}

TEST(SolverMeshAssembly, RefusedListsAndEmptyInputs) {
  MeshComponents components;
  components.add_smesh(1, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 1));
  KorvanMesh out;
  FrontMeshInputData input = fullInput({1});
  input.topoTypes.clear();
  SAssemblyMeshHelper general;
  EXPECT_FALSE(general.consolidateMesh(input, &components, &out));
  EXPECT_EQ(out.getNumNodes(), 0u);
  EXPECT_FALSE(SAssemblyMeshHelper().consolidateMesh(fullInput({1}), nullptr, &out));
  EXPECT_TRUE(SAssemblyMeshHelper().consolidateMesh(fullInput({}), &components, &out));
  EXPECT_EQ(out.getNumNodes(), 0u);

  // A failed assembly writes no file.
  const std::string dir = freshScratch();
  MeshHub hub;
  EXPECT_FALSE(hub.writeAssemblySMesh(&components, QString::fromStdString(dir + "/m.vtu"), input, false));
  EXPECT_FALSE(std::filesystem::exists(dir + "/m.vtu"));
  EXPECT_THROW(hub.writeAssemblySMesh(&components, QString::fromStdString(dir + "/m.xyz"),
                                      fullInput({1}), false),
               Viraz::ExceptionHandler);
  EXPECT_TRUE(hub.writeAssemblySMesh(&components, QString::fromStdString(dir + "/sub/m.VTU"),
                                     fullInput({1}), false));
  EXPECT_TRUE(std::filesystem::exists(dir + "/sub/m.VTU"));
}

TEST(SolverMeshAssembly, CalculixDeckGivesTheExactUniaxialReaction) {
  const double lx = 2.0, ly = 1.0, lz = 0.5, E = 210000.0, nu = 0.3, d = 0.01;
  const std::string scratch = freshScratch();
  for (bool quadratic : {false, true}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    const std::string dir = scratch + (quadratic ? "/quad" : "/lin");
    std::filesystem::create_directories(dir);
    MeshComponents components;
    KorvanMesh* bar = mm_test::tetBar(lx, ly, lz, 4, 2, 1, quadratic, 5);
    components.add_smesh(5, bar);
    // The sets of the boundary nodes, by their coordinates.
    std::map<std::string, std::vector<long>> sets;
    for (auto it = bar->kmesh->get_data_mesh()->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      if (std::abs(n->X()) < 1e-12) sets["X0"].push_back(n->get_id());
      if (std::abs(n->X() - lx) < 1e-12) sets["XL"].push_back(n->get_id());
      if (std::abs(n->Y()) < 1e-12) sets["Y0"].push_back(n->get_id());
      if (std::abs(n->Z()) < 1e-12) sets["Z0"].push_back(n->get_id());
    }
    MeshHub hub;
    const std::string deck = dir + "/bar.INP";
    ASSERT_TRUE(hub.writeFrontMesh(&components, QString::fromStdString(deck), fullInput({5})));
    std::string text = readFile(deck);
    ASSERT_NE(text.find(quadratic ? "TYPE=C3D10" : "TYPE=C3D4"), std::string::npos) << text.substr(0, 2000);
    std::ostringstream more;
    for (const auto& [name, ids] : sets) {
      more << "*NSET, NSET=" << name << "\n";
      for (long id : ids) more << id << ",\n";
    }
    more << "*MATERIAL, NAME=ID_1\n*ELASTIC\n" << E << ", " << nu << "\n"
         << "*STEP\n*STATIC\n*BOUNDARY\nX0,1,1,0\nY0,2,2,0\nZ0,3,3,0\nXL,1,1," << d << "\n"
         << "*NODE PRINT, NSET=XL, TOTALS=ONLY\nRF\n*END STEP\n";
    writeFile(dir + "/job.inp", text + more.str());
    // The solver takes job names of limited length: it runs in the deck's folder.
    const auto run = runPeer({"/usr/bin/env", "-C", dir, "/usr/bin/ccx", "-i", "job"}, 300);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
    const std::string dat = readFile(dir + "/job.dat");
    const std::regex totals("total force[^\\n]*\\n\\s*\\n?\\s*([-+0-9.Ee]+)\\s+([-+0-9.Ee]+)\\s+([-+0-9.Ee]+)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(dat, m, totals)) << dat;
    const double reaction = std::stod(m[1].str());
    const double exact = E * ly * lz * d / lx;
    EXPECT_NEAR(reaction, exact, 1e-6 * exact);
    EXPECT_NEAR(std::stod(m[2].str()), 0.0, 1e-6 * exact);
  }
}

namespace {

// The boundary triangles of a part whose corners all satisfy `on`.
std::vector<const KMDataMeshElem*> facesWhere(KorvanMesh& part,
                                              const std::function<bool(const KMDataMeshNode*)>& on) {
  std::vector<const KMDataMeshElem*> faces;
  for (auto it = part.kmesh->get_data_mesh()->get_faces_iterator(false); it->more();) {
    const KMDataMeshElem* f = it->next();
    bool all = true;
    for (int i = 0; i < f->get_corner_nodes_count(); ++i) all = all && on(f->get_mesh_node(i));
    if (all) faces.push_back(f);
  }
  return faces;
}

KMESHDataGroup* groupOn(KorvanMesh& part, eGUIGroupType kind, KMDataElemType type, int id,
                        const std::vector<const KMDataMeshElem*>& members) {
  KMESHGroup* g = kind == GUIGroupBoundary || kind == GUIGroupBoundaryRegistered
                      ? part.kmesh->AddBoundaryGroup(type, "Group", id)
                      : part.kmesh->AddContactGroup(kind, type, "Group", id);
  g->set_kind(kind);
  auto* data = dynamic_cast<KMESHDataGroup*>(g->get_group_database());
  data->setMeshTopoType(MeshTopoSolid);
  for (const KMDataMeshElem* m : members) data->get_element_group().add_elem(m);
  return data;
}

// The shape-to-mesh regions that list every boundary triangle of the parts as one face.
void faceRegions(MeshComponents& components) {
  Shape2MeshAssembly a(3, 1, "unv", false);
  for (const auto& [id, part] : components.get_kmeshes()) {
    std::vector<unsigned int> faces;
    for (auto it = part->kmesh->get_data_mesh()->get_faces_iterator(false); it->more();)
      faces.push_back(unsigned(it->next()->get_id()));
    auto* r = new Shape2MeshRegion(id, "p", {}, kvCAE::ParticleByNone);
    r->topoType = MeshTopoSolid;
    r->addShape2MeshData(kvShapeFace, 1, 1, faces);
    a.AddRegion(id, r);
  }
  components.setS2mAssembly(a);
}

// The structural solver's surfaces of the tetrahedra (341 and 342) as corner positions of
// the data mesh's node order.
std::set<int> solverFace(int nodes, int surface) {
  static const std::map<int, std::set<int>> tet4{{1, {0, 1, 3}}, {2, {0, 1, 2}}, {3, {1, 2, 3}}, {4, {0, 2, 3}}};
  static const std::map<int, std::set<int>> tet10{{1, {0, 1, 2}}, {2, {0, 2, 3}}, {3, {1, 2, 3}}, {4, {0, 1, 3}}};
  return (nodes == 4 ? tet4 : tet10).at(surface);
}

}  // namespace

TEST(SolverMeshAssembly, ContactSurfacesNameEveryMemberFaceOverTwoParts) {
  for (bool quadratic : {false, true}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    MeshComponents components;
    KorvanMesh* a = mm_test::tetBar(1, 1, 1, 2, 2, 2, quadratic, 3);
    KorvanMesh* b = mm_test::tetBar(1, 1, 1, 2, 2, 2, quadratic, 8, 1, 1, 0, 3.0);
    // The contact side: the faces x = 1 of the first bar and the faces y = 0 of both (a
    // tetrahedron at the edge x = 1, y = 0 has two of them).
    auto onA = [](const KMDataMeshNode* n) { return std::abs(n->X() - 1) < 1e-12 || std::abs(n->Y()) < 1e-12; };
    std::vector<const KMDataMeshElem*> membersA;
    for (const auto* f : facesWhere(*a, [](const KMDataMeshNode* n) { return std::abs(n->X() - 1) < 1e-12; }))
      membersA.push_back(f);
    for (const auto* f : facesWhere(*a, [](const KMDataMeshNode* n) { return std::abs(n->Y()) < 1e-12; }))
      membersA.push_back(f);
    const auto membersB = facesWhere(*b, [](const KMDataMeshNode* n) { return std::abs(n->Y()) < 1e-12; });
    (void)onA;
    groupOn(*a, GUIGroupContactTarget, KMDataElem_Face, 40, membersA);
    groupOn(*b, GUIGroupContactTarget, KMDataElem_Face, 40, membersB);
    components.add_smesh(3, a);
    components.add_smesh(8, b);
    faceRegions(components);
    KorvanMesh out;
    ASSERT_TRUE(FrontISTRMeshHelper().consolidateMesh(fullInput({3, 8}), &components, &out));
    KMESHGroup* g = out.kmesh->get_mesh_group(40);
    ASSERT_NE(g, nullptr);
    const auto& pairs = g->get_group_database()->getContactSurfaceData();
    ASSERT_EQ(pairs.size(), membersA.size() + membersB.size());
    // Each pair names a member face: its owner's solver surface holds exactly the face's corners.
    std::set<std::set<long>> expected, named;
    unsigned int node = 0, elem = 0;
    b->getIncremental(node, elem);
    for (const auto* f : membersA) {
      std::set<long> c;
      for (int i = 0; i < 3; ++i) c.insert(f->get_mesh_node(i)->get_id());
      expected.insert(c);
    }
    for (const auto* f : membersB) {
      std::set<long> c;
      for (int i = 0; i < 3; ++i) c.insert(f->get_mesh_node(i)->get_id() + long(node));
      expected.insert(c);
    }
    for (const auto& [volume, surface] : pairs) {
      const KMDataMeshElem* v = out.kmesh->get_data_mesh()->look_for_element(int(volume));
      ASSERT_NE(v, nullptr);
      ASSERT_EQ(v->get_number_of_nodes(), quadratic ? 10 : 4);
      std::set<long> c;
      for (int k : solverFace(v->get_number_of_nodes(), surface)) c.insert(v->get_mesh_node(k)->get_id());
      named.insert(c);
    }
    EXPECT_EQ(named, expected);
  }
}

TEST(SolverMeshAssembly, GroupsOfSeveralPartsMergeAndRemoteNodesSitAtTheirCentroid) {
  MeshComponents components;
  KorvanMesh* a = mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 3);
  KorvanMesh* b = mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 8, 1, 1, 0, 3.0);
  auto top = [](const KMDataMeshNode* n) { return std::abs(n->Z() - 1) < 1e-12; };
  groupOn(*a, GUIGroupBoundaryRegistered, KMDataElem_Face, 50, facesWhere(*a, top));
  groupOn(*b, GUIGroupBoundaryRegistered, KMDataElem_Face, 50, facesWhere(*b, top));
  // A node boundary group with one id in both parts.
  const KMDataMeshElem* nodeA = a->kmesh->get_data_mesh()->look_for_node(7);
  const KMDataMeshElem* nodeB = b->kmesh->get_data_mesh()->look_for_node(2);
  groupOn(*a, GUIGroupBoundary, KMDataElem_Node, 5, {nodeA});
  groupOn(*b, GUIGroupBoundary, KMDataElem_Node, 5, {nodeB});
  components.add_smesh(3, a);
  components.add_smesh(8, b);
  KorvanMesh out;
  SAssemblyMeshHelper general;
  FrontMeshInputData input = fullInput({3, 8});
  ASSERT_TRUE(general.consolidateMesh(input, &components, &out));
  unsigned int node = 0, elem = 0;
  b->getIncremental(node, elem);
  std::set<long> members;
  for (auto it = out.kmesh->get_mesh_group(5)->get_group_database()->get_elements(); it->more();)
    members.insert(it->next()->get_id());
  EXPECT_EQ(members, (std::set<long>{7, 2 + long(node)}));

  // One extra node for the group over both parts, at the centroid of its eight distinct
  // nodes: (0.5, 0.5, 1) and (3.5, 0.5, 1) averaged.
  KMESHDataMesh* dm = out.kmesh->get_data_mesh();
  EXPECT_EQ(dm->get_number_of_nodes(), int(a->getNumNodes() + b->getNumNodes() + 1));
  const int remote = out.kmesh->get_mesh_group(50)->get_group_database()->main_node_id;
  const KMDataMeshNode* n = dm->look_for_node(remote);
  ASSERT_NE(n, nullptr);
  EXPECT_NEAR(n->X(), 2.0, 1e-12);
  EXPECT_NEAR(n->Y(), 0.5, 1e-12);
  EXPECT_NEAR(n->Z(), 1.0, 1e-12);
  EXPECT_EQ(general.extraNodeCoords.size(), 3u);
}
