#pragma once

// What the solver-mesh writer tests share: a box meshed by gmsh (tetrahedra, hexahedra or
// prisms, linear or quadratic) with its six sides as boundary faces that know their owner
// volume and side, and a checker of written cells against a format's documented layout.

#include "KMDataNodeOrder.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class KMESHDataMesh;
class KMESHDataGroup;

namespace SolverMeshTest {

typedef std::array<double, 3> P;

/// A box [0, 2] x [0, 1] x [0, 1] meshed by gmsh: `kind` "tet", "hex" or "prism", `order` 1 or 2
/// (quadratic elements without face or centre nodes; with `complete`, the quadratic hexahedra
/// keep their 27 nodes, the boundary faces still 8). Node ids are 3 * gmsh tag + 4 and
/// element ids 5 * k + 2 when `gaps`, else dense from 1. Volumes are primary; the boundary
/// faces are elements of their own (not primary) with their owner volume and side (the owner's
/// side order), sides numbered 1 (x = 0), 2 (x = 2), 3 (y = 0), 4 (y = 1), 5 (z = 0), 6 (z = 1).
struct Box {
  std::unique_ptr<KMESHDataMesh> mesh;
  std::map<int, std::vector<int>> sideFaces;  ///< side -> face element ids
  std::map<int, std::vector<int>> sideNodes;  ///< side -> node ids
  double volume = 2.0;
  std::string file;   ///< gmsh's mesh as text: "n tag x y z" and "e dim gmsh-type node tags"
  std::string error;  ///< why the box could not be made
};
Box makeBox(const std::string& kind, int order, bool gaps = false, const std::string& dir = "box", bool complete = false);

/// A case of the tests of meshes handed without parts: a box of one kind and order, or its side
/// faces alone (its volumes removed).
struct PlainBox {
  std::string kind;
  int order;
  bool surface;
  std::string name() const;  ///< "plain-tet1", "plain-hex1-surface"
};
/// The cases most writers take: linear and quadratic tetrahedra, quadratic hexahedra, prisms and
/// a hexahedral box's surface.
const std::vector<PlainBox>& plainBoxes();
/// The box of a case, its volumes removed for a surface case (box.error says why none was made).
Box makePlainBox(const PlainBox& c, bool gaps, const std::string& dir);

/// A part (group 1, material group of material `material`, named "Half") of the mesh's volumes of
/// odd id; `outside` becomes the count of the volumes it leaves out.
std::unique_ptr<KMESHDataGroup> halfOfTheVolumes(KMESHDataMesh& mesh, int material, int& outside);
/// A part (group `id`, material group of material `material`, named "All") of every volume of
/// the mesh.
std::unique_ptr<KMESHDataGroup> allOfTheVolumes(KMESHDataMesh& mesh, int id, int material);
/// A writer's messages, one per line.
std::string joined(const std::list<std::string>& messages);

/// What an export gave: its status and the writer's messages.
struct Written {
  int status = -1;
  std::list<std::string> messages;
};
/// A mesh written part by part with `part` (halfOfTheVolumes, `outside` volumes left out), then
/// with every volume added to it: the volumes of no part are counted in a warning and not
/// written, and with all of them in the part the export is done without one. `write` exports the
/// mesh with the part; `writtenVolumes` counts the volume cards of what it wrote.
void expectVolumesOfNoPartNamed(KMESHDataMesh& mesh, KMESHDataGroup& part, int outside,
                                const std::function<Written()>& write,
                                const std::function<std::size_t()>& writtenVolumes);
/// A mesh written with one solid part of `material` that holds no element: the warning counts
/// every volume of the mesh as belonging to no part.
void expectVolumesBesideAnEmptyPartNamed(KMESHDataMesh& mesh, int material,
                                         const std::function<Written(KMESHDataGroup& part)>& write);

/// The box's side groups as boundary-condition groups with ids 1 to 6 (faces, surface flag set)
/// named "Side_<k>"; the groups belong to the caller.
std::vector<std::unique_ptr<KMESHDataGroup>> sideGroups(Box& box, int firstId = 1);

/// Adds the tetrahedron of the corners (0, 0, 0), (1, 0, 0), (0, 1, 0) and (0, 0, 1) as nodes
/// `firstNode` to `firstNode` + 3 and the primary volume `id`, forward.
void addUnitTetrahedron(KMESHDataMesh& mesh, int firstNode = 1, int id = 1);
/// The unit tetrahedron and two particles (balls 2 and 3) standing on nodes 10 and 11 apart from it.
void addTetrahedronAndTwoParticles(KMESHDataMesh& mesh);

/// Sets the owner pair of every face of the mesh that lies on a side of a volume (26.109's
/// rule: the first owner in storage order, the lowest side).
void pairFaces(KMESHDataMesh& mesh);

/// A documented layout: the number of corners, whether the corners are right-handed ("rh") or
/// VTK's ("vtk", whose wedge is mirrored), and the mid-node of each later position as the two
/// corners (1-based) it halves.
struct Layout {
  int corners;
  std::string handed = "rh";
  std::vector<std::pair<int, int>> mids;
  bool solid = true;  ///< false for faces and lines: no volume to check
  /// After the mid-nodes: nodes at the centre of these corners (1-based; a face's or all).
  std::vector<std::vector<int>> centres = {};
};

/// The signed volume of the corners (first `corners` points) of a linear cell of 4 (tet),
/// 5 (pyramid), 6 (prism) or 8 (hex) corners in the given handedness.
double cornerVolume(const std::vector<P>& pts, int corners, const std::string& handed);

/// Problems of one written cell (empty: positive volume and every mid-node at its place).
std::string checkCell(const std::vector<P>& pts, const Layout& layout);

/// A cell as meshio read it: its type, its tag (SU2 markers from 1 in marker order, Nastran
/// property ids; -1 without) and the coordinates of its nodes in the file's order.
struct PeerCell {
  std::string type;
  int tag = -1;
  std::vector<P> points;
};
/// meshio's cells of a file; `ok` false (and the message in `error`) when meshio fails.
std::vector<PeerCell> meshioCells(const std::string& file, const std::string& format, bool& ok, std::string& error);

/// An order-free key of a cell's corners (the first `corners` points).
std::string cornerKey(const std::vector<P>& pts, int corners);
/// The keys of the data mesh's elements of one kind (volumes, faces or edges) by their corners.
std::multiset<std::string> meshCornerKeys(const KMESHDataMesh& mesh, int dim, bool primaryOnly);

/// The points of the node ids from position `from` on: from the nodes a file lists, or from the
/// data mesh (NaN for an id that has no node).
std::vector<P> pointsOf(const std::map<long, P>& nodes, const std::vector<long>& ids, std::size_t from = 0);
std::vector<P> meshPoints(const KMESHDataMesh& mesh, const std::vector<long>& ids, std::size_t from = 0);
/// True when the face whose first three corners are a, b, c turns its normal out of the box side
/// `side` of `sideGroups` (sides 1, 3 and 5 lie at 0 in x, y and z, the others at the far end).
bool pointsOutOfBoxSide(const P& a, const P& b, const P& c, int side);

/// Runs a Python script (text) with Debian's Python, arguments after it; its standard output.
std::string python(const std::string& script, const std::vector<std::string>& args, bool& ok, int timeout = 120);

/// Lines of a text.
std::vector<std::string> lines(const std::string& text);
/// Whitespace- or comma-separated tokens of a line.
std::vector<std::string> tokens(const std::string& line, bool commas = true);

/// A plate of two unit quadrangle shells (nodes 1 to 6, faces 1 and 2) in z = 0, the second
/// turned the other way where `turned`, and the load group 4 "Press_1" on both.
inline void twoShellPlate(KMESHDataMesh& mesh, KMESHDataGroup& press, bool turned) {
  const double xy[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  for (int i = 0; i < 6; ++i) mesh.add_node_and_id(xy[i][0], xy[i][1], 0, i + 1);
  mesh.add_face_and_id(1, 2, 5, 4, 1);
  if (turned)
    mesh.add_face_and_id(2, 5, 6, 3, 2);
  else
    mesh.add_face_and_id(2, 3, 6, 5, 2);
  for (int id : {1, 2}) press.add_id(id);
  press.set_group_type(GUIGroupBoundary2);
  press.set_internal_name("Press_1");
}

}  // namespace SolverMeshTest
