#pragma once

#include <map>
#include <vector>

#include "FEDisplayExtendedElement.h"
#include "FEDisplayFixedElement.h"
#include "SPoint3.h"
#include "SVector3.h"

namespace kvMsh {

/// The 2-node line (MSH type 1) on the reference segment [-1, 1]: node 0 at -1, node 1 at 1.
class FEDisplayLine : public FEDisplayFixedElement<2> {
 public:
  explicit FEDisplayLine(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 1; }
  /// Not defined for lines (Viraz::ExceptionHandler).
  double gammaShapeMeasure() override;
  double etaShapeMeasure() override;
  int getNumFaces() const override { return 0; }
  FEDisplayFace getFace(int) const override { return FEDisplayFace(); }
  void setVertex(int num, FEDisplayNode* node) override { _v[num] = node; }
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;

  /// 0 when node is node 0, else 1.
  virtual void getVertexInfo(const FEDisplayNode* node, int& index) const {
    index = node == _v[0] ? 0 : 1;
  }
  virtual int getNumEdges() const { return 1; }
  virtual int getNumEdgesRep(bool) const { return 1; }
  /// All nodes of the line, in element order.
  virtual void getEdgeVertices(int edge, std::vector<FEDisplayNode*>& out) const;
  virtual int getNumFacesRep(bool) const { return 0; }
  virtual void getFaceRep(bool, int, double*, double*, double*, SVector3*) const {}
  virtual int getType() const { return 2; }
  virtual int getTypeForMSH() const { return 1; }
  virtual int getTypeForUNV() const { return 21; }
  virtual int getTypeForVTK() const { return 3; }
  virtual const char* getStringForPOS() const { return "SL"; }
  virtual const char* getStringForBDF() const { return "CBAR"; }
  virtual const char* getStringForINP() const { return "T3D2"; }
  virtual const char* getStringForKEY() const { return "_BEAM"; }
  virtual const char* getStringForRAD() const { return "/TRUSS"; }
  virtual const char* getStringForTOCHNOG() const { return "-bar2"; }
  /// Swaps the end nodes.
  virtual void reverse();
  /// -(1 + t) <= u <= 1 + t, |v| <= t and |w| <= t with the element tolerance t.
  virtual bool isInside(double u, double v, double w) const;
  virtual void getNode(int num, double& u, double& v, double& w) const;
  virtual SPoint3 barycenterUVW() const { return SPoint3(0.0, 0.0, 0.0); }
  /// 1 when the other element is a 2-node line or a triangle by type number, else 2.
  virtual int numCommonNodesInDualGraph(const FEDisplayElement* other) const;
};

/// The 3-node line (MSH type 8): the end nodes, then the middle node.
class FEDisplayLine3 : public FEDisplayExtendedElement<FEDisplayLine, 2, 1> {
 public:
  explicit FEDisplayLine3(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayExtendedElement(id, partition) {}

  int getPolynomialOrder() const override { return 2; }
  int getNumEdgeVertices() const override { return 1; }
  int getTypeForMSH() const override { return 8; }
  int getTypeForUNV() const override { return 24; }
  int getTypeForVTK() const override { return 21; }
  const char* getStringForPOS() const override { return "SL2"; }
  const char* getStringForINP() const override { return "T3D3"; }
  const char* getStringForKEY() const override { return "_BEAM_ELBOW"; }
  const char* getStringForRAD() const override { return "/BEAM"; }
  const char* getStringForTOCHNOG() const override { return "-bar3"; }
  void getNode(int num, double& u, double& v, double& w) const override;

  /// Node 0, the middle node, node 1.
  virtual const FEDisplayNode* getVertexUNV(int i) const;
  virtual const FEDisplayNode* getVertexINP(int i) const { return getVertexUNV(i); }
  virtual const FEDisplayNode* getVertexKEY(int i) const { return getVertexUNV(i); }
  virtual const FEDisplayNode* getVertexRAD(int i) const { return getVertexUNV(i); }
};

/// A line of general order: the end nodes, then the inner nodes from node 0 towards node 1.
class FEDisplayLineN : public FEDisplayListElement<FEDisplayLine, 2> {
 public:
  explicit FEDisplayLineN(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayListElement(id, partition) {}

  int getPolynomialOrder() const override { return static_cast<int>(_vs.size()) + 1; }
  int getNumEdgeVertices() const override { return static_cast<int>(_vs.size()); }
  /// By the number of inner nodes (up to nine); 0, with an error, for more.
  int getTypeForMSH() const override;
  int getTypeForVTK() const override { return 68; }
  /// Swaps the end nodes and reverses the order of the inner nodes.
  void reverse() override;
  void getNode(int num, double& u, double& v, double& w) const override;
};

/// A flat triangle of a split element: three nodes and their positions in that element.
struct FEDisplayTri3 {
  FEDisplayNode* nodes[3] = {nullptr, nullptr, nullptr};
  std::vector<unsigned int> indices;
  /// The three local indices; a triangle without indices is refused.
  bool GetNodeIds(unsigned int& a, unsigned int& b, unsigned int& c) const;
};

/// A segment of a split element: two nodes and their positions in that element.
struct FEDisplayPolyline {
  FEDisplayNode* nodes[2] = {nullptr, nullptr};
  std::vector<unsigned int> indices;
};

/// The flat pieces of a split element, owned, and the nodes that its segments touch.
class FEDisplayTriangulation {
 public:
  FEDisplayTriangulation() = default;
  ~FEDisplayTriangulation() { clear(); }
  FEDisplayTriangulation(const FEDisplayTriangulation&) = delete;
  FEDisplayTriangulation& operator=(const FEDisplayTriangulation&) = delete;

  void clear();
  /// The nodes of the segments, in ascending id.
  std::vector<FEDisplayNode*> Nodes() const;
  /// Null nodes are refused; nothing is added.
  void addTri3(unsigned int index1, FEDisplayNode* node1, unsigned int index2, FEDisplayNode* node2,
               unsigned int index3, FEDisplayNode* node3);
  void addPolyline(unsigned int index1, FEDisplayNode* node1, unsigned int index2,
                   FEDisplayNode* node2);
  const std::vector<FEDisplayTri3*>& getTriangles() const { return _triangles; }
  const std::vector<FEDisplayPolyline*>& getPolylines() const { return _polylines; }

 private:
  std::vector<FEDisplayTri3*> _triangles;
  std::vector<FEDisplayPolyline*> _polylines;
  std::map<unsigned int, FEDisplayNode*> _nodes;
};

}  // namespace kvMsh
