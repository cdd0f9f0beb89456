#pragma once

#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "MeshPoint.h"
#include "Vector3.h"

namespace MeshCore {

class MeshKernel;
class AbstractPolygonTriangulator;

/// What an edge collapse removes and changes, filled by the caller.
struct EdgeCollapse {
  unsigned long removedPoint;
  unsigned long keptPoint;
  std::vector<unsigned long> removedFacets;
  std::vector<unsigned long> changedFacets;
};

/// Local edits of a mesh's connectivity: edge swaps, splits, insertions, collapses and the
/// removal of broken facets. Splits append facets and points and keep all neighbour entries
/// consistent; collapses only mark records Invalid, and the kernel is compacted by Cleanup or
/// when the editor is destroyed.
class MeshTopoAlgorithm {
 public:
  using Vector3f = Viraz::Vector3<float>;

  explicit MeshTopoAlgorithm(MeshKernel& kernel);
  virtual ~MeshTopoAlgorithm();
  MeshTopoAlgorithm(const MeshTopoAlgorithm&) = delete;
  MeshTopoAlgorithm& operator=(const MeshTopoAlgorithm&) = delete;

  /// Removes everything marked Invalid now.
  void Cleanup();

  // Point cache: repeated insertions of one position share a point.
  void BeginCache();
  void EndCache();
  unsigned long GetOrAddIndex(const MeshPoint& point);

  // Edits.
  void SwapEdge(unsigned long facet, unsigned long neighbour);
  bool SplitEdge(unsigned long facet, unsigned long neighbour, const Vector3f& point);
  void SplitOpenEdge(unsigned long facet, unsigned short edge, const Vector3f& point);
  void SplitNeighbourFacet(unsigned long facet, unsigned short edge, const Vector3f& point);
  void SplitFacet(unsigned long facet, const Vector3f& p1, const Vector3f& p2);
  bool InsertVertex(unsigned long facet, const Vector3f& point);
  bool SnapVertex(unsigned long facet, const Vector3f& point);
  bool CollapseEdge(unsigned long facet, unsigned long neighbour);
  bool CollapseEdge(const EdgeCollapse& collapse);
  bool CollapseFacet(unsigned long facet);
  bool RemoveDegeneratedFacet(unsigned long facet);
  void RemoveCorruptedFacet(unsigned long facet);
  /// The fan around the point reachable from the facet through edges that end at the point.
  std::vector<unsigned long> GetFacetsToPoint(unsigned long facet, unsigned long point) const;

  // Optimisation by edge swaps.
  float SwapEdgeBenefit(unsigned long facet, int edge) const;
  bool IsSwapEdgeLegal(unsigned long facet, unsigned long neighbour) const;
  bool ShouldSwapEdge(unsigned long facet, unsigned long neighbour, float maxAngle) const;
  int DelaunayFlip();
  void DelaunayFlip(float maxAngle);
  void OptimizeTopology(float maxAngle);
  void OptimizeTopology();
  bool InsertVertexAndSwapEdge(unsigned long facet, const Vector3f& point, float maxAngle);
  void AdjustEdgesToCurvatureDirection();

  // Holes.
  /// Appends every border chain with at most length entries (a closed chain's repeated point
  /// counts).
  void FindHoles(unsigned long length, std::list<std::vector<unsigned long>>& holes) const;
  /// Fills every simple border loop of at most length points; the loops that could not be
  /// filled are appended to failed.
  void FillupHoles(unsigned long length, int level, AbstractPolygonTriangulator& triangulator,
                   std::list<std::vector<unsigned long>>& failed);
  void FillupHoles(int level, AbstractPolygonTriangulator& triangulator,
                   const std::list<std::vector<unsigned long>>& holes, std::list<std::vector<unsigned long>>& failed);

  // Components and normals.
  /// Appends the facets of every edge-connected piece with at most count facets.
  void FindComponents(unsigned long count, std::vector<unsigned long>& facets);
  void RemoveComponents(unsigned long count);
  /// Reverses the facets whose orientation disagrees with the rest of their piece.
  void HarmonizeNormals();
  void FlipNormals();

  /// Whether two positions lie within 1e-4 of each other in every coordinate (a NaN within
  /// any), the rule by which the point cache takes one for the other.
  static bool nearInEveryCoordinate(const Vector3f& a, const Vector3f& b);

 private:
  // The four corners around the common edge of two neighbours: the edge runs A -> B in the
  // first facet (its edge s, the second's edge t), C is the first's third corner and D the
  // corner of the second off the edge.
  struct EdgeCorners {
    unsigned short s, t;
    unsigned long A, B, C, D;
  };
  bool commonEdge(unsigned long f, unsigned long n, unsigned short& s, unsigned short& t) const;
  // Whether the second facet runs the common edge (s of the first, t of the second) the other
  // way, as two facets of one orientation do.
  bool runsBack(unsigned long f, unsigned long n, unsigned short s, unsigned short t) const;
  bool quad(unsigned long f, unsigned long n, EdgeCorners& c) const;
  // Whether point b is a corner of a facet around point a, the facets around a being walked
  // from facet f (one of them) through the neighbours across the edges at a: a and b are then
  // joined by an edge already, and a swap that would join them makes that edge non-manifold.
  bool joined(unsigned long f, unsigned long a, unsigned long b) const;
  void replaceNeighbour(unsigned long facet, unsigned long from, unsigned long to);
  // Links the facets of the fan whose open edges at the point now join the same two points, each
  // such pair alone on its points.
  void linkClosedHoles(const std::vector<unsigned long>& fan, unsigned long point);
  // Whether merging points (each removed point onto its kept one) in the facets round them,
  // the removed facets dropped, keeps the surface manifold: no remaining facet names a point
  // twice or the three points of another, and no two edges become one edge of more than two
  // facets.
  bool mergeKeepsManifold(const std::vector<unsigned long>& around, const std::set<unsigned long>& removed,
                          const std::map<unsigned long, unsigned long>& merged) const;
  // Whether every facet of around that is not removed keeps facing its way when the given
  // points move to the given places: a facet that turns over (or loses its area) folds the
  // surface. Facets without area before are left out.
  bool movesKeepFacing(const std::vector<unsigned long>& around, const std::set<unsigned long>& removed,
                       const std::map<unsigned long, Vector3f>& moved) const;
  // Compacts the kernel, keeping the removed points that a remaining facet still uses.
  void removeInvalids();

  MeshKernel& kernel;
  bool needsCleanup = false;
  // The cached points by their x, an exact order, those whose x is NaN apart.
  struct PointCache {
    std::multimap<float, unsigned long> byX;
    std::vector<unsigned long> noX;
  };
  std::unique_ptr<PointCache> pointCache;
};

}  // namespace MeshCore
