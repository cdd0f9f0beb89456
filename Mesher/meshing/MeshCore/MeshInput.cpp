#include "MeshInput.h"
#include "PathKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "BulkSupport.h"
#include "Console.h"
#include "DocumentInfo.h"
#include "ExceptionHandler.h"
#include "MeshBuilder.h"
#include "MeshFacePolygons.h"
#include "MeshKernel.h"
#include "MeshTextParsing.h"
#include "kvfstream.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;
using namespace TextParsing;

namespace {

std::uint32_t le32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

float leFloat(const unsigned char* b) {
  const std::uint32_t u = le32(b);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Whether the three corners of a binary STL record (behind its normal) are finite numbers.
bool finiteCorners(const unsigned char* record) {
  for (int k = 3; k < 12; ++k)
    if (!std::isfinite(leFloat(record + 4 * k))) return false;
  return true;
}

constexpr std::size_t kRecord = 50;  // a binary STL triangle

// A binary solid behind the first one: where its records start, counted from the end of the
// first header, and how many there are.
struct FurtherSolid {
  unsigned long long at;
  std::uint32_t count;
};

// gmsh writes a binary solid per surface, one after the other, each behind a header and a
// count of its own. Where the `left` bytes behind the first header hold its `count` records and
// then such solids to the very end, those solids; empty otherwise (the file then holds one
// solid, and perhaps bytes behind it). The stream's position stays where it was.
std::vector<FurtherSolid> furtherSolids(std::istream& in, long long left, std::uint32_t count) {
  std::vector<FurtherSolid> solids;
  std::streambuf* buf = in.rdbuf();
  if (!buf || left < 0) return solids;
  const unsigned long long size = static_cast<unsigned long long>(left);
  unsigned long long at = kRecord * static_cast<unsigned long long>(count);
  if (at >= size) return solids;
  const std::streampos start = buf->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (start == std::streampos(-1)) return solids;
  unsigned long long total = count;
  bool whole = true;
  while (whole && at < size) {
    unsigned char head[84];
    whole = size - at >= 84 && buf->pubseekpos(start + std::streamoff(at), std::ios_base::in) != std::streampos(-1) &&
            buf->sgetn(reinterpret_cast<char*>(head), 84) == 84;
    if (!whole) break;
    const std::uint32_t n = le32(head + 80);
    total += n;
    whole = (size - at - 84) / kRecord >= n && total <= 0xFFFFFFFFull;
    if (whole) solids.push_back(FurtherSolid{at + 84, n});
    at += 84 + kRecord * static_cast<unsigned long long>(n);
  }
  buf->pubseekpos(start, std::ios_base::in);
  if (!whole || at != size) solids.clear();
  return solids;
}

// The three components of an ASCII STL facet normal. Writers put a normal they cannot compute
// (that of a facet without area) as "nan nan nan" or the like: such a normal reads as none
// (zero), as in a binary file; anything else that is not three numbers refuses the line.
bool readNormal(std::string_view& rest, Vector3f& normal) {
  float* components[3] = {&normal.x, &normal.y, &normal.z};
  bool finite = true;
  for (float* c : components) {
    if (ReadFloat(rest, *c)) continue;
    std::string_view word;
    if (!NextWord(rest, word) || !IsNotFiniteWord(word)) return false;
    finite = false;
  }
  if (!finite) normal = Vector3f(0.0f, 0.0f, 0.0f);
  return true;
}

// The triangle records of a binary STL read by position from the file, by several threads at
// once, when the file is the one a stream reads: the same size and triangle count at the same
// place. Closed otherwise.
class RecordFile {
 public:
  RecordFile(const char* path, std::streamoff at, long long size, std::uint32_t count) : start(at) {
    if (!path || at < 4 || size < 0) return;
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    unsigned char head[4];
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != at + size ||
        ::pread(fd, head, 4, at - 4) != 4 || le32(head) != count) {
      ::close(fd);
      fd = -1;
    }
  }
  ~RecordFile() {
    if (fd >= 0) ::close(fd);
  }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  bool open() const { return fd >= 0; }
  /// Reads the records [from, to) into out; false when the file holds them no longer.
  bool read(std::size_t from, std::size_t to, unsigned char* out) const {
    std::size_t want = kRecord * (to - from);
    off_t where = off_t(start) + off_t(kRecord * from);
    while (want > 0) {
      const ssize_t got = ::pread(fd, out, want, where);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      want -= std::size_t(got);
      where += got;
    }
    return true;
  }

 private:
  std::streamoff start;
  int fd = -1;
};

}  // namespace

long long MeshIO::BytesLeft(std::istream& in) {
  std::streambuf* buf = in.rdbuf();
  if (!buf) return -1;
  const std::streampos here = buf->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (here == std::streampos(-1)) return -1;
  const std::streampos end = buf->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  buf->pubseekpos(here, std::ios_base::in);
  if (end == std::streampos(-1)) return -1;
  return static_cast<long long>(end - here);
}

bool MeshInput::refuse(unsigned long line, const std::string& reason) {
  error = "line " + std::to_string(line) + ": " + reason;
  return false;
}

bool MeshInput::refuse(const std::string& reason) {
  error = reason;
  return false;
}

bool MeshInput::commit(MeshPointArray& points, MeshFacetArray& facets, std::vector<Color>* colours) {
  MeshFacetArray kept;
  kept.reserve(facets.size());
  for (const MeshFacet& f : facets) {
    bool inRange = true;
    for (unsigned long p : f.pointIndices)
      if (p >= points.size()) {
        Viraz::MsgConsoleSingleton::Instance().Warning("Face index %lu out of range\n", p);
        inRange = false;
      }
    if (inRange) kept.push_back(f);
  }
  DropFacetsWithRepeatedPoints(kept);
  // Without a facet the kernel would be emptied and the read taken for a success.
  if (kept.empty()) return refuse("the file holds no face that makes a facet");
  // The colours follow the points that a facet uses, so that they stay one per point.
  if (colours && material) {
    std::vector<bool> used(points.size(), false);
    for (const MeshFacet& f : kept)
      for (unsigned long p : f.pointIndices) used[p] = true;
    std::vector<Color> aligned;
    for (size_t i = 0; i < colours->size() && i < used.size(); ++i)
      if (used[i]) aligned.push_back((*colours)[i]);
    material->binding = MeshIO::PerVertex;
    material->colors.insert(material->colors.end(), aligned.begin(), aligned.end());
  }
  kernel.Clear();
  MeshKernel scratch;
  scratch.Adopt(points, kept, false);
  kernel.Merge(scratch);
  return true;
}

bool MeshInput::LoadAny(const char* fileName) {
  const Viraz::DocumentInfo file(fileName);
  if (!file.exists() || !file.isDocument() || file.isDir())
    throw Viraz::ExceptionFiles("File does not exist", fileName);
  if (!file.isReadable()) throw Viraz::ExceptionFiles("No permission on the file", fileName);
  // A regular file only (links followed): the stream would wait for ever for a writer of a named
  // pipe, and read a device such as /dev/zero without end.
  if (const Viraz::PathKind kind = Viraz::path_kind(fileName); kind != Viraz::PathKind::Regular)
    throw Viraz::ExceptionFiles((std::string("Not a regular file (") + Viraz::path_kind_words(kind) + ")").c_str(),
                                fileName);
  Viraz::kvifstream in(file, std::ios::in | std::ios::binary);
  if (!in) throw Viraz::ExceptionFiles("No permission on the file", fileName);

  error.clear();
  bool ok = false;
  if (file.has_extension("bms")) {
    kernel.Read(in);
    ok = true;
  } else if (file.has_extension("stl") || file.has_extension("ast")) {
    // The binary reader may read the records from the file itself.
    sourcePath = fileName;
    struct Forget {
      const char*& path;
      ~Forget() { path = nullptr; }
    } forget{sourcePath};
    ok = LoadSTL(in);
  } else if (file.has_extension("iv")) {
    ok = LoadInventor(in);
    if (ok && kernel.CountFacets() == 0)
      Viraz::MsgConsoleSingleton::Instance().Warning("No usable mesh found in file '%s'", fileName);
  } else if (file.has_extension("nas") || file.has_extension("bdf")) {
    ok = LoadNastran(in);
  } else if (file.has_extension("obj")) {
    ok = LoadOBJ(in);
  } else if (file.has_extension("off")) {
    ok = LoadOFF(in);
  } else if (file.has_extension("ply")) {
    ok = LoadPLY(in);
  } else {
    throw Viraz::ExceptionFiles("File extension not supported", fileName);
  }
  if (!ok) {
    const std::string reason = error.empty() ? std::string("the file is not a readable mesh") : error;
    Viraz::MsgConsoleSingleton::Instance().Error("Error: cannot read mesh file '%s', %s\n", fileName, reason.c_str());
  }
  return ok;
}

// ---------------------------------------------------------------------------------------------
// STL

bool MeshInput::LoadSTL(std::istream& in) {
  if (!in.good() || !in.rdbuf()) return false;
  error.clear();
  std::streambuf* buf = in.rdbuf();
  const long long size = MeshIO::BytesLeft(in);
  const std::streampos start = buf->pubseekoff(0, std::ios_base::cur, std::ios_base::in);

  unsigned char head[84];
  const std::streamsize got = buf->sgetn(reinterpret_cast<char*>(head), 84);
  buf->pubseekpos(start, std::ios_base::in);
  const std::uint32_t count = got == 84 ? le32(head + 80) : 0;

  // The bytes behind the binary header: in a text file they fall in the first facet's text, in
  // a binary file they are facet records.
  auto behindHeader = [&]() {
    char probe[100] = {};
    buf->pubseekpos(start + std::streamoff(84), std::ios_base::in);
    const std::streamsize n = buf->sgetn(probe, count < 2 ? 50 : 100);
    buf->pubseekpos(start, std::ios_base::in);
    return std::string(probe, static_cast<size_t>(std::max<std::streamsize>(n, 0)));
  };
  // The keyword test of those bytes, up to the first zero byte.
  auto keywordsBehindHeader = [&]() {
    std::string text = behindHeader();
    text = text.substr(0, std::strlen(text.c_str()));
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* keyword : {"SOLID", "FACET", "NORMAL", "VERTEX", "ENDFACET", "ENDLOOP"})
      if (text.find(keyword) != std::string::npos) return true;
    return false;
  };
  const unsigned long long bytes = size >= 0 ? static_cast<unsigned long long>(size) : 0;
  bool ascii = false;
  if (got == 84 && size >= 0 && bytes == 84ull + 50ull * count) {
    if (count == 0) return true;  // an empty binary file: nothing to read
    ascii = false;
  } else {
    // Not sized like a binary file: text when it starts with "solid", else the keyword test.
    // Binary headers start with "solid" too (CAD programs write the part's name there). Text
    // holds no zero byte, while a binary header and count mostly do (a count below 16 million
    // ends in one): such a file is binary, and refused when it is shorter than its count. A
    // file that holds the facet records its header counts (and more), or whole records behind
    // a count of 0, is text only when the bytes behind the header pass the keyword test; text
    // is not sized so below gigabytes, as its count bytes read as a count above 150 million.
    const bool wholeRecords = got == 84 && size >= 0 &&
                              (count > 0 ? bytes >= 84ull + 50ull * count : bytes > 84 && (bytes - 84) % 50 == 0);
    std::string first(reinterpret_cast<const char*>(head), static_cast<size_t>(std::max<std::streamsize>(got, 0)));
    // The byte order mark that editors put before a UTF-8 text comes before the keyword.
    if (first.rfind("\xEF\xBB\xBF", 0) == 0) first.erase(0, 3);
    if (StartsWithNoCase(TrimLeft(first), "solid")) {
      // Behind a header and a count without one (a count above 16 million), the records of a
      // binary file still hold zero bytes, text none.
      const bool zeroByte =
          got == 84 && (std::memchr(head, 0, 84) != nullptr || behindHeader().find('\0') != std::string::npos);
      ascii = !zeroByte && (!wholeRecords || keywordsBehindHeader());
    } else {
      if (got < 84) return refuse("the file is neither an ASCII nor a binary STL");
      ascii = keywordsBehindHeader();
    }
  }
  // Both readers build into a kernel of their own and put it in place only when it is whole:
  // a read that is cancelled or fails leaves the kernel as it was.
  try {
    return ascii ? LoadAsciiSTL(in) : LoadBinarySTL(in);
  } catch (const Viraz::ExceptionAbortion&) {
    return false;
  }
}

bool MeshInput::LoadBinarySTL(std::istream& in) {
  if (!in.good()) return false;
  error.clear();
  unsigned char head[84];
  if (!in.read(reinterpret_cast<char*>(head), 84)) return refuse("the file is too short for a binary STL");
  const std::uint32_t headerCount = le32(head + 80);
  std::uint32_t count = headerCount;
  const long long left = MeshIO::BytesLeft(in);
  if (left >= 0 && static_cast<unsigned long long>(left) / 50 < count)
    return refuse("the binary STL holds fewer triangles than its header counts");
  // Writers that stream their facets leave the header's count at 0: the file's size tells how
  // many there are, as VTK's reader and admesh take it.
  const bool countless = count == 0 && left > 0;
  if (countless) {
    if (left % 50 != 0 || left / 50 > 0xFFFFFFFFll)
      return refuse("the binary STL counts no triangle, but " + std::to_string(left) +
                    " bytes follow its header, which are no whole triangles");
    count = static_cast<std::uint32_t>(left / 50);
  }

  // Solids behind the first one, each with its header, are read with it, into memory.
  const std::vector<FurtherSolid> further = countless ? std::vector<FurtherSolid>() : furtherSolids(in, left, count);

  // The records come from the file itself where the stream reads one (each thread reads its
  // own blocks by position), else from memory: read at once when the size is known, or in
  // blocks and checked as they come, the storage growing only with what arrives.
  const std::streamoff at = left >= 0 && sourcePath && further.empty() ? std::streamoff(in.tellg()) : std::streamoff(-1);
  const RecordFile file(at >= 4 ? sourcePath : nullptr, at, left, headerCount);
  ScratchBuffer<unsigned char> records;
  std::vector<unsigned char> grown;
  const unsigned char* data = nullptr;
  if (!further.empty()) {
    std::size_t total = count;
    for (const FurtherSolid& solid : further) total += solid.count;
    records.reset(kRecord * total);
    const std::streampos first = in.tellg();
    std::size_t done = 0;
    auto readRecords = [&](std::uint32_t n) {
      in.read(reinterpret_cast<char*>(records.data() + kRecord * done), static_cast<std::streamsize>(kRecord * n));
      const bool whole = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)) == kRecord * n;
      done += n;
      return whole;
    };
    bool whole = readRecords(count);
    for (const FurtherSolid& solid : further)
      whole = whole && in.seekg(first + std::streamoff(solid.at)) && readRecords(solid.count);
    if (!whole) return refuse("the binary STL ends inside one of its solids");
    count = static_cast<std::uint32_t>(total);
    data = records.data();
  } else if (!file.open() && left >= 0) {
    records.reset(kRecord * std::size_t(count));
    PrefaultPages(records.data(), records.size(), BulkThreads(3 * std::size_t(count)));
    in.read(reinterpret_cast<char*>(records.data()), static_cast<std::streamsize>(kRecord * std::size_t(count)));
    const std::size_t got = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
    if (got < kRecord * std::size_t(count))
      return refuse("the binary STL ends inside triangle " + std::to_string(got / kRecord + 1));
    data = records.data();
  } else if (!file.open()) {
    constexpr std::size_t kStep = 4096;
    for (std::size_t done = 0; done < count;) {
      const std::size_t n = std::min<std::size_t>(kStep, count - done);
      grown.resize(kRecord * (done + n));
      if (!in.read(reinterpret_cast<char*>(grown.data() + kRecord * done), static_cast<std::streamsize>(kRecord * n)))
        return refuse("the binary STL ends inside triangle " + std::to_string(done + 1));
      for (std::size_t k = done; k < done + n; ++k)
        if (!finiteCorners(grown.data() + kRecord * k))
          return refuse("triangle " + std::to_string(k + 1) + " has a coordinate that is not a finite number");
      done += n;
    }
    data = grown.data();
  }

  MeshKernel built;
  MeshBuilder builder(built);
  builder.Initialize(count, true);
  // Decoded by the builder's threads, a block at a time; a thread stops at its first triangle
  // that is no triangle (or that the file no longer holds), and the first of all those is
  // named.
  std::atomic<std::size_t> firstBad{count}, firstMissing{count};
  auto lowest = [](std::atomic<std::size_t>& first, std::size_t f) {
    std::size_t seen = first.load();
    while (f < seen && !first.compare_exchange_weak(seen, f)) {
    }
  };
  auto decode = [&](const unsigned char* r, std::size_t from, std::size_t to, float* corners, float* normals) {
    for (std::size_t f = from; f < to; ++f, r += kRecord, corners += 9, normals += 3) {
      if (!finiteCorners(r)) {
        lowest(firstBad, f);
        return false;
      }
      float v[12];
      for (int k = 0; k < 12; ++k) v[k] = leFloat(r + 4 * k);
      // The third corner first, then the first and the second.
      std::memcpy(corners, v + 9, 3 * sizeof(float));
      std::memcpy(corners + 3, v + 3, 6 * sizeof(float));
      const bool normal = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
      for (int k = 0; k < 3; ++k) normals[k] = normal ? v[k] : 0.0f;
    }
    return true;
  };
  const bool read = builder.AddFacets(count, [&](std::size_t from, std::size_t to, float* corners, float* normals) {
    if (!file.open()) return decode(data + kRecord * from, from, to, corners, normals);
    constexpr std::size_t kChunk = 256;
    unsigned char raw[kChunk * kRecord];
    for (std::size_t f = from; f < to; f += kChunk) {
      const std::size_t end = std::min(to, f + kChunk);
      if (!file.read(f, end, raw)) {
        lowest(firstMissing, f);
        return false;
      }
      if (!decode(raw, f, end, corners + 9 * (f - from), normals + 3 * (f - from))) return false;
    }
    return true;
  });
  if (!read && firstMissing.load() < firstBad.load())
    return refuse("the binary STL ends inside triangle " + std::to_string(firstMissing.load() + 1));
  if (!read)
    return refuse("triangle " + std::to_string(firstBad.load() + 1) + " has a coordinate that is not a finite number");
  builder.Finish(false);
  kernel.Swap(built);
  if (countless)
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "The binary STL header gives no facet count (0); the %u facets of the file's size were read\n", count);
  return true;
}

bool MeshInput::LoadAsciiSTL(std::istream& in) {
  if (!in.good()) return false;
  error.clear();
  std::vector<MeshGeomFacet> triangles;
  std::string line;
  unsigned long lineNumber = 0;
  int corner = 0;
  MeshGeomFacet current;
  bool haveNormal = false;
  // Between a "facet" line and its "endfacet": a file that ends there was cut short, and the
  // last number it holds may have lost digits.
  bool inFacet = false;
  Vector3f normal;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::string_view rest = TrimLeft(line);
    std::string_view word;
    if (!NextWord(rest, word)) continue;
    if (EqualsNoCase(word, "facet")) {
      if (corner != 0) return refuse(lineNumber, "a facet with fewer or more than three vertices");
      std::string_view keyword;
      if (!NextWord(rest, keyword) || !EqualsNoCase(keyword, "normal"))
        return refuse(lineNumber, "\"facet\" without \"normal\"");
      if (!readNormal(rest, normal)) return refuse(lineNumber, "the facet normal is not three numbers");
      haveNormal = normal.Sqr() > 0.0f;
      if (haveNormal) normal.Normalize();
      inFacet = true;
    } else if (EqualsNoCase(word, "vertex")) {
      Vector3f p;
      if (!ReadFloat(rest, p.x) || !ReadFloat(rest, p.y) || !ReadFloat(rest, p.z))
        return refuse(lineNumber, "the vertex is not three finite numbers");
      current.points[corner++] = p;
      if (corner == 3) {
        current.normalValid = false;
        if (haveNormal) current.SetNormal(normal);
        triangles.push_back(current);
        corner = 0;
      }
    } else if (EqualsNoCase(word, "endfacet")) {
      if (corner != 0) return refuse(lineNumber, "a facet with fewer or more than three vertices");
      haveNormal = false;
      inFacet = false;
    }
    // "solid", "outer loop", "endloop", "endsolid" and anything else carry no geometry.
  }
  if (corner != 0 || inFacet) return refuse(lineNumber, "the file ends inside a facet");
  MeshKernel built;
  MeshBuilder builder(built);
  builder.Initialize(triangles.size(), true);
  for (const MeshGeomFacet& t : triangles) builder.AddFacet(t, false, false);
  builder.Finish(false);
  kernel.Swap(built);
  return true;
}

bool MeshInput::LoadXML(Viraz::XMLFileReader&) { return false; }

bool MeshInput::LoadCadmouldFE(std::ifstream&) { return false; }

}  // namespace MeshCore
