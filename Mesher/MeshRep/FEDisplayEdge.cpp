/*
 * Tests points against straight display edges, evaluates curved edges and chains loose edges into
 * node sequences. The curved-edge methods all fetch their line basis through one helper and return
 * a neutral value when it finds none. Chaining first records up to two neighbours per node id,
 * then walks from node to node and removes the visited ones, so an edge list with a branching node
 * is refused before a chain is built. Nodes are compared by id there, not by pointer alone.
 */
#include "FEDisplayEdge.h"

#include <cmath>
#include <map>

#include "BasisFactory2.h"
#include "ElementType.h"
#include "Msg.h"
#include "nodalBasis.h"

namespace kvMsh {

// Both pointers are dereferenced here, so they must not be null. With equal ids the positions stay
// 0, 1.
FEDisplayEdge::FEDisplayEdge(FEDisplayNode* a, FEDisplayNode* b) : v{a, b} {
  if (b->getId() < a->getId()) si[0] = 1, si[1] = 0;
}

// Rejects p by the box of the segment first, then compares the parameter q/d along the axes in
// which the edge really extends. From (0,0,0) to (2,4,0), the point (1,2,0) gives 0.5 and 0.5 and
// is inside; (1,3,0) gives 0.5 and 0.75 and is outside for a tolerance below 0.25.
bool FEDisplayEdge::isInside(const FEDisplayNode* p) const {
  const double t = FEDisplayNodePtrLessThanLexicographic::getTolerance();
  // a: the node with the smaller coordinates (the order puts larger ones first).
  const FEDisplayNode* a = FEDisplayNodePtrLessThanLexicographic()(v[0], v[1]) ? v[1] : v[0];
  const FEDisplayNode* b = a == v[0] ? v[1] : v[0];
  auto near = [t, p](const FEDisplayNode* n) {
    return std::fabs(p->x() - n->x()) < t && std::fabs(p->y() - n->y()) < t &&
           std::fabs(p->z() - n->z()) < t;
  };
  if (near(a) || near(b)) return true;
  // The node order already sorts a and b by x, so x needs no min and max; y and z may run either
  // way along the edge.
  if (p->x() < a->x() - t || p->x() > b->x() + t) return false;
  if (p->y() < std::min(a->y(), b->y()) - t || p->y() > std::max(a->y(), b->y()) + t) return false;
  if (p->z() < std::min(a->z(), b->z()) - t || p->z() > std::max(a->z(), b->z()) + t) return false;
  const double d[3] = {b->x() - a->x(), b->y() - a->y(), b->z() - a->z()};
  const double q[3] = {p->x() - a->x(), p->y() - a->y(), p->z() - a->z()};
  double par[3];
  bool use[3];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    // An axis with almost no extent is left out, as dividing by its d would blow up; the box test
    // above has already bounded p there.
    use[i] = std::fabs(d[i]) > t;
    if (use[i]) {
      par[i] = q[i] / d[i];
      ++count;
    }
  }
  // An edge along one axis, or one shorter than the tolerance, has no second parameter to compare,
  // so the box test decides.
  if (count < 2) return true;
  if (use[0] && use[1]) {
    if (std::fabs(par[0] - par[1]) > t) return false;
    return !use[2] || std::fabs(par[0] - par[2]) <= t;
  }
  // At least two axes are in use and x with y is ruled out, so z is the partner here, and y with z
  // remain for the last line.
  if (use[0]) return std::fabs(par[0] - par[2]) <= t;
  return std::fabs(par[1] - par[2]) <= t;
}

namespace {

// The nodal basis of the line through n nodes, or null (reported) when there is none or it
// needs more than kMaxNodes functions.
const nodalBasis* lineBasis(std::size_t n) {
  if (n < 2 || n > static_cast<std::size_t>(FEDisplayEdgeN::kMaxNodes)) {
    Msg::Error("A curved edge of %d nodes cannot be evaluated.", static_cast<int>(n));
    return nullptr;
  }
  // n nodes need order n - 1 in family 2: 3 nodes give order 2 and type 8. An order missing from
  // the type table gives 0 and ends in the error below.
  const int tag = ElementType::getType(2, static_cast<int>(n) - 1, false);
  const nodalBasis* basis = tag ? BasisFactory2::getNodalBasis(tag) : nullptr;
  // The callers write into arrays of kMaxNodes entries and read one node per shape function, so
  // the basis may exceed neither the arrays nor the node list.
  if (!basis || basis->getNumShapeFunctions() > FEDisplayEdgeN::kMaxNodes ||
      basis->getNumShapeFunctions() > static_cast<int>(n)) {
    Msg::Error("No line basis for a curved edge of %d nodes.", static_cast<int>(n));
    return nullptr;
  }
  return basis;
}

}  // namespace

FEDisplayEdge FEDisplayEdgeN::getEdge() const { return FEDisplayEdge(_v[0], _v[1]); }

SPoint3 FEDisplayEdgeN::pnt(double u) const {
  SPoint3 p;
  const nodalBasis* basis = lineBasis(_v.size());
  if (!basis) return p;
  double f[kMaxNodes];
  basis->f(u, 0.0, 0.0, f);
  for (int i = 0; i < basis->getNumShapeFunctions(); ++i)
    p += SPoint3(_v[i]->x(), _v[i]->y(), _v[i]->z()) * f[i];
  return p;
}

// Sums the node positions weighted by the u derivatives of the shape functions, then scales to
// length 1.
SPoint3 FEDisplayEdgeN::tangent(double u) const {
  SPoint3 t;
  const nodalBasis* basis = lineBasis(_v.size());
  if (!basis) return t;
  double g[kMaxNodes][3];
  basis->df(u, 0.0, 0.0, g);
  for (int i = 0; i < basis->getNumShapeFunctions(); ++i)
    t += SPoint3(_v[i]->x(), _v[i]->y(), _v[i]->z()) * g[i][0];
  const double l = std::sqrt(t.x() * t.x() + t.y() * t.y() + t.z() * t.z());
  if (l != 0.0) t *= 1.0 / l;
  return t;
}

// `values` must reach index (number of shape functions - 1) * stride. Without a basis the result
// is 0, which cannot be told from an interpolated 0.
double FEDisplayEdgeN::interpolate(const double* values, double u, int stride) const {
  const nodalBasis* basis = lineBasis(_v.size());
  if (!basis) return 0.0;
  double f[kMaxNodes];
  basis->f(u, 0.0, 0.0, f);
  double sum = 0.0;
  for (int i = 0; i < basis->getNumShapeFunctions(); ++i) sum += f[i] * values[i * stride];
  return sum;
}

bool SortEdgeConsecutive(const std::vector<FEDisplayEdge>& edges,
                         std::vector<std::vector<FEDisplayNode*>>& chains) {
  chains.clear();
  if (edges.empty()) return true;
  struct Neighbours {
    FEDisplayNode* node = nullptr;
    FEDisplayNode* first = nullptr;
    FEDisplayNode* second = nullptr;
  };
  // Keyed by node id, so the walk below meets ids in ascending order. An entry with no second
  // neighbour is a free end.
  std::map<unsigned int, Neighbours> map;
  auto same = [](const FEDisplayNode* a, const FEDisplayNode* b) {
    return a == b || (a && b && a->getId() == b->getId());
  };
  for (const FEDisplayEdge& e : edges) {
    FEDisplayNode* a = e.v[0];
    FEDisplayNode* b = e.v[1];
    // The state of b is taken before a is entered. An edge with both ends on one new node thus
    // keeps an empty second neighbour and yields the chain {a, a}.
    const auto bFound = map.find(b->getId());
    const bool bPresent = bFound != map.end();
    const bool bFull = bPresent && bFound->second.second;
    auto ia = map.find(a->getId());
    if (ia == map.end()) {
      map[a->getId()] = Neighbours{a, b, nullptr};
    } else if (!ia->second.second) {
      ia->second.second = b;
    } else {
      Msg::Debug("A list of edges has points that are adjacent to 3 edges");
      return false;
    }
    if (!bPresent) {
      map[b->getId()] = Neighbours{b, a, nullptr};
    } else if (!bFull) {
      map[b->getId()].second = a;
    } else {
      const Neighbours& nb = map[b->getId()];
      Msg::Debug("Wrong topology for a list of edges");
      Msg::Debug("Node %d is adjacent to more than 2 nodes %d %d", static_cast<int>(b->getId()),
                 static_cast<int>(nb.first->getId()), static_cast<int>(nb.second->getId()));
      return false;
    }
  }
  while (!map.empty()) {
    auto startIt = map.begin();
    // Free ends are taken first; once none is left, the lowest remaining id starts a closed chain.
    for (auto it = map.begin(); it != map.end(); ++it)
      if (!it->second.second) {
        startIt = it;
        break;
      }
    FEDisplayNode* start = startIt->second.node;
    // For a free end prev is null and matches the empty second slot, so the walk leaves through
    // `first`. For a ring 1-2, 2-3, 3-1 the start 1 has neighbours 2 and 3, prev becomes 3, and
    // the chain is 1, 2, 3, 1.
    FEDisplayNode* prev =
        same(startIt->second.second, start) ? startIt->second.first : startIt->second.second;
    FEDisplayNode* current = start;
    std::vector<FEDisplayNode*> chain;
    for (;;) {
      chain.push_back(current);
      const auto it = map.find(current->getId());
      if (it == map.end()) {
        Msg::Error("Cannot find edge %d, quit.", static_cast<int>(current->getId()));
        return false;
      }
      FEDisplayNode* first = it->second.first;
      FEDisplayNode* second = it->second.second;
      // Erasing visited nodes makes the outer loop end and keeps a node out of a second chain.
      map.erase(it);
      FEDisplayNode* next = nullptr;
      if (same(first, prev))
        next = second;
      else if (same(second, prev))
        next = first;
      else
        break;
      if (next && same(next, start)) {
        chain.push_back(start);
        break;
      }
      if (!next) break;
      if (map.empty()) {
        Msg::Warning("Cannot find an edge shape");
        return false;
      }
      prev = current;
      current = next;
    }
    if (chain.size() > 2 && same(chain[chain.size() - 1], chain[chain.size() - 2]))
      chain.pop_back();
    chains.push_back(chain);
  }
  return true;
}

}  // namespace kvMsh
