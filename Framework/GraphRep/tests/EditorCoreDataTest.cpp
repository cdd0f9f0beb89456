#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EditorCoreData.h"
#include "RawTableDS.h"
#include "TableTestSupport.h"
#include "UnitsHub.h"

using namespace kvGph;
using namespace kvGphTest;

namespace {

using Notices = std::vector<std::tuple<int, int, bool>>;

CoreSeriesGroup* groupOf(int n) {
  auto* g = new CoreSeriesGroup(Q(4), Q(13), U(204), U(381));
  for (int i = 0; i < n; ++i) {
    g->append(new CoreSerie(QStringLiteral("fit%1").arg(i), {0.0, 1.0}, {double(i), 2.0},
                            CalculatedLine, QColor(Qt::blue)));
  }
  return g;
}

// A table of curve rows keyed by time, over the strain (length) and stress columns.
EditorCoreData curveData(TableDataSrcType type = LoadStepData) {
  return EditorCoreData(EditorCoreTable("curves", type, quantities({9, 4, 13}),
                                        units({241, 202, 381}), deps({1, 3, 5}), {}));
}

class TableUnitChangeTest : public ::testing::Test {
 protected:
  // A fresh units hub for each case; the hub of the process (the application's, when other
  // tests started it) is set aside meanwhile and given back afterwards.
  void SetUp() override {
    mOuterHub = kvUnit::UnitsHub::_pcSingleton;
    kvUnit::UnitsHub::_pcSingleton = nullptr;
    kvUnit::UnitsHub::initialize();
  }
  void TearDown() override {
    kvUnit::UnitsHub::destruct();
    kvUnit::UnitsHub::_pcSingleton = mOuterHub;
  }

 private:
  kvUnit::UnitsHub* mOuterHub = nullptr;
};

}  // namespace

TEST(EditorCoreDataTest, RowsFromThreeLists) {
  EditorCoreData data(makeTable(UserInputData, deps({1, 2, 2, 2})));
  NoticeLog log(*data.getTable());
  data.setTableData(std::vector<double>{5, 6}, {7, 8}, {9, 10});
  ASSERT_EQ(data.rowCount(), 3);
  EXPECT_EQ(data.getTable()->getEntry(0)->getDblValues(), (std::vector<double>{0, 5, 7, 9}));
  EXPECT_EQ(data.getTable()->getEntry(1)->getDblValues(), (std::vector<double>{1, 6, 8, 10}));
  EXPECT_TRUE(data.getTable()->isLastRowBlank());
  EXPECT_EQ(log.notices, (Notices{{3, 4, false}}));

  data.setTableData(std::vector<double>{5, 6}, {7, 8}, {9});
  EXPECT_EQ(data.rowCount(), 0);
  EXPECT_EQ(log.notices.size(), 1u);
}

TEST(EditorCoreDataTest, RowsKeyedByValues) {
  EditorCoreData data = curveData();
  NoticeLog log(*data.getTable());
  data.setTableData(units({243, 204, 361}), {1, 1, 2}, {10, 11, 20}, {100, 110, 200});
  ASSERT_EQ(data.rowCount(), 2);
  EXPECT_EQ(data.getUnitByColumn(0), U(243));
  EXPECT_EQ(data.getSubUnitByColumn(1), U(361));
  EXPECT_EQ(data.getDblValByRowColumn(1, 0), 2);
  EXPECT_EQ(data.getValuesByColumn(0, 0), (std::vector<double>{10, 11}));
  EXPECT_EQ(data.getValuesByColumn(0, 1), (std::vector<double>{100, 110}));
  EXPECT_EQ(data.getValuesByColumn(1, 1), (std::vector<double>{200}));
  EXPECT_EQ(log.notices, (Notices{{2, 1, false}}));

  std::vector<double> keys, xs, ys;
  ASSERT_TRUE(data.getValuesToVectors(keys, xs, ys));
  EXPECT_EQ(keys, (std::vector<double>{1, 1, 2}));
  EXPECT_EQ(ys, (std::vector<double>{100, 110, 200}));

  data.setTableData(units({243, 204, 361}), {2, 1}, {1, 2}, {3, 4});
  EXPECT_EQ(data.rowCount(), 0);
  EXPECT_EQ(log.notices.size(), 1u);

  // Without an independent column nothing is built.
  EditorCoreData noX(makeTable(LoadStepData, deps({2, 3, 5})));
  noX.setTableData(units({1, 2, 3}), {1}, {1}, {1});
  EXPECT_EQ(noX.rowCount(), 0);
}

TEST(EditorCoreDataTest, GeneralFormGroupsOnlyAdjacentKeys) {
  EditorCoreData data;
  NoticeLog log(*data.getTable());
  const auto q = quantities({8, 57, 4, 13});
  const auto u = units({1, 2, 3, 4});
  const auto d = deps({1, 2, 3, 5});
  data.setTableData(UserInputData, q, u, d,
                    std::vector<std::vector<double>>{{1, 5}, {1, 5}, {2, 5}, {1, 5}},
                    {10, 11, 12, 13}, {20, 21, 22, 23});
  EXPECT_EQ(data.getTableDataSrcType(), UserInputData);
  ASSERT_EQ(data.rowCount(), 4);  // three rows and the trailing blank row
  EXPECT_EQ(data.getTable()->getEntry(0)->getDblValues(), (std::vector<double>{1, 5}));
  EXPECT_EQ(data.getTable()->getEntry(2)->getDblValues(), (std::vector<double>{1, 5}));
  EXPECT_EQ(data.getValuesByColumn(0, 1), (std::vector<double>{20, 21}));
  EXPECT_EQ(data.getValuesByColumn(2, 1), (std::vector<double>{23}));
  EXPECT_EQ(log.notices, (Notices{{4, 2, false}}));

  // Keys one by one and in pairs.
  data.setTableData(LoadStepData, q, u, d, std::vector<double>{3, 3, 4}, {1, 2, 3}, {4, 5, 6});
  ASSERT_EQ(data.rowCount(), 2);
  EXPECT_EQ(data.getTable()->getEntry(1)->getDblValues(), std::vector<double>{4});
  data.setTableData(LoadStepData, q, u, d, std::vector<double>{3, 3}, std::vector<double>{7, 8},
                    {1, 2}, {4, 5});
  ASSERT_EQ(data.rowCount(), 2);
  EXPECT_EQ(data.getTable()->getEntry(1)->getDblValues(), (std::vector<double>{3, 8}));

  // Pairs of different lengths do nothing at all; other mismatches empty the table.
  data.setTableData(LoadStepData, q, u, d, std::vector<double>{1}, std::vector<double>{1, 2}, {1},
                    {1});
  EXPECT_EQ(data.rowCount(), 2);
  data.setTableData(LoadStepData, q, u, d, std::vector<double>{1, 2}, {1}, {1, 2});
  EXPECT_EQ(data.rowCount(), 0);
  EXPECT_EQ(log.notices.size(), 3u);
}

TEST(EditorCoreDataTest, TablesAndSeriesStoresAreTakenAsCopies) {
  EditorCoreData data;
  NoticeLog log(*data.getTable());
  EditorCoreTable source = makeTable(UserInputData, deps({1, 2}));
  source.setValueByRowColumn(0, 0, QVariant(1.0));
  source.tableChartLinked = true;
  data.setTableData(source);
  EXPECT_EQ(data.rowCount(), 2);
  EXPECT_TRUE(data.getTable()->tableChartLinked);
  EXPECT_EQ(log.notices, (Notices{{2, 2, true}}));

  CoreSeriesAssembly store(quantities({8, 4, 13}), units({1, 2, 3}), deps({1, 3, 5}));
  store.setSeriesGroup(CalculatedSeries, 0, groupOf(2));
  data.setTableData("fit", source, &store);
  EXPECT_EQ(data.getName(), "fit");
  EXPECT_FALSE(data.getTable()->tableChartLinked);
  EXPECT_EQ(std::get<2>(log.notices.back()), false);
  store.clear();
  ASSERT_NE(data.getUnlinkedSeries(CalculatedSeries, 0), nullptr);
  EXPECT_EQ(data.getNumUnlinkedSeries(0), 2);
  EXPECT_EQ(data.getUnlinkedChartQuantities(), quantities({8, 4, 13}));

  // Taking the own table back keeps its rows.
  data.setTableData(*data.getTable());
  EXPECT_EQ(data.rowCount(), 2);
  EXPECT_FALSE(data.hasUnlinkedSeries(CalculatedSeries, 0));

  CoreSeriesAssembly other;
  other.setSeriesGroup(TestDataSeries, 1, groupOf(1));
  data.getTable()->tableChartLinked = true;
  data.setUnlinkedChartSeries(&other);
  EXPECT_FALSE(data.getTable()->tableChartLinked);
  EXPECT_EQ(data.getNumUnlinkedSeries(1), 1);
  EXPECT_NE(data.getUnlinkedSeries(TestDataSeries, 1), other.getUnlinkedSeries(TestDataSeries, 1));
}

TEST(EditorCoreDataTest, SeriesGroupsAndSignals) {
  EditorCoreData data(makeTable(LoadStepData, deps({1, 2})));
  data.getTable()->append(std::vector<double>{0, 1});
  NoticeLog log(*data.getTable());
  CoreSeriesGroup* g = groupOf(1);
  data.setSeriesGroup(SeriesGroupType(7), 0, g);
  data.setSeriesGroup(TestDataSeries, 0, nullptr);
  EXPECT_TRUE(log.notices.empty());
  data.setSeriesGroup(TestDataSeries, 0, g);
  EXPECT_EQ(log.notices, (Notices{{1, 2, false}}));
  EXPECT_TRUE(data.hasUnlinkedSeries(TestDataSeries, 0));
  data.clearSeriesGroup(TestDataSeries);
  EXPECT_FALSE(data.hasUnlinkedSeries(TestDataSeries, 0));
  EXPECT_EQ(log.notices.size(), 2u);

  data.setTableDataSrcType(ComputedData);
  EXPECT_EQ(data.getTableDataSrcType(), ComputedData);
  EXPECT_EQ(log.notices.back(), std::make_tuple(1, 2, true));
  data.signalTableValueChanged(false);
  EXPECT_EQ(log.notices.back(), std::make_tuple(1, 2, false));
  int typeNotices = 0;
  boost::signals2::scoped_connection c =
      data.getTable()->dataSrcTypeChanged.connect([&] { ++typeNotices; });
  data.signalDataSrcTypeChanged();
  EXPECT_EQ(typeNotices, 1);

  data.resetTableData();
  EXPECT_EQ(data.rowCount(), 0);
  data.setTableDataSrcType(UserInputData);
  data.resetTableData();
  EXPECT_EQ(data.rowCount(), 1);
  data.clearTableData();
  EXPECT_EQ(data.rowCount(), 0);
}

TEST(EditorCoreDataTest, CopiesAreDeepAndAssignmentKeepsTheName) {
  EditorCoreData source = curveData();
  source.setTableData(units({241, 202, 381}), {1, 2}, {10, 20}, {100, 200});
  source.setSeriesGroup(CalculatedSeries, 0, groupOf(2));
  EditorCoreData named;
  named.setTableData("mine", EditorCoreTable(), nullptr);

  EditorCoreData copy(source);
  named = source;
  named = named;
  EXPECT_EQ(named.getName(), "mine");
  source.setValueByRowColumn(0, 0, QVariant(99.0));
  source.clearSeriesGroup(CalculatedSeries);
  for (const EditorCoreData* d : {&copy, &named}) {
    EXPECT_EQ(d->getDblValByRowColumn(0, 0), 1);
    EXPECT_EQ(d->getValuesByColumn(1, 1), std::vector<double>{200});
    EXPECT_EQ(d->getNumUnlinkedSeries(0), 2);
  }
  EXPECT_TRUE(copy.getName().empty());
}

TEST(EditorCoreDataTest, CurveFitChecks) {
  EditorCoreData data(makeTable(UserInputData, deps({1, 2})));
  EXPECT_EQ(data.checkInputsForCurveFit(true), 9);
  data.importCoreData(std::vector<std::vector<double>>{{-1, 5}, {2, 6}});
  ASSERT_EQ(data.rowCount(), 3);
  EXPECT_EQ(data.checkInputsForCurveFit(true), 10);
  EXPECT_EQ(data.checkInputsForCurveFit(false), 3);
  data.setValueByRowColumn(1, 1, true, kUnset, TableStepValue);
  EXPECT_EQ(data.checkInputsForCurveFit(false), 0);
  data.setValueByRowColumn(0, 0, QVariant(-0.5));
  EXPECT_EQ(data.checkInputsForCurveFit(true), 0);

  EditorCoreData curves = curveData();
  curves.setTableData(units({241, 202, 381}), {1}, {1}, {1});
  EXPECT_EQ(curves.checkInputsForCurveFit(true), 3);

  EXPECT_FALSE(EditorCoreData::isLastRowBlank(nullptr));
  EXPECT_FALSE(EditorCoreData::isLastRowBlank(curves.getTable()));
  EXPECT_TRUE(EditorCoreData::isLastRowBlank(data.getTable()));
  EditorCoreTable empty;
  EXPECT_FALSE(EditorCoreData::isLastRowBlank(&empty));
}

TEST_F(TableUnitChangeTest, UnitChangeConvertsColumnsAndKeepsFreeCells) {
  // Load steps: time (s) and a displacement (m) with a free second step.
  EditorCoreData steps(makeTable(LoadStepData, deps({1, 2}), {9, 4}, {241, 202}));
  EditorCoreTable& t = *steps.getTable();
  t.append({true, true}, {0.0, 1.5}, ConditionStepValue);
  t.append({true, false}, {1.0, 0.0}, ConditionStepValue);
  t.append({true, true}, {2.0, kUnset}, ConditionStepValue);
  NoticeLog log(t);

  kvUnit::UnitSystemsDS nmm;
  nmm.system = kvUnit::NMMTON_STANDARD;
  steps.updateDataOnUnitChanged(nmm);
  EXPECT_EQ(steps.getUnitByColumn(1), U(204));
  EXPECT_EQ(steps.getUnitByColumn(0), U(241));
  const std::vector<double> length = column(t, 1);
  ASSERT_EQ(length.size(), 3u);
  EXPECT_DOUBLE_EQ(length[0], 1500.0);
  EXPECT_TRUE(isUnset(length[2]));
  EXPECT_EQ(flagsOf(t, 1), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(t.getEntry(0)->loadStepValueType, ConditionStepValue);
  EXPECT_EQ(column(t, 0), (std::vector<double>{0.0, 1.0, 2.0}));
  EXPECT_EQ(log.notices, (Notices{{3, 1, true}}));  // nothing for the time column

  // Converting again to the same system writes nothing.
  steps.updateDataOnUnitChanged(nmm);
  EXPECT_EQ(log.notices.size(), 1u);

  // Columns that hold no values yet take the units of the new system too, so that the values
  // typed in later are read in the unit the header shows.
  EditorCoreData empty(makeTable(UserInputData, deps({1, 2}), {9, 4}, {241, 202}));
  empty.getTable()->appendBlankRowIfNeed();
  ASSERT_EQ(empty.rowCount(), 1);  // the trailing blank row only
  empty.updateDataOnUnitChanged(nmm);
  EXPECT_EQ(empty.getUnitByColumn(1), U(204));
  EXPECT_EQ(empty.getUnitByColumn(0), U(241));
}

TEST_F(TableUnitChangeTest, UnitChangeConvertsSubTables) {
  // Curves of force (N, which the system keeps) over displacement (m, which becomes mm).
  EditorCoreData data(EditorCoreTable("curves", UserInputData, quantities({9, 4, 12}),
                                      units({241, 202, 361}), deps({1, 3, 5}), {}));
  data.setTableData(units({241, 202, 361}), {1, 2}, {0.5, 0.25}, {10, 20});
  ASSERT_EQ(data.rowCount(), 3);
  EditorCoreTable* sub = data.getTable()->getSubTable(1);
  ASSERT_NE(sub, nullptr);
  NoticeLog subLog(*sub);
  // A text cell in a converted column stays text.
  data.getTable()->getSubTable(0)->getEntry(0)->setDataByColumn(0, QStringLiteral("note"));

  kvUnit::UnitSystemsDS nmm;
  nmm.system = kvUnit::NMMTON_STANDARD;
  data.updateDataOnUnitChanged(nmm);
  EXPECT_EQ(sub->getUnitByColumn(0), U(204));
  EXPECT_DOUBLE_EQ(column(*sub, 0)[0], 250.0);
  EXPECT_EQ(subLog.notices, (Notices{{2, 0, true}}));  // nothing for the force column
  EXPECT_EQ(sub->getUnitByColumn(1), U(361));
  EXPECT_EQ(column(*sub, 1), std::vector<double>{20});
  const QVariant text = data.getTable()->getSubTable(0)->getValueByRowColumn(0, 0);
  EXPECT_EQ(PropertyCellValue::fromVariant(text).cellValue.toString(), "note");
  EXPECT_EQ(data.getDblValByRowColumn(1, 0), 2.0);

  // The header's sub columns, the curve of the trailing blank row (no values yet) and the curve
  // of a row made after the change are in the new units as well: every curve of the table is in
  // the same units.
  EXPECT_EQ(data.getSubUnitByColumn(0), U(204));
  EXPECT_EQ(data.getSubUnitByColumn(1), U(361));
  EditorCoreTable* blank = data.getTable()->getSubTable(2);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->getUnitByColumn(0), U(204));
  data.getTable()->appendBlankEntry();
  ASSERT_NE(data.getTable()->getSubTable(3), nullptr);
  EXPECT_EQ(data.getTable()->getSubTable(3)->getUnitByColumn(0), U(204));
  EXPECT_EQ(data.getTable()->getSubTable(3)->getUnitByColumn(1), U(361));
}

TEST_F(TableUnitChangeTest, TemperaturesShiftByTheirOffsetAndOddCellsKeepWhatTheyHold) {
  // A user table of stress (MPa) over temperature (°C), as typed in: a row without its key, a
  // free cell, NaN, infinities, absolute zero and a text note, then the trailing blank row.
  const double inf = std::numeric_limits<double>::infinity();
  EditorCoreData data(makeTable(UserInputData, deps({1, 2}), {8, 13}, {32, 56}));
  EditorCoreTable& t = *data.getTable();
  t.setValueByRowColumn(0, 0, QVariant(20.0));
  t.setValueByRowColumn(0, 1, QVariant(5.0));
  t.setValueByRowColumn(1, 1, QVariant(7.0));
  t.setValueByRowColumn(2, 0, QVariant(std::nan("")));
  t.setValueByRowColumn(2, 1, false, 0.0, TableStepValue);
  t.setValueByRowColumn(3, 0, QVariant(-273.15));
  t.setValueByRowColumn(3, 1, QVariant(-inf));
  t.setValueByRowColumn(4, 1, QVariant(100.0));
  t.getEntry(4)->setDataByColumn(0, QStringLiteral("n/a"));
  t.updateCellsStatus();
  ASSERT_EQ(t.rowCount(), 6);
  NoticeLog log(t);

  const auto number = [&t](int row, int column) { return t.getDblValByRowColumn(row, column); };
  const auto cell = [&t](int row, int column) {
    return PropertyCellValue::fromVariant(t.getValueByRowColumn(row, column));
  };
  // Each system's temperatures and stresses for rows 0 and 3, and its units.
  const struct {
    kvUnit::UnitSystemType system;
    int temperatureUnit, stressUnit;
    double t0, t3, s0;
  } systems[] = {{kvUnit::SI_UNITS, 31, 51, 293.15, 0.0, 5e6},
                 {kvUnit::BIN_STANDARD, 34, 55, 68.0, -459.67, 5e6 / 6894.7572931683613},
                 {kvUnit::NMMTON_STANDARD, 32, 56, 20.0, -273.15, 5.0}};
  for (const auto& s : systems) {
    SCOPED_TRACE(int(s.system));
    kvUnit::UnitSystemsDS system;
    system.system = s.system;
    data.updateDataOnUnitChanged(system);
    EXPECT_EQ(t.getUnitByColumn(0), U(s.temperatureUnit));
    EXPECT_NEAR(number(0, 0), s.t0, 1e-9);
    EXPECT_NEAR(number(3, 0), s.t3, 1e-9);
    EXPECT_EQ(t.getUnitByColumn(1), U(s.stressUnit));
    EXPECT_NEAR(number(0, 1), s.s0, 1e-9 * s.s0);
    // What holds no number to convert keeps what it holds, and the free cell stays free.
    EXPECT_TRUE(isUnset(number(1, 0)));
    EXPECT_TRUE(std::isnan(number(2, 0)));
    EXPECT_FALSE(cell(2, 1).imposed);
    EXPECT_EQ(number(2, 1), 0.0);
    EXPECT_EQ(number(3, 1), -inf);
    EXPECT_EQ(cell(4, 0).cellValue.toString(), "n/a");
    EXPECT_EQ(t.rowCount(), 6);
    EXPECT_TRUE(t.getEntry(5)->isBlank());
    // The row without its key is no missing value: its key column is the x axis.
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 2; ++c) EXPECT_EQ(t.getCellStatus(r, c), 0) << r << "," << c;
    }
  }
  EXPECT_NEAR(number(1, 1), 7.0, 1e-12);
  EXPECT_NEAR(number(4, 1), 100.0, 1e-12);
  // One notice per column and system, each a change of the columns.
  EXPECT_EQ(log.notices, (Notices{{6, 0, true}, {6, 1, true}, {6, 0, true}, {6, 1, true},
                                  {6, 0, true}, {6, 1, true}}));
}
