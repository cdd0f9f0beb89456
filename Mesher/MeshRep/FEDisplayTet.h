#pragma once

#include <vector>

#include "FEDisplayExtendedElement.h"
#include "FEDisplayFixedElement.h"
#include "SPoint3.h"

namespace kvMsh {

/// The 4-node tetrahedron (MSH type 4): corners c0 (0, 0, 0), c1 (1, 0, 0), c2 (0, 1, 0),
/// c3 (0, 0, 1). Its quality measures use the corners (also for the 10-node kind, but for
/// its Jacobian ratio); degeneracy tests are relative to the corners' extent.
class FEDisplayTet : public FEDisplayFixedElement<4> {
 public:
  explicit FEDisplayTet(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 3; }
  /// The largest of the twelve face-corner angles, in degrees.
  double calMaxCornerAngle() override;
  /// Not defined for a tetrahedron: a warning and 0.
  double getAngleAtVertex(FEDisplayNode* node) override;
  /// 1 - gamma; 0, not recorded, when that is negative.
  double calSkewness() override;
  double gammaShapeMeasure() override;
  double etaShapeMeasure() override;
  /// 12 (3V)^(2/3) / (sum of squared edge lengths), 1 for the regular tetrahedron.
  double calElemQuality() override;
  /// Circumradius over three times the inradius (1 for the regular tetrahedron); 1e6, not
  /// recorded, for a flat one.
  double calAspectRatio() override;
  int getNumFaces() const override { return 4; }
  /// The face of row `num` of faces_tetra, its normal pointing outwards.
  FEDisplayFace getFace(int num) const override { return cornerFace(faces_tetra[num], 3); }
  void setVertex(int num, FEDisplayNode* node) override { _v[num] = node; }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;
  /// +1 when det[c1 - c0, c2 - c0, c3 - c0] is positive (every tetrahedron of positive MSH
  /// orientation), else -1; the flag is ignored.
  double calJacobianRatio(bool cornerNodes) override;
  double calWrapingFactor() override;
  /// Not defined for a tetrahedron: a quiet NaN.
  double calParallelDeviation() override;
  double calOrthogonalQuality() override;
  /// V^(1/3).
  double calCharacteristicLength() override;

  virtual int getNumEdges() const { return 6; }
  virtual int numEdge2numVertex(int edge, int k) const { return edges_tetra[edge][k]; }
  virtual int getNumEdgesRep(bool) const { return 6; }
  virtual void getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const;
  virtual int getNumFacesRep(bool) const { return 4; }
  virtual void getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const;
  virtual int getType() const { return 5; }
  virtual int getTypeForMSH() const { return 4; }
  virtual int getTypeForUNV() const { return 111; }
  virtual int getTypeForVTK() const { return 10; }
  virtual const char* getStringForPOS() const { return "SS"; }
  virtual const char* getStringForBDF() const { return "CTETRA"; }
  virtual const char* getStringForDIFF() const { return "ElmT4n3D"; }
  virtual const char* getStringForINP() const { return "C3D4"; }
  virtual const char* getStringForKEY() const { return "_SOLID"; }
  virtual const char* getStringForRAD() const { return "/TETRA4"; }
  virtual const char* getStringForTOCHNOG() const { return "-tet4"; }
  /// Swaps c0 and c1.
  virtual void reverse();
  virtual void getNode(int num, double& u, double& v, double& w) const;
  virtual SPoint3 barycenterUVW() const { return SPoint3(0.25, 0.25, 0.25); }
  virtual bool isInside(double u, double v, double w) const;

  /// Vertex indices of the six edges and the four faces.
  static constexpr int edges_tetra[6][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 2}, {3, 1}};
  static constexpr int faces_tetra[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {3, 1, 2}};
  /// The edge nodes (indices of e0 to e5) of each face, round the face from its first vertex.
  static constexpr int faces_edges_tetra[4][3] = {{2, 1, 0}, {0, 5, 3}, {3, 4, 2}, {5, 1, 4}};
};

/// The 10-node tetrahedron (MSH type 11): the corners, then e0 to e5 on the edges of
/// edges_tetra.
class FEDisplayTet10 : public FEDisplayExtendedElement<FEDisplayTet, 4, 6> {
 public:
  explicit FEDisplayTet10(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayExtendedElement(id, partition) {}

  void xyz2uvw(double xyz[3], double uvw[3]) const override { FEDisplayElement::xyz2uvw(xyz, uvw); }
  int getPolynomialOrder() const override { return 2; }
  int getNumEdgeVertices() const override { return 6; }
  /// Over the corners (flag set) or the four points of the degree-2 rule, with all ten
  /// nodes.
  double calJacobianRatio(bool cornerNodes) override;
  void getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const override;
  void getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const override;
  int getTypeForMSH() const override { return 11; }
  int getTypeForUNV() const override { return 118; }
  int getTypeForVTK() const override { return 24; }
  const char* getStringForPOS() const override { return "SS2"; }
  const char* getStringForBDF() const override { return "CTETRA"; }
  const char* getStringForDIFF() const override { return "ElmT10n3D"; }
  const char* getStringForINP() const override { return "C3D10"; }
  const char* getStringForKEY() const override { return "_SOLID"; }
  const char* getStringForRAD() const override { return "/TETRA10"; }
  const char* getStringForTOCHNOG() const override { return "-tet10"; }
  /// Swaps c0 with c1, e1 with e2 and e3 with e5.
  void reverse() override;
  void getNode(int num, double& u, double& v, double& w) const override;

  virtual const FEDisplayNode* getVertexUNV(int k) const;
  virtual const FEDisplayNode* getVertexBDF(int k) const;
  virtual const FEDisplayNode* getVertexVTK(int k) const;
  virtual const FEDisplayNode* getVertexDIFF(int k) const { return getVertexBDF(k); }
  virtual const FEDisplayNode* getVertexINP(int k) const { return getVertexBDF(k); }
  virtual const FEDisplayNode* getVertexKEY(int k) const { return getVertexBDF(k); }
  virtual const FEDisplayNode* getVertexRAD(int k) const { return getVertexBDF(k); }

  /// Derivatives along r, s, t of shape function i of the quadratic tetrahedron in the node
  /// order of the legacy VTK quadratic tetrahedron (corners, then the edges 0-1, 1-2, 0-2,
  /// 0-3, 1-3, 2-3); any index outside 0 to 8 counts as 9.
  static void dshape_tet10(int i, double r, double s, double t, double& dr, double& ds, double& dt);
};

/// A tetrahedron of general order: its corners and a list of further nodes. Only its node
/// access is its own.
class FEDisplayTetN : public FEDisplayListElement<FEDisplayTet, 4> {
 public:
  explicit FEDisplayTetN(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayListElement(id, partition) {}
};

}  // namespace kvMsh
