#pragma once

// What the format-driver tests share: a data mesh with one element of every kind, forward and
// affinely distorted so that a wrong node order shows in volumes and mid-node positions; a
// scratch folder; the peer programs (Python with gmsh, meshio and VTK, and others) run by
// argument vector with a time-out.

#include "KMDataNodeOrder.h"
#include "TransferFemMesh.h"
#include "TransferKMDataMesh.h"

#include <functional>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class KMESHDataMesh;
class KMDataMeshElem;

namespace DriverTest {

struct FixtureElement {
  int id;
  std::string kind;
  int dim;       // 1 edge, 2 face, 3 volume
  int nodes;
  double measure;  // exact length, area or volume
  KMDataNodeOrder::Shape shape;  // NoShape for polygons and polyhedra
};

/// Adds one element of every kind the data mesh holds (lines, triangles, quadrangles and their
/// quadratic forms, a pentagon, the linear and quadratic solids, the 27-node hexahedron and a
/// polyhedron), each on nodes of its own. Node and element ids run densely from 1.
std::vector<FixtureElement> buildAllKinds(KMESHDataMesh& mesh, bool polygons = true);

/// The number of nodes of `a` that `b` holds under the same id at the very same coordinates.
int sameNodes(const KMESHDataMesh& a, const KMESHDataMesh& b);
/// Writes each case's text to `file` and reads it with `read` into a mesh that holds one node
/// (id 77): the read must fail and leave that node as the only one. The cases that did not.
std::string refusedAll(const std::vector<std::pair<std::string, std::string>>& cases, const std::string& file,
                       const std::function<TransferStatus(KMESHDataMesh&)>& read);

/// The largest distance of a medium node from the point the data mesh's layout puts it at
/// (an edge's midpoint, a face's or the volume's centre).
double mediumNodeDeviation(const KMDataMeshElem* e);
/// The signed size of a volume (positive when forward), area of a face, length of an edge.
double measureOf(const KMDataMeshElem* e);

/// What the writer's export throws, its message; empty where it ends without throwing.
template <class Writer>
std::string thrownBy(Writer& writer) {
  try {
    writer.Execute(false);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return std::string();
}

/// A path in the test program's scratch folder (under a folder made for the tests of `group`).
std::string scratch(const std::string& group, const std::string& name);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

struct Run {
  bool ok = false;  // finished with exit code 0
  std::string out;
  std::string err;
};
/// Runs a program by argument vector (argv[0] a full path) with a time-out.
Run run(const std::vector<std::string>& argv, int timeoutSeconds = 120, const std::string& workDir = "");
/// Runs the peer script with Debian's Python: mode and arguments.
Run peer(const std::vector<std::string>& args, int timeoutSeconds = 120);

/// One element as a peer read it: its kind name, dimension, node count, measure, and the
/// smallest and largest Jacobian (gmsh) or the largest medium-node deviation (VTK).
struct PeerElement {
  std::string name;
  int dim = 0;
  int nodes = 0;
  double measure = 0;
  double low = 0;
  double high = 0;
};
std::vector<PeerElement> parsePeerElements(const std::string& out);
/// The points that meshio printed (in file order, for nodes numbered 1, 2, 3 ...) that equal
/// the mesh's node of that number bit for bit.
int exactMeshioPoints(const std::string& out, const KMESHDataMesh& mesh);

/// Checks the nodes a peer printed (gmsh by number; VTK the k-th point of the file as node k):
/// `count` nodes (gmsh keeps only the nodes of the elements it read), each a node of the mesh
/// at its very coordinates, none twice. `anyOrder`: the peer's numbers say nothing (VTK's
/// parallel reader joins the pieces' points piece by piece); each point must be at a node.
/// The mismatches as text (empty: all good).
std::string comparePeerNodes(const std::string& out, const KMESHDataMesh& mesh, long count, bool anyOrder = false);
/// The number of nodes the elements hold (the fixture gives every element nodes of its own).
long nodesOf(const std::vector<FixtureElement>& elements);

/// Checks that the peer saw each expected element (matched by dimension and node count) once,
/// with a positive measure equal to the exact one and, for gmsh, a constant positive Jacobian;
/// for VTK, every medium node at its place. Returns the mismatches as text (empty: all good).
std::string comparePeer(const std::vector<FixtureElement>& expected, const std::vector<PeerElement>& got,
                        bool jacobians);

/// Reads a file with a mesh reader into a mesh that holds one node (id 77): "read" (also with a
/// warning), "refused" when the reader failed with a message and left the node alone, or what
/// went wrong.
std::string readOutcome(TransferKMDataMesh& reader, const std::string& file);
/// The same with what was read: "read", the status and the numbers of nodes, edges, faces and
/// volumes (damaged copies cut short must give this of the whole file or be refused); an
/// element naming a node the mesh does not hold, and a mesh emptied without a word, are faults.
/// `more`, when given, is called after a read that succeeded, with the mesh still there, and adds
/// what it gives (the groups a reader made).
std::string readSummary(TransferKMDataMesh& reader, const std::string& file, bool binary = false,
                        const std::function<std::string()>& more = {});

/// Reads a file with a mesh reader into the mesh: empty when it was read, else the reader's
/// message.
std::string readInto(TransferKMDataMesh& reader, const std::string& file, KMESHDataMesh* mesh);

/// A reader of mesh files of this subsystem, made afresh for each read.
struct FileReader {
  std::string name;  ///< the format ("unv", "dat", "stl", "vtu", "cgns")
  std::function<std::unique_ptr<TransferKMDataMesh>()> make;
};
/// Every reader: UNV, DAT, STL, VTU and CGNS (its first base).
const std::vector<FileReader>& fileReaders();

}  // namespace DriverTest
