#pragma once

#include <Eigen/Core>

#include "FstrContactData.h"

namespace kvNum {

/// Point-to-element operations of the contact search.
class m_contact_lib {
 public:
  /// Closest-point projection of p onto a face by a damped Newton iteration from the element's
  /// centre and, when p lies near the face, from a point in each corner region and from the
  /// nearest point of a grid of local coordinates (the closest minimum inside the element wins).
  /// A point at which no iteration converged is no foot. The foot point counts as a contact when
  /// it lies inside the element and p lies in front of the surface by less than half the
  /// element's shortest edge h, or behind it by less than tol·h; then `found` is set and the
  /// state receives state 1 (or the value it had), foot point, local coordinates, unit normal and
  /// gap. The gap is written whenever the foot point lies inside. Throws std::runtime_error ("Math
  /// error in contact searching") when the Newton matrix is singular. With `beside` above 0, a
  /// foot point outside the element by at most that much of its local extent is moved onto the
  /// element's boundary and counts as inside.
  static void project_Point2Element(const Eigen::Vector3d& p, FstrContactElemType kind, int n,
                                    const Eigen::MatrixXd& X, tContactState* state, bool& found,
                                    double tol, double beside = 0.0);
};

}  // namespace kvNum
