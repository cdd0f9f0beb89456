// Quality measures of collapsed elements: a corner with no edge to measure is the worst.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FEDisplayQuad.h"
#include "FEDisplayTri.h"
#include "MeshRepTestSupport.h"
#include "qualityMeasures2.h"

using namespace kvMsh;
using meshrep_test::NodeStore;

namespace {

template <class E>
std::unique_ptr<E> element(int type, NodeStore& store, const std::vector<std::vector<double>>& p) {
  auto e = std::make_unique<E>();
  e->setTypeNumber(type);
  e->setNodes(store.add(p));
  return e;
}

}  // namespace

// Quadrangles and triangles shrunk to a point, or with two corners merged: the angle
// measure is close to 0 (an edge of no length makes no angle), as for a corner of 180 degrees,
// never the 1 of a right angle.
TEST(CollapsedQuality, AngleMeasuresOfCollapsedElementsAreTheWorst) {
  NodeStore store;
  struct Case {
    const char* name;
    std::vector<std::vector<double>> corners;
  };
  const Case quads[] = {
      {"a point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
      {"corners 0 and 1 merged", {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
      {"corners 2 and 3 merged", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}},
      {"a segment", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : quads) {
    SCOPED_TRACE(c.name);
    auto q = element<FEDisplayQuad>(3, store, c.corners);
    const double a = qm2Quadrangle::angles(q.get());
    EXPECT_FALSE(std::isnan(a));
    EXPECT_LT(a, 0.01);
  }
  const Case triangles[] = {
      {"a point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
      {"corners 0 and 1 merged", {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}}},
  };
  for (const Case& c : triangles) {
    SCOPED_TRACE(c.name);
    auto t = element<FEDisplayTri>(2, store, c.corners);
    const double a = qm2Triangle::angles(t.get());
    EXPECT_FALSE(std::isnan(a));
    EXPECT_LT(a, 0.01);
  }
}
