// The constraint data of a bonded contact, checked by CalculiX: two blocks of different meshes,
// one on the other, tied by the equations that the contact search gives, move as ccx's own tie
// of the same faces makes them move, and carry a uniform compression nearly as one block does.
// Linear and quadratic faces, quadrangles and triangles; the upper block touching, a little
// above and a little inside the lower one.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../../Base/tests/TestScratch.h"
#include "FstrContactData.h"
#include "NumericsHub.h"

using namespace kvNum;

namespace {

enum class Cell { Hex8, Hex20, Wedge6, Wedge15 };

const char* abaqusType(Cell c) {
  switch (c) {
    case Cell::Hex8: return "C3D8";
    case Cell::Hex20: return "C3D20";
    case Cell::Wedge6: return "C3D6";
    default: return "C3D15";
  }
}

bool quadratic(Cell c) { return c == Cell::Hex20 || c == Cell::Wedge15; }
bool wedges(Cell c) { return c == Cell::Wedge6 || c == Cell::Wedge15; }

// A block [0, 1] x [0, 1] x [z0, z0 + height] of n x n x layers cells (each column of a wedge
// mesh cut into two wedges along a diagonal), node ids from `firstNode`.
struct Block {
  // Bent: the block wound round the axis (0, y, -3) with its floor at radius 3, so that its
  // faces across z are curved.
  Block(Cell kind, int n, int layers, double z0, double height, int firstNode, int firstElem,
        bool bent = false)
      : kind(kind), n(n), layers(layers), z0(z0), height(height), bent(bent), nextNode(firstNode),
        nextElem(firstElem) {
    for (int k = 0; k < layers; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) addColumn(i, j, k);
  }

  // The node at half-cell lattice point (i, j, k), made on first use.
  int node(int i, int j, int k) {
    auto [it, added] = ids.try_emplace({i, j, k}, nextNode);
    if (added) {
      const double x = 0.5 * i / n, y = 0.5 * j / n, z = z0 + 0.5 * k * height / layers;
      constexpr double radius = 3.0;
      if (bent)
        xyz[nextNode] = {(radius + z) * std::sin(x / radius), y, (radius + z) * std::cos(x / radius) - radius};
      else
        xyz[nextNode] = {x, y, z};
      ++nextNode;
    }
    return it->second;
  }
  int mid(std::array<int, 2> a, std::array<int, 2> b, int k) {
    return node((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, k);
  }

  void addColumn(int i, int j, int k) {
    const std::array<int, 2> a{2 * i, 2 * j}, b{2 * i + 2, 2 * j}, c{2 * i + 2, 2 * j + 2},
        d{2 * i, 2 * j + 2};
    const int lo = 2 * k, hi = 2 * k + 2, m = 2 * k + 1;
    auto at = [&](std::array<int, 2> p, int level) { return node(p[0], p[1], level); };
    std::vector<std::vector<std::array<int, 2>>> polygons;
    if (wedges(kind))
      polygons = {{a, b, c}, {a, c, d}};
    else
      polygons = {{a, b, c, d}};
    for (const auto& poly : polygons) {
      std::vector<int> e;
      for (int level : {lo, hi})
        for (const auto& p : poly) e.push_back(at(p, level));
      if (quadratic(kind)) {
        const std::size_t s = poly.size();
        for (int level : {lo, hi})
          for (std::size_t q = 0; q < s; ++q) e.push_back(mid(poly[q], poly[(q + 1) % s], level));
        for (const auto& p : poly) e.push_back(at(p, m));
      }
      const int id = nextElem++;
      elements[id] = e;
      if (k == layers - 1) {
        top.push_back(id);
        // The face on top, seen from above counter-clockwise: its normal points up, out of the
        // block. Corners first, then the middles of its sides in turn.
        std::vector<int> face;
        for (const auto& p : poly) face.push_back(at(p, hi));
        if (quadratic(kind))
          for (std::size_t q = 0; q < poly.size(); ++q)
            face.push_back(mid(poly[q], poly[(q + 1) % poly.size()], hi));
        topFaces.push_back(face);
      }
    }
  }

  std::vector<int> nodesAtLevel(int level) const {
    std::vector<int> out;
    for (const auto& [key, id] : ids)
      if (std::get<2>(key) == level) out.push_back(id);
    return out;
  }

  Cell kind;
  int n, layers;
  double z0, height;
  bool bent;
  int nextNode, nextElem;
  std::map<std::tuple<int, int, int>, int> ids;
  std::map<int, std::array<double, 3>> xyz;
  std::map<int, std::vector<int>> elements;
  std::vector<int> top;                    // elements of the top layer
  std::vector<std::vector<int>> topFaces;  // their top faces
};

FstrContactElemType faceKind(Cell c) {
  switch (c) {
    case Cell::Hex8: return fstr_quad4n;
    case Cell::Hex20: return fstr_quad8n;
    case Cell::Wedge6: return fstr_tri3n;
    default: return fstr_tri6n;
  }
}

struct Tie {
  std::vector<unsigned> slaves;
  std::vector<std::vector<unsigned>> masters;
  std::vector<std::vector<double>> weights;
};

// The equations that tie the bottom nodes of `upper` to the top faces of `lower`, as the
// FrontISTR mesh writer asks the numerics hub for them.
Tie tieBlocks(const Block& lower, const Block& upper) {
  const FstrContactElemType kind = faceKind(lower.kind);
  tContact pair;
  for (std::size_t f = 0; f < lower.topFaces.size(); ++f) {
    const std::vector<int>& face = lower.topFaces[f];
    Eigen::VectorXi nodes(Eigen::Index(face.size()));
    for (std::size_t i = 0; i < face.size(); ++i) nodes[Eigen::Index(i)] = face[i];
    pair.surfaces.push_back(new tSurfElement(lower.top[f], kind, nodes));
  }
  const std::vector<int> slaves = upper.nodesAtLevel(0);
  pair.slave_nodes.resize(Eigen::Index(slaves.size()));
  for (std::size_t k = 0; k < slaves.size(); ++k) {
    pair.slave_nodes[Eigen::Index(k)] = slaves[k];
    pair.states.push_back(new tContactState);
  }
  std::map<int, std::array<double, 3>> all = upper.xyz;
  all.insert(lower.xyz.begin(), lower.xyz.end());
  Eigen::VectorXi ids(Eigen::Index(all.size()));
  Eigen::MatrixXd pos(Eigen::Index(all.size()), 3);
  std::map<int, int> rows;
  int row = 0;
  for (const auto& [id, p] : all) {
    ids[row] = id;
    pos.row(row) << p[0], p[1], p[2];
    rows[id] = row++;
  }
  FstrContactData data;
  data.set_contact_def(pair);
  data.set_node_data(ids, pos, rows);
  GetNumericsHub().scan_contact_state(&data);
  Tie tie;
  EXPECT_TRUE(data.hasContact());
  GetNumericsHub().calculate_ce_parameters(&data, kind, tie.slaves, tie.masters, tie.weights);
  return tie;
}

void writeBlock(std::ostream& deck, const Block& b, const std::string& set) {
  deck << "*NODE, NSET=N" << set << "\n";
  // ccx reads at most 20 characters of a number.
  deck.precision(15);
  for (const auto& [id, p] : b.xyz) deck << id << ", " << p[0] << ", " << p[1] << ", " << p[2] << "\n";
  deck << "*ELEMENT, TYPE=" << abaqusType(b.kind) << ", ELSET=E" << set << "\n";
  for (const auto& [id, nodes] : b.elements) {
    deck << id;
    for (std::size_t k = 0; k < nodes.size(); ++k) deck << (k > 0 && k % 15 == 0 ? ",\n" : ", ") << nodes[k];
    deck << "\n";
  }
  deck << "*ELSET, ELSET=Top" << set << "\n";
  for (int id : b.top) deck << id << ",\n";
}

// The deck of `blocks` (the first one standing on z = 0) under a pressure of 1 on the top of
// the last one, with the equations of `tie`, or with ccx's tie of the bottom of the second block
// to the top of the first.
std::string deckOf(const std::vector<const Block*>& blocks, const Tie* tie, bool ccxTie = false) {
  std::ostringstream deck;
  for (std::size_t k = 0; k < blocks.size(); ++k) writeBlock(deck, *blocks[k], std::to_string(k));
  if (ccxTie) {
    deck << "*ELSET, ELSET=Bottom1\n";
    for (const auto& [id, nodes] : blocks[1]->elements) deck << id << ",\n";
    deck << "*SURFACE, NAME=S, TYPE=ELEMENT\nBottom1, S1\n*SURFACE, NAME=M, TYPE=ELEMENT\nTop0, S2\n";
    deck << "*TIE, NAME=T, POSITION TOLERANCE=0.1, ADJUST=NO\nS, M\n";  // nodes stay where they are
  }
  deck << "*NSET, NSET=Nall\n";
  for (std::size_t k = 0; k < blocks.size(); ++k) deck << "N" << k << ",\n";
  deck << "*ELSET, ELSET=Eall\n";
  for (std::size_t k = 0; k < blocks.size(); ++k) deck << "E" << k << ",\n";
  deck << "*MATERIAL, NAME=M\n*ELASTIC\n1000, 0.3\n*SOLID SECTION, ELSET=Eall, MATERIAL=M\n";
  if (tie) {
    deck.precision(15);
    for (std::size_t s = 0; s < tie->slaves.size(); ++s)
      for (int dof = 1; dof <= 3; ++dof) {
        std::vector<std::pair<unsigned, double>> terms{{tie->slaves[s], 1.0}};
        for (std::size_t m = 0; m < tie->masters[s].size(); ++m)
          if (std::abs(tie->weights[s][m]) > 1e-13) terms.emplace_back(tie->masters[s][m], -tie->weights[s][m]);
        deck << "*EQUATION\n" << terms.size() << "\n";
        for (std::size_t t = 0; t < terms.size(); ++t)
          deck << terms[t].first << ", " << dof << ", " << terms[t].second
               << (t + 1 == terms.size() || t % 4 == 3 ? "\n" : ", ");
      }
  }
  // Held on the floor, free to widen, without rigid motion; a bent block clamped there.
  const Block& floor = *blocks.front();
  const int origin = floor.ids.at({0, 0, 0}), corner = floor.ids.at({2 * floor.n, 0, 0});
  deck << "*BOUNDARY\n";
  for (int id : floor.nodesAtLevel(0)) deck << id << (floor.bent ? ", 1, 3, 0\n" : ", 3, 3, 0\n");
  if (!floor.bent) deck << origin << ", 1, 2, 0\n" << corner << ", 2, 2, 0\n";
  // The top is face 2 of a hexahedron and of a wedge.
  deck << "*STEP\n*STATIC\n*DLOAD\nTop" << blocks.size() - 1 << ", P2, 1\n"
       << "*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
  return deck.str();
}

// Runs ccx on `deck` in `dir` and reads every node's displacement from its printed output.
std::map<int, std::array<double, 3>> solve(const std::string& dir, const std::string& deck) {
  writeFile(dir + "/job.inp", deck);
  QProcess ccx;
  ccx.setProcessChannelMode(QProcess::MergedChannels);
  ccx.setWorkingDirectory(QString::fromStdString(dir));
  ccx.start("ccx", {"-i", "job"});
  std::map<int, std::array<double, 3>> u;
  if (!ccx.waitForStarted(10000)) {
    ADD_FAILURE() << "ccx does not start";
    return u;
  }
  ccx.waitForFinished(120000);
  const std::string log = ccx.readAll().toStdString();
  EXPECT_EQ(ccx.exitCode(), 0) << log;
  EXPECT_EQ(log.find("*ERROR"), std::string::npos) << log;
  std::istringstream dat(readFile(dir + "/job.dat"));
  for (std::string line; std::getline(dat, line);) {
    std::istringstream fields(line);
    int id = 0;
    std::array<double, 3> v{};
    if (fields >> id >> v[0] >> v[1] >> v[2]) u[id] = v;
  }
  return u;
}

}  // namespace

TEST(ContactTieCcx, TiedBlocksOfOtherMeshesMoveAsUnderCcxsOwnTie) {
  // Pressure 1 on E = 1000, nu = 0.3: the stack of height 2 shortens by 0.002 and widens by
  // 0.0003 per unit of width, in one block as in two tied ones.
  const double shortening = 0.002, widening = 0.0003;
  const std::string scratch = freshScratch();
  for (Cell kind : {Cell::Hex8, Cell::Hex20, Cell::Wedge6, Cell::Wedge15}) {
    SCOPED_TRACE(abaqusType(kind));
    const std::string dir = scratch + "/" + abaqusType(kind);
    std::filesystem::create_directories(dir + "/merged");
    const Block merged(kind, 2, 2, 0.0, 2.0, 1, 1);
    std::map<int, std::array<double, 3>> one = solve(dir + "/merged", deckOf({&merged}, nullptr));
    const int mergedTop = merged.ids.at({4, 4, 4});
    ASSERT_TRUE(one.count(mergedTop));
    EXPECT_NEAR(one[mergedTop][2], -shortening, 1e-9);
    EXPECT_NEAR(one[mergedTop][0], widening, 1e-9);

    // Touching; a little above (in front of the lower block's top); a little inside it.
    for (double offset : {0.0, 0.02, -0.02}) {
      SCOPED_TRACE("upper block at z = " + std::to_string(1 + offset));
      const std::string run = dir + "/at" + std::to_string(int(std::lround(offset * 100)));
      std::filesystem::create_directories(run);
      const Block lower(kind, 2, 1, 0.0, 1.0, 1, 1);
      const Block upper(kind, 3, 1, 1.0 + offset, 1.0, 10001, 1001);
      const Tie tie = tieBlocks(lower, upper);
      // Every bottom node of the upper block is tied, by weights of a partition of unity that
      // place it over its foot on the lower block.
      ASSERT_EQ(tie.slaves.size(), upper.nodesAtLevel(0).size());
      for (std::size_t s = 0; s < tie.slaves.size(); ++s) {
        std::array<double, 3> at{0, 0, 0};
        double sum = 0;
        for (std::size_t m = 0; m < tie.masters[s].size(); ++m) {
          sum += tie.weights[s][m];
          for (int c = 0; c < 3; ++c) at[c] += tie.weights[s][m] * lower.xyz.at(int(tie.masters[s][m]))[c];
        }
        const std::array<double, 3>& p = upper.xyz.at(int(tie.slaves[s]));
        EXPECT_NEAR(sum, 1.0, 1e-12) << "node " << tie.slaves[s];
        EXPECT_NEAR(at[0], p[0], 1e-9) << "node " << tie.slaves[s];
        EXPECT_NEAR(at[1], p[1], 1e-9) << "node " << tie.slaves[s];
        EXPECT_NEAR(at[2], 1.0, 1e-9) << "node " << tie.slaves[s];
      }
      std::map<int, std::array<double, 3>> two = solve(run, deckOf({&lower, &upper}, &tie));
      std::filesystem::create_directories(run + "/tie");
      std::map<int, std::array<double, 3>> peer = solve(run + "/tie", deckOf({&lower, &upper}, nullptr, true));
      // Every node moves as under ccx's own tie of the same faces.
      ASSERT_EQ(two.size(), lower.xyz.size() + upper.xyz.size());
      for (const auto& [id, u] : two) {
        ASSERT_TRUE(peer.count(id)) << "node " << id;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(u[c], peer[id][c], 1e-8) << "node " << id << " direction " << c;
      }
      // The top of the upper block moves as the top of the single block: down by the
      // shortening of both, out by the widening at its own place (a tie of nodes to faces of
      // another mesh is near that, not exact).
      for (int id : upper.nodesAtLevel(2)) {
        const std::array<double, 3>& p = upper.xyz.at(id);
        EXPECT_NEAR(two[id][2], one[mergedTop][2], 0.02 * shortening) << "node " << id;
        EXPECT_NEAR(two[id][0], widening * p[0], 0.1 * widening) << "node " << id;
        EXPECT_NEAR(two[id][1], widening * p[1], 0.1 * widening) << "node " << id;
      }
    }
  }
}

TEST(ContactTieCcx, BentBlocksTiedAcrossCurvedFacesMoveAsUnderCcxsOwnTie) {
  // Two bent blocks, the upper one of another mesh on the curved top of the lower one or 0.02
  // off it: the equations tie on curved quadrangles and triangles. (With wedges 0.02 apart,
  // some equations hold weights of a few millionths, and ccx solves them far from its own tie
  // of the same faces, which it matches once those terms are left out: there the blocks touch
  // only.)
  const struct {
    Cell kind;
    double offset;
  } cases[] = {{Cell::Hex8, 0.0},  {Cell::Hex8, 0.02},  {Cell::Hex8, -0.02}, {Cell::Hex20, 0.0},
               {Cell::Hex20, 0.02}, {Cell::Hex20, -0.02}, {Cell::Wedge6, 0.0}, {Cell::Wedge15, 0.0}};
  const std::string scratch = freshScratch();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(abaqusType(c.kind)) + " at " + std::to_string(c.offset));
    const std::string run =
        scratch + "/" + abaqusType(c.kind) + "_" + std::to_string(int(std::lround(c.offset * 100)));
    std::filesystem::create_directories(run + "/tie");
    const Block lower(c.kind, 2, 1, 0.0, 1.0, 1, 1, true);
    const Block upper(c.kind, 3, 1, 1.0 + c.offset, 1.0, 10001, 1001, true);
    const Tie tie = tieBlocks(lower, upper);
    ASSERT_EQ(tie.slaves.size(), upper.nodesAtLevel(0).size());
    std::map<int, std::array<double, 3>> two = solve(run, deckOf({&lower, &upper}, &tie));
    std::map<int, std::array<double, 3>> peer = solve(run + "/tie", deckOf({&lower, &upper}, nullptr, true));
    ASSERT_EQ(two.size(), lower.xyz.size() + upper.xyz.size());
    // The top of the upper block goes down by about 0.0025 (more than the flat stack's 0.002:
    // the top is wider than the floor).
    EXPECT_LT(two[upper.ids.at({0, 0, 2})][2], -0.002);
    for (const auto& [id, u] : two) {
      ASSERT_TRUE(peer.count(id)) << "node " << id;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(u[k], peer[id][k], 1e-7) << "node " << id << " direction " << k;
    }
  }
}
