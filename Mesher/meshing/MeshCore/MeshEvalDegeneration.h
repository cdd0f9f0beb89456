#pragma once

#include <vector>

#include "MeshEvaluation.h"

namespace MeshCore {

/// Facets with (nearly) coinciding or (nearly) collinear corners.
class MeshEvalDegeneratedFacets : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  std::vector<unsigned long> GetIndices() const;
  /// The number of facet edges shorter than the length (shared edges count once per facet).
  unsigned long CountEdgeTooSmall(float minEdgeLength) const;
};

/// Removes degenerated facets or flips the edge opposite their obtuse corner.
class MeshFixDegeneratedFacets : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
  /// Collapses edges shorter than the length or opposite an angle below the minimum angle;
  /// returns the number of facets removed.
  unsigned long RemoveEdgeTooSmall(float minEdgeLength, float minEdgeAngle);
};

/// Facets with a corner angle below about 30.7 or above 120 degrees.
class MeshEvalDeformedFacets : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  std::vector<unsigned long> GetIndices() const;
};

/// Swaps edges of deformed facets where that improves their shape.
class MeshFixDeformedFacets : public MeshValidation {
 public:
  MeshFixDeformedFacets(MeshKernel& kernel, float maxAngle) : MeshValidation(kernel), maxAngle(maxAngle) {}
  bool Fixup() override;

 private:
  float maxAngle;
};

}  // namespace MeshCore
