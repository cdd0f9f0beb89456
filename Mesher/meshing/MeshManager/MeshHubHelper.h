#pragma once

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>

class KMESHMesh;

namespace kvMsh {

class MeshHub;
class Shape2MeshRegion;

/// Maps the sub-shapes of one part to the ids of the mesh entities generated on them, for the
/// shape-to-mesh connection of the mesh hub.
class MeshHubHelper {
 public:
  explicit MeshHubHelper(const MeshHub* hub) : mHub(hub) {}

  /// One entry per sub-shape of `shape` of kind `type` (face, edge or vertex) that carries
  /// mesh entities in `mesh`: its 1-based index in the shape's indexed map of that kind, the
  /// first non-zero shape id of its entities and their ids (elements for faces and edges,
  /// nodes for vertices) in sub-mesh order.
  void addShapeElems2Region(const TopoDS_Shape& shape, TopAbs_ShapeEnum type, KMESHMesh* mesh,
                            Shape2MeshRegion* region) const;
  /// One face entry per surface of a triangulated part (the data mesh's STL surfaces), for
  /// `type` face only; `shape` is not used.
  void addSTLElems2Region(const TopoDS_Shape& shape, TopAbs_ShapeEnum type, KMESHMesh* mesh,
                          Shape2MeshRegion* region) const;

  const MeshHub* getHub() const { return mHub; }

 private:
  const MeshHub* mHub = nullptr;
};

}  // namespace kvMsh
