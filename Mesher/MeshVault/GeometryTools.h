#pragma once

#include <vector>

class KMDataMeshNode;

namespace kvMsh {

/// Measures of single mesh elements from their nodes: lengths of edges and areas of faces.
/// Stateless; nodes are read through X(), Y() and Z(). Node orders: a 3-node edge has its ends
/// first and then its middle node; quadratic faces have their corners first and then the middle
/// nodes of their sides in order.
class GeometryTools {
 public:
  /// Straightness tolerance of quadratic elements (absolute, per coordinate).
  static const double eps;
  /// Two-point Gauss rule on [-1, 1].
  static const std::vector<double> e_xi;
  static const std::vector<double> e_w;
  /// Six-point rule on the triangle (0,0), (1,0), (0,1); the weights sum to 1/2.
  static const std::vector<double> t_xi;
  static const std::vector<double> t_eta;
  static const std::vector<double> t_w;
  /// Fifteen-point rule on the tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1), exact to degree
  /// 5: the centre, the families (a, b, b, b), (c, c, d, d) and (f, e, e, e) of barycentric
  /// coordinates with the weights w1 to w4 (summing to 1/6). Defined with the format drivers.
  static const double a, b, c, d, e, f, w1, w2, w3, w4;
  static const std::vector<double> te_xi;
  static const std::vector<double> te_eta;
  static const std::vector<double> te_zeta;
  static const std::vector<double> te_w;

  /// The distance between the two nodes.
  static double BeamLength(const KMDataMeshNode* a, const KMDataMeshNode* b);
  /// The length of the quadratic edge a-b with middle node m (two-point Gauss rule).
  static double BeamLength(const KMDataMeshNode* a, const KMDataMeshNode* b,
                           const KMDataMeshNode* m);
  /// The area of the triangle (half the length of the cross product of two sides; 0 for a
  /// flat triangle).
  static double TriangleArea(const KMDataMeshNode* a, const KMDataMeshNode* b,
                             const KMDataMeshNode* c);
  /// The area of the six-node triangle (corners c0, c1, c2, then the middle nodes of c0-c1,
  /// c1-c2, c2-c0) by the six-point rule over its Jacobian norm.
  static double TriangleArea(const KMDataMeshNode* c0, const KMDataMeshNode* c1,
                             const KMDataMeshNode* c2, const KMDataMeshNode* m01,
                             const KMDataMeshNode* m12, const KMDataMeshNode* m20);
  /// The sum of the triangle areas of (a, b, c) and (a, c, d).
  static double RectangleArea(const KMDataMeshNode* a, const KMDataMeshNode* b,
                              const KMDataMeshNode* c, const KMDataMeshNode* d);
  /// The area of the eight-node quadrangle (corners c0..c3, then the middle nodes of c0-c1,
  /// c1-c2, c2-c3, c3-c0): two six-node triangles split along c0-c2 that share the face centre
  /// as their middle node.
  static double RectangleArea(const KMDataMeshNode* c0, const KMDataMeshNode* c1,
                              const KMDataMeshNode* c2, const KMDataMeshNode* c3,
                              const KMDataMeshNode* m01, const KMDataMeshNode* m12,
                              const KMDataMeshNode* m23, const KMDataMeshNode* m30);
};

}  // namespace kvMsh
