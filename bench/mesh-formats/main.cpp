// Reads and writes a mesh of about a million tetrahedra in UNV, Gmsh MSH 2.2, VTU, CGNS and Abaqus
// with the mesh database's drivers, then has gmsh and meshio do the same with the files written
// here, and prints each time with its ratio to the fastest peer. VTK's vtkXMLUnstructuredGridReader
// reads the VTU file too: it builds a grid as the driver builds a data mesh (meshio reads the
// arrays only), and its own ratio is printed beside. The times count once every reader, ours
// and the peers', has found all the tetrahedra; the exit status is 1 when one has not.
//
//   mesh-formats [cubes per side] [folder] [repeats] [no-peers]
//   (without a folder the files go to a new "mesh-formats-*" folder in the current one,
//   removed at the end)

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverGmshDataWriteMesh.h"
#include "DriverVTKUnstructuredGrid_Read.h"
#include "DriverCGNS_Read.h"
#include "DriverCGNS_Write.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "KMDataCellUtility.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "MeshEnums.h"
#include "TransferUNVKMDataReadMesh.h"
#include "TransferUNVKMDataWriteMesh.h"

#include <vtkNew.h>
#include <vtkUnstructuredGrid.h>
#include <vtkXMLUnstructuredGridReader.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

double seconds(const std::function<void()>& f) {
  const auto t = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A cube of n^3 cells, each cut into six tetrahedra (forward, as the data mesh holds them).
void buildMesh(KMESHDataMesh& mesh, int n) {
  auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) mesh.add_node_and_id(i / double(n), j / double(n), k / double(n), id(i, j, k));
  // The six tetrahedra around the diagonal 0-6 of a cube with VTK's corner numbering.
  static const int tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  int element = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int c[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),     id(i, j + 1, k),
                          id(i, j, k + 1),     id(i + 1, j, k + 1),     id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        for (const auto& t : tets) {
          // Right-handed in VTK's numbering: the data mesh takes the mirror.
          const KMDataVolume* v = mesh.add_volume_and_id(c[t[0]], c[t[2]], c[t[1]], c[t[3]], ++element);
          v->set_elem_group(kvMsh::CcxGroupContinuumSolid);
          const_cast<KMDataVolume*>(v)->setPrimary(true);
        }
      }
}

std::string runPeers(const std::string& script, const std::string& folder) {
  const std::string out = folder + "/peers.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> argv = {KORVAN_PYTHON3, script, folder};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) return std::string();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  FILE* f = std::fopen(out.c_str(), "r");
  std::string text;
  if (f) {
    char b[4096];
    std::size_t r;
    while ((r = std::fread(b, 1, sizeof b, f)) > 0) text.append(b, r);
    std::fclose(f);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 55;  // 6 * 55^3 = 998250 tetrahedra
  char tmpl[] = "mesh-formats-XXXXXX";
  const bool ownFolder = argc < 3;
  const char* made = ownFolder ? ::mkdtemp(tmpl) : nullptr;
  if (ownFolder && !made) {
    std::perror("mesh-formats: a scratch folder in the current one");
    return 1;
  }
  const std::string folder = ownFolder ? (std::filesystem::current_path() / made).string() : std::string(argv[2]);
  ::mkdir(folder.c_str(), 0700);

  KMESHDataMesh mesh(1, true);
  const double build = seconds([&] { buildMesh(mesh, n); });
  std::printf("mesh: %d nodes, %d tetrahedra (built in %.2f s)\n", mesh.get_number_of_nodes(), mesh.get_volumes_count(), build);

  std::map<std::pair<std::string, std::string>, double> ours;
  ours[{"UNV", "write"}] = seconds([&] {
    TransferUNVKMDataWriteMesh w;
    w.set_file_name(folder + "/mesh.unv");
    w.set_mesh(&mesh);
    w.Execute(false);
  });
  ours[{"MSH 2.2", "write"}] = seconds([&] {
    DriverGmshDataWriteMesh w;
    w.set_file_name(folder + "/mesh.msh");
    w.set_mesh(&mesh);
    w.Execute(false);
  });
  ours[{"VTU", "write"}] = seconds([&] {
    DriverVTKUnstructuredGrid_Write w;
    w.set_file_name(folder + "/mesh.vtu");
    w.set_mesh(&mesh);
    w.Execute(true);
  });
  ours[{"Abaqus", "write"}] = seconds([&] {
    DriverAbaqusKMDataWriteMesh w;
    w.set_file_name(folder + "/mesh.inp");
    w.set_mesh(&mesh);
    w.Execute(false);
  });
  ours[{"CGNS", "write"}] = seconds([&] {
    DriverCGNS_Write w;
    w.set_file_name(folder + "/mesh.cgns");
    w.set_mesh(&mesh);
    w.Execute(false);
  });
  // The meshes read stay until the end: their destruction is not part of the reading.
  KMESHDataMesh unvBack(2, true), vtuBack(3, true), cgnsBack(4, true);
  ours[{"UNV", "read"}] = seconds([&] {
    KMESHDataMesh& back = unvBack;
    TransferUNVKMDataReadMesh r;
    r.set_file_name(folder + "/mesh.unv");
    r.set_mesh(&back);
    r.Execute(false);
  });
  ours[{"VTU", "read"}] = seconds([&] {
    KMESHDataMesh& back = vtuBack;
    DriverVTKUnstructuredGrid_Read r;
    r.set_file_name(folder + "/mesh.vtu");
    r.set_mesh(&back);
    r.Execute(false);
  });
  ours[{"CGNS", "read"}] = seconds([&] {
    DriverCGNS_Read r;
    r.set_file_name(folder + "/mesh.cgns");
    r.set_mesh(&cgnsBack);
    r.set_mesh_id(0);
    r.Execute(false);
  });
  std::printf("read back: UNV %d nodes %d volumes, VTU %d nodes %d volumes, CGNS %d nodes %d volumes\n",
              unvBack.get_number_of_nodes(), unvBack.get_volumes_count(), vtuBack.get_number_of_nodes(),
              vtuBack.get_volumes_count(), cgnsBack.get_number_of_nodes(), cgnsBack.get_volumes_count());
  const int nodes = mesh.get_number_of_nodes(), volumes = mesh.get_volumes_count();
  bool agree = true;
  for (const KMESHDataMesh* back : {&unvBack, &vtuBack, &cgnsBack})
    agree = agree && back->get_number_of_nodes() == nodes && back->get_volumes_count() == volumes;
  auto finish = [&](int status) {
    if (ownFolder) std::filesystem::remove_all(folder);
    return status;
  };
  // A third argument reads VTU and CGNS that many times in all and keeps the fastest (each
  // into a fresh mesh, freed after the timing); a fourth, "no-peers", leaves the peers out.
  // The repeats also measure the processor time of this process and its children, which a
  // loaded machine disturbs less than the elapsed time.
  const int repeats = argc > 3 ? std::atoi(argv[3]) : 1;
  std::map<std::string, double> cpu;
  auto cpuSeconds = [] {
    double t = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
      rusage u{};
      getrusage(who, &u);
      t += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    }
    return t;
  };
  for (int k = 1; k < repeats; ++k) {
    auto again = [&](const char* format, const std::function<void(KMESHDataMesh&)>& read) {
      auto back = std::make_unique<KMESHDataMesh>(10 + k, true);
      const double c0 = cpuSeconds();
      const double t = seconds([&] { read(*back); });
      const double c = cpuSeconds() - c0;
      double& best = ours[{format, "read"}];
      if (t < best) best = t;
      if (!cpu.count(format) || c < cpu[format]) cpu[format] = c;
    };
    again("VTU", [&](KMESHDataMesh& back) {
      DriverVTKUnstructuredGrid_Read r;
      r.set_file_name(folder + "/mesh.vtu");
      r.set_mesh(&back);
      r.Execute(false);
    });
    again("CGNS", [&](KMESHDataMesh& back) {
      DriverCGNS_Read r;
      r.set_file_name(folder + "/mesh.cgns");
      r.set_mesh(&back);
      r.set_mesh_id(0);
      r.Execute(false);
    });
  }
  for (const auto& [format, c] : cpu) std::printf("%s read: fastest processor time %.3f s\n", format.c_str(), c);
  if (argc > 4 && std::string(argv[4]) == "no-peers") {
    for (const auto& [key, t] : ours) std::printf("%-8s %-6s %10.3f\n", key.first.c_str(), key.second.c_str(), t);
    if (!agree) std::printf("a file read back does not hold the mesh written\n");
    return finish(agree ? 0 : 1);
  }

  vtkIdType vtkCells = 0;
  const double vtkRead = seconds([&] {
    vtkNew<vtkXMLUnstructuredGridReader> reader;
    reader->SetFileName((folder + "/mesh.vtu").c_str());
    reader->Update();
    vtkCells = reader->GetOutput()->GetNumberOfCells();
  });

  std::map<std::pair<std::string, std::string>, std::map<std::string, double>> peers;
  std::istringstream lines(runPeers(MESH_FORMATS_PEERS, folder));
  std::string line;
  while (std::getline(lines, line)) {
    // "<format words> <read|write> <peer> <seconds>"
    std::istringstream ls(line);
    std::vector<std::string> w;
    std::string x;
    while (ls >> x) w.push_back(x);
    if (w.size() < 4) continue;
    std::string format = w[0];
    for (std::size_t k = 1; k + 3 < w.size(); ++k) format += " " + w[k];
    peers[{format, w[w.size() - 3]}][w[w.size() - 2]] = std::atof(w.back().c_str());
  }
  std::printf("\n%-8s %-6s %10s %10s %10s %8s\n", "format", "op", "ours [s]", "gmsh [s]", "meshio [s]", "ratio");
  for (const auto& [key, t] : ours) {
    const auto& p = peers[key];
    double fastest = 0;
    for (const auto& [peer, s] : p)
      if (fastest == 0 || s < fastest) fastest = s;
    auto cell = [&](const char* peer) {
      const auto it = p.find(peer);
      return it == p.end() ? std::string("-") : std::to_string(it->second).substr(0, 7);
    };
    std::printf("%-8s %-6s %10.3f %10s %10s %8s\n", key.first.c_str(), key.second.c_str(), t, cell("gmsh").c_str(),
                cell("meshio").c_str(), fastest > 0 ? std::to_string(t / fastest).substr(0, 5).c_str() : "-");
  }
  std::printf("\nVTU read by VTK's vtkXMLUnstructuredGridReader: %.3f s (%lld cells), ours/VTK %.3f\n", vtkRead,
              static_cast<long long>(vtkCells), ours[{"VTU", "read"}] / vtkRead);
  std::printf("\nratio: our time over the fastest peer's (below 1: faster)%s%s\n", ownFolder ? "" : ". Files in ",
              ownFolder ? "" : folder.c_str());
  // What each peer found in the files it read ("<format> tetrahedra <peer> <count>" lines).
  agree = agree && vtkCells == volumes;
  for (const auto& [key, found] : peers) {
    if (key.second != "tetrahedra") continue;
    for (const auto& [peer, count] : found) {
      if (count == volumes) continue;
      std::printf("%s read by %s: %.0f tetrahedra, not %d\n", key.first.c_str(), peer.c_str(), count, volumes);
      agree = false;
    }
  }
  if (!agree) std::printf("the readers do not agree on the mesh: the times above do not count\n");
  return finish(agree ? 0 : 1);
}
