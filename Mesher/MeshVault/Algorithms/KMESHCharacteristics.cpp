// The mesh pattern's data, its text form and the analysis of its borders.

#include "KMESHCharacteristics.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <ostream>

#include "Console.h"
#include "KMESHBlock.h"
#include "Kernel_Utils.h"

namespace {

/// Splits pattern text into lines of tokens: "!" starts a comment, blank and comment-only lines
/// are passed over, and a character that cannot start a token ends the reading.
class PatternLines {
 public:
  // The text is not copied, and the tokens are pointers into it, so it must outlive both the
  // reader and its tokens.
  explicit PatternLines(const char* text) : pos(text) {}

  /// The tokens of the next line; empty at the end of the text or after a bad character.
  std::vector<const char*> next() {
    std::vector<const char*> tokens;
    if (stopped) return tokens;
    while (*pos) {
      const char c = *pos;
      // The comment is skipped up to its newline but not past it, so that tokens before it still
      // end their line: "0.5 0.5  !- 3" gives two tokens.
      if (c == '!') {
        while (*pos && *pos != '\n') ++pos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos;
      } else if (c == '\n') {
        ++pos;
        if (!tokens.empty()) return tokens;
      } else if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
        // Tokens are not zero-terminated; they run to the next space or newline, and the read
        // functions have to stop there by themselves.
        tokens.push_back(pos);
        while (*pos && *pos != ' ' && *pos != '\n') ++pos;
      } else {
        stopped = true;
        tokens.clear();
        return tokens;
      }
    }
    // Reached at the end of the text: hands out a last line that has no newline.
    return tokens;
  }

 private:
  const char* pos;
  bool stopped = false;
};

/// A count or index: a decimal integer that fills its token; -1 when the token is not one.
int readIndex(const char* token) {
  // strtol would also take leading blanks and a sign, so the first character is checked here.
  if (*token < '0' || *token > '9') return -1;
  // strtol sets errno on overflow but does not clear it on success, so an old error would make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(token, &end, 10);
  if (errno != 0 || value > INT_MAX) return -1;
  // The number must fill its token: "12" is accepted, while "3.5" stops at the point and gives -1.
  if (*end != '\0' && *end != ' ' && *end != '\n') return -1;
  return int(value);
}

// Reads as much as forms a number, so the token's end is not checked. An overflow gives infinity,
// which loadText turns away. strtod uses the decimal point of the current C locale.
double readCoordinate(const char* token) { return std::strtod(token, nullptr); }

}  // namespace

KMESHCharacteristics::KMESHCharacteristics() { Clear(); }

// shape_points holds pointers into points, so the two have to be emptied together. error_type and
// is_2d are not touched, which is why callers set the error after clearing.
void KMESHCharacteristics::Clear() {
  points.clear();
  key_point_ids.clear();
  element_point_ids.clear();
  shape_points.clear();
  sub_shape_ids.Clear();
  key_points_per_boundary.clear();
  mesh_xyz.clear();
  mesh_element_xyz_ids.clear();
  xyz_id_to_node.clear();
  mesh_elements.clear();
  ordered_nodes.clear();
  poly_elements.clear();
  poly_element_xyz_ids.clear();
  polyhedron_quantities.clear();
  boundary_xyz_ids.clear();
  xyz_id_users.clear();
  is_computed = false;
  border_points_found = false;
  shape.Nullify();
  shape.Orientation(TopAbs_EXTERNAL);
}

// Records the code and tells whether it means success, so "return set_error_type(...)" both
// reports and fails.
bool KMESHCharacteristics::set_error_type(EnumErrorType type) {
  error_type = type;
  return type == ET_NONE;
}

// The old pattern is dropped before the text is looked at, so a failed load does not bring it
// back.
bool KMESHCharacteristics::Load(const char* text) {
  Kernel_Utils::CLocalizer localizer;
  Clear();
  if (!text) return set_error_type(ET_TEXT_POINT_COUNT_LINE);
  return loadText(text);
}

bool KMESHCharacteristics::loadText(const char* text) {
  PatternLines lines(text);
  std::vector<const char*> tokens = lines.next();
  if (tokens.size() != 1) return set_error_type(ET_TEXT_POINT_COUNT_LINE);
  const int count = readIndex(tokens[0]);

  tokens = lines.next();
  // The number of coordinates on the first point line decides the dimension for the whole pattern;
  // later point lines must match it.
  const std::size_t dim = tokens.size();
  if (dim != 2 && dim != 3) return set_error_type(ET_TEXT_POINT_LINE);
  is_2d = dim == 2;
  // At least 3 points in 2D and 4 in 3D, the smallest element. The -1 of an unreadable count fails
  // here too.
  if (count <= int(dim)) return set_error_type(ET_TEXT_POINT_COUNT);

  // All point lines are read before anything is kept, so a short text allocates nothing big.
  std::vector<gp_XYZ> coords;
  coords.reserve(std::min<std::size_t>(std::size_t(count), 1024));
  for (int i = 0; i < count; ++i) {
    // The line of point 0 was already read to find the dimension.
    if (i > 0) tokens = lines.next();
    if (tokens.size() != dim) return set_error_type(ET_TEXT_POINT_LINE);
    gp_XYZ p(0, 0, 0);
    for (std::size_t k = 0; k < dim; ++k) p.SetCoord(int(k) + 1, readCoordinate(tokens[k]));
    coords.push_back(p);
  }

  // The size is final from here on: find_border_points stores addresses of these entries, and a
  // later resize would leave them dangling.
  points.resize(coords.size());
  for (std::size_t i = 0; i < coords.size(); ++i) {
    const gp_XYZ& p = coords[i];
    for (int k = 1; k <= int(dim); ++k) {
      // Infinite or undefined coordinates would poison every later computation.
      if (!std::isfinite(p.Coord(k)) || (!is_2d && (p.Coord(k) < 0 || p.Coord(k) > 1))) {
        Clear();
        return set_error_type(ET_TEXT_COORD_RANGE);
      }
    }
    points[i].init_xyz = p;
    if (is_2d) points[i].init_uv.SetCoord(p.X(), p.Y());
  }

  if (is_2d) {
    tokens = lines.next();
    if (tokens.empty()) {
      Clear();
      return set_error_type(ET_TEXT_KEY_POINTS);
    }
    std::set<int> seen;
    for (const char* t : tokens) {
      const int id = readIndex(t);
      if (id < 0 || id >= count) {
        Clear();
        return set_error_type(ET_TEXT_INDEX);
      }
      // A repeated key point is dropped and the first one keeps its place; the first entry later
      // decides where the border walk starts.
      if (seen.insert(id).second) key_point_ids.push_back(id);
    }
  }

  for (tokens = lines.next(); !tokens.empty(); tokens = lines.next()) {
    std::list<int> element;
    for (const char* t : tokens) {
      const int id = readIndex(t);
      if (id < 0 || id >= count) {
        Clear();
        return set_error_type(ET_TEXT_INDEX);
      }
      element.push_back(id);
    }
    const std::size_t n = element.size();
    // Triangles and quadrangles in 2D; tetrahedra, pyramids, prisms and hexahedra in 3D.
    const bool sizeOk = is_2d ? (n == 3 || n == 4) : (n == 4 || n == 5 || n == 6 || n == 8);
    if (!sizeOk) {
      Clear();
      return set_error_type(ET_TEXT_ELEMENT_SIZE);
    }
    element_point_ids.push_back(std::move(element));
  }
  if (element_point_ids.empty()) {
    Clear();
    return set_error_type(ET_TEXT_NO_ELEMENTS);
  }
  // The result does not decide the load: an error code from the border analysis is replaced by
  // ET_NONE. After a failure border_points_found stays false, so the next call of
  // find_border_points runs the analysis again and reports it.
  find_border_points();
  return set_error_type(ET_NONE);
}

bool KMESHCharacteristics::Save(std::ostream& out) {
  Kernel_Utils::CLocalizer localizer;
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_SAVE_EMPTY);
  // A stream with another locale could write a decimal comma or group digits, which loadText
  // cannot read. The caller's locale is put back at the end. Precision is left as the caller set
  // it, six significant digits by default.
  const std::locale previous = out.imbue(std::locale::classic());
  out << "!!! KORVAN Mesh Pattern file" << std::endl;
  out << "!!!" << std::endl;
  out << "!!! Nb of points:" << std::endl;
  out << static_cast<unsigned>(points.size()) << std::endl;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const gp_XYZ& p = points[i].init_xyz;
    out << ' ' << std::setw(8) << p.X() << ' ' << std::setw(8) << p.Y();
    if (!is_2d) out << ' ' << std::setw(8) << p.Z();
    // The index follows "!", so it helps a human reader and is skipped as a comment on loading.
    out << "  !- " << i << std::endl;
  }
  if (is_2d) {
    out << "!!! Indices of " << key_point_ids.size() << " key-points:" << std::endl;
    if (!key_point_ids.empty()) {
      for (int id : key_point_ids) out << ' ' << id;
      out << std::endl;
    }
  }
  out << "!!! Indices of points of " << element_point_ids.size() << " elements:" << std::endl;
  for (const std::list<int>& element : element_point_ids) {
    for (int id : element) out << ' ' << id;
    out << std::endl;
  }
  out << std::endl;
  out.imbue(previous);
  // A stream that failed (a file that could not be opened, a full disk) holds no pattern: Save's
  // own code is the nearest, and the console says what went wrong.
  if (!out) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: The mesh pattern is not saved: its stream refused the text.\n");
    return set_error_type(ET_SAVE_EMPTY);
  }
  return set_error_type(ET_NONE);
}

// The list points into points and is valid until the pattern is cleared or loaded again.
bool KMESHCharacteristics::get_node_coordinates(std::list<const gp_XYZ*>& out) const {
  out.clear();
  if (points.empty() || element_point_ids.empty()) return false;
  for (const TPointData& p : points) out.push_back(&p.init_xyz);
  return true;
}

bool KMESHCharacteristics::get_projected_points(std::list<const gp_XYZ*>& out) const {
  out.clear();
  if (!is_computed) return false;
  if (mesh_elements.empty()) {
    for (const TPointData& p : points) out.push_back(&p.xyz);
  } else {
    // A node whose X is 1e100 or more has no computed position. The first key point stands in for
    // it, so that the list keeps one entry per node; without a key point such nodes are left out.
    const gp_XYZ* fallback = nullptr;
    if (!key_point_ids.empty() && key_point_ids.front() < int(points.size()))
      fallback = &points[key_point_ids.front()].xyz;
    for (const gp_XYZ& xyz : mesh_xyz) {
      if (xyz.X() < 1e100)
        out.push_back(&xyz);
      else if (fallback)
        out.push_back(fallback);
    }
  }
  return !out.empty();
}

std::list<KMESHCharacteristics::TPointData*>& KMESHCharacteristics::get_shape_points(int id) {
  // An unknown id gets an empty list, so asking for one adds an entry to the map.
  return shape_points[id];
}

std::list<KMESHCharacteristics::TPointData*>& KMESHCharacteristics::get_shape_points(
    const TopoDS_Shape& s) {
  int id = sub_shape_ids.FindIndex(s);
  // FindIndex gives 0 for a shape that is not in the map; it is then registered, and its new id
  // starts with an empty list.
  if (id == 0) id = sub_shape_ids.Add(s);
  return shape_points[id];
}

std::ostream& operator<<(std::ostream& out, const KMESHCharacteristics::TPointData& p) {
  out << "\tinit( xyz( " << p.init_xyz.X() << " " << p.init_xyz.Y() << " " << p.init_xyz.Z()
      << " )"
      << " uv( " << p.init_uv.X() << " " << p.init_uv.Y() << " )"
      << " u( " << p.init_u << " )) " << static_cast<const void*>(&p) << std::endl;
  out << "\t    ( xyz( " << p.xyz.X() << " " << p.xyz.Y() << " " << p.xyz.Z() << " )"
      << " uv( " << p.uv.X() << " " << p.uv.Y() << " )"
      << " u( " << p.u << " ))" << std::endl;
  return out;
}

// ---------------------------------------------------------------------------------------------
// Border analysis

bool KMESHCharacteristics::find_border_points() {
  // The analysis runs once per pattern; Clear resets the flag.
  if (border_points_found) return true;
  key_points_per_boundary.clear();
  shape_points.clear();
  // In 3D the place of a point in the unit cube decides its sub-shape, and the points at the
  // cube's vertices become the key points.
  if (!is_2d) {
    key_point_ids.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const int id = KMESHBlock::get_shapeId_by_point(points[i].init_xyz);
      shape_points[id].push_back(&points[i]);
      if (KMESHBlock::is_vertex_id(id)) key_point_ids.push_back(int(i));
    }
    border_points_found = true;
    return true;
  }

  // The edges that belong to one element only.
  std::set<std::pair<int, int>> edges;
  std::set<int> elementPoints;
  for (const std::list<int>& element : element_point_ids) {
    if (element.empty()) continue;
    int prev = element.back();
    for (int p : element) {
      // Ordering the pair makes both directions of an edge equal. A second use removes the edge,
      // so those shared by two elements vanish: triangles 0 1 2 and 0 2 3 leave 0-1, 1-2, 2-3 and
      // 0-3. The first pair of an element joins its last point to its first.
      const std::pair<int, int> e(std::min(prev, p), std::max(prev, p));
      if (!edges.erase(e)) edges.insert(e);
      elementPoints.insert(p);
      prev = p;
    }
  }

  // Walk the boundaries from key point to key point. A walk that does not come back to where
  // it started (edges that do not close) fails like one that finds no edge at all.
  if (key_point_ids.empty()) return set_error_type(ET_BORDER_WALK);
  std::set<int> keys(key_point_ids.begin(), key_point_ids.end());
  std::list<std::list<TPointData*>> boundaries(1);
  int start = key_point_ids.front();
  int current = start;
  int keysMet = 0;
  bool closed = false;
  while (true) {
    auto edge = edges.begin();
    for (; edge != edges.end(); ++edge)
      if (edge->first == current || edge->second == current) break;
    if (edge == edges.end()) break;
    const int next = edge->first == current ? edge->second : edge->first;
    edges.erase(edge);
    closed = false;
    // Runs on over all boundaries; adjust_borders later replaces these running totals with a count
    // for each boundary.
    if (keys.erase(next)) ++keysMet;
    if (next == start) {
      // The start point is put at both ends of the list, so that the last edge can be filled like
      // the others.
      boundaries.back().push_front(&points[start]);
      boundaries.back().push_back(&points[start]);
      key_points_per_boundary.push_back(keysMet);
      closed = true;
      // The walk ends when every key point has been met. A hole without a key point is not walked,
      // and its points are later counted as inner points of the face.
      if (keys.empty()) break;
      boundaries.emplace_back();
      start = current = *keys.begin();
      continue;
    }
    boundaries.back().push_back(&points[next]);
    current = next;
  }
  if (boundaries.back().empty() || !closed) {
    key_points_per_boundary.clear();
    return set_error_type(ET_BORDER_WALK);
  }

  // Must come before the numbering below, as it may reverse boundaries, and vertices and edges are
  // numbered in walking order.
  adjust_borders(boundaries);

  // Sub-shape ids: vertices 1..K, edges from K + 1, the face last.
  std::set<int> keySet(key_point_ids.begin(), key_point_ids.end());
  const int nbKeys = int(keySet.size());
  // One boundary with 4 key points gives vertices 1 to 4, edges 5 to 8 and face 9.
  int e = nbKeys + 1;
  int v = 1;
  TPointData* const base = &points[0];
  std::set<const TPointData*> onBoundary;
  for (std::list<TPointData*>& boundary : boundaries) {
    auto it = boundary.begin();
    shape_points[e].push_back(*it);
    shape_points[v++].push_back(*it);
    onBoundary.insert(*it);
    double length = 0;
    const auto closing = std::prev(boundary.end());
    for (++it; it != boundary.end(); ++it) {
      TPointData* p = *it;
      onBoundary.insert(p);
      std::list<TPointData*>& edgePoints = shape_points[e];
      const double step = (p->init_uv - edgePoints.back()->init_uv).Modulus();
      edgePoints.push_back(p);
      // Points between key points get init_u as the length from the edge's start, still in uv
      // units; it is divided by the full length once the closing key point is known. With steps 1,
      // 1 and 2 the two inner points get 0.25 and 0.5.
      if (!keySet.count(int(p - base))) {
        length += step;
        p->init_u = length;
        continue;
      }
      if (edgePoints.size() > 2) {
        const double total = length + step;
        auto inner = std::next(edgePoints.begin());
        for (; inner != std::prev(edgePoints.end()); ++inner) (*inner)->init_u /= total;
      }
      ++e;
      // The closing point is the boundary's first vertex, registered already, so it ends the last
      // edge without opening another.
      if (it != closing) {
        shape_points[e].push_back(p);
        shape_points[v++].push_back(p);
        length = 0;
      }
    }
  }
  // The face has its entry even without inner points, so that its sub-shapes count fully.
  std::list<TPointData*>& facePoints = shape_points[e];
  // Points that no element uses are left out of the face.
  for (int p : elementPoints)
    if (!onBoundary.count(&points[p])) facePoints.push_back(&points[p]);
  border_points_found = true;
  return true;
}

// Gives the boundaries a common direction, outer counterclockwise and inner clockwise, then
// rebuilds key_point_ids in walking order. The first boundary is taken as the outer one, so the
// first key point has to lie on it.
void KMESHCharacteristics::adjust_borders(std::list<std::list<TPointData*>>& boundaries) {
  const std::set<int> keys(key_point_ids.begin(), key_point_ids.end());
  key_point_ids.clear();
  TPointData* const base = points.data();
  auto count = key_points_per_boundary.begin();
  bool outer = true;
  for (std::list<TPointData*>& boundary : boundaries) {
    std::vector<TPointData*> cycle(boundary.begin(), boundary.end());
    // Without the repeated start point, the neighbours of the leftmost point can be found by index
    // modulo n.
    if (cycle.size() > 1 && cycle.front() == cycle.back()) cycle.pop_back();
    const std::size_t n = cycle.size();
    if (n >= 3) {
      // At the leftmost point an outer boundary runs downwards, an inner one upwards.
      std::size_t m = 0;
      for (std::size_t i = 1; i < n; ++i)
        if (cycle[i]->init_xyz.X() < cycle[m]->init_xyz.X()) m = i;
      gp_XY d1 = cycle[m]->init_uv - cycle[(m + n - 1) % n]->init_uv;
      gp_XY d2 = cycle[(m + 1) % n]->init_uv - cycle[m]->init_uv;
      // A neighbour at the same uv gives no direction and cannot be normalized, so the boundary
      // keeps its order.
      if (d1.SquareModulus() > DBL_MIN && d2.SquareModulus() > DBL_MIN) {
        d1.Normalize();
        d2.Normalize();
        // Unit vectors let a short and a long side count the same. For the square (0,0), (1,0),
        // (1,1), (0,1) the sides at (0,0) are (0,-1) and (1,0), so the sum is -1: downwards, right
        // for an outer boundary.
        const double up = d1.Y() + d2.Y();
        if ((outer && up > 0) || (!outer && up < 0)) boundary.reverse();
      }
    }
    outer = false;
    int found = 0;
    auto last = std::prev(boundary.end());
    for (auto it = boundary.begin(); it != boundary.end(); ++it) {
      // The start point stands at both ends and would otherwise be listed as a key point twice.
      if (it == last && boundary.size() > 1 && *it == boundary.front()) break;
      const int id = int(*it - base);
      if (keys.count(id)) {
        key_point_ids.push_back(id);
        ++found;
      }
    }
    if (count != key_points_per_boundary.end()) *count++ = found;
  }
}
