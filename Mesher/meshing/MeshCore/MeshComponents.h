#pragma once

#include <vector>

namespace MeshCore {

class MeshKernel;

/// The connected pieces of a mesh, through common edges or through common corners.
class MeshComponents {
 public:
  /// Held as int: a number that is neither mode (refused, see below) is still a value of the type.
  enum TMode : int { ThroughEdges = 0, ThroughCorners = 1 };

  /// Orders components so that the larger comes first.
  struct CNofFacetsCompare {
    bool operator()(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) const {
      return a.size() > b.size();
    }
  };

  explicit MeshComponents(const MeshKernel& kernel) : kernel(kernel) {}
  ~MeshComponents() = default;

  /// The components of the given facets, largest first (components replaced). Each component
  /// lists its facets in traversal order, then its start facet. A mode that is neither value
  /// finds nothing.
  void SearchForComponents(TMode mode, const std::vector<unsigned long>& segment,
                           std::vector<std::vector<unsigned long>>& components) const;
  void SearchForComponents(TMode mode, std::vector<std::vector<unsigned long>>& components) const;

 private:
  const MeshKernel& kernel;
};

}  // namespace MeshCore
