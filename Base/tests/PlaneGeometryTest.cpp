#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <numbers>
#include <vector>

#include "BoundingBox2D.h"
#include "Polygon2D.h"
#include "TopoLine2D.h"
#include "Vector2D.h"

using Viraz::BoundingBox2D;
using Viraz::Polygon2D;
using Viraz::TopoLine2D;
using Viraz::Vector2D;

namespace {

Polygon2D make(std::initializer_list<Vector2D> pts) {
  Polygon2D p;
  for (const Vector2D& v : pts) p.add(v);
  return p;
}

const Polygon2D& square() {
  static const Polygon2D sq = make({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  return sq;
}

std::vector<std::vector<Vector2D>> clip(const Polygon2D& polygon, const Polygon2D& polyline) {
  std::list<Polygon2D> pieces;
  polygon.Intersect(polyline, pieces);
  std::vector<std::vector<Vector2D>> out;
  for (const Polygon2D& p : pieces) out.push_back(p.vertices());
  return out;
}

void expectPieces(const std::vector<std::vector<Vector2D>>& got,
                  const std::vector<std::vector<Vector2D>>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << what << " piece " << i;
    for (std::size_t k = 0; k < got[i].size(); ++k) {
      EXPECT_NEAR(got[i][k].fX, want[i][k].fX, 1e-12) << what << " piece " << i << " vertex " << k;
      EXPECT_NEAR(got[i][k].fY, want[i][k].fY, 1e-12) << what << " piece " << i << " vertex " << k;
    }
  }
}

// Distance of p from the line through a and b, in long double so that the check itself adds
// no rounding of the size it looks for.
long double distanceFromLine(const Vector2D& p, const Vector2D& a, const Vector2D& b) {
  const long double dx = (long double)b.fX - a.fX, dy = (long double)b.fY - a.fY;
  const long double cross = ((long double)p.fX - a.fX) * dy - ((long double)p.fY - a.fY) * dx;
  return std::fabs(cross) / std::sqrt(dx * dx + dy * dy);
}

}  // namespace

TEST(Vector2D, Basics) {
  Vector2D v(3, 4);
  EXPECT_EQ(v.Length(), 5);
  EXPECT_EQ(v * Vector2D(1, 1), 7);
  EXPECT_TRUE(v + Vector2D(1, 1) == Vector2D(4, 5));
  EXPECT_TRUE(v - Vector2D(1, 1) == Vector2D(2.0f, 3.0f));
  EXPECT_TRUE(v / 2 == Vector2D(1.5, 2.0));
  v.Normalize();
  EXPECT_NEAR(v.fX, 0.6, 1e-15);
  Vector2D zero;
  zero.Normalize();
  EXPECT_TRUE(zero == Vector2D(0, 0));
  v.Set(1, 2);
  v.Scale(3);
  EXPECT_TRUE(v == Vector2D(3, 6));

  EXPECT_EQ(Vector2D(0, 0).get_angle(Vector2D(1, 0)), -1.0000000150474662e30);
  EXPECT_NEAR(Vector2D(1, 0).get_angle(Vector2D(0, 2)), std::numbers::pi / 2, 1e-15);
  EXPECT_EQ(Vector2D(1, 0).get_angle(Vector2D(1, 0)), 0);
  EXPECT_NEAR(Vector2D(1, 0).get_angle(Vector2D(-1, 0)), std::numbers::pi, 1e-15);

  Vector2D proj;
  proj.line_projection(Vector2D(3, 4), Vector2D(2, 0));
  EXPECT_TRUE(proj == Vector2D(3, 0));
  proj.line_projection(Vector2D(3, 4), Vector2D(0, 0));
  EXPECT_FALSE(std::isfinite(proj.fX) && std::isfinite(proj.fY));
}

TEST(BoundingBox2D, OverlapAndContainment) {
  const BoundingBox2D unit(0, 0, 1, 1);
  EXPECT_FALSE(unit || BoundingBox2D(1, 0, 2, 1));  // only touching
  EXPECT_TRUE(unit || BoundingBox2D(0.5, 0.5, 2, 2));
  EXPECT_TRUE(unit.include_line(Vector2D(1, 1)));
  EXPECT_FALSE(unit.include_line(Vector2D(1.0000001, 1)));

  EXPECT_FALSE(unit || TopoLine2D(Vector2D(0.2, 0.2), Vector2D(0.8, 0.8)));
  EXPECT_TRUE(unit || TopoLine2D(Vector2D(0.5, 0.5), Vector2D(2, 0.5)));
  EXPECT_TRUE(unit || TopoLine2D(Vector2D(-1, 0.5), Vector2D(2, 0.5)));
  EXPECT_FALSE(unit || TopoLine2D(Vector2D(2, 0), Vector2D(3, 5)));

  const BoundingBox2D empty;
  EXPECT_EQ(empty.fMinX, 1.7976931348623157e308);
  EXPECT_EQ(empty.fMaxY, -1.7976931348623157e308);
  EXPECT_EQ(Polygon2D().get_bounding_box().fMinX, empty.fMinX);
  const BoundingBox2D sb = square().get_bounding_box();
  EXPECT_EQ(sb.fMaxX, 2);
  EXPECT_EQ(sb.fMinY, 0);

  // Polygon against box: a vertex inside, a box corner inside, crossing edges, or apart.
  EXPECT_TRUE(unit || make({{0.5, 0.5}, {5, 5}, {5, 6}}));
  EXPECT_TRUE(unit || make({{-1, -1}, {3, -1}, {3, 3}, {-1, 3}}));
  EXPECT_TRUE(unit || make({{0.5, -1}, {0.6, -1}, {0.6, 3}, {0.5, 3}}));
  EXPECT_FALSE(unit || make({{2, 2}, {3, 2}, {3, 3}}));
}

TEST(TopoLine2D, LinesAndSegments) {
  Vector2D out(9, 9);
  EXPECT_TRUE(TopoLine2D(Vector2D(0, 0), Vector2D(1, 1)).Intersect(
      TopoLine2D(Vector2D(0, 1), Vector2D(1, 0)), out));
  EXPECT_TRUE(out == Vector2D(0.5, 0.5));
  out.Set(9, 9);
  EXPECT_FALSE(TopoLine2D(Vector2D(0, 0), Vector2D(0, 1)).Intersect(
      TopoLine2D(Vector2D(1, 0), Vector2D(1, 1)), out));
  EXPECT_TRUE(out == Vector2D(9, 9));
  EXPECT_FALSE(TopoLine2D(Vector2D(0, 0), Vector2D(1, 1)).Intersect(
      TopoLine2D(Vector2D(0, 1), Vector2D(1, 2)), out));
  EXPECT_TRUE(TopoLine2D(Vector2D(3, -5), Vector2D(3, 5)).Intersect(
      TopoLine2D(Vector2D(0, 2), Vector2D(1, 2)), out));
  EXPECT_TRUE(out == Vector2D(3, 2));
  EXPECT_TRUE(TopoLine2D(Vector2D(0, 2), Vector2D(1, 2)).Intersect(
      TopoLine2D(Vector2D(3, -5), Vector2D(3, 5)), out));
  EXPECT_TRUE(out == Vector2D(3, 2));

  EXPECT_FALSE(TopoLine2D(Vector2D(0, 0), Vector2D(1, 1)).combine_lines(
      TopoLine2D(Vector2D(2, 0), Vector2D(3, -1)), out));
  EXPECT_TRUE(TopoLine2D(Vector2D(0, 0), Vector2D(2, 2)).combine_lines(
      TopoLine2D(Vector2D(0, 2), Vector2D(2, 0)), out));

  const TopoLine2D s(Vector2D(0, 0), Vector2D(3, 4));
  const Vector2D m = s.move_along_direction(2);
  EXPECT_NEAR(m.fX, 1.2, 1e-15);
  EXPECT_NEAR(m.fY, 1.6, 1e-15);
  EXPECT_TRUE(TopoLine2D(Vector2D(1, 1), Vector2D(1, 1)).move_along_direction(5) == Vector2D(1, 1));

  const struct {
    Vector2D p;
    bool on;
  } cases[] = {{{1.5, 2}, true}, {{0, 0}, true}, {{3, 4}, true},
               {{-0.3, -0.4}, false}, {{3.3, 4.4}, false}, {{1.5, 2.1}, false}};
  for (const auto& c : cases) EXPECT_EQ(s.Intersect(c.p, 1e-9), c.on) << c.p.fX << " " << c.p.fY;
}

// A segment of no length (a polygon's repeated vertex, the corner of a box of no width) is a
// point: it meets another segment only where that segment passes through it, not wherever the
// point lies in that segment's box. Either way round, against slanted and axis-parallel
// segments, and a box of no width or height against a segment that passes it by.
TEST(TopoLine2D, ASegmentOfNoLengthMeetsOnlyTheSegmentsThroughIt) {
  const TopoLine2D slanted(Vector2D(0, 0), Vector2D(1, 1));
  const TopoLine2D level(Vector2D(0, 0.3), Vector2D(1, 0.3));
  const TopoLine2D upright(Vector2D(0.7, 0), Vector2D(0.7, 1));
  const struct {
    const char* name;
    Vector2D point;
    const TopoLine2D* other;
    bool meets;
  } cases[] = {
      {"off a slanted segment, inside its box", {0.5, 0.9}, &slanted, false},
      {"on a slanted segment", {0.5, 0.5}, &slanted, true},
      {"at a slanted segment's end", {1, 1}, &slanted, true},
      {"off a level segment, inside its x range", {0.5, 0.3000001}, &level, false},
      {"on a level segment", {0.5, 0.3}, &level, true},
      {"off an upright segment, inside its y range", {0.6999999, 0.5}, &upright, false},
  };
  for (const auto& c : cases) {
    const TopoLine2D point(c.point, c.point);
    Vector2D out(9, 9);
    const bool first = point.combine_lines(*c.other, out);
    EXPECT_EQ(first, c.meets) << c.name << ", the point first";
    if (first) {
      EXPECT_TRUE(out == c.point) << c.name << ": " << out.fX << " " << out.fY;
    }
    out.Set(9, 9);
    const bool second = c.other->combine_lines(point, out);
    EXPECT_EQ(second, c.meets) << c.name << ", the point second";
    if (second) {
      EXPECT_TRUE(out == c.point) << c.name << ": " << out.fX << " " << out.fY;
    }
  }

  // Boxes of no width and of no height, whose corners lie in the segment's box but off it.
  EXPECT_FALSE(BoundingBox2D(0.5, 0.6, 0.5, 0.9) || slanted);
  EXPECT_FALSE(BoundingBox2D(0.1, 0.6, 0.4, 0.6) || slanted);
  EXPECT_FALSE(BoundingBox2D(0.5, 0.9, 0.5, 0.9) || slanted);
  EXPECT_TRUE(BoundingBox2D(0.5, 0.2, 0.5, 0.9) || slanted);
  EXPECT_TRUE(BoundingBox2D(0.1, 0.3, 0.4, 0.3) || slanted);
}

// A steep segment (x extent from just below the vertical limit of 1e-10 up to 1e-6, y extent
// 1) crosses a line of slope 0.2 far from any parallel: the crossing is well defined, and the
// point found must lie on both lines to rounding, also far from the origin.
TEST(TopoLine2D, SteepLinesCrossWhereTheyMeet) {
  for (double offset : {0.0, 1e3, 1e5}) {
    for (double extent : {5e-11, 2e-10, 1e-9, 1e-8, 1e-6}) {
      const Vector2D a(offset + 0.013682672592, 0.0), b(offset + 0.013682672592 + extent, 1.0);
      const Vector2D c(offset - 1.0, 0.3), d(offset + 1.0, 0.7);
      const long double tolerance = 1e-13L * (1.0L + offset);
      Vector2D out;
      ASSERT_TRUE(TopoLine2D(a, b).Intersect(TopoLine2D(c, d), out)) << offset << " " << extent;
      EXPECT_LT(distanceFromLine(out, a, b), tolerance) << offset << " " << extent;
      EXPECT_LT(distanceFromLine(out, c, d), tolerance) << offset << " " << extent;
      ASSERT_TRUE(TopoLine2D(c, d).Intersect(TopoLine2D(a, b), out)) << offset << " " << extent;
      EXPECT_LT(distanceFromLine(out, a, b), tolerance) << offset << " " << extent;
      EXPECT_LT(distanceFromLine(out, c, d), tolerance) << offset << " " << extent;
    }
  }

  // Clipped by a polygon whose lower edge is slanted, a steep polyline segment enters on that
  // edge: the piece starts on the outline, not a little way along the segment.
  const Polygon2D quad = make({{999.0, 0.34292386175873535}, {1001.0, 0.6846397739997194},
                               {1001.0, 10.0}, {999.0, 10.0}});
  const Vector2D from(999.0136826725923, 0.0), to(999.0136826723767, 1.0);
  const auto pieces = clip(quad, make({from, to}));
  ASSERT_EQ(pieces.size(), 1u);
  ASSERT_EQ(pieces[0].size(), 2u);
  EXPECT_LT(distanceFromLine(pieces[0][0], quad[0], quad[1]), 1e-10L);
  EXPECT_LT(distanceFromLine(pieces[0][0], from, to), 1e-10L);
  EXPECT_TRUE(pieces[0][1] == to);
}

// Segments from inside a rectangle of decimal corners out through each of its four edges: the
// crossing, computed along the slanted segment, lands a unit in the last place beside the edge
// about as often as not, and must still count. The box meets every segment, and the clipped
// piece ends on the edge it leaves by.
TEST(Polygon2D, SegmentsLeaveARectangleThroughEveryEdge) {
  const double x0 = 0.1, y0 = 0.3, x1 = 0.4, y1 = 1.1;
  const Polygon2D rectangle = make({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  const BoundingBox2D box(x0, y0, x1, y1);
  for (int i = 1; i < 10; ++i) {
    for (int j = 1; j < 10; ++j) {
      const Vector2D from(x0 + (x1 - x0) * i / 10.0, y0 + (y1 - y0) * j / 10.0);
      const double k = ((i * 7 + j * 3) % 9 + 1) / 10.0;  // where along the edge it is left
      // The points of the edges, bottom, top, left and right, that the segments leave by.
      const Vector2D exits[] = {{x0 + (x1 - x0) * k, y0},
                                {x0 + (x1 - x0) * k, y1},
                                {x0, y0 + (y1 - y0) * k},
                                {x1, y0 + (y1 - y0) * k}};
      for (const Vector2D& through : exits) {
        const Vector2D to(from.fX + 1.5 * (through.fX - from.fX),
                          from.fY + 1.5 * (through.fY - from.fY));
        SCOPED_TRACE(::testing::Message() << "from " << from.fX << " " << from.fY << " to "
                                          << to.fX << " " << to.fY);
        EXPECT_TRUE(box || TopoLine2D(from, to));
        const auto pieces = clip(rectangle, make({from, to}));
        ASSERT_EQ(pieces.size(), 1u);
        ASSERT_EQ(pieces[0].size(), 2u);
        EXPECT_TRUE(pieces[0][0] == from);
        EXPECT_NEAR(pieces[0][1].fX, through.fX, 1e-15);
        EXPECT_NEAR(pieces[0][1].fY, through.fY, 1e-15);
      }
    }
  }
}

TEST(Polygon2D, InsideAndOnTheOutline) {
  EXPECT_TRUE(square().include_line(Vector2D(1, 1)));
  EXPECT_FALSE(square().include_line(Vector2D(3, 1)));
  EXPECT_FALSE(square().include_line(Vector2D(-0.5, 1)));
  EXPECT_FALSE(make({{0, 0}, {2, 0}}).include_line(Vector2D(1, 0)));
  EXPECT_TRUE(square().Intersect(Vector2D(1, 0), 1e-9));
  EXPECT_TRUE(square().Intersect(Vector2D(0, 1), 1e-9));  // the closing edge
  EXPECT_FALSE(square().Intersect(Vector2D(1, 1), 1e-9));
  EXPECT_FALSE(make({{0, 0}}).Intersect(Vector2D(0, 0), 1e-9));

  // A concave "U", clockwise: the notch is outside.
  const Polygon2D u = make({{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}});
  EXPECT_TRUE(u.include_line(Vector2D(0.5, 2)));
  EXPECT_FALSE(u.include_line(Vector2D(1.5, 2)));
  EXPECT_TRUE(u.include_line(Vector2D(1.5, 0.5)));
}

TEST(Polygon2D, ClipsPolylines) {
  const struct {
    const char* what;
    Polygon2D line;
    std::vector<std::vector<Vector2D>> pieces;
  } cases[] = {
      {"through", make({{-1, 1}, {3, 1}}), {{{0, 1}, {2, 1}}}},
      {"from inside", make({{1, 1}, {3, 1}}), {{{1, 1}, {2, 1}}}},
      {"wholly inside", make({{1, 1}, {1.5, 1}}), {{{1, 1}, {1.5, 1}}}},
      {"outside", make({{3, 3}, {4, 4}}), {}},
      {"through two corners", make({{-1, -1}, {3, 3}}), {{{0, 0}, {2, 2}}}},
      {"in and out twice", make({{-1, 1}, {1, 1}, {1, 3}, {1.5, 3}, {1.5, 1}, {3, 1}}),
       {{{0, 1}, {1, 1}, {1, 2}}, {{1.5, 2}, {1.5, 1}, {2, 1}}}},
      // A vertex exactly on an edge is met at the end of one segment and again at the start
      // of the next; the polyline still enters only once.
      {"vertex on an edge", make({{-1, 1}, {0, 1}, {1, 1}, {3, 1}}),
       {{{0, 1}, {1, 1}, {2, 1}}}},
      {"starting on an edge", make({{0, 1}, {3, 1}}), {{{0, 1}, {2, 1}}}},
      // Touching a corner from outside is no entry.
      {"touching a corner", make({{-1, 1}, {1, -1}}), {}},
      {"touching then through", make({{-1, 1}, {1, -1}, {1, 3}}), {{{1, 0}, {1, 2}}}},
      {"too short", make({{1, 1}}), {}},
  };
  for (const auto& c : cases) expectPieces(clip(square(), c.line), c.pieces, c.what);

  // The result is appended to, not replaced.
  std::list<Polygon2D> pieces;
  square().Intersect(make({{-1, 1}, {3, 1}}), pieces);
  square().Intersect(make({{-1, 1.5}, {3, 1.5}}), pieces);
  EXPECT_EQ(pieces.size(), 2u);
  EXPECT_TRUE(make({{0, 0}}).get_bounding_box().include_line(Vector2D(0, 0)));
  std::list<Polygon2D> none;
  make({{0, 0}}).Intersect(make({{-1, 1}, {3, 1}}), none);
  EXPECT_TRUE(none.empty());
}
