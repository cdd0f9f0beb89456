#include "GradientBasis2.h"

#include "BasisFactory2.h"
#include "ElementType.h"
#include "nodalBasis.h"
#include "pointsGenerators2.h"

using kvMsh::fullMatrix;
using kvMsh::fullVector;

namespace {

constexpr double kTwoOverSqrt3 = 1.1547005383792517;
constexpr double kOneOverSqrt3 = 0.5773502691896258;
constexpr double kSqrt1p5 = 1.224744871391589;
constexpr double kThreeOverTwoSqrt6 = 0.6123724356957946;
constexpr double kOneOverTwoSqrt2 = 0.35355339059327373;
constexpr double kSqrt2 = 1.4142135623730951;

// The ideal map on any storage that has scale (x *= s) and add (x += s * y).
template <class M>
void mapIdeal(int parentType, M& dX, M& dY, M& dZ) {
  switch (parentType) {
    case kvMsh::TYPE_QUA:
    case kvMsh::TYPE_PYR:
    case kvMsh::TYPE_HEX:
      dX.scale(2.0);
      dY.scale(2.0);
      break;
    default:
      dY.scale(kTwoOverSqrt3);
      dY.add(dX, -kOneOverSqrt3);
      break;
  }
  switch (parentType) {
    case kvMsh::TYPE_TET:
      dZ.scale(kSqrt1p5);
      dZ.add(dX, -kThreeOverTwoSqrt6);
      dZ.add(dY, -kOneOverTwoSqrt2);
      break;
    case kvMsh::TYPE_PYR:
      dZ.scale(kSqrt2);
      break;
    case kvMsh::TYPE_PRI:
    case kvMsh::TYPE_HEX:
      dZ.scale(2.0);
      break;
    default:
      break;
  }
}

// A fixed-size row with the operations mapIdeal needs.
struct Row {
  double* v;
  int n;
  void scale(double s) {
    for (int i = 0; i < n; ++i) v[i] *= s;
  }
  void add(const Row& o, double s) {
    for (int i = 0; i < n; ++i) v[i] += s * o.v[i];
  }
};

// The vector form, with the matrix operations' names.
struct VectorRef {
  fullVector<double>& v;
  void scale(double s) { v.scale(s); }
  void add(const VectorRef& o, double s) { v.axpy(o.v, s); }
};

void product(const fullMatrix<double>& g, const fullMatrix<double>& nodes,
             fullMatrix<double>* out) {
  if (out) g.mult(nodes, *out);
}

void allProducts(const fullMatrix<double>& gx, const fullMatrix<double>& gy,
                 const fullMatrix<double>& gz, const fullMatrix<double>& nodes,
                 fullMatrix<double>& out) {
  fullMatrix<double> block;
  const fullMatrix<double>* g[3] = {&gx, &gy, &gz};
  for (int d = 0; d < 3; ++d) {
    if (out.size2() < 3 * d + 3 || out.size1() != g[d]->size1()) {
      kvMsh::Msg::Error("Gradients: the output of %d x %d does not fit %d sampling points.",
                        out.size1(), out.size2(), g[d]->size1());
      return;
    }
    block.setAsProxy(out, 3 * d, 3);
    g[d]->mult(nodes, block);
  }
}

}  // namespace

GradientBasis2::GradientBasis2(int elementTag, FuncSpaceData2 space)
    : _elementTag(elementTag), _data(space) {
  fullMatrix<double> samplingPoints;
  gmshGenerateOrderedPoints2(space, samplingPoints, false);
  const kvMsh::nodalBasis* basis = BasisFactory2::getNodalBasis(elementTag);
  if (!basis) return;
  fullMatrix<double> allDPsi;
  basis->df(samplingPoints, allDPsi);
  const int nPoints = samplingPoints.size1();
  const int nFunctions = basis->getNumShapeFunctions();
  gradShapeMatX.resize(nPoints, nFunctions, false);
  gradShapeMatY.resize(nPoints, nFunctions, false);
  gradShapeMatZ.resize(nPoints, nFunctions, false);
  for (int i = 0; i < nPoints; ++i)
    for (int j = 0; j < nFunctions; ++j) {
      gradShapeMatX(i, j) = allDPsi(3 * i, j);
      gradShapeMatY(i, j) = allDPsi(3 * i + 1, j);
      gradShapeMatZ(i, j) = allDPsi(3 * i + 2, j);
    }
  gradShapeIdealMatX = gradShapeMatX;
  gradShapeIdealMatY = gradShapeMatY;
  gradShapeIdealMatZ = gradShapeMatZ;
  mapFromIdealElement(space.elementType(), gradShapeIdealMatX, gradShapeIdealMatY,
                      gradShapeIdealMatZ);
}

void GradientBasis2::getGradientsFromNodes(const fullMatrix<double>& nodes,
                                           fullMatrix<double>* dxyzdX, fullMatrix<double>* dxyzdY,
                                           fullMatrix<double>* dxyzdZ) const {
  product(gradShapeMatX, nodes, dxyzdX);
  product(gradShapeMatY, nodes, dxyzdY);
  product(gradShapeMatZ, nodes, dxyzdZ);
}

void GradientBasis2::getIdealGradientsFromNodes(const fullMatrix<double>& nodes,
                                                fullMatrix<double>* dxyzdX,
                                                fullMatrix<double>* dxyzdY,
                                                fullMatrix<double>* dxyzdZ) const {
  product(gradShapeIdealMatX, nodes, dxyzdX);
  product(gradShapeIdealMatY, nodes, dxyzdY);
  product(gradShapeIdealMatZ, nodes, dxyzdZ);
}

void GradientBasis2::getAllGradientsFromNodes(const fullMatrix<double>& nodes,
                                              fullMatrix<double>& dxyzdXYZ) const {
  allProducts(gradShapeMatX, gradShapeMatY, gradShapeMatZ, nodes, dxyzdXYZ);
}

void GradientBasis2::getAllIdealGradientsFromNodes(const fullMatrix<double>& nodes,
                                                   fullMatrix<double>& dxyzdXYZ) const {
  allProducts(gradShapeIdealMatX, gradShapeIdealMatY, gradShapeIdealMatZ, nodes, dxyzdXYZ);
}

void GradientBasis2::mapFromIdealElement(int parentType, fullMatrix<double>& dX,
                                         fullMatrix<double>& dY, fullMatrix<double>& dZ) {
  mapIdeal(parentType, dX, dY, dZ);
}

void GradientBasis2::mapFromIdealElement(int parentType, fullVector<double>& dX,
                                         fullVector<double>& dY, fullVector<double>& dZ) {
  VectorRef x{dX}, y{dY}, z{dZ};
  mapIdeal(parentType, x, y, z);
}

void GradientBasis2::mapFromIdealElement(int parentType, double jac[3][3]) {
  Row x{jac[0], 3}, y{jac[1], 3}, z{jac[2], 3};
  mapIdeal(parentType, x, y, z);
}
