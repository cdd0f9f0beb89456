// A bar of about 50,000 nodes of quadratic tetrahedra in tension, solved by our solver program
// and by CalculiX on the same mesh (each started by argument vector in a private directory),
// and the ratio of their wall times, printed once both free ends have moved p L / E (to 0.1 %);
// the exit status is 1 otherwise. Usage: solver-vs-ccx <solver program> [nx ny nz].

#include "../support/SolverLaunch.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A node's number is its position in xyz plus one, so a lookup from tets subtracts 1.
struct Mesh {
  std::vector<std::array<double, 3>> xyz;
  std::vector<std::array<int, 10>> tets;  // corners and mid-nodes (2,3) (3,1) (1,2) (1,4) (2,4) (3,4), 1-based
};

// Lays nodes on a grid of half the cell size, so that corners and mid-nodes are both grid points,
// and cuts each cell into six tetrahedra. The default 60 x 10 x 10 cells give 121 x 21 x 21 =
// 53361 nodes and 36000 elements.
Mesh build(int nx, int ny, int nz, double L) {
  Mesh m;
  const int gx = 2 * nx + 1, gy = 2 * ny + 1, gz = 2 * nz + 1;
  // Numbers nodes with i running fastest, which must match the order of the loops that fill xyz.
  // With gx = 121 and gy = 21, (0, 1, 0) is node 122 and (0, 0, 1) node 2542.
  auto id = [&](int i, int j, int k) { return 1 + i + gx * (j + gy * k); };
  for (int k = 0; k < gz; ++k)
    for (int j = 0; j < gy; ++j)
      for (int i = 0; i < gx; ++i) m.xyz.push_back({L * i / (gx - 1), 1.0 * j / (gy - 1), 1.0 * k / (gz - 1)});
  // Each row is an order in which to walk the three axes from a cell's low corner to the opposite
  // one. The six tetrahedra share that diagonal, and since each cell is cut alike, the triangles
  // on a face between two cells coincide.
  const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        for (const auto& p : perms) {
          // Half-grid coordinates of the four corners of a Kuhn tetrahedron.
          std::array<std::array<int, 3>, 4> c;
          c[0] = {2 * i, 2 * j, 2 * k};
          // Each corner is the previous one moved a full cell (two half steps) along the next
          // axis. For the row {1, 0, 2} in the first cell: (0,0,0), (0,2,0), (2,2,0), (2,2,2).
          for (int s = 1; s < 4; ++s) {
            c[std::size_t(s)] = c[std::size_t(s - 1)];
            c[std::size_t(s)][std::size_t(p[s - 1])] += 2;
          }
          // Right-handed corners.
          const auto& x = m.xyz;
          auto at = [&](int s) { return x[std::size_t(id(c[std::size_t(s)][0], c[std::size_t(s)][1], c[std::size_t(s)][2]) - 1)]; };
          double a[3], b[3], d[3];
          for (int q = 0; q < 3; ++q) {
            a[q] = at(1)[std::size_t(q)] - at(0)[std::size_t(q)];
            b[q] = at(2)[std::size_t(q)] - at(0)[std::size_t(q)];
            d[q] = at(3)[std::size_t(q)] - at(0)[std::size_t(q)];
          }
          // Six times the signed volume. It is negative for the odd permutations, such as {1, 0,
          // 2}, and exchanging two corners turns the sign. This has to happen before t is filled,
          // so that the mid-nodes follow the final corner order.
          const double v = a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) + a[2] * (b[0] * d[1] - b[1] * d[0]);
          if (v < 0) std::swap(c[1], c[2]);
          std::array<int, 10> t;
          for (int s = 0; s < 4; ++s) t[std::size_t(s)] = id(c[std::size_t(s)][0], c[std::size_t(s)][1], c[std::size_t(s)][2]);
          // Corner pairs, counted from 0, in the mid-node order stated at Mesh::tets. Corner
          // coordinates are even, so the halving below is exact: (0,0,0) and (2,2,2) meet in node
          // (1,1,1).
          const int mids[6][2] = {{1, 2}, {2, 0}, {0, 1}, {0, 3}, {1, 3}, {2, 3}};
          for (int s = 0; s < 6; ++s) {
            const auto& u = c[std::size_t(mids[s][0])];
            const auto& w = c[std::size_t(mids[s][1])];
            t[std::size_t(4 + s)] = id((u[0] + w[0]) / 2, (u[1] + w[1]) / 2, (u[2] + w[2]) / 2);
          }
          m.tets.push_back(t);
        }
  return m;
}

using bench::seconds;

Viraz::LaunchResult run(const std::vector<std::string>& argv, const std::string& dir) { return bench::runSolver(argv, dir); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <KorvanFemSolver2> [nx ny nz]\n", argv[0]);
    return 2;
  }
  // The sizes count only when all three are given; with one or two the defaults stay.
  const int nx = argc > 4 ? std::atoi(argv[2]) : 60, ny = argc > 4 ? std::atoi(argv[3]) : 10, nz = argc > 4 ? std::atoi(argv[4]) : 10;
  // The decks below repeat E and p as text (210000 and -5), so a change here has to be made in
  // both of them too.
  const double L = 6.0, E = 210000.0, p = 5.0;
  const Mesh m = build(nx, ny, nz, L);
  std::printf("tet10 bar: %zu nodes, %zu elements\n", m.xyz.size(), m.tets.size());

  char tmpl[] = "/tmp/solver-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const std::string root = tmpl, ours = root + "/ours", theirs = root + "/ccx";
  std::string error;
  if (!Viraz::makePrivateDirectory(ours, error) || !Viraz::makePrivateDirectory(theirs, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Node groups and the loaded faces (face 2, 3 or 4 of a tetrahedron lies on x = L when its
  // three corners do; faces numbered alike in both formats for these corner orders).
  const int faceCorners[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  std::vector<std::pair<int, int>> loaded;
  // Testing the corners is enough, since a mid-node lies halfway between two of them. Elements and
  // faces are stored counted from 1, as the decks write them.
  for (std::size_t e = 0; e < m.tets.size(); ++e)
    for (int f = 0; f < 4; ++f) {
      bool on = true;
      for (int c : faceCorners[f]) on = on && std::fabs(m.xyz[std::size_t(m.tets[e][std::size_t(c)] - 1)][0] - L) < 1e-12;
      if (on) loaded.emplace_back(int(e + 1), f + 1);
    }
  // The exact comparison with 0 holds because build computes these coordinates as 0 divided by a
  // grid size. Mid-nodes on the plane are included. Holding each of the three planes along its own
  // normal stops rigid motion but lets the bar thin freely, so the stress is uniform and p L / E
  // is the exact answer on a mesh of any fineness.
  auto nodesWhere = [&](int axis) {
    std::vector<int> r;
    for (std::size_t i = 0; i < m.xyz.size(); ++i)
      if (m.xyz[i][std::size_t(axis)] == 0.0) r.push_back(int(i + 1));
    return r;
  };
  {
    // The streams of this block close at its end, which puts the files on disk in full before the
    // solver starts.
    std::ofstream f(ours + "/fstr_korvan.msh");
    f << "!HEADER\n bench\n!NODE, NGRP=NGALL\n";
    char b[160];
    for (std::size_t i = 0; i < m.xyz.size(); ++i) {
      std::snprintf(b, sizeof(b), "%zu, %.16E, %.16E, %.16E\n", i + 1, m.xyz[i][0], m.xyz[i][1], m.xyz[i][2]);
      f << b;
    }
    f << "!ELEMENT, TYPE=342\n";
    for (std::size_t e = 0; e < m.tets.size(); ++e) {
      f << e + 1;
      for (int n : m.tets[e]) f << ", " << n;
      f << "\n";
    }
    f << "!MATERIAL, NAME=Bar, ITEM=1\n!ITEM=1, SUBITEM=1\n0.0\n!SECTION, TYPE=SOLID, EGRP=Bar, MATERIAL=Bar\n!EGROUP, EGRP=Bar\n";
    for (std::size_t e = 0; e < m.tets.size(); ++e) f << e + 1 << (e % 10 == 9 ? "\n" : ", ");
    f << "\n";
    // The control file below names these groups again: ID_11 holds x, ID_13 y and ID_15 z, in the
    // order of the axes passed to nodesWhere.
    const char* names[3] = {"ID_11", "ID_13", "ID_15"};
    for (int a = 0; a < 3; ++a) {
      f << "!NGROUP, NGRP=" << names[a] << "\n";
      for (int n : nodesWhere(a)) f << n << "\n";
    }
    f << "!SGROUP, SGRP=ID_101\n";
    for (const auto& [e, face] : loaded) f << e << ", " << face << "\n";
    f << "!END\n";
    std::ofstream c(ours + "/hecmw_ctrl.dat");
    c << "!MESH, NAME=fstrMSH, TYPE=HECMW-ENTIRE\n fstr_korvan.msh\n!CONTROL, NAME=fstrCNT\n fstr_korvan.cnt\n"
         "!RESULT, NAME=fstrRES, IO=OUT\n file_rst\n";
    std::ofstream d(ours + "/fstr_korvan.cnt");
    // The step switches conditions on by number: BOUNDARY, 1 takes the three supports and LOAD, 2
    // the face load. The load is a pressure, so -5 pulls outward.
    d << "!VERSION\n 4\n!WRITE, LOG, FREQUENCY=1\n!WRITE, RESULT, FREQUENCY=1\n!OUTPUT_RES\nDISP, ON\nREACTION, ON\n!SOLUTION, TYPE=STATIC\n"
         "!BOUNDARY, GRPID=1\n ID_11, 1, 1, 0.0\n!BOUNDARY, GRPID=1\n ID_13, 2, 2, 0.0\n!BOUNDARY, GRPID=1\n ID_15, 3, 3, 0.0\n"
         "!DLOAD, GRPID=2\n ID_101, S, -5\n!STEP, SUBSTEPS=1, CONVERG=1e-06, MAXITER=20\n BOUNDARY, 1\n LOAD, 2\n"
         "!MATERIAL, NAME=ID_1\n!ELASTIC\n 210000, 0.3\n!SOLVER, METHOD=CG, PRECOND=1, ITERLOG=No,TIMELOG=No\n 5000, 2\n 1e-08, 1.0, 0.0\n!END\n";
  }
  {
    std::ofstream f(theirs + "/bar.inp");
    f << "*NODE, NSET=NALL\n";
    char b[160];
    for (std::size_t i = 0; i < m.xyz.size(); ++i) {
      std::snprintf(b, sizeof(b), "%zu, %.12g, %.12g, %.12g\n", i + 1, m.xyz[i][0], m.xyz[i][1], m.xyz[i][2]);
      f << b;
    }
    // Abaqus's quadratic tetrahedron: mid-nodes (1,2) (2,3) (3,1) (1,4) (2,4) (3,4).
    f << "*ELEMENT, TYPE=C3D10, ELSET=EALL\n";
    // Positions in our element, by place in the other format: its fifth node is the middle of
    // (1,2), which we keep at index 6, followed by (2,3) at 4 and (3,1) at 5. The last three
    // agree.
    const int order[10] = {0, 1, 2, 3, 6, 4, 5, 7, 8, 9};
    for (std::size_t e = 0; e < m.tets.size(); ++e) {
      f << e + 1;
      for (int k : order) f << ", " << m.tets[e][std::size_t(k)];
      f << "\n";
    }
    const char* names[3] = {"X0", "Y0", "Z0"};
    for (int a = 0; a < 3; ++a) {
      f << "*NSET, NSET=" << names[a] << "\n";
      for (int n : nodesWhere(a)) f << n << ",\n";
    }
    f << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*STEP\n*STATIC\n*BOUNDARY\n"
         "X0, 1\nY0, 2\nZ0, 3\n*DLOAD\n";
    for (const auto& [e, face] : loaded) f << e << ", P" << face << ", -5.\n";
    f << "*NODE FILE\nU\n*END STEP\n";
  }
  auto t0 = std::chrono::steady_clock::now();
  // An absolute path keeps its meaning whatever directory the program is started in. realpath
  // returns null when it cannot resolve the argument, which is then passed on as typed.
  char* program = ::realpath(argv[1], nullptr);
  const Viraz::LaunchResult a = run({program ? std::string(program) : std::string(argv[1]), ours}, ours);
  std::free(program);
  const double tOurs = seconds(t0);
  t0 = std::chrono::steady_clock::now();
  const Viraz::LaunchResult b = run({"/usr/bin/ccx", "-i", "bar"}, theirs);
  const double tCcx = seconds(t0);
  std::printf("ours: %s in %.2f s\n", a.succeeded() ? "solved" : "FAILED", tOurs);
  std::printf("ccx:  %s in %.2f s\n", b.succeeded() ? "solved" : "FAILED", tCcx);
  // The free end's displacement (the log's U1 maximum) against p L / E.
  std::ifstream log(ours + "/0.log");
  std::string line;
  double umax = 0;
  // Skips the four characters of the marker and reads the first number after it; a later match
  // replaces an earlier one. Without a log umax stays 0 and the agreement test fails.
  while (std::getline(log, line))
    if (line.find("//U1") != std::string::npos) std::istringstream(line.substr(line.find("//U1") + 4)) >> umax;
  // ccx's: the largest first component of the displacement blocks of its .frd (the node records'
  // fixed columns).
  double ccxMax = 0;
  {
    std::ifstream frd(theirs + "/bar.frd");
    bool disp = false;
    while (std::getline(frd, line)) {
      // A -4 record opens a block and names it, -3 closes it and -1 carries one node. After the
      // 3-character key and a 10-character node number, the first value fills columns 13 to 24
      // counted from 0. Cutting by column matters because a negative value can touch its neighbour
      // with no blank between.
      if (line.rfind(" -4", 0) == 0) disp = line.find("DISP") != std::string::npos;
      else if (line.rfind(" -3", 0) == 0) disp = false;
      else if (disp && line.rfind(" -1", 0) == 0 && line.size() >= 25)
        ccxMax = std::max(ccxMax, std::atof(line.substr(13, 12).c_str()));
    }
  }
  // 5 x 6 / 210000 = 1.42857e-4, so each result may be off by about 1.4e-7.
  const double exact = p * L / E;
  std::printf("free-end displacement: ours %.6g, ccx %.6g, p L / E = %.6g\n", umax, ccxMax, exact);
  const bool agree = std::fabs(umax - exact) <= 1e-3 * exact && std::fabs(ccxMax - exact) <= 1e-3 * exact;
  if (!agree) std::printf("a free end is not where p L / E puts it: no ratio\n");
  else std::printf("wall-time ratio ours / ccx: %.3f\n", tCcx > 0 ? tOurs / tCcx : 0.0);
  if (!a.succeeded()) std::printf("%s%s\n", a.error.c_str(), a.output.c_str());
  // The phase times of our run, from its debug file.
  std::ifstream dbg(ours + "/FSTR.dbg.0");
  while (std::getline(dbg, line))
    if (line.rfind(" ", 0) == 0) std::printf("  ours:%s\n", line.c_str());
  std::error_code ec;
  // Comes after the logs have been read, since they lie in this folder. With the error code a
  // failed removal does not throw and leaves the exit status alone.
  std::filesystem::remove_all(root, ec);
  return a.succeeded() && b.succeeded() && agree ? 0 : 1;
}
