#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "MeshDefinitions.h"
#include "MeshGeomFacet.h"
#include "MeshPoint.h"

namespace Viraz {
class ProgressPassingLauncher;
}

namespace MeshCore {

class MeshKernel;

/// Builds an indexed mesh from loose triangles: corners that coincide within the point order's
/// tolerance become one point, triangles that collapse are dropped, neighbours are linked and
/// unused points removed. Use: construct, Initialize, AddFacet per triangle, Finish.
class MeshBuilder {
 public:
  explicit MeshBuilder(MeshKernel& kernel);
  ~MeshBuilder();
  MeshBuilder(const MeshBuilder&) = delete;
  MeshBuilder& operator=(const MeshBuilder&) = delete;

  /// Sets the process-wide per-coordinate tolerance until the builder is destroyed.
  void SetTolerance(float tolerance);
  /// Prepares a build of count facets; with deletion the kernel is emptied first, otherwise
  /// the triangles are appended to its content.
  void Initialize(unsigned long count, bool deletion = true);
  /// points[0..2] are the corners, points[3] the normal; the array is reordered in place when
  /// the corner order disagrees with the normal.
  void AddFacet(Viraz::Vector3<float>* points, unsigned char flags = 0, unsigned long property = 0);
  void AddFacet(const Viraz::Vector3<float>& p0, const Viraz::Vector3<float>& p1, const Viraz::Vector3<float>& p2,
                const Viraz::Vector3<float>& normal, unsigned char flags = 0, unsigned long property = 0);
  void AddFacet(const MeshGeomFacet& facet, bool takeFlag = false, bool takeProperty = false);
  /// Adds the facets as AddFacet(corners + 3 f, normals[f]) would one after the other, with the
  /// same points, facets and order, the work shared among threads: corners holds three a
  /// facet. On a build that already holds points, or when the corners come close to each other
  /// within the tolerance, the facets take the ordered set's way.
  void AddFacets(const std::vector<Viraz::Vector3<float>>& corners, const std::vector<Viraz::Vector3<float>>& normals);
  /// Reads the facets [from, to) into corners (nine floats a facet, three corners) and normals
  /// (three floats a facet); false when one of them cannot be read. Called on several threads
  /// at once for ranges that do not overlap, each thread's ranges in ascending order; a thread
  /// stops at the first range it cannot read, the others go on.
  using FacetReader = std::function<bool(std::size_t from, std::size_t to, float* corners, float* normals)>;
  /// AddFacets above for count facets that the reader decodes a block at a time on the build's
  /// threads, with no copy of all corners kept. False when the reader could not read a range:
  /// the build is then to be dropped.
  bool AddFacets(std::size_t count, const FacetReader& read);
  void Finish(bool freeMemory = false);
  void SetNeighbourhood();
  void RemoveUnreferencedPoints();

 private:
  using PointSet = std::set<MeshPoint>;

  // Corners by their exact coordinates (bit patterns) and the point each became: a corner seen
  // before takes that point without the tolerant search of the ordered set, which only new
  // coordinates go through. The keys lie in the order they came, so those of a surface's recent
  // corners stay in the cache; the open-addressing table (a power of two) holds a key's
  // position plus one, 0 in a free slot.
  struct ExactCorner {
    std::uint32_t x, y, z, index;
  };
  static std::size_t exactHash(const std::uint32_t* key);
  /// The point of a corner through the ordered set: an existing one within the tolerance, or a
  /// new one.
  unsigned long tolerantIndex(const Viraz::Vector3<float>& point);
  /// The table slot of the key (of that hash), or the free slot where it belongs; null
  /// without a table.
  std::uint32_t* exactSlot(const std::uint32_t* key, std::size_t hash);
  void exactGrow(std::size_t keys);
  std::vector<std::uint32_t> exactTable;
  std::vector<ExactCorner> exactKeys;
  // The corners met last, one per hash value of a small table that stays in the cache: a
  // surface mostly comes back to a corner within a row or two of triangles. Checked first.
  static constexpr std::size_t kRecent = 4096;
  std::vector<ExactCorner> recentCorners;

  MeshKernel& kernel;
  PointSet pointSet;
  std::unique_ptr<Viraz::ProgressPassingLauncher> progress;
  std::vector<std::pair<PointSet::iterator, bool>> pointRefs;
  unsigned long pointCount = 0;
  // After AddFacets: the points in their order, not yet in the set and the corner table, which
  // a later AddFacet fills first (takeBulkPoints).
  std::vector<MeshPoint> bulkPoints;
  void takeBulkPoints();
  /// SetNeighbourhood for facets whose points are all below points.
  void linkNeighbours(unsigned long points);
  // Set by a bulk build that every point of the build's facets is used in: Finish has no
  // unused points to remove then.
  bool everyPointUsed = false;
  // Progress goes in steps of many facets.
  static constexpr unsigned long kProgressStride = 256;
  void tick();
  unsigned long ticks = 0;
  float savedTolerance;
};

/// While it lives, building (and so every mesh reader) joins only corners of bit-equal
/// coordinates; it gives back the per-coordinate tolerance it found. For files that hold a
/// kernel's own points, where every shared corner is written as the same number: the usual
/// tolerance would join distinct points closer than it and drop the triangles between them.
class ExactCorners {
 public:
  // The smallest tolerance there is: coordinates that differ at all differ by at least it.
  ExactCorners() : _tolerance(MeshDefinitions::_fMinPointDistanceD1) {
    MeshDefinitions::_fMinPointDistanceD1 = std::numeric_limits<float>::denorm_min();
  }
  ~ExactCorners() { MeshDefinitions::_fMinPointDistanceD1 = _tolerance; }
  ExactCorners(const ExactCorners&) = delete;
  ExactCorners& operator=(const ExactCorners&) = delete;

 private:
  float _tolerance;
};

}  // namespace MeshCore
