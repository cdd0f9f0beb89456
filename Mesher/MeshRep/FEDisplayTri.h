#pragma once

#include <vector>

#include "FEDisplayExtendedElement.h"
#include "FEDisplayFixedElement.h"
#include "SPoint3.h"

namespace kvMsh {

/// The 3-node triangle (MSH type 2): corners V0 (0, 0), V1 (1, 0), V2 (0, 1). Its quality
/// measures use the corners; lengths, areas and determinants are judged relative to the
/// corners' extent.
class FEDisplayTri : public FEDisplayFixedElement<3> {
 public:
  explicit FEDisplayTri(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 2; }
  double calMaxCornerAngle() override;
  double getAngleAtVertex(FEDisplayNode* node) override;
  /// max((60 - smallest angle) / 60, (largest angle - 60) / 120); not recorded.
  double calSkewness() override;
  double gammaShapeMeasure() override;
  double etaShapeMeasure() override;
  /// 4 sqrt(3) A / (sum of squared edge lengths), 1 for the equilateral triangle.
  double calElemQuality() override;
  /// Longest edge times the perimeter over 4 sqrt(3) A (1 for the equilateral triangle);
  /// 1e6, not recorded, for a degenerate triangle.
  double calAspectRatio() override;
  int getNumFaces() const override { return 1; }
  FEDisplayFace getFace(int) const override { return FEDisplayFace(_v[0], _v[1], _v[2]); }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;
  /// 1 when the corners turn positively about the plane normal (+z in the plane z = 0, the
  /// triangle's own normal elsewhere), else -1; the flag is ignored.
  double calJacobianRatio(bool cornerNodes) override;
  double calWrapingFactor() override;
  /// Not defined for a triangle: a quiet NaN.
  double calParallelDeviation() override;
  double calOrthogonalQuality() override;
  /// sqrt(A).
  double calCharacteristicLength() override;

  virtual int getNumEdges() const { return 3; }
  virtual int getNumEdgesRep(bool) const { return 3; }
  virtual int getNumFacesRep(bool) const { return 1; }
  virtual int getType() const { return 3; }
  virtual int getTypeForMSH() const { return 2; }
  virtual int getTypeForUNV() const { return 91; }
  virtual int getTypeForVTK() const { return 5; }
  virtual const char* getStringForPOS() const { return "ST"; }
  virtual const char* getStringForBDF() const { return "CTRIA3"; }
  virtual const char* getStringForDIFF() const { return "ElmT3n2D"; }
  virtual const char* getStringForINP() const { return "CPS3"; }
  virtual const char* getStringForKEY() const { return "_SHELL"; }
  virtual const char* getStringForRAD() const { return "/SH3N"; }
  virtual const char* getStringForTOCHNOG() const { return "-tria3"; }
  virtual void getNode(int num, double& u, double& v, double& w) const;

  /// Twice the signed area of the first three points projected on the xy-plane.
  static double detJ_tri3(const std::vector<SPoint3>& p);

  /// Vertex indices of the three edges.
  static constexpr int edges_tri[3][2] = {{0, 1}, {1, 2}, {2, 0}};

 protected:
  /// The corner angles at V0, V1, V2 in degrees.
  void cornerAngles(double angles[3]) const;
  /// Area of the corner triangle.
  double cornerArea() const;
};

/// The 6-node triangle (MSH type 9): the corners, then the mid-side nodes e0 (V0-V1),
/// e1 (V1-V2), e2 (V2-V0).
class FEDisplayTri6 : public FEDisplayExtendedElement<FEDisplayTri, 3, 3> {
 public:
  explicit FEDisplayTri6(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayExtendedElement(id, partition) {}

  int getPolynomialOrder() const override { return 2; }
  int getNumEdgeVertices() const override { return 3; }
  /// Over the corners (flag set) or the three interior points of the degree-2 rule.
  double calJacobianRatio(bool cornerNodes) override;
  int getTypeForMSH() const override { return 9; }
  int getTypeForUNV() const override { return 92; }
  int getTypeForVTK() const override { return 22; }
  const char* getStringForPOS() const override { return "ST2"; }
  const char* getStringForBDF() const override { return "CTRIA6"; }
  const char* getStringForDIFF() const override { return "ElmT6n2D"; }
  const char* getStringForINP() const override { return "CPS6"; }
  const char* getStringForKEY() const override { return "_SHELL"; }
  const char* getStringForTOCHNOG() const override { return "-tria6"; }
  void getNode(int num, double& u, double& v, double& w) const override;

  /// V0, e0, V1, e1, V2, e2.
  virtual const FEDisplayNode* getVertexUNV(int k) const;
  /// The two corners of edge num, then its mid-side node.
  virtual void getEdgeVertices(int num, std::vector<FEDisplayNode*>& out) const;
  /// All six nodes in storage order.
  virtual void getFaceVertices(int num, std::vector<FEDisplayNode*>& out) const;
  /// Swaps V1 with V2 and e0 with e2.
  virtual void reverse();

  /// The Jacobian ratio over three sample points (barycentric weights of V0 and V1),
  /// determinants taken about the plane normal as for the 3-node triangle; recorded.
  double calJacobianRatio(const double samples[][2]);

 private:
  double jacobianRatioAt(const double samples[][2]) const;
};

}  // namespace kvMsh
