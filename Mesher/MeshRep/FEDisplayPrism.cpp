#include "FEDisplayPrism.h"

#include "GaussIntegration.h"

namespace kvMsh {

void FEDisplayPrism::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQPriPts(order);
  *pts = getGQPriPts(order);
}

}  // namespace kvMsh
