// Memory of the mesh data structure against gmsh's model on one mesh of about a million
// linear tetrahedra: bytes per node (object, tables, inverse list) and per tetrahedron
// (object, identifier-table entry, its four inverse links), as the C allocator counts them.
// The mesh is built twice, each time in a process of its own (the element pool keeps what it
// once took): one element at a time as an editor adds them, and in bulk as a file reader
// builds it (room made from the counts, the inverse lists filled at the end); the goal is
// checked on the bulk build. gmsh is measured through its Python API in a child process, on
// the same mesh.
//
// Usage: meshvault-memory [cubes per side, default 55]

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "../support/PeerScript.h"


namespace {

std::size_t inUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct Result {
  long nodes = 0, tets = 0;
  double nodeBytes = 0, tetBytes = 0;
};

Result ours(int n, bool bulk) {
  Result r;
  const int p = n + 1;
  const std::size_t base = inUse();
  auto* mesh = new KMDataMeshHub();
  std::unique_ptr<KMDataMeshHub::BulkBuild> scope;
  if (bulk) {
    mesh->reserve((long long)p * p * p, 0, 0, 0);
    scope = std::make_unique<KMDataMeshHub::BulkBuild>(*mesh);
  }
  std::vector<const KMDataMeshNode*> nodes;
  nodes.reserve(std::size_t(p) * p * p);
  for (int k = 0; k < p; ++k)
    for (int j = 0; j < p; ++j)
      for (int i = 0; i < p; ++i) nodes.push_back(mesh->add_node(i, j, k));
  const std::size_t afterNodes = inUse();
  // The room for the elements counts with the elements.
  if (bulk) mesh->reserve(0, 0, 0, 6LL * n * n * n);
  auto node = [&](int i, int j, int k) { return nodes[std::size_t(i + j * p + k * p * p)]; };
  const std::array<std::array<int, 4>, 6> tets = {
      {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}}};
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const KMDataMeshNode* c[8] = {node(i, j, k),
                                      node(i + 1, j, k),
                                      node(i + 1, j + 1, k),
                                      node(i, j + 1, k),
                                      node(i, j, k + 1),
                                      node(i + 1, j, k + 1),
                                      node(i + 1, j + 1, k + 1),
                                      node(i, j + 1, k + 1)};
        for (const auto& t : tets) mesh->add_volume(c[t[0]], c[t[1]], c[t[2]], c[t[3]]);
      }
  if (scope) scope->finish();
  const std::size_t afterTets = inUse();
  r.nodes = mesh->get_number_of_nodes();
  r.tets = mesh->get_volumes_count();
  // The caller's vector of node pointers is not the mesh's.
  r.nodeBytes = double(afterNodes - base - nodes.capacity() * sizeof(void*)) / double(r.nodes);
  r.tetBytes = double(afterTets - afterNodes) / double(r.tets);
  delete mesh;
  return r;
}

// ours(n, bulk) in a child process of its own, so that neither build reuses the other's
// memory.
bool oursApart(int n, bool bulk, Result& r) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(fds[0]);
    const Result got = ours(n, bulk);
    const bool sent = ::write(fds[1], &got, sizeof got) == ssize_t(sizeof got);
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  const bool got = ::read(fds[0], &r, sizeof r) == ssize_t(sizeof r);
  ::close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool gmsh(int n, Result& r) {
  std::string printed;
  if (!bench::runPeer({KORVAN_PYTHON3, GMSH_MEMORY_SCRIPT, std::to_string(n)}, "meshvault_bench", printed))
    return false;
  std::istringstream in(printed);
  in >> r.nodes >> r.tets >> r.nodeBytes >> r.tetBytes;
  return bool(in);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 55;
  Result one, a;
  if (!oursApart(n, false, one) || !oursApart(n, true, a)) {
    std::printf("MeshVault: could not be measured\n");
    return 1;
  }
  std::printf(
      "MeshVault, one by one: %ld nodes, %ld tetrahedra: %.1f bytes per node, %.1f bytes per "
      "tetrahedron\n",
      one.nodes, one.tets, one.nodeBytes, one.tetBytes);
  std::printf(
      "MeshVault, in bulk:    %ld nodes, %ld tetrahedra: %.1f bytes per node, %.1f bytes per "
      "tetrahedron\n",
      a.nodes, a.tets, a.nodeBytes, a.tetBytes);
  Result g;
  if (!gmsh(n, g)) {
    std::printf("gmsh: could not be measured\n");
    return 1;
  }
  std::printf(
      "gmsh:      %ld nodes, %ld tetrahedra: %.1f bytes per node, %.1f bytes per tetrahedron\n",
      g.nodes, g.tets, g.nodeBytes, g.tetBytes);
  const long nodes = long(n + 1) * (n + 1) * (n + 1), tets = 6L * n * n * n;
  for (const Result* r : {&one, &a, &g})
    if (r->nodes != nodes || r->tets != tets) {
      std::printf("not the mesh of %ld nodes and %ld tetrahedra on every side: no ratio\n", nodes, tets);
      return 1;
    }
  std::printf(
      "ratio MeshVault in bulk/gmsh: %.2f per node, %.2f per tetrahedron (goal, checked on the "
      "bulk build a file reader makes: at most 110 bytes a node and 100 a tetrahedron)\n",
      a.nodeBytes / g.nodeBytes, a.tetBytes / g.tetBytes);
  return a.nodeBytes <= 110 && a.tetBytes <= 100 ? 0 : 2;
}
