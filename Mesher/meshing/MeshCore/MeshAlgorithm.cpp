/*
 * Answers questions about a whole mesh by walking the kernel's facet and point arrays: flag
 * marking and collecting, averages and area, nearest facets, and point samples. Flags live in the
 * mesh elements themselves, so the const methods here still change state that other users of the
 * same mesh see. Nearest-point queries first find a facet index, by scanning or through a grid,
 * and then ask that facet for the closest position. Methods taking facet or point indices use them
 * without a range check.
 */
#include "MeshAlgorithm.h"

#include <cmath>
#include <set>

#include "MeshGrid.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

void MeshAlgorithm::SetFacetFlag(MeshFacet::TFlagType flag) const { kernel.GetFacetArray().SetFlag(flag); }

void MeshAlgorithm::ResetFacetFlag(MeshFacet::TFlagType flag) const { kernel.GetFacetArray().ResetFlag(flag); }

void MeshAlgorithm::SetPointFlag(MeshPoint::TFlagType flag) const { kernel.GetPointArray().SetFlag(flag); }

void MeshAlgorithm::ResetPointFlag(MeshPoint::TFlagType flag) const { kernel.GetPointArray().ResetFlag(flag); }

void MeshAlgorithm::SetFacetsFlag(const std::vector<unsigned long>& facets, MeshFacet::TFlagType flag) const {
  for (unsigned long f : facets) kernel.GetFacetArray()[f].SetFlag(flag);
}

void MeshAlgorithm::ResetFacetsFlag(const std::vector<unsigned long>& facets, MeshFacet::TFlagType flag) const {
  for (unsigned long f : facets) kernel.GetFacetArray()[f].ResetFlag(flag);
}

void MeshAlgorithm::SetPointsFlag(const std::vector<unsigned long>& points, MeshPoint::TFlagType flag) const {
  for (unsigned long p : points) kernel.GetPointArray()[p].SetFlag(flag);
}

void MeshAlgorithm::ResetPointsFlag(const std::vector<unsigned long>& points, MeshPoint::TFlagType flag) const {
  for (unsigned long p : points) kernel.GetPointArray()[p].ResetFlag(flag);
}

unsigned long MeshAlgorithm::CountFacetFlag(MeshFacet::TFlagType flag) const {
  unsigned long n = 0;
  for (const MeshFacet& f : kernel.GetFacetArray())
    if (f.IsFlag(flag)) ++n;
  return n;
}

unsigned long MeshAlgorithm::CountPointFlag(MeshPoint::TFlagType flag) const {
  unsigned long n = 0;
  for (const MeshPoint& p : kernel.GetPointArray())
    if (p.IsFlag(flag)) ++n;
  return n;
}

// Appends to what the list already holds, in ascending index order. Counting first costs a second
// pass but spares regrowth of the list.
void MeshAlgorithm::GetFacetsFlag(std::vector<unsigned long>& facets, MeshFacet::TFlagType flag) const {
  facets.reserve(facets.size() + CountFacetFlag(flag));
  const MeshFacetArray& all = kernel.GetFacetArray();
  for (unsigned long i = 0; i < all.size(); ++i)
    if (all[i].IsFlag(flag)) facets.push_back(i);
}

void MeshAlgorithm::GetPointsFlag(std::vector<unsigned long>& points, MeshPoint::TFlagType flag) const {
  points.reserve(points.size() + CountPointFlag(flag));
  const MeshPointArray& all = kernel.GetPointArray();
  for (unsigned long i = 0; i < all.size(); ++i)
    if (all[i].IsFlag(flag)) points.push_back(i);
}

void MeshAlgorithm::SetFacetsProperty(const std::vector<unsigned long>& facets,
                                      const std::vector<unsigned long>& properties) const {
  // The lists pair up by position, so a difference in length changes nothing at all.
  if (facets.size() != properties.size() || facets.empty()) return;
  for (size_t i = 0; i < facets.size(); ++i) kernel.GetFacetArray()[facets[i]].property = properties[i];
}

// The sums over the facets and points are kept in double: in single precision the many small
// terms of a fine mesh lose their last digits against the growing sum, and the sum of the
// positions of a mesh far from the origin all of its digits below the unit.
float MeshAlgorithm::GetAverageEdgeLength() const {
  const MeshPointArray& points = kernel.GetPointArray();
  double sum = 0.0;
  // An edge shared by two facets enters the sum twice, so it weighs double against a border edge.
  // The mean needs at least one facet.
  for (const MeshFacet& f : kernel.GetFacetArray())
    for (int i = 0; i < 3; ++i) sum += (points[f.pointIndices[i]] - points[f.pointIndices[(i + 1) % 3]]).Length();
  return static_cast<float>(sum / (3.0 * static_cast<double>(kernel.CountFacets())));
}

// The mean of the vertices, not weighted by area: densely meshed regions pull it towards them.
Vector3f MeshAlgorithm::GetGravityPoint() const {
  double x = 0.0, y = 0.0, z = 0.0;
  for (const MeshPoint& p : kernel.GetPointArray()) {
    x += p.x;
    y += p.y;
    z += p.z;
  }
  const double n = static_cast<double>(kernel.CountPoints());
  return Vector3f(static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n));
}

float MeshAlgorithm::Surface() const {
  const MeshPointArray& points = kernel.GetPointArray();
  double area = 0.0;
  for (const MeshFacet& f : kernel.GetFacetArray()) {
    const Vector3f& p0 = points[f.pointIndices[0]];
    // Half the length of the cross product of two sides; legs of 3 and 4 at a right angle give 6.
    // The corner order does not matter because only the length is used.
    area += 0.5f * ((points[f.pointIndices[2]] - p0) % (points[f.pointIndices[1]] - p0)).Length();
  }
  return static_cast<float>(area);
}

float MeshAlgorithm::CalculateMinimumGridLength(float length, const Viraz::BoundBox3<float>& box,
                                                unsigned long maxElements) const {
  // The volume per cell, whose approximate cube root is the edge of a cubic cell: a 10 x 10 x 10
  // box and 1000 elements give an edge of about 1. The larger of this and the requested length
  // wins, so a length of 0.5 is raised to 1. A flat box has no volume and keeps the requested
  // length.
  const float v = (box.LengthY() * box.LengthX() * box.LengthZ()) / static_cast<float>(maxElements);
  const float edge = static_cast<float>(std::pow(static_cast<double>(v), static_cast<double>(0.3333f)));
  return std::max(length, edge);
}

bool MeshAlgorithm::NearestPointFromPoint(const Vector3f& point, unsigned long& facet, Vector3f& nearest) const {
  if (kernel.CountFacets() == 0) return false;
  float best = 1e30f;
  unsigned long found = InvalidIndex;
  for (unsigned long i = 0; i < kernel.CountFacets(); ++i) {
    const float d = kernel.GetFacet(i).DistanceToPoint(point);
    // The strict comparison keeps the lowest index among equally near facets and lets NaN
    // distances drop out.
    if (d < best) {
      best = d;
      found = i;
    }
  }
  if (found == InvalidIndex) return false;  // every distance was NaN or beyond 1e30
  facet = found;
  kernel.GetFacet(found).DistanceToPoint(point, nearest);
  return true;
}

// The grid must have been built over this same mesh, because the index it finds is looked up in
// the kernel. The outputs stay untouched when nothing is found.
bool MeshAlgorithm::NearestPointFromPoint(const Vector3f& point, const MeshFacetGrid& grid, unsigned long& facet,
                                          Vector3f& nearest) const {
  const unsigned long found = grid.SearchNearestFromPoint(point);
  if (found == InvalidIndex) return false;
  facet = found;
  kernel.GetFacet(found).DistanceToPoint(point, nearest);
  return true;
}

bool MeshAlgorithm::NearestPointFromPoint(const Vector3f& point, const MeshFacetGrid& grid, float maxDistance,
                                          unsigned long& facet, Vector3f& nearest) const {
  // The limit goes to the grid search itself, so a false answer can mean that no facet was found
  // within it.
  const unsigned long found = grid.SearchNearestFromPoint(point, maxDistance);
  if (found == InvalidIndex) return false;
  facet = found;
  kernel.GetFacet(found).DistanceToPoint(point, nearest);
  return true;
}

bool MeshAlgorithm::Distance(const Vector3f& point, unsigned long facet, float maxDistance, float& distance) const {
  const MeshFacet& f = kernel.GetFacetArray()[facet];
  const MeshPointArray& points = kernel.GetPointArray();
  Viraz::BoundBox3<float> box;
  for (unsigned long p : f.pointIndices) box.Add(points[p]);
  // Compares the point with the facet's box, widened by the limit, to avoid the costlier exact
  // distance. The upper bound is excluded: with MaxX 5 and limit 1, a point at x = 6 is rejected,
  // in line with the strict comparison at the end. The negated form also turns away NaN
  // coordinates.
  if (!(box.MinX - maxDistance <= point.x && point.x < box.MaxX + maxDistance)) return false;
  if (!(box.MinY - maxDistance <= point.y && point.y < box.MaxY + maxDistance)) return false;
  if (!(box.MinZ - maxDistance <= point.z && point.z < box.MaxZ + maxDistance)) return false;
  // Written as soon as the box test passes, even when the method then answers false.
  distance = kernel.GetFacet(facet).DistanceToPoint(point);
  return maxDistance > distance;
}

void MeshAlgorithm::PointsFromFacetsIndices(const std::vector<unsigned long>& facets,
                                            std::vector<Vector3f>& out) const {
  out.clear();
  // The set drops corners shared between facets and orders them by index: two triangles with a
  // common edge give four points, not six.
  std::set<unsigned long> points;
  for (unsigned long f : facets)
    for (unsigned long p : kernel.GetFacetArray()[f].pointIndices) points.insert(p);
  out.reserve(points.size());
  for (unsigned long p : points) out.push_back(kernel.GetPointArray()[p]);
}

void MeshAlgorithm::SubSampleAllPoints(std::vector<Vector3f>& out) const {
  out.clear();
  out.reserve(kernel.CountPoints());
  for (const MeshPoint& p : kernel.GetPointArray()) out.push_back(p);
}

void MeshAlgorithm::SubSampleByDist(float distance, std::vector<Vector3f>& out) const {
  out.clear();
  for (unsigned long i = 0; i < kernel.CountFacets(); ++i) {
    const size_t before = out.size();
    const MeshGeomFacet triangle = kernel.GetFacet(i);
    triangle.SubSample(distance, out);
    // A facet that yields no sample at this spacing contributes its centre, so small facets are
    // still represented.
    if (out.size() == before) out.push_back(triangle.GetGravityPoint());
  }
}

void MeshAlgorithm::SubSampleByCount(unsigned long count, std::vector<Vector3f>& out) const {
  // Lets one sample stand for a square of the surface: an area of 100 and a count of 25 give a
  // spacing of 2. The count is a target and not a limit, since every facet adds at least one
  // point. It must not be zero.
  const float distance = std::sqrt(Surface() / static_cast<float>(count));
  SubSampleByDist(distance, out);
}

}  // namespace MeshCore
