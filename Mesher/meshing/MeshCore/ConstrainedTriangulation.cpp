// The library's only user of CGAL: the constrained triangulation and the exact predicates.

#include "ConstrainedTriangulation.h"
#include "ExactPredicates.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <unordered_set>

namespace MeshCore {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<unsigned long, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using Structure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Structure, CGAL::Exact_predicates_tag>;

}  // namespace

bool ConstrainedTriangulation::Triangulate(std::vector<Viraz::Vector2D>& points,
                                           const std::vector<std::pair<unsigned long, unsigned long>>& constraints,
                                           std::vector<std::array<unsigned long, 3>>& triangles) {
  std::vector<std::array<bool, 3>> constrained;
  return Triangulate(points, constraints, triangles, constrained);
}

bool ConstrainedTriangulation::Triangulate(std::vector<Viraz::Vector2D>& points,
                                           const std::vector<std::pair<unsigned long, unsigned long>>& constraints,
                                           std::vector<std::array<unsigned long, 3>>& triangles,
                                           std::vector<std::array<bool, 3>>& constrained) {
  // Checked before anything is built, since the geometric predicates have no meaning for infinite
  // or NaN coordinates.
  for (const Viraz::Vector2D& p : points)
    if (!std::isfinite(p.fX) || !std::isfinite(p.fY)) return false;
  CDT cdt;
  std::vector<CDT::Vertex_handle> handles;
  handles.reserve(points.size());
  // Remembers by address which vertices came from the caller's points, so that those CGAL creates
  // itself can be told apart later.
  std::unordered_set<const void*> known;
  for (unsigned long i = 0; i < points.size(); ++i) {
    const std::size_t before = cdt.number_of_vertices();
    CDT::Vertex_handle v = cdt.insert(CDT::Point(points[i].fX, points[i].fY));
    // Inserting a point that coincides with an earlier one returns the existing vertex and leaves
    // the count unchanged. If points 0 and 3 coincide, handle 3 is the vertex carrying index 0,
    // and triangles never mention 3.
    if (cdt.number_of_vertices() > before) {
      v->info() = i;
      known.insert(&*v);
    }
    handles.push_back(v);
  }
  // Constraints with an index out of range are skipped, as are those whose ends merged into one
  // vertex, which span no segment.
  for (const auto& c : constraints)
    if (c.first < handles.size() && c.second < handles.size() && handles[c.first] != handles[c.second])
      cdt.insert_constraint(handles[c.first], handles[c.second]);
  // With all points on one line the dimension stays below 2 and there are no faces. The outputs
  // are still untouched at this point.
  if (cdt.dimension() != 2) return false;
  // Crossings of constraints are vertices the caller does not know yet.
  for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
    if (known.count(&*v) == 0) {
      // The size before the append is the index the new point receives. Four corners with both
      // diagonals constrained give one crossing, which becomes point 4. Its coordinates are
      // rounded to double.
      v->info() = points.size();
      points.emplace_back(CGAL::to_double(v->point().x()), CGAL::to_double(v->point().y()));
    }
  triangles.clear();
  constrained.clear();
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    triangles.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
    // The edge from corner k to corner k + 1 is the one opposite corner k + 2.
    constrained.push_back({f->is_constrained(2), f->is_constrained(0), f->is_constrained(1)});
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

int ExactPredicates::orientation(const double a[3], const double b[3], const double c[3], const double d[3]) {
  // CGAL's sign type has the values -1, 0 and 1, so the cast gives the promised answer. The kernel
  // computes with fast intervals first and turns to exact arithmetic only where the sign remains
  // uncertain.
  return static_cast<int>(CGAL::orientation(Kernel::Point_3(a[0], a[1], a[2]), Kernel::Point_3(b[0], b[1], b[2]),
                                            Kernel::Point_3(c[0], c[1], c[2]), Kernel::Point_3(d[0], d[1], d[2])));
}

// The points (0, 0), (1, 0), (0, 1) turn counter-clockwise and give 1; exchanging two of them
// gives -1.
int ExactPredicates::orientation(const double a[2], const double b[2], const double c[2]) {
  return static_cast<int>(
      CGAL::orientation(Kernel::Point_2(a[0], a[1]), Kernel::Point_2(b[0], b[1]), Kernel::Point_2(c[0], c[1])));
}

bool ExactPredicates::collinear(const double a[3], const double b[3], const double c[3]) {
  return CGAL::collinear(Kernel::Point_3(a[0], a[1], a[2]), Kernel::Point_3(b[0], b[1], b[2]),
                         Kernel::Point_3(c[0], c[1], c[2]));
}

}  // namespace MeshCore
