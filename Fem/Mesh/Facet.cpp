/*
 * Fills a by-value facet from mesh records, either with corners looked up through the mesh's
 * getPoint or with corners the caller already has; the second way leaves the Mesh reference as it
 * is.
 */
#include "Facet.h"

#include "Mesh/MeshObject.h"

namespace Mesh {

Facet::Facet(const MeshCore::MeshFacet& facet, const MeshObject* mesh, unsigned long index)
    : MeshCore::MeshGeomFacet(), Index(index), Mesh(const_cast<MeshObject*>(mesh)) {
  for (int k = 0; k < 3; ++k) {
    PIndex[k] = facet.pointIndices[k];
    NIndex[k] = facet.neighbourIndices[k];
  }
  if (mesh && index != MeshCore::InvalidIndex) {
    for (int k = 0; k < 3; ++k) {
      const PlacedPoint p = mesh->getPoint(PIndex[k]);
      points[k].Set(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    }
  }
}

void Facet::assign(const MeshCore::MeshGeomFacet& corners, const MeshCore::MeshFacet& facet, unsigned long index) {
  for (int k = 0; k < 3; ++k) {
    points[k] = corners.points[k];
    PIndex[k] = facet.pointIndices[k];
    NIndex[k] = facet.neighbourIndices[k];
  }
  // The corners have just been replaced, so a normal worked out from earlier ones no longer
  // counts.
  normalValid = false;
  flags = facet.flags;
  property = facet.property;
  Index = index;
}

}  // namespace Mesh
