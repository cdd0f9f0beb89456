// Quality functors, volume and edge measures, predicates and their operators, and the maximum
// element size criterion.

#include <BRepPrimAPI_MakeBox.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "KMDataCellUtility.h"
#include "KMDataFaceQuadByNodes.h"
#include "KMESHCtrlPropMeasures.h"
#include "KMESHCtrlPropPredicates.h"
#include "KORVANException.h"
#include "TestSchemes.h"
#include "tests/MeshVaultFixtures.h"
#include "kvUniMesherElemSizeMax.h"

using namespace KMESH::CtrlProp;
using namespace MeshObjectTest;

namespace {

TMeshVector3D points(std::initializer_list<gp_XYZ> p) { return TMeshVector3D(p.begin(), p.end()); }

/// A functor of fixed values per id, to exercise the framework.
struct TableFunctor : public MeshAlgorFuncPointer {
  std::map<long, double> values;
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double get_element_value(long id) override { return values.count(id) ? values[id] : 0.0; }
  double get_illegal_rate(double v, int) const override { return v; }
};

/// True for the ids of a set; counts the questions.
struct IdsPredicate : public Predicate {
  IdsPredicate(std::set<long> s, KMDataElemType t) : ids(std::move(s)), type(t) {}
  void set_mesh(const KMDataMeshHub* m) override { mesh = m; }
  KMDataElemType get_element_type() const override { return type; }
  bool is_element_satisfied(long id) override {
    ++asked;
    return ids.count(id) != 0;
  }
  std::set<long> ids;
  KMDataElemType type;
  const KMDataMeshHub* mesh = nullptr;
  int asked = 0;
};

}  // namespace

TEST(Functors, RoundingAndPoints) {
  TableFunctor f;
  EXPECT_EQ(f.compute_round(0.123456), 0.123456);
  f.set_accuracy(2);
  EXPECT_DOUBLE_EQ(f.compute_round(0.125), 0.13);
  EXPECT_DOUBLE_EQ(f.compute_round(-0.125), -0.12);
  f.set_accuracy(0);
  EXPECT_EQ(f.compute_round(2.5), 3);
  EXPECT_EQ(f.compute_round(-2.5), -2);
  f.set_accuracy(-1);
  EXPECT_EQ(f.compute_round(2.5), 2.5);
  // More places than a double holds keep the value as it is: rounding to them changes nothing,
  // also where ten to that power, or the value scaled by it, is beyond the doubles.
  const struct {
    long places;
    double value;
  } unchanged[] = {{400, 1.0}, {400, 0.0}, {309, -3.25}, {250, 1e100}, {200, 1e120}, {17, 0.1}};
  for (const auto& c : unchanged) {
    f.set_accuracy(c.places);
    EXPECT_EQ(f.compute_round(c.value), c.value) << c.places << " places, " << c.value;
  }

  KMDataMeshHub mesh;
  const KMDataMeshNode* n[6] = {mesh.add_node(0, 0, 0), mesh.add_node(2, 0, 0), mesh.add_node(0, 2, 0),
                                mesh.add_node(1, 0, 0), mesh.add_node(1, 1, 0), mesh.add_node(0, 1, 0)};
  const KMDataFace* t = mesh.add_face(n[0], n[1], n[2], n[3], n[4], n[5]);
  TMeshVector3D p;
  ASSERT_TRUE(MeshAlgorFuncPointer::get_element_points(t, p));
  ASSERT_EQ(p.Length(), 6u);
  EXPECT_EQ(p(2).X(), 1);  // interlaced: corner, middle, corner, ...
  EXPECT_EQ(p(3).X(), 2);
  MeshVolume v;
  v.set_mesh(&mesh);
  EXPECT_EQ(v.get_element_value(t->get_id()), 0.0) << "a face given to a volume measure";
  EXPECT_EQ(v.get_element_value(9999), 0.0);
  EXPECT_EQ(MeshAspectRatio3D().MeshAlgorFuncPointer::get_points_value(p), -1.0);
}

TEST(Functors, Histogram) {
  KMDataMeshHub mesh;
  const KMDataMeshNode* a = mesh.add_node(0, 0, 0);
  const KMDataMeshNode* b = mesh.add_node(1, 0, 0);
  const KMDataMeshNode* c = mesh.add_node(0, 1, 0);
  std::vector<int> ids;
  TableFunctor f;
  for (int i = 1; i <= 4; ++i) {
    const KMDataFace* face = mesh.add_face(a, b, c);
    ids.push_back(int(face->get_id()));
    f.values[face->get_id()] = i;
  }
  f.set_mesh(&mesh);
  std::vector<int> counts = {7, 7, 7, 7, 7, 7};
  std::vector<double> bounds;
  f.get_statistic_data(4, counts, bounds, {});
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1})) << "no stale count of the given vector";
  EXPECT_EQ(bounds, (std::vector<double>{1, 1.75, 2.5, 3.25, 4}));
  const double mm[2] = {2, 3};
  f.get_statistic_data(4, counts, bounds, ids, mm);
  EXPECT_EQ(counts, (std::vector<int>{2, 0, 0, 2}));
  EXPECT_EQ(bounds, (std::vector<double>{2, 2.25, 2.5, 2.75, 3}));
  for (auto& [id, v] : f.values) v = 5;
  f.get_statistic_data(3, counts, bounds, ids);
  EXPECT_EQ(counts, (std::vector<int>{4}));
  EXPECT_EQ(bounds, (std::vector<double>{5, 5}));
  // A value that cannot be had stays out.
  f.values[ids[0]] = std::nan("");
  f.values[ids[1]] = 0;
  f.get_statistic_data(2, counts, bounds, {}, nullptr, true);
  EXPECT_EQ(counts[0] + counts[1], 3);
  EXPECT_EQ(bounds, (std::vector<double>{0, 2.5, 5})) << "logarithmic from 0 spaces linearly";
}

TEST(Functors, HistogramMatchesTheOrderedWalk) {
  // The histogram rule written out over an ordered multiset: bounds from the extremes (or the
  // given ones), then one walk that counts each interval up to its upper bound.
  auto reference = [](const std::vector<double>& raw, int intervals, const double* mm, bool lg,
                      std::vector<int>& counts, std::vector<double>& bounds) {
    std::multiset<double> values;
    for (double v : raw)
      if (!std::isnan(v)) values.insert(v);
    counts.assign(std::size_t(intervals), 0);
    bounds.assign(std::size_t(intervals) + 1, 0.0);
    if (values.empty()) return;
    const std::size_t last = std::size_t(intervals);
    bounds[0] = mm ? mm[0] : *values.begin();
    bounds[last] = mm ? mm[1] : *values.rbegin();
    if (intervals == 1) {
      counts[0] = int(values.size());
      return;
    }
    if (bounds[0] == bounds[last]) {
      counts = {int(values.size())};
      bounds = {bounds[0], bounds[last]};
      return;
    }
    const double lo = bounds[0], hi = bounds[last];
    const bool useLog = lg && lo > 1e-7 && hi > 1e-7;
    auto cursor = values.begin();
    for (std::size_t i = 1; i <= last; ++i) {
      const double r = double(i) / intervals;
      bounds[i] = useLog ? std::pow(10.0, std::log10(lo) + (std::log10(hi) - std::log10(lo)) * r)
                         : lo * (1.0 - r) + hi * r;
      if (cursor != values.end() && *cursor <= bounds[i]) {
        auto upper = values.upper_bound(bounds[i]);
        counts[i - 1] = int(std::distance(cursor, upper));
        cursor = upper;
      }
    }
    counts[last - 1] += int(std::distance(cursor, values.end()));
  };
  std::mt19937 random(5);
  std::uniform_real_distribution<double> spread(-3, 7);
  std::vector<double> noisy;
  for (int i = 0; i < 400; ++i) noisy.push_back(i % 7 == 0 ? double(i % 5) : spread(random));
  noisy.push_back(std::nan(""));
  std::vector<double> steps;  // values on the bounds of 0..10 in 10 or 5 intervals
  for (int i = 0; i <= 40; ++i) steps.push_back(i / 4.0);
  const std::vector<double> signedZeros = {0.0, -0.0, 1.0, -0.0, 0.0};
  const double inside[2] = {-1, 4}, reversed[2] = {5, 0}, wide[2] = {-10, 20},
               positive[2] = {0.5, 8}, infinite[2] = {0, INFINITY};
  struct Case {
    const char* name;
    const std::vector<double>* values;
    int intervals;
    const double* minMax;
    bool logarithmic;
  };
  const Case cases[] = {
      {"extremes", &noisy, 20, nullptr, false},     {"given inside", &noisy, 7, inside, false},
      {"given reversed", &noisy, 6, reversed, false}, {"given wide", &noisy, 3, wide, false},
      {"logarithmic", &noisy, 9, positive, true},   {"on the bounds", &steps, 10, nullptr, false},
      {"on the bounds, 5", &steps, 5, nullptr, false}, {"one interval", &noisy, 1, inside, false},
      {"signed zeros", &signedZeros, 4, nullptr, false}, {"infinite top", &steps, 4, infinite, false},
  };
  KMDataMeshHub mesh;
  const KMDataMeshNode* a = mesh.add_node(0, 0, 0);
  const KMDataMeshNode* b = mesh.add_node(1, 0, 0);
  const KMDataMeshNode* c = mesh.add_node(0, 1, 0);
  std::vector<long> faceIds;
  for (std::size_t i = 0; i < noisy.size(); ++i) faceIds.push_back(mesh.add_face(a, b, c)->get_id());
  for (const Case& k : cases) {
    TableFunctor f;
    std::vector<int> ids;
    for (std::size_t i = 0; i < k.values->size(); ++i) {
      f.values[faceIds[i]] = (*k.values)[i];
      ids.push_back(int(faceIds[i]));
    }
    f.set_mesh(&mesh);
    std::vector<int> counts, expectedCounts;
    std::vector<double> bounds, expectedBounds;
    f.get_statistic_data(k.intervals, counts, bounds, ids, k.minMax, k.logarithmic);
    reference(*k.values, k.intervals, k.minMax, k.logarithmic, expectedCounts, expectedBounds);
    EXPECT_EQ(counts, expectedCounts) << k.name;
    ASSERT_EQ(bounds.size(), expectedBounds.size()) << k.name;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
      EXPECT_EQ(bounds[i], expectedBounds[i]) << k.name << " bound " << i;
      EXPECT_EQ(std::signbit(bounds[i]), std::signbit(expectedBounds[i])) << k.name << " bound " << i;
    }
  }
}

TEST(Measures, FaceAspectRatio) {
  MeshAspectRatio ar;
  EXPECT_NEAR(ar.get_points_value(points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})), 1.0, 1e-12);
  EXPECT_NEAR(ar.get_points_value(points({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}})), 1.25, 1e-12);
  EXPECT_NEAR(ar.get_points_value(points({{0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {1, 1, 0}})),
              2.0 * std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(ar.get_points_value(points({{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(0.75), 0}})), 1.0,
              1e-12);
  EXPECT_NEAR(ar.get_points_value(points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})), 1.39385, 1e-5);
  EXPECT_EQ(ar.get_points_value(points({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}})), 1e100);
  EXPECT_EQ(ar.get_illegal_rate(0.5, 4), 1000.0);
  EXPECT_EQ(ar.get_illegal_rate(2.0, 4), 0.002);
}

TEST(Measures, VolumesAndEdges) {
  MeshAspectRatio3D ar;
  const double s = std::sqrt(2.0) / 2;
  auto value = [&ar](KMDataMeshHub& m, const KMDataMeshElem* e) {
    ar.set_mesh(&m);
    return ar.get_element_value(e->get_id());
  };
  KMDataMeshHub mesh;
  // Regular tetrahedron of edge 1 (its corners on a cube's diagonals), forward order.
  const KMDataMeshNode* r[4] = {mesh.add_node(0, 0, 0), mesh.add_node(s, 0, s),
                                mesh.add_node(0, s, s), mesh.add_node(s, s, 0)};
  const KMDataVolume* regular = mesh.add_volume(r[0], r[1], r[2], r[3]);
  EXPECT_NEAR(value(mesh, regular), 1.0, 1e-12);
  const KMDataMeshNode* c[4] = {mesh.add_node(0, 0, 0), mesh.add_node(0, 1, 0), mesh.add_node(1, 0, 0),
                                mesh.add_node(0, 0, 1)};
  EXPECT_NEAR(value(mesh, mesh.add_volume(c[0], c[1], c[2], c[3])), 1.36603, 1e-5);
  const KMDataMeshNode* flat[4] = {mesh.add_node(0, 0, 0), mesh.add_node(1, 0, 0),
                                   mesh.add_node(0, 1, 0), mesh.add_node(1, 1, 0)};
  EXPECT_EQ(value(mesh, mesh.add_volume(flat[0], flat[1], flat[2], flat[3])), 1e100);
  // A hexahedron squashed flat, and a pyramid whose apex lies in its base: no volume, the
  // worst ratio.
  std::vector<const KMDataMeshNode*> squashed;
  for (const auto& p : MeshVaultTest::hexCorners()) squashed.push_back(mesh.add_node(p[0], p[1], 0.0));
  EXPECT_EQ(value(mesh, mesh.add_volume_by_nodes(squashed)), 1e100);
  std::vector<const KMDataMeshNode*> pyr;
  for (const auto& p : MeshVaultTest::pyramidCorners()) pyr.push_back(mesh.add_node(p[0], p[1], 0.0));
  EXPECT_EQ(value(mesh, mesh.add_volume_by_nodes(pyr)), 1e100);

  // Unit cube: its sub-tetrahedra decide (its square faces give 1).
  std::vector<const KMDataMeshNode*> h;
  for (const auto& p : MeshVaultTest::hexCorners()) h.push_back(mesh.add_node(p[0], p[1], p[2]));
  const KMDataVolume* cube = mesh.add_volume(h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]);
  EXPECT_NEAR(value(mesh, cube), 3.40508 * std::sqrt(6.0) / 36 / (std::sqrt(2.0) / 12), 1e-4);
  MeshMaxElemSize3D size;
  size.set_mesh(&mesh);
  EXPECT_NEAR(size.get_element_value(cube->get_id()), std::sqrt(3.0), 1e-12);

  // A quadratic hexahedron is judged by its corners like the linear one.
  std::vector<const KMDataMeshNode*> q;
  for (const auto& p : MeshVaultTest::withMediums(MeshVaultTest::hexCorners(), MeshVaultTest::hexEdges()))
    q.push_back(mesh.add_node(p[0], p[1], p[2]));
  const KMDataVolume* quad = mesh.add_volume_by_nodes(q);
  ASSERT_NE(quad, nullptr);
  EXPECT_NEAR(value(mesh, quad), value(mesh, cube), 1e-12);
  EXPECT_NEAR(size.get_element_value(quad->get_id()), std::sqrt(3.0), 1e-12);

  MeshVolume vol;
  vol.set_mesh(&mesh);
  EXPECT_NEAR(vol.get_element_value(cube->get_id()), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(vol.get_element_value(regular->get_id())), std::sqrt(2.0) / 12, 1e-12);
  EXPECT_EQ(vol.get_element_value(0), 0.0);

  MeshEdgeLength len;
  EXPECT_NEAR(len.get_points_value(points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}})), 2 * std::sqrt(2.0), 1e-12);

  // Links of edges to faces: border 1, inner 2, free 0, a face id 0.
  KMDataMeshHub tri;
  const KMDataMeshNode* n[4] = {tri.add_node(0, 0, 0), tri.add_node(1, 0, 0), tri.add_node(0, 1, 0),
                                tri.add_node(1, 1, 0)};
  const KMDataFace* f1 = tri.add_face(n[0], n[1], n[2]);
  tri.add_face(n[1], n[3], n[2]);
  const KMDataEdge* border = tri.add_edge(n[0], n[1]);
  const KMDataEdge* inner = tri.add_edge(n[1], n[2]);
  const KMDataEdge* lone = tri.add_edge(n[0], n[3]);
  FaceLinkToEdge links;
  links.set_mesh(&tri);
  EXPECT_EQ(links.get_element_value(border->get_id()), 1);
  EXPECT_EQ(links.get_element_value(inner->get_id()), 2);
  EXPECT_EQ(links.get_element_value(lone->get_id()), 0);
  EXPECT_EQ(count_edge_links(&tri, int(f1->get_id())), 0);
}

// The largest size of a volume spans its sides (through their middle nodes) and, for a
// hexahedron, its four space diagonals, and no other pair of corners. Each element of every kind
// has two of its corners 2 apart and all its other nodes half-way between them: the size is 2
// when those two corners are joined by a side or a space diagonal and 1 otherwise (any other pair
// is at most 1 apart, or 1 through a middle node), so a side that named a face diagonal, or a
// face diagonal taken for a side, tells. In a box the space diagonals hide such a slip.
TEST(Measures, LargestSizeSpansSidesAndSpaceDiagonalsOnly) {
  using MeshVaultTest::P;
  const std::set<std::pair<int, int>> spaceDiagonals = {{0, 6}, {1, 7}, {2, 4}, {3, 5}};
  for (const MeshVaultTest::RefVolume& kind : MeshVaultTest::referenceVolumes()) {
    if (kind.corners == 12) continue;  // a hexagonal prism spans all its corners
    const std::vector<std::pair<int, int>>& sides =
        kind.corners == 4 ? MeshVaultTest::tetEdges()
        : kind.corners == 5 ? MeshVaultTest::pyramidEdges()
        : kind.corners == 6 ? MeshVaultTest::pentaEdges()
                            : MeshVaultTest::hexEdges();
    for (int a = 0; a < kind.corners; ++a)
      for (int b = a + 1; b < kind.corners; ++b) {
        const bool side = std::find_if(sides.begin(), sides.end(), [&](const std::pair<int, int>& s) {
                            return (s.first == a && s.second == b) || (s.first == b && s.second == a);
                          }) != sides.end();
        const bool spans = side || (kind.corners == 8 && spaceDiagonals.count({a, b}));
        KMDataMeshHub mesh;
        std::vector<const KMDataMeshNode*> nodes;
        for (std::size_t i = 0; i < kind.points.size(); ++i) {
          const P p = int(i) == a ? P{0, 0, 0} : int(i) == b ? P{2, 0, 0} : P{1, 0, 0};
          nodes.push_back(mesh.add_node(p[0], p[1], p[2]));
        }
        const KMDataVolume* v = mesh.add_volume_by_nodes(nodes);
        ASSERT_NE(v, nullptr) << kind.name;
        MeshMaxElemSize3D size;
        size.set_mesh(&mesh);
        EXPECT_NEAR(size.get_element_value(v->get_id()), spans ? 2.0 : 1.0, 1e-12)
            << kind.name << ", corners " << a + 1 << " and " << b + 1 << " 2 apart";
      }
  }
}

// A polyhedron's points are its faces' nodes, one entry per face that uses a node: whatever
// their number (20 here, as many as a quadratic hexahedron has nodes), its extent is the
// largest distance between two of its nodes.
TEST(Measures, PolyhedraSpanTheirNodes) {
  KMDataMeshHub mesh;
  auto n = [&](double x, double y, double z) { return mesh.add_node(x, y, z); };
  // A prism of height 3 whose side on the x = 0 plane is given as two triangles.
  const KMDataMeshNode *a = n(0, 0, 0), *b = n(1, 0, 0), *c = n(0, 1, 0), *d = n(0, 0, 3),
                       *e = n(1, 0, 3), *f = n(0, 1, 3);
  const KMDataVolume* prism = mesh.add_poly_volume(
      {a, c, b, d, e, f, a, b, e, d, b, c, f, e, c, a, d, c, d, f}, {3, 3, 4, 4, 3, 3});
  ASSERT_NE(prism, nullptr);
  // A unit cube as six quadrangles (24 entries).
  const KMDataMeshNode* q[8];
  for (int i = 0; i < 8; ++i) q[i] = n(i & 1 ? 1 : 0, i & 2 ? 1 : 0, i & 4 ? 1 : 0);
  const KMDataVolume* cube = mesh.add_poly_volume(
      {q[0], q[2], q[3], q[1], q[4], q[5], q[7], q[6], q[0], q[1], q[5], q[4],
       q[1], q[3], q[7], q[5], q[3], q[2], q[6], q[7], q[2], q[0], q[4], q[6]},
      {4, 4, 4, 4, 4, 4});
  ASSERT_NE(cube, nullptr);
  MeshMaxElemSize3D size;
  size.set_mesh(&mesh);
  EXPECT_NEAR(size.get_element_value(prism->get_id()), std::sqrt(11.0), 1e-12);
  EXPECT_NEAR(size.get_element_value(cube->get_id()), std::sqrt(3.0), 1e-12);
  MeshAspectRatio3D ar;
  ar.set_mesh(&mesh);
  EXPECT_EQ(ar.get_element_value(prism->get_id()), 0.0);
}

TEST(Predicates, FilterAndOperators) {
  KMDataMeshHub mesh;
  const KMDataMeshNode* a = mesh.add_node(0, 0, 0);
  const KMDataMeshNode* b = mesh.add_node(1, 0, 0);
  const KMDataMeshNode* c = mesh.add_node(0, 1, 0);
  std::vector<long> faces;
  for (int i = 0; i < 5; ++i) faces.push_back(mesh.add_face(a, b, c)->get_id());
  mesh.add_edge(a, b);
  std::vector<long> ids = {99};
  MeshFilter filter;
  filter.get_element_ids(&mesh, ids);
  EXPECT_TRUE(ids.empty());
  boost::shared_ptr<IdsPredicate> odd(new IdsPredicate({faces[1], faces[3]}, KMDataElem_Face));
  MeshFilter::get_element_ids(nullptr, odd, ids);
  EXPECT_TRUE(ids.empty());
  filter.set_predicate(odd);
  filter.get_element_ids(&mesh, ids);
  EXPECT_EQ(ids, (std::vector<long>{faces[1], faces[3]}));
  EXPECT_EQ(odd->mesh, &mesh);
  EXPECT_EQ(odd->asked, 5) << "faces only";

  boost::shared_ptr<MeshLogicalNotOperator> no(new MeshLogicalNotOperator);
  EXPECT_FALSE(no->is_element_satisfied(faces[0]));
  EXPECT_EQ(no->get_element_type(), KMDataElem_All);
  no->set_predicate(odd);
  MeshFilter::get_element_ids(&mesh, no, ids);
  EXPECT_EQ(ids, (std::vector<long>{faces[0], faces[2], faces[4]}));

  boost::shared_ptr<MeshLogicalAndOperator> both(new MeshLogicalAndOperator);
  boost::shared_ptr<IdsPredicate> low(new IdsPredicate({faces[0], faces[1]}, KMDataElem_Face));
  both->set_predicate1(odd);
  EXPECT_FALSE(both->is_element_satisfied(faces[1])) << "an operand missing";
  both->set_predicate3(low);
  EXPECT_EQ(both->get_element_type(), KMDataElem_Face);
  low->asked = 0;
  MeshFilter::get_element_ids(&mesh, both, ids);
  EXPECT_EQ(ids, (std::vector<long>{faces[1]}));
  EXPECT_EQ(low->asked, 2) << "the second is asked only where the first holds";

  boost::shared_ptr<MeshLogicalOrOperator> either(new MeshLogicalOrOperator);
  either->set_predicate1(odd);
  boost::shared_ptr<IdsPredicate> edges(new IdsPredicate({}, KMDataElem_Edge));
  either->set_predicate3(edges);
  EXPECT_EQ(either->get_element_type(), KMDataElem_All);
  either->set_predicate3(low);
  low->mesh = nullptr;
  MeshFilter::get_element_ids(&mesh, either, ids);
  EXPECT_EQ(ids, (std::vector<long>{faces[0], faces[1], faces[3]}));
  EXPECT_EQ(low->mesh, &mesh) << "a filter run binds operands set later";
}

TEST(ElemSizeMax, ValueStreamsAndMeasure) {
  const int study = newStudy();
  kvUniMesherElemSizeMax c(KMESHCreator::get()->new_criterion_id(), study, KMESHCreator::get());
  EXPECT_STREQ(c.get_name(), "MaxElemSize");
  EXPECT_EQ(c.get_dimension(), 3);
  EXPECT_FALSE(c.is_optional());
  EXPECT_EQ(c.get_body_max(), 1.0);
  KMESHCriteria::TDefaults d;
  d.elemLength = 2;
  EXPECT_TRUE(c.set_default_criteria(d, nullptr));
  EXPECT_EQ(c.get_body_max(), 8);
  // A length that gives no volume to cap at is refused and leaves the value.
  for (double bad : {-2.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e200}) {
    d.elemLength = bad;
    EXPECT_FALSE(c.set_default_criteria(d, nullptr)) << bad;
    EXPECT_EQ(c.get_body_max(), 8) << bad;
  }
  d.elemLength = 0;
  EXPECT_FALSE(c.set_default_criteria(d, nullptr));
  for (double bad : {0.0, -1.0, std::nan("")}) EXPECT_THROW(c.set_body_max(bad), KORVANException);
  EXPECT_EQ(c.get_body_max(), 0.0);
  for (double v : {0.125, 1234567.0, 0.1, 1.0 / 3}) {
    c.set_body_max(v);
    std::ostringstream out;
    out << c;
    std::istringstream in(out.str());
    kvUniMesherElemSizeMax back(KMESHCreator::get()->new_criterion_id(), study, KMESHCreator::get());
    in >> back;
    EXPECT_EQ(back.get_body_max(), v) << out.str();
  }
  std::ostringstream one;
  c.set_body_max(1.0);
  one << c;
  EXPECT_EQ(one.str(), "1");
  std::istringstream word("big");
  word >> c;
  EXPECT_TRUE(word.bad());
  EXPECT_EQ(c.get_body_max(), 1.0);

  // The largest tetrahedron of a fanned box.
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(study, 0, true));
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1., 1., 1.).Shape();
  EXPECT_FALSE(c.set_volume_by_mesh(nullptr, box));
  EXPECT_EQ(c.get_body_max(), 1.0);
  mesh->set_mesh_shape(box);
  EXPECT_FALSE(c.set_volume_by_mesh(mesh.get(), box));
  EXPECT_EQ(c.get_body_max(), 0.0);
  TopExp_Explorer face(box, TopAbs_FACE);
  EXPECT_FALSE(c.set_volume_by_mesh(mesh.get(), face.Current()));
  std::unique_ptr<TestScheme1D> e(edgeScheme(study));
  std::unique_ptr<TestScheme2D> f(faceScheme(study));
  std::unique_ptr<TestScheme3D> s(solidScheme(study));
  for (KMESHCriteria* x : std::vector<KMESHCriteria*>{e.get(), f.get(), s.get()})
    mesh->add_criterion(box, x->get_hyp_ID());
  ASSERT_TRUE(KMESHCreator::get()->run_meshing(*mesh, box));
  EXPECT_TRUE(c.set_volume_by_mesh(mesh.get(), box));
  EXPECT_NEAR(c.get_body_max(), 1.0 / 48, 1e-12);
}

// Irregular volumes, where the sub-tetrahedra and faces of a kind differ from each other, so
// that a wrong corner in one of them changes the value: each kind's reference corners with one
// corner moved by one of three offsets (the cases where a different part decides), a pyramid of
// a long thin base (its base quadrangle decides) and two scalene tetrahedra. The expected
// values were worked out from the corners alone, outside this code. A quadratic form of each
// shape, its medium nodes off the middles of its sides, gets the value of its corners.
TEST(Measures, IrregularVolumeAspectRatios) {
  using MeshVaultTest::P;
  typedef std::vector<std::pair<int, int>> Edges;
  struct Kind {
    std::vector<P> corners;
    Edges edges;  // empty: no quadratic form
  };
  const Kind kinds[] = {{MeshVaultTest::pyramidCorners(), MeshVaultTest::pyramidEdges()},
                        {MeshVaultTest::pentaCorners(), MeshVaultTest::pentaEdges()},
                        {MeshVaultTest::hexCorners(), MeshVaultTest::hexEdges()},
                        {MeshVaultTest::hexPrismCorners(), {}}};
  const P offsets[3] = {{0.45, 0.3, -0.2}, {-0.35, 0.2, 0.4}, {0.25, -0.4, 0.3}};
  struct Case {
    std::vector<P> corners;
    Edges edges;
    double expected;
    std::string name;
  };
  std::vector<Case> cases;
  auto moved = [&](int kind, int offset, int corner, double expected) {
    Case c{kinds[kind].corners, kinds[kind].edges, expected, ""};
    for (int i = 0; i < 3; ++i) c.corners[std::size_t(corner - 1)][std::size_t(i)] += offsets[offset][std::size_t(i)];
    c.name = std::to_string(c.corners.size()) + " corners, corner " + std::to_string(corner) +
             " moved by offset " + std::to_string(offset);
    cases.push_back(c);
  };
  // kind (pyramid, pentahedron, hexahedron, hexagonal prism), offset, moved corner, value
  moved(0, 0, 1, 4.09217706672984);
  moved(0, 0, 2, 1.855174272577218);
  moved(0, 1, 1, 2.3882844610205276);
  moved(0, 1, 5, 1.6251726685996963);
  moved(1, 0, 3, 1.9659258262890686);
  moved(1, 0, 4, 5.681482594195817);
  moved(1, 1, 1, 3.63550127038474);
  moved(1, 1, 3, 2.694949925701926);
  moved(1, 2, 1, 1.9659258262890686);
  moved(1, 2, 2, 3.66512711983341);
  moved(1, 2, 3, 2.0907317954857474);
  moved(1, 2, 5, 1.844901045042663);
  moved(2, 0, 1, 25.73213070279876);
  moved(2, 0, 2, 3.727675901669244);
  moved(2, 0, 3, 3.0775105541760923);
  moved(2, 0, 4, 5.201900256004932);
  moved(2, 0, 5, 5.681482594195817);
  moved(2, 0, 6, 5.636831275386505);
  moved(2, 1, 1, 32.48977535493958);
  moved(2, 1, 3, 2.6117503087384715);
  moved(2, 1, 4, 20.027012094461398);
  moved(2, 1, 5, 3.518494074683572);
  moved(2, 1, 6, 2.645963851036298);
  moved(2, 1, 7, 4.921388860438643);
  moved(2, 1, 8, 2.7767373894096266);
  moved(2, 2, 1, 3.377968214977465);
  moved(2, 2, 2, 20.025817556427423);
  moved(2, 2, 6, 5.500573928096825);
  moved(2, 2, 8, 2.8356051711751546);
  moved(3, 0, 1, 3.202900782585443);
  moved(3, 0, 2, 4.635707517100808);
  moved(3, 0, 3, 4.405757922771088);
  moved(3, 0, 6, 3.049042469280603);
  moved(3, 0, 10, 3.7631896205452935);
  moved(3, 1, 11, 3.270140443624912);
  moved(3, 1, 12, 3.481765764360667);
  moved(3, 2, 4, 8.063283585073545);
  moved(3, 2, 6, 9.103547419313182);
  moved(3, 2, 8, 3.009296576306971);
  moved(3, 2, 9, 3.1506091933988913);
  moved(3, 2, 10, 4.5996305253979175);
  cases.push_back({{{0, 0, 0}, {0, 0.25, 0}, {4, 0.3, 0}, {3.5, 0, 0}, {2, 0.15, 2}},
                   MeshVaultTest::pyramidEdges(), 8.676112644050038, "thin pyramid"});
  cases.push_back({{{0, 0, 0}, {3, 0.2, 0.1}, {0.5, 1.7, -0.3}, {0.8, 0.4, 2.2}},
                   MeshVaultTest::tetEdges(), 1.3019959701384667, "scalene tetrahedron"});
  cases.push_back({{{1, 1, 1}, {1.2, 0.9, 1.05}, {0.2, 3, 0.5}, {2.5, -1, 0.7}},
                   MeshVaultTest::tetEdges(), 16.91495567105151, "sliver tetrahedron"});

  KMDataMeshHub mesh;
  MeshAspectRatio3D ar;
  ar.set_mesh(&mesh);
  for (const Case& c : cases) {
    TMeshVector3D pts;
    for (const P& p : c.corners) pts.PushBack(gp_XYZ(p[0], p[1], p[2]));
    // A functor that has measured no element yet (a quadratic one recorded as current would
    // take these corners for a quadratic element's nodes).
    EXPECT_NEAR(MeshAspectRatio3D().get_points_value(pts), c.expected, 1e-12 * c.expected) << c.name;
    if (c.corners.size() == 12) continue;  // the data mesh makes no hexagonal prism from nodes
    const KMDataVolume* linear = mesh.add_volume_by_nodes(MeshVaultTest::addNodes(mesh, c.corners));
    ASSERT_NE(linear, nullptr) << c.name;
    EXPECT_NEAR(ar.get_element_value(linear->get_id()), c.expected, 1e-12 * c.expected) << c.name;
    if (c.edges.empty()) continue;
    std::vector<P> q = MeshVaultTest::withMediums(c.corners, c.edges);
    for (std::size_t i = c.corners.size(); i < q.size(); ++i)
      for (std::size_t k = 0; k < 3; ++k) q[i][k] += 0.03 * double((i + k) % 5) - 0.05;
    const KMDataVolume* quadratic = mesh.add_volume_by_nodes(MeshVaultTest::addNodes(mesh, q));
    ASSERT_NE(quadratic, nullptr) << c.name;
    ASSERT_TRUE(quadratic->is_quadratic_element()) << c.name;
    EXPECT_NEAR(ar.get_element_value(quadratic->get_id()), c.expected, 1e-12 * c.expected)
        << "quadratic " << c.name;
    TMeshVector3D qpts;
    for (const P& p : q) qpts.PushBack(gp_XYZ(p[0], p[1], p[2]));
    EXPECT_NEAR(ar.get_points_value2(qpts), c.expected, 1e-12 * c.expected) << "quadratic " << c.name;
  }
}
