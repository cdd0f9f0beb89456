/*
 * Gathers the display-mesh cells of one contact candidate, puts a box around their nodes and
 * answers questions about single cells: node order, face normal and the two normals at an edge.
 * The constructor fixes kind, ids, box and cell lookup, and the later queries go through that same
 * lookup. A copy shares the mesh and the lookup but gets its own box. Cells that cannot be found
 * show up as null, a zero vector or empty vectors, so callers have to test what they get back.
 */
#include "ContactSurface.h"

#include <cmath>
#include <set>

#include "BoundingBox.h"
#include "DisplayCells.h"
#include "FEDisplayElement.h"
#include "FEDisplayMesh.h"
#include "FEDisplayNode.h"

namespace kvMsh {

namespace {

std::vector<double> coords(const FEDisplayNode* n) { return {n->x(), n->y(), n->z()}; }

// A zero-length input comes back as the zero vector instead of dividing by zero. For example (3,
// 0, 4) has length 5 and becomes (0.6, 0, 0.8).
std::vector<double> normalized(double x, double y, double z) {
  const double l = std::sqrt(x * x + y * y + z * z);
  if (l > 0.0) return {x / l, y / l, z / l};
  return {0.0, 0.0, 0.0};
}

std::vector<double> cross(const std::vector<double>& a, const std::vector<double>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::vector<double> minus(const std::vector<double>& a, const std::vector<double>& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

}  // namespace

ContactSurface::ContactSurface() : boundingBox(new BoundingBox()) { boundingBox->Inflate(0.01); }

ContactSurface::ContactSurface(GeometryType type, unsigned int part, unsigned int index,
                               const std::string& name, const std::vector<unsigned int>& cells,
                               FEDisplayMesh* displayMesh, double margin,
                               std::shared_ptr<const DisplayCells> lookup)
    : geometryType(type),
      partId(part),
      subIndex(index),
      cellIds(cells),
      boundingBox(new BoundingBox()),
      surfaceName(name + "_Sub" + std::to_string(index)),
      partName(name),
      mesh(displayMesh),
      _cells(std::move(lookup)) {
  // Indexing walks all face and line cells of the mesh, so surfaces on the same mesh can be given
  // one shared lookup. Only a caller that passes none pays for a new one here.
  if (mesh && !_cells) _cells = std::make_shared<DisplayCells>(*mesh);
  // Stays true until a node has entered the box. It selects the include call that starts the box
  // and later tells whether there is anything to enlarge.
  bool first = true;
  // The test relies on the enum order: kinds 2 to 6 take their box from cells, while a vertex (1)
  // or a body (9) adds no nodes.
  if (mesh && type >= GT_EDGE && type <= GT_SHELL_EDGE) {
    const bool lines = type == GT_EDGE || type == GT_SHELL_EDGE;
    std::set<const FEDisplayNode*> seen;
    for (unsigned int id : cellIds) {
      const FEDisplayElement* e = lines ? _cells->line(id) : _cells->face(id);
      if (!e) continue;
      for (const FEDisplayNode* n : e->getNodes()) {
        // Neighbouring cells share nodes, and the set lets each node reach the box only once.
        if (!n || !seen.insert(n).second) continue;
        if (first) {
          boundingBox->IncludeFirstCoor(coords(n));
          first = false;
        } else {
          boundingBox->IncludeCoorFast(coords(n));
        }
      }
    }
  }
  // If no cell supplied a node, the box keeps its constructed state and the margin is not applied.
  if (!first) boundingBox->Inflate(margin);
}

// The box needs a deep copy because each object deletes its own in the destructor; a shared
// pointer value would be freed twice.
ContactSurface::ContactSurface(const ContactSurface& other)
    : geometryType(other.geometryType),
      partId(other.partId),
      subIndex(other.subIndex),
      cellIds(other.cellIds),
      boundingBox(new BoundingBox(*other.boundingBox)),
      isDuplicate(other.isDuplicate),
      surfaceName(),
      partName(),
      mesh(other.mesh),
      _cells(other._cells) {}

ContactSurface::~ContactSurface() { delete boundingBox; }

FEDisplayElement* ContactSurface::getElement(unsigned int cellId) const {
  if (!mesh || !_cells) return nullptr;
  return geometryType == GT_SHELL_EDGE ? _cells->line(cellId) : _cells->face(cellId);
}

GeometryId ContactSurface::GetGeometryId() const {
  // Folding kind 5 into 4 gives both sides of a shell face one id. Sub-index 12 of part 7 yields
  // 1240000000007 for front and back alike.
  const unsigned int kind = geometryType == GT_SHELL_FACE_BACK ? unsigned(GT_SHELL_FACE)
                                                              : unsigned(geometryType);
  return ContactTools::MakeGeometryId(subIndex, kind, partId);
}

// Takes the cross product of the two sides leaving the first node, so the direction follows the
// cell's node order by the right-hand rule. Nodes after the third have no influence.
std::vector<double> ContactSurface::GetCellNormal(unsigned int cellId) const {
  const FEDisplayElement* e = _cells ? _cells->face(cellId) : nullptr;
  if (!mesh || !e) return {0.0, 0.0, 0.0};
  const std::vector<FEDisplayNode*> nodes = e->getNodes();
  if (nodes.size() < 3) return {0.0, 0.0, 0.0};
  const std::vector<double> n =
      cross(minus(coords(nodes[1]), coords(nodes[0])), minus(coords(nodes[2]), coords(nodes[0])));
  return normalized(n[0], n[1], n[2]);
}

void ContactSurface::GetEdgeCellNormal(int lineCellId, int baseCellId,
                                       std::vector<double>& planeNormal,
                                       std::vector<double>& outwardNormal) const {
  // Clearing first means that each early return below leaves both vectors empty, which is how
  // callers recognise that there is no result.
  planeNormal.clear();
  outwardNormal.clear();
  if (!mesh || !_cells || lineCellId < 0) return;
  const FEDisplayElement* line = _cells->line(unsigned(lineCellId));
  if (!line) return;
  const std::vector<FEDisplayNode*> ln = line->getNodes();
  if (ln.size() < 2) return;
  // Without a base cell, the face that holds the line; a line on no face has no normals (the
  // face whose id is 0 is a face like the others, not the sign of none).
  if (baseCellId == -1) {
    unsigned int found = 0;
    if (!mesh->findFaceElemByExteriorEdgeElem(unsigned(lineCellId), found)) return;
    baseCellId = int(found);
  }
  const FEDisplayElement* face = baseCellId >= 0 ? _cells->face(unsigned(baseCellId)) : nullptr;
  if (!face) return;
  const std::vector<FEDisplayNode*> fn = face->getNodes();
  if (fn.size() < 3) return;
  // Only corner nodes take part in the walk around the face. Three or six nodes mean three
  // corners, other counts are walked as four, and mid-side nodes behind the corners are ignored.
  const std::size_t n = (fn.size() == 3 || fn.size() == 6) ? 3 : 4;
  // The value n stands for "not found", since valid corner positions run from 0 to n - 1.
  std::size_t p = n;
  for (std::size_t k = 0; k < n; ++k)
    if (fn[k]->getId() == ln[0]->getId()) {
      p = k;
      break;
    }
  if (p == n) return;
  const bool forward = fn[(p + 1) % n]->getId() == ln[1]->getId();
  const FEDisplayNode* a = fn[p];
  const FEDisplayNode* b = fn[forward ? (p + 1) % n : (p + n - 1) % n];
  const FEDisplayNode* c = fn[forward ? (p + 2) % n : (p + n - 2) % n];
  const std::vector<double> ab = minus(coords(b), coords(a));
  const std::vector<double> pn = cross(ab, minus(coords(c), coords(a)));
  planeNormal = normalized(pn[0], pn[1], pn[2]);
  // With a (0,0,0), b (1,0,0) and c (1,1,0) the plane normal is (0,0,1) and this product is
  // (0,-1,0), pointing away from c. Swapping the operands would turn it into the face.
  const std::vector<double> on = cross(ab, planeNormal);
  outwardNormal = normalized(on[0], on[1], on[2]);
}

std::vector<unsigned int> ContactSurface::GetCell(unsigned int cellId) const {
  std::vector<unsigned int> ids;
  const FEDisplayElement* e = getElement(cellId);
  if (!e) return ids;
  for (const FEDisplayNode* n : e->getNodes()) ids.push_back(n->getId());
  if (geometryType != GT_SHELL_FACE_BACK) return ids;
  // Each order keeps node 0 in front, runs the corners backward and moves the mid-side nodes along
  // with their sides. In r6 the corners 0, 2, 1 are followed by 5, 4, 3, the middles of sides 0-2,
  // 2-1 and 1-0.
  static const std::vector<int> r3{0, 2, 1}, r4{0, 3, 2, 1}, r6{0, 2, 1, 5, 4, 3},
      r8{0, 3, 2, 1, 7, 6, 5, 4};
  const std::vector<int>* order = ids.size() == 3   ? &r3
                                  : ids.size() == 4 ? &r4
                                  : ids.size() == 6 ? &r6
                                  : ids.size() == 8 ? &r8
                                                    : nullptr;
  if (!order) return ids;
  std::vector<unsigned int> reversed;
  for (int k : *order) reversed.push_back(ids[std::size_t(k)]);
  return reversed;
}

}  // namespace kvMsh
