// Trimming a mesh by a polygon drawn over a view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshGrid.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/MeshTrimming.h"
#include "MeshTestSupport.h"
#include "Polygon2D.h"
#include "ViewProjectionTensor.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;

namespace {

Viraz::Polygon2D polygonOf(const std::vector<std::pair<double, double>>& corners) {
  Viraz::Polygon2D p;
  for (const auto& c : corners) p.add(Viraz::Vector2D(c.first, c.second));
  return p;
}

// Trims the kernel as the mesh object does: list, replace, delete, add.
void trim(MeshKernel& kernel, const Viraz::Polygon2D& polygon, MeshTrimming::TMode mode,
          std::vector<unsigned long>* listed = nullptr, std::vector<MeshGeomFacet>* added = nullptr) {
  const Viraz::ViewProjectionTensor view{Viraz::Matrix4D()};
  MeshTrimming trimmer(kernel, &view, polygon);
  trimmer.SetInnerOrOuter(mode);
  const MeshFacetGrid grid(kernel);
  std::vector<unsigned long> facets;
  trimmer.CheckFacets(grid, facets);
  std::vector<MeshGeomFacet> replacements;
  trimmer.TrimFacets(facets, replacements);
  if (!facets.empty()) kernel.DeleteFacets(facets);
  if (!replacements.empty()) kernel.AddFacets(replacements);
  if (listed) *listed = facets;
  if (added) *added = replacements;
}

double area(const std::vector<Viraz::Vector2D>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Viraz::Vector2D &u = p[i], &v = p[(i + 1) % p.size()];
    a += u.fX * v.fY - v.fX * u.fY;
  }
  return std::fabs(a) / 2;
}

// The area of the mesh that lies inside a convex polygon (counter-clockwise), facet by facet
// clipped against each polygon edge.
double areaInside(const MeshKernel& k, const Viraz::Polygon2D& clip) {
  double total = 0;
  for (unsigned long f = 0; f < k.CountFacets(); ++f) {
    const MeshGeomFacet t = k.GetFacet(f);
    std::vector<Viraz::Vector2D> piece;
    for (const Vector3f& p : t.points) piece.emplace_back(p.x, p.y);
    for (size_t e = 0; e < clip.size() && !piece.empty(); ++e) {
      const Viraz::Vector2D a = clip[e], b = clip[(e + 1) % clip.size()];
      auto side = [&](const Viraz::Vector2D& p) { return (b.fX - a.fX) * (p.fY - a.fY) - (b.fY - a.fY) * (p.fX - a.fX); };
      std::vector<Viraz::Vector2D> out;
      for (size_t i = 0; i < piece.size(); ++i) {
        const Viraz::Vector2D p = piece[i], q = piece[(i + 1) % piece.size()];
        const double sp = side(p), sq = side(q);
        if (sp >= 0) out.push_back(p);
        if ((sp >= 0) != (sq >= 0)) {
          const double s = sp / (sp - sq);
          out.emplace_back(p.fX + s * (q.fX - p.fX), p.fY + s * (q.fY - p.fY));
        }
      }
      piece.swap(out);
    }
    total += area(piece);
  }
  return total;
}

}  // namespace

TEST(MeshTrimming, PolygonsAroundTheWholeMesh) {
  const Viraz::Polygon2D all = polygonOf({{-1, -1}, {5, -1}, {5, 5}, {-1, 5}});
  MeshKernel k = meshtest::plane(4);
  std::vector<unsigned long> listed;
  std::vector<MeshGeomFacet> added;
  trim(k, all, MeshTrimming::REMOVE_INSIDE, &listed, &added);
  EXPECT_EQ(listed.size(), 32u);
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(k.CountFacets(), 0u);
  MeshKernel kept = meshtest::plane(4);
  trim(kept, all, MeshTrimming::REMOVE_OUTSIDE, &listed, &added);
  EXPECT_TRUE(listed.empty());
  EXPECT_EQ(kept.CountFacets(), 32u);
  // A polygon wholly inside one facet: the facet is listed and replaced by the triangles round
  // the hole (the rest of the facet stays), or, on the outer side, by the polygon's piece.
  const Viraz::Polygon2D small = polygonOf({{0.6, 0.2}, {0.8, 0.2}, {0.8, 0.3}});
  MeshKernel one = meshtest::plane(4);
  trim(one, small, MeshTrimming::REMOVE_INSIDE, &listed, &added);
  EXPECT_EQ(listed.size(), 1u);
  EXPECT_FALSE(added.empty());
  EXPECT_NEAR(one.GetSurface(), 16 - 0.01, 1e-5);
  EXPECT_TRUE(MeshEvalNeighbourhood(one).Evaluate());
  MeshKernel piece = meshtest::plane(4);
  trim(piece, small, MeshTrimming::REMOVE_OUTSIDE, &listed, &added);
  EXPECT_NEAR(piece.GetSurface(), 0.01, 1e-6);
}

TEST(MeshTrimming, CutsKeepTheAreaTheOrientationAndTheNeighbours) {
  // Convex polygons with edges that cross facets, vertices inside facets, vertices that touch
  // facet edges from outside (at y = 5 and x = 5) and vertices outside the mesh.
  const std::vector<Viraz::Polygon2D> polygons = {
      polygonOf({{1.3, 1.2}, {2.6, 1.4}, {2.7, 2.8}, {1.1, 2.5}}),
      polygonOf({{0.5, 0.4}, {3.5, 0.6}, {3.4, 3.5}, {0.6, 3.5}}),
      polygonOf({{1.25, 0.75}, {3.2, 1.9}, {1.7, 3.3}}),
      polygonOf({{2.1, -1}, {5, 2.05}, {2.2, 5}, {-1, 2.3}}),
  };
  const MeshKernel grid = meshtest::plane(6);
  const float full = grid.GetSurface();
  for (size_t i = 0; i < polygons.size(); ++i) {
    for (MeshTrimming::TMode mode : {MeshTrimming::REMOVE_INSIDE, MeshTrimming::REMOVE_OUTSIDE}) {
      MeshKernel k = grid;
      trim(k, polygons[i], mode);
      const double inside = areaInside(grid, polygons[i]);
      const double expected = mode == MeshTrimming::REMOVE_INSIDE ? full - inside : inside;
      EXPECT_NEAR(k.GetSurface(), expected, 1e-3) << "polygon " << i << " mode " << mode;
      EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate()) << i;
      for (unsigned long f = 0; f < k.CountFacets(); ++f) {
        const MeshGeomFacet t = k.GetFacet(f);
        EXPECT_GT(t.GetNormal().z, 0.99f) << "polygon " << i << " mode " << mode << " facet " << f;
        // Nothing left on the removed side.
        const Vector3f c = t.GetGravityPoint();
        EXPECT_NE(polygons[i].include_line(Viraz::Vector2D(c.x, c.y)), mode == MeshTrimming::REMOVE_INSIDE);
      }
    }
  }
}

TEST(MeshTrimming, VerticesOnFacetEdgesBreakNothing) {
  // Vertices exactly on the facets' diagonals, and a polygon running along facet edges: the
  // kept area is exact, the mesh stays sound and nothing is left on the removed side.
  const Viraz::Polygon2D onDiagonals = polygonOf({{0.5, 0.5}, {3.5, 0.5}, {3.5, 3.5}, {0.5, 3.5}});
  const Viraz::Polygon2D alongEdges = polygonOf({{1, 1}, {4, 1}, {4, 3}, {1, 3}});
  for (MeshTrimming::TMode mode : {MeshTrimming::REMOVE_INSIDE, MeshTrimming::REMOVE_OUTSIDE}) {
    MeshKernel along = meshtest::plane(6);
    trim(along, alongEdges, mode);
    EXPECT_NEAR(along.GetSurface(), mode == MeshTrimming::REMOVE_INSIDE ? 30 : 6, 1e-4);
    MeshKernel k = meshtest::plane(6);
    trim(k, onDiagonals, mode);
    EXPECT_NEAR(k.GetSurface(), mode == MeshTrimming::REMOVE_INSIDE ? 27 : 9, 1e-4);
    EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
    for (unsigned long f = 0; f < k.CountFacets(); ++f) {
      const Vector3f c = k.GetFacet(f).GetGravityPoint();
      EXPECT_NE(onDiagonals.include_line(Viraz::Vector2D(c.x, c.y)), mode == MeshTrimming::REMOVE_INSIDE);
    }
  }
}

TEST(MeshTrimming, ConcavePolygonsWithCornersOnTheGridKeepTheirArea) {
  // Concave outlines inside the grid: corners on grid points, on facet edges and diagonals, a
  // corner repeated, corners along a side, either winding. The area kept is the grid's less the
  // outline's (by the shoelace formula) or the outline's, and the rest holds as for convex ones.
  std::vector<std::vector<std::pair<double, double>>> outlines = {
      {{1, 1}, {5, 1}, {5, 2}, {2, 2}, {2, 5}, {1, 5}},                                       // an L on grid points
      {{1, 1}, {5, 1}, {5, 1}, {5, 2}, {3.5, 2}, {2, 2}, {2, 3.5}, {2, 5}, {1, 5}, {1, 3}},  // the same, repeated and along sides
      {{0.5, 0.5}, {5.5, 0.5}, {5.5, 5.5}, {4, 5.5}, {4, 2}, {3, 2}, {3, 5.5}, {0.5, 5.5}},  // a slot, corners on diagonals
      {{1.5, 1.5}, {4.5, 1.25}, {3, 3}, {4.75, 4.5}, {1.25, 4.75}, {2, 3}},                   // a bow tie's outline
  };
  // A star of ten corners round the grid's middle, its first tip on the diagonals through it.
  std::vector<std::pair<double, double>> star;
  for (int i = 0; i < 10; ++i) {
    const double angle = 3.14159265358979 * i / 5, radius = i % 2 ? 1.0 : 2.5;
    star.emplace_back(3 + radius * std::cos(angle + 0.785398163397448), 3 + radius * std::sin(angle + 0.785398163397448));
  }
  outlines.push_back(star);
  auto shoelace = [](const Viraz::Polygon2D& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += p[i].fX * p[(i + 1) % p.size()].fY - p[(i + 1) % p.size()].fX * p[i].fY;
    return std::fabs(a) / 2;
  };
  for (size_t i = 0; i < outlines.size(); ++i)
    for (bool reversed : {false, true}) {
      std::vector<std::pair<double, double>> corners = outlines[i];
      if (reversed) std::reverse(corners.begin(), corners.end());
      const Viraz::Polygon2D outline = polygonOf(corners);
      for (MeshTrimming::TMode mode : {MeshTrimming::REMOVE_INSIDE, MeshTrimming::REMOVE_OUTSIDE}) {
        SCOPED_TRACE(testing::Message() << "outline " << i << (reversed ? " reversed" : "") << " mode " << mode);
        MeshKernel k = meshtest::plane(6);
        trim(k, outline, mode);
        const double inside = shoelace(outline);
        EXPECT_NEAR(k.GetSurface(), mode == MeshTrimming::REMOVE_INSIDE ? 36 - inside : inside, 1e-4);
        EXPECT_TRUE(MeshEvalNeighbourhood(k).Evaluate());
        for (unsigned long f = 0; f < k.CountFacets(); ++f) {
          const MeshGeomFacet t = k.GetFacet(f);
          EXPECT_GT(t.GetNormal().z, 0.99f) << "facet " << f;
          const Vector3f c = t.GetGravityPoint();
          EXPECT_NE(outline.include_line(Viraz::Vector2D(c.x, c.y)), mode == MeshTrimming::REMOVE_INSIDE) << "facet " << f;
        }
      }
    }
}

TEST(MeshTrimming, SinglePieces) {
  MeshKernel k = meshtest::plane(1);
  const Viraz::ViewProjectionTensor view{Viraz::Matrix4D()};
  // A polygon edge across facet 0 through two of its edges.
  const Viraz::Polygon2D cut = polygonOf({{0.7, -1}, {3, -1}, {3, 3}, {0.7, 3}});
  MeshTrimming trimmer(k, &view, cut);
  int side = -2;
  std::vector<Vector3f> points;
  EXPECT_TRUE(trimmer.GetIntersectionPointsOfPolygonAndFacet(0, side, points));
  EXPECT_EQ(points.size(), 2u);
  EXPECT_NE(side, -1);
  Vector3f inner;
  EXPECT_FALSE(trimmer.IsPolygonPointInFacet(0, inner));
  // A polygon vertex on a facet edge counts as no vertex inside.
  const Viraz::Polygon2D onEdge = polygonOf({{0.5, 0.0}, {0.9, 0.5}, {0.2, 0.1}});
  MeshTrimming edge(k, &view, onEdge);
  EXPECT_FALSE(edge.IsPolygonPointInFacet(0, inner));
  // Modes: only the two values change anything.
  MeshTrimming modes(k, &view, cut);
  static_assert(std::is_same_v<std::underlying_type_t<MeshTrimming::TMode>, int>,
                "7 must be a value of the mode type for the next call to be defined");
  modes.SetInnerOrOuter(static_cast<MeshTrimming::TMode>(7));
  EXPECT_TRUE(modes.HasIntersection(k.GetFacet(0)));
  // Rotation of a facet record.
  MeshFacet f(10, 11, 12, 20, 21, 22);
  trimmer.AdjustFacet(f, 1);
  EXPECT_EQ(f.pointIndices[0], 11u);
  EXPECT_EQ(f.neighbourIndices[0], 21u);
  trimmer.AdjustFacet(f, 2);
  EXPECT_EQ(f.pointIndices[0], 10u);
  trimmer.AdjustFacet(f, 5);
  EXPECT_EQ(f.pointIndices[0], 10u);
  // A degenerate polygon removes nothing inside and everything outside.
  MeshKernel a = meshtest::plane(2), b = meshtest::plane(2);
  trim(a, polygonOf({{0, 0}, {1, 1}}), MeshTrimming::REMOVE_INSIDE);
  EXPECT_EQ(a.CountFacets(), 8u);
  trim(b, polygonOf({{0, 0}, {1, 1}}), MeshTrimming::REMOVE_OUTSIDE);
  EXPECT_EQ(b.CountFacets(), 0u);
}
