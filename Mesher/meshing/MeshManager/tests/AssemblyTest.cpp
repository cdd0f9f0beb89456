// Assembling part meshes into one solver mesh, and the solver meshes written from it.

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <QString>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../../MeshRep/tests/MeshRepTestSupport.h"
#include "RadiossIncludeIds.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "FrontISTRMeshHelper.h"
#include "FrontMeshInputData.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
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
#include "MeshTools.h"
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
                            std::vector<std::vector<double>>(n), {}, {});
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

namespace {

// Completes the CalculiX deck `deck` with the node sets `sets` (names in capitals, as ccx prints
// them), the material "ID_1" of Young's modulus E and Poisson's ratio nu and the step `step`, and
// runs ccx on it in `dir`; `dat` receives the .dat file.
void solveWithCcx(const std::string& dir, const std::string& deck, const std::map<std::string, std::vector<long>>& sets,
                  double E, double nu, const std::string& step, std::string& dat) {
  std::ostringstream more;
  for (const auto& [name, ids] : sets) {
    more << "*NSET, NSET=" << name << "\n";
    for (long id : ids) more << id << ",\n";
  }
  more << "*MATERIAL, NAME=ID_1\n*ELASTIC\n" << E << ", " << nu << "\n*STEP\n*STATIC\n" << step << "*END STEP\n";
  writeFile(dir + "/job.inp", readFile(deck) + more.str());
  // The solver takes job names of limited length: it runs in the deck's folder.
  const auto run = runPeer({"/usr/bin/env", "-C", dir, "/usr/bin/ccx", "-i", "job"}, 300);
  ASSERT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  dat = readFile(dir + "/job.dat");
}

// The x, y and z of the total force that ccx prints for the node set `set` in `dat`.
std::vector<double> totalForce(const std::string& dat, const std::string& set) {
  const std::regex totals("total force \\(fx,fy,fz\\) for set " + set +
                          " [^\\n]*\\n\\s*\\n?\\s*([-+0-9.Ee]+)\\s+([-+0-9.Ee]+)\\s+([-+0-9.Ee]+)");
  std::smatch m;
  if (!std::regex_search(dat, m, totals)) return {};
  return {std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str())};
}

}  // namespace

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
    const std::string text = readFile(deck);
    ASSERT_NE(text.find(quadratic ? "TYPE=C3D10" : "TYPE=C3D4"), std::string::npos) << text.substr(0, 2000);
    std::ostringstream step;
    step << "*BOUNDARY\nX0,1,1,0\nY0,2,2,0\nZ0,3,3,0\nXL,1,1," << d << "\n*NODE PRINT, NSET=XL, TOTALS=ONLY\nRF\n";
    std::string dat;
    ASSERT_NO_FATAL_FAILURE(solveWithCcx(dir, deck, sets, E, nu, step.str(), dat));
    const std::vector<double> reaction = totalForce(dat, "XL");
    ASSERT_EQ(reaction.size(), 3u) << dat;
    const double exact = E * ly * lz * d / lx;
    EXPECT_NEAR(reaction[0], exact, 1e-6 * exact);
    EXPECT_NEAR(reaction[1], 0.0, 1e-6 * exact);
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

// The faces of FrontISTR's solid elements as 1-based positions in an element's node list of
// the mesh file: 341 and 342 (tetrahedra), 361 (hexahedra).
const std::map<int, std::vector<std::vector<int>>>& istrFaces() {
  static const std::map<int, std::vector<std::vector<int>>> faces{
      {341, {{1, 2, 3}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}}},
      {342, {{1, 2, 3}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}}},
      {361, {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}}};
  return faces;
}

// The corner node sets of the faces that the surface group `group` of a FrontISTR mesh file
// names, read from its element sections and that group's (element, face) pairs; `pairs`
// receives their number. A pair naming an element or a face the file lacks gives an empty set.
std::set<std::set<long>> istrSurfaceFaces(const std::string& text, const std::string& group, std::size_t& pairs) {
  std::map<long, std::pair<int, std::vector<long>>> elements;
  std::vector<long> named;
  int type = 0;
  enum { Other, Elements, Surface } section = Other;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("!", 0) == 0) {
      section = Other;
      std::smatch m;
      if (std::regex_search(line, m, std::regex("^!ELEMENT, TYPE=(\\d+)"))) {
        section = Elements;
        type = std::stoi(m[1].str());
      } else if (line == "!SGROUP, SGRP=" + group) {
        section = Surface;
      }
      continue;
    }
    std::vector<long> values;
    std::istringstream fields(std::regex_replace(line, std::regex(","), " "));
    for (long v; fields >> v;) values.push_back(v);
    if (section == Elements && !values.empty())
      elements[values[0]] = {type, std::vector<long>(values.begin() + 1, values.end())};
    if (section == Surface) named.insert(named.end(), values.begin(), values.end());
  }
  std::set<std::set<long>> faces;
  pairs = named.size() / 2;
  for (std::size_t k = 0; k + 1 < named.size(); k += 2) {
    std::set<long> corners;
    const auto e = elements.find(named[k]);
    const auto table = e == elements.end() ? istrFaces().end() : istrFaces().find(e->second.first);
    if (table != istrFaces().end() && named[k + 1] >= 1 && std::size_t(named[k + 1]) <= table->second.size())
      for (int position : table->second[std::size_t(named[k + 1] - 1)])
        if (std::size_t(position) <= e->second.second.size()) corners.insert(e->second.second[std::size_t(position - 1)]);
    faces.insert(corners);
  }
  return faces;
}

}  // namespace

// The master side of a contact: the boundary faces x = 1 of the first bar and y = 0 of both
// (a cell at the edge x = 1, y = 0 has a face on each). The FrontISTR mesh file names each of
// them, and nothing else, as a face of the element that owns it, whose corners FrontISTR's face
// table gives from the file's element nodes.
TEST(SolverMeshAssembly, ContactSurfacesNameEveryMemberFaceOverTwoParts) {
  const std::string dir = freshScratch();
  for (const char* kind : {"tetrahedra", "quadratic tetrahedra", "hexahedra"}) {
    SCOPED_TRACE(kind);
    const std::string k = kind;
    MeshComponents components;
    auto bar = [&](unsigned int id, double x0) {
      return k == "hexahedra" ? mm_test::hexBar(2, x0, id) : mm_test::tetBar(1, 1, 1, 2, 2, 2, k != "tetrahedra", id, 1, 1, 0, x0);
    };
    KorvanMesh* a = bar(3, 0.0);
    KorvanMesh* b = bar(8, 3.0);
    const double xa = k == "hexahedra" ? 2.0 : 1.0;
    std::vector<const KMDataMeshElem*> membersA;
    for (const auto* f : facesWhere(*a, [&](const KMDataMeshNode* n) { return std::abs(n->X() - xa) < 1e-12; }))
      membersA.push_back(f);
    for (const auto* f : facesWhere(*a, [](const KMDataMeshNode* n) { return std::abs(n->Y()) < 1e-12; }))
      membersA.push_back(f);
    const auto membersB = facesWhere(*b, [](const KMDataMeshNode* n) { return std::abs(n->Y()) < 1e-12; });
    const auto targetB = facesWhere(*b, [](const KMDataMeshNode* n) { return std::abs(n->X() - 3.0) < 1e-12; });
    groupOn(*a, GUIGroupContactMaster, KMDataElem_Face, -40, membersA);
    groupOn(*b, GUIGroupContactMaster, KMDataElem_Face, -40, membersB);
    groupOn(*b, GUIGroupContactTarget, KMDataElem_Face, 40, targetB);
    components.add_smesh(3, a);
    components.add_smesh(8, b);
    faceRegions(components);
    MeshHub hub;
    const std::string path = dir + "/" + std::regex_replace(k, std::regex(" "), "_") + ".msh";
    ASSERT_TRUE(hub.writeFrontMesh(&components, QString::fromStdString(path), fullInput({3, 8})));
    unsigned int node = 0, elem = 0;
    b->getIncremental(node, elem);
    std::set<std::set<long>> expected;
    for (const auto* f : membersA) {
      std::set<long> c;
      for (int i = 0; i < f->get_corner_nodes_count(); ++i) c.insert(f->get_mesh_node(i)->get_id());
      expected.insert(c);
    }
    for (const auto* f : membersB) {
      std::set<long> c;
      for (int i = 0; i < f->get_corner_nodes_count(); ++i) c.insert(f->get_mesh_node(i)->get_id() + long(node));
      expected.insert(c);
    }
    std::size_t pairs = 0;
    EXPECT_EQ(istrSurfaceFaces(readFile(path), "MASTER_40", pairs), expected);
    EXPECT_EQ(pairs, membersA.size() + membersB.size());
  }
}

// A pressure on the far face of the second of two bars, whose node and element ids start at 1
// as the first bar's do or further on: the CalculiX deck's surface names the second bar's
// elements and their sides only, so ccx finds the load p A in the second bar's support and none
// in the first bar's (tetrahedra, quadratic tetrahedra, hexahedra).
TEST(SolverMeshAssembly, APressureOnTheSecondPartLoadsThatPartOnly) {
  struct Case {
    const char* what;
    std::function<KorvanMesh*(unsigned int, double, int)> make;
    double length;
  };
  const Case cases[] = {
      {"tet4", [](unsigned int id, double x0, int first) { return mm_test::tetBar(1, 1, 1, 2, 2, 2, false, id, first, first, 0, x0); }, 1},
      {"tet10", [](unsigned int id, double x0, int first) { return mm_test::tetBar(1, 1, 1, 2, 2, 2, true, id, first, first, 0, x0); }, 1},
      {"hex8", [](unsigned int id, double x0, int first) { return mm_test::hexBar(2, x0, id, first); }, 2}};
  const std::string scratch = freshScratch();
  const double p = 2.0;
  for (const Case& c : cases) {
    for (int first : {1, 300}) {
      SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(first));
      const std::string dir = scratch + "/" + c.what + "-" + std::to_string(first);
      std::filesystem::create_directories(dir);
      MeshComponents components;
      KorvanMesh* a = c.make(3, 0.0, 1);
      KorvanMesh* b = c.make(8, 10.0, first);
      const double far = 10.0 + c.length;
      KMESHDataGroup* pressure =
          groupOn(*b, GUIGroupBoundary, KMDataElem_Face, 50,
                  facesWhere(*b, [far](const KMDataMeshNode* n) { return std::abs(n->X() - far) < 1e-12; }));
      pressure->is_surface = true;
      pressure->is_single_surface = true;
      components.add_smesh(3, a);
      components.add_smesh(8, b);
      faceRegions(components);
      MeshHub hub;
      const std::string deck = dir + "/bars.inp";
      ASSERT_TRUE(hub.writeFrontMesh(&components, QString::fromStdString(deck), fullInput({3, 8})));
      std::map<std::string, std::vector<long>> sets;
      for (KorvanMesh* part : {a, b}) {
        unsigned int node = 0, elem = 0;
        part->getIncremental(node, elem);
        const double x0 = part == a ? 0.0 : 10.0;
        for (auto it = part->kmesh->get_data_mesh()->get_nodes_iterator(false); it->more();) {
          const KMDataMeshNode* n = it->next();
          const long id = n->get_id() + long(node);
          if (std::abs(n->X() - x0) < 1e-12) sets[part == a ? "AX0" : "BX0"].push_back(id);
          if (std::abs(n->Y()) < 1e-12) sets["Y0"].push_back(id);
          if (std::abs(n->Z()) < 1e-12) sets["Z0"].push_back(id);
        }
      }
      std::ostringstream step;
      step << "*BOUNDARY\nAX0,1,1,0\nBX0,1,1,0\nY0,2,2,0\nZ0,3,3,0\n*DLOAD\nID_50,P," << p << "\n"
           << "*NODE PRINT, NSET=AX0, TOTALS=ONLY\nRF\n*NODE PRINT, NSET=BX0, TOTALS=ONLY\nRF\n";
      std::string dat;
      ASSERT_NO_FATAL_FAILURE(solveWithCcx(dir, deck, sets, 1000.0, 0.3, step.str(), dat));
      const std::vector<double> firstBar = totalForce(dat, "AX0"), secondBar = totalForce(dat, "BX0");
      ASSERT_EQ(firstBar.size(), 3u) << dat;
      ASSERT_EQ(secondBar.size(), 3u) << dat;
      EXPECT_NEAR(secondBar[0], p * 1.0, 1e-9);
      for (double f : firstBar) EXPECT_NEAR(f, 0.0, 1e-12);
    }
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

TEST(SolverMeshAssembly, WritersByFileNameAndExtensionReadBackInMeshio) {
  const std::string dir = freshScratch();
  MeshComponents components;
  components.add_smesh(5, mm_test::tetBar(2, 1, 1, 2, 1, 1, false, 5));
  const int volumes = components.get_kmesh(5)->kmesh->get_data_mesh()->get_volumes_count();
  MeshHub hub;
  struct Case {
    std::string file;
    bool meshio;  // meshio reads it back
  };
  for (const Case& c : {Case{"mesh_korvan.su2", true}, Case{"a.NAS", true}, Case{"b.bdf", true},
                        Case{"c.kmsh", false}, Case{"d.MSH", true}, Case{"e.vtu", true},
                        Case{"f.unv", false}}) {
    SCOPED_TRACE(c.file);
    const std::string path = dir + "/" + c.file;
    ASSERT_TRUE(hub.writeAssemblySMesh(&components, QString::fromStdString(path), fullInput({5}), false));
    ASSERT_TRUE(std::filesystem::exists(path));
    if (!c.meshio) continue;
    std::string format;
    if (c.file == "a.NAS" || c.file == "b.bdf") format = "nastran";
    if (c.file == "d.MSH") format = "gmsh";
    const std::string code =
        "import sys, meshio\n"
        "path = sys.argv[1]\n"
        "if sys.argv[2] == 'nastran':\n"
        "    # The mesh is the bulk data of a deck: the test completes the deck.\n"
        "    text = open(path).read()\n"
        "    path = path + '.deck.nas'\n"
        "    open(path, 'w').write('BEGIN BULK\\n' + text)\n"
        "m = meshio.read(path, file_format=sys.argv[2] or None)\n"
        "tets = [t for b in m.cells if b.type == 'tetra' for t in b.data]\n"
        "def six(t):\n"
        "    a, b, c, d = (m.points[i] for i in t)\n"
        "    u, v, w = b - a, c - a, d - a\n"
        "    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +\n"
        "            u[2] * (v[0] * w[1] - v[1] * w[0]))\n"
        "vols = [six(t) / 6.0 for t in tets]\n"
        "print(len(tets), len(m.points), sum(1 for v in vols if not v > 0), repr(sum(vols)))\n";
    const auto out = runPeer({KORVAN_PYTHON3, "-c", code, path, format});
    ASSERT_EQ(out.exitCode, 0) << out.output;
    // Every tetrahedron the peer reads has a positive volume, and together they fill the
    // 2 x 1 x 1 bar exactly.
    std::istringstream read(out.output);
    int tets = -1, points = -1, flat = -1;
    double total = 0.0;
    read >> tets >> points >> flat >> total;
    EXPECT_EQ(tets, volumes) << out.output;
    EXPECT_EQ(points, components.get_kmesh(5)->kmesh->get_data_mesh()->get_number_of_nodes()) << out.output;
    EXPECT_EQ(flat, 0) << out.output;
    EXPECT_NEAR(total, 2.0, 1e-12) << out.output;
  }
  // Another file of the SU2 extension is not recognised.
  EXPECT_THROW(hub.writeAssemblySMesh(&components, QString::fromStdString(dir + "/other.su2"),
                                      fullInput({5}), false),
               Viraz::ExceptionHandler);
  // A format without writer makes the folder and writes nothing.
  EXPECT_FALSE(hub.exportMesh(&components, fullInput({5}), MeshFileFormat(8), false,
                              QString::fromStdString(dir + "/new/x.vtk")));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/new"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/new/x.vtk"));
  EXPECT_TRUE(hub.exportMesh(&components, fullInput({5}), MeshFileUnv, false,
                             QString::fromStdString(dir + "/new/x.unv")));
  // The structural writers: ".inp" in any case is the CalculiX deck, anything else FrontISTR's.
  ASSERT_TRUE(hub.writeFrontMesh(&components, QString::fromStdString(dir + "/deck.Inp"), fullInput({5})));
  EXPECT_NE(readFile(dir + "/deck.Inp").find("*ELEMENT"), std::string::npos);
  ASSERT_TRUE(hub.writeFrontMesh(&components, QString::fromStdString(dir + "/mesh.msh"), fullInput({5})));
  EXPECT_NE(readFile(dir + "/mesh.msh").find("!NODE"), std::string::npos);
  EXPECT_TRUE(hub.writeNasMesh(&components, QString::fromStdString(dir + "/n.bdf"), fullInput({5})));
  EXPECT_TRUE(hub.writeAbaMesh(&components, QString::fromStdString(dir + "/n.inp"), fullInput({5})));
}

// The files that the in-house solver's mesh setting can choose, written for a study by their
// file names (as text and in binary form) and read by their formats' own readers: every
// tetrahedron of the bar on its nodes, forward, filling the bar's volume. (meshio 5.0 reads no
// binary legacy file of version 5.1, not even VTK's own.)
TEST(SolverMeshAssembly, EachMfemMeshSettingsFileIsReadByItsFormatsReader) {
  MeshComponents components;
  components.add_smesh(5, mm_test::tetBar(2, 1, 1, 2, 1, 1, false, 5));
  const KMESHDataMesh* part = components.get_kmesh(5)->kmesh->get_data_mesh();
  const int tetras = part->get_volumes_count();
  const int nodes = part->get_number_of_nodes();
  const char* code = R"PY(
import sys
reader, path = sys.argv[1], sys.argv[2]
def volume(p):
    u, v, w = ([p[k][i] - p[0][i] for i in range(3)] for k in (1, 2, 3))
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
            + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6.0
if reader == 'meshio':
    import meshio
    m = meshio.read(path)
    points = [tuple(float(x) for x in p) for p in m.points]
    tetras = [[int(k) for k in c] for b in m.cells if b.type == 'tetra' for c in b.data]
else:
    import vtk
    r = {'xml': vtk.vtkXMLUnstructuredGridReader, 'legacy': vtk.vtkUnstructuredGridReader,
         'parallel': vtk.vtkXMLPUnstructuredGridReader}[reader]()
    r.SetFileName(path)
    r.Update()
    g = r.GetOutput()
    points = [g.GetPoint(k) for k in range(g.GetNumberOfPoints())]
    # The pieces of a parallel file repeat their neighbours' cells as ghosts.
    ghosts = g.GetCellData().GetArray('vtkGhostType')
    tetras = []
    for c in range(g.GetNumberOfCells()):
        if g.GetCellType(c) == vtk.VTK_TETRA and not (ghosts and int(ghosts.GetTuple1(c)) & 1):
            ids = g.GetCell(c).GetPointIds()
            tetras.append([ids.GetId(k) for k in range(4)])
volumes = [volume([points[k] for k in t]) for t in tetras]
print(len(tetras), len({points[k] for t in tetras for k in t}), min(volumes or [0]), sum(volumes))
)PY";
  struct Case {
    std::string file;
    bool binary;
    std::string reader;
  };
  const std::vector<Case> cases = {
      {"gmsh_korvan.msh", false, "meshio"}, {"mesh_korvan.vtu", false, "xml"},
      {"mesh_korvan.vtu", true, "meshio"},  {"mesh_korvan.vtk", false, "legacy"},
      {"mesh_korvan.vtk", false, "meshio"}, {"mesh_korvan.vtk", true, "legacy"},
      {"mesh_korvan.pvtu", false, "parallel"}, {"mesh_korvan.pvtu", true, "parallel"}};
  const std::string dir = freshScratch();
  MeshHub hub;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.file + (c.binary ? " binary, " : " text, ") + c.reader);
    // The folder is made by the write.
    const std::string path = dir + "/" + std::to_string(k) + "/" + c.file;
    ASSERT_TRUE(hub.writeAssemblySMesh(&components, QString::fromStdString(path), fullInput({5}), c.binary));
    const auto out = runPeer({KORVAN_PYTHON3, "-c", code, c.reader, path});
    ASSERT_EQ(out.exitCode, 0) << out.output;
    std::istringstream read(out.output);
    int gotTetras = -1, gotNodes = -1;
    double smallest = 0, total = 0;
    read >> gotTetras >> gotNodes >> smallest >> total;
    EXPECT_EQ(gotTetras, tetras) << out.output;
    EXPECT_EQ(gotNodes, nodes) << out.output;
    EXPECT_GT(smallest, 0.0) << out.output;
    EXPECT_NEAR(total, 2.0, 1e-12) << out.output;
  }
}

TEST(SolverMeshAssembly, ParticlePartsBecomeBalls) {
  MeshComponents components;
  components.add_smesh(2, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 2));
  components.add_smesh(6, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 6, 1, 1, 0, 3.0));
  std::vector<unsigned int> ids{6};
  ASSERT_TRUE(components.createDisplayFEMeshes(ids));
  const unsigned int particles = unsigned(components.getDisplayFEMesh(6)->getNodes().size());
  FrontMeshInputData input = fullInput({2, 6});
  input.particleTypes[1] = kvCAE::ParticleByType(1);  // set for the first time here
  KorvanMesh out;
  SAssemblyMeshHelper general;
  ASSERT_TRUE(general.consolidateMesh(input, &components, &out));
  const auto balls = groupElements(out, 6);
  EXPECT_EQ(balls.size(), particles);
  unsigned int node = 0, elem = 0;
  components.get_kmesh(6)->getIncremental(node, elem);
  EXPECT_EQ(node, components.get_kmesh(2)->getMaxNodeId());
  for (const KMDataMeshElem* b : balls) {
    EXPECT_EQ(b->get_element_type(), KMDataElem_Ball);
    EXPECT_GE(b->get_mesh_node(0)->X(), 3.0);
  }
  EXPECT_EQ(out.getNumNodes(), components.get_kmesh(2)->getNumNodes() + particles);
  EXPECT_EQ(general.nodeCount, out.getNumNodes());
}

// A condition group of a particle part that holds the part's nodes, edges, faces or volumes: the
// part goes into the solver mesh as particles, so none of its mesh is there, and the group takes
// nothing from it (a warning names the group and the part); the members of the same group in a
// part of elements stay. The group took the particles that happened to carry the renumbered ids
// of its members: a load on two faces of the particle part went to two arbitrary particles, and
// so did a support on two of its vertices (node groups).
TEST(SolverMeshAssembly, ConditionGroupsOfAParticlePartTakeNoneOfItsMesh) {
  struct Case {
    const char* what;
    unsigned kind;
    KMDataElemType type;
  };
  for (const Case& c : {Case{"a face load", 9, KMDataElem_Face}, Case{"a body condition on volumes", 8, KMDataElem_Volume},
                        Case{"a contact side of faces", 1, KMDataElem_Face}, Case{"a support on vertices", 0, KMDataElem_Node},
                        Case{"a body condition on nodes", 8, KMDataElem_Node},
                        Case{"a contact side of nodes", 1, KMDataElem_Node}}) {
    SCOPED_TRACE(c.what);
    MeshComponents components;
    components.add_smesh(2, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 2));
    components.add_smesh(6, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 6, 1, 1, 0, 3.0));
    // The group 77 holds two elements of the type in each part.
    for (unsigned int id : {2u, 6u}) {
      KMESHMesh* mesh = components.get_kmesh(id)->kmesh;
      KMESHGroup* g = c.kind == 8   ? mesh->AddBodyCGroup(c.type, "Load", 77)
                      : c.kind == 1 ? mesh->AddContactGroup(eGUIGroupType(1), c.type, "Load", 77)
                                    : mesh->AddBoundaryGroup(c.type, "Load", 77);
      ASSERT_NE(g, nullptr);
      g->set_kind(c.kind);
      auto* data = dynamic_cast<KMESHDataGroup*>(g->get_group_database());
      ASSERT_NE(data, nullptr);
      data->set_type(c.type);
      data->set_group_type(eGUIGroupType(c.kind));
      std::vector<const KMDataMeshElem*> two;
      if (c.type == KMDataElem_Node)
        for (auto it = mesh->get_data_mesh()->get_nodes_iterator(false); it->more() && two.size() < 2;) two.push_back(it->next());
      else if (c.type == KMDataElem_Face)
        for (auto it = mesh->get_data_mesh()->get_faces_iterator(false); it->more() && two.size() < 2;) two.push_back(it->next());
      else
        for (auto it = mesh->get_data_mesh()->get_volumes_iterator(false); it->more() && two.size() < 2;) two.push_back(it->next());
      ASSERT_EQ(two.size(), 2u);
      for (const KMDataMeshElem* e : two) data->get_element_group().add_elem(e);
    }
    std::vector<unsigned int> ids{6};
    ASSERT_TRUE(components.createDisplayFEMeshes(ids));
    FrontMeshInputData input = fullInput({2, 6});
    input.particleTypes[1] = kvCAE::ParticleByType(1);
    KorvanMesh out;
    SAssemblyMeshHelper general;
    mm_test::WarningCatcher console;
    ASSERT_TRUE(general.consolidateMesh(input, &components, &out));
    KMESHGroup* g = out.kmesh->get_mesh_group(77);
    ASSERT_NE(g, nullptr);
    std::vector<const KMDataMeshElem*> members;
    for (auto it = g->get_group_database()->get_elements(); it->more();) members.push_back(it->next());
    ASSERT_EQ(members.size(), 2u);
    for (const KMDataMeshElem* m : members) {
      EXPECT_EQ(m->get_element_type(), c.type);
      const auto* node = c.type == KMDataElem_Node ? static_cast<const KMDataMeshNode*>(m) : m->get_mesh_node(0);
      EXPECT_LT(node->X(), 1.5);  // part 2's, not a particle at x >= 3
    }
    EXPECT_NE(console.warnings.find("\"Load\" (ID=77)"), std::string::npos) << console.warnings;
    EXPECT_NE(console.warnings.find("(ID=6)"), std::string::npos) << console.warnings;
  }
}

TEST(SolverMeshInput, ConstructorsAcceptMatchingListsOnly) {
  const FrontMeshInputData three = fullInput({1, 2, 3});
  EXPECT_TRUE(three.hasMaterialInfo);
  EXPECT_EQ(three.createParticles, std::vector<bool>(3, false));
  EXPECT_EQ(three.particleTypes, std::vector<kvCAE::ParticleByType>(3, kvCAE::ParticleByNone));
  EXPECT_EQ(three.shellThicknesses, std::vector<double>(3, 0.0));
  EXPECT_EQ(three.beamCrossSections.size(), 3u);
  FrontMeshInputData shells = three;
  shells.setShellInfo(2, 0, 0.5, 5);
  shells.setShellInfo(3, 0, 9.0, 9);
  EXPECT_EQ(shells.shellThicknesses, (std::vector<double>{0, 0, 0.5}));
  EXPECT_EQ(shells.shellIntegrationPoints, (std::vector<unsigned int>{0, 0, 5}));
  shells.setBeamCrossSectionInfo(1, {1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(shells.beamCrossSections[1].size(), 7u);

  const FrontMeshInputData short_(3, {1, 2}, {1, 1}, {"a"}, {"m", "m"}, {}, {MeshTopoSolid, MeshTopoSolid},
                                  {{}, {}}, {}, {});
  EXPECT_TRUE(short_.partIds.empty());
  EXPECT_TRUE(short_.hasMaterialInfo);
  const FrontMeshInputData particles(2, 0, {4}, {MeshTopoSolid, MeshTopoShell}, {}, {}, {});
  EXPECT_TRUE(particles.partIds.empty());
  EXPECT_EQ(particles.dimension, 3u);

  struct Unit {
    int unit;
    double zero;
  };
  for (const Unit& u : {Unit{31, 0.0}, Unit{32, -273.15}, Unit{33, 0.0}, Unit{34, -459.67}}) {
    FrontMeshInputData d;
    d.temperatureUnit = u.unit;
    EXPECT_EQ(d.getTemperatureZero(), u.zero) << u.unit;
  }
  const AbaMeshInputData twin({1, 2}, {"a", "b"}, {"m", "m"}, {nullptr, nullptr},
                              {MeshTopoShell, MeshTopoShell});
  EXPECT_EQ(twin.shellThicknesses.size(), 2u);
  const NasMeshInputData refused({1, 2}, {"a", "b"}, {"m", "m"}, {}, {MeshTopoShell, MeshTopoShell});
  EXPECT_TRUE(refused.partIds.empty());
}

TEST(SolverMeshAssembly, EveryVolumeKindIsCopied) {
  MeshComponents components;
  auto* hex = new KorvanMesh();
  hex->topoType = MeshTopoSolid;
  KMESHDataMesh* dm = hex->kmesh->get_data_mesh();
  for (int k = 0; k < 8; ++k) dm->add_node_and_id(k & 1, (k >> 1) & 1, (k >> 2) & 1, k + 1);
  dm->add_node_and_id(0.5, 0.5, 2, 9);
  dm->add_volume_and_id(1, 2, 4, 3, 5, 6, 8, 7, 1);
  dm->add_volume_and_id(5, 6, 8, 7, 9, 2);  // a pyramid on top
  components.add_smesh(1, hex);
  components.add_smesh(2, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 2, 1, 1, 0, 3.0));
  KorvanMesh out;
  ASSERT_TRUE(FrontISTRMeshHelper().consolidateMesh(fullInput({1, 2}), &components, &out));
  EXPECT_EQ(groupElements(out, 1).size(), 2u);
  EXPECT_EQ(out.kmesh->get_data_mesh()->get_volumes_count(),
            2 + components.get_kmesh(2)->kmesh->get_data_mesh()->get_volumes_count());
}

TEST(SolverMeshAssembly, NamesWithLineBreaksStartNoLineOfTheirOwn) {
  const std::string dir = freshScratch();
  MeshComponents components;
  KorvanMesh* bar = mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 5);
  KMESHGroup* g = bar->kmesh->AddBoundaryGroup(KMDataElem_Node, "Fixed\r\n*BOUNDARY", 7);
  g->set_kind(GUIGroupBoundary);
  dynamic_cast<KMESHDataGroup*>(g->get_group_database())
      ->get_element_group()
      .add_elem(bar->kmesh->get_data_mesh()->look_for_node(1));
  components.add_smesh(5, bar);
  const FrontMeshInputData input(3, {5}, {1}, {"Bar\n*STEP"}, {"steel"}, {}, {MeshTopoSolid}, {{}}, {},
                                 {});
  MeshHub hub;
  // The CalculiX deck: a line that starts with "*" is a card.
  const std::string deck = dir + "/bar.inp";
  ASSERT_TRUE(hub.writeFrontMesh(&components, QString::fromStdString(deck), input));
  std::istringstream lines(readFile(deck));
  int named = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.rfind("*STEP", 0), 0u) << line;
    EXPECT_NE(line.rfind("*BOUNDARY", 0), 0u) << line;
    named += line.find("Bar_*STEP") != std::string::npos;
  }
  EXPECT_GT(named, 0);
  // The gmsh file of the general assembly, read by meshio with the group's name in one piece.
  const std::string msh = dir + "/bar.msh";
  ASSERT_TRUE(hub.writeAssemblySMesh(&components, QString::fromStdString(msh), input, false));
  const auto out = runPeer({KORVAN_PYTHON3, "-c",
                            "import sys, meshio\n"
                            "m = meshio.read(sys.argv[1])\n"
                            "print(sorted(m.field_data))\n",
                            msh});
  ASSERT_EQ(out.exitCode, 0) << out.output;
  EXPECT_NE(out.output.find("'Fixed__*BOUNDARY'"), std::string::npos) << out.output;
}

// Each remote displacement's group becomes a rigid body in the OpenRadioss include: its
// reference node, numbered past the mesh's nodes and placed at the centroid of its faces, as
// the node group of the condition's id, and the faces' nodes as the group of that id x 1000.
// The mesh holds the listed parts only: a part meshed but left out (suppressed after meshing)
// takes no node numbers, and a listed part after the one with the conditions shifts them.
TEST(SolverMeshAssembly, RemoteDisplacementsGiveTheRadiossIncludeTheirReferenceNodesAndRigidBodies) {
  for (bool others : {false, true}) {
    SCOPED_TRACE(others ? "beside a part left out and a part after it" : "alone");
    MeshComponents components;
    KorvanMesh* bar = mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 3);
    const unsigned nodes = bar->getNumNodes();
    auto at = [](double z) { return [z](const KMDataMeshNode* n) { return std::abs(n->Z() - z) < 1e-12; }; };
    groupOn(*bar, GUIGroupBoundaryRegistered, KMDataElem_Face, 60, facesWhere(*bar, at(0)));
    groupOn(*bar, GUIGroupBoundaryRegistered, KMDataElem_Face, 50, facesWhere(*bar, at(1)));
    std::map<int, std::vector<long>> faceNodes;  // by group id, ascending
    for (auto it = bar->kmesh->get_data_mesh()->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      if (std::abs(n->Z()) < 1e-12) faceNodes[60].push_back(n->get_id());
      if (std::abs(n->Z() - 1) < 1e-12) faceNodes[50].push_back(n->get_id());
    }
    for (auto& [id, list] : faceNodes) std::sort(list.begin(), list.end());
    components.add_smesh(3, bar);
    long after = 0;  // the nodes of the listed part after the bar
    if (others) {
      components.add_smesh(2, mm_test::tetBar(1, 1, 1, 2, 2, 2, false, 2));
      components.add_smesh(7, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 7, 1, 1, 0, 5.0));
      after = long(components.get_kmesh(7)->getNumNodes());
    }
    const std::string dir = freshScratch();
    const std::string file = dir + "/radioss_korvan.inc";
    MeshHub hub;
    ASSERT_TRUE(hub.writeAssemblySMesh(&components, QString::fromStdString(file),
                                       fullInput(others ? std::vector<unsigned int>{3, 7} : std::vector<unsigned int>{3}), false));
    const std::string text = readFile(file);

    // The reference nodes follow the mesh's nodes, in ascending order of the conditions' ids.
    const std::map<int, std::pair<long, double>> reference = {{50, {long(nodes) + after + 1, 1.0}},
                                                              {60, {long(nodes) + after + 2, 0.0}}};
    std::map<long, std::vector<double>> written;
    {
      std::istringstream in(text.substr(text.find("\n/NODE\n") + 7));
      std::string line;
      while (std::getline(in, line) && line.size() == 70)
        written[std::stol(line.substr(0, 10))] = {std::stod(line.substr(10, 20)), std::stod(line.substr(30, 20)),
                                                  std::stod(line.substr(50, 20))};
    }
    EXPECT_EQ(written.size(), nodes + after + 2);
    for (const auto& [id, node] : reference) {
      SCOPED_TRACE(id);
      ASSERT_TRUE(written.count(node.first)) << text;
      EXPECT_NEAR(written[node.first][0], 0.5, 1e-12);
      EXPECT_NEAR(written[node.first][1], 0.5, 1e-12);
      EXPECT_NEAR(written[node.first][2], node.second, 1e-12);
      EXPECT_EQ(radiossTest::radiossIds(text, "/GRNOD/NODE/" + std::to_string(id)), std::vector<long>{node.first}) << text;
      EXPECT_EQ(radiossTest::radiossIds(text, "/GRNOD/NODE/" + std::to_string(id * 1000)), faceNodes[id]) << text;
    }
  }
}

// A solid part whose mesh holds a pyramid (an imported mesh, a hex mesh with a pyramid cap):
// the CalculiX and APDL decks have no element for it, and a deck without it would solve a
// structure with a hole. The solver mesh is refused, naming the part, and the earlier file stays.
TEST(SolverMeshAssembly, APyramidOfAPartRefusesTheCalculixAndApdlDecks) {
  const std::string dir = freshScratch();
  MeshComponents components;
  auto* hex = new KorvanMesh();
  hex->topoType = MeshTopoSolid;
  KMESHDataMesh* dm = hex->kmesh->get_data_mesh();
  for (int k = 0; k < 8; ++k) dm->add_node_and_id(k & 1, (k >> 1) & 1, (k >> 2) & 1, k + 1);
  dm->add_node_and_id(0.5, 0.5, 2, 9);
  dm->add_volume_and_id(1, 2, 4, 3, 5, 6, 8, 7, 1);
  dm->add_volume_and_id(5, 6, 8, 7, 9, 2);
  components.add_smesh(1, hex);
  const FrontMeshInputData input(3, {1}, {1}, {"Block"}, {"steel"}, {}, {MeshTopoSolid}, {{}}, {}, {});
  MeshHub hub;
  for (const std::string name : {"deck.inp", "mesh.dat"}) {
    SCOPED_TRACE(name);
    const std::string deck = dir + "/" + name;
    std::ofstream(deck) << "earlier\n";
    mm_test::ErrorCatcher console;
    const QString path = QString::fromStdString(deck);
    EXPECT_FALSE(name == "deck.inp" ? hub.writeFrontMesh(&components, path, input) : hub.writeApdlMesh(&components, path, input));
    EXPECT_NE(console.errors.find("cannot write the deck: the part \"Block\" holds 1 5-node pyramid(s), which the deck has "
                                  "no element for"),
              std::string::npos)
        << console.errors;
    EXPECT_EQ(readFile(deck), "earlier\n");
  }
}

// The Code_Aster meshes of a solid bar beside a shell box, with a pressure on the shell's top and a
// support on the bar's base, as a Code_Aster study exports them: the command file gives each
// part's group ("ID_" and the part id) its model, material and section, loads the pressure's group
// and holds the support's. In both meshes each part's group holds all the part's cells and the
// pressure's group its faces, which are the shell's own cells (the gmsh mesh had moved them out
// of the shell's group into the pressure's); the support on the bar's boundary faces holds their
// nodes. gmsh reads the gmsh mesh.
TEST(SolverMeshAssembly, CodeAsterMeshesOfASolidBesideAShellHoldEveryPartAndConditionGroup) {
  const std::string dir = freshScratch();
  MeshComponents components;
  KorvanMesh* bar = mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 3);
  KorvanMesh* skin =
      mm_test::meshedShape(BRepPrimAPI_MakeBox(gp_Pnt(3, 0, 0), 1, 1, 1).Shape(), 0.5, 8, MeshTopoShell);
  const auto top = facesWhere(*skin, [](const KMDataMeshNode* n) { return std::abs(n->Z() - 1) < 1e-12; });
  const auto base = facesWhere(*bar, [](const KMDataMeshNode* n) { return std::abs(n->Z()) < 1e-12; });
  ASSERT_GE(top.size(), 2u);
  ASSERT_GE(base.size(), 2u);
  groupOn(*skin, GUIGroupBoundary, KMDataElem_Face, 50, top);
  groupOn(*bar, GUIGroupBoundary, KMDataElem_Face, 51, base);
  std::set<long> baseNodes;
  for (const KMDataMeshElem* f : base)
    for (int i = 0; i < f->get_number_of_nodes(); ++i) baseNodes.insert(f->get_mesh_node(i)->get_id());
  const std::size_t tets = std::size_t(bar->kmesh->get_data_mesh()->get_volumes_count()),
                    faces = std::size_t(skin->kmesh->get_data_mesh()->get_number_of_faces());
  components.add_smesh(3, bar);
  components.add_smesh(8, skin);
  const FrontMeshInputData input(3, {3, 8}, {1, 1}, {"Bar", "Skin"}, {"ID_1", "ID_1"}, {},
                                 {MeshTopoSolid, MeshTopoShell}, std::vector<std::vector<double>>(2), {}, {});
  MeshHub hub;

  // The gmsh mesh: the cells of each physical group, by name and dimension.
  const std::string msh = dir + "/aster_korvan.msh";
  ASSERT_TRUE(hub.exportMesh(&components, input, MeshFileFormat(26), false, QString::fromStdString(msh)));
  const auto out = runPeer({KORVAN_PYTHON3, "-c",
                            "import sys, gmsh\n"
                            "gmsh.initialize(readConfigFiles=False)\n"
                            "gmsh.option.setNumber('General.Terminal', 0)\n"
                            "gmsh.open(sys.argv[1])\n"
                            "for d, t in sorted(gmsh.model.getPhysicalGroups()):\n"
                            "    n = sum(len(tg) for e in gmsh.model.getEntitiesForPhysicalGroup(d, t)\n"
                            "            for tg in gmsh.model.mesh.getElements(d, e)[1])\n"
                            "    print('%s %d %d' % (gmsh.model.getPhysicalName(d, t), d, n))\n",
                            msh});
  ASSERT_EQ(out.exitCode, 0) << out.output;
  std::ostringstream expected;
  expected << "ID_51 0 " << baseNodes.size() << "\nID_8 2 " << faces << "\nID_50 2 " << top.size() << "\nID_3 3 "
           << tets << "\n";
  EXPECT_EQ(out.output, expected.str());

  // The native mesh: the members of each group block.
  const std::string mail = dir + "/aster_korvan.mail";
  ASSERT_TRUE(hub.exportMesh(&components, input, MeshFileFormat(27), false, QString::fromStdString(mail)));
  std::map<std::string, std::set<std::string>> groups;  // "GROUP_MA ID_8" -> member names
  {
    std::istringstream in(readFile(mail));
    std::string line, current;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string w;
      if (!(words >> w)) continue;
      if (w == "GROUP_MA" || w == "GROUP_NO") {
        std::getline(in, line);
        current = w + " " + line.substr(line.find_first_not_of(' '), line.find_last_not_of(' ') - line.find_first_not_of(' ') + 1);
        groups[current];
        continue;
      }
      if (w == "FINSF") current.clear();
      if (current.empty()) continue;
      do groups[current].insert(w);
      while (words >> w);
    }
  }
  EXPECT_EQ(groups["GROUP_MA ID_3"].size(), tets);
  EXPECT_EQ(groups["GROUP_MA ID_8"].size(), faces);
  EXPECT_EQ(groups["GROUP_MA ID_50"].size(), top.size());
  for (const std::string& m : groups["GROUP_MA ID_50"]) EXPECT_TRUE(groups["GROUP_MA ID_8"].count(m)) << m;
  EXPECT_EQ(groups["GROUP_NO ID_51"].size(), baseNodes.size());
  EXPECT_EQ(groups.size(), 4u);
}

// The general assembly takes the deck's length factor as the structural one does: the OpenFOAM
// case of a model in millimetres gets its points in metres (meshio reads a VTU file scaled the
// same way), where they went out in the model's millimetres, and the part meshes keep the model's
// coordinates. A mesh exported on its own stays in the model's length; a length factor that is
// no positive number writes nothing.
TEST(SolverMeshAssembly, TheGeneralAssemblyTakesTheDeckLengthFactor) {
  const std::string dir = freshScratch();
  MeshComponents components;
  components.add_smesh(5, mm_test::tetBar(2, 1, 1, 2, 1, 1, false, 5));  // [0, 2] x [0, 1] x [0, 1]
  MeshHub hub;
  // The largest coordinate of the points of an OpenFOAM case's polyMesh.
  auto foamExtent = [](const std::string& folder) {
    std::ifstream in(folder + "/constant/polyMesh/points");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = text.substr(std::min(text.size(), text.find("\n(\n")));
    for (char& c : text)
      if (c == '(' || c == ')') c = ' ';
    std::istringstream numbers(text);
    double largest = std::nan(""), v = 0.0;
    while (numbers >> v) largest = std::isnan(largest) ? std::abs(v) : std::max(largest, std::abs(v));
    return largest;
  };
  auto vtuExtent = [](const std::string& file) {
    const auto out = runPeer({KORVAN_PYTHON3, "-c", "import sys, meshio\nprint(abs(meshio.read(sys.argv[1]).points).max())", file});
    EXPECT_EQ(out.exitCode, 0) << out.output;
    return out.exitCode == 0 ? std::stod(out.output) : std::nan("");
  };
  FrontMeshInputData input = fullInput({5});
  input.lengthFactor = 0.001;
  const std::string foamCase = dir + "/" + MeshTools::getMeshFileNameByType(MeshFileOpenFoam);
  ASSERT_TRUE(hub.writeAssemblySMesh(&components, QString::fromStdString(foamCase), input, false));
  EXPECT_NEAR(foamExtent(foamCase), 0.002, 1e-15);
  ASSERT_TRUE(hub.writeAssemblySMesh(&components, QString::fromStdString(dir + "/scaled.vtu"), input, false));
  EXPECT_NEAR(vtuExtent(dir + "/scaled.vtu"), 0.002, 1e-15);
  double modelExtent = 0.0;
  const KMESHDataMesh* part = components.get_kmesh(5)->kmesh->get_data_mesh();
  for (KMDataNodeIteratorPtr it = part->get_nodes_iterator(); it && it->more();)
    if (const KMDataMeshNode* n = it->next()) modelExtent = std::max({modelExtent, n->X(), n->Y(), n->Z()});
  EXPECT_EQ(modelExtent, 2.0);

  const std::string alone = dir + "/alone";
  ASSERT_TRUE(hub.exportMesh(&components, input, MeshFileOpenFoam, false, QString::fromStdString(alone)));
  EXPECT_NEAR(foamExtent(alone), 2.0, 1e-12);

  for (const double factor : {0.0, -0.001, std::nan(""), HUGE_VAL}) {
    SCOPED_TRACE(factor);
    input.lengthFactor = factor;
    const std::string refused = dir + "/refused";
    EXPECT_FALSE(hub.writeAssemblySMesh(&components, QString::fromStdString(refused + "/mesh_korvan.su2"), input, false));
    EXPECT_FALSE(std::filesystem::exists(refused));
  }
}

// Beam and truss parts in the CalculiX deck: a bar of four 3-node edges of length 4, with a
// 0.1 x 0.2 rectangle (area 0.02) as its section, pulled by 0.01 along its axis at one end and
// held at the other. The deck carries the part's section, and ccx solves it with the axial
// reaction E A d / L. ccx expands 3-node beams and trusses into solids, which are stiff and soft
// by themselves: the beam's reaction comes within 1 %, the truss's within 8 % (a deck of the
// bar by hand gives ccx's same figures).
TEST(SolverMeshAssembly, BeamAndTrussPartsGiveTheCalculixDeckTheirSection) {
  const double E = 210000.0, d = 0.01, L = 4.0, B = 0.1, H = 0.2;
  const std::string scratch = freshScratch();
  for (MeshTopoType topo : {MeshTopoBeam, MeshTopoTruss}) {
    SCOPED_TRACE(int(topo));
    const std::string dir = scratch + "/topo" + std::to_string(int(topo));
    std::filesystem::create_directories(dir);
    MeshComponents components;
    components.add_smesh(4, mm_test::quadraticBeam(4, 4));
    FrontMeshInputData input(3, {4}, {1}, {"Bar"}, {"steel"}, {}, {topo}, {{}}, {}, {});
    input.setBeamCrossSectionInfo(0, {0, 0, 1, 0.02, B * H * H * H / 12, H * B * B * B / 12, 1e-5});
    MeshHub hub;
    const std::string deck = dir + "/bar.inp";
    ASSERT_TRUE(hub.writeFrontMesh(&components, QString::fromStdString(deck), input));
    const std::string text = readFile(deck);
    ASSERT_NE(text.find(topo == MeshTopoBeam ? "*ELEMENT, TYPE=B32," : "*ELEMENT, TYPE=T3D3,"), std::string::npos)
        << text;
    EXPECT_NE(text.find(topo == MeshTopoBeam ? "*BEAM SECTION, ELSET=ID_4, MATERIAL=ID_1, SECTION=RECT\n"
                                             : "*SOLID SECTION, ELSET=ID_4, MATERIAL=ID_1\n0.02\n"),
              std::string::npos)
        << text;
    const std::map<std::string, std::vector<long>> sets{{"FIXED", {1}}, {"PULLED", {9}}};
    std::ostringstream step;
    step << "*BOUNDARY\nFIXED,1,3,0\n";
    if (topo == MeshTopoBeam) step << "FIXED,4,6,0\n";
    step << "PULLED,1,1," << d << "\n*NODE PRINT, NSET=PULLED, TOTALS=ONLY\nRF\n";
    std::string dat;
    ASSERT_NO_FATAL_FAILURE(solveWithCcx(dir, deck, sets, E, 0.0, step.str(), dat));
    const std::vector<double> reaction = totalForce(dat, "PULLED");
    ASSERT_EQ(reaction.size(), 3u) << dat;
    const double exact = E * B * H * d / L;
    EXPECT_NEAR(reaction[0], exact, (topo == MeshTopoBeam ? 0.01 : 0.08) * exact);
  }
}

// The solver's surface of a contact group (each member face as its owner element and side) goes
// into the FrontISTR mesh in the order of the faces' ids, whatever order the faces lie in in
// memory: a process whose allocator puts the element pool's chunks in mappings (which grow
// downwards, as glibc does above its mmap threshold, a threshold that moves with what the
// process freed before) writes the very file that one putting them on the heap writes.
TEST(SolverMeshAssembly, ContactSurfacesGoOutInTheSameOrderWhereverTheFacesLieInMemory) {
  const std::string dir = freshScratch();
  auto writeInChild = [&](const std::string& path, bool mapped) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::alarm(120);
      // The element pool takes its chunks in blocks of 256 KiB.
      ::mallopt(M_MMAP_THRESHOLD, mapped ? 64 * 1024 : 16 * 1024 * 1024);
      MeshComponents components;
      // Enough faces to fill several of the pool's chunks.
      KorvanMesh* bar = mm_test::hexBar(3000, 0.0, 3);
      groupOn(*bar, GUIGroupContactMaster, KMDataElem_Face, -40,
              facesWhere(*bar, [](const KMDataMeshNode* n) { return std::abs(n->Y()) < 1e-12; }));
      components.add_smesh(3, bar);
      faceRegions(components);
      MeshHub hub;
      ::_exit(hub.writeFrontMesh(&components, QString::fromStdString(path), fullInput({3})) ? 0 : 3);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  const std::string mapped = dir + "/mapped.msh", heap = dir + "/heap.msh";
  ASSERT_TRUE(writeInChild(mapped, true));
  ASSERT_TRUE(writeInChild(heap, false));
  const std::string a = readFile(mapped), b = readFile(heap);
  std::size_t pairs = 0;
  EXPECT_EQ(istrSurfaceFaces(b, "MASTER_40", pairs).size(), 3000u);
  EXPECT_EQ(pairs, 3000u);
  if (a == b) return;
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at == 0 ? 0 : b.rfind('\n', at - 1) + 1;
  ADD_FAILURE() << "the files differ at byte " << at << ", in the line \"" << b.substr(from, b.find('\n', at) - from)
                << "\" of the heap process's file";
}
