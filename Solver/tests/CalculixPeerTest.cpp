// Our solver program and CalculiX on the same structured meshes, written here for both (the
// FrontISTR entire mesh and control file, and ccx's deck), where the fields are not uniform: a
// cantilever of two materials in bending under nodal forces, a spring, a prescribed
// displacement, a pressure, its weight and a body force; its free and supported modes; and heat
// through two materials with fixed temperatures, fluxes, a heat source and a film. Elements that
// both programs integrate with the same rules (linear and quadratic tetrahedra and hexahedra;
// ccx integrates its prisms with fewer points) agree to the digits that ccx prints.

#include "SolverTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace SolverTest;

namespace {

using Point = std::array<double, 3>;

// The box [0, 4] x [0, 1] x [0, 1] in 4 x 2 x 2 cells (or a box of other sizes and cells), each a
// hexahedron, two prisms (split along its diagonal in x-y) or six tetrahedra (Kuhn's split, which
// is conforming); "mixed": hexahedra for x < 2 and prisms beyond. Nodes and elements in
// FrontISTR's order.
struct Grid {
  std::map<long, Point> xyz;
  struct Element {
    long id;
    int type;  // 341, 342, 351, 352, 361, 362
    std::vector<long> nodes;
  };
  std::vector<Element> elements;
};

constexpr double kL = 4.0;

double signedVolume(const Point& a, const Point& b, const Point& c, const Point& d) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]},
               w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
  return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

Grid grid(const std::string& kind, bool quadratic, const std::array<int, 3>& cells = {4, 2, 2}, const Point& size = {kL, 1.0, 1.0}) {
  const int nx = cells[0], ny = cells[1], nz = cells[2];
  Grid g;
  auto id = [&](int i, int j, int k) { return long(1 + k + (nz + 1) * (j + (ny + 1) * i)); };
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j)
      for (int k = 0; k <= nz; ++k) g.xyz[id(i, j, k)] = {size[0] * i / nx, size[1] * j / ny, size[2] * k / nz};
  std::vector<std::pair<int, std::vector<long>>> corners;  // family (34, 35, 36), corners
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k) {
        const std::vector<long> h = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),         id(i, j + 1, k),
                                     id(i, j, k + 1),     id(i + 1, j, k + 1),     id(i + 1, j + 1, k + 1),     id(i, j + 1, k + 1)};
        const std::string cell = kind == "mixed" ? (i < nx / 2 ? "hex" : "prism") : kind;
        if (cell == "hex") {
          corners.push_back({36, h});
        } else if (cell == "prism") {
          for (const std::array<int, 3>& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}})
            corners.push_back({35, {h[t[0]], h[t[1]], h[t[2]], h[t[0] + 4], h[t[1] + 4], h[t[2] + 4]}});
        } else {
          std::array<int, 3> axes = {0, 1, 2};
          do {
            int at[3] = {0, 0, 0};
            std::vector<long> t = {id(i, j, k)};
            for (int a : axes) {
              at[a] = 1;
              t.push_back(id(i + at[0], j + at[1], k + at[2]));
            }
            if (signedVolume(g.xyz[t[0]], g.xyz[t[1]], g.xyz[t[2]], g.xyz[t[3]]) < 0) std::swap(t[1], t[2]);
            corners.push_back({34, t});
          } while (std::next_permutation(axes.begin(), axes.end()));
        }
      }
  // FrontISTR's mid-nodes as pairs of corners.
  static const std::map<int, std::vector<std::pair<int, int>>> mids = {
      {34, {{1, 2}, {2, 0}, {0, 1}, {0, 3}, {1, 3}, {2, 3}}},
      {35, {{1, 2}, {2, 0}, {0, 1}, {4, 5}, {5, 3}, {3, 4}, {0, 3}, {1, 4}, {2, 5}}},
      {36, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}}};
  std::map<std::pair<long, long>, long> edges;
  long next = g.xyz.rbegin()->first + 1;
  for (const auto& [family, c] : corners) {
    Grid::Element e{long(g.elements.size() + 1), family * 10 + (quadratic ? 2 : 1), c};
    if (quadratic)
      for (const auto& [a, b] : mids.at(family)) {
        const std::pair<long, long> key = std::minmax(c[std::size_t(a)], c[std::size_t(b)]);
        auto it = edges.find(key);
        if (it == edges.end()) {
          const Point& p = g.xyz[key.first];
          const Point& q = g.xyz[key.second];
          g.xyz[next] = {0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2])};
          it = edges.emplace(key, next++).first;
        }
        e.nodes.push_back(it->second);
      }
    g.elements.push_back(e);
  }
  return g;
}

// The faces as both programs number them (FrontISTR's face k is ccx's S<k>), as corner positions.
const std::vector<std::vector<int>>& faces(int type) {
  static const std::vector<std::vector<int>> tet = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  static const std::vector<std::vector<int>> prism = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
  static const std::vector<std::vector<int>> hex = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                    {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  return type / 10 == 34 ? tet : type / 10 == 35 ? prism : hex;
}

using Where = std::function<bool(const Point&)>;

std::vector<long> nodesWhere(const Grid& g, const Where& at) {
  std::vector<long> r;
  for (const auto& [n, p] : g.xyz)
    if (at(p)) r.push_back(n);
  return r;
}

std::vector<std::pair<long, int>> facesWhere(const Grid& g, const Where& at) {
  std::vector<std::pair<long, int>> r;
  for (const Grid::Element& e : g.elements)
    for (std::size_t f = 0; f < faces(e.type).size(); ++f) {
      bool on = true;
      for (int c : faces(e.type)[f]) on = on && at(g.xyz.at(e.nodes[std::size_t(c)]));
      if (on) r.emplace_back(e.id, int(f + 1));
    }
  return r;
}

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof(b), "%.12g", v);
  return b;
}

std::string list(const std::vector<long>& ids) {
  std::string s;
  for (std::size_t i = 0; i < ids.size(); ++i) s += std::to_string(ids[i]) + (i % 8 == 7 || i + 1 == ids.size() ? "\n" : ", ");
  return s;
}

// Part A (steel, x < 2) and part B (aluminium, x > 2); thermal values for the heat cases.
struct Material {
  std::string name;
  double E, nu, rho, k;
};
const Material kMaterials[2] = {{"STEEL", 210000.0, 0.3, 7.85e-9, 50.0}, {"ALU", 70000.0, 0.33, 2.7e-9, 200.0}};

// The study of both programs: groups by name, the FrontISTR control cards and ccx's step.
struct Study {
  Grid g;
  std::map<std::string, std::vector<long>> nsets;
  std::map<std::string, std::vector<std::pair<long, int>>> surfaces;
  std::vector<long> part[2];
  std::string ours, theirs;
  bool heat = false;
  /// The heat cases' conductivities over temperature, (value, temperature) rows, per part; a
  /// part without rows keeps its constant one.
  std::vector<std::pair<double, double>> conductivity[2];
  std::string extraCcxElements;
};

void write(const Study& s, const std::string& dir, const std::string& ccxDir) {
  writeFile(dir + "/hecmw_ctrl.dat",
            "!MESH, NAME=fstrMSH, TYPE=HECMW-ENTIRE\n fstr_korvan.msh\n!CONTROL, NAME=fstrCNT\n fstr_korvan.cnt\n"
            "!RESULT, NAME=fstrRES, IO=OUT\n file_rst\n");
  std::string msh = "!HEADER\n peer\n!NODE\n", inp = "*NODE, NSET=NALL\n";
  for (const auto& [n, p] : s.g.xyz) {
    msh += std::to_string(n) + ", " + num(p[0]) + ", " + num(p[1]) + ", " + num(p[2]) + "\n";
    inp += std::to_string(n) + ", " + num(p[0]) + ", " + num(p[1]) + ", " + num(p[2]) + "\n";
  }
  static const std::map<int, const char*> ccxType = {{341, "C3D4"}, {342, "C3D10"}, {351, "C3D6"},
                                                    {352, "C3D15"}, {361, "C3D8"}, {362, "C3D20"}};
  std::set<int> types;
  for (const Grid::Element& e : s.g.elements) types.insert(e.type);
  for (int t : types) {
    msh += "!ELEMENT, TYPE=" + std::to_string(t) + "\n";
    inp += std::string("*ELEMENT, TYPE=") + ccxType.at(t) + ", ELSET=EALL\n";
    for (const Grid::Element& e : s.g.elements) {
      if (e.type != t) continue;
      std::vector<long> c = e.nodes;
      // ccx's mid-nodes start with the edge (1, 2) where FrontISTR's start with (2, 3).
      if (t == 342) c = {e.nodes[0], e.nodes[1], e.nodes[2], e.nodes[3], e.nodes[6], e.nodes[4], e.nodes[5], e.nodes[7], e.nodes[8], e.nodes[9]};
      if (t == 352)
        c = {e.nodes[0], e.nodes[1],  e.nodes[2], e.nodes[3],  e.nodes[4],  e.nodes[5],  e.nodes[8],  e.nodes[6],
             e.nodes[7], e.nodes[11], e.nodes[9], e.nodes[10], e.nodes[12], e.nodes[13], e.nodes[14]};
      std::string a = std::to_string(e.id), b = std::to_string(e.id);
      for (std::size_t i = 0; i < e.nodes.size(); ++i) {
        a += ", " + std::to_string(e.nodes[i]);
        b += (i == 14 ? ",\n" : ", ") + std::to_string(c[i]);
      }
      msh += a + "\n";
      inp += b + "\n";
    }
  }
  for (int p = 0; p < 2; ++p) {
    if (s.part[p].empty()) continue;
    const std::string name = p == 0 ? "PA" : "PB";
    const Material& m = kMaterials[p];
    msh += "!EGROUP, EGRP=" + name + "\n" + list(s.part[p]) + "!SECTION, TYPE=SOLID, EGRP=" + name + ", MATERIAL=" + m.name + "\n";
    if (s.heat)
      msh += "!MATERIAL, NAME=" + m.name + ", ITEM=3\n!ITEM=1, SUBITEM=1\n " + num(m.rho) + "\n!ITEM=2, SUBITEM=1\n 1.0\n"
             "!ITEM=3, SUBITEM=1\n " + num(m.k) + "\n";
    else
      msh += "!MATERIAL, NAME=" + m.name + ", ITEM=1\n!ITEM=1, SUBITEM=1\n 0.0\n";
    inp += "*ELSET, ELSET=" + name + "\n" + list(s.part[p]);
  }
  for (const auto& [name, ids] : s.nsets) {
    msh += "!NGROUP, NGRP=" + name + "\n" + list(ids);
    inp += "*NSET, NSET=" + name + "\n" + list(ids);
  }
  for (const auto& [name, fs] : s.surfaces) {
    msh += "!SGROUP, SGRP=" + name + "\n";
    for (const auto& [e, f] : fs) msh += std::to_string(e) + ", " + std::to_string(f) + "\n";
  }
  writeFile(dir + "/fstr_korvan.msh", msh + "!END\n");
  std::string cnt = "!VERSION\n 4\n!WRITE, RESULT, FREQUENCY=1\n!WRITE, LOG, FREQUENCY=1\n" + s.ours;
  for (int p = 0; p < 2; ++p) {
    if (s.part[p].empty()) continue;
    const Material& m = kMaterials[p];
    if (!s.heat) cnt += "!MATERIAL, NAME=" + m.name + "\n!ELASTIC\n " + num(m.E) + ", " + num(m.nu) + "\n!DENSITY\n " + num(m.rho) + "\n";
    // A table over temperature goes into our control file, which overrides the mesh's constant.
    std::string ourTable, ccxTable = num(m.k) + "\n";
    if (!s.conductivity[p].empty()) {
      ourTable = "!MATERIAL, NAME=" + m.name + "\n!CONDUCTIVITY\n";
      ccxTable.clear();
      for (const auto& [k, T] : s.conductivity[p]) {
        ourTable += " " + num(k) + ", " + num(T) + "\n";
        ccxTable += num(k) + ", " + num(T) + "\n";
      }
    }
    if (s.heat) cnt += ourTable;
    inp += "*MATERIAL, NAME=" + m.name + "\n" +
           (s.heat ? "*CONDUCTIVITY\n" + ccxTable + "*DENSITY\n" + num(m.rho) + "\n*SPECIFIC HEAT\n1.\n"
                   : "*ELASTIC\n" + num(m.E) + ", " + num(m.nu) + "\n*DENSITY\n" + num(m.rho) + "\n") +
           "*SOLID SECTION, ELSET=" + std::string(p == 0 ? "PA" : "PB") + ", MATERIAL=" + m.name + "\n";
  }
  writeFile(dir + "/fstr_korvan.cnt", cnt + "!SOLVER, METHOD=CG, PRECOND=1\n 5000, 2\n 1e-08, 1.0, 0.0\n!END\n");
  writeFile(ccxDir + "/job.inp", inp + s.extraCcxElements + s.theirs);
}

bool near(double a, double b) { return std::fabs(a - b) < 1e-9; }

/// A spring of stiffness k to the ground along degree of freedom dof at the node set's first
/// node, in both decks.
/// (ccx 2.20 reads the stiffness "500." and refuses "500" as a card without data.)
void addGroundedSpring(Study& s, const std::string& set, int dof, const std::string& k) {
  s.ours += "!SPRING\n " + set + ", " + std::to_string(dof) + ", " + k + "\n";
  s.extraCcxElements = "*ELEMENT, TYPE=SPRING1, ELSET=ESPRING\n100000, " + std::to_string(s.nsets[set][0]) +
                       "\n*SPRING, ELSET=ESPRING\n" + std::to_string(dof) + "\n" + k + "\n";
}

/// The study solved by our program and by ccx, each in a study folder of its own named after
/// `name`: the two folders, or two empty names (the failure recorded) when either run failed.
std::pair<std::string, std::string> solvedByBoth(const Study& s, const std::string& name) {
  const std::string dir = makeStudy(name), ccxDir = makeStudy(name + "-ccx");
  write(s, dir, ccxDir);
  const Viraz::LaunchResult r = runSolver(dir);
  EXPECT_TRUE(r.succeeded()) << r.output;
  const Viraz::LaunchResult cx = runCalculix(ccxDir);
  EXPECT_TRUE(cx.succeeded()) << cx.output;
  if (!r.succeeded() || !cx.succeeded()) return {};
  return {dir, ccxDir};
}

Study cantilever(const std::string& kind, bool quadratic) {
  Study s;
  s.g = grid(kind, quadratic);
  for (const Grid::Element& e : s.g.elements) {
    double x = 0;
    const int corners = e.type / 10 == 34 ? 4 : e.type / 10 == 35 ? 6 : 8;
    for (int c = 0; c < corners; ++c) x += s.g.xyz.at(e.nodes[std::size_t(c)])[0] / corners;
    s.part[x < kL / 2 ? 0 : 1].push_back(e.id);
  }
  s.nsets["FIX"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], 0); });
  s.nsets["TIP"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], kL); });
  s.nsets["CORNER"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], kL) && near(p[1], 0) && near(p[2], 0); });
  s.surfaces["TOP"] = facesWhere(s.g, [](const Point& p) { return near(p[2], 1); });
  s.surfaces["END"] = facesWhere(s.g, [](const Point& p) { return near(p[0], kL); });
  return s;
}

std::string dloads(const std::vector<std::pair<long, int>>& fs, const std::string& tail, char label = 'P') {
  std::string r;
  for (const auto& [e, f] : fs) r += std::to_string(e) + ", " + label + std::to_string(f) + ", " + tail + "\n";
  return r;
}

struct Peer {
  std::string kind;
  bool quadratic;
};
const Peer kSameRules[] = {{"hex", false}, {"hex", true}, {"tet", false}, {"tet", true}};

double largest(const std::map<long, std::vector<double>>& rows) {
  double m = 0;
  for (const auto& [n, v] : rows)
    for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

}  // namespace

// Nodal forces at the tip, a grounded spring and a prescribed displacement at its corner:
// displacements, nodal stresses (both programs average over the elements at a node) and the
// reactions at the clamped end. Then a pressure on the top, the weight of both parts and a body
// force on part B: displacements and stresses as ccx's, and our reactions sum to the total load
// (ccx's leave out the share of the load that acts on the clamped nodes themselves).
TEST(SolverVsCalculix, CantileverOfTwoMaterialsBendsAsInCalculix) {
  for (const Peer& c : kSameRules)
    for (const bool distributed : {false, true}) {
      SCOPED_TRACE(c.kind + (c.quadratic ? "2" : "1") + (distributed ? ", pressure and weight" : ", forces"));
      Study s = cantilever(c.kind, c.quadratic);
      const std::string name = "peer-" + c.kind + (c.quadratic ? "2" : "1") + (distributed ? "-p" : "-f");
      s.ours = "!SOLUTION, TYPE=STATIC\n!BOUNDARY\n FIX, 1, 3, 0.0\n";
      s.theirs = "*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3, 0.\n";
      if (distributed) {
        s.ours += "!DLOAD\n TOP, S, 2.0\n!DLOAD\n ALL, GRAV, 9810.0, 0.0, 0.6, -0.8\n!DLOAD\n PB, BY, 0.5\n";
        s.theirs += "*DLOAD\n" + dloads(s.surfaces["TOP"], "2.") + "EALL, GRAV, 9810., 0., 0.6, -0.8\nPB, BY, 0.5\n";
      } else {
        s.ours += "!BOUNDARY\n CORNER, 3, 3, 0.01\n!CLOAD\n TIP, 3, -1.5\n TIP, 2, 0.7\n";
        s.theirs += "*BOUNDARY\nCORNER, 3, 3, 0.01\n*CLOAD\nTIP, 3, -1.5\nTIP, 2, 0.7\n";
        addGroundedSpring(s, "CORNER", 2, "500.");
      }
      s.theirs += "*NODE PRINT, NSET=NALL\nU, RF\n*EL FILE\nS\n*END STEP\n";
      const auto [dir, ccxDir] = solvedByBoth(s, name);
      ASSERT_FALSE(dir.empty());
      const std::string dat = readFile(ccxDir + "/job.dat");
      const auto U = byNode(datRows(dat, "displacements (vx,vy,vz)"));
      const auto RF = byNode(datRows(dat, "forces (fx,fy,fz)"));
      // ccx's .frd stresses: xx, yy, zz, xy, yz, zx, as ours.
      const auto S = frdNodalBlock(readFile(ccxDir + "/job.frd"), "STRESS");
      const ResultFile res = readResult(dir + "/file_rst.0.1");
      ASSERT_EQ(res.nodes.size(), s.g.xyz.size());
      ASSERT_EQ(U.size(), s.g.xyz.size());
      ASSERT_EQ(S.size(), s.g.xyz.size());
      const double umax = largest(U), smax = largest(S);
      ASSERT_GT(umax, 0.0);
      const std::set<long> fixed(s.nsets["FIX"].begin(), s.nsets["FIX"].end());
      double rfmax = 0;
      for (long n : fixed) rfmax = std::max({rfmax, std::fabs(RF.at(n)[0]), std::fabs(RF.at(n)[1]), std::fabs(RF.at(n)[2])});
      static const char* u[3] = {"U", "V", "W"};
      static const char* rf[3] = {"RFX", "RFY", "RFZ"};
      static const char* sig[6] = {"SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02"};
      double sum[3] = {0, 0, 0};
      for (std::size_t i = 0; i < res.nodes.size(); ++i) {
        const long n = long(res.nodes[i]);
        ASSERT_TRUE(U.count(n) && S.count(n)) << n;
        for (int d = 0; d < 3; ++d) {
          // ccx prints seven digits.
          EXPECT_NEAR(res.values.at(u[d])[i], U.at(n)[std::size_t(d)], 1e-6 * umax) << "node " << n << " " << u[d];
          sum[d] += res.values.at(rf[d])[i];
          if (!distributed && fixed.count(n)) {
            EXPECT_NEAR(res.values.at(rf[d])[i], RF.at(n)[std::size_t(d)], 1e-6 * rfmax) << "node " << n << " " << rf[d];
          }
        }
        // The .frd holds six digits.
        for (int k = 0; k < 6; ++k)
          EXPECT_NEAR(res.values.at(sig[k])[i], S.at(n)[std::size_t(k)], 1e-4 * smax) << "node " << n << " " << sig[k];
      }
      if (distributed) {
        // Pressure 2 on the top (4 x 1), the weight of both parts (2 x 1 x 1 each) along
        // (0, 0.6, -0.8), 0.5 per volume along y on part B.
        const double weight = 9810.0 * 2.0 * (kMaterials[0].rho + kMaterials[1].rho);
        const double load[3] = {0.0, 0.6 * weight + 0.5 * 2.0, -0.8 * weight - 2.0 * 4.0};
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(sum[d], -load[d], 1e-9 * 8.0) << rf[d];
      }
    }
}

// The first ten modes of the cantilever, clamped with a spring at its tip, and free (its six
// rigid-body modes near 0 and the next four), as ccx finds them (ccx integrates the mass of its
// linear tetrahedra with one point), the total mass that the message file reports, and the
// clamped modes' participation factors and effective masses.
TEST(SolverVsCalculix, ModesOfTheTwoMaterialCantileverAreCalculixs) {
  for (const Peer& c : kSameRules)
    for (const bool free : {false, true}) {
      if (c.kind == "tet" && !c.quadratic) continue;
      SCOPED_TRACE(c.kind + (c.quadratic ? "2" : "1") + (free ? ", free" : ", clamped"));
      Study s = cantilever(c.kind, c.quadratic);
      const std::string name = "peer-modes-" + c.kind + (c.quadratic ? "2" : "1") + (free ? "-free" : "");
      s.ours = "!SOLUTION, TYPE=EIGEN\n!EIGEN\n 10, 1e-10, 200\n";
      s.theirs = "*STEP\n*FREQUENCY\n10\n";
      if (!free) {
        s.ours += "!BOUNDARY\n FIX, 1, 3, 0.0\n";
        s.theirs += "*BOUNDARY\nFIX, 1, 3\n";
        addGroundedSpring(s, "CORNER", 3, "50.");
      }
      s.theirs += "*END STEP\n";
      const auto [dir, ccxDir] = solvedByBoth(s, name);
      ASSERT_FALSE(dir.empty());
      const auto rows = datRows(readFile(ccxDir + "/job.dat"), "E I G E N V A L U E   O U T P U T");
      ASSERT_GE(rows.size(), 10u);
      // Our frequencies with all their digits, from the message file.
      std::map<int, double> ours;
      double mass[3] = {0, 0, 0};
      int massLines = 0;
      std::istringstream msg(readFile(dir + "/FSTR.msg"));
      for (std::string l; std::getline(msg, l);) {
        int k = 0;
        double lambda = 0, w = 0, f = 0;
        if (std::sscanf(l.c_str(), " MODE %d %lf %lf %lf", &k, &lambda, &w, &f) == 4) ours[k] = f;
        if (std::sscanf(l.c_str(), " TOTAL MASS %lf %lf %lf", &mass[0], &mass[1], &mass[2]) == 3) ++massLines;
      }
      ASSERT_EQ(ours.size(), 10u);
      // The model's mass, the clamped nodes' share included: both parts are 2 x 1 x 1.
      ASSERT_EQ(massLines, 1);
      for (double m : mass) EXPECT_NEAR(m, 2.0 * (kMaterials[0].rho + kMaterials[1].rho), 1e-12 * m);
      const double top = rows[9][3];
      for (int k = 1; k <= 10; ++k) {
        const double theirs = rows[std::size_t(k - 1)][3];
        if (free && k <= 6) EXPECT_LT(std::fabs(ours[k]), 1e-6 * top) << "mode " << k;
        else EXPECT_NEAR(ours[k], theirs, 1e-6 * theirs) << "mode " << k;
      }
      if (free) continue;  // the rigid-body modes share an eigenvalue: any mix of them is one
      // The log's participation factors and effective masses (the modal table the log reader
      // stores) are ccx's, to the five digits the log prints; a factor's sign is the mode's.
      bool header = false;
      const auto table = readModalLog(readFile(dir + "/0.log"), header);
      const auto factors = datRows(readFile(ccxDir + "/job.dat"), "P A R T I C I P A T I O N   F A C T O R S");
      const auto masses = datRows(readFile(ccxDir + "/job.dat"), "E F F E C T I V E   M O D A L   M A S S");
      ASSERT_EQ(table.size(), 10u);
      ASSERT_GE(factors.size(), 10u);
      ASSERT_GE(masses.size(), 10u);
      for (int d = 0; d < 3; ++d) {
        double pmax = 0, mmax = 0;
        for (int k = 0; k < 10; ++k) {
          pmax = std::max(pmax, std::fabs(factors[std::size_t(k)][std::size_t(1 + d)]));
          mmax = std::max(mmax, masses[std::size_t(k)][std::size_t(1 + d)]);
        }
        for (int k = 1; k <= 10; ++k) {
          const std::vector<double>& row = table.at(unsigned(k));
          EXPECT_NEAR(std::fabs(row[std::size_t(3 + d)]), std::fabs(factors[std::size_t(k - 1)][std::size_t(1 + d)]), 1e-4 * pmax)
              << "mode " << k << " direction " << d;
          EXPECT_NEAR(row[std::size_t(6 + d)], masses[std::size_t(k - 1)][std::size_t(1 + d)], 1e-4 * mmax) << "mode " << k << " direction " << d;
        }
      }
    }
}

// Heat through part A (k 50) and part B (k 200): the clamped end held at 100, a flux into the
// end face, a heat flow into the tip's corner, a source in part B and a film to 20 on the top
// (on the hexahedra's faces; ccx integrates the film of a triangular face with fewer points).
// The mixed mesh of hexahedra and prisms takes the one-dimensional loads, whose field the
// quadratic elements hold exactly. With conductivities over temperature (A from 40 at 50 to 60
// at 250, B from 250 down to 150), both programs take them at the integration points'
// temperatures of the tetrahedra and iterate from an initial temperature of 400 to the same
// field (ccx takes those of its linear hexahedra at their centres, and of its quadratic
// hexahedra and prisms at points of its own: up to 0.07 apart with the film).
TEST(SolverVsCalculix, HeatThroughTwoMaterialsIsCalculixs) {
  struct Case {
    std::string kind;
    bool quadratic, film, corner, overTemperature;
  };
  for (const Case& c : {Case{"hex", false, true, true, false}, Case{"hex", true, true, true, false}, Case{"tet", false, false, true, false},
                        Case{"tet", true, false, true, false}, Case{"mixed", false, false, false, false},
                        Case{"mixed", true, false, false, false}, Case{"tet", false, false, true, true}, Case{"tet", true, false, true, true}}) {
    SCOPED_TRACE(c.kind + (c.quadratic ? "2" : "1") + (c.overTemperature ? ", k(T)" : ""));
    Study s = cantilever(c.kind, c.quadratic);
    s.heat = true;
    const std::string name = "peer-heat-" + c.kind + (c.quadratic ? "2" : "1") + (c.overTemperature ? "-kT" : "");
    s.ours = "!SOLUTION, TYPE=HEAT\n!HEAT\n 0.0,,,,40, 1e-06\n!FIXTEMP\n FIX, 100.0\n!SFLUX\n END, 300.0\n!DFLUX\n PB, BF, 1000.0\n";
    s.theirs = "*STEP\n*HEAT TRANSFER, STEADY STATE\n*BOUNDARY\nFIX, 11, 11, 100.\n*DFLUX\n" + dloads(s.surfaces["END"], "300.", 'S') +
               "PB, BF, 1000.\n";
    if (c.overTemperature) {
      s.conductivity[0] = {{40.0, 50.0}, {60.0, 250.0}};
      s.conductivity[1] = {{250.0, 50.0}, {150.0, 250.0}};
      // Both iterations to their last digits (ccx's default ends within 1e-2 of the change), from
      // an initial temperature far from the field, as the control writer gives it for all bodies.
      s.ours = "!SOLUTION, TYPE=HEAT\n!HEAT\n 0.0,,,,100, 1e-12\n!INITIAL_CONDITION, TYPE=TEMPERATURE\n NGALL, 400.0\n" +
               s.ours.substr(s.ours.find("!FIXTEMP"));
      s.theirs = "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 400.\n" + s.theirs +
                 "*CONTROLS, PARAMETERS=FIELD\n1e-12, 1e-12, 1e-5, , 0.02, 1e-5, 1e-3, 1e-8\n";
    }
    if (c.corner) {
      s.ours += "!CFLUX\n CORNER, 40.0\n";
      s.theirs += "*CFLUX\nCORNER, 11, 40.\n";
    }
    if (c.film) {
      s.ours += "!SFILM\n TOP, 25.0, 20.0\n";
      s.theirs += "*FILM\n" + dloads(s.surfaces["TOP"], "20., 25.", 'F');
    }
    s.theirs += "*NODE PRINT, NSET=NALL\nNT\n*END STEP\n";
    const auto [dir, ccxDir] = solvedByBoth(s, name);
    ASSERT_FALSE(dir.empty());
    const auto T = byNode(datRows(readFile(ccxDir + "/job.dat"), "temperatures"));
    const ResultFile res = readResult(dir + "/file_rst.0.1");
    ASSERT_EQ(res.nodes.size(), s.g.xyz.size());
    ASSERT_EQ(T.size(), s.g.xyz.size());
    double span = 0;
    for (const auto& [n, v] : T) span = std::max(span, std::fabs(v[0] - 100.0));
    ASSERT_GT(span, 1.0);
    for (std::size_t i = 0; i < res.nodes.size(); ++i) {
      const long n = long(res.nodes[i]);
      EXPECT_NEAR(res.values.at("TEMP")[i], T.at(n)[0], 1e-6 * 100.0) << "node " << n;
      if (!c.corner && !c.film && c.quadratic && !c.overTemperature) {
        // One-dimensional and quadratic in x, which the quadratic elements hold: the heat
        // 300 + 1000 (4 - x) that enters beyond x flows back to the held end.
        const double x = s.g.xyz.at(n)[0];
        const double phiA = std::min(x, 2.0) * (300.0 + 2000.0) / 50.0;
        const double xb = std::max(x - 2.0, 0.0);
        const double phiB = (300.0 * xb + 1000.0 * (2.0 * xb - xb * xb / 2)) / 200.0;
        EXPECT_NEAR(res.values.at("TEMP")[i], 100.0 + phiA + phiB, 1e-9 * 100.0) << "node " << n;
      }
    }
  }
}

// A quadratic temperature field with a uniform source, T = 10 + 2x - y + 3z + 5xy - 4yz + 7zx -
// g (x^2 + y^2 + z^2) / 6k, held at every node of the box's surface, is what quadratic
// hexahedra, tetrahedra and prisms hold exactly: every node inside takes its value, which shows
// each element's node order along every edge (a field in x alone leaves the edges across it
// unseen).
TEST(SolverHeat, AQuadraticFieldIsHeldExactlyByEveryQuadraticElement) {
  const double k = kMaterials[0].k, g = 1000.0;
  const auto exact = [&](const Point& p) {
    const double x = p[0], y = p[1], z = p[2];
    return 10 + 2 * x - y + 3 * z + 5 * x * y - 4 * y * z + 7 * z * x - g * (x * x + y * y + z * z) / (6 * k);
  };
  for (const std::string kind : {"hex", "tet", "mixed"}) {
    SCOPED_TRACE(kind);
    Study s;
    s.g = grid(kind, true, {4, 3, 3});
    s.heat = true;
    for (const Grid::Element& e : s.g.elements) s.part[0].push_back(e.id);
    s.ours = "!SOLUTION, TYPE=HEAT\n!HEAT\n 0.0\n!FIXTEMP\n";
    std::size_t inside = 0;
    for (const auto& [n, p] : s.g.xyz) {
      if (near(p[0], 0) || near(p[0], kL) || near(p[1], 0) || near(p[1], 1) || near(p[2], 0) || near(p[2], 1))
        s.ours += " " + std::to_string(n) + ", " + num(exact(p)) + "\n";
      else
        ++inside;
    }
    s.ours += "!DFLUX\n PA, BF, " + num(g) + "\n";
    const std::string dir = makeStudy("heat-quadratic-" + kind), ccxDir = makeStudy("heat-quadratic-" + kind + "-ccx");
    write(s, dir, ccxDir);
    const Viraz::LaunchResult r = runSolver(dir);
    ASSERT_TRUE(r.succeeded()) << r.output;
    const ResultFile res = readResult(dir + "/file_rst.0.1");
    ASSERT_EQ(res.nodes.size(), s.g.xyz.size());
    ASSERT_GT(inside, 20u);
    for (std::size_t i = 0; i < res.nodes.size(); ++i) {
      const Point& p = s.g.xyz.at(long(res.nodes[i]));
      // The surface values went out with 12 digits.
      EXPECT_NEAR(res.values.at("TEMP")[i], exact(p), 1e-9 * 30.0) << "node " << res.nodes[i];
    }
  }
}

namespace {

// A plate of steel, 10 x 10 and `thickness` thick in one layer of cells, with its edge x = 0,
// the line of that edge on the bottom (x = 0, z = 0) and the corner at the origin as groups.
Study plate(const std::string& kind, bool quadratic, const std::array<int, 3>& cells, double thickness) {
  Study s;
  s.g = grid(kind, quadratic, cells, {10.0, 10.0, thickness});
  for (const Grid::Element& e : s.g.elements) s.part[0].push_back(e.id);
  s.nsets["EDGE"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], 0); });
  s.nsets["HINGE"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], 0) && near(p[2], 0); });
  s.nsets["PIN"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], 0) && near(p[1], 0) && near(p[2], 0); });
  s.nsets["TIP"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], 10.0); });
  return s;
}

}  // namespace

// A thin plate clamped at one edge and bent by forces along the opposite one is solved as ccx
// solves it, however small the pivots of its factor fall (below 1e-12 of their diagonal entries
// for the single quadratic hexahedron of aspect 1000). A plate held at a hinge line or a single
// node, or not at all, turns or moves freely and is refused, even where its pivots stay well
// above those of the thin plate (some 1e-10 for the hinged plate of aspect 100).
TEST(SolverVsCalculix, ThinPlateHeldAtAnEdgeIsSolvedAndOneThatCanTurnIsRefused) {
  struct Case {
    std::string name, kind;
    bool quadratic;
    std::array<int, 3> cells;
    double thickness;
    std::string held;  // the group held in x, y and z; none when empty
  };
  const std::vector<Case> cases = {{"clamped-hex20", "hex", true, {1, 1, 1}, 0.01, "EDGE"},
                                   {"clamped-hex20-2x2", "hex", true, {2, 2, 1}, 0.01, "EDGE"},
                                   {"clamped-tet10", "tet", true, {1, 1, 1}, 0.01, "EDGE"},
                                   {"clamped-hex8", "hex", false, {4, 4, 1}, 0.01, "EDGE"},
                                   {"hinged-hex20", "hex", true, {4, 4, 1}, 0.1, "HINGE"},
                                   {"hinged-tet4", "tet", false, {4, 4, 1}, 0.1, "HINGE"},
                                   {"pinned-hex20", "hex", true, {4, 4, 1}, 0.1, "PIN"},
                                   {"free-tet10", "tet", true, {1, 1, 1}, 0.01, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Study s = plate(c.kind, c.quadratic, c.cells, c.thickness);
    s.ours = "!SOLUTION, TYPE=STATIC\n";
    s.theirs = "*STEP\n*STATIC\n";
    if (!c.held.empty()) {
      s.ours += "!BOUNDARY\n " + c.held + ", 1, 3, 0.0\n";
      s.theirs += "*BOUNDARY\n" + c.held + ", 1, 3, 0.\n";
    }
    s.ours += "!CLOAD\n TIP, 3, -0.001\n";
    s.theirs += "*CLOAD\nTIP, 3, -0.001\n*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    const std::string dir = makeStudy("plate-" + c.name), ccxDir = makeStudy("plate-" + c.name + "-ccx");
    write(s, dir, ccxDir);
    const Viraz::LaunchResult r = runSolver(dir);
    ASSERT_TRUE(r.exited) << r.output;
    if (c.held != "EDGE") {
      EXPECT_EQ(r.exitCode, 7) << r.output;
      EXPECT_TRUE(r.output.find("### Error: the stiffness matrix is singular (the model is not supported enough") != std::string::npos ||
                  r.output.find("### Error: the stiffness matrix is not positive definite") != std::string::npos)
          << r.output;
      EXPECT_NE(::access((dir + "/file_rst.0.1").c_str(), F_OK), 0);
      continue;
    }
    EXPECT_EQ(r.exitCode, 0) << r.output;
    if (r.exitCode != 0) continue;
    const Viraz::LaunchResult cx = runCalculix(ccxDir);
    ASSERT_TRUE(cx.succeeded()) << cx.output;
    const auto U = byNode(datRows(readFile(ccxDir + "/job.dat"), "displacements (vx,vy,vz)"));
    const ResultFile res = readResult(dir + "/file_rst.0.1");
    ASSERT_EQ(res.nodes.size(), s.g.xyz.size());
    ASSERT_EQ(U.size(), s.g.xyz.size());
    const double umax = largest(U);
    ASSERT_GT(umax, 0.0);
    // The plate's condition (4e13 for the single hexahedron) leaves ccx's solution three digits:
    // it is 1.1e-3 of the largest displacement away from one refined in extended precision.
    static const char* u[3] = {"U", "V", "W"};
    for (std::size_t i = 0; i < res.nodes.size(); ++i)
      for (int d = 0; d < 3; ++d)
        EXPECT_NEAR(res.values.at(u[d])[i], U.at(long(res.nodes[i]))[std::size_t(d)], 2e-3 * umax) << "node " << res.nodes[i] << " " << u[d];
  }
}

// The plate clamped at x = 0 and bent by forces along x = 10 is symmetric about y = 5. Of aspect
// 100, or in linear hexahedra, its displacements keep that symmetry to 1e-7 of the largest and its
// nodal forces balance to 1e-7 and better. Of aspect 1000 in quadratic hexahedra, the rounding of
// its element matrices (whose mirror images are integrated in another order) moves them by some
// 1e-3, and even its refined solution leaves about as much of the load unbalanced at a node: the
// log and the message file warn of it, with the refinement settled.
TEST(SolverThinPlate, AnIllConditionedPlateIsWarnedOfAndAWellConditionedOneKeepsItsSymmetry) {
  struct Case {
    std::string name, kind;
    bool quadratic;
    std::array<int, 3> cells;
    double thickness;
    bool warned;
  };
  const std::vector<Case> cases = {{"hex20-aspect-1000", "hex", true, {2, 2, 1}, 0.01, true},
                                   {"hex20-aspect-1000-one", "hex", true, {1, 1, 1}, 0.01, true},
                                   {"tet10-aspect-1000", "tet", true, {1, 1, 1}, 0.01, true},
                                   {"hex20-aspect-100", "hex", true, {2, 2, 1}, 0.1, false},
                                   {"hex8-aspect-1000", "hex", false, {4, 4, 1}, 0.01, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Study s = plate(c.kind, c.quadratic, c.cells, c.thickness);
    s.ours = "!SOLUTION, TYPE=STATIC\n!BOUNDARY\n EDGE, 1, 3, 0.0\n!CLOAD\n TIP, 3, -0.001\n";
    const std::string dir = makeStudy("balance-" + c.name), ccxDir = makeStudy("balance-" + c.name + "-ccx");
    write(s, dir, ccxDir);
    const Viraz::LaunchResult r = runSolver(dir);
    ASSERT_TRUE(r.succeeded()) << r.output;
    const std::string log = readFile(dir + "/0.log");
    const std::string warning = " ### Warning: the stiffness equations are ill-conditioned: after ";
    const std::size_t at = log.find(warning);
    EXPECT_EQ(at != std::string::npos, c.warned) << log;
    EXPECT_EQ(readFile(dir + "/FSTR.msg").find(warning) != std::string::npos, c.warned);
    if (c.warned) {
      int steps = 0;
      double change = 0, unbalanced = 0;
      ASSERT_EQ(std::sscanf(log.c_str() + at + warning.size(),
                            "%d refinement step(s) the solution changes by %lf of itself and leaves %lf of the largest load unbalanced",
                            &steps, &change, &unbalanced),
                3)
          << log;
      EXPECT_GE(steps, 1);
      EXPECT_LE(change, 1e-8);
      EXPECT_GT(unbalanced, 1e-6);
      EXPECT_LT(unbalanced, 1e-1);
      continue;
    }
    if (c.kind != "hex") continue;
    // Kuhn's split of the cells is not symmetric about y = 5; the hexahedra are.
    const ResultFile res = readResult(dir + "/file_rst.0.1");
    ASSERT_EQ(res.nodes.size(), s.g.xyz.size());
    std::map<long, std::size_t> row;
    std::map<Point, long> node;
    for (std::size_t i = 0; i < res.nodes.size(); ++i) row[long(res.nodes[i])] = i;
    for (const auto& [n, p] : s.g.xyz) node[p] = n;
    double umax = 0;
    for (const char* u : {"U", "V", "W"})
      for (double v : res.values.at(u)) umax = std::max(umax, std::fabs(v));
    ASSERT_GT(umax, 0.0);
    for (const auto& [n, p] : s.g.xyz) {
      const auto mirror = node.find(Point{p[0], 10.0 - p[1], p[2]});
      ASSERT_NE(mirror, node.end()) << "node " << n;
      const std::size_t i = row.at(n), k = row.at(mirror->second);
      EXPECT_NEAR(res.values.at("U")[i], res.values.at("U")[k], 1e-6 * umax) << "node " << n;
      EXPECT_NEAR(res.values.at("V")[i], -res.values.at("V")[k], 1e-6 * umax) << "node " << n;
      EXPECT_NEAR(res.values.at("W")[i], res.values.at("W")[k], 1e-6 * umax) << "node " << n;
    }
  }
}

// The lowest modes of the plate of aspect 1000 clamped at an edge, from the dense solver (2 x 2
// cells) and from the Lanczos and subspace iteration (6 x 6 cells), are ccx's to the digits the
// plate leaves ccx, although its largest eigenvalue (2e19, through the thickness) is 6e13 times
// its lowest: ccx's lowest is 5e-4 (2 x 2) and 1.7e-3 (6 x 6) below the Rayleigh quotient of
// its mode with exact products.
TEST(SolverVsCalculix, ModesOfAThinPlateAreCalculixs) {
  for (const int cells : {2, 6}) {
    SCOPED_TRACE(cells);
    Study s = plate("hex", true, {cells, cells, 1}, 0.01);
    s.ours = "!SOLUTION, TYPE=EIGEN\n!EIGEN\n 4, 1e-10, 200\n!BOUNDARY\n EDGE, 1, 3, 0.0\n";
    s.theirs = "*STEP\n*FREQUENCY\n4\n*BOUNDARY\nEDGE, 1, 3\n*END STEP\n";
    const std::string name = "plate-modes-" + std::to_string(cells);
    const auto [dir, ccxDir] = solvedByBoth(s, name);
    ASSERT_FALSE(dir.empty());
    const auto rows = datRows(readFile(ccxDir + "/job.dat"), "E I G E N V A L U E   O U T P U T");
    ASSERT_GE(rows.size(), 4u);
    std::map<int, double> ours;
    std::istringstream msg(readFile(dir + "/FSTR.msg"));
    for (std::string l; std::getline(msg, l);) {
      int k = 0;
      double lambda = 0, w = 0, f = 0;
      if (std::sscanf(l.c_str(), " MODE %d %lf %lf %lf", &k, &lambda, &w, &f) == 4) ours[k] = lambda;
    }
    ASSERT_EQ(ours.size(), 4u);
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(ours[k], rows[std::size_t(k - 1)][1], 3e-3 * rows[std::size_t(k - 1)][1]) << "mode " << k;
  }
}
