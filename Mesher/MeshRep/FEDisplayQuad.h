#pragma once

#include <vector>

#include "FEDisplayExtendedElement.h"
#include "FEDisplayFixedElement.h"
#include "SPoint3.h"
#include "SVector3.h"

namespace kvMsh {

/// The 4-node quadrangle (MSH type 3): corners c0 (-1, -1), c1 (1, -1), c2 (1, 1),
/// c3 (-1, 1). Its quality measures use the corners only (also for the quadratic kinds
/// but for their Jacobian ratios); degeneracy tests are relative to the corners' extent.
class FEDisplayQuad : public FEDisplayFixedElement<4> {
 public:
  explicit FEDisplayQuad(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 2; }
  double calMaxCornerAngle() override;
  double getAngleAtVertex(FEDisplayNode* node) override;
  /// max((largest angle - 90) / 90, (90 - smallest angle) / 90).
  double calSkewness() override;
  /// Both answer with the quadrangle eta.
  double gammaShapeMeasure() override;
  double etaShapeMeasure() override;
  /// 4 A / (sum of squared edge lengths), A half the norm of the diagonals' cross product.
  double calElemQuality() override;
  /// Longest over shortest edge; 1e6, not recorded, when an edge is degenerate.
  double calAspectRatio() override;
  int getNumFaces() const override { return 1; }
  FEDisplayFace getFace(int) const override { return FEDisplayFace(_v[0], _v[1], _v[2], _v[3]); }
  void setVertex(int num, FEDisplayNode* node) override { _v[num] = node; }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;
  /// Largest over smallest bilinear Jacobian determinant about the plane normal (+z in the
  /// plane z = 0, the corners' Newell normal elsewhere), at the corners (flag set) or at
  /// the 2 x 2 Gauss points; -1 when the smallest is not positive.
  double calJacobianRatio(bool cornerNodes) override;
  double calWrapingFactor() override;
  double calParallelDeviation() override;
  double calOrthogonalQuality() override;
  /// sqrt(A), A as for the element quality.
  double calCharacteristicLength() override;

  virtual const FEDisplayNode* getVertexDIFF(int k) const;
  virtual int getNumEdges() const { return 4; }
  virtual int numEdge2numVertex(int edge, int k) const { return edges_quad[edge][k]; }
  virtual int getNumEdgesRep(bool) const { return 4; }
  virtual void getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const;
  virtual void getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const;
  virtual int getType() const { return 4; }
  virtual int getTypeForMSH() const { return 3; }
  virtual int getTypeForUNV() const { return 94; }
  virtual int getTypeForVTK() const { return 9; }
  virtual const char* getStringForPOS() const { return "SQ"; }
  virtual const char* getStringForBDF() const { return "CQUAD4"; }
  virtual const char* getStringForDIFF() const { return "ElmB4n2D"; }
  virtual const char* getStringForINP() const { return "CPS4"; }
  virtual const char* getStringForKEY() const { return "_SHELL"; }
  virtual const char* getStringForRAD() const { return "/SHELL"; }
  virtual const char* getStringForTOCHNOG() const { return "-quad4"; }
  virtual void getNode(int num, double& u, double& v, double& w) const;
  virtual SPoint3 barycenterUVW() const { return SPoint3(0.0, 0.0, 0.0); }
  /// Swaps c1 and c3.
  virtual void reverse();
  virtual bool isInside(double u, double v, double w) const;

  /// The Jacobian determinant of the bilinear map of the first four points at (xi, eta),
  /// about the normal (the xy-plane's by default).
  static double detJ_quad4(const std::vector<SPoint3>& points, double xi, double eta,
                           const SVector3& normal = SVector3(0.0, 0.0, 1.0));

  /// Vertex indices of the four edges.
  static constexpr int edges_quad[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};

  /// The interior angles in degrees at the corners v[0] to v[3] of a quadrangle: the angle
  /// between a corner's two edges, or 360 degrees less that angle where the corner turns
  /// against the quadrangle's Newell normal (the reflex corner of a concave quadrangle).
  static void interiorAngles(const FEDisplayNode* const v[4], double angles[4]);

 protected:
  /// The interior corner angles at c0 to c3 in degrees.
  void cornerAngles(double angles[4]) const { interiorAngles(_v, angles); }
  /// Half the norm of the cross product of the diagonals.
  double cornerArea() const;
};

/// The 8-node serendipity quadrangle (MSH type 16): the corners, then e0 to e3 on the
/// edges of edges_quad.
class FEDisplayQuad8 : public FEDisplayExtendedElement<FEDisplayQuad, 4, 4> {
 public:
  explicit FEDisplayQuad8(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayExtendedElement(id, partition) {}

  int getPolynomialOrder() const override { return 2; }
  int getNumEdgeVertices() const override { return 4; }
  /// Over the corners (flag set) or the 3 x 3 Gauss points, with all eight nodes.
  double calJacobianRatio(bool cornerNodes) override;
  const FEDisplayNode* getVertexDIFF(int k) const override;
  void getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const override;
  void getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const override;
  int getTypeForMSH() const override { return 16; }
  int getTypeForUNV() const override { return 95; }
  int getTypeForVTK() const override { return 23; }
  const char* getStringForBDF() const override { return "CQUAD8"; }
  const char* getStringForDIFF() const override { return "ElmB8n2D"; }
  const char* getStringForINP() const override { return "CPS8"; }
  const char* getStringForKEY() const override { return "_SHELL"; }
  void getNode(int num, double& u, double& v, double& w) const override;
  SPoint3 barycenterUVW() const override { return SPoint3(0.0, 0.0, 0.0); }
  /// Swaps c1 with c3, e0 with e3 and e1 with e2.
  void reverse() override;

  virtual const FEDisplayNode* getVertexUNV(int k) const;

  /// Derivatives of serendipity shape function i (0 to 7) at (xi, eta).
  static void dshape_quad8(int i, double xi, double eta, double& dxi, double& deta);
};

/// The 9-node quadrangle (MSH type 10): the corners, e0 to e3, then the centre node f.
class FEDisplayQuad9 : public FEDisplayExtendedElement<FEDisplayQuad, 4, 5> {
 public:
  explicit FEDisplayQuad9(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayExtendedElement(id, partition) {}

  int getPolynomialOrder() const override { return 2; }
  int getNumEdgeVertices() const override { return 4; }
  int getNumFaceVertices() const override { return 1; }
  const FEDisplayNode* getVertexDIFF(int k) const override;
  void getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const override;
  void getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const override;
  int getTypeForMSH() const override { return 10; }
  int getTypeForVTK() const override { return 28; }
  const char* getStringForPOS() const override { return "SQ2"; }
  const char* getStringForBDF() const override { return "CQUAD9"; }
  const char* getStringForDIFF() const override { return "ElmB9n2D"; }
  const char* getStringForINP() const override { return "M3D9"; }
  const char* getStringForTOCHNOG() const override { return "-quad9"; }
  void getNode(int num, double& u, double& v, double& w) const override;
  SPoint3 barycenterUVW() const override { return SPoint3(0.0, 0.0, 0.0); }
  /// Swaps c1 with c3, e0 with e3 and e1 with e2; the centre node stays.
  void reverse() override;
  /// Over the corners (flag set) or the 3 x 3 Gauss points, with all nine nodes.
  double calJacobianRatio(bool cornerNodes) override;

  /// Derivatives of biquadratic shape function i (0 to 8) at (xi, eta).
  static void dshape_quad9(int i, double xi, double eta, double& dxi, double& deta);
};

/// A quadrangle of general order: its corners and a list of further nodes. Only its node
/// access is its own; everything else is the 4-node quadrangle's.
class FEDisplayQuadN : public FEDisplayListElement<FEDisplayQuad, 4> {
 public:
  explicit FEDisplayQuadN(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayListElement(id, partition) {}
};

}  // namespace kvMsh
