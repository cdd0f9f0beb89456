#include "DriverVTKUnstructuredGrid_Read.h"

#include "Base64.h"
#include "IsolatedRead.h"
#include "KMDataBall.h"
#include "KMDataFace.h"
#include "KMDataNodeOrder.h"
#include "KMDataParallel.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "MeshVaultUtils.h"
#include "VtkDrivers.h"
#include "VtuArrayReader.h"

#include <vtkCellType.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

using namespace KMDataNodeOrder;

namespace {

Shape shapeOfVtk(int type) {
  switch (type) {
    case VTK_LINE: return Line2;
    case VTK_QUADRATIC_EDGE: return Line3;
    case VTK_TRIANGLE: return Tri3;
    case VTK_QUADRATIC_TRIANGLE: case VTK_BIQUADRATIC_TRIANGLE: return Tri6;
    case VTK_QUAD: case VTK_PIXEL: return Quad4;
    case VTK_QUADRATIC_QUAD: case VTK_BIQUADRATIC_QUAD: return Quad8;
    case VTK_TETRA: return Tet4;
    case VTK_QUADRATIC_TETRA: return Tet10;
    case VTK_PYRAMID: return Pyr5;
    case VTK_QUADRATIC_PYRAMID: return Pyr13;
    case VTK_WEDGE: return Penta6;
    case VTK_QUADRATIC_WEDGE: case VTK_BIQUADRATIC_QUADRATIC_WEDGE: return Penta15;
    case VTK_HEXAHEDRON: case VTK_VOXEL: return Hex8;
    case VTK_QUADRATIC_HEXAHEDRON: return Hex20;
    case VTK_TRIQUADRATIC_HEXAHEDRON: return Hex27;
    default: return NoShape;
  }
}

// For each node of the mesh's shape, the cell's point that holds it. A pixel and a voxel (the
// cells of image data) are a quadrangle and a hexahedron whose corners run along x, then y,
// then z: their third and fourth corners (and seventh and eighth) come the other way round.
const std::vector<int>& orderOfVtk(int type, Shape s) {
  static const std::vector<int> pixel = [] {
    std::vector<int> o = from_file(Vtk, Quad4);
    for (int& k : o) k = k == 2 ? 3 : k == 3 ? 2 : k;
    return o;
  }();
  static const std::vector<int> voxel = [] {
    std::vector<int> o = from_file(Vtk, Hex8);
    for (int& k : o) k = k % 4 == 2 ? k + 1 : k % 4 == 3 ? k - 1 : k;
    return o;
  }();
  return type == VTK_PIXEL ? pixel : type == VTK_VOXEL ? voxel : from_file(Vtk, s);
}

// ---------------------------------------------------------------------------------------------
// The XML header, checked before VTK sees the file: VTK trusts the counts it declares (a
// negative or huge NumberOfCells crashes it, a huge NumberOfComponents makes it loop, counts
// size its allocations before any data is read).

// Most values a byte of the file can stand for: zlib, VTK's usual compressor, packs at most
// about 1032 bytes into one, and a value is at least one byte.
constexpr long long ValuesPerByte = 1100;
// The most components VTK's XML format gives a data array.
constexpr long long MaxComponents = 1 << 16;

bool tagSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// An attribute value as the XML parser gives it to VTK: entity and character references
// ("&amp;", "&#95;", "&#x5F;") stand for their characters; anything else is kept as written.
std::string xmlValue(const std::string& raw) {
  std::string out;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    const std::size_t semi = raw[k] == '&' ? raw.find(';', k) : std::string::npos;
    if (semi == std::string::npos) {
      out += raw[k];
      continue;
    }
    const std::string ref = raw.substr(k + 1, semi - k - 1);
    unsigned long code = 0;
    if (ref == "amp") code = '&';
    else if (ref == "lt") code = '<';
    else if (ref == "gt") code = '>';
    else if (ref == "quot") code = '"';
    else if (ref == "apos") code = '\'';
    else if (ref.size() > 1 && ref[0] == '#') {
      const bool hex = ref[1] == 'x';
      const std::string digits = ref.substr(hex ? 2 : 1);
      if (!digits.empty() && digits.size() <= 8 &&
          std::all_of(digits.begin(), digits.end(), [hex](char c) { return hex ? std::isxdigit((unsigned char)c) : std::isdigit((unsigned char)c); }))
        code = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    }
    if (code == 0 || code > 0x10FFFF) {
      out += raw[k];
      continue;
    }
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
    k = semi;
  }
  return out;
}

// The value of a tag's attribute, read as XML reads it (blanks may stand around "=", either
// quote may enclose the value, references stand for their characters); none when the tag has
// no such attribute.
std::optional<std::string> findAttribute(const std::string& tag, const char* name) {
  std::size_t k = 1;
  while (k < tag.size() && !tagSpace(tag[k])) ++k;  // the element's name
  while (k < tag.size()) {
    while (k < tag.size() && (tagSpace(tag[k]) || tag[k] == '/')) ++k;
    const std::size_t start = k;
    while (k < tag.size() && !tagSpace(tag[k]) && tag[k] != '=' && tag[k] != '/') ++k;
    const std::string key = tag.substr(start, k - start);
    while (k < tag.size() && tagSpace(tag[k])) ++k;
    if (k >= tag.size() || tag[k] != '=') continue;
    ++k;
    while (k < tag.size() && tagSpace(tag[k])) ++k;
    if (k >= tag.size() || (tag[k] != '"' && tag[k] != '\'')) continue;
    const std::size_t e = tag.find(tag[k], k + 1);
    if (e == std::string::npos) return std::nullopt;
    if (key == name) return xmlValue(tag.substr(k + 1, e - k - 1));
    k = e + 1;
  }
  return std::nullopt;
}

std::string attribute(const std::string& tag, const char* name) { return findAttribute(tag, name).value_or(std::string()); }

// Where a tag that starts at `at` ends: its ">", which a quoted attribute value may hold. A
// value left open (no XML, whose values hold no "<") ends the tag at its first ">".
std::size_t tagEnd(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || !(std::isalpha((unsigned char)text[at + 1]) || text[at + 1] == '_')) return text.find('>', at);
  char quote = 0;
  for (std::size_t k = at + 1; k < text.size(); ++k) {
    if (quote) {
      if (text[k] == quote) quote = 0;
      else if (text[k] == '<') break;
    } else if (text[k] == '"' || text[k] == '\'') {
      quote = text[k];
    } else if (text[k] == '>') {
      return k;
    }
  }
  return text.find('>', at);
}

// An integer attribute: absent (true, value untouched), or a whole number within [low, high].
bool integerAttribute(const std::string& tag, const char* name, long long low, long long high, long long& value,
                      std::string& error) {
  const std::optional<std::string> given = findAttribute(tag, name);
  if (!given) return true;
  const std::string& text = *given;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || errno != 0 || *end != '\0' || v < low || v > high) {
    error = std::string(name) + " \"" + text + "\" is not a whole number from " + std::to_string(low) + " to " +
            std::to_string(high);
    return false;
  }
  value = v;
  return true;
}

// The header words of a binary data block: its byte count, or for compressed data the number
// of blocks, the block size, the last block's size and each block's compressed size.
struct BlockHeader {
  bool compressed = false;
  int wordSize = 4;  // header_type UInt32 or UInt64
  bool bigEndian = false;  // byte_order BigEndian: the words' most significant byte first
};

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Reads n header words from raw bytes, or from Base64 text when base64; false when they are
// not all there.
bool headerWords(const char* p, std::size_t size, bool base64, const BlockHeader& h, std::size_t n,
                 std::vector<unsigned long long>& words, std::size_t& used) {
  const int wordSize = h.wordSize;
  const std::size_t bytes = n * std::size_t(wordSize);
  std::string raw;
  if (base64) {
    // Each part (the header, then the data) is encoded on its own: the header takes whole
    // groups of four characters.
    const std::size_t chars = (bytes + 2) / 3 * 4;
    std::string text;
    std::size_t k = 0;
    for (; k < size && text.size() < chars; ++k)
      if (!isSpace(p[k])) text += p[k];
    if (text.size() < chars) return false;
    raw = Viraz::base64_decode(text);
    used = k;
  } else {
    if (size < bytes) return false;
    raw.assign(p, bytes);
    used = bytes;
  }
  if (raw.size() < bytes) return false;
  words.assign(n, 0);
  for (std::size_t w = 0; w < n; ++w)
    for (int b = 0; b < wordSize; ++b)
      words[w] |= (unsigned long long)(unsigned char)raw[w * std::size_t(wordSize) + std::size_t(b)]
                  << (8 * (h.bigEndian ? wordSize - 1 - b : b));
  return true;
}

// Checks the header of a binary block against the bytes that follow it (size of them, in
// Base64 text when base64). Empty when it fits.
std::string checkBlock(const char* p, std::size_t size, bool base64, const BlockHeader& h) {
  std::vector<unsigned long long> w;
  std::size_t used = 0;
  const std::string cut = "a data array's binary block is cut short";
  if (!h.compressed) {
    if (!headerWords(p, size, base64, h, 1, w, used)) return cut;
    const unsigned long long left = base64 ? (size - used) / 4 * 3 + 3 : size - used;
    if (w[0] > left) return "a data array's binary block declares " + std::to_string(w[0]) + " bytes, more than follow it";
    return std::string();
  }
  if (!headerWords(p, size, base64, h, 3, w, used)) return cut;
  const unsigned long long blocks = w[0], blockSize = w[1], last = w[2];
  // VTK takes the data's size as the blocks less one full block plus the last one: without
  // blocks that size wraps round to nearly 2^64, and VTK reads block sizes that do not exist.
  if (blocks == 0 && last != 0)
    return "a compressed block header declares a last block of " + std::to_string(last) + " bytes and no blocks";
  if (blocks > size / 2 + 1) return "a compressed block header declares " + std::to_string(blocks) + " blocks, more than the file holds";
  if (!headerWords(p, size, base64, h, std::size_t(3 + blocks), w, used)) return cut;
  const unsigned long long left = base64 ? (size - used) / 4 * 3 + 3 : size - used;
  unsigned long long packed = 0;
  for (std::size_t k = 3; k < w.size(); ++k) {
    if (w[k] > left || packed + w[k] > left) return "a compressed block header declares more bytes than follow it";
    packed += w[k];
  }
  // zlib packs at most about 1032 bytes into one.
  const unsigned long long most = 1100 * (packed + 64 * blocks);
  if (blocks > 0 && (blockSize > most || last > blockSize ||
                     (blocks - 1) > most / (blockSize ? blockSize : 1)))
    return "a compressed block header declares more data than its compressed blocks can hold";
  return std::string();
}

// The file mapped read-only: the header check costs no copy of a large file.
struct MappedFile {
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
      opened = true;
      if (st.st_size > 0) {
        void* p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        opened = p != MAP_FAILED;
        if (opened) {
          data = static_cast<const char*>(p);
          size = std::size_t(st.st_size);
        }
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data) ::munmap(const_cast<char*>(data), size);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool opened = false;
  const char* data = nullptr;
  std::size_t size = 0;
};

// Why a grid whose arrays VTK's reader would leave unfilled is not read.
const char* const laterTimeSteps = "the grid holds arrays of later time steps, which VTK's reader leaves unfilled";

// The pieces of an attribute's value between blanks.
std::vector<std::string> words(const std::string& value) {
  std::vector<std::string> list;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t end = std::min(value.find(' ', at), value.size());
    if (end > at) list.push_back(value.substr(at, end - at));
    at = end + 1;
  }
  return list;
}

// How many time values VTK's reader takes from a "TimeValues" attribute, or fewer: the leading
// pieces that are plain finite numbers (its reading stops at the first it cannot take).
std::size_t timeValueCount(const std::string& values) {
  std::size_t count = 0;
  for (const std::string& piece : words(values)) {
    if (piece.find_first_not_of("0123456789+-.eE") != std::string::npos) break;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(piece.c_str(), &end);
    if (end != piece.c_str() + piece.size() || errno == ERANGE || !std::isfinite(value)) break;
    ++count;
  }
  return count;
}

// Whether `tag` opens the element of a data set, which declares the time values: of any kind VTK
// reads, whatever data set the file's type names (its grid reader reads the grid of a file of
// another type all the same, and the collections' readers take every kind).
bool dataSetTag(const std::string& tag) {
  for (const char* kind : {"UnstructuredGrid", "PolyData", "ImageData", "RectilinearGrid", "StructuredGrid",
                           "HyperTreeGrid", "PUnstructuredGrid", "PPolyData", "PImageData", "PRectilinearGrid",
                           "PStructuredGrid"}) {
    const std::size_t n = std::strlen(kind);
    if (tag.size() > n && tag[0] == '<' && tag.compare(1, n, kind) == 0 && (tag.size() == n + 1 || tag[n + 1] == ' '))
      return true;
  }
  return false;
}

// Whether VTK's reader fills an array whose "TimeStep" attribute is `steps` for the first time
// step of a grid of `count` time values: the attribute is empty, or one of the first `count`
// steps it lists (the first one whatever the count) is 0. A step that is not a plain whole number
// ends the list, as it ends VTK's reading, or before (the array then counts as one of later steps).
bool readForFirstStep(const std::string& steps, std::size_t count) {
  if (steps.empty()) return true;
  const std::vector<std::string> list = words(steps);
  for (std::size_t k = 0; k < list.size() && k < std::max<std::size_t>(count, 1); ++k) {
    if (list[k].size() > 9 || list[k].find_first_not_of("0123456789") != std::string::npos) return false;
    if (list[k].find_first_not_of('0') == std::string::npos) return true;
  }
  return false;
}

// isolated: whether VTK must read the file in a child process: the cells come with a
// polyhedron face stream, or the file holds text arrays (VTK reads a text array's data from
// wherever its offset points, another array's data or beyond the file, and crashes).
// sharedNames: whether the point or cell data holds two arrays of one name, which VTK reads
// only in a child process too. declared: the points and cells the (last) piece declares.
// timeSteps: whether the grid declares time values and an array names a later time step than
// the first; VTK's reader, which reads the first, makes such an array all the same but leaves
// whatever memory held in it (element ids and subdomains out of nothing). unfilledSteps: the
// same narrowed to arrays that VTK leaves so, those of a later step whose piece and section hold
// no array of their name for the first (VTK's own writer gives every step of an array).
std::string checkHeader(const std::string& path, long long fileSize, bool& isolated, bool onePiece = true,
                        bool* sharedNames = nullptr, std::pair<long long, long long>* declared = nullptr,
                        bool* timeSteps = nullptr, bool* unfilledSteps = nullptr) {
  const MappedFile file(path);
  if (!file.opened) return "the file cannot be opened";
  const std::string_view text(file.data ? file.data : "", file.size);
  // The header is all that comes before the appended data; inline data lies between tags.
  std::size_t headerEnd = text.find("<AppendedData");
  std::size_t appendedStart = std::string::npos;
  bool appendedBase64 = false;
  if (headerEnd != std::string::npos) {
    const std::size_t close = tagEnd(text, headerEnd);
    if (close == std::string::npos) return "the appended data has no start";
    appendedBase64 = attribute(std::string(text.substr(headerEnd, close - headerEnd)), "encoding") == "base64";
    appendedStart = text.find('_', close);
    if (appendedStart == std::string::npos) return "the appended data has no start";
    ++appendedStart;
  } else {
    headerEnd = text.size();
  }
  // A document type may declare entities, which stand in attribute values for any text: the
  // values VTK sees are not those read here, so VTK reads the file in a child process. So too
  // for a comment, a CDATA section or a processing instruction (past the XML declaration), which
  // may hold text that looks like tags and which XML passes over: the tags read here would not
  // be those VTK reads.
  if (const std::string_view head = text.substr(0, headerEnd);
      head.find("<!") != std::string::npos || head.find("<?", 1) != std::string::npos)
    isolated = true;
  const long long most = ValuesPerByte * (fileSize + 64);
  long long points = 0, cells = 0;
  bool piece = false;
  BlockHeader block;
  std::string error;
  // The names of the arrays of the point or cell data being read: VTK keeps one array of a
  // name and then reads the data of the next one into the array after the last, which it
  // does not have, and crashes.
  bool inData = false;
  std::set<std::string> names;
  bool timeValues = false, steppedArray = false;
  std::size_t timeValuesRead = 0;
  // The arrays by piece, section and name, of the first time step (or of none) and of later ones.
  std::set<std::string> firstStep, laterStep;
  std::string section;
  long long pieces = 0;
  for (std::size_t at = text.find('<'); at != std::string::npos && at < headerEnd; at = text.find('<', at + 1)) {
    const std::size_t end = tagEnd(text, at);
    if (end == std::string::npos) break;
    std::string tag(text.substr(at, end - at));
    for (char& c : tag)
      if (isSpace(c)) c = ' ';
    if (tag.rfind("<VTKFile", 0) == 0) {
      block.compressed = !attribute(tag, "compressor").empty();
      block.bigEndian = attribute(tag, "byte_order") == "BigEndian";
      const std::string type = attribute(tag, "header_type");
      if (type == "UInt64")
        block.wordSize = 8;
      else if (type.empty() || type == "UInt32")
        block.wordSize = 4;
      else
        return "the header type \"" + type + "\" is neither UInt32 nor UInt64";
    } else if (dataSetTag(tag)) {
      // Of two data sets declaring time values, the fewer values count.
      if (const std::string values = attribute(tag, "TimeValues"); !values.empty()) {
        timeValuesRead = timeValues ? std::min(timeValuesRead, timeValueCount(values)) : timeValueCount(values);
        timeValues = true;
      }
    } else if (tag.rfind("<Piece", 0) == 0 && (tag.size() == 6 || tag[6] == ' ')) {
      if (piece && onePiece) return "more than one piece";
      piece = true;
      ++pieces;
      points = cells = 0;
      if (!integerAttribute(tag, "NumberOfPoints", 0, INT_MAX - 1, points, error) ||
          !integerAttribute(tag, "NumberOfCells", 0, INT_MAX - 1, cells, error))
        return error;
      if (points > most || cells > most) return "the piece declares more points or cells than the file can hold";
      if (declared) *declared = {points, cells};
    } else if (tag.rfind("<PointData", 0) == 0 || tag.rfind("<CellData", 0) == 0) {
      inData = tag.back() != '/';
      names.clear();
      section = tag.substr(1, tag.find(' ') == std::string::npos ? std::string::npos : tag.find(' ') - 1);
    } else if (tag.rfind("</PointData", 0) == 0 || tag.rfind("</CellData", 0) == 0) {
      inData = false;
    } else if (tag.rfind("<Points", 0) == 0 || tag.rfind("<Cells", 0) == 0 || tag.rfind("<FieldData", 0) == 0 ||
               tag.rfind("<Verts", 0) == 0 || tag.rfind("<Lines", 0) == 0 || tag.rfind("<Strips", 0) == 0 ||
               tag.rfind("<Polys", 0) == 0) {
      section = tag.substr(1, tag.find(' ') == std::string::npos ? std::string::npos : tag.find(' ') - 1);
    } else if (tag.rfind("<Array ", 0) == 0) {
      isolated = true;
    } else if (tag.rfind("<DataArray", 0) == 0) {
      long long components = 1, tuples = 0, offset = 0;
      if (!integerAttribute(tag, "NumberOfComponents", 1, MaxComponents, components, error) ||
          !integerAttribute(tag, "NumberOfTuples", 0, most, tuples, error) ||
          !integerAttribute(tag, "offset", 0, fileSize, offset, error))
        return "a data array's " + error;
      const long long rows = std::max(std::max(points, cells), tuples);
      if (rows > 0 && components > most / rows) return "a data array declares more values than the file can hold";
      // Any array whose tag names faces may be the face stream ("faces", "faceoffsets").
      if (tag.find("face") != std::string::npos) isolated = true;
      const std::string step = attribute(tag, "TimeStep");
      if (!step.empty() && step != "0") steppedArray = true;
      const std::string name = attribute(tag, "Name");
      // An array may list several steps ("0 1"), read for each of them.
      (readForFirstStep(step, timeValuesRead) ? firstStep : laterStep)
          .insert(std::to_string(pieces) + ' ' + section + ' ' + name);
      if (inData && !name.empty() && !names.insert(name).second) {
        if (sharedNames)
          *sharedNames = true;
        else
          isolated = true;
      }
      const std::string format = attribute(tag, "format");
      std::string bad;
      if (format == "binary" && tag.back() != '/') {
        const std::size_t from = end + 1, to = std::min(text.find('<', from), headerEnd);
        std::size_t first = from;
        while (first < to && isSpace(text[first])) ++first;
        if (first < to) bad = checkBlock(text.data() + first, to - first, true, block);
      } else if (format == "appended") {
        if (appendedStart == std::string::npos) return "a data array refers to appended data the file does not have";
        if (std::size_t(offset) > text.size() - appendedStart) return "a data array's offset lies beyond the file's end";
        bad = checkBlock(text.data() + appendedStart + std::size_t(offset), text.size() - appendedStart - std::size_t(offset),
                         appendedBase64, block);
      }
      if (!bad.empty()) return bad;
    }
  }
  if (timeSteps) *timeSteps = timeValues && steppedArray;
  if (unfilledSteps)
    *unfilledSteps = timeValues && std::any_of(laterStep.begin(), laterStep.end(),
                                               [&](const std::string& key) { return !firstStep.count(key); });
  return std::string();
}

// ---------------------------------------------------------------------------------------------
// The grid read, seen through its arrays (VTK's own or copies), all checked before any cell is
// looked at: VTK does not check that offsets grow, stay inside the connectivity or that point
// ids and polyhedron faces name what exists.

using GridView = kvMsh::VtkGridView;

// Sizes that agree, offsets that grow inside the connectivity, point ids that name points and
// every polyhedron's faces inside the face list. Empty when all is good.
std::string checkArrays(const GridView& v) {
  if (v.nPoints >= INT_MAX || v.nCells >= INT_MAX) return "more than 2147483646 points or cells";
  // A node at no finite point makes no element of any size, and no mesh file can hold it.
  for (std::size_t k = 0; k < 3 * v.nPoints; ++k)
    if (!std::isfinite(v.points[k])) {
      const double* p = v.points + k / 3 * 3;
      return "point " + std::to_string(k / 3) + " is at (" + MeshVaultUtils::real(p[0]) + ", " + MeshVaultUtils::real(p[1]) +
             ", " + MeshVaultUtils::real(p[2]) + "), which is no finite point";
    }
  if (v.nCells == 0) return std::string();
  const std::int64_t nPoints = std::int64_t(v.nPoints);
  if (v.offsets[0] != 0 || v.offsets[v.nCells] != std::int64_t(v.nConnectivity)) return "the cell offsets do not fit the connectivity";
  for (std::size_t c = 0; c < v.nCells; ++c)
    if (v.offsets[c + 1] < v.offsets[c]) return "the cell offsets do not grow";
  for (std::size_t k = 0; k < v.nConnectivity; ++k)
    if (v.connectivity[k] < 0 || v.connectivity[k] >= nPoints) {
      std::size_t c = 0;
      while (c + 1 < v.nCells && v.offsets[c + 1] <= std::int64_t(k)) ++c;
      return "cell " + std::to_string(c) + " names a point that does not exist";
    }
  if (v.hasSubdomain && v.subdomain.size() != v.nCells) return "the cell array subdomain_id does not hold every cell";
  for (std::size_t c = 0; c < v.nCells; ++c) {
    if (v.types[c] != VTK_POLYHEDRON) continue;
    const std::string bad = "polyhedron " + std::to_string(c) + " has bad faces";
    if (!v.faces || !v.faceLocations) return bad;
    std::int64_t f = v.faceLocations[c];
    const std::int64_t end = std::int64_t(v.nFaces);
    if (f < 0 || f >= end) return bad;
    const std::int64_t count = v.faces[f++];
    if (count < 0 || count > end - f) return bad;
    for (std::int64_t k = 0; k < count; ++k) {
      if (f >= end) return bad;
      const std::int64_t m = v.faces[f++];
      if (m < 0 || m > end - f) return bad;
      for (std::int64_t i = 0; i < m; ++i, ++f)
        if (v.faces[f] < 0 || v.faces[f] >= nPoints) return "polyhedron " + std::to_string(c) + " names a point that does not exist";
    }
  }
  return std::string();
}

// VTK's reading of one file, its arrays then checked; false with the reason in error. VTK's
// reader is loaded with the first file that needs it.
bool readWithVtk(const std::string& path, GridView& v, std::string& error) {
  std::string why;
  const kvMsh::VtkDriverFunctions* vtk = kvMsh::vtkDrivers(why);
  if (!vtk) {
    error = "VTU import of " + path + ": " + why;
    return false;
  }
  if (!vtk->read(path, v, error)) return false;
  const std::string wrong = checkArrays(v);
  if (!wrong.empty()) {
    error = "VTU import of " + path + ": " + wrong;
    return false;
  }
  return true;
}

// A grid with polyhedra or text arrays is read by VTK in a child process: VTK follows the face
// counts of the file's polyhedron face stream, and a text array's offset, without checking
// them. The child hands back the arrays, which are checked again here.
bool readIsolated(const std::string& path, std::uintmax_t size, GridView& v, std::string& error) {
  // VTK's reader is loaded here, not in the child: a load that fails is told as such, and the
  // child only reads.
  std::string why;
  if (!kvMsh::vtkDrivers(why)) {
    error = "VTU import of " + path + ": " + why;
    return false;
  }
  const Viraz::IsolatedOutcome got = Viraz::runIsolated(
      [&](std::string& out) {
        GridView g;
        if (!readWithVtk(path, g, out)) return false;
        Viraz::ByteWriter w(out);
        w.putArray(g.points, 3 * g.nPoints);
        w.putArray(g.types, g.nCells);
        w.putArray(g.offsets, g.nCells ? g.nCells + 1 : 0);
        w.putArray(g.connectivity, g.nConnectivity);
        w.putArray(g.faces, g.nFaces);
        w.putArray(g.faceLocations, g.faceLocations ? g.nCells : 0);
        w.put<std::uint8_t>(g.hasSubdomain ? 1 : 0);
        w.putVector(g.subdomain);
        w.put<std::uint8_t>(g.hasElementId ? 1 : 0);
        w.putVector(g.elementId);
        return true;
      },
      Viraz::IsolatedLimits::forFile(size));
  if (got.kind == Viraz::IsolatedOutcome::Refused) {
    error = got.data;
    return false;
  }
  if (!got.ok()) {
    error = "VTU import: " + path + " " + got.describe();
    return false;
  }
  Viraz::ByteReader r(got.data);
  std::uint8_t flag = 0;
  r.getVector(v.pointCopy);
  r.getVector(v.typeCopy);
  r.getVector(v.offsetCopy);
  r.getVector(v.connectivityCopy);
  r.getVector(v.faceCopy);
  r.getVector(v.locationCopy);
  r.get(flag);
  r.getVector(v.subdomain);
  v.hasSubdomain = flag == 1;
  r.get(flag);
  r.getVector(v.elementId);
  v.hasElementId = flag == 1;
  v.nPoints = v.pointCopy.size() / 3;
  v.nCells = v.typeCopy.size();
  v.nConnectivity = v.connectivityCopy.size();
  v.nFaces = v.faceCopy.size();
  if (!r.atEnd() || v.pointCopy.size() % 3 != 0 || (v.nCells > 0 && v.offsetCopy.size() != v.nCells + 1) ||
      (!v.locationCopy.empty() && v.locationCopy.size() != v.nCells)) {
    error = "VTU import of " + path + ": the reading process handed back a damaged grid";
    return false;
  }
  v.points = v.pointCopy.data();
  v.types = v.typeCopy.data();
  v.offsets = v.offsetCopy.data();
  v.connectivity = v.connectivityCopy.data();
  v.faces = v.faceCopy.empty() ? nullptr : v.faceCopy.data();
  v.faceLocations = v.locationCopy.empty() ? nullptr : v.locationCopy.data();
  const std::string wrong = checkArrays(v);
  if (!wrong.empty()) {
    error = "VTU import of " + path + ": " + wrong;
    return false;
  }
  return true;
}

}  // namespace

std::string DriverVTKUnstructuredGrid_Read::checkXmlFile(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return "the file cannot be opened";
  bool isolated = false, unfilled = false;
  const std::string bad = checkHeader(path, (long long)size, isolated, false, nullptr, nullptr, nullptr, &unfilled);
  // The readers that check a file so read it with VTK's reader.
  return bad.empty() && unfilled ? std::string(laterTimeSteps) : bad;
}

TransferFemMesh::Status DriverVTKUnstructuredGrid_Read::Execute(bool) {
  myMessages.clear();
  try {
    read(myFile);
  } catch (const std::bad_alloc&) {
    add_mesh_message("VTU import of " + myFile + ": not enough memory", true);
  } catch (const std::exception& e) {
    add_mesh_message("VTU import of " + myFile + ": " + e.what(), true);
  } catch (...) {
    add_mesh_message("VTU import of " + myFile + ": an unknown error", true);
  }
  return myMessages.empty() ? TRANSFER_OK : myStatus;
}

namespace {
// The shortest run of cells worth adding in bulk.
constexpr std::size_t kBulkRun = 256;

// Runs work(begin, end) over [0, n) in contiguous parts on up to eight threads (one part for
// every `grain` items at most); what a part throws is thrown here once all have ended.
template <class F>
void inParts(std::size_t n, const F& work, std::size_t grain = 65536) {
  KMData::ParallelChunks(n, KMData::BulkThreads(n, grain),
                         [&](std::size_t, std::size_t from, std::size_t to) { work(from, to); });
}

// Makes `a` hold n values; fresh storage is mapped in on several threads first, before this
// one clears it (page by page, the faults of tens of megabytes cost more than the clearing).
void room(std::vector<int>& a, std::size_t n) {
  if (a.capacity() < n) {
    a.clear();
    a.reserve(n);
    const std::size_t bytes = n * sizeof(int);
    KMData::PrefaultPages(a.data(), bytes, KMData::BulkThreads(bytes / 4096, 256));
  }
  a.resize(n);
}

// The id of each cell's element. The writer keeps each element's id, less one, in the cell
// array "element_id": where that array gives every cell a distinct whole number from 0, cell c
// takes that number plus one, so that what is keyed by element id (groups, results) finds its
// elements again; else (no such array, or one from elsewhere that is no such numbering) cell
// c takes c + 1. False when the array is there but was not used.
bool cellIds(const kvMsh::VtkGridView& v, std::vector<int>& ids) {
  ids.resize(v.nCells);
  for (std::size_t c = 0; c < v.nCells; ++c) ids[c] = int(c + 1);
  if (!v.hasElementId) return true;
  if (v.elementId.size() != v.nCells) return false;
  std::vector<int> own(v.nCells);
  for (std::size_t c = 0; c < v.nCells; ++c) {
    const double d = v.elementId[c];
    if (!(d >= 0 && d < double(INT_MAX)) || d != std::trunc(d)) return false;
    own[c] = int(d) + 1;
  }
  std::vector<int> sorted(own);
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
  ids = std::move(own);
  return true;
}

// The kind a shape's cells are added in bulk as; KMDataElem_All: one by one.
KMDataElemType bulkKind(Shape s) {
  switch (s) {
    case Tri3:
    case Quad4:
    case Tri6:
    case Quad8:
      return KMDataElem_Face;
    case Tet4:
    case Pyr5:
    case Penta6:
    case Hex8:
    case Tet10:
    case Pyr13:
    case Penta15:
    case Hex20:
    case Hex27:
      return KMDataElem_Volume;
    default:
      return KMDataElem_All;
  }
}
}  // namespace

int DriverVTKUnstructuredGrid_Read::read(const std::string& path) {
  grid.reset();
  if (!myMesh) {
    add_mesh_message("VTU import: no mesh to fill", true);
    return 1;
  }
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    add_mesh_message("VTU import: " + path + " is no VTK XML unstructured grid", true);
    return 1;
  }
  // VTK trusts what the file declares: the header's counts and blocks are checked first.
  bool isolated = false, sharedNames = false, timeSteps = false;
  std::pair<long long, long long> declared{0, 0};
  const std::string bad = checkHeader(path, (long long)size, isolated, true, &sharedNames, &declared, &timeSteps);
  if (!bad.empty()) {
    add_mesh_message("VTU import of " + path + ": " + bad, true);
    return 1;
  }
  // The common files are read here, straight from their bytes; VTK reads the others.
  GridView v;
  kvMsh::VtuArrayReader own;
  bool ownRead = false;
  {
    // A file that VTK is to read (a polyhedron face stream, text arrays) has its counts
    // checked here all the same: VTK would drop what lies beyond them.
    const MappedFile file(path);
    std::string why;
    own.countsOnly = isolated;
    const bool read = file.opened && own.read(file.data, file.size, why);
    ownRead = read && !isolated;
    if (!read && own.countsExceeded) {
      add_mesh_message("VTU import of " + path + ": " + why, true);
      return 1;
    }
    if (isolated) own = kvMsh::VtuArrayReader();  // the points read for the check are let go
  }
  std::string error;
  if (ownRead) {
    v.nPoints = own.nPoints;
    v.nCells = own.nCells;
    v.pointCopy = std::move(own.points);
    v.typeCopy = std::move(own.types);
    v.offsetCopy = std::move(own.offsets);
    v.connectivityCopy = std::move(own.connectivity);
    v.nConnectivity = v.connectivityCopy.size();
    v.points = v.pointCopy.data();
    v.types = v.typeCopy.data();
    v.offsets = v.offsetCopy.data();
    v.connectivity = v.connectivityCopy.data();
    v.hasSubdomain = own.hasSubdomain;
    v.subdomain = std::move(own.subdomain);
    v.hasElementId = own.hasElementId;
    v.elementId = std::move(own.elementId);
    const std::string wrong = checkArrays(v);
    if (!wrong.empty()) {
      add_mesh_message("VTU import of " + path + ": " + wrong, true);
      return 1;
    }
  } else if (timeSteps) {
    add_mesh_message("VTU import of " + path + ": " + laterTimeSteps, true);
    return 1;
  } else if (!(isolated || sharedNames ? readIsolated(path, size, v, error) : readWithVtk(path, v, error))) {
    add_mesh_message(error, true);
    return 1;
  } else if ((long long)v.nPoints != declared.first || (long long)v.nCells != declared.second) {
    // An array VTK cannot read (one of a type it does not know) leaves it with a grid of no
    // points and no cells, and VTK's reader reports no error for it.
    add_mesh_message("VTU import of " + path + ": VTK read " + std::to_string(v.nPoints) + " points and " +
                         std::to_string(v.nCells) + " cells of the piece's " + std::to_string(declared.first) +
                         " points and " + std::to_string(declared.second) + " cells",
                     true);
    return 1;
  } else {
    grid = v.grid;
  }
  std::vector<int> ids;
  const bool idsKept = cellIds(v, ids);
  myMesh->clear_mesh();
  // The grid's counts are checked: the mesh makes room for all of it at once.
  long long edges = 0, faces = 0, volumes = 0;
  for (std::size_t c = 0; c < v.nCells; ++c) {
    const Shape s = shapeOfVtk(v.types[c]);
    if (v.types[c] == VTK_POLYHEDRON || s >= Tet4)
      ++volumes;
    else if (v.types[c] == VTK_POLYGON || s >= Tri3)
      ++faces;
    else if (s != NoShape)
      ++edges;
  }
  // What our own reader decoded is built in bulk: the nodes list their elements once at the end.
  std::optional<KMDataMeshHub::BulkBuild> bulk;
  if (ownRead) bulk.emplace(*myMesh);
  myMesh->reserve((long long)v.nPoints, edges, faces, volumes);
  for (std::size_t k = 0; k < v.nPoints; ++k)
    myMesh->add_node_and_id(v.points[3 * k], v.points[3 * k + 1], v.points[3 * k + 2], int(k + 1));
  long long skipped = 0;
  // The mesh has no 7-node triangle, 9-node quadrangle or 18-node pentahedron: such a cell is
  // read as the quadratic one its first nodes make, without its centre nodes, and counted.
  std::map<int, long long> reduced;  // by VTK type
  auto reducible = [](int type) {
    return type == VTK_BIQUADRATIC_TRIANGLE || type == VTK_BIQUADRATIC_QUAD || type == VTK_BIQUADRATIC_QUADRATIC_WEDGE;
  };
  std::vector<int> fileIds;
  int meshIds[27];
  std::vector<int> runNodes, runIds;
  // The cells before this one of a run that was not added in bulk (too short, or refused: ids
  // out of order) are added one by one, without trying the rest of the run again.
  std::size_t oneByOneTo = 0;
  for (std::size_t c = 0; c < v.nCells; ++c) {
    const int type = v.types[c];
    // A run of cells of one linear or quadratic kind is added at once in a bulk build; the
    // mesh is that of adding them one by one, which it falls back to when it cannot.
    if (bulk && c >= oneByOneTo) {
      const Shape s = shapeOfVtk(type);
      const KMDataElemType kind = bulkKind(s);
      const std::size_t nn = kind == KMDataElem_All ? 0 : std::size_t(node_count(s));
      std::size_t end = c;
      while (end < v.nCells && v.types[end] == type && std::size_t(v.offsets[end + 1] - v.offsets[end]) >= nn &&
             nn > 0)
        ++end;
      if (end - c >= kBulkRun) {
        const std::vector<int>& order = orderOfVtk(type, s);
        room(runNodes, (end - c) * nn);
        room(runIds, end - c);
        inParts(end - c, [&](std::size_t from, std::size_t to) {
          for (std::size_t i = c + from; i < c + to; ++i) {
            const std::int64_t* cell = v.connectivity + v.offsets[i];
            int* into = runNodes.data() + (i - c) * nn;
            for (std::size_t k = 0; k < nn; ++k) into[k] = int(cell[order[k]] + 1);
            runIds[i - c] = ids[i];
          }
        });
        if (myMesh->add_elements_in_bulk(kind, int(nn), runNodes, runIds)) {
          if (reducible(type)) reduced[type] += (long long)(end - c);
          // Distinct elements take their side data on distinct threads.
          if (v.hasSubdomain)
            inParts(end - c, [&](std::size_t from, std::size_t to) {
              for (std::size_t i = c + from; i < c + to; ++i) {
                const double d = std::trunc(v.subdomain[i]);
                myMesh->look_for_element(ids[i])->set_subdomain_id(d >= INT_MIN && d <= INT_MAX ? int(d) : 0);
              }
            });
          c = end - 1;
          continue;
        }
      }
      oneByOneTo = end;
    }
    const std::int64_t* cell = v.connectivity + v.offsets[c];
    const std::size_t nCell = std::size_t(v.offsets[c + 1] - v.offsets[c]);
    const int id = ids[c];
    const KMDataMeshElem* e = nullptr;
    const Shape s = shapeOfVtk(type);
    if (s != NoShape && nCell >= std::size_t(node_count(s))) {
      // The file's nodes in the mesh's order.
      const std::vector<int>& order = orderOfVtk(type, s);
      for (std::size_t k = 0; k < order.size(); ++k) meshIds[k] = int(cell[order[k]] + 1);
      e = MeshVaultUtils::add_element(myMesh, s, meshIds, id);
      if (e && reducible(type)) ++reduced[type];
    } else if (type == VTK_POLYGON && nCell >= 3) {
      fileIds.clear();
      for (std::size_t k = 0; k < nCell; ++k) fileIds.push_back(int(cell[k] + 1));
      e = myMesh->add_poly_face_and_id(fileIds, id);
    } else if (type == VTK_POLYHEDRON) {
      std::int64_t f = v.faceLocations[c];
      const std::int64_t nFaces = v.faces[f++];  // checked by checkArrays
      std::vector<int> faceNodes, counts;
      for (std::int64_t k = 0; k < nFaces; ++k) {
        const std::int64_t n = v.faces[f++];
        counts.push_back(int(n));
        for (std::int64_t i = 0; i < n; ++i) faceNodes.push_back(int(v.faces[f++] + 1));
      }
      // VTK's face normals point out of the cell; the data mesh holds faces that way too.
      e = myMesh->add_poly_volume_and_id(faceNodes, counts, id);
    } else if (type == VTK_VERTEX && nCell == 1) {
      e = myMesh->add_ball_and_id(int(cell[0] + 1), id);
    }
    if (!e) {
      ++skipped;
      continue;
    }
    if (v.hasSubdomain) {
      const double d = std::trunc(v.subdomain[c]);
      e->set_subdomain_id(d >= INT_MIN && d <= INT_MAX ? int(d) : 0);
    }
  }
  if (bulk) bulk->finish();
  if (!idsKept)
    add_mesh_message("VTU import: the cell array element_id does not give every cell a distinct id from 0; the elements are "
                     "numbered by their cells' places",
                     false);
  if (skipped > 0)
    add_mesh_message("VTU import: " + std::to_string(skipped) + " cell(s) of types the mesh has no kind for were skipped",
                     false);
  for (const auto& [type, count] : reduced) {
    const char* what = type == VTK_BIQUADRATIC_TRIANGLE ? " 7-node triangle(s) were read as 6-node ones, without their centre node"
                       : type == VTK_BIQUADRATIC_QUAD  ? " 9-node quadrangle(s) were read as 8-node ones, without their centre node"
                                                       : " 18-node pentahedra were read as 15-node ones, without their face centre nodes";
    add_mesh_message("VTU import: " + std::to_string(count) + what, false);
  }
  return 0;
}
