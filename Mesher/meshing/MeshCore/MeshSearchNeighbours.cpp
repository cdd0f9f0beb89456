/*
 * Collects the points, facets or surface samples around a start facet by growing outwards from it,
 * ring by ring. A search calls start to set the centre and radius, then repeatedly swaps out the
 * front and visits the facets around its points. Marked flags keep elements from being handled
 * twice, so they must be clear when a search begins, and each search clears those it set. Searches
 * on one object share its members and must not overlap.
 */
#include "MeshSearchNeighbours.h"

#include <algorithm>

#include "MeshAlgorithm.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

// The point-to-facet table is built here and Reinit does not refresh it, so changed facets need a
// new object.
MeshSearchNeighbours::MeshSearchNeighbours(const MeshKernel& k, float distance)
    : kernel(k), facets(k.GetFacetArray()), points(k.GetPointArray()), pointToFacets(k), sampleDistance(distance) {
  const MeshAlgorithm algorithm(kernel);
  algorithm.ResetFacetFlag(MeshFacet::Marked);
  algorithm.ResetPointFlag(MeshPoint::Marked);
}

MeshSearchNeighbours::~MeshSearchNeighbours() = default;

void MeshSearchNeighbours::Reinit(float distance) {
  sampleDistance = distance;
  const MeshAlgorithm algorithm(kernel);
  algorithm.ResetFacetFlag(MeshFacet::Marked);
  algorithm.ResetPointFlag(MeshPoint::Marked);
}

void MeshSearchNeighbours::start(unsigned long facet, float distance) {
  squaredRadius = distance * distance;
  const MeshFacet& f = facets[facet];
  centre = points[f.pointIndices[0]] + points[f.pointIndices[1]] + points[f.pointIndices[2]];
  centre.Scale(0.33333334f, 0.33333334f, 0.33333334f);
  reached.clear();
  front.clear();
}

// Relies on reached holding every point marked in the search, so it must run before the next start
// empties that set.
void MeshSearchNeighbours::clearMarks(const std::vector<unsigned long>& facetsMarked) {
  for (unsigned long f : facetsMarked) facets[f].ResetFlag(MeshFacet::Marked);
  for (unsigned long p : reached) points[p].ResetFlag(MeshPoint::Marked);
}

// Answers whether a new inside point was found. With corner a already marked, b inside and c
// outside, b goes to reached and front, c to front only, and the result is true. Outside corners
// stay unmarked for later passes.
bool MeshSearchNeighbours::markFacet(unsigned long facet, std::vector<unsigned long>& marked) {
  bool found = false;
  for (unsigned long p : facets[facet].pointIndices) {
    if (points[p].IsFlag(MeshPoint::Marked)) continue;
    if (inside(p)) {
      reached.insert(p);
      points[p].SetFlag(MeshPoint::Marked);
      found = true;
    }
    front.insert(p);
  }
  facets[facet].SetFlag(MeshFacet::Marked);
  marked.push_back(facet);
  return found;
}

std::vector<Vector3f> MeshSearchNeighbours::reachedPositions() const {
  std::vector<Vector3f> out;
  out.reserve(reached.size());
  for (unsigned long p : reached) out.push_back(points[p]);
  return out;
}

// Takes in the whole front whatever its distance, and widens the radius only if points are still
// missing.
bool MeshSearchNeighbours::ExpandRadius(unsigned long minPoints) {
  for (unsigned long p : front) {
    reached.insert(p);
    points[p].SetFlag(MeshPoint::Marked);
  }
  if (reached.size() >= minPoints) return false;
  // With 10 points reached and 40 wanted the squared radius grows fourfold, so the radius doubles.
  // The divisor is not zero, because the start facet's corners have been reached or were in the
  // first front.
  squaredRadius *= static_cast<float>(minPoints) / static_cast<float>(reached.size());
  return true;
}

unsigned long MeshSearchNeighbours::NeighboursFromFacet(unsigned long facet, float distance, unsigned long minPoints,
                                                        std::vector<Vector3f>& out) {
  start(facet, distance);
  unsigned long count = 1;
  bool expanded = false;
  std::vector<unsigned long> marked;
  bool found = markFacet(facet, marked);

  bool grow = true;
  if (!found) {
    if (reached.size() >= minPoints) {
      grow = false;
    } else {
      expanded = true;
      grow = ExpandRadius(minPoints);
    }
  }
  int expansions = 0;
  while (grow) {
    // One growth pass over the whole front.
    std::set<unsigned long> current;
    current.swap(front);
    found = false;
    for (unsigned long p : current) {
      const std::set<unsigned long>& around = pointToFacets[p];
      // A facet counts once for each front point it touches, so this is not a number of distinct
      // facets.
      count += around.size();
      for (unsigned long f : around) {
        if (facets[f].IsFlag(MeshFacet::Marked)) continue;
        if (markFacet(f, marked)) found = true;
      }
    }
    if (found) {
      expansions = 0;
      continue;
    }
    if (reached.size() >= minPoints) break;
    expanded = true;
    const bool wider = ExpandRadius(minPoints);
    ++expansions;
    // Ten widenings in a row without a new inside point end the search, so a mesh part with too
    // few points yields fewer than minPoints.
    grow = wider && expansions < 10;
  }

  clearMarks(marked);
  out = reachedPositions();
  // Expansion can take in more points than wanted, so the list is sorted around the centre and
  // cut: 37 points with minPoints 30 leave 30. Without expansion all reached points are returned.
  if (expanded) {
    std::sort(out.begin(), out.end(), CDistRad(centre));
    if (out.size() > minPoints) out.resize(minPoints);
  }
  return count;
}

unsigned long MeshSearchNeighbours::NeighboursFacetFromFacet(unsigned long facet, float distance,
                                                             std::vector<Vector3f>& out,
                                                             std::vector<unsigned long>& facetList) {
  start(facet, distance);
  unsigned long count = 1;
  std::vector<unsigned long> marked;
  std::set<unsigned long> touched{facet};
  bool found = markFacet(facet, marked);
  while (found) {
    std::set<unsigned long> current;
    current.swap(front);
    found = false;
    for (unsigned long p : current) {
      const std::set<unsigned long>& around = pointToFacets[p];
      count += around.size();
      for (unsigned long f : around) {
        const MeshFacet& candidate = facets[f];
        if (inside(candidate.pointIndices[0]) || inside(candidate.pointIndices[1]) || inside(candidate.pointIndices[2]))
          touched.insert(f);
        if (candidate.IsFlag(MeshFacet::Marked)) continue;
        if (markFacet(f, marked)) found = true;
      }
    }
  }
  clearMarks(marked);
  out = reachedPositions();
  // The facets go in ascending order before what facetList already holds, whereas out is replaced.
  // If no corner of the start facet is inside, the list gains that facet alone.
  facetList.insert(facetList.begin(), touched.begin(), touched.end());
  return count;
}

void MeshSearchNeighbours::SampleAllFacets() {
  if (facetSamples.size() == facets.size()) return;
  facetSamples.assign(facets.size(), {});
  for (unsigned long i = 0; i < facets.size(); ++i) kernel.GetFacet(i).SubSample(sampleDistance, facetSamples[i]);
}

// Outside corners go to reached too, and the caller filters them at the end. A facet with only two
// corners inside adds no samples and does not keep the search going.
bool MeshSearchNeighbours::AccumulateNeighbours(const MeshFacet& facet, unsigned long index) {
  int insideCount = 0;
  for (unsigned long p : facet.pointIndices) {
    front.insert(p);
    reached.insert(p);
    if (inside(p)) ++insideCount;
  }
  if (insideCount < 3) return false;
  samples.insert(samples.end(), facetSamples[index].begin(), facetSamples[index].end());
  return true;
}

unsigned long MeshSearchNeighbours::NeighboursFromSampledFacets(unsigned long facet, float distance,
                                                                std::vector<Vector3f>& out) {
  SampleAllFacets();
  start(facet, distance);
  samples.clear();
  unsigned long count = 1;
  std::vector<unsigned long> marked;
  bool found = AccumulateNeighbours(facets[facet], facet);
  facets[facet].SetFlag(MeshFacet::Marked);
  marked.push_back(facet);
  // If the start facet is not wholly inside, nothing grows and the result is just its inside
  // corners.
  while (found) {
    std::set<unsigned long> current;
    current.swap(front);
    found = false;
    for (unsigned long p : current) {
      const std::set<unsigned long>& around = pointToFacets[p];
      count += around.size();
      for (unsigned long f : around) {
        if (facets[f].IsFlag(MeshFacet::Marked)) continue;
        if (AccumulateNeighbours(facets[f], f)) found = true;
        facets[f].SetFlag(MeshFacet::Marked);
        marked.push_back(f);
      }
    }
  }
  clearMarks(marked);
  out = samples;
  for (unsigned long p : reached)
    if (inside(p)) out.push_back(points[p]);
  return count;
}

}  // namespace MeshCore
