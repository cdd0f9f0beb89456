#pragma once

#include <vector>

#include "MeshEvaluation.h"
#include "MeshFacet.h"
#include "MeshPoint.h"

namespace MeshCore {

/// Orders points by coordinates: x first, then y, then z; coordinates closer than
/// MeshDefinitions::_fMinPointDistanceD1 count as equal.
struct Vertex_Less {
  bool operator()(const MeshPoint* a, const MeshPoint* b) const;
};

/// Orders facets by their three point indices taken as a set.
struct MeshFacet_Less {
  bool operator()(const MeshFacet* a, const MeshFacet* b) const;
};

/// Two points closer than the tolerance in every coordinate.
class MeshEvalDuplicatePoints : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  /// Of each group of equal points, all but the one kept: each point that, in the order of
  /// positions (x, then y, then z), is a copy of an earlier point; in that order.
  std::vector<unsigned long> GetIndices() const;
};

/// Merges duplicate points into one each and removes points no facet uses.
class MeshFixDuplicatePoints : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

/// Two facets that name the same three points.
class MeshEvalDuplicateFacets : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  std::vector<unsigned long> GetIndices() const;
};

/// Deletes every facet equal to a facet of lower index.
class MeshFixDuplicateFacets : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

/// Pairs (earliest facet, later facet) of facets that name the same three points.
class MeshEvalInternalFacets : public MeshCollectingEvaluation {
 public:
  using MeshCollectingEvaluation::MeshCollectingEvaluation;
  bool Evaluate() override;
};

}  // namespace MeshCore
