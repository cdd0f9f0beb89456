// The VTU array reader on its own: small grids written by hand in the data modes it reads
// itself, and damaged copies of them, each read in a child process. A damaged file is read
// (with arrays of consistent sizes) or refused with a reason; never a crash, hang, exit,
// exception or an allocation beyond the child's limit.

#include "../../Driver/tests/DriverTestSupport.h"
#include "MutationSupport.h"

#include "VtuArrayReader.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace DriverTest;

namespace {

std::string path(const std::string& name) { return scratch("vtu-array-reader", name); }

std::string base64(const std::string& bytes) {
  static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t k = 0;
  for (; k + 3 <= bytes.size(); k += 3) {
    const unsigned v = unsigned((unsigned char)bytes[k]) << 16 | unsigned((unsigned char)bytes[k + 1]) << 8 |
                       unsigned((unsigned char)bytes[k + 2]);
    for (int s : {18, 12, 6, 0}) out += alphabet[(v >> s) & 63];
  }
  if (k < bytes.size()) {
    unsigned v = unsigned((unsigned char)bytes[k]) << 16;
    if (k + 1 < bytes.size()) v |= unsigned((unsigned char)bytes[k + 1]) << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += k + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

template <class T>
std::string bytesOf(const std::vector<T>& v) {
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

std::string word(std::uint64_t v, int size) {
  std::string w(std::size_t(size), '\0');
  for (int b = 0; b < size; ++b) w[std::size_t(b)] = char((v >> (8 * b)) & 0xFF);
  return w;
}

enum class Mode { AppendedRawZlib, AppendedRawPlain, AppendedBase64, InlineBase64 };

const char* modeName(Mode m) {
  switch (m) {
    case Mode::AppendedRawZlib: return "appended-raw-zlib";
    case Mode::AppendedRawPlain: return "appended-raw-plain";
    case Mode::AppendedBase64: return "appended-base64";
    case Mode::InlineBase64: return "inline-base64";
  }
  return "";
}

// The two tetrahedra of the grid: five points, the second cell on the first one's top face.
const std::vector<double> kPoints = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
const std::vector<std::int64_t> kConnectivity = {0, 1, 2, 3, 1, 2, 3, 4};
const std::vector<std::int64_t> kOffsets = {4, 8};
const std::vector<std::uint8_t> kTypes = {10, 10};
const std::vector<std::int32_t> kSubdomain = {3, 7};

// An array's stored bytes: its size header (or block header) and its data, plain or in zlib
// blocks of `blockSize` bytes; with `encode`, header and data each in Base64 as VTK writes them.
std::string stored(const std::string& data, bool zlib, int wordSize, bool encode, std::size_t blockSize = 16) {
  if (!zlib) {
    const std::string header = word(data.size(), wordSize);
    return encode ? base64(header) + base64(data) : header + data;
  }
  std::vector<std::string> blocks;
  for (std::size_t at = 0; at < data.size(); at += blockSize) {
    const std::string part = data.substr(at, blockSize);
    uLongf n = compressBound(uLong(part.size()));
    std::string packed(n, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(part.data()), uLong(part.size()), 9);
    packed.resize(n);
    blocks.push_back(packed);
  }
  const std::size_t last = data.size() % blockSize;
  std::string header = word(blocks.size(), wordSize) + word(blockSize, wordSize) + word(last, wordSize);
  std::string body;
  for (const std::string& b : blocks) {
    header += word(b.size(), wordSize);
    body += b;
  }
  return encode ? base64(header) + base64(body) : header + body;
}

// A valid grid file in `mode`.
std::string validFile(Mode mode) {
  const bool zlib = mode == Mode::AppendedRawZlib;
  const int wordSize = mode == Mode::AppendedRawPlain ? 4 : 8;
  const bool encode = mode == Mode::AppendedBase64 || mode == Mode::InlineBase64;
  const bool appended = mode != Mode::InlineBase64;
  struct Array {
    std::string tag;
    std::string data;
  };
  const Array arrays[] = {
      {R"(type="Float64" NumberOfComponents="3")", bytesOf(kPoints)},
      {R"(type="Int64" Name="connectivity")", bytesOf(kConnectivity)},
      {R"(type="Int64" Name="offsets")", bytesOf(kOffsets)},
      {R"(type="UInt8" Name="types")", bytesOf(kTypes)},
      {R"(type="Int32" Name="subdomain_id")", bytesOf(kSubdomain)},
  };
  std::string tags[5], tail;
  for (int k = 0; k < 5; ++k) {
    const std::string s = stored(arrays[k].data, zlib, wordSize, encode);
    if (appended) {
      tags[k] = "<DataArray " + arrays[k].tag + R"( format="appended" offset=")" + std::to_string(tail.size()) + "\"/>\n";
      tail += s;
    } else {
      tags[k] = "<DataArray " + arrays[k].tag + " format=\"binary\">\n" + s + "\n</DataArray>\n";
    }
  }
  std::string f = "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\"";
  f += wordSize == 8 ? " header_type=\"UInt64\"" : " header_type=\"UInt32\"";
  if (zlib) f += " compressor=\"vtkZLibDataCompressor\"";
  f += ">\n<UnstructuredGrid>\n<Piece NumberOfPoints=\"5\" NumberOfCells=\"2\">\n<Points>\n" + tags[0] +
       "</Points>\n<Cells>\n" + tags[1] + tags[2] + tags[3] + "</Cells>\n<CellData>\n" + tags[4] +
       "</CellData>\n</Piece>\n</UnstructuredGrid>\n";
  if (appended) f += std::string("<AppendedData encoding=\"") + (encode ? "base64" : "raw") + "\">\n_" + tail + "\n</AppendedData>\n";
  f += "</VTKFile>\n";
  return f;
}

// "read" when the reader read the file into arrays whose sizes agree with each other,
// "refused" when it refused it with a reason, anything else says what went wrong.
std::string readArrays(const std::string& file) {
  const std::string bytes = readFile(file);
  kvMsh::VtuArrayReader r;
  std::string why;
  if (!r.read(bytes.data(), bytes.size(), why)) return why.empty() ? "refused without a reason" : "refused";
  if (r.points.size() != 3 * r.nPoints || r.types.size() != r.nCells || r.offsets.size() != r.nCells + 1 ||
      r.offsets.front() != 0 || r.offsets.back() < 0 || r.connectivity.size() != std::size_t(r.offsets.back()) ||
      (r.hasSubdomain && r.subdomain.size() != r.nCells))
    return "read arrays whose sizes disagree";
  return "read";
}

}  // namespace

class VtuArrayReaderModes : public ::testing::TestWithParam<Mode> {};

// The valid file of each mode is read by the reader itself, with the grid's values.
TEST_P(VtuArrayReaderModes, ReadsTheValidFile) {
  const std::string bytes = validFile(GetParam());
  kvMsh::VtuArrayReader r;
  std::string why;
  ASSERT_TRUE(r.read(bytes.data(), bytes.size(), why)) << why;
  EXPECT_EQ(r.nPoints, 5u);
  EXPECT_EQ(r.nCells, 2u);
  EXPECT_EQ(r.points, kPoints);
  EXPECT_EQ(r.connectivity, kConnectivity);
  EXPECT_EQ(r.offsets, (std::vector<std::int64_t>{0, 4, 8}));
  EXPECT_EQ(r.types, kTypes);
  ASSERT_TRUE(r.hasSubdomain);
  EXPECT_EQ(r.subdomain, (std::vector<double>{3, 7}));
}

// A few hundred damaged copies of the valid file, each read in a child process.
TEST_P(VtuArrayReaderModes, MutantsAreReadOrRefused) {
  const Mode mode = GetParam();
  const std::string name = modeName(mode);
  const std::string valid = path("valid-" + name + ".vtu");
  writeFile(valid, validFile(mode));
  ASSERT_EQ(readArrays(valid), "read");
  const MutationTest::Summary s =
      MutationTest::runMutants(readFile(valid), path("mutant-" + name + ".vtu"), 40000 + 1000 * std::uint64_t(mode), 300, readArrays);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
  EXPECT_GT(s.read, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, VtuArrayReaderModes,
                         ::testing::Values(Mode::AppendedRawZlib, Mode::AppendedRawPlain, Mode::AppendedBase64,
                                           Mode::InlineBase64),
                         [](const ::testing::TestParamInfo<Mode>& i) {
                           std::string n = modeName(i.param);
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// The damaged samples that once stopped VTK, read by the array reader directly: each refused
// with a reason, in a child process under the mutation harness's limits.
TEST(VtuArrayReader, DamagedSamplesAreRefused) {
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(DRIVERVTK_TEST_DATA)) {
    if (entry.path().extension() != ".vtu") continue;
    ++seen;
    const std::string bytes = readFile(entry.path().string());
    const std::string copy = path("sample-" + entry.path().filename().string());
    const MutationTest::Summary s = MutationTest::runMade(
        copy, 0, 1, [&](const std::string& f, std::mt19937_64&) { MutationTest::writeBytes(f, bytes); }, readArrays);
    EXPECT_TRUE(s.failures.empty()) << entry.path().filename() << ": " << MutationTest::joined(s.failures);
    EXPECT_EQ(s.refused, 1) << entry.path().filename();
  }
  EXPECT_GE(seen, 5);
}

namespace {

// A grid of one tetrahedron and `nPoints` points of scattered coordinates, its points inline in
// Base64 (plain or in zlib blocks) taken from `encodedPoints`, the Base64 text of the point array
// as `stored` makes it.
std::string longPointsFile(std::size_t nPoints, bool zlib, const std::string& encodedPoints) {
  const std::string cell = stored(bytesOf(std::vector<std::int64_t>{0, 1, 2, 3}), zlib, 8, true);
  const std::string offset = stored(bytesOf(std::vector<std::int64_t>{4}), zlib, 8, true);
  const std::string type = stored(bytesOf(std::vector<std::uint8_t>{10}), zlib, 8, true);
  std::string f = "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" byte_order=\"LittleEndian\" header_type=\"UInt64\"";
  if (zlib) f += " compressor=\"vtkZLibDataCompressor\"";
  f += ">\n<UnstructuredGrid>\n<Piece NumberOfPoints=\"" + std::to_string(nPoints) +
       "\" NumberOfCells=\"1\">\n<Points>\n<DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"binary\">\n" +
       encodedPoints + "\n</DataArray>\n</Points>\n<Cells>\n<DataArray type=\"Int64\" Name=\"connectivity\" format=\"binary\">" +
       cell + "</DataArray>\n<DataArray type=\"Int64\" Name=\"offsets\" format=\"binary\">" + offset +
       "</DataArray>\n<DataArray type=\"UInt8\" Name=\"types\" format=\"binary\">" + type +
       "</DataArray>\n</Cells>\n</Piece>\n</UnstructuredGrid>\n</VTKFile>\n";
  return f;
}

std::vector<double> scatteredPoints(std::size_t nPoints) {
  std::vector<double> v(3 * nPoints);
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  for (double& x : v) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    x = double(std::int64_t(s >> 11) - (std::int64_t(1) << 52)) / 4096.0;
  }
  return v;
}

}  // namespace

// Several megabytes of inline Base64 on one line, broken once in the middle, broken inside a group
// and in lines of 76 characters, plain and in zlib blocks: each gives the written coordinates.
TEST(VtuArrayReader, LongInlineBase64ReadsAsWritten) {
  const std::size_t nPoints = 120000;  // 2.9 MB of coordinates
  const std::vector<double> points = scatteredPoints(nPoints);
  for (const bool zlib : {false, true}) {
    const std::string text = stored(bytesOf(points), zlib, 8, true, 1 << 15);
    const std::size_t middle = text.size() / 2 / 4 * 4 + 4 * 1001;
    std::string lines;
    for (std::size_t at = 0; at < text.size(); at += 76) lines += text.substr(at, 76) + "\n";
    const std::pair<const char*, std::string> layouts[] = {
        {"one line", text},
        {"one break", text.substr(0, middle) + "\n  " + text.substr(middle)},
        {"one break off a group", text.substr(0, middle + 2) + "\r\n" + text.substr(middle + 2)},
        {"lines", lines},
    };
    for (const auto& [layout, encoded] : layouts) {
      SCOPED_TRACE(std::string(zlib ? "zlib, " : "plain, ") + layout);
      const std::string bytes = longPointsFile(nPoints, zlib, encoded);
      kvMsh::VtuArrayReader r;
      std::string why;
      ASSERT_TRUE(r.read(bytes.data(), bytes.size(), why)) << why;
      ASSERT_EQ(r.points.size(), points.size());
      EXPECT_TRUE(r.points == points);
      EXPECT_EQ(r.connectivity, (std::vector<std::int64_t>{0, 1, 2, 3}));
    }
  }
}

// One damaged character anywhere in a long run of inline Base64 (early, at a split of the run,
// far into it, in its last group) refuses the file, as in a short one.
TEST(VtuArrayReader, DamageFarIntoLongInlineBase64IsRefused) {
  const std::size_t nPoints = 120000;
  const std::vector<double> points = scatteredPoints(nPoints);
  for (const bool zlib : {false, true}) {
    const std::string text = stored(bytesOf(points), zlib, 8, true, 1 << 15);
    const std::size_t n = text.size();
    for (const std::size_t at : {std::size_t(40), n / 8 / 4 * 4, n / 2 / 4 * 4 + 1, n * 9 / 10, n - 3}) {
      for (const char bad : {'*', '=', ' ', '\x80'}) {
        SCOPED_TRACE(std::string(zlib ? "zlib" : "plain") + ", at " + std::to_string(at) + " of " + std::to_string(n) +
                     ", character " + std::to_string(int((unsigned char)bad)));
        std::string damaged = text;
        if (damaged[at] == bad) continue;
        damaged[at] = bad;
        const std::string bytes = longPointsFile(nPoints, zlib, damaged);
        kvMsh::VtuArrayReader r;
        std::string why;
        EXPECT_FALSE(r.read(bytes.data(), bytes.size(), why));
        EXPECT_FALSE(why.empty());
      }
    }
  }
}
