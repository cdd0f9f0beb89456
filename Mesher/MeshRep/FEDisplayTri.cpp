#include "FEDisplayTri.h"

#include "GaussIntegration.h"
#include "qualityMeasures2.h"

namespace kvMsh {

double FEDisplayTri::gammaShapeMeasure() { return qm2Triangle::gamma(this); }

double FEDisplayTri::etaShapeMeasure() { return qm2Triangle::eta(this); }

void FEDisplayTri::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQTPts(order, false);
  *pts = getGQTPts(order, false);
}

}  // namespace kvMsh
