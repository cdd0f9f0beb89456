#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "BoundBox3.h"
#include "Vector3.h"

namespace MeshCore {

class MeshKernel;

/// A regular lattice of axis-aligned cells over the bounding box of a mesh, each cell holding
/// the ascending set of the elements that lie in it. The grid refers to its kernel, which must
/// outlive it and keep its bounding box current.
class MeshGrid {
 public:
  using Vector3f = Viraz::Vector3<float>;
  using BoundBox3f = Viraz::BoundBox3<float>;

  /// Detached, 256 cells per axis, nothing filled.
  MeshGrid();
  /// Attached to the kernel, nothing sized or filled.
  explicit MeshGrid(const MeshKernel& kernel);
  virtual ~MeshGrid();

  virtual void Attach(const MeshKernel& kernel);
  virtual void Rebuild(unsigned long elementsPerCell, unsigned long maxCells);
  virtual void Rebuild(int cellsPerAxis);
  virtual void Rebuild(unsigned long x, unsigned long y, unsigned long z);
  /// The elements of every cell between the cells of the box's corners (clamped to the grid).
  virtual unsigned long Inside(const BoundBox3f& box, std::vector<unsigned long>& result, bool deleteDoubles) const;
  virtual unsigned long Inside(const BoundBox3f& box, std::set<unsigned long>& result) const;
  /// As above, from the cells that can hold a point within maxDistance of the point.
  virtual unsigned long Inside(const BoundBox3f& box, std::vector<unsigned long>& result, const Vector3f& point,
                               float maxDistance, bool deleteDoubles) const;
  virtual void GetGridLengths(float& x, float& y, float& z) const;
  virtual void GetCtGrids(unsigned long& x, unsigned long& y, unsigned long& z) const;
  /// Attaches to another kernel, or rebuilds when the element count changed.
  virtual void Validate(const MeshKernel& kernel);
  /// Rebuilds when the attached kernel's element count changed.
  virtual void Validate();
  virtual bool Verify() const = 0;
  /// The cell of the point, clamped to the grid.
  virtual void Position(const Vector3f& p, unsigned long& x, unsigned long& y, unsigned long& z) const;
  virtual void InitGrid();
  virtual void Clear();
  virtual void CalculateGridLength(unsigned long elementsPerCell, unsigned long maxCells);
  virtual void CalculateGridLength(int cellsPerAxis);
  virtual void RebuildGrid() = 0;
  /// The number of elements of the attached kernel.
  virtual unsigned long HasElements() const = 0;

  /// The cell of the point without clamping; whether it exists.
  bool CheckPosition(const Vector3f& p, unsigned long& x, unsigned long& y, unsigned long& z) const;
  unsigned long GetIndexToPosition(unsigned long x, unsigned long y, unsigned long z) const;
  bool GetPositionToIndex(unsigned long index, unsigned long& x, unsigned long& y, unsigned long& z) const;
  unsigned long GetElements(unsigned long x, unsigned long y, unsigned long z, std::set<unsigned long>& result) const;
  /// The elements of the cell that holds the point (result replaced), or 0 outside the grid.
  unsigned long GetElements(const Vector3f& p, std::vector<unsigned long>& result) const;
  /// Inserts the elements of every cell whose largest index distance from (x, y, z) is
  /// exactly distance (clamped to the grid).
  void GetHull(unsigned long x, unsigned long y, unsigned long z, unsigned long distance,
               std::set<unsigned long>& result) const;
  /// The elements of the nearest non-empty cells around the point (result replaced).
  void SearchNearestFromPoint(const Vector3f& point, std::set<unsigned long>& result) const;
  /// The box of a cell and the box of the whole grid.
  BoundBox3f GetBoundBox(unsigned long x, unsigned long y, unsigned long z) const;
  BoundBox3f GetBoundBox() const;
  const MeshKernel* GetKernel() const { return kernel; }

  /// Grids never hold more cells than this, whatever the caller asks for.
  static constexpr unsigned long MaxCells = 1ul << 21;

 protected:
  const std::set<unsigned long>& cell(unsigned long x, unsigned long y, unsigned long z) const {
    return cells[(x * countY + y) * countZ + z];
  }
  std::set<unsigned long>& cell(unsigned long x, unsigned long y, unsigned long z) {
    return cells[(x * countY + y) * countZ + z];
  }
  bool insideGridBox(const Vector3f& p) const;
  /// The face (0 min x, 1 max x, 2 min y, 3 max y, 4 min z, 5 max z) of the box that the point
  /// lies on, or -1.
  int faceOf(const BoundBox3f& box, const Vector3f& p) const;
  /// Visits the layers of cells from the side of the grid that faces an outside point, until
  /// visit() answers false; the argument is the distance from the point to the layer.
  template <class Visit>
  void scanLayersFrom(const Vector3f& point, Visit&& visit) const;
  /// Calls visit(i, j, k) for every cell of the shell at the distance around (x, y, z): the
  /// layers at the low and high z, then at the low and high x, then at the low and high y, each
  /// bound clamped to the grid (so clamped faces repeat border cells).
  template <class Visit>
  void forEachHullCell(unsigned long x, unsigned long y, unsigned long z, unsigned long distance,
                       Visit&& visit) const {
    const long long d = static_cast<long long>(std::min(distance, 1ul << 40));
    auto low = [d](unsigned long c) { return std::max(0ll, static_cast<long long>(c) - d); };
    auto high = [d](unsigned long c, unsigned long count) {
      return std::min(static_cast<long long>(count) - 1, static_cast<long long>(c) + d);
    };
    const long long x1 = low(x), x2 = high(x, countX), y1 = low(y), y2 = high(y, countY);
    const long long z1 = low(z), z2 = high(z, countZ);
    if (x1 <= x2 && y1 <= y2)
      for (long long k : {z1, z2})
        for (long long i = x1; i <= x2; ++i)
          for (long long j = y1; j <= y2; ++j) visit(i, j, k);
    if (y1 <= y2 && z1 + 1 < z2)
      for (long long i : {x1, x2})
        for (long long j = y1; j <= y2; ++j)
          for (long long k = z1 + 1; k <= z2 - 1; ++k) visit(i, j, k);
    if (x1 + 1 < x2 && z1 + 1 < z2)
      for (long long j : {y1, y2})
        for (long long i = x1 + 1; i <= x2 - 1; ++i)
          for (long long k = z1 + 1; k <= z2 - 1; ++k) visit(i, j, k);
  }

  std::vector<std::set<unsigned long>> cells;
  const MeshKernel* kernel;
  unsigned long elementCount;
  unsigned long countX, countY, countZ;
  float lengthX, lengthY, lengthZ;
  float minX, minY, minZ;

  friend class MeshGridIterator;
};

/// A grid of facet indices; a facet is entered in every cell its triangle meets.
class MeshFacetGrid : public MeshGrid {
 public:
  explicit MeshFacetGrid(const MeshKernel& kernel);
  MeshFacetGrid(const MeshKernel& kernel, float cellLength);
  MeshFacetGrid(const MeshKernel& kernel, unsigned long x, unsigned long y, unsigned long z);
  MeshFacetGrid(const MeshKernel& kernel, int cellsPerAxis);
  ~MeshFacetGrid() override;

  bool Verify() const override;
  void RebuildGrid() override;
  unsigned long HasElements() const override;

  void SearchNearestFacetInGrid(unsigned long x, unsigned long y, unsigned long z, const Vector3f& point,
                                float& minDistance, unsigned long& facetIndex) const;
  void SearchNearestFacetInHull(unsigned long x, unsigned long y, unsigned long z, unsigned long distance,
                                const Vector3f& point, unsigned long& facetIndex, float& minDistance) const;
  /// The facet nearest to the point, or InvalidIndex.
  unsigned long SearchNearestFromPoint(const Vector3f& point) const;
  /// The nearest facet closer than maxDistance, or InvalidIndex.
  unsigned long SearchNearestFromPoint(const Vector3f& point, float maxDistance) const;
  using MeshGrid::SearchNearestFromPoint;
};

/// A grid of point indices.
class MeshPointGrid : public MeshGrid {
 public:
  MeshPointGrid();
  explicit MeshPointGrid(const MeshKernel& kernel);
  MeshPointGrid(const MeshKernel& kernel, unsigned long x, unsigned long y, unsigned long z);
  MeshPointGrid(const MeshKernel& kernel, float cellLength);
  MeshPointGrid(const MeshKernel& kernel, int cellsPerAxis);
  ~MeshPointGrid() override;

  void AddPoint(const Viraz::Vector3<float>& point, unsigned long index, float epsilon = 0.0f);
  bool Verify() const override;
  void RebuildGrid() override;
  unsigned long HasElements() const override;
  /// The cell indices of the point, not clamped and not tested.
  void Pos(const Vector3f& p, unsigned long& x, unsigned long& y, unsigned long& z) const;
  unsigned long FindElements(const Vector3f& p, std::set<unsigned long>& result) const;

 private:
  void fill();
};

/// Walks the cells of a grid, either all of them (x fastest) or those along a ray.
class MeshGridIterator {
 public:
  using Vector3f = Viraz::Vector3<float>;

  explicit MeshGridIterator(const MeshGrid& grid);

  void BeginWalk() { cellX = cellY = cellZ = 0; }
  bool WalkValid() const { return cellZ < grid.countZ && grid.countX > 0 && grid.countY > 0; }
  void NextCell() {
    if (++cellX >= grid.countX) {
      cellX = 0;
      if (++cellY >= grid.countY) {
        cellY = 0;
        ++cellZ;
      }
    }
  }
  void GetCellElements(std::vector<unsigned long>& elements) const {
    const std::set<unsigned long>& c = grid.cell(cellX, cellY, cellZ);
    elements.assign(c.begin(), c.end());
  }
  void GetCellBox(Viraz::BoundBox3<float>& box) const { box = grid.GetBoundBox(cellX, cellY, cellZ); }
  void GetGridPos(unsigned long& x, unsigned long& y, unsigned long& z) const {
    x = cellX;
    y = cellY;
    z = cellZ;
  }

  /// Starts a walk along the line through base in the direction; false when it misses the
  /// grid, else the elements of the first cell.
  bool InitOnRay(const Vector3f& base, const Vector3f& direction, std::vector<unsigned long>& elements);
  bool InitOnRay(const Vector3f& base, const Vector3f& direction, float maxDistance,
                 std::vector<unsigned long>& elements);
  /// The elements of the next cell the ray enters; false when it leaves the grid, comes back
  /// to a cell it passed or goes beyond the distance bound.
  bool NextOnRay(std::vector<unsigned long>& elements);

 private:
  struct GridElement {
    unsigned long x, y, z;
    bool operator<(const GridElement& o) const {
      if (x != o.x) return x < o.x;
      if (y != o.y) return y < o.y;
      return z < o.z;
    }
  };

  const MeshGrid& grid;
  unsigned long cellX = 0, cellY = 0, cellZ = 0;
  Vector3f rayBase;
  Vector3f rayDirection;
  bool rayValid = false;
  float maxDistance = 1e30f;
  std::set<GridElement> visitedCells;
};

}  // namespace MeshCore
