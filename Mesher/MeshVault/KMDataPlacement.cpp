#include "KMDataPlacement.h"

namespace {
const double kZeros[3] = {0.0, 0.0, 0.0};
}

const double* KMDataPlacementVertex::Coords() const { return kZeros; }
const double* KMDataPlacementEdge::Coords() const { return kZeros; }
const double* KMDataPlacementFace::Coords() const { return kZeros; }

KMDataPlacementSpace::KMDataPlacementSpace(double x, double y, double z) : KMDataPlacement(0) {
  myCoords[0] = x;
  myCoords[1] = y;
  myCoords[2] = z;
}

const KMDataPlacementPtr& KMDataPlacementSpace::get_origin_placement() {
  // Never destroyed: the nodes of meshes held by objects of static lifetime that were made
  // before the first node (the process-wide mesh hub) still reach it when they are cleared at
  // exit.
  static const KMDataPlacementPtr* origin =
      new KMDataPlacementPtr(new KMDataPlacementSpace(0.0, 0.0, 0.0));
  return *origin;
}
