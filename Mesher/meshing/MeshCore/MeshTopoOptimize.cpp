// Edge swaps that improve triangle shape: the building blocks that judge one edge and the
// drivers that apply them over the whole mesh.

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <list>
#include <map>
#include <queue>
#include <set>
#include <tuple>

#include "MeshGeomFacet.h"
#include "MeshKernel.h"
#include "MeshTopoAlgorithm.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

namespace {

// The cosine of the triangle's largest angle, from its side lengths.
float cosineOfLargestAngle(const Vector3f& A, const Vector3f& B, const Vector3f& C) {
  const float a = (B - C).Length(), b = (C - A).Length(), c = (A - B).Length();
  const float a2 = a * a, b2 = b * b, c2 = c * c;
  // The cosine opposite side a is (b2 + c2 - a2) / (2bc), which equals (b2 + c2 - a2) * a /
  // (2abc), so all three share one divisor and the smallest numerator belongs to the largest
  // angle. Sides 3, 4, 5 give 96, 72 and 0, hence cosine 0 for the right angle; an equilateral
  // triangle gives 0.5.
  const float m = std::min({(b2 + c2 - a2) * a, (a2 + c2 - b2) * b, (a2 + b2 - c2) * c});
  return m * 0.5f / (a * b * c);
}

MeshGeomFacet triangle(const MeshPointArray& points, unsigned long a, unsigned long b, unsigned long c) {
  return MeshGeomFacet(points[a], points[b], points[c]);
}

}  // namespace

bool MeshTopoAlgorithm::joined(unsigned long f, unsigned long a, unsigned long b) const {
  const MeshFacetArray& facets = kernel.facetArray;
  // Both ways round a: across the edge leaving a, then across the edge coming into it, so that
  // an open fan is walked to both of its ends.
  for (int way = 0; way < 2; ++way) {
    // Both walks start again at f, so f itself is tested for b as well.
    unsigned long x = f, previous = InvalidIndex;
    for (unsigned long steps = 0; steps < facets.size(); ++steps) {
      const MeshFacet& X = facets[x];
      if (X.HasPoint(b)) return true;
      const unsigned short k = X.CornerOf(a);
      if (k > 2) break;
      // Edge k runs from corner k to the next one, so with a at corner 1 the edge leaving it is 1
      // and the edge coming into it is (1 + 2) % 3 = 0.
      const unsigned long next = X.neighbourIndices[way == 0 ? k : (k + 2) % 3];
      // The walk ends at an open border, on coming full circle to f, or when a neighbour of
      // opposite orientation would send it straight back; the step count bounds any other cycle in
      // the neighbour entries.
      if (next == InvalidIndex || next >= facets.size() || next == f || next == previous) break;
      previous = x;
      x = next;
    }
  }
  return false;
}

// Scores a swap of edge e without changing the mesh: the gain in the cosine of the largest angle
// over the two triangles. Zero stands for every refusal, so callers act only on positive values.
float MeshTopoAlgorithm::SwapEdgeBenefit(unsigned long f, int e) const {
  const MeshFacetArray& facets = kernel.facetArray;
  const MeshPointArray& points = kernel.pointArray;
  const unsigned long n = facets[f].neighbourIndices[e];
  if (n == InvalidIndex || n >= facets.size()) return 0.0f;
  const unsigned long q1 = facets[f].pointIndices[e];
  const unsigned long q2 = facets[f].pointIndices[(e + 1) % 3];
  const unsigned long q3 = facets[f].pointIndices[(e + 2) % 3];
  const MeshFacet& N = facets[n];
  // The value 3 means that no common edge was found; a match sets t to the neighbour's edge whose
  // two ends are both corners of f.
  unsigned short t = 3;
  for (unsigned short i = 0; i < 3; ++i)
    if (facets[f].HasPoint(N.pointIndices[i]) && facets[f].HasPoint(N.pointIndices[(i + 1) % 3])) {
      t = i;
      break;
    }
  if (t > 2) {
    std::cerr << "MeshTopoAlgorithm::SwapEdgeBenefit: error in neighbourhood " << "of faces " << f << " and " << n
              << std::endl;
    return 0.0f;
  }
  const unsigned long q4 = N.pointIndices[(t + 2) % 3];
  // With the same third corner both facets span the same three points, and the swapped edge would
  // join a point to itself.
  if (q4 == q3) {
    std::cerr << "MeshTopoAlgorithm::SwapEdgeBenefit: duplicate faces " << f << " and " << n << std::endl;
    return 0.0f;
  }
  // A neighbour turned over against the facet offers no swap (SwapEdge refuses it).
  if (N.pointIndices[t] != q2) return 0.0f;
  if (joined(f, q3, q4)) return 0.0f;
  const Vector3f &P1 = points[q1], &P2 = points[q2], &P3 = points[q3], &P4 = points[q4];
  // These are the normals of the two triangles the swap would create. They point to the same side
  // only if the new edge runs inside the quad; otherwise one triangle would be folded over.
  const Vector3f c1 = (P4 - P3) % (P2 - P3);
  const Vector3f c2 = (P1 - P3) % (P4 - P3);
  if (c1 * c2 <= 0.0f) return 0.0f;
  // Each min picks the worse triangle of a pair. A rhombus of two equilateral triangles cut along
  // its long diagonal has 120 degree angles, cosine -0.5; the short diagonal gives 0.5, so the
  // benefit is 1.
  return std::min(cosineOfLargestAngle(P3, P1, P4), cosineOfLargestAngle(P2, P3, P4)) -
         std::min(cosineOfLargestAngle(P2, P1, P4), cosineOfLargestAngle(P2, P3, P1));
}

// Tests connectivity first, then geometry: the swap must join two points not yet joined, leave two
// triangles with area, and have the old and new edge cross each other.
bool MeshTopoAlgorithm::IsSwapEdgeLegal(unsigned long f, unsigned long n) const {
  EdgeCorners q;
  if (!quad(f, n, q) || joined(f, q.C, q.D)) return false;
  const MeshPointArray& points = kernel.pointArray;
  if (triangle(points, q.D, q.C, q.A).IsDegenerated() || triangle(points, q.C, q.D, q.B).IsDegenerated())
    return false;
  const Vector3f &A = points[q.A], &B = points[q.B], &C = points[q.C], &D = points[q.D];
  // uw is normal to both diagonals, so the crossing test also works for a quad that is not flat.
  // Parallel diagonals make uw zero, both products zero, and the swap illegal.
  const Vector3f u = B - A, w = D - C;
  const Vector3f uw = u % w;
  const Vector3f qv = uw % u;
  // C and D must lie strictly on opposite sides of the line through A and B; the last test asks
  // the same of A and B about the line through C and D.
  if (((C - A) * qv) * ((D - A) * qv) >= 0.0f) return false;
  const Vector3f r = uw % w;
  return ((A - C) * r) * ((B - C) * r) < 0.0f;
}

// Adds two conditions to legality: the facets bend by no more than maxAngle, which preserves
// sharper creases, and the largest angle of the pair gets strictly smaller.
bool MeshTopoAlgorithm::ShouldSwapEdge(unsigned long f, unsigned long n, float maxAngle) const {
  if (!IsSwapEdgeLegal(f, n)) return false;
  EdgeCorners q;
  // The result needs no check, since IsSwapEdgeLegal has just succeeded with the same quad call.
  quad(f, n, q);
  const MeshPointArray& points = kernel.pointArray;
  const MeshGeomFacet abc = triangle(points, q.A, q.B, q.C), bad = triangle(points, q.B, q.A, q.D);
  if (abc.GetNormal().get_angle(bad.GetNormal()) > maxAngle) return false;
  const MeshGeomFacet dca = triangle(points, q.D, q.C, q.A), cdb = triangle(points, q.C, q.D, q.B);
  // The strict comparison leaves ties alone. In a flat square either diagonal gives 90 degrees, so
  // the edge is not swapped back and forth.
  return std::max(abc.MaximumAngle(), bad.MaximumAngle()) > std::max(dca.MaximumAngle(), cdb.MaximumAngle());
}

// Makes one pass over the facets and returns the number of swaps. There is no limit on the bend
// between facets here, unlike in the overload that takes an angle.
int MeshTopoAlgorithm::DelaunayFlip() {
  kernel.facetArray.ResetFlag(MeshFacet::Temporary);
  const unsigned long N = kernel.facetArray.size();
  int swaps = 0;
  for (unsigned long i = 0; i < N; ++i) {
    // Temporary marks facets already changed by a swap in this pass; they are passed over both as
    // the starting facet and as the neighbour.
    if (kernel.facetArray[i].IsFlag(MeshFacet::Temporary)) continue;
    for (int j = 0; j < 3; ++j) {
      const unsigned long n = kernel.facetArray[i].neighbourIndices[j];
      if (n == InvalidIndex || n >= kernel.facetArray.size() || kernel.facetArray[n].IsFlag(MeshFacet::Temporary))
        continue;
      EdgeCorners q;
      if (!quad(i, n, q) || joined(i, q.C, q.D)) continue;
      const Vector3f Pi = kernel.pointArray[kernel.facetArray[i].pointIndices[(j + 2) % 3]];
      const Vector3f Pn = kernel.pointArray[q.D];
      Vector3f c1, c2;
      const float r1 = kernel.GetFacet(i).CenterOfCircumCircle(c1);
      const float r2 = kernel.GetFacet(n).CenterOfCircumCircle(c2);
      // An edge fails when the far corner of either facet lies strictly inside the other's
      // circumcircle. Squared lengths avoid a root, and four points on one circle cause no swap.
      if (r1 * r1 > (c1 - Pn).Sqr() || r2 * r2 > (c2 - Pi).Sqr()) {
        SwapEdge(i, n);
        kernel.facetArray[i].SetFlag(MeshFacet::Temporary);
        kernel.facetArray[n].SetFlag(MeshFacet::Temporary);
        ++swaps;
      }
    }
  }
  return swaps;
}

// Works through a set of facet pairs, smaller index first so that an edge seen from both sides is
// entered once, and puts the edges around each swap back until no pair is left or the budget runs
// out.
void MeshTopoAlgorithm::DelaunayFlip(float maxAngle) {
  std::set<std::pair<unsigned long, unsigned long>> pairs;
  const unsigned long count = kernel.facetArray.size();
  for (unsigned long i = 0; i < count; ++i)
    for (unsigned long n : kernel.facetArray[i].neighbourIndices)
      if (n != InvalidIndex && n < count) pairs.emplace(std::min(i, n), std::max(i, n));
  // Each swap removes a pair and adds at most four; the bound keeps a cycle of swaps finite.
  unsigned long budget = 20 * (pairs.size() + 1);
  while (!pairs.empty() && budget-- > 0) {
    // The pair is copied, not referenced, because the erase that follows destroys the element.
    const auto [r, s] = *pairs.begin();
    pairs.erase(pairs.begin());
    if (!ShouldSwapEdge(r, s, maxAngle)) continue;
    EdgeCorners q;
    if (!quad(r, s, q)) continue;
    Vector3f c;
    const float rho = kernel.GetFacet(r).CenterOfCircumCircle(c);
    if (rho * rho > (c - kernel.pointArray[q.D]).Sqr()) {
      SwapEdge(r, s);
      // The outer edges of the quad now face different corners, so their earlier verdict no longer
      // holds. The new common edge is left out.
      for (int k = 0; k < 3; ++k) {
        const unsigned long a = kernel.facetArray[r].neighbourIndices[k];
        if (a != InvalidIndex && a != s) pairs.emplace(std::min(r, a), std::max(r, a));
        const unsigned long b = kernel.facetArray[s].neighbourIndices[k];
        if (b != InvalidIndex && b != r) pairs.emplace(std::min(s, b), std::max(s, b));
      }
    }
  }
}

// Keys edges by their end points instead of by facet pairs, since a swap hands outer edges from
// one facet to the other. The map must therefore be updated in step with every SwapEdge.
void MeshTopoAlgorithm::OptimizeTopology(float maxAngle) {
  using Key = std::pair<unsigned long, unsigned long>;
  // Both directions of an edge give one key: (7, 3) and (3, 7) become (3, 7).
  auto keyOf = [](unsigned long a, unsigned long b) { return a < b ? Key(a, b) : Key(b, a); };
  std::map<Key, std::list<unsigned long>> edges;
  MeshFacetArray& facets = kernel.facetArray;
  for (unsigned long f = 0; f < facets.size(); ++f)
    for (int k = 0; k < 3; ++k)
      if (facets[f].neighbourIndices[k] != InvalidIndex)
        edges[keyOf(facets[f].pointIndices[k], facets[f].pointIndices[(k + 1) % 3])].push_back(f);
  std::deque<Key> queue;
  for (const auto& [key, list] : edges)
    if (list.size() == 2) queue.push_back(key);
  // Every edge taken from the queue costs one, swapped or not, so a mesh with 18 edges in the map
  // gets at most 90 tests.
  long budget = 5 * static_cast<long>(edges.size());
  if (edges.empty()) return;

  auto replaceInList = [](std::list<unsigned long>& list, unsigned long from, unsigned long to) {
    int seen = 0;
    for (unsigned long& v : list) {
      if (seen++ >= 2) break;
      if (v == from) {
        v = to;
        return;
      }
    }
  };
  while (!queue.empty()) {
    const Key key = queue.front();
    queue.pop_front();
    --budget;
    auto it = edges.find(key);
    if (it != edges.end() && it->second.size() >= 2) {
      const unsigned long F1 = it->second.front();
      const unsigned long F2 = *std::next(it->second.begin());
      if (ShouldSwapEdge(F1, F2, maxAngle)) {
        EdgeCorners q;
        quad(F1, F2, q);
        SwapEdge(F1, F2);
        // After the swap each facet owns one outer edge that belonged to the other, so its list
        // entry is renamed. Outer edges are queued again because their quads changed; a key not in
        // the map, such as the new diagonal's, is passed over.
        for (int k = 0; k < 3; ++k) {
          const Key e1 = keyOf(facets[F1].pointIndices[k], facets[F1].pointIndices[(k + 1) % 3]);
          auto a = edges.find(e1);
          if (a != edges.end()) {
            replaceInList(a->second, F2, F1);
            queue.push_back(e1);
          }
          const Key e2 = keyOf(facets[F2].pointIndices[k], facets[F2].pointIndices[(k + 1) % 3]);
          auto b = edges.find(e2);
          if (b != edges.end()) {
            replaceInList(b->second, F1, F2);
            queue.push_back(e2);
          }
        }
        // The same two facets still share the swapped edge, so its list moves unchanged from the
        // old key A-B to the new key C-D.
        it = edges.find(key);
        const std::list<unsigned long> list = it->second;
        edges[keyOf(q.C, q.D)] = list;
        edges.erase(key);
      }
    }
    if (budget <= 0) break;
  }
}

// Greedy variant: the swap with the greatest benefit goes first, and the bend between the facets
// is not limited by an angle.
void MeshTopoAlgorithm::OptimizeTopology() {
  struct Entry {
    float benefit;
    unsigned long facet;
    int edge;
    // Facet and edge break ties between equal benefits, which makes the order of swaps repeatable.
    bool operator<(const Entry& o) const {
      return std::tie(benefit, facet, edge) < std::tie(o.benefit, o.facet, o.edge);
    }
  };
  std::priority_queue<Entry> queue;
  const unsigned long count = kernel.facetArray.size();
  for (unsigned long f = 0; f < count; ++f)
    for (int e = 0; e < 3; ++e) {
      const float b = SwapEdgeBenefit(f, e);
      if (b > 0.0f) queue.push({b, f, e});
    }
  // Every swap lowers the largest angle; the bound only guards against rounding cycles.
  unsigned long budget = 50 * (3 * count + 1);
  while (!queue.empty() && budget-- > 0) {
    const Entry top = queue.top();
    queue.pop();
    // Entries are not withdrawn when a swap changes their facets, so the benefit is computed
    // afresh and outdated entries are dropped here.
    if (SwapEdgeBenefit(top.facet, top.edge) <= 0.0f) continue;
    const unsigned long n = kernel.facetArray[top.facet].neighbourIndices[top.edge];
    SwapEdge(top.facet, n);
    for (int k = 0; k < 3; ++k) {
      const float b = SwapEdgeBenefit(top.facet, k);
      if (b > 0.0f) queue.push({b, top.facet, k});
    }
    for (int k = 0; k < 3; ++k) {
      const float b = SwapEdgeBenefit(n, k);
      if (b > 0.0f) queue.push({b, n, k});
    }
  }
}

// Returns false only if the insertion is refused; true says nothing about whether an edge was
// swapped.
bool MeshTopoAlgorithm::InsertVertexAndSwapEdge(unsigned long f, const Vector3f& point, float maxAngle) {
  if (!InsertVertex(f, point)) return false;
  // Relies on InsertVertex appending exactly two facets at the end and reusing f as the third one
  // around the new point.
  const unsigned long c1 = kernel.facetArray.size() - 2, c2 = kernel.facetArray.size() - 1;
  // Swaps at most one edge of a facet and stops there, because the swap has rewritten the
  // neighbours the loop is reading. The two skipped indices are the other facets around the new
  // point.
  auto tryFacet = [&](unsigned long facet, unsigned long skip1, unsigned long skip2) {
    for (int k = 0; k < 3; ++k) {
      const unsigned long m = kernel.facetArray[facet].neighbourIndices[k];
      if (m == InvalidIndex || m == skip1 || m == skip2) continue;
      if (ShouldSwapEdge(facet, m, maxAngle)) {
        SwapEdge(facet, m);
        return;
      }
    }
  };
  tryFacet(f, c1, c2);
  tryFacet(c1, f, c2);
  tryFacet(c2, f, c1);
  return true;
}

void MeshTopoAlgorithm::AdjustEdgesToCurvatureDirection() {}

}  // namespace MeshCore
