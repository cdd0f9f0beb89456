#pragma once

#include <vector>

#include "FEDisplayExtendedElement.h"
#include "FEDisplayFixedElement.h"
#include "SPoint3.h"

namespace kvMsh {

/// The 8-node hexahedron (MSH type 5) on the reference cube [-1, 1]^3, corners in MSH order.
/// Its quality measures work on the corners, except the volume (the element's own basis)
/// and the 20-node kind's Jacobian ratio; degeneracy tests are relative to the corners'
/// extent.
class FEDisplayHex : public FEDisplayFixedElement<8> {
 public:
  explicit FEDisplayHex(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 3; }
  /// The largest of the 24 face-corner angles, in degrees.
  double calMaxCornerAngle() override;
  double gammaShapeMeasure() override;
  double etaShapeMeasure() override;
  /// V 12^1.5 / S^1.5 with S the sum of the squared corner-edge lengths: 1 for a cube.
  double calElemQuality() override;
  /// Largest over smallest mean length of the three families of parallel edges; 1e6, not
  /// recorded, when a family collapses.
  double calAspectRatio() override;
  int getNumFaces() const override { return 6; }
  /// The four corners of row `num` (0 to 5) of faces_hexa.
  FEDisplayFace getFace(int num) const override { return cornerFace(faces_hexa[num], 4); }
  void setVertex(int num, FEDisplayNode* node) override { _v[num] = node; }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;
  /// Largest over smallest trilinear Jacobian determinant at the corners (flag set) or the
  /// 2 x 2 x 2 Gauss points; -1 when the smallest is not positive.
  double calJacobianRatio(bool cornerNodes) override;
  double calWrapingFactor() override;
  double calParallelDeviation() override;
  double calOrthogonalQuality() override;
  /// |V|^(1/3) of the element volume: 1 for the unit cube.
  double calCharacteristicLength() override;

  virtual const FEDisplayNode* getVertexDIFF(int k) const;
  virtual int getNumEdges() const { return 12; }
  virtual int numEdge2numVertex(int edge, int k) const { return edges_hexa[edge][k]; }
  virtual int getNumEdgesRep(bool) const { return 12; }
  virtual void getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const;
  virtual void getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const;
  virtual int getType() const { return 8; }
  virtual int getTypeForMSH() const { return 5; }
  virtual int getTypeForUNV() const { return 115; }
  virtual int getTypeForVTK() const { return 12; }
  virtual const char* getStringForPOS() const { return "SH"; }
  virtual const char* getStringForBDF() const { return "CHEXA"; }
  virtual const char* getStringForDIFF() const { return "ElmB8n3D"; }
  virtual const char* getStringForINP() const { return "C3D8"; }
  virtual const char* getStringForKEY() const { return "_SOLID"; }
  virtual const char* getStringForRAD() const { return "/BRICK"; }
  virtual const char* getStringForTOCHNOG() const { return "-hex8"; }
  /// Swaps corner 0 with 2 and 4 with 6.
  virtual void reverse();
  virtual void getNode(int num, double& u, double& v, double& w) const;
  virtual SPoint3 barycenterUVW() const { return SPoint3(0.0, 0.0, 0.0); }
  virtual bool isInside(double u, double v, double w) const;
  virtual const FEDisplayNode* getVertexNEU(int k) const;

  /// The Jacobian determinant of the trilinear map through the first eight points.
  static double detJ_hex8(const std::vector<SPoint3>& P, double xi, double eta, double zeta);
  /// The volume of the trilinear hexahedron through eight points (not negative); throws
  /// std::runtime_error for another number of points.
  double hexVolume(const std::vector<SPoint3>& P) const;

  /// Vertex indices of the twelve edges and the six faces, and the edges of each face.
  static constexpr int edges_hexa[12][2] = {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {1, 5}, {2, 3},
                                            {2, 6}, {3, 7}, {4, 5}, {4, 7}, {5, 6}, {6, 7}};
  static constexpr int faces_hexa[6][4] = {{0, 3, 2, 1}, {0, 1, 5, 4}, {0, 4, 7, 3},
                                           {1, 2, 6, 5}, {2, 3, 7, 6}, {4, 5, 6, 7}};
  static constexpr int faces_edges_hexa[6][4] = {{1, 5, 3, 0},  {0, 4, 8, 2},  {2, 9, 7, 1},
                                                 {3, 6, 10, 4}, {5, 7, 11, 6}, {8, 10, 11, 9}};

 protected:
  /// Reference coordinates of the corners.
  static const double kCorners[8][3];
  // Reorders further nodes: new further node k := old further node map[k].
  template <int N>
  static void permute(FEDisplayNode* (&nodes)[N], const int* map, int offset, int count) {
    FEDisplayNode* old[N];
    for (int i = 0; i < N; ++i) old[i] = nodes[i];
    for (int k = 0; k < count; ++k) nodes[offset + k] = old[offset + map[k]];
  }
};

/// The 20-node hexahedron (MSH type 17): the corners, then node 8 + k on edge k of
/// edges_hexa.
class FEDisplayHex20 : public FEDisplayExtendedElement<FEDisplayHex, 8, 12> {
 public:
  explicit FEDisplayHex20(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayExtendedElement(id, partition) {}

  int getPolynomialOrder() const override { return 2; }
  int getNumEdgeVertices() const override { return 12; }
  /// Over the corners (flag set) or the 3 x 3 x 3 Gauss points, with all twenty nodes.
  double calJacobianRatio(bool cornerNodes) override;
  const FEDisplayNode* getVertexDIFF(int k) const override;
  void getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const override;
  void getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const override;
  int getTypeForMSH() const override { return 17; }
  int getTypeForUNV() const override { return 116; }
  int getTypeForVTK() const override { return 25; }
  const char* getStringForBDF() const override { return "CHEXA"; }
  const char* getStringForDIFF() const override { return "ElmB20n3D"; }
  const char* getStringForINP() const override { return "C3D20"; }
  const char* getStringForKEY() const override { return "_SOLID_H20"; }
  const char* getStringForRAD() const override { return "/BRIC20"; }
  void reverse() override;
  void getNode(int num, double& u, double& v, double& w) const override;

  virtual const FEDisplayNode* getVertexUNV(int k) const;
  virtual const FEDisplayNode* getVertexBDF(int k) const;
  virtual const FEDisplayNode* getVertexINP(int k) const;
  virtual const FEDisplayNode* getVertexKEY(int k) const;
  virtual const FEDisplayNode* getVertexRAD(int k) const;
  virtual const FEDisplayNode* getVertexVTK(int k) const;

  /// Derivatives of the 20-node serendipity shape function of node i at (xi, eta, zeta), in
  /// the node order of the VTK quadratic hexahedron (corners, bottom edges, top edges,
  /// vertical edges).
  static void dshape_hex20(int i, double xi, double eta, double zeta, double& dxi, double& deta,
                           double& dzeta);
};

/// The 27-node hexahedron (MSH type 12): nodes 8 to 19 on the edges, 20 to 25 at the centres
/// of the faces of faces_hexa, 26 at the centre of the cell.
class FEDisplayHex27 : public FEDisplayExtendedElement<FEDisplayHex, 8, 19> {
 public:
  explicit FEDisplayHex27(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayExtendedElement(id, partition) {}

  int getPolynomialOrder() const override { return 2; }
  int getNumEdgeVertices() const override { return 12; }
  int getNumFaceVertices() const override { return 6; }
  int getNumVolumeVertices() const override { return 1; }
  const FEDisplayNode* getVertexDIFF(int k) const override;
  void getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const override;
  void getFaceVertices(int face, std::vector<FEDisplayNode*>& out) const override;
  int getTypeForMSH() const override { return 12; }
  int getTypeForVTK() const override { return 29; }
  const char* getStringForPOS() const override { return "SH2"; }
  const char* getStringForDIFF() const override { return "ElmB27n3D"; }
  const char* getStringForINP() const override { return "C3D27"; }
  const char* getStringForKEY() const override { return "_SOLID_H27"; }
  const char* getStringForRAD() const override { return "/BRIC20"; }
  const char* getStringForTOCHNOG() const override { return "-hex27"; }
  void reverse() override;
  void getNode(int num, double& u, double& v, double& w) const override;

  virtual const FEDisplayNode* getVertexINP(int k) const;
  virtual const FEDisplayNode* getVertexKEY(int k) const;
  virtual const FEDisplayNode* getVertexRAD(int k) const;
  virtual const FEDisplayNode* getVertexVTK(int k) const;
};

/// A hexahedron of general order: its corners, an order and a list of further nodes. Only
/// its node access is its own.
class FEDisplayHexN : public FEDisplayListElement<FEDisplayHex, 8> {
 public:
  explicit FEDisplayHexN(unsigned int id = 0, unsigned int partition = 0, char order = 1)
      : FEDisplayListElement(id, partition), _order(order) {}

  int getPolynomialOrder() const override { return _order; }

 private:
  char _order;
};

}  // namespace kvMsh
