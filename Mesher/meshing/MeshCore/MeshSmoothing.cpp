/*
 * Smooths a mesh by moving points towards the mean of their neighbours or towards a plane fitted
 * through them. Each run builds its neighbour tables once, which is enough because only positions
 * change, then makes its passes and recomputes the bounding box last. Umbrella steps write
 * straight into the kernel, so the order of points affects the result; plane-fit passes gather new
 * positions in a working copy and write them back together.
 */
#include "MeshSmoothing.h"

#include <cmath>

#include "Approximation.h"
#include "MeshKernel.h"
#include "MeshRefTables.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

AbstractSmoothing::AbstractSmoothing(MeshKernel& k) : kernel(k) {}

AbstractSmoothing::~AbstractSmoothing() = default;

void AbstractSmoothing::initialize(Component c, Continuity s) {
  component = c;
  continuity = s;
}

// ---------------------------------------------------------------------------------------------

LaplaceSmoothing::LaplaceSmoothing(MeshKernel& k) : AbstractSmoothing(k) {}

LaplaceSmoothing::~LaplaceSmoothing() = default;

namespace {

void umbrellaStep(MeshKernel& kernel, const MeshRefPointToPoints& pointToPoints,
                  const MeshRefPointToFacets& pointToFacets, double factor, unsigned long point) {
  const std::set<unsigned long>& neighbours = pointToPoints[point];
  const size_t n = neighbours.size();
  // Around an inner point the neighbours and facets are equal in number, say 6 and 6; on a border
  // there is one neighbour more, say 4 for 3 facets, and the point stays. The lower limit also
  // keeps the division below away from zero.
  if (n <= 2 || n != pointToFacets[point].size()) return;
  const double w = 1.0 / static_cast<double>(n);
  MeshPoint p = kernel.GetPoint(point);
  double dx = 0, dy = 0, dz = 0;
  // Sums the mean offset to the neighbours: with p.x at 0 and neighbours at 1, 2 and 3, dx is 2,
  // and a factor of 0.5 moves the point to 1. A negative factor moves it away from the mean.
  for (unsigned long q : neighbours) {
    const MeshPoint& o = kernel.GetPoint(q);
    dx += w * static_cast<double>(o.x - p.x);
    dy += w * static_cast<double>(o.y - p.y);
    dz += w * static_cast<double>(o.z - p.z);
  }
  p.Set(static_cast<float>(static_cast<double>(p.x) + factor * dx),
        static_cast<float>(static_cast<double>(p.y) + factor * dy),
        static_cast<float>(static_cast<double>(p.z) + factor * dz));
  kernel.SetPoint(point, p);
}

}  // namespace

void LaplaceSmoothing::Umbrella(const MeshRefPointToPoints& pointToPoints, const MeshRefPointToFacets& pointToFacets,
                                double factor) {
  const unsigned long count = kernel.CountPoints();
  for (unsigned long i = 0; i < count; ++i) umbrellaStep(kernel, pointToPoints, pointToFacets, factor, i);
}

void LaplaceSmoothing::Umbrella(const MeshRefPointToPoints& pointToPoints, const MeshRefPointToFacets& pointToFacets,
                                double factor, const std::vector<unsigned long>& points) {
  // A point listed twice is moved twice in the same pass, the second time from its new position.
  for (unsigned long i : points) umbrellaStep(kernel, pointToPoints, pointToFacets, factor, i);
}

void LaplaceSmoothing::Smooth(unsigned int iterations) {
  const MeshRefPointToPoints pointToPoints(kernel);
  const MeshRefPointToFacets pointToFacets(kernel);
  for (unsigned int i = 0; i < iterations; ++i) Umbrella(pointToPoints, pointToFacets, stepFactor);
  kernel.RecalcBoundBox();
}

void LaplaceSmoothing::SmoothPoints(unsigned int iterations, const std::vector<unsigned long>& points) {
  const MeshRefPointToPoints pointToPoints(kernel);
  const MeshRefPointToFacets pointToFacets(kernel);
  for (unsigned int i = 0; i < iterations; ++i) Umbrella(pointToPoints, pointToFacets, stepFactor, points);
  kernel.RecalcBoundBox();
}

// ---------------------------------------------------------------------------------------------

TaubinSmoothing::TaubinSmoothing(MeshKernel& k) : LaplaceSmoothing(k) {}

TaubinSmoothing::~TaubinSmoothing() = default;

void TaubinSmoothing::Smooth(unsigned int iterations) {
  const MeshRefPointToPoints pointToPoints(kernel);
  const MeshRefPointToFacets pointToFacets(kernel);
  // Steps come in pairs, so an odd count is rounded up: 5 iterations run 3 pairs, which is 6
  // steps, and 4 run 2 pairs.
  for (unsigned int i = 0; i < (iterations + 1) / 2; ++i) {
    Umbrella(pointToPoints, pointToFacets, stepFactor);
    // The inflating step is larger than the shrinking one by the offset, with the defaults -0.6731
    // after 0.6307, to counter the shrinkage that plain umbrella steps cause.
    Umbrella(pointToPoints, pointToFacets, -(stepFactor + inflateOffset));
  }
  kernel.RecalcBoundBox();
}

void TaubinSmoothing::SmoothPoints(unsigned int iterations, const std::vector<unsigned long>& points) {
  const MeshRefPointToPoints pointToPoints(kernel);
  const MeshRefPointToFacets pointToFacets(kernel);
  for (unsigned int i = 0; i < (iterations + 1) / 2; ++i) {
    Umbrella(pointToPoints, pointToFacets, stepFactor, points);
    Umbrella(pointToPoints, pointToFacets, -(stepFactor + inflateOffset), points);
  }
  kernel.RecalcBoundBox();
}

// ---------------------------------------------------------------------------------------------

PlaneFitSmoothing::PlaneFitSmoothing(MeshKernel& k) : AbstractSmoothing(k) {}

PlaneFitSmoothing::~PlaneFitSmoothing() = default;

namespace {

// The position of the point after one plane-fit step, read from the kernel.
Vector3f planeFitStep(const MeshKernel& kernel, const MeshRefPointToPoints& pointToPoints, unsigned long i,
                      float maxDisplacement) {
  const Vector3f p = kernel.GetPoint(i);
  const std::set<unsigned long>& neighbours = pointToPoints[i];
  if (neighbours.size() < 3) return p;
  PlaneFit fit;
  fit.AddPoint(p);
  Vector3f centre = p;
  for (unsigned long q : neighbours) {
    const Vector3f& o = kernel.GetPoint(q);
    fit.AddPoint(o);
    centre += o;
  }
  // The mean includes the point itself, hence the extra 1. A least-squares plane passes through
  // the mean of its points, so the offset from it, projected on the normal, is the distance to the
  // plane.
  centre *= 1.0f / (static_cast<float>(neighbours.size()) + 1.0f);
  fit.Fit();
  Vector3f normal = fit.GetNormal();
  normal.Normalize();
  const Vector3f offset = p - centre;
  // The fitted normal may point either way; turning it to the point's side makes the subtraction
  // below lead towards the plane. A point 0.3 below the plane, with a maximum of 0.1, gets a
  // downward normal and rises by 0.1.
  if (normal * offset < 0.0f) normal = -normal;
  const float d = std::min(std::fabs(normal * offset), std::fabs(maxDisplacement));
  return p - normal * d;
}

}  // namespace

void PlaneFitSmoothing::Smooth(unsigned int iterations) {
  std::vector<unsigned long> all(kernel.CountPoints());
  for (unsigned long i = 0; i < all.size(); ++i) all[i] = i;
  SmoothPoints(iterations, all);
}

void PlaneFitSmoothing::SmoothPoints(unsigned int iterations, const std::vector<unsigned long>& points) {
  // Steps read the kernel and write here, so within a pass neither the order of the list nor a
  // repeated index changes the result. After each write-back both hold the same positions, ready
  // for the next pass.
  MeshPointArray working = kernel.GetPointArray();
  const MeshRefPointToPoints pointToPoints(kernel);
  for (unsigned int it = 0; it < iterations; ++it) {
    for (unsigned long i : points) {
      const Vector3f moved = planeFitStep(kernel, pointToPoints, i, maxDisplacement);
      working[i].Set(moved.x, moved.y, moved.z);
    }
    // Positions only: flags and property start from nothing.
    for (unsigned long i = 0; i < working.size(); ++i) {
      const Vector3f position = working[i];
      kernel.SetPoint(i, MeshPoint(position));
    }
  }
  kernel.RecalcBoundBox();
}

}  // namespace MeshCore
