// Block points and block parameters for the mesh pattern.

#include "KMESHPatternBlock.h"

#include <Adaptor2d_Curve2d.hxx>
#include <Adaptor3d_Curve.hxx>
#include <Adaptor3d_Surface.hxx>
#include <Extrema_ExtPC.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "KMESHBlock.h"
#include <TopExp.hxx>
#include <TopoDS_Vertex.hxx>

namespace KMESHPatternBlock {

// Evaluates a block whose parameters run from 0 to 1 on three axes, and inverts that mapping. Edge
// and face functions look up the block's stored description of a sub-shape and fall back to linear
// or bilinear formulas when it has no curve or surface. shell_point blends their results into one
// position, and coefficients searches for the parameters whose blended position meets a given
// point. The block is only read, so it must be filled before a call. A separate helper at the end
// numbers the vertices and edges of a face boundary.
gp_XYZ edge_point(const KMESHBlock& block, int edgeId, const gp_XYZ& params) {
  const KMESHBlock::CEdgeDS& e = block.edge_ds(edgeId);
  const double x = params.Coord(e.coord_index);
  if (e.curve) return e.curve->Value((1 - x) * e.first + x * e.last).XYZ();
  return (1 - x) * e.end_points[0] + x * e.end_points[1];
}

double edge_u(const KMESHBlock& block, int edgeId, const gp_XYZ& params) {
  const KMESHBlock::CEdgeDS& e = block.edge_ds(edgeId);
  const double x = params.Coord(e.coord_index);
  return e.curve ? (1 - x) * e.first + x * e.last : x;
}

gp_XY face_uv(const KMESHBlock& block, int faceId, const gp_XYZ& params) {
  const KMESHBlock::CFaceDS& f = block.face_ds(faceId);
  const double a = params.Coord(f.coord_index[0]);
  const double b = params.Coord(f.coord_index[2]);
  if (!f.surface) return gp_XY(a, b);
  const double c = params.Coord(f.coord_index[1]);
  const double d = params.Coord(f.coord_index[3]);
  // Each pcurve has its own parameter range, so t from 0 to 1 is mapped onto first[i] to last[i];
  // a range stored in descending order works too.
  auto curve = [&](int i, double t) {
    return f.pcurves[i]->Value((1 - t) * f.first[i] + t * f.last[i]).XY();
  };
  // Coons blend: curves 0 and 1 bound b = 0 and b = 1, curves 2 and 3 bound a = 0 and a = 1.
  // Adding both pairs counts the corners twice, hence the subtraction. uv_corners go round the
  // face, with index 2 at a = b = 1.
  return (1 - b) * curve(0, a) + b * curve(1, c) + (1 - a) * curve(2, b) + a * curve(3, d) -
         (1 - a) * (1 - b) * f.uv_corners[0] - a * (1 - b) * f.uv_corners[1] -
         a * b * f.uv_corners[2] - (1 - a) * b * f.uv_corners[3];
}

gp_XYZ face_point(const KMESHBlock& block, int faceId, const gp_XYZ& params) {
  const KMESHBlock::CFaceDS& f = block.face_ds(faceId);
  if (!f.surface) {
    const double a = params.Coord(f.coord_index[0]);
    const double b = params.Coord(f.coord_index[2]);
    // Unlike uv_corners, corners go row by row: index 2 is a = 0, b = 1 and index 3 is a = b = 1.
    // Swapping the two orders would twist the face.
    return (1 - a) * (1 - b) * f.corners[0] + a * (1 - b) * f.corners[1] +
           (1 - a) * b * f.corners[2] + a * b * f.corners[3];
  }
  const gp_XY uv = face_uv(block, faceId, params);
  return f.surface->Value(uv.X(), uv.Y()).XYZ();
}

gp_XYZ shell_point(const KMESHBlock& block, const gp_XYZ& p) {
  gp_XYZ sum(0, 0, 0);
  // Faces are added, edges subtracted and vertices added, so that the weights total one. At the
  // cube's centre that is 6 * 0.5 - 12 * 0.25 + 8 * 0.125 = 3 - 3 + 1.
  for (int k = KMESHBlock::ID_V000; k <= KMESHBlock::ID_F1yz; ++k) {
    const gp_XYZ& s = KMESHBlock::get_shape_param(k);
    double w = 1;
    for (int j = 1; j <= 3; ++j) {
      if (s.Coord(j) < 0) w *= 1 - p.Coord(j);
      else if (s.Coord(j) > 0) w *= p.Coord(j);
    }
    // A sub-shape without weight is skipped before its curve or surface is evaluated.
    if (std::fabs(w) <= DBL_MIN) continue;
    if (KMESHBlock::is_face_id(k)) sum += w * face_point(block, k, p);
    else if (KMESHBlock::is_edge_id(k)) sum -= w * edge_point(block, k, p);
    else sum += w * block.vertex_point(k);
  }
  return sum;
}

namespace {

gp_XYZ vertexParams(int id) {
  const gp_XYZ& s = KMESHBlock::get_shape_param(id);
  return gp_XYZ(s.X() > 0 ? 1 : 0, s.Y() > 0 ? 1 : 0, s.Z() > 0 ? 1 : 0);
}

/// Gauss-Newton steps on the free axes with a finite-difference Jacobian, kept in the cube.
double descend(const KMESHBlock& block, const gp_XYZ& target, gp_XYZ& p, int fixedAxis) {
  // best is a squared distance and always belongs to the current p, since both change together
  // below.
  double best = (shell_point(block, p) - target).SquareModulus();
  for (int iter = 0; iter < 60 && best > 0; ++iter) {
    const gp_XYZ q = shell_point(block, p);
    const gp_XYZ r = target - q;
    gp_XYZ cols[3];
    for (int j = 1; j <= 3; ++j) {
      cols[j - 1] = gp_XYZ(0, 0, 0);
      if (j == fixedAxis) continue;
      gp_XYZ h = p;
      // Near the upper bound the probe goes backwards to stay inside the cube; dividing by the
      // signed step keeps the derivative's sign.
      const double step = p.Coord(j) + 1e-6 > 1 ? -1e-6 : 1e-6;
      h.SetCoord(j, p.Coord(j) + step);
      cols[j - 1] = (shell_point(block, h) - q) / step;
    }
    // Normal equations of the free axes.
    double m[3][3], rhs[3];
    for (int i = 0; i < 3; ++i) {
      rhs[i] = cols[i] * r;
      for (int j = 0; j < 3; ++j) m[i][j] = cols[i] * cols[j];
      // The fixed axis has a zero column, which would make the matrix singular. An identity row
      // with a zero right side keeps it solvable and gives that axis a zero step.
      if (i + 1 == fixedAxis) {
        for (int j = 0; j < 3; ++j) m[i][j] = 0;
        m[i][i] = 1;
        rhs[i] = 0;
      }
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-300) break;
    gp_XYZ delta;
    // Cramer's rule: column c is replaced by the right side to get component c of the step.
    for (int c = 0; c < 3; ++c) {
      double mc[3][3];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) mc[i][j] = j == c ? rhs[i] : m[i][j];
      delta.SetCoord(c + 1, (mc[0][0] * (mc[1][1] * mc[2][2] - mc[1][2] * mc[2][1]) -
                             mc[0][1] * (mc[1][0] * mc[2][2] - mc[1][2] * mc[2][0]) +
                             mc[0][2] * (mc[1][0] * mc[2][1] - mc[1][1] * mc[2][0])) /
                                det);
    }
    bool improved = false;
    // The step is halved until the distance falls, from 1 down to 1/8192, so p never moves to a
    // worse place.
    for (double f = 1; f > 1e-4; f *= 0.5) {
      gp_XYZ t = p + f * delta;
      for (int j = 1; j <= 3; ++j) t.SetCoord(j, std::clamp(t.Coord(j), 0.0, 1.0));
      const double d = (shell_point(block, t) - target).SquareModulus();
      if (d < best) {
        best = d;
        p = t;
        improved = true;
        break;
      }
    }
    if (!improved || delta.Modulus() < 1e-14) break;
  }
  return best;
}

}  // namespace

// A vertex id gives its corner and ignores the point, an edge id projects the point, and other ids
// run the numeric search. After a failed search params still holds the best parameters found.
bool coefficients(const KMESHBlock& block, const gp_XYZ& point, int shapeId, gp_XYZ& params) {
  if (KMESHBlock::is_vertex_id(shapeId)) {
    params = vertexParams(shapeId);
    return true;
  }
  if (KMESHBlock::is_edge_id(shapeId)) {
    const KMESHBlock::CEdgeDS& e = block.edge_ds(shapeId);
    std::vector<int> ends;
    KMESHBlock::get_vertexIds_of_edge(shapeId, ends);
    // One end of the edge supplies the two coordinates that stay constant along it; the third is
    // overwritten with t.
    params = vertexParams(ends.front());
    double t = 0;
    if (e.curve) {
      Extrema_ExtPC ext(gp_Pnt(point), *e.curve, 1e-10);
      if (!ext.IsDone()) return false;
      int found = 0;
      for (int i = 1; i <= ext.NbExt() && !found; ++i)
        if (ext.IsMin(i)) found = i;
      if (!found) return false;
      // Inverse of edge_u: with a range of 2 to 6, curve parameter 3 gives t = 0.25.
      t = (ext.Point(found).Parameter() - e.first) / (e.last - e.first);
    } else {
      const gp_XYZ d = e.end_points[1] - e.end_points[0];
      const double l2 = d.SquareModulus();
      // Only the part along the edge counts: for ends (0,0,0) and (4,0,0), point (1,2,0) gives 4 /
      // 16 = 0.25. A zero-length edge gives 0.
      t = l2 > 0 ? ((point - e.end_points[0]) * d) / l2 : 0;
    }
    params.SetCoord(e.coord_index, t);
    return true;
  }
  int fixedAxis = -1;
  double fixedValue = 0;
  if (KMESHBlock::is_face_id(shapeId)) {
    const gp_XYZ& s = KMESHBlock::get_shape_param(shapeId);
    for (int j = 1; j <= 3; ++j)
      if (s.Coord(j) != 0) {
        fixedAxis = j;
        // On a face one coordinate is constant: a negative entry pins it to 0, a positive one to
        // 1.
        fixedValue = s.Coord(j) >= 0.5 ? 1 : 0;
      }
  }
  // Start at the nearest sample of a coarse grid.
  double bestSq = 1e300;
  gp_XYZ start(0.5, 0.5, 0.5);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 5; ++k) {
        // Samples lie at 0.1, 0.3, 0.5, 0.7 and 0.9 on each free axis. The descent only goes
        // downhill, so its result depends on this start.
        gp_XYZ p(0.1 + 0.2 * i, 0.1 + 0.2 * j, 0.1 + 0.2 * k);
        if (fixedAxis > 0) p.SetCoord(fixedAxis, fixedValue);
        const double d = (shell_point(block, p) - point).SquareModulus();
        if (d < bestSq) {
          bestSq = d;
          start = p;
        }
      }
  const double d = descend(block, point, start, fixedAxis);
  params = start;
  if (fixedAxis > 0) params.SetCoord(fixedAxis, fixedValue);
  // The point must be on the block: within a millionth of the block's size.
  const double size =
      (block.vertex_point(KMESHBlock::ID_V111) - block.vertex_point(KMESHBlock::ID_V000)).Modulus();
  // d is squared, hence the root. For a unit cube the limit is about 1.7e-6; the 1e-12 term leaves
  // some tolerance when the two corners coincide.
  return std::sqrt(d) <= 1e-6 * std::max(size, 1e-300) + 1e-12;
}

}  // namespace KMESHPatternBlock

namespace KMESHPatternFace {

int map_face_sub_shapes(const std::list<TopoDS_Edge>& edges,
                        NCollection_IndexedMap<TopoDS_Shape, TopTools_OrientedShapeMapHasher>& ids) {
  for (const TopoDS_Edge& e : edges) {
    // With the edge's orientation taken into account, this is the vertex where the edge starts as
    // the boundary is walked, also for a reversed edge.
    const TopoDS_Vertex v = TopExp::FirstVertex(e, Standard_True);
    // The map tells orientations apart, so the reversed copy gets an index of its own.
    if (ids.Contains(v))
      ids.Add(v.Reversed());
    else
      ids.Add(v);
  }
  // Taken before the edges go in, so it marks the border: with an empty map and four distinct
  // corners, vertices get 1 to 4 and edges 5 to 8. Entries already in the map would be counted as
  // well.
  const int nbVertices = ids.Extent();
  for (const TopoDS_Edge& e : edges) ids.Add(e);
  return nbVertices;
}

}  // namespace KMESHPatternFace
