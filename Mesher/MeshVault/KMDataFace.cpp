/*
 * Derives the sides of a face from its corners or nodes: as pairs of identifiers for triangles and
 * quadrangles, and as the linear edge elements found in the mesh, which linear and polygonal faces
 * hand out when asked for edges.
 */
#include "KMDataFace.h"

#include <algorithm>

#include "KMDataEdge.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"

std::vector<std::vector<unsigned>> KMDataFace::getSubmeshCornerNodes() const {
  const KMDataGeometryType g = GetGeomType();
  std::size_t sides;
  if (g == KMDataGeom_Triangle)
    sides = 3;
  else if (g == KMDataGeom_Quadrangle)
    sides = 4;
  else
    return {};
  const std::vector<unsigned> ids = getCornerNodeIds();
  if (ids.size() < sides) return {};
  std::vector<std::vector<unsigned>> result;
  for (std::size_t k = 0; k < sides; ++k) {
    // The modulo closes the last side on the first corner: identifiers 7, 3, 5 give (3,7), (3,5),
    // (5,7).
    const unsigned a = ids[k], b = ids[(k + 1) % sides];
    result.push_back({std::min(a, b), std::max(a, b)});
  }
  return result;
}

KMDataElemIteratorPtr KMDataFace::existingSideEdges(int n) const {
  std::vector<const KMDataMeshElem*> edges;
  for (int k = 0; k < n; ++k) {
    const KMDataMeshElem* e =
        KMDataMeshHub::look_for_edge(get_mesh_node(k), get_mesh_node((k + 1) % n));
    if (e) edges.push_back(e);
  }
  return KMDataElemIteratorPtr(new KMDataVectorIterator<const KMDataMeshElem*>(std::move(edges)));
}
