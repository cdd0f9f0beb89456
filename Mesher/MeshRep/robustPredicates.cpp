#include "robustPredicates.h"

#include <cmath>
#include <vector>

namespace kvMsh::robustPredicates {

namespace {

// Half the distance from 1 to the next double.
constexpr double kEpsilon = 1.1102230246251565e-16;
// Relative bound of the rounding error of the floating-point determinant below.
constexpr double kOrient3dBound = (7.0 + 56.0 * kEpsilon) * kEpsilon;

// x + y = a + b exactly, x being the rounded sum.
inline void twoSum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  y = (a - av) + (b - bv);
}

// x + y = a * b exactly, x being the rounded product.
inline void twoProduct(double a, double b, double& x, double& y) {
  x = a * b;
  y = std::fma(a, b, -x);
}

// A sum of doubles whose components do not overlap, sorted by increasing magnitude and free
// of zeros; its value is exact and its sign is that of its last component.
class Expansion {
 public:
  Expansion() = default;
  explicit Expansion(double a) { add(a); }
  static Expansion difference(double a, double b) {
    Expansion e;
    double x, y;
    twoSum(a, -b, x, y);
    e.add(y);
    e.add(x);
    return e;
  }

  void add(double b) {
    if (b == 0.0) return;
    std::vector<double> h;
    h.reserve(_c.size() + 1);
    double q = b;
    for (double e : _c) {
      double sum, err;
      twoSum(q, e, sum, err);
      if (err != 0.0) h.push_back(err);
      q = sum;
    }
    if (q != 0.0) h.push_back(q);
    _c.swap(h);
  }
  void add(const Expansion& other) {
    for (double e : other._c) add(e);
  }
  Expansion negated() const {
    Expansion e(*this);
    for (double& c : e._c) c = -c;
    return e;
  }
  Expansion times(double b) const {
    Expansion r;
    for (double e : _c) {
      double p, q;
      twoProduct(e, b, p, q);
      r.add(q);
      r.add(p);
    }
    return r;
  }
  Expansion times(const Expansion& other) const {
    Expansion r;
    for (double b : other._c) r.add(times(b));
    return r;
  }
  // The components summed from the smallest: close to the exact value, with its sign.
  double estimate() const {
    if (_c.empty()) return 0.0;
    double s = 0.0;
    for (std::size_t i = 0; i + 1 < _c.size(); ++i) s += _c[i];
    const double top = _c.back();
    const double r = s + top;
    // The components below the top are smaller than half an ulp of it, so the rounded sum
    // keeps the sign of the top component.
    return r == 0.0 ? top : r;
  }

 private:
  std::vector<double> _c;
};

double orient3dExact(const double* pa, const double* pb, const double* pc, const double* pd) {
  Expansion a[3], b[3], c[3];
  for (int k = 0; k < 3; ++k) {
    a[k] = Expansion::difference(pa[k], pd[k]);
    b[k] = Expansion::difference(pb[k], pd[k]);
    c[k] = Expansion::difference(pc[k], pd[k]);
  }
  // a . (b x c)
  Expansion det;
  for (int k = 0; k < 3; ++k) {
    const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
    Expansion minor = b[k1].times(c[k2]);
    minor.add(b[k2].times(c[k1]).negated());
    det.add(a[k].times(minor));
  }
  return det.estimate();
}

}  // namespace

double orient3d(const double* pa, const double* pb, const double* pc, const double* pd) {
  const double adx = pa[0] - pd[0], bdx = pb[0] - pd[0], cdx = pc[0] - pd[0];
  const double ady = pa[1] - pd[1], bdy = pb[1] - pd[1], cdy = pc[1] - pd[1];
  const double adz = pa[2] - pd[2], bdz = pb[2] - pd[2], cdz = pc[2] - pd[2];

  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;

  const double det = adz * (bdxcdy - cdxbdy) + bdz * (cdxady - adxcdy) + cdz * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * std::fabs(adz) +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * std::fabs(bdz) +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * std::fabs(cdz);
  const double bound = kOrient3dBound * permanent;
  if (det > bound || -det > bound) return det;
  return orient3dExact(pa, pb, pc, pd);
}

}  // namespace kvMsh::robustPredicates
