// Readers of the OBJ, OFF, PLY and mesh-node formats. Each collects the points and facets of
// the file first and changes the kernel only when the whole file was understood.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

#include "Console.h"
#include "MeshFacePolygons.h"
#include "MeshInput.h"
#include "MeshKernel.h"
#include "MeshTextParsing.h"
#include "Triangulation.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;
using namespace TextParsing;

namespace {

// Reads a stream line by line, counting lines and dropping a carriage return at the end, and
// the byte order mark that editors put before the first line of a UTF-8 text (unseen, it kept
// the first OBJ vertex from being read and moved every face onto the wrong vertices).
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in(in) {}
  bool next(std::string& line) {
    if (!std::getline(in, line)) return false;
    ++number;
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  unsigned long number = 0;

 private:
  std::istream& in;
};

// Capacity that the remaining bytes can fill, for reservations that do not trust a count.
unsigned long affordable(std::uint64_t count, long long bytesLeft, unsigned long bytesPerItem) {
  if (bytesLeft < 0) return static_cast<unsigned long>(std::min<std::uint64_t>(count, 1u << 20));
  return static_cast<unsigned long>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(bytesLeft) / bytesPerItem));
}

// Whether the colour that starts the text is written as reals in 0 to 1: a component with a
// point or an exponent says so for the whole colour, as a writer of reals prints 1.0 as "1"
// beside "0.5".
bool realColour(std::string_view rest) {
  std::string_view word;
  for (int k = 0; k < 4 && NextWord(rest, word); ++k)
    if (word.find_first_of(".eE") != std::string_view::npos) return true;
  return false;
}

// A colour component read as text: on the 0 to 1 scale when the colour is written as reals,
// else on the 0 to 255 scale (capped).
bool readColourComponent(std::string_view& rest, bool real, float& value) {
  double d = 0.0;
  if (!ReadDouble(rest, d)) return false;
  if (real)
    value = static_cast<float>(std::clamp(d, 0.0, 1.0));
  else
    value = static_cast<float>(std::min(std::max(d, 0.0), 255.0) / 255.0);
  return true;
}

}  // namespace

void AppendPolygon(const std::vector<unsigned long>& listed, unsigned long property, MeshFacetArray& facets,
                   std::vector<FacePolygon>& polygons) {
  // A corner that names the point before it again (the last one the first) adds no corner: a
  // quadrilateral with two corners on one point is the triangle of the other three.
  std::vector<unsigned long> corners;
  corners.reserve(listed.size());
  for (size_t k = 0; k < listed.size(); ++k)
    if (listed[k] != listed[(k + 1) % listed.size()]) corners.push_back(listed[k]);
  // Fewer than three left bound no area: the facets, each naming a point twice, are left out
  // with the others that do (DropFacetsWithRepeatedPoints).
  if (corners.size() < 3) corners = listed;
  if (corners.size() > 3) polygons.push_back(FacePolygon{facets.size(), corners});
  if (corners.size() == 4) {
    MeshFacet first(corners[0], corners[1], corners[2]);
    MeshFacet second(corners[2], corners[3], corners[0]);
    first.property = second.property = property;
    facets.push_back(first);
    facets.push_back(second);
    return;
  }
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    MeshFacet f(corners[0], corners[i], corners[i + 1]);
    f.property = property;
    facets.push_back(f);
  }
}

void SplitConcavePolygons(const MeshPointArray& points, MeshFacetArray& facets, const std::vector<FacePolygon>& polygons) {
  std::vector<Vector3f> corners;
  std::vector<size_t> dropped;
  for (const FacePolygon& polygon : polygons) {
    const size_t n = polygon.corners.size();
    if (std::any_of(polygon.corners.begin(), polygon.corners.end(), [&](unsigned long c) { return c >= points.size(); }))
      continue;
    corners.clear();
    for (unsigned long c : polygon.corners) corners.push_back(points[c]);
    Vector3f normal;
    for (size_t i = 0; i < n; ++i) normal += corners[i] % corners[(i + 1) % n];
    bool convex = true;
    for (size_t i = 0; i < n && convex; ++i) {
      const Vector3f in = corners[(i + 1) % n] - corners[i], out = corners[(i + 2) % n] - corners[(i + 1) % n];
      const Vector3f turn = in % out;
      convex = turn * normal >= -1e-6f * turn.Length() * normal.Length();
      // A side that goes back along the one before (a slit into the face and out again) turns
      // by half a turn without a cross product to tell.
      if (in * out < 0.0f && turn.Length() <= 1e-6f * in.Length() * out.Length()) convex = false;
    }
    // A facet whose corners lie on one line has no area: the fan of a convex face makes one
    // where a corner next to the first lies on a side (a T-junction).
    auto flat = [&](const MeshFacet& f) {
      const Vector3f &a = points[f.pointIndices[0]], &b = points[f.pointIndices[1]], &c = points[f.pointIndices[2]];
      const float longest = std::max({(b - a).Sqr(), (c - b).Sqr(), (a - c).Sqr()});
      return ((b - a) % (c - a)).Length() <= 1e-5f * longest;
    };
    if (convex && std::none_of(facets.begin() + std::ptrdiff_t(polygon.first),
                               facets.begin() + std::ptrdiff_t(polygon.first + n - 2), flat))
      continue;
    EarClippingTriangulator ears;
    ears.SetPolygon(corners);
    // A face that touches itself at a corner is split into fewer facets, two fewer for each
    // touch; the slots of its fan left over are dropped.
    if (!ears.TriangulatePolygon() || ears.GetFacets().size() > n - 2 || ears.GetFacets().empty() ||
        !ears.AddedPoints().empty())
      continue;
    // A convex face is split anew only into facets that all have an area.
    if (convex && std::any_of(ears.GetFacets().begin(), ears.GetFacets().end(), [&](const MeshFacet& local) {
          return flat(MeshFacet(polygon.corners[local.pointIndices[0]], polygon.corners[local.pointIndices[1]],
                                polygon.corners[local.pointIndices[2]]));
        }))
      continue;
    const unsigned long property = facets[polygon.first].property;
    const size_t split = ears.GetFacets().size();
    for (size_t k = split; k < n - 2; ++k) dropped.push_back(polygon.first + k);
    for (size_t k = 0; k < split; ++k) {
      const MeshFacet& local = ears.GetFacets()[k];
      MeshFacet f(polygon.corners[local.pointIndices[0]], polygon.corners[local.pointIndices[1]],
                  polygon.corners[local.pointIndices[2]]);
      const Vector3f& a = points[f.pointIndices[0]];
      if (((points[f.pointIndices[1]] - a) % (points[f.pointIndices[2]] - a)) * normal < 0.0f)
        std::swap(f.pointIndices[1], f.pointIndices[2]);
      f.property = property;
      facets[polygon.first + k] = f;
    }
  }
  if (dropped.empty()) return;
  std::sort(dropped.begin(), dropped.end());
  MeshFacetArray kept;
  kept.reserve(facets.size() - dropped.size());
  for (size_t i = 0, d = 0; i < facets.size(); ++i) {
    if (d < dropped.size() && dropped[d] == i) {
      ++d;
      continue;
    }
    kept.push_back(facets[i]);
  }
  facets.swap(kept);
}

void DropFacetsWithRepeatedPoints(MeshFacetArray& facets) {
  const auto repeats = [](const MeshFacet& f) {
    const unsigned long* p = f.pointIndices;
    return p[0] == p[1] || p[1] == p[2] || p[2] == p[0];
  };
  const auto end = std::remove_if(facets.begin(), facets.end(), repeats);
  const unsigned long dropped = static_cast<unsigned long>(std::distance(end, facets.end()));
  if (dropped == 0) return;
  facets.erase(end, facets.end());
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "%lu facet(s) of the file's faces name a point more than once and bound no area; left out\n", dropped);
}

// ---------------------------------------------------------------------------------------------
// OBJ

bool MeshInput::LoadOBJ(std::istream& in) {
  if (!in.good() || !in.rdbuf()) return false;
  error.clear();
  MeshPointArray points;
  MeshFacetArray facets;
  std::vector<FacePolygon> polygons;
  LineReader lines(in);
  std::string line;
  unsigned long group = 0;
  bool lastWasVertex = false;
  std::vector<unsigned long> corners;
  std::string more;
  // A backslash at the end of a line continues the statement on the next line, but for one
  // that ends a comment behind the statement ("v 0 0 0 # from C:\models\"), which is the
  // comment's, as VTK's reader takes it.
  const auto continued = [](const std::string& text) {
    return !text.empty() && text.back() == '\\' && text.find('#') == std::string::npos;
  };
  while (lines.next(line)) {
    // A comment ends at its line, also where it ends in a backslash (a folder's path, as in
    // "# made in C:\models\"), as VTK's and meshio's readers take it: continued, it would take
    // the next statement with it, a vertex, and move every face onto other vertices.
    const size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line[start] == '#') continue;
    while (continued(line) && lines.next(more)) {
      line.back() = ' ';
      line += more;
    }
    if (!line.empty() && line.back() == '\\') line.back() = ' ';
    std::string_view rest = line;
    std::string_view word;
    if (!NextWord(rest, word)) continue;
    if (EqualsNoCase(word, "v")) {
      Vector3f p;
      if (!ReadFloat(rest, p.x) || !ReadFloat(rest, p.y) || !ReadFloat(rest, p.z))
        return refuse(lines.number, "a vertex needs three finite coordinates");
      points.push_back(MeshPoint(p));
      lastWasVertex = true;
    } else if (EqualsNoCase(word, "f")) {
      if (lastWasVertex) ++group;
      lastWasVertex = false;
      corners.clear();
      std::string_view token;
      while (NextWord(rest, token)) {
        // vertex, vertex/texture, vertex//normal or vertex/texture/normal: the vertex counts.
        std::string_view vertex = token.substr(0, token.find('/'));
        std::int64_t index = 0;
        if (!ReadSigned(vertex, index) || !vertex.empty())
          return refuse(lines.number, "a face corner is not a vertex number");
        // A negative number counts back from the last vertex read; its size is taken without
        // negating it, which the most negative number would overflow.
        const std::uint64_t back = std::uint64_t(0) - static_cast<std::uint64_t>(index);
        unsigned long corner = InvalidIndex;
        if (index > 0)
          corner = static_cast<unsigned long>(index - 1);
        else if (index < 0 && back <= points.size())
          corner = points.size() - static_cast<unsigned long>(back);
        corners.push_back(corner);
      }
      if (corners.size() < 3) return refuse(lines.number, "a face needs at least three corners");
      AppendPolygon(corners, group, facets, polygons);
    }
    // Texture and normal vertices, groups, objects, materials, smoothing and comments are not
    // part of the mesh.
  }
  SplitConcavePolygons(points, facets, polygons);
  return commit(points, facets, nullptr);
}

// ---------------------------------------------------------------------------------------------
// OFF

bool MeshInput::LoadOFF(std::istream& in) {
  if (!in.good() || !in.rdbuf()) return false;
  error.clear();
  const long long left = MeshIO::BytesLeft(in);
  LineReader lines(in);
  std::string line;
  // The next line with content, without its comment.
  auto significant = [&](std::string_view& out) {
    while (lines.next(line)) {
      std::string_view view = line;
      view = view.substr(0, view.find('#'));
      if (!AtEnd(view)) {
        out = view;
        return true;
      }
    }
    return false;
  };
  std::string_view rest;
  if (!significant(rest)) return refuse("the file is empty");
  std::string_view keyword;
  NextWord(rest, keyword);
  // The keyword's prefixes, in this order, name what follows the coordinates of a vertex:
  // ST texture coordinates, C a colour, N a normal (written normal first, then colour, then
  // texture coordinates, which are not part of the mesh). The letter case of the keyword is
  // free, but for "nOFF", the variant that gives the dimension of space, which is not read, nor
  // is 4OFF with four coordinates.
  bool colours = false, normals = false, texture = false;
  std::string_view variant = keyword;
  if (StartsWithNoCase(variant, "st")) {
    texture = true;
    variant.remove_prefix(2);
  }
  if (StartsWithNoCase(variant, "c")) {
    colours = true;
    variant.remove_prefix(1);
  }
  if (StartsWithNoCase(variant, "noff") && variant != "nOFF") {
    normals = true;
    variant.remove_prefix(1);
  }
  if (!EqualsNoCase(variant, "off"))
    return refuse(lines.number, "\"" + std::string(keyword) +
                                    "\" is not a supported OFF header (OFF with the prefixes ST, C and N)");
  // The counts may follow the keyword on the same line.
  if (AtEnd(rest) && !significant(rest)) return refuse(lines.number, "the counts are missing");
  std::uint64_t vertexCount = 0, faceCount = 0, edgeCount = 0;
  if (!ReadUnsigned(rest, vertexCount) || !ReadUnsigned(rest, faceCount))
    return refuse(lines.number, "the counts of vertices and faces are missing");
  ReadUnsigned(rest, edgeCount);

  MeshPointArray points;
  MeshFacetArray facets;
  std::vector<FacePolygon> polygons;
  std::vector<Color> readColours;
  std::vector<std::string_view> words;  // of a vertex line behind texture coordinates
  points.reserve(affordable(vertexCount, left, 6));
  for (std::uint64_t i = 0; i < vertexCount; ++i) {
    if (!significant(rest)) return refuse(lines.number, "the file ends before all vertices");
    Vector3f p;
    if (!ReadFloat(rest, p.x) || !ReadFloat(rest, p.y) || !ReadFloat(rest, p.z))
      return refuse(lines.number, "a vertex needs three finite coordinates");
    points.push_back(MeshPoint(p));
    if (normals) {
      // A normal is not kept; one a writer could not compute may be written as nan.
      for (int k = 0; k < 3; ++k) {
        double d = 0.0;
        std::string_view word;
        if (!ReadDouble(rest, d) && !(NextWord(rest, word) && IsNotFiniteWord(word)))
          return refuse(lines.number, "an NOFF vertex needs a normal");
      }
    }
    if (colours) {
      // Before texture coordinates the colour is all but the last two numbers, three components
      // or four: the first coordinate is no alpha, and decimals there do not make a colour of
      // whole numbers one in reals.
      std::string_view colour = rest;
      if (texture) {
        words.clear();
        std::string_view word, scan = rest;
        while (NextWord(scan, word)) words.push_back(word);
        if (words.size() >= 5)
          colour = rest.substr(0, static_cast<size_t>(words[words.size() - 2].data() - rest.data()));
      }
      Color c;
      const bool real = realColour(colour);
      if (!readColourComponent(colour, real, c.r) || !readColourComponent(colour, real, c.g) ||
          !readColourComponent(colour, real, c.b))
        return refuse(lines.number, "a COFF vertex needs a colour");
      if (!readColourComponent(colour, real, c.a)) c.a = 1.0f;
      readColours.push_back(c);
    }
  }
  facets.reserve(affordable(faceCount, left, 8));
  std::vector<unsigned long> corners;
  for (std::uint64_t i = 0; i < faceCount; ++i) {
    if (!significant(rest)) return refuse(lines.number, "the file ends before all faces");
    std::uint64_t n = 0;
    if (!ReadUnsigned(rest, n) || n < 3) return refuse(lines.number, "a face needs a corner count of at least 3");
    corners.clear();
    for (std::uint64_t k = 0; k < n; ++k) {
      std::int64_t index = 0;
      if (!ReadSigned(rest, index)) return refuse(lines.number, "a face has fewer corners than it counts");
      corners.push_back(index >= 0 ? static_cast<unsigned long>(index) : InvalidIndex);
    }
    // A face colour may follow the corners; it is not part of the mesh.
    AppendPolygon(corners, 0, facets, polygons);
  }
  SplitConcavePolygons(points, facets, polygons);
  return commit(points, facets, colours ? &readColours : nullptr);
}

// ---------------------------------------------------------------------------------------------
// PLY

namespace {

enum class PlyType { None, Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

PlyType plyType(std::string_view name) {
  struct Entry {
    const char* a;
    const char* b;
    PlyType type;
  };
  static const Entry table[] = {{"char", "int8", PlyType::Int8},       {"uchar", "uint8", PlyType::UInt8},
                                {"short", "int16", PlyType::Int16},    {"ushort", "uint16", PlyType::UInt16},
                                {"int", "int32", PlyType::Int32},      {"uint", "uint32", PlyType::UInt32},
                                {"float", "float32", PlyType::Float32}, {"double", "float64", PlyType::Float64}};
  for (const Entry& e : table)
    if (name == e.a || name == e.b) return e.type;
  return PlyType::None;
}

size_t plySize(PlyType t) {
  switch (t) {
    case PlyType::Int8:
    case PlyType::UInt8: return 1;
    case PlyType::Int16:
    case PlyType::UInt16: return 2;
    case PlyType::Int32:
    case PlyType::UInt32:
    case PlyType::Float32: return 4;
    case PlyType::Float64: return 8;
    default: return 0;
  }
}

struct PlyProperty {
  std::string name;
  PlyType type = PlyType::None;  // of the value, or of the items of a list
  PlyType countType = PlyType::None;
  bool list = false;
};

struct PlyElement {
  std::string name;
  std::uint64_t count = 0;
  std::vector<PlyProperty> properties;
};

template <class T>
double decode(const unsigned char* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return static_cast<double>(value);
}

// Reads binary values from a byte buffer with bounds checks, in either byte order.
class BinaryCursor {
 public:
  BinaryCursor(const std::vector<char>& data, bool bigEndian) : data(data), big(bigEndian) {}
  bool read(PlyType type, double& value) {
    const size_t n = plySize(type);
    if (n == 0 || position + n > data.size()) return false;
    unsigned char b[8];
    std::memcpy(b, data.data() + position, n);
    position += n;
    if (big) std::reverse(b, b + n);
    switch (type) {
      case PlyType::Int8: value = decode<std::int8_t>(b); break;
      case PlyType::UInt8: value = decode<std::uint8_t>(b); break;
      case PlyType::Int16: value = decode<std::int16_t>(b); break;
      case PlyType::UInt16: value = decode<std::uint16_t>(b); break;
      case PlyType::Int32: value = decode<std::int32_t>(b); break;
      case PlyType::UInt32: value = decode<std::uint32_t>(b); break;
      case PlyType::Float32: value = decode<float>(b); break;
      case PlyType::Float64: value = decode<double>(b); break;
      default: return false;
    }
    return true;
  }
  size_t left() const { return data.size() - position; }

 private:
  const std::vector<char>& data;
  bool big;
  size_t position = 0;
};

}  // namespace

bool MeshInput::LoadPLY(std::istream& in) {
  if (!in.good() || !in.rdbuf()) return false;
  error.clear();
  LineReader lines(in);
  std::string line;
  // Blanks may follow the magic word on its line, as VTK's and meshio's readers take it.
  if (!lines.next(line) || line.rfind("ply", 0) != 0 || !AtEnd(std::string_view(line).substr(3)))
    return refuse(1, "the file does not start with \"ply\"");

  enum class Encoding { Unknown, Ascii, Little, Big } encoding = Encoding::Unknown;
  std::vector<PlyElement> elements;
  bool ended = false;
  while (lines.next(line)) {
    std::string_view rest = line;
    std::string_view word;
    if (!NextWord(rest, word)) continue;
    if (word == "end_header") {
      ended = true;
      break;
    }
    if (word == "comment" || word == "obj_info") continue;
    if (word == "format") {
      std::string_view kind, version;
      if (!NextWord(rest, kind) || !NextWord(rest, version) || version != "1.0" || !AtEnd(rest))
        return refuse(lines.number, "the format line is not \"format <encoding> 1.0\"");
      if (kind == "ascii")
        encoding = Encoding::Ascii;
      else if (kind == "binary_little_endian")
        encoding = Encoding::Little;
      else if (kind == "binary_big_endian")
        encoding = Encoding::Big;
      else
        return refuse(lines.number, "unknown encoding \"" + std::string(kind) + "\"");
    } else if (word == "element") {
      std::string_view name;
      PlyElement element;
      if (!NextWord(rest, name) || !ReadUnsigned(rest, element.count) || !AtEnd(rest))
        return refuse(lines.number, "the element line is not \"element <name> <count>\"");
      element.name = std::string(name);
      elements.push_back(element);
    } else if (word == "property") {
      if (elements.empty()) return refuse(lines.number, "a property before any element");
      PlyProperty property;
      std::string_view type, name;
      if (!NextWord(rest, type)) return refuse(lines.number, "a property without a type");
      if (type == "list") {
        std::string_view countType, itemType;
        if (!NextWord(rest, countType) || !NextWord(rest, itemType) || !NextWord(rest, name))
          return refuse(lines.number, "the list property is not \"property list <count type> <type> <name>\"");
        property.list = true;
        property.countType = plyType(countType);
        property.type = plyType(itemType);
        if (property.countType == PlyType::None || property.countType == PlyType::Float32 ||
            property.countType == PlyType::Float64 || property.type == PlyType::None)
          return refuse(lines.number, "unknown property type");
      } else {
        if (!NextWord(rest, name)) return refuse(lines.number, "a property without a name");
        property.type = plyType(type);
        if (property.type == PlyType::None) return refuse(lines.number, "unknown property type");
      }
      property.name = std::string(name);
      elements.back().properties.push_back(property);
    }
    // Other header keywords carry nothing for the mesh.
  }
  if (!ended) return refuse(lines.number, "the header has no \"end_header\"");
  if (encoding == Encoding::Unknown) return refuse(lines.number, "the header has no format line");

  // The roles of the vertex and face properties.
  const PlyElement* vertex = nullptr;
  for (const PlyElement& e : elements)
    if (e.name == "vertex") vertex = &e;
  if (vertex) {
    int coordinates = 0;
    for (const PlyProperty& p : vertex->properties)
      if (!p.list && (p.name == "x" || p.name == "y" || p.name == "z")) ++coordinates;
    if (coordinates != 3) return refuse("the vertex element needs the properties x, y and z");
  }

  MeshPointArray points;
  MeshFacetArray facets;
  std::vector<FacePolygon> polygons;
  std::vector<Color> colours;
  bool haveColours = false;
  if (vertex)
    for (const PlyProperty& p : vertex->properties)
      if (p.name == "red") haveColours = true;

  const long long left = MeshIO::BytesLeft(in);
  std::vector<char> body;
  if (encoding != Encoding::Ascii) body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  BinaryCursor cursor(body, encoding == Encoding::Big);
  std::vector<double> values;
  std::vector<unsigned long> corners;

  for (const PlyElement& element : elements) {
    const bool isVertex = element.name == "vertex", isFace = element.name == "face";
    // The smallest size an instance can have, to check the count against the file. An
    // instance without properties still counts as one byte: nothing else bounds its count.
    size_t minimum = 0;
    for (const PlyProperty& p : element.properties) minimum += p.list ? plySize(p.countType) : plySize(p.type);
    if (minimum == 0) minimum = 1;
    if (encoding != Encoding::Ascii && element.count > cursor.left() / minimum)
      return refuse("the file is shorter than its element counts");
    if (isVertex) points.reserve(affordable(element.count, left, encoding == Encoding::Ascii ? 6 : 12));
    if (isFace) facets.reserve(affordable(element.count, left, encoding == Encoding::Ascii ? 8 : 13));

    for (std::uint64_t i = 0; i < element.count; ++i) {
      std::string_view rest;
      if (encoding == Encoding::Ascii) {
        do {
          if (!lines.next(line)) return refuse(lines.number, "the file ends before all " + element.name + " entries");
        } while (AtEnd(line));
        rest = line;
      }
      Vector3f p;
      Color colour;
      corners.clear();
      for (const PlyProperty& property : element.properties) {
        values.clear();
        if (property.list) {
          double n = 0.0;
          const bool ok = encoding == Encoding::Ascii ? ReadDouble(rest, n) : cursor.read(property.countType, n);
          if (!ok || n < 0.0 || n != std::floor(n)) return refuse(lines.number, "a list without its count");
          // A text line holds fewer items than characters: a larger count (one beyond the
          // 64-bit range among them) cannot be met.
          if (encoding == Encoding::Ascii && n > static_cast<double>(rest.size()))
            return refuse(lines.number, "a list has fewer items than it counts");
          if (encoding != Encoding::Ascii && n * static_cast<double>(plySize(property.type)) > cursor.left())
            return refuse("a list reaches beyond the end of the file");
          for (std::uint64_t k = 0; k < static_cast<std::uint64_t>(n); ++k) {
            double v = 0.0;
            const bool read = encoding == Encoding::Ascii ? ReadDouble(rest, v) : cursor.read(property.type, v);
            if (!read) return refuse(lines.number, "a list has fewer items than it counts");
            values.push_back(v);
          }
        } else {
          double v = 0.0;
          bool read = encoding == Encoding::Ascii ? ReadDouble(rest, v) : cursor.read(property.type, v);
          // A value that is not finite (a normal a writer could not compute) is written as "nan"
          // or "inf" in text; it reads as the NaN a binary file holds for it.
          std::string_view word;
          if (!read && encoding == Encoding::Ascii && NextWord(rest, word) && IsNotFiniteWord(word)) {
            v = std::numeric_limits<double>::quiet_NaN();
            read = true;
          }
          if (!read) return refuse(lines.number, "the " + element.name + " entry lacks the property " + property.name);
          values.push_back(v);
        }
        if (isVertex && !property.list) {
          const double v = values.front();
          const bool integral = property.type != PlyType::Float32 && property.type != PlyType::Float64;
          // A colour component that is not a number counts as none of its colour.
          const double shade = std::isnan(v) ? 0.0 : v;
          const float component =
              static_cast<float>(integral ? std::clamp(shade, 0.0, 255.0) / 255.0 : std::clamp(shade, 0.0, 1.0));
          if (property.name == "x") p.x = static_cast<float>(v);
          if (property.name == "y") p.y = static_cast<float>(v);
          if (property.name == "z") p.z = static_cast<float>(v);
          if (property.name == "red") colour.r = component;
          if (property.name == "green") colour.g = component;
          if (property.name == "blue") colour.b = component;
          if (property.name == "alpha") colour.a = component;
        } else if (isFace && property.list && (property.name == "vertex_indices" || property.name == "vertex_index")) {
          for (double v : values)
            corners.push_back(v >= 0.0 && v < 1.8e19 && v == std::floor(v) ? static_cast<unsigned long>(v) : InvalidIndex);
        }
      }
      if (isVertex) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
          return refuse(lines.number, "a vertex has a coordinate that is not a finite number");
        points.push_back(MeshPoint(p));
        if (haveColours) colours.push_back(colour);
      } else if (isFace && corners.size() >= 3) {
        AppendPolygon(corners, 0, facets, polygons);
      }
    }
  }
  SplitConcavePolygons(points, facets, polygons);
  return commit(points, facets, haveColours ? &colours : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Mesh-node text

bool MeshInput::LoadMeshNode(std::istream& in) {
  if (!in.good() || !in.rdbuf()) return false;
  error.clear();
  MeshPointArray points;
  MeshFacetArray facets;
  LineReader lines(in);
  std::string line;
  while (lines.next(line)) {
    std::string_view rest = line;
    std::string_view word;
    if (!NextWord(rest, word)) continue;
    if (word == "]") break;
    if (EqualsNoCase(word, "v")) {
      Vector3f p;
      if (!ReadFloat(rest, p.x) || !ReadFloat(rest, p.y) || !ReadFloat(rest, p.z))
        return refuse(lines.number, "a vertex needs three finite coordinates");
      points.push_back(MeshPoint(p));
    } else if (EqualsNoCase(word, "f")) {
      std::uint64_t a = 0, b = 0, c = 0;
      if (!ReadUnsigned(rest, a) || !ReadUnsigned(rest, b) || !ReadUnsigned(rest, c))
        return refuse(lines.number, "a face needs three vertex numbers");
      auto index = [](std::uint64_t n) { return n == 0 ? InvalidIndex : static_cast<unsigned long>(n - 1); };
      facets.push_back(MeshFacet(index(a), index(b), index(c)));
    }
  }
  return commit(points, facets, nullptr);
}

}  // namespace MeshCore
