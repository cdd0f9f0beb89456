#pragma once

#include <vector>

#include "ElementMetricsData.h"
#include "FEDisplayFace.h"
#include "FEDisplayNode.h"
#include "FuncSpaceData2.h"
#include "SPoint3.h"
#include "SVector3.h"
#include "fullMatrix.h"

class JacobianBasis2;

namespace kvMsh {

class BoundingBox;
class nodalBasis;
struct IntPt;

/// What a list of Jacobian determinants gives: the ratio of the largest to the smallest and
/// its inverse (both -1 unless the smallest is positive), the extremes and the count.
struct JacobianRatioSummary {
  double ratio = -1.0;
  double inverseRatio = -1.0;
  double minValue = 0.0;
  double maxValue = 0.0;
  int count = 0;
  bool valid = false;
};

/// The base of every element of the display mesh: the element record (MSH type number, id,
/// partition, subdomain, bounding box, metrics record), the virtual interface through which
/// the mesh, the metrics display and the element numerics use an element of any kind, and
/// the numerics that work from the nodal basis of the element's type (shape functions,
/// Jacobian, inverse mapping, volume, inverse condition numbers). Nodes are owned by the
/// display mesh; the concrete kinds hold pointers to them in MSH node order.
class FEDisplayElement {
 public:
  FEDisplayElement();
  FEDisplayElement(unsigned int id, unsigned int partition);
  FEDisplayElement(const FEDisplayElement& other);
  FEDisplayElement& operator=(const FEDisplayElement& other);
  virtual ~FEDisplayElement();

  virtual std::vector<FEDisplayNode*> getNodes() const;
  virtual std::vector<unsigned int> getNodeIds() const;
  virtual std::vector<unsigned int> getNodeIdsByInc(unsigned int inc) const;
  /// Reference coordinates of a model point by Newton iteration (at most 19 steps).
  virtual void xyz2uvw(double xyz[3], double uvw[3]) const;
  virtual bool getIsAssimilatedSerendipity() const;
  virtual int getDim() const = 0;
  /// Values of all shape functions at (u, v, w); s holds room for all of them. order -1:
  /// the element's own basis, otherwise that of the family at the given order.
  virtual void getShapeFunctions(double u, double v, double w, double* s, int order = -1) const;
  virtual double calMaxCornerAngle();
  virtual double getAngleAtVertex(FEDisplayNode* node);
  virtual int getPolynomialOrder() const { return 1; }
  virtual double calSkewness();
  virtual double gammaShapeMeasure();
  virtual double etaShapeMeasure();
  virtual double calElemQuality();
  virtual double calAspectRatio();
  virtual int getNumFaces() const = 0;
  virtual FEDisplayFace getFace(int num) const = 0;
  virtual int getNumVertices() const = 0;
  virtual const FEDisplayNode* getVertex(int num) const = 0;
  virtual FEDisplayNode* getVertex(int num) = 0;
  virtual void setVertex(int num, FEDisplayNode* node);
  virtual int getNumEdgeVertices() const { return 0; }
  virtual int getNumFaceVertices() const { return 0; }
  virtual int getNumVolumeVertices() const { return 0; }
  virtual int getNumShapeFunctions() const { return getNumVertices(); }
  virtual int getNumPrimaryShapeFunctions() const;
  virtual const FEDisplayNode* getShapeFunctionNode(int i) const { return getVertex(i); }
  virtual FEDisplayNode* getShapeFunctionNode(int i) { return getVertex(i); }
  virtual const JacobianBasis2* getJacobianFuncSpace(int order = -1) const;
  virtual FuncSpaceData2 getJacobianFuncSpaceData(int order = -1) const;
  virtual bool getIsOnlySerendipity() const;
  virtual void getIntegrationPoints(int order, int* npts, IntPt** pts);
  /// The Jacobian of the first-order element of the family at (u, v, w), regularised as by
  /// calJacobian; returns its determinant.
  virtual double getPrimaryJacobian(double u, double v, double w, double jac[3][3]) const;
  virtual double calJacobianRatio(bool cornerNodes);
  virtual double calWrapingFactor();
  virtual double calParallelDeviation();
  virtual double calOrthogonalQuality();
  virtual double calCharacteristicLength();
  /// Range of the signed inverse condition number over the sampling points of the
  /// element's condition-number basis, relative to the ideal element.
  virtual void signedInvCondNumRange(double& min, double& max);

  int getTypeNumber() const { return _typeNumber; }
  void setTypeNumber(int type) { _typeNumber = type; }
  unsigned int getId() const { return _id; }
  void setId(unsigned int id) { _id = id; }
  unsigned int getPartition() const { return _partition; }
  unsigned int getSubdomainId() const { return _subdomainId; }
  void setSubdomainId(unsigned int id) { _subdomainId = id; }
  /// The tag of the geometric entity (edge, face or region) the element was generated on;
  /// 0 when not known.
  int getGeomEntity() const { return _geomEntity; }
  void setGeomEntity(int tag) { _geomEntity = tag; }
  ElementMetricsData& getMetrics() { return _metrics; }
  const ElementMetricsData& getMetrics() const { return _metrics; }

  BoundingBox* getBoundingBox() const { return _boundingBox; }
  /// Copies the values of `box` into the element's own box.
  void setBoundingBox(BoundingBox* box);
  /// Dimension by MSH type number (0 to 3).
  unsigned int getElementDim() const;
  /// Reference coordinates of node num from the nodal basis of the type.
  void getNode(int num, double& u, double& v, double& w) const;
  /// The Jacobian at (u, v, w): rows are the derivatives of (x, y, z) along u, v, w; rows
  /// missing for the dimension are completed to a regular matrix. Returns the determinant
  /// (the length or area scale for lines and surfaces).
  double calJacobian(double u, double v, double w, double jac[3][3]) const;
  void getGradShapeFunctions(double u, double v, double w, double s[][3], int order = -1) const;
  /// The nodal basis: the type's own for order -1, else the family's of that order (null
  /// when there is none).
  const nodalBasis* getFunctionSpace(int order = -1, bool serendipity = false) const;
  double getTolerance() const { return 1e-4; }
  /// Measure of the element by numerical integration (signed for solids).
  double getVolume();
  /// Row i := x, y, z of shape-function node i; a matrix with too few rows or columns is
  /// refused.
  void getNodesCoord(fullMatrix<double>& m) const;

  /// Positions of the first n vertices.
  std::vector<SPoint3> vertexPoints(int n) const;

  /// Summary of Jacobian determinants (not empty). The smallest counts as positive when it
  /// exceeds 1e-12 times `scale`, the element size raised to the element dimension (1 keeps
  /// the absolute test).
  static JacobianRatioSummary summarize_jr(const std::vector<double>& values, double scale = 1.0);
  /// Twice the largest distance of a corner from the mean plane (through the centroid, normal
  /// to both diagonals) over the sum of the diagonals; 0 for a planar or degenerate one.
  static double quadWarpingFactor(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2,
                                  const SPoint3& p3);
  /// The smallest cosine, over the edges of a planar polygon, between the edge's outward
  /// normal in the polygon's plane and the vector from the centroid to the edge's midpoint
  /// (1 ideal, clamped at -1). The plane is z = 0 with normal +z for a polygon lying there
  /// (so a clockwise one scores -1), the polygon's own plane otherwise. Stored as the
  /// orthogonal quality.
  double polygonOrthogonalQuality(const std::vector<SPoint3>& polygon);
  /// Newell normal of a polygon, unit length (zero stays zero).
  static SVector3 newellNormal(const std::vector<SPoint3>& polygon);
  /// The normal by which the in-plane measures orient a surface element with these
  /// corners: their Newell normal, so that an element measures the same wherever it lies and
  /// whichever way it faces; a folded or degenerate element still gives a negative ratio.
  static SVector3 planeNormal(const std::vector<SPoint3>& corners);
  /// The diagonal of the corners' bounding box: the size by which degeneracy tests scale.
  static double cornerScale(const std::vector<SPoint3>& corners);
  /// The smallest cosine between each face's outward Newell normal and the vector from the
  /// centroid to the face's centre (1 for an empty list; a face centred on the centroid
  /// counts 0).
  static double solidOrthogonalQuality(const std::vector<std::vector<SPoint3>>& faces,
                                       const SVector3& centroid);
  /// The larger angle, in degrees, between the directions of opposite sides p0->p1 against
  /// p3->p2 and p1->p2 against p0->p3 (0 for parallel sides and for a side shorter than
  /// 1e-30).
  static double quadParallelDeviation(const SPoint3& p0, const SPoint3& p1, const SPoint3& p2,
                                      const SPoint3& p3);
  static SPoint3 edgeMid(const SPoint3& a, const SPoint3& b);

  /// Most shape functions the fixed buffers of the Jacobian and the inverse mapping hold.
  static constexpr int kMaxShapeFunctions = 1256;

 protected:
  /// The family (parent type) of the MSH type number; -1 when the number is unknown.
  int family() const;
  /// Files a Jacobian ratio in the metrics record, the one at the corner nodes (flag set)
  /// and the one at the sampling points each in its own slot, so that either measure
  /// leaves the other's value standing; returns the ratio.
  double recordJacobianRatio(bool cornerNodes, double ratio);

 private:
  int _typeNumber = -1;
  unsigned int _id = 0;
  unsigned int _partition = 0;
  BoundingBox* _boundingBox = nullptr;
  unsigned int _subdomainId = 0;
  int _geomEntity = 0;
  ElementMetricsData _metrics;
};

using VecFEDisplayElems = std::vector<FEDisplayElement*>;

}  // namespace kvMsh
