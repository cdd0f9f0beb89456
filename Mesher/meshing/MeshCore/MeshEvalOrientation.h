#pragma once

#include <vector>

#include "MeshEvaluation.h"
#include "MeshVisitor.h"

namespace MeshCore {

/// Stops at the first reached facet whose orientation clashes with the facet it came from.
class MeshOrientationVisitor : public MeshFacetVisitor {
 public:
  bool Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level) override;
  bool HasNonUnifomOrientedFacets() const { return nonUniform; }

 private:
  bool nonUniform = false;
};

/// Sorts the reached facets into those oriented against the start facet (marked Temporary)
/// and the others.
class MeshOrientationCollector : public MeshOrientationVisitor {
 public:
  MeshOrientationCollector(std::vector<unsigned long>& indices, std::vector<unsigned long>& complement)
      : indices(indices), complement(complement) {}
  bool Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level) override;

 private:
  std::vector<unsigned long>& indices;
  std::vector<unsigned long>& complement;
};

/// Collects the reached facets that agree in orientation with the facet they came from.
class MeshSameOrientationCollector : public MeshOrientationVisitor {
 public:
  explicit MeshSameOrientationCollector(std::vector<unsigned long>& indices) : indices(indices) {}
  bool Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level) override;

 private:
  std::vector<unsigned long>& indices;
};

/// Every pair of neighbours runs through their common edge in opposite directions.
class MeshEvalOrientation : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  /// The facets to reverse: in each connected piece, those of the minority orientation.
  std::vector<unsigned long> GetIndices() const;
  /// A neighbour that a facet marked reversed agrees with, or InvalidIndex.
  unsigned long HasFalsePositives(const std::vector<unsigned long>& indices) const;
};

/// Reverses the facets that the orientation check lists; true when the mesh is then oriented.
class MeshFixOrientation : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

/// The mesh has no border edge.
class MeshEvalSolid : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
};

}  // namespace MeshCore
