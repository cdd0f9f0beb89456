// Open borders of a mesh or of a facet selection as chains of points, their split into simple
// loops, and the joining of loose segments into polylines.

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "MeshAlgorithm.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

namespace {

using DirectedEdge = std::pair<unsigned long, unsigned long>;

// The working list of directed border edges in collection order, with an index from each end
// point to the positions of the remaining edges that start or end there, so that "the first
// remaining edge that passes a test" is found without scanning the whole list.
class EdgePool {
 public:
  // The members initialise in declaration order, so edges must stay declared before used and
  // remaining, which both take their size from it.
  explicit EdgePool(std::vector<DirectedEdge> list) : edges(std::move(list)), used(edges.size(), false) {
    for (size_t i = 0; i < edges.size(); ++i) {
      starts[edges[i].first].insert(i);
      ends[edges[i].second].insert(i);
    }
  }
  // Test this before calling front(), whose scan for an unused edge has no end check of its own.
  bool empty() const { return remaining == 0; }
  size_t size() const { return remaining; }
  /// The first remaining edge in collection order.
  size_t front() {
    while (used[first]) ++first;
    return first;
  }
  // Positions stay valid after take(), because a taken edge is only marked in used and edges
  // itself does not shrink.
  const DirectedEdge& operator[](size_t i) const { return edges[i]; }
  // Call this once per position; a second call would lower remaining again and make empty() wrong.
  void take(size_t i) {
    used[i] = true;
    --remaining;
    // Dropping the position from both indexes means a lookup finds remaining edges only and need
    // not test used.
    starts[edges[i].first].erase(i);
    ends[edges[i].second].erase(i);
  }
  /// The lowest position of a remaining edge that starts (or ends) at the point; npos if none.
  size_t firstStartingAt(unsigned long p) const { return lowest(starts, p); }
  size_t firstEndingAt(unsigned long p) const { return lowest(ends, p); }
  // The largest size_t, so std::min over several lookups prefers a real position and yields npos
  // only when none of them found an edge.
  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  static size_t lowest(const std::unordered_map<unsigned long, std::set<size_t>>& index, unsigned long p) {
    auto it = index.find(p);
    // Both tests are needed: a point may have no entry at all, or an entry whose set take() has
    // emptied.
    if (it == index.end() || it->second.empty()) return npos;
    return *it->second.begin();
  }
  std::vector<DirectedEdge> edges;
  std::vector<bool> used;
  size_t remaining = edges.size();
  // Where front() resumes its search. It only moves forward, since a taken edge does not come
  // back, so all calls together pass over the list once.
  size_t first = 0;
  std::unordered_map<unsigned long, std::set<size_t>> starts, ends;
};

// Grows a chain from the pool's first edge: each step takes the first remaining edge in
// collection order that extends the chain at its back (its start is the back) or at its front
// (its end is the front); with orientation ignored, also an edge running the other way at
// either end. Stops when nothing extends the chain, the pool is empty or the chain closes.
std::vector<unsigned long> growChain(EdgePool& pool, bool ignoreOrientation) {
  // Example with edges (1,2), (3,1), (2,3): the chain starts as 1,2. Position 1 ends at the front
  // and position 2 starts at the back, so the lower one wins and gives 3,1,2. Then (2,3) gives
  // 3,1,2,3, which is closed.
  const size_t firstEdge = pool.front();
  std::list<unsigned long> chain{pool[firstEdge].first, pool[firstEdge].second};
  pool.take(firstEdge);
  // A closed chain holds its first point again at the end; front equal to back is the sign of
  // closure here. A chain that finds no further edge is returned open.
  while (!pool.empty() && chain.front() != chain.back()) {
    const unsigned long front = chain.front(), back = chain.back();
    size_t best = std::min(pool.firstStartingAt(back), pool.firstEndingAt(front));
    if (ignoreOrientation) best = std::min({best, pool.firstEndingAt(back), pool.firstStartingAt(front)});
    if (best == EdgePool::npos) break;
    const DirectedEdge edge = pool[best];
    pool.take(best);
    // The tests of one edge in their fixed order.
    if (edge.first == back)
      chain.push_back(edge.second);
    else if (edge.second == front)
      chain.push_front(edge.first);
    else if (edge.second == back)
      chain.push_back(edge.first);
    else
      chain.push_front(edge.second);
  }
  return std::vector<unsigned long>(chain.begin(), chain.end());
}

}  // namespace

void MeshAlgorithm::GetMeshBorder(unsigned long facet, std::list<unsigned long>& border) const {
  const MeshFacetArray& facets = kernel.GetFacetArray();
  // An index out of range leaves border as it was, and so does a facet without an open edge.
  if (facet >= facets.size()) return;
  std::vector<DirectedEdge> edges;
  auto openEdges = [&](const MeshFacet& f) {
    for (int i = 0; i < 3; ++i)
      if (f.neighbourIndices[i] == InvalidIndex) edges.emplace_back(f.pointIndices[i], f.pointIndices[(i + 1) % 3]);
  };
  // The facet's own open edges go in first because growChain starts from the pool's first edge.
  // The chain therefore runs through this facet, through the first of its open edges if it has
  // several.
  openEdges(facets[facet]);
  if (edges.empty()) return;
  for (unsigned long i = 0; i < facets.size(); ++i)
    if (i != facet) openEdges(facets[i]);
  EdgePool pool(std::move(edges));
  const std::vector<unsigned long> chain = growChain(pool, false);
  border.insert(border.end(), chain.begin(), chain.end());
}

void MeshAlgorithm::GetFacetBorders(const std::vector<unsigned long>& selection, std::list<PointChain>& borders,
                                    bool ignoreOrientation) const {
  const MeshFacetArray& facets = kernel.GetFacetArray();
  // Old marks have to go first, or a facet left Visited by an earlier query would count as
  // selected and hide a border edge.
  ResetFacetFlag(MeshFacet::Visited);
  SetFacetsFlag(selection, MeshFacet::Visited);
  std::vector<DirectedEdge> edges;
  // Each entry must be a valid facet index. A facet listed twice would put its border edges into
  // the pool twice.
  for (unsigned long f : selection) {
    const MeshFacet& facet = facets[f];
    for (int i = 0; i < 3; ++i) {
      // Neighbour i lies across the edge from corner i to corner i + 1, with corner 2 wrapping
      // round to corner 0.
      const unsigned long n = facet.neighbourIndices[i];
      if (n == InvalidIndex || (n < facets.size() && !facets[n].IsFlag(MeshFacet::Visited)))
        edges.emplace_back(facet.pointIndices[i], facet.pointIndices[(i + 1) % 3]);
    }
  }
  if (edges.empty()) return;
  EdgePool pool(std::move(edges));
  while (!pool.empty()) borders.push_back(growChain(pool, ignoreOrientation));
}

void MeshAlgorithm::GetFacetBorders(const std::vector<unsigned long>& selection,
                                    std::list<Polyline>& borders) const {
  std::list<PointChain> chains;
  // Orientation is ignored, so edges of neighbouring facets with opposite winding still join into
  // one chain.
  GetFacetBorders(selection, chains, true);
  const MeshPointArray& points = kernel.GetPointArray();
  for (const PointChain& chain : chains) {
    Polyline line;
    line.reserve(chain.size());
    for (unsigned long p : chain) line.push_back(points[p]);
    borders.push_back(std::move(line));
  }
}

void MeshAlgorithm::GetMeshBorders(std::list<PointChain>& borders) const {
  std::vector<unsigned long> all(kernel.CountFacets());
  // With every facet selected no neighbour can be unmarked, so only edges without a neighbour
  // remain as borders.
  for (unsigned long i = 0; i < all.size(); ++i) all[i] = i;
  GetFacetBorders(all, borders, true);
}

void MeshAlgorithm::GetMeshBorders(std::list<Polyline>& borders) const {
  std::vector<unsigned long> all(kernel.CountFacets());
  for (unsigned long i = 0; i < all.size(); ++i) all[i] = i;
  GetFacetBorders(all, borders);
}

void MeshAlgorithm::SplitBoundaryLoops(const PointChain& boundary, std::list<PointChain>& loops) {
  // A quick filter for repeated points. The search in current decides, because points cut out with
  // a loop keep their count.
  std::map<unsigned long, int> count;
  PointChain current;
  for (unsigned long p : boundary) {
    int& c = count[p];
    if (c++ >= 1) {
      auto it = std::find(current.begin(), current.end(), p);
      if (it != current.end()) {
        // Example: for 1,2,3,4,2,5,1 the second 2 cuts off 2,3,4,2 and leaves 1. The walk goes on
        // with 1,2,5, and the last 1 cuts off 1,2,5,1.
        PointChain loop(it, current.end());
        loop.push_back(p);
        loops.push_back(std::move(loop));
        current.erase(it, current.end());
        --c;
      }
    }
    // The repeated point goes back in after a cut, as the rest of the outer loop continues from
    // it.
    current.push_back(p);
  }
}

void MeshAlgorithm::SplitBoundaryLoops(std::list<PointChain>& loops) {
  // Border edge ends per point. A simple border gives 2 at each of its points; two borders
  // touching at a point give 4 there.
  std::unordered_map<unsigned long, int> openEnds;
  for (const MeshFacet& f : kernel.GetFacetArray())
    for (int i = 0; i < 3; ++i)
      if (f.neighbourIndices[i] == InvalidIndex) {
        ++openEnds[f.pointIndices[i]];
        ++openEnds[f.pointIndices[(i + 1) % 3]];
      }
  std::list<PointChain> result;
  for (const PointChain& loop : loops) {
    const bool branched = std::any_of(loop.begin(), loop.end(), [&](unsigned long p) {
      auto it = openEnds.find(p);
      return it != openEnds.end() && it->second > 2;
    });
    if (branched)
      SplitBoundaryLoops(loop, result);
    else
      result.push_back(loop);
  }
  // The result is built apart and swapped in, so the pieces of a split loop take its place in the
  // order.
  loops.swap(result);
}

unsigned long MeshAlgorithm::CountBorderEdges() const {
  unsigned long count = 0;
  for (const MeshFacet& f : kernel.GetFacetArray()) count += f.CountOpenEdges();
  return count;
}

void MeshAlgorithm::GetBorderPoints(const std::vector<unsigned long>& selection,
                                    std::set<unsigned long>& points) const {
  ResetFacetFlag(MeshFacet::Temporary);
  if (selection.empty()) return;
  SetFacetsFlag(selection, MeshFacet::Temporary);
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long f : selection) {
    const MeshFacet& facet = facets[f];
    for (int i = 0; i < 3; ++i) {
      const unsigned long n = facet.neighbourIndices[i];
      if (n == InvalidIndex || (n < facets.size() && !facets[n].IsFlag(MeshFacet::Temporary))) {
        // Both ends go in; the set merges the point that consecutive border edges share.
        points.insert(facet.pointIndices[i]);
        points.insert(facet.pointIndices[(i + 1) % 3]);
      }
    }
  }
}

void MeshAlgorithm::CheckBorderFacets(const std::vector<unsigned long>& selection, std::vector<unsigned long>& border,
                                      unsigned short count) const {
  ResetFacetFlag(MeshFacet::Temporary);
  SetFacetsFlag(selection, MeshFacet::Temporary);
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned short pass = 0; pass < count; ++pass)
    for (unsigned long f : selection)
      for (int i = 0; i < 3; ++i) {
        const unsigned long n = facets[f].neighbourIndices[i];
        if (n == InvalidIndex || (n < facets.size() && !facets[n].IsFlag(MeshFacet::Temporary))) {
          // A facet can be appended more than once, for several such edges or in several passes.
          // Callers that need unique entries must merge them.
          border.push_back(f);
          facets[f].ResetFlag(MeshFacet::Temporary);
        }
      }
}

void MeshAlgorithm::CutBorderFacets(std::vector<unsigned long>& selection, unsigned short count) const {
  std::vector<unsigned long> border;
  CheckBorderFacets(selection, border, count);
  // The set merges repeated entries and makes the lookup below cheap. With count 0 it is empty and
  // the selection stays as it is.
  const std::set<unsigned long> drop(border.begin(), border.end());
  std::vector<unsigned long> kept;
  kept.reserve(selection.size());
  for (unsigned long f : selection)
    if (drop.count(f) == 0) kept.push_back(f);
  selection.swap(kept);
}

bool MeshAlgorithm::ConnectLines(std::list<Segment>& segments, std::list<Polyline>& polylines,
                                 float minDistance) const {
  // All comparisons use squared lengths. With minDistance 0.1, e is 0.01, and segments with a
  // squared length below 0.001, about 0.032 long, are dropped first.
  const float e = minDistance * minDistance;
  segments.remove_if([e](const Segment& s) { return (s.first - s.second).Sqr() < e / 10.0f; });
  while (!segments.empty()) {
    std::list<Vector3f> line{segments.front().first, segments.front().second};
    segments.pop_front();
    for (;;) {
      // Starting at e makes it the limit for a join. The tests are strict, so with minDistance 0
      // not even touching ends are joined.
      float bestFront = e, bestBack = e;
      auto frontIt = segments.end(), backIt = segments.end();
      bool frontAtFirst = false, backAtFirst = false;
      const Vector3f front = line.front(), back = line.back();
      for (auto it = segments.begin(); it != segments.end(); ++it) {
        // The tests below form one else-if chain, so a segment is noted for one end of the line at
        // most.
        const float fs = (front - it->first).Sqr(), bs = (back - it->first).Sqr();
        const float ft = (front - it->second).Sqr(), bt = (back - it->second).Sqr();
        if (fs < bestFront) {
          bestFront = fs;
          frontIt = it;
          frontAtFirst = true;
        } else if (bs < bestBack) {
          bestBack = bs;
          backIt = it;
          backAtFirst = true;
        } else if (ft < bestFront) {
          bestFront = ft;
          frontIt = it;
          frontAtFirst = false;
        } else if (bt < bestBack) {
          bestBack = bt;
          backIt = it;
          backAtFirst = false;
        }
      }
      if (frontIt == segments.end() && backIt == segments.end()) break;
      if (frontIt != segments.end()) {
        // Only the far end is added; the near end is dropped in favour of the line's existing
        // point, which closes the small gap.
        line.push_front(frontAtFirst ? frontIt->second : frontIt->first);
        segments.erase(frontIt);
      }
      // backIt is still valid here: it cannot be the segment just erased, and erasing from a
      // std::list leaves other iterators intact.
      if (backIt != segments.end()) {
        line.push_back(backAtFirst ? backIt->second : backIt->first);
        segments.erase(backIt);
      }
    }
    polylines.emplace_back(line.begin(), line.end());
  }
  // This also applies to two-point lines that were in polylines before the call.
  polylines.remove_if([e](const Polyline& p) { return p.size() == 2 && (p[0] - p[1]).Sqr() <= e; });
  return true;
}

bool MeshAlgorithm::ConnectPolygons(std::list<Polyline>& polylines, std::list<Segment>& segments) const {
  for (auto it = polylines.begin(); it != polylines.end(); ++it) {
    if (it->empty()) continue;
    const Vector3f a = it->front();
    // The line's own end is the first candidate, and others must be strictly nearer. A closed line
    // has distance 0 to itself and so gets a segment of zero length.
    Vector3f candidate = it->back();
    float best = (a - candidate).Length();
    for (auto other = polylines.begin(); other != polylines.end(); ++other) {
      if (other == it || other->empty()) continue;
      const float toFirst = (a - other->front()).Length();
      if (toFirst < best) {
        best = toFirst;
        candidate = other->front();
      }
      const float toLast = (a - other->back()).Length();
      if (toLast < best) {
        best = toLast;
        candidate = other->back();
      }
    }
    // Each non-empty line adds one segment from its front point. They are put at the head of the
    // list, so they stand in reverse order of the lines.
    segments.emplace_front(a, candidate);
  }
  return true;
}

}  // namespace MeshCore
