#include "KMESHCtrlPropManifold.h"

#include <gp_Dir.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"

namespace KMESH {
namespace CtrlProp {

namespace {

struct CoupleHash {
  std::size_t operator()(const MeshManifoldBody::Couple& c) const {
    const std::size_t a = std::hash<const void*>()(c.node1), b = std::hash<const void*>()(c.node2);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  }
};

gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

/// The face's normal from its corners (a quadratic face's medium nodes are no corners).
gp_XYZ normalOf(const KMDataFace* face) {
  const int corners = face->get_corner_nodes_count();
  if (corners < 3) return gp_XYZ(0, 0, 0);
  const gp_XYZ p0 = xyz(face->get_mesh_node(0)), p1 = xyz(face->get_mesh_node(1)),
               p2 = xyz(face->get_mesh_node(2));
  gp_XYZ n = (p1 - p0) ^ (p2 - p0);
  if (corners > 3) n += (p2 - p0) ^ (xyz(face->get_mesh_node(3)) - p0);
  const double len = n.Modulus();
  if (len > DBL_MIN) n /= len;
  return n;
}

bool degenerate(const gp_XYZ& n) { return n.SquareModulus() <= DBL_MIN; }

/// The links of a face: its corners in turn, the last with the first.
std::vector<MeshManifoldBody::Couple> linksOf(const KMDataFace* face) {
  std::vector<MeshManifoldBody::Couple> links;
  const int n = face->get_corner_nodes_count();
  for (int i = 0; i < n; ++i)
    links.emplace_back(face->get_mesh_node(i), face->get_mesh_node((i + 1) % n));
  return links;
}

}  // namespace

void MeshManifoldBody::set_mesh(const KMDataMeshHub* mesh) {
  myMesh = mesh;
  process();
}

bool MeshManifoldBody::is_element_satisfied(long id) {
  return id >= INT_MIN && id <= INT_MAX && mySelected.count(int(id)) != 0;
}

bool MeshManifoldBody::process() {
  mySelected.clear();
  myBadGeometry.clear();
  myFaces.clear();
  myFaceIndex.clear();
  if (!myMesh) return false;
  for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) {
    const KMDataFace* f = it->next();
    myFaceIndex[f] = int(myFaces.size());
    myFaces.push_back(f);
  }
  if (myStartElement < INT_MIN || myStartElement > INT_MAX) return false;
  const KMDataMeshElem* start = myMesh->look_for_element(int(myStartElement));
  if (!start || myFaces.empty()) return false;
  int startPos = 0;
  for (std::size_t i = 0; i < myFaces.size(); ++i)
    if (myFaces[i] == start) startPos = int(i);
  TIdSet treated;
  TCoupleSet nonManifold;
  const std::size_t n = myFaces.size();
  for (std::size_t k = 0; k < n; ++k) {
    const KMDataFace* face = myFaces[(std::size_t(startPos) + k) % n];
    if (!treated.insert(int(face->get_id())).second) continue;
    TIdSet region;
    if (!is_faces_connected(myFaceIndex, face, nonManifold, region)) continue;
    for (int id : region) {
      treated.insert(id);
      mySelected.insert(id);
    }
  }
  return !mySelected.empty();
}

bool MeshManifoldBody::is_faces_connected(const MeshManifoldBody::TFaceIndex& faceIndex,
                                          const KMDataFace* face, TCoupleSet& nonManifold,
                                          TIdSet& region) {
  region.clear();
  if (faceIndex.empty()) return false;
  if (degenerate(normalOf(face))) {
    myBadGeometry.insert(int(face->get_id()));
    return false;
  }
  region.insert(int(face->get_id()));
  TCoupleSet boundary;
  std::unordered_set<Couple, CoupleHash> tried;
  std::list<Couple> boundaryList;
  std::map<Couple, const KMDataFace*> linkFaces;
  dwell_border(boundary, boundaryList, linkFaces, nonManifold, face);
  // Every link before the walk's position has been tried, so a pass that restarts from the
  // beginning after a growth skips them all: the walk goes on from the next link instead
  // (from the beginning again when the growth took links out of the list).
  auto it = boundaryList.begin();
  while (!boundary.empty() && it != boundaryList.end()) {
    const Couple link = *it;
    if (!tried.insert(link).second || (mySoleManifold && nonManifold.count(link))) {
      ++it;
      continue;
    }
    std::vector<const KMDataFace*> around, kept;
    get_faces_by_connection(link, around);
    for (const KMDataFace* f : around)
      if (faceIndex.count(f)) kept.push_back(f);
    if (kept.size() < 2) {
      ++it;
      continue;
    }
    if (mySoleManifold && kept.size() > 2) {
      nonManifold.insert(link);
      ++it;
      continue;
    }
    const KMDataFace* previous = linkFaces[link];
    const std::size_t removalsBefore = myRemovals;
    for (const KMDataFace* f : kept) {
      if (f == previous) continue;
      if (mySoleManifold && region.count(int(f->get_id()))) continue;
      if (myBadGeometry.count(int(f->get_id()))) continue;
      if (!are_faces_on_plane(previous, f)) continue;
      region.insert(int(f->get_id()));
      dwell_border(boundary, boundaryList, linkFaces, nonManifold, f);
    }
    if (myRemovals != removalsBefore)
      it = boundaryList.begin();
    else
      ++it;
  }
  return !region.empty();
}

void MeshManifoldBody::dwell_border(TCoupleSet& boundary, std::list<Couple>& boundaryList,
                                    std::map<Couple, const KMDataFace*>& linkFaces,
                                    const TCoupleSet& nonManifold,
                                    const KMDataFace* face) const {
  for (const Couple& link : linksOf(face)) {
    if (mySoleManifold && nonManifold.count(link)) continue;
    if (boundary.count(link)) {
      if (mySoleManifold) {
        boundary.erase(link);
        for (auto it = boundaryList.begin(); it != boundaryList.end(); ++it)
          if (it->is_equal_to(link)) {
            boundaryList.erase(it);
            ++myRemovals;
            break;
          }
      }
      continue;
    }
    boundary.insert(link);
    boundaryList.push_back(link);
    linkFaces[link] = face;
  }
}

void MeshManifoldBody::get_faces_by_connection(const Couple& link,
                                               std::vector<const KMDataFace*>& faces) const {
  if (!link.node1 || !link.node2) return;
  // The faces around a node are few: a short list serves better than a tree.
  std::vector<const KMDataMeshElem*> first;
  for (KMDataElemIteratorPtr it = link.node1->get_inverse_elem_iter(KMDataElem_Face); it->more();)
    if (const KMDataMeshElem* e = it->next()) first.push_back(e);
  for (KMDataElemIteratorPtr it = link.node2->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
    const KMDataMeshElem* e = it->next();
    if (e && std::find(first.begin(), first.end(), e) != first.end())
      faces.push_back(static_cast<const KMDataFace*>(e));
  }
}

bool MeshManifoldBody::are_faces_on_plane(const KMDataFace* first, const KMDataFace* second) {
  const gp_Dir d1(normalOf(first));
  const gp_XYZ n2 = normalOf(second);
  if (degenerate(n2)) {
    myBadGeometry.insert(int(second->get_id()));
    return false;
  }
  const double a = d1.Angle(gp_Dir(n2));
  return a <= myToleranceAngle || M_PI - a <= myToleranceAngle;
}

}  // namespace CtrlProp
}  // namespace KMESH
