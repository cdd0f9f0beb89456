#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <algorithm>
#include <random>
#include <stdexcept>

#include "ContactDataTrial.h"
#include "ContactTestSupport.h"
#include "FstrContact.h"
#include "NumericsHub.h"
#include "elementInfo.h"
#include "m_contact_lib.h"

using namespace kvNum;

namespace {

Eigen::MatrixXd rows(std::initializer_list<Eigen::Vector3d> points) {
  Eigen::MatrixXd m(points.size(), 3);
  int i = 0;
  for (const Eigen::Vector3d& p : points) m.row(i++) = p.transpose();
  return m;
}

Eigen::VectorXi ids(std::initializer_list<int> values) {
  Eigen::VectorXi v(values.size());
  int i = 0;
  for (int x : values) v[i++] = x;
  return v;
}

// Contact data with the given slave ids, master elements and node coordinates (node id k at
// row k unless a map is given).
struct Pair {
  FstrContactData data;
  void build(const std::vector<int>& slaves, const std::vector<tSurfElement>& masters,
             const Eigen::MatrixXd& pos, std::map<int, int> map = {}) {
    tContact c;
    c.pair_name = "test pair";
    c.slave_nodes.resize(slaves.size());
    for (std::size_t i = 0; i < slaves.size(); ++i) {
      c.slave_nodes[i] = slaves[i];
      c.states.push_back(new tContactState);
    }
    for (const tSurfElement& e : masters) c.surfaces.push_back(new tSurfElement(e));
    data.set_contact_def(c);
    Eigen::VectorXi nodeIds(pos.rows());
    for (int i = 0; i < pos.rows(); ++i) nodeIds[i] = i;
    if (map.empty())
      for (int i = 0; i < pos.rows(); ++i) map[i] = i;
    data.set_node_data(nodeIds, pos, map);
  }
  tContactState& state(int k) { return *data.get_contact_def()->states[k]; }
};

const Eigen::MatrixXd kTriangle =
    rows({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}});  // the flat triangle of the trial cases

}  // namespace

TEST(ContactProjection, FlatTriangleCases) {
  const struct {
    double z;
    bool found;
    double gap;
  } cases[] = {{0, true, 0}, {0.3, true, -0.3}, {0.7, false, -0.7}, {-0.01, false, 0.01}};
  for (const auto& c : cases) {
    tContactState st;
    bool found = false;
    m_contact_lib::project_Point2Element(Eigen::Vector3d(0.5, 0.5, c.z), fstr_tri3n, 3, kTriangle,
                                         &st, found, 1e-6);
    EXPECT_EQ(found, c.found) << c.z;
    EXPECT_NEAR(st.gap, c.gap, 1e-14) << c.z;
    if (!c.found) {
      EXPECT_EQ(st.state, 0);
      continue;
    }
    EXPECT_EQ(st.state, 1);
    EXPECT_NEAR((st.local_coords - Eigen::Vector2d(0.25, 0.25)).norm(), 0, 1e-14);
    EXPECT_NEAR((st.foot_point - Eigen::Vector3d(0.5, 0.5, 0)).norm(), 0, 1e-14);
    EXPECT_EQ(st.normal, Eigen::Vector3d(0, 0, 1));
    EXPECT_EQ(st.gap_copy, st.gap);
  }
}

TEST(ContactProjection, DegenerateTriangleThrows) {
  tContactState st;
  bool found = true;
  const Eigen::MatrixXd line = rows({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  EXPECT_THROW(m_contact_lib::project_Point2Element(Eigen::Vector3d(0.5, 0.5, 0), fstr_tri3n, 3,
                                                    line, &st, found, 1e-6),
               std::runtime_error);
}

TEST(ContactProjection, CurvedSixNodeTriangleMeetsTheClosestPointConditions) {
  // Mid-side nodes lifted out of the plane: a doubly curved face.
  const Eigen::MatrixXd X =
      rows({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0.3}, {1, 1, 0.4}, {0, 1, 0.2}});
  for (const Eigen::Vector3d& p : {Eigen::Vector3d(0.6, 0.5, 0.5), Eigen::Vector3d(0.3, 1.1, 0.6),
                                   Eigen::Vector3d(1.2, 0.4, 0.9)}) {
    tContactState st;
    bool found = false;
    m_contact_lib::project_Point2Element(p, fstr_tri6n, 6, X, &st, found, 1e-6);
    ASSERT_TRUE(found) << p.transpose();
    Eigen::Matrix<double, 3, 2> t;
    elementInfo::TangentBase(fstr_tri6n, 6, st.local_coords, X, t);
    const Eigen::Vector3d d = st.foot_point - p;
    EXPECT_LT(std::abs(d.dot(t.col(0))), 1e-10);
    EXPECT_LT(std::abs(d.dot(t.col(1))), 1e-10);
    EXPECT_NEAR(st.normal.norm(), 1, 1e-14);
    EXPECT_NEAR(std::abs(st.gap), d.norm(), 1e-10);
  }
}

// Curved faces on which the first Newton step from the centre lands beyond an edge, where the
// surface's polynomial continuation folds back and the next step is longer than the element:
// the nodes lie in front of or behind the face well inside the gap window, and their closest
// points lie inside the face (the distances found by sampling the face on a 400 x 400 grid).
namespace {

struct OvershootCase {
  FstrContactElemType kind;
  Eigen::MatrixXd X;
  Eigen::Vector3d p;
  Eigen::Vector2d sampledLocal;
  double sampledDistance;
};

std::vector<OvershootCase> overshootCases() {
  return {
      {fstr_tri6n,
       rows({{-0.11728605690048337, -0.038167666155990793, -0.0067902392380072224},
             {1.9644499173233638, 0.058028473797731336, -0.0031792568575934707},
             {0.073780751080318036, 1.9918749457251215, -0.0448503204371722},
             {1.0723273834922327, 0.073003399110200096, -0.081411387958280262},
             {0.87068525613941505, 0.88494241759094194, 0.10039765831620409},
             {0.10674411563028011, 0.92998606721235433, 0.098770737722078866}}),
       {0.30414719883213803, 1.5454354182209293, 0.1701321350368066},
       {0.1525, 0.8},
       0.1307},
      {fstr_quad8n,
       rows({{-0.9272394119000763, -1.0789573545592859, -0.15965159268008844},
             {0.98636084352575959, -1.1704881557898066, 0.0074346844608789379},
             {1.1358789136042815, 0.85675333079153448, 0.1397421481175305},
             {-0.92890121620614796, 0.9403489424637036, 0.14625991820606954},
             {-0.095753451363936343, -0.84071015447716635, -0.069191284354838942},
             {1.039968951046871, 0.13329077190811614, 0.18984771043018756},
             {0.10246284679174336, 0.93556612156960839, 0.038914070819008953},
             {-1.0569202248122327, 0.17568838940320544, -0.071046220319098893}}),
       {-0.39529404823248226, -0.6856608691631535, -0.30629043983404919},
       {-0.34, -0.88},
       0.2171},
  };
}

}  // namespace

TEST(ContactProjection, FeetThatNewtonFromTheCentreOvershootsAreFound) {
  for (const OvershootCase& c : overshootCases()) {
    SCOPED_TRACE(c.kind);
    tContactState st;
    bool found = false;
    m_contact_lib::project_Point2Element(c.p, c.kind, static_cast<int>(c.X.rows()), c.X, &st, found,
                                         0.25);
    ASSERT_TRUE(found);
    EXPECT_EQ(st.state, 1);
    EXPECT_NEAR(st.local_coords[0], c.sampledLocal[0], 0.01);
    EXPECT_NEAR(st.local_coords[1], c.sampledLocal[1], 0.01);
    const Eigen::Vector3d d = st.foot_point - c.p;
    EXPECT_LE(d.norm(), c.sampledDistance + 1e-4);
    Eigen::Matrix<double, 3, 2> t;
    elementInfo::TangentBase(c.kind, static_cast<int>(c.X.rows()), st.local_coords, c.X, t);
    EXPECT_LT(std::abs(d.dot(t.col(0))), 1e-10);
    EXPECT_LT(std::abs(d.dot(t.col(1))), 1e-10);
    EXPECT_NEAR(std::abs(st.gap), d.norm(), 1e-10);
  }
}

// Warped six-node triangles with a node beside each, where the distance has no minimum near
// the centre: the damped iteration from there creeps on without converging and stops at a point
// of the face that lies within the gap window along its normal, though the node lies farther
// from every point of the face (by sampling) than the window reaches. Neither the projection
// nor the scan ties such a node.
TEST(ContactProjection, AnIterationThatDoesNotConvergeFindsNoFoot) {
  const Eigen::MatrixXd faces[] = {
      rows({{-0.28, 0.015, 0.14}, {2.13, 0.28, 0.25}, {-0.19, 1.74, 0.23}, {1.18, 0.23, -0.01},
            {1.02, 0.83, 0.015}, {0.28, 1.06, 0.11}, {-1.92, -1.72, -0.74}}),
      rows({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, -0.9}, {1, 1, 0.2}, {0, 1, -0.8},
            {2.5, 1.8, 0.7}}),
  };
  for (const Eigen::MatrixXd& pos : faces) {
    const Eigen::MatrixXd X = pos.topRows(6);
    const Eigen::Vector3d p = pos.row(6).transpose();
    SCOPED_TRACE(testing::Message() << "node at " << p.transpose());
    double closest = HUGE_VAL;
    for (int a = 0; a <= 400; ++a)
      for (int b = 0; a + b <= 400; ++b) {
        Eigen::VectorXd N;
        elementInfo::getShapeFunc(fstr_tri6n, Eigen::Vector2d(a / 400.0, b / 400.0), N);
        closest = std::min(closest, (X.transpose() * N - p).norm());
      }
    EXPECT_GT(closest, 0.5 * elementInfo::shortestEdge(fstr_tri6n, X));

    tContactState st;
    bool found = true;
    m_contact_lib::project_Point2Element(p, fstr_tri6n, 6, X, &st, found, 0.25);
    EXPECT_FALSE(found) << "foot " << st.foot_point.transpose() << ", gap " << st.gap;
    EXPECT_EQ(st.state, 0);

    Pair pair;
    pair.build({6}, {tSurfElement(1, fstr_tri6n, ids({0, 1, 2, 3, 4, 5}))}, pos);
    CNumericsHub hub;
    hub.scan_contact_state(&pair.data);
    EXPECT_EQ(pair.state(0).state, 0) << "tied at " << pair.state(0).foot_point.transpose();
    EXPECT_FALSE(pair.data.hasContact());
  }
}

// The same faces and nodes moved far from the origin (a mesh in site coordinates): the foot is
// the same point of the face. Far out, the closest-point iteration stands still at the rounding
// level of the coordinates, well above a fixed step size.
TEST(ContactProjection, FeetFarFromTheOriginAreTheSame) {
  for (const double offset : {1e5, -3e6, 2e7})
    for (const OvershootCase& c : overshootCases()) {
      SCOPED_TRACE(testing::Message() << c.kind << " at " << offset);
      const Eigen::RowVector3d shift(offset, -0.5 * offset, 0.25 * offset);
      Eigen::MatrixXd X = c.X;
      X.rowwise() += shift;
      const Eigen::Vector3d p = c.p + shift.transpose();
      tContactState st;
      bool found = false;
      m_contact_lib::project_Point2Element(p, c.kind, static_cast<int>(X.rows()), X, &st, found,
                                           0.25);
      ASSERT_TRUE(found);
      EXPECT_NEAR(st.local_coords[0], c.sampledLocal[0], 0.01);
      EXPECT_NEAR(st.local_coords[1], c.sampledLocal[1], 0.01);
      EXPECT_LE((st.foot_point - p).norm(), c.sampledDistance + 1e-4);
    }
}

TEST(ContactProjection, TheGapWindowScalesWithTheElement) {
  // The same triangle in millimetres and in metres: the node half an edge in front is tied in
  // both, a node 0.4 length units in front of the metre-sized face is not.
  for (double scale : {1000.0, 1.0, 0.001}) {
    tContactState st;
    bool found = false;
    m_contact_lib::project_Point2Element(scale * Eigen::Vector3d(0.5, 0.5, 0.4), fstr_tri3n, 3,
                                         scale * kTriangle, &st, found, 1e-6);
    EXPECT_TRUE(found) << scale;
  }
  tContactState st;
  bool found = true;
  m_contact_lib::project_Point2Element(Eigen::Vector3d(0.0005, 0.0005, 0.4), fstr_tri3n, 3,
                                       0.001 * kTriangle, &st, found, 1e-6);
  EXPECT_FALSE(found);
  // Behind the surface only a sliver counts: 1e-6 of the edge.
  m_contact_lib::project_Point2Element(Eigen::Vector3d(500, 500, -0.0005), fstr_tri3n, 3,
                                       1000 * kTriangle, &st, found, 1e-6);
  EXPECT_TRUE(found);
  m_contact_lib::project_Point2Element(Eigen::Vector3d(500, 500, -0.002), fstr_tri3n, 3,
                                       1000 * kTriangle, &st, found, 1e-6);
  EXPECT_FALSE(found);
}

TEST(ContactTrialCases, Tri3Case11) {
  FstrContactData data;
  CNumericsHub hub;
  testing::internal::CaptureStdout();
  hub.load_contact_data(11, &data);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Loading trial data 11: tri3 pair - 1 slave node and 1 master element\n");
  EXPECT_FALSE(data.hasContact());
  hub.scan_contact_state(&data);
  ASSERT_TRUE(data.hasContact());
  const tContactState& st = *data.get_contact_def()->states[0];
  EXPECT_EQ(st.state, 1);
  EXPECT_EQ(st.surface_index, 0);
  EXPECT_EQ(st.ce_surface_index, 0);
  EXPECT_NEAR((st.local_coords - Eigen::Vector2d(0.25, 0.25)).norm(), 0, 1e-14);
  EXPECT_NEAR((st.foot_point - Eigen::Vector3d(0.5, 0.5, 0)).norm(), 0, 1e-14);
  EXPECT_EQ(st.normal, Eigen::Vector3d(0, 0, 1));
  EXPECT_NEAR(st.gap, 0, 1e-14);

  std::vector<unsigned int> slaves = {9, 9};
  std::vector<std::vector<unsigned int>> masters;
  std::vector<std::vector<double>> weights;
  hub.calculate_ce_parameters(&data, fstr_tri3n, slaves, masters, weights);
  ASSERT_EQ(slaves, (std::vector<unsigned int>{0}));
  EXPECT_EQ(masters[0], (std::vector<unsigned int>{1, 2, 3}));
  ASSERT_EQ(weights[0].size(), 3u);
  const double expected[3] = {0.25, 0.25, 0.5};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(weights[0][i], expected[i], 1e-14);
}

TEST(ContactTrialCases, Tri6Case12) {
  FstrContactData data;
  CNumericsHub hub;
  testing::internal::CaptureStdout();
  hub.load_contact_data(12, &data);
  testing::internal::GetCapturedStdout();
  hub.scan_contact_state(&data);
  const tContactState& st = *data.get_contact_def()->states[0];
  ASSERT_EQ(st.state, 1);
  EXPECT_NEAR((st.local_coords - Eigen::Vector2d(0.25, 0.5)).norm(), 0, 1e-12);
  std::vector<unsigned int> slaves;
  std::vector<std::vector<unsigned int>> masters;
  std::vector<std::vector<double>> weights;
  hub.calculate_ce_parameters(&data, fstr_tri6n, slaves, masters, weights);
  ASSERT_EQ(slaves.size(), 1u);
  EXPECT_EQ(masters[0], (std::vector<unsigned int>{1, 2, 3, 4, 5, 6}));
  const double expected[6] = {-0.125, -0.125, 0, 0.25, 0.5, 0.5};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(weights[0][i], expected[i], 1e-12);
}

TEST(ContactTrialCases, OtherNumbersAndTheLooseExamples) {
  FstrContactData data;
  testing::internal::CaptureStdout();
  ContactDataTrial::load_data(13, &data);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(data.get_contact_def()->surfaces.empty());

  tContact pair;
  pair.name = "kept";
  pair.states.push_back(new tContactState);
  pair.states.push_back(new tContactState);
  Eigen::MatrixXd pos;
  Eigen::VectorXi nodeIds, elemIds;
  testing::internal::CaptureStdout();
  ContactExamples::load_example(2, pair, pos, nodeIds, elemIds);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Running test 2: tri6 pair - 1 slave node and 1 master element\n");
  EXPECT_EQ(pair.name, "kept");
  EXPECT_EQ(pair.states.size(), 1u);
  EXPECT_EQ(pair.surfaces.size(), 1u);
  EXPECT_EQ(pair.surfaces[0]->etype, fstr_tri6n);
  EXPECT_EQ(pos.rows(), 7);
  EXPECT_EQ(nodeIds.size(), 7);
  EXPECT_EQ(elemIds, ids({0, 1}));
  testing::internal::CaptureStdout();
  ContactExamples::load_example(1, pair, pos, nodeIds, elemIds);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(pos.rows(), 4);
  EXPECT_EQ(pair.surfaces[0]->nodes, ids({1, 2, 3}));
}

TEST(ContactScan, LineElements) {
  // Chained edges A-B, B-C on the x axis: a node at 1.5 lies on the extension of A-B, but its
  // contact is with B-C.
  const Eigen::MatrixXd pos = rows({{0, 0, 0},        // 0 A
                                    {1, 0, 0},        // 1 B
                                    {2, 0, 0},        // 2 C
                                    {1.5, 0, 0},      // 3 on B-C
                                    {0, 0, 0},        // 4 on A
                                    {3, 0, 0},        // 5 beyond C
                                    {0.5, 0.3, 0}});  // 6 off the line
  Pair pair;
  pair.build(
      {3, 4, 5, 6},
      {tSurfElement(10, fstr_line2n, ids({0, 1})), tSurfElement(11, fstr_line2n, ids({1, 2}))},
      pos);
  CNumericsHub hub;
  hub.scan_contact_state(&pair.data);
  EXPECT_EQ(pair.state(0).state, 1);
  EXPECT_EQ(pair.state(0).ce_surface_index, 1);
  EXPECT_NEAR(pair.state(0).local_coords[0], 0, 1e-14);
  EXPECT_EQ(pair.state(1).ce_surface_index, 0);
  EXPECT_EQ(pair.state(1).local_coords[0], -1);
  EXPECT_EQ(pair.state(1).gap, 0);
  EXPECT_EQ(pair.state(2).state, 0);  // on the line, beyond the last segment
  EXPECT_EQ(pair.state(3).state, 0);

  std::vector<unsigned int> slaves;
  std::vector<std::vector<unsigned int>> masters;
  std::vector<std::vector<double>> weights;
  hub.calculate_ce_parameters(&pair.data, fstr_line2n, slaves, masters, weights);
  EXPECT_EQ(slaves, (std::vector<unsigned int>{3, 4}));
  EXPECT_EQ(masters[0], (std::vector<unsigned int>{1, 2}));
  EXPECT_NEAR(weights[0][0], 0.5, 1e-14);
  EXPECT_NEAR(weights[0][1], 0.5, 1e-14);
  EXPECT_EQ(weights[1], (std::vector<double>{1, 0}));
}

// The plane form of the shaft bonded in a hole: rings of 16 two-node edges of radius 1, the
// nodes of one turned half an edge against those of the other, so that each node lies off the
// middle of an edge by its sag (0.019, 5 % of the edge). Every node is tied at the middle of
// its edge, whichever ring is the master.
TEST(ContactScan, ATieAcrossACurvedEdgeTakesTheNodesBesideTheChords) {
  const int n = 16;
  std::vector<Eigen::Vector3d> points;
  for (double turn : {0.0, 0.5})
    for (int k = 0; k < n; ++k)
      points.emplace_back(std::cos(2 * M_PI * (k + turn) / n), std::sin(2 * M_PI * (k + turn) / n),
                          0);
  Eigen::MatrixXd pos(2 * n, 3);
  for (int i = 0; i < 2 * n; ++i) pos.row(i) = points[i].transpose();
  for (int master : {0, 1}) {
    SCOPED_TRACE(master);
    std::vector<tSurfElement> edges;
    std::vector<int> slaves;
    for (int k = 0; k < n; ++k) {
      edges.emplace_back(k + 1, fstr_line2n, ids({master * n + k, master * n + (k + 1) % n}));
      slaves.push_back((1 - master) * n + k);
    }
    Pair pair;
    pair.build(slaves, edges, pos);
    CNumericsHub hub;
    hub.scan_contact_state(&pair.data);
    std::vector<unsigned int> slaveIds;
    std::vector<std::vector<unsigned int>> masters;
    std::vector<std::vector<double>> weights;
    hub.calculate_ce_parameters(&pair.data, fstr_line2n, slaveIds, masters, weights);
    ASSERT_EQ(slaveIds.size(), std::size_t(n));
    for (int k = 0; k < n; ++k) {
      // Node k lies over the edge that starts at corner k of the master ring, or, when the
      // master ring is the one turned half an edge, at corner k - 1.
      const int edge = master == 0 ? k : (k + n - 1) % n;
      EXPECT_EQ(pair.state(k).ce_surface_index, edge) << "node " << k;
      EXPECT_NEAR(pair.state(k).gap, 1 - std::cos(M_PI / n), 1e-12) << "node " << k;
      EXPECT_NEAR(weights[k][0], 0.5, 1e-12) << "node " << k;
      EXPECT_NEAR(weights[k][1], 0.5, 1e-12) << "node " << k;
    }
  }
}

TEST(ContactScan, FirstAcceptingElementWinsAndBusyNodesStay) {
  // Two triangles sharing the edge (1,0)-(0,1); the node on that edge touches both.
  const Eigen::MatrixXd pos =
      rows({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5, 0.5, 0}, {0.2, 0.2, 0.1}});
  Pair pair;
  pair.build(
      {4, 5},
      {tSurfElement(1, fstr_tri3n, ids({1, 2, 0})), tSurfElement(2, fstr_tri3n, ids({3, 2, 1}))},
      pos);
  pair.state(1).state = 2;
  pair.state(1).gap = 42;
  FstrContact scanner;
  bool changed = false;
  scanner.scan_contact_state(pair.data, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(pair.state(0).ce_surface_index, 0);
  EXPECT_EQ(pair.state(1).state, 2);
  EXPECT_EQ(pair.state(1).gap, 42);
  // A second scan examines nobody and reports no change.
  changed = false;
  scanner.scan_contact_state(pair.data, changed);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(pair.data.hasContact());
}

// A node that several master cells accept, within their windows, is tied to the one it lies
// closest to, whatever their order: the two sides of a thin plate 0.1 apart (the master being
// the plate's whole surface), the side face and the top face at a corner, and two edges of a
// thin wall.
TEST(ContactScan, AnAcceptedNodeIsTiedToTheClosestCell) {
  const struct {
    const char* what;
    FstrContactElemType kind;
    Eigen::MatrixXd pos;  // master nodes, then the slave node last
    std::vector<std::vector<int>> cells;
    int closest;
  } cases[] = {
      {"thin plate",
       fstr_tri3n,
       rows({{0, 0, -0.1}, {1, 0, -0.1}, {0, 1, -0.1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
             {0.3, 0.3, 0}}),
       {{0, 2, 1}, {3, 4, 5}},
       1},
      {"corner",
       fstr_tri3n,
       rows({{0, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}, {0.1, 0.3, 0}}),
       {{0, 2, 1}, {3, 1, 0}},
       1},
      {"thin wall",
       fstr_line2n,
       rows({{0, 0, 0}, {1, 0, 0}, {0, 0.1, 0}, {1, 0.1, 0}, {0.5, 0.1, 0}}),
       {{0, 1}, {2, 3}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int slave = static_cast<int>(c.pos.rows()) - 1;
    const Eigen::Vector3d p = c.pos.row(slave).transpose();
    for (const bool reversed : {false, true}) {
      std::vector<tSurfElement> masters;
      for (std::size_t e = 0; e < c.cells.size(); ++e) {
        Eigen::VectorXi nodes(c.cells[e].size());
        for (std::size_t j = 0; j < c.cells[e].size(); ++j) nodes[j] = c.cells[e][j];
        masters.emplace_back(static_cast<int>(e), c.kind, nodes);
      }
      if (reversed) std::reverse(masters.begin(), masters.end());
      Pair pair;
      pair.build({slave}, masters, c.pos);
      CNumericsHub hub;
      hub.scan_contact_state(&pair.data);
      const tContactState& st = pair.state(0);
      ASSERT_EQ(st.state, 1) << reversed;
      EXPECT_EQ(masters[st.ce_surface_index].id, c.closest) << reversed;
      EXPECT_NEAR((st.foot_point - p).norm(), 0, 1e-12) << reversed;
      EXPECT_NEAR(st.gap, 0, 1e-12) << reversed;
    }
  }
}

TEST(ContactScan, ADegenerateFaceBeforeAGoodOneIsSkipped) {
  // The collinear face runs through the node, so that it is as near as the good one and is
  // tried first.
  const Eigen::MatrixXd pos = rows({{0, 0, 0},
                                    {1, 0, 0},
                                    {2, 0, 0},
                                    {0.5, 1, 0},
                                    {0.5, 0.5, 0},
                                    {0, 0.5, 0},
                                    {1, 0.5, 0},
                                    {2, 0.5, 0}});  // collinear
  Pair pair;
  pair.build(
      {4},
      {tSurfElement(1, fstr_tri3n, ids({5, 6, 7})), tSurfElement(2, fstr_tri3n, ids({1, 3, 0}))},
      pos);
  WarningRecorder recorder;
  CNumericsHub hub;
  EXPECT_NO_THROW(hub.scan_contact_state(&pair.data));
  EXPECT_EQ(pair.state(0).state, 1);
  EXPECT_EQ(pair.state(0).ce_surface_index, 1);
  EXPECT_TRUE(recorder.saw("singular"));
  EXPECT_TRUE(recorder.saw("test pair"));
}

TEST(ContactScan, UnusableRecordsAreSkippedAndReported) {
  const Eigen::MatrixXd pos = rows({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, 0.5, 0}});
  WarningRecorder recorder;
  CNumericsHub hub;
  {  // An unmapped slave id is not read from row 0.
    Pair pair;
    pair.build({3, 77}, {tSurfElement(1, fstr_tri3n, ids({0, 1, 2}))}, pos);
    hub.scan_contact_state(&pair.data);
    EXPECT_EQ(pair.state(0).state, 1);
    EXPECT_EQ(pair.state(1).state, 0);
    EXPECT_TRUE(recorder.saw("slave node 77 has no coordinates"));
  }
  {  // A master node without coordinates, and a row outside the matrix.
    Pair pair;
    pair.build(
        {3},
        {tSurfElement(1, fstr_tri3n, ids({0, 1, 55})), tSurfElement(2, fstr_tri3n, ids({0, 1, 2}))},
        pos, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {55, 9}});
    hub.scan_contact_state(&pair.data);
    EXPECT_EQ(pair.state(0).ce_surface_index, 1);
    EXPECT_TRUE(recorder.saw("master node 55 has no coordinates"));
  }
  {  // Fewer states than slave nodes.
    Pair pair;
    pair.build({3, 3, 3}, {tSurfElement(1, fstr_tri3n, ids({0, 1, 2}))}, pos);
    tContact& c = *pair.data.get_contact_def();
    delete c.states.back();
    c.states.pop_back();
    hub.scan_contact_state(&pair.data);
    EXPECT_EQ(pair.state(0).state, 1);
    EXPECT_TRUE(recorder.saw("1 slave nodes have no contact state"));
  }
  {  // An element of more than 100 nodes.
    Pair pair;
    pair.build({3}, {tSurfElement(1, fstr_tri3n, Eigen::VectorXi::Zero(101))}, pos);
    hub.scan_contact_state(&pair.data);
    EXPECT_EQ(pair.state(0).state, 0);
    EXPECT_TRUE(recorder.saw("more than 100 nodes"));
  }
  hub.scan_contact_state(nullptr);
}

// Coordinates that are not finite numbers (a damaged mesh file) name the node they belong to; its
// element or slave node is left out and the rest of the pair is scanned as before.
TEST(ContactScan, CoordinatesThatAreNotNumbersAreReported) {
  const double nan = std::nan("");
  const Eigen::MatrixXd pos = rows({{0, 0, 0},
                                    {1, 0, 0},
                                    {0.5, 1, 0},
                                    {0.5, 0.5, 0},
                                    {0.5, nan, 0},
                                    {0.5, 0.5, 0},
                                    {0.75, 0.5, 0},
                                    {0.25, 0.5, 0},
                                    {0.5, 0, nan}});
  WarningRecorder recorder;
  CNumericsHub hub;
  Pair pair;
  pair.build({3, 4},
             {tSurfElement(1, fstr_tri6n, ids({0, 1, 2, 8, 6, 7})),
              tSurfElement(2, fstr_tri3n, ids({0, 1, 2}))},
             pos);
  hub.scan_contact_state(&pair.data);
  EXPECT_EQ(pair.state(0).state, 1);
  EXPECT_EQ(pair.state(0).ce_surface_index, 1);
  EXPECT_EQ(pair.state(1).state, 0);
  EXPECT_TRUE(recorder.saw("slave node 4 has coordinates that are not finite numbers"));
  EXPECT_TRUE(recorder.saw("master node 8 has coordinates that are not finite numbers"));

  Eigen::Vector3i minId(7, 7, 7), maxId(7, 7, 7);
  FstrContact::getMinMaxBoxIDPassedByMultiPoint(1, pos.row(4), Eigen::Vector3d::Zero(), 4.0, minId,
                                                maxId);
  EXPECT_EQ(minId[0], 1);
  EXPECT_GT(minId[1], 1);  // beyond every box, never a candidate's cell
  EXPECT_EQ(maxId[2], 0);
}

TEST(ContactScan, ConstraintDataTakeSlaveIdsFromTheSlaveList) {
  // The node-id list does not start with the slave nodes: the ids come from slave_nodes.
  const Eigen::MatrixXd pos = rows({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, 0.5, 0}});
  Pair pair;
  pair.build({3}, {tSurfElement(1, fstr_tri3n, ids({0, 1, 2}))}, pos);
  CNumericsHub hub;
  hub.scan_contact_state(&pair.data);
  std::vector<unsigned int> slaves;
  std::vector<std::vector<unsigned int>> masters;
  std::vector<std::vector<double>> weights;
  hub.calculate_ce_parameters(&pair.data, fstr_tri3n, slaves, masters, weights);
  EXPECT_EQ(slaves, (std::vector<unsigned int>{3}));

  WarningRecorder recorder;
  pair.state(0).ce_surface_index = 5;
  hub.calculate_ce_parameters(&pair.data, fstr_tri3n, slaves, masters, weights);
  EXPECT_TRUE(slaves.empty() && masters.empty() && weights.empty());
  EXPECT_TRUE(recorder.saw("no master element at surface position 5"));
  pair.state(0).ce_surface_index = 0;
  hub.calculate_ce_parameters(&pair.data, fstr_tri6n, slaves, masters, weights);
  EXPECT_TRUE(slaves.empty());
  EXPECT_TRUE(recorder.saw("does not match"));
  pair.state(0).state = 2;  // counts for hasContact, not for the constraints
  hub.calculate_ce_parameters(&pair.data, fstr_tri3n, slaves, masters, weights);
  EXPECT_TRUE(slaves.empty());
  EXPECT_TRUE(pair.data.hasContact());
}

TEST(ContactScan, VertexNormalAveragesNeighboursAtTheSameNode) {
  // Two curved six-node triangles sharing corner node 1 at the origin; the slave node sits on
  // it. Element 0 has that node as its vertex 1 (node 2 of its list), element 1 as vertex 3.
  const Eigen::MatrixXd pos = rows({{1, 0, 0},        // 0
                                    {0, 0, 0},        // 1 the shared corner
                                    {1, 1, 0},        // 2
                                    {0.5, 0, 0.1},    // 3 mid 0-1
                                    {0.5, 0.5, 0.2},  // 4 mid 1-2
                                    {1, 0.5, 0},      // 5 mid 0-2
                                    {-1, 0, 0},       // 6
                                    {0, 1, 0},        // 7
                                    {-0.5, 0, 0.3},   // 8 mid 1-6
                                    {-0.5, 0.5, 0},   // 9 mid 6-7
                                    {0, 0.5, 0.2},    // 10 mid 1-7
                                    {0, 0, 0}});      // 11 the slave node
  Pair pair;
  pair.build({11},
             {tSurfElement(1, fstr_tri6n, ids({0, 1, 2, 3, 4, 5}), 1, 0, ids({1})),
              tSurfElement(2, fstr_tri6n, ids({1, 6, 7, 8, 9, 10}), 1, 0, ids({0}))},
             pos);
  CNumericsHub hub;
  hub.scan_contact_state(&pair.data);
  const tContactState& st = pair.state(0);
  ASSERT_EQ(st.state, 1);
  ASSERT_EQ(st.ce_surface_index, 0);
  EXPECT_EQ(st.local_coords, Eigen::Vector2d(1, 0));

  const tContact& c = *pair.data.get_contact_def();
  auto normalAt = [&](int e, double r, double s) {
    Eigen::MatrixXd X(6, 3);
    for (int j = 0; j < 6; ++j) X.row(j) = pos.row(c.surfaces[e]->nodes[j]);
    return elementInfo::SurfaceNormal(fstr_tri6n, 6, Eigen::Vector2d(r, s), X);
  };
  const Eigen::Vector3d expected = ((normalAt(0, 1, 0) + normalAt(1, 0, 0)) / 2).normalized();
  EXPECT_NEAR((st.normal - expected).norm(), 0, 1e-12);
  EXPECT_GT((normalAt(0, 1, 0).normalized() - expected).norm(), 1e-3);  // the average matters
}

TEST(ContactScan, CandidateBoxAndCells) {
  Eigen::MatrixXd X = rows({{1, 2, 3}, {-3, 9, 3.5}});
  Eigen::Vector3i lo(7, 7, 7), hi(7, 7, 7);
  FstrContact::getMinMaxBoxIDPassedByMultiPoint(0, X, Eigen::Vector3d::Zero(), 4.0, lo, hi);
  EXPECT_EQ(lo, Eigen::Vector3i(7, 7, 7));
  FstrContact::getMinMaxBoxIDPassedByMultiPoint(2, X, Eigen::Vector3d::Zero(), 4.0, lo, hi);
  EXPECT_EQ(lo, Eigen::Vector3i(0, 1, 1));
  EXPECT_EQ(hi, Eigen::Vector3i(1, 3, 1));
  // An element far beyond the node on one side (more than 4 shortest edges) is no candidate,
  // one that straddles the node is.
  const Eigen::MatrixXd pos = rows({{10, 0, 0}, {11, 0, 0}, {10.5, 1, 0}, {0.5, 0.5, 0}});
  Pair pair;
  pair.build({3}, {tSurfElement(1, fstr_tri3n, ids({0, 1, 2}))}, pos);
  CNumericsHub hub;
  hub.scan_contact_state(&pair.data);
  EXPECT_EQ(pair.state(0).state, 0);
  EXPECT_EQ(pair.state(0).gap, 0);  // never projected
}

TEST(ContactData, CopiesAreDeep) {
  tContact c;
  EXPECT_EQ(c.name, "noname_contact");
  EXPECT_EQ(c.pair_name, "noname_pair");
  FstrContactData data;
  EXPECT_FALSE(data.hasContact());
  c.surfaces.push_back(new tSurfElement(5, fstr_tri3n, ids({1, 2, 3})));
  c.states.push_back(new tContactState);
  c.slave_nodes = ids({0});
  data.set_contact_def(c);
  c.surfaces[0]->id = 6;
  c.states[0]->state = 2;
  EXPECT_EQ(data.get_contact_def()->surfaces[0]->id, 5);
  EXPECT_FALSE(data.hasContact());
  data.get_contact_def()->states[0]->state = 2;
  EXPECT_TRUE(data.hasContact());

  FstrContactData copy(data);
  data.get_contact_def()->states[0]->state = 0;
  EXPECT_TRUE(copy.hasContact());
  copy = copy;
  EXPECT_TRUE(copy.hasContact());
  data = copy;
  EXPECT_NE(data.get_contact_def()->states[0], copy.get_contact_def()->states[0]);
  EXPECT_TRUE(data.hasContact());

  Eigen::VectorXi nodeIds;
  Eigen::MatrixXd nodePos;
  copy.set_node_data(ids({4, 5}), Eigen::MatrixXd::Ones(2, 3), {{4, 0}, {5, 1}});
  copy.get_node_data(nodeIds, nodePos);
  EXPECT_EQ(nodeIds, ids({4, 5}));
  EXPECT_EQ(nodePos.rows(), 2);
  EXPECT_EQ(copy.get_node_id2idx().at(5), 1);

  const tSurfElement def;
  EXPECT_EQ(def.id, -1);
  EXPECT_EQ(def.etype, fstr_tri3n);
  EXPECT_EQ(def.neighbour_count, -1);
}

TEST(ContactScan, ATieAcrossACurvedFaceTakesTheNodesOnEitherSideOfTheFacets) {
  // A shaft bonded in a hole, the two meshed apart: the faces are rings of 16 flat facets of
  // radius 1 whose corners are turned half a facet against each other. The nodes of one face
  // lie in front of the facets of the shaft, but behind those of the hole, by the sag of a
  // facet (0.019); every node is tied, whichever face is the master. A node behind a facet by
  // half an edge, or in front of it by more than half, is not.
  const int n = 16;
  for (bool holeMaster : {true, false}) {
    SCOPED_TRACE(holeMaster ? "the hole is the master" : "the shaft is the master");
    std::vector<Eigen::Vector3d> points;
    for (double z : {0.0, 1.0})
      for (int k = 0; k < n; ++k)
        points.emplace_back(std::cos(2 * M_PI * k / n), std::sin(2 * M_PI * k / n), z);
    std::vector<tSurfElement> facets;
    for (int k = 0; k < n; ++k) {
      const int a = k, b = (k + 1) % n, a2 = a + n, b2 = b + n;
      // Normals out of the part: towards the axis for the hole, away from it for the shaft.
      facets.emplace_back(2 * k + 1, fstr_tri3n, holeMaster ? ids({a, b2, b}) : ids({a, b, b2}));
      facets.emplace_back(2 * k + 2, fstr_tri3n, holeMaster ? ids({a, a2, b2}) : ids({a, b2, a2}));
    }
    std::vector<int> slaves;
    for (int k = 0; k < n; ++k) {
      slaves.push_back(int(points.size()));
      const double angle = 2 * M_PI * (k + 0.5) / n;
      points.emplace_back(std::cos(angle), std::sin(angle), 0.25 + 0.5 * k / n);
    }
    // Just outside a corner of the hole, behind both facets that meet there: its foot falls
    // beside each of them, by 0.5 % of a facet; it is tied on the fold, within a percent of a
    // facet of its corner. (Inside a corner of the shaft it lies behind the facets and over both.)
    slaves.push_back(int(points.size()));
    points.emplace_back(holeMaster ? 1.01 : 0.99, 0.0, 0.5);
    // Half an edge (0.39) behind a facet, and 0.6 of one in front of it.
    const double edge = 2 * std::sin(M_PI / n), mid = std::cos(M_PI / n);
    const double behind = holeMaster ? mid + 0.5 * edge : mid - 0.5 * edge;
    const double front = holeMaster ? mid - 0.6 * edge : mid + 0.6 * edge;
    for (double r : {behind, front}) {
      slaves.push_back(int(points.size()));
      points.emplace_back(r * std::cos(M_PI / n), r * std::sin(M_PI / n), 0.5);
    }
    Eigen::MatrixXd pos(Eigen::Index(points.size()), 3);
    for (std::size_t i = 0; i < points.size(); ++i)
      pos.row(Eigen::Index(i)) = points[i].transpose();
    Pair pair;
    pair.build(slaves, facets, pos);
    CNumericsHub hub;
    hub.scan_contact_state(&pair.data);
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(pair.state(k).state, 1) << "node " << k;
      EXPECT_NEAR(std::abs(pair.state(k).gap), 1 - mid, 1e-9) << "node " << k;
    }
    const tContactState& corner = pair.state(n);
    EXPECT_EQ(corner.state, 1) << "beside the corner";
    EXPECT_NEAR((corner.foot_point - Eigen::Vector3d(1, 0, 0.5)).norm(), 0, 0.01)
        << "beside the corner";
    EXPECT_NEAR(std::abs(corner.gap), 0.01, 0.001) << "beside the corner";
    EXPECT_EQ(pair.state(n + 1).state, 0) << "behind";
    EXPECT_EQ(pair.state(n + 2).state, 0) << "in front";
  }
}

// A node above the edge that two cells of one plane share lies as close to the one as to the
// other: it is tied to the first of them in the surface's order, whichever they are, as where
// it lies on the edge, and not to the one that rounding makes a hair nearer.
TEST(ContactScan, OfTwoCellsEquallyNearTheFirstInSurfaceOrderWins) {
  const Eigen::Vector3d a(0.1, 0.2, 0.3), b(1.37, 0.9, 0.41), c(0.2, 1.6, 0.5);
  const Eigen::Vector3d n = (b - a).cross(c - a).normalized();
  const Eigen::Vector3d d0(1.5, 1.9, 0.62);
  const Eigen::Vector3d d = d0 - n * n.dot(d0 - a);  // in the plane of a, b and c
  for (int i = 1; i < 20; ++i)
    for (const double offset : {0.03, -0.07, 0.011}) {
      const Eigen::Vector3d p = b + (i / 20.0) * (c - b) + offset * n;
      for (const bool reversed : {false, true}) {
        SCOPED_TRACE(testing::Message() << "at " << i / 20.0 << " of the edge, " << offset
                                        << " off it, " << (reversed ? "reversed" : "in order"));
        std::vector<tSurfElement> masters{tSurfElement(0, fstr_tri3n, ids({0, 1, 2})),
                                          tSurfElement(1, fstr_tri3n, ids({3, 2, 1}))};
        if (reversed) std::reverse(masters.begin(), masters.end());
        Pair pair;
        pair.build({4}, masters, rows({a, b, c, d, p}));
        CNumericsHub hub;
        hub.scan_contact_state(&pair.data);
        const tContactState& st = pair.state(0);
        ASSERT_EQ(st.state, 1);
        EXPECT_EQ(st.ce_surface_index, 0);
        EXPECT_NEAR((st.foot_point - p).norm(), std::abs(offset), 1e-12);
      }
    }
}

// Quadratic cells of different sizes sharing an edge, a node on that edge (at its ends, its
// middle node and between): the node goes to the first cell in surface order, in either order,
// as with linear cells, and its weights on the nodes off the edge are 0.
TEST(ContactScan, ANodeOnTheEdgeOfTwoQuadraticCellsGoesToTheFirst) {
  using V = Eigen::Vector3d;
  // Corners 0 (0, 0) and 1 (0, 1) on the shared edge x = 0, middle node 2; a small cell to the
  // left of it and a large one to the right.
  const struct {
    FstrContactElemType kind;
    std::vector<V> nodes;
    std::vector<int> small, large;
  } cases[] = {
      {fstr_tri6n,
       {V(0, 0, 0), V(0, 1, 0), V(0, 0.5, 0), V(-0.8, 0.5, 0), V(-0.4, 0.75, 0), V(-0.4, 0.25, 0),
        V(3, 0.5, 0), V(1.5, 0.25, 0), V(1.5, 0.75, 0)},
       {0, 1, 3, 2, 4, 5},
       {1, 0, 6, 2, 7, 8}},
      {fstr_quad8n,
       {V(0, 0, 0), V(0, 1, 0), V(0, 0.5, 0), V(-0.8, 0, 0), V(-0.8, 1, 0), V(-0.4, 0, 0),
        V(-0.8, 0.5, 0), V(-0.4, 1, 0), V(3, 0, 0), V(3, 1, 0), V(1.5, 0, 0), V(3, 0.5, 0),
        V(1.5, 1, 0)},
       {3, 0, 1, 4, 5, 2, 7, 6},
       {0, 8, 9, 1, 10, 11, 12, 2}},
  };
  for (const auto& c : cases)
    for (const double along : {0.0, 0.3, 0.5, 0.85, 1.0})
      for (const bool largeFirst : {false, true}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", at " << along << " of the edge, "
                                        << (largeFirst ? "large cell first" : "small cell first"));
        const auto toIds = [](const std::vector<int>& v) {
          Eigen::VectorXi r(v.size());
          for (std::size_t i = 0; i < v.size(); ++i) r[i] = v[i];
          return r;
        };
        std::vector<tSurfElement> masters{tSurfElement(1, c.kind, toIds(c.small)),
                                          tSurfElement(2, c.kind, toIds(c.large))};
        if (largeFirst) std::swap(masters[0], masters[1]);
        Eigen::MatrixXd pos(c.nodes.size() + 1, 3);
        for (std::size_t i = 0; i < c.nodes.size(); ++i) pos.row(i) = c.nodes[i].transpose();
        const int slave = static_cast<int>(c.nodes.size());
        pos.row(slave) << 0, along, 0;
        Pair pair;
        pair.build({slave}, masters, pos);
        CNumericsHub hub;
        hub.scan_contact_state(&pair.data);
        ASSERT_EQ(pair.state(0).state, 1);
        EXPECT_EQ(pair.state(0).ce_surface_index, 0);
        std::vector<unsigned> slaves;
        std::vector<std::vector<unsigned>> nodes;
        std::vector<std::vector<double>> weights;
        hub.calculate_ce_parameters(&pair.data, c.kind, slaves, nodes, weights);
        ASSERT_EQ(weights.size(), 1u);
        Eigen::Vector3d tied = Eigen::Vector3d::Zero();
        for (std::size_t j = 0; j < nodes[0].size(); ++j) {
          tied += weights[0][j] * c.nodes[nodes[0][j]];
          if (nodes[0][j] > 2) {
            EXPECT_NEAR(weights[0][j], 0, 1e-9) << "node " << nodes[0][j];
          }
        }
        EXPECT_NEAR((tied - V(0, along, 0)).norm(), 0, 1e-9);
      }
}

// Curved and warped faces of every kind with nodes in front of and behind them: wherever the
// closest point of the face (found by sampling its local coordinates and refining around the
// best sample) lies inside it and within the gap window, the projection finds that point, not
// another minimum of the distance farther away.
namespace {

Eigen::Vector3d facePoint(FstrContactElemType kind, int n, const Eigen::MatrixXd& X,
                          const Eigen::Vector2d& l) {
  Eigen::VectorXd N;
  elementInfo::getShapeFunc(kind, l, N);
  Eigen::Vector3d x = Eigen::Vector3d::Zero();
  for (int i = 0; i < n; ++i) x += N[i] * X.row(i).transpose();
  return x;
}

}  // namespace

TEST(ContactProjection, FeetAreTheClosestPointsOfCurvedFaces) {
  std::mt19937 rng(4);
  const auto uniform = [&] { return 2.0 * rng() / double(std::mt19937::max()) - 1; };
  struct Kind {
    FstrContactElemType kind;
    int n;
  };
  for (const double warp : {0.25, 0.6})
    for (const Kind k : {Kind{fstr_tri3n, 3}, Kind{fstr_tri6n, 6}, Kind{fstr_quad4n, 4},
                         Kind{fstr_quad8n, 8}}) {
      const bool triangle = k.n == 3 || k.n == 6;
      const std::vector<Eigen::Vector2d> reference =
          triangle ? std::vector<Eigen::Vector2d>{{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}
                   : std::vector<Eigen::Vector2d>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1},
                                                  {0, -1},  {1, 0},  {0, 1}, {-1, 0}};
      const auto inside = [&](const Eigen::Vector2d& l) {
        return triangle ? l[0] >= 0 && l[1] >= 0 && l[0] + l[1] <= 1
                        : std::abs(l[0]) <= 1 && std::abs(l[1]) <= 1;
      };
      for (int trial = 0; trial < 150; ++trial) {
        Eigen::MatrixXd X(k.n, 3);
        for (int i = 0; i < k.n; ++i)
          X.row(i) << 2 * reference[i][0] + 0.15 * uniform(), 2 * reference[i][1] + 0.15 * uniform(),
              warp * uniform();
        Eigen::Vector3d p(2 * uniform(), 2 * uniform(), 0.8 * uniform());
        if (triangle) p.head<2>() << 0.2 + 0.8 * std::abs(uniform()), 0.2 + 0.8 * std::abs(uniform());
        // The closest point by sampling, refined three times around the best sample.
        double closest = HUGE_VAL;
        Eigen::Vector2d at(0, 0);
        const int samples = 150;
        const double first = (triangle ? 1.0 : 2.0) / samples;
        for (int a = 0; a <= samples; ++a)
          for (int b = 0; b <= samples; ++b) {
            const Eigen::Vector2d l = triangle ? Eigen::Vector2d(a * first, b * first)
                                               : Eigen::Vector2d(-1 + a * first, -1 + b * first);
            const double d = (facePoint(k.kind, k.n, X, l) - p).norm();
            if (inside(l) && d < closest) closest = d, at = l;
          }
        for (double cell = first / 10; cell > first / 1e4; cell /= 10) {
          const Eigen::Vector2d centre = at;
          for (int a = -20; a <= 20; ++a)
            for (int b = -20; b <= 20; ++b) {
              const Eigen::Vector2d l = centre + cell * Eigen::Vector2d(a, b);
              const double d = (facePoint(k.kind, k.n, X, l) - p).norm();
              if (inside(l) && d < closest) closest = d, at = l;
            }
        }
        const bool interior = triangle ? at.minCoeff() > 0.02 && 1 - at.sum() > 0.02
                                       : at.cwiseAbs().maxCoeff() < 0.98;
        // Within the window on both sides (tol 0.5: half the shortest edge).
        const double h = elementInfo::shortestEdge(k.kind, X);
        if (!interior || closest > 0.45 * h) continue;
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", warp " << warp << ", face "
                                        << trial << ", closest " << closest << " at "
                                        << at.transpose());
        tContactState st;
        bool found = false;
        m_contact_lib::project_Point2Element(p, k.kind, k.n, X, &st, found, 0.5);
        ASSERT_TRUE(found);
        EXPECT_LE((st.foot_point - p).norm(), closest + 1e-9) << st.local_coords.transpose();
        EXPECT_NEAR(std::abs(st.gap), (st.foot_point - p).norm(), 1e-6);
      }
    }
}
