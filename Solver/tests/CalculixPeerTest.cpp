// Our solver program and CalculiX on the same structured meshes, written here for both (the
// FrontISTR entire mesh and control file, and ccx's deck), where the fields are not uniform: a
// cantilever of two materials in bending under nodal forces, a spring, a prescribed
// displacement, a pressure, its weight and a body force; its free and supported modes; and heat
// through two materials with fixed temperatures, fluxes, a heat source and a film; the same
// cantilever warped into skewed and curved elements; pure bending in every quadratic element;
// and elements inverted or collapsed. Elements that both programs integrate with the same rules
// (linear and quadratic tetrahedra and hexahedra; ccx integrates its prisms with fewer points)
// agree to the digits that ccx prints.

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
    // Our mesh takes the places to the last bit; ccx reads 12 significant digits.
    char exact[96];
    std::snprintf(exact, sizeof(exact), "%.17g, %.17g, %.17g", p[0], p[1], p[2]);
    msh += std::to_string(n) + ", " + exact + "\n";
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

/// The cantilever clamped at x = 0 in both decks, then either the end forces (1.5 down and 0.7
/// across at each tip node) or the pressure 2 on the top, the weight of both parts along
/// (0, 0.6, -0.8) and the body force 0.5 along y on part B.
void clampAndLoad(Study& s, bool distributed) {
  s.ours += "!SOLUTION, TYPE=STATIC\n!BOUNDARY\n FIX, 1, 3, 0.0\n";
  s.theirs += "*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3, 0.\n";
  if (distributed) {
    s.ours += "!DLOAD\n TOP, S, 2.0\n!DLOAD\n ALL, GRAV, 9810.0, 0.0, 0.6, -0.8\n!DLOAD\n PB, BY, 0.5\n";
    s.theirs += "*DLOAD\n" + dloads(s.surfaces["TOP"], "2.") + "EALL, GRAV, 9810., 0., 0.6, -0.8\nPB, BY, 0.5\n";
  } else {
    s.ours += "!CLOAD\n TIP, 3, -1.5\n TIP, 2, 0.7\n";
    s.theirs += "*CLOAD\nTIP, 3, -1.5\nTIP, 2, 0.7\n";
  }
}

/// The modes of a message file: mode -> its eigenvalue and its frequency, with all their digits.
std::map<int, std::pair<double, double>> modesIn(const std::string& msgText) {
  std::map<int, std::pair<double, double>> modes;
  std::istringstream msg(msgText);
  for (std::string l; std::getline(msg, l);) {
    int k = 0;
    double lambda = 0, w = 0, f = 0;
    if (std::sscanf(l.c_str(), " MODE %d %lf %lf %lf", &k, &lambda, &w, &f) == 4) modes[k] = {lambda, f};
  }
  return modes;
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

/// The static study solved by both, ccx printing its displacements: our result file and ccx's
/// displacements by node, each with a row for every node and not all zero; false (the failure
/// recorded) otherwise.
bool displacementsOfBoth(Study& s, const std::string& name, ResultFile& res, std::map<long, std::vector<double>>& U) {
  s.theirs += "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
  const auto [dir, ccxDir] = solvedByBoth(s, name);
  if (dir.empty()) return false;
  U = byNode(datRows(readFile(ccxDir + "/job.dat"), "displacements (vx,vy,vz)"));
  res = readResult(dir + "/file_rst.0.1");
  EXPECT_EQ(res.nodes.size(), s.g.xyz.size());
  EXPECT_EQ(U.size(), s.g.xyz.size());
  EXPECT_GT(largest(U), 0.0);
  return res.nodes.size() == s.g.xyz.size() && U.size() == s.g.xyz.size() && largest(U) > 0;
}

// The Mises stress and the three principal stresses, largest first, of the stress xx, yy, zz,
// xy, yz, zx: the roots of the characteristic cubic in its trigonometric form.
std::array<double, 4> misesAndPrincipal(const std::vector<double>& s) {
  const double xx = s[0], yy = s[1], zz = s[2], xy = s[3], yz = s[4], zx = s[5];
  const double mean = (xx + yy + zz) / 3;
  const double a = xx - mean, b = yy - mean, c = zz - mean;
  const double J2 = (a * a + b * b + c * c) / 2 + xy * xy + yz * yz + zx * zx;
  const double J3 = a * (b * c - yz * yz) - xy * (xy * c - yz * zx) + zx * (xy * yz - b * zx);
  std::array<double, 4> r = {std::sqrt(3 * J2), mean, mean, mean};
  if (J2 <= 0) return r;
  const double cos3 = std::clamp(J3 / 2 * std::pow(3 / J2, 1.5), -1.0, 1.0);
  const double theta = std::acos(cos3) / 3, radius = 2 * std::sqrt(J2 / 3);
  for (int k = 0; k < 3; ++k) r[std::size_t(1 + k)] = mean + radius * std::cos(theta - 2 * M_PI * k / 3);
  return r;
}

}  // namespace

// Nodal forces at the tip, a grounded spring and a prescribed displacement at its corner:
// displacements, nodal stresses (both programs average over the elements at a node), the Mises
// and principal stresses of the result file and the reactions at the clamped end. Then a pressure on the top, the weight of both parts and a body
// force on part B: displacements and stresses as ccx's, and our reactions sum to the total load
// (ccx's leave out the share of the load that acts on the clamped nodes themselves).
TEST(SolverVsCalculix, CantileverOfTwoMaterialsBendsAsInCalculix) {
  for (const Peer& c : kSameRules)
    for (const bool distributed : {false, true}) {
      SCOPED_TRACE(c.kind + (c.quadratic ? "2" : "1") + (distributed ? ", pressure and weight" : ", forces"));
      Study s = cantilever(c.kind, c.quadratic);
      const std::string name = "peer-" + c.kind + (c.quadratic ? "2" : "1") + (distributed ? "-p" : "-f");
      s.ours = "!OUTPUT_RES\nPRINC_NSTRESS, ON\n";
      clampAndLoad(s, distributed);
      if (!distributed) {
        s.ours += "!BOUNDARY\n CORNER, 3, 3, 0.01\n";
        s.theirs += "*BOUNDARY\nCORNER, 3, 3, 0.01\n";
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
        // The Mises stress and the principal stresses (largest first) of ccx's nodal stresses.
        const std::array<double, 4> theirs = misesAndPrincipal(S.at(n));
        EXPECT_NEAR(res.values.at("SIGVM")[i], theirs[0], 2e-4 * smax) << "node " << n;
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(res.values.at("PSIG" + std::to_string(k))[i], theirs[std::size_t(1 + k)], 2e-4 * smax) << "node " << n << " PSIG" << k;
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
    const auto ours = modesIn(readFile(dir + "/FSTR.msg"));
    ASSERT_EQ(ours.size(), 4u);
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(ours.at(k).first, rows[std::size_t(k - 1)][1], 3e-3 * rows[std::size_t(k - 1)][1]) << "mode " << k;
  }
}

// Small models of quadratic tetrahedra, free and clamped at x = 0, small enough for the dense
// eigenvalue solver: their four-point mass (ccx's too) leaves quadratic fields that vanish at
// every integration point without mass, so the mass matrix of a cube of six of them, or of a
// few cubes, is singular or nearly so. Their frequencies are ccx's all the same, and a free one
// has its six rigid-body modes.
TEST(SolverVsCalculix, ModesOfSmallQuadraticTetrahedraAreCalculixs) {
  for (const std::array<int, 3>& cells : {std::array<int, 3>{1, 1, 1}, std::array<int, 3>{2, 1, 1}, std::array<int, 3>{2, 2, 2}})
    for (const bool free : {true, false}) {
      const std::string size = std::to_string(cells[0]) + std::to_string(cells[1]) + std::to_string(cells[2]);
      SCOPED_TRACE(size + (free ? ", free" : ", clamped"));
      Study s;
      s.g = grid("tet", true, cells, {double(cells[0]), double(cells[1]), double(cells[2])});
      for (const Grid::Element& e : s.g.elements) s.part[0].push_back(e.id);
      s.nsets["FIX"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], 0); });
      s.ours = "!SOLUTION, TYPE=EIGEN\n!EIGEN\n 10, 1e-10, 200\n";
      s.theirs = "*STEP\n*FREQUENCY\n10\n";
      if (!free) {
        s.ours += "!BOUNDARY\n FIX, 1, 3, 0.0\n";
        s.theirs += "*BOUNDARY\nFIX, 1, 3\n";
      }
      s.theirs += "*END STEP\n";
      const auto [dir, ccxDir] = solvedByBoth(s, "small-tet2-modes-" + size + (free ? "-free" : ""));
      ASSERT_FALSE(dir.empty());
      const auto rows = datRows(readFile(ccxDir + "/job.dat"), "E I G E N V A L U E   O U T P U T");
      ASSERT_GE(rows.size(), 10u);
      const auto ours = modesIn(readFile(dir + "/FSTR.msg"));
      ASSERT_EQ(ours.size(), 10u);
      const double top = rows[9][3];
      for (int k = 1; k <= 10; ++k) {
        const double theirs = rows[std::size_t(k - 1)][3];
        if (free && k <= 6) EXPECT_LT(std::fabs(ours.at(k).second), 1e-6 * top) << "mode " << k;
        else EXPECT_NEAR(ours.at(k).second, theirs, 1e-6 * theirs) << "mode " << k;
      }
      if (cells[0] != 1 || !free) continue;
      // Asked for more modes than its 81 degrees of freedom: the modes of finite frequency,
      // ascending from the same ten, and a word of the massless fields, where their noise
      // stood as modes.
      std::string cnt = readFile(dir + "/fstr_korvan.cnt");
      const std::size_t at = cnt.find("!EIGEN\n 10,");
      ASSERT_NE(at, std::string::npos);
      writeFile(dir + "/fstr_korvan.cnt", cnt.replace(at, 11, "!EIGEN\n 100,"));
      const Viraz::LaunchResult all = runSolver(dir);
      EXPECT_TRUE(all.succeeded()) << all.output;
      const std::string msg = readFile(dir + "/FSTR.msg");
      const auto modes = modesIn(msg);
      EXPECT_LT(modes.size(), 81u);
      if (modes.size() <= 10) {
        ADD_FAILURE() << "no more than ten modes of the 81 degrees of freedom";
        continue;
      }
      EXPECT_NE(msg.find(" The model has " + std::to_string(modes.size()) + " mode(s) of finite frequency; its other " +
                         std::to_string(81 - modes.size()) + " field(s) have no mass\n"),
                std::string::npos)
          << msg;
      for (int k = 1; k <= int(modes.size()); ++k) {
        if (k <= 10) EXPECT_EQ(modes.at(k), ours.at(k)) << "mode " << k;
        else EXPECT_GE(modes.at(k).first, modes.at(k - 1).first) << "mode " << k;
        EXPECT_TRUE(std::isfinite(modes.at(k).first)) << "mode " << k;
        EXPECT_LT(modes.at(k).second, 1e3 * top) << "mode " << k;
      }
    }
}

namespace {

// An element's nodes in mirrored order (corners 2 and 3 of a tetrahedron swapped, the top and
// bottom of a prism or hexahedron), its mid-nodes following their edges.
std::vector<long> mirrored(const Grid::Element& e) {
  static const std::map<int, std::vector<std::size_t>> order = {
      {341, {0, 2, 1, 3}},
      {342, {0, 2, 1, 3, 4, 6, 5, 7, 9, 8}},
      {351, {3, 4, 5, 0, 1, 2}},
      {352, {3, 4, 5, 0, 1, 2, 9, 10, 11, 6, 7, 8, 12, 13, 14}},
      {361, {4, 5, 6, 7, 0, 1, 2, 3}},
      {362, {4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11, 16, 17, 18, 19}}};
  std::vector<long> r;
  for (std::size_t i : order.at(e.type)) r.push_back(e.nodes[i]);
  return r;
}

// The position of the mid-node on the edge from corner 1 to corner 2 of a quadratic element
// (the tetrahedron's mid-nodes start with the edge from corner 2 to 3, the prism's too).
std::size_t firstEdgeMid(int type) { return type == 342 ? 6 : 8; }

}  // namespace

// An element given in an inverted node order, one with an edge collapsed onto a corner, and a
// quadratic one whose mid-node sits closer to a corner than a quarter of its edge (its
// Jacobian determinant turns negative at that corner only) stop the static, eigenvalue and
// heat analyses with the element named and no result written, for every element kind; the
// same mesh, sound, solves.
TEST(SolverElementCheck, AnInvertedOrCollapsedElementOfEveryKindIsRefusedBeforeAnyResult) {
  struct Analysis {
    std::string name, ours;
    bool heat;
  };
  const std::vector<Analysis> analyses = {
      {"static", "!SOLUTION, TYPE=STATIC\n!BOUNDARY\n FIX, 1, 3, 0.0\n!CLOAD\n TIP, 3, -1.0\n", false},
      {"eigen", "!SOLUTION, TYPE=EIGEN\n!EIGEN\n 3, 1e-10, 200\n!BOUNDARY\n FIX, 1, 3, 0.0\n", false},
      {"heat", "!SOLUTION, TYPE=HEAT\n!HEAT\n 0.0,,,,40, 1e-06\n!FIXTEMP\n FIX, 100.0\n!CFLUX\n CORNER, 40.0\n", true}};
  for (const std::string kind : {"tet", "prism", "hex"})
    for (const bool quadratic : {false, true})
      for (const std::string fault : {"", "inverted", "collapsed", "mid-node"}) {
        if (fault == "mid-node" && !quadratic) continue;
        Study s;
        s.g = grid(kind, quadratic, {2, 1, 1});
        for (const Grid::Element& e : s.g.elements) s.part[0].push_back(e.id);
        s.nsets["FIX"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], 0); });
        s.nsets["TIP"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], kL); });
        s.nsets["CORNER"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], kL) && near(p[1], 0) && near(p[2], 0); });
        Grid::Element& e = s.g.elements[0];
        const int type = e.type;
        const long a = e.nodes[0], b = e.nodes[1];
        std::set<long> moved;  // the nodes whose elements may be the one named
        if (fault == "inverted") {
          e.nodes = mirrored(e);
        } else if (fault == "collapsed") {
          s.g.xyz[b] = s.g.xyz[a];
          if (quadratic) s.g.xyz[e.nodes[firstEdgeMid(type)]] = s.g.xyz[a];
          moved = {b};
        } else if (fault == "mid-node") {
          const long m = e.nodes[firstEdgeMid(type)];
          for (int d = 0; d < 3; ++d) s.g.xyz[m][std::size_t(d)] = 0.8 * s.g.xyz[a][std::size_t(d)] + 0.2 * s.g.xyz[b][std::size_t(d)];
          moved = {m};
        }
        std::set<long> suspects;
        for (const Grid::Element& x : s.g.elements)
          for (long n : x.nodes)
            if (moved.count(n)) suspects.insert(x.id);
        if (fault == "inverted") suspects = {1};
        for (const Analysis& an : analyses) {
          const std::string name = kind + (quadratic ? "2" : "1") + (fault.empty() ? "-sound" : "-" + fault) + "-" + an.name;
          SCOPED_TRACE(name);
          s.heat = an.heat;
          s.ours = an.ours;
          const std::string dir = makeStudy("check-" + name), ccxDir = makeStudy("check-" + name + "-ccx");
          write(s, dir, ccxDir);
          const Viraz::LaunchResult r = runSolver(dir);
          ASSERT_TRUE(r.exited) << r.output;
          if (fault.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_EQ(::access((dir + "/file_rst.0.1").c_str(), F_OK), 0);
            continue;
          }
          EXPECT_EQ(r.exitCode, 7) << r.output;
          const std::size_t at = r.output.find("### Error: element ");
          ASSERT_NE(at, std::string::npos) << r.output;
          long long id = 0;
          int named = 0;
          ASSERT_EQ(std::sscanf(r.output.c_str() + at, "### Error: element %lld (type %d) has a non-positive Jacobian determinant", &id, &named), 2)
              << r.output;
          EXPECT_TRUE(suspects.count(long(id))) << r.output;
          EXPECT_EQ(named, type);
          EXPECT_NE(::access((dir + "/file_rst.0.1").c_str(), F_OK), 0);
        }
      }
}

// Pure bending, u = (k x z, -nu k y z, -k (x^2 + nu (z^2 - y^2)) / 2) with the stress E k z along
// x alone, lies in the space of every quadratic element: held at every node of the cantilever's
// surface, it is taken by every node inside and its stress by every node, in both programs (ccx
// integrates its quadratic prisms with fewer points than ours, both exactly for this field), on
// quadratic tetrahedra, prisms, hexahedra and the mesh of hexahedra and prisms. Under the end
// forces and under the pressure and weight, the quadratic prisms bend as ccx's to 1 % of the
// largest displacement (and linear ones, which ccx integrates with one point in the triangle,
// some 18 % apart), and our reactions sum to the load in either case.
TEST(SolverVsCalculix, PrismsAndMixedMeshesTakeAPureBendingFieldAndBendAsInCalculix) {
  const double kappa = 1e-3, E = kMaterials[0].E, nu = kMaterials[0].nu;
  const auto exact = [&](const Point& p) {
    const double x = p[0], y = p[1], z = p[2];
    return std::array<double, 3>{kappa * x * z, -nu * kappa * y * z, -kappa / 2 * (x * x + nu * (z * z - y * y))};
  };
  static const char* u[3] = {"U", "V", "W"};
  static const char* sig[6] = {"SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02"};
  for (const std::string kind : {"tet", "prism", "hex", "mixed"}) {
    SCOPED_TRACE(kind + " in pure bending");
    Study s;
    s.g = grid(kind, true);
    for (const Grid::Element& e : s.g.elements) s.part[0].push_back(e.id);
    s.ours = "!SOLUTION, TYPE=STATIC\n!BOUNDARY\n";
    s.theirs = "*STEP\n*STATIC\n*BOUNDARY\n";
    for (const auto& [n, p] : s.g.xyz) {
      if (!(near(p[0], 0) || near(p[0], kL) || near(p[1], 0) || near(p[1], 1) || near(p[2], 0) || near(p[2], 1))) continue;
      const std::string set = "N" + std::to_string(n);
      s.nsets[set] = {n};
      for (int d = 0; d < 3; ++d) {
        s.ours += " " + set + ", " + std::to_string(d + 1) + ", " + std::to_string(d + 1) + ", " + num(exact(p)[std::size_t(d)]) + "\n";
        s.theirs += std::to_string(n) + ", " + std::to_string(d + 1) + ", " + std::to_string(d + 1) + ", " + num(exact(p)[std::size_t(d)]) + "\n";
      }
    }
    s.theirs += "*NODE PRINT, NSET=NALL\nU\n*EL FILE\nS\n*END STEP\n";
    const auto [dir, ccxDir] = solvedByBoth(s, "bending-" + kind);
    ASSERT_FALSE(dir.empty());
    const auto U = byNode(datRows(readFile(ccxDir + "/job.dat"), "displacements (vx,vy,vz)"));
    const auto S = frdNodalBlock(readFile(ccxDir + "/job.frd"), "STRESS");
    const ResultFile res = readResult(dir + "/file_rst.0.1");
    ASSERT_EQ(res.nodes.size(), s.g.xyz.size());
    ASSERT_EQ(U.size(), s.g.xyz.size());
    ASSERT_EQ(S.size(), s.g.xyz.size());
    const double umax = kappa * kL * kL / 2, smax = E * kappa;
    std::size_t inside = 0;
    for (std::size_t i = 0; i < res.nodes.size(); ++i) {
      const long n = long(res.nodes[i]);
      const Point& p = s.g.xyz.at(n);
      inside += s.nsets.count("N" + std::to_string(n)) ? 0 : 1;
      for (int d = 0; d < 3; ++d) {
        EXPECT_NEAR(res.values.at(u[d])[i], exact(p)[std::size_t(d)], 1e-9 * umax) << "node " << n << " " << u[d];
        EXPECT_NEAR(U.at(n)[std::size_t(d)], exact(p)[std::size_t(d)], 1e-6 * umax) << "ccx, node " << n << " " << u[d];
      }
      for (int k = 0; k < 6; ++k) {
        const double expected = k == 0 ? E * kappa * p[2] : 0.0;
        EXPECT_NEAR(res.values.at(sig[k])[i], expected, 1e-7 * smax) << "node " << n << " " << sig[k];
        EXPECT_NEAR(S.at(n)[std::size_t(k)], expected, 1e-4 * smax) << "ccx, node " << n << " " << sig[k];
      }
    }
    EXPECT_GT(inside, 0u);
  }
  for (const Peer& c : {Peer{"prism", false}, Peer{"prism", true}, Peer{"mixed", false}, Peer{"mixed", true}})
    for (const bool distributed : {false, true}) {
      SCOPED_TRACE(c.kind + (c.quadratic ? "2" : "1") + (distributed ? ", pressure and weight" : ", forces"));
      Study s = cantilever(c.kind, c.quadratic);
      clampAndLoad(s, distributed);
      double load[3] = {0.0, 0.0, 0.0};
      if (distributed) {
        const double weight = 9810.0 * 2.0 * (kMaterials[0].rho + kMaterials[1].rho);
        load[1] = 0.6 * weight + 0.5 * 2.0;
        load[2] = -0.8 * weight - 2.0 * 4.0;
      } else {
        load[1] = 0.7 * double(s.nsets["TIP"].size());
        load[2] = -1.5 * double(s.nsets["TIP"].size());
      }
      ResultFile res;
      std::map<long, std::vector<double>> U;
      ASSERT_TRUE(displacementsOfBoth(s, "bent-" + c.kind + (c.quadratic ? "2" : "1") + (distributed ? "-p" : "-f"), res, U));
      const double umax = largest(U);
      double sum[3] = {0, 0, 0}, apart = 0;
      for (std::size_t i = 0; i < res.nodes.size(); ++i)
        for (int d = 0; d < 3; ++d) {
          sum[d] += res.values.at(std::string("RF") + "XYZ"[d])[i];
          apart = std::max(apart, std::fabs(res.values.at(u[d])[i] - U.at(long(res.nodes[i]))[std::size_t(d)]));
        }
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(sum[d], -load[d], 1e-9 * 40.0) << "RF" << "XYZ"[d];
      if (c.quadratic) EXPECT_LT(apart, 1e-2 * umax);
      else EXPECT_LT(apart, 0.25 * umax);
    }
}


namespace {

// The nodes moved by a smooth map.
void warp(Study& s) {
  for (auto& [n, p] : s.g.xyz) {
    const double x = p[0], y = p[1], z = p[2];
    p = {x + 0.08 * std::sin(M_PI * y) * z, y + 0.1 * std::sin(0.5 * M_PI * x) * (1 + z), z + 0.06 * std::sin(0.7 * x + 1.3 * y)};
  }
}

// The cantilever with its groups, its nodes then moved by a smooth map.
Study warpedCantilever(const std::string& kind, bool quadratic) {
  Study s = cantilever(kind, quadratic);
  warp(s);
  return s;
}

}  // namespace

// The cantilever's nodes moved by a smooth map (x + 0.08 z sin(pi y), y + 0.1 (1 + z) sin(pi x / 2),
// z + 0.06 sin(0.7 x + 1.3 y)): skewed hexahedra with curved faces and quadratic elements with
// curved edges, where the regular box's hexahedra have diagonal Jacobians. Under the end forces,
// and under the pressure on its curved top, its weight and the body force, it moves at every
// node as in ccx (1e-6 of the largest displacement; 2e-5 under the pressure on the curved
// six-node faces of the quadratic tetrahedra, which the two integrate differently), and the
// reactions of the end forces sum to them. (The nodal stresses differ by 1 to 3 % of the largest
// on these elements: ours are the elements' strains at the nodes, averaged, where ccx
// extrapolates from its integration points; on the regular box the two coincide.)
TEST(SolverVsCalculix, AWarpedCantileverMovesAsInCalculix) {
  static const char* u[3] = {"U", "V", "W"};
  for (const Peer& c : kSameRules)
    for (const bool distributed : {false, true}) {
      SCOPED_TRACE(c.kind + (c.quadratic ? "2" : "1") + (distributed ? ", pressure and weight" : ", forces"));
      Study s = warpedCantilever(c.kind, c.quadratic);
      clampAndLoad(s, distributed);
      ResultFile res;
      std::map<long, std::vector<double>> U;
      ASSERT_TRUE(displacementsOfBoth(s, "warped-" + c.kind + (c.quadratic ? "2" : "1") + (distributed ? "-p" : "-f"), res, U));
      const double umax = largest(U);
      const double within = distributed && c.kind == "tet" && c.quadratic ? 2e-5 : 1e-6;
      double sum[3] = {0, 0, 0};
      for (std::size_t i = 0; i < res.nodes.size(); ++i)
        for (int d = 0; d < 3; ++d) {
          const long n = long(res.nodes[i]);
          EXPECT_NEAR(res.values.at(u[d])[i], U.at(n)[std::size_t(d)], within * umax) << "node " << n << " " << u[d];
          sum[d] += res.values.at(std::string("RF") + "XYZ"[d])[i];
        }
      if (distributed) continue;
      const double tips = double(s.nsets["TIP"].size());
      EXPECT_NEAR(sum[0], 0.0, 1e-9);
      EXPECT_NEAR(sum[1], -0.7 * tips, 1e-9 * tips);
      EXPECT_NEAR(sum[2], 1.5 * tips, 1e-9 * tips);
    }
}

namespace {

// The element's nodes started at another corner: new corner i is the old corner turn[i], a turn
// of the element onto itself (no mirror), its mid-nodes following their edges.
std::vector<long> turned(const Grid::Element& e, const std::vector<int>& turn) {
  static const std::map<int, std::vector<std::pair<int, int>>> mids = {
      {34, {{1, 2}, {2, 0}, {0, 1}, {0, 3}, {1, 3}, {2, 3}}},
      {35, {{1, 2}, {2, 0}, {0, 1}, {4, 5}, {5, 3}, {3, 4}, {0, 3}, {1, 4}, {2, 5}}},
      {36, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}}};
  const std::vector<std::pair<int, int>>& edges = mids.at(e.type / 10);
  std::vector<long> r;
  for (int c : turn) r.push_back(e.nodes[std::size_t(c)]);
  if (e.type % 10 == 1) return r;
  for (const auto& [a, b] : edges) {
    const std::pair<int, int> old = std::minmax(turn[std::size_t(a)], turn[std::size_t(b)]);
    for (std::size_t k = 0; k < edges.size(); ++k)
      if (std::pair<int, int>(std::minmax(edges[k].first, edges[k].second)) == old) r.push_back(e.nodes[turn.size() + k]);
  }
  return r;
}

}  // namespace

// The warped cantilever of each element kind heated from its held end, through a film and a
// radiation on its curved top, a flux into its end and a source in part B, solved as its mesh
// stands and with every element's nodes started at another corner (the element turned onto
// itself, its faces' nodes then starting elsewhere too): the same temperature at every node, to
// 1e-10. The radiation's T^4 is no polynomial that a rule of low degree integrates exactly, so a
// rule that favoured a corner of the triangle moved the temperatures by up to 0.08 K of 709 K on
// quadratic tetrahedra and prisms and by 4e-4 K on linear ones (the quadrangle faces' Gauss rule
// is the same from every corner).
TEST(SolverHeat, ARadiatingBlockTakesTheSameTemperaturesWhateverCornerItsElementsStartAt) {
  const std::map<int, std::vector<std::vector<int>>> turns = {
      {34, {{1, 2, 0, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}}},
      {35, {{1, 2, 0, 4, 5, 3}, {2, 0, 1, 5, 3, 4}, {4, 3, 5, 1, 0, 2}}},
      {36, {{1, 2, 3, 0, 5, 6, 7, 4}, {5, 4, 7, 6, 1, 0, 3, 2}, {4, 0, 3, 7, 5, 1, 2, 6}}}};
  for (const std::string kind : {"tet", "prism", "hex"})
    for (const bool quadratic : {false, true}) {
      const std::string name = kind + (quadratic ? "2" : "1");
      SCOPED_TRACE(name);
      std::map<long long, double> first;
      double hottest = 0;
      for (std::size_t t = 0; t <= 3; ++t) {
        SCOPED_TRACE(t == 0 ? std::string("as meshed") : "turn " + std::to_string(t));
        Study s = cantilever(kind, quadratic);
        if (t > 0)
          for (Grid::Element& e : s.g.elements) e.nodes = turned(e, turns.at(e.type / 10)[t - 1]);
        // The faces as the turned elements number them, then the nodes warped.
        s.surfaces["TOP"] = facesWhere(s.g, [](const Point& p) { return near(p[2], 1); });
        s.surfaces["END"] = facesWhere(s.g, [](const Point& p) { return near(p[0], kL); });
        ASSERT_FALSE(s.surfaces["TOP"].empty());
        ASSERT_FALSE(s.surfaces["END"].empty());
        warp(s);
        s.heat = true;
        s.ours = "!SOLUTION, TYPE=HEAT\n!HEAT\n 0.0,,,,60, 1e-12\n!FIXTEMP\n FIX, 400.0\n!SFILM\n TOP, 25.0, 300.0\n"
                 "!SRADIATE\n TOP, 3.969e-08, 300.0\n!SFLUX\n END, 3000.0\n!DFLUX\n PB, BF, 20000.0\n";
        const std::string dir = makeStudy("turned-heat-" + name + "-" + std::to_string(t)), ccxDir = makeStudy("turned-heat-" + name + "-ccx");
        write(s, dir, ccxDir);
        const Viraz::LaunchResult r = runSolver(dir);
        ASSERT_TRUE(r.succeeded()) << r.output;
        const ResultFile res = readResult(dir + "/file_rst.0.1");
        ASSERT_TRUE(res.values.count("TEMP"));
        ASSERT_EQ(res.nodes.size(), s.g.xyz.size());
        for (std::size_t i = 0; i < res.nodes.size(); ++i) {
          const double T = res.values.at("TEMP")[i];
          if (t == 0) {
            first[res.nodes[i]] = T;
            hottest = std::max(hottest, std::fabs(T));
          } else {
            ASSERT_TRUE(first.count(res.nodes[i])) << res.nodes[i];
            EXPECT_NEAR(T, first.at(res.nodes[i]), 1e-10 * hottest) << "node " << res.nodes[i];
          }
        }
      }
      EXPECT_GT(hottest, 400.0);
    }
}

namespace {

// The study's node and element ids replaced, each by a number from 1000000 (nodes) or 2000000
// (elements) on, with gaps and in another order than the places.
void renumber(Study& s) {
  std::vector<long> nodes, elements;
  for (const auto& [n, p] : s.g.xyz) nodes.push_back(n);
  for (const Grid::Element& e : s.g.elements) elements.push_back(e.id);
  std::map<long, long> node, element;
  for (std::size_t i = 0; i < nodes.size(); ++i) node[nodes[i]] = 1000000 + 7 * long((i * 389) % nodes.size()) + long(i % 5);
  for (std::size_t i = 0; i < elements.size(); ++i) element[elements[i]] = 2000000 + 3 * long((i * 97) % elements.size()) + 1;
  std::map<long, Point> xyz;
  for (const auto& [n, p] : s.g.xyz) xyz[node.at(n)] = p;
  s.g.xyz = xyz;
  for (Grid::Element& e : s.g.elements) {
    e.id = element.at(e.id);
    for (long& n : e.nodes) n = node.at(n);
  }
  for (auto& [name, ids] : s.nsets)
    for (long& n : ids) n = node.at(n);
  for (auto& [name, faces] : s.surfaces)
    for (auto& [e, f] : faces) e = element.at(e);
  for (std::vector<long>& part : s.part)
    for (long& e : part) e = element.at(e);
}

}  // namespace

// The warped cantilever of every element kind and both materials held at its end and loaded by
// forces at its tip, a pressure on its curved top, its weight, a spin about a skew axis and
// springs at a corner, solved by our program as it stands, turned about a skew axis and moved
// some 60 km away with its loads, axis and spring turned alike, renumbered (ids from a million,
// with gaps, in another order than the places), and with every element's nodes started at
// another corner: the displacements and reactions come out turned, the stresses turned as
// tensors, to 1e-8 of their largest (measured: 3e-10 at the distance, 2e-13 reordered, 1e-14
// renumbered).
TEST(SolverStatic, AWarpedCantileverTurnedMovedRenumberedOrReorderedGivesTheSameAnswers) {
  const std::map<int, std::vector<int>> turns = {
      {34, {1, 0, 3, 2}}, {35, {4, 3, 5, 1, 0, 2}}, {36, {1, 2, 3, 0, 5, 6, 7, 4}}};
  double Q[3][3];
  {
    const double axis[3] = {0.3, -0.7, 0.55}, angle = 1.234;
    const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const double a[3] = {axis[0] / n, axis[1] / n, axis[2] / n}, c = std::cos(angle), sn = std::sin(angle);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double cross = i == j ? 0.0 : (((j - i + 3) % 3 == 1 ? -1.0 : 1.0) * a[3 - i - j]);
        Q[i][j] = (i == j ? c : 0.0) + (1 - c) * a[i] * a[j] + sn * cross;
      }
  }
  const double far[3] = {3.7e4, -6.1e4, 2.2e4};
  const auto turn = [&](const double v[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = Q[i][0] * v[0] + Q[i][1] * v[1] + Q[i][2] * v[2];
  };
  enum Change { None, Moved, Renumbered, Reordered };
  for (const std::string kind : {"tet", "prism", "hex"})
    for (const bool quadratic : {false, true}) {
      const std::string name = kind + (quadratic ? "2" : "1");
      SCOPED_TRACE(name);
      ResultFile first;
      std::map<long long, std::size_t> firstRow;
      std::map<long, long> renumbered;  // the first study's node ids to the renumbered ones
      for (const Change change : {None, Moved, Renumbered, Reordered}) {
        SCOPED_TRACE(change == Moved ? "turned and moved" : change == Renumbered ? "renumbered" : change == Reordered ? "reordered" : "as it stands");
        Study s = cantilever(kind, quadratic);
        s.nsets["ALL"] = nodesWhere(s.g, [](const Point&) { return true; });
        if (change == Reordered)
          for (Grid::Element& e : s.g.elements) e.nodes = turned(e, turns.at(e.type / 10));
        s.surfaces["TOP"] = facesWhere(s.g, [](const Point& p) { return near(p[2], 1); });
        warp(s);
        if (change == Renumbered) {
          const std::vector<long> before = s.nsets["ALL"];
          renumber(s);
          for (std::size_t i = 0; i < before.size(); ++i) renumbered[before[i]] = s.nsets["ALL"][i];
        }
        double force[3] = {30.0, -20.0, 50.0}, gravity[3] = {0.3, -0.5, -1.0}, point[3] = {0.5, -3.0, 0.2}, axis[3] = {0.2, 1.0, 0.3};
        if (change == Moved) {
          for (auto& [n, p] : s.g.xyz) {
            const double v[3] = {p[0], p[1], p[2]};
            double w[3];
            turn(v, w);
            p = {w[0] + far[0], w[1] + far[1], w[2] + far[2]};
          }
          for (double* v : {force, gravity, point, axis}) {
            const double u[3] = {v[0], v[1], v[2]};
            turn(u, v);
          }
          for (int d = 0; d < 3; ++d) point[d] += far[d];
        }
        char cards[640];
        std::snprintf(cards, sizeof(cards),
                      "!SOLUTION, TYPE=STATIC\n!OUTPUT_RES\nDISP, ON\nREACTION, ON\nNSTRESS, ON\n!BOUNDARY\n FIX, 1, 3, 0.0\n"
                      "!CLOAD\n TIP, 1, %.17g\n TIP, 2, %.17g\n TIP, 3, %.17g\n!DLOAD\n TOP, S, 0.5\n!DLOAD\n ALL, GRAV, 9810, %.17g, %.17g, %.17g\n"
                      "!DLOAD\n ALL, CENT, 300, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g\n!SPRING\n CORNER, 1, 500.0\n CORNER, 2, 500.0\n CORNER, 3, 500.0\n",
                      force[0], force[1], force[2], gravity[0], gravity[1], gravity[2], point[0], point[1], point[2], axis[0], axis[1], axis[2]);
        s.ours = cards;
        const std::string dir = makeStudy("changed-" + name + "-" + std::to_string(int(change))), ccxDir = makeStudy("changed-" + name + "-ccx");
        write(s, dir, ccxDir);
        const Viraz::LaunchResult r = runSolver(dir);
        ASSERT_TRUE(r.succeeded()) << r.output;
        const ResultFile res = readResult(dir + "/file_rst.0.1");
        ASSERT_EQ(res.nodes.size(), s.g.xyz.size());
        for (const char* c : {"U", "RFX", "SIG00", "SIG02"}) ASSERT_TRUE(res.values.count(c)) << c;
        if (change == None) {
          first = res;
          for (std::size_t i = 0; i < res.nodes.size(); ++i) firstRow[res.nodes[i]] = i;
          continue;
        }
        std::map<long long, std::size_t> row;
        for (std::size_t i = 0; i < res.nodes.size(); ++i) row[res.nodes[i]] = i;
        double largest[3] = {0, 0, 0}, worst[3] = {0, 0, 0};  // displacement, reaction, stress
        const char* sig[6] = {"SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02"};
        for (const auto& [id, i] : firstRow) {
          const long long other = change == Renumbered ? renumbered.at(long(id)) : id;
          ASSERT_TRUE(row.count(other)) << other;
          const std::size_t k = row.at(other);
          const auto vec = [](const ResultFile& f, std::size_t at, const char* a, const char* b, const char* c, double out[3]) {
            out[0] = f.values.at(a)[at];
            out[1] = f.values.at(b)[at];
            out[2] = f.values.at(c)[at];
          };
          double u0[3], u1[3], r0[3], r1[3], expected[3];
          vec(first, i, "U", "V", "W", u0);
          vec(res, k, "U", "V", "W", u1);
          vec(first, i, "RFX", "RFY", "RFZ", r0);
          vec(res, k, "RFX", "RFY", "RFZ", r1);
          double S0[3][3], S1[3][3];
          const int at[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {0, 2}};
          for (int c = 0; c < 6; ++c) {
            S0[at[c][0]][at[c][1]] = S0[at[c][1]][at[c][0]] = first.values.at(sig[c])[i];
            S1[at[c][0]][at[c][1]] = S1[at[c][1]][at[c][0]] = res.values.at(sig[c])[k];
          }
          if (change == Moved) {
            turn(u0, expected);
            for (int d = 0; d < 3; ++d) worst[0] = std::max(worst[0], std::fabs(u1[d] - expected[d]));
            turn(r0, expected);
            for (int d = 0; d < 3; ++d) worst[1] = std::max(worst[1], std::fabs(r1[d] - expected[d]));
            for (int a = 0; a < 3; ++a)
              for (int b = 0; b < 3; ++b) {
                double t = 0;
                for (int m = 0; m < 3; ++m)
                  for (int q = 0; q < 3; ++q) t += Q[a][m] * S0[m][q] * Q[b][q];
                worst[2] = std::max(worst[2], std::fabs(S1[a][b] - t));
              }
          } else {
            for (int d = 0; d < 3; ++d) {
              worst[0] = std::max(worst[0], std::fabs(u1[d] - u0[d]));
              worst[1] = std::max(worst[1], std::fabs(r1[d] - r0[d]));
            }
            for (int a = 0; a < 3; ++a)
              for (int b = 0; b < 3; ++b) worst[2] = std::max(worst[2], std::fabs(S1[a][b] - S0[a][b]));
          }
          for (int d = 0; d < 3; ++d) {
            largest[0] = std::max(largest[0], std::fabs(u0[d]));
            largest[1] = std::max(largest[1], std::fabs(r0[d]));
          }
          for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) largest[2] = std::max(largest[2], std::fabs(S0[a][b]));
        }
        for (int q = 0; q < 3; ++q) {
          ASSERT_GT(largest[q], 0.0) << q;
          EXPECT_LT(worst[q], 1e-8 * largest[q]) << (q == 0 ? "displacement" : q == 1 ? "reaction" : "stress");
        }
      }
    }
}

// The warped cantilever's clamped modes (its stiffness and mass on skewed and curved elements)
// are at ccx's frequencies (1e-6), and heat through its two materials from the held end, with a
// flux into the end face, a source in part B and a heat flow into the tip's corner, reaches
// ccx's temperatures (5e-5 of the rise, the digits ccx prints), for the elements that both
// integrate with the same rules (ccx takes the mass of its linear tetrahedra at one point).
TEST(SolverVsCalculix, AWarpedCantileverVibratesAndConductsAsInCalculix) {
  for (const Peer& c : kSameRules) {
    SCOPED_TRACE(c.kind + (c.quadratic ? "2" : "1"));
    const std::string name = std::string("warped-") + c.kind + (c.quadratic ? "2" : "1");
    if (c.kind != "tet" || c.quadratic) {
      Study s = warpedCantilever(c.kind, c.quadratic);
      s.ours = "!SOLUTION, TYPE=EIGEN\n!EIGEN\n 6, 1e-10, 200\n!BOUNDARY\n FIX, 1, 3, 0.0\n";
      s.theirs = "*STEP\n*FREQUENCY\n6\n*BOUNDARY\nFIX, 1, 3\n*END STEP\n";
      const auto [dir, ccxDir] = solvedByBoth(s, name + "-modes");
      ASSERT_FALSE(dir.empty());
      const auto rows = datRows(readFile(ccxDir + "/job.dat"), "E I G E N V A L U E   O U T P U T");
      ASSERT_GE(rows.size(), 6u);
      const auto ours = modesIn(readFile(dir + "/FSTR.msg"));
      ASSERT_EQ(ours.size(), 6u);
      for (int k = 1; k <= 6; ++k) EXPECT_NEAR(ours.at(k).second, rows[std::size_t(k - 1)][3], 1e-6 * rows[std::size_t(k - 1)][3]) << "mode " << k;
    }
    Study s = warpedCantilever(c.kind, c.quadratic);
    s.heat = true;
    s.ours = "!SOLUTION, TYPE=HEAT\n!HEAT\n 0.0,,,,40, 1e-06\n!FIXTEMP\n FIX, 100.0\n!SFLUX\n END, 300.0\n!DFLUX\n PB, BF, 1000.0\n"
             "!CFLUX\n CORNER, 40.0\n";
    s.theirs = "*STEP\n*HEAT TRANSFER, STEADY STATE\n*BOUNDARY\nFIX, 11, 11, 100.\n*DFLUX\n" + dloads(s.surfaces["END"], "300.", 'S') +
               "PB, BF, 1000.\n*CFLUX\nCORNER, 11, 40.\n*NODE PRINT, NSET=NALL\nNT\n*END STEP\n";
    const auto [dir, ccxDir] = solvedByBoth(s, name + "-heat");
    ASSERT_FALSE(dir.empty());
    const auto T = byNode(datRows(readFile(ccxDir + "/job.dat"), "temperatures"));
    const ResultFile res = readResult(dir + "/file_rst.0.1");
    ASSERT_EQ(res.nodes.size(), s.g.xyz.size());
    ASSERT_EQ(T.size(), s.g.xyz.size());
    double rise = 0;
    for (const auto& [n, v] : T) rise = std::max(rise, std::fabs(v[0] - 100.0));
    ASSERT_GT(rise, 1.0);
    for (std::size_t i = 0; i < res.nodes.size(); ++i)
      EXPECT_NEAR(res.values.at("TEMP")[i], T.at(long(res.nodes[i]))[0], 5e-5 * rise) << "node " << res.nodes[i];
  }
}

// One quadratic element on the base z = 0 of height 0.2, the mid-node of a base edge lifted
// into the element by delta: a valid element whose base face bulges inward past the element's
// centre. A pressure of 2 on that face, every node held, pushes with the face's area vector,
// which its edges alone decide: the base's area along z, and across each axis that the lifted
// edge runs along, the area 2 delta / 3 under the edge's parabola 4 delta s (1 - s) seen along
// that axis (both x and y for the slanted edge of the triangles, y for the hexahedron's edge
// along x).
// The tetrahedron, held at the face through its apex instead, moves as in ccx (1e-3 of the
// largest: ccx integrates curved six-node faces with fewer points).
TEST(SolverVsCalculix, APressureOnAFaceBulgedInwardPushesWithItsArea) {
  struct Case {
    int type;
    std::vector<Point> corners;
    std::vector<std::pair<int, int>> mids;  // FrontISTR's mid-nodes as corner pairs
    int lifted;                              // the mid-node lifted, by its position
    Point area;                              // of the base face per unit of delta (x, y) and in all (z)
  };
  const double h = 0.2, p = 2.0;
  const std::vector<Case> cases = {
      {342, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, h}}, {{1, 2}, {2, 0}, {0, 1}, {0, 3}, {1, 3}, {2, 3}}, 4, {2.0 / 3, 2.0 / 3, 0.5}},
      {352,
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, h}, {1, 0, h}, {0, 1, h}},
       {{1, 2}, {2, 0}, {0, 1}, {4, 5}, {5, 3}, {3, 4}, {0, 3}, {1, 4}, {2, 5}},
       6,
       {2.0 / 3, 2.0 / 3, 0.5}},
      {362,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, h}, {1, 0, h}, {1, 1, h}, {0, 1, h}},
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}},
       8,
       {0, -2.0 / 3, 1.0}}};
  for (const Case& c : cases)
    for (const double delta : {0.0, 0.05, 0.1, 0.15}) {
      SCOPED_TRACE(std::to_string(c.type) + ", lifted by " + num(delta));
      Study s;
      Grid::Element e{1, c.type, {}};
      for (std::size_t i = 0; i < c.corners.size() + c.mids.size(); ++i) {
        Point x;
        if (i < c.corners.size()) {
          x = c.corners[i];
        } else {
          const auto [a, b] = c.mids[i - c.corners.size()];
          for (int d = 0; d < 3; ++d) x[std::size_t(d)] = 0.5 * (c.corners[std::size_t(a)][std::size_t(d)] + c.corners[std::size_t(b)][std::size_t(d)]);
          if (int(i) == c.lifted) x[2] += delta;
        }
        s.g.xyz[long(i + 1)] = x;
        e.nodes.push_back(long(i + 1));
      }
      s.g.elements.push_back(e);
      s.part[0] = {1};
      s.surfaces["BASE"] = {{1, 1}};
      std::vector<long> all;
      for (const auto& [n, x] : s.g.xyz) all.push_back(n);
      s.nsets["ALL_NODES"] = all;
      s.ours = "!SOLUTION, TYPE=STATIC\n!BOUNDARY\n ALL_NODES, 1, 3, 0.0\n!DLOAD\n BASE, S, " + num(p) + "\n";
      s.theirs = "*STEP\n*STATIC\n*END STEP\n";
      const std::string name = "bulged-" + std::to_string(c.type) + "-" + num(delta);
      const std::string dir = makeStudy(name), ccxDir = makeStudy(name + "-ccx");
      write(s, dir, ccxDir);
      const Viraz::LaunchResult r = runSolver(dir);
      ASSERT_TRUE(r.succeeded()) << r.output;
      const ResultFile res = readResult(dir + "/file_rst.0.1");
      double sum[3] = {0, 0, 0};
      const char* rf[3] = {"RFX", "RFY", "RFZ"};
      for (int d = 0; d < 3; ++d)
        for (double v : res.values.at(rf[d])) sum[d] += v;
      // The pressure pushes against the face's outward normal, -z: the supports hold it back.
      EXPECT_NEAR(sum[0], p * c.area[0] * delta, 1e-12) << "x";
      EXPECT_NEAR(sum[1], p * c.area[1] * delta, 1e-12) << "y";
      EXPECT_NEAR(sum[2], -p * c.area[2], 1e-12) << "z";
      if (c.type != 342) continue;
      // The tetrahedron held at its face through the apex (corners 1, 2 and 4), in both programs.
      s.nsets = {{"FIX", {1, 2, 4, 7, 8, 9}}};
      s.ours = "!SOLUTION, TYPE=STATIC\n!BOUNDARY\n FIX, 1, 3, 0.0\n!DLOAD\n BASE, S, " + num(p) + "\n";
      s.theirs = "*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3\n*DLOAD\n1, P1, " + num(p) + ".\n";
      ResultFile ours;
      std::map<long, std::vector<double>> U;
      ASSERT_TRUE(displacementsOfBoth(s, name + "-held", ours, U));
      const double umax = largest(U);
      const char* comp[3] = {"U", "V", "W"};
      for (std::size_t i = 0; i < ours.nodes.size(); ++i)
        for (int d = 0; d < 3; ++d)
          EXPECT_NEAR(ours.values.at(comp[d])[i], U.at(long(ours.nodes[i]))[std::size_t(d)], 1e-3 * umax) << "node " << ours.nodes[i] << " " << comp[d];
    }
}

namespace {

// The quarter of a tube, r from 1 to 2 and 0.25 long, as the unit box's grid mapped onto it: n
// cells across the wall, 2 n around and n / 2 (at least one) along the axis. The wall, the arc
// and the axis run along the box's axes `axes` (a cyclic order, so that the elements keep their
// orientation): with (0, 1, 2) the prisms' triangles lie across the axis, with (2, 0, 1) on the
// bore and the outside. A quadratic element's mid-nodes are mapped from the box's, so that they
// lie on the arcs. Groups: the ends ("ENDS"), the cuts y = 0 ("CUTY") and x = 0 ("CUTX"), the
// faces on the bore ("BORE") and on the outside ("OUTSIDE").
constexpr double kBore = 1.0, kOutside = 2.0, kTubeLength = 0.25;

Study quarterTube(const std::string& kind, bool quadratic, int n, const std::array<int, 3>& axes) {
  std::array<int, 3> cells{};
  cells[std::size_t(axes[0])] = n;
  cells[std::size_t(axes[1])] = 2 * n;
  cells[std::size_t(axes[2])] = std::max(1, n / 2);
  Study s;
  s.g = grid(kind, quadratic, cells, {1.0, 1.0, 1.0});
  for (auto& [id, p] : s.g.xyz) {
    const double r = kBore + (kOutside - kBore) * p[std::size_t(axes[0])], a = 0.5 * M_PI * p[std::size_t(axes[1])];
    p = {r * std::cos(a), r * std::sin(a), kTubeLength * p[std::size_t(axes[2])]};
  }
  for (const Grid::Element& e : s.g.elements) s.part[0].push_back(e.id);
  const auto radius = [](const Point& p) { return std::hypot(p[0], p[1]); };
  s.nsets["ENDS"] = nodesWhere(s.g, [](const Point& p) { return near(p[2], 0) || near(p[2], kTubeLength); });
  s.nsets["CUTY"] = nodesWhere(s.g, [](const Point& p) { return near(p[1], 0); });
  s.nsets["CUTX"] = nodesWhere(s.g, [](const Point& p) { return near(p[0], 0); });
  s.surfaces["BORE"] = facesWhere(s.g, [&](const Point& p) { return near(radius(p), kBore); });
  s.surfaces["OUTSIDE"] = facesWhere(s.g, [&](const Point& p) { return near(radius(p), kOutside); });
  return s;
}

}  // namespace

// A field that no element holds exactly, on meshes halved twice, by each element in both orders:
// the quarter of a thick tube in plane strain pressed from its bore (Lame: the bore's radial
// displacement) and the same tube heated by a flux through its bore and cooled by a film outside
// (the logarithmic temperature across the wall, every node). The largest departure from the
// closed form falls between the two finer meshes at about h^2 for the linear elements and h^3 to
// h^4 for the quadratic ones (measured: 1.65 to 2.0, and 2.5 to 3.9), and on the two coarser
// meshes it is within 30 % of ccx's on the same mesh: equal for the elements both integrate
// alike; ccx integrates its prisms with fewer points (measured: its displacements up to 16 %
// closer, ours on the prisms heated along the wall up to 30 % below its own).
// An element whose shape functions, integration or face loads are slightly wrong passes a patch
// test and a single element's check and shows here as a lower order or another limit: three
// points on a curved six-node face (exact on a flat one) leave the heated prisms ten times
// further off than ccx.
TEST(SolverConvergence, ATubesDisplacementAndTemperatureConvergeAtTheOrderOfEachElement) {
  const Material& m = kMaterials[0];
  const double p = 100.0, q = 1000.0, h = 25.0, air = 20.0;
  const double A = p * kBore * kBore / (kOutside * kOutside - kBore * kBore);
  const double bore = (1 + m.nu) / m.E * A * ((1 - 2 * m.nu) * kBore + kOutside * kOutside / kBore);
  const auto T = [&](double r) { return air + q * kBore / (h * kOutside) + q * kBore / m.k * std::log(kOutside / r); };
  const double drop = T(kBore) - T(kOutside);
  struct Case {
    std::string kind;
    bool quadratic;
    std::array<int, 3> axes;
  };
  const std::array<int, 3> across = {0, 1, 2}, along = {2, 0, 1};
  for (const Case& c : {Case{"hex", false, across}, Case{"hex", true, across}, Case{"prism", false, across}, Case{"prism", true, across},
                        Case{"prism", false, along}, Case{"prism", true, along}, Case{"tet", false, across}, Case{"tet", true, across}})
    for (const bool heat : {false, true}) {
      const std::string label = c.kind + (c.quadratic ? "2" : "1") + (c.axes == along ? "-along" : "") + (heat ? "-heat" : "-lame");
      SCOPED_TRACE(label);
      std::vector<double> ours, theirs;
      for (const int n : {2, 4, 8}) {
        Study s = quarterTube(c.kind, c.quadratic, n, c.axes);
        s.heat = heat;
        if (heat) {
          s.ours = "!SOLUTION, TYPE=HEAT\n!HEAT\n 0.0,,,,40, 1e-06\n!SFLUX\n BORE, " + num(q) + "\n!SFILM\n OUTSIDE, " + num(h) + ", " + num(air) + "\n";
          s.theirs = "*STEP\n*HEAT TRANSFER, STEADY STATE\n*DFLUX\n" + dloads(s.surfaces["BORE"], num(q), 'S') + "*FILM\n" +
                     dloads(s.surfaces["OUTSIDE"], num(air) + ", " + num(h), 'F') + "*NODE PRINT, NSET=NALL\nNT\n*END STEP\n";
        } else {
          s.ours = "!SOLUTION, TYPE=STATIC\n!BOUNDARY\n ENDS, 3, 3, 0.0\n CUTY, 2, 2, 0.0\n CUTX, 1, 1, 0.0\n!DLOAD\n BORE, S, " + num(p) + "\n";
          s.theirs = "*STEP\n*STATIC\n*BOUNDARY\nENDS, 3, 3, 0.\nCUTY, 2, 2, 0.\nCUTX, 1, 1, 0.\n*DLOAD\n" + dloads(s.surfaces["BORE"], num(p)) +
                     "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
        }
        const bool peer = n < 8;
        const std::string name = "converge-" + label + "-" + std::to_string(n);
        const std::string dir = makeStudy(name), ccxDir = makeStudy(name + "-ccx");
        write(s, dir, ccxDir);
        const Viraz::LaunchResult r = runSolver(dir);
        ASSERT_TRUE(r.succeeded()) << r.output;
        const ResultFile res = readResult(dir + "/file_rst.0.1");
        ASSERT_EQ(res.nodes.size(), s.g.xyz.size());
        std::map<long, std::vector<double>> cx;
        if (peer) {
          const Viraz::LaunchResult run = runCalculix(ccxDir);
          ASSERT_TRUE(run.succeeded()) << run.output;
          cx = byNode(datRows(readFile(ccxDir + "/job.dat"), heat ? "temperatures" : "displacements (vx,vy,vz)"));
          ASSERT_EQ(cx.size(), s.g.xyz.size());
        }
        // The largest departure, relative to the bore's displacement or to the drop across the wall.
        double off = 0, offCcx = 0;
        for (std::size_t i = 0; i < res.nodes.size(); ++i) {
          const long node = long(res.nodes[i]);
          const Point& x = s.g.xyz.at(node);
          const double radius = std::hypot(x[0], x[1]);
          if (heat) {
            off = std::max(off, std::fabs(res.values.at("TEMP")[i] - T(radius)) / drop);
            if (peer) offCcx = std::max(offCcx, std::fabs(cx.at(node)[0] - T(radius)) / drop);
          } else if (near(radius, kBore)) {
            off = std::max(off, std::fabs((res.values.at("U")[i] * x[0] + res.values.at("V")[i] * x[1]) / radius - bore) / bore);
            if (peer) offCcx = std::max(offCcx, std::fabs((cx.at(node)[0] * x[0] + cx.at(node)[1] * x[1]) / radius - bore) / bore);
          }
        }
        ours.push_back(off);
        if (peer) theirs.push_back(offCcx);
      }
      ASSERT_EQ(ours.size(), 3u);
      ASSERT_EQ(theirs.size(), 2u);
      const double order = std::log2(ours[1] / ours[2]);
      std::ostringstream seen;
      seen << "departures " << ours[0] << ", " << ours[1] << ", " << ours[2] << " (ccx " << theirs[0] << ", " << theirs[1] << ")";
      EXPECT_GT(order, c.quadratic ? 2.3 : 1.5) << seen.str();
      EXPECT_LT(order, c.quadratic ? 4.8 : 2.5) << seen.str();
      for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_LT(ours[k], 1.3 * theirs[k] + 1e-6) << "mesh " << k << ", " << seen.str();
        EXPECT_GT(ours[k], 0.7 * theirs[k] - 1e-6) << "mesh " << k << ", " << seen.str();
      }
    }
}

// The first bending frequency of a free bar, 8 x 1 x 1, in each solid element and order on three
// meshes halved in turn (4 n x n x n cells: n = 2, 4, 8 linear, 1, 2, 4 quadratic), where its
// six rigid-body modes come first. No element holds the mode exactly; the differences between
// successive meshes fall at about h^2 for the linear elements and h^4 for the quadratic ones
// (measured: 1.62 to 1.89, and 3.34 to 3.77), and the limit extrapolated from them is the one
// ccx's frequencies on the same meshes extrapolate to (within 0.3 %, ccx's linear prisms being
// much softer and its linear tetrahedra's mass lumped at one point, 0.5 % for the linear ones).
TEST(SolverConvergence, AFreeBarsFirstBendingFrequencyConvergesAtTheOrderOfEachElement) {
  const double L = 8.0;
  struct Case {
    std::string kind;
    bool quadratic;
  };
  for (const Case& c : {Case{"hex", false}, Case{"hex", true}, Case{"prism", false}, Case{"prism", true}, Case{"tet", false}, Case{"tet", true}}) {
    const std::string label = c.kind + (c.quadratic ? "2" : "1");
    SCOPED_TRACE(label);
    std::vector<double> ours, theirs;
    for (const int n : c.quadratic ? std::vector<int>{1, 2, 4} : std::vector<int>{2, 4, 8}) {
      Study s;
      s.g = grid(c.kind, c.quadratic, {4 * n, n, n}, {L, 1.0, 1.0});
      for (const Grid::Element& e : s.g.elements) s.part[0].push_back(e.id);
      s.ours = "!SOLUTION, TYPE=EIGEN\n!EIGEN\n 8, 1e-12, 300\n";
      s.theirs = "*STEP\n*FREQUENCY\n8\n*END STEP\n";
      const auto [dir, ccxDir] = solvedByBoth(s, "converge-modes-" + label + "-" + std::to_string(n));
      ASSERT_FALSE(dir.empty());
      const auto modes = modesIn(readFile(dir + "/FSTR.msg"));
      const auto rows = datRows(readFile(ccxDir + "/job.dat"), "E I G E N V A L U E   O U T P U T");
      ASSERT_EQ(modes.size(), 8u);
      ASSERT_GE(rows.size(), 8u);
      // Mode 7 bends the bar about y or z (the prisms' and tetrahedra's diagonals make one of the
      // two a little stiffer on a coarse mesh).
      EXPECT_LT(std::fabs(modes.at(6).second), 1e-4 * modes.at(7).second);
      ours.push_back(modes.at(7).second);
      theirs.push_back(rows[6][3]);
    }
    ASSERT_EQ(ours.size(), 3u);
    const auto orderAndLimit = [](const std::vector<double>& f) {
      const double order = std::log2((f[0] - f[1]) / (f[1] - f[2]));
      return std::make_pair(order, f[2] - (f[1] - f[2]) / (std::pow(2.0, order) - 1));
    };
    const auto [order, limit] = orderAndLimit(ours);
    const auto [ccxOrder, ccxLimit] = orderAndLimit(theirs);
    std::ostringstream seen;
    seen << "frequencies " << ours[0] << ", " << ours[1] << ", " << ours[2] << " (ccx " << theirs[0] << ", " << theirs[1] << ", "
         << theirs[2] << ", order " << ccxOrder << ")";
    EXPECT_GT(order, c.quadratic ? 3.0 : 1.5) << seen.str();
    EXPECT_LT(order, c.quadratic ? 4.6 : 2.5) << seen.str();
    EXPECT_NEAR(limit, ccxLimit, (c.quadratic ? 3e-3 : 5e-3) * ccxLimit) << seen.str();
  }
}
