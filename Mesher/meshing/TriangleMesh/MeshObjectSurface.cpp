// Operations of the mesh object over the surface algorithms: smoothing, planar segments, set
// operations, cross sections and the polygon cuts.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "ExceptionHandler.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshDefinitions.h"
#include "MeshCore/MeshGrid.h"
#include "MeshCore/MeshSegmentation.h"
#include "MeshCore/MeshTrimming.h"
#include "MeshCore/SetOperations.h"
#include "MeshObject.h"
#include "Polygon2D.h"
#include "SceneViewProjection.h"

namespace kvMsh {

using Vector3f = Viraz::Vector3<float>;

void MeshObject::smooth(int iterations, float stepSize) { kernel.Smooth(iterations, stepSize); }

// ---------------------------------------------------------------------------------------------
// Segments by surface type

std::vector<MeshSegment> MeshObject::getSegmentsFromType(GeometryType, const MeshSegment&, float deviation,
                                                         unsigned long minimumFacets) const {
  std::vector<MeshSegment> result;
  if (countFacets() == 0) return result;
  MeshCore::MeshDistancePlanarSegment planar(kernel, minimumFacets, deviation);
  MeshCore::MeshSegmentAlgorithm(kernel).FindSegments({&planar});
  MeshObject* self = const_cast<MeshObject*>(this);
  for (const std::vector<unsigned long>& found : planar.GetSegments()) result.emplace_back(self, found, false);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Set operations

void MeshObject::setOperation(const MeshCore::MeshKernel& first, const Viraz::Matrix4D& firstPlacement,
                              const MeshCore::MeshKernel& second, const Viraz::Matrix4D& secondPlacement, int type,
                              float distance, MeshCore::MeshKernel& result) {
  MeshCore::MeshKernel a(first);
  a.Transform(firstPlacement);
  MeshCore::MeshKernel b(second);
  b.Transform(secondPlacement);
  MeshCore::MeshKernel combined;
  if (!MeshCore::SetOperations(a, b, combined, static_cast<MeshCore::SetOperations::OperationType>(type), distance)
           .Do())
    throw Viraz::ExceptionHandler("The set operation could not make a closed surface of the two meshes");
  result.Swap(combined);
}

namespace {

MeshObject* combined(const MeshObject& first, const MeshObject& second, MeshCore::SetOperations::OperationType type) {
  MeshCore::MeshKernel result;
  MeshObject::setOperation(first.getKernel(), first.get_tranformation(), second.getKernel(),
                           second.get_tranformation(), type,
                           MeshObject::Epsilon, result);
  return new MeshObject(result);
}

}  // namespace

MeshObject* MeshObject::unite(const MeshObject& other) const {
  return combined(*this, other, MeshCore::SetOperations::Unite);
}
MeshObject* MeshObject::intersect(const MeshObject& other) const {
  return combined(*this, other, MeshCore::SetOperations::Intersect);
}
MeshObject* MeshObject::subtract(const MeshObject& other) const {
  return combined(*this, other, MeshCore::SetOperations::Subtract);
}
MeshObject* MeshObject::inner(const MeshObject& other) const {
  return combined(*this, other, MeshCore::SetOperations::Inner);
}
MeshObject* MeshObject::outer(const MeshObject& other) const {
  return combined(*this, other, MeshCore::SetOperations::Outer);
}

// ---------------------------------------------------------------------------------------------
// Cross sections and polygon cuts

void MeshObject::crossSections(const std::vector<std::pair<Vector3f, Vector3f>>& planes,
                               std::vector<std::list<std::vector<Vector3f>>>& sections, float minimumDistance,
                               bool connectPolygons) const {
  const MeshCore::MeshFacetGrid grid(kernel);
  const MeshCore::MeshAlgorithm algorithm(kernel);
  sections.reserve(sections.size() + planes.size());
  for (const auto& [base, normal] : planes) {
    std::list<std::vector<Vector3f>> polylines;
    algorithm.CutWithPlane(base, normal, grid, polylines, minimumDistance, connectPolygons);
    sections.push_back(std::move(polylines));
  }
}

namespace {

using Position = std::array<float, 3>;

Position positionOf(const Vector3f& p) { return {p.x, p.y, p.z}; }

// Adds the triangles to the kernel over the points they share with it and with each other, so
// that they join the facets around them. Only kernel points at the given seam positions are
// shared; corners within a millionth of the mesh's size of one another are one point (a cut
// point computed from either side of an edge differs in the last bits).
void addJoined(MeshCore::MeshKernel& kernel, const std::vector<MeshCore::MeshGeomFacet>& triangles,
               const std::set<Position>& seams) {
  Viraz::BoundBox3<float> box = kernel.GetBoundBox();
  for (const MeshCore::MeshGeomFacet& t : triangles)
    for (const Vector3f& p : t.points) box.Add(p);
  const float size = std::max({box.CalcDiagonalLength(), std::fabs(box.MinX), std::fabs(box.MinY),
                               std::fabs(box.MinZ), std::fabs(box.MaxX), std::fabs(box.MaxY), std::fabs(box.MaxZ)});
  const float tolerance = std::max(MeshCore::MeshDefinitions::_fMinPointDistanceD1, 1e-6f * size);

  // The shareable points by x, then a search within the tolerance on every axis.
  std::multimap<float, unsigned long> byX;
  std::vector<Vector3f> positions;
  const unsigned long existing = kernel.CountPoints();
  for (unsigned long i = 0; i < existing; ++i)
    if (seams.count(positionOf(kernel.GetPoint(i)))) byX.emplace(kernel.GetPoint(i).x, i);
  auto positionAt = [&](unsigned long i) -> Vector3f {
    return i < existing ? Vector3f(kernel.GetPoint(i)) : positions[i - existing];
  };
  auto indexOf = [&](const Vector3f& p) {
    for (auto it = byX.lower_bound(p.x - tolerance); it != byX.end() && it->first <= p.x + tolerance; ++it) {
      const Vector3f q = positionAt(it->second);
      if (std::fabs(q.y - p.y) <= tolerance && std::fabs(q.z - p.z) <= tolerance) return it->second;
    }
    const unsigned long index = existing + positions.size();
    positions.push_back(p);
    byX.emplace(p.x, index);
    return index;
  };

  std::vector<MeshCore::MeshFacet> facets;
  facets.reserve(triangles.size());
  for (const MeshCore::MeshGeomFacet& t : triangles) {
    const unsigned long a = indexOf(t.points[0]), b = indexOf(t.points[1]), c = indexOf(t.points[2]);
    // A triangle whose corners fall together is left out, as the mesh builder does.
    if (a != b && b != c && c != a) facets.emplace_back(a, b, c);
  }
  kernel.AddFacets(facets, positions);
}

}  // namespace

void MeshObject::trim(const Viraz::Polygon2D& polygon, const Viraz::SceneViewProjection& projection, CutType type) {
  // A polygon that encloses no area trims nothing (outside of it would be the whole mesh).
  if (polygon.size() < 3) return;
  MeshCore::MeshTrimming trimming(kernel, &projection, polygon);
  if (type == INNER)
    trimming.SetInnerOrOuter(MeshCore::MeshTrimming::REMOVE_INSIDE);
  else if (type == OUTER)
    trimming.SetInnerOrOuter(MeshCore::MeshTrimming::REMOVE_OUTSIDE);
  std::vector<unsigned long> facets;
  std::vector<MeshCore::MeshGeomFacet> replacements;
  {
    const MeshCore::MeshFacetGrid grid(kernel);
    trimming.CheckFacets(grid, facets);
  }
  trimming.TrimFacets(facets, replacements);
  // The replacements join the kept surface at the corners of the facets they replace.
  std::set<Position> seams;
  for (unsigned long f : facets)
    for (unsigned long p : kernel.GetFacetArray()[f].pointIndices) seams.insert(positionOf(kernel.GetPoint(p)));
  if (!facets.empty()) {
    kernel.DeleteFacets(facets);
    deletedFacets(facets);
  }
  if (!replacements.empty()) addJoined(kernel, replacements, seams);
}

void MeshObject::cut(const Viraz::Polygon2D& polygon, const Viraz::SceneViewProjection& projection, CutType type) {
  if (polygon.size() < 3) return;
  std::vector<unsigned long> facets;
  {
    const MeshCore::MeshFacetGrid grid(kernel);
    MeshCore::MeshAlgorithm(kernel).CheckFacets(grid, &projection, polygon, type != OUTER, facets);
  }
  if (facets.empty()) return;
  kernel.DeleteFacets(facets);
  deletedFacets(facets);
}

}  // namespace kvMsh
