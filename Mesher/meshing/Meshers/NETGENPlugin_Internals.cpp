/*
 * Finds the edges, faces and vertices that lie inside faces or solids, and later picks the mesh
 * elements along which the mesh is opened at internal faces. The constructor makes the analysis
 * and keeps it as index maps and sets, which the query methods turn back into shapes and
 * sub-meshes through the mesh database. Edges are judged unmeshed at construction, so that answer
 * does not change as meshing proceeds. The search for border elements reads elements and their
 * nodes, so it yields nothing for an internal face until that face is meshed.
 */
#include "NETGENPlugin_Internals.h"

#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <vector>

#include "KMDataFace.h"
#include "KMESHCreator.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHSubmesh.h"

// Both directions of a link give the same key and differ in the flag alone: nodes 5 then 9 give
// (9, 5, reversed), 9 then 5 give (9, 5, not reversed). Ids are read when the pointers differ, so
// two different pointers must both be non-null.
KMESHOrientedPair::KMESHOrientedPair(const KMDataMeshNode* a, const KMDataMeshNode* b)
    : first(a), second(b), reversed(false) {
  if (a != b && b->get_id() > a->get_id()) {
    first = b;
    second = a;
    reversed = true;
  }
}

namespace kvMsh {

namespace {

// The distinct ancestors of a kind of a sub-shape within the mesh's shape.
std::vector<TopoDS_Shape> ancestors(const KMESHMesh& mesh, const TopoDS_Shape& sub,
                                    TopAbs_ShapeEnum kind) {
  // Callers use the number of parents to decide whether a sub-shape is shared, so a parent listed
  // twice must count once. IsSame ignores orientation, which makes both sides of a face one entry.
  std::vector<TopoDS_Shape> found;
  for (const TopoDS_Shape& a : mesh.get_parents_of_subshape(sub)) {
    if (a.ShapeType() != kind) continue;
    if (std::none_of(found.begin(), found.end(), [&](const TopoDS_Shape& f) { return f.IsSame(a); }))
      found.push_back(a);
  }
  return found;
}

}  // namespace

// A null shape or a missing database leaves all tables empty, so the has... queries then answer
// false. Internal faces and solid vertices are gathered for volumes only.
NETGENPlugin_Internals::NETGENPlugin_Internals(KMESHMesh& m, const TopoDS_Shape& shape,
                                               bool volume)
    : mesh(m), isVolume(volume) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  if (!dm || shape.IsNull()) return;
  for (TopExp_Explorer fEx(shape, TopAbs_FACE); fEx.More(); fEx.Next()) {
    const TopoDS_Shape& face = fEx.Current();
    const int faceIndex = dm->get_index_by_shape(face);

    // The explorer combines the orientation of a face with that of its edges. Without the forward
    // copy, an internal face would make its ordinary boundary edges look internal too.
    for (TopExp_Explorer eEx(face.Oriented(TopAbs_FORWARD), TopAbs_EDGE); eEx.More(); eEx.Next()) {
      const TopoDS_Shape& edge = eEx.Current();
      if (edge.Orientation() != TopAbs_INTERNAL) continue;
      KMESHSubmesh* sm = mesh.get_submesh(edge);
      if (!sm || !sm->IsEmpty()) continue;
      // The first face found for an edge or vertex is kept, as emplace does not overwrite.
      // Vertices share this map with the edges, so its keys are of both kinds.
      edgeFaceIds.emplace(sm->get_mesh_id(), faceIndex);
      for (TopoDS_Iterator v(edge); v.More(); v.Next())
        edgeFaceIds.emplace(dm->get_index_by_shape(v.Value()), faceIndex);
    }

    std::set<int> seen;
    // The iterator visits direct children, so vertices reached through wires and edges are not
    // taken here.
    for (TopoDS_Iterator it(face); it.More(); it.Next())
      if (it.Value().ShapeType() == TopAbs_VERTEX) {
        const int v = dm->get_index_by_shape(it.Value());
        if (seen.insert(v).second) faceVertexIds[faceIndex].push_back(v);
      }

    if (!isVolume || face.Orientation() != TopAbs_INTERNAL) continue;
    internalShapeIds.insert(faceIndex);
    std::vector<TopoDS_Shape> sharedEdges;
    for (TopExp_Explorer eEx(face, TopAbs_EDGE); eEx.More(); eEx.Next()) {
      const std::vector<TopoDS_Shape> faces = ancestors(mesh, eEx.Current(), TopAbs_FACE);
      // An edge with no second face is a free rim of the internal face. It stays out of the
      // internal set, so the mesh remains joined there.
      if (faces.size() <= 1) continue;
      internalShapeIds.insert(dm->get_index_by_shape(eEx.Current()));
      sharedEdges.push_back(eEx.Current());
      for (const TopoDS_Shape& f : faces)
        if (!f.IsSame(face) || f.Location() != face.Location())
          borderFaceIds.insert(dm->get_index_by_shape(f));
    }
    // Runs after the shared edges are recorded, because the count below reads them. A vertex where
    // two internal edges meet becomes internal; one at the end of a single internal edge does not.
    for (const TopoDS_Shape& edge : sharedEdges)
      for (TopoDS_Iterator v(edge); v.More(); v.Next()) {
        std::set<int> internalEdges;
        for (const TopoDS_Shape& e : ancestors(mesh, v.Value(), TopAbs_EDGE)) {
          const int index = dm->get_index_by_shape(e);
          if (internalShapeIds.count(index)) internalEdges.insert(index);
        }
        if (internalEdges.size() >= 2) internalShapeIds.insert(dm->get_index_by_shape(v.Value()));
      }
  }
  if (!isVolume) return;
  for (TopExp_Explorer sEx(shape, TopAbs_SOLID); sEx.More(); sEx.Next()) {
    const int solidIndex = dm->get_index_by_shape(sEx.Current());
    for (TopoDS_Iterator it(sEx.Current()); it.More(); it.Next())
      if (it.Value().ShapeType() == TopAbs_VERTEX)
        solidVertexIds[solidIndex].push_back(dm->get_index_by_shape(it.Value()));
  }
}

bool NETGENPlugin_Internals::isShapeToPrecompute(const TopoDS_Shape& shape) const {
  // The kind is tested because the map holds vertex indices as well.
  if (shape.IsNull() || shape.ShapeType() != TopAbs_EDGE || !mesh.get_data_mesh()) return false;
  return edgeFaceIds.count(mesh.get_data_mesh()->get_index_by_shape(shape)) > 0;
}

// Adds to the maps without clearing them. When given, subMeshesByDim must point to an array of at
// least two lists; sub-meshes of vertices also go into list 1.
void NETGENPlugin_Internals::getInternalEdges(TopTools_IndexedMapOfShape& faces,
                                              TopTools_IndexedMapOfShape& edges,
                                              TopTools_IndexedMapOfShape& vertices,
                                              std::list<KMESHSubmesh*>* subMeshesByDim) const {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  if (edgeFaceIds.empty() || !dm) return;
  for (const auto& [index, faceIndex] : edgeFaceIds) {
    const TopoDS_Shape& s = dm->get_shape_by_index(index);
    if (s.IsNull()) continue;
    if (s.ShapeType() == TopAbs_EDGE)
      edges.Add(s);
    else
      vertices.Add(s);
    faces.Add(dm->get_shape_by_index(faceIndex));
    if (subMeshesByDim)
      if (KMESHSubmesh* sm = mesh.GetSubMeshContaining(s)) subMeshesByDim[1].push_back(sm);
  }
}

void NETGENPlugin_Internals::getInternalFaces(TopTools_IndexedMapOfShape& faces,
                                              TopTools_IndexedMapOfShape& edges,
                                              std::list<KMESHSubmesh*>& faceSubMeshes,
                                              std::list<KMESHSubmesh*>& boundarySubMeshes) const {
  // Returns before the lists are cleared, so with no internal shapes the caller's lists keep their
  // contents.
  if (internalShapeIds.empty()) return;
  faceSubMeshes.clear();
  boundarySubMeshes.clear();
  std::set<int> all = internalShapeIds;
  all.insert(borderFaceIds.begin(), borderFaceIds.end());
  for (int index : all) {
    KMESHSubmesh* sm = mesh.GetSubMeshContaining(index);
    if (!sm || sm->get_subshape().ShapeType() != TopAbs_FACE) continue;
    faceSubMeshes.push_back(sm);
    if (!sm->IsEmpty()) continue;
    // A face already meshed is listed but not descended into. A meshed edge below two empty faces
    // can enter the boundary list twice.
    auto it = sm->get_depend_submesh_iter(true, true);
    while (it->more()) {
      KMESHSubmesh* sub = it->next();
      const TopAbs_ShapeEnum kind = sub->get_subshape().ShapeType();
      if (sub->IsEmpty()) {
        if (kind == TopAbs_FACE) faces.Add(sub->get_subshape());
        else if (kind == TopAbs_EDGE) edges.Add(sub->get_subshape());
      } else if (kind != TopAbs_FACE) {
        boundarySubMeshes.push_back(sub);
      }
    }
  }
}

// Adds to borderElements without clearing it, and may extend borderFaceIds. An edge counts when it
// joins an internal face to a face that is not internal.
void NETGENPlugin_Internals::findBorderElements(
    std::set<const KMDataMeshElem*, TIDCompare>& borderElements) {
  KMESHDataMesh* dm = mesh.get_data_mesh();
  if (internalShapeIds.empty() || !dm) return;
  const std::vector<int> ids(internalShapeIds.begin(), internalShapeIds.end());
  for (int index : ids) {
    const TopoDS_Shape& edge = dm->get_shape_by_index(index);
    if (edge.IsNull() || edge.ShapeType() != TopAbs_EDGE) continue;
    int internalFace = 0;
    bool otherFace = false;
    for (const TopoDS_Shape& f : ancestors(mesh, edge, TopAbs_FACE)) {
      const int fi = dm->get_index_by_shape(f);
      if (internalShapeIds.count(fi)) {
        internalFace = fi;
      } else {
        borderFaceIds.insert(fi);
        otherFace = true;
      }
    }
    if (!internalFace || !otherFace) continue;
    KMESHDataSubmesh* internalSm = dm->MeshElements(internalFace);
    if (!internalSm || internalSm->get_elements_count() == 0) continue;

    // Links of the internal face's elements around the edge, and the suspect faces.
    std::set<KMESHOrientedPair> links;
    // Candidates are only collected during this walk, since a face may turn up before the internal
    // element whose link decides it.
    std::list<const KMDataMeshElem*> first, postponed;
    int suspects = 0;
    KMESHSubmesh* edgeSm = mesh.GetSubMeshContaining(edge);
    if (!edgeSm) continue;
    auto smIt = edgeSm->get_depend_submesh_iter(true, true);
    while (smIt->more()) {
      KMESHDataSubmesh* dsm = smIt->next()->get_submesh_database();
      if (!dsm) continue;
      auto nIt = dsm->get_volume_nodes();
      while (nIt->more()) {
        const KMDataMeshNode* node = nIt->next();
        auto fIt = node->get_inverse_elem_iter(KMDataElem_Face);
        while (fIt->more()) {
          const KMDataMeshElem* f = fIt->next();
          const int corners = f->get_corner_nodes_count();
          if (internalSm->contain_elem(f)) {
            for (int i = 0; i < corners; ++i)
              links.insert(KMESHOrientedPair(f->get_mesh_node(i), f->get_mesh_node((i + 1) % corners)));
            continue;
          }
          ++suspects;
          int onInternal = 0;
          for (int i = 0; i < corners; ++i)
            if (internalShapeIds.count(f->get_mesh_node(i)->get_shape_id())) ++onInternal;
          // Two corners on internal shapes suggest a common link, which can be compared directly.
          // One corner means contact at a node, to be settled through neighbours.
          if (onInternal >= 2) first.push_back(f);
          else if (onInternal == 1) postponed.push_back(f);
        }
      }
    }

    std::set<KMESHOrientedPair> borderLinks;
    for (int pass = 0; pass < 2; ++pass) {
      std::list<const KMDataMeshElem*>& faces = pass == 0 ? first : postponed;
      int examined = 0;
      for (auto it = faces.begin(); it != faces.end(); ++it) {
        if (++examined > 2 * suspects + 2) break;
        const KMDataMeshElem* f = *it;
        const int corners = f->get_corner_nodes_count();
        std::vector<KMESHOrientedPair> own;
        for (int i = 0; i < corners; ++i)
          own.emplace_back(f->get_mesh_node(i), f->get_mesh_node((i + 1) % corners));
        int decided = -1;  // 1 border face, 0 not
        for (auto l = own.begin(); l != own.end() && decided < 0; ++l) {
          auto found = links.find(*l);
          if (found != links.end()) {
            // Running the link in the same direction as the internal element selects one side of
            // the internal face. If that element goes 5 to 9, a face going 5 to 9 is border and
            // one going 9 to 5 is not.
            decided = found->reversed == l->reversed ? 1 : 0;
            own.erase(l);
            break;
          }
        }
        // Neighbours on one side run their common link in opposite directions, so the test is the
        // reverse of the one above. This spreads the border around a node from face to face.
        if (decided < 0 && pass == 1)
          for (const KMESHOrientedPair& l : own) {
            auto found = borderLinks.find(l);
            if (found != borderLinks.end()) {
              decided = found->reversed != l.reversed ? 1 : 0;
              break;
            }
          }
        if (decided == 1) {
          borderElements.insert(f);
          borderLinks.insert(own.begin(), own.end());
        } else if (decided < 0 && pass == 1) {
          // Retried at the end of the list, once other faces may have added links; appending keeps
          // the list iterator valid. The limit on examined faces ends the loop for those that
          // never connect: 6 suspects allow 14 checks.
          postponed.push_back(f);
        }
      }
    }
  }
}

}  // namespace kvMsh
