#pragma once

#include "fullMatrix.h"

class GradientBasis2;

namespace kvMsh {

/// The inverse condition number of the Jacobian matrix of an element type at the Lagrange
/// points of a polynomial space, relative to the ideal element (the equilateral triangle,
/// the regular tetrahedron, the unit square and cube give 1). In 2-D it is
/// 2 s1 s2 / (s1^2 + s2^2) of the two singular values, signed by the given normal; in 3-D
/// 3 |det J|^(2/3) / |J|^2 with the Frobenius norm, as gmsh measures it, signed by det J;
/// 1 for points; lines are reported and give 0.
class CondNumBasis {
 public:
  /// cnOrder -1: the order that condNumOrder gives for the type.
  CondNumBasis(int tag, int cnOrder = -1);

  /// 0 for points and for the linear triangle and tetrahedron, order - 1 for lines, the
  /// order otherwise.
  static int condNumOrder(int tag);
  static int condNumOrder(int parentType, int order);

  int getCondNumOrder() const { return _condNumOrder; }
  int getNumCondNumNodes() const { return _nCondNumNodes; }
  int getNumMapNodes() const { return _nMapNodes; }
  int getNumPrimMapNodes() const { return _nPrimMapNodes; }

  /// Shape-function gradients at the sampling points (ordered points of the space), one row
  /// per point, one column per mapping node: on the reference element and on the ideal one.
  const fullMatrix<double>& getGradShapeMatX() const;
  const fullMatrix<double>& getGradShapeMatY() const;
  const fullMatrix<double>& getGradShapeMatZ() const;
  const fullMatrix<double>& getIdealGradShapeMatX() const;
  const fullMatrix<double>& getIdealGradShapeMatY() const;
  const fullMatrix<double>& getIdealGradShapeMatZ() const;

  /// Inverse condition numbers relative to the ideal element; nodesXYZ has one row per
  /// mapping node and columns x, y, z; the output gets one value per sampling point.
  void getInvCondNum(const fullMatrix<double>& nodesXYZ, fullVector<double>& invCond) const;
  /// The same, signed: by det J in 3-D, by the normal (a 1 x 3 matrix) in 2-D.
  void getSignedInvCondNum(const fullMatrix<double>& nodesXYZ, const fullMatrix<double>& normals,
                           fullVector<double>& invCond) const;

  /// The same with given gradient matrices (n rows, one column per mapping node).
  void getInvCondNumGeneral(int nCondNumNodes, const fullMatrix<double>& gSMatX,
                            const fullMatrix<double>& gSMatY, const fullMatrix<double>& gSMatZ,
                            const fullMatrix<double>& nodesXYZ, fullVector<double>& invCond) const;
  void getSignedInvCondNumGeneral(int nCondNumNodes, const fullMatrix<double>& gSMatX,
                                  const fullMatrix<double>& gSMatY,
                                  const fullMatrix<double>& gSMatZ,
                                  const fullMatrix<double>& nodesXYZ,
                                  const fullMatrix<double>& normals,
                                  fullVector<double>& invCond) const;
  /// Many elements of the type at once: nodesX, nodesY, nodesZ have one row per mapping node
  /// and one column per element; normals (2-D) one row per element; the output one row per
  /// sampling point and one column per element.
  void getSignedInvCondNumGeneral(
      int nCondNumNodes, const fullMatrix<double>& gSMatX, const fullMatrix<double>& gSMatY,
      const fullMatrix<double>& gSMatZ, const fullMatrix<double>& nodesX,
      const fullMatrix<double>& nodesY, const fullMatrix<double>& nodesZ,
      const fullMatrix<double>& normals, fullMatrix<double>& invCond) const;

 private:
  template <bool sign>
  void compute(int n, const fullMatrix<double>& gX, const fullMatrix<double>& gY,
               const fullMatrix<double>& gZ, const fullMatrix<double>& nodesX,
               const fullMatrix<double>& nodesY, const fullMatrix<double>& nodesZ,
               const fullMatrix<double>& normals, fullMatrix<double>& out) const;

  int _tag;
  int _dim;
  int _condNumOrder;
  int _nCondNumNodes = 0;
  int _nMapNodes = 0;
  int _nPrimMapNodes = 0;
  const GradientBasis2* _gradBasis = nullptr;
};

}  // namespace kvMsh
