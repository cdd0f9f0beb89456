/*
 * Fills a facet from a kernel facet, reading its corners from the mesh object on construction or
 * taking them ready-made on reassignment.
 */
#include "MeshFacet.h"

#include "MeshObject.h"

namespace kvMsh {

MeshFacet::MeshFacet(const MeshCore::MeshFacet& f, MeshObject* o, unsigned long i)
    : MeshCore::MeshGeomFacet(), index(i), object(o) {
  for (int k = 0; k < 3; ++k) {
    PointIndices[k] = f.pointIndices[k];
    NeighbourIndices[k] = f.neighbourIndices[k];
  }
  // Without an object or a valid index there is nothing to read corners from, so only the indices
  // are set.
  if (o && i != MeshCore::InvalidIndex) {
    for (int k = 0; k < 3; ++k) {
      const MeshPoint p = o->getPoint(PointIndices[k]);
      points[k].Set(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    }
  }
}

void MeshFacet::assign(const MeshCore::MeshGeomFacet& corners, const MeshCore::MeshFacet& facet, unsigned long i) {
  for (int k = 0; k < 3; ++k) {
    points[k] = corners.points[k];
    PointIndices[k] = facet.pointIndices[k];
    NeighbourIndices[k] = facet.neighbourIndices[k];
  }
  // A normal cached for the former corners no longer fits.
  normalValid = false;
  flags = facet.flags;
  property = facet.property;
  index = i;
}

}  // namespace kvMsh
