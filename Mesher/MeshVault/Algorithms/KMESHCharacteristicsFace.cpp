// The numbering of a face's sub-shapes that learning and applying a mesh pattern share.

#include "KMESHCharacteristicsFace.h"

#include <TopExp.hxx>
#include <TopoDS_Vertex.hxx>

namespace KMESHCharacteristicsFace {

int map_face_sub_shapes(const std::list<TopoDS_Edge>& edges,
                        NCollection_IndexedMap<TopoDS_Shape, TopTools_OrientedShapeMapHasher>& ids) {
  for (const TopoDS_Edge& e : edges) {
    const TopoDS_Vertex v = TopExp::FirstVertex(e, Standard_True);
    if (ids.Contains(v))
      ids.Add(v.Reversed());
    else
      ids.Add(v);
  }
  const int nbVertices = ids.Extent();
  for (const TopoDS_Edge& e : edges) ids.Add(e);
  return nbVertices;
}

}  // namespace KMESHCharacteristicsFace
