// A transient .frd written by ccx (a block of hexahedra under a load, displacements and
// velocities at every increment), read by our result-file reader (the last increment of the
// step, the whole file scanned), by a plain Python line reader (every line, the displacements
// of the last increment kept) and by cgx in batch mode (the file read and the last
// increment's displacements loaded); prints the times, their ratios and our peak memory once
// the three agree on that increment's z displacements (count, sum, extremes).
//
//   calculix-frd [folder] [cubes per side] [increments]
//
// Defaults: a new "calculix-frd-*" folder in the current one, removed at the end; 30; 50. A
// folder given keeps its files, and its .frd is read again while the deck beside it is the one
// these sizes make.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CalculiXFrdReader.h"
#include "ResultObject.h"

namespace {

double seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

/// Runs a program with its arguments in a folder, its output to a file (discarded without
/// one) and its input from nothing; the exit status.
int run(const std::filesystem::path& dir, std::vector<std::string> args, const std::string& output = "/dev/null") {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!std::freopen("/dev/null", "r", stdin) || !std::freopen(output.c_str(), "w", stdout)) _exit(127);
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

std::string deck(int n, int increments) {
  std::ostringstream os;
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
  return os.str();
}

std::string text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Agreement of two readings of one value, printed with 6 digits by cgx and kept in single
// precision by it.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-5 * std::max(std::fabs(a), std::fabs(b)) + 1e-30; }

}  // namespace

int main(int argc, char** argv) {
  const bool ownFolder = argc < 2;
  char made[] = "calculix-frd-XXXXXX";
  if (ownFolder && !::mkdtemp(made)) {
    std::perror("calculix-frd: a scratch folder in the current one");
    return 1;
  }
  const std::filesystem::path dir =
      ownFolder ? std::filesystem::current_path() / made : std::filesystem::path(argv[1]);
  const int n = argc > 2 ? std::atoi(argv[2]) : 30;
  const int increments = argc > 3 ? std::atoi(argv[3]) : 50;
  if (n < 1 || increments < 1) {
    std::fprintf(stderr, "usage: calculix-frd [folder] [cubes per side >= 1] [increments >= 1]\n");
    return 2;
  }
  std::filesystem::create_directories(dir);
  auto finish = [&](int status) {
    if (ownFolder) std::filesystem::remove_all(dir);
    return status;
  };
  const auto frd = dir / "calculix_korvan.frd";
  const std::string input = deck(n, increments);
  if (!std::filesystem::exists(frd) || text(dir / "calculix_korvan.inp") != input) {
    std::filesystem::remove(frd);
    std::ofstream(dir / "calculix_korvan.inp", std::ios::binary) << input;
    std::printf("running ccx on %d^3 hexahedra, %d increments ...\n", n, increments);
    if (run(dir, {"ccx", "calculix_korvan"}) != 0) {
      std::printf("ccx failed\n");
      return finish(1);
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
  // Our z displacements of the last increment.
  double* w = nullptr;
  std::uint64_t count = 0;
  short components = 0;
  const bool haveW = ok && object.get_result_set(1, "W", &w, count, components) && w;
  double sum = 0, low = std::numeric_limits<double>::max(), high = -low;
  for (std::uint64_t i = 0; haveW && i < count; ++i) {
    sum += w[i];
    low = std::min(low, w[i]);
    high = std::max(high, w[i]);
  }

  // The line reader: every line split, the z displacements of the last DISP block kept (the
  // fixed columns of a node record); it prints the numbers read, that block's data set number,
  // its values' count and sum.
  const auto script = dir / "lines.py";
  std::ofstream(script) << "import sys\nn = 0\nsets = 0\nlast = None\nblock = None\n"
                           "for line in open(sys.argv[1]):\n"
                           "    if line.startswith(' -1'):\n"
                           "        n += len(line.split())\n"
                           "        if block is not None:\n"
                           "            block.append(float(line[37:49]))\n"
                           "    elif line.startswith(' -4'):\n"
                           "        sets += 1\n"
                           "        block = [] if line.split()[1] == 'DISP' else None\n"
                           "        if block is not None:\n"
                           "            last = (sets, block)\n"
                           "    elif line.startswith(' -3'):\n"
                           "        block = None\n"
                           "print(n, last[0], len(last[1]), repr(sum(last[1])))\n";
  const std::string lines = (dir / "lines.txt").string();
  t0 = std::chrono::steady_clock::now();
  const int pythonStatus = run(dir, {"/usr/bin/python3", script.string(), frd.string()}, lines);
  const double python = seconds(t0);
  long numbers = 0, lastSet = 0, pythonCount = -1;
  double pythonSum = std::nan("");
  std::ifstream(lines) >> numbers >> lastSet >> pythonCount >> pythonSum;

  // cgx reads the file and loads that data set's third component, printing its extremes.
  std::ofstream(dir / "read.fbd") << "read " << frd.filename().string() << "\nds " << lastSet << " e 3\n";
  const std::string cgxOut = (dir / "cgx.txt").string();
  t0 = std::chrono::steady_clock::now();
  const int cgx = run(dir, {"cgx", "-bg", "read.fbd"}, cgxOut);
  const double cgxTime = seconds(t0);
  double cgxHigh = std::nan(""), cgxLow = std::nan("");
  {
    std::ifstream in(cgxOut);
    std::string line;
    while (std::getline(in, line)) {
      std::sscanf(line.c_str(), " max:%lf", &cgxHigh);
      std::sscanf(line.c_str(), " min:%lf", &cgxLow);
    }
  }

  std::printf("ours (read %s): %.3f s, peak memory %.1f MB; last increment: %llu z displacements, sum %.9g, "
              "in [%.6g, %.6g]\n",
              ok ? "ok" : "FAILED", ours, usage.ru_maxrss / 1024.0, static_cast<unsigned long long>(count), sum, low,
              high);
  std::printf("python line reader (status %d): %ld numbers; data set %ld: %ld z displacements, sum %.9g\n",
              pythonStatus, numbers, lastSet, pythonCount, pythonSum);
  std::printf("cgx -bg (status %d): data set %ld in [%.6g, %.6g]\n", cgx, lastSet, cgxLow, cgxHigh);
  const bool agree = haveW && pythonStatus == 0 && cgx == 0 && pythonCount == long(count) &&
                     std::fabs(pythonSum - sum) <= 1e-9 * (std::fabs(sum) + 1.0) && near(cgxHigh, high) &&
                     near(cgxLow, low);
  if (!agree) {
    std::printf("the readers do not agree on the last increment: no ratios\n");
    return finish(1);
  }
  std::printf("ratio ours / python line reader: %.2f; ours / cgx: %.2f (%.3f s)\n", ours / python, ours / cgxTime,
              cgxTime);
  std::printf("python line reader: %.3f s\n", python);
  return finish(0);
}
