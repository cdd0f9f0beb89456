// Table headers and default rows of conditions, results, probes and solver logs.

#include <gtest/gtest.h>

#include "EditorCoreData.h"
#include "Fem/FemTableDataHelper.h"
#include "FemTestSupport.h"
#include "kvUnitSentinel.h"

namespace {

using Fem::FemTableDataHelper;

// Checks the static helper functions that lay out tables, comparing their output with literal
// quantity ids and row values. For conditions, a type number selects both the header columns and
// the default row, and the two must have equal length. Result, probe and solver log headers are
// filled through the same three output containers, which the last test reuses from call to call,
// so its order of calls matters.
class TableHelperTest : public femtest::ModelTest {};

// Copies by iterator range, so the ids can be compared with plain int vectors whatever container
// the helper uses.
std::vector<int> quantities(const FemTableDataHelper::Quantities& q) { return std::vector<int>(q.begin(), q.end()); }

TEST_F(TableHelperTest, ConditionHeadersAndRows) {
  struct Case {
    int type;
    std::vector<int> columns;
    // Comes back as the first value of the row. For type 19 it also decides the flags: at 2.0 only
    // the first is true, at 0.0 all seven are.
    double t;
    std::vector<bool> flags;
    std::vector<double> values;
  };
  const double e = kvUnit::invalidValue();
  const std::vector<Case> cases = {
      {3, {9, 287, 288, 289}, 1.0, {true, true, true, true}, {1, 0, 0, 0}},
      {4, {9, 13}, 0.0, {true, true}, {0, 0}},
      {19, {9, 269, 270, 271, 913, 914, 915}, 2.0, {true, false, false, false, false, false, false}, {2, 0, 0, 0, 0, 0, 0}},
      {19, {9, 269, 270, 271, 913, 914, 915}, 0.0, std::vector<bool>(7, true), {0, 0, 0, 0, 0, 0, 0}},
      {22, {9, 167, 178}, 1.0, {true, true, true}, {1, 0, 0}},
      // One charge column, like the rows of the type.
      {43, {9, 10}, 0.0, {true, true}, {0, 0}},
      // No columns, no rows.
      {10, {}, 1.0, {}, {}},
      {40, {}, 1.0, {}, {}},
      {61, {}, 1.0, {}, {}},
      {1, {}, 1.0, {}, {}},
  };
  for (const Case& c : cases) {
    // Fresh containers for each case, so an empty result cannot hide ids left by the previous
    // type.
    FemTableDataHelper::Quantities q;
    FemTableDataHelper::Units u;
    FemTableDataHelper::Deps d;
    FemTableDataHelper::genBCTableHeaderData(c.type, q, u, d);
    EXPECT_EQ(quantities(q), c.columns) << c.type;
    // Types without columns give no units either to index, so u[0] is read only when a header
    // exists.
    if (!q.empty()) {
      EXPECT_EQ(u[0], 241);
    }
    std::vector<bool> flags;
    std::vector<double> values;
    FemTableDataHelper::genEntryValues(c.t, c.type, flags, values, 0.0);
    EXPECT_EQ(flags, c.flags) << c.type;
    EXPECT_EQ(values, c.values) << c.type;
    EXPECT_EQ(values.size(), q.size()) << "rows and header of type " << c.type << " differ";
  }
  std::vector<bool> flags;
  std::vector<double> values;
  FemTableDataHelper::genEntryValues(1.0, 2, flags, values, 0.0);
  // Stops the test on a wrong size, because values[3] is read next.
  ASSERT_EQ(values.size(), 7u);
  EXPECT_TRUE(kvUnit::isInvalidValue(values[3]));
  (void)e;
}

TEST_F(TableHelperTest, ConditionTablesByEndTimes) {
  kvGph::EditorCoreData core;
  // Three end times give four rows, one more than the times passed; the four columns match the
  // header of type 3.
  FemTableDataHelper::setBCTableDataByEndTimes({1.0, 2.0, 3.0}, 3, &core, 0.0);
  ASSERT_NE(core.getTable(), nullptr);
  EXPECT_EQ(core.getTable()->rowCount(), 4);
  EXPECT_EQ(core.getTable()->columnCount(), 4);
  kvGph::EditorCoreData fixed;
  FemTableDataHelper::initBCTableCoreData(3, &fixed);
  // -1 stands for no table, so the comparison below also holds if none exists before and after.
  // Type 1 has no columns and must leave the row count alone.
  const int before = fixed.getTable() ? fixed.getTable()->rowCount() : -1;
  FemTableDataHelper::setBCTableDataByEndTimes({1.0, 2.0}, 1, &fixed, 0.0);
  EXPECT_EQ(fixed.getTable() ? fixed.getTable()->rowCount() : -1, before);
}

TEST_F(TableHelperTest, ResultProbeAndLogHeaders) {
  FemTableDataHelper::Quantities q;
  FemTableDataHelper::Units u;
  FemTableDataHelper::Deps d;
  FemTableDataHelper::genRstTableHeaderData(1, 14, q, u, d);
  EXPECT_EQ(quantities(q), (std::vector<int>{290, 9, 295, 296}));
  FemTableDataHelper::genRstTableHeaderData(8, 208, q, u, d);
  EXPECT_EQ(quantities(q), (std::vector<int>{424, 57, 380}));
  // This pair has no header, so the ids from the preceding call must survive.
  FemTableDataHelper::genRstTableHeaderData(7, 1, q, u, d);
  EXPECT_EQ(quantities(q), (std::vector<int>{424, 57, 380}));  // left as it was
  FemTableDataHelper::genProbeTableHeaderData(112, q, u, d);
  EXPECT_EQ(quantities(q), (std::vector<int>{290, 9, 396, 397}));
  FemTableDataHelper::translateLogHeader_Lammps({"Step", "Temp", "PotEng", "c_myTemp"}, q, u, d);
  EXPECT_EQ(quantities(q), (std::vector<int>{277, 8, 0}));
  std::vector<unsigned> columns;
  // The columns are zero-based positions in the name list: the first lower-case "time" is 1 and
  // "MASS" is 3, while "TIME" at 0 and the repeat at 2 are skipped. The header has one id more
  // than there are columns.
  FemTableDataHelper::genRstTableHeaderData_Radioss({"TIME", "time", "time", "MASS"}, columns, q, u, d);
  EXPECT_EQ(quantities(q), (std::vector<int>{290, 9, 6}));
  EXPECT_EQ(columns, (std::vector<unsigned>{1, 3}));
}

}  // namespace
