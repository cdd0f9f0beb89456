// Editing, checks, repairs, topology edits and offsets of the mesh object, with the upkeep of
// its segments.

#include <algorithm>
#include <cmath>
#include <set>

#include "Creator3D.h"
#include "ExceptionHandler.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshComponents.h"
#include "MeshCore/MeshEigensystem.h"
#include "MeshCore/MeshEvalDegeneration.h"
#include "MeshCore/MeshEvalDuplicates.h"
#include "MeshCore/MeshEvalFolds.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshEvalOrientation.h"
#include "MeshCore/MeshEvalSelfIntersection.h"
#include "MeshCore/MeshEvalTopology.h"
#include "MeshCore/MeshEvaluation.h"
#include "MeshCore/MeshTopoAlgorithm.h"
#include "MeshObject.h"

namespace kvMsh {

using Vector3f = Viraz::Vector3<float>;
using Vector3d = Viraz::Vector3<double>;

namespace {

// The kernel facets of exchange facets that name points below `points`; a facet naming a point
// past them is refused before anything changes.
std::vector<MeshCore::MeshFacet> exchangeFacets(const std::vector<Data::Facet>& facets, unsigned long points) {
  // Everything is converted into a separate vector, so a throw half way leaves the caller's kernel
  // as it was.
  std::vector<MeshCore::MeshFacet> result;
  result.reserve(facets.size());
  for (const Data::Facet& f : facets) {
    if (f.I1 >= points || f.I2 >= points || f.I3 >= points) throw Viraz::ExceptionHandler("Index out of range");
    result.emplace_back(f.I1, f.I2, f.I3);
  }
  return result;
}

// The kernel stores single precision, so digits beyond about seven significant ones are lost here.
std::vector<Vector3f> narrowPoints(const std::vector<Vector3d>& points) {
  std::vector<Vector3f> result;
  result.reserve(points.size());
  for (const Vector3d& p : points)
    result.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
  return result;
}

// Applies the full matrix including the translation in the fourth column. Callers that map a
// direction have to cancel the translation themselves, as movePoint and getPointNormal do.
Vector3d mapThrough(const Viraz::Matrix4D& m, const Vector3d& p) {
  return Vector3d(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                  m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                  m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]);
}

// The facets that a topology edit has flagged for removal.
std::vector<unsigned long> invalidFacets(const MeshCore::MeshKernel& kernel) {
  std::vector<unsigned long> result;
  const MeshCore::MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long i = 0; i < facets.size(); ++i)
    if (!facets[i].IsValid()) result.push_back(i);
  return result;
}

}  // namespace

// For repairs that do not report which facets they removed. The count is compared with the one
// taken beforehand: a drop from 100 to 98 means the numbering may have shifted, and all segments
// go. With an unchanged count they are kept.
void MeshObject::clearSegmentsIfShrunk(unsigned long before) {
  if (countFacets() < before) segments.clear();
}

// Has to run while the removed facets are still in the array with their flag. After a compaction
// the flags are gone and the old indices can no longer be matched.
void MeshObject::segmentsAfterCollapse() { deletedFacets(invalidFacets(kernel)); }

// ---------------------------------------------------------------------------------------------
// Adding and replacing

void MeshObject::addFacet(const MeshCore::MeshGeomFacet& facet) { kernel.AddFacet(facet); }

void MeshObject::addFacets(const std::vector<MeshCore::MeshGeomFacet>& facets) { kernel.AddFacets(facets); }

void MeshObject::addFacets(const std::vector<MeshCore::MeshFacet>& facets) { kernel.AddFacets(facets); }

void MeshObject::addFacets(const std::vector<MeshCore::MeshFacet>& facets, const std::vector<Vector3f>& points) {
  kernel.AddFacets(facets, points);
}

void MeshObject::addFacets(const std::vector<Data::Facet>& facets, const std::vector<Vector3d>& points) {
  // Facets may refer to points already in the mesh as well as to the new ones. With 100 points
  // present and 3 added, indices up to 102 are accepted.
  const std::vector<MeshCore::MeshFacet> converted = exchangeFacets(facets, countPoints() + points.size());
  kernel.AddFacets(converted, narrowPoints(points));
}

void MeshObject::setFacets(const std::vector<MeshCore::MeshGeomFacet>& facets) {
  kernel = facets;
  // Segment indices must stay below the new facet count.
  for (MeshSegment& s : segments)
    s.indices.erase(std::remove_if(s.indices.begin(), s.indices.end(), [&](unsigned long i) { return i >= countFacets(); }),
                    s.indices.end());
}

void MeshObject::setFacets(const std::vector<Data::Facet>& facets, const std::vector<Vector3d>& points) {
  // The facets replace the mesh, so they may name only the points given here. The conversion comes
  // first, and a bad index throws while the old kernel is still in place.
  const std::vector<MeshCore::MeshFacet> converted = exchangeFacets(facets, points.size());
  MeshCore::MeshPointArray pointArray;
  pointArray.reserve(points.size());
  for (const Vector3f& p : narrowPoints(points)) pointArray.push_back(MeshCore::MeshPoint(p));
  MeshCore::MeshFacetArray facetArray;
  facetArray.assign(converted.begin(), converted.end());
  kernel.Adopt(pointArray, facetArray, true);
  // Indices at or past the new facet count leave the segments: with 5 new facets, {2, 7} becomes
  // {2}. A segment that loses all its indices stays in the list as an empty one.
  for (MeshSegment& s : segments)
    s.indices.erase(std::remove_if(s.indices.begin(), s.indices.end(), [&](unsigned long i) { return i >= countFacets(); }),
                    s.indices.end());
}

// Merges the other kernel in its local coordinates; the other object's placement and segments are
// not used.
void MeshObject::addMesh(const MeshObject& other) { kernel.Merge(other.kernel); }

void MeshObject::addMesh(const MeshCore::MeshKernel& other) { kernel.Merge(other); }

// ---------------------------------------------------------------------------------------------
// Deleting

void MeshObject::deletePoints(const std::vector<unsigned long>& points) {
  kernel.DeletePoints(points);
  // Which facets went with the points is not known here, so the segments cannot be renumbered and
  // are dropped.
  segments.clear();
}

void MeshObject::deleteSelectedPoints() {
  std::vector<unsigned long> points;
  MeshCore::MeshAlgorithm(kernel).GetPointsFlag(points, MeshCore::MeshPoint::Selected);
  kernel.DeletePoints(points);
  segments.clear();
}

void MeshObject::removeInvalidPoints() {
  // The indices are collected into a vector of their own before the deletion changes the point
  // numbering.
  const std::vector<unsigned long> nan = MeshCore::MeshEvalNaNPoints(kernel).GetIndices();
  kernel.DeletePoints(nan);
  segments.clear();
}

void MeshObject::deleteFacets(const std::vector<unsigned long>& facets) {
  // The kernel shrinks first: deletedFacets works out the old facet count from the count that
  // remains plus the number removed.
  kernel.DeleteFacets(facets);
  deletedFacets(facets);
}

void MeshObject::deleteSelectedFacets() {
  std::vector<unsigned long> facets;
  MeshCore::MeshAlgorithm(kernel).GetFacetsFlag(facets, MeshCore::MeshFacet::Selected);
  deleteFacets(facets);
}

void MeshObject::removeFullBoundaryFacets() {
  std::vector<unsigned long> facets;
  // Evaluate answers false when it has found such facets, and it fills the vector on the way.
  if (!MeshCore::MeshEvalBorderFacet(kernel, facets).Evaluate()) deleteFacets(facets);
}

// Works whether the removed facets have already left the kernel or are still there flagged. Take 6
// facets with 1 and 4 removed: the table becomes 0, Invalid, 1, 2, Invalid, 3, and a segment {1,
// 2, 5} turns into {1, 3}.
void MeshObject::deletedFacets(const std::vector<unsigned long>& removed) {
  if (removed.empty() || segments.empty()) return;
  // Old numbering to new: removed indices map to InvalidIndex, the rest keep their order.
  const std::set<unsigned long> gone(removed.begin(), removed.end());
  // The size is the remaining count plus the distinct removed indices, which is the old count
  // after a deletion. If the facets are only flagged, the table is longer than needed, and the
  // surplus entries are never looked up.
  std::vector<unsigned long> table(countFacets() + gone.size(), 0);
  for (unsigned long r : gone)
    if (r < table.size()) table[r] = MeshCore::InvalidIndex;
  unsigned long next = 0;
  // Zero marks an entry still to be numbered. The first kept facet gets 0 again, which does no
  // harm because each entry is visited once.
  for (unsigned long& entry : table)
    if (entry == 0) entry = next++;
  for (MeshSegment& s : segments) {
    std::vector<unsigned long> mapped;
    mapped.reserve(s.indices.size());
    for (unsigned long i : s.indices) mapped.push_back(i < table.size() ? table[i] : MeshCore::InvalidIndex);
    // Sorting gathers the dropped entries at the end, where one erase removes them. This relies on
    // InvalidIndex being greater than any facet index, and it leaves the segment in ascending
    // order.
    std::sort(mapped.begin(), mapped.end());
    mapped.erase(std::find(mapped.begin(), mapped.end(), MeshCore::InvalidIndex), mapped.end());
    s.indices.swap(mapped);
  }
}

// Counts for each point the facets that would still use it once the listed ones were gone, and
// returns how many points end at zero. Points that no facet used in the first place are included.
// The mesh is not changed, the old content of degree is replaced, and the indices in removed must
// be valid.
unsigned long MeshObject::getPointDegree(const std::vector<unsigned long>& removed,
                                         std::vector<unsigned long>& degree) const {
  std::vector<unsigned long> counts(countPoints(), 0);
  for (const MeshCore::MeshFacet& f : kernel.GetFacetArray())
    for (unsigned long p : f.pointIndices) ++counts[p];
  // Each listing of a facet takes its corners once more; a facet listed more often than its
  // corners are used leaves them at zero, not wrapped round to the largest count.
  for (unsigned long r : removed)
    for (unsigned long p : kernel.GetFacetArray()[r].pointIndices)
      if (counts[p] > 0) --counts[p];
  const unsigned long unused = static_cast<unsigned long>(std::count(counts.begin(), counts.end(), 0ul));
  degree.swap(counts);
  return unused;
}

void MeshObject::movePoint(unsigned long index, const Vector3d& displacement) {
  Viraz::Matrix4D inverse = placement;
  inverse.inverse();
  // Adding the translation here cancels the one that the inverse takes off, so only the linear
  // part acts on the displacement. With a placement that shifts by (10, 0, 0), a displacement of
  // (1, 0, 0) becomes (11, 0, 0) and maps back to (1, 0, 0).
  const Vector3d shifted = displacement + Vector3d(placement[0][3], placement[1][3], placement[2][3]);
  const Vector3d local = mapThrough(inverse, shifted);
  kernel.MovePoint(index, Vector3f(static_cast<float>(local.x), static_cast<float>(local.y), static_cast<float>(local.z)));
  // The grids of later searches are laid over the kernel's box: it takes the point along.
  kernel.WidenBoundBox(kernel.GetPoint(index));
}

void MeshObject::setPoint(unsigned long index, const Vector3d& position) {
  Viraz::Matrix4D inverse = placement;
  inverse.inverse();
  // A position, unlike a displacement, goes through the whole inverse, translation included.
  const Vector3d local = mapThrough(inverse, position);
  kernel.SetPoint(index,
                  MeshCore::MeshPoint(static_cast<float>(local.x), static_cast<float>(local.y), static_cast<float>(local.z)));
  kernel.WidenBoundBox(kernel.GetPoint(index));
}

// ---------------------------------------------------------------------------------------------
// Checks

bool MeshObject::hasSelfIntersections() const { return !MeshCore::MeshEvalSelfIntersection(kernel).Evaluate(); }

bool MeshObject::hasInvalidPoints() const { return !MeshCore::MeshEvalNaNPoints(kernel).GetIndices().empty(); }

// The evaluators answer true when the defect is absent, hence the negation here and in
// hasSelfIntersections.
bool MeshObject::hasNonManifolds() const { return !MeshCore::MeshEvalTopology(kernel).Evaluate(); }

bool MeshObject::isSolid() const { return MeshCore::MeshEvalSolid(kernel).Evaluate(); }

unsigned long MeshObject::countNonUniformOrientedFacets() const {
  return MeshCore::MeshEvalOrientation(kernel).GetIndices().size();
}

// Facets are grouped through shared edges, so parts that meet only in a point come out as separate
// components.
std::vector<std::vector<unsigned long>> MeshObject::getComponents() const {
  std::vector<std::vector<unsigned long>> components;
  MeshCore::MeshComponents(kernel).SearchForComponents(MeshCore::MeshComponents::ThroughEdges, components);
  return components;
}

// Builds the full component lists just to count them; a caller that needs both should call
// getComponents once.
unsigned long MeshObject::countComponents() const { return getComponents().size(); }

// ---------------------------------------------------------------------------------------------
// Repairs

void MeshObject::validateIndices() {
  // Taken before the first fix, so that one comparison at the end covers the facets lost in any of
  // the steps.
  const unsigned long before = countFacets();
  MeshCore::MeshFixNeighbourhood(kernel).Fixup();
  // Each check runs on the mesh as the previous fix left it, and a fix runs only where its check
  // fails.
  if (!MeshCore::MeshEvalRangeFacet(kernel).Evaluate()) MeshCore::MeshFixRangeFacet(kernel).Fixup();
  if (!MeshCore::MeshEvalRangePoint(kernel).Evaluate()) MeshCore::MeshFixRangePoint(kernel).Fixup();
  if (!MeshCore::MeshEvalCorruptedFacets(kernel).Evaluate()) MeshCore::MeshFixCorruptedFacets(kernel).Fixup();
  clearSegmentsIfShrunk(before);
}

void MeshObject::validateDeformations(float maxAngle) {
  const unsigned long before = countFacets();
  MeshCore::MeshFixDeformedFacets(kernel, maxAngle).Fixup();
  clearSegmentsIfShrunk(before);
}

void MeshObject::validateDegenerations() {
  const unsigned long before = countFacets();
  MeshCore::MeshFixDegeneratedFacets(kernel).Fixup();
  clearSegmentsIfShrunk(before);
}

void MeshObject::removeDuplicatedPoints() {
  const unsigned long before = countFacets();
  MeshCore::MeshFixDuplicatePoints(kernel).Fixup();
  clearSegmentsIfShrunk(before);
}

void MeshObject::removeDuplicatedFacets() {
  const unsigned long before = countFacets();
  MeshCore::MeshFixDuplicateFacets(kernel).Fixup();
  clearSegmentsIfShrunk(before);
}

void MeshObject::removeSelfIntersections() {
  std::vector<std::pair<unsigned long, unsigned long>> pairs;
  MeshCore::MeshEvalSelfIntersection(kernel).GetIntersections(pairs);
  if (pairs.empty()) return;
  // The fix only names the facets here, and deleteFacets removes them, so the segments are
  // renumbered and survive.
  deleteFacets(MeshCore::MeshFixSelfIntersection(kernel, pairs).GetFacets());
}

// The list is read as consecutive pairs: 3, 7, 4, 9 means facet 3 against 7 and facet 4 against 9.
// An odd length or an index out of range makes the call return without changing anything, where
// checkFacets would throw.
void MeshObject::removeSelfIntersections(const std::vector<unsigned long>& list) {
  if (list.size() % 2 != 0) return;
  for (unsigned long i : list)
    if (i >= countFacets()) return;
  std::vector<std::pair<unsigned long, unsigned long>> pairs;
  for (size_t i = 0; i + 1 < list.size(); i += 2) pairs.emplace_back(list[i], list[i + 1]);
  if (pairs.empty()) return;
  MeshCore::MeshFixSelfIntersection(kernel, pairs).Fixup();
  // Fixup changes the kernel itself and the removed facets are not asked for, so the segments
  // cannot be renumbered as in the overload without a list.
  segments.clear();
}

void MeshObject::removeFoldsOnSurface() {
  MeshCore::MeshEvalFoldOversOnSurface overs(kernel);
  overs.Evaluate();
  std::vector<unsigned long> facets = overs.GetIndices();
  // Both searches run before anything is deleted, so their indices share one numbering and can be
  // joined.
  MeshCore::MeshEvalFoldsOnSurface folds(kernel);
  folds.Evaluate();
  const std::vector<unsigned long> more = folds.GetIndices();
  facets.insert(facets.end(), more.begin(), more.end());
  // A facet may be reported by both searches; sorting and unique leave each index once.
  std::sort(facets.begin(), facets.end());
  facets.erase(std::unique(facets.begin(), facets.end()), facets.end());
  if (!facets.empty()) deleteFacets(facets);
  // Deleting border facets creates a new border that may fold again, so the search is repeated on
  // the changed mesh. It stops at the first clean result and after five passes at the latest.
  for (int pass = 0; pass < 5; ++pass) {
    MeshCore::MeshEvalFoldsOnBoundary boundary(kernel);
    if (boundary.Evaluate()) break;
    const std::vector<unsigned long> border = boundary.GetIndices();
    if (!border.empty()) deleteFacets(border);
  }
}

void MeshObject::removeNonManifolds() {
  MeshCore::MeshEvalTopology topology(kernel);
  if (!topology.Evaluate()) {
    MeshCore::MeshFixTopology fix(kernel, topology.GetFacetGroups());
    fix.Fixup();
    // Fixup has already changed the kernel, so only the segments are brought up to date here.
    deletedFacets(fix.GetRemovedFacets());
  }
  // Searched after the first repair, so that the facet indices found match the current numbering.
  MeshCore::MeshEvalPointManifolds points(kernel);
  if (!points.Evaluate()) {
    std::vector<unsigned long> facets;
    points.GetFacetIndices(facets);
    deleteFacets(facets);
  }
}

void MeshObject::removeComponents(unsigned long maxFacets) {
  std::vector<unsigned long> facets;
  MeshCore::MeshTopoAlgorithm(kernel).FindComponents(maxFacets, facets);
  // The same order as in deleteFacets: first the kernel, then the segments, which are renumbered
  // from the remaining count.
  kernel.DeleteFacets(facets);
  deletedFacets(facets);
}

// Replaces the placement with the transform computed from the kernel's local points. The points do
// not move, and the previous placement is not combined with the new one.
void MeshObject::transformToEigenSystem() {
  MeshCore::MeshEigensystem eigen(kernel);
  eigen.Evaluate();
  placement = eigen.Transform();
}

// Answers the same transform as transformToEigenSystem uses, along with the extents, but leaves
// the object as it is.
Viraz::Matrix4D MeshObject::getEigenSystem(Vector3d& extent) const {
  MeshCore::MeshEigensystem eigen(kernel);
  eigen.Evaluate();
  const Vector3f b = eigen.GetBoundings();
  extent.Set(b.x, b.y, b.z);
  return eigen.Transform();
}

// ---------------------------------------------------------------------------------------------
// Topology

namespace {

// The kernel's box takes the points an edit added from `first` on: the topology edits leave it
// as it was, and the grids of later searches, laid over it, would leave a point beyond it out.
void widenToPointsFrom(MeshCore::MeshKernel& kernel, unsigned long first) {
  for (unsigned long i = first; i < kernel.CountPoints(); ++i) kernel.WidenBoundBox(kernel.GetPoint(i));
}

}  // namespace

void MeshObject::splitEdge(unsigned long facet, unsigned long neighbour, const Vector3f& point) {
  // New points are appended, so those from the old count on are the ones the edit added. The same
  // pattern serves splitFacet, insertVertex and snapVertex; if nothing was added, the widening
  // loop does not run.
  const unsigned long before = countPoints();
  MeshCore::MeshTopoAlgorithm(kernel).SplitEdge(facet, neighbour, point);
  widenToPointsFrom(kernel, before);
}

void MeshObject::splitFacet(unsigned long facet, const Vector3f& p1, const Vector3f& p2) {
  const unsigned long before = countPoints();
  MeshCore::MeshTopoAlgorithm(kernel).SplitFacet(facet, p1, p2);
  widenToPointsFrom(kernel, before);
}

void MeshObject::swapEdge(unsigned long facet, unsigned long neighbour) {
  // Adds no point, so the kernel's box needs no widening.
  MeshCore::MeshTopoAlgorithm(kernel).SwapEdge(facet, neighbour);
}

void MeshObject::collapseEdge(unsigned long facet, unsigned long neighbour) {
  MeshCore::MeshTopoAlgorithm topology(kernel);
  topology.CollapseEdge(facet, neighbour);
  segmentsAfterCollapse();
}

void MeshObject::collapseFacet(unsigned long facet) {
  // The collapse also removes the facet's neighbours: every removed facet leaves the segments.
  MeshCore::MeshTopoAlgorithm topology(kernel);
  topology.CollapseFacet(facet);
  segmentsAfterCollapse();
}

void MeshObject::collapseFacets(const std::vector<unsigned long>& facets) {
  MeshCore::MeshTopoAlgorithm topology(kernel);
  // Collapsed facets are only flagged, which keeps the remaining indices in the list valid for the
  // whole loop. The segments are then updated once for all of them.
  for (unsigned long f : facets) topology.CollapseFacet(f);
  segmentsAfterCollapse();
}

void MeshObject::insertVertex(unsigned long facet, const Vector3f& point) {
  const unsigned long before = countPoints();
  MeshCore::MeshTopoAlgorithm(kernel).InsertVertex(facet, point);
  widenToPointsFrom(kernel, before);
}

void MeshObject::snapVertex(unsigned long facet, const Vector3f& point) {
  const unsigned long before = countPoints();
  MeshCore::MeshTopoAlgorithm(kernel).SnapVertex(facet, point);
  widenToPointsFrom(kernel, before);
}

void MeshObject::flipNormals() { MeshCore::MeshTopoAlgorithm(kernel).FlipNormals(); }

void MeshObject::harmonizeNormals() { MeshCore::MeshTopoAlgorithm(kernel).HarmonizeNormals(); }

void MeshObject::optimizeTopology(float maxAngle) {
  MeshCore::MeshTopoAlgorithm topology(kernel);
  // An angle of zero or below selects the variant that takes no angle limit.
  if (maxAngle > 0.0f)
    topology.OptimizeTopology(maxAngle);
  else
    topology.OptimizeTopology();
  // The facets may have been reconnected under their old numbers, so a stored index need not cover
  // the same piece of surface any more.
  segments.clear();
}

void MeshObject::optimizeEdges() { MeshCore::MeshTopoAlgorithm(kernel).AdjustEdgesToCurvatureDirection(); }

void MeshObject::refine() {
  MeshCore::MeshTopoAlgorithm topology(kernel);
  // Fixed before the loop, so that facets added by the insertions are not refined in turn.
  const unsigned long count = countFacets();
  for (unsigned long i = 0; i < count; ++i) {
    // Read anew in each round, because an earlier insertion with its edge swaps may have reshaped
    // this facet.
    const MeshCore::MeshGeomFacet f = kernel.GetFacet(i);
    if (f.IsDeformed()) continue;
    const Vector3f centre((f.points[0].x + f.points[1].x + f.points[2].x) * 0.33333334f,
                          (f.points[0].y + f.points[1].y + f.points[2].y) * 0.33333334f,
                          (f.points[0].z + f.points[1].z + f.points[2].z) * 0.33333334f);
    topology.InsertVertexAndSwapEdge(i, centre, 0.1f);
  }
  segments.clear();
}

// Splits edges in two phases: pairs of neighbouring facets are collected first, then each shared
// edge is split in its middle. Splitting during the walk would change the facet array being
// walked. The Visited flag keeps a facet from entering more than one pair.
void MeshObject::splitEdges() {
  // Flags left from earlier work would make the walk skip facets.
  MeshCore::MeshAlgorithm(kernel).ResetFacetFlag(MeshCore::MeshFacet::Visited);
  std::vector<std::pair<unsigned long, unsigned long>> pairs;
  const MeshCore::MeshFacetArray& facets = kernel.GetFacetArray();
  for (unsigned long f = 0; f < facets.size(); ++f) {
    // Only the edge from the third corner back to the first is considered. If facet 0 has facet 3
    // there, the pair (0, 3) is noted and facet 3 is passed over later.
    const unsigned long n = facets[f].neighbourIndices[2];
    if (n == MeshCore::InvalidIndex) continue;
    if (facets[f].IsFlag(MeshCore::MeshFacet::Visited) || facets[n].IsFlag(MeshCore::MeshFacet::Visited)) continue;
    facets[f].SetFlag(MeshCore::MeshFacet::Visited);
    facets[n].SetFlag(MeshCore::MeshFacet::Visited);
    pairs.emplace_back(f, n);
  }
  MeshCore::MeshTopoAlgorithm topology(kernel);
  for (const auto& [f, n] : pairs) {
    const MeshCore::MeshGeomFacet g = kernel.GetFacet(f);
    // The split point is the middle of corners 0 and 2, the ends of the edge chosen through
    // neighbour 2. Corners (0, 0, 0) and (2, 0, 0) give (1, 0, 0).
    topology.SplitEdge(f, n, (g.points[0] + g.points[2]) * 0.5f);
  }
  segments.clear();
}

// ---------------------------------------------------------------------------------------------
// Offsets and normals

void MeshObject::offset(float distance) {
  // All normals are computed before the first point moves; otherwise later points would follow a
  // surface already deformed. A negative distance moves against the normals.
  const std::vector<Vector3f> normals = kernel.CalcVertexNormals();
  for (unsigned long i = 0; i < countPoints(); ++i) {
    Vector3f n = normals[i];
    n.Normalize();
    kernel.MovePoint(i, n * distance);
  }
  kernel.RecalcBoundBox();
}

void MeshObject::offsetSpecial(float distance, float zUpper, float zLower) {
  const std::vector<Vector3f> normals = kernel.CalcVertexNormals();
  for (unsigned long i = 0; i < countPoints(); ++i) {
    const MeshCore::MeshPoint& p = kernel.GetPoint(i);
    Vector3f direction;
    // Points strictly between the two heights move straight away from the z axis, all others along
    // their normal. With heights 0 and 10 and distance 5, the point (3, 4, 5) has direction (0.6,
    // 0.8, 0) and goes to (6, 8, 5). A point at z = 10 exactly follows its normal.
    if (zLower < p.z && p.z < zUpper)
      direction = Vector3f(p.x, p.y, 0.0f);
    else
      direction = normals[i];
    direction.Normalize();
    kernel.MovePoint(i, direction * distance);
  }
  // The grids of later searches are laid over the kernel's box: it takes the moved points.
  kernel.RecalcBoundBox();
}

// Offsets the points along their normals and then removes the facets that the move has turned
// over. It does so by comparing each facet's normal before and after. The moves and the turned
// facets are also drawn into a debug scene.
void MeshObject::offsetSpecial2(float distance) {
  Viraz::Creator3D debug;
  const std::vector<Vector3f> normals = kernel.CalcVertexNormals();
  std::vector<Vector3f> facetNormals;
  facetNormals.reserve(countFacets());
  // Stored before the points move, as the reference for the comparison below.
  for (unsigned long i = 0; i < countFacets(); ++i) facetNormals.push_back(kernel.GetFacet(i).GetNormal());
  for (unsigned long i = 0; i < countPoints(); ++i) {
    Vector3f n = normals[i];
    n.Normalize();
    const Vector3f p = kernel.GetPoint(i);
    debug.add_a_line(p, p + n * distance, 2, 1.0f, 1.0f, 1.0f, 0xffff);
    kernel.MovePoint(i, n * distance);
  }
  kernel.RecalcBoundBox();
  // Collected first and collapsed afterwards, so that every facet is measured on the offset mesh
  // before any collapse changes it.
  std::set<unsigned long> turned;
  for (unsigned long i = 0; i < countFacets(); ++i) {
    const MeshCore::MeshFacet& f = kernel.GetFacetArray()[i];
    if (!f.IsValid()) continue;
    const MeshCore::MeshGeomFacet g = kernel.GetFacet(i);
    const Vector3f n = g.GetNormal();
    // A facet turned over by half a turn has the cosine -1, which rounding may take a little
    // below: its arc cosine would be no number, and the facet turned the most would stay.
    const float cosine = (n * facetNormals[i]) / (n.Length() * facetNormals[i].Length());
    const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    // The limit in radians lies just above a right angle, about 1.571. A cosine of 0 therefore
    // stays, while a cosine of -0.5 gives about 2.09 and marks the facet.
    if (angle > 1.6f) {
      turned.insert(i);
      debug.add_a_point(g.GetGravityPoint(), 4, 1.0f, 0.0f, 0.0f);
    }
  }
  MeshCore::MeshTopoAlgorithm topology(kernel);
  for (unsigned long f : turned) topology.CollapseFacet(f);
  // Every facet the collapses removed leaves the segments before the compaction.
  segmentsAfterCollapse();
  // Must come after the segment update, which finds the removed facets by the flags still in the
  // array.
  topology.Cleanup();
  debug.save_to_log_data();
}

Vector3d MeshObject::getPointNormal(unsigned long index) const {
  // Normals of the whole mesh are computed for this one point, so calling this in a loop over many
  // points is expensive. The index is not checked.
  const Vector3f n = kernel.CalcVertexNormals()[index];
  const Vector3d mapped = mapThrough(placement, Vector3d(n.x, n.y, n.z));
  // A normal is a direction, so the translation that the mapping added is taken off again. With a
  // shift of (5, 0, 0), the normal (0, 0, 1) maps to (5, 0, 1) and comes back as (0, 0, 1).
  Vector3d direction = mapped - Vector3d(placement[0][3], placement[1][3], placement[2][3]);
  direction.Normalize();
  return direction;
}

}  // namespace kvMsh
