// Free borders, sewing a free border onto another border or a side, and sewing side elements.

#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMDataMeshNode.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHCtrlPropMeasures.h"
#include "KMESHCtrlPropTopoPredicates.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMeshSchemes.h"

namespace {

typedef std::vector<const KMDataMeshNode*> TNodes;
typedef std::list<const KMDataMeshNode*> TNodeList;

// Plain vector arithmetic below works on these triples, so positions are read afresh from the node
// at each call; a node moved during sewing yields its new place from then on.
gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

TNodes nodesOf(const KMDataMeshElem* e) { return TNodes(e->get_start_nodes(), KMDataStdIterator()); }

// The nodes of a list to put on an edge, in order; a null entry is no node to put there.
template <class List>
TNodes existingNodes(const List& nodes) {
  TNodes v;
  for (const KMDataMeshNode* n : nodes)
    if (n) v.push_back(n);
  return v;
}

/// The nodes along a face's boundary: stored order, interlaced for a quadratic face.
TNodes nodeCycle(const KMDataMeshElem* face) {
  // For a linear face the stored order already is the boundary, so neighbours in the result are
  // linked nodes. A quadratic face needs the overlapped iterator, which puts a medium node between
  // its two corners; the callers take entry k and entry k + 1 as a link, with the last entry
  // linked back to the first.
  if (!face->is_quadratic_element()) return nodesOf(face);
  TNodes v;
  for (KMDataElemIteratorPtr it = face->get_overlapped_nodes_elem_iter(); it->more();)
    v.push_back(static_cast<const KMDataMeshNode*>(it->next()));
  return v;
}

const KMDataMeshElem* faceWithLink(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                   const KMDataMeshElem* avoid = nullptr) {
  // Only the avoid set restricts the search, the other set stays empty. Passing the face already
  // known as avoid asks for another face on the same link.
  TIDSortedElemSet none, avoidSet;
  if (avoid) avoidSet.insert(avoid);
  return KMESHMeshSchemes::find_face_with_linked_nodes(a, b, none, avoidSet);
}

std::int64_t linkKey(const KMDataMeshNode* a, const KMDataMeshNode* b, std::int64_t maxId) {
  // The smaller id leads, so both directions of a link share one key. Multiplying by maxId + 1
  // keeps keys distinct while both ids are at most maxId: with maxId 9, nodes 3 and 7 give 3 * 10
  // + 7 = 37 either way.
  const std::int64_t i = a->get_id(), j = b->get_id();
  return std::min(i, j) * (maxId + 1) + std::max(i, j);
}

// The faces already looked at belong to the whole trace, its branches included: a branch
// that came back to a pinch it had passed would otherwise trace the faces around it again, and
// the border would run round and round through the branch points (repeating its links) and
// take time exponential in their number.
bool traceFreeBorder(const KMDataMeshNode* first, const KMDataMeshNode* second,
                     const KMDataMeshNode* last, TNodeList& nodes,
                     std::list<const KMDataMeshElem*>& faces,
                     std::set<const KMDataMeshElem*>& visited, int depth) {
  // Walks the border link by link and appends one face per link, so a finished trace has one node
  // more than faces. The depth limit bounds nested branches. On failure the lists may already hold
  // the part walked so far, and callers that go on must clear them.
  if (!first || !second || depth > 200) return false;
  const KMDataMeshElem* face = faceWithLink(first, second);
  if (!face) return false;
  faces.push_back(face);
  nodes.push_back(first);
  nodes.push_back(second);
  if (second == last) return true;
  // A start link of one node repeated has no direction to follow, so it counts as a border only
  // when no end was asked for.
  if (first == second) return last == nullptr;

  const KMDataMeshNode* prev = first;
  const KMDataMeshNode* cur = second;
  const KMDataMeshElem* curFace = face;
  for (;;) {
    std::vector<std::pair<const KMDataMeshNode*, const KMDataMeshElem*>> candidates;
    for (KMDataElemIteratorPtr it = cur->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
      const KMDataMeshElem* f = it->next();
      // The current face is looked at again because the border can turn a corner within it: a
      // triangle may own both the link that arrives at cur and the one that leaves it.
      if (f != curFace) {
        if (visited.count(f)) continue;
        visited.insert(f);  // the current face is never entered
      }
      const TNodes cycle = nodeCycle(f);
      const std::size_t n = cycle.size();
      for (std::size_t k = 0; k < n; ++k) {
        const KMDataMeshNode* x = cycle[k];
        const KMDataMeshNode* y = cycle[(k + 1) % n];
        // other is set only when the link touches cur and does not lead back to prev, so the walk
        // cannot reverse along the link it came by.
        const KMDataMeshNode* other = nullptr;
        if (x == cur && y != prev)
          other = y;
        else if (y == cur && x != prev)
          other = x;
        const KMDataMeshNode* link[2] = {x, y};
        // The link must be open as seen from f itself; a link shared with a neighbouring face
        // gives no candidate.
        if (other && KMESH::CtrlProp::MeshOpenEdges::is_open_edge(link, int(f->get_id())))
          candidates.emplace_back(other, f);
      }
    }
    // A dead end is a valid end of the border when no last node was given, and a failure when one
    // was, since it was not reached.
    if (candidates.empty()) return last == nullptr;
    if (candidates.size() == 1) {
      const auto [node, f] = candidates.front();
      faces.push_back(f);
      nodes.push_back(node);
      curFace = f;
      if (node == last) return true;
      prev = cur;
      cur = node;
      // The border has closed on itself. Its first node is now also the last entry of nodes, so a
      // closed border of 4 links gives 5 entries. With a last node requested, closing without
      // meeting it is a failure.
      if (node == first) return last == nullptr;
      continue;
    }
    // The border branches at cur.
    if (last)
      for (const auto& [node, f] : candidates)
        if (node == last) {
          faces.push_back(f);
          nodes.push_back(node);
          return true;
        }
    // Each branch is traced by recursion from cur, and two slots are enough: slot 0 holds the best
    // trace so far, slot 1 the newcomer. A failed branch empties its slot so that its partial
    // lists cannot compete.
    TNodeList n[2];
    std::list<const KMDataMeshElem*> e[2];
    for (const auto& cand : candidates) {
      const int slot = n[0].empty() ? 0 : 1;
      if (!traceFreeBorder(cur, cand.first, last, n[slot], e[slot], visited, depth + 1)) {
        n[slot].clear();
        e[slot].clear();
      }
      if (!n[0].empty() && !n[1].empty()) {
        // With a last node the longer trace stays, else the shorter one.
        const bool keepFirst =
            last ? n[0].size() >= n[1].size() : n[0].size() < n[1].size();
        const int drop = keepFirst ? 1 : 0;
        n[drop].clear();
        e[drop].clear();
        if (drop == 0) {
          n[0].swap(n[1]);
          e[0].swap(e[1]);
        }
      }
    }
    if (n[0].empty()) return false;
    // The branch trace starts with cur, which already ends nodes, so one copy is dropped before
    // joining. The face list needs no such step, as the link out of cur was not recorded here.
    nodes.pop_back();
    nodes.splice(nodes.end(), n[0]);
    faces.splice(faces.end(), e[0]);
    return true;
  }
}

}  // namespace

// Gives an element new nodes in place. A polyhedron is defined by its node list cut into faces by
// the quantities, so the old quantities are passed on and nodes must keep the same count and
// order. Null comes back if a polyhedron is not of the by-nodes class.
const KMDataMeshElem* KMESHMeshEditor::renode(const KMDataMeshElem* e,
                                             const std::vector<const KMDataMeshNode*>& nodes) {
  if (e->get_element_type() == KMDataElem_Volume && e->is_polyhedron()) {
    auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(e);
    return poly ? set_polyhedron_nodes(e, nodes, poly->get_quantities()) : nullptr;
  }
  return set_elem_nodes(e, nodes);
}

// ---------------------------------------------------------------------------------------------
// Free borders

bool KMESHMeshEditor::find_open_boundary(const KMDataMeshNode* first,
                                         const KMDataMeshNode* second,
                                         const KMDataMeshNode* last, TNodeList& nodes,
                                         std::list<const KMDataMeshElem*>& faces) {
  // The visited set is fresh for each call and shared by the whole recursion. The results are
  // appended to nodes and faces without clearing them, so the caller should pass empty lists.
  std::set<const KMDataMeshElem*> visited;
  return traceFreeBorder(first, second, last, nodes, faces, visited, 0);
}

bool KMESHMeshEditor::is_open_boundary_nodes(const KMDataMeshNode* first,
                                             const KMDataMeshNode* second,
                                             const KMDataMeshNode* last) {
  // The traced lists are thrown away; only the question of whether such a border exists is
  // answered.
  TNodeList nodes;
  std::list<const KMDataMeshElem*> faces;
  return find_open_boundary(first, second, last, nodes, faces);
}

// ---------------------------------------------------------------------------------------------
// Inserting nodes into faces and volumes

void KMESHMeshEditor::add_nodes_to_face_nodes(const KMDataMeshElem* face,
                                              const KMDataMeshNode* a, const KMDataMeshNode* b,
                                              const TNodeList& inserted, bool create_polygons) {
  // Puts the inserted nodes on link a-b of the face, either by growing the outline into one
  // polygon or by replacing the face with triangles and at most one linear quadrangle per gap. It
  // returns with the face untouched when a or b is missing, when they are not neighbours in the
  // cycle, or when the node count has no split.
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !face || face->get_element_type() != KMDataElem_Face) return;
  TNodes cycle = nodeCycle(face);
  const int n = int(cycle.size());
  // o1 only proves that a third node exists; without one there is no area to split.
  int ia = -1, ib = -1, o1 = -1;
  for (int i = 0; i < n; ++i) {
    if (cycle[std::size_t(i)] == a)
      ia = i;
    else if (cycle[std::size_t(i)] == b)
      ib = i;
    else if (o1 < 0)
      o1 = i;
  }
  if (ia < 0 || ib < 0 || o1 < 0) return;
  TNodes ins = existingNodes(inserted);
  // inserted is ordered from a to b. If the face runs b then a, both the run and the ends are
  // turned, so from here on a precedes b in the face and new pieces keep its orientation. In cycle
  // (b, a, c) the list x, y becomes y, x.
  if ((ib + 1) % n == ia) {  // b precedes a: go the other way round
    std::reverse(ins.begin(), ins.end());
    std::swap(a, b);
    std::swap(ia, ib);
  }
  if ((ia + 1) % n != ib) return;  // a and b are not linked in this face

  const int shapeIndex = find_shape_index(face);  // empties the last-generated lists
  std::vector<const KMDataMeshElem*> made;
  // A failed creation is skipped. Successful pieces are tied to the shape of the replaced face at
  // once, while index 0 means there is no shape to pass on.
  auto keep = [&](const KMDataMeshElem* e) {
    if (!e) return;
    made.push_back(e);
    if (shapeIndex != 0) dm->set_elem_to_shape(e, shapeIndex);
  };

  if (create_polygons || face->is_polyhedron()) {
    // The new nodes go straight after position ia. When a is the last entry and b the first, the
    // tail is empty and they land at the end, which is still between a and b in the cycle.
    TNodes poly(cycle.begin(), cycle.begin() + ia + 1);
    poly.insert(poly.end(), ins.begin(), ins.end());
    poly.insert(poly.end(), cycle.begin() + ia + 1, cycle.end());
    // An existing polygon is edited in place, so there is no replacement to enter in groups or to
    // list as generated.
    if (face->is_polyhedron()) {
      dm->modify_polygon_nodes(face, poly);
      return;
    }
    // If the polygon cannot be made, the old face stays. Otherwise the groups are switched over
    // before deletion, because that step still needs the old face.
    if (const KMDataMeshElem* p = dm->add_poly_face(poly)) {
      keep(p);
      replace_elem_all_groups(face, made, dm);
      dm->delete_element(face);
      for (const KMDataMeshElem* e : made) last_generated_elements.Append(e);
    }
    return;
  }

  // w is the split link from a to b. With m inserted nodes it has m + 2 entries and m + 1
  // segments, and each segment becomes the base of one piece in the linear cases.
  TNodes w;
  w.push_back(a);
  w.insert(w.end(), ins.begin(), ins.end());
  w.push_back(b);
  const int m = int(ins.size());
  std::vector<TNodes> pieces;
  if (!face->is_quadratic_element()) {
    if (n == 3) {
      // A triangle is fanned from the corner opposite the link; one inserted node x gives (a, x,
      // apex) and (x, b, apex).
      const KMDataMeshNode* apex = cycle[std::size_t((ib + 1) % n)];
      for (int j = 0; j <= m; ++j) pieces.push_back({w[std::size_t(j)], w[std::size_t(j + 1)], apex});
    } else if (n == 4) {
      const KMDataMeshNode* p1 = cycle[std::size_t((ib + 1) % n)];  // after b
      const KMDataMeshNode* p2 = cycle[std::size_t((ia + n - 1) % n)];  // before a
      // Segment k becomes the base of the only quadrangle. Segments before it form triangles with
      // p2, the corner next to a, and those after it with p1, next to b. With one inserted node x,
      // k = 0 gives (a, x, p1, p2) and (x, b, p1), while k = 1 gives (a, x, p2) and (x, b, p1,
      // p2).
      auto piecesFor = [&](int k) {
        std::vector<TNodes> v;
        for (int j = 0; j <= m; ++j) {
          const KMDataMeshNode* s = w[std::size_t(j)];
          const KMDataMeshNode* e = w[std::size_t(j + 1)];
          if (j < k)
            v.push_back({s, e, p2});
          else if (j == k)
            v.push_back({s, e, p1, p2});
          else
            v.push_back({s, e, p1});
        }
        return v;
      };
      KMESH::CtrlProp::MeshAspectRatio ratio;
      int best = 0;
      double bestSum = DBL_MAX;
      // Each place for the quadrangle is rated by the summed aspect ratio of its pieces, and the
      // lowest sum wins. The strict comparison keeps the smallest k on a tie, and a sum that is
      // not a number never wins.
      for (int k = 0; k <= m; ++k) {
        double sum = 0.0;
        for (const TNodes& piece : piecesFor(k)) {
          KMESH::CtrlProp::TMeshVector3D pts;
          for (const KMDataMeshNode* p : piece) pts.PushBack(xyz(p));
          sum += ratio.get_points_value(pts);
        }
        if (sum < bestSum) {
          bestSum = sum;
          best = k;
        }
      }
      // Without a comparable rating the quadrangle piece goes first, so that the whole face
      // stays covered.
      pieces = piecesFor(best);
    } else {
      return;
    }
  } else {
    // In the interlaced cycle corners and medium nodes alternate, so link a-b joins one of each. e
    // is 1 when a is the medium node and 0 when it is a corner.
    const int e = face->is_middle_node(a) ? 1 : 0;
    // Rotate by an even count so that a stands at q[e].
    TNodes q(cycle);
    // After the rotation a is at q[e] and b at q[e + 1], with corners at even places. For a
    // six-node triangle and a medium a at position 3, shift is 2 and q[1] is the old cycle[3].
    const int shift = ia - e;
    std::rotate(q.begin(), q.begin() + ((shift % n) + n) % n, q.end());
    auto Q = [&](int i) { return q[std::size_t(i)]; };
    const KMDataMeshNode *fanStart, *fanEnd, *apex;
    if (n == 8) {
      // The far side of the quadrangle is cut into three triangles: one at corner Q(4), one at
      // corner Q(6), and one joining the medium nodes 3, 5 and 7. What is left is the part around
      // Q(0), Q(1) and Q(2), where the link to split lies.
      pieces.push_back({Q(3), Q(4), Q(5)});
      pieces.push_back({Q(5), Q(6), Q(7)});
      pieces.push_back({Q(5), Q(7), Q(3)});
      // The half of the edge without new nodes goes into a quadrangle, and the half that gets them
      // is left for the fan. With one inserted node the whole face becomes 3 + 1 + 2 = 6 linear
      // pieces.
      if (e == 1) {
        pieces.push_back({Q(0), Q(1), Q(3), Q(7)});
        fanStart = Q(1), fanEnd = Q(2), apex = Q(3);
      } else {
        pieces.push_back({Q(1), Q(2), Q(3), Q(7)});
        fanStart = Q(0), fanEnd = Q(1), apex = Q(7);
      }
    } else if (n == 6) {
      // The same scheme as for eight nodes, with only corner Q(4) to cut off. One inserted node
      // gives 1 + 1 + 2 = 4 linear pieces.
      pieces.push_back({Q(3), Q(4), Q(5)});
      if (e == 1) {
        pieces.push_back({Q(0), Q(1), Q(3), Q(5)});
        fanStart = Q(1), fanEnd = Q(2), apex = Q(3);
      } else {
        pieces.push_back({Q(1), Q(2), Q(3), Q(5)});
        fanStart = Q(0), fanEnd = Q(1), apex = Q(5);
      }
    } else {
      return;
    }
    // The fan covers the half edge from fanStart to fanEnd. These are a and b after any swap, so
    // the inserted run fits between them in its present order.
    TNodes f;
    f.push_back(fanStart);
    f.insert(f.end(), ins.begin(), ins.end());
    f.push_back(fanEnd);
    for (std::size_t j = 0; j + 1 < f.size(); ++j) pieces.push_back({f[j], f[j + 1], apex});
  }
  for (const TNodes& piece : pieces) {
    const KMDataMeshElem* p = piece.size() == 3
                                  ? static_cast<const KMDataMeshElem*>(dm->add_face(piece[0], piece[1], piece[2]))
                                  : dm->add_face(piece[0], piece[1], piece[2], piece[3]);
    keep(p);
  }
  // The old face is still needed to find its groups, so it is deleted only after its pieces have
  // taken its place there.
  replace_elem_all_groups(face, made, dm);
  dm->delete_element(face);
  for (const KMDataMeshElem* p : made) last_generated_elements.Append(p);
}

// Rebuilds the volumes on link a-b so that the inserted nodes also lie on that edge. Ordinary
// volumes are replaced by polyhedra, and existing polyhedra are modified. The faces of each volume
// are listed one after another in poly, and quantities tells how many nodes belong to each face.
void KMESHMeshEditor::refresh_volumes(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                      const TNodeList& inserted) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !a || !b) return;
  // The volumes are collected first because the loop below deletes and modifies elements around a,
  // which would disturb an iterator running over them.
  std::vector<const KMDataMeshElem*> volumes;
  for (KMDataElemIteratorPtr it = a->get_inverse_elem_iter(KMDataElem_Volume); it->more();)
    volumes.push_back(it->next());
  KMDataCellUtility tool;
  const TNodes ins = existingNodes(inserted);
  for (const KMDataMeshElem* v : volumes) {
    if (!tool.set_cell(v, true)) continue;
    if (!tool.is_coupled(a, b, false) && !tool.is_coupled(a, b, true)) continue;
    // Face orientation is set before any face is read, so the node lists copied into the
    // polyhedron all follow the same outward convention.
    tool.set_external_face_normal();
    TNodes poly;
    std::vector<int> quantities;
    for (int f = 0; f < tool.get_number_of_faces(); ++f) {
      const int count = tool.get_facenodes_count(f);
      const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
      int q = 0;
      for (int k = 0; k < count; ++k) {
        poly.push_back(fn[k]);
        ++q;
        // For the last k this reads fn[count], so the closing link is seen only because the face
        // array repeats its first node there.
        const KMDataMeshNode* next = fn[k + 1];
        // Neighbouring faces run through their common edge in opposite directions, hence the
        // forward and the reversed insertion. A face (a, b, c, d) with two new nodes x, y becomes
        // (a, x, y, b, c, d) with a quantity of 6; faces without the link are copied unchanged.
        if (fn[k] == a && next == b) {
          poly.insert(poly.end(), ins.begin(), ins.end());
          q += int(ins.size());
        } else if (fn[k] == b && next == a) {
          poly.insert(poly.end(), ins.rbegin(), ins.rend());
          q += int(ins.size());
        }
      }
      quantities.push_back(q);
    }
    if (v->is_polyhedron()) {
      dm->modify_polyhedron_nodes(v, poly, quantities);
      continue;
    }
    const int shapeIndex = find_shape_index(v);
    const KMDataMeshElem* made = dm->add_poly_volume(poly, quantities);
    // When no polyhedron can be made, the original volume is left in place. The group exchange
    // comes before the deletion, since it works from the old volume.
    if (!made) continue;
    if (shapeIndex != 0) dm->set_elem_to_shape(made, shapeIndex);
    replace_elem_all_groups(v, made, dm);
    dm->delete_element(v);
    last_generated_elements.Append(made);
  }
}

// ---------------------------------------------------------------------------------------------
// Sewing a free border

int KMESHMeshEditor::stitch_open_boundary(const KMDataMeshNode* first1,
                                          const KMDataMeshNode* second1,
                                          const KMDataMeshNode* last1,
                                          const KMDataMeshNode* first2,
                                          const KMDataMeshNode* second2,
                                          const KMDataMeshNode* last2,
                                          bool second_is_free_border, bool create_polygons,
                                          bool create_polyhedra) {
  // Works in three stages: trace both node chains, pair their nodes or spread the surplus ones
  // over the opposite segments, then merge the pairs. The refusals all happen during tracing,
  // before the mesh is changed.
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return STITCH_BORDERS_NOT_FOUND;
  TNodeList l1, l2;
  std::list<const KMDataMeshElem*> e1, e2;
  const bool found1 = find_open_boundary(first1, second1, last1, l1, e1);
  if (!found1) {
    if (!second_is_free_border) return STITCH_BORDER1_NOT_FOUND;
    // Border 2 is traced here only to choose the error code; its lists are not used afterwards.
    return find_open_boundary(first2, second2, last2, l2, e2) ? STITCH_BORDER1_NOT_FOUND
                                                               : STITCH_BORDERS_NOT_FOUND;
  }
  TNodes N1(l1.begin(), l1.end()), N2;
  // A border with a node at no finite place cannot be measured or mapped.
  auto unplaced = [](const TNodes& N) {
    return std::any_of(N.begin(), N.end(), [](const KMDataMeshNode* n) {
      return !std::isfinite(n->X()) || !std::isfinite(n->Y()) || !std::isfinite(n->Z());
    });
  };
  if (unplaced(N1)) return STITCH_BORDER1_NOT_FOUND;
  std::vector<const KMDataMeshElem*> F1(e1.begin(), e1.end()), F2;
  bool metVolume = false;
  if (second_is_free_border) {
    if (!find_open_boundary(first2, second2, last2, l2, e2)) return STITCH_BORDER2_NOT_FOUND;
    N2.assign(l2.begin(), l2.end());
    F2.assign(e2.begin(), e2.end());
    if (unplaced(N2)) return STITCH_BORDER2_NOT_FOUND;
  } else {
    // Trace the side from first2 to second2 along the image of the first border.
    if (!first2 || !second2 || N1.size() < 2) return STITCH_SIDE_NOT_FOUND;
    // Without a last node the first border was traced to its end, which is its last node.
    if (!last1) last1 = N1.back();
    const gp_XYZ f1 = xyz(first1), l1p = xyz(last1), f2 = xyz(first2), s2 = xyz(second2);
    std::map<const KMDataMeshNode*, gp_XYZ> target;
    // When both ends match within 1e-4 (1e-8 squared), the first border serves as its own target.
    // Otherwise its nodes are carried onto the side by a move, a rotation and a scaling.
    if ((f1 - f2).SquareModulus() > 1e-8 || (l1p - s2).SquareModulus() > 1e-8) {
      const gp_XYZ d1 = f1 - l1p, d2 = f2 - s2;
      // A border or side whose ends coincide gives no frame: the side cannot be followed.
      if (d1.SquareModulus() <= 0.0 || d2.SquareModulus() <= 0.0 ||
          d1.Modulus() <= gp::Resolution() || d2.Modulus() <= gp::Resolution())
        return STITCH_SIDE_NOT_FOUND;
      // Both frames share a normal perpendicular to the two end-to-end directions, so the mapping
      // turns within one plane. Parallel directions have no cross product, and then an arbitrary
      // perpendicular of d1 is taken.
      gp_XYZ nrm = d1 ^ d2;
      if (!(nrm.SquareModulus() > 0.0) || nrm.Modulus() <= gp::Resolution())
        nrm = gp_Ax2(gp::Origin(), gp_Dir(d1)).XDirection().XYZ();
      const gp_Ax3 ax1{gp_Pnt(f1), gp_Dir(nrm), gp_Dir(d1)};
      const gp_Ax3 ax2{gp_Pnt(f2), gp_Dir(nrm), gp_Dir(d2)};
      // The scale stretches the first border to the span of the side. If the ends are 2 apart on
      // the border and 4 on the side, s is 2, and a node offset by 0.5 from first1 gets its target
      // at 1 from first2.
      const double s = d2.Modulus() / d1.Modulus();
      for (const KMDataMeshNode* n : N1) {
        const gp_XYZ r = xyz(n) - f1;
        const double x = r.Dot(ax1.XDirection().XYZ()), y = r.Dot(ax1.YDirection().XYZ()),
                     z = r.Dot(ax1.Direction().XYZ());
        target[n] = f2 + s * (x * ax2.XDirection().XYZ() + y * ax2.YDirection().XYZ() +
                              z * ax2.Direction().XYZ());
      }
    } else {
      for (const KMDataMeshNode* n : N1) target[n] = xyz(n);
    }
    const std::int64_t maxId = dm->get_max_node_id();
    N2.push_back(first2);
    std::size_t c = 1;
    // c is the border node being aimed at, tgt its target point, and dir the step from the target
    // before it. Index 1 exists because shorter borders were refused above.
    gp_XYZ tgt = target[N1[c]], dir = target[N1[c]] - target[N1[0]];
    // There are two ways to choose the next side node: by the best direction while intermediate
    // targets lie ahead, and by the smallest distance once the last one is aimed at.
    bool directionMode = N1[c] != last1;
    std::set<std::int64_t> used;
    const KMDataMeshNode* s = first2;
    KMDataCellUtility tool;
    for (;;) {
      // The negated comparison also rejects a length that is not a number, and Normalized below
      // needs a non-zero vector.
      if (directionMode && !(dir.Modulus() > gp::Resolution())) return STITCH_SIDE_NOT_FOUND;
      // judged belongs to one step and stops a link shared by several elements from being scored
      // repeatedly. used lasts for the whole trace and forbids walking a link twice, so the loop
      // ends after finitely many links.
      std::set<std::int64_t> judged;
      const KMDataMeshNode* winner = nullptr;
      const KMDataMeshElem* winnerElem = nullptr;
      double best = 0.0;
      const gp_XYZ sp = xyz(s);
      auto judge = [&](const KMDataMeshNode* cand, const KMDataMeshElem* elem) -> bool {
        if (!cand || cand == s) return true;
        const std::int64_t key = linkKey(s, cand, maxId);
        if (used.count(key) || !judged.insert(key).second) return true;
        double score;
        if (directionMode) {
          const gp_XYZ v = xyz(cand) - sp;
          if (!(v.Modulus() > gp::Resolution())) return false;  // no direction to judge
          // The score is the cosine of the angle to dir, where larger is better: a link at 45
          // degrees (0.71) beats one at right angles (0). In the other mode it is a squared
          // distance, where smaller is better. The first candidate of a step is always taken, and
          // ties keep the earlier one.
          score = v.Normalized().Dot(dir.Normalized());
          if (winner && !(score > best)) return true;
        } else {
          score = (xyz(cand) - tgt).SquareModulus();
          if (winner && !(score < best)) return true;
        }
        winner = cand;
        winnerElem = elem;
        best = score;
        return true;
      };
      bool sound = true;
      for (KMDataElemIteratorPtr it = s->get_inverse_elem_iter(KMDataElem_All); it->more() && sound;) {
        const KMDataMeshElem* e = it->next();
        if (e->get_element_type() == KMDataElem_Volume) {
          if (!tool.set_cell(e, true)) continue;
          metVolume = true;
          // Volume edges are followed as well as face edges, so the side may run where no face
          // exists. The noted element can therefore be a volume.
          for (const KMDataMeshNode* n : tool.get_nodes())
            if (n != s && tool.is_coupled(s, n, true) && !judge(n, e)) sound = false;
        } else if (e->get_element_type() == KMDataElem_Face) {
          const TNodes cycle = nodeCycle(e);
          const std::size_t n = cycle.size();
          for (std::size_t k = 0; k < n; ++k)
            if (cycle[k] == s) {
              // Both neighbours in the cycle are judged. On a quadratic face they are medium
              // nodes, so the side is traced through those too.
              if (!judge(cycle[(k + 1) % n], e) || !judge(cycle[(k + n - 1) % n], e)) sound = false;
              break;
            }
        }
      }
      if (!sound || !winner) return STITCH_SIDE_NOT_FOUND;
      N2.push_back(winner);
      // F2[i] is the element that holds link N2[i]-N2[i + 1], the same layout that the border
      // trace gives F1. The insertion stage relies on it.
      F2.push_back(winnerElem);
      used.insert(linkKey(s, winner, maxId));
      if (N1[c] == last1) {
        directionMode = false;
      } else {
        // A positive d means that the winner has passed the current target, so c moves on over the
        // targets left behind. With targets at 1, 2 and 3 on a line and the winner at 2.5, c goes
        // on to the target at 3, where d is negative and direction mode stays on.
        double d = (xyz(winner) - tgt).Dot(dir);
        while (d > 0 && N1[c] != last1 && c + 1 < N1.size()) {
          ++c;
          tgt = target[N1[c]];
          dir = target[N1[c]] - target[N1[c - 1]];
          d = (xyz(winner) - tgt).Dot(dir);
        }
        directionMode = d <= 0;
      }
      if (winner == second2) break;
      s = winner;
    }
    if (unplaced(N2)) return STITCH_SIDE_NOT_FOUND;
    // Unequal counts require nodes on element edges, which a volume takes only as a polyhedron.
    // The request is refused here, while the mesh is still unchanged.
    if (metVolume && N1.size() != N2.size() && !create_polyhedra)
      return STITCH_POLYHEDRA_NEEDED;
  }

  // Pair the nodes.
  TListOfListOfNodes groups;
  // Equal counts pair one to one. A free second border without a last node is also paired by
  // position, up to the shorter chain, and its surplus stays unsewn. Nodes the chains already
  // share need no merging.
  if (N1.size() == N2.size() || (second_is_free_border && !last2)) {
    for (std::size_t i = 0; i < N1.size() && i < N2.size(); ++i)
      if (N1[i] != N2[i]) groups.push_back({N2[i], N1[i]});
  } else {
    auto relative = [](const TNodes& N) {
      // Gives each node its share of the chain length, from 0 to 1: nodes at 0, 1 and 4 along a
      // line get 0, 0.25 and 1. A chain of zero length gets all zeros instead of a division by
      // zero.
      std::vector<double> p(N.size(), 0.0);
      for (std::size_t k = 1; k < N.size(); ++k) p[k] = p[k - 1] + (xyz(N[k]) - xyz(N[k - 1])).Modulus();
      const double total = p.back();
      for (double& v : p) v = total > 0.0 ? v / total : 0.0;
      return p;
    };
    std::vector<double> p1 = relative(N1), p2 = relative(N2);
    // Insertion entries by element id (0: no element): the segment and the nodes to put on it.
    struct Entry {
      const KMDataMeshNode* a;
      const KMDataMeshNode* b;
      TNodeList nodes;
    };
    std::map<long, Entry> entries;
    // The element of a segment, found again by its link when the one noted was replaced.
    auto resolve = [&](const KMDataMeshElem* noted, const KMDataMeshNode* P,
                       const KMDataMeshNode* Q) -> long {
      if (noted && dm->look_for_element(int(noted->get_id())) == noted &&
          noted->get_mesh_node_index(P) >= 0 && noted->get_mesh_node_index(Q) >= 0)
        return noted->get_id();
      const KMDataMeshElem* f = faceWithLink(P, Q);
      return f ? f->get_id() : 0;
    };
    auto flush = [&](long id, const Entry& entry) {
      // stuck collects faces that still carry the undivided link after an attempt, such as a face
      // with no available split. They are avoided from then on, as the search would otherwise
      // return the same one again.
      std::set<long> stuck;
      auto putInto = [&](const KMDataMeshElem* f) {
        const long fid = f->get_id();
        add_nodes_to_face_nodes(f, entry.a, entry.b, entry.nodes, create_polygons);
        if (dm->look_for_element(int(fid)) == f && faceWithLink(entry.a, entry.b) == f)
          stuck.insert(fid);
      };
      if (const KMDataMeshElem* e = id ? dm->look_for_element(int(id)) : nullptr) putInto(e);
      // A side can have several faces on the same segment, and each of them needs the nodes to
      // stay joined. The search repeats until none is left, with 64 rounds as a ceiling.
      if (!second_is_free_border)
        for (int guard = 0; guard < 64; ++guard) {
          const KMDataMeshElem* f = nullptr;
          TIDSortedElemSet none, avoid;
          for (long sid : stuck)
            if (const KMDataMeshElem* se = dm->look_for_element(int(sid))) avoid.insert(se);
          f = KMESHMeshSchemes::find_face_with_linked_nodes(entry.a, entry.b, none, avoid);
          if (!f) break;
          putInto(f);
        }
      // Volumes on the segment are rebuilt after its faces, from the same ordered node list.
      if (create_polyhedra) refresh_volumes(entry.a, entry.b, entry.nodes);
    };
    auto note = [&](const KMDataMeshNode* node, const KMDataMeshElem* elem,
                    const KMDataMeshNode* P, const KMDataMeshNode* Q) {
      long id = resolve(elem, P, Q);
      auto it = entries.find(id);
      if (it == entries.end()) {
        it = entries.emplace(id, Entry{P, Q, {}}).first;
      } else if (it->second.a != P) {
        const Entry old = it->second;
        entries.erase(it);
        flush(id, old);
        const KMDataMeshElem* f = faceWithLink(P, Q);
        id = f ? f->get_id() : 0;
        it = entries.find(id);
        if (it != entries.end()) {
          const Entry other = it->second;
          entries.erase(it);
          flush(id, other);
        }
        it = entries.emplace(id, Entry{P, Q, {}}).first;
      }
      // The main loop delivers nodes in walking order, so the list runs from P to Q as the
      // insertion expects.
      it->second.nodes.push_back(node);
    };
    std::size_t i1 = 0, i2 = 0;
    const std::size_t n1 = N1.size(), n2 = N2.size();
    // Walks both chains together like a merge of two sorted lists. Each round either pairs the two
    // current nodes or puts the one with the smaller share into the other chain's current segment.
    while (i1 < n1 && i2 < n2) {
      // The start value 10 lies above any share, so at the ends of both chains only the gap to the
      // previous nodes limits the tolerance.
      double next = 10.0;
      if (i1 + 1 < n1) next = std::min(next, p1[i1 + 1]);
      if (i2 + 1 < n2) next = std::min(next, p2[i2 + 1]);
      double previous = 0.0;
      if (i1 > 0) previous = std::max(previous, p1[i1 - 1]);
      if (i2 > 0) previous = std::max(previous, p2[i2 - 1]);
      const double u1 = p1[i1], u2 = p2[i2], diff = u2 - u1;
      // Nodes count as matching within a fifth of the smaller gap to their neighbours. With
      // neighbours at 0 and 1, shares 0.5 and 0.45 give a tolerance of 0.2 * min(0.55, 0.5) = 0.1
      // and are paired; 0.5 and 0.3 also give 0.1 and are not.
      const double tol = 0.2 * std::min(next - std::min(u1, u2), std::max(u1, u2) - previous);
      // The last two conditions force a pairing where the other chain has no segment before its
      // current node, which the branches below would index with i - 1.
      if (std::fabs(diff) <= tol || (diff > 0 && i2 == 0) || (diff < 0 && i1 == 0)) {
        if (N1[i1] != N2[i2]) groups.push_back({N2[i2], N1[i1]});
        // The share and the position of the border node follow its partner, so the next tolerance
        // is measured from the joined place and later face splits are rated with sewn coordinates.
        p1[i1] = u2;
        const_cast<KMDataMeshNode*>(N1[i1])->set_coord_xyz(N2[i2]->X(), N2[i2]->Y(), N2[i2]->Z());
        ++i1;
        ++i2;
      } else if (diff >= 0) {
        const KMDataMeshNode* P = N2[i2 - 1];
        const double span = u2 - p2[i2 - 1];
        // t is the part of the way back towards P. For a segment from 0.2 to 0.6 and a node at
        // 0.3, it is 0.3 / 0.4 = 0.75, so the node is moved to a quarter of the way from P to
        // N2[i2].
        const double t = span > 0.0 ? diff / span : 0.0;
        const gp_XYZ to = (1 - t) * xyz(N2[i2]) + t * xyz(P);
        dm->move_node(N1[i1], to.X(), to.Y(), to.Z());
        note(N1[i1], F2[i2 - 1], P, N2[i2]);
        ++i1;
      } else {
        // A surplus node of the second chain stays where it is and is noted for the face of the
        // first border.
        note(N2[i2], F1[i1 - 1], N1[i1 - 1], N1[i1]);
        ++i2;
      }
    }
    while (!entries.empty()) {
      auto it = entries.begin();
      const long id = it->first;
      const Entry entry = it->second;
      entries.erase(it);
      flush(id, entry);
    }
  }
  // Merging comes last because the entries name their segments by border nodes, some of which are
  // about to be merged.
  combine_nodes(groups);
  clear_last_generated();
  return STITCH_OK;
}

// ---------------------------------------------------------------------------------------------
// Sewing side elements

namespace {

/// A side to sew: its elements, faces still to match, nodes, face node sets and volumes.
struct Side {
  TIDSortedElemSet faces;
  // Filled from the given faces only; the nodes of volumes are not added. It decides which further
  // mesh faces belong to the side.
  std::set<const KMDataMeshNode*> nodes;
  // A set of nodes identifies a face whatever its start or direction, so the same face met through
  // an element and through a volume counts once.
  std::set<std::set<const KMDataMeshNode*>> faceNodeSets;
  std::set<const KMDataMeshElem*> volumes;
};

/// The walking sequence of a face (its node cycle, without the closing repetition).
TNodes walkingSequence(const KMDataMeshElem* face) { return nodeCycle(face); }

int positionIn(const TNodes& seq, const KMDataMeshNode* n) {
  for (std::size_t i = 0; i < seq.size(); ++i)
    if (seq[i] == n) return int(i);
  return -1;
}

/// The step that walks a cycle of n positions from p2 away from p1.
int walkStep(int p1, int p2, int n) {
  // The gap is brought into 0..n-1 and the shorter way round decides. With n = 4, going from 0 to
  // 1 gives a gap of 1 and step 1; from 0 to 3 the gap is 3 and the step is -1, so the walk goes
  // on to 2.
  const int gap = ((p2 - p1) % n + n) % n;
  return gap <= n / 2 ? 1 : -1;
}

}  // namespace

int KMESHMeshEditor::stitch_side_elements(TIDSortedElemSet& elements1,
                                          TIDSortedElemSet& elements2,
                                          const KMDataMeshNode* first1,
                                          const KMDataMeshNode* first2,
                                          const KMDataMeshNode* second1,
                                          const KMDataMeshNode* second2) {
  // Collects the faces of both sides, walks them in parallel from the two start links to build a
  // node map, then moves the elements of side 1 onto the nodes of side 2. Up to that move the mesh
  // gains only temporary faces.
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return STITCH_BAD_SIDE1;
  if (elements1.size() != elements2.size()) return STITCH_SIZES_DIFFER;

  std::vector<const KMDataMeshElem*> temporary;
  // Run on the exits after temporary faces may have been made, including failures on side 2 that
  // follow work done for side 1.
  auto dropTemporary = [&]() {
    for (const KMDataMeshElem* f : temporary) dm->delete_element(f);
    temporary.clear();
  };
  Side sides[2];
  TIDSortedElemSet* sets[2] = {&elements1, &elements2};
  const KMDataMeshNode* firsts[2] = {first1, first2};
  const KMDataMeshNode* seconds[2] = {second1, second2};
  KMDataCellUtility tool;
  for (int si = 0; si < 2; ++si) {
    Side& side = sides[si];
    const TIDSortedElemSet& elems = *sets[si];
    const int bad = si == 0 ? STITCH_BAD_SIDE1 : STITCH_BAD_SIDE2;
    bool hasFirst = false, hasSecond = false;
    // Both start nodes must occur in the given elements, though not necessarily in the same one.
    for (const KMDataMeshElem* e : elems) {
      if (firsts[si] && e->get_mesh_node_index(firsts[si]) >= 0) hasFirst = true;
      if (seconds[si] && e->get_mesh_node_index(seconds[si]) >= 0) hasSecond = true;
    }
    if (elems.empty() || !hasFirst || !hasSecond) {
      dropTemporary();
      return bad;
    }
    for (const KMDataMeshElem* e : elems) {
      if (e->get_element_type() == KMDataElem_Face) {
        side.faces.insert(e);
        const TNodes n = nodesOf(e);
        side.nodes.insert(n.begin(), n.end());
        side.faceNodeSets.insert(std::set<const KMDataMeshNode*>(n.begin(), n.end()));
      } else if (e->get_element_type() == KMDataElem_Volume) {
        side.volumes.insert(e);
      }
    }
    const std::set<const KMDataMeshNode*> sideNodes = side.nodes;
    for (const KMDataMeshNode* node : sideNodes)
      for (KMDataElemIteratorPtr it = node->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
        const KMDataMeshElem* f = it->next();
        if (side.faces.count(f)) continue;
        const TNodes n = nodesOf(f);
        // Mesh faces whose nodes all lie on the side are added even if they were not given, so
        // both sides are compared with the faces they really carry.
        if (std::all_of(n.begin(), n.end(), [&](const KMDataMeshNode* x) { return side.nodes.count(x) > 0; })) {
          side.faces.insert(f);
          side.faceNodeSets.insert(std::set<const KMDataMeshNode*>(n.begin(), n.end()));
        }
      }
    // The other side's centre decides between equally scored border faces of a volume.
    gp_XYZ otherCentre(0, 0, 0);
    bool centreDone = false;
    auto centreOfOther = [&]() {
      if (centreDone) return otherCentre;
      std::set<const KMDataMeshNode*> distinct;
      for (const KMDataMeshElem* e : *sets[1 - si]) {
        const TNodes n = nodesOf(e);
        distinct.insert(n.begin(), n.end());
      }
      for (const KMDataMeshNode* n : distinct) otherCentre += xyz(n);
      if (!distinct.empty()) otherCentre /= double(distinct.size());
      centreDone = true;
      return otherCentre;
    };
    for (const KMDataMeshElem* v : side.volumes) {
      if (!tool.set_cell(v, true)) continue;
      std::vector<const KMDataMeshElem*> candidates;
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        if (!tool.is_border_face(f)) continue;
        const int count = tool.get_facenodes_count(f);
        const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
        const TNodes nodes(fn, fn + count);
        // A failed insertion means that this face is known already, from the given faces or from
        // an earlier volume, and is not offered again.
        if (!side.faceNodeSets.insert(std::set<const KMDataMeshNode*>(nodes.begin(), nodes.end())).second)
          continue;
        // The walk needs real faces to search by link. Border faces of a volume that have none in
        // the mesh are created for the time of the matching.
        if (const KMDataMeshElem* existing = KMDataMeshHub::look_for_element(nodes, KMDataElem_Face, false)) {
          candidates.push_back(existing);
          continue;
        }
        const KMDataMeshElem* made = nullptr;
        if (count == 3)
          made = dm->add_face(nodes[0], nodes[1], nodes[2]);
        else if (count == 4)
          made = dm->add_face(nodes[0], nodes[1], nodes[2], nodes[3]);
        else
          made = dm->add_poly_face(nodes);
        if (made) {
          temporary.push_back(made);
          candidates.push_back(made);
        }
      }
      if (candidates.empty()) continue;
      // Each volume adds at most one face to the side. Where several are possible, the one whose
      // nodes are most used by the side's faces and given elements is preferred.
      const KMDataMeshElem* chosen = candidates.front();
      if (candidates.size() > 1) {
        std::vector<const KMDataMeshElem*> top;
        int bestScore = -1;
        for (const KMDataMeshElem* c : candidates) {
          int score = 0;
          for (const KMDataMeshNode* n : nodesOf(c))
            for (KMDataElemIteratorPtr it = n->get_inverse_elem_iter(KMDataElem_All); it->more();) {
              const KMDataMeshElem* user = it->next();
              score += int(side.faces.count(user)) + int(elems.count(user));
            }
          if (score > bestScore) {
            bestScore = score;
            top.assign(1, c);
          } else if (score == bestScore) {
            top.push_back(c);
          }
        }
        chosen = top.front();
        if (top.size() > 1) {
          // On equal scores the face nearest to the centre of the opposite elements is taken,
          // measured by the sum of squared node distances; the first one stays on a further tie.
          const gp_XYZ centre = centreOfOther();
          double bestSum = DBL_MAX;
          for (const KMDataMeshElem* c : top) {
            double sum = 0.0;
            for (const KMDataMeshNode* n : nodesOf(c)) sum += (xyz(n) - centre).SquareModulus();
            if (sum < bestSum) {
              bestSum = sum;
              chosen = c;
            }
          }
        }
      }
      side.faces.insert(chosen);
    }
  }
  if (sides[0].faces.size() != sides[1].faces.size()) {
    dropTemporary();
    return STITCH_TOPOLOGY_DIFFERS;
  }

  TNodeNodeMap nodeMap;
  if (first1 != first2) nodeMap[first1] = first2;
  if (second1 != second2) nodeMap[second1] = second2;
  // Nodes common to both sides are left out of the map, so a lookup that finds nothing returns the
  // node itself.
  auto partner = [&](const KMDataMeshNode* n) {
    auto it = nodeMap.find(n);
    return it == nodeMap.end() ? n : it->second;
  };
  const std::int64_t maxId = dm->get_max_node_id();
  // linkSet holds links met by an odd number of walked faces, plus the start link. links1 and
  // links2 are queues in step: entry k of one corresponds to entry k of the other.
  std::set<std::int64_t> linkSet{linkKey(first1, second1, maxId)};
  std::vector<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>> links1{{first1, second1}},
      links2{{first2, second2}};
  const TIDSortedElemSet noAvoid;
  for (std::size_t k = 0; k < links1.size(); ++k) {
    const auto [a1, b1] = links1[k];
    const auto [a2, b2] = links2[k];
    if (!linkSet.count(linkKey(a1, b1, maxId))) continue;
    const KMDataMeshElem* f1 =
        KMESHMeshSchemes::find_face_with_linked_nodes(a1, b1, sides[0].faces, noAvoid);
    const KMDataMeshElem* f2 =
        KMESHMeshSchemes::find_face_with_linked_nodes(a2, b2, sides[1].faces, noAvoid);
    // A walked face leaves its set, so it is matched once and the next search on the same link
    // finds the face across it.
    if (f1) sides[0].faces.erase(f1);
    if (f2) sides[1].faces.erase(f2);
    if (f1 && !f2) {
      dropTemporary();
      // A map still of size 2 holds just the start nodes, so the start link of the side lacking a
      // face is blamed. Any other size means the sides parted during the walk.
      return nodeMap.size() == 2 ? STITCH_BAD_SIDE2 : STITCH_TOPOLOGY_DIFFERS;
    }
    if (f2 && !f1) {
      dropTemporary();
      return nodeMap.size() == 2 ? STITCH_BAD_SIDE1 : STITCH_TOPOLOGY_DIFFERS;
    }
    if (f1 && f2) {
      const TNodes s1 = walkingSequence(f1), s2 = walkingSequence(f2);
      if (s1.size() != s2.size()) {
        dropTemporary();
        return STITCH_TOPOLOGY_DIFFERS;
      }
      const int n = int(s1.size());
      const int p1 = positionIn(s1, a1), p2 = positionIn(s1, b1);
      const int q1 = positionIn(s2, a2), q2 = positionIn(s2, b2);
      const int d = walkStep(p1, p2, n), e = walkStep(q1, q2, n);
      // The two link ends must be equally far apart along the walk. A corner-to-corner link in an
      // interlaced cycle spans 2 places and a corner-to-medium one spans 1, and these must not be
      // matched.
      if (((p2 - p1) * d + n) % n != ((q2 - q1) * e + n) % n) {
        dropTemporary();
        return STITCH_TOPOLOGY_DIFFERS;
      }
      // Starts beyond the second link node on both faces and steps each in its own direction, so
      // faces with opposite orientation still correspond. With n = 4, positions 0, 1 on one and 0,
      // 3 on the other visit 2, 3, 0 and 2, 1, 0. An existing pairing is kept.
      for (int j = 1; j < n; ++j) {
        const KMDataMeshNode* x = s1[std::size_t(((p2 + j * d) % n + n) % n)];
        const KMDataMeshNode* y = s2[std::size_t(((q2 + j * e) % n + n) % n)];
        if (x != y && !nodeMap.count(x) && !(x == a1 || x == b1)) nodeMap[x] = y;
      }
      for (int j = 0; j < n; ++j) {
        const KMDataMeshNode* x = s1[std::size_t(j)];
        const KMDataMeshNode* y = s1[std::size_t((j + 1) % n)];
        const std::int64_t key = linkKey(x, y, maxId);
        // A link seen the second time has faces on both sides and is closed; its queued entry is
        // then skipped. A new link is queued together with its partner link, which is why the
        // nodes of this face are mapped first.
        if (linkSet.erase(key)) continue;
        linkSet.insert(key);
        links1.emplace_back(x, y);
        links2.emplace_back(partner(x), partner(y));
      }
    }
    if (sides[0].faces.empty() || sides[1].faces.empty()) break;
  }
  // Temporary faces go before elements are moved, otherwise they would count among the users of
  // side 1 nodes and be rebuilt as real ones.
  dropTemporary();
  if (!sides[0].faces.empty() || !sides[1].faces.empty()) return STITCH_TOPOLOGY_DIFFERS;
  // Sides that overlap on a node which would both take the nodes of side 1 and move on to a
  // partner of its own (a side sewn onto itself turned round) do not match: that node would be
  // removed with every element moved onto it.
  for (const auto& [a, b] : nodeMap)
    if (a != b && partner(b) != b) return STITCH_TOPOLOGY_DIFFERS;

  // Move every element that uses a node of side 1 onto the partner nodes.
  std::list<int> gone;
  for (const auto& [a, b] : nodeMap) {
    if (a == b) continue;
    gone.push_back(int(a->get_id()));
    // The users are copied because rebuilding deletes elements while this loop runs. An element
    // with several side 1 nodes has all of them exchanged in one go, so it is rebuilt only once.
    std::vector<const KMDataMeshElem*> users;
    for (KMDataElemIteratorPtr it = a->get_inverse_elem_iter(KMDataElem_All); it->more();)
      users.push_back(it->next());
    for (const KMDataMeshElem* old : users) {
      TNodes nodes = nodesOf(old);
      bool replaced = false;
      for (const KMDataMeshNode*& n : nodes) {
        auto it = nodeMap.find(n);
        if (it != nodeMap.end() && it->second != n) {
          n = it->second;
          replaced = true;
        }
      }
      if (!replaced) continue;
      const int shapeIndex = find_shape_index(old);
      const KMDataMeshElem* made = nullptr;
      if (old->get_element_type() == KMDataElem_Volume && old->is_polyhedron()) {
        // Replacing nodes one for one leaves the number per face unchanged, so the old quantities
        // still fit.
        if (auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(old))
          made = dm->add_poly_volume(nodes, poly->get_quantities());
      } else {
        made = add_element(nodes, old->get_element_type(),
                           old->get_element_type() == KMDataElem_Face && old->is_polyhedron());
      }
      if (!made) {
        // A kind the creation does not rebuild (a 0D element, a ball) moves in place.
        renode(old, nodes);
        continue;
      }
      // Groups and shape are handed to the new element while the old one still exists to supply
      // them.
      if (!dm->get_groups().empty()) add_elem_to_identical_groups(made, old, dm);
      if (shapeIndex != 0) dm->set_elem_to_shape(made, shapeIndex);
      dm->delete_element(old);
    }
  }
  // Nodes are removed only now, after the elements that used them have been moved to their
  // partners.
  remove(gone, true);
  return STITCH_OK;
}

int KMESHMeshEditor::query_nodes_with_conditions(std::set<const KMDataMeshElem*>& faces1,
                                                 std::set<const KMDataMeshElem*>& faces2,
                                                 const KMDataMeshNode* first1,
                                                 const KMDataMeshNode* first2,
                                                 const KMDataMeshNode* second1,
                                                 const KMDataMeshNode* second2,
                                                 TNodeNodeMap& node_map) {
  // Builds the same kind of node map as the side sewing, by a parallel walk from the start links,
  // but leaves the mesh alone. The caller's face sets are used up: each walked face is erased from
  // them.
  node_map.clear();
  // A side without its start link cannot be walked (nor its nodes be ordered in the map).
  if (!first1 || !second1) return STITCH_BAD_SIDE1;
  if (!first2 || !second2) return STITCH_BAD_SIDE2;
  if (first1 != first2) node_map[first1] = first2;
  if (second1 != second2) node_map[second1] = second2;
  auto partner = [&](const KMDataMeshNode* n) {
    auto it = node_map.find(n);
    return it == node_map.end() ? n : it->second;
  };
  std::set<KMESHPairedNodes> linkSet{KMESHPairedNodes(first1, second1)};
  std::vector<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>> links1{{first1, second1}},
      links2{{first2, second2}};
  std::set<const KMDataMeshElem*>* sets[2] = {&faces1, &faces2};
  for (std::size_t k = 0; k < links1.size(); ++k) {
    if (!linkSet.count(KMESHPairedNodes(links1[k].first, links1[k].second))) continue;
    const KMDataMeshElem* found[2] = {nullptr, nullptr};
    std::vector<const KMDataMeshNode*> corners[2];
    int cornerCount[2] = {0, 0};
    for (int si = 0; si < 2; ++si) {
      const auto [a, b] = si == 0 ? links1[k] : links2[k];
      if (!a || !b) continue;
      for (KMDataElemIteratorPtr it = b->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
        const KMDataMeshElem* f = it->next();
        if (!sets[si]->count(f) || f->get_mesh_node_index(a) < 0) continue;
        // Only one unwalked face of a side may hold both link nodes. A start link inside the side,
        // with faces on both sides of it, is therefore an error.
        if (found[si]) return si == 0 ? STITCH_BAD_SIDE1 : STITCH_BAD_SIDE2;
        found[si] = f;
      }
      const KMDataMeshElem* f = found[si];
      if (!f) continue;
      sets[si]->erase(f);
      // In node index order the corners of a quadratic face come first, so half the count gives
      // the corners: 6 nodes give 3, 8 give 4.
      const int n = f->is_quadratic_element() ? f->get_number_of_nodes() / 2 : f->get_number_of_nodes();
      cornerCount[si] = n;
      const int pA = f->get_mesh_node_index(a), pB = f->get_mesh_node_index(b);
      if (pA >= n || pB >= n) continue;  // a medium node: no corner walk
      // Neighbouring indices give the direction directly; otherwise the link closes the cycle and
      // the sign turns. With n = 4, pA = 0 and pB = 3 walk backwards over 2 and 1, while pA = 1
      // and pB = 2 walk forwards over 3 and 0.
      const int d = (std::abs(pA - pB) == 1 && pB < pA) || (std::abs(pA - pB) != 1 && pA < pB) ? -1 : 1;
      for (int i = ((pB + d) % n + n) % n, guard = 0; i != pA && guard < n; i = ((i + d) % n + n) % n, ++guard)
        corners[si].push_back(f->get_mesh_node(i));
    }
    if (found[0] && !found[1]) return node_map.size() == 2 ? STITCH_BAD_SIDE2 : STITCH_TOPOLOGY_DIFFERS;
    if (found[1] && !found[0]) return node_map.size() == 2 ? STITCH_BAD_SIDE1 : STITCH_TOPOLOGY_DIFFERS;
    if (!found[0]) continue;
    if (cornerCount[0] != cornerCount[1]) return STITCH_TOPOLOGY_DIFFERS;
    const int n = cornerCount[0];
    // The corners after the link are paired in walking order and the first pairing stays. A corner
    // common to both sides is entered here as its own partner.
    for (std::size_t j = 0; j < corners[0].size() && j < corners[1].size(); ++j)
      if (!node_map.count(corners[0][j])) node_map[corners[0][j]] = corners[1][j];
    const KMDataMeshElem* f = found[0];
    for (int i = 0; i < n; ++i) {
      // Only corner links are queued. For i = 0 the index wraps to n - 1, which gives the closing
      // link.
      const KMDataMeshNode* x = f->get_mesh_node((i + n - 1) % n);
      const KMDataMeshNode* y = f->get_mesh_node(i);
      const KMESHPairedNodes link(x, y);
      if (linkSet.erase(link)) continue;
      linkSet.insert(link);
      links1.emplace_back(x, y);
      links2.emplace_back(partner(x), partner(y));
    }
  }
  // Success means that the walk met no contradiction. Faces not reached from the start links
  // simply remain in the two sets.
  return STITCH_OK;
}
