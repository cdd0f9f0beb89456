// Merging coincident nodes (with the rules that rebuild the elements whose nodes merge) and
// elements built on the same nodes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "GeometryTools.h"
#include "KMDataBall.h"
#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMDataVolumePolyByNodes.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHOctreeNode.h"

namespace {

typedef std::vector<const KMDataMeshNode*> TNodes;

TNodes nodesOf(const KMDataMeshElem* e) {
  TNodes v;
  for (int i = 0; i < e->get_number_of_nodes(); ++i) v.push_back(e->get_mesh_node(i));
  return v;
}

// The signed size of a tetrahedron or prism as the cell utility counts it (forward > 0): the
// opposite of the right-handed volume.
double cellSize(const TNodes& n) {
  using kvMsh::GeometryTools;
  if (n.size() == 4) return -GeometryTools::TetrahedronVolume(n[0], n[1], n[2], n[3]);
  if (n.size() == 6) return -GeometryTools::WedgeVolume(n[0], n[1], n[2], n[3], n[4], n[5]);
  return 0.0;
}

// Gives a tetrahedron or prism made from a source volume the source's orientation.
void orientLike(double sourceSize, TNodes& n) {
  const double size = cellSize(n);
  if (sourceSize == 0.0 || size == 0.0 || (size > 0.0) == (sourceSize > 0.0)) return;
  std::swap(n[1], n[2]);
  if (n.size() == 6) std::swap(n[4], n[5]);
}

// Groups the nodes within `tolerance` of each other as the node octree's search does (the
// remaining node of smallest identifier is the seed and gathers every remaining node within the
// tolerance; a group is made when it gathered one), on a grid of cells at least the tolerance
// wide: one sort and a few cell look-ups per seed instead of a tree walk with set erasures.
// Nodes with a coordinate that is not finite lie within no distance of anything. Returns false
// (nothing done) where the grid does not apply: a tolerance that is negative or not finite, or
// an extent that is not finite.
bool groupOnGrid(const std::vector<const KMDataMeshNode*>& nodes, double tolerance,
                 KMESHMeshEditor::TListOfListOfNodes& groups) {
  if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) return false;
  struct Item {
    std::uint64_t cell;
    std::uint32_t rank;  // position in identifier order
  };
  std::vector<const KMDataMeshNode*> byId;
  std::vector<std::array<double, 3>> xyz;
  byId.reserve(nodes.size());
  xyz.reserve(nodes.size());
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const KMDataMeshNode* n : nodes) {
    const std::array<double, 3> p{n->X(), n->Y(), n->Z()};
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[std::size_t(k)]);
      hi[k] = std::max(hi[k], p[std::size_t(k)]);
    }
    byId.push_back(n);
    xyz.push_back(p);
  }
  if (byId.size() < 2) return true;
  if (byId.size() > UINT32_MAX) return false;
  double extent = 0.0;
  for (int k = 0; k < 3; ++k) extent = std::max(extent, hi[k] - lo[k]);
  if (!std::isfinite(extent)) return false;
  // At most 2^20 cells along an axis: 21 bits of the key each.
  const double maxCell = double(1 << 20);
  double h = std::max(tolerance, extent / maxCell);
  if (!(h > 0.0)) h = 1.0;
  auto cellOf = [&](double v, int k) { return std::min(maxCell, std::max(0.0, std::floor((v - lo[k]) / h))); };
  auto key = [](double i, double j, double k) {
    return std::uint64_t(i) | (std::uint64_t(j) << 21) | (std::uint64_t(k) << 42);
  };
  std::vector<Item> items(byId.size());
  for (std::size_t r = 0; r < byId.size(); ++r) {
    const auto& p = xyz[r];
    items[r] = {key(cellOf(p[0], 0), cellOf(p[1], 1), cellOf(p[2], 2)), std::uint32_t(r)};
  }
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.cell != b.cell ? a.cell < b.cell : a.rank < b.rank; });
  std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> cells;
  cells.reserve(items.size());
  for (std::size_t i = 0; i < items.size();) {
    std::size_t j = i + 1;
    while (j < items.size() && items[j].cell == items[i].cell) ++j;
    cells.emplace(items[i].cell, std::make_pair(std::uint32_t(i), std::uint32_t(j)));
    i = j;
  }
  const double tol2 = tolerance * tolerance;
  std::vector<char> taken(byId.size(), 0);
  std::vector<std::uint32_t> found;
  for (std::uint32_t s = 0; s < byId.size(); ++s) {
    if (taken[s]) continue;
    taken[s] = 1;
    const auto& p = xyz[s];
    double from[3], to[3];
    for (int k = 0; k < 3; ++k) {
      from[k] = cellOf(p[std::size_t(k)] - tolerance, k);
      to[k] = cellOf(p[std::size_t(k)] + tolerance, k);
    }
    found.clear();
    for (double i = from[0]; i <= to[0]; ++i)
      for (double j = from[1]; j <= to[1]; ++j)
        for (double k = from[2]; k <= to[2]; ++k) {
          const auto c = cells.find(key(i, j, k));
          if (c == cells.end()) continue;
          for (std::uint32_t at = c->second.first; at < c->second.second; ++at) {
            const std::uint32_t o = items[at].rank;
            if (taken[o]) continue;
            const auto& q = xyz[o];
            const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
            if (dx * dx + dy * dy + dz * dz <= tol2) {
              taken[o] = 1;
              found.push_back(o);
            }
          }
        }
    if (found.empty()) continue;
    std::sort(found.begin(), found.end());
    std::list<const KMDataMeshNode*> g{byId[s]};
    for (std::uint32_t o : found) g.push_back(byId[o]);
    groups.push_back(std::move(g));
  }
  return true;
}

// The replacement of merged nodes: each node of the groups to the kept node of the first group
// that listed it, and whether it was noted for removal. Indexed by node identifier where the
// identifiers of the listed nodes are dense (the usual case), else open addressing over node
// addresses; sized once for every listed node.
class TReplacement {
 public:
  struct Slot {
    const KMDataMeshNode* node = nullptr;
    const KMDataMeshNode* keep = nullptr;
    bool noted = false;
  };
  explicit TReplacement(const KMESHMeshEditor::TListOfListOfNodes& groups) {
    std::size_t listed = 0;
    long maxId = 0;
    bool positive = true;
    for (const auto& g : groups)
      for (const KMDataMeshNode* n : g)
        if (n) {
          ++listed;
          maxId = std::max(maxId, n->get_id());
          positive = positive && n->get_id() > 0;
        }
    byId = positive && maxId <= long(4 * listed + 1024);
    if (byId) {
      table.resize(std::size_t(maxId) + 1);
      return;
    }
    std::size_t capacity = 16;
    while (capacity < 2 * listed) capacity <<= 1;
    table.resize(capacity);
    mask = capacity - 1;
  }
  /// The slot of a node (not null), made on first sight with `keep` as its kept node.
  Slot& enter(const KMDataMeshNode* n, const KMDataMeshNode* keep) {
    std::size_t i = byId ? std::size_t(n->get_id()) : slotOf(n);
    if (!byId)
      while (table[i].node && table[i].node != n) i = (i + 1) & mask;
    if (!table[i].node) {
      table[i].node = n;
      table[i].keep = keep;
      ++entries;
    }
    return table[i];
  }
  const Slot* find(const KMDataMeshNode* n) const {
    if (!n) return nullptr;
    if (byId) {
      const long id = n->get_id();
      if (id <= 0 || std::size_t(id) >= table.size() || table[std::size_t(id)].node != n) return nullptr;
      return &table[std::size_t(id)];
    }
    for (std::size_t i = slotOf(n);; i = (i + 1) & mask) {
      if (table[i].node == n) return &table[i];
      if (!table[i].node) return nullptr;
    }
  }
  std::size_t size() const { return entries; }

 private:
  std::size_t slotOf(const KMDataMeshNode* n) const {
    return std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(n)) >> 3) * 0x9E3779B97F4A7C15ull >> 20) & mask;
  }
  std::vector<Slot> table;
  bool byId = false;
  std::size_t mask = 0, entries = 0;
};

}  // namespace

const KMDataMeshElem* KMESHMeshEditor::set_elem_nodes(const KMDataMeshElem* elem,
                                                      const std::vector<const KMDataMeshNode*>& nodes) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !elem) return nullptr;
  if (dm->modify_elem_nodes(elem, const_cast<const KMDataMeshNode**>(nodes.data()), int(nodes.size())))
    return elem;
  // The element's class does not take this node list: make the element anew under its id,
  // rather than leave it on nodes that are about to go.
  const int id = int(elem->get_id());
  const int shape = elem->get_shape_id();
  const KMDataElemType kind = elem->get_element_type();
  const bool poly = elem->is_polyhedron();
  std::vector<KMESHDataGroup*> holders;
  for (KMESHDataGroupBase* g : dm->get_groups())
    if (auto* sg = dynamic_cast<KMESHDataGroup*>(g))
      if (sg->contain_elem(elem)) holders.push_back(sg);
  dm->delete_element(elem);
  const int listed = last_generated_elements.Length();
  const KMDataMeshElem* made = nullptr;
  if (kind == KMDataElem_Ball) {
    if (nodes.size() == 1) made = dm->add_ball_and_id(nodes[0], id);
  } else {
    made = add_element(nodes, kind, poly, id);
    if (!made) made = add_element(nodes, kind, poly, 0);
  }
  if (last_generated_elements.Length() > listed) last_generated_elements.Remove(listed + 1);
  if (!made) return nullptr;
  if (shape > 0) dm->set_elem_to_shape(made, shape);
  for (KMESHDataGroup* g : holders) g->get_element_group().add_elem(made);
  return made;
}

void KMESHMeshEditor::look_for_coincided_nodes(TIDSortedNodeSet& nodes, double tolerance,
                                               TListOfListOfNodes& groups) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return;
  // The set comes back empty: the nodes of the mesh go straight to a vector in identifier order.
  std::vector<const KMDataMeshNode*> byId;
  if (nodes.empty()) {
    byId.reserve(std::size_t(std::max(0, dm->get_number_of_nodes())));
    KMDataNodeIteratorPtr it = dm->get_nodes_iterator();
    while (it->more()) byId.push_back(it->next());
    if (!std::is_sorted(byId.begin(), byId.end(), TIDCompare()))
      std::sort(byId.begin(), byId.end(), TIDCompare());
  } else {
    byId.assign(nodes.begin(), nodes.end());
  }
  if (groupOnGrid(byId, tolerance, groups)) {
    nodes.clear();
    return;
  }
  if (nodes.empty()) nodes.insert(byId.begin(), byId.end());
  KMESHOctreeNode::look_for_coincided_nodes(nodes, &groups, tolerance, -1, 5);
}

int KMESHMeshEditor::split_face_into_faces(const std::vector<const KMDataMeshNode*>& face_nodes,
                                           std::vector<const KMDataMeshNode*>& poly_nodes,
                                           std::vector<int>& quantities) const {
  if (face_nodes.size() <= 2) return 0;
  TNodes s;
  for (const KMDataMeshNode* n : face_nodes)
    if (s.empty() || s.back() != n) s.push_back(n);
  if (s.size() > 1 && s.back() == s.front()) s.pop_back();
  if (std::set<const KMDataMeshNode*>(s.begin(), s.end()).size() < 3) return 0;
  int made = 0;
  for (;;) {
    std::size_t j = 0, t = 0;
    bool repeat = false;
    for (t = 1; t < s.size() && !repeat; ++t)
      for (j = 0; j < t; ++j)
        if (s[j] == s[t]) {
          repeat = true;
          break;
        }
    if (!repeat) break;
    --t;  // the loop above stepped past the repeated position
    if (t - j > 2) {
      poly_nodes.insert(poly_nodes.end(), s.begin() + long(j), s.begin() + long(t));
      quantities.push_back(int(t - j));
      ++made;
    }
    s.erase(s.begin() + long(j + 1), s.begin() + long(t + 1));
  }
  if (s.size() > 2) {
    poly_nodes.insert(poly_nodes.end(), s.begin(), s.end());
    quantities.push_back(int(s.size()));
    ++made;
  }
  return made;
}

void KMESHMeshEditor::combine_nodes(TListOfListOfNodes& groups) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return;
  std::size_t listed = 0;
  for (const std::list<const KMDataMeshNode*>& g : groups) listed += g.size();
  // The first entry made for a node stays.
  TReplacement replace(groups);
  std::list<int> nodesToRemove, elemsToRemove;
  // The elements to rebuild, each once, taken in identifier order.
  std::vector<std::pair<long, const KMDataMeshElem*>> affected;
  affected.reserve(2 * listed);
  const bool haveGroups = !dm->get_groups().empty();
  auto image = [&](const KMDataMeshNode* n) {
    // Follow the chain of replacements; a chain longer than the map has come round a cycle.
    std::size_t steps = 0;
    for (const TReplacement::Slot* it = replace.find(n); it && it->keep != n && steps <= replace.size();
         it = replace.find(n), ++steps)
      n = it->keep;
    return n;
  };
  for (const std::list<const KMDataMeshNode*>& g : groups) {
    // The kept node is the group's first node; a null entry names no node to merge into (nor
    // one to merge), and the nodes after it are not merged away into nothing.
    const auto first = std::find_if(g.begin(), g.end(), [](const KMDataMeshNode* n) { return n; });
    if (first == g.end()) continue;
    const KMDataMeshNode* keep = *first;
    for (const KMDataMeshNode* n : g) {
      if (!n) continue;
      TReplacement::Slot& entry = replace.enter(n, keep);
      // A node that an earlier group keeps stays, also where a later group lists it among
      // the nodes to merge: the nodes merged into it take its place.
      if (n != keep && entry.keep != n) {
        // A node listed by several groups is noted once, and merges into the kept node of the
        // first: its groups go there too, to the node that stays in the end (that kept node
        // may itself have been merged into another by an earlier group, and leave with them).
        if (!entry.noted) {
          entry.noted = true;
          nodesToRemove.push_back(int(n->get_id()));
          if (haveGroups) add_elem_to_identical_groups(image(entry.keep), n, dm);
        }
      }
      for (const KMDataMeshElem* inv : n->get_inverse_elements())
        affected.emplace_back(inv->get_id(), inv);
    }
  }
  std::sort(affected.begin(), affected.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  affected.erase(std::unique(affected.begin(), affected.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 affected.end());

  // Reused from element to element: the nodes before and after replacement, the distinct
  // ones, and the positions whose node another position holds.
  TNodes before, c, u;
  std::vector<int> r;
  for (const auto& entry : affected) {
    const KMDataMeshElem* elem = entry.second;
    const int nb = elem->get_number_of_nodes();
    const int shapeIndex = find_shape_index(elem);
    const KMDataElemType kind = elem->get_element_type();
    before.clear();
    c.clear();
    u.clear();
    r.clear();
    for (int i = 0; i < nb; ++i) {
      before.push_back(elem->get_mesh_node(i));
      c.push_back(image(before.back()));
    }
    for (const KMDataMeshNode* n : c)
      if (std::find(u.begin(), u.end(), n) == u.end()) u.push_back(n);
    const int nu = int(u.size());
    // Positions whose node another position holds too.
    for (int i = 0; i < nb; ++i)
      if (std::count(c.begin(), c.end(), c[std::size_t(i)]) > 1) r.push_back(i);
    const int nr = int(r.size());
    double sourceSize = 0.0;
    if (kind == KMDataElem_Volume && !elem->is_polyhedron()) {
      KMDataCellUtility tool;
      if (tool.set_cell(elem, true)) sourceSize = tool.get_volume_size();
    }
    TNodes result;            // the element's new nodes; empty: remove it
    std::vector<TNodes> extra;  // further volumes to make
    bool keepAsIs = false;

    auto polyhedronFaces = [&](TNodes& pn, std::vector<int>& counts) {
      const auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(elem);
      if (!poly) return 0;
      int faces = 0;
      for (int f = 1; f <= poly->get_number_of_faces(); ++f) {
        TNodes fn;
        // Each face node goes to the end of its chain of merges, as the other elements' nodes
        // do: one step could leave it on a node merged away, whose removal takes the
        // polyhedron with it.
        for (int k = 1; k <= poly->get_facenodes_count(f); ++k) fn.push_back(image(poly->get_face_node(f, k)));
        faces += split_face_into_faces(fn, pn, counts);
      }
      return faces;
    };

    if (nu == nb) {
      if (elem->is_polyhedron() && kind == KMDataElem_Volume) {
        TNodes pn;
        std::vector<int> counts;
        polyhedronFaces(pn, counts);
        set_polyhedron_nodes(elem, pn, counts);
      } else {
        set_elem_nodes(elem, c);
      }
      continue;
    }
    if (elem->is_polyhedron() && kind == KMDataElem_Face) {
      TNodes pn;
      std::vector<int> counts;
      const int k = split_face_into_faces(c, pn, counts);
      if (k > 0) {
        std::size_t at = 0;
        for (int f = 0; f < k; ++f) {
          TNodes fn(pn.begin() + long(at), pn.begin() + long(at) + counts[std::size_t(f)]);
          at += std::size_t(counts[std::size_t(f)]);
          if (f + 1 < k) {
            // A polygon split off the element takes the element's place in its groups too.
            const KMDataMeshElem* made = dm->add_poly_face(fn);
            if (made && shapeIndex) dm->set_elem_to_shape(made, shapeIndex);
            if (made) add_elem_to_identical_groups(made, elem, dm);
          } else {
            result = fn;
          }
        }
      }
    } else if (elem->is_polyhedron() && kind == KMDataElem_Volume) {
      if (nu >= 4) {
        TNodes pn;
        std::vector<int> counts;
        if (polyhedronFaces(pn, counts) > 3) {
          set_polyhedron_nodes(elem, pn, counts);
          continue;
        }
      }
    } else if (elem->is_polyhedron()) {
      keepAsIs = true;
    } else if (nb == 4) {
      if (kind != KMDataElem_Volume && nu > 2 && !(nr == 2 && r[1] - r[0] == 2))
        result = {u[0], u[1], u[2]};
    } else if (nb == 5 && kind == KMDataElem_Volume) {
      // A pyramid whose base loses one side (two neighbouring base corners merge) is the
      // tetrahedron of the base's three other corners and the apex; any other collapse leaves
      // it flat.
      const bool baseSide = nu == 4 && nr == 2 && r[1] <= 3 && (r[1] - r[0] == 1 || (r[0] == 0 && r[1] == 3));
      if (baseSide) result = {u[0], u[1], u[2], c[4]};
    } else if (nb == 6 && kind == KMDataElem_Volume) {
      if (nu == 4 && nr == 3 && r[2] <= 2) {
        result = {c[3], c[4], c[5], u[0]};
      } else if (nu == 4 && nr == 3 && r[0] >= 3) {
        result = {c[1], c[0], u[2], u[3]};
      } else if (nu == 4 && nr == 4 && r[2] - r[0] == 3 && r[3] - r[1] == 3 &&
                 c[std::size_t(r[0])] != c[std::size_t(r[1])]) {
        // Two vertical edges collapsed (or two crossing face diagonals). A bottom edge merged
        // with the top edge above it takes the same positions but leaves the prism flat, and
        // the tetrahedron would name one node twice: it goes.
        result = {c[1], c[0], u[2], u[3]};
      } else if (nu == 5 && nr == 2 && r[1] - r[0] == 3) {
        extra.push_back({c[3], c[4], c[5], r[0] == 2 ? c[1] : c[2]});
        result = {c[1], c[0], u[2], u[3]};
      }
    } else if (nb == 8 && elem->is_quadratic_element()) {
      static const std::map<std::array<int, 3>, std::array<int, 6>> rows = {
          {{0, 1, 4}, {0, 2, 3, 5, 6, 7}}, {{1, 2, 5}, {0, 1, 3, 4, 6, 7}},
          {{2, 3, 6}, {0, 1, 2, 4, 5, 7}}, {{0, 3, 7}, {0, 1, 2, 4, 5, 6}},
          {{0, 4, 7}, {1, 2, 3, 5, 6, 0}}, {{1, 4, 5}, {0, 2, 3, 1, 6, 7}},
          {{2, 5, 6}, {0, 1, 3, 4, 2, 7}}, {{3, 6, 7}, {0, 1, 2, 4, 5, 3}}};
      if (nr == 3) {
        auto it = rows.find({r[0], r[1], r[2]});
        if (it != rows.end())
          for (int p : it->second) result.push_back(c[std::size_t(p)]);
      }
    } else if (nb == 8 && kind == KMDataElem_Volume) {
      KMDataCellUtility tool;
      tool.set_cell(elem, true);
      tool.set_external_face_normal();
      auto face = [&](int f) {
        const int* idx = tool.get_facenodes_indices(f);
        return std::array<int, 4>{idx[0], idx[1], idx[2], idx[3]};
      };
      auto distinct = [&](const std::array<int, 4>& f) {
        std::set<const KMDataMeshNode*> s;
        for (int p : f) s.insert(c[std::size_t(p)]);
        return int(s.size());
      };
      auto C = [&](int p) { return c[std::size_t(p)]; };
      int collapsed = -1;
      for (int f = 0; f < 6 && collapsed < 0; ++f)
        if (distinct(face(f)) == 1) collapsed = f;
      if (nu == 4 && nr == 6 && collapsed >= 0) {
        const auto B = face(KMDataCellUtility::get_hex_opposite_face_index(collapsed));
        const KMDataMeshNode* apex = C(face(collapsed)[0]);
        const KMDataMeshNode* place[3] = {nullptr, nullptr, nullptr};
        int free = 2, collapsedEdges = 0;
        for (int i = 1; i <= 4 && collapsedEdges < 2; ++i) {
          const KMDataMeshNode* a = C(B[std::size_t(i - 1)]);
          const KMDataMeshNode* b = C(B[std::size_t(i % 4)]);
          if (a == b) ++collapsedEdges;
          else if (free >= 0) place[free--] = a;
        }
        if (collapsedEdges == 1 && place[0] && place[1] && place[2])
          result = {place[0], place[1], place[2], apex};
      } else if (nu == 5 && nr == 4 && collapsed >= 0) {
        const auto B = face(KMDataCellUtility::get_hex_opposite_face_index(collapsed));
        const KMDataMeshNode* apex = C(face(collapsed)[0]);
        bool edgeCollapsed = false;
        for (int i = 0; i < 4; ++i) edgeCollapsed |= C(B[std::size_t(i)]) == C(B[std::size_t((i + 1) % 4)]);
        if (!edgeCollapsed) {
          result = {C(B[2]), C(B[1]), C(B[0]), apex};
          extra.push_back({C(B[0]), C(B[3]), C(B[2]), apex});
        }
      } else if (nu == 6 && nr == 4) {
        std::vector<int> tri, quad;
        for (int f = 0; f < 6; ++f) {
          const int d = distinct(face(f));
          if (d == 3) tri.push_back(f);
          else if (d == 4) quad.push_back(f);
        }
        if (quad.size() == 2 && tri.size() == 4 &&
            KMDataCellUtility::get_hex_opposite_face_index(quad[0]) == quad[1]) {
          const auto A = face(quad[0]), B = face(quad[1]);
          if (C(A[0]) == C(B[0]) && C(A[2]) == C(B[2])) {
            result = {C(A[3]), C(A[0]), C(A[2]), C(B[1])};
            extra.push_back({C(A[0]), C(A[1]), C(A[2]), C(B[3])});
          } else if (C(A[1]) == C(B[3]) && C(A[3]) == C(B[1])) {
            result = {C(A[0]), C(A[1]), C(A[3]), C(B[0])};
            extra.push_back({C(A[1]), C(A[2]), C(A[3]), C(B[2])});
          }
        } else if ((quad.size() == 3 && tri.size() == 2) || (quad.size() == 2 && tri.size() == 4)) {
          int F = -1, G = -1;
          for (std::size_t j = 0; j + 1 < tri.size() && F < 0; ++j)
            if (KMDataCellUtility::get_hex_opposite_face_index(tri[j]) == tri[j + 1]) {
              F = tri[j];
              G = tri[j + 1];
            }
          if (F >= 0) {
            const auto Ff = face(F), Gf = face(G);
            const int partner[4] = {Gf[0], Gf[3], Gf[2], Gf[1]};
            TNodes p(u.begin(), u.begin() + 6);
            int m = 0;
            bool ok = true;
            for (int i = 0; i < 4 && ok; ++i) {
              const int fp = Ff[std::size_t(i)];
              if (C(fp) != before[std::size_t(fp)]) continue;
              if (!tool.is_coupled(fp, partner[i], true) || m > 2) {
                ok = false;
                break;
              }
              p[std::size_t(m)] = C(fp);
              p[std::size_t(m + 3)] = C(partner[i]);
              ++m;
            }
            if (ok) result = p;
          }
        }
      }
    }
    if (keepAsIs) continue;
    if (result.empty()) {
      elemsToRemove.push_back(int(elem->get_id()));
      continue;
    }
    if (kind == KMDataElem_Volume) orientLike(sourceSize, result);
    for (TNodes& x : extra) {
      orientLike(sourceSize, x);
      const KMDataMeshElem* made = dm->add_volume_by_nodes(x);
      if (made && shapeIndex) dm->set_elem_to_shape(made, shapeIndex);
      if (made) add_elem_to_identical_groups(made, elem, dm);
    }
    set_elem_nodes(elem, result);
  }
  remove(nodesToRemove, true);
  remove(elemsToRemove, false);
}

void KMESHMeshEditor::get_elem_group_with_same_nodes(TIDSortedElemSet& elems,
                                                     TListOfListOfElementsID& groups) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return;
  if (elems.empty()) {
    KMDataElemIteratorPtr it = dm->get_element_iterator(KMDataElem_All);
    while (it->more()) elems.insert(it->next());
  }
  // Keyed by the element kind and the set of its nodes: a face never merges with the volume
  // whose side it is.
  typedef std::pair<int, std::set<const KMDataMeshNode*>> TKey;
  std::map<TKey, std::size_t> index;
  std::vector<std::list<int>> found;
  for (const KMDataMeshElem* e : elems) {
    if (!e || e->get_element_type() == KMDataElem_Node) continue;
    TNodes n = nodesOf(e);
    TKey key(int(e->get_element_type()), std::set<const KMDataMeshNode*>(n.begin(), n.end()));
    auto it = index.find(key);
    if (it == index.end()) {
      index.emplace(key, found.size());
      found.push_back({int(e->get_id())});
    } else {
      found[it->second].push_back(int(e->get_id()));
    }
  }
  for (std::list<int>& g : found)
    if (g.size() > 1) {
      g.sort();
      groups.push_back(g);
    }
}

void KMESHMeshEditor::combine_elements(TListOfListOfElementsID& groups) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return;
  std::list<int> toRemove;
  const bool haveGroups = !dm->get_groups().empty();
  for (std::list<int>& g : groups) {
    if (g.empty()) continue;
    g.sort();
    const int keepId = g.front();
    g.pop_front();
    // The element of smallest identifier that exists stays: an identifier that names nothing
    // (a stale list) must not take its group's survivor with it.
    const KMDataMeshElem* keep = dm->look_for_element(keepId);
    for (int id : g) {
      const KMDataMeshElem* e = dm->look_for_element(id);
      if (!e) continue;
      if (!keep) {
        keep = e;
        continue;
      }
      if (haveGroups && keep) add_elem_to_identical_groups(keep, e, dm);
      toRemove.push_back(id);
    }
  }
  remove(toRemove, false);
}

void KMESHMeshEditor::combine_elements_with_same_nodes() {
  TIDSortedElemSet all;
  TListOfListOfElementsID groups;
  get_elem_group_with_same_nodes(all, groups);
  combine_elements(groups);
}
