#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CResultHub.h"
#include "ElmerLogIO.h"
#include "ElmerRstReader.h"
#include "ResultObject.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

namespace {
const char* kResult =
    "\n  ascii 3\n"
    "Time: 1 1 1.0\n"
    "temperature\n"
    "Perm: 5 3\n1 3\n2 1\n3 2\n"
    "10.0\n20.0\n30.0\n"
    "Velocity\n"
    "Perm: use previous\n"
    "0.1 0.0 1.5D+03\n0.2 0.0 0.0\n0.3 0.0 0.0\n"
    "stress 4\n"
    "Perm: NULL\n"
    "10.0\n10.0\n"
    "Time: 2 2 2.0\n"
    "temperature\n"
    "Perm: 3 3\n1 1\n2 2\n3 3\n"
    "40.0\n50.0\n60.0\n";
}  // namespace

TEST(Elmer, AsciiStepsWithTheirPermutations) {
  const auto dir = kvRstTest::scratch("elmer");
  kvRstTest::writeFile(dir / "elmer_korvan.result", kResult);
  ElmerRstReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read(q(dir / "elmer_korvan.result"), 1, &o));
  const ResultDataSet* s = o.getDataSetBySetNum(1);
  const ResultDataEntry* t = s->getEntry("TEMP");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->getSize(), 5u);
  // A line "j p" gives node j the p-th value; nodes without a value are NaN.
  EXPECT_EQ(t->data()[0], 30.0);
  EXPECT_EQ(t->data()[1], 10.0);
  EXPECT_EQ(t->data()[2], 20.0);
  EXPECT_TRUE(std::isnan(t->data()[3]));
  EXPECT_EQ(s->getEntry("V3")->data()[1], 1500.0);
  EXPECT_EQ(s->getEntry("V1")->data()[2], 0.2);
  EXPECT_NEAR(s->getEntry("SIGVM")->data()[1], std::sqrt(300.0), 1e-12);
  EXPECT_EQ(s->getEntry("SIG01")->getSize(), 2u);
  ASSERT_TRUE(reader.read(q(dir / "elmer_korvan.result"), 2, &o));
  EXPECT_EQ(o.getDataSetBySetNum(2)->getEntry("TEMP")->data()[2], 60.0);
  EXPECT_EQ(o.getDataSetBySetNum(2)->getEntry("V1"), nullptr);

  CResultHub hub;
  ASSERT_TRUE(hub.read_result_from_file(3, 2, q(dir), RST_ELMER, kvCAE::ANALYSIS_TRANSIENT));
  EXPECT_TRUE(hub.has_nodal_solution(3, 2, "TEMP"));
  EXPECT_TRUE(hub.read_result_from_file(3, 0, q(dir), RST_ELMER, kvCAE::ANALYSIS_TRANSIENT));
}

TEST(Elmer, PermutedValuesReachTheirNodes) {
  // ElmerSolver numbers the unknowns of a variable in its own order (bandwidth optimisation is
  // on by default) and writes the values in that order: the permutation line "j p" says that
  // node j's value is the p-th one. A bar of five nodes whose temperature is 100 + j at node j,
  // numbered backwards, and a pressure on nodes 2 and 4 only, as ElmerSolver lays out its file.
  const auto dir = kvRstTest::scratch("elmerperm");
  std::string text =
      " ASCII 3\n!File started at: 2026/12/29 17:00:00\nDegrees of freedom: \n"
      "temperature                                1 :  heat equation\n"
      "pressure                                   1 :  flow\n"
      "Total DOFs:                                2\nNumber Of Nodes:                           5\n"
      "Time:     1     1   1.0000000000000000E+000\ntemperature\nPerm:            5           5\n";
  for (int j = 1; j <= 5; ++j) text += "           " + std::to_string(j) + "           " + std::to_string(6 - j) + "\n";
  for (int p = 1; p <= 5; ++p) text += "   1.0" + std::to_string(6 - p) + "00000000000000E+002\n";
  text += "displacement 1\nPerm: use previous\n";
  for (int p = 1; p <= 5; ++p) text += "   " + std::to_string(6 - p) + ".0000000000000000E-003\n";
  text += "pressure\nPerm:            5           2\n           2           2\n           4           1\n"
          "   7.0000000000000000E+000\n   8.0000000000000000E+000\n";
  kvRstTest::writeFile(dir / "case.result", text);
  ElmerRstReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read(q(dir / "case.result"), 1, &o));
  const ResultDataSet* s = o.getDataSetBySetNum(1);
  const ResultDataEntry* t = s->getEntry("TEMP");
  const ResultDataEntry* u = s->getEntry("U");
  const ResultDataEntry* p = s->getEntry("P");
  ASSERT_TRUE(t && u && p);
  ASSERT_EQ(t->getSize(), 5u);
  ASSERT_EQ(u->getSize(), 5u);
  ASSERT_EQ(p->getSize(), 5u);
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(t->data()[j - 1], 100.0 + j) << "node " << j;
    EXPECT_DOUBLE_EQ(u->data()[j - 1], j * 1e-3) << "node " << j;
  }
  EXPECT_EQ(p->data()[1], 8.0);
  EXPECT_EQ(p->data()[3], 7.0);
  for (int k : {0, 2, 4}) EXPECT_TRUE(std::isnan(p->data()[k])) << "node " << k + 1;
}

// A permutation line whose node or row number was damaged names a node twice, or a value row for
// two nodes: which line is the damaged one cannot be told, so the nodes it concerns hold no
// value (node 1 took row 1, node 2's value, and node 2 took node 1's row), in the variables that
// use the permutation again too; the other nodes keep theirs.
TEST(Elmer, PermutationNamingANodeOrARowTwiceLeavesThoseNodesWithoutValues) {
  const auto dir = kvRstTest::scratch("elmer damaged permutation");
  const std::string values = "10.0\n20.0\n30.0\nVelocity\nPerm: use previous\n0.1 0 0\n0.2 0 0\n0.3 0 0\n";
  const struct {
    const char* what;
    const char* lines;
    std::vector<int> unplaced;  // the nodes (from 1) without a value
    const char* said;           // what the reading says of them
  } cases[] = {{"node twice", "1 3\n1 1\n3 2\n", {1, 2}, "names 1 node with the value row of another node"},
               {"row twice", "1 3\n2 3\n3 2\n", {1, 2}, "names 2 nodes with the value row of another node"},
               {"a line repeated", "1 3\n2 1\n2 1\n3 2\n", {}, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string perm = c.lines;
    const std::size_t lines = static_cast<std::size_t>(std::count(perm.begin(), perm.end(), '\n'));
    kvRstTest::writeFile(dir / "case.result", "ASCII 3\nTime: 1 1 1.0\ntemperature\nPerm: 4 " +
                                                  std::to_string(lines) + "\n" + perm + values);
    ElmerRstReader reader;
    ResultObject o;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(reader.read(q(dir / "case.result"), 1, &o));
    const std::string said = testing::internal::GetCapturedStdout();
    const ResultDataSet* s = o.getDataSetBySetNum(1);
    const double expected[] = {30.0, 10.0, 20.0};  // nodes 1 to 3; node 4 has no line
    for (const char* name : {"TEMP", "V1"}) {
      const ResultDataEntry* e = s->getEntry(name);
      ASSERT_NE(e, nullptr);
      ASSERT_EQ(e->getSize(), 4u);
      const double scale = std::string(name) == "V1" ? 0.01 : 1.0;
      for (int node = 1; node <= 3; ++node) {
        if (std::find(c.unplaced.begin(), c.unplaced.end(), node) != c.unplaced.end())
          EXPECT_TRUE(std::isnan(e->data()[node - 1])) << name << " node " << node;
        else
          EXPECT_DOUBLE_EQ(e->data()[node - 1], expected[node - 1] * scale) << name << " node " << node;
      }
      EXPECT_TRUE(std::isnan(e->data()[3])) << name;
    }
    if (!c.said)
      EXPECT_EQ(said.find("left out"), std::string::npos) << said;
    else
      EXPECT_NE(said.find(std::string("the permutation of temperature in step 1 ") + c.said +
                          " or with two rows (the first node 1): their values are left out"),
                std::string::npos)
          << said;
  }
}

TEST(Elmer, RefusedFiles) {
  const auto dir = kvRstTest::scratch("elmerbad");
  struct Case {
    std::string text;
    unsigned step;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"BINARY ASCII\n", 1, "Elmer binary result file is not supported"},
      {"10 5 3 1\n", 1, "header names (0) do not match DOFs (3)"},
      {"4 1 3 1 vector: Displacement scalar: Temperature\n", 1, "header names (4) do not match DOFs (3)"},
      {"4 1 1 1 scalar: T\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n#group all\n#endgroup all\n#TIME 2 2 0.5\n1\n2\n3\n4\n", 3,
       "step 3 not found in time blocks"},
      {"4 1 1 1 scalar: T\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n#time 1 1 0.0\n1\n2\n3\n4\n", 1,
       "step 1 not found in time blocks"},
      {"4 1 1 1 scalar: T\n0 0 0\n1 0 0\n2 0 0\n3 0 0\n#endgroup\n#time 1 1 0\n1\n2\n#time 2\n", 1,
       "truncated value block for step 1"},
      {"2000000 1 1000 1 " + [] { std::string d; for (int k = 0; k < 1000; ++k) d += "scalar: s" + std::to_string(k) + " "; return d; }() + "\n", 1,
       "more than the file holds"},
      {"10 5 3.0 1\n", 1, "Not an Elmer result file"},
      {"", 1, "holds no line to read"},
      {"\n  \t\n\r\n", 1, "holds no line to read"},
      {kResult, 0, "Invalid zero step number"},
      {kResult, 7, "no data section for step 7"},
      {"ASCII 3\nTime: 1\nx\nPerm: 2000000000 1\n1 1\n1.0\n", 1, "larger than the file"},
      {"ASCII 3\nTime: 1\nx\nPerm: 2 1\n9 1\n1.0\n", 1, "names node 9 of 2"},
      {"ASCII 3\nTime: 1\nx\nPerm: 2 1\n1 5\n1.0\n", 1, "puts node 1 on value row 5 of 1"},
      {"ASCII 3\nTime: 1\nx\nPerm: 2 1\n2 0\n1.0\n", 1, "puts node 2 on value row 0 of 1"},
  };
  ElmerRstReader reader;
  for (const Case& c : cases) {
    kvRstTest::writeFile(dir / "r.result", c.text);
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read(q(dir / "r.result"), c.step, &o)) << c.text;
    EXPECT_NE(testing::internal::GetCapturedStdout().find(c.message), std::string::npos) << c.text;
    EXPECT_EQ(o.getNumSteps(), 0);
  }
  std::vector<double> v;
  EXPECT_TRUE(ElmerRstReader::parse_number_line("1.0D+02 -3 .5", v));
  EXPECT_EQ(v, (std::vector<double>{100.0, -3.0, 0.5}));
  v.clear();
  EXPECT_FALSE(ElmerRstReader::parse_number_line("1.0 abc", v));
  EXPECT_TRUE(v.empty());
  int i = 0;
  EXPECT_FALSE(ElmerRstReader::parse_int_strict("12.0", i));
  EXPECT_TRUE(ElmerRstReader::parse_int_strict("-3", i));
  EXPECT_EQ(i, -3);
}

TEST(Elmer, PostFiles) {
  const auto dir = kvRstTest::scratch("elmerpost");
  kvRstTest::writeFile(dir / "run.ep",
                       "4 1 4 1 scalar: Displacement.1 scalar: Displacement.2 scalar: Displacement.3 scalar: Stress.4\n"
                       "0 0 0\n1 0 0\n0 1 0\n0 0 1\n#group all\n1 tetra 1 2 3 4\n#endgroup all\n"
                       "#time 1 1 0.0\n1 2 3 10\n4 5\n6 10\n7 8 9 10\n2.5D-01 0 0 10\n");
  ElmerRstReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read(q(dir / "run.ep"), 1, &o));
  const ResultDataSet* s = o.getDataSetBySetNum(1);
  EXPECT_EQ(s->getEntry("V")->data()[1], 5.0);
  EXPECT_EQ(s->getEntry("U")->data()[3], 0.25);
  EXPECT_EQ(s->getEntry("SIG01")->data()[0], 10.0);
  EXPECT_NEAR(s->getEntry("SIGVM")->data()[2], std::sqrt(300.0), 1e-12);
}

// ElmerSolver keeps a symmetric tensor as the vector xx, yy, zz, xy, yz, xz (a plane one as xx,
// yy, zz, xy): its components 4 to 6 are the shears xy, yz and xz. A cube sheared in three planes
// by distinct stresses, and a plane strip sheared in its own plane, each written as Elmer lays
// out its result file.
TEST(Elmer, ShearComponentsReachTheirPlanes) {
  const auto dir = kvRstTest::scratch("elmershear");
  std::string solid = "ASCII 3\nTime: 1 1 1.0\n";
  for (int k = 1; k <= 6; ++k) {
    solid += "stress " + std::to_string(k) + "\nPerm: NULL\n" + std::to_string(k * 10) + ".0\n";
    solid += "strain " + std::to_string(k) + "\nPerm: NULL\n" + std::to_string(k) + ".0E-003\n";
  }
  kvRstTest::writeFile(dir / "solid.result", solid);
  kvRstTest::writeFile(dir / "plane.ep",
                       "2 1 4 1 scalar: Stress.1 scalar: Stress.2 scalar: Stress.3 scalar: Stress.4\n"
                       "0 0 0\n1 0 0\n#group all\n1 line 1 2\n#endgroup all\n"
                       "#time 1 1 0.0\n1 2 0 7\n1 2 0 7\n");
  ElmerRstReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read(q(dir / "solid.result"), 1, &o));
  const ResultDataSet* s = o.getDataSetBySetNum(1);
  const struct {
    const char* name;
    double value;
  } solidCases[] = {{"SIG00", 10.0}, {"SIG11", 20.0}, {"SIG22", 30.0}, {"SIG01", 40.0}, {"SIG12", 50.0},
                    {"SIG02", 60.0}, {"EPS00", 1e-3}, {"EPS11", 2e-3}, {"EPS22", 3e-3}, {"EPS01", 4e-3},
                    {"EPS12", 5e-3}, {"EPS02", 6e-3}};
  for (const auto& c : solidCases) {
    const ResultDataEntry* e = s->getEntry(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(e->data()[0], c.value) << c.name;
  }
  ResultObject plane;
  ASSERT_TRUE(reader.read(q(dir / "plane.ep"), 1, &plane));
  const ResultDataSet* p = plane.getDataSetBySetNum(1);
  ASSERT_NE(p->getEntry("SIG01"), nullptr);
  EXPECT_EQ(p->getEntry("SIG01")->data()[1], 7.0);
  // A plane state has no out-of-plane shear.
  EXPECT_EQ(p->getEntry("SIG02"), nullptr);
  EXPECT_NEAR(p->getEntry("SIGVM")->data()[0], std::sqrt(0.5 * (1.0 + 4.0 + 1.0) + 3.0 * 49.0), 1e-12);
}

TEST(Elmer, PostVectorsHoldThreeColumns) {
  // A vector of an ElmerPost file takes three of the header's values per node, a scalar one:
  // a displacement and a temperature are four values, laid out as ElmerSolver writes them.
  const auto dir = kvRstTest::scratch("elmerpostvector");
  kvRstTest::writeFile(dir / "case.ep",
                       "4 1 4 2 vector: Displacement scalar: Temperature\n"
                       "0 0 0\n1 0 0\n0 1 0\n0 0 1\n#group all\nbody1 504 0 1 2 3\n#endgroup all\n"
                       "#time 1 1 0.5\n"
                       "1.0E-003 2.0E-003 3.0E-003 300.0\n4.0E-003 5.0E-003 6.0E-003 301.0\n"
                       "7.0E-003 8.0E-003 9.0E-003 302.0\n1.0E-002 1.1E-002 1.2E-002 303.0\n"
                       "#time 2 2 1.0\n"
                       "0 0 0 400.0\n0 0 0 401.0\n0 0 0 402.0\n0 0 0 403.0\n");
  ElmerRstReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read(q(dir / "case.ep"), 1, &o));
  const ResultDataSet* s = o.getDataSetBySetNum(1);
  for (const char* name : {"U", "V", "W", "TEMP"}) {
    ASSERT_NE(s->getEntry(name), nullptr) << name;
    EXPECT_EQ(s->getEntry(name)->getSize(), 4u) << name;
  }
  EXPECT_EQ(s->getEntry("U")->data()[1], 4.0e-3);
  EXPECT_EQ(s->getEntry("V")->data()[2], 8.0e-3);
  EXPECT_EQ(s->getEntry("W")->data()[3], 1.2e-2);
  EXPECT_EQ(s->getEntry("TEMP")->data()[3], 303.0);
  ASSERT_TRUE(reader.read(q(dir / "case.ep"), 2, &o));
  EXPECT_EQ(o.getDataSetBySetNum(2)->getEntry("TEMP")->data()[0], 400.0);
}

TEST(Elmer, LogStepsAndScalarTable) {
  const auto dir = kvRstTest::scratch("elmerlog");
  kvRstTest::writeFile(dir / "elmer_korvan.result",
                       "ASCII 3\nTime: 3 30 1.5e-2\nTime step 2 time : 0.5 x\nTime: 1 10 0.005\nTime: 2 20 0.01\n");
  kvRstTest::writeFile(dir / "energy.dat", "t a b c\n0.1 1 2 3\n0.2 4 5 6\n0.3 7 8 9\n0.4 1D+01 0 0\n");
  kvRstTest::writeFile(dir / "energy.dat.names",
                       "Elmer scalars\nVariables in columns of matrix:\n1: res: Temperature max\n2: b\n3: c\n");
  kvRstTest::writeFile(dir / "aaa.dat", "1 2\n");  // no column list: passed over
  ElmerLogIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "elmer_korvan.result"), &o));
  std::vector<double> times;
  o.get_times(times);
  // Steps in order with their times; the fourth row (no step of its own) takes its time column.
  EXPECT_EQ(times, (std::vector<double>{0.005, 0.01, 0.015, 0.4}));
  EXPECT_EQ(o.getDataSetBySetNum(1)->get_log_value("Temperature max"), 1.0);
  EXPECT_EQ(o.getDataSetBySetNum(3)->get_log_value("c"), 9.0);
  EXPECT_EQ(o.getDataSetBySetNum(4)->get_log_value("Temperature max"), 10.0);

  kvRstTest::writeFile(dir / "plain.log", "nothing here\n");
  std::filesystem::remove(dir / "energy.dat.names");
  ResultObject p;
  ASSERT_TRUE(io.read(q(dir / "plain.log"), &p));
  ASSERT_EQ(p.getNumSteps(), 1);
  p.get_times(times);
  EXPECT_EQ(times, std::vector<double>{1.0});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(io.read(q(dir / "missing"), &p));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: cannot find the Elmer log/result file.\n");
  // A folder under the file's name is no log: it does not read as a run of one step, and the
  // object keeps its sets.
  std::filesystem::create_directory(dir / "case.result");
  EXPECT_FALSE(io.read(q(dir / "case.result"), &p));
  EXPECT_EQ(p.getNumSteps(), 1);
}

TEST(Elmer, TheLineTableIsNoScalarTable) {
  // A deck with a line solver and no scalar solver leaves line.dat and its column list beside the
  // result file, a row for each node of the line in each time step, where there is no
  // scalars.dat: its rows were stored as the scalars of the steps (the first node's row as
  // step 1's "Time step" and "temperature", the further nodes' rows as steps of their own).
  // A table of another name with a column list is still read.
  const auto dir = kvRstTest::scratch("elmer-line-table");
  kvRstTest::writeFile(dir / "elmer_korvan.result", "ASCII 3\nTime: 1 1 0.5\nTime: 2 2 1.0\n");
  kvRstTest::writeFile(dir / "line.dat",
                       "  1  1  1  1  0.0  0.0  0.0  300.0\n  1  1  1  2  0.5  0.0  0.0  310.0\n"
                       "  1  1  1  3  1.0  0.0  0.0  320.0\n  2  1  1  1  0.0  0.0  0.0  305.0\n"
                       "  2  1  1  2  0.5  0.0  0.0  315.0\n  2  1  1  3  1.0  0.0  0.0  325.0\n");
  kvRstTest::writeFile(dir / "line.dat.names",
                       "Elmer version: 9.0\nSolver input file: elmer_korvan.sif\n"
                       "Variables in columns of matrix: line.dat\n   1: Time step\n   2: Iteration step\n"
                       "   3: Boundary condition\n   4: Node index\n   5: coordinate 1\n   6: coordinate 2\n"
                       "   7: coordinate 3\n   8: temperature\n");
  ElmerLogIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "elmer_korvan.result"), &o));
  ASSERT_EQ(o.getNumSteps(), 2);
  for (unsigned s = 1; s <= 2; ++s) {
    std::vector<std::string> names;
    o.getDataSetBySetNum(s)->get_names_from_log_value(names);
    EXPECT_TRUE(names.empty()) << "step " << s << " holds " << (names.empty() ? "" : names.front());
  }
  kvRstTest::writeFile(dir / "energy.dat", "1.0\n2.0\n");
  kvRstTest::writeFile(dir / "energy.dat.names", "Variables in columns of matrix: energy.dat\n   1: res: energy\n");
  ResultObject p;
  ASSERT_TRUE(io.read(q(dir / "elmer_korvan.result"), &p));
  ASSERT_EQ(p.getNumSteps(), 2);
  EXPECT_EQ(p.getDataSetBySetNum(2)->get_log_value("energy"), 2.0);
}

// Elmer ends every line with a line end: a file that ends inside a step's time line was cut
// there by a stopped run, and that step is not listed, where it was listed with the front of its
// time (or its step number taken for the time). The steps before it keep theirs.
TEST(Elmer, ATimeLineCutByTheEndOfTheFileListsNoStep) {
  const auto dir = kvRstTest::scratch("elmer-time-line-cut");
  const struct {
    const char* text;
    std::vector<double> times;
  } cases[] = {
      {"ASCII 3\nTime: 1 1 0.1\nTime: 2 2 0.125\n", {0.1, 0.125}},
      {"ASCII 3\nTime: 1 1 0.1\nTime: 2 2 0.12", {0.1}},
      {"ASCII 3\nTime: 1 1 0.1\nTime: 2 2 1.2E", {0.1}},
      {"ASCII 3\nTime: 1 1 0.1\nTime: 2 2", {0.1}},
      {"Time step 1 time : 0.5\nTime step 2 time : 0.7", {0.5}},
      {"Time step 1 time : 0.5\nTime step 2 time : 0.75\n", {0.5, 0.75}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    kvRstTest::writeFile(dir / "elmer_korvan.result", c.text);
    ElmerLogIO io;
    ResultObject o;
    ASSERT_TRUE(io.read(q(dir / "elmer_korvan.result"), &o));
    std::vector<double> times;
    o.get_times(times);
    EXPECT_EQ(times, c.times);
  }
}

TEST(Elmer, PermutationsWiderThanTheFileAllocateNothing) {
  // A permutation's node count sizes every column of its block, and "use previous" lets each
  // further block cost a few bytes: neither may make the columns outgrow the file.
  std::string wide = "ASCII 3\nTime: 1 1 1.0\nstress\nPerm: 100000 1\n1 1\n";
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 500; ++c) wide += c + 1 < 500 ? "1 " : "1\n";
  std::string many = "ASCII 3\nTime: 1 1 1.0\nfirst\nPerm: 24000 1\n1 1\n1.0\n";
  for (int k = 0; k < 1000; ++k) many += "v" + std::to_string(k) + "\nPerm: use previous\n1.0\n";
  const auto dir = kvRstTest::scratch("elmerwide");
  ElmerRstReader reader;
  for (const auto& [what, text] : {std::pair{"wide rows", wide}, std::pair{"repeated permutation", many}}) {
    kvRstTest::writeFile(dir / "r.result", text);
    ResultObject o;
    kvRstTest::resetPeakResident();
    const long before = kvRstTest::peakResidentKiB();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read(q(dir / "r.result"), 1, &o)) << what;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("more values than the file"), std::string::npos) << what;
    EXPECT_LT(kvRstTest::peakResidentKiB() - before, 50 * 1024) << what;
    EXPECT_EQ(o.getNumSteps(), 0) << what;
  }
}

TEST(Elmer, ScalarRowsOfADivergedRunKeepTheirSteps) {
  // gfortran prints a value that is not a number as NaN and an infinite one as Infinity: the
  // row still belongs to its step, and the rows after it to theirs.
  const auto dir = kvRstTest::scratch("elmernan");
  kvRstTest::writeFile(dir / "elmer_korvan.result", "ASCII 3\nTime: 1 1 0.1\nTime: 2 2 0.2\nTime: 3 3 0.3\n");
  kvRstTest::writeFile(dir / "scalars.dat",
                       "   1.000000000000000E+000   5.000000000000000E-001\n"
                       "                      NaN                -Infinity\n"
                       "   3.000000000000000E+000   7.000000000000000D-001\n"
                       "   word                     1.0\n");
  kvRstTest::writeFile(dir / "scalars.dat.names",
                       "Variables in columns of matrix: scalars.dat\n   1: max: temperature\n   2: res: flux\n");
  ElmerLogIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "elmer_korvan.result"), &o));
  ASSERT_EQ(o.getNumSteps(), 3);
  EXPECT_EQ(o.getDataSetBySetNum(1)->get_log_value("flux"), 0.5);
  EXPECT_TRUE(std::isnan(o.getDataSetBySetNum(2)->get_log_value("max: temperature")));
  EXPECT_EQ(o.getDataSetBySetNum(2)->get_log_value("flux"), -HUGE_VAL);
  EXPECT_EQ(o.getDataSetBySetNum(3)->get_log_value("max: temperature"), 3.0);
  EXPECT_EQ(o.getDataSetBySetNum(3)->get_log_value("flux"), 0.7);
}

TEST(Elmer, ResultValuesOfADivergedRunStayInTheirRows) {
  // NaN and Infinity are values of their node: the rows after them stay in the block.
  const auto dir = kvRstTest::scratch("elmernanresult");
  kvRstTest::writeFile(dir / "a.result",
                       "ASCII 3\nTime: 1 1 1.0\ntemperature\nPerm: 3 3\n1 1\n2 2\n3 3\n"
                       "10.0\nNaN\n30.0\npressure\nPerm: NULL\n1.0\n-Infinity\n3.0\n");
  kvRstTest::writeFile(dir / "b.ep",
                       "2 1 1 1 scalar: Temperature\n0 0 0\n1 0 0\n#group all\n1 line 1 2\n#endgroup all\n"
                       "#time 1 1 0.0\nNaN\n2.0\n");
  ElmerRstReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read(q(dir / "a.result"), 1, &o));
  const ResultDataSet* s = o.getDataSetBySetNum(1);
  ASSERT_EQ(s->getEntry("TEMP")->getSize(), 3u);
  EXPECT_TRUE(std::isnan(s->getEntry("TEMP")->data()[1]));
  EXPECT_EQ(s->getEntry("TEMP")->data()[2], 30.0);
  ASSERT_NE(s->getEntry("P"), nullptr);
  ASSERT_EQ(s->getEntry("P")->getSize(), 3u);
  EXPECT_EQ(s->getEntry("P")->data()[1], -HUGE_VAL);
  EXPECT_EQ(s->getEntry("P")->data()[2], 3.0);
  ResultObject p;
  testing::internal::CaptureStdout();
  const bool post = reader.read(q(dir / "b.ep"), 1, &p);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(post);
  EXPECT_EQ(p.getDataSetBySetNum(1)->getEntry("TEMP")->data()[1], 2.0);
}

TEST(Elmer, BlocksThatLoseValuesAreRefused) {
  // ElmerSolver writes a line "j p" for each node its permutation's count gives, and a value row
  // for every row the permutation names, each as long as the block's first: a permutation or a
  // block that ends early (the file ends at a line end, or a number too wide for its field
  // breaks the rows off) or a row that stops short has lost values, which were stored as NaN
  // or 0 and the step reported as read. The message names the block.
  const std::string head = "ASCII 3\nTime: 1 1 1.0\ntemperature\nPerm: 3 3\n1 3\n2 1\n3 2\n";
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"a file that ends after two rows", head + "10.0\n20.0\n", "temperature in step 1 end after 2 of the 3 rows"},
      {"a file that ends after the permutation", head, "temperature in step 1 end after 0 of the 3 rows"},
      {"a row of asterisks", head + "10.0\n**********\n30.0\n", "temperature in step 1 end after 1 of the 3 rows"},
      {"use previous, one row short",
       head + "10.0\n20.0\n30.0\npressure\nPerm: use previous\n1.0\n2.0\n",
       "pressure in step 1 end after 2 of the 3 rows"},
      {"a permutation that breaks off", "ASCII 3\nTime: 1 1 1.0\ntemperature\nPerm: 3 3\n1 3\n2 1\n10.0\n20.0\n30.0\n",
       "permutation of temperature in step 1 ends after 2 of its 3 lines"},
      {"a short row", "ASCII 3\nTime: 1 1 1.0\nvelocity\nPerm: NULL\n0.1 0.2 0.3\n0.4 0.5\n0.7 0.8 0.9\n",
       "value row 2 of velocity in step 1 holds 2 of its 3 values"},
  };
  const auto dir = kvRstTest::scratch("elmer-lost-values");
  ElmerRstReader reader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "r.result", c.text);
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read(q(dir / "r.result"), 1, &o));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(o.getNumSteps(), 0);
  }
  // A broken block of another step is not read: the requested step stands.
  kvRstTest::writeFile(dir / "r.result", head + "10.0\nTime: 2 2 2.0\ntemperature\nPerm: 3 3\n1 3\n2 1\n3 2\n"
                                               "40.0\n50.0\n60.0\n");
  ResultObject o;
  ASSERT_TRUE(reader.read(q(dir / "r.result"), 2, &o));
  const ResultDataEntry* t = o.getDataSetBySetNum(2)->getEntry("TEMP");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->data()[0], 60.0);
  EXPECT_EQ(t->data()[1], 40.0);
}

TEST(Elmer, ResultFileCutInsideItsLastRow) {
  // A stopped run leaves the file cut wherever the output stood: the last row's number is only
  // the front of the one written (6 of 60.0), so the step it belongs to is refused; the steps
  // before it are whole.
  const auto dir = kvRstTest::scratch("elmercut");
  const std::string whole = kResult;
  kvRstTest::writeFile(dir / "r.result", whole.substr(0, whole.size() - 4));
  kvRstTest::writeFile(dir / "r.ep",
                       "2 1 1 1 scalar: Temperature\n0 0 0\n1 0 0\n#group all\n1 line 1 2\n#endgroup all\n"
                       "#time 1 1 0.0\n1.0\n2.0\n#time 2 2 1.0\n10.0\n2");
  ElmerRstReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read(q(dir / "r.result"), 1, &o));
  EXPECT_EQ(o.getDataSetBySetNum(1)->getEntry("TEMP")->data()[0], 30.0);
  ASSERT_TRUE(reader.read(q(dir / "r.ep"), 1, &o));
  for (const char* file : {"r.result", "r.ep"}) {
    ResultObject p;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read(q(dir / file), 2, &p)) << file;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cut off"), std::string::npos) << file;
    EXPECT_EQ(p.getNumSteps(), 0) << file;
  }
}

TEST(Elmer, ResultFileCutBeforeANumberEndsIsRefused) {
  // A stopped run can cut the file where the front of the last line is no number yet ("3.0E+"
  // of 3.0E+001, "-"), or inside the name or the permutation line of the step's next variable:
  // the block before it was stored one node short, or the step without that variable, and the
  // step reported as read. A cut inside the next step's time line leaves the step whole.
  const std::string step = "ASCII 3\nTime: 1 1 1.0\ntemperature\nPerm: NULL\n10.0\n20.0\n";
  const struct {
    const char* what;
    std::string text;
    bool read;
  } cases[] = {
      {"the front of an exponent", step + "3.0E+", false},
      {"a sign", step + "-", false},
      {"the next variable's name", step + "30.0\npress", false},
      {"the next variable's permutation", step + "30.0\npressure\nPerm: NU", false},
      {"the next step's time line", step + "30.0\nTime: 2 2 2.", true},
      {"a whole file", step + "30.0\n", true},
  };
  const auto dir = kvRstTest::scratch("elmer-cut-front");
  ElmerRstReader reader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "r.result", c.text);
    ResultObject o;
    testing::internal::CaptureStdout();
    const bool read = reader.read(q(dir / "r.result"), 1, &o);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(read, c.read) << out;
    if (c.read) {
      ASSERT_EQ(o.getDataSetBySetNum(1)->getEntry("TEMP")->getSize(), 3u);
      EXPECT_EQ(o.getDataSetBySetNum(1)->getEntry("TEMP")->data()[2], 30.0);
    } else {
      EXPECT_NE(out.find("the values of step 1 are cut off at the end of the file"), std::string::npos) << out;
      EXPECT_EQ(o.getNumSteps(), 0);
    }
  }
}

TEST(Elmer, ScalarTableCutInsideItsLastRow) {
  // A stopped run leaves the table cut wherever the output stood: the last row's number is only
  // the front of the one written (7.0e-0 of 7.0e-01), so that row gives its step no values.
  const auto dir = kvRstTest::scratch("elmerscalarcut");
  kvRstTest::writeFile(dir / "elmer_korvan.result", "ASCII 3\nTime: 1 1 0.1\nTime: 2 2 0.2\n");
  kvRstTest::writeFile(dir / "scalars.dat",
                       "   1.000000000000000E+000   5.000000000000000E-001\n"
                       "   3.000000000000000E+000   7.000000000000000E-0");
  kvRstTest::writeFile(dir / "scalars.dat.names",
                       "Variables in columns of matrix: scalars.dat\n   1: max: temperature\n   2: res: flux\n");
  ElmerLogIO io;
  ResultObject o;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(io.read(q(dir / "elmer_korvan.result"), &o));
  // The cut is said: the step otherwise stands without its values as if the run gave none.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: the last row of the Elmer scalar table " +
                                                        (dir / "scalars.dat").string() +
                                                        " is cut off (it has no line end); it is not read.\n");
  ASSERT_EQ(o.getNumSteps(), 2);
  EXPECT_EQ(o.getDataSetBySetNum(1)->get_log_value("flux"), 0.5);
  std::vector<std::string> names;
  o.getDataSetBySetNum(2)->get_names_from_log_value(names);
  EXPECT_TRUE(names.empty());
  // A table whose last line end is followed by nothing, or by blanks alone, is whole.
  for (const char* end : {"1\n", "1\n   "}) {
    kvRstTest::writeFile(dir / "scalars.dat", std::string("   1.0E+000   5.0E-001\n   3.0E+000   7.0E-00") + end);
    ResultObject whole;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(io.read(q(dir / "elmer_korvan.result"), &whole));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(whole.getDataSetBySetNum(2)->get_log_value("flux"), 0.7);
  }
}

TEST(Elmer, ScalarRowsGoWithTheStepsSavedAtTheirTime) {
  // The scalar solver adds a row every time step where the result file, with an output interval
  // of 2, holds every second one: each step takes the row of its own time (its time step), not
  // the row of its place in the list. Rows of time steps that were not saved belong to no step.
  const auto dir = kvRstTest::scratch("elmer-scalar-interval");
  kvRstTest::writeFile(dir / "elmer_korvan.result",
                       "ASCII 3\nTime: 1 2 2.000000000000E-001\nTime: 2 4 4.000000000000E-001\n"
                       "Time: 3 6 6.000000000000E-001\n");
  // Time steps 1 to 7 of 0.1 each, the temperature 10 times the step, as gfortran prints them.
  auto table = [](bool timeColumn, bool twiceAtFour) {
    std::string rows;
    char line[96];
    for (int k = 1; k <= 7; ++k) {
      if (twiceAtFour && k == 4) {
        // Two runs of the solver in one time step: the last row of that time is its value.
        std::snprintf(line, sizeof line, "   %.15E   %.15E\n", 0.1 * k, 39.0);
        rows += line;
      }
      if (timeColumn) std::snprintf(line, sizeof line, "   %.15E   %.15E\n", 0.1 * k, 10.0 * k);
      else std::snprintf(line, sizeof line, "   %.15E\n", 10.0 * k);
      rows += line;
    }
    return rows;
  };
  const struct {
    const char* what;
    std::string rows;
    const char* names;
    const char* value;
  } cases[] = {
      {"a column named time", table(true, false),
       "Variables in columns of matrix: scalars.dat\n   1: res: time\n   2: max: temperature\n", "max: temperature"},
      {"an unnamed time column", table(true, true),
       "Variables in columns of matrix: scalars.dat\n   1: max: temperature\n", "max: temperature"},
      {"no time column, a row per time step", table(false, false),
       "Variables in columns of matrix: scalars.dat\n   1: max: temperature\n", "max: temperature"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "scalars.dat", c.rows);
    kvRstTest::writeFile(dir / "scalars.dat.names", c.names);
    ElmerLogIO io;
    ResultObject o;
    ASSERT_TRUE(io.read(q(dir / "elmer_korvan.result"), &o));
    ASSERT_EQ(o.getNumSteps(), 3);
    std::vector<double> times;
    o.get_times(times);
    ASSERT_EQ(times.size(), 3u);
    for (unsigned s = 1; s <= 3; ++s) {
      EXPECT_NEAR(times[s - 1], 0.2 * s, 1e-12) << s;
      EXPECT_NEAR(o.getDataSetBySetNum(s)->get_log_value(c.value), 20.0 * s, 1e-9) << s;
    }
  }
}
