// Writes every file of the mesh-formats drivers for a byte-for-byte comparison of two builds
// (same-files.sh runs it with each build's libraries and compares the folders with cmp): the
// benchmark's cube, a cube of the same kind with coordinates of all lengths, the drivers' test
// mesh of every element kind with groups of every role, and a few nodes of odd values, in UNV,
// MSH 2.2 (both naming modes), VTU (zlib, raw and ASCII, and a set of pieces) and Abaqus; and
// what the UNV reader makes of the UNV files, as text.
//
//   mesh-formats-files <folder> [n]     all files, cubes of 6 n^3 tetrahedra (n = 20)
//   mesh-formats-files <folder> n <op>  one step on the benchmark's cube, for a profiler: op is
//                                       abaqus, msh, unv or vtu (writes <folder>/cube.<ext>) or
//                                       unv-read or vtu-read (reads <folder>/cube.unv or
//                                       cube.vtu); prints its time

#include "../../Mesher/MeshVault/Driver/tests/DriverTestSupport.h"

#include "DriverAbaqusKMDataWriteMesh.h"
#include "DriverGmshDataWriteMesh.h"
#include "DriverVTKUnstructuredGrid_Read.h"
#include "DriverVTKUnstructuredGrid_Write.h"
#include "KMDataFace.h"
#include "KMDataMeshElemGroup.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MeshEnums.h"
#include "TransferUNVKMDataReadMesh.h"
#include "TransferUNVKMDataWriteMesh.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// The benchmark's cube of n^3 cells, six tetrahedra each; `wavy` moves the nodes off the grid
// so that coordinates take up to 17 digits, of both signs and many magnitudes.
void cube(KMESHDataMesh& mesh, int n, bool wavy) {
  auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        double x = i / double(n), y = j / double(n), z = k / double(n);
        if (wavy) {
          const double s = std::pow(10.0, (i + 2 * j + 3 * k) % 41 - 20);
          x = (x - 0.37) * s + 1e-3 * std::sin(7.0 * j + k);
          y = -y * s / 3.0;
          z = z * 1e5 + std::cos(double(i * j + k));
        }
        mesh.add_node_and_id(x, y, z, id(i, j, k));
      }
  static const int tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
  int element = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int c[8] = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),     id(i, j + 1, k),
                          id(i, j, k + 1),     id(i + 1, j, k + 1),     id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
        for (const auto& t : tets) {
          const KMDataVolume* v = mesh.add_volume_and_id(c[t[0]], c[t[2]], c[t[1]], c[t[3]], ++element);
          v->set_elem_group(kvMsh::CcxGroupContinuumSolid);
          const_cast<KMDataVolume*>(v)->setPrimary(true);
          if (wavy) const_cast<KMDataVolume*>(v)->set_processor_id(element % 3);
        }
      }
}

struct Groups {
  explicit Groups(KMESHDataMesh& mesh)
      : nodes(11, &mesh, KMDataElem_Node), faces(12, &mesh, KMDataElem_Face), edges(13, &mesh, KMDataElem_Edge),
        solid(14, &mesh, KMDataElem_Volume), shell(15, &mesh, KMDataElem_Face), target(16, &mesh, KMDataElem_Face),
        master(-16, &mesh, KMDataElem_Face), surface(17, &mesh, KMDataElem_Face), body(18, &mesh, KMDataElem_Volume) {}
  KMESHDataGroup nodes, faces, edges, solid, shell, target, master, surface, body;
};

// The test mesh of every kind, every element primary in the CalculiX group of its dimension,
// a few nodes of odd values, and groups of every role that the writers know.
std::vector<DriverTest::FixtureElement> kinds(KMESHDataMesh& mesh, Groups& g) {
  std::vector<DriverTest::FixtureElement> all = DriverTest::buildAllKinds(mesh);
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    const KMDataElemType t = e->get_element_type();
    e->set_elem_group(t == KMDataElem_Volume ? kvMsh::CcxGroupContinuumSolid
                      : t == KMDataElem_Face ? kvMsh::CcxGroupShell
                                             : kvMsh::CcxGroupBeam);
    const_cast<KMDataMeshElem*>(e)->setPrimary(true);
    const_cast<KMDataMeshElem*>(e)->set_processor_id(int(e->get_id() % 4));
  }
  const double odd[] = {-0.0, 5e-324, 2.2250738585072014e-308, 1e300, -1.7976931348623157e308, 0.1, 1.0 / 3.0,
                        123456789012345678.0, 1e-7, -2.5e15, 1e16, 9.999999999999999e22};
  int id = mesh.get_max_node_id();
  for (std::size_t k = 0; k + 2 < std::size(odd); ++k) mesh.add_node_and_id(odd[k], odd[k + 1], odd[k + 2], id + 3 + int(k));
  g.nodes.set_internal_name("Fixed nodes");
  g.nodes.set_group_type(GUIGroupBoundary);
  for (int n : {1, 2, 5, 9, 10, 11, 40}) g.nodes.add_id(n);
  g.faces.set_internal_name("Load \"faces\"");
  g.faces.set_group_type(GUIGroupBoundary);
  g.edges.set_internal_name("Edges");
  g.edges.set_group_type(GUIGroupBoundary2);
  g.solid.set_internal_name("Steel");
  g.solid.setPartTopoMatInfo(GUIGroupMaterial, 3, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
  g.shell.set_internal_name("Skin");
  g.shell.setPartTopoMatInfo(GUIGroupMaterial, 4, KMDataElem_Face, kvMsh::MeshTopoShell, 8);
  g.shell.set_shell_properties(0, {0.25}, 1);
  g.target.set_internal_name("Target");
  g.target.set_group_type(GUIGroupContactTarget);
  g.master.set_internal_name("Master");
  g.master.set_group_type(GUIGroupContactMaster);
  g.surface.set_internal_name("Pressure");
  g.surface.set_group_type(GUIGroupBoundary);
  g.surface.is_surface = true;
  g.body.set_internal_name("Gravity");
  g.body.set_group_type(GUIGroupBodyCondition);
  int face = 0;
  for (const DriverTest::FixtureElement& x : all) {
    if (x.dim == 1) g.edges.add_id(x.id);
    if (x.dim == 2) {
      g.faces.add_id(x.id);
      g.shell.add_id(x.id);
      (face++ % 2 ? g.target : g.master).add_id(x.id);
      g.surface.add_id(x.id);
    }
    if (x.dim == 3) {
      g.solid.add_id(x.id);
      g.body.add_id(x.id);
    }
  }
  // The faces stand on the first volumes that have as many faces.
  std::vector<const KMDataMeshElem*> volumes;
  for (const DriverTest::FixtureElement& x : all)
    if (x.dim == 3) volumes.push_back(mesh.look_for_element(x.id));
  unsigned short side = 1;
  for (const DriverTest::FixtureElement& x : all)
    if (x.dim == 2 && !volumes.empty()) {
      const KMDataMeshElem* f = mesh.look_for_element(x.id);
      f->set_paired_volume(std::uint64_t(volumes[side % volumes.size()]->get_id()));
      f->set_paired_face(side);
      side = side % 4 + 1;
    }
  return all;
}

void writeUnv(KMESHDataMesh& mesh, const std::string& file, Groups* g) {
  TransferUNVKMDataWriteMesh w;
  w.set_file_name(file);
  w.set_mesh(&mesh);
  if (g) {
    w.add_mesh_bc_group(&g->nodes);
    w.add_mesh_bc_group(&g->faces);
    w.add_mesh_bc_group(&g->edges);
    g->solid.set_group_type(GUIGroupMaterial);
    w.add_mesh_mat_group(&g->solid);
  }
  w.Execute(false);
}

void writeMsh(KMESHDataMesh& mesh, const std::string& file, Groups* g, bool aster) {
  DriverGmshDataWriteMesh w;
  w.asterNaming = aster;
  w.set_file_name(file);
  w.set_mesh(&mesh);
  if (g) {
    w.add_mesh_bc_group(&g->faces);
    w.add_mesh_bc_group(&g->edges);
    w.add_mesh_bc_group(&g->nodes);
    w.add_mesh_mat_group(&g->solid);
    w.add_mesh_contact_group(&g->target);
  }
  w.Execute(false);
}

void writeInp(KMESHDataMesh& mesh, const std::string& file, Groups* g) {
  DriverAbaqusKMDataWriteMesh w;
  w.set_file_name(file);
  w.set_mesh(&mesh);
  if (g) {
    g->solid.set_group_type(GUIGroupMaterial);
    w.add_mesh_mat_group(&g->solid);
    w.add_mesh_mat_group(&g->shell);
    w.add_mesh_contact_group(&g->target);
    w.add_mesh_contact_group(&g->master);
    w.add_mesh_bc_group(&g->nodes);
    w.add_mesh_bc_group(&g->surface);
    w.add_mesh_bc_group(&g->edges);
    w.add_mesh_bodyc_group(&g->body);
  }
  w.Execute(false);
}

void writeVtu(KMESHDataMesh& mesh, const std::string& file, bool compress, unsigned pieces = 1) {
  DriverVTKUnstructuredGrid_Write w;
  w.set_file_name(file);
  w.set_mesh(&mesh);
  w.number_of_pieces = pieces;
  w.Execute(compress);
}

// The read mesh and groups as text: nodes by id with exact (hexadecimal) coordinates, then
// every element with its kind, node ids and numbers, then the groups.
void dump(KMESHDataMesh& mesh, const TransferUNVKMDataReadMesh* reader, const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return;
  std::map<long, const KMDataMeshNode*> nodes;
  for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    nodes[n->get_id()] = n;
  }
  for (const auto& [id, n] : nodes) std::fprintf(f, "n %ld %a %a %a\n", id, n->X(), n->Y(), n->Z());
  for (KMDataElemIteratorPtr it = mesh.get_element_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    std::fprintf(f, "e %ld %d %d %d %d:", e->get_id(), int(e->get_element_type()), int(e->GetEntityType()),
                 e->get_processor_id(), int(e->isPrimary()));
    for (int k = 0; k < e->get_number_of_nodes(); ++k) std::fprintf(f, " %ld", e->get_mesh_node(k)->get_id());
    std::fputc('\n', f);
  }
  if (reader && reader->root_group)
    for (const KMDataMeshElemGroup* g : reader->root_group->get_subgroups()) {
      auto* key = const_cast<KMDataMeshElemGroup*>(g);
      const auto name = reader->group_names.find(key);
      const auto number = reader->group_numbers.find(key);
      std::fprintf(f, "g %s %d %d:", name == reader->group_names.end() ? "?" : name->second.c_str(),
                   number == reader->group_numbers.end() ? -1 : int(number->second), int(g->get_type()));
      std::vector<long> ids;  // the members are held by address
      for (const KMDataMeshElem* e : g->get_elements()) ids.push_back(e ? e->get_id() : 0L);
      std::sort(ids.begin(), ids.end());
      for (long m : ids) std::fprintf(f, " %ld", m);
      std::fputc('\n', f);
    }
  if (reader) std::fprintf(f, "name %s\n", reader->get_mesh_name().c_str());
  std::fclose(f);
}

void readUnv(const std::string& file, const std::string& text) {
  KMESHDataMesh mesh(9, true);
  TransferUNVKMDataReadMesh r;
  r.set_file_name(file);
  r.set_mesh(&mesh);
  const TransferFemMesh::Status status = r.Execute(false);
  dump(mesh, &r, text);
  if (std::FILE* f = std::fopen(text.c_str(), "a")) {
    std::fprintf(f, "status %d\n", int(status));
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mesh-formats-files <folder> [n [abaqus|msh|unv|vtu|unv-read|vtu-read]]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const int n = argc > 2 ? std::atoi(argv[2]) : 20;
  ::mkdir(dir.c_str(), 0755);
  if (argc > 3) {
    const std::string op = argv[3];
    if (op == "unv-read" || op == "vtu-read") {
      KMESHDataMesh back(2, true);
      const auto t = std::chrono::steady_clock::now();
      bool ok = false;
      if (op == "unv-read") {
        TransferUNVKMDataReadMesh r;
        r.set_file_name(dir + "/cube.unv");
        r.set_mesh(&back);
        ok = r.Execute(false) == TRANSFER_OK;
      } else {
        DriverVTKUnstructuredGrid_Read r;
        r.set_file_name(dir + "/cube.vtu");
        r.set_mesh(&back);
        ok = r.Execute(false) == TRANSFER_OK;
      }
      std::printf("%s %.3f s\n", op.c_str(), std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
      std::fflush(stdout);
      std::_Exit(ok ? 0 : 1);  // the mesh's destruction is no part of the step
    }
    KMESHDataMesh mesh(1, true);
    cube(mesh, n, false);
    const auto t = std::chrono::steady_clock::now();
    if (op == "abaqus") writeInp(mesh, dir + "/cube.inp", nullptr);
    else if (op == "msh") writeMsh(mesh, dir + "/cube.msh", nullptr, false);
    else if (op == "unv") writeUnv(mesh, dir + "/cube.unv", nullptr);
    else if (op == "vtu") writeVtu(mesh, dir + "/cube.vtu", true);
    else return 2;
    std::printf("%s %.3f s\n", op.c_str(), std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
    std::fflush(stdout);
    std::_Exit(0);
  }
  for (const bool wavy : {false, true}) {
    KMESHDataMesh mesh(1, true);
    cube(mesh, n, wavy);
    const std::string base = dir + (wavy ? "/wavy" : "/cube");
    writeUnv(mesh, base + ".unv", nullptr);
    writeMsh(mesh, base + ".msh", nullptr, false);
    writeInp(mesh, base + ".inp", nullptr);
    writeVtu(mesh, base + ".vtu", true);
    writeVtu(mesh, base + "-ascii.vtu", false);
    readUnv(base + ".unv", base + ".unv.txt");
  }
  {
    KMESHDataMesh mesh(1, true);
    Groups g(mesh);
    kinds(mesh, g);
    const std::string base = dir + "/kinds";
    writeUnv(mesh, base + ".unv", &g);
    {
      TransferUNVKMDataWriteMesh w;
      w.set_file_name(base + ".unv.gz");
      w.set_mesh(&mesh);
      w.set_mesh_name("kinds");
      w.Execute(true);
    }
    writeMsh(mesh, base + ".msh", &g, false);
    writeMsh(mesh, base + "-aster.msh", &g, true);
    writeInp(mesh, base + ".inp", &g);
    writeVtu(mesh, base + ".vtu", true);
    writeVtu(mesh, base + "-ascii.vtu", false);
    ::mkdir((dir + "/pieces").c_str(), 0755);
    writeVtu(mesh, dir + "/pieces/kinds.pvtu", true, 3);
    readUnv(base + ".unv", base + ".unv.txt");
  }
  return 0;
}
