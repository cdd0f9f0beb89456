#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "MeshGeomFacet.h"
#include "MeshPoint.h"
#include "MeshVisitor.h"

namespace MeshCore {

class MeshKernel;

/// Combines two closed triangle meshes into a third: their union, their intersection, the
/// first minus the second, or the part of the first that lies inside or outside the second.
/// The facets of both meshes are cut along the curve where the surfaces meet and triangulated
/// again so that the curve runs along facet edges; each mesh is then flooded from seed facets
/// up to that curve, every flooded region is judged inside or outside the other mesh, and the
/// chosen regions make the result. The inputs are only read; the result is overwritten.
///
/// Where facets of both meshes lie in one plane, the outline of their overlap is part of the
/// cut curve, and a region on the other surface is kept once where both solids' material lies on
/// the same side of it (union, intersection, inner part) and dropped where it lies on opposite
/// sides (kept from the first mesh alone for the difference and the outer part).
///
/// The meshes are combined in a frame where their joint box is one to two long, scaled by a
/// power of two and, where exact, moved; the result comes back with the input corners as they were.
///
/// The operation changes the process-wide point tolerance of MeshDefinitions while it runs
/// (and restores it, also when it fails), so no other mesh operation may run at the same time.
class SetOperations {
 public:
  /// Held as int, so that a number past the named ones (refused by the operation) is a value of the type.
  enum OperationType : int { Unite = 0, Intersect = 1, Subtract = 2, Inner = 3, Outer = 4 };

  /// A cut segment, the same in both directions.
  struct Edge {
    MeshPoint lower, upper;
    Edge(const MeshPoint& a, const MeshPoint& b);
    bool operator<(const Edge& other) const;
  };

  /// The new facets of either side registered at a cut segment.
  struct EdgeInfo {
    int pieceCount[2] = {0, 0};
    MeshGeomFacet pieces[2][2];
    unsigned long sourceFacet[2] = {InvalidIndex, InvalidIndex};
  };
  using EdgeMap = std::map<Edge, EdgeInfo>;

  /// Floods a region of the re-triangulated mesh; it stops at cut segments and decides, at the
  /// first one it reaches, whether the region lies on the wanted side of the other mesh.
  class CollectFacetVisitor : public MeshFacetVisitor {
   public:
    CollectFacetVisitor(const MeshKernel& kernel, std::vector<unsigned long>& region, EdgeMap& edgeMap, int side,
                        float sign);
    ~CollectFacetVisitor() override;
    bool Visit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level) override;
    bool AllowVisit(const MeshFacet& facet, const MeshFacet& from, unsigned long facetIndex, unsigned long level,
                    unsigned short edge) override;
    /// Whether the region of facet F lies inside the other mesh next to the segment, by the
    /// other mesh's pieces there: 1 inside, 0 outside, -1 undecided.
    int insideAt(const Edge& segment, const EdgeInfo& info, const MeshGeomFacet& F) const;

    std::vector<unsigned long>& region;
    const MeshKernel& kernel;
    EdgeMap& edgeMap;
    int sideIndex;
    float sign;
    /// -1 undecided, 0 collect the region, 1 drop it.
    int decision = -1;
  };

  SetOperations(const MeshKernel& firstMesh, const MeshKernel& secondMesh, MeshKernel& result, OperationType type,
                float distance);
  virtual ~SetOperations();
  SetOperations(const SetOperations&) = delete;
  SetOperations& operator=(const SetOperations&) = delete;

  /// Combines the meshes into the result. Where both are closed and oriented and their union,
  /// intersection or difference cannot be made so (its pieces do not meet along the cut curve),
  /// the result is left empty and false comes back.
  bool Do();

  // The stages of Do.
  void Cut(std::set<unsigned long>& crossedFacets0, std::set<unsigned long>& crossedFacets1);
  void TriangulateMesh(const MeshKernel& mesh, int side);
  void CollectFacets(int side, float sign);

 private:
  using CutPoint = const MeshPoint*;
  /// Do, in a frame where the operation's tolerances suit the meshes.
  void combineInFrame();
  /// Do on the meshes as they are (Do runs it on copies moved and scaled to a size that the
  /// operation's tolerances suit).
  void combineInPlace();
  const MeshKernel& mesh(int side) const { return side == 0 ? firstMesh : secondMesh; }
  /// The result when the surfaces do not cross: each connected piece of either mesh is kept or
  /// dropped whole by whether it lies inside the other mesh.
  void combineWithoutContact();
  /// The cut point that a point found at p becomes: the one it became when found there before,
  /// else the stored point it is one with under the point order, else p, stored.
  CutPoint cutPointAt(const Viraz::Vector3<float>& p);
  /// Makes cut points closer than the snap distance one (the first in x), in every list.
  void mergeNearCutPoints();
  /// Makes a cut point that lies by both edges of more than one facet at a corner they share
  /// (where they taper to narrower than the snap distance) that corner, in every list.
  void snapToNeedleTips();
  /// Makes a cut point whose segments all run to one other point that point, in every list.
  void foldSpurs();
  /// Replaces every cut point in the lists and segments by the one given, drops the segments
  /// that shrink to a point and records the rest in the edge map afresh.
  void replaceCutPoints(const std::function<CutPoint(CutPoint)>& by);
  /// Gives each cut point that lies on an edge of its facet (within the snap distance) to the
  /// neighbour across that edge as well, which is then cut too and passes it on where it lies
  /// by another of its edges: the pieces on either side of an edge run through the same points.
  void shareEdgePoints(int side, std::set<unsigned long>& crossed);
  /// Whether p lies by the edge a-b, within the snap distance of it and apart from its ends;
  /// the same for either order of the ends.
  bool nearEdge(const Viraz::Vector3<float>& p, const Viraz::Vector3<float>& a,
                const Viraz::Vector3<float>& b) const;
  /// Whether the triangulation of facet f of a side keeps c in the outline of its pieces: c lies
  /// on the facet in its plane (up to the rounding of its corners), is one of its corners or
  /// lies by one of its edges (nearEdge, in space).
  bool keepsInOutline(const Viraz::Vector3<float>& c, int side, unsigned long f) const;
  /// The edge of facet f of a side by which c lies, seen in its plane: beyond that edge only and
  /// inside the neighbour across it in its plane, or inside the facet within the snap distance
  /// of that edge, nearer than of the others, and of the neighbour; -1 otherwise.
  int bulgeEdge(const Viraz::Vector3<float>& c, int side, unsigned long f) const;
  /// Runs the outline of a facet and of its neighbour through each end of the facet's cut
  /// segments that lies by their shared edge in the facet's plane but not in space (bulgeEdge),
  /// which the neighbour then holds too.
  void bulgeOverEdges(int side, std::set<unsigned long>& crossed);
  /// Moves each corner that lies within the snap distance of a cut point held by a facet round
  /// it, yet apart from it under the point order, onto that point (the nearest).
  void moveCornersOntoCutPoints();
  /// The facet of a side with its normal, flags and property, its corners moved as above.
  MeshGeomFacet facetOf(int side, unsigned long f) const;
  /// Whether a region of a side lies inside the other mesh, by a ray from one of its facets.
  bool insideOther(int side, const MeshGeomFacet& facet) const;
  /// Records the outline of the overlap of two facets in one plane as cut segments.
  void cutInOnePlane(unsigned long f1, unsigned long f2, const MeshGeomFacet& g1, const MeshGeomFacet& g2,
                     std::set<unsigned long>& crossedFacets0, std::set<unsigned long>& crossedFacets1);
  /// Records the segment p0-p1 found between facet f1 of the first mesh and f2 of the second,
  /// its ends snapped to the facets' corners nearby.
  void addContact(unsigned long f1, unsigned long f2, const MeshGeomFacet& g1, const MeshGeomFacet& g2,
                  const Viraz::Vector3<float>& p0, const Viraz::Vector3<float>& p1,
                  std::set<unsigned long>& crossedFacets0, std::set<unsigned long>& crossedFacets1);
  /// Whether a piece of a side lies on a facet of the other mesh in its plane: 1 where the two
  /// face the same way, -1 where they face each other, 0 where it does not.
  int onOtherSurface(int side, unsigned long piece) const;
  /// Whether a region of a side lying on the other surface belongs to the result.
  bool keepOnSharedPlane(int side, int orientation) const;

  const MeshKernel& firstMesh;
  const MeshKernel& secondMesh;
  MeshKernel& result;
  OperationType type;
  float snapDistance;
  /// How far a corner may lie from a plane or line it lay in and still count as lying in it, at
  /// least: the rounding of the corners where the caller had them, before Do moved and scaled
  /// them (where facets are compared, the rounding of their own coordinates counts too).
  double inputRounding = 0;
  std::set<MeshPoint> cutPointSet;
  /// The cut point each position found on the cut became, by its exact coordinates.
  std::map<std::array<float, 3>, CutPoint> cutPointOf;
  EdgeMap edgeMap;
  std::map<unsigned long, std::vector<CutPoint>> facetCutPoints[2];
  /// The cut segments found on each facet, as pairs of cut points.
  std::map<unsigned long, std::vector<std::pair<CutPoint, CutPoint>>> facetSegments[2];
  std::vector<MeshGeomFacet> keptFacets[2];
  /// Per side, the corners moved onto cut points, by point index.
  std::map<unsigned long, Viraz::Vector3<float>> movedCorners[2];
  /// Per side, the cut points that the outline of a facet runs through along one of its edges
  /// though they lie off it in space (bulgeOverEdges), by facet and edge.
  std::map<std::pair<unsigned long, int>, std::vector<CutPoint>> bulges[2];
  std::vector<MeshGeomFacet> pieceFacets[2];
  /// The input facet each of pieceFacets came from.
  std::vector<unsigned long> pieceSource[2];
  /// Per side, the facets of the other mesh in the plane of a facet whose overlap with it has an
  /// area.
  std::map<unsigned long, std::vector<unsigned long>> sharedPlane[2];
};

}  // namespace MeshCore
