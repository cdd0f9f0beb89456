// Shells in our solver program: a square plate pressed by P0, clamped or simply supported at its
// edges, against the closed forms of plate theory and against ccx on the same plate; and the
// cards and meshes around shells that the program refuses.

#include "SolverTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace SolverTest;

namespace {

constexpr double kA = 1.0, kT = 0.01, kE = 2.1e11, kNu = 0.3, kQ = 1000.0;

// The plate [0, a] x [0, a] at z = 0 in n x n cells, each a quadrangle (741) or two triangles
// (731); node order counter-clockwise seen from +z (normal +z) or, flipped, clockwise. Its edge
// nodes are "EDGE", its elements the element group "ID_2" beside their section's "PLATE".
struct Plate {
  int n = 16;
  int type = 741;
  bool flipped = false;
  double Q[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  ///< a rotation of the whole plate
  long node(int i, int j) const { return long(j) * (n + 1) + i + 1; }
  long centre() const { return node(n / 2, n / 2); }
  std::vector<std::vector<long>> elements() const {
    std::vector<std::vector<long>> out;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        std::vector<long> c = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
        if (flipped) std::reverse(c.begin() + 1, c.end());
        if (type == 731) {
          out.push_back({c[0], c[1], c[2]});
          out.push_back({c[0], c[2], c[3]});
        } else {
          out.push_back(c);
        }
      }
    return out;
  }
  std::vector<long> edge() const {
    std::vector<long> e;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        if (i == 0 || j == 0 || i == n || j == n) e.push_back(node(i, j));
    return e;
  }
  std::string coordinates(int i, int j) const {
    const double x = kA * i / n, y = kA * j / n;
    char b[96];
    std::snprintf(b, sizeof(b), "%.15g, %.15g, %.15g", Q[0][0] * x + Q[0][1] * y, Q[1][0] * x + Q[1][1] * y, Q[2][0] * x + Q[2][1] * y);
    return b;
  }
};

std::string list(const std::vector<long>& ids) {
  std::string s;
  for (std::size_t k = 0; k < ids.size(); ++k) s += std::to_string(ids[k]) + (k + 1 == ids.size() ? "\n" : (k % 10 == 9 ? ",\n" : ", "));
  return s;
}

std::string plateMesh(const Plate& p) {
  std::string s = "!HEADER\n plate\n!NODE, NGRP=NGALL\n";
  for (int j = 0; j <= p.n; ++j)
    for (int i = 0; i <= p.n; ++i) s += std::to_string(p.node(i, j)) + ", " + p.coordinates(i, j) + "\n";
  s += "!ELEMENT, TYPE=" + std::to_string(p.type) + "\n";
  std::vector<long> ids;
  long id = 0;
  for (const std::vector<long>& c : p.elements()) {
    s += std::to_string(++id);
    for (long k : c) s += ", " + std::to_string(k);
    s += "\n";
    ids.push_back(id);
  }
  char material[160];
  std::snprintf(material, sizeof(material), "0, %.12g, %.12g, %.12g\n", kE, kNu, kT);
  s += "!MATERIAL, NAME=PLATE, ITEM=1\n!ITEM=1, SUBITEM=4\n" + std::string(material);
  s += "!SECTION, TYPE=SHELL, EGRP=PLATE, MATERIAL=PLATE\n" + std::to_string(kT) + ", 5\n";
  s += "!EGROUP, EGRP=PLATE\n" + list(ids) + "!NGROUP, NGRP=EDGE\n" + list(p.edge()) + "!EGROUP, EGRP=ID_2\n" + list(ids) + "!END\n";
  return s;
}

std::string globalFile() {
  return "!MESH, NAME=fstrMSH, TYPE=HECMW-ENTIRE\n fstr_korvan.msh\n!CONTROL, NAME=fstrCNT\n fstr_korvan.cnt\n"
         "!RESULT, NAME=fstrRES, IO=OUT\n file_rst\n";
}

// Held at the edges in translations (simply supported) or in all six degrees of freedom
// (clamped), pressed by q on the element group.
std::string plateDeck(bool clamped, const std::string& solution = "!SOLUTION, TYPE=STATIC", const std::string& load = " ID_2, P0, 1000") {
  return "!VERSION\n 4\n" + solution + "\n!BOUNDARY, GRPID=1\n EDGE, 1, " + (clamped ? "6" : "3") + ", 0.0\n!DLOAD, GRPID=2\n" + load +
         "\n!STEP\n BOUNDARY, 1\n LOAD, 2\n!MATERIAL, NAME=ID_3\n!ELASTIC\n 2.1e11, 0.3\n!DENSITY\n 7850\n!END\n";
}

std::string writeStudy(const std::string& name, const std::string& mesh, const std::string& deck) {
  const std::string dir = makeStudy(name);
  writeFile(dir + "/hecmw_ctrl.dat", globalFile());
  writeFile(dir + "/fstr_korvan.msh", mesh);
  writeFile(dir + "/fstr_korvan.cnt", deck);
  return dir;
}

double at(const ResultFile& r, const std::string& name, long node) {
  const auto it = std::find(r.nodes.begin(), r.nodes.end(), node);
  EXPECT_NE(it, r.nodes.end()) << node;
  EXPECT_TRUE(r.values.count(name)) << name;
  if (it == r.nodes.end() || !r.values.count(name)) return std::nan("");
  return r.values.at(name)[std::size_t(it - r.nodes.begin())];
}

}  // namespace

// A square plate under a uniform pressure, of quadrangles in 16 x 16 cells and of triangles in
// 32 x 32: its centre sinks by alpha q a^4 / D, D = E t^3 / (12 (1 - nu^2)), alpha 0.00126532
// clamped and 0.00406235 simply supported (Navier's series, nu = 0.3), and the simply supported
// plate's surfaces at the centre carry 6 M / t^2 with M = 0.0478864 q a^2 in both directions,
// compressed on the side the pressure comes from. The pressure acts against each element's
// normal, as on a solid's face: the plate of flipped node order bends the other way. The edges
// carry the whole load, q a^2. (Measured: quadrangles 0.2 % above the deflections, triangles
// 0.6 % and 0.2 % below, the stresses within 0.2 %.)
TEST(ShellPlate, APressedSquarePlateBendsAsPlateTheorySays) {
  const double D = kE * kT * kT * kT / (12 * (1 - kNu * kNu));
  struct Case {
    const char* what;
    int type;
    bool clamped, flipped;
    double alpha;
  };
  for (const Case& c : {Case{"clamped", 741, true, false, 0.00126532}, Case{"simply supported", 741, false, false, 0.00406235},
                        Case{"simply supported, flipped", 741, false, true, 0.00406235},
                        Case{"triangles, clamped", 731, true, false, 0.00126532},
                        Case{"triangles, simply supported", 731, false, false, 0.00406235},
                        Case{"triangles, simply supported, flipped", 731, false, true, 0.00406235}}) {
    SCOPED_TRACE(c.what);
    Plate p;
    p.type = c.type;
    p.n = c.type == 731 ? 32 : 16;
    p.flipped = c.flipped;
    const std::string dir = writeStudy(std::string("plate-") + std::to_string(c.type) + (c.clamped ? "-clamped" : "-ss") +
                                           (c.flipped ? "-flipped" : ""),
                                       plateMesh(p), plateDeck(c.clamped));
    const Viraz::LaunchResult r = runSolver(dir);
    ASSERT_TRUE(r.succeeded()) << r.output;
    const ResultFile res = readResult(dir + "/file_rst.0.1");
    const double side = c.flipped ? 1.0 : -1.0;
    const double w = c.alpha * kQ * std::pow(kA, 4) / D;
    EXPECT_NEAR(at(res, "W", p.centre()), side * w, 0.01 * w);
    EXPECT_NEAR(at(res, "U", p.centre()), 0.0, 1e-9 * w);
    // The rotations at the centre vanish by symmetry.
    EXPECT_NEAR(at(res, "ROTX", p.centre()), 0.0, 1e-9);
    if (!c.clamped) {
      const double sigma = 6 * 0.0478864 * kQ * kA * kA / (kT * kT);
      // The surface on the normal's side, which the pressure comes from in either node order.
      EXPECT_NEAR(at(res, "SIG00", p.centre()), -sigma, 0.01 * sigma);
      EXPECT_NEAR(at(res, "SIG11", p.centre()), -sigma, 0.01 * sigma);
    }
    double reaction = 0;
    for (const long n : p.edge()) reaction += at(res, "RFZ", n);
    EXPECT_NEAR(reaction, -side * kQ * kA * kA, 1e-9 * kQ);
  }
}

// The clamped square plate pressed by q, of quadrangles and of triangles on meshes halved in
// turn (8, 16 and 32 cells a side): the differences of its centre's deflection and of the stress
// of its surface there between successive meshes fall at about h^2 (measured: quadrangles 2.0
// for both, triangles 2.9 and 2.8), and the limit they extrapolate to lies within 0.3 % of plate
// theory's alpha q a^4 / D and 6 M / t^2 (M = 0.0229051 q a^2; the plate's shear adds about 0.2 %
// at t / a = 0.01). A plate element that locked or whose shear were tied at the wrong points
// would converge more slowly or to a stiffer limit.
TEST(ShellPlate, AClampedPlateConvergesAtSecondOrderToPlateTheory) {
  const double D = kE * kT * kT * kT / (12 * (1 - kNu * kNu));
  const double w = 0.00126532 * kQ * std::pow(kA, 4) / D, sigma = 6 * 0.0229051 * kQ * kA * kA / (kT * kT);
  for (const int type : {741, 731}) {
    SCOPED_TRACE(type);
    std::vector<double> sink, stress;
    for (const int n : {8, 16, 32}) {
      Plate p;
      p.type = type;
      p.n = n;
      const std::string dir = writeStudy("plate-converge-" + std::to_string(type) + "-" + std::to_string(n), plateMesh(p), plateDeck(true));
      const Viraz::LaunchResult r = runSolver(dir);
      ASSERT_TRUE(r.succeeded()) << r.output;
      const ResultFile res = readResult(dir + "/file_rst.0.1");
      sink.push_back(-at(res, "W", p.centre()));
      stress.push_back(-at(res, "SIG00", p.centre()));
    }
    for (const auto& [values, exact, what] : {std::make_tuple(sink, w, "deflection"), std::make_tuple(stress, sigma, "stress")}) {
      const double order = std::log2((values[1] - values[0]) / (values[2] - values[1]));
      const double limit = values[2] + (values[2] - values[1]) / (std::pow(2.0, order) - 1);
      EXPECT_GT(order, 1.6) << what << ": " << values[0] << ", " << values[1] << ", " << values[2];
      EXPECT_LT(order, 3.5) << what << ": " << values[0] << ", " << values[1] << ", " << values[2];
      EXPECT_NEAR(limit, exact, 3e-3 * exact) << what << ": " << values[0] << ", " << values[1] << ", " << values[2];
    }
  }
}

// The simply supported plate turned about the axis (1, 2, 3) by 0.7 rad, of quadrangles and of
// triangles: its centre moves along the turned normal by what the flat plate's sinks, nothing
// across it, and its surfaces carry the flat plate's von Mises stress.
TEST(ShellPlate, ATurnedPlateBendsAsTheFlatOneAlongItsNormal) {
  const double axis[3] = {1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)}, angle = 0.7;
  const double c = std::cos(angle), s = std::sin(angle);
  for (const int type : {741, 731}) {
    SCOPED_TRACE(type);
    Plate flat, turned;
    flat.type = turned.type = type;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double cross = i == j ? 0.0 : (((i + 1) % 3 == j) ? -axis[3 - i - j] : axis[3 - i - j]);
        turned.Q[i][j] = (i == j ? c : 0.0) + (1 - c) * axis[i] * axis[j] + s * cross;
      }
    const std::string a = writeStudy("plate-flat", plateMesh(flat), plateDeck(false)),
                      b = writeStudy("plate-turned", plateMesh(turned), plateDeck(false));
    const Viraz::LaunchResult ra = runSolver(a), rb = runSolver(b);
    ASSERT_TRUE(ra.succeeded()) << ra.output;
    ASSERT_TRUE(rb.succeeded()) << rb.output;
    const ResultFile fr = readResult(a + "/file_rst.0.1"), tr = readResult(b + "/file_rst.0.1");
    const long m = flat.centre();
    const double w = at(fr, "W", m);
    const double u[3] = {at(tr, "U", m), at(tr, "V", m), at(tr, "W", m)};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(u[i], w * turned.Q[i][2], 1e-6 * std::fabs(w)) << i;
    EXPECT_NEAR(at(tr, "SIGVM", m), at(fr, "SIGVM", m), 1e-6 * at(fr, "SIGVM", m));
  }
}

// ccx on the same simply supported plate (S4, the pressure P): the centre's deflection agrees
// to 3 % (ccx's S4 is a solid of its own in the thickness, 2 % below plate theory at 16 x 16
// cells). ccx pushes a shell along its normal where a positive P0 pushes against it.
TEST(ShellPlate, CalculixBendsTheSamePlateAlike) {
  Plate p;
  const std::string dir = writeStudy("plate-peer", plateMesh(p), plateDeck(false));
  const Viraz::LaunchResult r = runSolver(dir);
  ASSERT_TRUE(r.succeeded()) << r.output;
  const ResultFile res = readResult(dir + "/file_rst.0.1");
  const std::string ccxDir = makeStudy("plate-peer-ccx");
  std::string inp = "*NODE\n";
  for (int j = 0; j <= p.n; ++j)
    for (int i = 0; i <= p.n; ++i) inp += std::to_string(p.node(i, j)) + ", " + p.coordinates(i, j) + "\n";
  inp += "*ELEMENT, TYPE=S4, ELSET=EALL\n";
  long id = 0;
  for (const std::vector<long>& c : p.elements()) {
    inp += std::to_string(++id);
    for (long k : c) inp += ", " + std::to_string(k);
    inp += "\n";
  }
  inp += "*NSET, NSET=EDGE\n" + list(p.edge()) + "*NSET, NSET=CENTRE\n" + std::to_string(p.centre()) + "\n";
  inp += "*MATERIAL, NAME=M\n*ELASTIC\n2.1e11, 0.3\n*SHELL SECTION, ELSET=EALL, MATERIAL=M\n" + std::to_string(kT) +
         "\n*STEP\n*STATIC\n*BOUNDARY\nEDGE, 1, 3, 0\n*DLOAD\nEALL, P, 1000\n*NODE PRINT, NSET=CENTRE\nU\n*END STEP\n";
  writeFile(ccxDir + "/job.inp", inp);
  const Viraz::LaunchResult cx = runCalculix(ccxDir);
  if (!cx.started) GTEST_SKIP() << "ccx is not installed";
  ASSERT_TRUE(cx.succeeded()) << cx.output;
  const auto U = byNode(datRows(readFile(ccxDir + "/job.dat"), "displacements (vx,vy,vz)"));
  ASSERT_TRUE(U.count(p.centre()));
  const double ours = at(res, "W", p.centre()), theirs = U.at(p.centre())[2];
  EXPECT_LT(ours, 0.0);
  EXPECT_NEAR(-ours, theirs, 0.03 * theirs);
}

// A unit cube of one hexahedron beside the simply supported plate, held in all six degrees of
// freedom at its base and pulled by 4 x 250 N at its top (E = 1 GPa, nu = 0): it stretches by
// F / (E A) = 1 micrometre as alone, its nodes' rotations are no unknowns (the base's three
// rotational constraints are noted as ignored), and the plate's centre sinks as without it.
TEST(ShellPlate, ASolidBesideTheShellsKeepsItsOwnAnswer) {
  Plate p;
  p.n = 8;
  std::string mesh = plateMesh(p);
  std::string cube;
  for (int k = 0; k < 8; ++k) {
    char b[96];
    std::snprintf(b, sizeof(b), "%d, %d, %d, %d\n", 1001 + k, 3 + int(k % 4 == 1 || k % 4 == 2), int(k % 4 >= 2), int(k >= 4));
    cube += b;
  }
  mesh.replace(mesh.find("!ELEMENT"), 0, cube);
  mesh.replace(mesh.find("!MATERIAL"), 0, "!ELEMENT, TYPE=361\n5000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008\n");
  mesh.replace(mesh.rfind("!END"), 4,
               "!MATERIAL, NAME=CUBE, ITEM=1\n!ITEM=1, SUBITEM=1\n0.0\n!SECTION, TYPE=SOLID, EGRP=CUBE, MATERIAL=CUBE\n"
               "!EGROUP, EGRP=CUBE\n5000\n!NGROUP, NGRP=BASE\n1001, 1002, 1003, 1004\n!NGROUP, NGRP=TOP\n1005, 1006, 1007, 1008\n!END");
  std::string deck = plateDeck(false);
  deck.replace(deck.find("!DLOAD"), 0, "!BOUNDARY, GRPID=1\n BASE, 1, 6, 0.0\n!CLOAD, GRPID=2\n TOP, 3, 250\n");
  deck.replace(deck.rfind("!END"), 4, "!MATERIAL, NAME=ID_4\n!ELASTIC\n 1e9, 0.0\n!END");
  const std::string dir = writeStudy("plate-and-cube", mesh, deck), alone = writeStudy("plate-alone", plateMesh(p), plateDeck(false));
  const Viraz::LaunchResult r = runSolver(dir), a = runSolver(alone);
  ASSERT_TRUE(r.succeeded()) << r.output;
  ASSERT_TRUE(a.succeeded()) << a.output;
  const ResultFile res = readResult(dir + "/file_rst.0.1"), plate = readResult(alone + "/file_rst.0.1");
  for (long n = 1005; n <= 1008; ++n) EXPECT_NEAR(at(res, "W", n), 1e-6, 1e-12) << n;
  EXPECT_NEAR(at(res, "W", p.centre()), at(plate, "W", p.centre()), 1e-9 * std::fabs(at(plate, "W", p.centre())));
  EXPECT_NE(readFile(dir + "/FSTR.msg").find("3 rotational constraint(s) ignored"), std::string::npos);
}

// What the program refuses around shells, each with its reason: shells outside the linear static
// analysis, a P0 on a solid and a solid's face load on a shell, a surface group of a shell, a
// shell in a solid section and a solid in a shell section, a shell section without a thickness,
// and a layered shell section.
// The eigenvalue analysis of a model with shells, which the control writer writes for a modal
// study of shell parts, was refused ("shell elements are supported by the linear static analysis
// only", exit 6) once the model had started it. The shells now carry their mass at their nodes:
// the square plate simply supported at its edges vibrates first at (pi / a^2) sqrt(D / (rho t))
// and next, twice over, at 2.5 times that, of quadrangles and of triangles; the message file's
// total mass is rho t a^2.
TEST(ShellPlate, ASimplySupportedPlateVibratesAsPlateTheorySays) {
  const double D = kE * kT * kT * kT / (12 * (1 - kNu * kNu)), rho = 7850.0;
  const double f11 = M_PI / (kA * kA) * std::sqrt(D / (rho * kT));
  for (const int type : {741, 731}) {
    SCOPED_TRACE(type);
    Plate p;
    p.type = type;
    p.n = type == 731 ? 32 : 16;
    std::string deck = plateDeck(false, "!SOLUTION, TYPE=EIGEN\n!EIGEN\n 3, 1e-8, 60");
    deck.replace(deck.find("!DLOAD, GRPID=2\n ID_2, P0, 1000\n"), std::string("!DLOAD, GRPID=2\n ID_2, P0, 1000\n").size(), "");
    const std::string dir = writeStudy("plate-modes-" + std::to_string(type), plateMesh(p), deck);
    const Viraz::LaunchResult r = runSolver(dir);
    ASSERT_TRUE(r.succeeded()) << r.output;
    const std::string msg = readFile(dir + "/FSTR.msg");
    std::vector<double> hz;
    std::istringstream lines(msg);
    std::string line;
    while (std::getline(lines, line))
      if (line.rfind(" MODE ", 0) == 0) {
        std::istringstream f(line.substr(6));
        int mode = 0;
        double eigenvalue = 0, omega = 0, frequency = 0;
        if (f >> mode >> eigenvalue >> omega >> frequency) hz.push_back(frequency);
      }
    ASSERT_EQ(hz.size(), 3u) << msg;
    EXPECT_NEAR(hz[0], f11, 0.02 * f11) << msg;
    EXPECT_NEAR(hz[1], 2.5 * f11, 0.04 * f11) << msg;
    EXPECT_NEAR(hz[2], 2.5 * f11, 0.04 * f11) << msg;
    const std::size_t total = msg.find(" TOTAL MASS ");
    ASSERT_NE(total, std::string::npos) << msg;
    EXPECT_NEAR(std::stod(msg.substr(total + 12)), rho * kT * kA * kA, 1e-9 * rho * kT) << msg;
  }
}

TEST(ShellPlate, ShellsOutsideWhatTheProgramSolvesAreRefused) {
  Plate p;
  p.n = 2;
  const std::string mesh = plateMesh(p);
  const std::string solid =
      "!ELEMENT, TYPE=341\n100, 1, 2, 4, 200\n!MATERIAL, NAME=BLOCK, ITEM=1\n!ITEM=1, SUBITEM=1\n0.0\n"
      "!SECTION, TYPE=SOLID, EGRP=BLOCK, MATERIAL=BLOCK\n!EGROUP, EGRP=BLOCK\n100\n";
  const auto withSolid = [&](const std::string& m) {
    std::string s = m;
    s.replace(s.find("!ELEMENT"), 0, "200, 0, 0, 1\n");
    s.replace(s.find("!MATERIAL"), 0, solid);
    return s;
  };
  const auto replaced = [](std::string s, const std::string& what, const std::string& by) {
    EXPECT_NE(s.find(what), std::string::npos) << what << " in\n" << s;
    if (s.find(what) != std::string::npos) s.replace(s.find(what), what.size(), by);
    return s;
  };
  struct Case {
    const char* what;
    std::string mesh, deck, says;
  };
  const Case cases[] = {
      {"heat", mesh, "!VERSION\n 4\n!SOLUTION, TYPE=HEAT\n!HEAT\n!FIXTEMP\n EDGE, 20\n!END\n",
       "shell elements (731, 741) are supported by the linear static and eigenvalue analyses only"},
      {"P0 on a solid", withSolid(mesh),
       replaced(plateDeck(false, "!SOLUTION, TYPE=STATIC", " BLOCK, P0, 1000"), "!END", "!MATERIAL, NAME=BLOCK\n!ELASTIC\n 2.1e11, 0.3\n!END"),
       "element 100 (type 341) is no shell"},
      {"P1 on a shell", mesh, plateDeck(false, "!SOLUTION, TYPE=STATIC", " ID_2, P1, 1000"), "element 1 is a shell (type 741)"},
      {"surface group of a shell", replaced(mesh, "!END", "!SGROUP, SGRP=TOP\n1, 1\n!END"), plateDeck(false),
       "surface group TOP names the shell element 1"},
      {"shell in a solid section", replaced(mesh, "TYPE=SHELL, EGRP=PLATE, MATERIAL=PLATE\n0.010000, 5", "TYPE=SOLID, EGRP=PLATE, MATERIAL=PLATE"),
       plateDeck(false), "element 1 of type 741 is in the SOLID section of PLATE"},
      {"solid in a shell section", replaced(withSolid(mesh), "TYPE=SOLID, EGRP=BLOCK, MATERIAL=BLOCK", "TYPE=SHELL, EGRP=BLOCK, MATERIAL=BLOCK\n0.5, 5"),
       plateDeck(false), "element 100 of type 341 is in the SHELL section of BLOCK"},
      {"no thickness", replaced(mesh, "0.010000, 5", "0, 5"), plateDeck(false), "a shell section's thickness must be a number above 0"},
      {"no data line", replaced(mesh, "0.010000, 5\n", ""), plateDeck(false), "a shell section needs one data line with its thickness"},
      {"layered", replaced(mesh, "!ITEM=1, SUBITEM=4\n0, 210000000000, 0.3, 0.01", "!ITEM=1, SUBITEM=7\n0, 2.1e+11, 0.3, 0.01, 2.1e+11, 0.3, 0.01"),
       plateDeck(false), "material PLATE is a layered shell section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = writeStudy("plate-refused", c.mesh, c.deck);
    const Viraz::LaunchResult r = runSolver(dir);
    EXPECT_TRUE(r.exited);
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_FALSE(std::ifstream(dir + "/file_rst.0.1").good());
  }
}

namespace {

// A mesh of four-node shells (nodes numbered from 1 in the order given, elements from 1), all in
// the element group "ALLE" and its section; the deck's boundary and load lines as given.
std::string shellMesh(const std::vector<std::array<double, 3>>& xyz, const std::vector<std::array<long, 4>>& quads, double E,
                      double nu, double t) {
  std::string s = "!HEADER\n shells\n!NODE, NGRP=NGALL\n";
  char b[160];
  for (std::size_t k = 0; k < xyz.size(); ++k) {
    std::snprintf(b, sizeof(b), "%zu, %.17g, %.17g, %.17g\n", k + 1, xyz[k][0], xyz[k][1], xyz[k][2]);
    s += b;
  }
  s += "!ELEMENT, TYPE=741\n";
  std::vector<long> ids;
  for (std::size_t k = 0; k < quads.size(); ++k) {
    s += std::to_string(k + 1);
    for (long n : quads[k]) s += ", " + std::to_string(n);
    s += "\n";
    ids.push_back(long(k + 1));
  }
  std::snprintf(b, sizeof(b), "0, %.12g, %.12g, %.12g\n", E, nu, t);
  s += "!MATERIAL, NAME=M, ITEM=1\n!ITEM=1, SUBITEM=4\n" + std::string(b);
  std::snprintf(b, sizeof(b), "%.12g, 5\n", t);
  s += "!SECTION, TYPE=SHELL, EGRP=ALLE, MATERIAL=M\n" + std::string(b) + "!EGROUP, EGRP=ALLE\n" + list(ids) + "!END\n";
  return s;
}

std::string shellDeck(const std::string& boundary, const std::string& loads) {
  return "!VERSION\n 4\n!SOLUTION, TYPE=STATIC\n!BOUNDARY, GRPID=1\n" + boundary + (loads.empty() ? "" : "!CLOAD, GRPID=2\n" + loads) +
         "!STEP\n BOUNDARY, 1\n" + (loads.empty() ? "" : " LOAD, 2\n") + "!END\n";
}

}  // namespace

// A warped patch (z = 0.8 c (x - 1/2)(y - 1/2) over the unit square, 2 x 2 quadrangles whose
// corners lie off their mean planes) turned rigidly by small rotations: every node held at the
// displacement theta x r and the rotation theta of the turn. A rigid motion strains nothing, so
// no stress and no reaction. (Working on the projections of the corners onto the mean plane
// without joining them to the corners gave 1500 Pa at c = 0.05 and 5400 Pa at c = 0.2 against
// E theta = 20000 Pa.)
TEST(ShellPlate, AWarpedPatchTurnedRigidlyIsNotStrained) {
  const double theta[3] = {1e-3, 2e-3, -1.5e-3};
  for (const double c : {0.05, 0.2}) {
    SCOPED_TRACE(c);
    std::vector<std::array<double, 3>> xyz;
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 2; ++i) xyz.push_back({0.5 * i, 0.5 * j, 4 * c * (0.5 * i - 0.5) * (0.5 * j - 0.5)});
    const auto node = [](int i, int j) { return long(3 * j + i + 1); };
    std::vector<std::array<long, 4>> quads;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) quads.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
    std::string boundary, groups;
    for (std::size_t k = 0; k < xyz.size(); ++k) {
      const double* r = xyz[k].data();
      const double u[6] = {theta[1] * r[2] - theta[2] * r[1], theta[2] * r[0] - theta[0] * r[2], theta[0] * r[1] - theta[1] * r[0],
                           theta[0], theta[1], theta[2]};
      for (int d = 0; d < 6; ++d) {
        char b[96];
        std::snprintf(b, sizeof(b), " %zu, %d, %d, %.17g\n", k + 1, d + 1, d + 1, u[d]);
        boundary += b;
      }
    }
    const std::string dir = writeStudy("warped-rigid-" + std::to_string(int(c * 100)), shellMesh(xyz, quads, 1e7, 0.3, 0.01),
                                       shellDeck(boundary, ""));
    const Viraz::LaunchResult r = runSolver(dir);
    ASSERT_TRUE(r.succeeded()) << r.output;
    const ResultFile res = readResult(dir + "/file_rst.0.1");
    for (long n = 1; n <= long(xyz.size()); ++n) {
      SCOPED_TRACE(n);
      EXPECT_NEAR(at(res, "SIGVM", n), 0.0, 1e-6 * 1e7 * 2e-3);
      for (const char* f : {"RFX", "RFY", "RFZ"}) EXPECT_NEAR(at(res, f, n), 0.0, 1e-9);
    }
  }
}

// A cantilever of 12 x 1.1 x 0.32 twisted by 90 degrees along its length (E = 29e6, nu = 0.22),
// in 24 x 4 quadrangles, clamped at its root and pulled at its tip by 1 across the root's width
// (y, out of the tip's plane) and along it (z, in the tip's plane): its tip moves by 1.754e-3
// and 5.424e-3 (the reference values of this benchmark), as ccx's S4 on the same mesh. Adjacent
// elements are not coplanar, so the rotation of one about its normal bends the next: with the
// rotation about the normal held to the in-plane rotation by a penalty of 1e-3 G t the tip moved
// 24 % and 32 % too far, with 0.1 G t it moves within 2 %.
TEST(ShellPlate, ATwistedCantileverBendsAsTheReferenceAndCalculix) {
  const int nx = 24, ny = 4;
  const double E = 29e6, nu = 0.22, t = 0.32;
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const double x = 12.0 * i / nx, s = -0.55 + 1.1 * j / ny, a = std::acos(-1.0) / 2 * x / 12;
      xyz.push_back({x, s * std::cos(a), s * std::sin(a)});
    }
  const auto node = [](int i, int j) { return long(j * (nx + 1) + i + 1); };
  std::vector<std::array<long, 4>> quads;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) quads.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
  std::string root, tip;
  for (int j = 0; j <= ny; ++j) {
    root += " " + std::to_string(node(0, j)) + ", 1, 6, 0.0\n";
    tip += std::to_string(node(nx, j)) + (j == ny ? "\n" : ", ");
  }
  struct Case {
    int dof;
    double reference;
  };
  for (const Case& c : {Case{2, 1.754e-3}, Case{3, 5.424e-3}}) {
    SCOPED_TRACE(c.dof);
    std::string loads;
    for (int j = 0; j <= ny; ++j) loads += " " + std::to_string(node(nx, j)) + ", " + std::to_string(c.dof) + ", 0.2\n";
    const std::string dir = writeStudy("twisted-" + std::to_string(c.dof), shellMesh(xyz, quads, E, nu, t), shellDeck(root, loads));
    const Viraz::LaunchResult r = runSolver(dir);
    ASSERT_TRUE(r.succeeded()) << r.output;
    const ResultFile res = readResult(dir + "/file_rst.0.1");
    const char* name = c.dof == 2 ? "V" : "W";
    double ours = 0;
    for (int j = 0; j <= ny; ++j) ours += at(res, name, node(nx, j)) / (ny + 1);
    EXPECT_NEAR(ours, c.reference, 0.02 * c.reference);

    const std::string ccxDir = makeStudy("twisted-ccx-" + std::to_string(c.dof));
    std::string inp = "*NODE\n";
    for (std::size_t k = 0; k < xyz.size(); ++k) {
      // ccx reads fields of up to 20 characters.
      char b[128];
      std::snprintf(b, sizeof(b), "%zu, %.13g, %.13g, %.13g\n", k + 1, xyz[k][0], xyz[k][1], xyz[k][2]);
      inp += b;
    }
    inp += "*ELEMENT, TYPE=S4, ELSET=EALL\n";
    for (std::size_t k = 0; k < quads.size(); ++k)
      inp += std::to_string(k + 1) + ", " + std::to_string(quads[k][0]) + ", " + std::to_string(quads[k][1]) + ", " +
             std::to_string(quads[k][2]) + ", " + std::to_string(quads[k][3]) + "\n";
    inp += "*NSET, NSET=TIP\n" + tip + "*MATERIAL, NAME=M\n*ELASTIC\n29e6, 0.22\n*SHELL SECTION, ELSET=EALL, MATERIAL=M\n0.32\n";
    inp += "*BOUNDARY\n";
    for (int j = 0; j <= ny; ++j) inp += std::to_string(node(0, j)) + ", 1, 6\n";
    inp += "*STEP\n*STATIC\n*CLOAD\nTIP, " + std::to_string(c.dof) + ", 0.2\n*NODE PRINT, NSET=TIP\nU\n*END STEP\n";
    writeFile(ccxDir + "/job.inp", inp);
    const Viraz::LaunchResult cx = runCalculix(ccxDir);
    if (!cx.started) GTEST_SKIP() << "ccx is not installed";
    ASSERT_TRUE(cx.succeeded()) << cx.output;
    const auto U = byNode(datRows(readFile(ccxDir + "/job.dat"), "displacements (vx,vy,vz)"));
    double theirs = 0;
    for (int j = 0; j <= ny; ++j) {
      ASSERT_TRUE(U.count(node(nx, j)));
      theirs += U.at(node(nx, j))[std::size_t(c.dof - 1)] / (ny + 1);
    }
    EXPECT_NEAR(ours, theirs, 0.02 * std::fabs(theirs));
  }
}

// The Scordelis-Lo roof: a quarter of the cylinder of radius 25 and length 50 spanning 40 degrees
// each side of its crown (t = 0.25, E = 4.32e8, nu = 0), on rigid diaphragms at its ends and
// loaded by its weight of 90 a unit area, in 16 x 16 quadrangles. The middle of its free edge
// sinks by 0.3024 (the reference of the converged solution); measured 1.1 % less.
TEST(ShellPlate, TheScordelisLoRoofSinksAsTheReference) {
  const int n = 16;
  const double R = 25, t = 0.25, span = 40 * std::acos(-1.0) / 180;
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) xyz.push_back({25.0 * i / n, R * std::sin(span * j / n), R * std::cos(span * j / n)});
  const auto node = [](int i, int j) { return long(j * (n + 1) + i + 1); };
  std::vector<std::array<long, 4>> quads;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) quads.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
  // The diaphragm at x = 0 holds y and z; the symmetry planes x = 25 and y = 0 hold what crosses
  // them and the rotations that would turn out of them.
  std::string boundary;
  for (int k = 0; k <= n; ++k) {
    const std::string d = std::to_string(node(0, k)), s = std::to_string(node(n, k)), c = std::to_string(node(k, 0));
    boundary += " " + d + ", 2, 3, 0.0\n " + s + ", 1, 1, 0.0\n " + s + ", 5, 6, 0.0\n " + c + ", 2, 2, 0.0\n " + c + ", 4, 4, 0.0\n " +
                c + ", 6, 6, 0.0\n";
  }
  std::string deck = shellDeck(boundary, "");
  deck.replace(deck.find("!STEP"), 0, "!DLOAD, GRPID=2\n ALLE, BZ, -360\n");
  deck.replace(deck.find(" BOUNDARY, 1\n") + 13, 0, " LOAD, 2\n");
  const std::string dir = writeStudy("scordelis-lo", shellMesh(xyz, quads, 4.32e8, 0.0, t), deck);
  const Viraz::LaunchResult r = runSolver(dir);
  ASSERT_TRUE(r.succeeded()) << r.output;
  const ResultFile res = readResult(dir + "/file_rst.0.1");
  EXPECT_NEAR(at(res, "W", node(n, n)), -0.3024, 0.02 * 0.3024);
}

// A distorted patch of 4 x 4 quadrangles over the unit square, turned about the axis (1, 2, 3) by
// 0.7 rad, its edge nodes held at the displacements of a uniform tension sigma along the turned
// x axis (u = Q (sigma / E x, -nu sigma / E y, 0), no rotation): every node carries the stress
// tensor sigma q q' and the strain (sigma / E) ((1 + nu) q q' - nu I), q the turned x axis, in
// global components. (A tensor turned the wrong way round keeps its von Mises stress but fails
// here.)
TEST(ShellPlate, ATurnedDistortedPatchCarriesTheUniformTensionInGlobalComponents) {
  const double axis[3] = {1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)}, angle = 0.7;
  const double c = std::cos(angle), s = std::sin(angle);
  double Q[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double cross = i == j ? 0.0 : (((i + 1) % 3 == j) ? -axis[3 - i - j] : axis[3 - i - j]);
      Q[i][j] = (i == j ? c : 0.0) + (1 - c) * axis[i] * axis[j] + s * cross;
    }
  const double E = 1e7, nu = 0.3, sigma = 100;
  // Offsets of the inner nodes, a fifth of a cell at most.
  const double shift[9][2] = {{0.04, -0.03}, {-0.05, 0.02}, {0.03, 0.05}, {-0.02, -0.04}, {0.05, 0.01},
                              {-0.03, 0.04}, {0.01, -0.05}, {-0.04, -0.02}, {0.02, 0.03}};
  std::vector<std::array<double, 3>> xyz;
  std::vector<std::array<double, 2>> local;
  std::vector<bool> edge;
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i) {
      const bool onEdge = i == 0 || j == 0 || i == 4 || j == 4;
      double x = 0.25 * i, y = 0.25 * j;
      if (!onEdge) {
        x += shift[3 * (j - 1) + (i - 1)][0];
        y += shift[3 * (j - 1) + (i - 1)][1];
      }
      local.push_back({x, y});
      edge.push_back(onEdge);
      xyz.push_back({Q[0][0] * x + Q[0][1] * y, Q[1][0] * x + Q[1][1] * y, Q[2][0] * x + Q[2][1] * y});
    }
  const auto node = [](int i, int j) { return long(5 * j + i + 1); };
  std::vector<std::array<long, 4>> quads;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) quads.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
  std::string boundary;
  for (std::size_t k = 0; k < xyz.size(); ++k) {
    if (!edge[k]) continue;
    const double ul[2] = {sigma / E * local[k][0], -nu * sigma / E * local[k][1]};
    for (int d = 0; d < 6; ++d) {
      const double v = d < 3 ? Q[d][0] * ul[0] + Q[d][1] * ul[1] : 0.0;
      char b[96];
      std::snprintf(b, sizeof(b), " %zu, %d, %d, %.17g\n", k + 1, d + 1, d + 1, v);
      boundary += b;
    }
  }
  const std::string dir = writeStudy("turned-patch", shellMesh(xyz, quads, E, nu, 0.01), shellDeck(boundary, ""));
  const Viraz::LaunchResult r = runSolver(dir);
  ASSERT_TRUE(r.succeeded()) << r.output;
  const ResultFile res = readResult(dir + "/file_rst.0.1");
  // Components in the order xx, yy, zz, xy, yz, zx.
  const int ij[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}};
  const char* sig[6] = {"SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02"};
  const char* eps[6] = {"EPS00", "EPS11", "EPS22", "EPS01", "EPS12", "EPS02"};
  for (long n = 1; n <= long(xyz.size()); ++n) {
    SCOPED_TRACE(n);
    for (int k = 0; k < 6; ++k) {
      const int i = ij[k][0], j = ij[k][1];
      const double q = Q[i][0] * Q[j][0];
      EXPECT_NEAR(at(res, sig[k], n), sigma * q, 1e-9 * sigma) << sig[k];
      const double e = sigma / E * ((1 + nu) * q - nu * (i == j ? 1.0 : 0.0)) * (i == j ? 1.0 : 2.0);
      EXPECT_NEAR(at(res, eps[k], n), e, 1e-9 * sigma / E) << eps[k];
    }
  }
}
