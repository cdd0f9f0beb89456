#pragma once

#include <vector>

namespace MeshCore {

class MeshKernel;

/// Base of the checks: Evaluate() answers true when the mesh passes.
class MeshEvaluation {
 public:
  explicit MeshEvaluation(const MeshKernel& kernel) : kernel(kernel) {}
  virtual ~MeshEvaluation() = default;
  virtual bool Evaluate() = 0;

 protected:
  const MeshKernel& kernel;
};

/// Base of the repairs: Fixup() changes the mesh and answers true when the repair ran.
class MeshValidation {
 public:
  explicit MeshValidation(MeshKernel& kernel) : kernel(kernel) {}
  virtual ~MeshValidation() = default;
  virtual bool Fixup() = 0;

 protected:
  MeshKernel& kernel;
};

/// A check that collects the offending elements in a list of its own, emptied and refilled by
/// every Evaluate.
class MeshCollectingEvaluation : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  /// A copy of the list of the last Evaluate.
  std::vector<unsigned long> GetIndices() const { return indices; }

 protected:
  std::vector<unsigned long> indices;
};

/// Points or facets that carry the Invalid flag.
class MeshEvalInvalids : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  /// Facets that are invalid or use an invalid point (point indices out of range are skipped).
  std::vector<unsigned long> GetIndices() const;
};

class MeshFixInvalids : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

/// Points with a coordinate that is not a number.
class MeshEvalNaNPoints : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  std::vector<unsigned long> GetIndices() const;
};

class MeshFixNaNPoints : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

/// Facets with a neighbour index at or above the facet count that is not InvalidIndex.
class MeshEvalRangeFacet : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  std::vector<unsigned long> GetIndices() const;
};

/// Sets every neighbour index out of range to InvalidIndex.
class MeshFixRangeFacet : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

/// Facets with a point index at or above the point count.
class MeshEvalRangePoint : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  std::vector<unsigned long> GetIndices() const;
};

/// Removes the facets that name a point out of range, then every point no facet uses.
class MeshFixRangePoint : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

/// Facets that name one point twice.
class MeshEvalCorruptedFacets : public MeshEvaluation {
 public:
  using MeshEvaluation::MeshEvaluation;
  bool Evaluate() override;
  std::vector<unsigned long> GetIndices() const;
};

/// Removes facets of (near) zero area that name one point twice, joining their neighbours.
class MeshFixCorruptedFacets : public MeshValidation {
 public:
  using MeshValidation::MeshValidation;
  bool Fixup() override;
};

}  // namespace MeshCore
