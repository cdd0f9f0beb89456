// Mapping a pattern onto mesh faces and hexahedra, and the bookkeeping that lets neighbouring
// treated elements share their points.

#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cfloat>

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHBlock.h"
#include "KMESHCharacteristics.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMesherHelper.h"

namespace {

// Puts a learnt pattern onto mesh elements. The overloads for one element order its nodes, place
// the pattern's corners on them, then its edge points, then the inner ones, and leave the results
// in points and ordered_nodes. The overloads for a set call these per element and must copy both
// before the next call overwrites them: coordinates go to mesh_xyz at an offset per element, and
// border ids are filed under the mesh nodes they lie on, so that neighbours meet under the same
// key.
gp_XYZ xyzOf(const KMDataMeshNode* n) { return n ? gp_XYZ(n->X(), n->Y(), n->Z()) : gp_XYZ(0, 0, 0); }

// The set is ordered by address, which changes from run to run; sorting by id makes the point
// numbering repeatable.
template <class T>
std::vector<const T*> byId(const std::set<const T*>& elements) {
  std::vector<const T*> sorted(elements.begin(), elements.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const T* a, const T* b) { return a->get_id() < b->get_id(); });
  return sorted;
}

}  // namespace

// Makes nodeIndex the first node. For nodes 0 1 2 3 and index 1, the result is 1 2 3 0, or 1 0 3 2
// when reversed. An index out of range leaves the order as it is, and reverse then has no effect.
void KMESHCharacteristics::orderFaceNodes(const KMDataFace* face, int nodeIndex, bool reverse,
                                          bool cornersOnly) {
  const int count = cornersOnly ? face->get_corner_nodes_count() : face->get_number_of_nodes();
  std::vector<const KMDataMeshNode*> list;
  for (int i = 0; i < count; ++i) list.push_back(face->get_mesh_node(i));
  if (nodeIndex >= 0 && nodeIndex < count) {
    if (!reverse) {
      std::rotate(list.begin(), list.begin() + nodeIndex, list.end());
    } else {
      std::rotate(list.begin(), list.begin() + nodeIndex + 1, list.end());
      std::reverse(list.begin(), list.end());
    }
  }
  ordered_nodes = list;
}

// The element must have as many corners as the pattern's first boundary has key points, and the
// pattern may have only that one boundary.
bool KMESHCharacteristics::checkFacePattern(int corners) {
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_APPLY_EMPTY);
  if (key_points_per_boundary.empty() || corners != key_points_per_boundary.front())
    return set_error_type(ET_APPLY_KEY_POINTS);
  if (!find_border_points()) return false;
  if (key_points_per_boundary.size() > 1) return set_error_type(ET_APPLY_KEY_POINTS);
  return true;
}

bool KMESHCharacteristics::apply_nodes_computation(const KMDataFace* face, int nodeIndex,
                                                   bool reverse) {
  if (!face) return set_error_type(ET_APPLY_EMPTY);
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_APPLY_EMPTY);
  // A 2-D pattern read from text learns its boundary on first use.
  if (key_points_per_boundary.empty() && !find_border_points()) return false;
  const int c = face->get_corner_nodes_count();
  if (!checkFacePattern(c)) return false;
  orderFaceNodes(face, nodeIndex, reverse, true);
  std::vector<gp_XYZ> P;
  for (const KMDataMeshNode* n : ordered_nodes) P.push_back(xyzOf(n));
  const gp_XYZ d = P[1] - P[0];
  gp_XYZ N(0, 0, 0);
  // Looks for the first corner off the line of the first side, so a polygon with a collinear third
  // corner still gets a normal. If all corners are in line, or the first two coincide, N stays
  // zero and must be rejected before gp_Dir, which raises an error on a null vector.
  for (int k = 2; k < c && N.SquareModulus() <= DBL_MIN; ++k) N = d ^ (P[std::size_t(k)] - P[0]);
  if (N.SquareModulus() <= DBL_MIN) return set_error_type(ET_APPLY_FLAT_ELEMENT);
  const gp_Ax3 frame{gp_Pnt(P[0]), gp_Dir(N), gp_Dir(d)};
  const gp_XYZ X = frame.XDirection().XYZ(), Y = frame.YDirection().XYZ();
  auto plane = [&](const gp_XYZ& p) { return gp_XY((p - P[0]) * X, (p - P[0]) * Y); };
  // Pattern shapes are numbered corners 1..c, edges c+1..2c and interior 2c+1; for a quad that is
  // 1 to 4, 5 to 8 and 9.
  for (int k = 1; k <= c; ++k) {
    TPointList& list = shape_points[k];
    if (list.empty()) return set_error_type(ET_APPLY_KEY_POINTS);
    list.front()->xyz = P[std::size_t(k - 1)];
    list.front()->uv = plane(P[std::size_t(k - 1)]);
  }
  std::list<TPointList> loop(1);
  for (int i = 1; i <= c; ++i) {
    TPointList& edge = shape_points[c + i];
    if (edge.empty()) continue;
    edge.back()->init_u = 1.0;
    const gp_XYZ& a = P[std::size_t(i - 1)];
    const gp_XYZ& b = P[std::size_t(i % c)];
    // Both ends are skipped because they are corner points already set to the node positions. The
    // others are spread by init_u: 0.25 between x = 0 and x = 4 gives x = 1.
    for (auto it = std::next(edge.begin()); it != edge.end() && std::next(it) != edge.end(); ++it) {
      const double t = (*it)->init_u;
      (*it)->xyz = (1 - t) * a + t * b;
      (*it)->uv = plane((*it)->xyz);
    }
    // The last point of each edge is left out, being the first of the next: four edges of 3 points
    // make a closed loop of 8.
    loop.front().insert(loop.front().end(), edge.begin(), std::prev(edge.end()));
  }
  // Inner points need the finished loop. They are lifted from the plane of the frame, so on a
  // warped quad they lie in that plane, while edge points follow the straight sides.
  for (TPointData* p : shape_points[2 * c + 1]) {
    bool distorted = false;
    if (!calculate_point_by_intersection(loop, p->init_uv, p->uv, distorted)) return false;
    p->xyz = P[0] + p->uv.X() * X + p->uv.Y() * Y;
  }
  is_computed = true;
  return set_error_type(ET_NONE);
}

bool KMESHCharacteristics::apply_nodes_computation(KMESHMesh* mesh, const KMDataFace* face,
                                                   const TopoDS_Shape& onFace, int nodeIndex,
                                                   bool reverse) {
  // Without a mesh or a real face there is no surface to follow, so the flat variant does the
  // work.
  if (onFace.IsNull() || onFace.ShapeType() != TopAbs_FACE || !mesh)
    return apply_nodes_computation(face, nodeIndex, reverse);
  if (!face) return set_error_type(ET_APPLY_EMPTY);
  const TopoDS_Face& geomFace = TopoDS::Face(onFace);
  TopLoc_Location loc;
  Handle(Geom_Surface) surface = BRep_Tool::Surface(geomFace, loc);
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_APPLY_EMPTY);
  if (key_points_per_boundary.empty() && !find_border_points()) return false;
  // Counts all nodes, unlike the flat variant: an 8-node quadratic quad needs a pattern with 8 key
  // points here.
  const int c = face->get_number_of_nodes();
  if (!checkFacePattern(c)) return false;
  orderFaceNodes(face, nodeIndex, reverse, false);
  KMESHMesherHelper helper(*mesh);
  helper.set_subshape(geomFace);
  const KMDataMeshNode* inFace = nullptr;
  if (helper.get_node_u12_in_face_node()) {
    KMESHMeshEditor editor(mesh);
    for (const KMDataMeshNode* n : ordered_nodes) {
      const int index = editor.find_shape_index(n);
      // A node that belongs to no shape has no dependable parameters on the face, so the element
      // is treated as flat. Otherwise the first node off the seams becomes the reference for
      // finding the parameters of the others.
      if (index == 0) return apply_nodes_computation(face, nodeIndex, reverse);
      if (helper.get_seam_shape_ids().count(index)) continue;
      inFace = n;
      break;
    }
  }
  auto onSurface = [&](const gp_XY& uv) {
    gp_Pnt q = surface->Value(uv.X(), uv.Y());
    // The surface was fetched apart from its location, so its points are local until transformed.
    if (!loc.IsIdentity()) q.Transform(loc.Transformation());
    return q.XYZ();
  };
  std::vector<gp_XY> UV;
  for (int k = 1; k <= c; ++k) {
    TPointList& list = shape_points[k];
    if (list.empty()) return set_error_type(ET_APPLY_KEY_POINTS);
    const KMDataMeshNode* n = ordered_nodes[std::size_t(k - 1)];
    list.front()->uv = helper.get_u12_of_node(geomFace, n, inFace);
    // Corners keep the position of the mesh node itself instead of the surface point, so they
    // match the existing mesh exactly. Edge points are interpolated in the parameters and then
    // evaluated, which keeps them on the surface.
    list.front()->xyz = xyzOf(n);
    UV.push_back(list.front()->uv);
  }
  std::list<TPointList> loop(1);
  for (int i = 1; i <= c; ++i) {
    TPointList& edge = shape_points[c + i];
    if (edge.empty()) continue;
    edge.back()->init_u = 1.0;
    for (auto it = std::next(edge.begin()); it != edge.end() && std::next(it) != edge.end(); ++it) {
      const double t = (*it)->init_u;
      (*it)->uv = (1 - t) * UV[std::size_t(i - 1)] + t * UV[std::size_t(i % c)];
      (*it)->xyz = onSurface((*it)->uv);
    }
    loop.front().insert(loop.front().end(), edge.begin(), std::prev(edge.end()));
  }
  for (TPointData* p : shape_points[2 * c + 1]) {
    bool distorted = false;
    if (!calculate_point_by_intersection(loop, p->init_uv, p->uv, distorted)) return false;
    p->xyz = onSurface(p->uv);
  }
  is_computed = true;
  return set_error_type(ET_NONE);
}

void KMESHCharacteristics::resetMeshApplication(std::size_t elements) {
  shape.Nullify();
  // Room for every element, including those that will be skipped; slots that recordElement does
  // not write keep this fill value.
  mesh_xyz.assign(points.size() * elements, gp_XYZ(1e100, 0, 0));
  mesh_element_xyz_ids.clear();
  xyz_id_to_node.clear();
  mesh_elements.clear();
  mesh_elements.reserve(elements);
  boundary_xyz_ids.clear();
  xyz_id_users.clear();
}

// Copies the current coordinates to the element's own block: with base 20, pattern point 3 becomes
// id 23. It must run before points are reused for the next element. The users table stores
// addresses of the id lists, so those lists have to stay in place.
void KMESHCharacteristics::recordElement(const KMDataMeshElem* element, int base) {
  mesh_elements.push_back(element);
  for (const std::list<int>& def : element_point_ids) {
    mesh_element_xyz_ids.emplace_back();
    std::list<int>& ids = mesh_element_xyz_ids.back();
    for (int p : def) {
      ids.push_back(base + p);
      mesh_xyz[std::size_t(base + p)] = points[std::size_t(p)].xyz;
      xyz_id_users[base + p].push_back(&ids);
    }
  }
}

bool KMESHCharacteristics::apply_nodes_computation(KMESHMesh*, std::set<const KMDataFace*>& faces,
                                                   int nodeIndex, bool reverse) {
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_APPLY_EMPTY);
  if (!find_border_points()) return false;
  if (key_points_per_boundary.size() > 1) return set_error_type(ET_APPLY_KEY_POINTS);
  resetMeshApplication(faces.size());
  int base = 0;
  const int n = int(points.size());
  for (const KMDataFace* face : byId(faces)) {
    // A skipped element does not advance base, so recorded blocks follow each other without gaps.
    // The call succeeds if at least one element was recorded.
    if (face->is_quadratic_element() || !apply_nodes_computation(face, nodeIndex, reverse)) continue;
    recordElement(face, base);
    const int c = face->get_corner_nodes_count();
    for (int i = 1; i <= c; ++i) {
      const KMDataMeshNode* a = ordered_nodes[std::size_t(i - 1)];
      const KMDataMeshNode* b = ordered_nodes[std::size_t(i % c)];
      const TPointList& edge = shape_points[c + i];
      if (edge.empty()) continue;
      // The pattern index is the point's distance from the start of the array, so the lists must
      // point into points itself.
      const int v = base + int(edge.front() - &points[0]);
      xyz_id_to_node[v] = a;
      boundary_xyz_ids[{a}].push_back({v});
      std::list<int> inner;
      for (auto it = std::next(edge.begin()); it != edge.end() && std::next(it) != edge.end(); ++it)
        inner.push_back(base + int(*it - &points[0]));
      // The key is a set, so the neighbour that runs this side from b to a files its points under
      // the same key; each list keeps the direction of its own face.
      boundary_xyz_ids[{a, b}].push_back(inner);
    }
    base += n;
  }
  return !mesh_element_xyz_ids.empty();
}

bool KMESHCharacteristics::apply_nodes_computation(const KMDataVolume* volume, int node000,
                                                   int node001) {
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_APPLY_EMPTY);
  if (!find_border_points()) return false;
  KMESHBlock block;
  if (!volume || !block.restore_mesh_block(volume, node000, node001, ordered_nodes))
    return set_error_type(ET_APPLY_NOT_BLOCK);
  // The 27 block parts are 8 vertices, 12 edges, 6 faces and the inside. Each point is computed
  // from its 0..1 coordinates by the matching part of the target block, so points on a shared side
  // depend on that side alone.
  for (int id = 1; id <= 27; ++id)
    for (TPointData* p : shape_points[id]) {
      if (KMESHBlock::is_vertex_id(id))
        p->xyz = block.vertex_point(id);
      else if (KMESHBlock::is_edge_id(id))
        p->xyz = block.edge_ds(id).point(p->init_xyz);
      else if (KMESHBlock::is_face_id(id))
        p->xyz = block.face_ds(id).point(p->init_xyz);
      else
        block.get_shell_point(p->init_xyz, p->xyz);
    }
  is_computed = true;
  return set_error_type(ET_NONE);
}

bool KMESHCharacteristics::apply_nodes_computation(std::set<const KMDataVolume*>& volumes,
                                                   int node000, int node001) {
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_APPLY_EMPTY);
  if (!find_border_points()) return false;
  resetMeshApplication(volumes.size());
  int base = 0;
  const int n = int(points.size());
  for (const KMDataVolume* volume : byId(volumes)) {
    if (volume->is_quadratic_element() || !apply_nodes_computation(volume, node000, node001))
      continue;
    recordElement(volume, base);
    // Stops at 26 because the inside, 27, is not shared with a neighbour.
    for (int id = 1; id <= 26; ++id) {
      std::set<const KMDataMeshNode*> key;
      std::vector<int> vs;
      if (KMESHBlock::is_vertex_id(id)) {
        key.insert(ordered_nodes[std::size_t(id - 1)]);
      } else if (KMESHBlock::is_edge_id(id)) {
        KMESHBlock::get_vertexIds_of_edge(id, vs);
        key = {ordered_nodes[std::size_t(vs.front() - 1)], ordered_nodes[std::size_t(vs.back() - 1)]};
      } else {
        std::vector<int> es;
        KMESHBlock::get_edgeIds_of_face(id, es);
        // The ends of the face's first two listed edges form the key; it names all four corners as
        // long as these two edges do not meet.
        for (int e : {es[0], es[1]}) {
          KMESHBlock::get_vertexIds_of_edge(e, vs);
          key.insert(ordered_nodes[std::size_t(vs.front() - 1)]);
          key.insert(ordered_nodes[std::size_t(vs.back() - 1)]);
        }
      }
      std::list<int> ids;
      for (TPointData* p : shape_points[id]) ids.push_back(base + int(p - &points[0]));
      boundary_xyz_ids[key].push_back(ids);
      if (key.size() == 1 && !ids.empty()) xyz_id_to_node[ids.back()] = *key.begin();
    }
    base += n;
  }
  return !mesh_element_xyz_ids.empty();
}
