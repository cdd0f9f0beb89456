// The faces and volumes next to the elements a pattern was applied to: rewritten as polygons
// and polyhedra that take in the pattern's points on what they share with them.

#include <algorithm>

#include "KMDataCellUtility.h"
#include "KMDataMeshNode.h"
#include "KMESHCharacteristics.h"
#include "KMESHMeshSchemes.h"

namespace {

/// Appends ids oriented from a node: reversed when the list runs towards it.
void appendFrom(const KMESHCharacteristics& pattern, const KMDataMeshNode* from,
                const std::list<int>& ids, std::list<int>& out) {
  // A list with one id or none has no direction, so is_reversed is asked only from two ids
  // upwards.
  if (ids.size() >= 2 && pattern.is_reversed(from, ids))
    out.insert(out.end(), ids.rbegin(), ids.rend());
  else
    out.insert(out.end(), ids.begin(), ids.end());
}

}  // namespace

// Results run in step: poly_elements[i] goes with poly_element_xyz_ids[i]. Polygons come first and
// add nothing to polyhedron_quantities, so after 3 polygons its entry 0 belongs to
// poly_elements[3].
void KMESHCharacteristics::build_poly_elements(const std::vector<const KMDataMeshNode*>& nodes,
                                               bool createPolygons, bool createPolyhedra) {
  poly_element_xyz_ids.clear();
  polyhedron_quantities.clear();
  poly_elements.clear();
  poly_elements.reserve(boundary_xyz_ids.size());
  // Seeding with the treated elements keeps them from being found as their own neighbours.
  // Converted faces and visited volumes join the set, which ends the search loop below and stops
  // an element reached through several edges or nodes from being converted twice.
  KMESHMeshSchemes::TIDSortedElemSet avoid(mesh_elements.begin(), mesh_elements.end());
  if (createPolygons) {
    int next = int(mesh_xyz.size());
    for (auto& [key, lists] : boundary_xyz_ids) {
      // Keys are node sets: one node for a vertex, two for an edge, all nodes of a face for its
      // inside. A and B come in set order, which says nothing about the direction of the point
      // list.
      if (key.size() != 2 || lists.empty() || lists.front().empty()) continue;
      const KMDataMeshNode* A = *key.begin();
      const KMDataMeshNode* B = *key.rbegin();
      // Neighbouring faces on the edge become polygons.
      while (const KMDataMeshElem* f =
                 KMESHMeshSchemes::find_face_with_linked_nodes(A, B, KMESHMeshSchemes::TIDSortedElemSet(), avoid)) {
        avoid.insert(f);
        poly_elements.push_back(f);
        poly_element_xyz_ids.emplace_back();
        std::list<int>& D = poly_element_xyz_ids.back();
        const int q = f->get_number_of_nodes();
        for (int k = 0; k < q; ++k) {
          const KMDataMeshNode* mk = f->get_mesh_node(k);
          const KMDataMeshNode* ml = f->get_mesh_node((k + 1) % q);
          // Corners get fresh ids beyond the pattern's points, mapped back to their existing
          // nodes. A quadrangle with two points on one side ends up with 4 + 2 = 6 ids.
          D.push_back(++next);
          xyz_id_to_node.emplace(next, mk);
          auto edge = boundary_xyz_ids.find({mk, ml});
          if (edge != boundary_xyz_ids.end() && !edge->second.empty())
            appendFrom(*this, mk, edge->second.front(), D);
        }
      }
      // Along an edge shared by two treated faces, the points of the other side that did not
      // merge go into the elements of this side.
      if (!is_2d || lists.size() < 2) continue;
      std::list<int>& L = lists.front();
      const bool r = L.size() >= 2 && is_reversed(A, L);
      auto endId = [this](const KMDataMeshNode* n) {
        auto it = boundary_xyz_ids.find({n});
        return it == boundary_xyz_ids.end() || it->second.empty() || it->second.front().empty()
                   ? -1
                   : it->second.front().front();
      };
      const int idA = endId(A), idB = endId(B);
      if (idA < 0 || idB < 0) continue;
      // The end points are added for the time of the walk, swapped when the list runs towards A,
      // so that line reads from one end of the edge to the other.
      L.push_front(r ? idB : idA);
      L.push_back(r ? idA : idB);
      std::vector<int> line(L.begin(), L.end());
      for (std::size_t xi = 0; xi < line.size(); ++xi) {
        const int x = line[xi];
        auto users = xyz_id_users.find(x);
        if (users == xyz_id_users.end()) continue;
        // The users are pointers to the pattern elements' own id lists, so the inserts below
        // change those elements in place.
        for (std::list<int>* E : users->second) {
          auto at = std::find(E->begin(), E->end(), x);
          if (at == E->end()) continue;
          auto after = std::next(at) == E->end() ? E->begin() : std::next(at);
          auto before = at == E->begin() ? std::prev(E->end()) : std::prev(at);
          const int y = *after, w = *before;
          auto yPos = std::find(line.begin() + long(xi) + 1, line.end(), y);
          if (yPos != line.end() && yPos - line.begin() > long(xi) + 1)
            E->insert(after == E->begin() ? E->end() : after, line.begin() + long(xi) + 1, yPos);
          at = std::find(E->begin(), E->end(), x);
          auto wPos = std::find(line.begin() + long(xi) + 1, line.end(), w);
          // The same gap for an element that runs against the line: 2 1 becomes 2 6 5 1, hence the
          // reverse iterators.
          if (wPos != line.end() && wPos - line.begin() > long(xi) + 1) {
            std::vector<int> between(line.begin() + long(xi) + 1, wPos);
            E->insert(at, between.rbegin(), between.rend());
          }
        }
      }
      // Back to the inner points only; the corners get their ids separately when the list is used
      // for a face outline.
      L.pop_front();
      L.pop_back();
    }
  }
  if (createPolyhedra) {
    KMDataCellUtility tool;
    for (const KMDataMeshElem* treated : mesh_elements)
      for (int i = 0; i < treated->get_number_of_nodes(); ++i)
        for (KMDataElemIteratorPtr it = treated->get_mesh_node(i)->get_inverse_elem_iter(KMDataElem_All);
             it->more();) {
          const KMDataMeshElem* e = it->next();
          if (avoid.count(e) || !tool.set_cell(e, true)) continue;
          avoid.insert(e);
          polyhedron_quantities.emplace_back();
          poly_element_xyz_ids.emplace_back();
          bool changed = false;
          for (int f = 0; f < tool.get_number_of_faces(); ++f)
            changed |= get_faces_definition(tool.get_nodes_of_face(f), tool.get_facenodes_count(f),
                                            nodes, poly_element_xyz_ids.back(),
                                            polyhedron_quantities.back());
          // A volume none of whose faces carries pattern points is left out, and both entries
          // opened for it are dropped to keep the containers in step.
          if (changed) {
            poly_elements.push_back(e);
          } else {
            polyhedron_quantities.pop_back();
            poly_element_xyz_ids.pop_back();
          }
        }
  }
}

// Appends one face of a volume to definition and its node count to quantities, whether or not the
// pattern touches it. The result is true when the face itself or one of its sides has an entry
// with points; a shared vertex alone does not count.
bool KMESHCharacteristics::get_faces_definition(const KMDataMeshNode** faceNodes, int count,
                                                const std::vector<const KMDataMeshNode*>& nodes,
                                                std::list<int>& definition,
                                                std::vector<int>& quantities) {
  bool modified = false;
  std::set<int> ids;
  std::list<int> F;
  if (!is_2d) {
    auto face = boundary_xyz_ids.find(std::set<const KMDataMeshNode*>(faceNodes, faceNodes + count));
    if (face != boundary_xyz_ids.end()) {
      for (const auto& l : face->second) ids.insert(l.begin(), l.end());
      modified = true;
    }
  }
  int next = int(nodes.size());
  // New corner ids start above those already mapped, since emplace would keep the older node for
  // an id in use.
  if (!xyz_id_to_node.empty()) next = std::max(next, xyz_id_to_node.rbegin()->first);
  for (int k = 0; k < count; ++k) {
    ++next;
    const KMDataMeshNode* node = faceNodes[k];
    auto vertex = boundary_xyz_ids.find({node});
    int id = next;
    if (vertex != boundary_xyz_ids.end() && !vertex->second.empty() && !vertex->second.front().empty()) {
      id = vertex->second.front().front();
      ids.insert(id);
    } else {
      xyz_id_to_node.emplace(next, node);
    }
    F.push_back(id);
    auto edge = boundary_xyz_ids.find({node, faceNodes[(k + 1) % count]});
    if (edge != boundary_xyz_ids.end() && !edge->second.empty() && !edge->second.front().empty()) {
      const std::list<int>& L = edge->second.front();
      ids.insert(L.begin(), L.end());
      appendFrom(*this, node, L, F);
      modified = true;
    }
  }
  if (!is_2d) {
    // The face may be covered by faces of the pattern's own volumes. An element is listed under
    // several ids, so seen lets it through once.
    std::set<const std::list<int>*> seen;
    bool replaced = false;
    for (int id : ids) {
      auto users = xyz_id_users.find(id);
      if (users == xyz_id_users.end()) continue;
      for (const std::list<int>* E : users->second) {
        if (!seen.insert(E).second) continue;
        const std::vector<int> e(E->begin(), E->end());
        const KMDataCellUtility::VolumeType kind = KMDataCellUtility::get_element_type(int(e.size()));
        for (int f = 0; f < KMDataCellUtility::get_number_of_faces(kind); ++f) {
          const int* idx = KMDataCellUtility::get_facenodes_indices(kind, f, true);
          const int n = KMDataCellUtility::get_facenodes_count(kind, f);
          if (!idx || n <= 0) continue;
          bool inside = true;
          // An element face belongs to the cover only if all its ids lie on this face, its sides
          // or its vertices.
          for (int k = 0; k < n && inside; ++k) inside = ids.count(e[std::size_t(idx[k])]) != 0;
          if (!inside) continue;
          for (int k = 0; k < n; ++k) definition.push_back(e[std::size_t(idx[k])]);
          quantities.push_back(n);
          replaced = true;
        }
      }
    }
    // The cover stands in for the outline F; adding both would describe the same face twice.
    if (replaced) return modified;
  }
  definition.insert(definition.end(), F.begin(), F.end());
  quantities.push_back(int(F.size()));
  return modified;
}
