// The kernel's own binary stream: magic, version, a 256-byte header, the counts, the points,
// the facets with their neighbours and the bounding box, 32-bit little-endian values (read in
// either byte order); and the older raw layout without header, read only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <string>

#include "ExceptionHandler.h"
#include "MeshIO.h"
#include "MeshKernel.h"
#include "Stream.h"

namespace MeshCore {

namespace {

// The two byte orders of this value differ, so the first word read tells whether a stream was
// written little-endian or big-endian.
constexpr std::uint32_t Magic = 0xA0B0C0D0u;
constexpr std::uint32_t Version = 0x00010000u;
// Stands in the file for InvalidIndex; Write and Read translate between the two, so the in-memory
// marker need not fit 32 bits.
constexpr std::uint32_t NoneIndex = 0xFFFFFFFFu;

// Reverses the four bytes: 0x00010000 becomes 0x00000100.
std::uint32_t swapped(std::uint32_t v) {
  return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

// Read calls this only before it swaps the new arrays in, so a failed read leaves the kernel's
// points and facets as they were.
[[noreturn]] void fail() { throw Viraz::ExceptionHandler("Reading from stream failed"); }

// Starts at b[7] and shifts down to b[0], so b[0] ends up lowest whatever the byte order of the
// machine.
std::uint64_t readLE64(const unsigned char* b) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

float readLEFloat(const unsigned char* b) {
  std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                    (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Corners must name an existing point, neighbours an existing facet or InvalidIndex. Read checks
// this before taking the arrays over, because accessors such as GetPoint index without a range
// check.
bool indicesInRange(const MeshFacetArray& facets, unsigned long points) {
  for (const MeshFacet& f : facets) {
    for (unsigned long p : f.pointIndices)
      if (p >= points) return false;
    for (unsigned long n : f.neighbourIndices)
      if (n != InvalidIndex && n >= facets.size()) return false;
  }
  return true;
}

}  // namespace

void MeshKernel::Write(std::ostream& out) const {
  if (!out.good()) return;
  // Point indices and the none marker share 32 bits: larger meshes cannot be written.
  if (pointArray.size() >= NoneIndex || facetArray.size() >= NoneIndex) {
    // Nothing has been written yet; the failbit is the only sign of refusal, as Write returns no
    // result.
    out.setstate(std::ios::failbit);
    return;
  }
  Viraz::OutputStream str(out);
  str << static_cast<unsigned int>(Magic) << static_cast<unsigned int>(Version);
  std::string header;
  // 51 times five characters plus the line break make the 256 bytes that Read skips.
  for (int i = 0; i < 51; ++i) header += "MESH-";
  header += '\n';
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  str << static_cast<unsigned int>(pointArray.size()) << static_cast<unsigned int>(facetArray.size());
  for (const MeshPoint& p : pointArray) str << p.x << p.y << p.z;
  for (const MeshFacet& f : facetArray) {
    for (unsigned long p : f.pointIndices) str << static_cast<unsigned int>(p);
    for (unsigned long n : f.neighbourIndices)
      str << static_cast<unsigned int>(n == InvalidIndex ? NoneIndex : static_cast<std::uint32_t>(n));
  }
  str << boundBox.MinX << boundBox.MaxX << boundBox.MinY << boundBox.MaxY << boundBox.MinZ << boundBox.MaxZ;
}

void MeshKernel::Read(std::istream& in) {
  if (!in.good()) return;
  // Measured before the first read, so it counts the leading eight bytes too, as both sums called
  // needed do.
  const long long available = MeshIO::BytesLeft(in);
  Viraz::InputStream str(in);
  unsigned int a = 0, b = 0;
  // Either magic and version or, in the raw layout, the point count and the facet count.
  str >> a >> b;
  if (!in.good()) fail();

  const bool little = a == Magic && b == Version;
  const bool big = a == swapped(Magic) && b == swapped(Version);
  if (a == Magic || a == swapped(Magic)) {
    // A known magic with an unknown version fails here rather than being taken for a raw point
    // count.
    if (!little && !big) fail();
    if (big) str.setByteOrder(Viraz::StreamIO::BigEndian);
    char header[256];
    in.read(header, sizeof header);
    unsigned int points = 0, facets = 0;
    str >> points >> facets;
    if (!in.good()) fail();
    // 296 is 8 for magic and version, 256 for the header, 8 for the counts and 24 for the box.
    // With 8 points and 12 facets the sum is 296 + 96 + 288 = 680 bytes.
    const unsigned long long needed = 296ull + 12ull * points + 24ull * facets;
    if (available >= 0 && static_cast<unsigned long long>(available) < needed) fail();

    MeshPointArray newPoints;
    MeshFacetArray newFacets;
    try {
      // The counts are checked against the size where the stream has one; elsewhere the arrays
      // grow with what is actually read.
      newPoints.reserve(available >= 0 ? points : std::min(points, 1u << 20));
      for (unsigned int i = 0; i < points && in.good(); ++i) {
        MeshPoint p;
        str >> p.x >> p.y >> p.z;
        newPoints.push_back(p);
      }
      newFacets.reserve(available >= 0 ? facets : std::min(facets, 1u << 20));
      for (unsigned int i = 0; i < facets && in.good(); ++i) {
        MeshFacet f;
        for (unsigned long& p : f.pointIndices) {
          unsigned int v = 0;
          str >> v;
          p = v;
        }
        for (unsigned long& n : f.neighbourIndices) {
          unsigned int v = 0;
          str >> v;
          n = v == NoneIndex ? InvalidIndex : v;
        }
        newFacets.push_back(f);
      }
      float box[6];
      // Read only to consume it and to prove it is there; RecalcBoundBox derives the box from the
      // points.
      for (float& v : box) str >> v;
    } catch (const std::exception&) {
      // A failed allocation is reported as the same reading error.
      fail();
    }
    if (in.fail() || !indicesInRange(newFacets, newPoints.size())) fail();
    pointArray.swap(newPoints);
    facetArray.swap(newFacets);
    RecalcBoundBox();
    return;
  }

  // The raw layout of older files: the counts, then the records as they lay in memory.
  const unsigned long long needed = 32ull + 24ull * a + 64ull * b;
  // 32 covers the two counts (8) and the closing box (24).
  if (available >= 0 && static_cast<unsigned long long>(available) < needed) fail();
  MeshPointArray newPoints;
  MeshFacetArray newFacets;
  newPoints.reserve(available >= 0 ? a : std::min(a, 1u << 20));
  newFacets.reserve(available >= 0 ? b : std::min(b, 1u << 20));
  unsigned char record[64];
  for (unsigned int i = 0; i < a; ++i) {
    // Three floats, the flags byte at 12, three skipped bytes, then the property at 16.
    if (!in.read(reinterpret_cast<char*>(record), 24)) fail();
    MeshPoint p(readLEFloat(record), readLEFloat(record + 4), readLEFloat(record + 8));
    p.flags = record[12];
    p.property = readLE64(record + 16);
    newPoints.push_back(p);
  }
  for (unsigned int i = 0; i < b; ++i) {
    if (!in.read(reinterpret_cast<char*>(record), 64)) fail();
    MeshFacet f;
    f.flags = record[0];
    f.property = readLE64(record + 8);
    for (int k = 0; k < 3; ++k) {
      // Corners lie at 16, 24 and 32, neighbours at 40, 48 and 56, taken over without the
      // NoneIndex translation.
      f.pointIndices[k] = readLE64(record + 16 + 8 * k);
      f.neighbourIndices[k] = readLE64(record + 40 + 8 * k);
    }
    newFacets.push_back(f);
  }
  // The closing box must be present, but its values are dropped.
  if (!in.read(reinterpret_cast<char*>(record), 24)) fail();
  if (!indicesInRange(newFacets, newPoints.size())) fail();
  pointArray.swap(newPoints);
  facetArray.swap(newFacets);
  RecalcBoundBox();
}

}  // namespace MeshCore
