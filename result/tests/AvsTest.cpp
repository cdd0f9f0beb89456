#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include <QFileInfo>
#include <QJsonArray>

#include "AvsReader.h"
#include "CResultHub.h"
#include "FEDisplayMesh.h"
#include "ResultObject.h"
#include "TestFiles.h"
#include "PythonPeer.h"

using namespace kvRst;
using kvRstTest::q;

namespace {
std::string avs(const std::string& cells, unsigned cellCount, const std::string& counts = "") {
  std::string t = "# AVS file\n# second comment\n" + (counts.empty() ? "9 " + std::to_string(cellCount) + " 5 0 0\n" : counts);
  for (int k = 0; k < 9; ++k)
    t += std::to_string(10 * (k + 1)) + " " + std::to_string(k % 3) + " " + std::to_string((k / 3) % 3) + " 0\n";
  t += cells;
  t += "3 3 1 1\nDISPLACEMENT, unit\nCONTACT_STATE, unit\nNodalMISES, unit\n";
  for (int k : {8, 7, 6, 5, 4, 3, 2, 1, 0}) {  // rows in another order than the nodes
    t += std::to_string(10 * (k + 1));
    for (int j = 1; j <= 5; ++j) t += " " + std::to_string(k + 0.1 * j);
    t += "\n";
  }
  return t;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}
}  // namespace

TEST(Avs, NodesCellsAndComponents) {
  const auto dir = kvRstTest::scratch("avs");
  kvRstTest::writeFile(dir / "vis.0003.inp",
                       avs("1 0 tri 10 20 40\n2 0 quad 20 30 60 50\n3 0 pyr 10 20 50 40 70\n"
                           "5 0 line 80 90\n", 4));
  AvsReader reader;
  ResultDataSet set(3);
  EXPECT_FALSE(reader.read(q(dir / "vis.0003.inp"), &set, false));
  EXPECT_FALSE(set.has_result_mesh());
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read(q(dir / "vis.0003.inp"), &set, true));
  testing::internal::GetCapturedStdout();
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(set.getResultMesh(&mesh));
  EXPECT_EQ(mesh->getNodes().size(), 9u);
  std::map<int, int> kinds;
  for (const auto* e : mesh->getAllElems()) ++kinds[e->getTypeNumber()];
  // The pyramid's five node numbers are consumed and it is passed over.
  EXPECT_EQ(kinds, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(set.getEntry("W")->data()[4], 4.3);
  EXPECT_EQ(set.getEntry("SIGVM")->data()[8], 8.5);
  std::vector<std::string> names;
  set.get_names_from_rst(names);
  EXPECT_EQ(names, (std::vector<std::string>{"SIGVM", "U", "V", "W"}));

  CResultHub hub;
  ASSERT_TRUE(hub.readVisualFiles(2, kvCAE::ANALYSIS_STATIC, {q(dir / "vis.0003.inp")}));
  EXPECT_TRUE(hub.has_result_mesh(2, 3));
}

TEST(Avs, DamagedFilesAreRefused) {
  // Each refusal says where the file went wrong.
  const auto dir = kvRstTest::scratch("avsbad");
  const std::string good = avs("1 0 tri 10 20 40\n", 1);
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"lying count", avs("", 0, "900000000 0 5 0 0\n"), "its header: 900000000 nodes, 0 cells"},
      {"unknown word", avs("1 0 blob 1 2 3\n", 1), "the AVS cell type \"blob\" is not known"},
      {"truncated", good.substr(0, 120), "cell record 1 of 1"},
      {"empty", "", "at its header"},
      {"node block cut short", good.substr(0, good.find("90 2 2 0")), "node record 9 of 9"},
      {"word for a number", replaced(good, "1 0 tri 10 20 40", "1 0 tri 10 two 40"), "cell record 1 of 1"},
      // Cells name their nodes by the ids of the node block (10 to 90 here), not by places in it.
      {"cell of no node", replaced(good, "1 0 tri 10 20 40", "7 0 tri 10 20 4"),
       "cell 7 (cell record 1 of 1, line 13) names the node 4, which is not in the node block"},
      {"cell of no node, second", avs("1 0 tri 10 20 40\n2 0 quad 20 30 60 95\n", 2),
       "cell 2 (cell record 2 of 2, line 14) names the node 95, which is not in the node block"},
      {"value not a number", replaced(good, "\n70 6.100000", "\n70 six"), "value row 3 of 9"},
      {"labels missing", good.substr(0, good.find("CONTACT_STATE")), "component labels"},
      // Value rows go to the nodes their ids name: each node must get exactly one.
      {"row of no node", replaced(good, "\n10 0.100000", "\n11 0.100000"),
       "value row 9 is for node 11, which is not in the node block"},
      {"row given twice", replaced(good, "\n10 0.100000", "\n20 0.100000"),
       "value row 9 is for node 20, whose values an earlier row gave"},
      // A node of the mesh stands at a finite point, whatever its values hold.
      {"node at NaN", replaced(good, "\n30 2 0 0\n", "\n30 -nan 0 0\n"),
       "node record 3 (of 9, line 6) places node 30 at no finite point (x = -nan)"},
      {"node at infinity", replaced(good, "\n90 2 2 0\n", "\n90 2 2 INF\n"),
       "node record 9 (of 9, line 12) places node 90 at no finite point (z = inf)"},
      {"node id twice", replaced(good, "\n20 1 0 0\n", "\n10 1 0 0\n"),
       "node record 2 (of 9, line 5) repeats the node id 10 of an earlier record"},
      // The sizes of the components share out the five values of a row: with a size of 2 for
      // the displacement, the von Mises stress was read from the column of W.
      {"sizes short of the values", replaced(good, "\n3 3 1 1\n", "\n3 2 1 1\n"),
       "the component sizes of the node data, which add up to 4 values where each node holds 5"},
      {"sizes beyond the values", replaced(good, "\n3 3 1 1\n", "\n3 3 2 1\n"),
       "the component sizes of the node data, which add up to 6 values where each node holds 5"},
  };
  AvsReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "f.inp", c.text);
    ResultDataSet set(1);
    testing::internal::CaptureStdout();
    const bool read = reader.read(q(dir / "f.inp"), &set, true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(read);
    EXPECT_FALSE(set.has_result_mesh());
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

TEST(Avs, ValuesOfARunGoneWrongAreRead) {
  // The solver prints the values of a run gone wrong as C does ("nan", "-nan", "inf"): they are
  // the values of their node, not a damaged file, and the values beside them stay.
  const auto dir = kvRstTest::scratch("avsnan");
  kvRstTest::writeFile(dir / "f.inp", replaced(avs("1 0 tri 10 20 40\n", 1), "\n70 6.100000 6.200000 6.300000",
                                               "\n70 nan -inf -NAN"));
  AvsReader reader;
  ResultDataSet set(1);
  testing::internal::CaptureStdout();
  const bool read = reader.read(q(dir / "f.inp"), &set, true);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << out;
  EXPECT_TRUE(std::isnan(set.getEntry("U")->data()[6]));
  EXPECT_EQ(set.getEntry("V")->data()[6], -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(set.getEntry("W")->data()[6]));
  EXPECT_EQ(set.getEntry("SIGVM")->data()[6], 6.5);
  EXPECT_EQ(set.getEntry("U")->data()[5], 5.1);
}

TEST(Avs, ValueCountsBeyondTheFileAllocateNothing) {
  // 20000 real nodes, and a node data header that claims 2500 values per node: the value rows
  // would need far more than the file holds, so nothing may be sized from them.
  const auto dir = kvRstTest::scratch("avswide");
  std::string text = "20000 0 2500 0 0\n";
  for (int k = 1; k <= 20000; ++k) text += std::to_string(k) + " 0 0 0\n";
  text += "1 2500\nDISPLACEMENT, unit\n1 0.5\n";
  kvRstTest::writeFile(dir / "wide.inp", text);
  AvsReader reader;
  ResultDataSet set(1);
  kvRstTest::resetPeakResident();
  const long before = kvRstTest::peakResidentKiB();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read(q(dir / "wide.inp"), &set, true));
  testing::internal::GetCapturedStdout();
  EXPECT_LT(kvRstTest::peakResidentKiB() - before, 50 * 1024);
  EXPECT_FALSE(set.has_result_mesh());
}

// A component count of millions, each component's size in the file and its labels not, or a
// file of no nodes whose header and components claim millions of values: nothing is sized from
// the count, so the memory taken stays with what the file holds.
TEST(Avs, ComponentCountsBeyondTheirLabelsAllocateNothing) {
  const auto dir = kvRstTest::scratch("avscomponents");
  const unsigned M = 5000000;
  std::string sizes;
  sizes.reserve(2 * M);
  for (unsigned k = 0; k < M; ++k) sizes += "1 ";
  std::string labels;
  labels.reserve(4 * 3000000);
  for (unsigned k = 0; k < 3000000; ++k) labels += "a b\n";
  struct Case {
    const char* what;
    std::string text;
    bool read;
  };
  const std::vector<Case> cases = {
      {"labels missing", "1 0 " + std::to_string(M) + " 0 0\n1 0 0 0\n" + std::to_string(M) + "\n" + sizes + "\n",
       false},
      {"no nodes", "0 0 3000000 0 0\n3000000\n" + sizes.substr(0, 6000000) + "\n" + labels, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "c.inp", c.text);
    AvsReader reader;
    ResultDataSet set(1);
    kvRstTest::resetPeakResident();
    const long before = kvRstTest::peakResidentKiB();
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.read(q(dir / "c.inp"), &set, true), c.read);
    testing::internal::GetCapturedStdout();
    EXPECT_LT(kvRstTest::peakResidentKiB() - before, 50 * 1024);
    EXPECT_EQ(set.has_result_mesh(), c.read);
    std::vector<std::string> names;
    set.get_names_from_rst(names);
    EXPECT_TRUE(names.empty());
  }
}

TEST(Avs, FileCutInsideItsLastValueIsRefused) {
  // A stopped run leaves the file cut wherever the output stood: a last value that runs into
  // the end of the file is only the front of the one written (0. of 0.500000).
  const auto dir = kvRstTest::scratch("avscut");
  const std::string whole = avs("1 0 tri 10 20 40\n", 1);
  ASSERT_EQ(whole.substr(whole.size() - 9), "0.500000\n");
  AvsReader reader;
  kvRstTest::writeFile(dir / "whole.inp", whole);
  ResultDataSet set(1);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read(q(dir / "whole.inp"), &set, true));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(set.getEntry("SIGVM")->data()[0], 0.5);
  kvRstTest::writeFile(dir / "cut.inp", whole.substr(0, whole.size() - 7));
  ResultDataSet cut(1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read(q(dir / "cut.inp"), &cut, true));
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(cut.has_result_mesh());
}

TEST(Avs, FilesWithoutNodeValuesGiveTheirMesh) {
  // A file of no node values has no node data block: its mesh is read, whatever follows
  // (here a block of cell values, which the reader does not take).
  const auto dir = kvRstTest::scratch("avsmesh");
  const std::string nodes = "1 0 0 0\n2 1 0 0\n3 0 1 0\n4 0 0 1\n";
  const std::string cells = "1 0 tet 1 2 3 4\n2 0 tri 1 2 3\n";
  const std::pair<std::string, std::string> cases[] = {
      {"mesh only", "4 2 0 0 0\n" + nodes + cells},
      {"cell values", "4 2 0 1 0\n" + nodes + cells + "1 1\nSTRESS, unit\n1 0.5\n2 0.25\n"},
  };
  AvsReader reader;
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    kvRstTest::writeFile(dir / "m.inp", text);
    ResultDataSet set(1);
    testing::internal::CaptureStdout();
    const bool read = reader.read(q(dir / "m.inp"), &set, true);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read);
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(set.getResultMesh(&mesh));
    EXPECT_EQ(mesh->getNodes().size(), 4u);
    std::map<int, int> kinds;
    for (const auto* e : mesh->getAllElems()) ++kinds[e->getTypeNumber()];
    EXPECT_EQ(kinds, (std::map<int, int>{{2, 1}, {4, 1}}));
    std::vector<std::string> names;
    set.get_names_from_rst(names);
    EXPECT_TRUE(names.empty());
  }
}

namespace {
// One element of an AVS cell word as the format lists it: corners (reference coordinates),
// then medium nodes at the middles of the corner pairs given, in the file's order.
struct AvsCell {
  const char* word;
  int msh;
  int dim;
  std::vector<std::array<double, 3>> corners;
  std::vector<std::pair<int, int>> mids;
  double reference;  // the measure of the reference element
};

// A map of positive determinant that shears and stretches every reference element.
std::array<double, 3> placed(double u, double v, double w) {
  return {1 + 2 * u + 0.5 * v + 0.2 * w, 3 + 0.2 * u + 1.5 * v + 0.3 * w, -1 + 0.1 * u + 0.1 * v + 2.5 * w};
}

double value(const std::array<double, 3>& p) { return p[0] + 2 * p[1] + 3 * p[2]; }
}  // namespace

TEST(Avs, CellsTakeTheDisplayNodeOrder) {
  // AVS cells list their corners as VTK's cells do and their medium nodes edge by edge
  // (a hexahedron's bottom edges, its top edges, then the vertical ones); the display mesh
  // holds gmsh's order. Each file holds one element placed by an affine map, its node records
  // in reverse order and a temperature of x + 2y + 3z on each node: every display node must
  // sit where the map takes the reference node of its display position, the element must have
  // the mapped measure, and the values must stay with their nodes.
  const std::vector<std::array<double, 3>> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const std::vector<std::array<double, 3>> quad = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  const std::vector<std::array<double, 3>> tet = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<std::array<double, 3>> hex = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const std::vector<AvsCell> cells = {
      {"line", 1, 1, {{-1, 0, 0}, {1, 0, 0}}, {}, 2},
      {"line2", 8, 1, {{-1, 0, 0}, {1, 0, 0}}, {{0, 1}}, 2},
      {"tri", 2, 2, tri, {}, 0.5},
      {"tri2", 9, 2, tri, {{0, 1}, {1, 2}, {2, 0}}, 0.5},
      {"quad", 3, 2, quad, {}, 4},
      {"quad2", 16, 2, quad, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 4},
      {"tet", 4, 3, tet, {}, 1.0 / 6},
      {"tet2", 11, 3, tet, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}}, 1.0 / 6},
      {"hex", 5, 3, hex, {}, 8},
      {"hex2", 17, 3, hex,
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}},
       8},
  };
  // The measure of the map: its determinant, the area of its first two columns, or the length
  // of its first.
  const double a[3] = {2, 0.2, 0.1}, b[3] = {0.5, 1.5, 0.1}, c[3] = {0.2, 0.3, 2.5};
  const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double scale[4] = {0, std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]),
                           std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]),
                           cross[0] * c[0] + cross[1] * c[1] + cross[2] * c[2]};
  const auto dir = kvRstTest::scratch("avsorder");
  AvsReader reader;
  for (const AvsCell& cell : cells) {
    SCOPED_TRACE(cell.word);
    std::vector<std::array<double, 3>> ref = cell.corners;
    for (const auto& [i, j] : cell.mids) {
      std::array<double, 3> m;
      for (int k = 0; k < 3; ++k) m[k] = 0.5 * (cell.corners[i][k] + cell.corners[j][k]);
      ref.push_back(m);
    }
    const std::size_t n = ref.size();
    std::ostringstream text;
    text.precision(17);
    text << n << " 1 1 0 0\n";
    // Node k of the element is record n - k (node number n - k).
    for (std::size_t r = 0; r < n; ++r) {
      const auto p = placed(ref[n - 1 - r][0], ref[n - 1 - r][1], ref[n - 1 - r][2]);
      text << r + 1 << " " << p[0] << " " << p[1] << " " << p[2] << "\n";
    }
    text << "1 0 " << cell.word;
    for (std::size_t k = 0; k < n; ++k) text << " " << n - k;
    text << "\n1 1\nTEMPERATURE, unit\n";
    for (std::size_t r = 0; r < n; ++r)
      text << r + 1 << " " << value(placed(ref[n - 1 - r][0], ref[n - 1 - r][1], ref[n - 1 - r][2])) << "\n";
    kvRstTest::writeFile(dir / "cell.inp", text.str());
    ResultDataSet set(1);
    testing::internal::CaptureStdout();
    const bool read = reader.read(q(dir / "cell.inp"), &set, true);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << out;
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(set.getResultMesh(&mesh));
    const auto elems = mesh->getAllElems();
    ASSERT_EQ(elems.size(), 1u);
    kvMsh::FEDisplayElement* e = elems[0];
    EXPECT_EQ(e->getTypeNumber(), cell.msh);
    ASSERT_EQ(e->getNumVertices(), int(n));
    double* temp = nullptr;
    std::uint64_t count = 0;
    short components = 0;
    ASSERT_TRUE(set.getEntry("TEMP")->get_result_entry(&temp, count, components));
    ASSERT_EQ(count, n);
    for (int i = 0; i < e->getNumVertices(); ++i) {
      double u, v, w;
      e->getNode(i, u, v, w);
      const auto want = placed(u, v, w);
      const kvMsh::FEDisplayNode* node = e->getVertex(i);
      EXPECT_NEAR(node->x(), want[0], 1e-12) << "display node " << i;
      EXPECT_NEAR(node->y(), want[1], 1e-12) << "display node " << i;
      EXPECT_NEAR(node->z(), want[2], 1e-12) << "display node " << i;
      ASSERT_LT(node->getId(), n);
      EXPECT_NEAR(temp[node->getId()], value({node->x(), node->y(), node->z()}), 1e-12);
    }
    EXPECT_NEAR(e->getVolume(), cell.reference * scale[cell.dim], 1e-9);
  }
}

// FrontISTR's nodal strains carry engineering shears: the set holds the tensor components, half
// of them, as it does for the strains of every other solver; the normal strains and the stresses
// stay as the file gives them.
TEST(Avs, ShearStrainsBecomeTensorComponents) {
  std::string text = avs("1 0 tri 10 20 40\n", 1, "9 1 12 0 0\n");
  text.erase(text.find("3 3 1 1\n"));
  text += "2 6 6\nNodalSTRAIN, unit\nNodalSTRESS, unit\n";
  for (int k = 0; k < 9; ++k) {
    text += std::to_string(10 * (k + 1));
    for (int j = 1; j <= 12; ++j) text += " " + std::to_string(k + 0.1 * j);
    text += "\n";
  }
  const auto dir = kvRstTest::scratch("avs-strain");
  kvRstTest::writeFile(dir / "vis.0001.inp", text);
  ResultDataSet set(1);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(AvsReader().read(q(dir / "vis.0001.inp"), &set, true));
  testing::internal::GetCapturedStdout();
  const char* names[12] = {"EPS00", "EPS11", "EPS22", "EPS01", "EPS12", "EPS02",
                           "SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02"};
  for (int j = 0; j < 12; ++j) {
    ASSERT_TRUE(set.getEntry(names[j])) << names[j];
    for (int k = 0; k < 9; ++k)
      EXPECT_DOUBLE_EQ(set.getEntry(names[j])->data()[k], (k + 0.1 * (j + 1)) * (j >= 3 && j < 6 ? 0.5 : 1.0))
          << names[j] << " node " << 10 * (k + 1);
  }
}

namespace {
// What VTK's AVS reader and meshio read of an AVS file (tests/data/avs_peers.py): "write" has
// meshio write the file first. Empty when a peer is missing.
// Empty where Python, meshio, numpy or VTK is not installed; where they are and the peers do
// not import or read, the test fails.
QJsonObject avsPeers(const char* mode, const std::filesystem::path& file) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "meshio, numpy, vtk")) return QJsonObject();
  const QJsonObject peers = kvRstTest::pythonJson("avs_peers.py", {mode, q(file)});
  EXPECT_FALSE(peers.isEmpty() || peers.contains("skip")) << "the peers did not run: " << peers.value("skip").toString().toStdString();
  return peers.contains("skip") ? QJsonObject() : peers;
}

using AvsCells = std::multiset<std::pair<int, std::vector<unsigned>>>;

// The display mesh's cells as VTK cell types and point ids (the nodes' positions).
AvsCells displayCells(const kvMsh::FEDisplayMesh& mesh) {
  static const std::map<int, int> vtkType = {{15, 1}, {1, 3}, {2, 5}, {3, 9}, {4, 10}, {5, 12}};
  AvsCells cells;
  for (const auto* e : mesh.getAllElems()) {
    std::vector<unsigned> ids;
    for (const auto* n : e->getNodes()) ids.push_back(n->getId());
    const auto t = vtkType.find(e->getTypeNumber());
    cells.insert({t == vtkType.end() ? -e->getTypeNumber() : t->second, ids});
  }
  return cells;
}

AvsCells peerCells(const QJsonObject& peer, bool asSets) {
  AvsCells cells;
  for (const auto& c : peer["cells"].toArray()) {
    std::vector<unsigned> ids;
    for (const auto& id : c.toArray()[1].toArray()) ids.push_back(static_cast<unsigned>(id.toInt()));
    if (asSets) std::sort(ids.begin(), ids.end());
    cells.insert({c.toArray()[0].toInt(), ids});
  }
  return cells;
}

AvsCells sorted(AvsCells cells) {
  AvsCells out;
  for (auto [type, ids] : cells) {
    std::sort(ids.begin(), ids.end());
    out.insert({type, ids});
  }
  return out;
}

// The set read by our reader against one peer's reading of the same file: the nodes and their
// coordinates, the cells (in VTK's node order, or as node sets for a peer that orders them
// otherwise), and every named component against the peer's array and component. VTK reads in
// single precision.
void expectSameAsPeer(const ResultDataSet& set, const QJsonObject& peer, double tolerance, bool cellsAsSets,
                      const std::vector<std::tuple<std::string, std::string, int>>& components) {
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(const_cast<ResultDataSet&>(set).getResultMesh(&mesh));
  const QJsonArray points = peer["points"].toArray();
  ASSERT_EQ(mesh->getNodes().size(), static_cast<std::size_t>(points.size()));
  const auto near = [&](double ours, double theirs) {
    return std::abs(ours - theirs) <= tolerance * std::max(1.0, std::abs(theirs));
  };
  for (const auto* n : mesh->getNodes()) {
    const QJsonArray p = points[static_cast<int>(n->getId())].toArray();
    EXPECT_TRUE(near(n->x(), p[0].toDouble()) && near(n->y(), p[1].toDouble()) && near(n->z(), p[2].toDouble()))
        << "node " << n->getId() << ": " << n->x() << " " << n->y() << " " << n->z();
  }
  const AvsCells ours = displayCells(*mesh);
  EXPECT_EQ(cellsAsSets ? sorted(ours) : ours, peerCells(peer, cellsAsSets));
  const QJsonObject data = peer["point_data"].toObject();
  for (const auto& [name, array, component] : components) {
    SCOPED_TRACE(name);
    const ResultDataEntry* entry = set.getEntry(name);
    ASSERT_TRUE(entry);
    const QJsonArray theirs = data[QString::fromStdString(array)].toArray();
    ASSERT_EQ(entry->getSize(), static_cast<std::uint64_t>(theirs.size()));
    for (int k = 0; k < theirs.size(); ++k)
      EXPECT_TRUE(near(entry->data()[k], theirs[k].toArray()[component].toDouble()))
          << "node " << k << ": " << entry->data()[k] << " against " << theirs[k].toArray()[component].toDouble();
  }
}
}  // namespace

// AVS files read by our reader and by the two peers that read the format, VTK's AVS reader and
// meshio: a file meshio writes, and one in the FrontISTR layout (comment lines, node data of a
// vector, an unnamed and a scalar component, value rows in another order than the nodes). Both
// peers must find the same nodes, coordinates, cells and values as our reader. meshio lists a
// tetrahedron's and a hexahedron's corners in another order than VTK's reader, which takes the
// file's order as ours does: against meshio the cells are compared as sets of nodes.
namespace {

/// A visual output file of FrontISTR's kind: nine nodes, cells of every kind the display mesh
/// takes, and node values of a displacement, a contact state and an equivalent stress, whose
/// component label lines are `labels`, in rows listed in another order than the nodes.
std::string frontVisual(const std::string& labels) {
  std::string text = "# FrontISTR visual output\n# step 3\n9 6 5 0 0\n";
  for (int k = 1; k <= 9; ++k)
    text += std::to_string(k) + " " + std::to_string(0.25 * (k % 3) + 0.1) + " " + std::to_string(0.5 * ((k / 3) % 3)) +
            " " + std::to_string(k > 6 ? 1.5 : 0.0) + "\n";
  text += "1 1 tri 1 2 4\n2 1 quad 2 3 6 5\n3 2 tet 1 2 4 7\n4 2 hex 1 2 5 4 7 8 9 3\n5 3 line 8 9\n6 3 pt 6\n3 3 1 1\n" +
          labels;
  for (int k = 9; k >= 1; --k) {
    text += std::to_string(k);
    for (int j = 1; j <= 5; ++j) text += " " + std::to_string(k * 1.5e-3 * j - 0.01 * j);
    text += "\n";
  }
  return text;
}

/// The components of frontVisual's file: the system's name, the peers' array and its component.
const std::vector<std::tuple<std::string, std::string, int>> frontComponents = {
    {"U", "DISPLACEMENT", 0}, {"V", "DISPLACEMENT", 1}, {"W", "DISPLACEMENT", 2}, {"SIGVM", "NodalMISES", 0}};

}  // namespace

TEST(Avs, PeersReadTheSameMeshAndValues) {
  const auto dir = kvRstTest::scratch("avs peers, one");
  const std::vector<std::tuple<std::string, std::string, int>> meshioComponents = {
      {"TEMP", "TEMPERATURE", 0}, {"U", "DISPLACEMENT", 0}, {"V", "DISPLACEMENT", 1},
      {"W", "DISPLACEMENT", 2},   {"SIGVM", "NodalMISES", 0}};
  const QJsonObject written = avsPeers("write", dir / "meshio.inp");
  if (written.isEmpty()) GTEST_SKIP() << "Python, meshio or VTK is missing";
  kvRstTest::writeFile(dir / "frontistr.inp", frontVisual("DISPLACEMENT, unit\nCONTACT_STATE, unit\nNodalMISES, unit\n"));
  const QJsonObject front = avsPeers("read", dir / "frontistr.inp");
  ASSERT_FALSE(front.isEmpty());
  const std::tuple<const char*, QJsonObject, std::vector<std::tuple<std::string, std::string, int>>> files[] = {
      {"meshio.inp", written, meshioComponents}, {"frontistr.inp", front, frontComponents}};
  for (const auto& [file, peers, components] : files) {
    SCOPED_TRACE(file);
    ResultDataSet set(1);
    testing::internal::CaptureStdout();
    const bool read = AvsReader().read(q(dir / file), &set, true);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << out;
    EXPECT_EQ(out, "");
    {
      SCOPED_TRACE("VTK");
      expectSameAsPeer(set, peers["vtk"].toObject(), 1e-6, false, components);
    }
    {
      SCOPED_TRACE("meshio");
      expectSameAsPeer(set, peers["meshio"].toObject(), 1e-12, true, components);
    }
  }
}

// A component's line holds its label and, after a comma, its unit, which a writer may leave out
// or put right after the comma. Each such line gives its component, and the values after them
// stay on their nodes: as meshio reads them (VTK's AVS reader takes a unit after the comma
// without a blank, and crashes on a line without one).
TEST(Avs, ComponentLabelLinesWithoutAUnitOrABlank) {
  const auto dir = kvRstTest::scratch("avs labels");
  const struct {
    const char* what;
    const char* labels;
    const char* peers;
  } cases[] = {
      {"units right after the commas", "DISPLACEMENT,unit\nCONTACT_STATE,unit\nNodalMISES,unit\n", "read"},
      {"no units", "DISPLACEMENT,\nCONTACT_STATE,\nNodalMISES,\n", "meshio"},
      {"labels alone, line ends of Windows", "DISPLACEMENT\r\nCONTACT_STATE\r\nNodalMISES\r\n", "meshio"},
      {"one unit left out", "DISPLACEMENT, m\nCONTACT_STATE,\nNodalMISES, Pa\n", "meshio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "vis.inp", frontVisual(c.labels));
    const QJsonObject peers = avsPeers(c.peers, dir / "vis.inp");
    if (peers.isEmpty()) GTEST_SKIP() << "Python, meshio or VTK is missing";
    ResultDataSet set(1);
    testing::internal::CaptureStdout();
    const bool read = AvsReader().read(q(dir / "vis.inp"), &set, true);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << out;
    EXPECT_EQ(out, "");
    std::vector<std::string> names;
    set.get_names_from_rst(names);
    EXPECT_EQ(names, (std::vector<std::string>{"SIGVM", "U", "V", "W"}));
    expectSameAsPeer(set, peers["meshio"].toObject(), 1e-12, true, frontComponents);
    if (peers.contains("vtk")) expectSameAsPeer(set, peers["vtk"].toObject(), 1e-6, false, frontComponents);
  }
}

// Cells and value rows name their nodes by the ids of the node block, which need not be 1 to N:
// a mesh with gaps in its node numbers, a block listed in another order, ids of ten digits. Each
// display cell must hold the nodes at the coordinates of the ids its record names, in its order,
// every node the values of its own row, and VTK's AVS reader and meshio must find the same.
TEST(Avs, CellsNameTheirNodesByTheirIds) {
  // A unit cube's corners and the apex of a tetrahedron on its top.
  const std::vector<std::array<double, 3>> at = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1},
                                                 {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0.5, 0.5, 2}};
  struct Numbering {
    const char* what;
    std::vector<unsigned long long> ids;  // the id of each point
    std::vector<std::size_t> order;       // the points in the order of the node block
  };
  const std::vector<Numbering> numberings = {
      {"ids from 10", {10, 11, 12, 13, 14, 15, 16, 17, 18}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"ids 1 to 9 out of order", {4, 9, 1, 7, 2, 8, 3, 6, 5}, {2, 7, 0, 5, 3, 8, 1, 4, 6}},
      {"ids with gaps", {3, 40, 41, 500, 7, 1, 9000, 2, 77}, {8, 0, 3, 6, 1, 5, 2, 4, 7}},
      {"ids of ten digits", {4000000001ULL, 4000000002ULL, 4000000003ULL, 4000000004ULL, 4000000005ULL,
                             4000000006ULL, 4000000007ULL, 4000000008ULL, 4000000009ULL},
       {8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  const std::vector<std::pair<std::string, std::vector<std::size_t>>> cells = {
      {"hex", {0, 1, 2, 3, 4, 5, 6, 7}}, {"tet", {4, 5, 6, 8}}, {"quad", {0, 1, 5, 4}}, {"tri", {6, 7, 8}}};
  const auto dir = kvRstTest::scratch("avs ids, one");
  for (const Numbering& numbering : numberings) {
    SCOPED_TRACE(numbering.what);
    std::ostringstream text;
    text << "# node ids other than 1 to N\n9 " << cells.size() << " 1 0 0\n";
    for (const std::size_t p : numbering.order)
      text << numbering.ids[p] << " " << at[p][0] << " " << at[p][1] << " " << at[p][2] << "\n";
    for (std::size_t c = 0; c < cells.size(); ++c) {
      text << c + 1 << " 1 " << cells[c].first;
      for (const std::size_t p : cells[c].second) text << " " << numbering.ids[p];
      text << "\n";
    }
    text << "1 1\nTEMPERATURE, unit\n";
    for (std::size_t p = 0; p < at.size(); ++p)  // rows in point order, not the block's
      text << numbering.ids[p] << " " << value(at[p]) << "\n";
    kvRstTest::writeFile(dir / "ids.inp", text.str());
    ResultDataSet set(1);
    testing::internal::CaptureStdout();
    const bool read = AvsReader().read(q(dir / "ids.inp"), &set, true);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << out;
    EXPECT_EQ(out, "");
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(set.getResultMesh(&mesh));
    ASSERT_EQ(mesh->getNodes().size(), at.size());
    const auto elems = mesh->getAllElems();
    ASSERT_EQ(elems.size(), cells.size());
    const ResultDataEntry* temp = set.getEntry("TEMP");
    ASSERT_TRUE(temp);
    for (const auto* e : elems) {
      const auto& named = cells[static_cast<std::size_t>(e->getId())].second;
      SCOPED_TRACE(cells[static_cast<std::size_t>(e->getId())].first);
      ASSERT_EQ(e->getNodes().size(), named.size());
      for (std::size_t k = 0; k < named.size(); ++k) {
        const kvMsh::FEDisplayNode* n = e->getNodes()[k];
        EXPECT_EQ((std::array<double, 3>{n->x(), n->y(), n->z()}), at[named[k]]) << "node " << k;
        EXPECT_EQ(temp->data()[n->getId()], value(at[named[k]])) << "node " << k;
      }
    }
    const QJsonObject peers = avsPeers("read", dir / "ids.inp");
    if (peers.isEmpty()) continue;  // the peers' reading is missing: ours is checked above
    const std::vector<std::tuple<std::string, std::string, int>> components = {{"TEMP", "TEMPERATURE", 0}};
    {
      SCOPED_TRACE("VTK");
      expectSameAsPeer(set, peers["vtk"].toObject(), 1e-6, false, components);
    }
    {
      SCOPED_TRACE("meshio");
      expectSameAsPeer(set, peers["meshio"].toObject(), 1e-12, true, components);
    }
  }
}

// Cells whose numbers are no ids of the node block but all lie within 1 to N name the nodes by
// their places in the block (record n - 1 for number n), as some writers number them: the file
// reads so, with a warning, the values staying with the nodes their rows name. A file whose
// cells name ids and places both is refused (above).
TEST(Avs, CellsNamingPlacesInTheNodeBlockAreReadByPlace) {
  const auto dir = kvRstTest::scratch("avs places");
  kvRstTest::writeFile(dir / "places.inp", avs("1 0 tri 1 2 4\n2 0 quad 2 3 6 5\n", 2));
  ResultDataSet set(1);
  testing::internal::CaptureStdout();
  const bool read = AvsReader().read(q(dir / "places.inp"), &set, true);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read) << out;
  EXPECT_EQ(out, "Warning: the AVS cells name their nodes by their places in the node block, not by its ids\n");
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(set.getResultMesh(&mesh));
  const auto elems = mesh->getAllElems();
  ASSERT_EQ(elems.size(), 2u);
  // Record k of the block (id 10 (k + 1)) stands at (k % 3, k / 3, 0).
  const std::vector<std::vector<std::size_t>> records = {{0, 1, 3}, {1, 2, 5, 4}};
  const ResultDataEntry* w = set.getEntry("W");
  ASSERT_TRUE(w);
  for (const auto* e : elems) {
    const auto& named = records[static_cast<std::size_t>(e->getId())];
    ASSERT_EQ(e->getNodes().size(), named.size());
    std::set<std::array<double, 2>> got, want;
    for (std::size_t k = 0; k < named.size(); ++k) {
      const kvMsh::FEDisplayNode* n = e->getNodes()[k];
      got.insert({n->x(), n->y()});
      want.insert({double(named[k] % 3), double(named[k] / 3)});
      // Node values by their rows' ids: record k's third value is k + 0.3.
      EXPECT_DOUBLE_EQ(w->data()[n->getId()], double(n->getId()) + 0.3);
    }
    EXPECT_EQ(got, want);
  }
}
