/*
 * Sorts the facets or points of a mesh into a regular grid of cells, each a set of element
 * indices, so that box, nearest and ray queries look at few elements. A build takes elementCount
 * from the kernel, lets InitGrid fix cell counts, cell lengths and origin from the bounding box,
 * then enters the elements; the queries rely on that same geometry. The kernel is only referred
 * to, so the grid has to be validated or rebuilt after the mesh changes. Nearest searches spread
 * in hulls around a point inside the grid, or pass through layers from outside; the iterator
 * follows a ray from cell to cell.
 */
#include "MeshGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "MeshAlgorithm.h"
#include "MeshDefinitions.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;
using BoundBox3f = Viraz::BoundBox3<float>;

namespace {

// A count from an extent and a cell length: the truncated quotient, one cell where the quotient
// is not a finite number of at least 1.
unsigned long countFrom(double extent, double length) {
  // An extent of 10 with length 3 gives 3.33 and so 3 cells. A length of 0 gives infinity or NaN,
  // and both end as one cell. The cap is applied before the cast, since converting a double too
  // large for the integer type is undefined.
  const double q = extent / length;
  if (!std::isfinite(q) || q < 1.0) return 1;
  if (q > static_cast<double>(MeshGrid::MaxCells)) return MeshGrid::MaxCells;
  return static_cast<unsigned long>(q);
}

// The truncated cell index of a coordinate, InvalidIndex where it cannot be one.
unsigned long truncatedIndex(float coordinate, float origin, float length) {
  const double q = (static_cast<double>(coordinate) - origin) / length;
  // The negated comparisons also catch NaN. The upper limit keeps the cast below defined. A
  // quotient of -0.4 truncates to cell 0, while -1 or less is refused.
  if (!(q > -1.0) || !(q < 9.0e18)) return InvalidIndex;
  return q < 0.0 ? 0 : static_cast<unsigned long>(q);
}

}  // namespace

// With 256 already in each count, InitGrid does not derive counts from the mesh once a kernel is
// attached; it only shrinks them where they exceed MaxCells.
MeshGrid::MeshGrid()
    : kernel(nullptr), elementCount(0), countX(256), countY(256), countZ(256), lengthX(0), lengthY(0), lengthZ(0),
      minX(0), minY(0), minZ(0) {}

// Only stores the kernel. The zero counts tell InitGrid to work out a resolution itself, unless a
// derived constructor sets counts first. The derived constructors also do the filling, because
// only they know which elements go in.
MeshGrid::MeshGrid(const MeshKernel& k)
    : kernel(&k), elementCount(0), countX(0), countY(0), countZ(0), lengthX(0), lengthY(0), lengthZ(0), minX(0),
      minY(0), minZ(0) {}

MeshGrid::~MeshGrid() = default;

// Nonzero counts from an earlier build are kept; the cell lengths and the origin are taken anew
// from the box of the new kernel.
void MeshGrid::Attach(const MeshKernel& k) {
  kernel = &k;
  RebuildGrid();
}

// The pointer comparison comes first, so HasElements, which reads through the kernel, is not
// reached while the kernel is null. Staleness is judged by the element count alone: a mesh whose
// points moved without a change in number needs an explicit Rebuild.
void MeshGrid::Validate(const MeshKernel& k) {
  if (&k != kernel)
    Attach(k);
  else if (elementCount != HasElements())
    RebuildGrid();
}

void MeshGrid::Validate() {
  if (kernel && elementCount != HasElements()) RebuildGrid();
}

void MeshGrid::Rebuild(unsigned long elementsPerCell, unsigned long maxCells) {
  // CalculateGridLength divides by elementCount, so the count must be fresh before it runs.
  elementCount = HasElements();
  CalculateGridLength(elementsPerCell, maxCells);
  RebuildGrid();
}

void MeshGrid::Rebuild(int cellsPerAxis) {
  elementCount = HasElements();
  CalculateGridLength(cellsPerAxis);
  RebuildGrid();
}

// A 0 on one axis makes InitGrid discard all three counts and derive them from the mesh.
void MeshGrid::Rebuild(unsigned long x, unsigned long y, unsigned long z) {
  countX = x;
  countY = y;
  countZ = z;
  elementCount = HasElements();
  RebuildGrid();
}

// Chooses cubic cells that hold about elementsPerCell elements on average, with about maxCells
// cells as the ceiling. A cube of side 10 with 256000 elements and 256 per cell gives a volume of
// 256 * 1000 / 256000 = 1 per cell, so edge 1 and 10 cells per axis.
void MeshGrid::CalculateGridLength(unsigned long elementsPerCell, unsigned long maxCells) {
  const BoundBox3f& box = kernel->GetBoundBox();
  const float ex = box.LengthX(), ey = box.LengthY(), ez = box.LengthZ();
  // A flat axis would make the volume 0 and the whole mesh one cell: it counts with a
  // thousandth of the diagonal, which changes nothing for the others.
  const float floor = 0.001f * std::sqrt(ex * ex + ey * ey + ez * ez);
  const float V = std::max(ex, floor) * std::max(ey, floor) * std::max(ez, floor);
  const unsigned long N = elementCount;
  const unsigned long P = elementsPerCell * maxCells;
  // Up to P elements the volume is shared among the real elements. Beyond that it is shared among
  // P, which makes the cell volume V / maxCells and lets the cells fill up instead of multiplying.
  // With no elements the quotient is not finite, and countFrom answers with one cell.
  const float v = P >= N ? V / static_cast<float>(N) : V / static_cast<float>(P);
  const float L = static_cast<float>(
      std::pow(static_cast<double>(static_cast<float>(elementsPerCell) * v), 0.3333333432674408));
  countX = countFrom(ex, L);
  countY = countFrom(ey, L);
  countZ = countFrom(ez, L);
}

// Here n limits the resolution: at most about n cells per axis that is not flat, fewer when the
// mesh has few elements. Zero or a negative n falls back to the automatic choice.
void MeshGrid::CalculateGridLength(int n) {
  if (n <= 0) {
    CalculateGridLength(256, 100000);
    return;
  }
  const BoundBox3f& box = kernel->GetBoundBox();
  const float ex = box.LengthX(), ey = box.LengthY(), ez = box.LengthZ();
  const float D = 0.05f * std::sqrt(ex * ex + ey * ey + ez * ez);
  // An axis counts as flat when its extent is at most 5 percent of the diagonal. Written as a
  // negated comparison, this also makes every axis of a single-point mesh flat, where all extents
  // and the diagonal are 0.
  const bool flat[3] = {!(ex > D), !(ey > D), !(ez > D)};
  const int flats = flat[0] + flat[1] + flat[2];
  long long m = 1;
  for (int i = 0; i < 3 - flats; ++i) m *= n;
  const float N = static_cast<float>(elementCount);
  const float mf = static_cast<float>(m);
  if (flats == 0) {
    const float V = ex * ey * ez;
    // The cell volume starts at V / (4 * N), four cells per element, and grows to V / m if that
    // would give more than m cells. For a cube of side 10, n = 10 and 16 elements: c = 15.625,
    // edge 2.5, 4 cells per axis. With 100000 elements c would be 0.0025, so it is raised to 1,
    // giving 10 per axis.
    float c = (V * 10.0f) / (N * 40.0f);
    if (V > c * mf) c = V / mf;
    const float L = static_cast<float>(std::pow(static_cast<double>(c), 0.3333333432674408));
    countX = countFrom(ex, L);
    countY = countFrom(ey, L);
    countZ = countFrom(ez, L);
  } else if (flats == 1) {
    const float e[3] = {ex, ey, ez};
    float A = 1.0f;
    for (int i = 0; i < 3; ++i)
      if (!flat[i]) A *= e[i];
    // The same scheme in two dimensions: one cell per element over the area of the two wide axes,
    // at most about n * n cells, and a single layer across the flat axis.
    float c = (A * 10.0f) / (N * 10.0f);
    if (A > c * mf) c = A / mf;
    const float L = std::sqrt(c);
    unsigned long* counts[3] = {&countX, &countY, &countZ};
    for (int i = 0; i < 3; ++i) *counts[i] = flat[i] ? 1 : countFrom(e[i], L);
  } else if (flats == 2) {
    // Only one axis has any length worth dividing, so it gets n cells without regard to the
    // element count.
    countX = flat[0] ? 1 : static_cast<unsigned long>(n);
    countY = flat[1] ? 1 : static_cast<unsigned long>(n);
    countZ = flat[2] ? 1 : static_cast<unsigned long>(n);
  } else {
    countX = countY = countZ = 1;
  }
}

// Fixes the geometry and leaves every cell empty; the caller has to enter the elements afterwards.
// elementCount must be set before the call, because zero counts lead to CalculateGridLength, which
// divides by it.
void MeshGrid::InitGrid() {
  if (countX == 0 || countY == 0 || countZ == 0) CalculateGridLength(256, 100000);
  // Never more than MaxCells cells, whatever was asked for: shrink all axes alike.
  while (static_cast<double>(countX) * countY * countZ > static_cast<double>(MaxCells)) {
    // The product is formed in double because the integer product could overflow. One pass may not
    // be enough: an axis held at 1 does not take its share of the shrinking, so the loop goes on
    // with the others until the total fits.
    const double factor = std::cbrt(static_cast<double>(MaxCells) / (static_cast<double>(countX) * countY * countZ));
    countX = std::max(1ul, static_cast<unsigned long>(countX * factor));
    countY = std::max(1ul, static_cast<unsigned long>(countY * factor));
    countZ = std::max(1ul, static_cast<unsigned long>(countZ * factor));
  }
  const BoundBox3f box = kernel ? kernel->GetBoundBox() : BoundBox3f();
  if (!box.IsValid()) {
    // No points: one empty cell at the origin.
    countX = countY = countZ = 1;
    lengthX = lengthY = lengthZ = 1.0f;
    minX = minY = minZ = 0.0f;
  } else {
    // The grid reaches a little beyond the mesh on every side; the margin follows the size of
    // the mesh (and the resolution of its coordinates), not a fixed unit.
    const float largest = std::max({std::fabs(box.MinX), std::fabs(box.MinY), std::fabs(box.MinZ),
                                    std::fabs(box.MaxX), std::fabs(box.MaxY), std::fabs(box.MaxZ)});
    // The margin keeps points on the maximum faces inside the last cell and gives a flat axis a
    // cell length above 0, so later divisions by the length work. For a cube from 0 to 100 the
    // diagonal is 173.2 and the pad 0.866; 10 cells then have length 10.173 and the grid starts at
    // -0.866.
    const float pad = std::max({0.005f * box.CalcDiagonalLength(), 1e-5f * largest, 1e-30f});
    lengthX = (box.LengthX() + 2.0f * pad) / static_cast<float>(countX);
    lengthY = (box.LengthY() + 2.0f * pad) / static_cast<float>(countY);
    lengthZ = (box.LengthZ() + 2.0f * pad) / static_cast<float>(countZ);
    minX = box.MinX - pad;
    minY = box.MinY - pad;
    minZ = box.MinZ - pad;
  }
  // Clearing before resizing matters: resize alone would keep the old sets in the cells that
  // remain.
  cells.clear();
  cells.resize(countX * countY * countZ);
}

void MeshGrid::Clear() {
  // Swapping with an empty vector gives the memory back, which clear() need not do. With the
  // kernel null, Validate without an argument does nothing until a kernel is attached again.
  std::vector<std::set<unsigned long>>().swap(cells);
  kernel = nullptr;
}

// Collects whole cells, so the result holds candidates that may lie outside the box itself.
// Position clamps, so a box beyond the grid still yields the border cells nearest to it. An
// element that sits in several cells appears several times unless deleteDoubles is set, which also
// sorts the result.
unsigned long MeshGrid::Inside(const BoundBox3f& box, std::vector<unsigned long>& result, bool deleteDoubles) const {
  result.clear();
  unsigned long x1, y1, z1, x2, y2, z2;
  Position(box.GetMinimum(), x1, y1, z1);
  Position(box.GetMaximum(), x2, y2, z2);
  for (unsigned long x = x1; x <= x2; ++x)
    for (unsigned long y = y1; y <= y2; ++y)
      for (unsigned long z = z1; z <= z2; ++z) {
        const std::set<unsigned long>& c = cell(x, y, z);
        result.insert(result.end(), c.begin(), c.end());
      }
  if (deleteDoubles) {
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
  }
  return result.size();
}

// The set removes duplicates by itself; otherwise this gathers the same candidates as the vector
// form.
unsigned long MeshGrid::Inside(const BoundBox3f& box, std::set<unsigned long>& result) const {
  result.clear();
  unsigned long x1, y1, z1, x2, y2, z2;
  Position(box.GetMinimum(), x1, y1, z1);
  Position(box.GetMaximum(), x2, y2, z2);
  for (unsigned long x = x1; x <= x2; ++x)
    for (unsigned long y = y1; y <= y2; ++y)
      for (unsigned long z = z1; z <= z2; ++z) {
        const std::set<unsigned long>& c = cell(x, y, z);
        result.insert(c.begin(), c.end());
      }
  return result.size();
}

unsigned long MeshGrid::Inside(const BoundBox3f& box, std::vector<unsigned long>& result, const Vector3f& point,
                               float maxDistance, bool deleteDoubles) const {
  result.clear();
  // A cell can hold a point within maxDistance only when its centre lies within maxDistance
  // plus half its diagonal.
  const float diagonal = std::sqrt(lengthX * lengthX + lengthY * lengthY + lengthZ * lengthZ);
  // A factor of 0.5 would be the exact half diagonal; 0.51 leaves room for rounding. With unit
  // cells (diagonal 1.732) and maxDistance 2 the reach is 2.883, and cell centres farther from the
  // point than that are skipped without reading their sets.
  const float reach = maxDistance + 0.51f * diagonal;
  const float threshold = reach * reach;
  unsigned long x1, y1, z1, x2, y2, z2;
  Position(box.GetMinimum(), x1, y1, z1);
  Position(box.GetMaximum(), x2, y2, z2);
  for (unsigned long x = x1; x <= x2; ++x)
    for (unsigned long y = y1; y <= y2; ++y)
      for (unsigned long z = z1; z <= z2; ++z) {
        const Vector3f centre(minX + (static_cast<float>(x) + 0.5f) * lengthX,
                              minY + (static_cast<float>(y) + 0.5f) * lengthY,
                              minZ + (static_cast<float>(z) + 0.5f) * lengthZ);
        if ((centre - point).Sqr() < threshold) {
          const std::set<unsigned long>& c = cell(x, y, z);
          result.insert(result.end(), c.begin(), c.end());
        }
      }
  if (deleteDoubles) {
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
  }
  return result.size();
}

void MeshGrid::GetGridLengths(float& x, float& y, float& z) const {
  x = lengthX;
  y = lengthY;
  z = lengthZ;
}

void MeshGrid::GetCtGrids(unsigned long& x, unsigned long& y, unsigned long& z) const {
  x = countX;
  y = countY;
  z = countZ;
}

// Clamps to the nearest cell on each axis, so every point gets a usable index, provided the counts
// are at least 1 as InitGrid leaves them. The negated test sends a NaN coordinate to cell 0.
// CheckPosition is the variant that can refuse.
void MeshGrid::Position(const Vector3f& p, unsigned long& x, unsigned long& y, unsigned long& z) const {
  auto clamp = [](float c, float origin, float length, unsigned long count) -> unsigned long {
    if (!(c > origin)) return 0;
    const double q = (static_cast<double>(c) - origin) / length;
    if (!(q < static_cast<double>(count))) return count - 1;
    return std::min(static_cast<unsigned long>(q), count - 1);
  };
  x = clamp(p.x, minX, lengthX, countX);
  y = clamp(p.y, minY, lengthY, countY);
  z = clamp(p.z, minZ, lengthZ, countZ);
}

// Reports failure instead of clamping: an index past the last cell, or InvalidIndex from a
// coordinate that has none, fails the comparison with the count. The outputs are written in either
// case and are usable only when the result is true.
bool MeshGrid::CheckPosition(const Vector3f& p, unsigned long& x, unsigned long& y, unsigned long& z) const {
  x = truncatedIndex(p.x, minX, lengthX);
  y = truncatedIndex(p.y, minY, lengthY);
  z = truncatedIndex(p.z, minZ, lengthZ);
  return x < countX && y < countY && z < countZ;
}

unsigned long MeshGrid::GetIndexToPosition(unsigned long x, unsigned long y, unsigned long z) const {
  if (x >= countX || y >= countY || z >= countZ) return InvalidIndex;
  // x runs fastest, then y, then z. With counts 4, 3, 2 the cell (1, 2, 1) becomes (1 * 3 + 2) * 4
  // + 1 = 21. GetPositionToIndex reverses it: 21 % 4 = 1, (21 / 4) % 3 = 2, 21 / 12 = 1.
  return (z * countY + y) * countX + x;
}

bool MeshGrid::GetPositionToIndex(unsigned long index, unsigned long& x, unsigned long& y, unsigned long& z) const {
  if (countX == 0 || countY == 0) {
    x = y = z = InvalidIndex;
    return false;
  }
  x = index % countX;
  y = (index / countX) % countY;
  z = index / (countX * countY);
  // x and y are remainders and thus in range; an index that is too large shows up in z.
  if (x < countX && y < countY && z < countZ) return true;
  x = y = z = InvalidIndex;
  return false;
}

// Adds to result without clearing it, so callers can gather several cells. The return value is the
// size of this cell, not of the accumulated set.
unsigned long MeshGrid::GetElements(unsigned long x, unsigned long y, unsigned long z,
                                    std::set<unsigned long>& result) const {
  const std::set<unsigned long>& c = cell(x, y, z);
  result.insert(c.begin(), c.end());
  return c.size();
}

// Replaces the content of result when the point has a cell; otherwise returns 0 and leaves result
// as it was.
unsigned long MeshGrid::GetElements(const Vector3f& p, std::vector<unsigned long>& result) const {
  unsigned long x, y, z;
  if (!CheckPosition(p, x, y, z)) return 0;
  const std::set<unsigned long>& c = cell(x, y, z);
  result.assign(c.begin(), c.end());
  return result.size();
}

// Adds the hull's elements to whatever result already holds; SearchNearestFromPoint depends on
// this to gather hull after hull.
void MeshGrid::GetHull(unsigned long x, unsigned long y, unsigned long z, unsigned long distance,
                       std::set<unsigned long>& result) const {
  forEachHullCell(x, y, z, distance, [&](unsigned long i, unsigned long j, unsigned long k) {
    const std::set<unsigned long>& c = cell(i, j, k);
    result.insert(c.begin(), c.end());
  });
}

BoundBox3f MeshGrid::GetBoundBox(unsigned long x, unsigned long y, unsigned long z) const {
  const float x0 = minX + static_cast<float>(x) * lengthX;
  const float y0 = minY + static_cast<float>(y) * lengthY;
  const float z0 = minZ + static_cast<float>(z) * lengthZ;
  return BoundBox3f(x0, y0, z0, x0 + lengthX, y0 + lengthY, z0 + lengthZ);
}

BoundBox3f MeshGrid::GetBoundBox() const {
  return BoundBox3f(minX, minY, minZ, minX + static_cast<float>(countX) * lengthX,
                    minY + static_cast<float>(countY) * lengthY, minZ + static_cast<float>(countZ) * lengthZ);
}

bool MeshGrid::insideGridBox(const Vector3f& p) const { return GetBoundBox().IsInBox(p); }

// Returns the face of the box on which p lies: 0 and 1 for minimum and maximum x, 2 and 3 for y, 4
// and 5 for z, or -1 when none is within the tolerance. Callers can therefore read the axis as
// face / 2 and the side as face % 2. On an edge the closest face wins, and the lower number on a
// tie.
int MeshGrid::faceOf(const BoundBox3f& box, const Vector3f& p) const {
  // The tolerance follows the size of the cells and the resolution of the coordinates.
  const float largest = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  const float tolerance = std::max(1e-4f * std::max({lengthX, lengthY, lengthZ}), 1e-5f * largest);
  const float d[6] = {std::fabs(p.x - box.MinX), std::fabs(p.x - box.MaxX), std::fabs(p.y - box.MinY),
                      std::fabs(p.y - box.MaxY), std::fabs(p.z - box.MinZ), std::fabs(p.z - box.MaxZ)};
  int face = -1;
  float best = tolerance;
  for (int i = 0; i < 6; ++i)
    if (d[i] < best) {
      best = d[i];
      face = i;
    }
  return face;
}

// For a point outside the grid, visits the cell layers one after another, nearest first, until
// visit returns false. The axis comes from the line through the point and the grid centre: the
// face where it leaves the box lies opposite the side facing the point.
template <class Visit>
void MeshGrid::scanLayersFrom(const Vector3f& point, Visit&& visit) const {
  const BoundBox3f box = GetBoundBox();
  const Vector3f centre(minX + static_cast<float>(countX) * lengthX * 0.5f,
                        minY + static_cast<float>(countY) * lengthY * 0.5f,
                        minZ + static_cast<float>(countZ) * lengthZ * 0.5f);
  const Vector3f r = centre - point;
  Vector3f p1, p2;
  if (!box.IntersectWithLine(point, r, p1, p2)) return;
  // The dot product with r picks the crossing farther along the way from the point, so the order
  // in which the two crossings are delivered does not matter.
  const Vector3f exit = (p2 - p1) * r > 0.0f ? p2 : p1;
  const int face = faceOf(box, exit);
  if (face < 0) return;
  const int axis = face / 2;
  const bool upward = face % 2 == 1;  // leaving through the maximum: the point lies below
  const unsigned long counts[3] = {countX, countY, countZ};
  const float origins[3] = {minX, minY, minZ};
  const float lengths[3] = {lengthX, lengthY, lengthZ};
  const unsigned long n = counts[axis];
  for (unsigned long step = 0; step < n; ++step) {
    const unsigned long layer = upward ? step : n - 1 - step;
    // The gap along the axis between the point and the near side of the layer, hence a lower bound
    // for the distance to anything within it. With origin 0, cell length 10 and the point at -5,
    // layer 2 gets 20 + 5 = 25. The first layer is reported with -1, which tells the visitor that
    // there is no bound to stop on.
    const float distance = upward ? (origins[axis] + static_cast<float>(layer) * lengths[axis]) - point[axis]
                                  : point[axis] - (origins[axis] + static_cast<float>(layer + 1) * lengths[axis]);
    if (!visit(axis, layer, step == 0 ? -1.0f : distance)) return;
  }
}

// Gathers candidates near the point, not a single nearest element. Inside the grid it widens the
// hull until something turns up; outside it stops after the first layer that holds anything.
void MeshGrid::SearchNearestFromPoint(const Vector3f& point, std::set<unsigned long>& result) const {
  result.clear();
  if (insideGridBox(point)) {
    unsigned long x, y, z;
    Position(point, x, y, z);
    const unsigned long largest = std::max({countX, countY, countZ});
    unsigned long k = 0;
    while (result.empty() && k <= largest) GetHull(x, y, z, k++, result);
    // k was already advanced past the hull that had the hit, so this adds the next one: after a
    // hit in hull 2, hull 3 is read too. An element there can be nearer than one in the far corner
    // of the hull before it.
    GetHull(x, y, z, k, result);
    return;
  }
  scanLayersFrom(point, [&](int axis, unsigned long layer, float) {
    const unsigned long counts[3] = {countX, countY, countZ};
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (unsigned long i = 0; i < counts[std::min(a, b)]; ++i)
      for (unsigned long j = 0; j < counts[std::max(a, b)]; ++j) {
        unsigned long c[3];
        c[axis] = layer;
        c[std::min(a, b)] = i;
        c[std::max(a, b)] = j;
        GetElements(c[0], c[1], c[2], result);
      }
    return result.empty();
  });
}

// ---------------------------------------------------------------------------------------------
// Facet grid

MeshFacetGrid::MeshFacetGrid(const MeshKernel& k) : MeshGrid(k) {
  elementCount = k.CountFacets();
  RebuildGrid();
}

// The requested cell length only determines the counts. InitGrid stretches the cells to cover the
// padded box, so the final lengths differ from it and may differ between axes.
MeshFacetGrid::MeshFacetGrid(const MeshKernel& k, float length) : MeshGrid(k) {
  const BoundBox3f& box = k.GetBoundBox();
  countX = countFrom(box.LengthX(), length);
  countY = countFrom(box.LengthY(), length);
  countZ = countFrom(box.LengthZ(), length);
  elementCount = k.CountFacets();
  RebuildGrid();
}

MeshFacetGrid::MeshFacetGrid(const MeshKernel& k, unsigned long x, unsigned long y, unsigned long z) : MeshGrid(k) {
  countX = x;
  countY = y;
  countZ = z;
  elementCount = k.CountFacets();
  RebuildGrid();
}

MeshFacetGrid::MeshFacetGrid(const MeshKernel& k, int cellsPerAxis) : MeshGrid(k) {
  // Must precede CalculateGridLength, which weighs the number of facets against the requested
  // cells.
  elementCount = k.CountFacets();
  CalculateGridLength(cellsPerAxis);
  RebuildGrid();
}

MeshFacetGrid::~MeshFacetGrid() = default;

unsigned long MeshFacetGrid::HasElements() const { return kernel->CountFacets(); }

void MeshFacetGrid::RebuildGrid() {
  elementCount = kernel->CountFacets();
  InitGrid();
  const MeshFacetArray& facets = kernel->GetFacetArray();
  const MeshPointArray& points = kernel->GetPointArray();
  for (unsigned long i = 0; i < facets.size(); ++i) {
    const MeshFacet& f = facets[i];
    MeshGeomFacet triangle(points[f.pointIndices[0]], points[f.pointIndices[1]], points[f.pointIndices[2]]);
    const BoundBox3f box = triangle.GetBoundBox();
    if (!box.IsValid()) continue;  // a NaN corner: the facet lies nowhere
    unsigned long x1, y1, z1, x2, y2, z2;
    Position(box.GetMinimum(), x1, y1, z1);
    Position(box.GetMaximum(), x2, y2, z2);
    // A triangle whose box falls into a single cell needs no intersection test. This saves the
    // costlier check for facets that are small compared with the cells.
    if (x1 == x2 && y1 == y2 && z1 == z2) {
      cell(x1, y1, z1).insert(i);
      continue;
    }
    // A facet goes into every cell its triangle meets, however far its corners lie apart.
    for (unsigned long x = x1; x <= x2; ++x)
      for (unsigned long y = y1; y <= y2; ++y)
        for (unsigned long z = z1; z <= z2; ++z)
          if (triangle.IntersectBoundingBox(GetBoundBox(x, y, z))) cell(x, y, z).insert(i);
  }
}

// Confirms that the facet count is current and that each listed facet meets its cell. It does not
// look for facets that are absent from a cell they meet.
bool MeshFacetGrid::Verify() const {
  if (!kernel || elementCount != kernel->CountFacets()) return false;
  for (unsigned long z = 0; z < countZ; ++z)
    for (unsigned long y = 0; y < countY; ++y)
      for (unsigned long x = 0; x < countX; ++x) {
        const BoundBox3f box = GetBoundBox(x, y, z);
        for (unsigned long f : cell(x, y, z))
          if (!kernel->GetFacet(f).IntersectBoundingBox(box)) return false;
      }
  return true;
}

// Improves on the values passed in, so one search can run over many cells with the same pair of
// variables. The caller sets the starting distance; on equal distances the facet found first
// stays.
void MeshFacetGrid::SearchNearestFacetInGrid(unsigned long x, unsigned long y, unsigned long z, const Vector3f& point,
                                             float& minDistance, unsigned long& facetIndex) const {
  for (unsigned long f : cell(x, y, z)) {
    const float d = kernel->GetFacet(f).DistanceToPoint(point);
    if (minDistance > d) {
      minDistance = d;
      facetIndex = f;
    }
  }
}

void MeshFacetGrid::SearchNearestFacetInHull(unsigned long x, unsigned long y, unsigned long z,
                                             unsigned long distance, const Vector3f& point,
                                             unsigned long& facetIndex, float& minDistance) const {
  forEachHullCell(x, y, z, distance, [&](unsigned long i, unsigned long j, unsigned long k) {
    SearchNearestFacetInGrid(i, j, k, point, minDistance, facetIndex);
  });
}

unsigned long MeshFacetGrid::SearchNearestFromPoint(const Vector3f& point) const {
  float best = 1e30f;
  unsigned long result = InvalidIndex;
  if (insideGridBox(point)) {
    unsigned long x, y, z;
    Position(point, x, y, z);
    // Cells in hull d are at least (d - 1) * m away, m being the shortest cell edge. The loop ends
    // once best is no more than d * m, and hull d is still searched after it. With m = 1 and best
    // = 1.5 after hull 1, hull 2 is read and hull 3, at least 2 away, can be left out. The limit M
    // ends the search when no facet is found.
    const float m = std::min({lengthX, lengthY, lengthZ});
    const unsigned long M = std::max({countX, countY, countZ});
    unsigned long d = 0;
    while (best > static_cast<float>(d) * m && d <= M) SearchNearestFacetInHull(x, y, z, d++, point, result, best);
    SearchNearestFacetInHull(x, y, z, d, point, result, best);
    return result;
  }
  scanLayersFrom(point, [&](int axis, unsigned long layer, float distance) {
    // Later layers lie farther away still, so the scan can stop as soon as the best facet is no
    // farther than the near side of this layer.
    if (distance >= 0.0f && !(best > distance)) return false;
    const unsigned long counts[3] = {countX, countY, countZ};
    const int a = std::min((axis + 1) % 3, (axis + 2) % 3), b = std::max((axis + 1) % 3, (axis + 2) % 3);
    for (unsigned long i = 0; i < counts[a]; ++i)
      for (unsigned long j = 0; j < counts[b]; ++j) {
        unsigned long c[3];
        c[axis] = layer;
        c[a] = i;
        c[b] = j;
        SearchNearestFacetInGrid(c[0], c[1], c[2], point, best, result);
      }
    return true;
  });
  return result;
}

// Returns InvalidIndex when no candidate within the limit is accepted. Duplicates are removed
// beforehand because a large facet sits in many cells and would otherwise be measured once for
// each.
unsigned long MeshFacetGrid::SearchNearestFromPoint(const Vector3f& point, float maxDistance) const {
  const BoundBox3f box(point.x - maxDistance, point.y - maxDistance, point.z - maxDistance, point.x + maxDistance,
                       point.y + maxDistance, point.z + maxDistance);
  std::vector<unsigned long> candidates;
  Inside(box, candidates, point, maxDistance, true);
  float best = maxDistance;
  unsigned long result = InvalidIndex;
  const MeshAlgorithm algorithm(*kernel);
  for (unsigned long f : candidates) {
    // d starts from the current best and is taken over only on success, so the limit handed to the
    // next candidate tightens with each hit.
    float d = best;
    if (algorithm.Distance(point, f, best, d)) {
      best = d;
      result = f;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Point grid

MeshPointGrid::MeshPointGrid() : MeshGrid() {}

MeshPointGrid::MeshPointGrid(const MeshKernel& k) : MeshGrid(k) { fill(); }

MeshPointGrid::MeshPointGrid(const MeshKernel& k, unsigned long x, unsigned long y, unsigned long z) : MeshGrid(k) {
  countX = x;
  countY = y;
  countZ = z;
  fill();
}

MeshPointGrid::MeshPointGrid(const MeshKernel& k, float length) : MeshGrid(k) {
  const BoundBox3f& box = k.GetBoundBox();
  countX = countFrom(box.LengthX(), length);
  countY = countFrom(box.LengthY(), length);
  countZ = countFrom(box.LengthZ(), length);
  fill();
}

MeshPointGrid::MeshPointGrid(const MeshKernel& k, int cellsPerAxis) : MeshGrid(k) {
  elementCount = k.CountPoints();
  CalculateGridLength(cellsPerAxis);
  RebuildGrid();
}

MeshPointGrid::~MeshPointGrid() = default;

// The count has to be set before InitGrid, which may derive the resolution from it. Each point
// enters one cell at most, unlike a facet, which can spread over many.
void MeshPointGrid::fill() {
  elementCount = kernel->CountPoints();
  InitGrid();
  const MeshPointArray& points = kernel->GetPointArray();
  for (unsigned long i = 0; i < points.size(); ++i) AddPoint(points[i], i);
}

// A point without a valid cell, such as one with a NaN coordinate, is skipped silently.
// elementCount is not changed here, and the last parameter has no effect.
void MeshPointGrid::AddPoint(const Vector3f& point, unsigned long index, float) {
  unsigned long x, y, z;
  if (CheckPosition(point, x, y, z)) cell(x, y, z).insert(index);
}

unsigned long MeshPointGrid::HasElements() const { return kernel->CountPoints(); }

void MeshPointGrid::RebuildGrid() { fill(); }

bool MeshPointGrid::Verify() const {
  if (!kernel || elementCount != kernel->CountPoints()) return false;
  const MeshPointArray& points = kernel->GetPointArray();
  for (unsigned long z = 0; z < countZ; ++z)
    for (unsigned long y = 0; y < countY; ++y)
      for (unsigned long x = 0; x < countX; ++x) {
        const BoundBox3f box = GetBoundBox(x, y, z);
        for (unsigned long p : cell(x, y, z))
          if (!box.IsInBox(points[p])) return false;
      }
  return true;
}

// Like CheckPosition but without the range test: the outputs can be InvalidIndex or lie past the
// last cell, so the caller has to check them before using them as a cell.
void MeshPointGrid::Pos(const Vector3f& p, unsigned long& x, unsigned long& y, unsigned long& z) const {
  x = truncatedIndex(p.x, minX, lengthX);
  y = truncatedIndex(p.y, minY, lengthY);
  z = truncatedIndex(p.z, minZ, lengthZ);
}

// Adds to result without clearing it; returns 0 both for an empty cell and for a point that has
// none.
unsigned long MeshPointGrid::FindElements(const Vector3f& p, std::set<unsigned long>& result) const {
  unsigned long x, y, z;
  if (!CheckPosition(p, x, y, z)) return 0;
  return GetElements(x, y, z, result);
}

// ---------------------------------------------------------------------------------------------
// Walking

MeshGridIterator::MeshGridIterator(const MeshGrid& g) : grid(g) {}

// Places the walk in its first cell and delivers that cell's elements; NextOnRay then continues
// from there. A base outside the grid starts at the nearer of the two crossings with the grid box.
// If the line misses the box the result is false, elements is empty and rayValid stays false, so
// NextOnRay refuses too.
bool MeshGridIterator::InitOnRay(const Vector3f& base, const Vector3f& direction, std::vector<unsigned long>& elements) {
  visitedCells.clear();
  maxDistance = 1e30f;
  elements.clear();
  rayBase = base;
  rayDirection = direction;
  rayValid = false;
  if (grid.insideGridBox(base)) {
    grid.Position(base, cellX, cellY, cellZ);
  } else {
    Vector3f u, v;
    if (!grid.GetBoundBox().IntersectWithLine(base, direction, u, v)) return false;
    const Vector3f& first = (v - base).Length() > (u - base).Length() ? u : v;
    // The crossing lies on the boundary and may fall slightly outside through rounding; Position
    // clamps it into the border cell.
    grid.Position(first, cellX, cellY, cellZ);
  }
  const std::set<unsigned long>& c = grid.cell(cellX, cellY, cellZ);
  elements.insert(elements.end(), c.begin(), c.end());
  rayValid = true;
  return true;
}

bool MeshGridIterator::InitOnRay(const Vector3f& base, const Vector3f& direction, float distance,
                                 std::vector<unsigned long>& elements) {
  const bool ok = InitOnRay(base, direction, elements);
  // Set after the inner call, because that call resets the limit to 1e30.
  maxDistance = distance;
  return ok;
}

// Moves one step and replaces elements with those of the new cell, which may be none, so an empty
// result with true does not mean the end. False ends the walk, and later calls return false until
// InitOnRay succeeds again.
bool MeshGridIterator::NextOnRay(std::vector<unsigned long>& elements) {
  if (!rayValid) return false;
  elements.clear();
  // The cell is left where the line along the direction reaches the first of the cell's
  // bounding planes ahead; the walk moves across that face (across several at an edge or a
  // corner). Exact in parameters, so it works at any scale.
  const Viraz::BoundBox3<float> box = grid.GetBoundBox(cellX, cellY, cellZ);
  const double lo[3] = {box.MinX, box.MinY, box.MinZ};
  const double hi[3] = {box.MaxX, box.MaxY, box.MaxZ};
  const double base[3] = {rayBase.x, rayBase.y, rayBase.z};
  const double dir[3] = {rayDirection.x, rayDirection.y, rayDirection.z};
  double exitT = std::numeric_limits<double>::infinity();
  double tAxis[3];
  for (int a = 0; a < 3; ++a) {
    // An axis along which the ray does not move keeps infinity and is never the one crossed. For a
    // cell from 0 to 10 in x and y, base (4, 5) and direction (2, -1), x gives (10 - 4) / 2 = 3
    // and y gives (0 - 5) / -1 = 5, so the ray leaves through x at 3.
    tAxis[a] = std::numeric_limits<double>::infinity();
    if (dir[a] > 0.0)
      tAxis[a] = (hi[a] - base[a]) / dir[a];
    else if (dir[a] < 0.0)
      tAxis[a] = (lo[a] - base[a]) / dir[a];
    exitT = std::min(exitT, tAxis[a]);
  }
  // Holds for a zero direction, which crosses no plane at all.
  if (!std::isfinite(exitT)) {
    rayValid = false;
    return false;
  }
  // Multiplying by dir turns the parameter into a true length, so the direction need not be
  // normalised. The length is measured from the ray's base, not from the point of entry into the
  // grid.
  double exitDistance = 0.0;
  for (int a = 0; a < 3; ++a) exitDistance += (dir[a] * exitT) * (dir[a] * exitT);
  if (std::sqrt(exitDistance) > maxDistance) {
    rayValid = false;
    return false;
  }
  // Axes whose crossings coincide up to rounding are stepped together, which takes the walk
  // diagonally through an edge or corner. The tolerance is relative for parameters above 1 and
  // 1e-9 below.
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(exitT));
  // Signed, so that a step below cell 0 appears as -1; an unsigned index would wrap around.
  long long next[3] = {static_cast<long long>(cellX), static_cast<long long>(cellY), static_cast<long long>(cellZ)};
  for (int a = 0; a < 3; ++a)
    if (tAxis[a] <= exitT + tolerance) next[a] += dir[a] > 0.0 ? 1 : -1;
  const unsigned long counts[3] = {grid.countX, grid.countY, grid.countZ};
  for (int a = 0; a < 3; ++a)
    if (next[a] < 0 || next[a] >= static_cast<long long>(counts[a])) {
      rayValid = false;
      return false;
    }
  const GridElement element{static_cast<unsigned long>(next[0]), static_cast<unsigned long>(next[1]),
                            static_cast<unsigned long>(next[2])};
  // Entering a cell for the second time ends the walk, so a caller looping on the return value
  // cannot go round in circles.
  if (!visitedCells.insert(element).second) {
    rayValid = false;
    return false;
  }
  cellX = element.x;
  cellY = element.y;
  cellZ = element.z;
  const std::set<unsigned long>& c = grid.cell(cellX, cellY, cellZ);
  elements.insert(elements.end(), c.begin(), c.end());
  return true;
}

}  // namespace MeshCore
