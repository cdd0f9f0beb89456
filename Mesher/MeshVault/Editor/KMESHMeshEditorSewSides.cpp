// Sewing two sides of the same topology: faces matched one by one across shared links from
// a pair of corresponding links, the nodes of side 1 mapped onto side 2, and every element of
// side 1's nodes moved onto their partners.

#include <gp_XYZ.hxx>

#include <cstdint>
#include <limits>
#include <map>

#include "KMDataBall.h"
#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMeshSchemes.h"

namespace {

typedef std::vector<const KMDataMeshNode*> TNodes;
// Keys are side 1 nodes and values their side 2 partners. A node that both sides share may be
// absent or mapped to itself; both cases mean it stays where it is.
typedef std::map<const KMDataMeshNode*, const KMDataMeshNode*, TIDCompare> TNodeMap;

gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

int positionIn(const TNodes& c, const KMDataMeshNode* n) {
  for (std::size_t i = 0; i < c.size(); ++i)
    if (c[i] == n) return int(i);
  return -1;
}

// The step of a walk that starts at p2 and moves away from p1 in a cycle of n positions.
int walkStep(int p1, int p2) {
  const int d = std::abs(p1 - p2);
  if ((d == 1 && p2 < p1) || (d != 1 && p1 < p2)) return -1;
  return 1;
}

// A node without an entry is its own partner, so callers can pass nodes from outside the seam
// unchanged.
const KMDataMeshNode* partner(const TNodeMap& map, const KMDataMeshNode* n) {
  auto it = map.find(n);
  return it == map.end() ? n : it->second;
}

struct Side {
  // Doubles as the work list of the walk: matched faces are erased, and what remains at the end is
  // unmatched.
  TIDSortedElemSet faces;
  // Filled from the given faces only; nodes of volumes do not enter it.
  std::set<const KMDataMeshNode*> nodes;
  // Node sets ignore order and starting corner, so one face seen from two volumes has a single
  // key.
  std::set<std::set<const KMDataMeshNode*>> faceNodeSets;
  std::set<const KMDataMeshElem*> volumes;
};

}  // namespace

// Works in three stages: reduce each side to a set of faces, walk both sets in step from the
// starting links to fill the node map, then rebuild the elements around side 1's mapped nodes. The
// mesh's existing elements and nodes stay untouched until the walk has matched every face, so a
// failed match only has to delete the temporary faces.
int KMESHMeshEditor::stitch_side_elements(TIDSortedElemSet& elements1, TIDSortedElemSet& elements2,
                                          const KMDataMeshNode* first1, const KMDataMeshNode* first2,
                                          const KMDataMeshNode* second1, const KMDataMeshNode* second2) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return STITCH_BAD_SIDE1;
  if (elements1.size() != elements2.size()) return STITCH_SIZES_DIFFER;
  Side side[2];
  // Faces made here just to give volumes something to compare. Every return taken after the sides
  // start being built has to go through dropTemporary, or these faces would stay in the mesh.
  std::vector<const KMDataMeshElem*> temporary;
  auto dropTemporary = [&]() {
    for (const KMDataMeshElem* f : temporary) dm->delete_element(f);
    temporary.clear();
  };
  TIDSortedElemSet* sets[2] = {&elements1, &elements2};
  const KMDataMeshNode* firsts[2] = {first1, first2};
  const KMDataMeshNode* seconds[2] = {second1, second2};
  for (int k = 0; k < 2; ++k) {
    Side& S = side[k];
    const TIDSortedElemSet& set = *sets[k];
    const int bad = k == 0 ? STITCH_BAD_SIDE1 : STITCH_BAD_SIDE2;
    bool hasFirst = false, hasSecond = false;
    for (const KMDataMeshElem* e : set) {
      if (!e) continue;
      hasFirst = hasFirst || e->get_mesh_node_index(firsts[k]) >= 0;
      hasSecond = hasSecond || e->get_mesh_node_index(seconds[k]) >= 0;
    }
    // Both starting nodes must belong to some element of their own side, though not necessarily
    // the same one.
    if (set.empty() || !firsts[k] || !seconds[k] || !hasFirst || !hasSecond) {
      dropTemporary();
      return bad;
    }
    for (const KMDataMeshElem* e : set) {
      if (e->get_element_type() == KMDataElem_Face) {
        S.faces.insert(e);
        const TNodes n = boundary_nodes(e);
        S.nodes.insert(n.begin(), n.end());
        S.faceNodeSets.insert(std::set<const KMDataMeshNode*>(n.begin(), n.end()));
      } else if (e->get_element_type() == KMDataElem_Volume) {
        S.volumes.insert(e);
      }
    }
    // A face that was not passed in but has its whole boundary on the side's nodes joins the side
    // too. It then counts in the size comparison and needs a match like the others.
    for (const KMDataMeshNode* n : std::set<const KMDataMeshNode*>(S.nodes)) {
      for (KMDataElemIteratorPtr it = n->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
        const KMDataMeshElem* f = it->next();
        if (S.faces.count(f)) continue;
        const TNodes fn = boundary_nodes(f);
        bool inside = true;
        for (const KMDataMeshNode* x : fn) inside = inside && S.nodes.count(x);
        if (!inside) continue;
        S.faces.insert(f);
        S.faceNodeSets.insert(std::set<const KMDataMeshNode*>(fn.begin(), fn.end()));
      }
    }
    // Volumes: one border face each, the one that fits the rest of the side best.
    KMDataCellUtility tool;
    gp_XYZ otherCentre(0, 0, 0);
    {
      // Collecting distinct nodes first makes a node shared by several elements weigh once in the
      // average. The centre serves only to break ties between candidate faces below.
      std::set<const KMDataMeshNode*> distinct;
      for (const KMDataMeshElem* e : *sets[1 - k])
        for (int i = 0; e && i < e->get_number_of_nodes(); ++i) distinct.insert(e->get_mesh_node(i));
      for (const KMDataMeshNode* n : distinct) otherCentre += xyz(n);
      if (!distinct.empty()) otherCentre /= double(distinct.size());
    }
    for (const KMDataMeshElem* v : S.volumes) {
      if (!tool.set_cell(v, true)) continue;
      std::vector<const KMDataMeshElem*> candidates;
      for (int f = 0; f < tool.get_number_of_faces(); ++f) {
        if (!tool.is_border_face(f)) continue;
        const int count = tool.get_facenodes_count(f);
        const KMDataMeshNode** c = tool.get_nodes_of_face(f);
        const TNodes fn(c, c + count);
        const std::set<const KMDataMeshNode*> key(fn.begin(), fn.end());
        // A face already known to the side, or already offered by an earlier volume, is no
        // candidate again. A volume whose border faces are all known therefore adds nothing.
        if (!S.faceNodeSets.insert(key).second) continue;
        // A face already in the mesh is used as it is and kept out of the temporary list, so the
        // clean-up does not delete it.
        if (const KMDataMeshElem* existing = KMDataMeshHub::look_for_element(fn, KMDataElem_Face, false)) {
          candidates.push_back(existing);
          continue;
        }
        const KMDataMeshElem* made = count == 3   ? dm->add_face(fn[0], fn[1], fn[2])
                                     : count == 4 ? dm->add_face(fn[0], fn[1], fn[2], fn[3])
                                                  : dm->add_poly_face(fn);
        if (!made) continue;
        temporary.push_back(made);
        candidates.push_back(made);
      }
      if (candidates.empty()) continue;
      std::vector<const KMDataMeshElem*> best;
      int bestScore = -1;
      for (const KMDataMeshElem* c : candidates) {
        // Elements are counted once per node they share with the candidate, and twice per node if
        // they are both in the side's faces and in the input. A given face sharing a link with the
        // candidate thus adds 4, one touching at a corner adds 2.
        int score = 0;
        for (int i = 0; i < c->get_number_of_nodes(); ++i)
          for (KMDataElemIteratorPtr it = c->get_mesh_node(i)->get_inverse_elem_iter(KMDataElem_All); it->more();) {
            const KMDataMeshElem* e = it->next();
            score += int(S.faces.count(e)) + int(set.count(e));
          }
        if (score > bestScore) {
          bestScore = score;
          best = {c};
        } else if (score == bestScore) {
          best.push_back(c);
        }
      }
      const KMDataMeshElem* chosen = best.front();
      // A lone volume with equal-sized faces ties on all of them, as only the volume itself is
      // counted. The face with the smallest sum of squared distances to the other side's centre
      // then wins, the earliest one if the sums are equal too.
      if (best.size() > 1) {
        double smallest = std::numeric_limits<double>::max();
        for (const KMDataMeshElem* c : best) {
          double sum = 0;
          for (int i = 0; i < c->get_number_of_nodes(); ++i) sum += (xyz(c->get_mesh_node(i)) - otherCentre).SquareModulus();
          if (sum < smallest) {
            smallest = sum;
            chosen = c;
          }
        }
      }
      S.faces.insert(chosen);
    }
  }
  if (side[0].faces.size() != side[1].faces.size()) {
    dropTemporary();
    return STITCH_TOPOLOGY_DIFFERS;
  }
  TNodeMap map;
  // A starting node common to both sides gets no entry, so the map may begin with fewer than two
  // pairs.
  if (first1 != first2) map.emplace(first1, first2);
  if (second1 != second2) map.emplace(second1, second2);
  std::int64_t M = 0;
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();) M = std::max<std::int64_t>(M, it->next()->get_id());
  // One number per link, whatever the direction. With M = 9, nodes 3 and 7 give 3 * 10 + 7 = 37
  // both ways; as no id exceeds M, different links cannot share a key.
  auto key = [M](const KMDataMeshNode* a, const KMDataMeshNode* b) {
    const std::int64_t i = a->get_id(), j = b->get_id();
    return std::min(i, j) * (M + 1) + std::max(i, j);
  };
  // Holds the links reached from an odd number of matched faces so far. links1 and links2 run in
  // parallel: the same index names corresponding links, with ends in corresponding order.
  std::set<std::int64_t> linkSet{key(first1, second1)};
  std::vector<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>> links1{{first1, second1}}, links2{{first2, second2}};
  const TIDSortedElemSet none;
  for (std::size_t at = 0; at < links1.size(); ++at) {
    const auto [a1, b1] = links1[at];
    const auto [a2, b2] = links2[at];
    // The link was closed by a second face after it was queued, so there is nothing left to cross.
    if (!linkSet.count(key(a1, b1))) continue;
    const KMDataMeshElem* f1 = KMESHMeshSchemes::find_face_with_linked_nodes(a1, b1, side[0].faces, none);
    const KMDataMeshElem* f2 = KMESHMeshSchemes::find_face_with_linked_nodes(a2, b2, side[1].faces, none);
    // Taking the face out makes the next search over one of its links find the neighbour instead.
    // If neither side has a face here, the link is a free border on both and the walk just goes
    // on.
    if (f1) side[0].faces.erase(f1);
    if (f2) side[1].faces.erase(f2);
    if (f1 && !f2) {
      dropTemporary();
      // With two distinct starting pairs, a size of 2 means no face has been matched yet, so the
      // starting link itself lacks a face on this side. Later the mismatch is put down to
      // topology.
      return map.size() == 2 ? STITCH_BAD_SIDE2 : STITCH_TOPOLOGY_DIFFERS;
    }
    if (f2 && !f1) {
      dropTemporary();
      return map.size() == 2 ? STITCH_BAD_SIDE1 : STITCH_TOPOLOGY_DIFFERS;
    }
    if (f1 && f2) {
      const TNodes s1 = boundary_nodes(f1), s2 = boundary_nodes(f2);
      if (s1.size() != s2.size()) {
        dropTemporary();
        return STITCH_TOPOLOGY_DIFFERS;
      }
      const int n = int(s1.size());
      const int p1 = positionIn(s1, a1), p2 = positionIn(s1, b1);
      const int q1 = positionIn(s2, a2), q2 = positionIn(s2, b2);
      if (p1 < 0 || p2 < 0 || q1 < 0 || q2 < 0) {
        dropTemporary();
        return STITCH_TOPOLOGY_DIFFERS;
      }
      const int d = walkStep(p1, p2), e = walkStep(q1, q2);
      // Both cycles are walked from the second link node away from the first, so faces listed in
      // opposite directions still pair up. For n = 4 with p1 = 0, p2 = 3 and q1 = 0, q2 = 1, s1[2]
      // pairs with s2[2] and s1[1] with s2[3]. emplace keeps a partner found earlier.
      for (int k = 1; k <= n - 2; ++k)
        map.emplace(s1[std::size_t(((p2 + k * d) % n + n) % n)], s2[std::size_t(((q2 + k * e) % n + n) % n)]);
      for (int j = 0; j < n; ++j) {
        const KMDataMeshNode* x = s1[std::size_t(j)];
        const KMDataMeshNode* y = s1[std::size_t((j + 1) % n)];
        const std::int64_t k = key(x, y);
        // The second visit to a link closes it. This also covers the link just crossed, which is
        // already in the set and so is not queued again.
        if (linkSet.erase(k)) continue;
        linkSet.insert(k);
        links1.emplace_back(x, y);
        // Relies on the pairing above having covered this face's nodes; before it, partner would
        // return side 1 nodes here.
        links2.emplace_back(partner(map, x), partner(map, y));
      }
    }
    if (side[0].faces.empty() || side[1].faces.empty()) break;
  }
  // Faces left over (a temporary face counts too): the sides do not match.
  const bool leftover = !side[0].faces.empty() || !side[1].faces.empty();
  dropTemporary();
  if (leftover) return STITCH_TOPOLOGY_DIFFERS;

  std::list<int> removed;
  for (const auto& [a, b] : map) {
    if (a == b) continue;
    removed.push_back(int(a->get_id()));
    std::vector<const KMDataMeshElem*> around;
    // Copied first because the loop below deletes and changes elements around this very node.
    for (KMDataElemIteratorPtr it = a->get_inverse_elem_iter(KMDataElem_All); it->more();) around.push_back(it->next());
    for (const KMDataMeshElem* e : around) {
      TNodes nodes;
      bool replaced = false;
      for (int i = 0; i < e->get_number_of_nodes(); ++i) {
        // Every mapped node of the element is replaced, not just a. A face 1-2-3-4 with 1 to 11
        // and 2 to 12 becomes 11-12-3-4 in one go and is not met again around node 2.
        const KMDataMeshNode* p = partner(map, e->get_mesh_node(i));
        replaced = replaced || p != e->get_mesh_node(i);
        nodes.push_back(p);
      }
      if (!replaced) continue;
      const KMDataElemType kind = e->get_element_type();
      if (e->is_polyhedron() || kind == KMDataElem_Ball || kind == KMDataElem_0D) {
        // What a plain element creation cannot make again is moved onto the partners in place.
        if (const auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(e)) {
          TNodes faces;
          // Nodes are swapped one for one in the face-by-face list, so the old node counts per
          // face still apply.
          for (const KMDataMeshNode* x : poly->get_nodes_by_faces()) faces.push_back(partner(map, x));
          set_polyhedron_nodes(e, faces, poly->get_quantities());
        } else {
          set_elem_nodes(e, nodes);
        }
        continue;
      }
      const int shape = e->get_shape_id();
      const KMDataMeshElem* made = add_element(nodes, kind, false);
      // If creation fails, the old element is kept.
      if (!made) continue;
      if (!dm->get_groups().empty()) add_elem_to_identical_groups(made, e, dm);
      if (shape > 0) dm->set_elem_to_shape(made, shape);
      // Comes last because the new element takes its groups from the old one.
      dm->delete_element(e);
    }
  }
  // Nodes go only after the loop, since the map and its partner lookups still use them until then.
  remove(removed, true);
  return STITCH_OK;
}

// The same walk on faces only, without changing the mesh. Matched faces are erased from the
// caller's sets, also when a later step fails. STITCH_OK means the walk ended without conflict;
// faces it did not reach remain in the sets.
int KMESHMeshEditor::query_nodes_with_conditions(std::set<const KMDataMeshElem*>& faces1,
                                                 std::set<const KMDataMeshElem*>& faces2,
                                                 const KMDataMeshNode* first1, const KMDataMeshNode* first2,
                                                 const KMDataMeshNode* second1, const KMDataMeshNode* second2,
                                                 TNodeMap& node_map) {
  node_map.clear();
  if (!first1 || !first2 || !second1 || !second2) return STITCH_BAD_SIDE1;
  if (first1 != first2) node_map.emplace(first1, first2);
  if (second1 != second2) node_map.emplace(second1, second2);
  std::set<KMESHPairedNodes> linkSet{KMESHPairedNodes(first1, second1)};
  std::vector<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>> links1{{first1, second1}}, links2{{first2, second2}};
  std::set<const KMDataMeshElem*>* sets[2] = {&faces1, &faces2};
  for (std::size_t at = 0; at < links1.size(); ++at) {
    if (!linkSet.count(KMESHPairedNodes(links1[at].first, links1[at].second))) continue;
    const KMDataMeshElem* found[2] = {nullptr, nullptr};
    std::vector<const KMDataMeshNode*> corners[2];
    for (int k = 0; k < 2; ++k) {
      const auto [a, b] = k == 0 ? links1[at] : links2[at];
      for (KMDataElemIteratorPtr it = b->get_inverse_elem_iter(KMDataElem_Face); it->more();) {
        const KMDataMeshElem* f = it->next();
        if (!sets[k]->count(f) || f->get_mesh_node_index(a) < 0) continue;
        // Crossed faces are already erased, so two hits mean the side branches at this link and
        // the next face would be ambiguous.
        if (found[k]) return k == 0 ? STITCH_BAD_SIDE1 : STITCH_BAD_SIDE2;
        found[k] = f;
      }
      if (!found[k]) continue;
      sets[k]->erase(found[k]);
      const KMDataMeshElem* f = found[k];
      // Only corners take part. Integer division drops a centre node as well: 8 and 9 nodes both
      // give 4, 6 and 7 give 3. Mid-side nodes get no entry in node_map.
      const int n = f->is_quadratic_element() ? f->get_number_of_nodes() / 2 : f->get_number_of_nodes();
      const int pA = f->get_mesh_node_index(a), pB = f->get_mesh_node_index(b);
      if (pA >= n || pB >= n) continue;
      const int d = walkStep(pA, pB);
      // Collects the corners after b, going away from a and stopping at a. With n = 4, pA = 1 and
      // pB = 0 the step is -1 and the positions are 3, then 2. The size limit bounds the loop.
      for (int p = ((pB + d) % n + n) % n; p != pA && int(corners[k].size()) < n; p = ((p + d) % n + n) % n)
        corners[k].push_back(f->get_mesh_node(p));
    }
    if (found[0] && !found[1]) return node_map.size() == 2 ? STITCH_BAD_SIDE2 : STITCH_TOPOLOGY_DIFFERS;
    if (found[1] && !found[0]) return node_map.size() == 2 ? STITCH_BAD_SIDE1 : STITCH_TOPOLOGY_DIFFERS;
    if (!found[0]) continue;
    const int n1 = found[0]->is_quadratic_element() ? found[0]->get_number_of_nodes() / 2 : found[0]->get_number_of_nodes();
    const int n2 = found[1]->is_quadratic_element() ? found[1]->get_number_of_nodes() / 2 : found[1]->get_number_of_nodes();
    if (n1 != n2) return STITCH_TOPOLOGY_DIFFERS;
    for (std::size_t k = 0; k < std::min(corners[0].size(), corners[1].size()); ++k)
      node_map.emplace(corners[0][k], corners[1][k]);
    // Starts with the link from the last corner to the first, then goes round. The new pairs are
    // already in node_map, which the queued side 2 link depends on.
    for (int i = 0; i < n1; ++i) {
      const KMDataMeshNode* x = found[0]->get_mesh_node((i + n1 - 1) % n1);
      const KMDataMeshNode* y = found[0]->get_mesh_node(i);
      const KMESHPairedNodes link(x, y);
      if (linkSet.erase(link)) continue;
      linkSet.insert(link);
      links1.emplace_back(x, y);
      links2.emplace_back(partner(node_map, x), partner(node_map, y));
    }
  }
  return STITCH_OK;
}
