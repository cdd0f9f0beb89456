#include "MeshTopoAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <deque>
#include <set>

#include "MeshDefinitions.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

namespace {
constexpr float kCacheTolerance = 1e-4f;
}

bool MeshTopoAlgorithm::nearInEveryCoordinate(const Vector3f& a, const Vector3f& b) {
  return !(std::fabs(a.x - b.x) > kCacheTolerance) && !(std::fabs(a.y - b.y) > kCacheTolerance) &&
         !(std::fabs(a.z - b.z) > kCacheTolerance);
}

MeshTopoAlgorithm::MeshTopoAlgorithm(MeshKernel& k) : kernel(k) {}

MeshTopoAlgorithm::~MeshTopoAlgorithm() {
  if (needsCleanup) {
    removeInvalids();
    needsCleanup = false;
  }
}

void MeshTopoAlgorithm::Cleanup() {
  removeInvalids();
  needsCleanup = false;
}

void MeshTopoAlgorithm::removeInvalids() {
  // A collapse removes the corner it merges away once it has moved the fan of facets around it
  // onto the kept corner. Where a second fan touches the first only at that corner, the facets
  // of that fan still use it: removed, they would take the next point of the array in its place
  // (or one past the end) and reach across the mesh. The corner stays for them.
  for (const MeshFacet& f : kernel.facetArray)
    if (f.IsValid())
      for (unsigned long p : f.pointIndices)
        if (p < kernel.pointArray.size()) kernel.pointArray[p].ResetInvalid();
  kernel.RemoveInvalids();
}

void MeshTopoAlgorithm::BeginCache() {
  pointCache = std::make_unique<PointCache>();
  const MeshPointArray& points = kernel.pointArray;
  for (unsigned long i = 0; i < points.size(); ++i) {
    if (std::isnan(points[i].x))
      pointCache->noX.push_back(i);
    else
      pointCache->byX.emplace(points[i].x, i);
  }
}

void MeshTopoAlgorithm::EndCache() { pointCache.reset(); }

// The tolerance itself is no order of positions (p before q and q before r by y where x lies
// within it, r before p by x where it does not), so the cache orders them by x alone and looks
// at every point whose x lies within it. Of the points near enough, the first is taken.
unsigned long MeshTopoAlgorithm::GetOrAddIndex(const MeshPoint& point) {
  if (!pointCache) return kernel.pointArray.GetOrAddIndex(point);
  const MeshPointArray& points = kernel.pointArray;
  unsigned long found = InvalidIndex;
  auto take = [&](unsigned long i) {
    if (i < found && nearInEveryCoordinate(points[i], point)) found = i;
  };
  if (std::isnan(point.x)) {
    for (const auto& [x, i] : pointCache->byX) take(i);
  } else {
    // Twice the tolerance either side, the nearness itself checked for each.
    const auto end = pointCache->byX.upper_bound(point.x + 2 * kCacheTolerance);
    for (auto it = pointCache->byX.lower_bound(point.x - 2 * kCacheTolerance); it != end; ++it) take(it->second);
  }
  for (unsigned long i : pointCache->noX) take(i);
  if (found != InvalidIndex) return found;
  const unsigned long index = points.size();
  if (std::isnan(point.x))
    pointCache->noX.push_back(index);
  else
    pointCache->byX.emplace(point.x, index);
  kernel.pointArray.push_back(point);
  return index;
}

void MeshTopoAlgorithm::replaceNeighbour(unsigned long facet, unsigned long from, unsigned long to) {
  if (facet < kernel.facetArray.size()) kernel.facetArray[facet].ReplaceNeighbour(from, to);
}

bool MeshTopoAlgorithm::commonEdge(unsigned long f, unsigned long n, unsigned short& s, unsigned short& t) const {
  if (f >= kernel.facetArray.size() || n >= kernel.facetArray.size()) return false;
  const MeshFacet& F = kernel.facetArray[f];
  const MeshFacet& N = kernel.facetArray[n];
  s = F.Side(N);
  if (s > 2) return false;
  const unsigned long a = F.pointIndices[s], b = F.pointIndices[(s + 1) % 3];
  for (unsigned short i = 0; i < 3; ++i) {
    const unsigned long c = N.pointIndices[i], d = N.pointIndices[(i + 1) % 3];
    if ((c == a && d == b) || (c == b && d == a)) {
      t = i;
      return true;
    }
  }
  return false;
}

bool MeshTopoAlgorithm::runsBack(unsigned long f, unsigned long n, unsigned short s, unsigned short t) const {
  return kernel.facetArray[n].pointIndices[t] == kernel.facetArray[f].pointIndices[(s + 1) % 3];
}

bool MeshTopoAlgorithm::quad(unsigned long f, unsigned long n, EdgeCorners& c) const {
  if (!commonEdge(f, n, c.s, c.t) || !runsBack(f, n, c.s, c.t)) return false;
  const MeshFacet& F = kernel.facetArray[f];
  const MeshFacet& N = kernel.facetArray[n];
  c.A = F.pointIndices[c.s];
  c.B = F.pointIndices[(c.s + 1) % 3];
  c.C = F.pointIndices[(c.s + 2) % 3];
  c.D = N.pointIndices[(c.t + 2) % 3];
  return true;
}

void MeshTopoAlgorithm::SwapEdge(unsigned long f, unsigned long n) {
  unsigned short s, t;
  // Two facets that run their common edge the same way (one of them turned over) make no
  // quadrilateral: swapped, they became one triangle twice and the fourth corner was lost.
  if (!commonEdge(f, n, s, t) || !runsBack(f, n, s, t)) return;
  MeshFacet& F = kernel.facetArray[f];
  MeshFacet& N = kernel.facetArray[n];
  const unsigned short s1 = (s + 1) % 3, t1 = (t + 1) % 3;
  const unsigned long C = F.pointIndices[(s + 2) % 3];
  const unsigned long D = N.pointIndices[(t + 2) % 3];
  // Two facets on the same three points (the two sides of one triangle) make no quadrilateral
  // either: swapped, each named the third point twice.
  if (C == D) return;
  // Nor do two facets whose third corners an edge joins already (a point of three facets at the
  // edge's end, or a tetrahedron): swapped, that edge came to have four facets.
  if (joined(f, C, D)) return;
  const unsigned long fNext = F.neighbourIndices[s1];
  const unsigned long nNext = N.neighbourIndices[t1];
  replaceNeighbour(fNext, f, n);
  replaceNeighbour(nNext, n, f);
  F.pointIndices[s1] = D;
  N.pointIndices[t1] = C;
  F.neighbourIndices[s] = nNext;
  N.neighbourIndices[t] = fNext;
  F.neighbourIndices[s1] = n;
  N.neighbourIndices[t1] = f;
}

bool MeshTopoAlgorithm::SplitEdge(unsigned long f, unsigned long n, const Vector3f& point) {
  unsigned short s, t;
  if (!commonEdge(f, n, s, t)) return false;
  const unsigned long before = kernel.pointArray.size();
  const unsigned long p = GetOrAddIndex(MeshPoint(point));
  if (p < before) return false;
  const unsigned long c = kernel.facetArray.size();
  const unsigned short k = (s + 1) % 3, j = (t + 2) % 3;
  MeshFacet& F = kernel.facetArray[f];
  MeshFacet& N = kernel.facetArray[n];
  if (!runsBack(f, n, s, t)) {
    // The neighbour runs the edge the same way (one of the two is turned over): it keeps the
    // half at the edge's first corner, as f does, and the new facet beside it takes the other
    // half, each in the neighbour's own corner order. Built as for a neighbour that runs the
    // edge back, the new facets named corners across the mesh and neighbours without the edge.
    const unsigned short t1 = (t + 1) % 3;
    const unsigned long nNext = N.neighbourIndices[t1];
    replaceNeighbour(F.neighbourIndices[k], f, c);
    replaceNeighbour(nNext, n, c + 1);
    const MeshFacet first(p, F.pointIndices[k], F.pointIndices[(s + 2) % 3], c + 1, F.neighbourIndices[k], f);
    const MeshFacet second(p, N.pointIndices[t1], N.pointIndices[j], c, nNext, n);
    F.pointIndices[k] = p;
    F.neighbourIndices[k] = c;
    N.pointIndices[t1] = p;
    N.neighbourIndices[t1] = c + 1;
    kernel.facetArray.push_back(first);
    kernel.facetArray.push_back(second);
    return true;
  }
  replaceNeighbour(F.neighbourIndices[k], f, c);
  replaceNeighbour(N.neighbourIndices[j], n, c + 1);
  const MeshFacet first(p, F.pointIndices[k], F.pointIndices[(s + 2) % 3], c + 1, F.neighbourIndices[k], f);
  const MeshFacet second(N.pointIndices[t], p, N.pointIndices[j], c, n, N.neighbourIndices[j]);
  F.pointIndices[k] = p;
  F.neighbourIndices[k] = c;
  N.pointIndices[t] = p;
  N.neighbourIndices[j] = c + 1;
  kernel.facetArray.push_back(first);
  kernel.facetArray.push_back(second);
  return true;
}

void MeshTopoAlgorithm::SplitOpenEdge(unsigned long f, unsigned short e, const Vector3f& point) {
  if (kernel.facetArray[f].neighbourIndices[e] != InvalidIndex) return;
  const unsigned long before = kernel.pointArray.size();
  const unsigned long p = GetOrAddIndex(MeshPoint(point));
  if (p < before) return;
  const unsigned long c = kernel.facetArray.size();
  const unsigned short k = (e + 1) % 3, m = (e + 2) % 3;
  MeshFacet& F = kernel.facetArray[f];
  replaceNeighbour(F.neighbourIndices[k], f, c);
  const MeshFacet added(p, F.pointIndices[k], F.pointIndices[m], InvalidIndex, F.neighbourIndices[k], f);
  F.neighbourIndices[k] = c;
  F.pointIndices[k] = p;
  kernel.facetArray.push_back(added);
}

void MeshTopoAlgorithm::SplitNeighbourFacet(unsigned long f, unsigned short e, const Vector3f& point) {
  const unsigned long a = kernel.facetArray[f].neighbourIndices[e];
  MeshFacet& A = kernel.facetArray[a];
  const unsigned short t = A.Side(kernel.facetArray[f]);
  if (t > 2) return;
  const unsigned short h = (t + 1) % 3, g = (t + 2) % 3;
  const unsigned long p = GetOrAddIndex(MeshPoint(point));
  const unsigned long c = kernel.facetArray.size();
  replaceNeighbour(A.neighbourIndices[h], a, c);
  const MeshFacet added(p, A.pointIndices[h], A.pointIndices[g], f, A.neighbourIndices[h], a);
  A.pointIndices[h] = p;
  A.neighbourIndices[h] = c;
  kernel.facetArray.push_back(added);
}

void MeshTopoAlgorithm::SplitFacet(unsigned long f, const Vector3f& p1, const Vector3f& p2) {
  const MeshFacet& F = kernel.facetArray[f];
  const Vector3f V[3] = {kernel.pointArray[F.pointIndices[0]], kernel.pointArray[F.pointIndices[1]],
                         kernel.pointArray[F.pointIndices[2]]};
  auto nearCorner = [&](const Vector3f& p) {
    for (const Vector3f& v : V)
      if ((p - v).Length() < 0.001f) return true;
    return false;
  };
  auto nearestEdge = [&](const Vector3f& p, unsigned short& edge, float& distance) {
    distance = 1e30f;
    edge = 0;
    for (unsigned short i = 0; i < 3; ++i) {
      const float d = p.DistanceToLine(V[i], V[(i + 1) % 3] - V[i]);
      if (d < distance) {
        distance = d;
        edge = i;
      }
    }
  };
  // Splits one edge of a facet at a point: with the neighbour when there is one.
  auto splitEdgeOf = [&](unsigned long facet, unsigned short edge, const Vector3f& p) {
    const unsigned long neighbour = kernel.facetArray[facet].neighbourIndices[edge];
    if (neighbour != InvalidIndex) return SplitEdge(facet, neighbour, p);
    const unsigned long before = kernel.facetArray.size();
    SplitOpenEdge(facet, edge, p);
    return kernel.facetArray.size() > before;
  };

  const bool near1 = nearCorner(p1), near2 = nearCorner(p2);
  if (near1 && near2) return;
  if (near1 || near2) {
    const Vector3f& p = near1 ? p2 : p1;
    unsigned short e;
    float d;
    nearestEdge(p, e, d);
    if (d < 0.05f) splitEdgeOf(f, e, p);
    return;
  }
  unsigned short e1, e2;
  float d1, d2;
  nearestEdge(p1, e1, d1);
  nearestEdge(p2, e2, d2);
  if (e1 == e2 || d1 >= 0.05f || d2 >= 0.05f) return;
  // The first point lies on edge ea, the second on the edge that follows it.
  const bool secondFirst = (e2 + 1) % 3 == e1;
  const Vector3f& pa = secondFirst ? p2 : p1;
  const Vector3f& pb = secondFirst ? p1 : p2;
  const unsigned short ea = secondFirst ? e2 : e1;
  // Splitting edge ea turns f into (Va, Pa, Vc) and appends (Pa, Vb, Vc) as the last facet
  // but one (with a neighbour) or the last; that facet's edge 1 is the second edge, whose
  // split leaves three facets in f's place, every link mutual.
  const unsigned long corner = kernel.facetArray.size();
  if (!splitEdgeOf(f, ea, pa)) return;
  splitEdgeOf(corner, 1, pb);
}

bool MeshTopoAlgorithm::InsertVertex(unsigned long f, const Vector3f& point) {
  const unsigned long before = kernel.pointArray.size();
  const unsigned long p = GetOrAddIndex(MeshPoint(point));
  if (p < before) return false;
  const unsigned long c = kernel.facetArray.size();
  MeshFacet& F = kernel.facetArray[f];
  const unsigned long A = F.pointIndices[0], B = F.pointIndices[1], C = F.pointIndices[2];
  const unsigned long N0 = F.neighbourIndices[0], N1 = F.neighbourIndices[1], N2 = F.neighbourIndices[2];
  const MeshFacet first(B, C, p, N1, c + 1, f);
  const MeshFacet second(C, A, p, N2, f, c);
  replaceNeighbour(N1, f, c);
  replaceNeighbour(N2, f, c + 1);
  F.pointIndices[2] = p;
  F.neighbourIndices[0] = N0;
  F.neighbourIndices[1] = c;
  F.neighbourIndices[2] = c + 1;
  kernel.facetArray.push_back(first);
  kernel.facetArray.push_back(second);
  return true;
}

bool MeshTopoAlgorithm::SnapVertex(unsigned long f, const Vector3f& point) {
  const MeshFacet& F = kernel.facetArray[f];
  if (F.neighbourIndices[0] != InvalidIndex && F.neighbourIndices[1] != InvalidIndex &&
      F.neighbourIndices[2] != InvalidIndex)
    return false;
  const Vector3f V[3] = {kernel.pointArray[F.pointIndices[0]], kernel.pointArray[F.pointIndices[1]],
                         kernel.pointArray[F.pointIndices[2]]};
  Vector3f n = (V[1] - V[0]) % (V[2] - V[0]);
  n.Normalize();
  for (unsigned short i = 0; i < 3; ++i) {
    if (kernel.facetArray[f].neighbourIndices[i] != InvalidIndex) {
      if (i == 2) return false;
      continue;
    }
    const Vector3f E = V[(i + 1) % 3] - V[i];
    const Vector3f d = point - V[i];
    const float along = d * E;
    if ((d % E).Length() < 1e-4f) {
      // On the line of the edge, but beyond its ends the split would turn the new facet over.
      if (!(along > 0.0f && along < E * E)) continue;
      const unsigned long before = kernel.facetArray.size();
      SplitOpenEdge(f, i, point);
      return kernel.facetArray.size() > before;
    }
    if (d * (E % n) > 0.0f && along >= 0.0f && along <= E * E) {
      const unsigned long p = GetOrAddIndex(MeshPoint(point));
      const unsigned long c = kernel.facetArray.size();
      const MeshFacet& G = kernel.facetArray[f];
      const MeshFacet added(p, G.pointIndices[(i + 1) % 3], G.pointIndices[i], InvalidIndex, f, InvalidIndex);
      kernel.facetArray.push_back(added);
      kernel.facetArray[f].neighbourIndices[i] = c;
      return true;
    }
  }
  return false;
}

std::vector<unsigned long> MeshTopoAlgorithm::GetFacetsToPoint(unsigned long f, unsigned long point) const {
  std::deque<unsigned long> queue{f};
  std::set<unsigned long> visited;
  while (!queue.empty()) {
    const unsigned long x = queue.front();
    queue.pop_front();
    visited.insert(x);
    const MeshFacet& X = kernel.facetArray[x];
    const unsigned short k = X.CornerOf(point);
    if (k > 2) continue;
    for (unsigned long n : {X.neighbourIndices[k], X.neighbourIndices[(k + 2) % 3]})
      if (n != InvalidIndex && n < kernel.facetArray.size() && !visited.count(n)) queue.push_back(n);
  }
  return std::vector<unsigned long>(visited.begin(), visited.end());
}

bool MeshTopoAlgorithm::mergeKeepsManifold(const std::vector<unsigned long>& around,
                                           const std::set<unsigned long>& removed,
                                           const std::map<unsigned long, unsigned long>& merged) const {
  auto target = [&merged](unsigned long p) {
    const auto it = merged.find(p);
    return it == merged.end() ? p : it->second;
  };
  using Edge = std::pair<unsigned long, unsigned long>;
  auto edgeOf = [](unsigned long a, unsigned long b) { return Edge(std::min(a, b), std::max(a, b)); };
  // Per edge after the merge: its facets and the edges before the merge that it joins. Per
  // facet's points after the merge: their facets and whether one of them is moved.
  std::map<Edge, std::pair<int, std::set<Edge>>> edges;
  std::map<std::array<unsigned long, 3>, std::pair<int, bool>> triples;
  for (unsigned long x : std::set<unsigned long>(around.begin(), around.end())) {
    if (x >= kernel.facetArray.size() || removed.count(x) || !kernel.facetArray[x].IsValid()) continue;
    const MeshFacet& X = kernel.facetArray[x];
    std::array<unsigned long, 3> after;
    for (int i = 0; i < 3; ++i) after[i] = target(X.pointIndices[i]);
    const bool moved = after[0] != X.pointIndices[0] || after[1] != X.pointIndices[1] || after[2] != X.pointIndices[2];
    if (moved && (after[0] == after[1] || after[1] == after[2] || after[2] == after[0])) return false;
    for (int i = 0; i < 3; ++i) {
      auto& entry = edges[edgeOf(after[i], after[(i + 1) % 3])];
      ++entry.first;
      entry.second.insert(edgeOf(X.pointIndices[i], X.pointIndices[(i + 1) % 3]));
    }
    std::sort(after.begin(), after.end());
    auto& triple = triples[after];
    ++triple.first;
    triple.second = triple.second || moved;
  }
  for (const auto& entry : edges)
    if (entry.second.first > 2 && entry.second.second.size() > 1) return false;
  for (const auto& entry : triples)
    if (entry.second.first > 1 && entry.second.second) return false;
  return true;
}

bool MeshTopoAlgorithm::movesKeepFacing(const std::vector<unsigned long>& around,
                                        const std::set<unsigned long>& removed,
                                        const std::map<unsigned long, Vector3f>& moved) const {
  for (unsigned long x : std::set<unsigned long>(around.begin(), around.end())) {
    if (x >= kernel.facetArray.size() || removed.count(x) || !kernel.facetArray[x].IsValid()) continue;
    const MeshFacet& X = kernel.facetArray[x];
    Vector3f before[3], after[3];
    bool changes = false;
    for (int i = 0; i < 3; ++i) {
      before[i] = after[i] = kernel.pointArray[X.pointIndices[i]];
      const auto it = moved.find(X.pointIndices[i]);
      if (it != moved.end()) {
        after[i] = it->second;
        changes = true;
      }
    }
    if (!changes) continue;
    const Vector3f n0 = (before[1] - before[0]) % (before[2] - before[0]);
    const Vector3f n1 = (after[1] - after[0]) % (after[2] - after[0]);
    if (n0.Sqr() > 0.0f && !(n0 * n1 > 0.0f)) return false;
  }
  return true;
}

bool MeshTopoAlgorithm::CollapseEdge(unsigned long f, unsigned long n) {
  unsigned short s, t;
  if (!commonEdge(f, n, s, t)) return false;
  if (!kernel.facetArray[f].IsValid() || !kernel.facetArray[n].IsValid()) return false;
  {
    // Where the edge's ends have a neighbour in common other than the corners of the two facets
    // (a point of three facets beside the edge, or a narrow part of the mesh), joining them
    // folds the surface onto itself: an edge of four facets, or two facets on the same points.
    // Such a collapse is refused and the mesh stays as it is.
    const unsigned long R = kernel.facetArray[f].pointIndices[s];
    const unsigned long K = kernel.facetArray[f].pointIndices[(s + 1) % 3];
    std::vector<unsigned long> around = GetFacetsToPoint(f, K);
    const std::vector<unsigned long> fanR = GetFacetsToPoint(f, R);
    around.insert(around.end(), fanR.begin(), fanR.end());
    if (!mergeKeepsManifold(around, {f, n}, {{R, K}})) return false;
    // The facets round the removed point take the kept one's place: none may turn over.
    if (!movesKeepFacing(fanR, {f, n}, {{R, kernel.pointArray[K]}})) return false;
  }
  // The edge's other end is kept. It is the neighbour's corner at the edge where the two run the
  // edge the opposite way; where they run it the same way (one turned over) that corner is the
  // removed point itself, which then stayed, and the facets around the edge were linked across
  // edges whose points had not been joined.
  const unsigned long R = kernel.facetArray[f].pointIndices[s];
  const unsigned long K = kernel.facetArray[f].pointIndices[(s + 1) % 3];
  std::vector<unsigned long> fan = GetFacetsToPoint(f, K);
  const std::vector<unsigned long> removedFan = GetFacetsToPoint(f, R);
  for (unsigned long x : removedFan) kernel.facetArray[x].Transpose(R, K);
  fan.insert(fan.end(), removedFan.begin(), removedFan.end());
  const unsigned long a = kernel.facetArray[f].neighbourIndices[(s + 1) % 3];
  const unsigned long b = kernel.facetArray[f].neighbourIndices[(s + 2) % 3];
  replaceNeighbour(a, f, b);
  replaceNeighbour(b, f, a);
  const unsigned long c = kernel.facetArray[n].neighbourIndices[(t + 1) % 3];
  const unsigned long d = kernel.facetArray[n].neighbourIndices[(t + 2) % 3];
  replaceNeighbour(c, n, d);
  replaceNeighbour(d, n, c);
  for (unsigned long x : {f, n}) {
    MeshFacet& X = kernel.facetArray[x];
    X.SetInvalid();
    X.neighbourIndices[0] = X.neighbourIndices[1] = X.neighbourIndices[2] = InvalidIndex;
  }
  linkClosedHoles(fan, K);
  kernel.pointArray[R].SetInvalid();
  needsCleanup = true;
  return true;
}

bool MeshTopoAlgorithm::CollapseEdge(const EdgeCollapse& ec) {
  for (unsigned long f : ec.removedFacets) kernel.facetArray[f].SetInvalid();
  for (unsigned long f : ec.changedFacets) kernel.facetArray[f].Transpose(ec.removedPoint, ec.keptPoint);
  kernel.pointArray[ec.removedPoint].SetInvalid();
  needsCleanup = true;
  return true;
}

bool MeshTopoAlgorithm::CollapseFacet(unsigned long f) {
  if (!kernel.facetArray[f].IsValid()) return false;
  const unsigned long p0 = kernel.facetArray[f].pointIndices[0];
  const unsigned long p1 = kernel.facetArray[f].pointIndices[1];
  const unsigned long p2 = kernel.facetArray[f].pointIndices[2];
  const Vector3f& a = kernel.pointArray[p0];
  const Vector3f& b = kernel.pointArray[p1];
  const Vector3f& c = kernel.pointArray[p2];
  const Vector3f centre((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f);
  {
    // The facet's corners become one point, its centre, and its neighbours go with it: where the
    // corners have further neighbours in common, that folds the surface onto itself, and a facet
    // round them may turn over as it takes the centre; either refuses the collapse with the mesh
    // as it is (as for an edge).
    std::set<unsigned long> removed{f};
    for (unsigned long w : kernel.facetArray[f].neighbourIndices)
      if (w != InvalidIndex) removed.insert(w);
    std::vector<unsigned long> around;
    for (unsigned long p : {p0, p1, p2}) {
      const std::vector<unsigned long> fan = GetFacetsToPoint(f, p);
      around.insert(around.end(), fan.begin(), fan.end());
    }
    if (!mergeKeepsManifold(around, removed, {{p1, p0}, {p2, p0}})) return false;
    if (!movesKeepFacing(around, removed, {{p0, centre}, {p1, centre}, {p2, centre}})) return false;
  }
  kernel.pointArray[p0] = MeshPoint(centre.x, centre.y, centre.z);
  // The facets around the three corners, of which those along a hole that closes are linked.
  std::vector<unsigned long> fan = GetFacetsToPoint(f, p0);
  const std::vector<unsigned long> fan1 = GetFacetsToPoint(f, p1);
  for (unsigned long x : fan1) kernel.facetArray[x].Transpose(p1, p0);
  fan.insert(fan.end(), fan1.begin(), fan1.end());
  const std::vector<unsigned long> fan2 = GetFacetsToPoint(f, p2);
  for (unsigned long x : fan2) kernel.facetArray[x].Transpose(p2, p0);
  fan.insert(fan.end(), fan2.begin(), fan2.end());
  for (int i = 0; i < 3; ++i) {
    const unsigned long w = kernel.facetArray[f].neighbourIndices[i];
    if (w == InvalidIndex || w >= kernel.facetArray.size()) continue;
    MeshFacet& W = kernel.facetArray[w];
    unsigned long other[2];
    int k = 0;
    for (unsigned long m : W.neighbourIndices)
      if (m != f && k < 2) other[k++] = m;
    while (k < 2) other[k++] = InvalidIndex;
    replaceNeighbour(other[0], w, other[1]);
    replaceNeighbour(other[1], w, other[0]);
    W.SetInvalid();
    W.neighbourIndices[0] = W.neighbourIndices[1] = W.neighbourIndices[2] = InvalidIndex;
  }
  MeshFacet& F = kernel.facetArray[f];
  F.SetInvalid();
  F.neighbourIndices[0] = F.neighbourIndices[1] = F.neighbourIndices[2] = InvalidIndex;
  linkClosedHoles(fan, p0);
  kernel.pointArray[p1].SetInvalid();
  kernel.pointArray[p2].SetInvalid();
  needsCleanup = true;
  return true;
}

void MeshTopoAlgorithm::linkClosedHoles(const std::vector<unsigned long>& fan, unsigned long point) {
  // A collapse joins two corners of a hole's border: a collapsed facet's border edge shrinks to
  // the kept point, or a collapsed edge's facet has two border edges (its third corner is used
  // by no other facet). Where the hole's other edges between the two corners were two, they now
  // join the same two points: the hole has closed, and the facets along them become neighbours,
  // as those across the collapsed edges do (left open, the neighbour entries disagreed with the
  // points, and the hole search found a hole of two edges that no filling could close). As the
  // neighbour rebuild does, the two are linked whichever way each runs the edge (one of them may
  // be turned over).
  struct OpenEdge {
    unsigned long facet;
    unsigned short side;
    unsigned long other;
  };
  std::vector<OpenEdge> open;
  for (unsigned long x : fan) {
    if (x >= kernel.facetArray.size()) continue;
    const MeshFacet& X = kernel.facetArray[x];
    if (!X.IsValid()) continue;
    for (unsigned short i = 0; i < 3; ++i) {
      if (X.neighbourIndices[i] != InvalidIndex) continue;
      const unsigned long a = X.pointIndices[i], b = X.pointIndices[(i + 1) % 3];
      if (a == b || (a != point && b != point)) continue;
      if (std::none_of(open.begin(), open.end(), [&](const OpenEdge& o) { return o.facet == x && o.side == i; }))
        open.push_back(OpenEdge{x, i, a == point ? b : a});
    }
  }
  for (size_t i = 0; i < open.size(); ++i) {
    size_t partner = open.size(), count = 0;
    for (size_t j = 0; j < open.size(); ++j)
      if (open[j].other == open[i].other) {
        ++count;
        if (j != i) partner = j;
      }
    // Only a pair that is alone on its two points: more would make the edge non-manifold.
    if (count != 2 || partner < i || open[partner].facet == open[i].facet) continue;
    kernel.facetArray[open[i].facet].neighbourIndices[open[i].side] = open[partner].facet;
    kernel.facetArray[open[partner].facet].neighbourIndices[open[partner].side] = open[i].facet;
  }
}

bool MeshTopoAlgorithm::RemoveDegeneratedFacet(unsigned long f) {
  if (f >= kernel.facetArray.size()) return false;
  const float eps = MeshDefinitions::_fMinPointDistanceP2;
  MeshFacet& F = kernel.facetArray[f];
  const Vector3f V[3] = {kernel.pointArray[F.pointIndices[0]], kernel.pointArray[F.pointIndices[1]],
                         kernel.pointArray[F.pointIndices[2]]};
  for (int h = 0; h < 3; ++h) {
    if ((V[h] - V[(h + 1) % 3]).Sqr() < eps) {
      // Two points of one place are one point: the facets around the second corner take the
      // first, so that the two facets joined below share their edge by its points too (left
      // apart, they were linked across edges of different points, and the surface opened there).
      const unsigned long kept = F.pointIndices[h], merged = F.pointIndices[(h + 1) % 3];
      if (kept != merged)
        for (unsigned long x : GetFacetsToPoint(f, merged))
          if (x != f) kernel.facetArray[x].Transpose(merged, kept);
      const unsigned long m = F.neighbourIndices[(h + 1) % 3];
      const unsigned long o = F.neighbourIndices[(h + 2) % 3];
      replaceNeighbour(o, f, m);
      replaceNeighbour(m, f, o);
      // The facet across the vanishing edge loses its neighbour there: left as it is, its entry
      // would name whatever facet moves into f's index.
      const unsigned long across = F.neighbourIndices[h];
      if (across != m && across != o) replaceNeighbour(across, f, InvalidIndex);
      F.neighbourIndices[0] = F.neighbourIndices[1] = F.neighbourIndices[2] = InvalidIndex;
      return kernel.DeleteFacet(f);
    }
  }
  int i = -1;
  for (int k = 0; k < 3; ++k)
    if ((V[(k + 1) % 3] - V[k]) * (V[(k + 2) % 3] - V[k]) < 0.0f) {
      i = k;
      break;
    }
  if (i < 0) return false;
  const unsigned long w = F.neighbourIndices[(i + 1) % 3];
  if (w == InvalidIndex) return kernel.DeleteFacet(f);
  MeshFacet& W = kernel.facetArray[w];
  const unsigned short c = W.SideOfNeighbour(f);
  if (c > 2) return false;
  const unsigned short a = (c + 1) % 3, b = (c + 2) % 3;
  // The swap needs a neighbour that runs along the long edge the other way and has a corner off
  // it. A copy of the facet linked to it fails one or the other (with its corners in the same
  // order it runs the same way, in the other order its third corner is the facet's own): the
  // swap gave the facet one corner twice and left a neighbour entry naming no facet.
  if (W.pointIndices[c] != F.pointIndices[(i + 2) % 3] || W.pointIndices[a] != F.pointIndices[(i + 1) % 3] ||
      W.pointIndices[b] == F.pointIndices[i])
    return false;
  F.pointIndices[(i + 2) % 3] = W.pointIndices[b];
  W.pointIndices[a] = F.pointIndices[i];
  const unsigned long d = F.neighbourIndices[(i + 2) % 3];
  W.neighbourIndices[c] = d;
  replaceNeighbour(d, f, w);
  const unsigned long e = W.neighbourIndices[a];
  F.neighbourIndices[(i + 1) % 3] = e;
  replaceNeighbour(e, w, f);
  W.neighbourIndices[a] = f;
  F.neighbourIndices[(i + 2) % 3] = w;
  return false;
}

void MeshTopoAlgorithm::RemoveCorruptedFacet(unsigned long f) {
  if (f >= kernel.facetArray.size()) return;
  MeshFacet& F = kernel.facetArray[f];
  const unsigned long* p = F.pointIndices;
  unsigned short c, d;
  if (p[0] == p[1]) {
    c = 1;
    d = 2;
  } else if (p[1] == p[2]) {
    c = 2;
    d = 0;
  } else if (p[0] == p[2]) {
    c = 0;
    d = 1;
  } else {
    return;
  }
  const unsigned long e = F.neighbourIndices[d];
  const unsigned long g = F.neighbourIndices[c];
  replaceNeighbour(e, f, g);
  replaceNeighbour(g, f, e);
  F.neighbourIndices[0] = F.neighbourIndices[1] = F.neighbourIndices[2] = InvalidIndex;
  kernel.DeleteFacet(f);
}

}  // namespace MeshCore
