#include "FEDisplayPrism.h"

#include "GaussIntegration.h"

namespace kvMsh {

void FEDisplayPrism::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQPriPts(order);
  *pts = getGQPriPts(order);
}

const FEDisplayNode* FEDisplayPrism::getVertexVTK(int k) const {
  static const int map[6] = {0, 2, 1, 3, 5, 4};
  return getVertex(map[k]);
}

}  // namespace kvMsh
