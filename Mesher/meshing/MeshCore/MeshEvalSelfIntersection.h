#pragma once

#include <utility>
#include <vector>

#include "MeshEvaluation.h"
#include "Vector3.h"

namespace MeshCore {

/// Pairs of facets that share no point and cut through each other.
class MeshEvalSelfIntersection : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  /// Appends every intersecting pair (a < b), once per grid cell the two share.
  void GetIntersections(std::vector<std::pair<unsigned long, unsigned long>>& pairs) const;
  /// Appends the intersection segment of each given pair that has one.
  void GetIntersections(const std::vector<std::pair<unsigned long, unsigned long>>& pairs,
                        std::vector<std::pair<Viraz::Vector3<float>, Viraz::Vector3<float>>>& segments) const;

 private:
  bool search(std::vector<std::pair<unsigned long, unsigned long>>* pairs) const;
};

/// Deletes one facet of each intersecting pair, preferring those on the border.
class MeshFixSelfIntersection : public MeshValidation {
 public:
  MeshFixSelfIntersection(MeshKernel& kernel, const std::vector<std::pair<unsigned long, unsigned long>>& pairs)
      : MeshValidation(kernel), intersectingPairs(pairs) {}
  std::vector<unsigned long> GetFacets() const;
  bool Fixup() override;

 private:
  const std::vector<std::pair<unsigned long, unsigned long>>& intersectingPairs;
};

}  // namespace MeshCore
