// Readers of Nastran bulk data and of the Inventor scenes that the Inventor writer produces.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <string_view>

#include "Console.h"
#include "MeshFacePolygons.h"
#include "MeshInput.h"
#include "MeshKernel.h"
#include "MeshTextParsing.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;
using namespace TextParsing;

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// One bulk-data card split into its fields (the name first), with the line it starts on.
struct Card {
  std::vector<std::string> fields;
  unsigned long line = 0;
};

// Splits a line into fields: by commas (free field), by tabs, or in columns of eight
// characters (small field, keyword ending in "*" for sixteen-character large fields).
std::vector<std::string> splitFields(const std::string& line, bool& large) {
  std::vector<std::string> fields;
  if (line.find(',') != std::string::npos || line.find('\t') != std::string::npos) {
    const char separator = line.find(',') != std::string::npos ? ',' : '\t';
    size_t start = 0;
    for (;;) {
      const size_t end = line.find(separator, start);
      fields.emplace_back(Trim(std::string_view(line).substr(start, end == std::string::npos ? std::string::npos : end - start)));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    large = !fields.empty() && !fields.front().empty() && fields.front().back() == '*';
    return fields;
  }
  fields.emplace_back(Trim(std::string_view(line).substr(0, std::min<size_t>(8, line.size()))));
  // A card name ending in "*" starts a large-field card, and a line starting with "*" continues
  // one, whatever name its continuation marker carries ("*", "*N1", ...).
  large = !fields.front().empty() && (fields.front().back() == '*' || fields.front().front() == '*');
  const size_t width = large ? 16 : 8;
  const size_t count = large ? 4 : 8;
  for (size_t k = 0; k < count; ++k) {
    const size_t start = 8 + k * width;
    fields.emplace_back(start < line.size() ? std::string(Trim(std::string_view(line).substr(start, width))) : std::string());
  }
  return fields;
}

}  // namespace

bool MeshInput::LoadNastran(std::istream& in) {
  if (!in.good()) return false;
  error.clear();
  std::vector<Card> cards;
  std::string line;
  unsigned long number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The byte order mark an editor puts before a UTF-8 text: before a first card, it made the
    // card's name another and the card was passed over (a GRID, with every element on it).
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (AtEnd(line) || line.front() == '$') continue;
    // An INCLUDE statement names a file, whose name may hold commas: it is split into no fields.
    if (StartsWithNoCase(line, "INCLUDE") && (line.size() == 7 || IsSpace(line[7]) || line[7] == '\'')) {
      cards.push_back(Card{{"INCLUDE"}, number});
      continue;
    }
    bool large = false;
    std::vector<std::string> fields = splitFields(line, large);
    const bool continuation = line.front() == '+' || line.front() == '*';
    if (continuation) {
      // Continuation lines add their fields (after the marker) to the card before them.
      if (!cards.empty()) cards.back().fields.insert(cards.back().fields.end(), fields.begin() + 1, fields.end());
      continue;
    }
    Card card;
    card.fields = std::move(fields);
    card.fields.front() = upper(card.fields.front());
    if (!card.fields.front().empty() && card.fields.front().back() == '*') card.fields.front().pop_back();
    card.line = number;
    cards.push_back(std::move(card));
    if (cards.back().fields.front() == "ENDDATA") break;
  }

  std::map<std::int64_t, Vector3f> grids;
  std::map<std::int64_t, std::vector<std::int64_t>> triangles, quads;
  std::vector<std::vector<std::int64_t>> collapsed;  // quadrilaterals that are triangles
  auto integer = [&](const Card& c, size_t i, std::int64_t& v) {
    return i < c.fields.size() && ParseNastranInteger(c.fields[i], v);
  };
  auto real = [&](const Card& c, size_t i, float& v) { return i < c.fields.size() && ParseNastranReal(c.fields[i], v); };
  // Shell elements of other kinds (quadratic, with drilling stiffness, or shear panels) make no
  // facets here: a deck of them alone is refused, and those beside read ones are named.
  static const char* const unread[] = {"CTRIA6", "CQUAD8", "CQUAD9", "CQUAD", "CTRIAR", "CQUADR", "CSHEAR"};
  // Elements of no surface (solids, beams and rods, springs, dampers and masses, and the
  // cross-sections of axisymmetric models), as decks of a volume mesh hold them beside its
  // boundary shells, make no facets either: they are named.
  static const char* const noSurface[] = {
      "CTETRA", "CPENTA",  "CHEXA",  "CPYRAM", "CPYRA",  "CBAR",   "CBEAM",  "CBEND",   "CROD",    "CONROD",
      "CTUBE",  "CELAS1",  "CELAS2", "CELAS3", "CELAS4", "CDAMP1", "CDAMP2", "CDAMP3",  "CDAMP4",  "CDAMP5",
      "CBUSH",  "CBUSH1D", "CGAP",   "CVISC",  "CONM1",  "CONM2",  "CMASS1", "CMASS2",  "CMASS3",  "CMASS4",
      "CTRIAX", "CTRIAX6", "CTRAX3", "CTRAX6", "CQUADX", "CQUADX4", "CQUADX8", "CQUADX9"};
  std::map<std::string, unsigned long> skipped, others;
  unsigned long firstSkipped = 0, degenerate = 0, includes = 0, firstInclude = 0;
  for (const Card& c : cards) {
    const std::string& name = c.fields.front();
    // The files that INCLUDE statements name are not read: what they hold is named as left out.
    if (name == "INCLUDE") {
      if (includes++ == 0) firstInclude = c.line;
      continue;
    }
    if (std::find(std::begin(unread), std::end(unread), name) != std::end(unread)) {
      if (skipped.empty()) firstSkipped = c.line;
      ++skipped[name];
      continue;
    }
    if (std::find(std::begin(noSurface), std::end(noSurface), name) != std::end(noSurface)) {
      ++others[name];
      continue;
    }
    if (name == "GRID") {
      std::int64_t id = 0, system = 0;
      Vector3f p;
      if (!integer(c, 1, id)) return refuse(c.line, "a GRID card without an identifier");
      if (c.fields.size() > 2 && !c.fields[2].empty() && (!integer(c, 2, system) || system != 0))
        return refuse(c.line, "GRID " + std::to_string(id) + " refers to a coordinate system, which is not supported");
      if (!real(c, 3, p.x) || !real(c, 4, p.y) || !real(c, 5, p.z))
        return refuse(c.line, "GRID " + std::to_string(id) + " needs three finite coordinates");
      grids[id] = p;
    } else if (name == "CTRIA3" || name == "CQUAD4") {
      const size_t corners = name == "CTRIA3" ? 3 : 4;
      std::int64_t id = 0;
      std::vector<std::int64_t> g(corners);
      if (!integer(c, 1, id)) return refuse(c.line, name + " without an element identifier");
      for (size_t k = 0; k < corners; ++k)
        if (!integer(c, 3 + k, g[k])) return refuse(c.line, name + " " + std::to_string(id) + " needs its grid points");
      // A corner that names the grid point before it again (the last one the first) adds no
      // corner: a quadrilateral with two corners on one point is the triangle of the other
      // three. What is left with fewer than three corners, or with a point named twice apart,
      // bounds no area and makes no facet.
      std::vector<std::int64_t> distinct;
      for (size_t k = 0; k < corners; ++k)
        if (g[k] != g[(k + 1) % corners]) distinct.push_back(g[k]);
      if (distinct.size() < 3 || (distinct.size() == 4 && (distinct[0] == distinct[2] || distinct[1] == distinct[3]))) {
        ++degenerate;
        continue;
      }
      if (distinct.size() == corners) (corners == 3 ? triangles : quads)[id] = g;
      else collapsed.push_back(distinct);
    }
  }
  if (includes > 0)
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Nastran deck: %lu INCLUDE statement(s), the first at line %lu, are not followed; the cards of the files "
        "they name are left out\n",
        includes, firstInclude);
  if (degenerate > 0)
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Nastran deck: %lu CTRIA3 or CQUAD4 element(s) name a grid point more than once and bound no area; left out\n",
        degenerate);

  auto listed = [](const std::map<std::string, unsigned long>& counts) {
    std::string kinds;
    for (const auto& [name, count] : counts) kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + name;
    return kinds;
  };
  const bool noFacets = triangles.empty() && quads.empty() && collapsed.empty();
  if (!skipped.empty()) {
    const std::string kinds = listed(skipped);
    if (noFacets)
      return refuse(firstSkipped, "the deck's shell elements (" + kinds +
                                      ") are of kinds that are not read; only CTRIA3 and CQUAD4 elements make facets");
    Viraz::MsgConsoleSingleton::Instance().Warning("Nastran deck: %s shell elements are not read and left out\n",
                                                   kinds.c_str());
  }
  if (!others.empty()) {
    const std::string kinds = listed(others);
    if (noFacets)
      return refuse("the deck's elements (" + kinds +
                    ") are no surface elements; only CTRIA3 and CQUAD4 elements make facets");
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Nastran deck: %s elements are no surface elements and are left out\n", kinds.c_str());
  }

  // Grid identifiers become point positions in ascending order.
  MeshPointArray points;
  std::map<std::int64_t, unsigned long> position;
  points.reserve(grids.size());
  for (const auto& [id, p] : grids) {
    position[id] = points.size();
    points.push_back(MeshPoint(p));
  }
  auto indexOf = [&](std::int64_t id) {
    auto it = position.find(id);
    if (it == position.end()) {
      Viraz::MsgConsoleSingleton::Instance().Warning("Face index %lu out of range\n", static_cast<unsigned long>(id));
      return InvalidIndex;
    }
    return it->second;
  };
  MeshFacetArray facets;
  for (const auto& [id, g] : triangles) {
    (void)id;
    facets.push_back(MeshFacet(indexOf(g[0]), indexOf(g[1]), indexOf(g[2])));
  }
  for (const std::vector<std::int64_t>& g : collapsed) facets.push_back(MeshFacet(indexOf(g[0]), indexOf(g[1]), indexOf(g[2])));
  // A convex quadrilateral is split along its shorter diagonal; a concave one is split anew
  // inside its outline, which that diagonal may leave.
  std::vector<FacePolygon> polygons;
  for (const auto& [id, g] : quads) {
    (void)id;
    const unsigned long q[4] = {indexOf(g[0]), indexOf(g[1]), indexOf(g[2]), indexOf(g[3])};
    if (std::find(std::begin(q), std::end(q), InvalidIndex) != std::end(q)) continue;
    polygons.push_back(FacePolygon{facets.size(), {q[0], q[1], q[2], q[3]}});
    const float d0 = (points[q[0]] - points[q[2]]).Sqr();
    const float d1 = (points[q[1]] - points[q[3]]).Sqr();
    if (d1 > d0) {
      facets.push_back(MeshFacet(q[0], q[1], q[2]));
      facets.push_back(MeshFacet(q[0], q[2], q[3]));
    } else {
      facets.push_back(MeshFacet(q[0], q[1], q[3]));
      facets.push_back(MeshFacet(q[1], q[2], q[3]));
    }
  }
  SplitConcavePolygons(points, facets, polygons);
  MeshFacetArray kept;
  for (const MeshFacet& f : facets)
    if (f.pointIndices[0] != InvalidIndex && f.pointIndices[1] != InvalidIndex && f.pointIndices[2] != InvalidIndex)
      kept.push_back(f);
  // A file without an element that makes a facet (also one that is no deck at all) adds nothing.
  if (kept.empty()) return refuse("the deck holds no CTRIA3 or CQUAD4 element that makes a facet");
  // The deck is added to what the kernel holds.
  kernel.Merge(points, kept);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Inventor

namespace {

// The bracketed list that follows a keyword ("point [", "vector [", "coordIndex [") after the
// start of a node, searched without regard to case; the text between the brackets.
bool bracketList(const std::string& text, const std::string& node, const std::string& keyword, std::string_view& list) {
  const std::string haystack = upper(text);
  const size_t at = haystack.find(upper(node));
  if (at == std::string::npos) return false;
  const size_t key = haystack.find(upper(keyword), at);
  if (key == std::string::npos) return false;
  const size_t open = haystack.find('[', key);
  if (open == std::string::npos) return false;
  const size_t close = haystack.find(']', open);
  if (close == std::string::npos) return false;
  list = std::string_view(text).substr(open + 1, close - open - 1);
  return true;
}

// The value of the scene's NormalBinding node in upper case ("PER_FACE", ...); empty when the
// scene has none, which binds normals per vertex.
std::string normalBinding(const std::string& text) {
  const std::string haystack = upper(text);
  const size_t at = haystack.find("NORMALBINDING");
  if (at == std::string::npos) return {};
  const size_t open = haystack.find('{', at);
  if (open == std::string::npos) return {};
  const size_t close = haystack.find('}', open);
  std::string_view body = std::string_view(haystack).substr(open + 1, close == std::string::npos ? close : close - open - 1);
  std::string_view word;
  while (NextWord(body, word))
    if (word == "VALUE") return NextWord(body, word) ? std::string(word) : std::string();
  return {};
}

// Triples of numbers separated by commas.
bool readTriples(std::string_view list, std::vector<Vector3f>& out) {
  while (!AtEnd(list)) {
    Vector3f v;
    if (!ReadFloat(list, v.x, ",") || !ReadFloat(list, v.y, ",") || !ReadFloat(list, v.z, ",")) return false;
    list = TrimLeft(list);
    if (!list.empty() && list.front() == ',') list.remove_prefix(1);
    out.push_back(v);
  }
  return true;
}

}  // namespace

bool MeshInput::LoadInventor(std::istream& in) {
  if (!in.good()) return false;
  error.clear();
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string_view pointList, indexList, normalList;
  if (!bracketList(text, "Coordinate3 {", "point", pointList) ||
      !bracketList(text, "IndexedFaceSet {", "coordIndex", indexList))
    return refuse("no coordinates and face set found");
  // A scene of several shapes gives each its coordinates and face set; only the first shape is
  // read, and the others are named as left out.
  {
    const std::string haystack = upper(text);
    unsigned long shapes = 0;
    for (const std::string node : {"COORDINATE3 {", "INDEXEDFACESET {"}) {
      unsigned long count = 0;
      for (size_t at = haystack.find(node); at != std::string::npos; at = haystack.find(node, at + 1)) ++count;
      shapes = std::max(shapes, count);
    }
    if (shapes > 1)
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "The Inventor scene holds %lu shapes (Coordinate3 and IndexedFaceSet nodes): only the first is read, "
          "the other %lu are left out\n",
          shapes, shapes - 1);
  }
  std::vector<Vector3f> points, normals;
  if (!readTriples(pointList, points)) return refuse("the point list holds something that is not a finite number");
  if (bracketList(text, "Normal {", "vector", normalList) && !readTriples(normalList, normals))
    return refuse("the normal list holds something that is not a finite number");

  // Faces end at -1.
  std::vector<std::vector<std::int64_t>> faces(1);
  while (!AtEnd(indexList)) {
    std::int64_t index = 0;
    if (!ReadSigned(indexList, index, ",")) return refuse("the face index list holds something that is not an index");
    indexList = TrimLeft(indexList);
    if (!indexList.empty() && indexList.front() == ',') indexList.remove_prefix(1);
    if (index == -1)
      faces.emplace_back();
    else
      faces.back().push_back(index);
  }
  if (faces.back().empty()) faces.pop_back();

  // Normals turn the facets only when there is one per face: normals bound to the points (the
  // default binding) say nothing of a face, even where there are as many of them as faces.
  bool perFace = normals.size() == faces.size();
  if (perFace) {
    const std::string binding = normalBinding(text);
    perFace = binding == "PER_FACE" || binding == "PER_PART";
  }
  // A face of more than three corners becomes a fan, split anew inside its outline where it is
  // concave; each facet keeps the number of its face as its property.
  MeshPointArray corners;
  corners.reserve(points.size());
  for (const Vector3f& p : points) corners.push_back(MeshPoint(p));
  MeshFacetArray facets;
  std::vector<FacePolygon> polygons;
  std::vector<unsigned long> face;
  for (size_t i = 0; i < faces.size(); ++i) {
    if (faces[i].size() < 3) continue;
    bool inRange = true;
    for (std::int64_t index : faces[i])
      if (index < 0 || static_cast<std::uint64_t>(index) >= points.size()) {
        Viraz::MsgConsoleSingleton::Instance().Warning("Face index %lu out of range\n", static_cast<unsigned long>(index));
        inRange = false;
      }
    if (!inRange) continue;
    face.assign(faces[i].begin(), faces[i].end());
    AppendPolygon(face, i, facets, polygons);
  }
  SplitConcavePolygons(corners, facets, polygons);
  DropFacetsWithRepeatedPoints(facets);
  std::vector<MeshGeomFacet> triangles;
  triangles.reserve(facets.size());
  for (const MeshFacet& f : facets) {
    MeshGeomFacet t(points[f.pointIndices[0]], points[f.pointIndices[1]], points[f.pointIndices[2]]);
    if (perFace && normals[f.property].Sqr() > 0.0f) {
      Vector3f n = normals[f.property];
      n.Normalize();
      t.SetNormal(n);
    }
    triangles.push_back(t);
  }
  kernel = triangles;
  return true;
}

}  // namespace MeshCore
