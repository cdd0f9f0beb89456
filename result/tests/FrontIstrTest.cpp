#include <gtest/gtest.h>

#include <tuple>

#include <cmath>
#include <limits>
#include <sstream>

#include "BaseReader.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CResultHub.h"
#include "FrontAsciiReader.h"
#include "FrontLogIO.h"
#include "IsolatedRead.h"
#include "ReaderTools.h"
#include "ResultObject.h"
#include "ResultTools.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

TEST(ReaderBase, FieldsOfALine) {
  BaseReader r;
  struct Case {
    std::string line, delimiter;
    std::vector<std::string> fields;
  };
  const std::vector<Case> cases = {
      {"  STEP  INC  ATT", "  ", {"STEP", "INC", "ATT"}},
      {"a b  c", "  ", {"a b", "c"}},
      {" 1 2   3 ", " ", {"1", "2", "3"}},
      {"a ,b", ", ", {"a ,b"}},
      {"a, b", ", ", {"a", "b"}},
      {"", " ", {}},
      {"   ", " ", {}},
      {"x", "", {"x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(r.parseToStringVector(c.line, c.delimiter), c.fields) << c.line;
  std::string s = "//U1";
  r.strip_slash(s);
  EXPECT_EQ(s, "U1");
  s = "a/";
  r.strip_slash(s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(r.convertFromSu2ResultType("Temperature"), "TEMP");
  EXPECT_EQ(r.convertFromSu2ResultType("temperature"), "temperature");
  EXPECT_EQ(r.convertFromSu2ResultType("Heat_Flux"), "HFLUT");
  EXPECT_EQ(r.convertFromSu2ResultType("Heat_FluxX"), "Heat_FluxX");
  EXPECT_TRUE(r.contain_substring("ISTEP_END", "END"));
  EXPECT_FALSE(r.contain_substring("End", "END"));
}

TEST(ReaderBase, CommentLinesAreSkippedWhole) {
  BaseReader r;
  std::istringstream a("#a\n#b\n1 2\n");
  r.skip_comment_lines(a, '#');
  std::string line;
  std::getline(a, line);
  EXPECT_EQ(line, "1 2");
  // A comment longer than any buffer leaves nothing of itself behind.
  std::istringstream b("#" + std::string(1000, 'x') + " 7 8\n5 6\n");
  r.skip_comment_lines(b, '#');
  std::getline(b, line);
  EXPECT_EQ(line, "5 6");
  std::istringstream c(" #a\n");
  r.skip_comment_lines(c, '#');
  std::getline(c, line);
  EXPECT_EQ(line, " #a");
  std::istringstream d("#only");
  r.skip_comment_lines(d, '#');
  EXPECT_FALSE(std::getline(d, line));
}

// A log's line is held up to its bound: a longer one is cut there and the rest of it passed
// over, its line end with it, so that the next line is read whole; whether the last line had a
// line end shows as after std::getline.
TEST(ReaderBase, LogLinesAreHeldUpToTheirBound) {
  struct Case {
    const char* text;
    std::vector<std::tuple<std::string, bool, bool>> lines;  // each line, cut, at the end
  };
  const Case cases[] = {
      {"abc\nd", {{"abc", false, false}, {"d", false, true}}},
      {"abcd\nef\n", {{"abcd", false, false}, {"ef", false, false}}},
      {"abcde\nf\n", {{"abcd", true, false}, {"f", false, false}}},
      {"abcdefghij\n\ng", {{"abcd", true, false}, {"", false, false}, {"g", false, true}}},
      {"abcdefgh", {{"abcd", true, true}}},
      {"abcd", {{"abcd", false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream is(c.text);
    std::vector<std::tuple<std::string, bool, bool>> got;
    std::string line;
    bool cut = false;
    while (ReaderTools::logLine(is, line, &cut, 4)) got.emplace_back(line, cut, is.eof());
    EXPECT_EQ(got, c.lines);
  }
}

TEST(ReaderBase, GotoLine) {
  const auto dir = kvRstTest::scratch("gotoline");
  kvRstTest::writeFile(dir / "f.txt", "one\ntwo\nthree\n");
  std::ifstream is(dir / "f.txt");
  std::string line;
  std::getline(is, line);
  BaseReader r;
  r.GotoLine(is, 3);
  std::getline(is, line);
  EXPECT_EQ(line, "three");
}

TEST(FrontRenaming, LabelsToComponentNames) {
  std::vector<std::string> names{"old"};
  ReaderTools::renameFrontSolutions({"DISPLACEMENT", "NodalMISES"}, {3, 1}, names);
  EXPECT_EQ(names, (std::vector<std::string>{"U", "V", "W", "SIGVM"}));
  ReaderTools::renameFrontSolutions({"DISPLACEMENT,"}, {3}, names);
  EXPECT_EQ(names, (std::vector<std::string>{"U", "V", "W"}));
  ReaderTools::renameFrontSolutions({"DISPLACEMENT", "NodalSTRESS"}, {1, 3}, names);
  EXPECT_TRUE(names.empty());
  ReaderTools::renameFrontSolutions({"displacement", "DISPLACEMENT,,"}, {3, 3}, names);
  EXPECT_TRUE(names.empty());
  ReaderTools::renameFrontSolutions({"TEMPERATURE", "TEMPERATURE"}, {1, 1}, names);
  EXPECT_EQ(names, (std::vector<std::string>{"TEMP", "TEMP"}));
}

TEST(ResultToolsTest, NamesAndSetNumbers) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Displacement_y", "V"},       {"Velocity_y", "V2"},
      {"displacement_y", "UnknownResult"}, {"Nodal Temperature ", "UnknownResult"},
      {"GPS SIGZY", "SIG12"},        {"GPS SIGYZ", "UnknownResult"},
  };
  for (const auto& [in, out] : names) EXPECT_EQ(ResultTools::convertRstType_Radioss2Korvan(in), out);
  struct Case {
    const char* path;
    ResultFormat format;
    unsigned set;
  };
  const std::vector<Case> cases = {
      {"/a/b.0010.inp", RST_AVS_REORDER, 10}, {"/a/b.inp", RST_AVS_REORDER, 0},
      {"/a/b.x.inp", RST_AVS, 0},             {"/a/result_vis_7.mfem_root", RST_MFEM_VISUAL, 7},
      {"/a/result.mfem_root", RST_MFEM_VISUAL, 0}, {"/a/result_.mfem_root", RST_MFEM_VISUAL, 0},
      {"/a/x", RST_RADIOSS_ANIM, 4294967295u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResultTools::getSetNumberByVisualFileName(c.path, c.format), c.set) << c.path;
  for (int t : {3, 5, 12, -1}) EXPECT_EQ(ResultTools::getPrimaryElemTypeByElemType(t), 0);
  EXPECT_EQ(ResultTools::getPrimaryElemTypeByElemType(11), 1);
}

namespace {

const char* kStructuralLog =
    "some header\n"
    "#### Result step=     1\n"
    "#### Result time= 5.0000E-01\n"
    " ### Summary ###\n"
    "   //U1  1.0000E-03         5 -2.0000E-03         7\n"
    "   //S11  3.0E+01  2  -4.0E+01  3\n"
    " ### End ###\n"
    "#### Result step=     2\n"
    "   //U1  1.0E+00  1  0.0E+00  2\n"
    "#### Result time= 1.0000E+00\n"
    "   //U1  2.0E+00  -1  0.5E+00  2\n"
    " ### End ###\n";

const char* kThermalLog =
    "\n ISTEP =     1\n Time  =     0.500\n Maximum Temperature :  1.0E+02\n"
    " Maximum Node No.    :        12\n Minimum Temperature :  2.0E+01\n"
    " Minimum Node No.    :         3\n Maximum Temperature(global) :  1.0E+02\n"
    " ISTEP_END\n\n ISTEP =     2\n ISTEP_END\n\n ISTEP =     3\n Time  =     1.500\n"
    " Maximum Temperature :  5.0E+01\n Maximum Node No.    :         4\n ISTEP_END\n";

const char* kModalLog =
    "  EIGENVALUE ANALYSIS\n"
    "  NO.  EIGENVALUE  FREQUENCY   (HZ)  X  Y  Z  X  Y  Z\n"
    "  ---  ----------  ----------\n"
    "    1  1.0E+04  1.0E+02  1.6E+01  0.1 0.2 0.3 0.4 0.5 0.6\n"
    "    2  4.0E+04  2.0E+02  3.2E+01  0.1 0.2 0.3 0.4 0.5 0.6\n"
    "    3  9.0E+04  3.0E+02  4.8E+01\n"
    "    2  9.0E+04  3.0E+02  4.8E+01\n";

}  // namespace

TEST(FrontLog, StructuralThermalAndModalLogs) {
  const auto dir = kvRstTest::scratch("frontlog");
  kvRstTest::writeFile(dir / "s.log", kStructuralLog);
  kvRstTest::writeFile(dir / "t.log", kThermalLog);
  kvRstTest::writeFile(dir / "m.log", kModalLog);
  FrontLogIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "s.log"), kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, &o));
  double t;
  std::map<std::string, ResultLogMaxMin*> rows;
  ASSERT_TRUE(o.get_log_maxmin(1, t, rows));
  EXPECT_EQ(t, 0.5);
  EXPECT_EQ(rows.at("U1")->maxNode, 5u);
  EXPECT_EQ(rows.at("S11")->minValue, -40.0);
  ASSERT_TRUE(o.get_log_maxmin(2, t, rows));
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(rows.at("U1")->maxValue, 2.0);
  EXPECT_EQ(rows.at("U1")->maxNode, 4294967295u);

  ASSERT_TRUE(io.read(q(dir / "t.log"), kvCAE::PHYSICS_THERMAL, kvCAE::ANALYSIS_STATIC, &o));
  ASSERT_TRUE(o.get_log_maxmin(1, t, rows));
  EXPECT_EQ(rows.at("TEMP")->maxNode, 12u);
  EXPECT_EQ(rows.at("TEMP")->minNode, 3u);
  EXPECT_EQ(rows.at("TEMP")->minValue, 20.0);
  // A block without its largest or smallest temperature (a damaged log) gives its step and time
  // and no extremes: they were shown as 0 at node 0.
  ASSERT_TRUE(o.get_log_maxmin(2, t, rows));
  EXPECT_EQ(rows.count("TEMP"), 0u);
  ASSERT_TRUE(o.get_log_maxmin(3, t, rows));
  EXPECT_EQ(t, 1.5);
  EXPECT_EQ(rows.count("TEMP"), 0u);
  EXPECT_EQ(o.getDataSetBySetNum(1), o.getDataSetBySetNum(1));

  ASSERT_TRUE(io.read(q(dir / "m.log"), kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_MODAL, &o));
  unsigned n, first;
  bool zero;
  o.getLogModalInfo(n, first, zero);
  EXPECT_EQ(n, 4u);  // modes 0 to 3
  double f;
  ASSERT_TRUE(o.get_log_modal_freq_by_mode(3, f));
  EXPECT_EQ(f, 48.0);  // the frequency in Hz
  // Each mode's set carries its frequency and is a frequency mode; mode 0, the filler, has none.
  for (const auto& [mode, hertz] : {std::pair{1u, 16.0}, std::pair{3u, 48.0}}) {
    double time = 0.0;
    ASSERT_TRUE(o.getTimeFreq(mode, time)) << mode;
    EXPECT_EQ(time, hertz) << mode;
    EXPECT_EQ(o.getEigenKind(mode), EIGEN_FREQUENCY) << mode;
  }
  EXPECT_EQ(o.getDataSetBySetNum(0), nullptr);

  // A study of another physics is refused; the modes read before stay.
  EXPECT_FALSE(io.read(q(dir / "s.log"), kvCAE::PHYSICS_ELECTROMAGNETICS, kvCAE::ANALYSIS_STATIC, &o));
  EXPECT_EQ(o.getNumSteps(), 3);
  EXPECT_TRUE(o.get_log_modal_freq_by_mode(3, f));
}

// Our FrontISTR program logs each static step over a period of 1 (step k at time k, a sub-step
// at its share of it); through the hub the sets stand at the study's own end times, the same share
// of their steps, as a CalculiX run's do. Times past the study's steps, and the sets of other
// analyses, stay as logged, and so do all of them where the case's units are not known.
TEST(FrontLog, StaticSetsThroughTheHubStandAtTheStudysEndTimes) {
  const auto dir = kvRstTest::scratch("frontlogends");
  std::string log;
  for (const auto& [step, time] : {std::pair{1, "5.0000E-01"}, {2, "1.0000E+00"}, {3, "2.0000E+00"}, {4, "3.0000E+00"}})
    log += "#### Result step=     " + std::to_string(step) + "\n#### Result time= " + time +
           "\n ### Summary ###\n   //U1  1.0E-03  5  -2.0E-03  7\n ### End ###\n";
  kvRstTest::writeFile(dir / "0.log", log);
  const struct {
    const char* what;
    int system;  // of the case; 0 not known
    kvCAE::eAnalysisType analysis;
    std::vector<double> ends;  // in the case's time unit
    std::vector<double> times;  // of sets 1 to 4, in the deck's seconds
  } cases[] = {
      {"steps ending at 2 and 5", 1, kvCAE::ANALYSIS_STATIC, {2.0, 5.0}, {1.0, 2.0, 5.0, 3.0}},
      {"the default end times", 1, kvCAE::ANALYSIS_STATIC, {1.0, 2.0, 3.0}, {0.5, 1.0, 2.0, 3.0}},
      {"in mm-t-s", 3, kvCAE::ANALYSIS_STATIC, {2.0, 5.0}, {1.0, 2.0, 5.0, 3.0}},
      {"units not known", 0, kvCAE::ANALYSIS_STATIC, {2.0, 5.0}, {0.5, 1.0, 2.0, 3.0}},
      {"a transient run", 1, kvCAE::ANALYSIS_TRANSIENT, {2.0, 5.0}, {0.5, 1.0, 2.0, 3.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvCAE::CAESet caseSet(1, kvCAE::DOC_FEM);
    caseSet.setPhysicsType(kvCAE::PHYSICS_STRUCTURAL);
    caseSet.setAnalysisType(c.analysis);
    caseSet.systemPart->unitSystem = c.system;
    caseSet.meshPart->lengthScale = 1.0;
    ASSERT_TRUE(caseSet.solvePart->setStepEndTimes(unsigned(c.ends.size()), c.ends));
    CResultHub hub;
    hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
    ASSERT_TRUE(hub.read_log_file(LOG_FRONTISTR, 3, &caseSet, q(dir / "0.log")));
    std::vector<unsigned> sets;
    std::vector<double> times;
    ASSERT_TRUE(hub.getSetNumbers(3, sets, times));
    EXPECT_EQ(sets, (std::vector<unsigned>{1, 2, 3, 4}));
    ASSERT_EQ(times.size(), c.times.size());
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.times[i], 1e-12) << "set " << sets[i];
  }
}

TEST(FrontLog, MissingLogsAndMalformedNumbersAnswerFalse) {
  const auto dir = kvRstTest::scratch("frontlogbad");
  FrontLogIO io;
  ResultObject o;
  o.createSetIfNeeded(5);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(io.read(q(dir / "none.log"), kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, &o));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: cannot find the log file.\n");
  EXPECT_EQ(o.getNumSteps(), 1);
  // A time past the solver's 10 columns is printed as asterisks; a bad step number.
  // Each names the line of the malformed number.
  const std::vector<std::tuple<std::string, kvCAE::ePhysicsType, const char*>> bad = {
      {"\n ISTEP =     1\n Time  = **********\n ISTEP_END\n", kvCAE::PHYSICS_THERMAL, " at line 3 "},
      {"#### Result step= xyz\n", kvCAE::PHYSICS_STRUCTURAL, " at line 1 "},
      {"#### Result step=     1\n#### Result time= 1e999\n ### End ###\n", kvCAE::PHYSICS_STRUCTURAL, " at line 2 "},
      {"#### Result step=     1\n ### End ###\n\n\n#### Result step=     2\n#### Result time= 1e999",
       kvCAE::PHYSICS_STRUCTURAL, " at line 6 "},
  };
  for (const auto& [text, physics, line] : bad) {
    kvRstTest::writeFile(dir / "bad.log", text);
    std::map<std::string, ResultLogMaxMin*> rows;
    rows["U1"] = new ResultLogMaxMin(3, "U1", 0.5, 2.0, 4, -1.0, 3);
    o.set_log_maxmin(3, 0.5, rows);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(io.read(q(dir / "bad.log"), physics, kvCAE::ANALYSIS_STATIC, &o)) << text;
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Error: malformed number in the log file " + (dir / "bad.log").string() + line),
              std::string::npos)
        << said;
    double t = 0;
    EXPECT_TRUE(o.get_log_maxmin(3, t, rows)) << text;  // the object's log stays
  }
  // A log cut inside a block stores nothing of that block; a log of no other block is refused,
  // and the object keeps what it held.
  kvRstTest::writeFile(dir / "cut.log", "#### Result step=     1\n   //U1 1 2 3 4\n");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(io.read(q(dir / "cut.log"), kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, &o));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("holds no whole result step"), std::string::npos);
  double t = 0;
  std::map<std::string, ResultLogMaxMin*> rows;
  EXPECT_TRUE(o.get_log_maxmin(3, t, rows));
  EXPECT_NE(o.getDataSetBySetNum(5), nullptr);
}

// A run stopped while it wrote a step's block leaves the block without its end label: the
// step is not read and the reading says so; a log whose only step is cut holds no result of
// the run and is refused. A log whose last block ends without a line end is whole.
TEST(FrontLog, ALogCutInsideAStepsBlockSaysSo) {
  const auto dir = kvRstTest::scratch("front log, cut");
  const std::string s1 = "#### Result step=     1\n#### Result time= 5.0000E-01\n   //U1  1.0E-03  5 -2.0E-03  7\n";
  const std::string s2 = "#### Result step=     2\n#### Result time= 1.0000E+00\n   //U1  2.0E+00  1  0.5E+00  2\n";
  const std::string t1 = " ISTEP =     1\n Time  =     0.500\n Maximum Temperature :  1.0E+02\n";
  const std::string t2 = " ISTEP =     2\n Time  =     1.000\n Maximum Temperature :  2.0E+02\n";
  const std::string m0 = "  NO.  EIGENVALUE  FREQUENCY   (HZ)  X  Y  Z  X  Y  Z\n  ---  ----------  ----------\n";
  const std::string m1 = "    1  1.0E+04  1.0E+02  1.6E+01  0.1 0.2 0.3 0.4 0.5 0.6\n";
  const std::string m2 = "    2  4.0E+04  2.0E+02  3.2E+01  0.1 0.2 0.3 0.4 0.5 0.6";
  struct Case {
    const char* what;
    std::string text;
    kvCAE::ePhysicsType physics;
    bool read;
    int sets;
    const char* says;  // empty: nothing said
    kvCAE::eAnalysisType analysis = kvCAE::ANALYSIS_STATIC;
  };
  const auto modal = kvCAE::ANALYSIS_MODAL;
  const auto structural = kvCAE::PHYSICS_STRUCTURAL;
  const std::vector<Case> cases = {
      {"structural, whole", s1 + " ### End ###\n" + s2 + " ### End ###\n", kvCAE::PHYSICS_STRUCTURAL, true, 2, ""},
      {"structural, last line without its line end", s1 + " ### End ###\n" + s2 + " ### End ###",
       kvCAE::PHYSICS_STRUCTURAL, true, 2, ""},
      {"structural, cut in step 2", s1 + " ### End ###\n" + s2, kvCAE::PHYSICS_STRUCTURAL, true, 1,
       "ends inside the block of step 2; that step is not read"},
      {"structural, cut in step 1", s1, kvCAE::PHYSICS_STRUCTURAL, false, 0,
       "holds no whole result step (it ends inside the block of step 1)"},
      {"thermal, whole", t1 + " ISTEP_END\n" + t2 + " ISTEP_END\n", kvCAE::PHYSICS_THERMAL, true, 2, ""},
      {"thermal, cut in step 2", t1 + " ISTEP_END\n" + t2, kvCAE::PHYSICS_THERMAL, true, 1,
       "ends inside the block of step 2; that step is not read"},
      {"thermal, cut in step 1", t1, kvCAE::PHYSICS_THERMAL, false, 0,
       "holds no whole result step (it ends inside the block of step 1)"},
      // A modal table, whole, then cut in the frequency of mode 2 ("3.2E+0" of "3.2E+01", which
      // read as a mode of 3.2 Hz) and at the end of its row; a row of fewer values that ends
      // with its line end is a row as before.
      {"modal, whole", m0 + m1 + m2 + "\n\n", structural, true, 2, "", modal},
      {"modal, cut in its frequency", m0 + m1 + "    2  4.0E+04  2.0E+02  3.2E+0", structural, true, 1, "", modal},
      {"modal, last row without its line end", m0 + m1 + m2, structural, true, 1, "", modal},
      {"modal, a row of four values", m0 + m1 + "    2  4.0E+04  2.0E+02  3.2E+01\n", structural, true, 2, "", modal},
      {"modal, first row cut", m0 + "    1  1.0E+04  1.0E+02  1.6E+01  0.1 0.2", structural, false, 0,
       "holds no whole row of its table of eigenvalues (the row of mode 1 is cut off)", modal},
  };
  FrontLogIO io;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "0.log", c.text);
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_EQ(io.read(q(dir / "0.log"), c.physics, c.analysis, &o), c.read);
    const std::string said = testing::internal::GetCapturedStdout();
    const bool cutMode = c.analysis == modal && c.read && c.sets == 1;
    if (cutMode) {
      EXPECT_NE(said.find("Warning: the row of mode 2 in the table of eigenvalues of the log file " +
                          (dir / "0.log").string() + " is cut off; that mode is not read"),
                std::string::npos)
          << said;
    } else if (*c.says) {
      EXPECT_NE(said.find(std::string("the log file ") + (dir / "0.log").string() + " " + c.says), std::string::npos)
          << said;
    } else {
      EXPECT_EQ(said, "");
    }
    // A modal table's sets: one per mode read.
    EXPECT_EQ(o.getNumSteps(), c.sets);
    double f = 0.0;
    if (c.analysis == modal && c.read) {
      EXPECT_TRUE(o.get_log_modal_freq_by_mode(1, f));
      EXPECT_EQ(f, 1.6E+01);
      EXPECT_EQ(o.get_log_modal_freq_by_mode(2, f), c.sets == 2);
      if (c.sets == 2) {
        EXPECT_EQ(f, 3.2E+01);
      }
    }
  }
}

// A log that holds nothing of a run (empty, a run that stopped before its first step, a step or
// table header the reader does not find, a study of another physics) is refused with a line
// that names the file and says what it lacks; the object keeps the results it held.
TEST(FrontLog, LogsOfNoRunAreRefusedWithTheirReason) {
  const auto dir = kvRstTest::scratch("front log, no run");
  struct Case {
    const char* what;
    std::string text;
    kvCAE::ePhysicsType physics;
    kvCAE::eAnalysisType analysis;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"empty", "", kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, "holds no result step"},
      {"stopped before its first step", "fstr_setup: OK\n### Error: the solver stopped\n", kvCAE::PHYSICS_STRUCTURAL,
       kvCAE::ANALYSIS_STATIC, "holds no result step"},
      {"thermal without its step label", "\n ISTEX =     1\n Time  =     0.500\n ISTEP_END\n", kvCAE::PHYSICS_THERMAL,
       kvCAE::ANALYSIS_STATIC, "holds no result step"},
      {"modal without its table header", "  ---  ----------\n    1  1.0E+04  1.0E+02  1.6E+01\n",
       kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_MODAL, "holds no table of eigenvalues"},
      {"another physics", "#### Result step=     1\n ### End ###\n", kvCAE::PHYSICS_FLUID, kvCAE::ANALYSIS_STATIC,
       "is not read for a study of this physics"},
      {"cut in its only step", "#### Result step=     1\n   //U1 1 2 3 4\n", kvCAE::PHYSICS_STRUCTURAL,
       kvCAE::ANALYSIS_STATIC, "holds no whole result step (it ends inside the block of step 1)"},
      {"thermal, cut in its only step", " ISTEP =     1\n Time  =     0.500\n", kvCAE::PHYSICS_THERMAL,
       kvCAE::ANALYSIS_STATIC, "holds no whole result step (it ends inside the block of step 1)"},
      {"modal, first row cut", "  NO.  EIGENVALUE\n  ---  ----------\n    1  1.0E+04  1.0E+02  1.6E+01  0.1",
       kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_MODAL,
       "holds no whole row of its table of eigenvalues (the row of mode 1 is cut off)"},
  };
  FrontLogIO io;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "0.log", c.text);
    ResultObject o;
    o.set_log_maxmin(2, 0.5, {{"U1", new ResultLogMaxMin(2, "U1", 0.5, 2.0, 4, -1.0, 3)}});
    o.set_nodal_solution(2, "U", std::vector<double>{1.0, 2.0}, 1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(io.read(q(dir / "0.log"), c.physics, c.analysis, &o));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: the log file " + (dir / "0.log").string() + " " + c.says + "\n");
    EXPECT_EQ(o.getNumSteps(), 1);
    double t = 0;
    std::map<std::string, ResultLogMaxMin*> rows;
    EXPECT_TRUE(o.get_log_maxmin(2, t, rows) && rows.count("U1"));
    const ResultDataSet* held = o.getDataSetBySetNum(2);
    EXPECT_TRUE(held && held->getEntry("U") && held->getEntry("U")->getSize() == 2);
  }
}

// Inside a result block only whole rows (a name, the largest value and its node, the smallest
// and its node) are rows: a blank line, a line of other text or a row cut short adds none, where
// each became a row of zeros under an empty name or a word of the text.
TEST(FrontLog, LinesInABlockThatAreNoRowsAddNone) {
  const auto dir = kvRstTest::scratch("frontlogrows");
  kvRstTest::writeFile(dir / "s.log",
                       "#### Result step=     1\n"
                       "#### Result time=  1.0000E+00\n"
                       " ### Summary ###\n"
                       "\n"
                       "   //U1  1.0000E-03         5 -2.0000E-03         7\n"
                       "   \t \n"
                       " ### Nodal values ###\n"
                       "   warning: element 3 distorted\n"
                       "   //U2  3.0000E-01         4\n"
                       "   //U3  3.0000E-01         4 -1.0000E-01\n"
                       "   //S11  3.0E+01  2  -4.0E+01  3\n"
                       " ### End ###\n");
  FrontLogIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "s.log"), kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, &o));
  double t = 0.0;
  std::map<std::string, ResultLogMaxMin*> rows;
  ASSERT_TRUE(o.get_log_maxmin(1, t, rows));
  std::vector<std::string> names;
  for (const auto& [name, row] : rows) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"S11", "U1"}));
  ASSERT_TRUE(rows.count("U1"));
  EXPECT_EQ(rows.at("U1")->minNode, 7u);
  EXPECT_EQ(rows.at("S11")->maxValue, 30.0);
}

// The solver prints its extremes and modal rows with Fortran's E format: a value below 1e-99
// loses its exponent letter ("1.0000-120"), and the values of a run gone wrong are NaN and
// Infinity. Each is the value of its own field, and the node numbers after them stay theirs.
TEST(FrontLog, FortranNumbersAreTheValuesOfTheirFields) {
  const auto dir = kvRstTest::scratch("frontlogfortran");
  kvRstTest::writeFile(dir / "s.log",
                       "#### Result step=     1\n"
                       "#### Result time=  1.0000E+00\n"
                       " ### Summary ###\n"
                       "   //U1  1.0000-120         5 -2.0000E-03         7\n"
                       "   //U2  3.0000E-01         4 -1.5000-101         8\n"
                       "   //S11         NaN         2   -Infinity         3\n"
                       " ### End ###\n");
  FrontLogIO io;
  ResultObject o;
  ASSERT_TRUE(io.read(q(dir / "s.log"), kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, &o));
  double t = 0.0;
  std::map<std::string, ResultLogMaxMin*> rows;
  ASSERT_TRUE(o.get_log_maxmin(1, t, rows));
  const struct {
    const char* name;
    double maxValue;
    unsigned maxNode;
    double minValue;
    unsigned minNode;
  } expected[] = {
      {"U1", 1.0e-120, 5, -2.0e-3, 7},
      {"U2", 0.3, 4, -1.5e-101, 8},
      {"S11", std::numeric_limits<double>::quiet_NaN(), 2, -std::numeric_limits<double>::infinity(), 3},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(rows.count(e.name));
    const ResultLogMaxMin* r = rows.at(e.name);
    if (std::isnan(e.maxValue)) EXPECT_TRUE(std::isnan(r->maxValue)) << r->maxValue;
    else EXPECT_DOUBLE_EQ(r->maxValue, e.maxValue);
    EXPECT_EQ(r->maxNode, e.maxNode);
    EXPECT_DOUBLE_EQ(r->minValue, e.minValue);
    EXPECT_EQ(r->minNode, e.minNode);
  }

  kvRstTest::writeFile(dir / "m.log",
                       "  NO.  EIGENVALUE  FREQUENCY   (HZ)  X  Y  Z  X  Y  Z\n"
                       "  ---  ----------  ----------\n"
                       "    1  1.0000E+04  1.0000E+02  1.5915E+01  1.0000-105  2.0000E-01  0.0  0.0  0.0  0.0\n"
                       "    2         NaN         NaN         NaN  0.0  0.0  0.0  0.0  0.0  0.0\n");
  ASSERT_TRUE(io.read(q(dir / "m.log"), kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_MODAL, &o));
  double f = 0.0;
  ASSERT_TRUE(o.get_log_modal_freq_by_mode(1, f));
  EXPECT_EQ(f, 15.915);
  ASSERT_TRUE(o.get_log_modal_freq_by_mode(2, f));
  EXPECT_TRUE(std::isnan(f)) << f;
}

// The thermal extremes and the structural time come in the forms of Fortran's E and D formats:
// "2.5000000+150" (a run gone wrong) is 2.5e150 and "2.5000000D+02" is 250, not 2.5 either, and
// a number too large for a double stays an error.
TEST(FrontLog, FortranNumbersAfterALabel) {
  const auto dir = kvRstTest::scratch("frontlogfortranlabel");
  struct Case {
    const char *maxText, *minText, *timeText;
    double max, min, time;
  };
  const Case cases[] = {{"2.5000000+150", "-1.2500000-101", "1.0000-120", 2.5e150, -1.25e-101, 1.0e-120},
                        {"2.5000000D+02", "-1.2500000d-01", "5.0000D-01", 250.0, -0.125, 0.5}};
  FrontLogIO io;
  ResultObject o;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxText);
    kvRstTest::writeFile(dir / "t.log", std::string("\n ISTEP =     1\n Time  =     0.500\n Maximum Temperature :  ") +
                                            c.maxText + "\n Maximum Node No.    :        12\n Minimum Temperature : " +
                                            c.minText + "\n Minimum Node No.    :         3\n ISTEP_END\n");
    kvRstTest::writeFile(dir / "s.log", std::string("#### Result step=     1\n#### Result time=  ") + c.timeText +
                                            "\n   //U1  1.0000E+00         5 -2.0000D-03         7\n ### End ###\n");
    double t = 0.0;
    std::map<std::string, ResultLogMaxMin*> rows;
    ASSERT_TRUE(io.read(q(dir / "t.log"), kvCAE::PHYSICS_THERMAL, kvCAE::ANALYSIS_STATIC, &o));
    ASSERT_TRUE(o.get_log_maxmin(1, t, rows));
    EXPECT_DOUBLE_EQ(rows.at("TEMP")->maxValue, c.max);
    EXPECT_EQ(rows.at("TEMP")->maxNode, 12u);
    EXPECT_DOUBLE_EQ(rows.at("TEMP")->minValue, c.min);
    EXPECT_EQ(rows.at("TEMP")->minNode, 3u);
    ASSERT_TRUE(io.read(q(dir / "s.log"), kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, &o));
    ASSERT_TRUE(o.get_log_maxmin(1, t, rows));
    EXPECT_DOUBLE_EQ(t, c.time);
    EXPECT_EQ(rows.at("U1")->maxNode, 5u);
    EXPECT_DOUBLE_EQ(rows.at("U1")->minValue, -2.0e-3);
  }

  const std::pair<const char*, kvCAE::ePhysicsType> big[] = {
      {"\n ISTEP =     1\n Time  =     0.500\n Maximum Temperature :  2.5000000+999\n ISTEP_END\n", kvCAE::PHYSICS_THERMAL},
      {"#### Result step=     1\n#### Result time=  5.0000D+999\n ### End ###\n", kvCAE::PHYSICS_STRUCTURAL}};
  for (const auto& [text, physics] : big) {
    kvRstTest::writeFile(dir / "big.log", text);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(io.read(q(dir / "big.log"), physics, kvCAE::ANALYSIS_STATIC, &o)) << text;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error: "), std::string::npos) << text;
  }
}

TEST(FrontLog, ExportWritesTheObjectsOwnSets) {
  const auto dir = kvRstTest::scratch("frontlogwrite");
  ResultObject o;
  for (unsigned s : {10u, 20u, 30u}) {
    std::map<std::string, ResultLogMaxMin*> rows;
    rows["U1"] = new ResultLogMaxMin(s, "U1", 0.5, 2.0, 4, -1.0, 3);
    rows["S11"] = new ResultLogMaxMin(s, "S11", 0.5, 3.0, 1, 1e-05, 2);
    o.set_log_maxmin(s, 0.5 * s, rows);
  }
  FrontLogIO io;
  ASSERT_TRUE(io.write((dir / "out.txt").string(), &o));
  const std::string text = kvRstTest::readFile(dir / "out.txt");
  EXPECT_NE(text.find(" ## ResultStep: 20\n ## ResultTime: 10\nS11, 3, 1, 1e-05, 2\nU1, 2, 4, -1, 3\n"
                      " ### End of ResultStep\n"),
            std::string::npos);
  EXPECT_EQ(text.substr(0, 24), "## Output LogMaxMin data");
  EXPECT_EQ(text.substr(text.size() - 6), "##END\n");
  ResultObject empty;
  EXPECT_FALSE(io.write((dir / "out.txt").string(), &empty));
  EXPECT_EQ(kvRstTest::readFile(dir / "out.txt"), text);  // the old export stays
}

namespace {
std::string frontResult(unsigned nodes, const std::string& rows, const std::string& labels =
                            "3 9 1\nDISPLACEMENT\nNodalPrincipalSTRESSVector\nNodalMISES\n",
                        unsigned labelCount = 3, unsigned elementLabels = 0) {
  return "# comment\n*fstrresult 2.0\n*comment\nresult\n*global\n1\n1\nTOTALTIME\n1.0\n*data\n" +
         std::to_string(nodes) + " 1\n" + std::to_string(labelCount) + " " + std::to_string(elementLabels) + "\n" +
         labels + rows;
}
}  // namespace

TEST(FrontAscii, NodeRowsBecomeComponentEntries) {
  const auto dir = kvRstTest::scratch("frontascii");
  std::string rows;
  for (int n = 0; n < 2; ++n) {
    rows += std::to_string(7 - n);
    for (int k = 1; k <= 13; ++k) rows += " " + std::to_string(k + 100 * n) + ".5";
    rows += "\n";
  }
  kvRstTest::writeFile(dir / "file_rst.0.3", frontResult(2, rows + "*elem\n1 1\nX\n"));
  FrontAsciiReader reader;
  ResultObject o;
  o.set_nodal_solution(3, "OTHER", std::vector<double>{1}, 1);
  ASSERT_TRUE(reader.read(q(dir / "file_rst.0.3"), &o, 3));
  const ResultDataSet* s = o.getDataSetBySetNum(3);
  ASSERT_NE(s->getEntry("U"), nullptr);
  EXPECT_EQ(s->getEntry("U")->data()[0], 1.5);
  EXPECT_EQ(s->getEntry("W")->data()[1], 103.5);
  EXPECT_EQ(s->getEntry("SIGVM")->data()[1], 113.5);
  EXPECT_NE(s->getEntry("OTHER"), nullptr);
  std::vector<std::string> names;
  s->get_names_from_rst(names);
  EXPECT_EQ(names.size(), 5u);
  // The rows are nodes 7 and 6: a node's value is found by its id, not at id - 1.
  std::size_t at = 99;
  ASSERT_TRUE(o.get_node_position(3, 7, at));
  EXPECT_EQ(at, 0u);
  ASSERT_TRUE(o.get_node_position(3, 6, at));
  EXPECT_EQ(s->getEntry("W")->data()[at], 103.5);
  EXPECT_FALSE(o.get_node_position(3, 1, at));
  EXPECT_FALSE(o.get_node_position(3, 0, at));
  unsigned* ids = nullptr;
  o.get_node_ids(&ids);
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(o.get_node_count(), 2u);
  EXPECT_EQ(ids[0], 7u);
  EXPECT_EQ(ids[1], 6u);

  FrontBinReader bin;
  EXPECT_FALSE(bin.read(q(dir / "file_rst.0.3"), &o, 3));
}

TEST(FrontAscii, HostileAndEmptyFilesAreRefused) {
  const auto dir = kvRstTest::scratch("frontasciibad");
  std::string good_row = "1";
  for (int k = 0; k < 13; ++k) good_row += " 1.0";
  good_row += "\n";
  // Each with the words it is refused with (empty: any).
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"no nodes", frontResult(0, ""), ""},
      {"lying count", frontResult(4000000000u, good_row), ""},
      {"truncated rows", frontResult(3, good_row), " ends inside node row 2 of 3"},
      {"bad number", frontResult(1, "1 1.0 x\n"), " holds a field that is no number in node row 1 of 1"},
      {"bad number in a later row", frontResult(3, good_row + good_row + "3 1.0 1.0 1.0 1,5\n"),
       " holds a field that is no number in node row 3 of 3"},
      {"bad node number", frontResult(2, good_row + "-2 1.0\n"), " holds a field that is no number in node row 2 of 2"},
      {"unknown labels only", frontResult(1, "1 1.0\n", "1\nCONTACT_STATE\n", 1), ""},
      {"huge label count", frontResult(1, "", "", 2000000000u), ""},
      {"empty", "", ""},
  };
  FrontAsciiReader reader;
  for (const auto& [what, text, words] : cases) {
    kvRstTest::writeFile(dir / "f", text);
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read(q(dir / "f"), &o, 1)) << what;
    // Each refusal names the file.
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Error: "), std::string::npos) << what;
    EXPECT_NE(said.find((dir / "f").string()), std::string::npos) << what << ": " << said;
    EXPECT_NE(said.find((dir / "f").string() + words), std::string::npos) << what << ": " << said;
    EXPECT_FALSE(o.has_any_results(1)) << what;
  }
  ResultObject o;
  EXPECT_FALSE(reader.read(q(dir / "missing"), &o, 1));
  EXPECT_FALSE(reader.read(q(dir), &o, 1));  // a folder is not a result file
}

// Counts whose product of nodes and values per row passes 2^64 are refused by the size check,
// not taken for a small product: 2^39 nodes times 2^25 values would wrap to 0.
TEST(FrontAscii, CountsWhoseProductWrapsAreRefused) {
  const unsigned long long nodes = 1ull << 39;
  std::string labels;
  std::string names;
  for (int k = 0; k < 1024; ++k) {
    labels += "32767 ";
    names += "CONTACT_STATE\n";
  }
  labels += "1022 1\n";  // 1024 * 32767 + 1022 + 1 = 2^25 - 1 values per row
  names += "CONTACT_STATE\nTEMPERATURE\n";
  std::istringstream is("# comment\n*fstrresult 2.0\n*comment\nresult\n*global\n1\n1\nTOTALTIME\n1.0\n*data\n" +
                        std::to_string(nodes) + " 1\n1026 0\n" + labels + names + "1 0.5\n");
  FrontAsciiReader reader;
  ResultObject o;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read_complete(is, &o, 1, 1ll << 40));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("declares more values than it holds"), std::string::npos);
  EXPECT_FALSE(o.has_any_results(1));
}

// A label may declare no components: it holds no value in a row. Each row was walked over every
// label, so that 200,000 rows and as many such labels (3 MB) ran for many times the limit of the
// file's size. Read in a child within those limits, the rows give their values.
TEST(FrontAscii, ManyLabelsOfNoComponentsReadInBoundedTime) {
  const auto dir = kvRstTest::scratch("frontasciiempty");
  const unsigned count = 200000;
  std::string labels = "1", names = "TEMPERATURE\n", rows;
  for (unsigned k = 0; k < count; ++k) {
    labels += " 0";
    names += "X\n";
    rows += std::to_string(k + 1) + " " + std::to_string(k) + ".5\n";
  }
  const std::string text = frontResult(count, rows, labels + "\n" + names, count + 1);
  kvRstTest::writeFile(dir / "f", text);
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        FrontAsciiReader reader;
        ResultObject r;
        if (!reader.read(q(dir / "f"), &r, 1)) return false;
        const ResultDataEntry* t = r.getDataSetBySetNum(1)->getEntry("TEMP");
        if (!t) return false;
        for (const std::size_t k : {std::size_t(0), std::size_t(count - 1)}) out += " " + std::to_string(t->data()[k]);
        return true;
      },
      Viraz::IsolatedLimits::forFile(text.size()));
  ASSERT_TRUE(o.ok()) << o.describe();
  EXPECT_EQ(o.data, " 0.500000 199999.500000");
}

TEST(FrontAscii, FileCutInsideItsLastValueIsRefused) {
  // A stopped run leaves the file cut wherever the output stood: a last value that runs into
  // the end of the file is only the front of the one written (10 of 113.5).
  const auto dir = kvRstTest::scratch("frontasciicut");
  std::string rows;
  for (int n = 0; n < 2; ++n) {
    rows += std::to_string(n + 1);
    for (int k = 1; k <= 13; ++k) rows += " " + std::to_string(k + 100 * n) + ".5";
    rows += "\n";
  }
  const std::string whole = frontResult(2, rows);
  FrontAsciiReader reader;
  kvRstTest::writeFile(dir / "file_rst.0.1", whole);
  ResultObject o;
  ASSERT_TRUE(reader.read(q(dir / "file_rst.0.1"), &o, 1));  // the node rows end the file
  EXPECT_EQ(o.getDataSetBySetNum(1)->getEntry("SIGVM")->data()[1], 113.5);
  kvRstTest::writeFile(dir / "file_rst.0.2", whole.substr(0, whole.size() - 4));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read(q(dir / "file_rst.0.2"), &o, 2));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("cut off"), std::string::npos);
  EXPECT_FALSE(o.has_any_results(2));
}

// The solver writes the elemental block after the node rows, led by a component count per
// elemental label. A last row that holds fewer values than its labels declare took its missing
// values from those counts (W of node 2 read as 1, the count of "ElementalMISES"): the file is
// refused. Whole rows before an elemental block, or with the file ending after them, are read.
TEST(FrontAscii, ALastRowShortOfItsValuesBeforeTheElementalBlockIsRefused) {
  const auto dir = kvRstTest::scratch("frontasciishort");
  const std::string labels = "3\nDISPLACEMENT\n";
  const std::string first = "1\n 1.0E+00 2.0E+00 3.0E+00\n";
  const std::string elemental = " 1 6\nElementalMISES\nElementalSTRESS\n1\n" + std::string(7, ' ') + "\n";
  struct Case {
    const char* what;
    std::string text;
    bool read;
  };
  const std::vector<Case> cases = {
      {"short by one", frontResult(2, first + "2\n 4.0E+00 5.0E+00\n" + elemental, labels, 1, 2), false},
      {"short by two", frontResult(2, first + "2\n 4.0E+00\n" + elemental, labels, 1, 2), false},
      {"whole", frontResult(2, first + "2\n 4.0E+00 5.0E+00 6.0E+00\n" + elemental, labels, 1, 2), true},
      {"whole, the elemental block cut off", frontResult(2, first + "2\n 4.0E+00 5.0E+00 6.0E+00\n", labels, 1, 2),
       true},
  };
  FrontAsciiReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "file_rst.0.1", c.text);
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.read(q(dir / "file_rst.0.1"), &o, 1), c.read);
    const std::string said = testing::internal::GetCapturedStdout();
    if (!c.read) {
      EXPECT_NE(said.find("fewer values than its labels declare"), std::string::npos) << said;
      EXPECT_FALSE(o.has_any_results(1));
      continue;
    }
    const ResultDataSet* s = o.getDataSetBySetNum(1);
    ASSERT_TRUE(s && s->getEntry("W"));
    EXPECT_EQ(s->getEntry("W")->data()[0], 3.0);
    EXPECT_EQ(s->getEntry("W")->data()[1], 6.0);
  }
}

// The solver writes each node once. Of a node that two rows give different values (a damaged
// copy whose row of node 3 names node 2), one row is another node's: node 2 held the first row's
// values and the other row's stood in the entries' ranges as a value of no node. Such a node now
// holds no value; rows of the same values for a node change nothing.
TEST(FrontAscii, ANodeThatTwoRowsGiveDifferentValuesHoldsNoValue) {
  const auto dir = kvRstTest::scratch("frontasciitwice");
  const std::string labels = "3\nDISPLACEMENT\n";
  const std::string rows = "1\n 1.0E+00 2.0E+00 3.0E+00\n2\n 4.0E+00 5.0E+00 6.0E+00\n";
  FrontAsciiReader reader;
  struct Case {
    const char* what;
    std::string last;  // the third row
    bool twice;        // node 2 holds no value
  };
  const std::vector<Case> cases = {
      {"different values", "2\n 7.0E+00 8.0E+00 9.0E+00\n", true},
      {"the same values", "2\n 4.0E+00 5.0E+00 6.0E+00\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "file_rst.0.1", frontResult(3, rows + c.last, labels, 1));
    ResultObject o;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(reader.read(q(dir / "file_rst.0.1"), &o, 1));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("rows of different values for 1 node (the first node 2)") != std::string::npos, c.twice)
        << said;
    std::size_t at = 99;
    ASSERT_TRUE(o.get_node_position(1, 2, at));
    const ResultDataEntry* u = o.getDataSetBySetNum(1)->getEntry("U");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(std::isnan(u->data()[at]), c.twice) << u->data()[at];
    EXPECT_EQ(u->data()[0], 1.0);
    double* v = nullptr;
    std::uint64_t n = 0;
    short k = 0;
    MinMax range;
    u->get_result_entry(&v, n, k, range);
    EXPECT_EQ(range.second, c.twice ? 1.0 : 4.0);
  }
}

// The nodes that the model says the run's mesh holds in no element (written by the solver as 0)
// hold no value once read through the hub: not in the range, not at their ids; the other
// objects' results and the other formats are read as the file has them.
TEST(FrontAscii, NodesTheRunHoldsInNoElementHoldNoValueThroughTheHub) {
  const auto dir = kvRstTest::scratch("frontasciiunsolved");
  const std::string rows = "1\n 3.0E+00 2.0E+00 1.0E+00\n2\n 0.0E+00 0.0E+00 0.0E+00\n3\n 5.0E+00 4.0E+00 6.0E+00\n";
  kvRstTest::writeFile(dir / "file_rst.0.1", frontResult(3, rows, "3\nDISPLACEMENT\n", 1));
  CResultHub& hub = GetResultHub();
  const unsigned run = 91001, other = 91002;
  hub.setFrontUnsolvedNodes([run](unsigned id) { return id == run ? std::vector<unsigned>{2, 9} : std::vector<unsigned>(); });
  const auto entryOf = [&](unsigned id, MinMax& range) {
    double* v = nullptr;
    std::size_t n = 0;
    short c = 0;
    std::vector<double> values;
    if (hub.get_nodal_solution(id, 1, "U", &v, n, c, range) && v) values.assign(v, v + n);
    return values;
  };
  for (const ResultFormat format : {RST_FRONT_ASCII, RST_FRONT_ASCII_SETS})
    for (const unsigned id : {run, other}) {
      SCOPED_TRACE(std::to_string(int(format)) + (id == run ? " the run's" : " another object's"));
      ASSERT_TRUE(hub.read_result_from_file(id, format, q(dir / "file_rst.0.1"), 1, kvCAE::ANALYSIS_STATIC));
      MinMax range;
      const std::vector<double> u = entryOf(id, range);
      ASSERT_EQ(u.size(), 3u);
      std::size_t at = 99;
      ASSERT_TRUE(hub.get_node_position(id, 1, 2, at));
      EXPECT_EQ(std::isnan(u[at]), id == run) << u[at];
      EXPECT_EQ(u[0], 3.0);
      EXPECT_EQ(u[2], 5.0);
      EXPECT_EQ(range.first, id == run ? 3.0 : 0.0);
      EXPECT_EQ(range.second, 5.0);
      hub.removeByObjId(id);
    }
  hub.setFrontUnsolvedNodes(nullptr);
}

// The result model holds a node as an unsigned 32-bit number: a node past the largest signed
// one is read as it stands, in a structural row and after the thermal labels alike, where the
// row was lost and the thermal log refused; a node past 4294967295 refuses the log. The solver
// prints a row's nodes in 10 columns after 12-column values, so that a node of ten digits, and
// a value of twelve characters, runs into the field before it: each is still its own field, where
// the row was lost, or read with the digits of a node taken for another field.
TEST(FrontLog, NodesPastTheSignedRangeAreRead) {
  const auto dir = kvRstTest::scratch("frontlognodes");
  auto columns = [](const char* name, double maxV, long long maxN, double minV, long long minN) {
    char row[128];
    std::snprintf(row, sizeof row, "  //%-4s%12.4E%10lld%12.4E%10lld", name, maxV, maxN, minV, minN);
    return std::string(row);
  };
  auto structural = [](const std::string& row) {
    return "#### Result step=     1\n#### Result time=  1.0000E+00\n ### Summary ###\n" + row +
           "\n   //S11  3.0E+01  2  -4.0E+01  3\n ### End ###\n";
  };
  auto thermal = [](const char* maxNode, const char* minNode) {
    return std::string("\n ISTEP =     1\n Time  =     0.500\n Maximum Temperature :  1.0E+02\n"
                       " Maximum Node No.    :") + maxNode + "\n Minimum Temperature :  2.0E+01\n"
                       " Minimum Node No.    :" + minNode + "\n ISTEP_END\n";
  };
  const struct {
    const char* what;
    std::string text;
    kvCAE::ePhysicsType physics;
    const char* name;
    bool read;
    double maxV;
    unsigned maxNode;
    double minV;
    unsigned minNode;
  } cases[] = {
      {"structural, parted by blanks", structural("   //U1  1.0000E-03 2147483648 -2.0000E-03 4294967295"),
       kvCAE::PHYSICS_STRUCTURAL, "U1", true, 1.0e-3, 2147483648u, -2.0e-3, 4294967295u},
      {"structural, in the solver's columns", structural(columns("U1", 1.0e-3, 2147483648LL, -2.0e-3, 4294967295LL)),
       kvCAE::PHYSICS_STRUCTURAL, "U1", true, 1.0e-3, 2147483648u, -2.0e-3, 4294967295u},
      {"a zero before a node of ten digits", structural(columns("U3", 0.0, 1000000000LL, -1.0e-3, 7)),
       kvCAE::PHYSICS_STRUCTURAL, "U3", true, 0.0, 1000000000u, -1.0e-3, 7u},
      {"a value of twelve characters after a node", structural(columns("U2", 1.0e-3, 5, -1.0e-100, 7)),
       kvCAE::PHYSICS_STRUCTURAL, "U2", true, 1.0e-3, 5u, -1.0e-100, 7u},
      {"thermal", thermal(" 3000000000", " 4294967295"), kvCAE::PHYSICS_THERMAL, "TEMP", true, 100.0, 3000000000u,
       20.0, 4294967295u},
      {"structural, past 32 bits", structural("   //U1  1.0000E-03 4294967296 -2.0000E-03 7"), kvCAE::PHYSICS_STRUCTURAL,
       "U1", false, 0, 0, 0, 0},
      {"structural columns, past 32 bits", structural(columns("U1", 1.0e-3, 9999999999LL, -2.0e-3, 7)),
       kvCAE::PHYSICS_STRUCTURAL, "U1", false, 0, 0, 0, 0},
      {"thermal, past 32 bits", thermal(" 12", " 99999999999"), kvCAE::PHYSICS_THERMAL, "TEMP", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "0.log", c.text);
    FrontLogIO io;
    ResultObject o;
    testing::internal::CaptureStdout();
    const bool read = io.read(q(dir / "0.log"), c.physics, kvCAE::ANALYSIS_STATIC, &o);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(read, c.read) << out << c.text;
    double t = 0.0;
    std::map<std::string, ResultLogMaxMin*> rows;
    if (!c.read) {
      EXPECT_NE(out.find("Error: "), std::string::npos);
      EXPECT_FALSE(o.get_log_maxmin(1, t, rows));
      continue;
    }
    ASSERT_TRUE(o.get_log_maxmin(1, t, rows) || !read);
    if (!rows.count(c.name)) {
      ADD_FAILURE() << "no row " << c.name << "\n" << c.text;
      continue;
    }
    EXPECT_EQ(rows.at(c.name)->maxValue, c.maxV);
    EXPECT_EQ(rows.at(c.name)->maxNode, c.maxNode);
    EXPECT_EQ(rows.at(c.name)->minValue, c.minV);
    EXPECT_EQ(rows.at(c.name)->minNode, c.minNode);
    if (c.physics == kvCAE::PHYSICS_STRUCTURAL) {
      EXPECT_EQ(rows.size(), 2u);
    }
  }
}
