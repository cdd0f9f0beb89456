#include "FEDisplayHex.h"

#include "GaussIntegration.h"

namespace kvMsh {

void FEDisplayHex::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQHPts(order);
  *pts = getGQHPts(order);
}

}  // namespace kvMsh
