#pragma once

#include "FEDisplayFixedElement.h"
#include "SPoint3.h"
#include "SVector3.h"

namespace kvMsh {

/// The one-node point element (MSH type 15): every vertex index reaches its node, which sits
/// at the reference origin. Shape measures are not defined for it.
class FEDisplayPoint : public FEDisplayFixedElement<1> {
 public:
  explicit FEDisplayPoint(unsigned int id = 0, unsigned int partition = 0)
      : FEDisplayFixedElement(id, partition) {}

  int getDim() const override { return 0; }
  void getShapeFunctions(double u, double v, double w, double* s, int order = -1) const override;
  double gammaShapeMeasure() override;
  double etaShapeMeasure() override;
  int getNumFaces() const override { return 0; }
  FEDisplayFace getFace(int) const override { return FEDisplayFace(); }
  const FEDisplayNode* getVertex(int) const override { return _v[0]; }
  FEDisplayNode* getVertex(int) override { return _v[0]; }
  void setVertex(int, FEDisplayNode* node) override { _v[0] = node; }
  const JacobianBasis2* getJacobianFuncSpace(int order = -1) const override;
  void getIntegrationPoints(int order, int* npts, IntPt** pts) override;

  virtual int getNumEdges() const { return 0; }
  virtual int getNumEdgesRep(bool) const { return 0; }
  virtual void getEdgeRep(bool, int, double*, double*, double*, SVector3*) const {}
  virtual int getNumFacesRep(bool) const { return 0; }
  virtual void getFaceRep(bool, int, double*, double*, double*, SVector3*) const {}
  virtual int getType() const { return 1; }
  virtual int getTypeForMSH() const { return 15; }
  virtual int getTypeForVTK() const { return 1; }
  virtual const char* getStringForPOS() const { return "SP"; }
  virtual void getNode(int num, double& u, double& v, double& w) const;
  virtual SPoint3 barycenterUVW() const { return SPoint3(0.0, 0.0, 0.0); }
  virtual void getGradShapeFunctions(double u, double v, double w, double s[][3],
                                     int order = -1) const;
  /// |u|, |v| and |w| at most the element tolerance.
  virtual bool isInside(double u, double v, double w) const;
  virtual int numCommonNodesInDualGraph(const FEDisplayElement*) const { return 1; }
};

}  // namespace kvMsh
