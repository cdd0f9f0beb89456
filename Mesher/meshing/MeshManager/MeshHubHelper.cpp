/*
 * Turns the mesh entities lying on a part's faces, edges and vertices into id lists and hands each
 * list to a Shape2MeshRegion. One path walks the sub-shapes of a CAD shape and their sub-meshes,
 * the other the surface-to-faces table of the data mesh. Both are const, keep nothing between
 * calls and add no entry for an empty list.
 */
#include "MeshHubHelper.h"

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "KMDataFace.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHSubmesh.h"
#include "Shape2MeshRegion.h"

namespace kvMsh {

void MeshHubHelper::addShapeElems2Region(const TopoDS_Shape& shape, TopAbs_ShapeEnum type,
                                         KMESHMesh* mesh, Shape2MeshRegion* region) const {
  if (!mesh || !region || shape.IsNull()) return;
  kvShapeType kind;
  switch (type) {
    case TopAbs_FACE: kind = kvShapeFace; break;
    case TopAbs_EDGE: kind = kvShapeEdge; break;
    case TopAbs_VERTEX: kind = kvShapeVertex; break;
    default: return;
  }
  // The map holds a shared sub-shape once, so a box gives 12 edges, not 24.
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(shape, type, map);
  for (int i = 1; i <= map.Extent(); ++i) {
    // Skipped sub-shapes still use up their index: with face 2 of 3 unmeshed, the entries are 1
    // and 3.
    KMESHSubmesh* sub = mesh->get_submesh(map(i));
    if (!sub || sub->IsEmpty()) continue;
    const KMESHDataSubmesh* data = sub->get_submesh_database();
    if (!data) continue;
    std::vector<unsigned int> ids;
    unsigned int shapeId = 0;
    auto take = [&](const KMDataMeshElem* e) {
      if (!e) return;
      ids.push_back(static_cast<unsigned int>(e->get_id()));
      // Zero counts as not set: shape ids 0, 7, 9 give 7.
      if (shapeId == 0 && e->get_shape_id() != 0) shapeId = static_cast<unsigned int>(e->get_shape_id());
    };
    if (kind == kvShapeVertex) {
      for (auto it = data->get_volume_nodes(); it && it->more();) take(it->next());
    } else {
      for (auto it = data->get_elements(); it && it->more();) take(it->next());
    }
    if (!ids.empty()) region->addShape2MeshData(kind, unsigned(i), shapeId, ids);
  }
}

void MeshHubHelper::addSTLElems2Region(const TopoDS_Shape&, TopAbs_ShapeEnum type,
                                       KMESHMesh* mesh, Shape2MeshRegion* region) const {
  if (type != TopAbs_FACE || !mesh || !region || !mesh->get_data_mesh()) return;
  // The table's own key serves as the entry's index here, not a position in a shape map.
  for (const auto& [surface, faces] : mesh->get_data_mesh()->getSTLSurface2Faces()) {
    std::vector<unsigned int> ids;
    unsigned int shapeId = 0;
    for (const KMDataFace* f : faces) {
      if (!f) continue;
      ids.push_back(static_cast<unsigned int>(f->get_id()));
      shapeId = static_cast<unsigned int>(f->get_shape_id());
    }
    if (!ids.empty()) region->addShape2MeshData(kvShapeFace, unsigned(surface), shapeId, ids);
  }
}

}  // namespace kvMsh
