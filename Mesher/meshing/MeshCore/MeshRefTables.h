#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "MeshFacet.h"
#include "Vector3.h"

namespace MeshCore {

class MeshKernel;

/// Receives the facets that a search collects.
class MeshCollector {
 public:
  virtual ~MeshCollector() = default;
  virtual void Append(const MeshKernel& kernel, unsigned long facet) = 0;
};

/// For each point, the ascending set of the facets that have it as a corner. A snapshot of
/// the kernel at the last Rebuild.
class MeshRefPointToFacets {
 public:
  explicit MeshRefPointToFacets(const MeshKernel& kernel);
  void Rebuild();
  const std::set<unsigned long>& operator[](unsigned long point) const { return table[point]; }
  const MeshFacet& GetFacet(unsigned long facet) const;
  /// The area-weighted unit normal at the point.
  Viraz::Vector3<float> GetNormal(unsigned long point) const;
  void AddNeighbour(unsigned long point, unsigned long facet) { table[point].insert(facet); }
  void RemoveNeighbour(unsigned long point, unsigned long facet) { table[point].erase(facet); }
  /// The facets linked through shared corners to the facet whose centroids lie within the
  /// radius of its centroid, handed to the collector in depth-first pre-order.
  void Neighbours(unsigned long facet, float radius, MeshCollector& collector) const;
  void SearchNeighbours(const MeshFacetArray& facets, unsigned long facet, const Viraz::Vector3<float>& centre,
                        float squaredRadius, std::set<unsigned long>& visited, MeshCollector& collector) const;
  /// The points reached from the given ones across up to levels rings of facets, without the
  /// given points.
  std::set<unsigned long> NeighbourPoints(const std::vector<unsigned long>& points, int levels) const;
  unsigned long size() const { return table.size(); }

 private:
  const MeshKernel& kernel;
  std::vector<std::set<unsigned long>> table;
};

/// For each point, the ascending set of the points joined to it by a facet edge.
class MeshRefPointToPoints {
 public:
  explicit MeshRefPointToPoints(const MeshKernel& kernel);
  void Rebuild();
  const std::set<unsigned long>& operator[](unsigned long point) const { return table[point]; }
  /// The normal of the plane fitted to the point and its neighbours.
  Viraz::Vector3<float> GetNormal(unsigned long point) const;
  float GetAverageEdgeLength(unsigned long point) const;
  void AddNeighbour(unsigned long point, unsigned long other) { table[point].insert(other); }
  void RemoveNeighbour(unsigned long point, unsigned long other) { table[point].erase(other); }
  unsigned long size() const { return table.size(); }

 private:
  const MeshKernel& kernel;
  std::vector<std::set<unsigned long>> table;
};

/// For each facet, the facets that share a corner with it, itself included.
class MeshRefFacetToFacets {
 public:
  explicit MeshRefFacetToFacets(const MeshKernel& kernel);
  void Rebuild();
  const std::set<unsigned long>& operator[](unsigned long facet) const { return table[facet]; }

 private:
  const MeshKernel& kernel;
  std::vector<std::set<unsigned long>> table;
};

/// The facets on each directed edge (first point, second point) as a pair; none is
/// InvalidIndex.
class MeshRefEdgeToFacets {
 public:
  using Edge = std::pair<unsigned long, unsigned long>;
  using FacetPair = std::pair<unsigned long, unsigned long>;

  explicit MeshRefEdgeToFacets(const MeshKernel& kernel);
  void Rebuild();
  /// The pair stored under the edge; (none, none) for an edge that is not in the table.
  const FacetPair& operator[](const Edge& edge) const;

 private:
  const MeshKernel& kernel;
  std::map<Edge, FacetPair> table;
};

/// For each point, a unit normal from its facets weighted at each corner by the reciprocal of
/// the product of the squared lengths of the two edges there.
class MeshRefNormalToPoints {
 public:
  explicit MeshRefNormalToPoints(const MeshKernel& kernel);
  void Rebuild();
  const Viraz::Vector3<float>& operator[](unsigned long point) const { return table[point]; }

 private:
  const MeshKernel& kernel;
  std::vector<Viraz::Vector3<float>> table;
};

}  // namespace MeshCore
