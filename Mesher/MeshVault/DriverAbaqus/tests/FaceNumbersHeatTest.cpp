// The face labels of the heat loads: the Abaqus mesh splits a surface group of a solid into one
// surface per face label ("ID_<id>_S<k>"), and the CalculiX deck loads each with the label of
// its name (*DFLUX S<k>, *FILM F<k>). On a gmsh box [0, 2] x [0, 1] x [0, 1] of every element
// kind, held at 0 degrees on x = 0 and heated through x = 2, ccx must give the exact straight
// temperature field T = q x / k of heat that enters through x = 2 alone: a label naming another
// face of an element would heat the box's side or its inside instead and bend the field. The
// 27-node hexahedra, written as 20-node ones, take the labels of their corners.

#include "../../Driver/tests/DriverTestSupport.h"
#include "../../DriverISTR/tests/SolverMeshTestSupport.h"

#include "DriverAbaqusKMDataWriteMesh.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

using namespace DriverTest;
using namespace SolverMeshTest;

namespace {

const char* const kCcx = "/usr/bin/ccx";

std::string path(const std::string& name) { return scratch("face-numbers-heat", name); }

// The x coordinate of each node of the "*NODE" block.
std::map<long, double> nodeXs(const std::string& text) {
  std::map<long, double> x;
  bool inNodes = false;
  for (const std::string& line : lines(text)) {
    if (line.empty() || line.rfind("**", 0) == 0) continue;
    if (line[0] == '*') {
      inNodes = line == "*NODE" || line.rfind("*NODE,", 0) == 0;
      continue;
    }
    const std::vector<std::string> t = tokens(line);
    if (inNodes && t.size() == 4) x[std::stol(t[0])] = std::stod(t[1]);
  }
  return x;
}

// The face labels k of the surfaces "ID_<group>_S<k>" of the mesh file.
std::vector<int> labelsOf(const std::string& text, int group) {
  std::vector<int> labels;
  const std::string head = "*SURFACE, TYPE=ELEMENT, NAME=ID_" + std::to_string(group) + "_S";
  for (const std::string& line : lines(text))
    if (line.rfind(head, 0) == 0 && line.size() == head.size() + 1) labels.push_back(line.back() - '0');
  return labels;
}

// Each step's nodal temperatures ("temperatures for set NALL") and total heat of set ID_11.
struct Step {
  std::map<long, double> T;
  double heat = NAN;
};
std::vector<Step> steps(const std::string& dat) {
  std::vector<Step> out;
  const std::vector<std::string> all = lines(dat);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].find("total heat generation for set ID_11") != std::string::npos) {
      out.emplace_back();
      for (std::size_t j = i + 1; j < all.size(); ++j)
        if (const std::vector<std::string> t = tokens(all[j], false); t.size() == 1) {
          out.back().heat = std::stod(t[0]);
          break;
        }
    } else if (all[i].find("temperatures for set NALL") != std::string::npos && !out.empty()) {
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        const std::vector<std::string> t = tokens(all[j], false);
        if (t.empty()) {
          if (out.back().T.empty()) continue;
          break;
        }
        if (t.size() != 2) break;
        out.back().T[std::stol(t[0])] = std::stod(t[1]);
      }
    }
  }
  return out;
}

}  // namespace

TEST(FaceNumbersHeat, FluxAndFilmOnTheLabelledSurfacesOfOneSideHeatThatSideInCalculix) {
  if (::access(kCcx, X_OK) != 0) GTEST_SKIP() << "ccx is not installed";
  struct Kind {
    std::string kind;
    int order;
    bool complete;
  };
  const std::vector<Kind> boxes = {{"tet", 1, false}, {"tet", 2, false}, {"hex", 1, false}, {"hex", 2, false},
                                   {"hex", 2, true},  {"prism", 1, false}, {"prism", 2, false}};
  for (const auto& [kind, order, complete] : boxes) {
    const std::string job = kind + std::to_string(order) + (complete ? "c" : "");
    SCOPED_TRACE(job);
    Box box = makeBox(kind, order, true, "face-numbers-heat-box", complete);
    ASSERT_TRUE(box.error.empty()) << box.error;
    KMESHDataMesh& mesh = *box.mesh;
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();)
      it->next()->set_elem_group(kvMsh::CcxGroupContinuumSolid);
    // The sides as surface groups 100 to 105 of heat loads, one surface per face label.
    auto sides = sideGroups(box, 100);
    KMESHDataGroup x0(11, &mesh, KMDataElem_Node);
    for (int n : box.sideNodes[1]) x0.add_id(n);
    x0.set_group_type(GUIGroupBoundary);
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(path(job + "-mesh.inp"));
    writer.set_mesh(&mesh);
    for (auto& g : sides) {
      g->set_group_type(GUIGroupBoundary2);
      writer.add_mesh_bc_group(g.get());
    }
    writer.add_mesh_bc_group(&x0);
    // The 27-node hexahedra go out as 20-node ones, which is said.
    ASSERT_EQ(writer.Execute(false), complete ? TRANSFER_WARN_SKIPPED : TRANSFER_OK);
    const std::string meshText = readFile(path(job + "-mesh.inp"));
    const std::vector<int> labels = labelsOf(meshText, 101);  // the side x = 2
    ASSERT_FALSE(labels.empty()) << meshText.substr(0, 2000);

    // Conductivity 2: a flux of 3 gives T = 1.5 x; a film of 4 to 10 degrees gives T = 4 x
    // (4 (10 - 8) = 2 * 8 / 2). Both carry the heat through the section of area 1.
    std::string flux, film;
    for (int k : labels) {
      const std::string surface = "ID_101_S" + std::to_string(k);
      flux += surface + ", S" + std::to_string(k) + ", 3.\n";
      film += surface + ", F" + std::to_string(k) + ", 10., 4.\n";
    }
    const std::string prints = "*NODE PRINT, NSET=ID_11, TOTALS=ONLY\nRFL\n*NODE PRINT, NSET=Nall\nNT\n";
    writeFile(path(job + ".inp"), "*INCLUDE, INPUT=" + job + "-mesh.inp\n*MATERIAL, NAME=M\n*CONDUCTIVITY\n2.\n"
                                  "*SOLID SECTION, ELSET=Eall, MATERIAL=M\n"
                                  "*STEP\n*HEAT TRANSFER, STEADY STATE\n*BOUNDARY\nID_11, 11, 11, 0.\n*DFLUX\n" +
                                      flux + prints +
                                      "*END STEP\n*STEP\n*HEAT TRANSFER, STEADY STATE\n*DFLUX, OP=NEW\n*FILM\n" + film +
                                      prints + "*END STEP\n");
    const DriverTest::Run r = run({kCcx, "-i", job}, 120, scratch("face-numbers-heat", ""));
    ASSERT_TRUE(r.ok) << r.out << r.err;
    EXPECT_EQ(r.out.find("*ERROR"), std::string::npos) << r.out;

    const std::map<long, double> x = nodeXs(meshText);
    // A 27-node hexahedron goes out by its first 20 nodes: its side and volume centres are nodes
    // of no element, to which ccx gives no temperature.
    std::set<long> centres;
    if (complete)
      for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();)
        if (const KMDataMeshElem* v = it->next(); v->get_number_of_nodes() == 27)
          for (int k = 20; k < 27; ++k) centres.insert(long(v->get_mesh_node(k)->get_id()));
    const std::vector<Step> s = steps(readFile(path(job + ".dat")));
    ASSERT_EQ(s.size(), 2u);
    const double slope[2] = {1.5, 4.0}, heat[2] = {-3.0, -8.0};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k == 0 ? "flux" : "film");
      EXPECT_NEAR(s[std::size_t(k)].heat, heat[k], 1e-5);
      ASSERT_EQ(s[std::size_t(k)].T.size(), x.size());
      double worst = 0.0;
      long at = 0;
      for (const auto& [node, T] : s[std::size_t(k)].T) {
        if (centres.count(node)) continue;
        const double off = std::fabs(T - slope[k] * x.at(node));
        if (off > worst) worst = off, at = node;
      }
      EXPECT_LT(worst, 1e-5) << "node " << at;
    }
  }
}
