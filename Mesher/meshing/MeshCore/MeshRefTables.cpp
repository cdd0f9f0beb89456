/*
 * Derives neighbourhood tables from a kernel's facets, so that algorithms look up adjacent
 * elements by index instead of scanning the mesh. Each table refers to its kernel, which must
 * outlive it. The two point tables of index sets are filled on construction; the others stay empty
 * until Rebuild is called. After points move, only the stored normals need a Rebuild; after facets
 * change, the index sets do too.
 */
#include "MeshRefTables.h"

#include "Approximation.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

namespace {

Vector3f unitNormal(const MeshPointArray& points, const MeshFacet& f) {
  const Vector3f& p0 = points[f.pointIndices[0]];
  Vector3f n = (points[f.pointIndices[1]] - p0) % (points[f.pointIndices[2]] - p0);
  n.Normalize();
  return n;
}

Vector3f centroid(const MeshPointArray& points, const MeshFacet& f) {
  return (points[f.pointIndices[0]] + points[f.pointIndices[1]] + points[f.pointIndices[2]]) * 0.33333334f;
}

}  // namespace

MeshRefPointToFacets::MeshRefPointToFacets(const MeshKernel& k) : kernel(k) { Rebuild(); }

// A point that no facet uses keeps an empty set. Corner indices must be below the point count,
// since they index the table unchecked.
void MeshRefPointToFacets::Rebuild() {
  table.clear();
  table.resize(kernel.CountPoints());
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long f = 0; f < facets.size(); ++f)
    for (unsigned long p : facets[f].pointIndices) table[p].insert(f);
}

const MeshFacet& MeshRefPointToFacets::GetFacet(unsigned long facet) const { return kernel.GetFacetArray()[facet]; }

// The cross product is as long as twice the facet's area, so half its length is the weight: legs
// of 3 and 4 at a right angle give length 12 and weight 6.
Vector3f MeshRefPointToFacets::GetNormal(unsigned long point) const {
  const MeshPointArray& points = kernel.GetPointArray();
  const MeshFacetArray& facets = kernel.GetFacetArray();
  Vector3f sum;
  for (unsigned long f : table[point]) {
    const MeshFacet& facet = facets[f];
    const Vector3f& p0 = points[facet.pointIndices[0]];
    const Vector3f cross = (points[facet.pointIndices[1]] - p0) % (points[facet.pointIndices[2]] - p0);
    Vector3f n = cross;
    n.Normalize();
    sum += n * (0.5f * cross.Length());
  }
  sum.Normalize();
  return sum;
}

void MeshRefPointToFacets::Neighbours(unsigned long facet, float radius, MeshCollector& collector) const {
  const MeshFacetArray& facets = kernel.GetFacetArray();
  const Vector3f centre = centroid(kernel.GetPointArray(), facets[facet]);
  std::set<unsigned long> visited;
  SearchNeighbours(facets, facet, centre, radius * radius, visited, collector);
}

void MeshRefPointToFacets::SearchNeighbours(const MeshFacetArray& facets, unsigned long facet, const Vector3f& centre,
                                            float squaredRadius, std::set<unsigned long>& visited,
                                            MeshCollector& collector) const {
  // Depth-first pre-order with a stack of our own: the children of a facet are pushed in
  // reverse, so they are taken in the order a recursion would take them.
  const MeshPointArray& points = kernel.GetPointArray();
  std::vector<unsigned long> pending{facet};
  std::vector<unsigned long> children;
  while (!pending.empty()) {
    const unsigned long g = pending.back();
    pending.pop_back();
    // Several neighbours can push the same facet before its first visit, so the check at the push
    // is not enough.
    if (visited.count(g)) continue;
    // A facet outside the radius is neither collected nor expanded, so facets behind it are found
    // only by a path inside.
    if ((centroid(points, facets[g]) - centre).Sqr() > squaredRadius) continue;
    visited.insert(g);
    collector.Append(kernel, g);
    children.clear();
    for (unsigned long p : facets[g].pointIndices)
      for (unsigned long n : table[p]) children.push_back(n);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (!visited.count(*it)) pending.push_back(*it);
  }
}

// From one given point, level 1 yields the other corners of its facets and level 2 the corners of
// the facets around those. A point joins the next front only on its first insertion into result,
// so none is expanded twice.
std::set<unsigned long> MeshRefPointToFacets::NeighbourPoints(const std::vector<unsigned long>& points,
                                                              int levels) const {
  std::set<unsigned long> result;
  if (levels <= 0) return result;
  const std::set<unsigned long> given(points.begin(), points.end());
  const MeshFacetArray& facets = kernel.GetFacetArray();
  std::set<unsigned long> front = given;
  for (int level = 0; level < levels; ++level) {
    std::set<unsigned long> next;
    for (unsigned long p : front)
      for (unsigned long f : table[p])
        for (unsigned long corner : facets[f].pointIndices)
          if (!given.count(corner) && result.insert(corner).second) next.insert(corner);
    front.swap(next);
    if (front.empty()) break;
  }
  return result;
}

MeshRefPointToPoints::MeshRefPointToPoints(const MeshKernel& k) : kernel(k) { Rebuild(); }

// Entering each edge in both directions keeps the table symmetric; the sets absorb repeats from
// edges shared by two facets.
void MeshRefPointToPoints::Rebuild() {
  table.clear();
  table.resize(kernel.CountPoints());
  for (const MeshFacet& f : kernel.GetFacetArray()) {
    const unsigned long a = f.pointIndices[0], b = f.pointIndices[1], c = f.pointIndices[2];
    table[a].insert(b);
    table[a].insert(c);
    table[b].insert(a);
    table[b].insert(c);
    table[c].insert(a);
    table[c].insert(b);
  }
}

// Only positions enter the fit, so the facets' winding has no say in which side the normal points
// to.
Vector3f MeshRefPointToPoints::GetNormal(unsigned long point) const {
  const MeshPointArray& points = kernel.GetPointArray();
  PlaneFit fit;
  fit.AddPoint(points[point]);
  for (unsigned long n : table[point]) fit.AddPoint(points[n]);
  fit.Fit();
  Vector3f normal = fit.GetNormal();
  normal.Normalize();
  return normal;
}

// The point needs at least one neighbour, since the sum is divided by their number.
float MeshRefPointToPoints::GetAverageEdgeLength(unsigned long point) const {
  const MeshPointArray& points = kernel.GetPointArray();
  float sum = 0.0f;
  for (unsigned long n : table[point]) sum += (points[n] - points[point]).Length();
  return sum / static_cast<float>(table[point].size());
}

MeshRefFacetToFacets::MeshRefFacetToFacets(const MeshKernel& k) : kernel(k) {}

// Unites the facet sets of the three corners, taken from a temporary point table; each of those
// sets already contains the facet itself.
void MeshRefFacetToFacets::Rebuild() {
  table.clear();
  table.resize(kernel.CountFacets());
  const MeshRefPointToFacets pointToFacets(kernel);
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long f = 0; f < facets.size(); ++f)
    for (unsigned long p : facets[f].pointIndices)
      table[f].insert(pointToFacets[p].begin(), pointToFacets[p].end());
}

MeshRefEdgeToFacets::MeshRefEdgeToFacets(const MeshKernel& k) : kernel(k) {}

void MeshRefEdgeToFacets::Rebuild() {
  table.clear();
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long f = 0; f < facets.size(); ++f) {
    for (int j = 0; j < 3; ++j) {
      // The key follows the facet's winding: corners 4, 7, 9 give the edges 4-7, 7-9 and 9-4. A
      // neighbour with consistent winding runs 7-4 and is stored under that separate key.
      const Edge key(facets[f].pointIndices[j], facets[f].pointIndices[(j + 1) % 3]);
      auto it = table.find(key);
      if (it != table.end())
        it->second.second = f;
      else
        table.emplace(key, FacetPair(f, InvalidIndex));
    }
  }
}

// The static pair lets a missing edge return a reference without adding an entry; before the first
// Rebuild every edge gets it.
const MeshRefEdgeToFacets::FacetPair& MeshRefEdgeToFacets::operator[](const Edge& edge) const {
  static const FacetPair none(InvalidIndex, InvalidIndex);
  auto it = table.find(edge);
  return it != table.end() ? it->second : none;
}

MeshRefNormalToPoints::MeshRefNormalToPoints(const MeshKernel& k) : kernel(k) {}

void MeshRefNormalToPoints::Rebuild() {
  table.assign(kernel.CountPoints(), Vector3f());
  const MeshPointArray& points = kernel.GetPointArray();
  for (const MeshFacet& f : kernel.GetFacetArray()) {
    const Vector3f& p0 = points[f.pointIndices[0]];
    const Vector3f& p1 = points[f.pointIndices[1]];
    const Vector3f& p2 = points[f.pointIndices[2]];
    const float A = (p0 - p1).Sqr(), B = (p1 - p2).Sqr(), C = (p2 - p0).Sqr();
    const Vector3f n = unitNormal(points, f);
    // A facet without area has no direction; its infinite weights would make the sum NaN.
    if (n.Sqr() == 0.0f) continue;
    // Short edges weigh most: with squared lengths A = 9, B = 25 and C = 16, corner 0 gets 1/144,
    // corner 1 gets 1/225 and corner 2 gets 1/400.
    table[f.pointIndices[0]] += n * (1.0f / (C * A));
    table[f.pointIndices[1]] += n * (1.0f / (A * B));
    table[f.pointIndices[2]] += n * (1.0f / (C * B));
  }
  for (Vector3f& n : table) n.Normalize();
}

}  // namespace MeshCore
