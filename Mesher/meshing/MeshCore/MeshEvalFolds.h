#pragma once

#include <vector>

#include "MeshEvaluation.h"

namespace MeshCore {

/// Facets with exactly one neighbour whose normal differs from it by 60 degrees or more.
class MeshEvalFoldsOnBoundary : public MeshCollectingEvaluation {
 public:
  using MeshCollectingEvaluation::MeshCollectingEvaluation;
  bool Evaluate() override;
};

class MeshFixFoldsOnBoundary : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

/// Facets two of whose like-oriented neighbours face apart by more than 120 degrees.
class MeshEvalFoldOversOnSurface : public MeshCollectingEvaluation {
 public:
  using MeshCollectingEvaluation::MeshCollectingEvaluation;
  bool Evaluate() override;
};

/// Facets facing away from two neighbours that face the same side, with those neighbours.
class MeshEvalFoldsOnSurface : public MeshCollectingEvaluation {
 public:
  using MeshCollectingEvaluation::MeshCollectingEvaluation;
  bool Evaluate() override;
};

/// The facets around points whose neighbour points see another of its facets along its normal.
class MeshEvalDentsOnSurface : public MeshCollectingEvaluation {
 public:
  using MeshCollectingEvaluation::MeshCollectingEvaluation;
  bool Evaluate() override;
};

class MeshFixDentsOnSurface : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

/// Appends to the caller's list every facet whose three corners lie on the border.
class MeshEvalBorderFacet : public MeshEvaluation {
 public:
  MeshEvalBorderFacet(const MeshKernel& kernel, std::vector<unsigned long>& facets)
      : MeshEvaluation(kernel), facets(facets) {}
  bool Evaluate() override;

 private:
  std::vector<unsigned long>& facets;
};

}  // namespace MeshCore
