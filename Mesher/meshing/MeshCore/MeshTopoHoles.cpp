// Finding holes and filling them with a polygon triangulator.

#include "Console.h"
#include "MeshAlgorithm.h"
#include "MeshKernel.h"
#include "MeshRefTables.h"
#include "MeshTopoAlgorithm.h"
#include "Triangulation.h"

namespace MeshCore {

void MeshTopoAlgorithm::FindHoles(unsigned long length, std::list<std::vector<unsigned long>>& holes) const {
  std::list<std::vector<unsigned long>> borders;
  MeshAlgorithm(kernel).GetMeshBorders(borders);
  for (const std::vector<unsigned long>& border : borders)
    if (border.size() <= length) holes.push_back(border);
}

void MeshTopoAlgorithm::FillupHoles(unsigned long length, int level, AbstractPolygonTriangulator& triangulator,
                                    std::list<std::vector<unsigned long>>& failed) {
  MeshAlgorithm algorithm(kernel);
  std::list<std::vector<unsigned long>> borders;
  algorithm.GetMeshBorders(borders);
  algorithm.SplitBoundaryLoops(borders);
  std::list<std::vector<unsigned long>> kept;
  for (const std::vector<unsigned long>& border : borders)
    if (!border.empty() && border.size() - 1 <= length) kept.push_back(border);
  if (!kept.empty()) FillupHoles(level, triangulator, kept, failed);
}

void MeshTopoAlgorithm::FillupHoles(int level, AbstractPolygonTriangulator& triangulator,
                                    const std::list<std::vector<unsigned long>>& holes,
                                    std::list<std::vector<unsigned long>>& failed) {
  // The table stays as it is while the holes are filled: the kernel changes only at the end.
  const MeshRefPointToFacets table(kernel);
  const MeshAlgorithm algorithm(kernel);
  const unsigned long firstNew = kernel.CountPoints();
  MeshPointArray newPoints;
  std::vector<MeshFacet> newFacets;
  for (const std::vector<unsigned long>& hole : holes) {
    std::vector<unsigned long> boundary = hole;
    MeshFacetArray localFacets;
    MeshPointArray localPoints;
    if (!algorithm.FillupHole(boundary, triangulator, localFacets, localPoints, level, &table)) {
      failed.push_back(hole);
      continue;
    }
    if (boundary.front() == boundary.back()) boundary.pop_back();
    const unsigned long boundaryLength = boundary.size();
    for (unsigned long i = boundaryLength; i < localPoints.size(); ++i) {
      boundary.push_back(firstNew + newPoints.size());
      newPoints.push_back(localPoints[i]);
    }
    for (MeshFacet f : localFacets) {
      if (triangulator.NeedsReindexing())
        for (unsigned long& p : f.pointIndices) p = p < boundary.size() ? boundary[p] : InvalidIndex;
      newFacets.push_back(f);
    }
  }

  Viraz::BoundBox3<float>& box = kernel.boundBox;
  for (const MeshPoint& p : newPoints) {
    kernel.pointArray.push_back(p);
    box.Add(p);
  }
  if (newFacets.empty()) return;
  const unsigned long n = kernel.CountPoints();
  std::vector<MeshFacet> valid;
  valid.reserve(newFacets.size());
  for (const MeshFacet& f : newFacets) {
    if (f.pointIndices[0] < n && f.pointIndices[1] < n && f.pointIndices[2] < n) {
      valid.push_back(f);
    } else {
      Viraz::MsgConsoleSingleton::Instance().Log("Ignore invalid face <%d, %d, %d> (%d vertices)\n",
                                                 static_cast<int>(f.pointIndices[0]), static_cast<int>(f.pointIndices[1]),
                                                 static_cast<int>(f.pointIndices[2]), static_cast<int>(n));
    }
  }
  kernel.AddFacets(valid);
}

}  // namespace MeshCore
