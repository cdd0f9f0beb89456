#pragma once

#include <gp_XY.hxx>
#include <gp_XYZ.hxx>

class KMESHBlock;

/// Points of a filled hexahedral block at block parameters in the unit cube, and the block
/// parameters of a point, as the mesh pattern needs them: the transfinite blend of the block's
/// vertices, edges and faces.
namespace KMESHPatternBlock {

gp_XYZ edge_point(const KMESHBlock& block, int edgeId, const gp_XYZ& params);
/// The curve parameter of an edge point, and the surface parameters of a face point.
double edge_u(const KMESHBlock& block, int edgeId, const gp_XYZ& params);
gp_XY face_uv(const KMESHBlock& block, int faceId, const gp_XYZ& params);
gp_XYZ face_point(const KMESHBlock& block, int faceId, const gp_XYZ& params);
gp_XYZ shell_point(const KMESHBlock& block, const gp_XYZ& params);
/// The parameters of `point`, taken to lie on the block's sub-shape `shapeId`; false only when
/// an edge projection finds nothing or the point is not within reach of the block.
bool coefficients(const KMESHBlock& block, const gp_XYZ& point, int shapeId, gp_XYZ& params);

}  // namespace KMESHPatternBlock

#include <list>

#include <NCollection_IndexedMap.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>

namespace KMESHPatternFace {

/// Numbers a face's sub-shapes for a pattern: the oriented first vertex of each edge (a vertex
/// met twice is added again reversed), then the edges; returns the number of vertex entries.
int map_face_sub_shapes(const std::list<TopoDS_Edge>& edges,
                        NCollection_IndexedMap<TopoDS_Shape, TopTools_OrientedShapeMapHasher>& ids);

}  // namespace KMESHPatternFace
