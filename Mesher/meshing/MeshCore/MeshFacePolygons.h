#pragma once

// Faces of more than three corners as the readers of the text and card formats take them: as
// facets first, split again inside their outline once the points are known where the face is
// concave.

#include <cstddef>
#include <vector>

#include "MeshFacet.h"
#include "MeshPoint.h"

namespace MeshCore {

/// A face of more than three corners and where its n - 2 facets start in the facet list.
struct FacePolygon {
  std::size_t first;
  std::vector<unsigned long> corners;
};

/// Appends the triangle fan of a face: (c0, c1, c2), (c0, c2, c3), ...; a quadrilateral gives
/// (a, b, c) and (c, d, a). A corner that repeats the one before it is passed over. The fan covers a convex face only: a face of more than three
/// corners is kept in `polygons` for SplitConcavePolygons().
void AppendPolygon(const std::vector<unsigned long>& corners, unsigned long property, MeshFacetArray& facets,
                   std::vector<FacePolygon>& polygons);

/// Splits the concave faces anew by ear clipping, in place of their facets, which reach beyond
/// such a face and overlap each other, and the convex ones whose facets include one without
/// area (a corner on a side). The facets keep their places, their property and the face's
/// orientation; a face with a corner out of range, or that the ear clipper refuses, keeps its
/// facets, as does a convex one whose facets all have an area.
void SplitConcavePolygons(const MeshPointArray& points, MeshFacetArray& facets, const std::vector<FacePolygon>& polygons);

/// Leaves out the facets that name a point more than once (of a face whose corners repeat a
/// point, which bounds no area there), with a warning that counts them.
void DropFacetsWithRepeatedPoints(MeshFacetArray& facets);

}  // namespace MeshCore
