// The block as the image of the unit cube: points of its edges, faces and the whole block (a
// transfinite blend), and the inverse: the block parameters of a point.

#include <Adaptor2d_Curve2d.hxx>
#include <Adaptor3d_Curve.hxx>
#include <Adaptor3d_Surface.hxx>
#include <Bnd_Box.hxx>
#include <Extrema_ExtPC.hxx>
#include <Extrema_ExtPS.hxx>
#include <ShapeAnalysis.hxx>
#include <Standard_Failure.hxx>
#include <math_FunctionSetRoot.hxx>
#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <cfloat>
#include <cmath>

#include "KMESHBlock.h"
#include "KMESHMeshSchemes.h"

namespace {

// The vertex id at which each edge starts, indexed by edge id minus ID_Ex00. get_vertex_coeff
// turns it into 0/1 coordinates, and the callers then overwrite the coordinate that runs along the
// edge, so what counts here are the two coordinates the edge holds fixed.
const int edgeStart[12] = {1, 3, 5, 7, 1, 2, 5, 6, 1, 2, 3, 4};

/// The weight of sub-shape id at the parameters (the product over its fixed axes).
double weight(int id, const gp_XYZ& p) {
  // The sign of a coordinate of s tells how the axis is used: negative means fixed at 0, positive
  // fixed at 1, zero free, which adds no factor. The vertex at (0, 0, 0) weighs 0.5 * 0.5 * 0.75 =
  // 0.1875 at p = (0.5, 0.5, 0.25).
  const gp_XYZ& s = KMESHBlock::get_shape_param(id);
  double w = 1.0;
  for (int j = 1; j <= 3; ++j) {
    if (s.Coord(j) < 0)
      w *= 1.0 - p.Coord(j);
    else if (s.Coord(j) > 0)
      w *= p.Coord(j);
  }
  return w;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Edge and face points

gp_XYZ KMESHBlock::CEdgeDS::point(const gp_XYZ& params) const {
  // One coordinate of params is read, the one along the edge, so a point of the whole block can be
  // passed as it is. With a curve, x runs linearly from first to last, which may also descend:
  // first = 6, last = 2 and x = 0.25 give the curve parameter 5.
  const double x = params.Coord(coord_index);
  if (curve) return curve->Value((1 - x) * first + x * last).XYZ();
  return (1 - x) * end_points[0] + x * end_points[1];
}

// Same mapping as point() but without evaluating the curve; a straight edge has no curve parameter
// and returns x itself. get_edge_coeff is the inverse.
double KMESHBlock::CEdgeDS::get_u1(const gp_XYZ& params) const {
  const double x = params.Coord(coord_index);
  return curve ? (1 - x) * first + x * last : x;
}

// Blends the four border p-curves into a uv inside the face. P-curves 0 and 1 follow the first
// face parameter at b = 0 and b = 1, p-curves 2 and 3 the second at a = 0 and a = 1. uv_corners go
// around the face: (0,0), (1,0), (1,1), (0,1). The weights use a and b alone, so coord_index[1]
// and [3] have to name the same axes as [0] and [2].
gp_XY KMESHBlock::CFaceDS::get_u12(const gp_XYZ& params) const {
  const double a = params.Coord(coord_index[0]), c = params.Coord(coord_index[1]);
  const double b = params.Coord(coord_index[2]), d = params.Coord(coord_index[3]);
  auto raw = [this](int i, double t) {
    return pcurves[i]->Value((1 - t) * first[i] + t * last[i]).XY();
  };
  // On a periodic surface the p-curves of a face can lie a period apart (an edge on the
  // surface's seam): each one is brought next to the corner it starts from, so that the
  // blend stays inside the face.
  gp_XY shift[4];
  gp_XY corner[4] = {uv_corners[0], uv_corners[1], uv_corners[2], uv_corners[3]};
  if (surface && (surface->IsUPeriodic() || surface->IsVPeriodic())) {
    // Returns the shift to add, not the shifted value. With a period of 6.28, value 6.28 and
    // reference 0 give about -6.28; a direction without a period keeps 0.
    auto towards = [this](const gp_XY& value, const gp_XY& reference) {
      gp_XY s(0, 0);
      if (surface->IsUPeriodic())
        s.SetX(ShapeAnalysis::AdjustByPeriod(value.X(), reference.X(), surface->UPeriod()));
      if (surface->IsVPeriodic())
        s.SetY(ShapeAnalysis::AdjustByPeriod(value.Y(), reference.Y(), surface->VPeriod()));
      return s;
    };
    // P-curve 0 is the reference and stays in place. Corners 2 and 3 are the ends of p-curve 1, so
    // they take the same shift; otherwise the corner terms of the blend would no longer cancel the
    // doubled ends of the edges.
    shift[1] = towards(raw(1, 0), corner[0]);
    corner[2] += shift[1];
    corner[3] += shift[1];
    shift[2] = towards(raw(2, 0), corner[0]);
    // P-curve 3 starts at the far end of p-curve 0, hence corner 1 as its reference and not corner
    // 0.
    shift[3] = towards(raw(3, 0), corner[1]);
  }
  auto edge = [&](int i, double t) { return raw(i, t) + shift[i]; };
  // The two pairs of opposite edges count the corners twice, so the bilinear corner term is taken
  // off once. At a = b = 0 this leaves start of edge 0 + start of edge 2 - corner 0, which is
  // corner 0 when the p-curves meet there.
  return (1 - b) * edge(0, a) + b * edge(1, c) + (1 - a) * edge(2, b) + a * edge(3, d) -
         (1 - a) * (1 - b) * corner[0] - a * (1 - b) * corner[1] - a * b * corner[2] -
         (1 - a) * b * corner[3];
}

gp_XYZ KMESHBlock::CFaceDS::point(const gp_XYZ& params) const {
  if (surface) {
    const gp_XY uv = get_u12(params);
    return surface->Value(uv.X(), uv.Y()).XYZ();
  }
  // A face without a surface is bilinear. Its corners are stored row by row, (0,0), (1,0), (0,1),
  // (1,1), so entries 2 and 3 are swapped against uv_corners; filling one array in the order of
  // the other would twist the facet.
  const double a = params.Coord(coord_index[0]), b = params.Coord(coord_index[2]);
  return (1 - a) * (1 - b) * corners[0] + a * (1 - b) * corners[1] + (1 - a) * b * corners[2] +
         a * b * corners[3];
}

// Gives the weights that border i and corner i have in the blend of get_u12, with the corners in
// its around-the-face order. For a = 0.25, b = 0.5 and i = 2 the edge weighs 0.75 and the corner
// 0.125. An i outside 0..3 leaves both outputs untouched.
void KMESHBlock::CFaceDS::get_param(int i, const gp_XYZ& params, double& edgeWeight,
                                    double& cornerWeight) const {
  const double a = params.Coord(coord_index[0]), b = params.Coord(coord_index[2]);
  switch (i) {
    case 0:
      edgeWeight = 1 - b;
      cornerWeight = (1 - a) * (1 - b);
      break;
    case 1:
      edgeWeight = b;
      cornerWeight = a * (1 - b);
      break;
    case 2:
      edgeWeight = 1 - a;
      cornerWeight = a * b;
      break;
    case 3:
      edgeWeight = a;
      cornerWeight = (1 - a) * b;
      break;
    default:
      break;
  }
}

bool KMESHBlock::CFaceDS::is_u12_on_quad(const gp_XY& uv, const gp_XYZ& p0, const gp_XYZ& p1,
                                         const gp_XYZ& p2, const gp_XYZ& p3) const {
  // The four parameter points are mapped to uv and joined by straight sides, then the quad is
  // split along q0-q2. The answer is true when exactly one of the two triangles holds uv. The
  // points must come in order around the quad, or the split is not a diagonal.
  const gp_XY q0 = get_u12(p0), q1 = get_u12(p1), q2 = get_u12(p2), q3 = get_u12(p3);
  auto inside = [&uv](const gp_XY& t0, const gp_XY& t1, const gp_XY& t2) {
    double b0 = 0, b1 = 0;
    KMESHMeshSchemes::get_centroid_coords(uv, t0, t1, t2, b0, b1);
    return b0 >= 0 && b1 >= 0 && b0 + b1 <= 1;
  };
  return inside(q0, q1, q2) != inside(q0, q2, q3);
}

gp_XY KMESHBlock::CFaceDS::get_u12_bound() const {
  return surface ? gp_XY(-2e30, -2e30) : gp_XY(1, 1);
}

// ---------------------------------------------------------------------------------------------
// Block points

bool KMESHBlock::get_shell_point(const gp_XYZ& p, gp_XYZ& point) const {
  // Transfinite blend: faces are added, edges, which the faces count twice, are subtracted, and
  // vertices are added back. The weights sum to 1; at the centre that is 6 * 1/2 - 12 * 1/4 + 8 *
  // 1/8 = 3 - 3 + 1. The loop relies on vertex, edge and face ids following one another without
  // gaps.
  gp_XYZ sum(0, 0, 0);
  for (int id = ID_V000; id <= ID_F1yz; ++id) {
    const double w = weight(id, p);
    // Skipping zero weights saves curve and surface evaluations. On the border of the cube, for
    // instance, the opposite face drops out.
    if (std::fabs(w) <= DBL_MIN) continue;
    if (is_face_id(id))
      sum += w * face_data[id - ID_Fxy0].point(p);
    else if (is_edge_id(id))
      sum -= w * edge_data[id - ID_Ex00].point(p);
    else
      sum += w * vertex_points[id - ID_V000];
  }
  point = sum;
  return true;
}

// Same blend from positions already known, indexed by sub-shape id, so entry 0 is not read and ids
// up to 26 need 27 entries. With fewer, the result is false and point is left alone. Zero weights
// are not skipped here, so an infinite entry would spoil the sum even where it has no influence.
bool KMESHBlock::get_shell_point(const gp_XYZ& p, const std::vector<gp_XYZ>& points,
                                 gp_XYZ& point) {
  if (points.size() < 27) return false;
  gp_XYZ sum(0, 0, 0);
  for (int id = ID_V000; id <= ID_F1yz; ++id) {
    const double w = weight(id, p);
    if (is_edge_id(id))
      sum -= w * points[std::size_t(id)];
    else
      sum += w * points[std::size_t(id)];
  }
  point = sum;
  return true;
}

bool KMESHBlock::get_vertex_coeff(int vertexId, gp_XYZ& params) {
  if (!is_vertex_id(vertexId)) return false;
  const gp_XYZ& s = get_shape_param(vertexId);
  params.SetCoord(s.X() > 0 ? 1 : 0, s.Y() > 0 ? 1 : 0, s.Z() > 0 ? 1 : 0);
  return true;
}

bool KMESHBlock::get_edge_coeff(int edgeId, double U, gp_XYZ& params) const {
  if (!is_edge_id(edgeId)) return false;
  get_vertex_coeff(edgeStart[edgeId - ID_Ex00], params);
  const CEdgeDS& e = edge_data[edgeId - ID_Ex00];
  // Inverse of get_u1: first = 2, last = 6 and U = 3 give 0.25, and a descending range works too.
  // An empty range means that U is already the 0..1 parameter. U outside the range is not clamped.
  params.SetCoord(e.coord_index, e.last != e.first ? (U - e.first) / (e.last - e.first) : U);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The function set: the distance from the block point to the target

Standard_Boolean KMESHBlock::Value(const math_Vector& X, math_Vector& F) {
  const gp_XYZ p(X(1), X(2), X(3));
  // The solver may ask again for the point it has just visited, so the stored distance is reused
  // instead of evaluating the block. The starting value (-1, -1, -1) cannot match, as the search
  // stays within 0..1.
  if (p.IsEqual(best_params, DBL_MIN)) {
    F(1) = square_distance_mode ? best_square_distance : std::sqrt(best_square_distance);
    return Standard_True;
  }
  gp_XYZ q;
  get_shell_point(p, q);
  const double d2 = (q - target_point).SquareModulus();
  F(1) = square_distance_mode ? d2 : std::sqrt(d2);
  return Standard_True;
}

// Besides answering the solver, this records the nearest point seen so far, and calculate_coeff
// takes its result from that record, not from the solver's root. D is written for a repeated,
// matching or improving point; for one that is no nearer than the best it keeps what the caller
// had in it.
Standard_Boolean KMESHBlock::Values(const math_Vector& X, math_Vector& F, math_Matrix& D) {
  const gp_XYZ p(X(1), X(2), X(3));
  if (p.IsEqual(best_params, DBL_MIN)) {
    F(1) = square_distance_mode ? best_square_distance : std::sqrt(best_square_distance);
    for (int j = 1; j <= 3; ++j) D(1, j) = best_gradient.Coord(j);
    return Standard_True;
  }
  gp_XYZ q;
  get_shell_point(p, q);
  const gp_XYZ r = q - target_point;
  const double d2 = r.SquareModulus();
  F(1) = square_distance_mode ? d2 : std::sqrt(d2);
  // Within tolerance the value and gradient are reported as exactly zero, so that the solver sees
  // a root and stops.
  if (d2 < tolerance * tolerance) {
    best_params = p;
    best_square_distance = d2;
    F(1) = 0;
    for (int j = 1; j <= 3; ++j) D(1, j) = 0;
  } else if (d2 < best_square_distance) {
    for (int j = 1; j <= 3; ++j) {
      double dj = 0;
      // The axis held by a face keeps a zero derivative, which gives the solver no reason to leave
      // the face.
      if (j != fixed_coord_index) {
        gp_XYZ moved = p;
        gp_XYZ t;
        // A forward step would leave the cube here, so the step goes back and the difference is
        // turned round; t points towards growing parameter in both branches. At 0.9995 the second
        // point is taken at 0.9985.
        if (p.Coord(j) + 0.001 > 1) {
          moved.SetCoord(j, p.Coord(j) - 0.001);
          gp_XYZ qm;
          get_shell_point(moved, qm);
          t = q - qm;
        } else {
          moved.SetCoord(j, p.Coord(j) + 0.001);
          gp_XYZ qm;
          get_shell_point(moved, qm);
          t = qm - q;
        }
        const double len = t.Modulus();
        if (len > DBL_MIN) t /= len;
        // t has unit length, so the entry is the part of the offset that lies along the axis,
        // measured in model units rather than per unit of parameter.
        dj = r * t;
      }
      D(1, j) = dj;
    }
    best_params = p;
    best_square_distance = d2;
    best_gradient.SetCoord(D(1, 1), D(1, 2), D(1, 3));
  }
  return Standard_True;
}

// Goes through Values, so asking for derivatives alone can also move the recorded best point.
Standard_Boolean KMESHBlock::Derivatives(const math_Vector& X, math_Matrix& D) {
  math_Vector f(1, 1);
  return Values(X, f, D);
}

// ---------------------------------------------------------------------------------------------
// Parameter search

bool KMESHBlock::store_better_result(const gp_XYZ& params, gp_XYZ& out, double squareDistance) {
  // The negated comparison also turns away an undefined distance. True means that the search can
  // stop: the result improved and is within tolerance. An improvement that is still too far
  // returns false but is kept in out.
  if (!(squareDistance < best_square_distance)) return false;
  best_square_distance = squareDistance;
  out = params;
  return std::sqrt(squareDistance) <= tolerance;
}

// Samples the block at the centres of 10 x 10 x 10 cells, 0.05 to 0.95 on each axis, as starting
// points for calculate_coefficients. The grid is kept, so later searches on the same block use it
// without building it again.
void KMESHBlock::buildGrid() {
  Bnd_Box box;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 10; ++k) {
        auto& sample = grid_samples[std::size_t(100 * i + 10 * j + k)];
        sample.first.SetCoord(0.05 + 0.1 * i, 0.05 + 0.1 * j, 0.05 + 0.1 * k);
        get_shell_point(sample.first, sample.second);
        box.Add(gp_Pnt(sample.second));
      }
  grid_ready = true;
  // A negative tolerance means not set yet. It becomes 1e-5 of the diagonal of the samples' box: a
  // diagonal of 200 gives 0.002.
  if (tolerance < 0) {
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    tolerance = box.IsVoid() ? 0.0 : 1e-5 * gp_Pnt(x0, y0, z0).Distance(gp_Pnt(x1, y1, z1));
  }
}

// Fallback search with the general root solver. It resets the shared best_* members, expects
// fixed_coord_index and tolerance to be set beforehand, and returns true even if no good point was
// found; callers judge the result by best_square_distance.
bool KMESHBlock::calculate_coeff(const gp_Pnt& point, gp_XYZ& params, const gp_XYZ& start,
                                 int shapeId) {
  target_point = point.XYZ();
  best_params.SetCoord(-1, -1, -1);
  best_square_distance = 1e100;
  square_distance_mode = false;
  math_Vector tol(1, 3, 1e-4), low(1, 3, 0.0), up(1, 3, 1.0), x(1, 3);
  x(1) = start.X();
  x(2) = start.Y();
  x(3) = start.Z();
  try {
    math_FunctionSetRoot solver(*this, tol, 100);
    // Up to four runs, each starting from the best point so far and switching between distance and
    // squared distance, which gives the solver a differently shaped function when it got stuck.
    // Ten times the tolerance is near enough to stop.
    for (int run = 0; run < 4 && std::sqrt(best_square_distance) > 10 * tolerance; ++run) {
      solver.Perform(*this, x, low, up, Standard_False);
      if (best_params.X() >= 0) {
        x(1) = best_params.X();
        x(2) = best_params.Y();
        x(3) = best_params.Z();
      }
      square_distance_mode = !square_distance_mode;
    }
  } catch (const Standard_Failure&) {
    // The best parameters found so far stand.
  }
  params = best_params.X() >= 0 ? best_params : start;
  if (fixed_coord_index > 0) {
    // The solver works on all three parameters, so the face's own coordinate is put back exactly
    // before anything uses the result.
    params.SetCoord(fixed_coord_index, fixed_coord_value);
    if (std::sqrt(best_square_distance) > 10 * tolerance) refine_coeff_on_face(point, params, shapeId);
  }
  return true;
}

// Finds the parameters of a point on the sub-shape shapeId. Vertices and edges are solved
// directly. Faces and the block choose a start (guess, grid or edge projections), iterate axis by
// axis, and fall back on calculate_coeff and refine_coeff_on_face when the distance stays above
// ten tolerances. For these, true does not promise a near point; best_square_distance holds what
// was reached.
bool KMESHBlock::calculate_coefficients(const gp_Pnt& point, gp_XYZ& params, int shapeId,
                                        const gp_XYZ& guess) {
  if (is_vertex_id(shapeId)) return get_vertex_coeff(shapeId, params);
  if (is_edge_id(shapeId)) {
    const CEdgeDS& e = edge_data[shapeId - ID_Ex00];
    if (!e.curve) {
      // An edge of a mesh hexahedron is straight: the point's place along the segment.
      const gp_XYZ a = e.end_points[0], ab = e.end_points[1] - e.end_points[0];
      const double len2 = ab.SquareModulus();
      // Projection onto the segment, clamped to its ends; an edge of zero length gives 0. From
      // (0,0,0) to (10,0,0), the point (3,4,0) gives t = 30 / 100 = 0.3.
      const double t = len2 > 0 ? std::min(1.0, std::max(0.0, (point.XYZ() - a) * ab / len2)) : 0;
      get_vertex_coeff(edgeStart[shapeId - ID_Ex00], params);
      params.SetCoord(e.coord_index, t);
      return true;
    }
    try {
      Extrema_ExtPC ext(point, *e.curve, 1e-10);
      if (!ext.IsDone()) return false;
      // The first extremum that is a minimum is accepted. Without one, or when the extrema code
      // throws, the result is false and params stays as it was.
      for (int i = 1; i <= ext.NbExt(); ++i)
        if (ext.IsMin(i)) return get_edge_coeff(shapeId, ext.Point(i).Parameter(), params);
    } catch (const Standard_Failure&) {
    }
    return false;
  }
  const gp_XYZ s = get_shape_param(shapeId);
  const bool onFace = is_face_id(shapeId);
  int faceAxis = 0;
  if (onFace)
    for (int j = 1; j <= 3; ++j)
      if (s.Coord(j) != 0) faceAxis = j;
  const gp_XYZ target = point.XYZ();
  // Changes start only if a sample is nearer than bestD2, so passing the guess's own distance lets
  // a good guess stand.
  auto nearestSample = [&](gp_XYZ& start, double bestD2) {
    for (const auto& sample : grid_samples) {
      const double d2 = (sample.second - target).SquareModulus();
      if (d2 < bestD2) {
        bestD2 = d2;
        start = sample.first;
      }
    }
  };
  gp_XYZ start(0, 0, 0);
  // A guess with a coordinate outside 0..1 counts as no guess.
  const bool hasGuess = guess.X() >= 0 && guess.X() <= 1 && guess.Y() >= 0 && guess.Y() <= 1 &&
                        guess.Z() >= 0 && guess.Z() <= 1;
  if (hasGuess) {
    start = guess;
    if (grid_ready) {
      gp_XYZ q;
      get_shell_point(guess, q);
      nearestSample(start, (q - target).SquareModulus());
    }
  } else if (grid_ready) {
    nearestSample(start, 1e300);
  } else {
    // First estimate: the target is projected on the four edges along each free axis and the four
    // places are averaged, so 0.2, 0.2, 0.4, 0.4 give 0.3. A projection outside an edge shows that
    // the block is too bent or the point too far for this, and the grid takes over.
    bool projected = true;
    for (int j = 1; j <= 3 && projected; ++j) {
      if (j == faceAxis) continue;
      double sum = 0;
      for (int k = 0; k < 4; ++k) {
        const CEdgeDS& e = edge_data[(j - 1) * 4 + k];
        // An edge reads just its own coordinate, so these two cube corners give its two ends
        // whichever axis it follows.
        const gp_XYZ a = e.point(gp_XYZ(0, 0, 0)), b = e.point(gp_XYZ(1, 1, 1));
        const double len2 = (b - a).SquareModulus();
        const double t = len2 > 0 ? (target - a) * (b - a) / len2 : 0;
        if (t < 0 || t > 1) projected = false;
        sum += t;
      }
      start.SetCoord(j, sum / 4);
    }
    if (!projected) {
      buildGrid();
      start.SetCoord(0, 0, 0);
      nearestSample(start, 1e300);
    }
  }
  // These members are shared with Values and calculate_coeff and still hold the last call's face,
  // so they are set anew before the first fallback can run.
  fixed_coord_index = -1;
  fixed_coord_value = 0;
  if (onFace) {
    fixed_coord_index = faceAxis;
    fixed_coord_value = s.Coord(faceAxis) >= 0.5 ? 1 : 0;
    start.SetCoord(faceAxis, fixed_coord_value);
  }
  // Without a grid there is no size to derive a tolerance from. Once set here, it is also kept by
  // a later buildGrid.
  if (tolerance < 0) tolerance = 1e-6;
  const double tol2 = tolerance * tolerance;

  gp_XYZ best = start;
  double bestSq = 1e100;
  int worse = 0;
  for (int iteration = 0; iteration < 101; ++iteration) {
    gp_XYZ q;
    get_shell_point(start, q);
    const gp_XYZ r = q - target;
    const double d2 = r.SquareModulus();
    // Three results worse than the best since the last improvement mean that the iteration
    // diverges; the solver then goes on from the best point, not from the current one.
    if (d2 > bestSq && ++worse >= 3) return calculate_coeff(point, params, best, shapeId);
    if (d2 < bestSq) {
      best = start;
      bestSq = d2;
      if (d2 < tol2) break;
      worse = 0;
    }
    gp_XYZ here = q;  // the point of start as updated so far in this iteration
    for (int j = 1; j <= 3; ++j) {
      if (j == fixed_coord_index) continue;
      // An earlier axis may have moved start, so its point is computed again; if nothing moved,
      // the known point serves.
      if (j > 1 && !(start - best).IsEqual(gp_XYZ(0, 0, 0), 0)) get_shell_point(start, here);
      gp_XYZ h = start;
      gp_XYZ qh, d;
      // The derivative along the axis is taken at the updated point, so the steps already
      // made on the other axes do not enter it.
      if (start.Coord(j) + 1e-4 > 1) {
        h.SetCoord(j, start.Coord(j) - 1e-4);
        get_shell_point(h, qh);
        d = here - qh;
      } else {
        h.SetCoord(j, start.Coord(j) + 1e-4);
        get_shell_point(h, qh);
        d = qh - here;
      }
      const double len = d.Modulus();
      // The block does not move along this axis here (a collapsed side), and the division below
      // would be by zero.
      if (len < DBL_MIN) continue;
      // Newton step for one axis: the offset's part along the tangent, divided by the speed len /
      // 1e-4. With len = 0.002 the speed is 20, so an offset part of 3 gives a step of 0.15. r
      // stays the offset measured at the top of the iteration for all axes.
      double step = ((d / len) * r) / len * 1e-4;
      double value = start.Coord(j) - step;
      // Halving keeps the direction but stays inside the cube: from 0.8 a step of -0.5 tries 1.3,
      // then 1.05, then accepts 0.925. The clamp below covers what rounding leaves over.
      for (int k = 0; k < 60 && (value < 0 || value > 1); ++k) {
        step /= 2;
        value = start.Coord(j) - step;
      }
      start.SetCoord(j, std::min(1.0, std::max(0.0, value)));
    }
  }
  const double d = std::sqrt(bestSq), limit = 10 * tolerance;
  if (d > limit) {
    gp_XYZ solved;
    calculate_coeff(point, solved, best, shapeId);
    // calculate_coeff has overwritten best_square_distance with its own result, so this compares
    // the solver with the iteration.
    if (std::sqrt(best_square_distance) < d) {
      params = solved;
      return true;
    }
  }
  params = best;
  // Must be restored before refining: tryFaceSample accepts a sample only if it is nearer than
  // this value, which has to belong to params.
  best_square_distance = bestSq;
  if (d > limit && fixed_coord_index > 0) refine_coeff_on_face(point, params, shapeId);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Refinement on a face

gp_XYZ KMESHBlock::facePointAt(const CFaceDS& face, const gp_XYZ& params, double a,
                               double b) const {
  // Changes the two free coordinates of the face; the fixed one comes from params.
  gp_XYZ p = params;
  p.SetCoord(face.coord_index[0], a);
  p.SetCoord(face.coord_index[2], b);
  return face.point(p);
}

bool KMESHBlock::tryFaceSample(const gp_Pnt& point, const CFaceDS& face, gp_XYZ& params,
                               double a, double b) {
  gp_XYZ p = params;
  p.SetCoord(face.coord_index[0], a);
  p.SetCoord(face.coord_index[2], b);
  const double d2 = (face.point(p) - point.XYZ()).SquareModulus();
  // params and best_square_distance change together, so a later sample is measured against the
  // point really held. An improvement is kept even when the return is false, which means not yet
  // within tolerance.
  if (d2 < best_square_distance) {
    best_square_distance = d2;
    params = p;
    return std::sqrt(d2) <= tolerance;
  }
  return false;
}

// Last resort for a face with a surface. It first finds the uv of the point on the surface, then
// looks for face parameters that lead there: by bisection, by a growing rectangle, and at last by
// ever finer sweeps.
void KMESHBlock::refine_coeff_on_face(const gp_Pnt& point, gp_XYZ& params, int faceId) {
  if (!is_face_id(faceId)) return;
  const CFaceDS& face = face_data[faceId - ID_Fxy0];
  if (!face.surface) return;
  gp_XY uv;
  try {
    Extrema_ExtPS ext(point, *face.surface, face.surface->UResolution(tolerance),
                      face.surface->VResolution(tolerance), Extrema_ExtFlag_MINMAX,
                      Extrema_ExtAlgo_Grad);
    if (!ext.IsDone() || ext.NbExt() < 1) return;
    int best = 0;
    for (int i = 1; i <= ext.NbExt(); ++i)
      if (best == 0 || ext.SquareDistance(i) < ext.SquareDistance(best)) best = i;
    // 100 * tolerance squared is a distance of ten tolerances. A point farther from the surface
    // than that cannot be matched by any face parameters, so the costly search is not started.
    if (ext.SquareDistance(best) > 100 * tolerance * tolerance) return;
    double u = 0, v = 0;
    ext.Point(best).Parameter(u, v);
    uv.SetCoord(u, v);
  } catch (const Standard_Failure&) {
    return;
  }
  if (calculate_u12_by_division(point, uv, face, params)) return;
  if (find_u12_surrounding(point, uv, face, params, 20)) return;
  double s = 0.1;
  int n = 20;
  // The step shrinks from 0.1 to 0.04, 0.016 and so on down to about 0.001, where a full pass
  // takes some 950,000 samples. Every node that beats the best starts a local search, and here a
  // distance below 1000 tolerances is already accepted.
  for (int pass = 0; pass < 6; ++pass, n *= 2, s /= 2.5) {
    for (double b = s; b < 1; b += s)
      for (double a = s; a < 1; a += s) {
        gp_XYZ p = params;
        p.SetCoord(face.coord_index[0], a);
        p.SetCoord(face.coord_index[2], b);
        if ((face.point(p) - point.XYZ()).Modulus() < std::sqrt(best_square_distance)) {
          params = p;
          best_square_distance = (face.point(p) - point.XYZ()).SquareModulus();
          if (find_u12_surrounding(point, uv, face, params, n) ||
              std::sqrt(best_square_distance) < 1000 * tolerance)
            return;
        }
      }
  }
}

// Encloses uv in a parameter window and halves it. The midpoints go through tryFaceSample, so
// params can be better than before even when the result is false.
bool KMESHBlock::calculate_u12_by_division(const gp_Pnt& point, const gp_XY& uv,
                                           const CFaceDS& face, gp_XYZ& params) {
  const int ia = face.coord_index[0], ib = face.coord_index[2];
  double a = params.Coord(ia), b = params.Coord(ib);
  auto corner = [&](double x, double y) {
    gp_XYZ p = params;
    p.SetCoord(ia, x);
    p.SetCoord(ib, y);
    return p;
  };
  auto contains = [&](double a0, double a1, double b0, double b1) {
    return face.is_u12_on_quad(uv, corner(a0, b0), corner(a1, b0), corner(a1, b1), corner(a0, b1));
  };
  double s = 0.1, a0, a1, b0, b1;
  // The window starts 0.1 wide around params and grows by a fifth until its uv quad holds uv or it
  // covers the whole face. It is centred anew after clamping, so at a border it grows inwards: a =
  // 0.02 gives 0..0.07, then 0..0.095.
  while (true) {
    a0 = std::max(a - s / 2, 0.0);
    a1 = std::min(a + s / 2, 1.0);
    b0 = std::max(b - s / 2, 0.0);
    b1 = std::min(b + s / 2, 1.0);
    if (contains(a0, a1, b0, b1)) break;
    if (a0 == 0 && a1 == 1 && b0 == 0 && b1 == 1) break;
    s *= 1.2;
    a = 0.5 * (a0 + a1);
    b = 0.5 * (b0 + b1);
  }
  while (a1 - a0 > 0.001 || b1 - b0 > 0.001) {
    bool found = false;
    if (a1 - a0 > 0.001) {
      const double m = 0.5 * (a0 + a1);
      if (contains(a0, m, b0, b1)) {
        a1 = m;
        found = true;
      } else if (contains(m, a1, b0, b1)) {
        a0 = m;
        found = true;
      }
    }
    if (b1 - b0 > 0.001) {
      const double m = 0.5 * (b0 + b1);
      if (contains(a0, a1, b0, m)) {
        b1 = m;
        found = true;
      } else if (contains(a0, a1, m, b1)) {
        b0 = m;
        found = true;
      }
    }
    // Quads have straight sides while the mapped cell may be curved, so both halves can miss a uv
    // that the whole held; going on would then loop forever.
    if (!found) return false;
    if (tryFaceSample(point, face, params, 0.5 * (a0 + a1), 0.5 * (b0 + b1))) return true;
  }
  return false;
}

// Searches outwards from params with a rectangle that grows by 0.01 per side and round, and stops
// at the first sample within tolerance. The uv argument is not used.
bool KMESHBlock::find_u12_surrounding(const gp_Pnt& point, const gp_XY&, const CFaceDS& face,
                                      gp_XYZ& params, int nbTries) {
  const double a0 = params.Coord(face.coord_index[0]), b0 = params.Coord(face.coord_index[2]);
  double lo[2] = {a0, b0}, hi[2] = {a0 + 0.01, b0};
  if (hi[0] >= 1) {
    lo[0] = 0.99;
    hi[0] = 1;
  }
  // tryFaceSample moves params during the search, so the samples are built from a copy.
  const gp_XYZ base = params;
  if (tryFaceSample(point, face, params, hi[0], b0)) return true;
  // Sides: 0 lower b, 1 upper b, 2 lower a, 3 upper a.
  int worse[4] = {0, 0, 0, 0};
  double sideBest[4] = {1e100, 1e100, 1e100, 1e100};
  bool closed[4] = {false, false, false, false};
  auto sample = [&](double a, double b) {
    a = std::min(1.0, std::max(0.0, a));
    b = std::min(1.0, std::max(0.0, b));
    // tryFaceSample reports just success, but the rows below also need the distance itself to see
    // whether a side still gets nearer.
    const double d2 = (facePointAt(face, base, a, b) - point.XYZ()).SquareModulus();
    return std::make_pair(tryFaceSample(point, face, params, a, b), d2);
  };
  while (hi[0] - lo[0] < 1 || hi[1] - lo[1] < 1) {
    bool moved = false;
    for (int side = 0; side < 4; ++side) {
      if (closed[side]) continue;
      const int axis = side < 2 ? 1 : 0;   // the parameter the side holds fixed
      const bool upper = side % 2 == 1;
      double& edge = upper ? hi[axis] : lo[axis];
      if ((upper && edge >= 1) || (!upper && edge <= 0)) {
        closed[side] = true;
        continue;
      }
      edge = upper ? std::min(1.0, edge + 0.01) : std::max(0.0, edge - 0.01);
      moved = true;
      const int along = 1 - axis;
      double rowBest = 1e100;
      // Two staggered rows cover the new strip: one on the moved edge and one half a step along
      // and half a step inwards, such as (t, 0.50) and (t + 0.005, 0.495). The extra 0.001 keeps
      // the last sample despite rounding in the sum.
      for (double t = std::max(0.0, lo[along]); t <= hi[along] + 0.001; t += 0.01) {
        const double inward = upper ? -0.005 : 0.005;
        const double t2 = std::min(1.0, t + 0.005);
        const auto r1 = along == 0 ? sample(t, edge) : sample(edge, t);
        if (r1.first) return true;
        const auto r2 = along == 0 ? sample(t2, edge + inward) : sample(edge + inward, t2);
        if (r2.first) return true;
        rowBest = std::min({rowBest, r1.second, r2.second});
      }
      // Counts rows worse than the side's best. The count is not reset by an improvement, so it
      // limits the bad rows in total.
      if (rowBest > sideBest[side]) ++worse[side];
      sideBest[side] = std::min(sideBest[side], rowBest);
      if ((upper && edge >= 1) || (!upper && edge <= 0) || worse[side] > nbTries) {
        // A side that is given up jumps to the border. The other sides then sample along the full
        // width there, and the loop can reach its end condition.
        edge = upper ? 1.0 : 0.0;
        closed[side] = true;
      }
    }
    if (!moved) break;
  }
  return false;
}
