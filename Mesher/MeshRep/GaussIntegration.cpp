#include "GaussIntegration.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "Msg.h"

namespace kvMsh {

namespace {

// P_n(x) and its derivative by the three-term recurrence (|x| < 1).
void legendre(int n, double x, double& p, double& dp) {
  double p0 = 1.0, p1 = x;
  for (int k = 2; k <= n; ++k) {
    const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
    p0 = p1;
    p1 = p2;
  }
  p = p1;
  dp = n * (x * p1 - p0) / (x * x - 1.0);
}

}  // namespace

void gaussLegendre1D(int n, double* points, double* weights) {
  // Newton iteration from the usual cosine estimates; the roots are symmetric, so half of
  // them are computed.
  for (int i = 0; i < (n + 1) / 2; ++i) {
    double x = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
    double p = 0.0, dp = 1.0;
    for (int iter = 0; iter < 100; ++iter) {
      legendre(n, x, p, dp);
      const double dx = p / dp;
      x -= dx;
      if (std::fabs(dx) < 1e-16) break;
    }
    legendre(n, x, p, dp);
    const double w = 2.0 / ((1.0 - x * x) * dp * dp);
    points[i] = -x;
    points[n - 1 - i] = x;
    weights[i] = weights[n - 1 - i] = w;
  }
  if (n % 2 == 1) points[n / 2] = 0.0;
}

namespace {

enum class Shape { Line, Triangle, Quadrangle, Tetrahedron, Prism, Hexahedron };

using Rule = std::vector<IntPt>;

// Gauss-Legendre points mapped to [0, 1] with weights summing to 1.
void unitRule(int n, std::vector<double>& x, std::vector<double>& w) {
  x.resize(n);
  w.resize(n);
  gaussLegendre1D(n, x.data(), w.data());
  for (int i = 0; i < n; ++i) {
    x[i] = 0.5 * (x[i] + 1.0);
    w[i] *= 0.5;
  }
}

Rule buildRule(Shape shape, int order) {
  Rule rule;
  switch (shape) {
    case Shape::Line:
    case Shape::Quadrangle:
    case Shape::Hexahedron: {
      const int n = order / 2 + 1;
      std::vector<double> x(n), w(n);
      gaussLegendre1D(n, x.data(), w.data());
      const int dim = shape == Shape::Line ? 1 : (shape == Shape::Quadrangle ? 2 : 3);
      const int nj = dim >= 2 ? n : 1, nk = dim >= 3 ? n : 1;
      for (int k = 0; k < nk; ++k)
        for (int j = 0; j < nj; ++j)
          for (int i = 0; i < n; ++i) {
            IntPt p{{x[i], dim >= 2 ? x[j] : 0.0, dim >= 3 ? x[k] : 0.0},
                    w[i] * (dim >= 2 ? w[j] : 1.0) * (dim >= 3 ? w[k] : 1.0)};
            rule.push_back(p);
          }
      break;
    }
    case Shape::Triangle:
    case Shape::Prism: {
      // x = s, y = t (1 - s) on [0, 1]^2, area element (1 - s) ds dt.
      const int n = (order + 1) / 2 + 1;
      std::vector<double> s, ws;
      unitRule(n, s, ws);
      std::vector<double> z(1, 0.0), wz(1, 1.0);
      if (shape == Shape::Prism) {
        const int nz = order / 2 + 1;
        z.resize(nz);
        wz.resize(nz);
        gaussLegendre1D(nz, z.data(), wz.data());
      }
      for (std::size_t k = 0; k < z.size(); ++k)
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            IntPt p{{s[i], s[j] * (1.0 - s[i]), z[k]}, ws[i] * ws[j] * (1.0 - s[i]) * wz[k]};
            rule.push_back(p);
          }
      break;
    }
    case Shape::Tetrahedron: {
      // x = s, y = t (1 - s), z = r (1 - s)(1 - t), volume element (1 - s)^2 (1 - t).
      const int n = (order + 2) / 2 + 1;
      std::vector<double> s, ws;
      unitRule(n, s, ws);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          for (int k = 0; k < n; ++k) {
            const double a = 1.0 - s[i], b = 1.0 - s[j];
            IntPt p{{s[i], s[j] * a, s[k] * a * b}, ws[i] * ws[j] * ws[k] * a * a * b};
            rule.push_back(p);
          }
      break;
    }
  }
  return rule;
}

// The rule of a shape and order, made once and kept for the life of the process.
const Rule* cachedRule(Shape shape, int order, const char* name) {
  if (order < 0) {
    Msg::Error("%s integration rule of negative order %d.", name, order);
    return nullptr;
  }
  static std::mutex mutex;
  static std::map<std::pair<int, int>, std::unique_ptr<Rule>> rules;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = rules[{static_cast<int>(shape), order}];
  if (!slot) slot = std::make_unique<Rule>(buildRule(shape, order));
  return slot.get();
}

int count(Shape shape, int order, const char* name) {
  const Rule* r = cachedRule(shape, order, name);
  return r ? static_cast<int>(r->size()) : 0;
}

IntPt* points(Shape shape, int order, const char* name) {
  const Rule* r = cachedRule(shape, order, name);
  return r ? const_cast<IntPt*>(r->data()) : nullptr;
}

}  // namespace

int getNGQLPts(int order) { return count(Shape::Line, order, "Line"); }
IntPt* getGQLPts(int order) { return points(Shape::Line, order, "Line"); }
int getNGQTPts(int order, bool) { return count(Shape::Triangle, order, "Triangle"); }
IntPt* getGQTPts(int order, bool) { return points(Shape::Triangle, order, "Triangle"); }
int getNGQQPts(int order, bool) { return count(Shape::Quadrangle, order, "Quadrangle"); }
IntPt* getGQQPts(int order, bool) { return points(Shape::Quadrangle, order, "Quadrangle"); }
int getNGQTetPts(int order, bool) { return count(Shape::Tetrahedron, order, "Tetrahedron"); }
IntPt* getGQTetPts(int order, bool) { return points(Shape::Tetrahedron, order, "Tetrahedron"); }
int getNGQPriPts(int order) { return count(Shape::Prism, order, "Prism"); }
IntPt* getGQPriPts(int order) { return points(Shape::Prism, order, "Prism"); }
int getNGQHPts(int order) { return count(Shape::Hexahedron, order, "Hexahedron"); }
IntPt* getGQHPts(int order) { return points(Shape::Hexahedron, order, "Hexahedron"); }

}  // namespace kvMsh
