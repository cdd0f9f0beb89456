#include "MeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "BulkSupport.h"
#include "ExceptionHandler.h"
#include "MeshDefinitions.h"
#include "MeshKernel.h"
#include "ProgressPassing.h"

namespace MeshCore {

namespace {
// Three words mixed into one (the finaliser of MurmurHash3).
std::uint64_t mixWords(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  std::uint64_t h = a ^ (b << 21 | b >> 43) ^ (c << 42 | c >> 22);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return h;
}
}  // namespace

MeshBuilder::MeshBuilder(MeshKernel& k) : kernel(k), savedTolerance(MeshDefinitions::_fMinPointDistanceD1) {}

MeshBuilder::~MeshBuilder() { MeshDefinitions::_fMinPointDistanceD1 = savedTolerance; }

void MeshBuilder::SetTolerance(float tolerance) { MeshDefinitions::_fMinPointDistanceD1 = tolerance; }

void MeshBuilder::Initialize(unsigned long count, bool deletion) {
  bulkPoints.clear();
  everyPointUsed = false;
  if (deletion) {
    kernel.Clear();
    kernel.facetArray.reserve(count);
    pointRefs.reserve(static_cast<unsigned long>(static_cast<float>(count / 2) * 1.1f));
    pointCount = 0;
  } else {
    for (const MeshPoint& p : kernel.pointArray) pointRefs.push_back(pointSet.insert(p));
    pointCount = pointSet.size();
    kernel.pointArray.clear();
    const unsigned long total = kernel.facetArray.size() + count;
    kernel.facetArray.reserve(total);
    pointRefs.reserve(static_cast<unsigned long>(static_cast<float>(total / 2) * 1.1f));
  }
  exactTable.clear();
  exactKeys.clear();
  recentCorners.assign(kRecent, ExactCorner{0, 0, 0, 0});
  // About half as many points as facets in a closed surface.
  const std::size_t expected = std::min<unsigned long>(count, 1ul << 26) / 2 + 1;
  exactKeys.reserve(expected);
  exactGrow(expected);
  ticks = 0;
  progress = std::make_unique<Viraz::ProgressPassingLauncher>("Create surface mesh ...",
                                                              2 * count / kProgressStride + 1);
}

void MeshBuilder::tick() {
  if (progress && ++ticks % kProgressStride == 0) progress->next();
}

namespace {
void cornerKey(const Viraz::Vector3<float>& p, std::uint32_t* key) {
  std::memcpy(key, &p.x, 4);
  std::memcpy(key + 1, &p.y, 4);
  std::memcpy(key + 2, &p.z, 4);
}
}  // namespace

void MeshBuilder::AddFacet(Viraz::Vector3<float>* points, unsigned char flags, unsigned long property) {
  if (!bulkPoints.empty()) takeBulkPoints();
  everyPointUsed = false;
  tick();
  if (((points[1] - points[0]) % (points[2] - points[0])) * points[3] < 0.0f) std::swap(points[1], points[2]);

  MeshFacet facet;
  facet.flags = flags;
  facet.property = property;
  for (int i = 0; i < 3; ++i) {
    std::uint32_t key[3];
    std::memcpy(key, &points[i].x, 4);
    std::memcpy(key + 1, &points[i].y, 4);
    std::memcpy(key + 2, &points[i].z, 4);
    const std::size_t hash = exactHash(key);
    ExactCorner* recent = recentCorners.empty() ? nullptr : &recentCorners[hash % kRecent];
    if (recent && recent->index != 0 && recent->x == key[0] && recent->y == key[1] && recent->z == key[2]) {
      facet.pointIndices[i] = recent->index - 1;
      continue;
    }
    std::uint32_t* slot = exactSlot(key, hash);
    if (slot && *slot != 0) {
      facet.pointIndices[i] = exactKeys[*slot - 1].index - 1;
    } else {
      facet.pointIndices[i] = tolerantIndex(points[i]);
      // Beyond the 32-bit range corners go the tolerant way alone.
      if (slot && facet.pointIndices[i] < 0xffffffffUL && exactKeys.size() < 0xffffffffUL) {
        exactKeys.push_back({key[0], key[1], key[2], std::uint32_t(facet.pointIndices[i] + 1)});
        *slot = std::uint32_t(exactKeys.size());
        if (exactKeys.size() * 10 > exactTable.size() * 7) exactGrow(exactKeys.size());
      }
    }
    if (recent && facet.pointIndices[i] < 0xffffffffUL)
      *recent = {key[0], key[1], key[2], std::uint32_t(facet.pointIndices[i] + 1)};
  }
  if (facet.IsDegenerated()) return;
  kernel.facetArray.push_back(facet);
}

unsigned long MeshBuilder::tolerantIndex(const Viraz::Vector3<float>& point) {
  {
    const MeshPoint corner(point);
    auto it = pointSet.lower_bound(corner);
    if (it != pointSet.end() && !(corner < *it)) return it->property;
    MeshPoint entry(point);
    entry.property = pointCount;
    auto result = pointSet.insert(it, entry);
    // The non-transitive order may place an equal point elsewhere: the corner joins it.
    if (result->property != pointCount) return result->property;
    pointRefs.emplace_back(result, true);
    return pointCount++;
  }
}

std::size_t MeshBuilder::exactHash(const std::uint32_t* key) {
  std::uint64_t h = key[0] * 0x9E3779B97F4A7C15ULL;
  h ^= (h >> 29) ^ (key[1] * 0xC2B2AE3D27D4EB4FULL);
  h ^= (h >> 31) ^ (key[2] * 0x165667B19E3779F9ULL);
  h ^= h >> 32;
  return std::size_t(h);
}

std::uint32_t* MeshBuilder::exactSlot(const std::uint32_t* key, std::size_t hash) {
  if (exactTable.empty()) return nullptr;
  const std::size_t mask = exactTable.size() - 1;
  for (std::size_t k = hash & mask;; k = (k + 1) & mask) {
    std::uint32_t& slot = exactTable[k];
    if (slot == 0) return &slot;
    const ExactCorner& c = exactKeys[slot - 1];
    if (c.x == key[0] && c.y == key[1] && c.z == key[2]) return &slot;
  }
}

void MeshBuilder::exactGrow(std::size_t keys) {
  std::size_t size = 1024;
  while (size * 7 < keys * 10) size *= 2;
  if (size <= exactTable.size()) return;
  exactTable.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t e = 0; e < exactKeys.size(); ++e) {
    const std::uint32_t key[3] = {exactKeys[e].x, exactKeys[e].y, exactKeys[e].z};
    std::size_t k = exactHash(key) & mask;
    while (exactTable[k] != 0) k = (k + 1) & mask;
    exactTable[k] = std::uint32_t(e + 1);
  }
}

namespace {

constexpr int kBucketBits = 8;
// Marks a corner link that holds a point's rank.
constexpr std::uint32_t kRanked = std::uint32_t(1) << 31;
constexpr std::size_t kBuckets = std::size_t(1) << kBucketBits;

// Turns the per-part counts of each bucket (part-major) into where each part's first item of
// the bucket goes, bucket by bucket and part by part; start[b] is where bucket b begins and
// start[kBuckets] the total.
void bucketStarts(std::vector<std::size_t>& counts, std::size_t parts, std::vector<std::size_t>& start) {
  start.assign(kBuckets + 1, 0);
  std::size_t at = 0;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    start[b] = at;
    for (std::size_t part = 0; part < parts; ++part) {
      const std::size_t c = counts[part * kBuckets + b];
      counts[part * kBuckets + b] = at;
      at += c;
    }
  }
  start[kBuckets] = at;
}

// The positions 0 .. n - 1 grouped by bucketOf(position) (0 .. kBuckets - 1), ascending within
// each group: start[b] .. start[b + 1] in order.
template <class B>
void groupByBucket(std::size_t n, std::size_t parts, const B& bucketOf, ScratchBuffer<std::uint32_t>& order,
                   std::vector<std::size_t>& start) {
  std::vector<std::size_t> counts(parts * kBuckets, 0);
  ParallelChunks(n, parts, [&](std::size_t part, std::size_t from, std::size_t to) {
    std::size_t* c = counts.data() + part * kBuckets;
    for (std::size_t i = from; i < to; ++i) ++c[bucketOf(i)];
  });
  bucketStarts(counts, parts, start);
  order.reset(n);
  ParallelChunks(n, parts, [&](std::size_t part, std::size_t from, std::size_t to) {
    std::size_t* c = counts.data() + part * kBuckets;
    for (std::size_t i = from; i < to; ++i) order[c[bucketOf(i)]++] = std::uint32_t(i);
  });
}

// Runs work(b) for every bucket, the buckets shared among threads.
template <class F>
void eachBucket(std::size_t parts, const F& work) {
  std::atomic<std::size_t> next{0};
  ParallelChunks(parts, parts, [&](std::size_t, std::size_t, std::size_t) {
    for (std::size_t b; (b = next.fetch_add(1)) < kBuckets;) work(b);
  });
}

std::size_t tableSize(std::size_t keys) {
  std::size_t size = 16;
  while (size < 2 * keys) size *= 2;
  return size;
}

}  // namespace

void MeshBuilder::AddFacets(const std::vector<Viraz::Vector3<float>>& corners,
                            const std::vector<Viraz::Vector3<float>>& normals) {
  const std::size_t n = normals.size();
  if (corners.size() != 3 * n) return;
  AddFacets(n, [&](std::size_t from, std::size_t to, float* c, float* v) {
    for (std::size_t f = from; f < to; ++f, c += 9, v += 3) {
      for (int k = 0; k < 3; ++k) {
        const Viraz::Vector3<float>& p = corners[3 * f + k];
        c[3 * k] = p.x;
        c[3 * k + 1] = p.y;
        c[3 * k + 2] = p.z;
      }
      v[0] = normals[f].x;
      v[1] = normals[f].y;
      v[2] = normals[f].z;
    }
    return true;
  });
}

bool MeshBuilder::AddFacets(std::size_t n, const FacetReader& read) {
  using Vector3f = Viraz::Vector3<float>;
  // The reader fills blocks of this many facets.
  constexpr std::size_t kBlock = 1024;
  auto oneByOne = [&] {
    std::vector<float> c(9 * kBlock), v(3 * kBlock);
    for (std::size_t from = 0; from < n; from += kBlock) {
      const std::size_t to = std::min(n, from + kBlock);
      if (!read(from, to, c.data(), v.data())) return false;
      for (std::size_t f = 0; f < to - from; ++f) {
        const float* p = c.data() + 9 * f;
        const float* q = v.data() + 3 * f;
        AddFacet(Vector3f(p[0], p[1], p[2]), Vector3f(p[3], p[4], p[5]), Vector3f(p[6], p[7], p[8]),
                 Vector3f(q[0], q[1], q[2]));
      }
    }
    return true;
  };
  // The corner numbers and the tolerance of the whole build must hold still.
  if (pointCount != 0 || !bulkPoints.empty() || !pointSet.empty() || 3 * n >= kRanked) return oneByOne();
  const std::size_t parts = BulkThreads(3 * n);
  const std::size_t m = 3 * n;
  auto cornerHash = [](const ExactCorner& c) {
    const std::uint32_t key[3] = {c.x, c.y, c.z};
    return exactHash(key);
  };
  auto pointOf = [](const ExactCorner& c) {
    return MeshPoint(std::bit_cast<float>(c.x), std::bit_cast<float>(c.y), std::bit_cast<float>(c.z));
  };
  // Points equal for the tolerance's order are closer than the tolerance in each coordinate:
  // in one cell 64 tolerances wide, or in neighbouring ones that they are that close to
  // (twice the tolerance leaves room for rounding). Corners are grouped by the hash of their
  // cell, so that one group holds the equal coordinates and the near ones.
  const float tolerance = MeshDefinitions::_fMinPointDistanceD1;
  const bool tolerant = tolerance > 0.0f;
  const double size = 64.0 * double(tolerance), reach = 2.0 * double(tolerance);
  struct Cell {
    std::int64_t at[3];
  };
  // The corner's cell and whether it lies near another; false when the cell cannot be told.
  auto cellOf = [&](const ExactCorner& c, Cell& cell, bool& border) {
    const float v[3] = {std::bit_cast<float>(c.x), std::bit_cast<float>(c.y), std::bit_cast<float>(c.z)};
    border = false;
    for (int i = 0; i < 3; ++i) {
      const double q = std::floor(double(v[i]) / size);
      if (!(std::fabs(q) < 1e15)) return false;
      cell.at[i] = std::int64_t(q);
      border = border || std::int64_t(std::floor((double(v[i]) - reach) / size)) != cell.at[i] ||
               std::int64_t(std::floor((double(v[i]) + reach) / size)) != cell.at[i];
    }
    return true;
  };
  auto cellHash = [](const Cell& cell) {
    return std::size_t(mixWords(std::uint64_t(cell.at[0]), std::uint64_t(cell.at[1]), std::uint64_t(cell.at[2])));
  };
  auto groupOf = [&](const ExactCorner& c) {
    Cell cell;
    bool border;
    const std::size_t hash = tolerant && cellOf(c, cell, border) ? cellHash(cell) : cornerHash(c);
    return hash >> (64 - kBucketBits);
  };

  // Each thread reads its facets a block at a time, turns their corners as AddFacet does and
  // links every corner to an earlier one of the same coordinates, bit for bit, that a small
  // table of the corners met last still holds (a surface mostly comes back to a corner within
  // a row or two of facets), or to itself: those are the thread's roots, kept with their
  // coordinates in their order. The first corner of some coordinates is always a root.
  ScratchBuffer<std::uint32_t> link(m);
  std::vector<std::vector<ExactCorner>> roots(parts);
  std::vector<std::size_t> counts(parts * kBuckets, 0);
  std::vector<char> refused(parts, 0);
  ParallelChunks(n, parts, [&](std::size_t part, std::size_t from, std::size_t to) {
    constexpr std::size_t kMet = 1 << 14;
    std::vector<ExactCorner> met(kMet, ExactCorner{0, 0, 0, 0});  // corner + 1
    std::vector<float> corners(9 * kBlock), normals(3 * kBlock);
    std::vector<ExactCorner>& mine = roots[part];
    // A closed surface has about half as many points as facets, and a few corners come back
    // too late for the table.
    mine.reserve((to - from) * 3 / 4 + 64);
    std::size_t* count = counts.data() + part * kBuckets;
    for (std::size_t block = from; block < to; block += kBlock) {
      const std::size_t end = std::min(to, block + kBlock);
      if (!read(block, end, corners.data(), normals.data())) {
        refused[part] = 1;
        return;
      }
      for (std::size_t f = block; f < end; ++f) {
        float* q = corners.data() + 9 * (f - block);
        const float* v = normals.data() + 3 * (f - block);
        const Vector3f p0(q[0], q[1], q[2]), p1(q[3], q[4], q[5]), p2(q[6], q[7], q[8]);
        if (((p1 - p0) % (p2 - p0)) * Vector3f(v[0], v[1], v[2]) < 0.0f)
          for (int k = 3; k < 6; ++k) std::swap(q[k], q[k + 3]);
        for (int k = 0; k < 3; ++k) {
          const std::uint32_t i = std::uint32_t(3 * f + k);
          std::uint32_t key[3];
          std::memcpy(key, q + 3 * k, sizeof key);
          const std::size_t hash = exactHash(key);
          ExactCorner& seen = met[hash & (kMet - 1)];
          if (seen.index != 0 && seen.x == key[0] && seen.y == key[1] && seen.z == key[2]) {
            link[i] = seen.index - 1;
            continue;
          }
          link[i] = i;
          seen = {key[0], key[1], key[2], i + 1};
          mine.push_back({key[0], key[1], key[2], i});
          ++count[groupOf(mine.back())];
        }
      }
    }
  });
  if (std::find(refused.begin(), refused.end(), 1) != refused.end()) return false;

  // The roots grouped by their cell, in their order within each group, and each group through
  // tables of its own: a root of coordinates met before links to the first of them, and new
  // coordinates are compared with the others of their cell. Those near another cell are
  // looked up there when all groups are done.
  std::vector<std::size_t> start;
  bucketStarts(counts, parts, start);
  ScratchBuffer<ExactCorner> grouped(start[kBuckets]);
  ParallelChunks(parts, parts, [&](std::size_t part, std::size_t, std::size_t) {
    std::size_t* at = counts.data() + part * kBuckets;
    for (const ExactCorner& c : roots[part]) grouped[at[groupOf(c)]++] = c;
  });
  // Two points equal for the order, a crowded cell or one that cannot be told: the ordered
  // set decides.
  std::atomic<bool> near{!tolerant};
  ScratchBuffer<std::uint32_t> sameCell(tolerant ? grouped.size() : 0);  // the cell's earlier one + 1
  std::vector<std::vector<std::uint32_t>> cellTables(kBuckets), borders(kBuckets);
  // The slot of the cell in a group's table (the cell of an entry is worked out again rather
  // than kept).
  auto cellSlot = [&](const std::vector<std::uint32_t>& table, const Cell& cell, std::size_t hash) {
    const std::size_t mask = table.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
      const std::uint32_t head = table[s];
      if (head == 0) return s;
      Cell there;
      bool border;
      cellOf(grouped[head - 1], there, border);
      if (std::memcmp(there.at, cell.at, sizeof cell.at) == 0) return s;
    }
  };
  // Compares p with the points of the cell from head on; true when one is equal for the order
  // or too many are looked at.
  auto nearOne = [&](const MeshPoint& p, std::uint32_t head, int& looked) {
    for (std::uint32_t q = head; q != 0; q = sameCell[q - 1])
      if ((!(p < pointOf(grouped[q - 1])) && !(pointOf(grouped[q - 1]) < p)) || ++looked > 64) return true;
    return false;
  };
  eachBucket(parts, [&](std::size_t b) {
    const std::size_t from = start[b], to = start[b + 1];
    std::vector<std::uint32_t> table(tableSize(to - from), 0);  // position in the group + 1
    const std::size_t mask = table.size() - 1;
    std::vector<std::uint32_t>& cellTable = cellTables[b];
    if (tolerant) cellTable.assign(tableSize(to - from), 0);  // the cell's last one + 1
    for (std::size_t k = from; k < to; ++k) {
      const ExactCorner& c = grouped[k];
      bool again = false;
      for (std::size_t s = cornerHash(c) & mask;; s = (s + 1) & mask) {
        if (table[s] == 0) {
          table[s] = std::uint32_t(k - from + 1);
          break;
        }
        const ExactCorner& d = grouped[from + table[s] - 1];
        if (d.x == c.x && d.y == c.y && d.z == c.z) {
          link[c.index] = d.index;
          again = true;
          break;
        }
      }
      if (again || near.load(std::memory_order_relaxed)) continue;
      bool border = false;
      Cell cell;
      if (!cellOf(c, cell, border)) {
        near = true;
        continue;
      }
      std::uint32_t& head = cellTable[cellSlot(cellTable, cell, cellHash(cell))];
      int looked = 0;
      if (nearOne(pointOf(c), head, looked)) near = true;
      sameCell[k] = head;
      head = std::uint32_t(k + 1);
      if (border) borders[b].push_back(std::uint32_t(k));
    }
  });
  if (!near)
    eachBucket(parts, [&](std::size_t b) {
      for (std::uint32_t k : borders[b]) {
        if (near.load(std::memory_order_relaxed)) return;
        const MeshPoint p = pointOf(grouped[k]);
        Cell own;
        bool border;
        cellOf(grouped[k], own, border);
        const float v[3] = {p.x, p.y, p.z};
        std::int64_t low[3], high[3];
        for (int i = 0; i < 3; ++i) {
          low[i] = std::int64_t(std::floor((double(v[i]) - reach) / size));
          high[i] = std::int64_t(std::floor((double(v[i]) + reach) / size));
        }
        int looked = 0;
        for (std::int64_t x = low[0]; x <= high[0]; ++x)
          for (std::int64_t y = low[1]; y <= high[1]; ++y)
            for (std::int64_t z = low[2]; z <= high[2]; ++z) {
              const Cell cell{{x, y, z}};
              if (std::memcmp(cell.at, own.at, sizeof cell.at) == 0) continue;
              const std::size_t h = cellHash(cell);
              const std::vector<std::uint32_t>& table = cellTables[h >> (64 - kBucketBits)];
              if (nearOne(p, table[cellSlot(table, cell, h)], looked)) {
                near = true;
                return;
              }
            }
      }
    });
  grouped.reset(0);
  sameCell.reset(0);
  std::vector<std::vector<std::uint32_t>>().swap(cellTables);

  // The first corners of their coordinates (the roots still linked to themselves) in their
  // order are the points, unless two of them are equal for the tolerance's order.
  std::vector<std::size_t> firstsBefore(parts + 1, 0);
  ParallelChunks(parts, parts, [&](std::size_t part, std::size_t, std::size_t) {
    std::size_t c = 0;
    for (const ExactCorner& r : roots[part]) c += link[r.index] == r.index;
    firstsBefore[part + 1] = c;
  });
  for (std::size_t part = 0; part < parts; ++part) firstsBefore[part + 1] += firstsBefore[part];
  std::vector<MeshPoint> points;
  points.reserve(firstsBefore[parts]);
  PrefaultPages(points.data(), points.capacity() * sizeof(MeshPoint), parts);
  points.resize(firstsBefore[parts]);
  // A first corner's link becomes its rank, marked: a corner reaches it through its root
  // and the root through the first corner.
  ParallelChunks(parts, parts, [&](std::size_t part, std::size_t, std::size_t) {
    std::size_t r = firstsBefore[part];
    for (const ExactCorner& c : roots[part])
      if (link[c.index] == c.index) {
        link[c.index] = kRanked | std::uint32_t(r);
        MeshPoint p(std::bit_cast<float>(c.x), std::bit_cast<float>(c.y), std::bit_cast<float>(c.z));
        p.property = r;
        points[r++] = p;
      }
    std::vector<ExactCorner>().swap(roots[part]);
  });
  std::vector<unsigned long> pointOfRank;
  if (near) {
    // The ordered set decides each distinct coordinate in its order, as AddFacet would.
    pointOfRank.resize(points.size());
    for (std::size_t r = 0; r < points.size(); ++r) pointOfRank[r] = tolerantIndex(points[r]);
    for (std::size_t r = 0; r < points.size(); ++r) {
      std::uint32_t key[3];
      cornerKey(points[r], key);
      std::uint32_t* slot = exactSlot(key, exactHash(key));
      if (slot && *slot == 0 && pointOfRank[r] < 0xffffffffUL) {
        exactKeys.push_back({key[0], key[1], key[2], std::uint32_t(pointOfRank[r] + 1)});
        *slot = std::uint32_t(exactKeys.size());
        if (exactKeys.size() * 10 > exactTable.size() * 7) exactGrow(exactKeys.size());
      }
    }
  } else {
    pointCount = points.size();
    bulkPoints = std::move(points);
  }

  // The facets in their order, those that collapsed taken out.
  const std::size_t base = kernel.facetArray.size();
  kernel.facetArray.reserve(base + n);
  PrefaultPages(kernel.facetArray.data() + base, n * sizeof(MeshFacet), parts);
  kernel.facetArray.resize(base + n);
  std::atomic<bool> collapsed{false};
  ParallelChunks(n, parts, [&](std::size_t, std::size_t from, std::size_t to) {
    for (std::size_t f = from; f < to; ++f) {
      MeshFacet& facet = kernel.facetArray[base + f];
      for (int i = 0; i < 3; ++i) {
        std::uint32_t r = link[3 * f + i];
        while (!(r & kRanked)) r = link[r];
        r &= ~kRanked;
        facet.pointIndices[i] = pointOfRank.empty() ? r : pointOfRank[r];
      }
      if (facet.IsDegenerated()) collapsed = true;
    }
  });
  if (collapsed)
    kernel.facetArray.erase(std::remove_if(kernel.facetArray.begin() + std::ptrdiff_t(base), kernel.facetArray.end(),
                                           [](const MeshFacet& f) { return f.IsDegenerated(); }),
                            kernel.facetArray.end());
  // Each point is then the first corner of its coordinates in a facet that stays.
  everyPointUsed = !collapsed && pointOfRank.empty() && base == 0;
  ticks += n;
  if (progress)
    for (std::size_t k = 0; k < n / kProgressStride; ++k) progress->next();
  return true;
}

void MeshBuilder::takeBulkPoints() {
  std::vector<MeshPoint> points;
  points.swap(bulkPoints);
  pointCount = 0;
  // Each had no equal before it: inserted in their order they take the places, and indices,
  // that AddFacet would have given them.
  for (const MeshPoint& p : points) {
    tolerantIndex(p);
    std::uint32_t key[3];
    cornerKey(p, key);
    std::uint32_t* slot = exactSlot(key, exactHash(key));
    if (slot && *slot == 0 && p.property < 0xffffffffUL) {
      exactKeys.push_back({key[0], key[1], key[2], std::uint32_t(p.property + 1)});
      *slot = std::uint32_t(exactKeys.size());
      if (exactKeys.size() * 10 > exactTable.size() * 7) exactGrow(exactKeys.size());
    }
  }
}

void MeshBuilder::AddFacet(const Viraz::Vector3<float>& p0, const Viraz::Vector3<float>& p1,
                           const Viraz::Vector3<float>& p2, const Viraz::Vector3<float>& normal,
                           unsigned char flags, unsigned long property) {
  Viraz::Vector3<float> points[4] = {p0, p1, p2, normal};
  AddFacet(points, flags, property);
}

void MeshBuilder::AddFacet(const MeshGeomFacet& facet, bool takeFlag, bool takeProperty) {
  Viraz::Vector3<float> points[4] = {facet.points[0], facet.points[1], facet.points[2], facet.GetNormal()};
  AddFacet(points, takeFlag ? facet.flags : 0, takeProperty ? facet.property : 0);
}

void MeshBuilder::Finish(bool freeMemory) {
  if (!bulkPoints.empty()) {
    // The build's only points: the kernel held none (see AddFacets).
    static_cast<std::vector<MeshPoint>&>(kernel.pointArray).swap(bulkPoints);
    std::vector<MeshPoint>().swap(bulkPoints);
  } else {
    kernel.pointArray.resize(pointRefs.size());
    for (size_t i = 0; i < pointRefs.size(); ++i) kernel.pointArray[i] = *pointRefs[i].first;
  }
  std::vector<std::pair<PointSet::iterator, bool>>().swap(pointRefs);
  pointSet.clear();
  std::vector<std::uint32_t>().swap(exactTable);
  std::vector<ExactCorner>().swap(exactKeys);
  std::vector<ExactCorner>().swap(recentCorners);

  // Every facet names points of the array (the unused ones are removed below).
  linkNeighbours(kernel.pointArray.size());
  // Clearing the marks of the used points leaves every point's flags as they are when all
  // are used.
  if (!everyPointUsed) RemoveUnreferencedPoints();
  everyPointUsed = false;

  if (freeMemory) {
    const size_t count = kernel.facetArray.size();
    if (count + count / 20 < kernel.facetArray.capacity()) {
      try {
        MeshFacetArray exact(kernel.facetArray);
        exact.shrink_to_fit();
        kernel.facetArray.swap(exact);
      } catch (const Viraz::ExceptionMemoryIssue&) {
        // Keep the larger array and go on.
      }
    }
  }
  kernel.RecalcBoundBox();
}

namespace {

// Links the facets along the edges whose lower point lies in [lowFrom, lowTo): each(f) calls
// f(3 * facet + side) for those edges in the order of their facets and sides. The first facet
// that lists an edge links with every later facet on that edge, both ways. The edges are
// grouped by their lower point (a counting sort) and, within a group, put in the order of
// their higher point, facets and sides keeping the order in which they come: the order of
// sorting by (low, high, facet, side), in linear time. Each facet side belongs to one edge:
// ranges of lower points can be linked side by side.
// Index holds a facet side and a point number (32 bits where the sides fit).
template <class Index, class Each>
void linkEdges(MeshFacetArray& facets, unsigned long lowFrom, unsigned long lowTo, const Each& each) {
  auto ends = [&](unsigned long facetSide, unsigned long& a, unsigned long& b) {
    const MeshFacet& facet = facets[facetSide / 3];
    const unsigned short i = static_cast<unsigned short>(facetSide % 3);
    a = facet.pointIndices[i];
    b = facet.pointIndices[(i + 1) % 3];
    if (a > b) std::swap(a, b);
  };
  const unsigned long points = lowTo - lowFrom;
  std::vector<Index> start(points + 1, 0);
  each([&](unsigned long facetSide) {
    unsigned long a, b;
    ends(facetSide, a, b);
    ++start[a - lowFrom + 1];
  });
  for (unsigned long p = 0; p < points; ++p) start[p + 1] += start[p];
  struct Edge {
    Index high;
    Index facetSide;  // 3 * facet + side
  };
  ScratchBuffer<Edge> edges(start[points]);
  {
    std::vector<Index> fill(start.begin(), start.end() - 1);
    each([&](unsigned long facetSide) {
      unsigned long a, b;
      ends(facetSide, a, b);
      edges[fill[a - lowFrom]++] = {Index(b), Index(facetSide)};
    });
  }
  for (unsigned long p = 0; p < points; ++p) {
    const unsigned long low = lowFrom + p;
    Edge* const first = edges.data() + start[p];
    Edge* const last = edges.data() + start[p + 1];
    // A point mostly has a few edges: insertion sort then, a stable sort for many.
    if (last - first > 32) {
      std::stable_sort(first, last, [](const Edge& x, const Edge& y) { return x.high < y.high; });
    } else {
      for (Edge* e = first + 1; e < last; ++e) {
        const Edge x = *e;
        Edge* at = e;
        for (; at > first && (at - 1)->high > x.high; --at) *at = *(at - 1);
        *at = x;
      }
    }
    for (Edge* i = first; i < last;) {
      Edge* j = i + 1;
      while (j < last && j->high == i->high) ++j;
      const unsigned long f = i->facetSide / 3;
      for (Edge* k = i + 1; k < j; ++k) {
        MeshFacet& g = facets[f];
        g.neighbourIndices[g.Side(low, i->high)] = k->facetSide / 3;
        facets[k->facetSide / 3].neighbourIndices[k->facetSide % 3] = f;
      }
      i = j;
    }
  }
}

}  // namespace

void MeshBuilder::SetNeighbourhood() {
  const MeshFacetArray& facets = kernel.facetArray;
  const std::size_t parts = BulkThreads(3 * facets.size());
  std::vector<unsigned long> reach(parts, 0);
  ParallelChunks(facets.size(), parts, [&](std::size_t part, std::size_t from, std::size_t to) {
    unsigned long most = 0;
    for (std::size_t f = from; f < to; ++f)
      for (unsigned long p : facets[f].pointIndices) most = std::max(most, p + 1);
    reach[part] = most;
  });
  linkNeighbours(*std::max_element(reach.begin(), reach.end()));
}

void MeshBuilder::linkNeighbours(unsigned long points) {
  MeshFacetArray& facets = kernel.facetArray;
  const std::size_t sides = 3 * facets.size();
  const std::size_t parts = BulkThreads(sides);
  auto every = [&](const auto& f) {
    for (unsigned long facetSide = 0; facetSide < sides; ++facetSide) f(facetSide);
  };
  if (sides >= 0xffffffffUL) {
    linkEdges<unsigned long>(facets, 0, points, every);
  } else if (parts < 2) {
    linkEdges<std::uint32_t>(facets, 0, points, every);
  } else {
    // The facet sides grouped by ranges of their lower points (as many points each, a power of
    // two, for at most four ranges a thread), in their order within each.
    const std::size_t ranges = std::min<std::size_t>(kBuckets, 4 * parts);
    int shift = 0;
    while (shift < 63 && ((points - 1) >> shift) >= ranges) ++shift;
    auto rangeOf = [&](std::size_t facetSide) {
      const MeshFacet& facet = facets[facetSide / 3];
      const std::size_t i = facetSide % 3;
      const unsigned long low = std::min(facet.pointIndices[i], facet.pointIndices[(i + 1) % 3]);
      return std::size_t(low >> shift);
    };
    ScratchBuffer<std::uint32_t> order;
    std::vector<std::size_t> start;
    groupByBucket(sides, parts, rangeOf, order, start);
    eachBucket(parts, [&](std::size_t r) {
      if (r >= ranges || (r << shift) >= points) return;
      const unsigned long lowFrom = static_cast<unsigned long>(r << shift);
      const unsigned long lowTo = std::min<unsigned long>(points, static_cast<unsigned long>((r + 1) << shift));
      linkEdges<std::uint32_t>(facets, lowFrom, lowTo, [&](const auto& f) {
        for (std::size_t k = start[r]; k < start[r + 1]; ++k) f(order[k]);
      });
    });
  }
  ticks += facets.size();
  if (progress)
    for (std::size_t k = 0; k < facets.size() / kProgressStride; ++k) progress->next();
}

void MeshBuilder::RemoveUnreferencedPoints() {
  kernel.pointArray.SetFlag(MeshPoint::Invalid);
  for (const MeshFacet& f : kernel.facetArray)
    for (unsigned long p : f.pointIndices) kernel.pointArray[p].ResetInvalid();
  const bool any = std::any_of(kernel.pointArray.begin(), kernel.pointArray.end(),
                               [](const MeshPoint& p) { return !p.IsValid(); });
  if (any) kernel.RemoveInvalids();
}

}  // namespace MeshCore
