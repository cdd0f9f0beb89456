/*
 * Copies elements between meshes: elementNodeIds reads an element's nodes, the caller may map
 * those ids to the target's, and addElementLike creates the matching element there.
 */
#include "MeshElementCopy.h"

#include "KMDataBall.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataVolumePolyByNodes.h"

namespace kvMsh {

std::vector<int> elementNodeIds(const KMDataMeshElem& element) {
  std::vector<int> ids;
  const int n = element.get_number_of_nodes();
  ids.reserve(std::size_t(n > 0 ? n : 0));
  // A null node is left out, which shortens the list; addElementLike then sees another count and
  // may choose another branch or refuse.
  for (int i = 0; i < n; ++i)
    if (const KMDataMeshNode* node = element.get_mesh_node(i)) ids.push_back(int(node->get_id()));
  return ids;
}

const KMDataMeshElem* addElementLike(KMDataMeshHub& target, const KMDataMeshElem& source,
                                     const std::vector<int>& n, int id) {
  switch (source.get_element_type()) {
    case KMDataElem_Edge:
      if (n.size() == 2) return target.add_edge_and_id(n[0], n[1], id);
      if (n.size() == 3) return target.add_edge_and_id(n[0], n[1], n[2], id);
      return nullptr;
    case KMDataElem_Face:
      // Count and entity type must both agree. A face of 4 nodes that is not a plain quadrangle
      // falls through to the polygon adder, as does one of 7 nodes.
      if (n.size() == 3 && source.GetEntityType() == KMDataEntity_Triangle)
        return target.add_face_and_id(n[0], n[1], n[2], id);
      if (n.size() == 4 && source.GetEntityType() == KMDataEntity_Quadrangle)
        return target.add_face_and_id(n[0], n[1], n[2], n[3], id);
      if (n.size() == 6 && source.GetEntityType() == KMDataEntity_QuadraticTriangle)
        return target.add_face_and_id(n[0], n[1], n[2], n[3], n[4], n[5], id);
      if (n.size() == 8 && source.GetEntityType() == KMDataEntity_QuadraticQuadrangle)
        return target.add_face_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], id);
      if (n.size() < 3) return nullptr;
      return target.add_poly_face_and_id(n, id);
    case KMDataElem_Volume:
      if (source.is_polyhedron()) {
        // The cast gives access to the node counts per face. They come from the source, so n must
        // list the nodes face by face in the source's order.
        const auto* poly = dynamic_cast<const KMDataVolumePolyByNodes*>(&source);
        if (!poly) return nullptr;
        return target.add_poly_volume_and_id(n, poly->get_quantities(), id);
      }
      return target.add_volume_by_ids(n, id);
    case KMDataElem_Ball:
      if (n.size() != 1) return nullptr;
      return target.add_ball_and_id(n[0], id);
    default:
      return nullptr;
  }
}

}  // namespace kvMsh
