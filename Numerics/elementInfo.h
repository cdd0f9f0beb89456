#pragma once

#include <Eigen/Core>
#include <unsupported/Eigen/CXX11/Tensor>

#include "FstrContactData.h"

namespace kvNum {

/// Geometry of a master surface element by kind: shape functions combined with the node
/// coordinates X (one row x, y, z per node; only the first n rows are read).
class elementInfo {
 public:
  /// The kind's shape-function values; another kind leaves N untouched.
  static void getShapeFunc(FstrContactElemType kind, const Eigen::Vector2d& lc, Eigen::VectorXd& N);
  /// Resizes N to n first, then as getShapeFunc.
  static void getShapeFunction(const Eigen::Vector2d& lc, FstrContactElemType kind, int n,
                               Eigen::VectorXd& N);
  /// t1 × t2 (not normalised); zero for lines and kinds without a two-dimensional derivative.
  static Eigen::Vector3d SurfaceNormal(FstrContactElemType kind, int n, const Eigen::Vector2d& lc,
                                       const Eigen::MatrixXd& X);
  /// Columns t1 = Σ ∂Ni/∂ξ·Xi and t2 = Σ ∂Ni/∂η·Xi (lines: t1 only); zero for other kinds.
  static void TangentBase(FstrContactElemType kind, int n, const Eigen::Vector2d& lc,
                          const Eigen::MatrixXd& X, Eigen::Matrix<double, 3, 2>& tangents);
  /// x,ξξ, x,ξη, x,ηξ, x,ηη (lines: x,ξξ only); other kinds leave the outputs untouched.
  static void Curvature(FstrContactElemType kind, int n, const Eigen::Vector2d& lc,
                        const Eigen::MatrixXd& X, Eigen::Vector3d& xx, Eigen::Vector3d& xy,
                        Eigen::Vector3d& yx, Eigen::Vector3d& yy);
  /// The same as a 3 × 2 × 2 tensor, element (c, j, k) = Σ Xi,c·∂²Ni/∂xj∂xk.
  static void Curvature(FstrContactElemType kind, int n, const Eigen::Vector2d& lc,
                        const Eigen::MatrixXd& X, Eigen::Tensor<double, 3>& curvature);
  /// (1/3, 1/3) for the triangles, (0, 0) otherwise.
  static void getElementCenter(FstrContactElemType kind, Eigen::Vector2d& lc);
  /// Local coordinates of vertex v (the three-node triangle's numbers for both triangles).
  static void getVertexCoord(FstrContactElemType kind, int v, Eigen::Vector2d& lc);
  /// Snaps lc to 0 and ±1 within tol; −1 outside, 0 inside, k ≥ 1 on vertex k.
  static int isInsideElement(FstrContactElemType kind, Eigen::Vector2d& lc, double tol);
  /// Adds Σ Ni·(row i of nodal) to value, column by column.
  static void interapolateValue(const Eigen::Vector2d& lc, FstrContactElemType kind, int n,
                                Eigen::VectorXd& value, const Eigen::MatrixXd& nodal);
  /// Does nothing.
  static void extrapolateValue(const Eigen::Vector2d& lc, FstrContactElemType kind, int n,
                               Eigen::VectorXd& value, const Eigen::MatrixXd& nodal);

  /// Nodes of the kind (2322 as 232); 0 for an unknown kind.
  static int nodeCount(FstrContactElemType kind);
  /// True for the line kinds 111 and 112.
  static bool isLine(FstrContactElemType kind);
  /// Position in the node list of vertex v; −1 when v is no vertex of the kind.
  static int vertexNode(FstrContactElemType kind, int v);
  /// Vertex number of the node at a position of the node list; 0 for a mid-side node.
  static int nodeVertex(FstrContactElemType kind, int position);
  /// Shortest distance between consecutive corners (lines: between the end nodes).
  static double shortestEdge(FstrContactElemType kind, const Eigen::MatrixXd& X);
};

}  // namespace kvNum
