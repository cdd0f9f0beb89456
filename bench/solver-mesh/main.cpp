// Writes a mesh of about a million tetrahedra as an SU2 mesh and as Nastran bulk data with the
// mesh database's writers, then has meshio write the same mesh in both formats, and prints each
// time with its ratio to meshio's. meshio reads both of our files back first: the ratios count
// only when it finds our nodes and tetrahedra in each (the exit status is 1 otherwise).

#include "DriverNastranKMDataWriteMesh.h"
#include "DriverSu2DataWriteMesh.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* kPeer = R"PY(
import sys, time, meshio
folder = sys.argv[1]
# Our bulk data is the part of a deck after BEGIN BULK, which meshio looks for.
with open(folder + '/mesh.bdf') as f, open(folder + '/bulk.bdf', 'w') as g:
    g.write('BEGIN BULK\n' + f.read())
for fmt, name in (('su2', 'mesh.su2'), ('nastran', 'bulk.bdf')):
    ours = meshio.read(folder + '/' + name, file_format=fmt)
    print('points-' + fmt, len(ours.points), flush=True)
    print('tetra-' + fmt, sum(len(b.data) for b in ours.cells if b.type == 'tetra'), flush=True)
m = meshio.read(folder + '/mesh.su2', file_format='su2')
m.cell_data = {}
m = meshio.Mesh(m.points, [b for b in m.cells if b.type == 'tetra'])
for fmt, name in (('su2', 'peer.su2'), ('nastran', 'peer.bdf')):
    t = time.perf_counter()
    meshio.write(folder + '/' + name, m, file_format=fmt)
    print(fmt, time.perf_counter() - t, flush=True)
)PY";

template <typename F>
double seconds(F f) {
  const auto t = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 55;  // 6 n^3 tetrahedra
  char folderTemplate[] = "/tmp/korvan-solver-mesh-XXXXXX";
  const char* folder = ::mkdtemp(folderTemplate);
  if (!folder) return 1;

  KMESHDataMesh mesh(1, true);
  mesh.set_dimension(3);
  auto node = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) mesh.add_node_and_id(i / double(n), j / double(n), k / double(n), node(i, j, k));
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 1);
  part.set_internal_name("Cube");
  // Six tetrahedra around the diagonal from corner 0 to corner 6 of every cell (corners
  // numbered bottom 0-3 counter-clockwise, then top 4-7), given in the data mesh's orientation.
  static const int tets[6][4] = {{0, 2, 1, 6}, {0, 3, 2, 6}, {0, 7, 3, 6}, {0, 4, 7, 6}, {0, 5, 4, 6}, {0, 1, 5, 6}};
  int id = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int c[8] = {node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                          node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        for (const auto& t : tets) {
          mesh.add_volume_and_id(c[t[0]], c[t[1]], c[t[2]], c[t[3]], ++id);
          part.add_id(id);
        }
      }
  std::printf("%d nodes, %d tetrahedra\n", mesh.get_number_of_nodes(), mesh.get_volumes_count());

  const std::string dir = folder;
  std::map<std::string, double> ours;
  ours["su2"] = seconds([&] {
    DriverSu2DataWriteMesh writer;
    writer.set_file_name(dir + "/mesh.su2");
    writer.set_mesh(&mesh);
    writer.Execute(false);
  });
  ours["nastran"] = seconds([&] {
    DriverNastranKMDataWriteMesh writer;
    writer.set_file_name(dir + "/mesh.bdf");
    writer.set_mesh(&mesh);
    writer.add_mesh_mat_group(&part);
    writer.Execute(false);
  });

  // meshio, in its own process, writes the same mesh (read from our SU2 file beforehand).
  const std::string script = dir + "/peer.py", out = dir + "/peer.txt";
  std::ofstream(script) << kPeer;
  std::vector<std::string> args = {KORVAN_PYTHON3, script, dir};
  std::vector<char*> argvPeer;
  for (std::string& a : args) argvPeer.push_back(a.data());
  argvPeer.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  std::map<std::string, double> peer;
  if (posix_spawn(&pid, argvPeer[0], &actions, nullptr, argvPeer.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    std::string fmt;
    double t;
    while (in >> fmt >> t) peer[fmt] = t;
  }
  posix_spawn_file_actions_destroy(&actions);

  bool agree = true;
  for (const char* fmt : {"su2", "nastran"}) {
    const auto points = peer.find(std::string("points-") + fmt), tetra = peer.find(std::string("tetra-") + fmt);
    const double p = points == peer.end() ? -1 : points->second, t = tetra == peer.end() ? -1 : tetra->second;
    std::printf("our %s file read by meshio: %.0f nodes, %.0f tetrahedra\n", fmt, p, t);
    agree = agree && p == mesh.get_number_of_nodes() && t == mesh.get_volumes_count() && peer.count(fmt);
  }
  for (const char* f : {"mesh.su2", "mesh.bdf", "bulk.bdf", "peer.su2", "peer.bdf", "peer.py", "peer.txt"})
    ::unlink((dir + "/" + f).c_str());
  ::rmdir(folder);
  if (!agree) {
    std::printf("meshio does not read our mesh back or did not write its own: no ratios\n");
    return 1;
  }
  std::printf("%-8s %10s %10s %8s\n", "format", "ours [s]", "meshio [s]", "ratio");
  for (const auto& [fmt, t] : ours) {
    const auto p = peer.find(fmt);
    if (p == peer.end()) std::printf("%-8s %10.3f %10s %8s\n", fmt.c_str(), t, "-", "-");
    else std::printf("%-8s %10.3f %10.3f %8.2f\n", fmt.c_str(), t, p->second, t / p->second);
  }
  return 0;
}
