#include "m_contact_lib.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "elementInfo.h"

namespace kvNum {

namespace {

Eigen::Vector3d pointAt(FstrContactElemType kind, int n, const Eigen::Vector2d& lc,
                        const Eigen::MatrixXd& X) {
  Eigen::VectorXd N;
  elementInfo::getShapeFunc(kind, lc, N);
  Eigen::Vector3d x = Eigen::Vector3d::Zero();
  const Eigen::Index m = std::min<Eigen::Index>({static_cast<Eigen::Index>(n), N.size(), X.rows()});
  for (Eigen::Index i = 0; i < m; ++i) x += N[i] * X.row(i).transpose();
  return x;
}

double snapUnit(double c) {
  if (std::abs(c) < 1e-10) return 0;
  if (std::abs(std::abs(c) - 1) < 1e-10) return c >= 0 ? 1 : -1;
  return c;
}

// Moves local coordinates outside the element by at most `beside` of its extent onto its
// boundary; false when they lie farther out.
bool clampOnto(FstrContactElemType kind, Eigen::Vector2d& lc, double beside) {
  if (kind == fstr_tri3n || kind == fstr_tri6n || kind == fstr_tri6n2322) {
    double w[3] = {lc[0], lc[1], 1 - lc[0] - lc[1]};
    if (std::min({w[0], w[1], w[2]}) < -beside) return false;
    double sum = 0;
    for (double& v : w) sum += v = std::max(v, 0.0);
    if (!(sum > 0)) return false;
    lc << w[0] / sum, w[1] / sum;
    return true;
  }
  if (kind == fstr_quad4n || kind == fstr_quad8n) {
    if (std::abs(lc[0]) > 1 + 2 * beside || std::abs(lc[1]) > 1 + 2 * beside) return false;
    lc << std::clamp(lc[0], -1.0, 1.0), std::clamp(lc[1], -1.0, 1.0);
    return true;
  }
  return false;
}

// Damped Newton iteration for the closest point from the local start lc; leaves lc at the last
// trial point and x at the point there, lc (−100, −100) when a step leaves the element by far.
// True when the iteration converged with a positive definite Newton matrix: at a minimum of the
// distance rather than at a saddle. `converged` tells whether it stood still at all.
bool newtonFoot(const Eigen::Vector3d& p, FstrContactElemType kind, int n, const Eigen::MatrixXd& X,
                Eigen::Vector2d& lc, Eigen::Vector3d& x, bool* converged = nullptr) {
  bool minimum = false;
  if (converged) *converged = false;
  x = pointAt(kind, n, lc, X);
  Eigen::Matrix<double, 3, 2> t;
  Eigen::Vector3d xx, xy, yx, yy;
  for (int iter = 0; iter < 100; ++iter) {
    x = pointAt(kind, n, lc, X);
    const Eigen::Vector3d d = x - p;
    const double D = d.squaredNorm();
    elementInfo::TangentBase(kind, n, lc, X, t);
    xx.setZero();
    xy.setZero();
    yx.setZero();
    yy.setZero();
    elementInfo::Curvature(kind, n, lc, X, xx, xy, yx, yy);
    // Hessian of ½|x(ξ) − p|²: tangent products plus the curvature seen from the distance.
    const Eigen::Vector3d t1 = t.col(0), t2 = t.col(1);
    const double h11 = t1.dot(t1) + d.dot(xx);
    const double h12 = t1.dot(t2) + d.dot(xy);
    const double h21 = t1.dot(t2) + d.dot(yx);
    const double h22 = t2.dot(t2) + d.dot(yy);
    const double det = h11 * h22 - h12 * h21;
    if (det == 0) throw std::runtime_error("Math error in contact searching");
    minimum = h11 > 0 && det > 0;
    const double r1 = -t1.dot(d), r2 = -t2.dot(d);
    const Eigen::Vector2d delta((h22 * r1 - h12 * r2) / det, (h11 * r2 - h21 * r1) / det);
    if (delta.norm() > 3) {
      lc << -100, -100;
      return false;
    }
    double alpha = 1;
    Eigen::Vector2d trial = lc;
    for (int k = 0; k < 10; ++k) {
      trial = lc + alpha * delta;
      x = pointAt(kind, n, trial, X);
      if ((p - x).squaredNorm() <= D) break;
      alpha *= 0.7;
    }
    lc = trial;
    // Newton converges quadratically: go on until the step is at rounding level, so that the
    // foot point is the closest point to the precision of the coordinates. Far from the origin
    // that level lies above any fixed step size: there the step counts as done once it moves
    // the point by no more than the coordinates' own rounding.
    const double rounding = 64 * std::numeric_limits<double>::epsilon() *
                            (p.cwiseAbs().maxCoeff() + x.cwiseAbs().maxCoeff());
    if (delta.squaredNorm() < 1e-24 || (t1 * delta[0] + t2 * delta[1]).norm() <= rounding) {
      if (converged) *converged = true;
      return minimum;
    }
  }
  return false;
}

// Further starts, one in each corner region of the element, then the point of a regular grid
// of local coordinates nearest to p: on a curved face the first step from the centre can
// overshoot an edge to where the surface's polynomial continuation folds back, or the iteration
// can settle in a minimum of the distance that is not the closest one.
std::vector<Eigen::Vector2d> furtherStarts(const Eigen::Vector3d& p, FstrContactElemType kind,
                                           int n, const Eigen::MatrixXd& X) {
  std::vector<Eigen::Vector2d> starts, grid;
  constexpr int cells = 8;
  if (kind == fstr_tri3n || kind == fstr_tri6n || kind == fstr_tri6n2322) {
    starts = {{2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}, {1.0 / 6, 1.0 / 6}};
    for (int i = 0; i <= cells; ++i)
      for (int j = 0; i + j <= cells; ++j) grid.emplace_back(double(i) / cells, double(j) / cells);
  } else if (kind == fstr_quad4n || kind == fstr_quad8n) {
    starts = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    for (int i = 0; i <= cells; ++i)
      for (int j = 0; j <= cells; ++j)
        grid.emplace_back(-1 + 2.0 * i / cells, -1 + 2.0 * j / cells);
  }
  double nearest = std::numeric_limits<double>::infinity();
  Eigen::Vector2d sampled = Eigen::Vector2d::Zero();
  for (const Eigen::Vector2d& l : grid) {
    const double d = (pointAt(kind, n, l, X) - p).squaredNorm();
    if (d < nearest) {
      nearest = d;
      sampled = l;
    }
  }
  if (nearest < std::numeric_limits<double>::infinity()) starts.push_back(sampled);
  return starts;
}

}  // namespace

void m_contact_lib::project_Point2Element(const Eigen::Vector3d& p, FstrContactElemType kind, int n,
                                          const Eigen::MatrixXd& X, tContactState* state,
                                          bool& found, double tol, double beside) {
  found = false;
  if (!state) return;
  const int remembered = state->state;
  Eigen::Vector2d lc;
  elementInfo::getElementCenter(kind, lc);
  Eigen::Vector3d x;
  // Where the distance has no minimum or saddle near the start, the damped steps creep on
  // without converging and stop anywhere: such a point is no foot of the node, though it may lie
  // within the gap window along the face's normal while the node lies far beside the face.
  bool converged = false;
  const bool minimum = newtonFoot(p, kind, n, X, lc, x, &converged);
  // The window of a contact (below) and the bulge of a curved face beyond its nodes' box, so
  // that a node farther from the box cannot touch the face.
  const Eigen::MatrixXd nodes = X.topRows(std::min<Eigen::Index>(n, X.rows()));
  const double h = elementInfo::shortestEdge(kind, nodes);
  const double reach = (std::max(0.5, tol) + 0.5) * h;
  const bool near = ((p.transpose().array() >= nodes.colwise().minCoeff().array() - reach) &&
                     (p.transpose().array() <= nodes.colwise().maxCoeff().array() + reach))
                        .all();
  if (near) {
    // Of the further starts, the closest foot inside the element that is a minimum of the
    // distance, and closer than the minimum that the first iteration found, inside the element
    // or beyond its edge (the node then belongs to the neighbour there); a start whose Newton
    // matrix turns singular is given up. On a curved face the distance can have more than one
    // minimum inside the element, and the iteration from the centre may stop at one that is not
    // the closest.
    double best = minimum ? (x - p).squaredNorm() : std::numeric_limits<double>::infinity();
    for (const Eigen::Vector2d& start : furtherStarts(p, kind, n, X)) {
      Eigen::Vector2d l = start, ls;
      Eigen::Vector3d xs;
      try {
        if (!newtonFoot(p, kind, n, X, l, xs)) continue;
      } catch (const std::runtime_error&) {
        continue;
      }
      ls = l;
      if (elementInfo::isInsideElement(kind, ls, 1e-4) < 0) continue;
      const double distance = (xs - p).squaredNorm();
      if (distance < best) {
        best = distance;
        lc = l;
        x = xs;
        converged = true;
      }
    }
  }

  state->state = 0;
  if (!converged) return;
  if (elementInfo::isInsideElement(kind, lc, 1e-4) < 0) {
    if (!(beside > 0) || !clampOnto(kind, lc, beside)) return;
    x = pointAt(kind, n, lc, X);
  }

  Eigen::Vector3d normal = elementInfo::SurfaceNormal(kind, n, lc, X);
  normal /= normal.norm();
  for (int c = 0; c < 3; ++c) normal[c] = snapUnit(normal[c]);
  const double gap = (x - p).dot(normal);
  state->gap = gap;
  // The window scales with the element, so that it means the same in metres as in millimetres.
  if (gap > -0.5 * h && gap < tol * h) {
    found = true;
    state->state = remembered != 0 ? remembered : 1;
    state->foot_point = x;
    state->local_coords = lc;
    state->normal = normal;
    state->gap_copy = gap;
  }
}

}  // namespace kvNum
