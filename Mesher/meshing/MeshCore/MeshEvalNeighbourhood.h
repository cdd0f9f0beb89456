#pragma once

#include <vector>

#include "MeshEvaluation.h"
#include "MeshFacet.h"

namespace Viraz {
class ProgressPassingLauncher;
}

namespace MeshCore {

/// One facet side: its two point indices, the smaller first, and the facet.
struct Edge_Index {
  unsigned long lowPoint;
  unsigned long highPoint;
  unsigned long facet;

  /// The side of the facet that holds the edge (lowPoint, highPoint); for a facet that names a
  /// point twice the first match decides.
  static unsigned short SideOf(const MeshFacet& f, unsigned long low, unsigned long high);
};

/// Orders edge records by their point pair; the facet index is not compared.
struct Edge_Less {
  bool operator()(const Edge_Index& a, const Edge_Index& b) const {
    if (a.lowPoint != b.lowPoint) return a.lowPoint < b.lowPoint;
    return a.highPoint < b.highPoint;
  }
};

/// The edge records of the facets from start on, sorted by point pair (facet index as the
/// last key, so that equal edges come in facet order); the progress, when given, advances once
/// per facet.
std::vector<Edge_Index> SortedEdges(const MeshFacetArray& facets, unsigned long start,
                                    Viraz::ProgressPassingLauncher* progress = nullptr);

/// The stored neighbour indices agree with the edges shared by exactly one or two facets.
class MeshEvalNeighbourhood : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  std::vector<unsigned long> GetIndices() const;
};

/// Recomputes every neighbour index.
class MeshFixNeighbourhood : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

}  // namespace MeshCore
