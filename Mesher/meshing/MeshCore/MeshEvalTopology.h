#pragma once

#include <list>
#include <utility>
#include <vector>

#include "MeshEvaluation.h"

namespace MeshCore {

/// Edges shared by more than two facets.
class MeshEvalTopology : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  /// Replaces out's content by the facets with a side on a recorded non-manifold edge.
  void GetFacetManifolds(std::vector<unsigned long>& out) const;
  unsigned long CountManifolds() const { return nonManifoldEdges.size(); }
  const std::list<std::vector<unsigned long>>& GetFacetGroups() const { return nonManifoldFacetGroups; }

 protected:
  std::vector<std::pair<unsigned long, unsigned long>> nonManifoldEdges;
  std::list<std::vector<unsigned long>> nonManifoldFacetGroups;
};

/// The topology check under another name, with the same answer.
class MeshEvalSingleFacet : public MeshEvalTopology {
 public:
  using MeshEvalTopology::MeshEvalTopology;
  bool Evaluate() override;
};

/// Deletes the loose facets of each non-manifold group, or the whole group when that does
/// not leave two facets on the edge.
class MeshFixTopology : public MeshValidation {
 public:
  MeshFixTopology(MeshKernel& kernel, const std::list<std::vector<unsigned long>>& facetGroups)
      : MeshValidation(kernel), facetGroups(facetGroups) {}
  bool Fixup() override;
  /// The deleted facets (numbered as before the deletion), ascending.
  const std::vector<unsigned long>& GetRemovedFacets() const { return removedFacets; }

 private:
  std::vector<unsigned long> removedFacets;
  const std::list<std::vector<unsigned long>>& facetGroups;
};

/// Deletes the facets of the given lists.
class MeshFixSingleFacet : public MeshValidation {
 public:
  MeshFixSingleFacet(MeshKernel& kernel, const std::vector<std::list<unsigned long>>& facetLists)
      : MeshValidation(kernel), facetLists(facetLists) {}
  bool Fixup() override;

 private:
  const std::vector<std::list<unsigned long>>& facetLists;
};

/// Points at which several facet fans meet.
class MeshEvalPointManifolds : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  /// Adds the facets of every non-manifold point to out, then sorts out without repeats.
  void GetFacetIndices(std::vector<unsigned long>& out) const;
  const std::vector<unsigned long>& GetIndices() const { return nonManifoldPoints; }

 private:
  std::vector<unsigned long> nonManifoldPoints;
  std::list<std::vector<unsigned long>> pointFacetGroups;
};

}  // namespace MeshCore
