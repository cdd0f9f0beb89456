#include "MeshCurvature.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "Approximation.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

namespace {

CurvatureInfo noResult() {
  CurvatureInfo info;
  info.maxCurvature = info.minCurvature = FLT_MAX;
  return info;
}

// The record of a fitted surface at the local point (x, y, z), turned so that positive
// curvature bends towards the given surface normal.
CurvatureInfo recordOf(SurfaceFit& fit, double x, double y, double z, const Vector3f& surfaceNormal) {
  CurvatureInfo info = noResult();
  const Vector3f fitNormal = fit.GetNormal();
  double k1 = 0, k2 = 0, distance = 0;
  Vector3f d1, d2;
  if (fit.GetCurvatureInfo(x, y, z, k1, k2, d1, d2, distance)) {
    // k1 <= k2; on equality the first counts as the maximum.
    if (k1 >= k2) {
      info.maxCurvature = static_cast<float>(k1);
      info.minCurvature = static_cast<float>(k2);
      info.maxDirection = d1;
      info.minDirection = d2;
    } else {
      info.maxCurvature = static_cast<float>(k2);
      info.minCurvature = static_cast<float>(k1);
      info.maxDirection = d2;
      info.minDirection = d1;
    }
  }
  if (fitNormal * surfaceNormal < 0.0f) {
    std::swap(info.maxDirection, info.minDirection);
    const double maxC = info.maxCurvature, minC = info.minCurvature;
    info.maxCurvature = static_cast<float>(-minC);
    info.minCurvature = static_cast<float>(-maxC);
  }
  return info;
}

// Runs body(i) for i in [0, n), in a few threads when asked.
template <class Body>
void forEach(unsigned long n, bool parallel, Body body) {
  const unsigned long threads = parallel ? std::min<unsigned long>(8, std::max(1u, std::thread::hardware_concurrency())) : 1;
  if (threads <= 1 || n < 2 * threads) {
    for (unsigned long i = 0; i < n; ++i) body(i);
    return;
  }
  const auto share = [=, &body](unsigned long t) {
    for (unsigned long i = t; i < n; i += threads) body(i);
  };
  std::vector<std::thread> pool;
  pool.reserve(threads);
  unsigned long t = 0;
  for (; t < threads; ++t) {
    try {
      pool.emplace_back(share, t);
    } catch (const std::system_error&) {
      break;  // no thread to be had: this one takes the shares of those not started
    }
  }
  for (; t < threads; ++t) share(t);
  for (std::thread& th : pool) th.join();
}

// Fills the fit with the points around the centre scaled to about unit size: on a small part (a
// millimetre in metres) the squared terms fall under the fit's tolerances and every place comes
// out flat. Returns the scale, 0 when the points give none.
template <class Indices>
float addScaled(SurfaceFit& fit, const MeshKernel& kernel, const Indices& indices, const Vector3f& centre) {
  float extent = 0.0f;
  for (unsigned long p : indices) extent = std::max(extent, (kernel.GetPoint(p) - centre).Length());
  if (!(extent > 0.0f) || !std::isfinite(extent)) return 0.0f;
  const float scale = 1.0f / extent;
  for (unsigned long p : indices) fit.AddPoint((kernel.GetPoint(p) - centre) * scale);
  return scale;
}

// A record of the scaled fit in the mesh's own size; records without a result stay as they are.
CurvatureInfo scaledBack(CurvatureInfo info, float scale) {
  if (std::fabs(info.maxCurvature) < FLT_MAX && std::fabs(info.minCurvature) < FLT_MAX) {
    info.maxCurvature *= scale;
    info.minCurvature *= scale;
  }
  return info;
}

// The neighbourhood that query(r) finds within the radius r, widened until it holds the minimum
// number of points (by at least a quarter each time, so that points on a border, whose
// neighbourhood grows slower than the square of the radius, get there too). The radius does
// not follow the size of the mesh: where it holds more than four times the minimum (a whole
// small part) it narrows towards twice the minimum. The smallest set that held the minimum is
// the answer, or nothing.
template <class Set, class Query>
Set sizedNeighbourhood(float radius, unsigned long minPoints, Query&& query) {
  Set kept;
  float r = radius;
  for (int search = 0; search < 12; ++search) {
    Set found = query(r);
    const unsigned long m = found.size();
    if (m == 0) break;
    if (m >= minPoints) {
      if (kept.empty() || m < kept.size()) kept.swap(found);
      if (m <= 4 * minPoints) break;
      r *= std::sqrt(2.0f * static_cast<float>(minPoints) / static_cast<float>(m));
      continue;
    }
    if (!kept.empty()) break;
    r *= std::max(1.25f, std::sqrt(static_cast<float>(minPoints) / static_cast<float>(m)));
  }
  return kept;
}

}  // namespace

FitPointCollector::~FitPointCollector() = default;

void FitPointCollector::Append(const MeshKernel& kernel, unsigned long facet) {
  for (unsigned long p : kernel.GetFacetArray()[facet].pointIndices) indices.insert(p);
}

FacetCurvature::FacetCurvature(const MeshKernel& k, const MeshRefPointToFacets& t, float r, unsigned long m)
    : kernel(k), table(t), minPoints(m), radius(r) {}

CurvatureInfo FacetCurvature::Compute(unsigned long facet) const {
  Vector3f P0, P1, P2;
  kernel.GetFacetPoints(facet, P0, P1, P2);
  Vector3f normal = (P1 - P0) % (P2 - P0);
  normal.Normalize();
  Vector3f centre = P0 + P1 + P2;
  centre.Scale(0.33333334f, 0.33333334f, 0.33333334f);

  // The corners of the facets around this one.
  const std::set<unsigned long> indices = sizedNeighbourhood<std::set<unsigned long>>(radius, minPoints, [&](float r) {
    std::set<unsigned long> found;
    FitPointCollector collector(found);
    table.Neighbours(facet, r, collector);
    return found;
  });
  if (indices.empty() || indices.size() < minPoints) return noResult();
  SurfaceFit fit;
  const float scale = addScaled(fit, kernel, indices, centre);
  if (scale == 0.0f) return noResult();
  fit.Fit();
  return scaledBack(recordOf(fit, 0.0, 0.0, 0.0, normal), scale);
}

MeshCurvature::MeshCurvature(const MeshKernel& k) : kernel(k), facets(k.CountFacets()) {
  for (unsigned long i = 0; i < facets.size(); ++i) facets[i] = i;
}

MeshCurvature::MeshCurvature(const MeshKernel& k, const std::vector<unsigned long>& list) : kernel(k), facets(list) {}

void MeshCurvature::ComputePerFace(bool parallel) {
  results.clear();
  const MeshRefPointToFacets table(kernel);
  const FacetCurvature face(kernel, table, radius, minPoints);
  results.resize(facets.size());
  forEach(facets.size(), parallel, [&](unsigned long i) { results[i] = face.Compute(facets[i]); });
}

void MeshCurvature::ComputePerVertex() {
  results.clear();
  const unsigned long count = kernel.CountPoints();
  const MeshRefPointToPoints pointToPoints(kernel);
  const MeshRefPointToFacets pointToFacets(kernel);
  results.resize(count, noResult());
  forEach(count, true, [&](unsigned long i) {
    const Vector3f centre = kernel.GetPoint(i);
    // The points joined to this one through edges, all within the radius.
    using Points = std::vector<unsigned long>;
    Points reached = sizedNeighbourhood<Points>(radius, minPoints, [&](float r) {
      const float r2 = r * r;
      Points found{i};
      std::unordered_set<unsigned long> seen{i};
      for (size_t next = 0; next < found.size(); ++next)
        for (unsigned long q : pointToPoints[found[next]])
          if (seen.insert(q).second && (kernel.GetPoint(q) - centre).Sqr() <= r2) found.push_back(q);
      return found;
    });
    if (reached.size() < minPoints || reached.size() < 6) return;
    std::sort(reached.begin(), reached.end());
    SurfaceFit fit;
    const float scale = addScaled(fit, kernel, reached, centre);
    if (scale == 0.0f || fit.Fit() == Approximation::NoResult) return;
    // The point itself in the fit's local frame.
    Viraz::Vector3<double> local(0, 0, 0);
    const Vector3f base = fit.GetBase(), u = fit.GetDirU(), v = fit.GetDirV();
    local.TransformToCoordinateSystem(Viraz::Vector3<double>(base.x, base.y, base.z),
                                      Viraz::Vector3<double>(u.x, u.y, u.z), Viraz::Vector3<double>(v.x, v.y, v.z));
    results[i] = scaledBack(recordOf(fit, local.x, local.y, local.z, pointToFacets.GetNormal(i)), scale);
  });
}

}  // namespace MeshCore
