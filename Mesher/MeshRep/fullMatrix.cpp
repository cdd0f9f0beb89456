#include "fullMatrix.h"

// The linear-algebra library's instantiations stay inside this library: other libraries of
// the process (the mesher's) carry their own, possibly built with other options. The C
// library's declarations come first, so that they keep their default visibility (a build
// with assertions calls the C library's assertion handler).
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

#pragma GCC visibility push(hidden)
#include <Eigen/Dense>
#pragma GCC visibility pop

namespace kvMsh::detail {

using ConstMap = Eigen::Map<const Eigen::MatrixXd>;
using Map = Eigen::Map<Eigen::MatrixXd>;

void denseGemm(const double* a, int ar, int ac, const double* b, int bc, double* c, double alpha,
               double beta) {
  if (ar == 0 || bc == 0) return;
  Map cm(c, ar, bc);
  if (ac == 0) {
    cm *= beta;
    return;
  }
  ConstMap am(a, ar, ac);
  ConstMap bm(b, ac, bc);
  if (beta == 0.0) {
    cm.noalias() = alpha * (am * bm);
  } else {
    cm *= beta;
    cm.noalias() += alpha * (am * bm);
  }
}

bool denseInverse(const double* a, int n, double* out) {
  if (n == 0) return true;
  ConstMap am(a, n, n);
  Eigen::PartialPivLU<Eigen::MatrixXd> lu(am);
  const Eigen::MatrixXd& factors = lu.matrixLU();
  for (int i = 0; i < n; ++i)
    if (factors(i, i) == 0.0 || !std::isfinite(factors(i, i))) return false;
  Map(out, n, n) = lu.inverse();
  return true;
}

bool denseInverseExtended(const double* a, int n, double* out) {
  if (n == 0) return true;
  using MatrixXld = Eigen::Matrix<long double, Eigen::Dynamic, Eigen::Dynamic>;
  const MatrixXld am = ConstMap(a, n, n).cast<long double>();
  Eigen::PartialPivLU<MatrixXld> lu(am);
  const MatrixXld& factors = lu.matrixLU();
  for (int i = 0; i < n; ++i)
    if (factors(i, i) == 0.0L || !std::isfinite(static_cast<double>(factors(i, i)))) return false;
  const MatrixXld inverse = lu.inverse();
  Map(out, n, n) = inverse.cast<double>();
  return true;
}

double denseDeterminant(const double* a, int n) {
  if (n == 0) return 1.0;
  return ConstMap(a, n, n).partialPivLu().determinant();
}

}  // namespace kvMsh::detail
