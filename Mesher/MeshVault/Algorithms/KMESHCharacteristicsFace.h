#pragma once

#include <NCollection_IndexedMap.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>

#include <list>

namespace KMESHCharacteristicsFace {

/// Numbers a face's sub-shapes for a pattern: the oriented first vertex of each edge (a vertex
/// met twice is added again reversed), then the edges; returns the number of vertex entries.
int map_face_sub_shapes(const std::list<TopoDS_Edge>& edges,
                        NCollection_IndexedMap<TopoDS_Shape, TopTools_OrientedShapeMapHasher>& ids);

}  // namespace KMESHCharacteristicsFace
