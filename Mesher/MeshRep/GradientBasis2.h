#pragma once

#include "FuncSpaceData2.h"
#include "fullMatrix.h"

/// The gradients of the shape functions of an element type at the sampling points of a
/// space, on the reference element and mapped to the ideal element (the unit square and
/// cube, the equilateral triangle and the regular tetrahedron of edge 1, the prism of
/// height 1 over that triangle, the pyramid with all edges 1).
class GradientBasis2 {
 public:
  GradientBasis2(int elementTag, FuncSpaceData2 space);

  /// Entry (i, j): derivative of shape function j along u (v, w) at sampling point i.
  kvMsh::fullMatrix<double> gradShapeMatX, gradShapeMatY, gradShapeMatZ;
  kvMsh::fullMatrix<double> gradShapeIdealMatX, gradShapeIdealMatY, gradShapeIdealMatZ;

  int getElementTag() const { return _elementTag; }
  const FuncSpaceData2& getFuncSpace() const { return _data; }
  int getNumSamplingPoints() const { return gradShapeMatX.size1(); }
  int getNumMapNodes() const { return gradShapeMatX.size2(); }

  /// Each output that is given receives the product of its gradient matrix with the nodes
  /// (one row per mapping node, columns x, y, z); outputs are sized by the caller.
  void getGradientsFromNodes(const kvMsh::fullMatrix<double>& nodes,
                             kvMsh::fullMatrix<double>* dxyzdX, kvMsh::fullMatrix<double>* dxyzdY,
                             kvMsh::fullMatrix<double>* dxyzdZ) const;
  void getIdealGradientsFromNodes(const kvMsh::fullMatrix<double>& nodes,
                                  kvMsh::fullMatrix<double>* dxyzdX,
                                  kvMsh::fullMatrix<double>* dxyzdY,
                                  kvMsh::fullMatrix<double>* dxyzdZ) const;
  /// One output of nine columns: the u-, v- and w-derivatives of (x, y, z).
  void getAllGradientsFromNodes(const kvMsh::fullMatrix<double>& nodes,
                                kvMsh::fullMatrix<double>& dxyzdXYZ) const;
  void getAllIdealGradientsFromNodes(const kvMsh::fullMatrix<double>& nodes,
                                     kvMsh::fullMatrix<double>& dxyzdXYZ) const;

  /// Maps derivatives along the reference coordinates to derivatives along the ideal ones.
  static void mapFromIdealElement(int parentType, kvMsh::fullMatrix<double>& dX,
                                  kvMsh::fullMatrix<double>& dY, kvMsh::fullMatrix<double>& dZ);
  static void mapFromIdealElement(int parentType, kvMsh::fullVector<double>& dX,
                                  kvMsh::fullVector<double>& dY, kvMsh::fullVector<double>& dZ);
  /// Rows 0, 1, 2 hold the u-, v- and w-derivatives of (x, y, z).
  static void mapFromIdealElement(int parentType, double jac[3][3]);

 private:
  int _elementTag;
  FuncSpaceData2 _data;
};
