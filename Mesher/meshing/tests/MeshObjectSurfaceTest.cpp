// The kernel's polygon cut and smoothing entry point, and the mesh object's operations over the
// surface algorithms: planar segments, set operations, cross sections and the polygon cuts.

#include <gtest/gtest.h>

#include <cmath>

#include "AlgoTestSupport.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshEvalNeighbourhood.h"
#include "MeshCore/MeshEvalOrientation.h"
#include "MeshCore/MeshGrid.h"
#include "MeshCore/MeshSmoothing.h"
#include "MeshTestSupport.h"
#include "Polygon2D.h"
#include "TriangleMesh/MeshObject.h"
#include "ViewProjectionTensor.h"

using kvMsh::MeshObject;
using Vector3f = Viraz::Vector3<float>;

namespace {

using ObjectRef = Viraz::ReferenceCount<MeshObject>;

ObjectRef object(const MeshCore::MeshKernel& k = MeshCore::MeshKernel()) { return ObjectRef(new MeshObject(k)); }

Viraz::Polygon2D polygonOf(const std::vector<std::pair<double, double>>& corners) {
  Viraz::Polygon2D p;
  for (const auto& c : corners) p.add(Viraz::Vector2D(c.first, c.second));
  return p;
}

// Looking down the z axis: a point projects onto its x and y.
const Viraz::ViewProjectionTensor& topView() {
  static const Viraz::ViewProjectionTensor view{Viraz::Matrix4D()};
  return view;
}

// A quadrilateral over the 10 x 10 plane whose corners lie on no grid line, and its area.
const std::vector<std::pair<double, double>> quad{{2.3, 2.6}, {7.4, 2.2}, {7.7, 7.3}, {2.2, 7.6}};
double quadArea() {
  double twice = 0;
  for (size_t i = 0; i < quad.size(); ++i) {
    const auto& a = quad[i];
    const auto& b = quad[(i + 1) % quad.size()];
    twice += a.first * b.second - b.first * a.second;
  }
  return std::fabs(twice) / 2;
}

bool inside(const Viraz::Polygon2D& polygon, const Vector3f& p) {
  return polygon.include_line(Viraz::Vector2D(p.x, p.y));
}

bool hasTriangle(const MeshCore::MeshKernel& k, const std::array<Vector3f, 3>& corners) {
  const auto mine = meshtest::canonicalTriangles(meshtest::fromTriangles({corners}));
  for (const auto& t : meshtest::canonicalTriangles(k))
    if (t == mine.front()) return true;
  return false;
}

unsigned long borderCount(const MeshCore::MeshKernel& k) {
  std::list<std::vector<unsigned long>> borders;
  MeshCore::MeshAlgorithm(k).GetMeshBorders(borders);
  return static_cast<unsigned long>(borders.size());
}

float polylineLength(const std::vector<Vector3f>& line) {
  float length = 0;
  for (size_t i = 1; i < line.size(); ++i) length += (line[i] - line[i - 1]).Length();
  return length;
}

Viraz::Matrix4D translation(float x, float y, float z) {
  Viraz::Matrix4D m;
  m.move(Vector3f(x, y, z));
  return m;
}

}  // namespace

TEST(KernelCutFacets, RemovesWhatThePolygonSelectsAndNothingElse) {
  const Viraz::Polygon2D polygon = polygonOf(quad);
  MeshCore::MeshKernel byIndex = meshtest::plane(10);
  const unsigned long before = byIndex.CountFacets();
  // The caller's list already holds an index: it is kept in front and its facet stays.
  std::vector<unsigned long> removed{0};
  {
    const MeshCore::MeshFacetGrid grid(byIndex);
    byIndex.CutFacets(grid, &topView(), polygon, true, removed);
  }
  ASSERT_GT(removed.size(), 1u);
  EXPECT_EQ(removed.front(), 0u);
  EXPECT_EQ(byIndex.CountFacets(), before - (removed.size() - 1));
  EXPECT_TRUE(hasTriangle(byIndex, {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0)}));
  for (unsigned long f = 0; f < byIndex.CountFacets(); ++f)
    for (const Vector3f& p : byIndex.GetFacet(f).points) EXPECT_FALSE(inside(polygon, p));
  EXPECT_TRUE(MeshCore::MeshEvalNeighbourhood(byIndex).Evaluate());

  // The triangle form removes the same facets and hands back their geometry with normals.
  MeshCore::MeshKernel byGeometry = meshtest::plane(10);
  std::vector<MeshCore::MeshGeomFacet> triangles;
  {
    const MeshCore::MeshFacetGrid grid(byGeometry);
    byGeometry.CutFacets(grid, &topView(), polygon, true, triangles);
  }
  ASSERT_EQ(triangles.size(), removed.size() - 1);
  EXPECT_TRUE(meshtest::sameTriangles(byGeometry, byIndex));
  float area = 0;
  for (const MeshCore::MeshGeomFacet& t : triangles) {
    EXPECT_TRUE(t.normalValid);
    EXPECT_NEAR(t.GetNormal().z, 1.0f, 1e-6f);
    area += t.Area();
  }
  EXPECT_NEAR(area + byGeometry.GetSurface(), 100.0f, 1e-3f);

  // A polygon that encloses nothing selects nothing, even on the outer side.
  for (const auto& corners : std::vector<std::vector<std::pair<double, double>>>{{}, {{1, 1}}, {{1, 1}, {8, 8}}}) {
    MeshCore::MeshKernel k = meshtest::plane(4);
    std::vector<unsigned long> none;
    const MeshCore::MeshFacetGrid grid(k);
    k.CutFacets(grid, &topView(), polygonOf(corners), false, none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(k.CountFacets(), 32u);
  }
}

TEST(KernelSmooth, LaplaceSmoothingWhateverTheDistanceAndNothingForNoIterations) {
  const MeshCore::MeshKernel noisy = meshtest::noisySphere(3, 0.05f);
  MeshCore::MeshKernel expected(noisy);
  MeshCore::LaplaceSmoothing(expected).Smooth(3);
  for (float distance : {0.0f, 0.01f, 1000.0f}) {
    SCOPED_TRACE(distance);
    MeshCore::MeshKernel k(noisy);
    k.Smooth(3, distance);
    EXPECT_TRUE(meshtest::sameTriangles(k, expected));
  }
  // A count of zero or below leaves the points (converted to unsigned it would run for ever).
  for (int iterations : {0, -1, -2147483647}) {
    MeshCore::MeshKernel k(noisy);
    k.Smooth(iterations, 0.1f);
    EXPECT_TRUE(meshtest::sameTriangles(k, noisy));
  }

  // The mesh object smooths its kernel and keeps its segments.
  auto mesh = object(noisy);
  mesh->addSegment(std::vector<unsigned long>{0, 5});
  mesh->smooth(3, 0.5f);
  EXPECT_TRUE(meshtest::sameTriangles(mesh->getKernel(), expected));
  ASSERT_EQ(mesh->countSegments(), 1u);
  EXPECT_EQ(mesh->getSegment(0).getIndices(), (std::vector<unsigned long>{0, 5}));
}

TEST(MeshObjectSurface, PlanarSegmentsOfABoxAreItsSides) {
  auto box = object(meshtest::box(2, 3, 4));
  const MeshObject::GeometryType types[] = {MeshObject::PLANE, MeshObject::CYLINDER};
  for (MeshObject::GeometryType type : types) {
    const std::vector<kvMsh::MeshSegment> sides =
        box->getSegmentsFromType(type, kvMsh::MeshSegment(box.get(), false), 0.01f, 2);
    ASSERT_EQ(sides.size(), 6u);
    std::vector<unsigned long> all;
    for (const kvMsh::MeshSegment& side : sides) {
      ASSERT_EQ(side.getIndices().size(), 2u);
      EXPECT_FALSE(side.isMarking());
      EXPECT_EQ(side.getObject(), box.get());
      // The two facets of one segment lie in one plane.
      const auto a = box->getKernel().GetFacet(side.getIndices()[0]);
      const auto b = box->getKernel().GetFacet(side.getIndices()[1]);
      EXPECT_NEAR(a.GetNormal() * b.GetNormal(), 1.0f, 1e-6f);
      all.insert(all.end(), side.getIndices().begin(), side.getIndices().end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.size(), 12u);
  }
  EXPECT_EQ(box->countSegments(), 0u);
  EXPECT_EQ(MeshCore::MeshAlgorithm(box->getKernel()).CountFacetFlag(MeshCore::MeshFacet::Segment), 0u);
  // Regions below the minimum size are not reported; an empty object has none.
  EXPECT_TRUE(box->getSegmentsFromType(MeshObject::PLANE, kvMsh::MeshSegment(box.get(), false), 0.01f, 3).empty());
  auto empty = object();
  EXPECT_TRUE(
      empty->getSegmentsFromType(MeshObject::PLANE, kvMsh::MeshSegment(empty.get(), false), 0.01f, 1).empty());
}

TEST(MeshObjectSurface, SetOperationsWorkOnPlacedMeshes) {
  // Two unit cubes in their own frames, placed so that they overlap in an eighth of a cube.
  auto first = object(meshtest::box());
  first->set_tranformation(translation(10, 0, 0));
  first->addSegment(std::vector<unsigned long>{0, 1});
  auto second = object(meshtest::box());
  second->set_tranformation(translation(10.5f, 0.5f, 0.5f));
  struct Case {
    const char* name;
    MeshObject* (MeshObject::*operation)(const MeshObject&) const;
    double volume;  // of the closed results
    double area;
  };
  const Case cases[] = {{"unite", &MeshObject::unite, 1.875, 6 * 1.0 + 6 * 1.0 - 2 * 3 * 0.25},
                        {"intersect", &MeshObject::intersect, 0.125, 6 * 0.25},
                        {"subtract", &MeshObject::subtract, 0.875, 6.0},
                        {"inner", &MeshObject::inner, -1, 3 * 0.25},
                        {"outer", &MeshObject::outer, -1, 6 - 3 * 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRef result(((*first).*(c.operation))(*second));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->countSegments(), 0u);
    EXPECT_TRUE(result->get_tranformation() == Viraz::Matrix4D());
    EXPECT_NEAR(result->getKernel().GetSurface(), c.area, 1e-4);
    const Viraz::BoundBox3<float>& box = result->getKernel().GetBoundBox();
    EXPECT_GE(box.MinX, 10.0f - 1e-5f);
    EXPECT_LE(box.MaxX, 11.5f + 1e-5f);
    if (c.volume > 0) {
      EXPECT_TRUE(algotest::closedAndOriented(result->getKernel()));
      EXPECT_NEAR(result->getKernel().GetVolume(), c.volume, 1e-4);
    }
  }
  // The operands keep their kernels, placements and segments.
  EXPECT_TRUE(meshtest::sameTriangles(first->getKernel(), meshtest::box()));
  EXPECT_TRUE(first->get_tranformation() == translation(10, 0, 0));
  EXPECT_EQ(first->countSegments(), 1u);

  // Disjoint boxes unite into both, in world coordinates.
  auto far = object(meshtest::box());
  far->set_tranformation(translation(5, 0, 0));
  ObjectRef both(first->unite(*far));
  MeshCore::MeshKernel expected = meshtest::box(1, 1, 1, Vector3f(10, 0, 0));
  expected.Merge(meshtest::box(1, 1, 1, Vector3f(5, 0, 0)));
  EXPECT_TRUE(meshtest::sameTriangles(both->getKernel(), expected, 1e-5f));

  // An empty operand is no error.
  auto empty = object();
  ObjectRef none(empty->intersect(*first));
  EXPECT_EQ(none->countFacets(), 0u);
  ObjectRef self(first->subtract(*first));
  EXPECT_TRUE(self);
}

TEST(MeshObjectSurface, CrossSectionsAppendOneListPerPlane) {
  const auto sphere = object(meshtest::sphere(5));
  std::vector<std::list<std::vector<Vector3f>>> sections(1);
  sphere->crossSections({}, sections, 1e-4f, true);
  EXPECT_EQ(sections.size(), 1u);

  const std::vector<std::pair<Vector3f, Vector3f>> planes{{Vector3f(0, 0, 0.1f), Vector3f(0, 0, 1)},
                                                           {Vector3f(0.5f, 0, 0), Vector3f(1, 0, 0)},
                                                           {Vector3f(0, 0, 2), Vector3f(0, 0, 1)}};
  sphere->crossSections(planes, sections, 1e-4f, true);
  ASSERT_EQ(sections.size(), 4u);
  const float radii[] = {std::sqrt(1 - 0.01f), std::sqrt(1 - 0.25f)};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(sections[i + 1].size(), 1u);
    const std::vector<Vector3f>& line = sections[i + 1].front();
    EXPECT_LT((line.front() - line.back()).Length(), 1e-4f);  // closed
    EXPECT_NEAR(polylineLength(line), 2 * M_PI * radii[i], 0.01 * 2 * M_PI * radii[i]);
  }
  EXPECT_TRUE(sections[3].empty());
}

TEST(MeshObjectSurface, PolygonTrimAndCutKeepTheSurfaceJoinedAndTheSegmentsRight) {
  const Viraz::Polygon2D polygon = polygonOf(quad);
  // A segment on the far corner square, outside the polygon.
  const std::array<Vector3f, 3> corner{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0)};
  struct Case {
    const char* name;
    bool trim;
    int type;
    double area;               // left after the operation; negative: only less than the plane
    unsigned long borders;     // boundary loops afterwards
    bool segmentKept;
  };
  const Case cases[] = {{"trim inner", true, MeshObject::INNER, 100 - quadArea(), 2, true},
                        {"trim outer", true, MeshObject::OUTER, quadArea(), 1, false},
                        {"trim other", true, 7, 100 - quadArea(), 2, true},
                        {"cut inner", false, MeshObject::INNER, -1, 2, true},
                        {"cut outer", false, MeshObject::OUTER, -1, 1, false},
                        {"cut other", false, 7, -1, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = object(meshtest::plane(10));
    mesh->addSegment(std::vector<unsigned long>{0, 1});
    const auto type = static_cast<MeshObject::CutType>(c.type);
    if (c.trim)
      mesh->trim(polygon, topView(), type);
    else
      mesh->cut(polygon, topView(), type);
    const MeshCore::MeshKernel& k = mesh->getKernel();
    if (c.area > 0)
      EXPECT_NEAR(k.GetSurface(), c.area, 1e-3);
    else
      EXPECT_LT(k.GetSurface(), 100.0f);
    // The replacement triangles join the facets around them: one piece, linked neighbours,
    // consistent orientation, and no border but the plane's rim and the polygon's outline.
    EXPECT_EQ(mesh->countComponents(), 1u);
    EXPECT_TRUE(MeshCore::MeshEvalNeighbourhood(k).Evaluate());
    EXPECT_EQ(MeshCore::MeshEvalOrientation(k).GetIndices().size(), 0u);
    EXPECT_EQ(borderCount(k), c.borders);
    ASSERT_EQ(mesh->countSegments(), 1u);
    const std::vector<unsigned long>& kept = mesh->getSegment(0).getIndices();
    if (c.segmentKept) {
      ASSERT_EQ(kept.size(), 2u);
      const MeshCore::MeshGeomFacet first = k.GetFacet(kept[0]);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(first.points[i], corner[i]);
    } else {
      EXPECT_TRUE(kept.empty());
    }
    for (unsigned long f : kept) EXPECT_LT(f, k.CountFacets());
  }

  // A polygon that encloses nothing leaves the mesh as it was on either side.
  for (int type : {MeshObject::INNER, MeshObject::OUTER}) {
    auto mesh = object(meshtest::plane(4));
    mesh->trim(polygonOf({{1, 1}, {3, 3}}), topView(), static_cast<MeshObject::CutType>(type));
    mesh->cut(polygonOf({{1, 1}, {3, 3}}), topView(), static_cast<MeshObject::CutType>(type));
    EXPECT_EQ(mesh->countFacets(), 32u);
  }
}

TEST(MeshObjectSurface, TrimmingACoarseSphereSeenAskew) {
  // Polygon corners inside large facets and edges crossing them at every angle: the two sides
  // of one polygon add up to the whole sphere, removing the inside leaves one piece with a hole
  // in front and one behind, keeping it leaves the two caps, and nothing stays on the removed
  // side.
  Viraz::Matrix4D turn;
  turn.rotX(0.3);
  turn.rotY(0.2);
  const Viraz::ViewProjectionTensor view{turn};
  for (int levels : {1, 2, 4}) {
    for (double s : {0.3, 0.5113}) {
      SCOPED_TRACE(testing::Message() << "levels " << levels << " size " << s);
      const Viraz::Polygon2D polygon = polygonOf({{-s, -0.9 * s}, {1.1 * s, -s}, {s, s}, {-0.8 * s, 1.05 * s}});
      const MeshCore::MeshKernel sphere = meshtest::sphere(levels);
      float kept[2];
      for (int type : {MeshObject::INNER, MeshObject::OUTER}) {
        auto mesh = object(sphere);
        mesh->trim(polygon, view, static_cast<MeshObject::CutType>(type));
        const MeshCore::MeshKernel& k = mesh->getKernel();
        kept[type] = k.GetSurface();
        EXPECT_EQ(mesh->countComponents(), type == MeshObject::INNER ? 1u : 2u);
        EXPECT_EQ(borderCount(k), 2u);
        EXPECT_TRUE(MeshCore::MeshEvalNeighbourhood(k).Evaluate());
        EXPECT_EQ(MeshCore::MeshEvalOrientation(k).GetIndices().size(), 0u);
        for (unsigned long f = 0; f < k.CountFacets(); ++f) {
          const Vector3f c = view(k.GetFacet(f).GetGravityPoint());
          ASSERT_EQ(polygon.include_line(Viraz::Vector2D(c.x, c.y)), type == MeshObject::OUTER) << f;
        }
        if (levels == 2 && s > 0.5) {
          // VTK and admesh, matching corners by position, find the same open edges.
          const std::string dir = meshtest::scratch();
          const std::string name = type == MeshObject::INNER ? "inner" : "outer";
          const algotest::FeatureEdges edges = algotest::vtkFeatureEdges(k, dir, name);
          EXPECT_EQ(edges.boundary, static_cast<long>(MeshCore::MeshAlgorithm(k).CountBorderEdges()));
          EXPECT_EQ(edges.nonManifold, 0);
          const algotest::Admesh checked = algotest::admesh(k, dir, name);
          long open = 0;
          for (const MeshCore::MeshFacet& f : k.GetFacetArray())
            open += std::count(f.neighbourIndices, f.neighbourIndices + 3, MeshCore::InvalidIndex) > 0;
          EXPECT_EQ(checked.disconnected, open);
          EXPECT_EQ(checked.backwards, 0);
        }
      }
      EXPECT_NEAR(kept[0] + kept[1], sphere.GetSurface(), 1e-5 * sphere.GetSurface());
    }
  }
}
