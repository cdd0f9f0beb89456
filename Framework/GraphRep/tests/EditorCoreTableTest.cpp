/*
 * Exercises EditorCoreTable through its public calls: row growth and the trailing blank row, cell
 * and column writes with their change notices, ordering, ranges, series extraction, deep copies
 * and nested sub tables. A typical test builds a small table with makeTable or valueTable, changes
 * it, then compares whole columns, flag lists or notice lists. Where notices matter, a NoticeLog
 * is attached once the table is set up, so it holds only what follows. The dependency codes give
 * each column its part: 1 marks the x axis, 2 a y series, 3 and 5 the columns of a sub table held
 * by a row. In the column reads and writes a leading -1 addresses the main table instead of a
 * row's sub table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "EditorCoreTable.h"
#include "TableTestSupport.h"

using namespace kvGph;
using namespace kvGphTest;

namespace {

std::vector<int> statuses(const EditorCoreTable& t, int row) {
  std::vector<int> out;
  for (int c = 0; c < t.columnCount(); ++c) out.push_back(t.getCellStatus(row, c));
  return out;
}

// A one-column table of the given cell values, without a trailing row.
EditorCoreTable valueTable(const std::vector<double>& values) {
  // A load-step table gets no automatic blank row, so row i holds values[i] and the tests can use
  // positions in the list as row numbers.
  EditorCoreTable t = makeTable(LoadStepData, deps({1}));
  for (double v : values) t.append(std::vector<double>{v});
  return t;
}

}  // namespace

TEST(EditorCoreTableTest, NewTableIsEmpty) {
  EditorCoreTable t;
  EXPECT_EQ(t.tableName, "Unnamed Core Data");
  EXPECT_EQ(t.dataSrcType, NoDataSource);
  EXPECT_TRUE(t.tableChartLinked);
  EXPECT_EQ(t.selectedRows, std::vector<int>{0});
  EXPECT_EQ(t.rowCount(), 0);
  EXPECT_EQ(t.columnCount(), 0);
  EXPECT_FALSE(t.hasHeaderData());
  // Without columns there is nothing to build a row from: the blank entry is null, and appending
  // or updating by times leaves the table at zero rows.
  EXPECT_EQ(t.createBlankEntry(), nullptr);
  t.appendBlankEntry();
  t.updateDataByTimes({0, 1});
  EXPECT_EQ(t.rowCount(), 0);
  EXPECT_EQ(t.fetchEntry(3), nullptr);
  // 3 is the result for acceptable input, and a table without rows counts as acceptable.
  EXPECT_EQ(t.checkInputs(1), 3);

  // Two quantities but only one unit: lists of unequal length give a table without columns, and
  // therefore without the blank row this kind would otherwise start with.
  const EditorCoreTable bad("x", UserInputData, quantities({1, 2}), units({1}), deps({1, 2}), {});
  EXPECT_EQ(bad.columnCount(), 0);
  EXPECT_EQ(bad.rowCount(), 0);
}

struct KindCase {
  TableDataSrcType type;
  // Decides the expected row counts: 1 before and 2 after the first write when true, 0 and 1 when
  // false.
  bool autoInsert;
  std::vector<int> statusAfterWrite;  // of row 0 after writing 5 into cell 1
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of KindCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << "kind " << int(c.type); }

class TableKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(TableKindTest, TrailingBlankRowAndCellStatusFollowTheKind) {
  const KindCase& c = GetParam();
  EditorCoreTable t = makeTable(c.type, deps({1, 2, 2}));
  EXPECT_EQ(t.canAutoInsertRow(), c.autoInsert);
  EXPECT_EQ(t.rowCount(), c.autoInsert ? 1 : 0);
  // Asking again must not stack a second blank row on a table that already ends in one.
  t.appendBlankRowIfNeed();
  EXPECT_EQ(t.rowCount(), c.autoInsert ? 1 : 0);
  EXPECT_EQ(t.trueRowCount(), 0);

  NoticeLog log(t);
  // In the auto-insert kinds this fills the blank row 0 and a new blank row follows; in the others
  // row 0 does not exist yet and the write creates it. Either way trueRowCount() is 1.
  ASSERT_TRUE(t.setValueByRowColumn(0, 1, QVariant(5.0)));
  EXPECT_EQ(t.rowCount(), c.autoInsert ? 2 : 1);
  EXPECT_EQ(t.trueRowCount(), 1);
  // The last row is the new blank one in the auto-insert kinds, but the row just written in the
  // others, so blankness has to equal the flag.
  EXPECT_TRUE(t.getEntry(t.rowCount() - 1)->isBlank() == c.autoInsert);
  EXPECT_EQ(log.notices, (std::vector<std::tuple<int, int, bool>>{{0, 1, false}}));
  EXPECT_EQ(statuses(t, 0), c.statusAfterWrite);
  // A row is valid exactly when none of its cells reports a status. For UserInputData the statuses
  // are {0, 0, 1}, because cell 2 is still missing, so the row is not valid.
  EXPECT_EQ(t.IsRowValid(0), c.statusAfterWrite == (std::vector<int>{0, 0, 0}));
  // A row that does not exist reports 3 in every kind, even in those that give no status to
  // existing cells.
  EXPECT_EQ(t.getCellStatus(5, 0), 3);

  // A refused write changes nothing and tells nobody.
  EXPECT_FALSE(t.setValueByRowColumn(0, 7, QVariant(1.0)));
  // A text that is no number is refused by the single-cell write, whereas the QString form of
  // setDataByColumn does store texts.
  EXPECT_FALSE(t.setValueByRowColumn(0, 0, QVariant(QStringLiteral("abc"))));
  EXPECT_FALSE(t.setValueByRowColumn(-1, 0, QVariant(1.0)));
  EXPECT_EQ(log.notices.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TableKindTest,
    ::testing::Values(KindCase{NoDataSource, false, {0, 0, 0}},
                      KindCase{UserInputData, true, {0, 0, 1}},  // the x column is exempt
                      KindCase{LoadStepData, false, {0, 0, 0}},
                      KindCase{ComputedData, false, {0, 0, 0}},
                      KindCase{CoreLossInputData, true, {1, 0, 1}},  // no column exempt
                      KindCase{BlankRowData, true, {0, 0, 0}},       // no cell status
                      KindCase{NotEditableData, false, {0, 0, 0}}));

TEST(EditorCoreTableTest, RowCountsSelectionAndTrailingRows) {
  EditorCoreTable t = makeTable(CoreLossInputData, deps({1, 2}));
  // Each write lands in the current trailing blank row and makes a new one follow, so three writes
  // leave four rows. Selecting all rows then takes 0 to 2 and leaves out blank row 3.
  for (int i = 0; i < 3; ++i) t.setValueByRowColumn(i, 0, QVariant(double(i)));
  EXPECT_EQ(t.rowCount(), 4);
  t.setAllRowsSelected();
  EXPECT_EQ(t.selectedRows, (std::vector<int>{0, 1, 2}));

  EditorCoreTable empty = makeTable(BlankRowData, deps({1}));
  empty.removeRows();
  EXPECT_EQ(empty.trueRowCount(), 0);
  empty.setAllRowsSelected();
  EXPECT_TRUE(empty.selectedRows.empty());

  // The trailing row is left out of a column read only in the auto-insert kinds.
  EditorCoreTable nine = makeTable(BlankRowData, deps({1, 2}));
  nine.setValueByRowColumn(0, 0, QVariant(1.0));
  nine.setValueByRowColumn(1, 0, QVariant(2.0));
  EXPECT_EQ(nine.rowCount(), 3);
  EXPECT_EQ(column(nine, 0), (std::vector<double>{1.0, 2.0}));
  EditorCoreTable two = makeTable(LoadStepData, deps({1, 2}));
  two.append(std::vector<double>{1.0, kUnset});
  two.append(std::vector<double>{kUnset, kUnset});
  // The second row is entirely unset but still counts, since this kind has no trailing row to
  // leave out.
  EXPECT_EQ(column(two, 0).size(), 2u);
  // Both lists start with an element so that the refused read below can be seen to empty the
  // values rather than merely not fill them.
  std::vector<bool> flags{true};
  std::vector<double> values{1};
  EXPECT_FALSE(two.getValuesByColumn(-1, 2, flags, values));
  EXPECT_TRUE(values.empty());
  EXPECT_FALSE(two.getValuesByColumn(0, 0, flags, values));  // no sub table
}

TEST(EditorCoreTableTest, RowEditing) {
  EditorCoreTable t = valueTable({1, 2, 3});
  // The blank row goes in after the given row, not before it: inserting at 0 makes row 1 blank.
  t.insertBlankEntry(0);
  EXPECT_TRUE(t.getEntry(1)->isBlank());
  EXPECT_EQ(t.rowCount(), 4);
  t.insertBlankEntry(t.rowCount());  // at the end: appends
  EXPECT_EQ(t.rowCount(), 5);
  EXPECT_TRUE(t.getEntry(4)->isBlank());
  // Only an index equal to the row count appends; one further out, or a negative one, is ignored.
  t.insertBlankEntry(9);
  t.insertBlankEntry(-1);
  EXPECT_EQ(t.rowCount(), 5);

  // The higher row goes first so that index 1 still names the other blank row. In the opposite
  // order the last blank row would move up to 3 and removeAtRow(4) would find nothing.
  t.removeAtRow(4);
  t.removeAtRow(1);
  t.removeAtRow(7);
  EXPECT_EQ(column(t, 0), (std::vector<double>{1, 2, 3}));
  t.swapRows(0, 2);
  t.swapRows(0, 5);
  EXPECT_EQ(column(t, 0), (std::vector<double>{3, 2, 1}));
  EXPECT_FALSE(t.isAllBlank());
  EXPECT_FALSE(t.isLastRowBlank());
  // fetchEntry grows the table to reach the row asked for: with three rows, asking for row 4 adds
  // blank rows 3 and 4. A table without columns returns null instead.
  EXPECT_NE(t.fetchEntry(4), nullptr);
  EXPECT_EQ(t.rowCount(), 5);
  EXPECT_TRUE(t.isLastRowBlank());
  t.setData({{4}, {5}});
  EXPECT_EQ(column(t, 0), (std::vector<double>{4, 5}));
  t.removeRows();
  // With no rows left, both blank tests hold.
  EXPECT_TRUE(t.isAllBlank());
  EXPECT_TRUE(t.isLastRowBlank());
}

TEST(EditorCoreTableTest, LessThanIsAStrictWeakOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Holds ties, repeated unset cells, repeated NaN and both signed zeros, the values on which a
  // comparison most easily becomes inconsistent.
  const std::vector<double> cells{2.0, kUnset, 2.0, -1.0, kUnset, nan, 3.0, -0.0, 0.0, nan};
  const EditorCoreTable t = valueTable(cells);
  const int n = t.rowCount();
  auto less = [&](int a, int b) { return t.lessThan(0, a, b); };
  // Equivalence has to be transitive as well, because std::sort requires it. A plain < would break
  // this with NaN: NaN would be equivalent to both 2 and 3 although 2 is less than 3.
  auto equivalent = [&](int a, int b) { return !less(a, b) && !less(b, a); };
  for (int a = 0; a < n; ++a) {
    EXPECT_FALSE(less(a, a)) << a;
    for (int b = 0; b < n; ++b) {
      if (less(a, b)) {
        EXPECT_FALSE(less(b, a)) << a << " " << b;
      }
      for (int c = 0; c < n; ++c) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c)) << a << b << c;
        }
        if (equivalent(a, b) && equivalent(b, c)) {
          EXPECT_TRUE(equivalent(a, c)) << a << b << c;
        }
      }
    }
  }
  EXPECT_FALSE(less(0, 2));  // equal values: neither is less
  EXPECT_FALSE(less(1, 4));  // two unset cells: equal
  EXPECT_TRUE(less(1, 3));   // unset before every number
  EXPECT_FALSE(less(6, 0));
  EXPECT_TRUE(less(0, 6));
  EXPECT_TRUE(less(6, 5));  // NaN after every number
  // A comparison with a row that does not exist is false.
  EXPECT_FALSE(less(0, 99));
}

TEST(EditorCoreTableTest, SortsTenThousandRowsWithTiesAndUnsetCells) {
  // The fixed seed gives the same cells on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<double> cells(10000);
  for (double& v : cells) {
    // Gives 0 to 5, with 5 turned into an unset cell. Ten thousand rows therefore share five
    // numbers and the unset value, which makes long runs of ties.
    const int pick = int(random() % 6);
    v = pick == 5 ? kUnset : double(pick);
  }
  const EditorCoreTable t = valueTable(cells);
  std::vector<int> order(cells.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorts row numbers and leaves the table as it is; the comparison reads the cells through the
  // row numbers.
  std::sort(order.begin(), order.end(), [&](int a, int b) { return t.lessThan(0, a, b); });
  for (std::size_t i = 1; i < order.size(); ++i) {
    // No element may be less than the one before it. As the order is transitive, checking
    // neighbours covers the whole list.
    ASSERT_FALSE(t.lessThan(0, order[i], order[i - 1])) << i;
  }
  EXPECT_TRUE(isUnset(t.getDblValByRowColumn(order.front(), 0)));
  EXPECT_DOUBLE_EQ(t.getDblValByRowColumn(order.back(), 0), 4.0);
}

TEST(EditorCoreTableTest, ColumnWritesGrowTheTableAndNotify) {
  EditorCoreTable t = makeTable(CoreLossInputData, deps({1, 2}));
  t.setValueByRowColumn(0, 0, QVariant(1.0));
  ASSERT_EQ(t.rowCount(), 2);
  NoticeLog log(t);

  // Four values go into one written row and one blank row: the blank row is used, two more are
  // added and a new blank row follows, giving 5. The whole column causes one notice, not one for
  // each cell.
  t.setDataByColumn(-1, 1, {true, false, true, true}, {1, 2, 3, 4}, true);
  EXPECT_EQ(t.rowCount(), 5);
  EXPECT_TRUE(t.isLastRowBlank());
  EXPECT_EQ(column(t, 1), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(flagsOf(t, 1), (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(log.notices, (std::vector<std::tuple<int, int, bool>>{{2, 1, false}}));

  // Mismatched lists and columns outside the header change nothing and tell nobody.
  t.setDataByColumn(-1, 1, {true}, {1, 2}, true);
  t.setDataByColumn(-1, 5, {true}, {1}, true);
  EXPECT_EQ(log.notices.size(), 1u);
  EXPECT_EQ(t.rowCount(), 5);

  // The unit form sets the unit before the column test.
  t.setDataByColumn(-1, 7, {9.0}, U(55), true);
  EXPECT_EQ(t.rowCount(), 5);
  EXPECT_EQ(log.notices.size(), 1u);
  // The column's unit changes to 56, which sets the third field of the notice; that field marks a
  // header change. The value-only write further up left it false.
  t.setDataByColumn(-1, 0, {9.0, 8.0}, U(56), true);
  EXPECT_EQ(t.getUnitByColumn(0), U(56));
  EXPECT_EQ(column(t, 0)[1], 8.0);
  EXPECT_EQ(std::get<2>(log.notices.back()), true);
  // Unit 0 means that no unit is given: the column keeps 56 and the notice reports no header
  // change.
  t.setDataByColumn(-1, 0, {7.0}, U(0), true);
  EXPECT_EQ(std::get<2>(log.notices.back()), false);
  EXPECT_EQ(t.getUnitByColumn(0), U(56));

  t.setDataByColumn(-1, 1, std::vector<QString>{QStringLiteral("a")});
  EXPECT_EQ(PropertyCellValue::fromVariant(t.getValueByRowColumn(0, 1)).cellValue.toString(), "a");

  // The constant also goes into the trailing blank row 4, which thereby becomes an input row.
  t.setConstantDataByColumn(0, 3.0);
  EXPECT_EQ(t.getDblValByRowColumn(4, 0), 3.0);
  EXPECT_TRUE(t.isLastRowBlank());  // a new trailing row followed
  t.setDataByRowColumn(0, 0, 6.0);
  t.setDataByRowColumn(99, 0, 6.0);
  EXPECT_EQ(t.getDblValByRowColumn(0, 0), 6.0);
}

TEST(EditorCoreTableTest, HeaderOperations) {
  EditorCoreTable t = makeTable(LoadStepData, deps({1, 2, 4, 2}), {9, 4, 0, 12});
  EXPECT_EQ(t.getNumYAxisColumns(), 2);
  EXPECT_EQ(t.getFirstDependentQuantity(), Q(4));
  // One unit is expected for each y column, and there are two of them, columns 1 and 3; the role-4
  // column between them does not count. A list of one is refused.
  EXPECT_FALSE(t.setDependentUnits({U(1)}));
  // These are the units the two columns already hold, so the result is false because nothing
  // changed, not because the list is malformed.
  EXPECT_FALSE(t.setDependentUnits({U(101), U(103)}));
  EXPECT_TRUE(t.setDependentUnits({U(1), U(103)}));
  EXPECT_EQ(t.getUnits(), units({100, 1, 102, 103}));
  t.setUnitByColumn(2, U(9));
  t.setUnitByColumn(9, U(9));
  EXPECT_EQ(t.getUnitByColumn(2), U(9));

  NoticeLog log(t);
  t.setQuantityTypes(quantities({1, 2, 3, 4}));
  EXPECT_EQ(log.notices, (std::vector<std::tuple<int, int, bool>>{{0, 0, true}}));
  EXPECT_EQ(t.getQuantityByColumn(3), Q(4));

  kvUnit::kvQuantity qx{}, qy{};
  kvUnit::UnitType ux{}, uy{};
  // Four columns are no plain x and y pair, so this is refused; the two-column table below is
  // accepted.
  EXPECT_FALSE(t.getHeaderDataXY(qx, qy, ux, uy));
  const EditorCoreTable xy = makeTable(LoadStepData, deps({1, 2}), {9, 4}, {241, 202});
  ASSERT_TRUE(xy.getHeaderDataXY(qx, qy, ux, uy));
  EXPECT_EQ(qy, Q(4));
  EXPECT_EQ(ux, U(241));

  // Series are counted over the y columns only: series 1 is column 3, whose quantity has just
  // become 4.
  EXPECT_TRUE(t.getXYBySeries(1, qx, qy, ux, uy));
  EXPECT_EQ(qy, Q(4));
  EXPECT_FALSE(t.getXYBySeries(2, qx, qy, ux, uy));
  EXPECT_EQ(qx, Q(0));
}

TEST(EditorCoreTableTest, DependentDataAndSeriesPoints) {
  EditorCoreTable t = makeTable(LoadStepData, deps({1, 2, 2}));
  // The flags tell which cells are imposed: here x and the first y are, and the second y is free.
  t.append({true, true, false}, {0.0, 1.0, 2.0}, ConditionStepValue);
  t.append({true, true, true}, {kUnset, kUnset, kUnset}, ConditionStepValue);
  t.append({true, true, true}, {2.0, kUnset, 5.0}, ConditionStepValue);

  bool flag = false;
  double value = 0;
  LoadStepValueType type = TableStepValue;
  ASSERT_TRUE(t.getDependentDataByRow(0, flag, value, type));
  EXPECT_TRUE(flag);
  EXPECT_EQ(value, 1.0);
  EXPECT_EQ(type, ConditionStepValue);
  std::vector<bool> flags;
  std::vector<double> values;
  // The list form returns each y cell in column order and leaves out the x cell.
  ASSERT_TRUE(t.getDependentDataByRow(0, flags, values, type));
  EXPECT_EQ(flags, (std::vector<bool>{true, false}));
  EXPECT_EQ(values, (std::vector<double>{1.0, 2.0}));
  EXPECT_FALSE(t.getDependentDataByRow(7, flags, values, type));

  EXPECT_FALSE(t.setDependentDataByRow(0, {1.0}));
  EXPECT_FALSE(t.setDependentDataByRow(0, {1.0, 2.0}));  // nothing differs
  // 3.0 replaces 2.0 in the second y cell, and the row's type changes from ConditionStepValue to
  // TableStepValue along with it.
  EXPECT_TRUE(t.setDependentDataByRow(0, {1.0, 3.0}));
  EXPECT_EQ(t.getEntry(0)->getDblValues(), (std::vector<double>{0.0, 1.0, 3.0}));
  EXPECT_EQ(t.getEntry(0)->loadStepValueType, TableStepValue);
  // The single-value form writes the first y column, here column 1.
  EXPECT_TRUE(t.setDependentDataByRow(2, false, 9.0, ConditionStepValue));
  EXPECT_EQ(t.getDblValByRowColumn(2, 1), 9.0);
  EXPECT_FALSE(t.setDependentDataByRow(5, true, 1.0, ConditionStepValue));

  kvUnit::kvQuantity qx{}, qy{};
  kvUnit::UnitType ux{}, uy{};
  std::vector<double> xs, ys;
  ASSERT_TRUE(t.getXYBySeries(1, qx, qy, ux, uy, xs, ys));
  EXPECT_EQ(xs, (std::vector<double>{0.0, 2.0}));  // the row with both cells unset is skipped
  EXPECT_EQ(ys, (std::vector<double>{3.0, 5.0}));

  // Column 1 now holds 1, unset and 9; the unset cell is dropped, so positions in the result are
  // not row numbers.
  EXPECT_EQ(t.getUsefulValuesByColumn(1), (std::vector<double>{1.0, 9.0}));
  // The row is replaced as a whole and ends up with two cells, although the header has three
  // columns.
  t.setDataByRow(1, -1, {4.0, 4.5});
  EXPECT_EQ(t.getEntry(1)->getDblValues(), (std::vector<double>{4.0, 4.5}));
  std::vector<double> row;
  EXPECT_TRUE(t.getValuesByRow(1, -1, row));
  EXPECT_EQ(row.size(), 2u);
  EXPECT_FALSE(t.getValuesByRow(1, 0, row));
  EXPECT_TRUE(row.empty());
}

// New dependent values change the dependent cells that differ and nothing else of the row: a
// free cell stays free and a column's text (a step's name) stays text.
TEST(EditorCoreTableTest, NewDependentValuesLeaveTheOtherCellsOfTheRowAsTheyWere) {
  EditorCoreTable t = makeTable(LoadStepData, deps({1, 2, 2, 4}));
  t.append({true, false, true, true}, {0.5, 0.0, 2.0, 7.0}, ConditionStepValue);
  // Column 3 has role 4, so it is no dependent column: the two values given next go to columns 1
  // and 2.
  t.setDataByColumn(-1, 3, std::vector<QString>{QStringLiteral("first step")});

  ASSERT_TRUE(t.setDependentDataByRow(0, {0.0, 4.0}));
  const EditorCoreEntry* row = t.getEntry(0);
  const struct {
    int column;
    bool imposed;
    QVariant value;
  } cells[] = {
      {0, true, QVariant(0.5)},                       // the x cell, untouched
      {1, false, QVariant(0.0)},                      // a free cell given its own value: still free
      {2, true, QVariant(4.0)},                       // the new value
      {3, true, QVariant(QStringLiteral("first step"))},  // the name stays a text
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(c.column);
    const PropertyCellValue cell = PropertyCellValue::fromVariant(row->getDataByColumn(c.column));
    EXPECT_EQ(cell.imposed, c.imposed);
    // Compares the variants themselves, so a text that had been turned into a number would be
    // noticed.
    EXPECT_EQ(cell.cellValue, c.value) << cell.cellValue.toString().toStdString();
  }
  EXPECT_EQ(row->loadStepValueType, TableStepValue);
}

TEST(EditorCoreTableTest, SeriesTakeTheXAxisColumnAndTheirOwnYColumnWhereverTheyStand) {
  // Columns: a role-4 column, the first y, the x axis, another role-4 column, the second y.
  EditorCoreTable t = makeTable(LoadStepData, deps({4, 2, 1, 4, 2}));
  // Each column has its own range of values (100s, units, x, 200s, tens), so a value read from the
  // wrong column shows up at once.
  t.append({100, 1, 0, 200, 10});
  t.append({101, 2, 1, 201, kUnset});
  t.append({kUnset, kUnset, kUnset, 202, kUnset});
  t.append({103, kUnset, 3, 203, 30});
  ASSERT_EQ(t.getNumYAxisColumns(), 2);

  struct Case {
    unsigned series;
    int y;  // the column of the series' values
    std::vector<double> xs, ys;
  };
  // The third row has neither x nor y in either series and is skipped, despite its 202. The row
  // with x = 3 stays in series 0 with an unset y, as a single missing cell does not drop a point,
  // and the row with x = 1 stays in series 1 likewise.
  const Case cases[] = {{0, 1, {0, 1, 3}, {1, 2, kUnset}}, {1, 4, {0, 1, 3}, {10, kUnset, 30}}};
  for (const Case& c : cases) {
    kvUnit::kvQuantity qx{}, qy{};
    kvUnit::UnitType ux{}, uy{};
    std::vector<double> xs, ys;
    ASSERT_TRUE(t.getXYBySeries(c.series, qx, qy, ux, uy, xs, ys)) << c.series;
    EXPECT_EQ(qx, Q(12)) << c.series;
    EXPECT_EQ(ux, U(102)) << c.series;
    EXPECT_EQ(qy, Q(10 + c.y)) << c.series;
    EXPECT_EQ(uy, U(100 + c.y)) << c.series;
    // Only the row whose x and y are both empty is left out, whatever its other cells hold.
    EXPECT_EQ(xs, c.xs) << c.series;
    EXPECT_EQ(ys, c.ys) << c.series;
  }

  // No third series: nothing is read and the outputs are emptied.
  kvUnit::kvQuantity qx = Q(1), qy = Q(1);
  // The outputs start with non-zero contents so that the checks below prove they are cleared.
  kvUnit::UnitType ux = U(1), uy = U(1);
  std::vector<double> xs{1}, ys{1};
  EXPECT_FALSE(t.getXYBySeries(2, qx, qy, ux, uy, xs, ys));
  EXPECT_EQ(qx, Q(0));
  EXPECT_EQ(uy, U(0));
  EXPECT_TRUE(xs.empty());
  EXPECT_TRUE(ys.empty());
}

TEST(EditorCoreTableTest, MinMaxOfAColumnWithoutSetValuesIsTheEmptyRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double big = std::numeric_limits<double>::max();
  EditorCoreTable t = valueTable({kUnset, 4.0, nan, -2.0});
  double min = 11, max = 12;
  // Unset and NaN cells are passed over, leaving 4 and -2 to form the range.
  ASSERT_TRUE(t.getMinMax(0, min, max));
  EXPECT_EQ(min, -2.0);
  EXPECT_EQ(max, 4.0);

  // A column the header does not have: false, and the outputs keep what they held.
  min = 11;
  max = 12;
  EXPECT_FALSE(t.getMinMax(1, min, max));
  EXPECT_FALSE(t.getMinMax(-1, min, max));
  EXPECT_EQ(min, 11);
  EXPECT_EQ(max, 12);

  // A column without a set value has the empty range, whatever the outputs held before.
  for (const std::vector<double>& cells : {std::vector<double>{kUnset, nan}, std::vector<double>{}}) {
    EditorCoreTable empty = valueTable(cells);
    min = 0.0;
    max = 0.0;
    EXPECT_TRUE(empty.getMinMax(0, min, max)) << cells.size();
    // Minimum above maximum marks the empty range. It is neutral when ranges are combined:
    // std::min(low, big) keeps low, and std::max(high, -big) keeps high.
    EXPECT_EQ(min, big) << cells.size();
    EXPECT_EQ(max, -big) << cells.size();
  }

  // The y extent of a chart over every series, each range read into outputs preset to 0: a
  // series without values yet leaves the extent of the others, instead of stretching it to 0.
  EditorCoreTable steps = makeTable(LoadStepData, deps({1, 2, 2}));
  steps.append(std::vector<double>{0.0, 100.0, kUnset});
  steps.append(std::vector<double>{1.0, 200.0, kUnset});
  double low = big, high = -big;
  for (int n = 0; n < steps.getNumYAxisColumns(); ++n) {
    double a = 0.0, b = 0.0;
    // Goes from series number to column number before reading the range. Series 0 gives 100 to
    // 200, and series 1 gives the empty range, which changes neither bound.
    ASSERT_TRUE(steps.getMinMax(steps.getYAxisColumn(unsigned(n)), a, b)) << n;
    low = std::min(low, a);
    high = std::max(high, b);
  }
  EXPECT_EQ(low, 100.0);
  EXPECT_EQ(high, 200.0);
}

TEST(EditorCoreTableTest, CheckInputs) {
  // An auto-insert table: its trailing blank row is no input.
  EditorCoreTable user = makeTable(UserInputData, deps({1, 2}));
  user.setValueByRowColumn(0, 0, QVariant(5.0));
  user.setValueByRowColumn(0, 1, QVariant(-1.0));
  ASSERT_EQ(user.rowCount(), 2);
  // The result is 0 for refused input, 3 for accepted input and 2 for an unknown kind of check.
  // With x = 5 and y = -1, kind 1 refuses the negative y while kinds 2 and 3 accept it.
  EXPECT_EQ(user.checkInputs(1), 0);
  EXPECT_EQ(user.checkInputs(2), 3);
  EXPECT_EQ(user.checkInputs(3), 3);
  EXPECT_EQ(user.checkInputs(4), 2);
  EXPECT_EQ(user.checkInputs(0), 2);
  // Makes the y cell unset again through the form that also takes the imposed flag and the step
  // type. A missing value fails all three kinds.
  user.setValueByRowColumn(0, 1, true, kUnset, TableStepValue);
  for (unsigned kind : {1u, 2u, 3u}) EXPECT_EQ(user.checkInputs(kind), 0) << kind;
  user.setValueByRowColumn(0, 0, QVariant(-3.0));
  user.setValueByRowColumn(0, 1, QVariant(1.0));
  // With x = -3 and y = 1 the results swap: kind 3 refuses the negative x, and kind 1 accepts it.
  EXPECT_EQ(user.checkInputs(3), 0);
  EXPECT_EQ(user.checkInputs(1), 3);

  // A load-step table has no trailing row: an empty last step is caught.
  EditorCoreTable steps = makeTable(LoadStepData, deps({1, 2}));
  steps.append(std::vector<double>{1.0, 2.0});
  steps.append(std::vector<double>{2.0, kUnset});
  EXPECT_EQ(steps.checkInputs(2), 0);
  steps.removeAtRow(0);
  EXPECT_EQ(steps.checkInputs(2), 0);
  steps.setDataByRowColumn(0, 1, 4.0);
  EXPECT_EQ(steps.checkInputs(2), 3);
  steps.removeRows();
  EXPECT_EQ(steps.checkInputs(2), 3);

  // A step row with fewer cells than the header has columns lacks a value: it is no valid input,
  // for every kind of check.
  steps.append(std::vector<double>{0.0, 1.0});
  steps.append(std::vector<double>{1.0});
  for (unsigned kind : {1u, 2u, 3u}) EXPECT_EQ(steps.checkInputs(kind), 0) << kind;
  steps.removeAtRow(1);
  EXPECT_EQ(steps.checkInputs(2), 3);
}

TEST(EditorCoreTableTest, UpdateByTimesFollowsTheTimes) {
  EditorCoreTable t = makeTable(LoadStepData, deps({1, 2}));
  t.append({true, false}, {0.0, 5.0}, ConditionStepValue);
  t.append({true, false}, {0.5, 6.0}, ConditionStepValue);
  // The times go down from 2 to 1, so the whole list is ignored and both rows stay.
  t.updateDataByTimes({0, 2, 1});
  EXPECT_EQ(column(t, 0), (std::vector<double>{0.0, 0.5}));

  // Equal neighbouring times are allowed. Rows are matched by position, not by time: the first two
  // keep their y values 5 and 6, and the added rows copy the last row, its free flag included.
  t.updateDataByTimes({0, 1, 1, 2});
  EXPECT_EQ(column(t, 0), (std::vector<double>{0, 1, 1, 2}));
  EXPECT_EQ(column(t, 1), (std::vector<double>{5, 6, 6, 6}));
  EXPECT_EQ(flagsOf(t, 1), (std::vector<bool>{false, false, false, false}));

  // A shorter list cuts the table to its length; the remaining row keeps y = 5 and takes the new
  // time.
  t.updateDataByTimes({3});
  EXPECT_EQ(column(t, 0), std::vector<double>{3});
  EXPECT_EQ(column(t, 1), std::vector<double>{5});

  // A table without rows takes blank rows for the new times.
  t.removeRows();
  t.updateDataByTimes({0, 1});
  ASSERT_EQ(t.rowCount(), 2);
  EXPECT_EQ(column(t, 0), (std::vector<double>{0, 1}));
  EXPECT_TRUE(isUnset(t.getDblValByRowColumn(1, 1)));

  EditorCoreTable noX = makeTable(LoadStepData, deps({2, 2}));
  // Without an x column there is nowhere to put the times, so no rows are made.
  noX.updateDataByTimes({0, 1});
  EXPECT_EQ(noX.rowCount(), 0);
}

TEST(EditorCoreTableTest, CopiesAreDeepAndRowsBelongToTheCopy) {
  EditorCoreTable source = makeTable(UserInputData, deps({1, 3, 5}));
  source.tableChartLinked = false;
  source.selectedRows = {0};
  source.setValueByRowColumn(0, 0, QVariant(20.0));
  source.getSubTable(0)->setValueByRowColumn(0, 0, QVariant(1.0));
  NoticeLog sourceLog(source);

  EditorCoreTable copy(source);
  EXPECT_EQ(copy.tableName, "");
  EXPECT_FALSE(copy.tableChartLinked);
  ASSERT_EQ(copy.rowCount(), source.rowCount());
  EXPECT_NE(copy.getSubTable(0), source.getSubTable(0));
  // Each row points back to its table, so copied rows have to name the copy and not the source.
  EXPECT_EQ(copy.getEntry(0)->parentTable, &copy);
  EXPECT_EQ(copy.getFirstSubTable(), copy.getSubTable(0));

  EditorCoreTable target = makeTable(LoadStepData, deps({1}));
  target.tableName = "mine";
  NoticeLog targetLog(target);
  // Assignment replaces the data and the kind but keeps the target's own name and listeners. It
  // sends no notice itself: the log later holds only the single write.
  target = source;
  EXPECT_EQ(target.tableName, "mine");
  EXPECT_EQ(target.dataSrcType, UserInputData);
  EXPECT_EQ(target.columnCount(), 1);
  EXPECT_TRUE(target.hasSubTable());
  EXPECT_EQ(target.getEntry(1)->parentTable, &target);
  target.setValueByRowColumn(1, 0, QVariant(30.0));
  EXPECT_EQ(targetLog.notices.size(), 1u);
  EXPECT_TRUE(sourceLog.notices.empty());

  // Assigning a table its own sub table keeps working on copies.
  EditorCoreTable* sub = target.getSubTable(0);
  // The right-hand side belongs to a row that this assignment replaces, so its contents must be
  // copied before the old rows are released.
  target = *sub;
  EXPECT_FALSE(target.hasSubTable());
  EXPECT_EQ(target.getDblValByRowColumn(0, 0), 1.0);

  source.removeRows();
  EXPECT_EQ(copy.getSubTable(0)->getDblValByRowColumn(0, 0), 1.0);
}

TEST(EditorCoreTableTest, DestructorNoticeFindsTheHeaderStillThere) {
  int rows = -1, columns = -1, notices = 0;
  std::tuple<int, int, bool> notice;
  {
    // Allocated by hand so that the table is destroyed at a chosen point, while the variables
    // captured by the listener are still alive.
    auto* t = new EditorCoreTable(makeTable(LoadStepData, deps({1, 2, 2})));
    // Appended before the listener is connected, so the one notice counted is the destructor's.
    t->append(std::vector<double>{1, 2, 3});
    t->tableValueChanged.connect([&](int r, int c, bool h) {
      notice = {r, c, h};
      rows = t->rowCount();
      columns = t->columnCount();  // reads the header while the table is going
      ++notices;
    });
    delete t;
  }
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(notice, std::make_tuple(0, 3, false));
  // The rows are already gone when the notice arrives, but the three columns can still be read.
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(columns, 3);
}

TEST(EditorCoreTableTest, SubTablesAndColumnNames) {
  const auto q = quantities({8, 4, 12});
  const auto u = units({1, 2, 3});
  const auto d = deps({1, 3, 5});
  EditorCoreTable t("mat", UserInputData, q, u, d, {});
  ASSERT_EQ(t.rowCount(), 1);
  EditorCoreTable* sub = t.getSubTable(0);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->tableName, "mat");
  EXPECT_EQ(sub->dataSrcType, UserInputData);
  EXPECT_EQ(sub->getQuantities(), quantities({4, 12}));
  // The sub table takes over the kind too, so it starts with a blank row of its own.
  EXPECT_EQ(sub->rowCount(), 1);

  // The texts run down sub column 0, one for each row, so the second text makes the sub table grow
  // to two rows.
  t.setSubColumnNames(0, {QStringLiteral("p1"), QStringLiteral("p2")});
  EXPECT_EQ(PropertyCellValue::fromVariant(sub->getValueByRowColumn(1, 0)).cellValue.toString(),
            "p2");
  // New rows carry the sub-column texts.
  t.setValueByRowColumn(0, 0, QVariant(20.0));
  EditorCoreTable* next = t.getSubTable(1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(PropertyCellValue::fromVariant(next->getValueByRowColumn(0, 0)).cellValue.toString(),
            "p1");

  // The selection order is kept: row 1 first, then row 0.
  t.selectedRows = {1, 0};
  EXPECT_EQ(t.getSelectedSubTables(), (std::vector<EditorCoreTable*>{next, sub}));
  std::vector<int> rows;
  std::vector<EditorCoreTable*> tables;
  EXPECT_TRUE(t.getSelectedSubTables(rows, tables));
  EXPECT_EQ(rows, (std::vector<int>{1, 0}));
  t.selectedRows = {0, 5};
  // Row 5 does not exist. This form then refuses the whole selection and empties its row list,
  // while the form without arguments skips the missing row and returns the other sub table.
  EXPECT_FALSE(t.getSelectedSubTables(rows, tables));
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(t.getSelectedSubTables().size(), 1u);
  t.selectedRows.clear();
  // An empty selection is no failure for this form, but it leaves getFirstSubTable() with nothing
  // to return.
  EXPECT_TRUE(t.getSelectedSubTables(rows, tables));
  EXPECT_EQ(t.getFirstSubTable(), nullptr);

  // Rows made from plain values carry no sub table.
  t.append(std::vector<double>{30.0});
  EXPECT_EQ(t.getSubTable(t.rowCount() - 1), nullptr);

  // A table constructed with sub-column texts writes them down those columns.
  const EditorCoreTable named("n", LoadStepData, quantities({4, 12}), units({1, 2}), deps({3, 5}),
                              {{0, {QStringLiteral("a"), QStringLiteral("b")}}});
  // The number of texts sets the number of rows here, since this kind adds no blank row of its
  // own.
  EXPECT_EQ(named.rowCount(), 2);
  EXPECT_EQ(PropertyCellValue::fromVariant(named.getValueByRowColumn(1, 0)).cellValue.toString(),
            "b");
}
