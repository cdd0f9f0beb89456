#include "FEDisplayTet.h"

#include "GaussIntegration.h"
#include "qualityMeasures2.h"

namespace kvMsh {

namespace {

// The twelve corner coordinates of a tetrahedron.
struct Corners {
  double c[12];
  explicit Corners(const FEDisplayTet* t) {
    for (int i = 0; i < 4; ++i) {
      c[3 * i] = t->getVertex(i)->x();
      c[3 * i + 1] = t->getVertex(i)->y();
      c[3 * i + 2] = t->getVertex(i)->z();
    }
  }
};

}  // namespace

double FEDisplayTet::gammaShapeMeasure() {
  const Corners p(this);
  double volume = 0.0;
  return qm2Tetrahedron::gamma(p.c[0], p.c[1], p.c[2], p.c[3], p.c[4], p.c[5], p.c[6], p.c[7],
                               p.c[8], p.c[9], p.c[10], p.c[11], &volume);
}

double FEDisplayTet::etaShapeMeasure() {
  const Corners p(this);
  double volume = 0.0;
  return qm2Tetrahedron::eta(p.c[0], p.c[1], p.c[2], p.c[3], p.c[4], p.c[5], p.c[6], p.c[7], p.c[8],
                             p.c[9], p.c[10], p.c[11], &volume);
}

void FEDisplayTet::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQTetPts(order, false);
  *pts = getGQTetPts(order, false);
}

}  // namespace kvMsh
