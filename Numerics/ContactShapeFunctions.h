#pragma once

#include <Eigen/Core>
#include <unsupported/Eigen/CXX11/Tensor>

namespace kvNum {

// Shape functions of the master surface elements of the contact search, in local coordinates
// (ξ, η); line elements use ξ only. Each operation resizes its output first: values n, first
// derivatives n × 2 (lines n × 1), second derivatives n × 2 × 2 (lines n × 1 × 1) with element
// (i, j, k) = ∂²Ni/∂xj∂xk.

/// Nodes at ξ = −1, +1.
struct shape_line2n {
  static void ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N);
  static void ShapeDeriv(const Eigen::Vector2d& lc, Eigen::MatrixXd& dN);
  static void ShapeDeriv2(const Eigen::Vector2d& lc, Eigen::Tensor<double, 3>& d2N);
};

/// Nodes at ξ = −1, +1, 0.
struct shape_line3n {
  static void ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N);
  static void ShapeDeriv(const Eigen::Vector2d& lc, Eigen::MatrixXd& dN);
  static void ShapeDeriv2(const Eigen::Vector2d& lc, Eigen::Tensor<double, 3>& d2N);
};

/// Nodes at (1, 0), (0, 1), (0, 0).
struct shape_tri3n {
  static void ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N);
  static void ShapeDeriv(const Eigen::Vector2d& lc, Eigen::MatrixXd& dN);
  static void ShapeDeriv2(const Eigen::Vector2d& lc, Eigen::Tensor<double, 3>& d2N);
};

/// Nodes at (0, 0), (1, 0), (0, 1), (½, 0), (½, ½), (0, ½).
struct shape_tri6n {
  static void ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N);
  static void ShapeDeriv(const Eigen::Vector2d& lc, Eigen::MatrixXd& dN);
  static void ShapeDeriv2(const Eigen::Vector2d& lc, Eigen::Tensor<double, 3>& d2N);
};

/// Bilinear, nodes at (−1, −1), (1, −1), (1, 1), (−1, 1).
struct shape_quad4n {
  static void ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N);
  static void ShapeDeriv(const Eigen::Vector2d& lc, Eigen::MatrixXd& dN);
  static void ShapeDeriv2(const Eigen::Vector2d& lc, Eigen::Tensor<double, 3>& d2N);
};

/// Serendipity, the corners of shape_quad4n, then (0, −1), (1, 0), (0, 1), (−1, 0).
struct shape_quad8n {
  static void ShapeFunc(const Eigen::Vector2d& lc, Eigen::VectorXd& N);
  static void ShapeDeriv(const Eigen::Vector2d& lc, Eigen::MatrixXd& dN);
  static void ShapeDeriv2(const Eigen::Vector2d& lc, Eigen::Tensor<double, 3>& d2N);
};

}  // namespace kvNum
