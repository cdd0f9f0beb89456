/*
 * Answers geometric and topological questions about one mesh volume: its faces and their normals,
 * its size, edges and neighbours, and whether a point lies outside. set_cell must come first; it
 * copies the node list and settles the orientation. The node count selects a static face table,
 * while polyhedra supply their own face lists. Face queries go through set_face_index, which fills
 * a cache of the current face's nodes that the other methods read. Const methods overwrite this
 * cache too, so returned node pointers last only until another face is selected, and threads must
 * not share one object without locking.
 */
#include "KMDataCellUtility.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataVolumePolyByNodes.h"

namespace {

typedef KMDataCellUtility::FaceTable FaceTable;
typedef std::vector<std::vector<int>> Rows;

// Builds the forward and reversed rows (closing entry and filler included) of one kind from
// its forward face rows. A reversed row keeps the first entry, lists the other boundary
// entries backwards and keeps a face centre (`centre` true: the last entry) last.
FaceTable makeTable(const Rows& rows, int width, bool centre = false) {
  // Rows are padded to `width` with their first entry, and the width has to exceed the longest row
  // by at least one, so that entry n closes the loop. With width 4, {0, 1, 2} gives 0 1 2 0
  // forward and 0 2 1 0 reversed.
  FaceTable t;
  t.nbFaces = int(rows.size());
  t.width = width;
  for (const std::vector<int>& r : rows) {
    const int n = int(r.size());
    t.counts.push_back(n);
    std::vector<int> rev(r);
    const int boundary = centre ? n - 1 : n;
    // Starting at the second entry keeps corners on even places and middle nodes on odd ones: {0,
    // 4, 1, 5, 2, 6} turns into {0, 6, 2, 5, 1, 4}. The walks in steps of two over quadratic faces
    // depend on this.
    std::reverse(rev.begin() + 1, rev.begin() + boundary);
    for (int k = 0; k < width; ++k) {
      t.forward.push_back(k < n ? r[std::size_t(k)] : r[0]);
      t.reversed.push_back(k < n ? rev[std::size_t(k)] : rev[0]);
    }
  }
  return t;
}

// Neighbouring rows run their shared edge in opposite directions: face 0 goes 0 to 1, face 1 goes
// 1 to 0. Turning a single row would make its normal point to the other side than the rest.
const FaceTable& tetTable() {
  static const FaceTable t = makeTable({{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {0, 2, 3}}, 4);
  return t;
}
const FaceTable& pyramidTable() {
  static const FaceTable t =
      makeTable({{0, 1, 2, 3}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}}, 5);
  return t;
}
const FaceTable& pentaTable() {
  static const FaceTable t =
      makeTable({{0, 1, 2}, {3, 5, 4}, {0, 3, 4, 1}, {1, 4, 5, 2}, {0, 2, 5, 3}}, 5);
  return t;
}
const FaceTable& hexTable() {
  static const FaceTable t = makeTable(
      {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {3, 2, 6, 7}, {0, 3, 7, 4}}, 5);
  return t;
}
const FaceTable& hexPrismTable() {
  static const FaceTable t = makeTable({{0, 1, 2, 3, 4, 5},
                                        {6, 11, 10, 9, 8, 7},
                                        {0, 6, 7, 1},
                                        {1, 7, 8, 2},
                                        {2, 8, 9, 3},
                                        {3, 9, 10, 4},
                                        {4, 10, 11, 5},
                                        {5, 11, 6, 0}},
                                       7);
  return t;
}
const FaceTable& quadTetTable() {
  static const FaceTable t = makeTable(
      {{0, 4, 1, 5, 2, 6}, {0, 7, 3, 8, 1, 4}, {1, 8, 3, 9, 2, 5}, {0, 6, 2, 9, 3, 7}}, 7);
  return t;
}
const FaceTable& quadPyramidTable() {
  static const FaceTable t = makeTable({{0, 5, 1, 6, 2, 7, 3, 8},
                                        {0, 9, 4, 10, 1, 5},
                                        {1, 10, 4, 11, 2, 6},
                                        {2, 11, 4, 12, 3, 7},
                                        {3, 12, 4, 9, 0, 8}},
                                       9);
  return t;
}
const FaceTable& quadPentaTable() {
  static const FaceTable t = makeTable({{0, 6, 1, 7, 2, 8},
                                        {3, 11, 5, 10, 4, 9},
                                        {0, 12, 3, 9, 4, 13, 1, 6},
                                        {1, 13, 4, 10, 5, 14, 2, 7},
                                        {0, 8, 2, 14, 5, 11, 3, 12}},
                                       9);
  return t;
}
const Rows kQuadHexRows = {{0, 8, 1, 9, 2, 10, 3, 11},   {4, 15, 7, 14, 6, 13, 5, 12},
                           {0, 16, 4, 12, 5, 17, 1, 8},  {1, 17, 5, 13, 6, 18, 2, 9},
                           {3, 10, 2, 18, 6, 14, 7, 19}, {0, 11, 3, 19, 7, 15, 4, 16}};
const FaceTable& quadHexTable() {
  static const FaceTable t = makeTable(kQuadHexRows, 9);
  return t;
}
const FaceTable& quadHex27Table() {
  // The centres are listed in face order. get_face_mid_node_index holds the same six numbers, so
  // the two must stay in step.
  static const FaceTable t = [] {
    Rows rows = kQuadHexRows;
    const int centres[6] = {20, 25, 21, 22, 23, 24};
    for (std::size_t f = 0; f < rows.size(); ++f) rows[f].push_back(centres[f]);
    return makeTable(rows, 10, true);
  }();
  return t;
}

// Polyhedra and unknown kinds have no table and give null. The quadratic hexahedron gets 8-entry
// rows here, even with 27 nodes; selectTables picks the 9-entry rows before it comes to this
// switch.
const FaceTable* tableOf(KMDataCellUtility::VolumeType type) {
  switch (type) {
    case KMDataCellUtility::TETRAHEDRON:
      return &tetTable();
    case KMDataCellUtility::PYRAMID:
      return &pyramidTable();
    case KMDataCellUtility::PENTAHEDRON:
      return &pentaTable();
    case KMDataCellUtility::HEXAHEDRON:
      return &hexTable();
    case KMDataCellUtility::HEXAGONAL_PRISM:
      return &hexPrismTable();
    case KMDataCellUtility::QUADRATIC_TETRAHEDRON:
      return &quadTetTable();
    case KMDataCellUtility::QUADRATIC_PYRAMID:
      return &quadPyramidTable();
    case KMDataCellUtility::QUADRATIC_PENTAHEDRON:
      return &quadPentaTable();
    case KMDataCellUtility::QUADRATIC_HEXAHEDRON:
      return &quadHexTable();
    default:
      return nullptr;
  }
}

// Tetrahedral decompositions (a, b, c, d) of the non-polyhedral kinds.
typedef std::vector<std::array<int, 4>> Tets;

// The order inside a tuple carries the sign: exchanging two entries makes that piece count against
// the others. Quadratic kinds use their middle nodes as vertices, so the volume follows bent edges
// with flat pieces. A kind without a list gets a volume of 0.
const Tets& decomposition(KMDataCellUtility::VolumeType type) {
  static const Tets none;
  static const Tets tet = {{0, 1, 2, 3}};
  static const Tets pyramid = {{0, 1, 3, 4}, {1, 2, 3, 4}};
  static const Tets penta = {{0, 1, 2, 3}, {1, 5, 3, 4}, {1, 5, 2, 3}};
  // Four pieces cut off the corners 0, 5, 2 and 7 and leave the central one, {1, 4, 6, 3}. In a
  // unit cube that is 4 x 1/6 + 1/3 = 1.
  static const Tets hex = {{1, 4, 3, 0}, {4, 1, 6, 5}, {1, 3, 6, 2}, {4, 6, 3, 7}, {1, 4, 6, 3}};
  // The hexagon is fanned from node 0 into four triangles (0, p, p + 1), and the wedge over each
  // is split into three tetrahedra, twelve in all.
  static const Tets hexPrism = [] {
    Tets r;
    for (int p = 1; p <= 4; ++p) {
      const int q = p + 1;
      r.push_back({0, p, q, p + 6});
      r.push_back({0, p + 6, q + 6, 6});
      r.push_back({q, p + 6, q + 6, 0});
    }
    return r;
  }();
  // Four pieces at the corners, then four around the diagonal 4-9 of the octahedron that remains
  // between the middle nodes.
  static const Tets quadTet = {{0, 4, 6, 7}, {1, 5, 4, 8}, {2, 6, 5, 9}, {7, 8, 9, 3},
                               {4, 6, 7, 9}, {4, 5, 6, 9}, {4, 7, 8, 9}, {4, 5, 9, 8}};
  static const Tets quadPyramid = {{0, 5, 8, 9},   {1, 5, 10, 6},   {2, 6, 11, 7},  {3, 7, 12, 8},
                                   {4, 9, 11, 10}, {4, 9, 12, 11},  {10, 5, 9, 8},  {10, 8, 9, 12},
                                   {10, 8, 12, 7}, {10, 7, 12, 11}, {10, 7, 11, 6}, {10, 5, 8, 6},
                                   {10, 6, 8, 7}};
  static const Tets quadPenta = {{12, 0, 8, 6},   {12, 8, 7, 6},   {12, 8, 2, 7},   {12, 6, 7, 1},
                                 {12, 1, 7, 13},  {12, 7, 2, 13},  {12, 2, 14, 13}, {12, 3, 9, 11},
                                 {12, 11, 9, 10}, {12, 11, 10, 5}, {12, 9, 4, 10},  {12, 14, 5, 10},
                                 {12, 14, 10, 4}, {12, 14, 4, 13}};
  static const Tets quadHex = {
      {16, 0, 11, 8},  {16, 11, 9, 8},  {16, 8, 9, 1},    {16, 11, 3, 10}, {16, 11, 10, 9},
      {16, 10, 2, 9},  {16, 3, 19, 2},  {16, 2, 19, 18},  {16, 2, 18, 17}, {16, 2, 17, 1},
      {16, 4, 12, 15}, {16, 12, 5, 13}, {16, 12, 13, 15}, {16, 13, 6, 14}, {16, 13, 14, 15},
      {16, 14, 7, 15}, {16, 6, 5, 17},  {16, 18, 6, 17},  {16, 18, 7, 6},  {16, 18, 19, 7}};
  switch (type) {
    case KMDataCellUtility::TETRAHEDRON:
      return tet;
    case KMDataCellUtility::PYRAMID:
      return pyramid;
    case KMDataCellUtility::PENTAHEDRON:
      return penta;
    case KMDataCellUtility::HEXAHEDRON:
      return hex;
    case KMDataCellUtility::HEXAGONAL_PRISM:
      return hexPrism;
    case KMDataCellUtility::QUADRATIC_TETRAHEDRON:
      return quadTet;
    case KMDataCellUtility::QUADRATIC_PYRAMID:
      return quadPyramid;
    case KMDataCellUtility::QUADRATIC_PENTAHEDRON:
      return quadPenta;
    case KMDataCellUtility::QUADRATIC_HEXAHEDRON:
      return quadHex;
    default:
      return none;
  }
}

// The medium nodes linked to each corner of the quadratic kinds.
const std::vector<std::vector<int>>& quadraticLinks(KMDataCellUtility::VolumeType type) {
  // Row c holds the middle nodes of the edges that meet at corner c, so each middle node stands in
  // exactly two rows. get_all_current_edges finds the ends of an edge from that.
  static const std::vector<std::vector<int>> none;
  static const std::vector<std::vector<int>> tet = {{4, 6, 7}, {4, 5, 8}, {5, 6, 9}, {7, 8, 9}};
  static const std::vector<std::vector<int>> pyramid = {
      {5, 8, 9}, {5, 6, 10}, {6, 7, 11}, {7, 8, 12}, {9, 10, 11, 12}};
  static const std::vector<std::vector<int>> penta = {{6, 8, 12},  {6, 7, 13},  {7, 8, 14},
                                                      {9, 11, 12}, {9, 10, 13}, {10, 11, 14}};
  static const std::vector<std::vector<int>> hex = {{8, 11, 16},  {8, 9, 17},   {9, 10, 18},
                                                    {10, 11, 19}, {12, 15, 16}, {12, 13, 17},
                                                    {13, 14, 18}, {14, 15, 19}};
  switch (type) {
    case KMDataCellUtility::QUADRATIC_TETRAHEDRON:
      return tet;
    case KMDataCellUtility::QUADRATIC_PYRAMID:
      return pyramid;
    case KMDataCellUtility::QUADRATIC_PENTAHEDRON:
      return penta;
    case KMDataCellUtility::QUADRATIC_HEXAHEDRON:
      return hex;
    default:
      return none;
  }
}

KMDataCellUtility::VolumeType linearKindOf(KMDataCellUtility::VolumeType type) {
  switch (type) {
    case KMDataCellUtility::QUADRATIC_TETRAHEDRON:
      return KMDataCellUtility::TETRAHEDRON;
    case KMDataCellUtility::QUADRATIC_PYRAMID:
      return KMDataCellUtility::PYRAMID;
    case KMDataCellUtility::QUADRATIC_PENTAHEDRON:
      return KMDataCellUtility::PENTAHEDRON;
    case KMDataCellUtility::QUADRATIC_HEXAHEDRON:
      return KMDataCellUtility::HEXAHEDRON;
    default:
      return type;
  }
}

// Edges are told from the index difference, so lo must be less than hi. In a hexahedron 3 and 4
// differ by 1 but lie on different squares, hence the lo != 3 test, while 0-3 and 4-7 close their
// squares with a difference of 3.
bool linearCoupled(KMDataCellUtility::VolumeType type, int lo, int hi) {
  const int d = hi - lo;
  switch (type) {
    case KMDataCellUtility::TETRAHEDRON:
      return true;
    case KMDataCellUtility::PYRAMID:
      return hi == 4 || d == 1 || d == 3;
    case KMDataCellUtility::PENTAHEDRON:
      return d == 3 || (d == 2 && (lo == 0 || lo == 3)) || (d == 1 && lo != 2);
    case KMDataCellUtility::HEXAHEDRON:
      return d == 4 || (d == 3 && (lo == 0 || lo == 4)) || (d == 1 && lo != 3);
    case KMDataCellUtility::HEXAGONAL_PRISM:
      return d == 6 || (d == 1 && lo != 5) || (lo == 0 && hi == 5) || (lo == 6 && hi == 11);
    default:
      return false;
  }
}

struct P3 {
  double x, y, z;
};
P3 pos(const KMDataMeshNode* n) { return {n->X(), n->Y(), n->Z()}; }
P3 operator-(const P3& a, const P3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 crossP(const P3& a, const P3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dotP(const P3& a, const P3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double normP(const P3& a) { return std::sqrt(dotP(a, a)); }

}  // namespace

// ---------------------------------------------------------------------------------------------

KMDataCellUtility::KMDataCellUtility() = default;

KMDataCellUtility::KMDataCellUtility(const KMDataMeshElem* element, bool ignoreCentralNodes) {
  set_cell(element, ignoreCentralNodes);
}

// The external-normals switch is cleared with the cell, so set_external_face_normal has to be
// called again after each set_cell. myForward and myIgnoreCentral are not reset here; set_cell
// assigns them.
void KMDataCellUtility::unbind() {
  myElem = nullptr;
  myPoly = nullptr;
  myNbFaces = 0;
  myNbNodes = 0;
  myNodes.clear();
  myIndexBuffer.clear();
  myExternalNormals = false;
  myTable = nullptr;
  dropFace();
}

void KMDataCellUtility::dropFace() const {
  myCurFace = -1;
  myCurCount = 0;
  myCurRow = nullptr;
  myCurNodes.clear();
}

// Binds the volume and finds out whether its node order fits the forward rows. A null element, one
// that is no volume, or one whose first face cannot be selected leaves the object unbound and
// gives false.
bool KMDataCellUtility::set_cell(const KMDataMeshElem* element, bool ignoreCentralNodes) {
  myIgnoreCentral = ignoreCentralNodes;
  myForward = true;
  unbind();
  if (!element || element->get_element_type() != KMDataElem_Volume) return false;
  myElem = element;
  if (element->is_polyhedron()) myPoly = dynamic_cast<const KMDataVolumePolyByNodes*>(element);
  myNbFaces = element->get_number_of_faces();
  myNbNodes = element->get_number_of_nodes();
  myNodes.reserve(std::size_t(myNbNodes));
  KMDataNodeIteratorPtr it = element->get_nodes_iter();
  while (it && it->more()) myNodes.push_back(it->next());
  // The nodes actually delivered count from here on: this number picks the kind and bounds the row
  // indices.
  myNbNodes = int(myNodes.size());
  if (!set_face_index(0)) {
    unbind();
    return false;
  }
  if (!myPoly) {
    // If face 0 has no area the normal stays zero, which makes `side` 0 and leaves the decision to
    // the sign of the volume.
    double n[3] = {0.0, 0.0, 0.0};
    faceNormal(n);
    const int corners = element->get_corner_nodes_count();
    // Searches downwards for the highest corner joined to corner 0 by an edge, which lies off face
    // 0: 3 in a tetrahedron, 4 in a hexahedron. Middle nodes must be ignored, as two corners of a
    // quadratic cell are otherwise not coupled.
    int j = corners - 1;
    while (j > 0 && !is_coupled(0, j, true)) --j;
    double side = 0.0;
    if (j > 0) {
      const P3 d = pos(myNodes[std::size_t(j)]) - pos(myNodes[0]);
      side = d.x * n[0] + d.y * n[1] + d.z * n[2];
      // A forward cell has this corner behind the normal of face 0. For (0,0,0), (1,0,0), (0,1,0),
      // (0,0,1) the normal is (0,0,1) and `side` is +1, so the reversed rows are used and the
      // normals point outwards.
      myForward = side < 0.0;
    }
    // A face 0 of no area or a corner j in its plane (a volume stored with collapsed nodes, as a
    // wedge in a hexahedron's nodes) tells no turn: the sign of the volume does, when it has one.
    if (j > 0 && side == 0.0) {
      // For these kinds the volume is computed from the node list alone, not from the face rows,
      // so it can be asked for before the orientation is settled.
      const double size = get_volume_size();
      if (size != 0.0) myForward = size > 0.0;
    }
    // Face 0 is still cached with its forward row, and set_face_index would hand it out unchanged.
    if (!myForward) dropFace();
  }
  return true;
}

int KMDataCellUtility::get_ID() const { return myElem ? int(myElem->get_id()) : 0; }

// Polyhedron faces selected from now on are turned outwards; the cached face was built without
// that and has to go.
void KMDataCellUtility::set_external_face_normal() {
  myExternalNormals = true;
  dropFace();
}

// The chosen table is kept until unbind. With 27 nodes the face centre becomes a ninth entry,
// unless set_cell was told to ignore central nodes.
bool KMDataCellUtility::selectTables() const {
  if (myTable) return true;
  VolumeType type = get_element_type(myNbNodes);
  if (type == QUADRATIC_HEXAHEDRON && myNbNodes == 27 && !myIgnoreCentral) {
    myTable = &quadHex27Table();
    return true;
  }
  myTable = tableOf(type);
  return myTable != nullptr;
}

// Makes `face`, counted from 0, the current one. The old selection is dropped before the range
// check, so a failed request leaves no face current; asking for the current face again changes
// nothing.
bool KMDataCellUtility::set_face_index(int face) const {
  if (!myElem) return false;
  if (face == myCurFace && myCurFace >= 0) return true;
  dropFace();
  if (face < 0 || face >= myNbFaces) return false;
  if (myPoly) {
    // The polyhedron numbers its faces and their nodes from 1, this class from 0.
    const int count = myPoly->get_facenodes_count(face + 1);
    if (count <= 0) return false;
    myCurNodes.resize(std::size_t(count + 1));
    for (int k = 0; k < count; ++k)
      myCurNodes[std::size_t(k)] = myPoly->get_face_node(face + 1, k + 1);
    myCurNodes[std::size_t(count)] = myCurNodes[0];
    myCurCount = count;
    myCurFace = face;
    // The count and the face number must be set before this test, because faceNormal reads them.
    // Reversing the whole closed list keeps the first node in front: a b c a becomes a c b a.
    if (myExternalNormals && !polyFaceOutward(face)) {
      std::reverse(myCurNodes.begin(), myCurNodes.end());
    }
    return true;
  }
  if (!selectTables() || face >= myTable->nbFaces) return false;
  myCurRow = myTable->row(face, myForward);
  myCurCount = myTable->counts[std::size_t(face)];
  myCurNodes.resize(std::size_t(myCurCount + 1));
  for (int k = 0; k < myCurCount; ++k) {
    const int idx = myCurRow[k];
    if (idx < 0 || idx >= myNbNodes) {
      dropFace();
      return false;
    }
    myCurNodes[std::size_t(k)] = myNodes[std::size_t(idx)];
  }
  myCurNodes[std::size_t(myCurCount)] = myCurNodes[0];
  myCurFace = face;
  return true;
}

// The polyhedron outward test of the face selected as `face` (the selection is made with the
// external-normals handling held off).
bool KMDataCellUtility::polyFaceOutward(int face) const {
  // A face is outward if the mean of the cell's nodes is not in front of it, which presumes a
  // shape whose node mean lies behind every face. For the top of a unit cube with normal (0,0,1),
  // d = 0.5 - 1 = -0.5. If no normal can be computed, n stays zero, d is 0 and the face passes as
  // outward.
  double n[3] = {0.0, 0.0, 0.0};
  faceNormal(n);
  const KMDataMeshNode* first = myPoly->get_face_node(face + 1, 1);
  if (!first) return true;
  double c[3];
  nodeMean(c);
  const double d =
      (c[0] - first->X()) * n[0] + (c[1] - first->Y()) * n[1] + (c[2] - first->Z()) * n[2];
  return d <= 0.0;
}

// A plain mean over all nodes, middle nodes and face centres included, so in general not the
// centre of mass. An empty list gives the origin.
void KMDataCellUtility::nodeMean(double c[3]) const {
  c[0] = c[1] = c[2] = 0.0;
  if (myNodes.empty()) return;
  for (const KMDataMeshNode* n : myNodes) {
    c[0] += n->X();
    c[1] += n->Y();
    c[2] += n->Z();
  }
  const double k = 1.0 / double(myNodes.size());
  c[0] *= k;
  c[1] *= k;
  c[2] *= k;
}

// Unit normal of the current face into n; false (n untouched) when it cannot be computed.
bool KMDataCellUtility::faceNormal(double n[3]) const {
  if (myCurFace < 0) return false;
  const auto& f = myCurNodes;
  // Rows of 8 or 9 entries take their corners from places 0, 2, 4 and 6. A quadratic triangle uses
  // places 0 to 3, which are corner, middle, corner, middle.
  int idx[4];
  int np;
  if (!myPoly && myCurCount > 6) {
    idx[0] = 0, idx[1] = 2, idx[2] = 4, idx[3] = 6;
    np = 4;
  } else {
    idx[0] = 0, idx[1] = 1, idx[2] = 2, idx[3] = 3;
    np = myCurCount > 3 ? 4 : 3;
  }
  const P3 p0 = pos(f[std::size_t(idx[0])]);
  const P3 p1 = pos(f[std::size_t(idx[1])]);
  const P3 p2 = pos(f[std::size_t(idx[2])]);
  // The two cross products are summed, so a warped quadrangle gets a normal weighted by area. In a
  // quadratic triangle with a straight first edge this first product is zero and the second one
  // supplies the direction.
  P3 nn = crossP(p1 - p0, p2 - p0);
  if (np == 4) {
    const P3 p3 = pos(f[std::size_t(idx[3])]);
    const P3 m = crossP(p2 - p0, p3 - p0);
    nn = {nn.x + m.x, nn.y + m.y, nn.z + m.z};
  }
  const double len = normP(nn);
  // The negated comparison refuses a NaN length as well as a vanishing one.
  if (!(len > DBL_MIN)) return false;
  n[0] = nn.x / len;
  n[1] = nn.y / len;
  n[2] = nn.z / len;
  return true;
}

int KMDataCellUtility::get_facenodes_count(int face) const {
  return set_face_index(face) ? myCurCount : 0;
}

// The array has one entry more than get_facenodes_count tells, the first node repeated at the end,
// and it belongs to this object.
const KMDataMeshNode** KMDataCellUtility::get_nodes_of_face(int face) const {
  if (!set_face_index(face)) return nullptr;
  return myCurNodes.data();
}

// Standard kinds return a row of the static table. Polyhedra return a buffer that the next call
// refills from the current nodes, with an outward turn already applied.
const int* KMDataCellUtility::get_facenodes_indices(int face) const {
  if (!set_face_index(face)) return nullptr;
  if (!myPoly) return myCurRow;
  myIndexBuffer.resize(std::size_t(myCurCount + 1));
  for (int k = 0; k <= myCurCount; ++k)
    myIndexBuffer[std::size_t(k)] = myElem->get_mesh_node_index(myCurNodes[std::size_t(k)]);
  return myIndexBuffer.data();
}

// The closing entry is left out, and on failure the caller's set is not cleared.
bool KMDataCellUtility::get_nodes_of_face(int face, std::set<const KMDataMeshNode*>& nodes) const {
  if (!set_face_index(face)) return false;
  nodes.clear();
  nodes.insert(myCurNodes.begin(), myCurNodes.begin() + myCurCount);
  return true;
}

bool KMDataCellUtility::get_face_normal(int face, double& x, double& y, double& z) const {
  if (!set_face_index(face)) return false;
  double n[3];
  if (!faceNormal(n)) return false;
  x = n[0];
  y = n[1];
  z = n[2];
  return true;
}

// Averages the row's nodes, middle nodes included, which need not be the centroid of the area. On
// false the outputs are untouched.
bool KMDataCellUtility::get_face_geom_centor(int face, double& x, double& y, double& z) const {
  if (!set_face_index(face)) return false;
  x = y = z = 0.0;
  for (int k = 0; k < myCurCount; ++k) {
    const KMDataMeshNode* n = myCurNodes[std::size_t(k)];
    x += n->X() / myCurCount;
    y += n->Y() / myCurCount;
    z += n->Z() / myCurCount;
  }
  return true;
}

// The area of a face: a fan of triangles over its corners from the first one (the corners are
// the even entries of a quadratic row; a face centre is left out).
double KMDataCellUtility::get_area_of_face(int face) const {
  if (myPoly || !set_face_index(face)) return 0.0;
  const bool quadratic = myElem->is_quadratic_element();
  // A ninth entry is the face centre, so the walk ends at 8 and takes places 0, 2, 4 and 6. A unit
  // square gives 0.5 + 0.5 = 1.
  const int boundary = myCurCount == 9 ? 8 : myCurCount;
  const int step = quadratic ? 2 : 1;
  std::vector<P3> corners;
  for (int k = 0; k < boundary; k += step) corners.push_back(pos(myCurNodes[std::size_t(k)]));
  double area = 0.0;
  for (std::size_t k = 1; k + 1 < corners.size(); ++k)
    area += 0.5 * normP(crossP(corners[k] - corners[0], corners[k + 1] - corners[0]));
  return area;
}

// Only a polyhedron without the external switch needs the test; the other kinds had their row
// direction chosen in set_cell.
bool KMDataCellUtility::is_external_face(int face) const {
  if (myExternalNormals || !myElem || !myPoly) return true;
  if (!set_face_index(face)) return false;
  return polyFaceOutward(face);
}

int KMDataCellUtility::get_face_index(const std::set<const KMDataMeshNode*>& nodes,
                                      int hint) const {
  if (nodes.empty()) return -1;
  // The counts must agree first, so the four corners alone do not find an 8-node face. The
  // matching face stays current.
  auto matches = [&](int f) {
    if (!set_face_index(f) || myCurCount != int(nodes.size())) return false;
    for (int k = myCurCount - 1; k >= 0; --k)
      if (!nodes.count(myCurNodes[std::size_t(k)])) return false;
    return true;
  };
  if (hint >= 0 && hint < myNbFaces && matches(hint)) return hint;
  for (int f = 0; f < myNbFaces; ++f) {
    if (f == hint) continue;
    if (matches(f)) return f;
  }
  return -1;
}

int KMDataCellUtility::get_opposite_face_index(int face) const {
  if (!myElem || myPoly || face < 0 || face >= myNbFaces) return -1;
  // In a wedge only the two triangles have an opposite; its quadrangles, like the faces of
  // tetrahedra and pyramids, give -1.
  switch (myNbNodes) {
    case 8:
    case 20:
    case 27:
      return get_hex_opposite_face_index(face);
    case 12: {
      // The sides of the hexagonal prism are faces 2 to 7 in turn, so the opposite one is three
      // further on: 2-5, 3-6, 4-7.
      static const int opposite[8] = {1, 0, 5, 6, 7, 2, 3, 4};
      return opposite[face];
    }
    case 6:
    case 15:
      return face == 0 ? 1 : face == 1 ? 0 : -1;
    default:
      return -1;
  }
}

int KMDataCellUtility::get_face_mid_node_index(int face) const {
  if (!myElem || myPoly || myNbNodes != 27 || !myTable || face < 0 || face > 5) return -1;
  static const int centres[6] = {20, 25, 21, 22, 23, 24};
  return centres[face];
}

bool KMDataCellUtility::is_border_face(int face, const KMDataMeshElem** neighbour) const {
  if (!set_face_index(face)) return false;
  const int step = myElem->is_quadratic_element() ? 2 : 1;
  // Candidates come from the volumes around the first node, so only the other corners need
  // checking: for a triangle a b c, a volume around a that holds b and c is the neighbour. In a
  // nine-entry row the centre, at place 8, is required too.
  std::set<const KMDataMeshNode*> reference;
  for (int k = step; k < myCurCount; k += step) reference.insert(myCurNodes[std::size_t(k)]);
  const KMDataMeshNode* first = myCurNodes[0];
  KMDataElemIteratorPtr vols = first->get_inverse_elem_iter(KMDataElem_Volume);
  while (vols->more()) {
    const KMDataMeshElem* v = vols->next();
    if (v == myElem) continue;
    std::size_t count = 0;
    KMDataNodeIteratorPtr nodes;
    // Hits are counted below, not distinct nodes, so a polyhedron has to be read through an
    // iterator that gives each node once.
    if (v->is_polyhedron()) {
      if (const auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(v))
        nodes = poly->get_unique_node_iter();
    }
    if (!nodes) nodes = v->get_nodes_iter();
    while (nodes->more()) {
      if (reference.count(nodes->next()) && ++count >= reference.size()) {
        if (neighbour) *neighbour = v;
        return false;
      }
    }
  }
  if (neighbour) *neighbour = nullptr;
  return true;
}

bool KMDataCellUtility::is_border_face_heavy(int face, const KMDataMeshElem** neighbour) const {
  // Unlike is_border_face, this counts all nodes of the face, wants the neighbour on the far side,
  // and also accepts several volumes that cover the face together. `neighbour` is written only
  // when one is found, so the caller should preset it.
  if (!set_face_index(face)) return false;
  const int count = myCurCount;
  const std::vector<const KMDataMeshNode*> faceNodes(myCurNodes.begin(),
                                                     myCurNodes.begin() + count);
  std::map<const KMDataMeshElem*, int> usage;  // ordered by address
  int most = 0;
  for (const KMDataMeshNode* n : faceNodes) {
    KMDataElemIteratorPtr vols = n->get_inverse_elem_iter(KMDataElem_Volume);
    while (vols->more()) {
      const KMDataMeshElem* v = vols->next();
      if (v == myElem) continue;
      most = std::max(most, ++usage[v]);
    }
  }
  // Fewer than three shared nodes cannot span a face.
  if (most < 3) return true;
  double n[3] = {0.0, 0.0, 0.0};
  faceNormal(n);
  // From here on n has to point into this cell. An outward normal is negated; a polyhedron face
  // stored inwards already has the right one.
  const bool keepAsIs = myPoly && !myExternalNormals && !polyFaceOutward(face);
  if (!keepAsIs) n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
  const P3 p0 = pos(faceNodes[0]);
  std::vector<const KMDataMeshElem*> kept;
  for (const auto& [candidate, used] : usage) {
    if (used < 3) continue;
    KMDataCellUtility other;
    double c[3] = {0.0, 0.0, 0.0};
    if (other.set_cell(candidate, true)) other.nodeMean(c);
    const double side = (c[0] - p0.x) * n[0] + (c[1] - p0.y) * n[1] + (c[2] - p0.z) * n[2];
    // The candidate's node mean lies on this cell's own side or in the plane of the face, so it
    // does not continue beyond the face.
    if (side >= 0.0) continue;
    if (used >= count) {
      if (neighbour) *neighbour = candidate;
      return false;
    }
    kept.push_back(candidate);
  }
  // Partial neighbours count only together: two tetrahedra with three nodes each on a quadrangle
  // can cover its four nodes. The one handed out is the first by address, so it may differ between
  // runs.
  if (kept.size() > 1) {
    for (const KMDataMeshNode* fn : faceNodes) {
      bool used = false;
      for (const KMDataMeshElem* k : kept)
        if (k->get_mesh_node_index(fn) >= 0) {
          used = true;
          break;
        }
      if (!used) return true;
    }
    if (neighbour) *neighbour = kept.front();
    return false;
  }
  return true;
}

KMDataCellUtility::VolumeType KMDataCellUtility::get_volume_type() const {
  if (!myElem) return UNKNOWN_VOLUME;
  if (myPoly) return POLYHEDRON;
  return get_element_type(myNbNodes);
}

// The result is signed: positive for a forward cell and for a polyhedron whose faces look
// outwards. The tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1) gives -1/6; with nodes 1 and 2
// exchanged it gives +1/6.
double KMDataCellUtility::get_volume_size() const {
  if (!myElem) return 0.0;
  if (myPoly) {
    // Positions taken from the first node: the sum over a closed surface does not depend on
    // the origin, and far from the origin the products of the positions themselves would be
    // far larger than the volume they cancel to.
    const P3 origin = myNodes.empty() ? P3{0.0, 0.0, 0.0} : pos(myNodes[0]);
    double v = 0.0;
    const int saved = myCurFace;
    for (int f = 0; f < myNbFaces; ++f) {
      if (!set_face_index(f)) continue;
      // s becomes twice the area vector of the face, so its product with a face point, over 6, is
      // a third of area times height. With the origin at a corner of a unit cube, the three far
      // faces give 2/6 = 1/3 each and the three through the origin 0, in sum 1.
      P3 s{0.0, 0.0, 0.0};
      for (int k = 0; k < myCurCount; ++k) {
        const P3 c = crossP(pos(myCurNodes[std::size_t(k)]) - origin,
                            pos(myCurNodes[std::size_t(k + 1)]) - origin);
        s = {s.x + c.x, s.y + c.y, s.z + c.z};
      }
      v += dotP(s, pos(myCurNodes[0]) - origin) / 6.0;
    }
    if (saved >= 0) set_face_index(saved);
    return v;
  }
  double v = 0.0;
  for (const std::array<int, 4>& t : decomposition(get_element_type(myNbNodes))) {
    const P3 a = pos(myNodes[std::size_t(t[0])]);
    const P3 b = pos(myNodes[std::size_t(t[1])]);
    const P3 c = pos(myNodes[std::size_t(t[2])]);
    const P3 d = pos(myNodes[std::size_t(t[3])]);
    // In a forward cell d lies behind the triangle a, b, c and the product is negative; the minus
    // sign makes the volume positive.
    v += -dotP(crossP(b - a, c - a), d - a) / 6.0;
  }
  return v;
}

bool KMDataCellUtility::get_volume_centor(double& x, double& y, double& z) const {
  x = y = z = 0.0;
  if (!myElem) return false;
  double c[3];
  nodeMean(c);
  x = c[0];
  y = c[1];
  z = c[2];
  return true;
}

namespace {
double edgeExtreme(const KMDataCellUtility& tool, const KMDataMeshElem* elem, bool wantMax) {
  // If no face can be walked, this starting value itself is returned.
  double result = wantMax ? -1e100 : 1e100;
  const int step = elem && elem->is_quadratic_element() ? 2 : 1;
  for (int f = 0; f < tool.get_number_of_faces(); ++f) {
    const int count = tool.get_facenodes_count(f);
    const KMDataMeshNode** nodes = tool.get_nodes_of_face(f);
    if (!nodes) continue;
    const int boundary = count == 9 ? 8 : count;  // a face centre is no corner
    for (int k = 0; k < boundary; k += step) {
      // The modulus closes the loop because the entry after a boundary of 8 may be the face
      // centre. In quadratic cells the distance runs straight from corner to corner, past the
      // middle node.
      const P3 d = pos(nodes[k]) - pos(nodes[(k + step) % boundary]);
      const double d2 = dotP(d, d);
      result = wantMax ? std::max(result, d2) : std::min(result, d2);
    }
  }
  return result;
}
}  // namespace

double KMDataCellUtility::get_max_distance2() const {
  // The walk in edgeExtreme changes the current face, so the earlier one is selected again
  // afterwards, or none if there was none.
  const int saved = myCurFace;
  const double r = edgeExtreme(*this, myElem, true);
  if (saved >= 0)
    set_face_index(saved);
  else
    dropFace();
  return r;
}

double KMDataCellUtility::get_min_distance2() const {
  const int saved = myCurFace;
  const double r = edgeExtreme(*this, myElem, false);
  if (saved >= 0)
    set_face_index(saved);
  else
    dropFace();
  return r;
}

// Compares the point with the plane of each face, so the answer suits convex cells with flat
// faces; a face without a normal takes no part. Normals have unit length, which makes the
// tolerance a distance: a point 0.1 above a unit cube is outside at 0.05 but not at 0.2.
bool KMDataCellUtility::is_point_outside(double x, double y, double z, double tolerance) const {
  if (!myElem) return false;
  for (int f = 0; f < myNbFaces; ++f) {
    if (!set_face_index(f)) continue;
    double n[3];
    if (!faceNormal(n)) continue;
    if (myPoly && !myExternalNormals && !polyFaceOutward(f))
      n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
    const KMDataMeshNode* p0 = myCurNodes[0];
    const double d = n[0] * (x - p0->X()) + n[1] * (y - p0->Y()) + n[2] * (z - p0->Z());
    if (tolerance < d) return true;
  }
  return false;
}

// The index is a place in this object's own list, which can differ from the element's after
// inverse_orientation.
int KMDataCellUtility::get_mesh_node_index(const KMDataMeshNode* node) const {
  if (!myElem) return -1;
  for (std::size_t i = 0; i < myNodes.size(); ++i)
    if (myNodes[i] == node) return int(i);
  return -1;
}

// A quadratic edge runs corner, middle, corner, so a corner is coupled to the middle nodes of its
// edges, and to another corner only with ignoreMediumNodes. In a quadratic tetrahedron (0, 4) is
// true and (0, 1) follows the flag. Two middle nodes are never coupled, and a face centre is
// coupled to nothing.
bool KMDataCellUtility::is_coupled(int i, int j, bool ignoreMediumNodes) const {
  if (!myElem) return false;
  if (myPoly) {
    if (i < 0 || j < 0 || i >= myNbNodes || j >= myNbNodes) return false;
    return is_coupled(myNodes[std::size_t(i)], myNodes[std::size_t(j)], false);
  }
  const int lo = std::min(i, j), hi = std::max(i, j);
  if (lo < 0 || lo == hi || hi >= myNbNodes) return false;
  const VolumeType type = get_element_type(myNbNodes);
  if (myElem->is_quadratic_element()) {
    const int corners = get_corner_nodes_count(type);
    if (lo >= corners) return false;
    if (hi < corners) return ignoreMediumNodes && linearCoupled(linearKindOf(type), lo, hi);
    const std::vector<std::vector<int>>& links = quadraticLinks(type);
    if (std::size_t(lo) >= links.size()) return false;
    const std::vector<int>& l = links[std::size_t(lo)];
    return std::find(l.begin(), l.end(), hi) != l.end();
  }
  return linearCoupled(type, lo, hi);
}

bool KMDataCellUtility::is_coupled(const KMDataMeshNode* a, const KMDataMeshNode* b, bool) const {
  if (!myElem) return false;
  if (myPoly) {
    for (int f = 1; f <= myNbFaces; ++f) {
      const int count = myPoly->get_facenodes_count(f);
      for (int k = 1; k <= count; ++k) {
        const KMDataMeshNode* p = myPoly->get_face_node(f, k);
        // The last node of a face pairs with its first. Both directions are accepted, since
        // neighbouring faces may run a shared edge in opposite ways.
        const KMDataMeshNode* q = myPoly->get_face_node(f, k == count ? 1 : k + 1);
        if ((p == a && q == b) || (p == b && q == a)) return true;
      }
    }
    return false;
  }
  // A node that is not in the cell has index -1 and so gives false.
  return is_coupled(get_mesh_node_index(a), get_mesh_node_index(b), false);
}

int KMDataCellUtility::get_all_current_edges(std::vector<const KMDataMeshElem*>& edges) const {
  edges.clear();
  if (!myElem) return 0;
  edges.reserve(std::size_t(2 * myNbNodes));
  std::set<const KMDataMeshElem*> seen;
  auto add = [&](const KMDataMeshElem* e) {
    if (e && seen.insert(e).second) edges.push_back(e);
  };
  // In a quadratic cell this pass asks only for two-node edges between a corner and a middle node,
  // as corner pairs are not coupled without the flag.
  for (int i = 0; i < myNbNodes; ++i)
    for (int j = i + 1; j < myNbNodes; ++j)
      if (is_coupled(i, j, false))
        add(KMDataMeshHub::look_for_edge(myNodes[std::size_t(i)], myNodes[std::size_t(j)]));
  // The quadratic edges: each medium node with the two corners it lies between.
  if (!myPoly && myElem->is_quadratic_element()) {
    const VolumeType type = get_element_type(myNbNodes);
    const int corners = get_corner_nodes_count(type);
    // Nodes 20 to 26 of a 27-node cell lie on no edge and are left out. Node 4 of a quadratic
    // tetrahedron is linked to corners 0 and 1, so the edge 0, 1, 4 is looked up.
    const int mediums = std::min(myNbNodes, 20);
    for (int m = corners; m < mediums; ++m) {
      int ends[2], found = 0;
      for (int c = 0; c < corners && found < 2; ++c)
        if (is_coupled(c, m, false)) ends[found++] = c;
      if (found == 2)
        add(KMDataMeshHub::look_for_edge(myNodes[std::size_t(ends[0])],
                                         myNodes[std::size_t(ends[1])], myNodes[std::size_t(m)]));
    }
  }
  return int(edges.size());
}

int KMDataCellUtility::get_all_current_faces(std::vector<const KMDataMeshElem*>& faces) const {
  faces.clear();
  if (!myElem) return 0;
  for (int f = 0; f < myNbFaces; ++f) {
    if (!set_face_index(f)) continue;
    const auto& n = myCurNodes;
    const KMDataMeshElem* found = nullptr;
    // Only faces found in the mesh are appended, so a place in the result is not a face number.
    // Counts without a case are passed over.
    switch (myCurCount) {
      case 3:
        found = KMDataMeshHub::look_for_face(n[0], n[1], n[2]);
        break;
      case 4:
        found = KMDataMeshHub::look_for_face(n[0], n[1], n[2], n[3]);
        break;
      case 6:
        found = KMDataMeshHub::look_for_face(n[0], n[1], n[2], n[3], n[4], n[5]);
        break;
      case 8:
        found = KMDataMeshHub::look_for_face(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
        break;
      default:
        break;
    }
    if (found) faces.push_back(found);
  }
  return int(faces.size());
}

// Mirrors the local node order and changes the row set with it, so face normals keep their side
// while the sign of get_volume_size flips; the mesh element itself is untouched. In a tetrahedron
// face 0 still runs n0 n1 n2, but face 1 is now the former face 3, so face numbers must be asked
// for again.
void KMDataCellUtility::inverse_orientation() {
  if (!myElem || myPoly) return;
  myForward = !myForward;
  dropFace();
  // Middle nodes have to move with their edges: exchanging corners 1 and 2 of the ten-node
  // tetrahedron carries edge 0-1 to 0-2, hence the pair 4, 6, and edge 1-3 to 2-3, hence 8, 9.
  static const std::map<int, std::vector<std::pair<int, int>>> swaps = {
      {4, {{1, 2}}},
      {5, {{1, 3}}},
      {6, {{1, 2}, {4, 5}}},
      {8, {{1, 3}, {5, 7}}},
      {10, {{1, 2}, {4, 6}, {8, 9}}},
      {12, {{1, 5}, {2, 4}, {7, 11}, {8, 10}}},
      {13, {{1, 3}, {5, 8}, {6, 7}, {10, 12}}},
      {15, {{1, 2}, {4, 5}, {6, 8}, {9, 11}, {13, 14}}},
      {20, {{1, 3}, {5, 7}, {8, 11}, {9, 10}, {12, 15}, {13, 14}, {17, 19}}},
      {27, {{1, 3}, {5, 7}, {8, 11}, {9, 10}, {12, 15}, {13, 14}, {17, 19}, {21, 24}, {22, 23}}}};
  auto it = swaps.find(myNbNodes);
  if (it == swaps.end()) return;
  for (const auto& [a, b] : it->second) std::swap(myNodes[std::size_t(a)], myNodes[std::size_t(b)]);
}

// ---------------------------------------------------------------------------------------------

KMDataCellUtility::VolumeType KMDataCellUtility::get_element_type(int nbNodes) {
  switch (nbNodes) {
    case 4:
      return TETRAHEDRON;
    case 5:
      return PYRAMID;
    case 6:
      return PENTAHEDRON;
    case 8:
      return HEXAHEDRON;
    case 12:
      return HEXAGONAL_PRISM;
    case 10:
      return QUADRATIC_TETRAHEDRON;
    case 13:
      return QUADRATIC_PYRAMID;
    case 15:
      return QUADRATIC_PENTAHEDRON;
    case 20:
    case 27:
      return QUADRATIC_HEXAHEDRON;
    default:
      return UNKNOWN_VOLUME;
  }
}

int KMDataCellUtility::get_number_of_faces(VolumeType type) {
  const FaceTable* t = tableOf(type);
  return t ? t->nbFaces : 0;
}

int KMDataCellUtility::get_corner_nodes_count(VolumeType type) {
  // The table is indexed by the value of the enumerator, so a change in their order has to be made
  // here too.
  static const int corners[9] = {4, 5, 6, 8, 12, 4, 5, 6, 8};
  return type >= 0 && type <= 8 ? corners[type] : 0;
}

int KMDataCellUtility::get_facenodes_count(VolumeType type, int face) {
  const FaceTable* t = tableOf(type);
  if (!t || face < 0 || face >= t->nbFaces) return 0;
  return t->counts[std::size_t(face)];
}

// Gives the forward row, closed by its first index, whatever the orientation of a bound cell. It
// lies in a static table and stays valid.
const int* KMDataCellUtility::get_facenodes_indices(VolumeType type, int face, bool) {
  const FaceTable* t = tableOf(type);
  if (!t || face < 0 || face >= t->nbFaces) return nullptr;
  return t->row(face, true);
}

int KMDataCellUtility::get_hex_opposite_face_index(int face) {
  // Faces 0 and 1 are the two ends and the sides go round as 2, 3, 4, 5, so 2 pairs with 4 and 3
  // with 5.
  static const int opposite[6] = {1, 0, 4, 5, 2, 3};
  return face >= 0 && face < 6 ? opposite[face] : -1;
}
