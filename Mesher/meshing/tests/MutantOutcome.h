#pragma once

// What reading one damaged file into a mesh that held the unit box did, for the mutation tests
// of the surface-mesh readers: "read" (every point and neighbour index in range, neighbours
// agreeing with the shared edges) or "refused" (the box kept); anything else names the fault.

#include <string>

#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshEvaluation.h"
#include "MeshCore/MeshInput.h"
#include "MeshCore/MeshKernel.h"
#include "MeshTestSupport.h"

namespace meshtest {

inline std::string readOrRefused(const std::string& file) {
  MeshCore::MeshKernel k = box();
  if (!MeshCore::MeshInput(k).LoadAny(file.c_str())) {
    if (k.CountFacets() != 12u || k.GetBoundBox().MaxX != 1.0f) return "refused but changed the mesh";
    return "refused";
  }
  if (!MeshCore::MeshEvalRangePoint(k).Evaluate()) return "read a facet naming a point out of range";
  if (!MeshCore::MeshEvalRangeFacet(k).Evaluate()) return "read a facet naming a neighbour out of range";
  if (!MeshCore::MeshEvalNeighbourhood(k).Evaluate()) return "read neighbours that disagree with the shared edges";
  return "read";
}

}  // namespace meshtest
