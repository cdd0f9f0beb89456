#pragma once

// Meshes for the editor tests and an independent check of a mesh's soundness.

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KMDataBall.h"
#include "KMDataCellUtility.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMDataMeshNode.h"
#include "KMESHCreator.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"

namespace EditorTest {

typedef std::array<double, 3> P;

inline int nextMeshId() {
  static int id = 700000;
  return ++id;
}

struct EditorMeshFixture : public ::testing::Test {
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true)};
  KMESHDataMesh* dm = mesh->get_data_mesh();
  KMESHMeshEditor editor{mesh.get()};

  // A new empty mesh in place of the fixture's (the fixture's editor stays on the old one).
  void freshMesh() {
    mesh.reset(KMESHCreator::get()->generate_mesh(nextMeshId(), 0, true));
    dm = mesh->get_data_mesh();
  }
  const KMDataMeshNode* node(double x, double y, double z) { return dm->add_node(x, y, z); }
  std::vector<const KMDataMeshNode*> nodes(const std::vector<P>& ps) {
    std::vector<const KMDataMeshNode*> v;
    for (const P& p : ps) v.push_back(dm->add_node(p[0], p[1], p[2]));
    return v;
  }
  // A quadratic triangle or quadrangle of the three or four corners, its medium nodes halfway
  // along its sides; null where the mesh refuses it.
  const KMDataMeshElem* quadraticFace(const std::vector<P>& corners) {
    std::vector<P> all = corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const P &a = corners[i], &b = corners[(i + 1) % corners.size()];
      all.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
    }
    const std::vector<const KMDataMeshNode*> n = nodes(all);
    return corners.size() == 4 ? dm->add_face(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7])
                               : dm->add_face(n[0], n[1], n[2], n[3], n[4], n[5]);
  }
  // A standalone group of the mesh holding the given elements.
  KMESHDataGroup* group(const char* name, KMDataElemType kind,
                        const std::vector<const KMDataMeshElem*>& members) {
    int id = 0;
    KMESHGroup* g = mesh->add_mesh_group(kind, name, id);
    auto* d = dynamic_cast<KMESHDataGroup*>(g->get_group_database());
    for (const KMDataMeshElem* e : members) d->get_element_group().add_elem(e);
    return d;
  }
  KMESHGroup* groupNamed(const std::string& name) const {
    for (KMESHGroupIteratorPtr it = mesh->get_mesh_groups(); it->more();) {
      KMESHGroup* g = it->next();
      if (name == g->get_name()) return g;
    }
    return nullptr;
  }
};

inline std::vector<const KMDataMeshNode*> nodesOf(const KMDataMeshElem* e) {
  std::vector<const KMDataMeshNode*> v;
  for (int i = 0; i < e->get_number_of_nodes(); ++i) v.push_back(e->get_mesh_node(i));
  return v;
}

inline std::vector<int> idsOf(const KMDataMeshElem* e) {
  std::vector<int> v;
  for (int i = 0; i < e->get_number_of_nodes(); ++i) v.push_back(int(e->get_mesh_node(i)->get_id()));
  return v;
}

inline std::vector<const KMDataMeshElem*> elements(const KMESHDataMesh* dm, KMDataElemType kind) {
  std::vector<const KMDataMeshElem*> v;
  KMDataElemIteratorPtr it = dm->get_element_iterator(kind);  // every element, whatever kind
  while (it->more()) {
    const KMDataMeshElem* e = it->next();
    if (kind == KMDataElem_All || e->get_element_type() == kind) v.push_back(e);
  }
  return v;
}

/// Soundness of a mesh, independent of the editor: every volume forward with a positive size
/// (the cell utility's sign), every node used by an element and every element node in the
/// mesh, every volume facet shared by at most two volumes and then in opposite directions,
/// and, when there are volumes, a closed and consistently oriented skin. Empty when sound,
/// else the first fault found.
inline std::string soundness(const KMESHDataMesh* dm, bool requireClosedSkin = true) {
  std::ostringstream why;
  KMDataNodeIteratorPtr nit = dm->get_nodes_iterator();
  while (nit->more()) {
    const KMDataMeshNode* n = nit->next();
    if (n->get_inverse_elem_count(KMDataElem_All) == 0) {
      why << "node " << n->get_id() << " is used by no element";
      return why.str();
    }
  }
  for (const KMDataMeshElem* e : elements(dm, KMDataElem_All))
    for (int i = 0; i < e->get_number_of_nodes(); ++i)
      if (!e->get_mesh_node(i) || dm->look_for_node(int(e->get_mesh_node(i)->get_id())) != e->get_mesh_node(i)) {
        why << "element " << e->get_id() << " has a node outside the mesh";
        return why.str();
      }
  // Facets as corner cycles, oriented outward.
  std::map<std::set<const KMDataMeshNode*>, std::vector<std::vector<const KMDataMeshNode*>>> facets;
  KMDataCellUtility tool;
  for (const KMDataMeshElem* v : elements(dm, KMDataElem_Volume)) {
    if (!tool.set_cell(v, true)) {
      why << "volume " << v->get_id() << " is not accepted by the cell utility";
      return why.str();
    }
    if (!(tool.get_volume_size() > 0.0)) {
      why << "volume " << v->get_id() << " has size " << tool.get_volume_size();
      return why.str();
    }
    tool.set_external_face_normal();
    for (int f = 0; f < tool.get_number_of_faces(); ++f) {
      const int c = tool.get_facenodes_count(f);
      const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
      std::vector<const KMDataMeshNode*> cycle;
      const int step = v->is_quadratic_element() && !v->is_polyhedron() ? 2 : 1;
      for (int k = 0; k < c; k += step) cycle.push_back(fn[k]);
      facets[std::set<const KMDataMeshNode*>(cycle.begin(), cycle.end())].push_back(cycle);
    }
  }
  std::map<std::pair<const KMDataMeshNode*, const KMDataMeshNode*>, int> skinEdges;
  for (const auto& [key, uses] : facets) {
    if (uses.size() > 2) {
      why << "a facet is shared by " << uses.size() << " volumes";
      return why.str();
    }
    const std::vector<const KMDataMeshNode*>& a = uses[0];
    if (uses.size() == 2) {
      // Opposite: the edge a0 -> a1 runs a1 -> a0 in the other.
      const std::vector<const KMDataMeshNode*>& b = uses[1];
      bool opposite = false;
      for (std::size_t k = 0; k < b.size(); ++k)
        if (b[k] == a[1] && b[(k + 1) % b.size()] == a[0]) opposite = true;
      if (!opposite) {
        why << "an interior facet has the same direction in both its volumes";
        return why.str();
      }
      continue;
    }
    for (std::size_t k = 0; k < a.size(); ++k) ++skinEdges[{a[k], a[(k + 1) % a.size()]}];
  }
  if (requireClosedSkin)
    for (const auto& [edge, count] : skinEdges) {
      auto back = skinEdges.find({edge.second, edge.first});
      // Each skin edge is run once each way (twice each way where the skin pinches).
      if (back == skinEdges.end() || back->second != count) {
        why << "the skin is open or inconsistent at the edge " << edge.first->get_id() << "-"
            << edge.second->get_id();
        return why.str();
      }
    }
  return "";
}

/// The sub-shape of `shape` of lowest dimension that p lies on (within 1e-7), found by
/// projection, with p's parameters on it (u on an edge, (u, v) on a face); else its solid,
/// else a null shape.
inline TopoDS_Shape shapeAt(const TopoDS_Shape& shape, const gp_Pnt& p, double& u, double& v) {
  const double tol = 1e-7;
  TopTools_IndexedMapOfShape subs;
  TopExp::MapShapes(shape, TopAbs_VERTEX, subs);
  for (int i = 1; i <= subs.Extent(); ++i)
    if (BRep_Tool::Pnt(TopoDS::Vertex(subs(i))).Distance(p) < tol) return subs(i);
  subs.Clear();
  TopExp::MapShapes(shape, TopAbs_EDGE, subs);
  for (int i = 1; i <= subs.Extent(); ++i) {
    double f, l;
    Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(subs(i)), f, l);
    if (c.IsNull()) continue;
    GeomAPI_ProjectPointOnCurve proj(p, c, f, l);
    if (proj.NbPoints() > 0 && proj.LowerDistance() < tol) {
      u = proj.LowerDistanceParameter();
      return subs(i);
    }
  }
  subs.Clear();
  TopExp::MapShapes(shape, TopAbs_FACE, subs);
  for (int i = 1; i <= subs.Extent(); ++i) {
    // Bounded to the face's own parameter range: the surfaces of planes are unbounded.
    const TopoDS_Face& face = TopoDS::Face(subs(i));
    double u1, u2, v1, v2;
    BRepTools::UVBounds(face, u1, u2, v1, v2);
    GeomAPI_ProjectPointOnSurf proj(p, BRep_Tool::Surface(face), u1, u2, v1, v2);
    if (proj.IsDone() && proj.NbPoints() > 0 && proj.LowerDistance() < tol) {
      proj.LowerDistanceParameters(u, v);
      return subs(i);
    }
  }
  subs.Clear();
  TopExp::MapShapes(shape, TopAbs_SOLID, subs);
  return subs.Extent() ? subs(1) : TopoDS_Shape();
}

/// Binds n to the sub-shape of `shape` (the mesh's shape) it lies on, as a mesher leaves it.
inline void bindToShape(KMESHDataMesh* dm, const KMDataMeshNode* n, const TopoDS_Shape& shape) {
  double u = 0, v = 0;
  const TopoDS_Shape s = shapeAt(shape, gp_Pnt(n->X(), n->Y(), n->Z()), u, v);
  if (s.IsNull()) return;
  const int id = dm->get_index_by_shape(s);
  switch (s.ShapeType()) {
    case TopAbs_VERTEX: dm->set_node_to_vertex(n, id); break;
    case TopAbs_EDGE: dm->set_node_to_edge(n, id, u); break;
    case TopAbs_FACE: dm->set_node_to_face(n, id, u, v); break;
    default: dm->set_node_to_volume(n, id); break;
  }
}

/// Adds a volume of the given points in element node order.
inline const KMDataMeshElem* volume(KMESHDataMesh* dm, const std::vector<P>& ps) {
  std::vector<const KMDataMeshNode*> v;
  for (const P& p : ps) v.push_back(dm->add_node(p[0], p[1], p[2]));
  return dm->add_volume_by_nodes(v);
}

/// A cell of the reference shapes with some of its edges collapsed: its points (each merged
/// node moved onto the node kept), the classes of merged positions (the kept one first), the
/// volume the collapsed cell encloses, and a name for the traces.
struct EdgeCollapse {
  std::string name;
  std::vector<P> points;
  std::vector<std::vector<int>> classes;
  double volume;
};

/// Every collapse of one to three edges of the pyramid, prism and hexahedron of the given
/// corners (in element node order), the first or the last node of each chain kept, whose faces
/// of four distinct corners stay plane, so that the volume they enclose (the faces outward,
/// each a fan from its first corner) is the cell's whatever the split of its faces.
inline std::vector<EdgeCollapse> edgeCollapses(const std::vector<std::vector<P>>& cells) {
  struct Cell {
    std::vector<std::vector<int>> faces;
    std::vector<std::pair<int, int>> edges;
  };
  static const Cell pyramid{{{0, 1, 2, 3}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}},
                            {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}};
  static const Cell prism{{{0, 1, 2}, {3, 5, 4}, {0, 3, 4, 1}, {1, 4, 5, 2}, {2, 5, 3, 0}},
                          {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}}};
  static const Cell hexahedron{
      {{0, 1, 2, 3}, {0, 4, 5, 1}, {1, 5, 6, 2}, {3, 2, 6, 7}, {0, 3, 7, 4}, {4, 7, 6, 5}},
      {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
  auto sub = [](const P& a, const P& b) { return P{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
  auto cross = [](const P& a, const P& b) {
    return P{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  std::vector<EdgeCollapse> out;
  for (const std::vector<P>& corners : cells) {
    const Cell& cell = corners.size() == 5 ? pyramid : corners.size() == 6 ? prism : hexahedron;
    const std::size_t ne = cell.edges.size();
    for (std::size_t a = 0; a < ne; ++a)
      for (std::size_t b = a; b < ne; ++b)
        for (std::size_t c = b; c < ne; ++c)
          for (int lastKept = 0; lastKept < 2; ++lastKept) {
            std::vector<int> root(corners.size());
            for (std::size_t i = 0; i < root.size(); ++i) root[i] = int(i);
            auto find = [&](int i) {
              while (root[std::size_t(i)] != i) i = root[std::size_t(i)];
              return i;
            };
            for (std::size_t e : {a, b, c}) {
              const int x = find(cell.edges[e].first), y = find(cell.edges[e].second);
              if (x != y) root[std::size_t(std::max(x, y))] = std::min(x, y);
            }
            std::map<int, std::vector<int>> classes;
            for (int i = 0; i < int(root.size()); ++i) classes[find(i)].push_back(i);
            EdgeCollapse k;
            k.points = corners;
            for (auto& [r, members] : classes) {
              if (lastKept) std::reverse(members.begin(), members.end());
              for (int i : members) k.points[std::size_t(i)] = corners[std::size_t(members.front())];
              k.classes.push_back(members);
            }
            k.volume = 0;
            bool plane = true;
            for (const std::vector<int>& f : cell.faces) {
              const P& o = k.points[std::size_t(f[0])];
              P normal{0, 0, 0};
              for (std::size_t i = 1; i + 1 < f.size(); ++i) {
                const P t = cross(sub(k.points[std::size_t(f[i])], o), sub(k.points[std::size_t(f[i + 1])], o));
                k.volume += dot(o, t) / 6.0;
                for (std::size_t j = 0; j < 3; ++j) normal[j] += t[j];
              }
              for (int i : f)
                if (std::abs(dot(sub(k.points[std::size_t(i)], o), normal)) > 1e-12) plane = false;
            }
            if (!plane) continue;
            std::ostringstream name;
            name << corners.size() << " corners, edges " << a << " " << b << " " << c << (lastKept ? ", last kept" : "");
            k.name = name.str();
            out.push_back(k);
          }
  }
  return out;
}

}  // namespace EditorTest
