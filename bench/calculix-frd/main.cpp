// A transient .frd written by ccx (a block of hexahedra under a load, displacements and
// velocities at every increment), read by our result-file reader (the last increment of the
// step, the whole file scanned), by `cgx -bg` and by a plain Python line reader; prints the
// times, their ratios and our peak memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CalculiXFrdReader.h"
#include "ResultObject.h"

namespace {

double seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

/// Runs a program with its arguments in a folder, its output discarded; the exit status.
int run(const std::filesystem::path& dir, std::vector<std::string> args) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeDeck(const std::filesystem::path& file, int n, int increments) {
  std::ofstream os(file);
  os << "*NODE, NSET=NALL\n";
  auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) os << id(i, j, k) << ", " << i << ", " << j << ", " << k << "\n";
  os << "*ELEMENT, TYPE=C3D8, ELSET=EALL\n";
  int e = 1;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        os << e++ << ", " << id(i, j, k) << ", " << id(i + 1, j, k) << ", " << id(i + 1, j + 1, k) << ", "
           << id(i, j + 1, k) << ", " << id(i, j, k + 1) << ", " << id(i + 1, j, k + 1) << ", "
           << id(i + 1, j + 1, k + 1) << ", " << id(i, j + 1, k + 1) << "\n";
  os << "*NSET, NSET=BOT\n";
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) os << id(i, j, 0) << "\n";
  os << "*NSET, NSET=TOP\n";
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) os << id(i, j, n) << "\n";
  os << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*DENSITY\n7.8e-9\n"
        "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*BOUNDARY\nBOT, 1, 3\n*STEP, INC=100000\n"
        "*DYNAMIC, DIRECT\n1.e-6, "
     << increments * 1e-6 << "\n*CLOAD\nTOP, 3, 10.\n*NODE FILE\nU, V\n*END STEP\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "korvan-bench-frd";
  const int n = argc > 2 ? std::atoi(argv[2]) : 30;
  const int increments = argc > 3 ? std::atoi(argv[3]) : 50;
  std::filesystem::create_directories(dir);
  const auto frd = dir / "calculix_korvan.frd";
  if (!std::filesystem::exists(frd)) {
    writeDeck(dir / "calculix_korvan.inp", n, increments);
    std::printf("running ccx on %d^3 hexahedra, %d increments ...\n", n, increments);
    if (run(dir, {"ccx", "calculix_korvan"}) != 0) {
      std::printf("ccx failed\n");
      return 1;
    }
  }
  std::printf("file: %.1f MB\n", std::filesystem::file_size(frd) / 1e6);

  auto t0 = std::chrono::steady_clock::now();
  kvRst::ResultObject object;
  kvRst::CalculiXFrdReader reader;
  const bool ok = reader.read(QString::fromStdString(frd.string()), 1, &object);
  const double ours = seconds(t0);
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);

  t0 = std::chrono::steady_clock::now();
  const int cgx = run(dir, {"cgx", "-bg", frd.string()});
  const double cgxTime = seconds(t0);

  const auto script = dir / "lines.py";
  std::ofstream(script) << "import sys\nn = 0\nfor line in open(sys.argv[1]):\n    if line.startswith(' -1'):\n"
                           "        n += len(line.split())\nprint(n)\n";
  t0 = std::chrono::steady_clock::now();
  run(dir, {"/usr/bin/python3", script.string(), frd.string()});
  const double python = seconds(t0);

  std::printf("ours (read %s): %.3f s, peak memory %.1f MB\n", ok ? "ok" : "FAILED", ours,
              usage.ru_maxrss / 1024.0);
  if (cgx == 0 || cgx == 1) std::printf("cgx -bg: %.3f s, ratio %.2f\n", cgxTime, ours / cgxTime);
  else std::printf("cgx -bg: not run (status %d)\n", cgx);
  std::printf("python line reader: %.3f s, ratio %.2f\n", python, ours / python);
  return ok ? 0 : 1;
}
