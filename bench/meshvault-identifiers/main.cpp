// Nodes of a file with two numbering ranges, the high one first (a part numbered from
// 10 000 001 on, then one numbered from 1 on), added one by one under their identifiers as the
// mesh readers add them: the seconds our storage takes against gmsh's model taking the same
// nodes through its Python API, in a child process. The identifier table keeps the high range
// in its hash table and the low one in its array; the array growing one slot per identifier
// must not walk the hash table each time. Goal: no slower than gmsh (ratio at most 1).
//
// Usage: meshvault-identifiers [nodes per range, default 200000]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "../support/PeerScript.h"

namespace {

double ours(int n) {
  KMDataMeshHub mesh;
  const auto start = std::chrono::steady_clock::now();
  for (int first : {10000001, 1})
    for (int k = 0; k < n; ++k)
      if (!mesh.add_node_and_id(0, 0, 0, first + k)) return -1;
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return mesh.get_number_of_nodes() == 2 * n ? s : -1;
}

double gmshSeconds(int n) {
  std::string printed;
  if (!bench::runPeer({KORVAN_PYTHON3, GMSH_TAGS_SCRIPT, std::to_string(n)}, "meshvault-identifiers", printed))
    return -1;
  double s = -1;
  std::istringstream in(printed);
  return in >> s ? s : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 200000;
  if (n < 1) return 2;
  const double a = ours(n);
  const double b = gmshSeconds(n);
  std::printf("%d + %d nodes: ours %.3f s, gmsh %.3f s", n, n, a, b);
  if (a < 0 || b <= 0) {
    std::printf("\nFAILED: a run did not complete\n");
    return 1;
  }
  std::printf(", ratio %.3f (goal at most 1)\n", a / b);
  return a <= b ? 0 : 1;
}
