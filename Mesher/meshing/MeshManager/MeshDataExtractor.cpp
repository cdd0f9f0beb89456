/*
 * Relates the nodes and elements of one mesh to CAD shapes and to sets of node ids. Shape queries
 * move mesh nodes through meshPlacement into the shape's space and keep the ids of those within
 * tolerance; the queries by face then keep the mesh faces whose nodes are all among those ids. The
 * surface pair methods compare no coordinates: they match node ids against the index tables, or a
 * listed face against the sides of its owner volume. The mesh is only read, and a missing mesh
 * gives an empty result.
 */
#include "MeshDataExtractor.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>

#include "KMDataFace.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"

namespace kvMsh {

const short MapSurfaceNodesTri3[2][3] = {{0, 1, 2}, {2, 1, 0}};
const short MapSurfaceNodesTri6FrontISTR[2][6] = {{0, 5, 1, 3, 2, 4}, {2, 3, 1, 5, 0, 4}};
const short MapSurfaceNodesTet4[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
// Each row alternates corner and midside nodes around one face: in row 0, node 4 stands between
// corners 0 and 1. All six must be in the node set for the face to count.
const short MapSurfaceNodesTet10[4][6] = {
    {0, 4, 1, 5, 2, 6}, {0, 7, 3, 8, 1, 4}, {1, 8, 3, 9, 2, 5}, {2, 9, 3, 7, 0, 6}};
const int SMeshToFMeshTri3FaceOrder[4] = {0, 1, 0, 0};
const int SMeshToFMeshTri6FaceOrder[4] = {0, 1, 0, 0};
// Indexed by the row of the matching node table, so rows and entries have to be reordered
// together. The face on corners 0, 1, 2 is row 0 in both tetrahedron tables, but it gives surface
// 2 here (entry 1, plus one) and surface 1 in the quadratic table, so one cannot stand in for the
// other.
const int SMeshToFMeshTet4FaceOrder[4] = {1, 0, 2, 3};
const int SMeshToFMeshTet10FaceOrder[4] = {0, 3, 2, 1};

namespace {

const KMESHDataMesh* storeOf(const KMESHMesh* mesh) { return mesh ? mesh->get_data_mesh() : nullptr; }

// Tests membership only, so the order of the indices within a row does not change the answer. A
// missing node makes the face uncovered.
template <std::size_t N>
bool rowCovered(const KMDataMeshElem* e, const short* row, const std::set<unsigned long>& ids) {
  for (std::size_t k = 0; k < N; ++k) {
    const KMDataMeshNode* n = e->get_mesh_node(row[k]);
    if (!n || !ids.count(static_cast<unsigned long>(n->get_id()))) return false;
  }
  return true;
}

}  // namespace

// Applies the upper three rows of the matrix: a linear part, then the translation in column 3.
// With an identity linear part and m[0][3] = 5, x = 1 gives q[0] = 6. The stored node is not
// moved.
void MeshDataExtractor::place(double x, double y, double z, double q[3]) const {
  const Viraz::Matrix4D& m = meshPlacement;
  for (int r = 0; r < 3; ++r) q[r] = m[r][0] * x + m[r][1] * y + m[r][2] * z + m[r][3];
}

std::list<int> MeshDataExtractor::get_element_nodes(int elemId) const {
  std::list<int> ids;
  const KMESHDataMesh* dm = storeOf(sourceMesh);
  const KMDataMeshElem* e = dm ? dm->look_for_element(elemId) : nullptr;
  if (!e) return ids;
  // Null nodes are skipped, so the list can be shorter than the element's node count, and a
  // position in it then no longer equals the local index.
  for (int i = 0; i < e->get_number_of_nodes(); ++i)
    if (const KMDataMeshNode* n = e->get_mesh_node(i)) ids.push_back(int(n->get_id()));
  return ids;
}

// With solid set, the tolerance passed in is ignored and derived from the bounding box instead.
std::set<int> MeshDataExtractor::nodesNear(const TopoDS_Shape& shape, double tol, bool solid) const {
  std::set<int> result;
  const KMESHDataMesh* dm = storeOf(sourceMesh);
  if (!dm || shape.IsNull()) return result;
  Bnd_Box box;
  BRepBndLib::Add(shape, box, true);
  if (solid) {
    // Bnd_Box::Get throws on a void box, so this test has to come first.
    if (box.IsVoid()) return result;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);  // the gap included
    // A hundredth of the box diagonal (a length, so that the tolerance scales with the part).
    tol = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0)) / 100.0;
  }
  // The box test is a cheap filter ahead of the costly distance computation. It is widened by the
  // tolerance so that it does not drop nodes just outside the shape.
  box.Enlarge(tol);
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    double q[3];
    place(n->X(), n->Y(), n->Z(), q);
    const gp_Pnt p(q[0], q[1], q[2]);
    if (box.IsOut(p)) continue;
    BRepExtrema_DistShapeShape d(shape, BRepBuilderAPI_MakeVertex(p).Vertex());
    // A vertex inside a solid has distance 0, which is how interior nodes are found. The
    // comparison is strict, so a zero tolerance would accept nothing.
    if (d.IsDone() && d.NbSolution() > 0 && d.Value() < tol) result.insert(int(n->get_id()));
  }
  return result;
}

std::set<int> MeshDataExtractor::get_volume_nodes(const TopoDS_Solid& solid) const {
  return nodesNear(solid, 0.0, true);
}

std::set<int> MeshDataExtractor::get_face_nodes(const TopoDS_Face& face) const {
  // The null test comes before BRep_Tool::Tolerance, which needs an existing face; the test in
  // nodesNear would be too late.
  return face.IsNull() ? std::set<int>() : nodesNear(face, BRep_Tool::Tolerance(face), false);
}

std::set<int> MeshDataExtractor::get_edge_nodes(const TopoDS_Edge& edge) const {
  return edge.IsNull() ? std::set<int>() : nodesNear(edge, BRep_Tool::Tolerance(edge), false);
}

std::set<int> MeshDataExtractor::get_vertex_nodes(const TopoDS_Vertex& vertex) const {
  std::set<int> result;
  const KMESHDataMesh* dm = storeOf(sourceMesh);
  if (!dm || vertex.IsNull()) return result;
  const double tol = BRep_Tool::Tolerance(vertex);
  const gp_Pnt p = BRep_Tool::Pnt(vertex);
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    double q[3];
    place(n->X(), n->Y(), n->Z(), q);
    // Points are compared directly, on squared distances to spare the root. Unlike in nodesNear, a
    // node exactly at the tolerance is accepted.
    if (p.SquareDistance(gp_Pnt(q[0], q[1], q[2])) <= tol * tol) result.insert(int(n->get_id()));
  }
  return result;
}

std::list<int> MeshDataExtractor::get_element_faces_by_face(const TopoDS_Face& face) const {
  std::list<int> ids;
  const KMESHDataMesh* dm = storeOf(sourceMesh);
  if (!dm) return ids;
  const std::set<int> on = get_face_nodes(face);
  if (on.empty()) return ids;
  for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();) {
    const KMDataMeshElem* f = it->next();
    // An element without nodes would otherwise pass, as the loop below would find nothing to
    // object to.
    bool all = f->get_number_of_nodes() > 0;
    for (int i = 0; all && i < f->get_number_of_nodes(); ++i)
      all = f->get_mesh_node(i) && on.count(int(f->get_mesh_node(i)->get_id()));
    if (all) ids.push_back(int(f->get_id()));
  }
  ids.sort();
  return ids;
}

std::list<std::pair<int, int>> MeshDataExtractor::get_volumes_by_face(const TopoDS_Face& face) const {
  std::list<std::pair<int, int>> pairs;
  const KMESHDataMesh* dm = storeOf(sourceMesh);
  if (!dm) return pairs;
  const std::set<int> on = get_face_nodes(face);
  if (on.empty()) return pairs;
  for (KMDataVolumeIteratorPtr it = dm->get_volumes_iterator(false); it->more();) {
    const KMDataMeshElem* v = it->next();
    for (KMDataElemIteratorPtr fi = v->get_faces_iterator(); fi && fi->more();) {
      const KMDataMeshElem* f = fi->next();
      if (!f) continue;
      bool all = f->get_number_of_nodes() > 0;
      for (int i = 0; all && i < f->get_number_of_nodes(); ++i)
        all = f->get_mesh_node(i) && on.count(int(f->get_mesh_node(i)->get_id()));
      // A volume appears once for each of its faces on the shape, and the final sort orders the
      // pairs by volume id, then by face id.
      if (all) pairs.emplace_back(int(v->get_id()), int(f->get_id()));
    }
  }
  pairs.sort();
  return pairs;
}

MeshDataExtractor::SurfacePairs MeshDataExtractor::getSurfacesByShellFaceData(
    const std::set<unsigned long>& ids, unsigned long offset) const {
  SurfacePairs pairs;
  const KMESHDataMesh* dm = storeOf(sourceMesh);
  if (!dm || ids.empty()) return pairs;
  for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();) {
    const KMDataMeshElem* e = it->next();
    // Quadrangles and polygons drop out here; triangles with a node count other than 3 or 6 get no
    // pair further down.
    if (e->get_corner_nodes_count() != 3) continue;
    const int n = e->get_number_of_nodes();
    for (int r = 0; r < 2; ++r) {
      const bool covered = n == 3   ? rowCovered<3>(e, MapSurfaceNodesTri3[r], ids)
                           : n == 6 ? rowCovered<6>(e, MapSurfaceNodesTri6FrontISTR[r], ids)
                                    : false;
      if (!covered) continue;
      const int order = n == 3 ? SMeshToFMeshTri3FaceOrder[r] : SMeshToFMeshTri6FaceOrder[r];
      pairs.emplace_back(offset + static_cast<unsigned long>(e->get_id()),
                         static_cast<unsigned short>(order + 1));
      // Both rows hold the same nodes, so row 0 decides, and stopping here keeps it to one pair
      // per triangle.
      break;
    }
  }
  return pairs;
}

MeshDataExtractor::SurfacePairs MeshDataExtractor::getSurfacesByVolFaceData(
    const std::set<unsigned long>& ids, unsigned long offset) const {
  SurfacePairs pairs;
  const KMESHDataMesh* dm = storeOf(sourceMesh);
  if (!dm || ids.empty()) return pairs;
  for (KMDataVolumeIteratorPtr it = dm->get_volumes_iterator(false); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e->get_corner_nodes_count() != 4) continue;
    const int n = e->get_number_of_nodes();
    if (n != 4 && n != 10) continue;
    // Every covered face counts: a tetrahedron at an edge of the surface has two.
    for (int r = 0; r < 4; ++r) {
      const bool covered = n == 4 ? rowCovered<3>(e, MapSurfaceNodesTet4[r], ids)
                                  : rowCovered<6>(e, MapSurfaceNodesTet10[r], ids);
      if (!covered) continue;
      const int order = n == 4 ? SMeshToFMeshTet4FaceOrder[r] : SMeshToFMeshTet10FaceOrder[r];
      // For a linear tetrahedron with id 7 and offset 100 whose local nodes 0, 3 and 1 are in the
      // set, row 1 has order 0 and the pair is (107, 1).
      pairs.emplace_back(offset + static_cast<unsigned long>(e->get_id()),
                         static_cast<unsigned short>(order + 1));
    }
  }
  return pairs;
}

MeshDataExtractor::SurfacePairs MeshDataExtractor::getSurfacesByMemberFaces(
    const std::vector<long>& faceIds, unsigned long offset) const {
  SurfacePairs pairs;
  const KMESHDataMesh* dm = storeOf(sourceMesh);
  if (!dm) return pairs;
  // Pairs follow the order of faceIds, and an id listed twice gives its pair twice.
  for (long id : faceIds) {
    const KMDataMeshElem* face = dm->look_for_element(int(id));
    if (!face || !face->hasVolSurfPair()) continue;
    const KMDataMeshElem* owner = dm->look_for_element(int(face->get_paired_volume()));
    if (!owner || owner->get_element_type() != KMDataElem_Volume) continue;
    // The side is numbered as the mesh numbers the sides of its volumes, as the owner pairs
    // are: the structural writers turn that number into their solver's face of the element.
    std::vector<unsigned> corners = face->getCornerNodeIds();
    // The vectors are compared entry by entry below, so the corners must be in ascending order, as
    // the owner's side lists are expected to be. Midside nodes play no part.
    std::sort(corners.begin(), corners.end());
    const std::vector<std::vector<unsigned>> sides = owner->getSubmeshCornerNodes();
    for (std::size_t s = 0; s < sides.size(); ++s) {
      if (sides[s] != corners) continue;
      // The pair carries the owner's id, not the face's. A match with the third side, s = 2, gives
      // number 3.
      pairs.emplace_back(offset + static_cast<unsigned long>(owner->get_id()),
                         static_cast<unsigned short>(s + 1));
      break;
    }
  }
  return pairs;
}

}  // namespace kvMsh
