#include "FEDisplayQuad.h"

#include "GaussIntegration.h"
#include "qualityMeasures2.h"

namespace kvMsh {

double FEDisplayQuad::gammaShapeMeasure() { return qm2Quadrangle::eta(this); }

double FEDisplayQuad::etaShapeMeasure() { return qm2Quadrangle::eta(this); }

void FEDisplayQuad::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQQPts(order, false);
  *pts = getGQQPts(order, false);
}

}  // namespace kvMsh
