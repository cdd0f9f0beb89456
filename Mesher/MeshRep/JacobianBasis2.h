#pragma once

#include "FuncSpaceData2.h"
#include "fullMatrix.h"

class GradientBasis2;

/// What the signed Jacobian determinant of an element type needs at the sampling points of
/// a space: the shared gradient basis, the gradients of the first-order (primary) shape
/// functions that give the normals and the determinant of the straight element, and the
/// counts. Node matrices have one row per mapping node (MSH node order) and columns x, y, z;
/// the primary nodes are their first rows.
class JacobianBasis2 {
 public:
  JacobianBasis2(int elementTag, FuncSpaceData2 space);

  /// Order of the Jacobian determinant of an element of that parent type and order; 0 with
  /// a message for an unknown parent type.
  static int jacobianOrder(int parentType, int order);
  static int jacobianOrder(int mshType);
  /// The space of the entries of the Jacobian matrix.
  static FuncSpaceData2 jacobianMatrixSpace(int parentType, int order);

  const GradientBasis2* getGradientBasis() const { return _gradBasis; }
  int getElementTag() const { return _elementTag; }
  const FuncSpaceData2& getFuncSpace() const { return _data; }
  int getDim() const { return _dim; }
  int getNumJacNodes() const { return _numJacNodes; }
  int getNumMapNodes() const { return _numMapNodes; }
  int getNumPrimMapNodes() const { return _numPrimMapNodes; }

  /// Line elements: two unit normals of the straight element in rows 0 and 1 of a 2 x 3
  /// matrix; returns the length of the primary tangent.
  double getPrimNormals1D(const kvMsh::fullMatrix<double>& nodesXYZ,
                          kvMsh::fullMatrix<double>& result) const;
  /// Surface elements: the unit normal of the straight element in row 0 of a 1 x 3 matrix;
  /// returns the norm of the cross product before normalisation.
  double getPrimNormal2D(const kvMsh::fullMatrix<double>& nodesXYZ,
                         kvMsh::fullMatrix<double>& result, bool ideal = false) const;
  /// Volume elements: the absolute determinant of the straight element.
  double getPrimJac3D(const kvMsh::fullMatrix<double>& nodesXYZ, bool ideal = false) const;

  /// Signed Jacobian of one element at n points from the gradient matrices (n rows, one
  /// column per mapping node). With scaling, relative to the straight element (zeros when
  /// its measure is 0). Given normals replace those of the straight element (1-D: 2 x 3,
  /// 2-D: 1 x 3). The output must hold n values.
  void getJacobianGeneral(int nJacNodes, const kvMsh::fullMatrix<double>& gSMatX,
                          const kvMsh::fullMatrix<double>& gSMatY,
                          const kvMsh::fullMatrix<double>& gSMatZ,
                          const kvMsh::fullMatrix<double>& nodesXYZ, bool idealNorm, bool scaling,
                          kvMsh::fullVector<double>& jacobian,
                          const kvMsh::fullMatrix<double>* geomNormals = nullptr) const;
  /// The same for many elements: nodesX, nodesY, nodesZ have one row per mapping node and one
  /// column per element; the output has n rows and one column per element.
  void getJacobianGeneral(int nJacNodes, const kvMsh::fullMatrix<double>& gSMatX,
                          const kvMsh::fullMatrix<double>& gSMatY,
                          const kvMsh::fullMatrix<double>& gSMatZ,
                          const kvMsh::fullMatrix<double>& nodesX,
                          const kvMsh::fullMatrix<double>& nodesY,
                          const kvMsh::fullMatrix<double>& nodesZ, bool idealNorm, bool scaling,
                          kvMsh::fullMatrix<double>& jacobian,
                          const kvMsh::fullMatrix<double>* geomNormals = nullptr) const;
  /// Signed Jacobian and its derivatives along every node coordinate: row i holds dJ/dx_k,
  /// dJ/dy_k, dJ/dz_k in columns k, M + k, 2M + k (M mapping nodes) and J in column 3M.
  void getSignedJacAndGradientsGeneral(int nJacNodes, const kvMsh::fullMatrix<double>& gSMatX,
                                       const kvMsh::fullMatrix<double>& gSMatY,
                                       const kvMsh::fullMatrix<double>& gSMatZ,
                                       const kvMsh::fullMatrix<double>& nodesXYZ,
                                       const kvMsh::fullMatrix<double>& normals,
                                       kvMsh::fullMatrix<double>& JDJ) const;
  void getSignedIdealJacAndGradientsGeneral(int nJacNodes, const kvMsh::fullMatrix<double>& gSMatX,
                                            const kvMsh::fullMatrix<double>& gSMatY,
                                            const kvMsh::fullMatrix<double>& gSMatZ,
                                            const kvMsh::fullMatrix<double>& nodesXYZ,
                                            const kvMsh::fullMatrix<double>& normals,
                                            kvMsh::fullMatrix<double>& JDJ) const;
  /// Plane triangles: the smallest eigenvalue of the metric relative to the straight element
  /// at every Jacobian node, and its derivatives along x_i (column i) and y_i (column M + i).
  void getMetricMinAndGradients(const kvMsh::fullMatrix<double>& nodesXYZ,
                                const kvMsh::fullMatrix<double>& nodesXYZStraight,
                                kvMsh::fullVector<double>& lambdaJ,
                                kvMsh::fullMatrix<double>& gradLambdaJ) const;

 private:
  // a, b, c of the straight element (sums of primary gradients times primary nodes).
  void primaryVectors(const kvMsh::fullMatrix<double>& nodesXYZ, bool ideal, double a[3],
                      double b[3], double c[3]) const;
  bool nodesFit(const kvMsh::fullMatrix<double>& g, int nJacNodes, int nNodes,
                const char* what) const;

  const GradientBasis2* _gradBasis = nullptr;
  int _elementTag;
  FuncSpaceData2 _data;
  int _dim;
  kvMsh::fullVector<double> _primGradShapeBarycenterX, _primGradShapeBarycenterY,
      _primGradShapeBarycenterZ;
  kvMsh::fullVector<double> _primIdealGradShapeBarycenterX, _primIdealGradShapeBarycenterY,
      _primIdealGradShapeBarycenterZ;
  int _numJacNodes = 0;
  int _numMapNodes = 0;
  int _numPrimMapNodes = 0;
};
