#pragma once

#include <vector>

class KMDataMeshNode;

namespace kvMsh {

/// Measures of single mesh elements from their nodes: lengths, areas, signed volumes,
/// centroids with their measure, Jacobians of quadratic elements, quadratic interpolation and
/// interpolated face centres. Stateless; nodes are read through X(), Y() and Z().
///
/// Node orders: a 3-node edge has its ends first and then its middle node; quadratic faces and
/// volumes list their corners first and then the middle nodes of their edges in the element's
/// edge order (10-node tetrahedron: 1-2, 2-3, 3-1, 1-4, 2-4, 3-4; 13-node pyramid: the four base
/// sides, then the four edges to the apex; 15-node wedge: bottom triangle sides, top triangle
/// sides, then the verticals; 20-node hexahedron: bottom sides, top sides, verticals).
///
/// Volumes are right-handed: the tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1) is +1/6. This is
/// the opposite sign of the data mesh's cell utility, whose forward elements come out negative
/// here.
class GeometryTools {
 public:
  /// Straightness tolerance of quadratic elements, per coordinate, in lengths of the edge; also
  /// the measure, in the element's size to the power of its dimension, below which a centroid
  /// takes the element for flat.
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

  typedef const KMDataMeshNode* N;

  // Lengths and areas.
  /// The distance between the two nodes.
  static double BeamLength(N a, N b);
  /// The length of the quadratic edge a-b with middle node m (two-point Gauss rule).
  static double BeamLength(N a, N b, N m);
  /// The area of the triangle: half the length of the cross product of two sides (0 for a flat
  /// triangle, never NaN).
  static double TriangleArea(N a, N b, N c);
  /// The area of the six-node triangle by the six-point rule over its Jacobian norm.
  static double TriangleArea(N c0, N c1, N c2, N m01, N m12, N m20);
  /// The sum of the triangle areas of (a, b, c) and (a, c, d).
  static double RectangleArea(N a, N b, N c, N d);
  /// The area of the eight-node quadrangle's surface, by the eight-point Gauss rule in each
  /// direction over its map; a plane one with straight sides, that of its corners.
  static double RectangleArea(N c0, N c1, N c2, N c3, N m01, N m12, N m23, N m30);

  // Signed volumes.
  static double TetrahedronVolume(N p1, N p2, N p3, N p4);
  static double TetrahedronVolume(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10);
  static double PyramidVolume(N p1, N p2, N p3, N p4, N p5);
  static double PyramidVolume(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10,
                              N p11, N p12, N p13);
  static double WedgeVolume(N p1, N p2, N p3, N p4, N p5, N p6);
  static double WedgeVolume(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10, N p11,
                            N p12, N p13, N p14, N p15);
  static double HexahedronVolume(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8);
  static double HexahedronVolume(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10,
                                 N p11, N p12, N p13, N p14, N p15, N p16, N p17, N p18, N p19,
                                 N p20);

  // Centroids (x, y, z); the last argument receives the length, area or signed volume. An
  // element whose measure vanishes against its size (flat or collapsed) lies at the mean of
  // its corners.
  static std::vector<double> BeamCG(N p1, N p2, double& length);
  static std::vector<double> BeamCG(N p1, N p2, N p3, double& length);
  static std::vector<double> TriangleCG(N p1, N p2, N p3, double& area);
  static std::vector<double> TriangleCG(N p1, N p2, N p3, N p4, N p5, N p6, double& area);
  static std::vector<double> QuadrilateralCG(N p1, N p2, N p3, N p4, double& area);
  static std::vector<double> QuadrilateralCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8,
                                             double& area);
  static std::vector<double> TetrahedronCG(N p1, N p2, N p3, N p4, double& volume);
  static std::vector<double> TetrahedronCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9,
                                           N p10, double& volume);
  static std::vector<double> PyramidCG(N p1, N p2, N p3, N p4, N p5, double& volume);
  static std::vector<double> PyramidCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9,
                                       N p10, N p11, N p12, N p13, double& volume);
  static std::vector<double> WedgeCG(N p1, N p2, N p3, N p4, N p5, N p6, double& volume);
  static std::vector<double> WedgeCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10,
                                     N p11, N p12, N p13, N p14, N p15, double& volume);
  static std::vector<double> HexahedronCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8,
                                          double& volume);
  static std::vector<double> HexahedronCG(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9,
                                          N p10, N p11, N p12, N p13, N p14, N p15, N p16, N p17,
                                          N p18, N p19, N p20, double& volume);

  // Jacobians of quadratic elements.
  /// |dX/dxi| of the 3-node edge at xi in [-1, 1].
  static double BeamJNorm(N p1, N p2, N p3, double xi);
  /// |dX/dxi x dX/deta| of the 6-node triangle at (xi, eta).
  static double TriangleJNorm(N p1, N p2, N p3, N p4, N p5, N p6, double xi, double eta);
  /// The signed Jacobian determinant of the 10-node tetrahedron at (xi, eta, zeta).
  static double TetrahedronJNorm(N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10,
                                 double xi, double eta, double zeta);

  // Interpolation of nodal values.
  /// The value of the 8-node quadrangle at its centre from four corner and four mid-side values.
  static double QuadMidPoint(double c1, double c2, double c3, double c4, double m1, double m2,
                             double m3, double m4);
  static double InterpolateInBeam(double y1, double y2, double y3, double xi);
  static double InterpolateInTriangle(double y1, double y2, double y3, double y4, double y5,
                                      double y6, double xi, double eta);
  static double InterpolateInQuad(double y1, double y2, double y3, double y4, double y5,
                                  double y6, double y7, double y8, double xi, double eta);
  static double InterpolateInTetrahedron(const double y[10], double xi, double eta, double zeta);
  static double InterpolateInWedge(const double y[15], double xi, double eta, double zeta);
  /// The 20-node hexahedron in the element's node order (y9 on 1-2, y10 on 2-3, ...).
  static double InterpolateInHexahedron(const double y[20], double xi, double eta, double zeta);

  // Interpolated face centres: new nodes that the caller owns (and deletes).
  static std::vector<KMDataMeshNode*> GetInterpolatedMidNodeOnQuad(N p1, N p2, N p3, N p4, N p5,
                                                                   N p6, N p7, N p8);
  static std::vector<KMDataMeshNode*> GetInterpolatedMidNodesOnPyramid(
      N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10, N p11, N p12, N p13);
  static std::vector<KMDataMeshNode*> GetInterpolatedMidNodesOnWedge(
      N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10, N p11, N p12, N p13, N p14,
      N p15);
  static std::vector<KMDataMeshNode*> GetInterpolatedMidNodesOnHexahedron(
      N p1, N p2, N p3, N p4, N p5, N p6, N p7, N p8, N p9, N p10, N p11, N p12, N p13, N p14,
      N p15, N p16, N p17, N p18, N p19, N p20);
};

}  // namespace kvMsh
