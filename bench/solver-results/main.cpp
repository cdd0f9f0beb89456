// A transient heat analysis of one hexahedron over many increments (4000 by default), a result
// written at each: our solver program, which writes a result file per increment and puts them in
// place together once the run is done, beside CalculiX writing the same temperatures into its
// one result file; the ratio of their wall times. The exit status is 1 when our run fails or
// leaves other than one result file per increment.
// Usage: solver-results <solver program> [increments].

#include "../support/SolverLaunch.h"

#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bench::seconds;

Viraz::LaunchResult run(const std::vector<std::string>& argv, const std::string& dir) { return bench::runSolver(argv, dir); }

void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <solver program> [increments]\n", argv[0]);
    return 2;
  }
  const int increments = argc > 2 ? std::atoi(argv[2]) : 4000;
  if (increments < 1) return 2;
  char folder[] = "/tmp/solver-results-XXXXXX";
  if (!::mkdtemp(folder)) return 2;
  const std::filesystem::path root(folder), ours = root / "ours", peer = root / "ccx";
  std::filesystem::create_directories(ours);
  std::filesystem::create_directories(peer);
  std::filesystem::permissions(ours, std::filesystem::perms::owner_all);

  // The unit cube, held at 100 at x = 0, from 20 elsewhere.
  const char* nodes = "1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 1, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 0, 1, 1\n8, 1, 1, 1\n";
  const std::string end = std::to_string(increments) + ".0";
  write(ours / "hecmw_ctrl.dat",
        "!MESH, NAME=fstrMSH, TYPE=HECMW-ENTIRE\n fstr_korvan.msh\n!CONTROL, NAME=fstrCNT\n fstr_korvan.cnt\n"
        "!RESULT, NAME=fstrRES, IO=OUT\n file_rst\n");
  write(ours / "fstr_korvan.msh",
        std::string("!HEADER\n cube\n!NODE\n") + nodes +
            "!ELEMENT, TYPE=361, EGRP=E\n1, 1, 2, 4, 3, 5, 6, 8, 7\n"
            "!MATERIAL, NAME=M, ITEM=3\n!ITEM=1, SUBITEM=1\n7.8e-9, 20\n!ITEM=2, SUBITEM=1\n4e8, 20\n!ITEM=3, SUBITEM=1\n50, 20\n"
            "!SECTION, TYPE=SOLID, EGRP=E, MATERIAL=M\n!NGROUP, NGRP=X0\n1\n3\n5\n7\n!NGROUP, NGRP=REST\n2\n4\n6\n8\n!END\n");
  write(ours / "fstr_korvan.cnt", "!VERSION\n 4\n!SOLUTION, TYPE=HEAT\n!WRITE, RESULT, FREQUENCY=1\n!HEAT\n 1.0, " + end +
                                      "\n!FIXTEMP\n X0, 100\n!INITIAL_CONDITION, TYPE=TEMPERATURE\n REST, 20\n!END\n");
  write(peer / "job.inp", std::string("*NODE, NSET=NALL\n") + nodes +
                              "*ELEMENT, TYPE=DC3D8, ELSET=E\n1, 1, 2, 4, 3, 5, 6, 8, 7\n*MATERIAL, NAME=M\n"
                              "*CONDUCTIVITY\n50.\n*SPECIFIC HEAT\n4e8\n*DENSITY\n7.8e-9\n"
                              "*SOLID SECTION, ELSET=E, MATERIAL=M\n*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 20.\n"
                              "*BOUNDARY\n1, 11, 11, 100.\n3, 11, 11, 100.\n5, 11, 11, 100.\n7, 11, 11, 100.\n"
                              "*STEP, INC=" + std::to_string(increments + 10) + "\n*HEAT TRANSFER, DIRECT\n1., " + end +
                              "\n*NODE FILE\nNT\n*END STEP\n");

  auto t0 = std::chrono::steady_clock::now();
  char* program = ::realpath(argv[1], nullptr);
  const Viraz::LaunchResult a = run({program ? std::string(program) : std::string(argv[1]), ours.string()}, ours.string());
  std::free(program);
  const double oursSeconds = seconds(t0);
  t0 = std::chrono::steady_clock::now();
  const Viraz::LaunchResult b = run({"/usr/bin/ccx", "-i", "job"}, peer.string());
  const double peerSeconds = seconds(t0);

  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ours))
    if (entry.path().filename().string().rfind("file_rst.0.", 0) == 0) ++files;
  std::printf("%d increments, a result at each\n", increments);
  std::printf("ours: %.2f s (%s, %d result files)\n", oursSeconds, a.succeeded() ? "done" : "failed", files);
  std::printf("ccx:  %.2f s (%s)\n", peerSeconds, b.succeeded() ? "done" : "failed");
  if (b.succeeded() && peerSeconds > 0) std::printf("ratio ours / ccx: %.2f\n", oursSeconds / peerSeconds);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return a.succeeded() && files == increments ? 0 : 1;
}
