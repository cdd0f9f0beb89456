// Bounds of the Jacobian determinant over a whole element, from its Bezier coefficients
// refined by subdivision, against gmsh's Plugin(AnalyseMeshQuality).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "BasisFactory2.h"
#include "ElementType.h"
#include "GradientBasis2.h"
#include "JacobianBasis2.h"
#include "MeshRepTestSupport.h"
#include "bezierCoeff2.h"
#include "nodalBasis.h"

using namespace kvMsh;
using meshrep_test::NumberFile;
using meshrep_test::runScript;

namespace {

// The smallest and largest coefficient of b, subdivided where they stray from the corner
// coefficients (the values at the corners, which the determinant takes) by more than 1e-9,
// at most `depth` times.
void refinedBounds(const bezierCoeff2& b, int depth, double& lo, double& hi) {
  double l = 1e300, h = -1e300;
  for (int i = 0; i < b.getNumCoeff(); ++i) l = std::min(l, b(i)), h = std::max(h, b(i));
  fullVector<double> corners;
  b.getCornerCoeffs(corners);
  double cl = 1e300, ch = -1e300;
  for (int i = 0; i < corners.size(); ++i)
    cl = std::min(cl, corners(i)), ch = std::max(ch, corners(i));
  const bool tight = l > cl - 1e-9 * std::fabs(cl) && h < ch + 1e-9 * std::fabs(ch);
  if (depth == 0 || tight) {
    lo = std::min(lo, l), hi = std::max(hi, h);
    return;
  }
  std::vector<bezierCoeff2*> subs;
  b.subdivide(subs);
  for (bezierCoeff2* s : subs) {
    refinedBounds(*s, depth - 1, lo, hi);
    delete s;
  }
}

// The element's reference nodes mapped by a shear, the further nodes moved at random by up to
// `move`, and the first of them by `far` besides.
fullMatrix<double> element(int type, double move, double far, std::mt19937& random) {
  std::uniform_real_distribution<double> any(-1.0, 1.0);
  const fullMatrix<double>& ref = BasisFactory2::getNodalBasis(type)->points;
  const int dim = ElementType::getDimension(type);
  const int corners = ElementType::getNumPrimaryVertices(type);
  fullMatrix<double> m(ref.size1(), 3);
  for (int i = 0; i < ref.size1(); ++i) {
    double u[3] = {0, 0, 0};
    for (int c = 0; c < ref.size2(); ++c) u[c] = ref(i, c);
    m(i, 0) = u[0] + 0.2 * u[1];
    m(i, 1) = 0.9 * u[1] + 0.1 * u[0];
    m(i, 2) = u[2];
    if (i >= corners)
      for (int c = 0; c < dim; ++c) m(i, c) += move * any(random) + (i == corners ? far : 0.0);
  }
  return m;
}

}  // namespace

// Curved surfaces and volumes of orders 2 and 3, a little and strongly curved, and with a
// further node moved far (the element folds, its determinant changes sign): the smallest over
// the largest determinant equals gmsh's, which bounds them the same way to its own tolerance.
TEST(JacobianBounds, RatiosOverTheElementEqualGmsh) {
  MESHREP_NEEDS_PYTHON("gmsh");
  const std::string dir = freshScratch();
  std::mt19937 random(3);
  const struct {
    double move, far;
  } shapes[] = {{0.05, 0.0}, {0.05, 0.0}, {0.25, 0.0}, {0.25, 0.0}, {0.05, 0.6}, {0.25, 0.6}};
  for (int type : {9, 21, 10, 16, 36, 11, 29, 12, 17, 92, 13, 18}) {
    SCOPED_TRACE(type);
    ASSERT_NE(BasisFactory2::getNodalBasis(type), nullptr);
    const int dim = ElementType::getDimension(type);
    std::vector<fullMatrix<double>> elements;
    for (const auto& s : shapes) elements.push_back(element(type, s.move, s.far, random));

    const std::string file = dir + "/elements" + std::to_string(type) + ".txt";
    NumberFile out(file);
    const int n = elements[0].size1();
    out << type << n * elements.size() << elements.size();
    out.endl();
    for (const auto& m : elements)
      for (int i = 0; i < n; ++i) {
        out << m(i, 0) << m(i, 1) << m(i, 2);
        out.endl();
      }
    for (std::size_t e = 0; e < elements.size(); ++e) {
      for (int i = 0; i < n; ++i) out << e * n + i;
      out.endl();
    }
    out.close();
    const auto peer = runScript("gmsh_quality.py", {file, std::to_string(dim)});
    ASSERT_EQ(peer.exitCode, 0);
    std::vector<double> peerRatio;
    std::istringstream in(peer.output);
    std::string line, view;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      int tag;
      double value;
      if (!(ls >> tag >> value)) {
        view = line;
      } else if (view == "minJ/maxJ " + std::to_string(dim) + "D") {
        peerRatio.resize(std::max<std::size_t>(peerRatio.size(), tag));
        peerRatio[tag - 1] = value;
      }
    }
    ASSERT_EQ(peerRatio.size(), elements.size());

    const JacobianBasis2* jac = BasisFactory2::getJacobianBasis(type);
    const GradientBasis2* g = jac->getGradientBasis();
    int folded = 0;
    for (std::size_t e = 0; e < elements.size(); ++e) {
      fullVector<double> values(jac->getNumJacNodes());
      jac->getJacobianGeneral(jac->getNumJacNodes(), g->gradShapeMatX, g->gradShapeMatY,
                              g->gradShapeMatZ, elements[e], false, false, values);
      const bezierCoeff2 bezier(jac->getFuncSpace(), values);
      double lo = 1e300, hi = -1e300;
      refinedBounds(bezier, dim == 2 ? 8 : 5, lo, hi);
      folded += lo < 0;
      EXPECT_EQ(lo < 0, peerRatio[e] < 0) << e;
      EXPECT_NEAR(lo / hi, peerRatio[e], 2e-3) << e;
    }
    EXPECT_GT(folded, 0);
  }
}
