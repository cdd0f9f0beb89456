#include <gtest/gtest.h>

#include <cmath>

#include "CResultHub.h"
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
  // Line k "j p" puts the k-th value on node j; nodes without a value are NaN.
  EXPECT_EQ(t->data()[0], 10.0);
  EXPECT_EQ(t->data()[1], 20.0);
  EXPECT_EQ(t->data()[2], 30.0);
  EXPECT_TRUE(std::isnan(t->data()[3]));
  EXPECT_EQ(s->getEntry("V3")->data()[0], 1500.0);
  EXPECT_EQ(s->getEntry("V1")->data()[2], 0.3);
  EXPECT_NEAR(s->getEntry("SIGVM")->data()[1], std::sqrt(300.0), 1e-12);
  EXPECT_EQ(s->getEntry("SIG02")->getSize(), 2u);
  ASSERT_TRUE(reader.read(q(dir / "elmer_korvan.result"), 2, &o));
  EXPECT_EQ(o.getDataSetBySetNum(2)->getEntry("TEMP")->data()[2], 60.0);
  EXPECT_EQ(o.getDataSetBySetNum(2)->getEntry("V1"), nullptr);

  CResultHub hub;
  ASSERT_TRUE(hub.read_result_from_file(3, 2, q(dir), RST_ELMER, kvCAE::ANALYSIS_TRANSIENT));
  EXPECT_TRUE(hub.has_nodal_solution(3, 2, "TEMP"));
  EXPECT_TRUE(hub.read_result_from_file(3, 0, q(dir), RST_ELMER, kvCAE::ANALYSIS_TRANSIENT));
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
      {"10 5 3 1\n", 1, "ElmerPost"},
      {"10 5 3.0 1\n", 1, "Not an Elmer result file"},
      {kResult, 0, "Invalid zero step number"},
      {kResult, 7, "no data section for step 7"},
      {"ASCII 3\nTime: 1\nx\nPerm: 2000000000 1\n1 1\n1.0\n", 1, "larger than the file"},
      {"ASCII 3\nTime: 1\nx\nPerm: 2 1\n9 1\n1.0\n", 1, "names node 9 of 2"},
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
