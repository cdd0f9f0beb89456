// A block with a through hole meshed to about a million tetrahedra by kvMesher (the standard
// mesher, one part, UNV output) and by the gmsh program with the same size options, one after
// the other on the same BREP file; prints both wall times, their ratio and both element counts.
// Without a thread count it compares them on one thread and then both on four.
//
//   kvmesher_vs_gmsh [tetrahedra] [threads]     (defaults 1000000; 1, then 4)

#include <fcntl.h>
#include <gmsh.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// Runs a program with an argument vector, its output to a log file; the exit code, -1 when
// it did not start or did not end normally.
int run(const std::vector<std::string>& args, const std::string& log) {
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
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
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

// Meshes the body with both programs on `threads` threads and prints the comparison; 0 when
// both ran.
int compare(double target, unsigned threads) {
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

  auto t0 = Clock::now();
  const int ours =
      run({mesher, "-d", dir.string(), "-i", "minput.json"}, (dir / "kvMesher.out").string());
  const double oursSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const std::string reference = (dir / "ref.msh").string();
  t0 = Clock::now();
  const int peer = run({"/usr/bin/gmsh",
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
                        reference},
                       (dir / "gmsh.out").string());
  const double peerSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (ours != 0 || peer != 0) {
    std::fprintf(stderr, "kvMesher exit %d, gmsh exit %d (logs in %s)\n", ours, peer, dir.c_str());
    return 1;
  }
  const std::size_t oursTets = countTets((dir / "Mesh1.unv").string());
  const std::size_t peerTets = countTets(reference);
  std::printf("mesh size %.4g, %u thread(s)\n", size, threads);
  std::printf("kvMesher: %.2f s, %zu tetrahedra (meshing and UNV file)\n", oursSeconds, oursTets);
  std::printf("gmsh:     %.2f s, %zu tetrahedra (meshing and MSH file)\n", peerSeconds, peerTets);
  std::printf("time ratio kvMesher/gmsh: %.3f\n", oursSeconds / peerSeconds);
  fs::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double target = argc > 1 ? std::atof(argv[1]) : 1e6;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 0;
  if (!(target >= 1000) || (argc > 2 && threads < 1)) {
    std::fprintf(stderr, "usage: kvmesher_vs_gmsh [tetrahedra >= 1000] [threads >= 1]\n");
    return 2;
  }
  if (threads > 0) return compare(target, unsigned(threads));
  const int one = compare(target, 1);
  std::printf("\n");
  const int four = compare(target, 4);
  return one != 0 ? one : four;
}
