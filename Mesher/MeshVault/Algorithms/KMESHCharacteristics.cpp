#include "KMESHCharacteristics.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>

#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMESHBlock.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHMesherHelper.h"
#include "KMESHNumerics.h"
#include "KMESHSubmesh.h"
#include "Kernel_Utils.h"

namespace {

/// Pattern text, one logical line at a time.
class PatternLines {
 public:
  explicit PatternLines(const char* text) : p(text ? text : "") {}
  /// The tokens of the next line holding any; empty at the end of the text or at a character
  /// that pattern text does not allow (reading stops there).
  std::vector<std::string> next() {
    std::vector<std::string> tokens;
    if (stopped) return tokens;
    while (*p) {
      const char c = *p;
      if (c == '!') {
        while (*p && *p != '\n') ++p;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++p;
      } else if (c == '\n') {
        ++p;
        if (!tokens.empty()) return tokens;
      } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.') {
        const char* start = p;
        // A token runs to a space or a line end; a carriage return right before a line end
        // belongs to the line end.
        while (*p && *p != ' ' && *p != '\n' && !(p[0] == '\r' && (p[1] == '\n' || !p[1]))) ++p;
        tokens.emplace_back(start, p);
      } else {
        stopped = true;
        tokens.clear();
        return tokens;
      }
    }
    return tokens;
  }

 private:
  const char* p;
  bool stopped = false;
};

/// A count or an index: digits only, within the int range.
bool readInteger(const std::string& token, int& value) {
  if (token.empty()) return false;
  long long v = 0;
  for (char c : token) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
    if (v > INT_MAX) return false;
  }
  value = int(v);
  return true;
}

double readReal(const std::string& token) { return std::strtod(token.c_str(), nullptr); }

bool isMediumOf(const KMDataMeshNode* n, KMDataElemType type) {
  return KMESHMeshEditor::is_middle_node(n, type);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Data and pattern text

KMESHCharacteristics::KMESHCharacteristics() { Clear(); }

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

bool KMESHCharacteristics::set_error_type(EnumErrorType type) {
  error_type = type;
  return type == ET_NONE;
}

bool KMESHCharacteristics::Load(const char* text) {
  Kernel_Utils::CLocalizer cLocale;
  Clear();
  PatternLines lines(text);
  std::vector<std::string> tokens = lines.next();
  if (tokens.size() != 1) return set_error_type(ET_TEXT_POINT_COUNT_LINE);
  int n = -1;
  if (!readInteger(tokens[0], n)) n = -1;
  tokens = lines.next();
  const std::size_t dim = tokens.size();
  if (dim != 2 && dim != 3) return set_error_type(ET_TEXT_POINT_LINE);
  is_2d = dim == 2;
  if (n <= int(dim)) return set_error_type(ET_TEXT_POINT_COUNT);
  // The point lines are read before anything is allocated for the count.
  std::vector<gp_XYZ> coords;
  coords.emplace_back(readReal(tokens[0]), readReal(tokens[1]), dim == 3 ? readReal(tokens[2]) : 0.);
  for (int i = 1; i < n; ++i) {
    tokens = lines.next();
    if (tokens.size() != dim) return set_error_type(ET_TEXT_POINT_LINE);
    coords.emplace_back(readReal(tokens[0]), readReal(tokens[1]), dim == 3 ? readReal(tokens[2]) : 0.);
  }
  auto fail = [this](EnumErrorType t) {
    Clear();
    return set_error_type(t);
  };
  points.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    const gp_XYZ& c = coords[std::size_t(i)];
    TPointData& p = points[std::size_t(i)];
    if (is_2d) {
      p.init_uv.SetCoord(c.X(), c.Y());
      p.init_xyz.SetCoord(c.X(), c.Y(), 0.);
    } else {
      for (int k = 1; k <= 3; ++k)
        if (!(c.Coord(k) >= 0. && c.Coord(k) <= 1.)) return fail(ET_TEXT_COORD_RANGE);
      p.init_xyz = c;
    }
  }
  if (is_2d) {
    tokens = lines.next();
    if (tokens.empty()) return fail(ET_TEXT_KEY_POINTS);
    for (const std::string& t : tokens) {
      int id = 0;
      if (!readInteger(t, id) || id >= n) return fail(ET_TEXT_INDEX);
      if (std::find(key_point_ids.begin(), key_point_ids.end(), id) == key_point_ids.end())
        key_point_ids.push_back(id);
    }
  }
  for (tokens = lines.next(); !tokens.empty(); tokens = lines.next()) {
    std::list<int> element;
    for (const std::string& t : tokens) {
      int id = 0;
      if (!readInteger(t, id) || id >= n) return fail(ET_TEXT_INDEX);
      element.push_back(id);
    }
    const std::size_t size = element.size();
    const bool allowed = is_2d ? (size == 3 || size == 4)
                               : (size == 4 || size == 5 || size == 6 || size == 8);
    if (!allowed) return fail(ET_TEXT_ELEMENT_SIZE);
    element_point_ids.push_back(element);
  }
  if (element_point_ids.empty()) return fail(ET_TEXT_NO_ELEMENTS);
  find_border_points();
  return set_error_type(ET_NONE);
}

bool KMESHCharacteristics::Save(std::ostream& stream) {
  if (points.empty() || element_point_ids.empty()) return set_error_type(ET_SAVE_EMPTY);
  Kernel_Utils::CLocalizer cLocale;
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.flags(stream.flags());
  out.precision(stream.precision());
  out << "!!! KORVAN Mesh Pattern file\n!!!\n!!! Nb of points:\n" << points.size() << "\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const gp_XYZ& p = points[i].init_xyz;
    out << " ";
    out.width(8);
    out << p.X() << " ";
    out.width(8);
    out << p.Y();
    if (!is_2d) {
      out << " ";
      out.width(8);
      out << p.Z();
    }
    out << "  !- " << i << "\n";
  }
  if (is_2d) {
    out << "!!! Indices of " << key_point_ids.size() << " key-points:\n";
    if (!key_point_ids.empty()) {
      for (int id : key_point_ids) out << " " << id;
      out << "\n";
    }
  }
  out << "!!! Indices of points of " << element_point_ids.size() << " elements:\n";
  for (const auto& e : element_point_ids) {
    for (int id : e) out << " " << id;
    out << "\n";
  }
  out << "\n";
  stream << out.str() << std::flush;
  return set_error_type(ET_NONE);
}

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
    const gp_XYZ* fallback = key_point_ids.empty() ? nullptr : &points[std::size_t(key_point_ids.front())].xyz;
    for (const gp_XYZ& x : mesh_xyz) out.push_back(x.X() < 1e100 ? &x : fallback);
  }
  return !out.empty();
}

KMESHCharacteristics::TPointList& KMESHCharacteristics::get_shape_points(int id) {
  return shape_points[id];
}

KMESHCharacteristics::TPointList& KMESHCharacteristics::get_shape_points(const TopoDS_Shape& s) {
  int id = sub_shape_ids.FindIndex(s);
  if (id == 0) id = sub_shape_ids.Add(s);
  return shape_points[id];
}

std::ostream& operator<<(std::ostream& out, const KMESHCharacteristics::TPointData& p) {
  out << "\tinit( xyz( " << p.init_xyz.X() << " " << p.init_xyz.Y() << " " << p.init_xyz.Z()
      << " )" << " uv( " << p.init_uv.X() << " " << p.init_uv.Y() << " )" << " u( " << p.init_u
      << " )) " << static_cast<const void*>(&p) << "\n";
  out << "\t    ( xyz( " << p.xyz.X() << " " << p.xyz.Y() << " " << p.xyz.Z() << " )"
      << " uv( " << p.uv.X() << " " << p.uv.Y() << " )" << " u( " << p.u << " ))\n";
  return out;
}

// ---------------------------------------------------------------------------------------------
// Border analysis

bool KMESHCharacteristics::find_border_points() {
  if (border_points_found) return true;
  key_points_per_boundary.clear();
  if (!is_2d) {
    key_point_ids.clear();
    shape_points.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const int id = KMESHBlock::get_shapeId_by_point(points[i].init_xyz);
      shape_points[id].push_back(&points[i]);
      if (KMESHBlock::is_vertex_id(id)) key_point_ids.push_back(int(i));
    }
    border_points_found = true;
    return true;
  }
  // Edges that belong to one element only.
  std::set<std::pair<int, int>> edges;
  std::set<int> elementPoints;
  for (const auto& e : element_point_ids) {
    if (e.empty()) continue;
    int prev = e.back();
    for (int p : e) {
      const std::pair<int, int> key(std::min(prev, p), std::max(prev, p));
      if (!edges.insert(key).second) edges.erase(key);
      elementPoints.insert(p);
      prev = p;
    }
  }
  if (key_point_ids.empty()) return set_error_type(ET_BORDER_WALK);
  std::set<int> keys(key_point_ids.begin(), key_point_ids.end());
  std::list<std::list<int>> boundaries(1);
  int start = key_point_ids.front(), current = start, met = 0;
  bool closed = false;
  while (true) {
    auto it = edges.begin();
    for (; it != edges.end(); ++it)
      if (it->first == current || it->second == current) break;
    if (it == edges.end()) break;
    const int next = it->first == current ? it->second : it->first;
    edges.erase(it);
    closed = false;
    if (keys.erase(next)) ++met;
    if (next == start) {
      boundaries.back().push_front(start);
      boundaries.back().push_back(start);
      key_points_per_boundary.push_back(met);
      closed = true;
      if (keys.empty()) break;
      start = current = *keys.begin();
      boundaries.emplace_back();
    } else {
      boundaries.back().push_back(next);
      current = next;
    }
  }
  // A walk that does not come back to where it started has no closed boundary to give.
  if (boundaries.back().empty() || !closed) {
    key_points_per_boundary.clear();
    return set_error_type(ET_BORDER_WALK);
  }
  std::list<TPointList> borders;
  for (const auto& b : boundaries) {
    borders.emplace_back();
    for (int id : b) borders.back().push_back(&points[std::size_t(id)]);
  }
  adjust_borders(borders);

  shape_points.clear();
  std::set<const TPointData*> keyPoints;
  for (int id : key_point_ids) keyPoints.insert(&points[std::size_t(id)]);
  std::set<const TPointData*> onBoundary;
  int e = int(key_point_ids.size()) + 1, v = 1;
  for (const TPointList& b : borders) {
    if (b.empty()) continue;
    auto it = b.begin();
    TPointData* first = *it;
    shape_points[e].push_back(first);
    shape_points[v++].push_back(first);
    onBoundary.insert(first);
    double length = 0.;
    for (++it; it != b.end(); ++it) {
      TPointData* p = *it;
      onBoundary.insert(p);
      TPointList& edge = shape_points[e];
      const TPointData* before = edge.back();
      edge.push_back(p);
      const double step = (p->init_uv - before->init_uv).Modulus();
      if (!keyPoints.count(p)) {
        length += step;
        p->init_u = length;
        continue;
      }
      if (edge.size() > 2) {
        const double total = length + step;
        auto inner = std::next(edge.begin());
        for (auto last = std::prev(edge.end()); inner != last; ++inner)
          if (total > 0) (*inner)->init_u /= total;
      }
      ++e;
      if (std::next(it) != b.end()) {
        shape_points[e].push_back(p);
        shape_points[v++].push_back(p);
        length = 0.;
      }
    }
  }
  // The face has its list even when every point lies on a boundary.
  TPointList& facePoints = shape_points[e];
  for (int id : elementPoints)
    if (!onBoundary.count(&points[std::size_t(id)])) facePoints.push_back(&points[std::size_t(id)]);
  border_points_found = true;
  return true;
}

void KMESHCharacteristics::adjust_borders(std::list<TPointList>& boundaries) {
  std::set<const TPointData*> keys;
  for (int id : key_point_ids) keys.insert(&points[std::size_t(id)]);
  key_point_ids.clear();
  auto count = key_points_per_boundary.begin();
  bool outer = true;
  for (TPointList& b : boundaries) {
    if (b.size() > 2) {
      // The boundary is closed (its first point repeats at its end): walk it without the repeat.
      std::vector<TPointData*> ring(b.begin(), std::prev(b.end()));
      std::size_t lowest = 0;
      for (std::size_t i = 1; i < ring.size(); ++i)
        if (ring[i]->init_xyz.X() < ring[lowest]->init_xyz.X()) lowest = i;
      const gp_XY& here = ring[lowest]->init_uv;
      const gp_XY& before = ring[(lowest + ring.size() - 1) % ring.size()]->init_uv;
      const gp_XY& after = ring[(lowest + 1) % ring.size()]->init_uv;
      gp_XY d1 = here - before, d2 = after - here;
      if (d1.SquareModulus() > DBL_MIN && d2.SquareModulus() > DBL_MIN) {
        d1.Normalize();
        d2.Normalize();
        const double y = d1.Y() + d2.Y();
        if ((outer && y > 0) || (!outer && y < 0)) b.reverse();
      }
    }
    int n = 0;
    for (auto it = b.begin(); it != b.end(); ++it) {
      if (std::next(it) == b.end() && b.size() > 1 && b.back() == b.front()) break;
      if (keys.count(*it)) {
        key_point_ids.push_back(int(*it - &points[0]));
        ++n;
      }
    }
    if (count != key_points_per_boundary.end()) *count++ = n;
    outer = false;
  }
}

KMESHDataSubmesh* KMESHCharacteristics::get_submesh_with_elem(KMESHMesh* mesh,
                                                             const TopoDS_Shape& s) {
  if (!mesh || s.IsNull()) return nullptr;
  KMESHDataMesh* dm = mesh->get_data_mesh();
  auto filled = [](KMESHDataSubmesh* sm) {
    return sm && (sm->get_elements_count() > 0 || sm->get_number_of_nodes() > 0);
  };
  KMESHDataSubmesh* sm = dm->MeshElements(s);
  if (filled(sm)) return sm;
  if (s.ShapeType() == TopAbs_SHELL)
    for (const TopoDS_Shape& a : mesh->get_parents_of_subshape(s))
      if (filled(dm->MeshElements(a))) return dm->MeshElements(a);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Learning from a meshed block

bool KMESHCharacteristics::Load(KMESHMesh* mesh, const TopoDS_Shell& shell) {
  Clear();
  is_2d = false;
  if (!mesh) return set_error_type(ET_LOAD_NOT_BLOCK);
  KMESHDataMesh* dm = mesh->get_data_mesh();
  const bool quadratic = mesh->get_volumes_count(KMDataOrder_Quadratic) != 0;
  KMESHBlock block;
  if (!block.restore_block_shapes(shell, TopoDS_Vertex(), TopoDS_Vertex(), sub_shape_ids) ||
      sub_shape_ids.Extent() < 27)
    return set_error_type(ET_LOAD_NOT_BLOCK);
  // Medium nodes get no point: the pattern holds the corner nodes only.
  std::map<const KMDataMeshNode*, int> ids;
  for (int j = 1; j <= 27; ++j) {
    KMESHDataSubmesh* sm = get_submesh_with_elem(mesh, sub_shape_ids(j));
    if (!sm) continue;
    std::vector<const KMDataMeshNode*> nodes;
    for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more();) {
      const KMDataMeshNode* n = it->next();
      if (quadratic && isMediumOf(n, KMDataElem_Volume)) continue;
      if (ids.count(n)) continue;
      nodes.push_back(n);
    }
    const gp_XYZ& s = KMESHBlock::get_shape_param(j);
    double f = 0, l = 1;
    bool reversed = false;
    if (KMESHBlock::is_edge_id(j)) {
      const TopoDS_Edge& edge = TopoDS::Edge(sub_shape_ids(j));
      BRep_Tool::Range(edge, f, l);
      TopoDS_Vertex v1, v2;
      TopExp::Vertices(edge, v1, v2);
      reversed = sub_shape_ids.FindIndex(v1.Oriented(TopAbs_FORWARD)) >=
                 sub_shape_ids.FindIndex(v2.Oriented(TopAbs_FORWARD));
    }
    for (const KMDataMeshNode* n : nodes) {
      const int id = int(points.size());
      ids[n] = id;
      points.emplace_back();
      TPointData& p = points.back();
      p.xyz.SetCoord(n->X(), n->Y(), n->Z());
      if (KMESHBlock::is_vertex_id(j)) key_point_ids.push_back(id);
      if (KMESHBlock::is_vertex_id(j) || KMESHBlock::is_edge_id(j)) {
        p.init_xyz.SetCoord(s.X() > 0 ? 1 : 0, s.Y() > 0 ? 1 : 0, s.Z() > 0 ? 1 : 0);
        if (KMESHBlock::is_edge_id(j)) {
          const KMDataPlacementPtr& place = n->get_placement();
          const double u = place && place->get_placement_type() == 1
                               ? static_cast<const KMDataPlacementEdge*>(place.get())->get_user_coefficient()
                               : f;
          const double t = l != f ? (u - f) / (l - f) : 0.;
          p.init_xyz.SetCoord(KMESHBlock::get_coord_index(j), reversed ? 1 - t : t);
        }
      } else {
        if (!block.calculate_coefficients(gp_Pnt(p.xyz), p.init_xyz, j) ||
            std::sqrt(block.get_best_square_distance()) > 10 * block.get_tolerance_value())
          return set_error_type(ET_LOAD_BLOCK_PARAMS);
      }
    }
  }
  // Now that the points no longer move, the shape lists take their addresses.
  shape_points.clear();
  for (int j = 1; j <= 27; ++j) {
    KMESHDataSubmesh* sm = get_submesh_with_elem(mesh, sub_shape_ids(j));
    if (!sm) continue;
    std::set<int> seen;
    for (KMDataNodeIteratorPtr it = sm->get_volume_nodes(); it->more();) {
      auto found = ids.find(it->next());
      if (found == ids.end() || !seen.insert(found->second).second) continue;
      shape_points[j].push_back(&points[std::size_t(found->second)]);
    }
  }
  KMESHDataSubmesh* volumes = get_submesh_with_elem(mesh, shell);
  if (volumes)
    for (KMDataElemIteratorPtr it = volumes->get_elements(); it->more();) {
      const KMDataMeshElem* e = it->next();
      std::list<int> element;
      for (int i = 0; i < e->get_corner_nodes_count(); ++i) {
        auto found = ids.find(e->get_mesh_node(i));
        // A node of the block's mesh that lies on none of its sub-shapes has no point.
        if (found == ids.end()) return set_error_type(ET_LOAD_BLOCK_PARAMS);
        element.push_back(found->second);
      }
      element_point_ids.push_back(element);
    }
  (void)dm;
  border_points_found = true;
  return set_error_type(ET_NONE);
}
