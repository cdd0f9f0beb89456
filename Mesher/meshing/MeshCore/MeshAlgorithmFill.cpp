// Closing one hole: the patch is triangulated by a polygon triangulator over the boundary
// loop and checked against the mesh facet that carries the loop's first edge.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Console.h"
#include "MeshAlgorithm.h"
#include "MeshKernel.h"
#include "MeshRefTables.h"
#include "Triangulation.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

// The patch uses local numbering: the new point array starts with copies of the boundary
// points in boundary order (a closed boundary's repeated point dropped), followed by the
// points the triangulator added. With a triangulator that needs reindexing, local index i
// below the boundary length stands for boundary entry i; the caller maps the rest to the
// points it appends to the kernel.
bool MeshAlgorithm::FillupHole(const std::vector<unsigned long>& boundary, AbstractPolygonTriangulator& triangulator,
                               MeshFacetArray& newFacets, MeshPointArray& newPoints, int level,
                               const MeshRefPointToFacets* pointToFacets) const {
  if (boundary.empty()) return false;
  const bool closed = boundary.front() == boundary.back();
  if (boundary.size() < (closed ? 4u : 3u)) return false;
  const MeshPointArray& points = kernel.GetPointArray();
  const MeshFacetArray& facets = kernel.GetFacetArray();
  const unsigned long b0 = boundary[0], b1 = boundary[1];

  // The reference facet: the mesh facet on the boundary's first edge.
  MeshFacet reference;
  bool haveReference = false;
  if (pointToFacets) {
    const std::set<unsigned long>& s0 = (*pointToFacets)[b0];
    const std::set<unsigned long>& s1 = (*pointToFacets)[b1];
    if (s0.empty() || s1.empty()) return false;
    std::vector<unsigned long> common;
    std::set_intersection(s0.begin(), s0.end(), s1.begin(), s1.end(), std::back_inserter(common));
    if (common.size() != 1) return false;
    reference = facets[common.front()];
    haveReference = true;
  } else {
    for (const MeshFacet& f : facets)
      if (f.HasPoint(b0) && f.HasPoint(b1)) {
        reference = f;
        haveReference = true;
        break;
      }
  }
  MeshGeomFacet referenceTriangle;
  if (haveReference) referenceTriangle = kernel.GetFacet(reference);

  // The polygon, the boundary copies and the index list.
  std::vector<Vector3f> polygon;
  std::vector<unsigned long> indices(boundary.begin(), boundary.end());
  if (closed) indices.pop_back();
  for (unsigned long p : indices) {
    polygon.push_back(points[p]);
    newPoints.push_back(points[p]);
  }
  triangulator.SetPolygon(polygon);
  triangulator.SetIndices(indices);
  std::vector<Vector3f> surface = triangulator.GetPolygon();
  if (pointToFacets && level > 0)
    for (unsigned long p : pointToFacets->NeighbourPoints(indices, level)) surface.push_back(points[p]);

  if (!triangulator.TriangulatePolygon()) return false;
  triangulator.PostProcessing(surface);
  for (const MeshFacet& f : triangulator.GetFacets()) newFacets.push_back(f);
  for (const Vector3f& p : triangulator.AddedPoints()) newPoints.push_back(MeshPoint(p));

  const bool reindex = triangulator.NeedsReindexing();
  auto reject = [&](bool message) {
    if (message)
      Viraz::MsgConsoleSingleton::Instance().Log("MeshAlgorithm::FillupHole: Expected open edge for facet <%d, %d, %d>\n",
                                                 static_cast<int>(reference.pointIndices[0]),
                                                 static_cast<int>(reference.pointIndices[1]),
                                                 static_cast<int>(reference.pointIndices[2]));
    newFacets.clear();
    newPoints.clear();
    triangulator.Discard();
    return false;
  };

  // A single facet that repeats the reference facet would fold onto it. Points that the
  // triangulator added are no boundary points, so such a facet cannot repeat it.
  if (newFacets.size() == 1) {
    unsigned long corners[3];
    bool onBoundary = true;
    for (int i = 0; i < 3; ++i) {
      const unsigned long local = newFacets[0].pointIndices[i];
      if (reindex) {
        if (local >= indices.size()) onBoundary = false;
        corners[i] = onBoundary ? indices[local] : InvalidIndex;
      } else {
        corners[i] = local;
      }
    }
    if (onBoundary && std::all_of(std::begin(corners), std::end(corners),
                                  [&](unsigned long c) { return reference.HasPoint(c); }) &&
        corners[0] != corners[1] && corners[1] != corners[2] && corners[0] != corners[2])
      return reject(false);
  }

  // The reference facet's edge on the boundary's first edge.
  int a = -1;
  for (int i = 0; i < 3 && haveReference; ++i) {
    const unsigned long p = reference.pointIndices[i], q = reference.pointIndices[(i + 1) % 3];
    if ((p == b0 && q == b1) || (p == b1 && q == b0)) {
      a = i;
      break;
    }
  }
  if (a < 0) return reject(true);

  // The new facet on that edge.
  const unsigned long e0 = reindex ? 0 : b0, e1 = reindex ? 1 : b1;
  const MeshFacet* adjacent = nullptr;
  for (const MeshFacet& f : newFacets)
    if (f.HasPoint(e0) && f.HasPoint(e1)) {
      adjacent = &f;
      break;
    }
  if (!adjacent) return reject(true);
  const MeshGeomFacet T = triangulator.GetTriangle(newPoints, *adjacent);
  Vector3f Q;
  for (int i = 0; i < 3; ++i)
    if (adjacent->pointIndices[i] != e0 && adjacent->pointIndices[i] != e1) Q = T.points[i];

  // The patch must not fold back over the reference facet: on the facet's side of the edge
  // and in its plane, within about a degree, as the cap over the outline of a flat sheet
  // (scanned noise included) would lie. On that side but out of the plane it closes an acute
  // angle with the mesh, as the flat cap of a bowl or of a cone's open base does, and passes.
  const Vector3f n = referenceTriangle.GetNormal();
  const Vector3f& Pa = points[reference.pointIndices[a]];
  const Vector3f E = points[reference.pointIndices[(a + 1) % 3]] - Pa;
  const Vector3f S = n % E;
  const float d1 = (points[reference.pointIndices[(a + 2) % 3]] - Pa) * S;
  const float d2 = (Q - Pa) * S;
  // A patch square to the reference facet passes; the rounding of turned or moved corners
  // must not put it on either side.
  const bool square = std::fabs(d2) <= 1e-5f * S.Length() * (Q - Pa).Length();
  const bool inPlane = std::fabs((Q - Pa) * n) * S.Length() <= 0.02f * std::fabs(d2);
  if (d1 * d2 > 0.0f && !square && inPlane) return reject(false);

  // And it takes the mesh's orientation: it runs the common edge against the reference facet.
  // (Comparing the two normals instead fails where the patch meets the mesh at a right angle.)
  const unsigned long referenceFrom = reference.pointIndices[a];
  const unsigned long localFrom = referenceFrom == b0 ? e0 : e1, localTo = referenceFrom == b0 ? e1 : e0;
  const unsigned short corner = adjacent->CornerOf(localFrom);
  if (adjacent->pointIndices[(corner + 1) % 3] == localTo)
    for (MeshFacet& f : newFacets) f.FlipNormal();
  return true;
}

}  // namespace MeshCore
