// Sweeps: rotation and extrusion of edges and faces into the elements of one dimension
// more, and the side elements around what was swept.

#include <gp_Trsf.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMeshSchemes.h"

namespace {

typedef std::vector<const KMDataMeshNode*> TNodes;

gp_XYZ xyz(const KMDataMeshNode* n) { return gp_XYZ(n->X(), n->Y(), n->Z()); }

bool allFinite(const gp_XYZ& v) { return std::isfinite(v.X()) && std::isfinite(v.Y()) && std::isfinite(v.Z()); }

// Existing nodes by position, for reusing nodes within a tolerance: a uniform grid of cells
// of the tolerance's size, each node with its rank in the order the nodes were given, so
// that the first node within the tolerance in that order is found without walking them all.
class NodeGrid {
 public:
  NodeGrid(double tolerance) : myTol(tolerance) {}
  bool usable() const { return myTol > 0.0 && std::isfinite(myTol); }
  void add(const KMDataMeshNode* n) {
    Key k;
    if (!key(xyz(n), k)) {
      myLoose.push_back({n, myRank++});
      return;
    }
    myCells[k].push_back({n, myRank++});
  }
  const KMDataMeshNode* find(const gp_XYZ& p) const {
    const KMDataMeshNode* best = nullptr;
    std::size_t bestRank = std::numeric_limits<std::size_t>::max();
    auto test = [&](const Entry& e) {
      if (e.rank < bestRank && (xyz(e.node) - p).Modulus() < myTol) {
        best = e.node;
        bestRank = e.rank;
      }
    };
    for (const Entry& e : myLoose) test(e);
    Key k;
    if (!key(p, k)) return best;
    for (long long i = -1; i <= 1; ++i)
      for (long long j = -1; j <= 1; ++j)
        for (long long l = -1; l <= 1; ++l) {
          auto it = myCells.find({k[0] + i, k[1] + j, k[2] + l});
          if (it == myCells.end()) continue;
          for (const Entry& e : it->second) test(e);
        }
    return best;
  }

 private:
  typedef std::array<long long, 3> Key;
  struct Entry {
    const KMDataMeshNode* node;
    std::size_t rank;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      return std::size_t(k[0] * 73856093LL ^ k[1] * 19349663LL ^ k[2] * 83492791LL);
    }
  };
  bool key(const gp_XYZ& p, Key& k) const {
    const double c[3] = {p.X() / myTol, p.Y() / myTol, p.Z() / myTol};
    for (int i = 0; i < 3; ++i) {
      if (!std::isfinite(c[i]) || std::fabs(c[i]) > 1e15) return false;
      k[std::size_t(i)] = (long long)std::floor(c[i]);
    }
    return true;
  }
  double myTol;
  std::size_t myRank = 0;
  std::unordered_map<Key, std::vector<Entry>, Hash> myCells;
  std::vector<Entry> myLoose;  // nodes too far out (or not finite) for the grid
};

// The quadratic elements a quadratic face with `unmovedCorners` of its `k` corners on the axis
// sweeps into in one step: those its linear form makes (a pyramid from a triangle with one
// corner there, a tetrahedron from a triangle with a side there, a pentahedron from a
// quadrangle with a side there), their corners in the same order, the medium nodes of their
// edges taken from the columns: the face's medium nodes (P) and their turned copies (E), and
// the half-step nodes of its moved corners (M). A quadrangle with one corner on the axis makes
// a pyramid and a pentahedron that meet on the diagonal between that corner's neighbours,
// whose medium nodes at the start and the end of the step are given. Empty for any other
// case. Corner i's medium node on the side to corner i + 1 is node k + i.
template <class Still, class NodeP, class NodeE, class NodeM>
std::vector<TNodes> onAxis(int k, int unmovedCorners, Still still, bool reversed, NodeP P, NodeE E,
                           NodeM M, const KMDataMeshNode* diagonalP, const KMDataMeshNode* diagonalE) {
  struct Ref {
    int i;
    bool end;  // at the end of the step (E), else at its start (P)
  };
  struct Piece {
    std::vector<Ref> corners;
    std::vector<std::array<int, 2>> edges;  // the element's edges in its node order
  };
  static const std::vector<std::array<int, 2>> tetra = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
  static const std::vector<std::array<int, 2>> pyramid = {{0, 1}, {1, 2}, {2, 3}, {3, 0},
                                                          {0, 4}, {1, 4}, {2, 4}, {3, 4}};
  static const std::vector<std::array<int, 2>> penta = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5},
                                                        {5, 3}, {0, 3}, {1, 4}, {2, 5}};
  std::vector<Piece> pieces;
  int s = -1, q = -1;
  for (int i = 0; i < k; ++i) (still(i) ? s : q) = i;
  // The neighbours of the last corner on the axis, as for linear faces, looking along the sweep.
  int b = s == 0 ? k - 1 : s - 1, a = s + 1 == k ? 0 : s + 1;
  const int o = s == 0 ? 2 : s > 1 ? s - 2 : s + 2;
  if (reversed) std::swap(a, b);
  if (k == 3 && unmovedCorners == 1) {
    pieces.push_back({{{b, false}, {a, false}, {a, true}, {b, true}, {s, true}}, pyramid});
  } else if (k == 4 && unmovedCorners == 1 && diagonalP && diagonalE) {
    pieces.push_back({{{b, false}, {a, false}, {a, true}, {b, true}, {s, true}}, pyramid});
    pieces.push_back({{{a, false}, {o, false}, {b, false}, {a, true}, {o, true}, {b, true}}, penta});
  } else if (k == 3 && unmovedCorners == 2) {
    const int k0 = reversed ? 2 : 0, k2 = reversed ? 0 : 2;
    pieces.push_back({{{k0, false}, {1, false}, {k2, false}, {q, true}}, tetra});
  } else if (k == 4 && unmovedCorners == 2 && still(b)) {
    pieces.push_back({{{b, false}, {o, false}, {o, true}, {s, false}, {a, false}, {a, true}}, penta});
  } else if (k == 4 && unmovedCorners == 2 && still(a)) {
    pieces.push_back({{{s, false}, {b, false}, {b, true}, {a, false}, {o, false}, {o, true}}, penta});
  } else {
    return {};
  }
  std::vector<TNodes> made;
  for (const Piece& piece : pieces) {
    TNodes nodes;
    for (const Ref& r : piece.corners) nodes.push_back(r.end ? E(r.i) : P(r.i));
    for (const auto& [x, y] : piece.edges) {
      const Ref &u = piece.corners[std::size_t(x)], &v = piece.corners[std::size_t(y)];
      if (u.i == v.i) {
        nodes.push_back(M(u.i));  // a moved corner's path over the step
        continue;
      }
      // A corner on the axis is at both ends of the step: the edge takes the other end's.
      const bool end = still(u.i) ? v.end : u.end;
      if (!still(u.i) && !still(v.i) && u.end != v.end) return {};
      int side = -1;
      if ((u.i + 1) % k == v.i) side = u.i;
      else if ((v.i + 1) % k == u.i) side = v.i;
      if (side >= 0) nodes.push_back(end ? E(k + side) : P(k + side));
      else if (k == 4 && unmovedCorners == 1) nodes.push_back(end ? diagonalE : diagonalP);
      else return {};
    }
    made.push_back(nodes);
  }
  return made;
}

}  // namespace

const KMDataMeshNode* KMESHMeshEditor::generate_node(
    double x, double y, double z, double tolerance,
    const NCollection_Sequence<const KMDataMeshNode*>& nodes) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return nullptr;
  const gp_XYZ p(x, y, z);
  if (nodes.IsEmpty()) {
    KMDataNodeIteratorPtr it = dm->get_nodes_iterator();
    while (it->more()) {
      const KMDataMeshNode* n = it->next();
      if ((xyz(n) - p).Modulus() < tolerance) return n;
    }
  } else {
    for (int i = 1; i <= nodes.Length(); ++i)
      if (nodes(i) && (xyz(nodes(i)) - p).Modulus() < tolerance) return nodes(i);
  }
  return dm->add_node(x, y, z);
}

void KMESHMeshEditor::generate_elements_by_sweep(
    const KMDataMeshElem* elem, const TVecOfNnlmiMap& columns,
    std::list<const KMDataMeshElem*>& new_elems, int step_count,
    NCollection_Sequence<const KMDataMeshElem*>& source_elems) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || !elem) return;
  const int nb = elem->get_number_of_nodes();
  if (nb <= 0 || int(columns.size()) < nb) return;
  const bool isNode = elem->get_element_type() == KMDataElem_Node;
  const bool quadratic = elem->is_quadratic_element();
  const std::size_t count = std::size_t(nb);
  TNodes p(count), e(count), m(count, nullptr);
  std::vector<std::list<const KMDataMeshNode*>::const_iterator> pos(count);
  std::vector<bool> single(count);
  int nbUnmoved = 0, s = -1, q = -1;
  std::vector<int> unmoved;
  for (int i = 0; i < nb; ++i) {
    const std::list<const KMDataMeshNode*>& col = columns[std::size_t(i)]->second;
    if (col.empty()) return;
    single[std::size_t(i)] = int(col.size()) == step_count;
    p[std::size_t(i)] = columns[std::size_t(i)]->first;
    e[std::size_t(i)] = col.front();
    pos[std::size_t(i)] = col.begin();
    if (e[std::size_t(i)] == p[std::size_t(i)]) {
      ++nbUnmoved;
      unmoved.push_back(i);
      s = i;
    } else {
      q = i;
    }
  }
  // A quadratic face on the axis counts its corners there: a side on the axis keeps its
  // medium node there too.
  const bool quadraticFace =
      quadratic && elem->get_element_type() == KMDataElem_Face && (nb == 6 || nb == 8);
  const int k = quadraticFace ? nb / 2 : nb;
  auto still = [&](int i) { return std::find(unmoved.begin(), unmoved.end(), i) != unmoved.end(); };
  int unmovedCorners = nbUnmoved;
  if (quadraticFace) {
    unmovedCorners = 0;
    for (int i = 0; i < k; ++i) {
      unmovedCorners += still(i);
      // A side's medium node stays exactly when both its ends do.
      if (still(k + i) != (still(i) && still((i + 1) % k))) return;
    }
  }
  if (nbUnmoved == nb || unmovedCorners > 2 || q < 0) return;
  int b = 0, a = 0, o = 0;
  if (nbUnmoved > 0) {
    if (s == 0) {
      b = nb - 1, a = 1, o = 2;
    } else {
      b = s - 1, a = s + 1 == nb ? 0 : s + 1, o = s > 1 ? s - 2 : s + 2;
    }
  }
  // Orientation: the first face of every volume made looks away from the sweep. Judged on
  // the face's normal (the sum over its corners, taken from the first one so that the
  // products stay of the face's size wherever it lies), not at one corner, which may be
  // reflex.
  int k0 = 0, k2 = 2;
  bool reversed = false;
  if (elem->get_element_type() == KMDataElem_Face && nb > 2) {
    const int k = elem->get_corner_nodes_count();
    gp_XYZ normal(0, 0, 0);
    const gp_XYZ first = xyz(p[0]);
    for (int i = 1; i + 1 < k; ++i)
      normal += (xyz(p[std::size_t(i)]) - first).Crossed(xyz(p[std::size_t(i + 1)]) - first);
    const gp_XYZ d = xyz(e[std::size_t(q)]) - xyz(p[std::size_t(q)]);
    if (!(normal * d < 0.0)) {
      reversed = true;
      k0 = 2, k2 = 0;
      if (nbUnmoved > 0) std::swap(a, b);
    }
  }
  const KMDataMeshNode *diagonalStart = nullptr, *diagonalEnd = nullptr;
  auto middleOf = [&](const KMDataMeshNode* x, const KMDataMeshNode* y) -> const KMDataMeshNode* {
    if (!x || !y) return nullptr;
    const gp_XYZ c = 0.5 * (xyz(x) + xyz(y));
    return dm->add_node(c.X(), c.Y(), c.Z());
  };
  for (int step = 0; step < step_count; ++step) {
    for (int i = 0; i < nb; ++i) {
      auto& it = pos[std::size_t(i)];
      if (step > 0) ++it;
      if (single[std::size_t(i)]) {
        e[std::size_t(i)] = *it;
        m[std::size_t(i)] = nullptr;
        continue;
      }
      const bool skipMedium = (!quadratic && !isNode) || (quadratic && elem->is_middle_node(p[std::size_t(i)]));
      if (skipMedium) {
        ++it;
        e[std::size_t(i)] = *it;
        m[std::size_t(i)] = nullptr;
      } else {
        m[std::size_t(i)] = *it;
        ++it;
        e[std::size_t(i)] = *it;
      }
    }
    auto P = [&](int i) { return p[std::size_t(i)]; };
    auto E = [&](int i) { return e[std::size_t(i)]; };
    auto M = [&](int i) { return m[std::size_t(i)]; };
    std::vector<TNodes> made;  // node lists of the elements of this step
    KMDataElemType kind = KMDataElem_Volume;
    bool stop = false;
    const bool poly = elem->is_polyhedron();
    if (!poly) {
      switch (nb) {
        case 1:
          kind = KMDataElem_Edge;
          made.push_back(single[0] ? TNodes{P(0), E(0)} : TNodes{P(0), E(0), M(0)});
          break;
        case 2:
          kind = KMDataElem_Face;
          if (nbUnmoved == 0) made.push_back({P(0), P(1), E(1), E(0)});
          else made.push_back({P(0), P(1), E(q)});
          break;
        case 3:
          if (elem->get_element_type() == KMDataElem_Face) {
            if (nbUnmoved == 0) made.push_back({P(k0), P(1), P(k2), E(k0), E(1), E(k2)});
            else if (nbUnmoved == 1) made.push_back({P(b), P(a), E(a), E(b), E(s)});
            else made.push_back({P(k0), P(1), P(k2), E(q)});
          } else {
            kind = KMDataElem_Face;
            if (nbUnmoved == 0) made.push_back({P(0), E(0), E(1), P(1), M(0), E(2), M(1), P(2)});
            else if (nbUnmoved == 1 && s == 0) made.push_back({P(0), E(1), P(1), E(2), M(1), P(2)});
            else if (nbUnmoved == 1 && s == 1) made.push_back({P(0), E(0), P(1), M(0), E(2), P(2)});
            else stop = true;
          }
          break;
        case 4:
          if (nbUnmoved == 0) {
            made.push_back({P(k0), P(1), P(k2), P(3), E(k0), E(1), E(k2), E(3)});
          } else if (nbUnmoved == 1) {
            made.push_back({P(b), P(a), E(a), E(b), E(s)});
            made.push_back({P(a), P(o), P(b), E(a), E(o), E(b)});
          } else if (P(b) == E(b)) {
            made.push_back({P(b), P(o), E(o), P(s), P(a), E(a)});
          } else {
            made.push_back({P(s), P(b), E(b), P(a), P(o), E(o)});
          }
          break;
        case 6:
        case 8:
          if (nbUnmoved > 0) {
            if (k == 4 && unmovedCorners == 1) {
              // The medium nodes of the diagonal between the neighbours of the corner on the
              // axis, where the pyramid and the pentahedron of the step meet: at its middle at
              // the start of the step (the end of the step before) and at its end.
              const int c = unmoved.front(), u = (c + 1) % 4, w = (c + 3) % 4;
              if (!diagonalStart) diagonalStart = middleOf(P(u), P(w));
              diagonalEnd = middleOf(E(u), E(w));
            }
            made = onAxis(k, unmovedCorners, still, reversed, P, E, M, diagonalStart, diagonalEnd);
            stop = made.empty();
            break;
          }
          if (nb == 6) {
            if (!reversed)
              made.push_back({P(0), P(1), P(2), E(0), E(1), E(2), P(3), P(4), P(5), E(3), E(4), E(5),
                              M(0), M(1), M(2)});
            else
              made.push_back({P(0), P(2), P(1), E(0), E(2), E(1), P(5), P(4), P(3), E(5), E(4), E(3),
                              M(0), M(2), M(1)});
          } else {
            if (!reversed)
              made.push_back({P(0), P(1), P(2), P(3), E(0), E(1), E(2), E(3), P(4), P(5), P(6), P(7),
                              E(4), E(5), E(6), E(7), M(0), M(1), M(2), M(3)});
            else
              made.push_back({P(0), P(3), P(2), P(1), E(0), E(3), E(2), E(1), P(7), P(6), P(5), P(4),
                              E(7), E(6), E(5), E(4), M(0), M(3), M(2), M(1)});
          }
          break;
        default:
          break;
      }
    }
    // Diagonal nodes that no element of the step took (its elements refused) go again.
    auto dropUnused = [&] {
      for (const KMDataMeshNode** d : {&diagonalStart, &diagonalEnd})
        if (*d && (*d)->get_inverse_elem_count(KMDataElem_All) == 0) {
          dm->delete_node(*d);
          *d = nullptr;
        }
    };
    if (stop) {
      dropUnused();
      return;
    }
    bool ok = !made.empty();
    for (const TNodes& n : made)
      for (const KMDataMeshNode* x : n) ok = ok && x;
    std::vector<const KMDataMeshElem*> created;
    if (ok) {
      for (const TNodes& n : made) {
        const KMDataMeshElem* c = add_element(n, kind, false);
        if (c) last_generated_elements.Remove(last_generated_elements.Length());
        created.push_back(c);
      }
      for (const KMDataMeshElem* c : created) ok = ok && c;
      if (!ok)
        for (const KMDataMeshElem* c : created)
          if (c) dm->delete_element(c);
    }
    if (!ok) {
      // A polyhedron between the two positions of the element, its faces looking out.
      created.clear();
      TNodes nodes;
      std::vector<int> counts;
      const bool outwardUp = reversed;  // the source's normal looks along the sweep
      for (int i = 0; i < nb; ++i) nodes.push_back(outwardUp ? P(nb - 1 - i) : P(i));
      for (int i = 0; i < nb; ++i) nodes.push_back(outwardUp ? E(i) : E(nb - 1 - i));
      counts = {nb, nb};
      for (int j = 0; j < nb; ++j) {
        const int k = (j + 1) % nb;
        if (outwardUp) nodes.insert(nodes.end(), {P(j), P(k), E(k), E(j)});
        else nodes.insert(nodes.end(), {E(j), E(k), P(k), P(j)});
        counts.push_back(4);
      }
      if (elem->get_element_type() == KMDataElem_Face)
        created.push_back(dm->add_poly_volume(nodes, counts));
    }
    for (const KMDataMeshElem* c : created) {
      if (!c) continue;
      new_elems.push_back(c);
      last_generated_elements.Append(c);
      source_elems.Append(elem);
    }
    p = e;
    dropUnused();
    diagonalStart = diagonalEnd;
  }
}

namespace {

// Walks the columns of the swept nodes of one element set: adds missing medium nodes to a
// column first made with one node per step, for a corner node of a quadratic element.
struct ColumnMaker {
  KMESHDataMesh* dm;
  NCollection_Sequence<const KMDataMeshElem*>& lastNodes;
  NCollection_Sequence<const KMDataMeshElem*>& nodeSources;
  const KMDataMeshNode* make(const gp_XYZ& p, const KMDataMeshNode* source) {
    const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
    if (n) {
      lastNodes.Append(n);
      nodeSources.Append(source);
    }
    return n;
  }
};

}  // namespace

KMESHMeshEditor::PGroupIDs KMESHMeshEditor::sweep_elements_by_rotation(
    TIDSortedElemSet& elems, const gp_Ax1& axis, double angle, int step_count, double tolerance,
    bool make_groups, bool make_side_elements) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return nullptr;
  // A step that turns by no number, or by whole turns (0 among them), brings every node back
  // where it was: each layer would be flat. Nothing is made.
  if (!std::isfinite(angle) ||
      std::fabs(std::remainder(angle, 2 * M_PI)) <= 4 * DBL_EPSILON * std::max(1.0, std::fabs(angle)))
    return nullptr;
  // An axis at no place or in no direction would put every turned node at no place.
  if (!allFinite(axis.Location().XYZ()) || !allFinite(axis.Direction().XYZ())) return nullptr;
  gp_Trsf rot, half;
  rot.SetRotation(axis, angle);
  half.SetRotation(axis, angle * 0.5);
  NCollection_Sequence<const KMDataMeshElem*> nodeSources, elemSources;
  ColumnMaker maker{dm, last_generated_nodes, nodeSources};
  TNodeOfNodeListMap columns;
  TElemOfVecOfNnlmiMap elemColumns;
  TElemOfElemListMap results;
  const gp_XYZ L = axis.Location().XYZ(), D = axis.Direction().XYZ();
  // A node stays when it lies within the tolerance of the axis. A negative tolerance (or
  // NaN) is no distance: only the nodes on the axis itself stay, as for 0, which its square
  // would have widened to its size.
  const double onAxis = tolerance > 0.0 ? tolerance : 0.0;
  for (const KMDataMeshElem* elem : elems) {
    if (!elem || elem->get_element_type() == KMDataElem_Volume) continue;
    TVecOfNnlmiMap& vec = elemColumns[elem];
    const int nb = elem->get_number_of_nodes();
    vec.reserve(std::size_t(nb));
    const bool quadratic = elem->is_quadratic_element();
    for (int i = 0; i < nb; ++i) {
      const KMDataMeshNode* node = elem->get_mesh_node(i);
      const bool corner = quadratic && !elem->is_middle_node(node);
      auto [it, isNew] = columns.insert({node, {}});
      std::list<const KMDataMeshNode*>& col = it->second;
      if (!isNew) {
        if (int(col.size()) == step_count && corner && col.front() != node) {
          gp_XYZ prev = xyz(node);
          for (auto c = col.begin(); c != col.end(); ++c) {
            gp_XYZ h = prev;
            half.Transforms(h);
            col.insert(c, maker.make(h, node));
            prev = xyz(*c);
          }
        }
      } else if (step_count > 0 && (xyz(node) - L).Crossed(D).SquareModulus() <= onAxis * onAxis) {
        col.assign(std::size_t(step_count), node);
      } else {
        gp_XYZ p = xyz(node);
        for (int k = 0; k < step_count; ++k) {
          if (!corner) {
            rot.Transforms(p);
          } else {
            half.Transforms(p);
            col.push_back(maker.make(p, node));
            half.Transforms(p);
          }
          col.push_back(maker.make(p, node));
        }
      }
      vec.push_back(it);
    }
    generate_elements_by_sweep(elem, vec, results[elem], step_count, elemSources);
  }
  if (make_side_elements)
    create_side_elem_around_sweep(columns, results, elemColumns, elems, step_count, elemSources);
  // The nodes turned for an element that makes nothing (one with too many nodes on the axis)
  // are used by nothing: they go again, and neither their list nor their groups hold them.
  NCollection_Sequence<const KMDataMeshElem*> usedNodes, usedSources;
  for (int i = 1; i <= last_generated_nodes.Length(); ++i) {
    const KMDataMeshNode* n = static_cast<const KMDataMeshNode*>(last_generated_nodes(i));
    if (n->get_inverse_elem_count(KMDataElem_All) > 0) {
      usedNodes.Append(n);
      if (i <= nodeSources.Length()) usedSources.Append(nodeSources(i));
    } else {
      dm->delete_node(n);
    }
  }
  last_generated_nodes = usedNodes;
  nodeSources = usedSources;
  if (make_groups) return create_elem_groups(nodeSources, elemSources, "rotated", nullptr, true);
  return nullptr;
}

KMESHMeshEditor::PGroupIDs KMESHMeshEditor::create_elements_by_extrusion(
    TIDSortedElemSet& elems, const gp_Vec& vector, int step_count, TElemOfElemListMap& result,
    bool make_groups, int flags, double tolerance) {
  clear_last_generated();
  // A zero vector gives no direction: nothing is made.
  if (!(vector.Magnitude() > std::numeric_limits<double>::min()) || !std::isfinite(vector.Magnitude()))
    return nullptr;
  ExtrusParam param;
  param.direction = gp_Dir(vector);
  param.steps = new TColStd_HSequenceOfReal;
  for (int i = 0; i < step_count; ++i) param.steps->Append(vector.Magnitude());
  return create_elements_by_extrusion(elems, param, result, make_groups, flags, tolerance);
}

KMESHMeshEditor::PGroupIDs KMESHMeshEditor::create_elements_by_extrusion(
    TIDSortedElemSet& elems, ExtrusParam& param, TElemOfElemListMap& result, bool make_groups,
    int flags, double tolerance) {
  clear_last_generated();
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm) return nullptr;
  const int step_count = param.steps.IsNull() ? 0 : param.steps->Length();
  // A direction of no number would put every node made at no place.
  if (!allFinite(param.direction.XYZ())) return nullptr;
  // Steps of no length, of no number or against the first one would flatten a layer or fold
  // it back over the one before: nothing is made.
  for (int k = 1; k <= step_count; ++k) {
    const double len = param.steps->Value(k);
    if (!std::isfinite(len) || len == 0.0 || (len > 0.0) != (param.steps->Value(1) > 0.0))
      return nullptr;
  }
  const gp_XYZ dir = param.direction.XYZ();
  NCollection_Sequence<const KMDataMeshElem*> nodeSources, elemSources;
  ColumnMaker maker{dm, last_generated_nodes, nodeSources};
  const bool sew = flags & EXTRUSION_FLAG_SEW;
  NodeGrid grid(tolerance);
  const bool useGrid = sew && grid.usable();
  if (useGrid) {
    if (param.nodes.IsEmpty()) {
      KMDataNodeIteratorPtr it = dm->get_nodes_iterator();
      while (it->more()) grid.add(it->next());
    } else {
      for (int i = 1; i <= param.nodes.Length(); ++i)
        if (param.nodes(i)) grid.add(param.nodes(i));
    }
  }
  auto nodeAt = [&](const gp_XYZ& p, const KMDataMeshNode* source) -> const KMDataMeshNode* {
    if (!sew) return maker.make(p, source);
    if (!useGrid) return generate_node(p.X(), p.Y(), p.Z(), tolerance, param.nodes);
    if (const KMDataMeshNode* n = grid.find(p)) return n;
    const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
    if (n && param.nodes.IsEmpty()) grid.add(n);  // a node of the mesh from now on
    return n;
  };
  TNodeOfNodeListMap columns;
  TElemOfVecOfNnlmiMap elemColumns;
  for (const KMDataMeshElem* elem : elems) {
    if (!elem || elem->get_element_type() == KMDataElem_Volume) continue;
    TVecOfNnlmiMap& vec = elemColumns[elem];
    const int nb = elem->get_number_of_nodes();
    vec.reserve(std::size_t(nb));
    const bool quadratic = elem->is_quadratic_element();
    for (int i = 0; i < nb; ++i) {
      const KMDataMeshNode* node = elem->get_mesh_node(i);
      const bool corner = quadratic && !elem->is_middle_node(node);
      auto [it, isNew] = columns.insert({node, {}});
      std::list<const KMDataMeshNode*>& col = it->second;
      if (!isNew) {
        if (int(col.size()) == step_count && corner) {
          gp_XYZ prev = xyz(node);
          int k = 1;
          for (auto c = col.begin(); c != col.end(); ++c, ++k) {
            col.insert(c, nodeAt(prev + dir * (param.steps->Value(k) * 0.5), node));
            prev = xyz(*c);
          }
        }
      } else {
        gp_XYZ p = xyz(node);
        for (int k = 1; k <= step_count; ++k) {
          const double len = param.steps->Value(k);
          if (corner) col.push_back(nodeAt(p + dir * (len * 0.5), node));
          p += dir * len;
          col.push_back(nodeAt(p, node));
        }
      }
      vec.push_back(it);
    }
    generate_elements_by_sweep(elem, vec, result[elem], step_count, elemSources);
  }
  if (flags & EXTRUSION_FLAG_BOUNDARY)
    create_side_elem_around_sweep(columns, result, elemColumns, elems, step_count, elemSources);
  if (make_groups) return create_elem_groups(nodeSources, elemSources, "extruded", nullptr, true);
  return nullptr;
}

void KMESHMeshEditor::create_side_elem_around_sweep(
    TNodeOfNodeListMap& node_columns, TElemOfElemListMap& results,
    TElemOfVecOfNnlmiMap& element_columns, const TIDSortedElemSet& elems, int step_count,
    NCollection_Sequence<const KMDataMeshElem*>& source_elems) {
  KMESHDataMesh* dm = get_data_mesh();
  if (!dm || step_count <= 0) return;
  auto record = [&](const KMDataMeshElem* made, const KMDataMeshElem* source) {
    if (!made) return;
    last_generated_elements.Append(made);
    source_elems.Append(source);
  };
  // The maps and sets of elements are ordered by identifier, and nodes and elements number
  // apart: a node and a face may share an identifier. Membership is the object itself.
  auto sweptAsElement = [&](const KMDataMeshNode* node) {
    const auto at = results.find(node);
    return at != results.end() && at->first == node;
  };
  auto inSet = [&](const KMDataMeshElem* e) {
    const auto at = elems.find(e);
    return at != elems.end() && *at == e;
  };
  // 1. Free nodes: a node in no more than one element of the highest kind around it.
  for (auto it = node_columns.begin(); it != node_columns.end(); ++it) {
    const KMDataMeshNode* node = it->first;
    if (sweptAsElement(node)) continue;
    int highest = 2, count = 0;
    const KMDataMeshElem* last = nullptr;
    KMDataElemIteratorPtr inv = node->get_inverse_elem_iter(KMDataElem_All);
    while (inv->more() && count < 2) {
      const KMDataMeshElem* e = inv->next();
      const int kind = int(e->get_element_type());
      if (kind == KMDataElem_Volume) continue;
      last = e;
      if (kind < highest) continue;
      if (kind > highest) {
        highest = kind;
        count = 0;
      }
      if (inSet(e)) ++count;
    }
    if (count == 2 || (last && last->is_middle_node(node))) continue;
    std::list<const KMDataMeshElem*> tmp;
    generate_elements_by_sweep(node, TVecOfNnlmiMap{it}, tmp, step_count, source_elems);
  }
  // 2. Swept edges and faces.
  for (auto& [elem, made] : results) {
    if (made.empty()) continue;
    auto colsIt = element_columns.find(elem);
    if (colsIt == element_columns.end()) continue;
    const TVecOfNnlmiMap& cols = colsIt->second;
    const bool quadratic = elem->is_quadratic_element();
    const int nb = elem->get_number_of_nodes();
    auto S = [&](int i) { return cols[std::size_t(i)]->first; };
    auto T = [&](int i) { return cols[std::size_t(i)]->second.back(); };
    if (elem->get_element_type() == KMDataElem_Edge) {
      if (!quadratic) {
        if (!KMDataMeshHub::look_for_edge(T(0), T(1))) record(dm->add_edge(T(0), T(1)), elem);
      } else if (nb == 3) {
        if (!KMDataMeshHub::look_for_edge(T(0), T(1), T(2)))
          record(dm->add_edge(T(0), T(1), T(2)), elem);
      }
      continue;
    }
    if (elem->get_element_type() != KMDataElem_Face) continue;
    // 3. Free links.
    const int nc = quadratic ? nb / 2 : nb;
    std::set<const KMDataMeshNode*> bottom, top, bottomNoCentre;
    for (int i = 0; i < nb; ++i) bottom.insert(S(i));
    if (quadratic && nb % 2 == 1) {
      bottomNoCentre = bottom;
      bottomNoCentre.erase(S(nb - 1));
    }
    for (int i = 0; i < nb; ++i) top.insert(T(i));
    bool freeLinks = false;
    const TIDSortedElemSet avoid{elem};
    for (int i = 0; i < nc; ++i) {
      const int j = (i + 1) % nc;
      const KMDataMeshElem* other =
          KMESHMeshSchemes::find_face_with_linked_nodes(S(i), S(j), elems, avoid);
      if (!other && quadratic) {
        other = KMESHMeshSchemes::find_face_with_linked_nodes(S(i), S(i + nc), elems, avoid);
        if (!other) other = KMESHMeshSchemes::find_face_with_linked_nodes(S(i + nc), S(j), elems, avoid);
      }
      if (other) continue;
      freeLinks = true;
      if (!quadratic) {
        const KMDataMeshElem* be = KMDataMeshHub::look_for_edge(S(i), S(j));
        if (!be) {
          be = dm->add_edge(S(i), S(j));
          record(be, be);
        }
        if (!KMDataMeshHub::look_for_edge(T(i), T(j))) record(dm->add_edge(T(i), T(j)), be);
      } else {
        if (!KMDataMeshHub::look_for_edge(S(i), S(j), S(i + nc)))
          record(dm->add_edge(S(i), S(j), S(i + nc)), elem);
        if (!KMDataMeshHub::look_for_edge(T(i), T(j), T(i + nc)))
          record(dm->add_edge(T(i), T(j), T(i + nc)), elem);
      }
    }
    KMDataCellUtility tool;
    // 4. Side faces, on the outward node order of each volume.
    if (freeLinks) {
      const std::vector<const KMDataMeshElem*> gen(made.begin(), made.end());
      const int nv = int(gen.size()) / step_count;
      for (int v = 0; v < nv; ++v) {
        if (!tool.set_cell(gen[std::size_t(v)], true)) continue;
        const bool qv = gen[std::size_t(v)]->is_quadratic_element();
        auto cornersIn = [&](int f, const std::set<const KMDataMeshNode*>& nodes) {
          const int count = tool.get_facenodes_count(f);
          const KMDataMeshNode** c = tool.get_nodes_of_face(f);
          if (!c || count < 3) return false;
          for (int k = 0; k < (count == 9 ? 8 : count); k += qv ? 2 : 1)
            if (!nodes.count(c[k])) return false;
          return true;
        };
        std::vector<std::pair<int, const KMDataMeshElem*>> sides;
        for (int f = 0; f < tool.get_number_of_faces(); ++f) {
          std::set<const KMDataMeshNode*> fn;
          if (!tool.is_border_face(f) || !tool.get_nodes_of_face(f, fn)) continue;
          if (fn == bottom || (!bottomNoCentre.empty() && fn == bottomNoCentre) ||
              (step_count == 1 && fn == top))
            continue;
          // A facet with all its corners on the swept face (or, in one step, on its top) lies
          // on it: a quadrangle with one corner on the axis has two there, a triangle of its
          // pyramid and one of its pentahedron, which are no sides (in later steps they are
          // inner facets between the steps' volumes).
          if (cornersIn(f, bottom) || (step_count == 1 && cornersIn(f, top))) continue;
          TNodes shared;
          for (const KMDataMeshNode* x : fn)
            if (bottom.count(x)) shared.push_back(x);
          const KMDataMeshElem* edge = nullptr;
          if (!qv && shared.size() >= 2) edge = KMDataMeshHub::look_for_edge(shared[0], shared[1]);
          if (qv && shared.size() >= 3)
            edge = KMDataMeshHub::look_for_edge(shared[0], shared[1], shared[2]);
          sides.emplace_back(f, edge);
        }
        if (sides.empty()) continue;
        for (int step = 0; step < step_count; ++step) {
          const std::size_t index = std::size_t(v + step * nv);
          if (index >= gen.size() || !tool.set_cell(gen[index], true)) continue;
          tool.set_external_face_normal();
          for (const auto& [f, edge] : sides) {
            const int count = tool.get_facenodes_count(f);
            const KMDataMeshNode** c = tool.get_nodes_of_face(f);
            if (!c) continue;
            TNodes order;
            int stepInFace = 1;
            if (qv && (count == 6 || count == 8 || count == 9)) {
              for (int k = 0; k < (count == 9 ? 8 : count); k += 2) order.push_back(c[k]);
              for (int k = 1; k < (count == 9 ? 8 : count); k += 2) order.push_back(c[k]);
              if (count == 9) order.push_back(c[8]);
              stepInFace = 2;
            } else {
              order.assign(c, c + count);
            }
            const KMDataMeshElem* existing = nullptr;
            if (count == 9) existing = KMDataMeshHub::look_for_element(order, KMDataElem_Face, false);
            else existing = KMDataMeshHub::look_for_face(order);
            if (!existing) {
              const bool plain = count == 3 || count == 4 || (qv && (count == 6 || count == 8));
              add_element(order, KMDataElem_Face, !plain);
            } else {
              // An existing side face that runs the other way is rewritten.
              const int n = existing->get_number_of_nodes();
              const int at = existing->get_mesh_node_index(c[0]);
              bool same = false;
              if (stepInFace == 1) {
                same = at >= 0 && existing->get_mesh_node((at + 1) % n) == c[1];
              } else {
                const int k = existing->get_corner_nodes_count();
                same = at >= 0 && at < k && existing->get_mesh_node((at + 1) % k) == c[2];
              }
              if (!same && int(order.size()) == n)
                dm->modify_elem_nodes(existing, order.data(), int(order.size()));
            }
            while (source_elems.Length() < last_generated_elements.Length()) source_elems.Append(edge);
          }
        }
      }
    }
    // 5. The top face: the face of the last volume on the top nodes. A face that makes two
    // volumes per step (a quadrangle with one corner on the axis: a pyramid and a pentahedron)
    // ends on two facets, one of each, whose corners are all top nodes: each gets its face.
    std::vector<std::pair<const KMDataMeshElem*, int>> caps;
    if (tool.set_cell(made.back(), true)) {
      const int f = tool.get_face_index(top, -1);
      if (f >= 0) caps.emplace_back(made.back(), f);
    }
    const std::vector<const KMDataMeshElem*> gen(made.begin(), made.end());
    const int nv = step_count > 0 ? int(gen.size()) / step_count : 0;
    if (caps.empty() && nv > 1)
      for (std::size_t v = gen.size() - std::size_t(nv); v < gen.size(); ++v) {
        if (!tool.set_cell(gen[v], true)) continue;
        const int cs = gen[v]->is_quadratic_element() ? 2 : 1;
        for (int f = 0; f < tool.get_number_of_faces(); ++f) {
          const int count = tool.get_facenodes_count(f);
          const KMDataMeshNode** c = tool.get_nodes_of_face(f);
          bool onTop = c && count >= 3;
          for (int k = 0; onTop && k < (count == 9 ? 8 : count); k += cs) onTop = top.count(c[k]) != 0;
          if (onTop) caps.emplace_back(gen[v], f);
        }
      }
    for (const auto& [volume, f] : caps) {
      if (!tool.set_cell(volume, true)) continue;
      tool.set_external_face_normal();
      const int count = tool.get_facenodes_count(f);
      const KMDataMeshNode** c = tool.get_nodes_of_face(f);
      if (!c) continue;
      TNodes order;
      const bool qv = volume->is_quadratic_element();
      if (qv && count == 7) continue;
      if (qv && (count == 6 || count == 8 || count == 9)) {
        for (int k = 0; k < (count == 9 ? 8 : count); k += 2) order.push_back(c[k]);
        for (int k = 1; k < (count == 9 ? 8 : count); k += 2) order.push_back(c[k]);
        if (count == 9) order.push_back(c[8]);
      } else {
        order.assign(c, c + count);
      }
      if (freeLinks && KMDataMeshHub::look_for_element(order, KMDataElem_Face, false)) continue;
      const bool plain = count == 3 || count == 4 || (qv && (count == 6 || count == 8 || count == 9));
      const int listed = last_generated_elements.Length();
      add_element(order, KMDataElem_Face, !plain);
      if (last_generated_elements.Length() > listed) source_elems.Append(elem);
    }
  }
}
