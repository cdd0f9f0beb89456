#include <gtest/gtest.h>

#include "CResultHub.h"
#include "ResultObject.h"
#include "TestFiles.h"

using namespace kvRst;

namespace {
void addRow(ResultObject* o, unsigned set, double time, const std::string& name, double mn, double mx) {
  std::map<std::string, ResultLogMaxMin*> rows;
  for (const auto& [n, r] : o->getDataSetBySetNum(set) ? o->getDataSetBySetNum(set)->get_log_maxmin()
                                                       : std::map<std::string, ResultLogMaxMin*>{})
    rows[n] = new ResultLogMaxMin(*r);
  rows[name] = new ResultLogMaxMin(set, name, time, mx, 0, mn, 0);
  o->set_log_maxmin(set, time, rows);
}
}  // namespace

TEST(HubQueries, StepSeriesKeepSetsAfterGaps) {
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  ResultObject* o = hub.getResultObject(1);
  for (unsigned s : {1u, 2u, 4u}) addRow(o, s, 0.5 * s, "S", -1.0 * s, 2.0 * s);
  std::vector<unsigned> steps;
  std::vector<double> times, mn, mx;
  ASSERT_TRUE(hub.getStepMinMax(1, "S", steps, times, mn, mx));
  EXPECT_EQ(steps, (std::vector<unsigned>{0, 1, 2, 0, 4}));
  EXPECT_EQ(times, (std::vector<double>{0, 0.5, 1.0, 0, 2.0}));
  EXPECT_EQ(mx, (std::vector<double>{0, 2, 4, 0, 8}));
  EXPECT_EQ(hub.get_max_setnum(1), 5u);
  EXPECT_FALSE(hub.getStepMinMax(1, "none", steps, times, mn, mx));
  EXPECT_EQ(steps, (std::vector<unsigned>{1, 2, 4}));

  // "UT" from the displacement magnitude, kept as a row.
  for (unsigned s : {1u, 2u, 4u}) {
    o->set_nodal_solution(s, "U", std::vector<double>{3.0 * s}, 1);
    o->set_nodal_solution(s, "V", std::vector<double>{0.0}, 1);
    o->set_nodal_solution(s, "W", std::vector<double>{4.0 * s}, 1);
  }
  ASSERT_TRUE(hub.getStepMinMax(1, "UT", steps, times, mn, mx));
  EXPECT_EQ(mx[4], 20.0);
  EXPECT_TRUE(o->getDataSetBySetNum(4)->get_log_maxmin().count("UT"));
  EXPECT_TRUE(o->getDataSetBySetNum(4)->get_log_maxmin().count("S"));
  std::vector<double> setValues;
  ASSERT_TRUE(hub.getStepMinMaxFromResult(1, "U", steps, setValues, mn, mx));
  EXPECT_EQ(setValues, (std::vector<double>{0, 1, 2, 0, 4}));
  EXPECT_EQ(mn[2], 6.0);

  hub.setStepMinMax(1, "S", {9, 9, 9}, {10, 11, 12});
  EXPECT_EQ(o->getDataSetBySetNum(4)->get_log_maxmin().at("S")->maxValue, 12.0);
  hub.setStepMinMax(1, "S", {9}, {10});
  EXPECT_EQ(o->getDataSetBySetNum(4)->get_log_maxmin().at("S")->maxValue, 12.0);
}

// The "UT" row worked out from the displacement magnitude stands for the displacements it was
// worked out from: once a reader stores one of them again (another result file read into the
// set), the next query works it out from the new values. A "UT" row that a log read afterwards
// gives is the log's own, and stays.
TEST(HubQueries, AUtRowFollowsTheDisplacementsStoredAgain) {
  struct Case {
    const char* label;
    bool storedTotal;  // a reader stored "UVW" itself (as the VTU readers do)
    bool logRow;       // a log read after the first query gives its own "UT" row
    const char* again;  // the entry stored again
    double expected;    // the row's maximum after that
  };
  const Case cases[] = {
      {"a component of the total", false, false, "V", 13.0},
      {"the total a reader stored", true, false, "UVW", 9.0},
      {"a component beside the log's row", false, true, "V", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CResultHub hub;
    hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    ResultObject* o = hub.getResultObject(1);
    o->set_nodal_solution(1, "U", std::vector<double>{3.0}, 1);
    o->set_nodal_solution(1, "V", std::vector<double>{0.0}, 1);
    o->set_nodal_solution(1, "W", std::vector<double>{4.0}, 1);
    if (c.storedTotal) o->set_nodal_solution(1, "UVW", std::vector<double>{5.0}, 1);
    std::vector<unsigned> steps;
    std::vector<double> times, mn, mx;
    ASSERT_TRUE(hub.getStepMinMax(1, "UT", steps, times, mn, mx));
    ASSERT_EQ(mx.size(), 2u);
    EXPECT_EQ(mx[1], 5.0);
    if (c.logRow) addRow(o, 1, 0.5, "UT", 0.0, 1.5);
    o->set_nodal_solution(1, c.again, std::vector<double>{c.storedTotal ? 9.0 : 12.0}, 1);
    ASSERT_TRUE(hub.getStepMinMax(1, "UT", steps, times, mn, mx));
    ASSERT_EQ(mx.size(), 2u);
    EXPECT_EQ(mx[1], c.expected);
    EXPECT_EQ(o->getDataSetBySetNum(1)->get_log_maxmin().at("UT")->maxValue, c.expected);
  }
}

// Row i is set i: a set number far beyond the number of sets (a damaged log) is refused with a
// message instead of sizing the series by it; sets after a wide gap that fits are still indexed.
TEST(HubQueries, FarSetNumbersAreRefused) {
  CResultHub hub;
  hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
  ResultObject* o = hub.getResultObject(3);
  for (unsigned s : {1u, 2u, 1000u}) {
    addRow(o, s, 0.5 * s, "S", -1.0, 1.0);
    o->set_nodal_solution(s, "U", std::vector<double>{2.0}, 1);
  }
  std::vector<unsigned> steps;
  std::vector<double> times, mn, mx, setValues;
  ASSERT_TRUE(hub.getStepMinMax(3, "S", steps, times, mn, mx));
  ASSERT_EQ(steps.size(), 1001u);
  EXPECT_EQ(steps[1000], 1000u);

  addRow(o, 4000000000u, 1.0, "S", -1.0, 1.0);
  o->set_nodal_solution(4000000000u, "U", std::vector<double>{2.0}, 1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(hub.getStepMinMax(3, "S", steps, times, mn, mx));
  EXPECT_TRUE(steps.empty() && times.empty() && mn.empty() && mx.empty());
  EXPECT_FALSE(hub.getStepMinMaxFromResult(3, "U", steps, setValues, mn, mx));
  EXPECT_TRUE(steps.empty() && setValues.empty() && mn.empty() && mx.empty());
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Error: result object 3 holds set 4000000000 among only 4 sets"), std::string::npos)
      << said;
  EXPECT_EQ(o->getNumSteps(), 4);
  EXPECT_EQ(hub.get_max_setnum(3), 4000000001u);
  // The slots up to the highest set number do not fit in the answer: it is the most that does,
  // never the 0 of an object without sets.
  o->set_nodal_solution(4294967295u, "U", std::vector<double>{2.0}, 1);
  EXPECT_EQ(hub.get_max_setnum(3), 4294967295u);
}

TEST(HubQueries, ModesAndLogColumns) {
  CResultHub hub;
  hub.createResultObjectIfNeed(2, RESULT_OBJECT_SOLUTION);
  ResultObject* o = hub.getResultObject(2);
  std::vector<unsigned> modes{7, 7, 7, 7, 7, 7, 7, 7};
  std::vector<double> f(8, 7.0), fi;
  EXPECT_FALSE(hub.getModelModeValues(2, "LogModal", modes, f));
  o->set_log_modal({{1, new ResultLogModal(1, 10.0, 0.5)}, {3, new ResultLogModal(3, 30.0, 1.5)}});
  EXPECT_FALSE(hub.getModelModeValues(2, "logmodal", modes, f));
  EXPECT_FALSE(hub.getModelModeValues(2, "LogModal ", modes, f));
  ASSERT_TRUE(hub.getModelModeValues(2, "LogModal", modes, f));
  EXPECT_EQ(modes, (std::vector<unsigned>{0, 1, 0, 3}));
  EXPECT_EQ(f, (std::vector<double>{0, 10, 0, 30}));
  ASSERT_TRUE(hub.getModelModeValues_EM(2, "LogModalEm", modes, f, fi));
  EXPECT_EQ(fi[3], 1.5);

  std::vector<std::string> headers;
  std::vector<std::vector<double>> values;
  EXPECT_FALSE(hub.getStepLogValues(2, "", headers, values));
  o->set_log_value(0, 0.0, "time", 0.0);
  o->set_log_value(1, 0.5, std::map<std::string, double>{{"time", 0.5}, {"KE", 2.0}});
  EXPECT_FALSE(hub.getLogValues_Radioss(2, "Radioss", headers, values));
  ASSERT_TRUE(hub.getLogValues_Radioss(2, "LogRadioss", headers, values));
  EXPECT_EQ(headers, std::vector<std::string>{"time"});
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1], (std::vector<double>{0.5}));  // set 1's time under "time"; its KE has no column
  EXPECT_EQ(hub.get_max_setnum(99), 0u);
}

// A LAMMPS log whose second run prints one column more: every row keeps its values under the
// first run's column names.
TEST(HubQueries, LogRowsStandUnderTheirColumns) {
  const auto dir = kvRstTest::scratch("logcolumns");
  kvRstTest::writeFile(dir / "log.lammps",
                       "LAMMPS (29 Sep 2021)\n"
                       "   Step          Temp          E_pair         TotEng    \n"
                       "         0   1.5           -6.5           -4.25        \n"
                       "       100   1.25          -6.25          -4.5         \n"
                       "Loop time of 0.01 on 1 procs for 100 steps with 32 atoms\n\n"
                       "   Step          Temp          E_pair         TotEng         Press     \n"
                       "       100   1.25          -6.25          -4.5           0.75         \n"
                       "       200   1.125         -6.125         -4.75          0.625        \n"
                       "Loop time of 0.01 on 1 procs for 100 steps with 32 atoms\n");
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  ASSERT_TRUE(hub.read_log_file(LOG_LAMMPS, 1, nullptr, kvRstTest::q(dir / "log.lammps")));
  std::vector<std::string> headers;
  std::vector<std::vector<double>> rows;
  ASSERT_TRUE(hub.getStepLogValues(1, "LogLammps", headers, rows));
  EXPECT_EQ(headers, (std::vector<std::string>{"E_pair", "Step", "Temp", "TotEng"}));
  EXPECT_EQ(rows, (std::vector<std::vector<double>>{{-6.5, 0, 1.5, -4.25},
                                                   {-6.25, 100, 1.25, -4.5},
                                                   {-6.25, 100, 1.25, -4.5},
                                                   {-6.125, 200, 1.125, -4.75}}));
  // A set without log values (a result set beyond the log) gives an empty row; one that lacks a
  // column gives 0.0 there.
  hub.getResultObject(1)->createSetIfNeeded(4);
  hub.getResultObject(1)->set_log_value(5, 0.0, "Step", 300.0);
  headers.clear();
  ASSERT_TRUE(hub.getStepLogValues(1, "LogLammps", headers, rows));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_TRUE(rows[4].empty());
  EXPECT_EQ(rows[5], (std::vector<double>{0, 300, 0, 0}));
}
