#include "MeshEvaluation.h"

#include <cmath>

#include "MeshKernel.h"
#include "MeshTopoAlgorithm.h"

namespace MeshCore {

bool MeshEvalInvalids::Evaluate() {
  for (const MeshFacet& f : kernel.GetFacetArray())
    if (!f.IsValid()) return false;
  for (const MeshPoint& p : kernel.GetPointArray())
    if (!p.IsValid()) return false;
  return true;
}

std::vector<unsigned long> MeshEvalInvalids::GetIndices() const {
  std::vector<unsigned long> result;
  const MeshPointArray& points = kernel.GetPointArray();
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    const MeshFacet& f = facets[i];
    bool invalid = !f.IsValid();
    for (unsigned long p : f.pointIndices)
      if (!invalid && p < points.size() && !points[p].IsValid()) invalid = true;
    if (invalid) result.push_back(i);
  }
  return result;
}

bool MeshFixInvalids::Fixup() {
  kernel.RemoveInvalids();
  return true;
}

namespace {

bool isNaNPoint(const MeshPoint& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

}  // namespace

bool MeshEvalNaNPoints::Evaluate() {
  for (const MeshPoint& p : kernel.GetPointArray())
    if (isNaNPoint(p)) return false;
  return true;
}

std::vector<unsigned long> MeshEvalNaNPoints::GetIndices() const {
  std::vector<unsigned long> result;
  const MeshPointArray& points = kernel.GetPointArray();
  for (unsigned long i = 0; i < points.size(); ++i)
    if (isNaNPoint(points[i])) result.push_back(i);
  return result;
}

bool MeshFixNaNPoints::Fixup() {
  const std::vector<unsigned long> nan = MeshEvalNaNPoints(kernel).GetIndices();
  kernel.DeletePoints(nan);
  kernel.RebuildNeighbours();
  return true;
}

namespace {

bool neighbourOutOfRange(const MeshFacet& f, unsigned long count) {
  for (unsigned long n : f.neighbourIndices)
    if (n >= count && n != InvalidIndex) return true;
  return false;
}

bool pointOutOfRange(const MeshFacet& f, unsigned long count) {
  for (unsigned long p : f.pointIndices)
    if (p >= count) return true;
  return false;
}

}  // namespace

bool MeshEvalRangeFacet::Evaluate() {
  const unsigned long count = kernel.CountFacets();
  for (const MeshFacet& f : kernel.GetFacetArray())
    if (neighbourOutOfRange(f, count)) return false;
  return true;
}

std::vector<unsigned long> MeshEvalRangeFacet::GetIndices() const {
  std::vector<unsigned long> result;
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i)
    if (neighbourOutOfRange(facets[i], facets.size())) result.push_back(i);
  return result;
}

bool MeshFixRangeFacet::Fixup() {
  const unsigned long count = kernel.CountFacets();
  for (MeshFacet& f : kernel.facetArray)
    for (unsigned long& n : f.neighbourIndices)
      if (n >= count) n = InvalidIndex;
  return true;
}

bool MeshEvalRangePoint::Evaluate() {
  const unsigned long count = kernel.CountPoints();
  for (const MeshFacet& f : kernel.GetFacetArray())
    if (pointOutOfRange(f, count)) return false;
  return true;
}

std::vector<unsigned long> MeshEvalRangePoint::GetIndices() const {
  std::vector<unsigned long> result;
  const MeshFacetArray& facets = kernel.GetFacetArray();
  const unsigned long count = kernel.CountPoints();
  for (unsigned long i = 0; i < facets.size(); ++i)
    if (pointOutOfRange(facets[i], count)) result.push_back(i);
  return result;
}

bool MeshFixRangePoint::Fixup() {
  // A facet that names a point out of range cannot be counted or renumbered like the others:
  // it is dropped by the compaction alone, and the points left unused go after it.
  const unsigned long count = kernel.CountPoints();
  kernel.pointArray.ResetInvalid();
  bool any = false;
  for (const MeshFacet& f : kernel.facetArray) {
    if (pointOutOfRange(f, count)) {
      f.SetInvalid();
      any = true;
    } else {
      f.ResetInvalid();
    }
  }
  if (!any) return true;
  kernel.RemoveInvalids();
  kernel.DeleteFacets({});
  return true;
}

bool MeshEvalCorruptedFacets::Evaluate() {
  for (const MeshFacet& f : kernel.GetFacetArray())
    if (f.IsDegenerated()) return false;
  return true;
}

std::vector<unsigned long> MeshEvalCorruptedFacets::GetIndices() const {
  std::vector<unsigned long> result;
  const MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i)
    if (facets[i].IsDegenerated()) result.push_back(i);
  return result;
}

bool MeshFixCorruptedFacets::Fixup() {
  MeshTopoAlgorithm topology(kernel);
  const unsigned long facets = kernel.CountFacets();
  unsigned long index = 0;
  while (index < kernel.CountFacets()) {
    const MeshFacet& f = kernel.facetArray[index];
    const MeshPoint& p0 = kernel.pointArray[f.pointIndices[0]];
    const MeshPoint& p1 = kernel.pointArray[f.pointIndices[1]];
    const MeshPoint& p2 = kernel.pointArray[f.pointIndices[2]];
    const float area = 0.5f * ((p1 - p0) % (p2 - p0)).Length();
    // A facet that names one point twice goes even when a NaN coordinate hides its zero area.
    if (area <= 1e-4f || f.IsDegenerated()) {
      const unsigned long before = kernel.CountFacets();
      topology.RemoveCorruptedFacet(index);
      if (kernel.CountFacets() < before) continue;
    }
    ++index;
  }
  // A facet that names one point twice lies on its remaining edge twice: that edge counts more
  // than two facets and links none of them, so the facets left on it are linked anew.
  if (kernel.CountFacets() < facets) kernel.RebuildNeighbours();
  return true;
}

}  // namespace MeshCore
