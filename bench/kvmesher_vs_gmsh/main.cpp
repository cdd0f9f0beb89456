// A block with a through hole meshed to about a million tetrahedra by kvMesher (the standard
// mesher, one part, UNV output) and by the gmsh program with the same size options, one after
// the other on the same BREP file; prints both wall times and peak memories (the children's
// maximum resident set, and apart from it the peak of their anonymous memory, sampled from
// /proc every 10 ms: the resident set also counts the pages of the shared libraries a program
// maps), their ratios and both element counts. Each program runs `runs` times
// (the two alternating) and the median of each figure is quoted, once both files hold the same
// number of tetrahedra (on one thread; to 1 % on several), the exit status is 1 otherwise. Without a thread count it
// compares them on one thread and then both on four. With "libraries" last, it also prints
// what each program had resident at its highest sampled resident set in its last run, file by
// file (the libraries' pages, the heap and anonymous memory), where the two differ.
//
//   kvmesher_vs_gmsh [tetrahedra] [threads] [runs] [libraries]
//                                                       (defaults 1000000; 0: 1, then 4; 3)

#include <fcntl.h>
#include <gmsh.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gp_Ax2.hxx>
#include <map>
#include <string>
#include <vector>

#include "MeshHypSettings.h"
#include "MeshInputScript.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  int exitCode = -1;  // -1 when it did not start or did not end normally
  double seconds = 0;
  double cpuSeconds = 0;   // user and system time of the child
  double peakMiB = 0;      // the child's maximum resident set
  double peakAnonMiB = 0;  // the largest RssAnon seen while it ran
  // Resident KiB by mapped file ("[heap]", "[anon]" and the like for the others), at the
  // highest resident set sampled; filled only when asked for.
  std::map<std::string, long> residentAtPeak;
};

// A line "Name:   <n> kB" of /proc/<pid>/status, in KiB; 0 when absent.
long statusKiB(const char* text, const char* name) {
  const char* at = std::strstr(text, name);
  return at ? std::atol(at + std::strlen(name)) : 0;
}

// Resident KiB of each mapping of a running process, summed by the file it maps.
std::map<std::string, long> residentByFile(pid_t pid) {
  std::map<std::string, long> kib;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/smaps", int(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return kib;
  char line[4096];
  std::string current = "[anon]";
  while (std::fgets(line, sizeof line, f)) {
    long value = 0;
    const char* dash = std::strchr(line, '-');
    const char* space = std::strchr(line, ' ');
    if (std::sscanf(line, "Rss: %ld", &value) == 1) {
      kib[current] += value;
    } else if (dash && space && dash < space && std::isxdigit(static_cast<unsigned char>(line[0]))) {
      // A mapping: "start-end perms offset device inode [path]".
      const char* name = line;
      for (int field = 0; field < 5 && name; ++field) {
        name = std::strchr(name, ' ');
        while (name && *name == ' ') ++name;
      }
      std::string n = name ? name : "";
      while (!n.empty() && (n.back() == '\n' || n.back() == ' ')) n.pop_back();
      current = n.empty() ? "[anon]" : n;
    }
  }
  std::fclose(f);
  return kib;
}

// RssAnon of a running process in MiB, 0 when it cannot be read.
double anonymousMiB(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "RssAnon: %lf", &kib) == 1) break;
  std::fclose(f);
  return kib / 1024.0;
}

// Runs a program with an argument vector, its output to a log file; its exit code, wall time
// and peak memory.
Run run(const std::vector<std::string>& args, const std::string& log, bool libraries) {
  Run r;
  const auto t0 = Clock::now();
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return r;
  int status = 0;
  rusage usage{};
  long peakRss = 0;
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (done != 0) return r;
    r.peakAnonMiB = std::max(r.peakAnonMiB, anonymousMiB(pid));
    if (libraries) {
      // A new highest resident set (by more than 256 KiB): what is resident, file by file.
      char path[64], text[8192];
      std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
      if (FILE* f = std::fopen(path, "r")) {
        const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        text[n] = '\0';
        const long rss = statusKiB(text, "VmRSS:");
        if (rss > peakRss + 256) {
          std::map<std::string, long> now = residentByFile(pid);
          if (!now.empty()) {
            peakRss = rss;
            r.residentAtPeak = std::move(now);
          }
        }
      }
    }
    usleep(10000);
  }
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  r.peakMiB = double(usage.ru_maxrss) / 1024.0;
  r.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Tetrahedra of a mesh file, counted by the gmsh library.
std::size_t countTets(const std::string& path) {
  gmsh::initialize(0, nullptr, false);
  gmsh::option::setNumber("General.Verbosity", 1);
  gmsh::open(path);
  std::vector<std::size_t> tags, nodes;
  gmsh::model::mesh::getElementsByType(4, tags, nodes);
  gmsh::finalize();
  return tags.size();
}

// Meshes the body with both programs on `threads` threads, `runs` times each, and prints the
// comparison of the medians; 0 when every run succeeded.
// The files whose resident pages differ by 64 KiB or more between the two programs at their
// peaks, largest difference first, and the sums.
void printResidentDifference(const std::map<std::string, long>& ours, const std::map<std::string, long>& peer) {
  std::map<std::string, std::pair<long, long>> both;
  for (const auto& [file, kib] : ours) both[fs::path(file).filename().string()].first += kib;
  for (const auto& [file, kib] : peer) both[fs::path(file).filename().string()].second += kib;
  std::vector<std::pair<long, std::string>> rows;
  long oursTotal = 0, peerTotal = 0;
  for (const auto& [name, kib] : both) {
    oursTotal += kib.first;
    peerTotal += kib.second;
    if (std::labs(kib.first - kib.second) >= 64) rows.emplace_back(kib.first - kib.second, name);
  }
  std::sort(rows.rbegin(), rows.rend());
  std::printf("resident at the peak of the last run (KiB): kvMesher %ld, gmsh %ld, difference %ld\n",
              oursTotal, peerTotal, oursTotal - peerTotal);
  std::printf("%10s %10s %10s  file\n", "kvMesher", "gmsh", "difference");
  for (const auto& [difference, name] : rows)
    std::printf("%10ld %10ld %10ld  %s\n", both[name].first, both[name].second, difference, name.c_str());
}

int compare(double target, unsigned threads, int runs, bool libraries) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::string mesher = (self.parent_path() / "kvMesher").string();
  const fs::path dir = fs::temp_directory_path() / ("kvmesher_vs_gmsh_" + std::to_string(getpid()));
  fs::create_directories(dir);

  // The body: 20 x 10 x 8 with a hole of radius 2.5; gmsh makes about 123,000 tetrahedra at
  // size 0.382, and the count grows with the inverse cube of the size in this range.
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(20, 10, 8).Shape();
  const TopoDS_Shape hole =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 5, -1), gp_Dir(0, 0, 1)), 2.5, 10).Shape();
  const std::string geometry = (dir / "Geom1.brep").string();
  BRepTools::Write(BRepAlgoAPI_Cut(block, hole).Shape(), geometry.c_str());
  const double size = 0.382 * std::cbrt(123136.0 / target);
  char sizeText[32];
  std::snprintf(sizeText, sizeof sizeText, "%.17g", size);

  kvMsh::MeshHypSettings s;
  s.id = 1;
  s.name = "Block";
  s.topoType = kvMsh::MeshTopoSolid;
  s.maxElemSize = size;
  std::map<unsigned int, kvMsh::MeshHypSettings*> settings{{1, &s}};
  kvMsh::MeshInputScript script(3, 1, dir.string(), "s2m.h5", "mm", kvMsh::ShapeFileBrep,
                                kvMsh::MeshFileUnv, false, settings);
  script.getData().nThreads = threads;
  script.getData().mesher = kvMsh::MesherStandard;
  if (!script.WriteJson((dir / "minput.json").c_str())) {
    std::fprintf(stderr, "cannot write the script in %s\n", dir.c_str());
    return 1;
  }

  const std::string reference = (dir / "ref.msh").string();
  const std::vector<std::string> oursArgs{mesher, "-d", dir.string(), "-i", "minput.json"};
  const std::vector<std::string> peerArgs{"/usr/bin/gmsh",
                                          geometry,
                                          "-3",
                                          "-nt",
                                          std::to_string(threads),
                                          "-clmax",
                                          sizeText,
                                          "-clscale",
                                          "1",
                                          "-setnumber",
                                          "Mesh.MeshSizeFromCurvature",
                                          "1",
                                          "-setnumber",
                                          "Mesh.RefineSteps",
                                          "5",
                                          "-setnumber",
                                          "Mesh.Optimize",
                                          "1",
                                          "-format",
                                          "msh",
                                          "-o",
                                          reference};
  std::vector<double> oursSeconds, peerSeconds, oursCpu, peerCpu, oursMiB, peerMiB, oursAnon,
      peerAnon, ratios;
  for (int i = 0; i < runs; ++i) {
    const bool last = i + 1 == runs;
    const Run ours = run(oursArgs, (dir / "kvMesher.out").string(), libraries && last);
    const Run peer = run(peerArgs, (dir / "gmsh.out").string(), libraries && last);
    if (ours.exitCode != 0 || peer.exitCode != 0) {
      std::fprintf(stderr, "kvMesher exit %d, gmsh exit %d (logs in %s)\n", ours.exitCode,
                   peer.exitCode, dir.c_str());
      return 1;
    }
    std::printf(
        "  run %d: kvMesher %.2f s (CPU %.2f s) %.1f MiB (anonymous %.1f), gmsh %.2f s "
        "(CPU %.2f s) %.1f MiB (anonymous %.1f)\n",
        i + 1, ours.seconds, ours.cpuSeconds, ours.peakMiB, ours.peakAnonMiB, peer.seconds,
        peer.cpuSeconds, peer.peakMiB, peer.peakAnonMiB);
    std::fflush(stdout);
    oursSeconds.push_back(ours.seconds);
    peerSeconds.push_back(peer.seconds);
    oursCpu.push_back(ours.cpuSeconds);
    peerCpu.push_back(peer.cpuSeconds);
    oursMiB.push_back(ours.peakMiB);
    peerMiB.push_back(peer.peakMiB);
    ratios.push_back(ours.seconds / peer.seconds);
    if (libraries && last) printResidentDifference(ours.residentAtPeak, peer.residentAtPeak);
    oursAnon.push_back(ours.peakAnonMiB);
    peerAnon.push_back(peer.peakAnonMiB);
  }
  const std::size_t oursTets = countTets((dir / "Mesh1.unv").string());
  const std::size_t peerTets = countTets(reference);
  // On one thread both mesh alike to the element; on several, the order in which the threads
  // finish moves a few elements either way (about 0.1 %).
  const double apart = std::fabs(double(oursTets) - double(peerTets));
  if (oursTets == 0 || (threads == 1 ? apart > 0 : apart > 0.01 * double(peerTets))) {
    std::printf("kvMesher made %zu tetrahedra, gmsh %zu: the meshes differ, no ratios\n", oursTets, peerTets);
    fs::remove_all(dir);
    return 1;
  }
  const double ot = median(oursSeconds), pt = median(peerSeconds);
  const double om = median(oursMiB), pm = median(peerMiB);
  const double oa = median(oursAnon), pa = median(peerAnon);
  const double oc = median(oursCpu), pc = median(peerCpu);
  std::printf("mesh size %.4g, %u thread(s), median of %d run(s)\n", size, threads, runs);
  std::printf(
      "kvMesher: %.2f s (CPU %.2f s), %.1f MiB (anonymous %.1f), %zu tetrahedra "
      "(meshing and UNV file)\n",
      ot, oc, om, oa, oursTets);
  std::printf(
      "gmsh:     %.2f s (CPU %.2f s), %.1f MiB (anonymous %.1f), %zu tetrahedra "
      "(meshing and MSH file)\n",
      pt, pc, pm, pa, peerTets);
  std::printf("ratio kvMesher/gmsh: time %.3f, peak memory %.3f (anonymous %.3f)\n", ot / pt,
              om / pm, oa / pa);
  // Each pair of runs shares the load of the machine at that moment: their ratio drifts less
  // than the times do when other work comes and goes.
  std::printf("median of the time ratios of the run pairs: %.3f; CPU time ratio %.3f\n",
              median(ratios), oc / pc);
  fs::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double target = argc > 1 ? std::atof(argv[1]) : 1e6;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 0;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  const bool libraries = argc > 4 && std::string(argv[4]) == "libraries";
  if (!(target >= 1000) || (argc > 2 && threads < 0) || runs < 1 || (argc > 4 && !libraries) || argc > 5) {
    std::fprintf(stderr,
                 "usage: kvmesher_vs_gmsh [tetrahedra >= 1000] [threads >= 0, 0: 1 then 4] "
                 "[runs >= 1] [libraries]\n");
    return 2;
  }
  if (threads > 0) return compare(target, unsigned(threads), runs, libraries);
  const int one = compare(target, 1, runs, libraries);
  std::printf("\n");
  const int four = compare(target, 4, runs, libraries);
  return one != 0 ? one : four;
}
