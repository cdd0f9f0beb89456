// The element faces that the solver-mesh writers list for a surface group: a gmsh box with its
// six sides as boundary faces that know their owner volume and side. Every listed face, looked
// up from the written element's nodes and the format's own face table, must lie on the box side
// of its group; CalculiX then turns a pressure on Abaqus surfaces into a reaction of p times
// the side's area.

#include "../../Driver/tests/DriverTestSupport.h"
#include "SolverMeshTestSupport.h"

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverISTRKMDataWriteMesh.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

using namespace DriverTest;
using namespace SolverMeshTest;

namespace {

std::string path(const std::string& name) { return scratch("surface-faces", name); }

typedef std::vector<std::vector<int>> Faces;  // 1-based corners in the file's order, by face number

// Abaqus/CalculiX solid faces S1..S6 by corner count (as CalculiX loads them: a *DLOAD Pk on one
// element moves exactly these corners, and for C3D10 the mid-nodes between them).
const std::map<int, Faces>& abaqusFaces() {
  static const std::map<int, Faces> f = {
      {4, {{1, 2, 3}, {1, 4, 2}, {2, 4, 3}, {3, 4, 1}}},
      {6, {{1, 2, 3}, {4, 6, 5}, {1, 4, 5, 2}, {2, 5, 6, 3}, {3, 6, 4, 1}}},
      {8, {{1, 2, 3, 4}, {5, 8, 7, 6}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1}}}};
  return f;
}

// FrontISTR's surface numbers of 341/342, 351/352 and 361/362 by corner count.
const std::map<int, Faces>& istrFaces() {
  static const std::map<int, Faces> f = {
      {4, {{1, 2, 3}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}}},
      {6, {{1, 2, 3}, {4, 5, 6}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}}},
      {8, {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}}};
  return f;
}

int cornersOf(std::size_t nodes) { return nodes == 10 ? 4 : nodes == 15 ? 6 : nodes == 20 ? 8 : int(nodes); }

// A written deck: node coordinates, element nodes (file order) and the (element, face) entries
// of each surface group by group id.
struct Deck {
  std::map<long, P> nodes;
  std::map<long, std::vector<long>> cells;
  std::map<int, std::vector<std::pair<long, int>>> surfaces;
};

// Abaqus: "*NODE", "*ELEMENT" (a line ending with a comma goes on), "*SURFACE ... NAME=ID_<k>"
// with "element, S<l>" lines.
Deck readAbaqus(const std::string& text) {
  Deck d;
  enum { None, Node, Element, Surface } mode = None;
  int group = 0;
  std::vector<long> pending;
  for (const std::string& line : lines(text)) {
    if (line.empty() || line.rfind("**", 0) == 0) continue;
    if (line[0] == '*') {
      mode = None;
      if (line.rfind("*NODE", 0) == 0 && line.rfind("*NODE PRINT", 0) != 0) mode = Node;
      if (line.rfind("*ELEMENT", 0) == 0) mode = Element;
      const std::size_t name = line.find("NAME=ID_");
      if (line.rfind("*SURFACE", 0) == 0 && name != std::string::npos) {
        mode = Surface;
        group = std::stoi(line.substr(name + 8));
      }
      continue;
    }
    const std::vector<std::string> t = tokens(line);
    if (mode == Node && t.size() == 4) {
      d.nodes[std::stol(t[0])] = {std::stod(t[1]), std::stod(t[2]), std::stod(t[3])};
    } else if (mode == Element) {
      for (const std::string& x : t) pending.push_back(std::stol(x));
      if (line.back() == ',') continue;
      d.cells[pending[0]] = std::vector<long>(pending.begin() + 1, pending.end());
      pending.clear();
    } else if (mode == Surface && t.size() == 2 && t[1].size() == 2 && t[1][0] == 'S') {
      d.surfaces[group].emplace_back(std::stol(t[0]), t[1][1] - '0');
    }
  }
  return d;
}

// FrontISTR: "!NODE", "!ELEMENT", "!SGROUP, SGRP=ID_<k>" with "element, face" pairs.
Deck readIstr(const std::string& text) {
  Deck d;
  enum { None, Node, Element, Surface } mode = None;
  int group = 0;
  for (const std::string& line : lines(text)) {
    if (line.empty()) continue;
    if (line[0] == '!') {
      mode = None;
      if (line.rfind("!NODE", 0) == 0) mode = Node;
      if (line.rfind("!ELEMENT", 0) == 0) mode = Element;
      if (line.rfind("!SGROUP, SGRP=ID_", 0) == 0) {
        mode = Surface;
        group = std::stoi(line.substr(17));
      }
      continue;
    }
    const std::vector<std::string> t = tokens(line);
    if (mode == Node && t.size() == 4) {
      d.nodes[std::stol(t[0])] = {std::stod(t[1]), std::stod(t[2]), std::stod(t[3])};
    } else if (mode == Element && !t.empty()) {
      std::vector<long> ids;
      for (std::size_t i = 1; i < t.size(); ++i) ids.push_back(std::stol(t[i]));
      d.cells[std::stol(t[0])] = ids;
    } else if (mode == Surface) {
      for (std::size_t i = 0; i + 1 < t.size(); i += 2) d.surfaces[group].emplace_back(std::stol(t[i]), std::stoi(t[i + 1]));
    }
  }
  return d;
}

// The box sides: 1 x = 0, 2 x = 2, 3 y = 0, 4 y = 1, 5 z = 0, 6 z = 1.
bool onSide(const P& p, int side) {
  const double where[6][2] = {{0, 0}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
  return std::fabs(p[std::size_t(where[side - 1][0])] - where[side - 1][1]) < 1e-9;
}

// For each box side (group 100 + side - 1): the number of listed faces, and the entries whose
// corners do not all lie on that side (as "element:face" texts).
std::string misplacedFaces(const Deck& d, const std::map<int, Faces>& table, const Box& box, int& wrong, int& total) {
  std::ostringstream out;
  wrong = total = 0;
  for (int side = 1; side <= 6; ++side) {
    const auto found = d.surfaces.find(100 + side - 1);
    const std::size_t listed = found == d.surfaces.end() ? 0 : found->second.size();
    if (listed != box.sideFaces.at(side).size())
      out << "side " << side << ": " << listed << " faces listed of " << box.sideFaces.at(side).size() << "\n";
    if (found == d.surfaces.end()) continue;
    for (const auto& [element, face] : found->second) {
      ++total;
      const auto cell = d.cells.find(element);
      bool ok = cell != d.cells.end();
      if (ok) {
        const Faces& faces = table.at(cornersOf(cell->second.size()));
        ok = face >= 1 && face <= int(faces.size());
        for (int c : ok ? faces[std::size_t(face - 1)] : std::vector<int>{})
          ok = ok && onSide(d.nodes.at(cell->second[std::size_t(c - 1)]), side);
      }
      if (!ok) {
        ++wrong;
        out << "side " << side << " " << element << ":" << face << "\n";
      }
    }
  }
  return out.str();
}

// The total reaction force of node set `set` in a CalculiX .dat.
std::vector<double> totalForce(const std::string& dat, const std::string& set) {
  const std::size_t at = dat.find("total force (fx,fy,fz) for set " + set + " ");
  if (at == std::string::npos) return {};
  std::istringstream in(dat.substr(dat.find('\n', at) + 1));
  std::vector<double> f(3);
  in >> f[0] >> f[1] >> f[2];
  return in ? f : std::vector<double>{};
}

const std::vector<std::pair<std::string, int>> kBoxes = {{"tet", 1}, {"tet", 2}, {"hex", 1}, {"hex", 2}, {"prism", 1}, {"prism", 2}};

}  // namespace

TEST(SurfaceFaces, AbaqusSurfacesLieOnTheirSideAndCarryCalculixPressure) {
  for (const auto& [kind, order] : kBoxes) {
    const std::string job = "aba-" + kind + std::to_string(order);
    SCOPED_TRACE(job);
    Box box = makeBox(kind, order, true, "surface-box");
    ASSERT_TRUE(box.error.empty()) << box.error;
    KMESHDataMesh& mesh = *box.mesh;
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();)
      it->next()->set_elem_group(kvMsh::CcxGroupContinuumSolid);
    auto sides = sideGroups(box, 100);
    KMESHDataGroup x0(11, &mesh, KMDataElem_Node), y0(13, &mesh, KMDataElem_Node), z0(15, &mesh, KMDataElem_Node);
    for (auto& [g, side] : {std::make_pair(&x0, 1), std::make_pair(&y0, 3), std::make_pair(&z0, 5)}) {
      for (int n : box.sideNodes[side]) g->add_id(n);
      g->set_group_type(GUIGroupBoundary);
    }
    DriverAbaqusKMDataWriteMesh writer;
    writer.set_file_name(path(job + "-mesh.inp"));
    writer.set_mesh(&mesh);
    for (auto& g : sides) {
      g->is_single_surface = true;
      writer.add_mesh_bc_group(g.get());
    }
    for (KMESHDataGroup* g : {&x0, &y0, &z0}) writer.add_mesh_bc_group(g);
    EXPECT_EQ(writer.Execute(false), TRANSFER_OK);

    int wrong = 0, total = 0;
    const Deck deck = readAbaqus(readFile(path(job + "-mesh.inp")));
    const std::string misplaced = misplacedFaces(deck, abaqusFaces(), box, wrong, total);
    EXPECT_EQ(misplaced, "") << wrong << " of " << total << " faces off their side";
    EXPECT_GT(total, 0);

    // Pressures on the sides x = 2, y = 1 and z = 1 (areas 1, 2 and 2), held on the opposite sides.
    writeFile(path(job + ".inp"),
              "*INCLUDE, INPUT=" + job + "-mesh.inp\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
              "*SOLID SECTION, ELSET=Eall, MATERIAL=STEEL\n*STEP\n*STATIC\n*BOUNDARY\nID_11, 1\nID_13, 2\nID_15, 3\n"
              "*DSLOAD\nID_101, P, 3.\nID_103, P, 5.\nID_105, P, 7.\n"
              "*NODE PRINT, NSET=ID_11, TOTALS=ONLY\nRF\n*NODE PRINT, NSET=ID_13, TOTALS=ONLY\nRF\n"
              "*NODE PRINT, NSET=ID_15, TOTALS=ONLY\nRF\n*END STEP\n");
    const DriverTest::Run r = run({"/usr/bin/ccx", "-i", job}, 120, scratch("surface-faces", ""));
    ASSERT_TRUE(r.ok) << r.out << r.err;
    EXPECT_EQ(r.out.find("*ERROR"), std::string::npos) << r.out;
    const std::string dat = readFile(path(job + ".dat"));
    const std::vector<double> fx = totalForce(dat, "ID_11"), fy = totalForce(dat, "ID_13"), fz = totalForce(dat, "ID_15");
    ASSERT_EQ(fx.size(), 3u) << dat;
    ASSERT_EQ(fy.size(), 3u) << dat;
    ASSERT_EQ(fz.size(), 3u) << dat;
    EXPECT_NEAR(fx[0], 3.0 * 1.0, 1e-6);
    EXPECT_NEAR(fy[1], 5.0 * 2.0, 1e-6);
    EXPECT_NEAR(fz[2], 7.0 * 2.0, 1e-6);
  }
}

TEST(SurfaceFaces, FrontIstrSurfaceGroupsLieOnTheirSide) {
  for (const auto& [kind, order] : kBoxes) {
    const std::string job = "istr-" + kind + std::to_string(order);
    SCOPED_TRACE(job);
    Box box = makeBox(kind, order, true, "surface-box");
    ASSERT_TRUE(box.error.empty()) << box.error;
    KMESHDataMesh& mesh = *box.mesh;
    KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) part.add_id(int(it->next()->get_id()));
    part.set_group_type(GUIGroupMaterial);
    part.set_internal_name("Block");
    auto sides = sideGroups(box, 100);
    DriverISTRKMDataWriteMesh writer;
    writer.set_file_name(path(job + ".msh"));
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&part);
    for (auto& g : sides) writer.add_mesh_bc_group(g.get());
    writer.Execute(false);

    int wrong = 0, total = 0;
    const Deck deck = readIstr(readFile(path(job + ".msh")));
    const std::string misplaced = misplacedFaces(deck, istrFaces(), box, wrong, total);
    EXPECT_EQ(misplaced, "") << wrong << " of " << total << " faces off their side";
    EXPECT_GT(total, 0);
  }
}
