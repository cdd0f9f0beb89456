#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CoreSeriesGroup.h"
#include "EditorCoreTable.h"
#include "RawTableDS.h"
#include "TableTestSupport.h"

using namespace kvGph;
using namespace kvGphTest;

namespace {

using Rows = std::vector<std::vector<double>>;

// A table of curve rows: a key column (temperature) and sub columns (strain, stress).
EditorCoreTable curveTable(TableDataSrcType type = UserInputData) {
  return EditorCoreTable("curves", type, quantities({8, 4, 13}), units({32, 204, 381}),
                         deps({1, 3, 5}), {});
}

void deleteGroups(std::map<double, CoreSeriesGroup*>& groups) {
  for (auto& [key, group] : groups) delete group;
  groups.clear();
}

}  // namespace

TEST(TableTransferTest, ImportByPositionFillsCurveRows) {
  EditorCoreTable t = curveTable();
  ASSERT_EQ(t.importCoreData(Rows{{20, 0, 1}, {20, 1, 2}, {100, 0, 3}}), 1);
  ASSERT_EQ(t.rowCount(), 3);  // two curve rows and the trailing blank row
  EXPECT_EQ(t.getDblValByRowColumn(0, 0), 20);
  EXPECT_EQ(t.getDblValByRowColumn(1, 0), 100);
  EXPECT_TRUE(t.isLastRowBlank());
  EXPECT_EQ(column(t, 0, 0), (std::vector<double>{0, 1}));
  EXPECT_EQ(column(t, 1, 0), (std::vector<double>{1, 2}));
  EXPECT_EQ(column(t, 1, 1), (std::vector<double>{3}));
  EXPECT_TRUE(t.hasValidTableData(0));
  EXPECT_FALSE(t.hasValidTableData(2));  // the trailing row's curve is empty
  EXPECT_FALSE(t.hasValidTableData(7));

  RawTableDS raw;
  ASSERT_TRUE(t.getValuesByRow(0, raw));
  EXPECT_EQ(raw.rowIndex, 0);
  EXPECT_EQ(raw.getValues(), std::vector<double>{20});
  EXPECT_EQ(raw.yValues, (std::vector<double>{1, 2}));
  EXPECT_EQ(raw.header->getSubSize(), 2);
  EXPECT_FALSE(t.getValuesByRow(9, raw));
  EXPECT_EQ(raw.rowCount(), 0);

  // Rows of two values are points of one curve without a key.
  EditorCoreTable points = curveTable(LoadStepData);
  ASSERT_EQ(points.importCoreData(Rows{{0, 5}, {1, 6}}), 1);
  ASSERT_EQ(points.rowCount(), 1);
  EXPECT_TRUE(isUnset(points.getDblValByRowColumn(0, 0)));
  EXPECT_EQ(column(points, 1, 0), (std::vector<double>{5, 6}));

  // Points without a key, then keyed curves: the keyless curve keeps row 0 and each keyed
  // curve gets a row of its own after it.
  EditorCoreTable mixed = curveTable();
  ASSERT_EQ(
      mixed.importCoreData(Rows{{0, 5}, {1, 6}, {2, 7}, {20, 0, 1}, {100, 0, 3}, {100, 1, 4}}), 1);
  ASSERT_EQ(mixed.rowCount(), 4);
  EXPECT_TRUE(isUnset(mixed.getDblValByRowColumn(0, 0)));
  EXPECT_EQ(column(mixed, 0, 0), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(column(mixed, 1, 0), (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(mixed.getDblValByRowColumn(1, 0), 20);
  EXPECT_EQ(column(mixed, 1, 1), (std::vector<double>{1}));
  EXPECT_EQ(mixed.getDblValByRowColumn(2, 0), 100);
  EXPECT_EQ(column(mixed, 0, 2), (std::vector<double>{0, 1}));
  EXPECT_EQ(column(mixed, 1, 2), (std::vector<double>{3, 4}));
  EXPECT_TRUE(mixed.isLastRowBlank());
}

TEST(TableTransferTest, RefusedImportsKeepTheTable) {
  EditorCoreTable t = makeTable(UserInputData, deps({1, 2, 2}));
  ASSERT_EQ(t.importCoreData(Rows{{1, 2, 3}, {4, 5, 6}}), 1);
  ASSERT_EQ(t.rowCount(), 3);

  EXPECT_EQ(t.importCoreData(Rows{}), 3);
  EXPECT_EQ(t.rowCount(), 3);
  EXPECT_EQ(t.importCoreData(Rows{{1, 2}, {3, 4}}), 4);
  EXPECT_EQ(t.rowCount(), 3);
  EXPECT_EQ(column(t, 2), (std::vector<double>{3, 6}));

  // Ragged rows: a later row with a cell too few or too many does not match the columns either.
  for (const Rows& ragged : {Rows{{1, 2, 3}, {4, 5}}, Rows{{1, 2, 3}, {4, 5, 6, 7}},
                             Rows{{1, 2, 3}, {4, 5, 6}, {}}}) {
    EXPECT_EQ(t.importCoreData(ragged), 4);
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(column(t, 1), (std::vector<double>{2, 5}));
    EXPECT_EQ(t.getEntry(1)->length(), 3);
  }

  EditorCoreTable curves = curveTable();
  curves.importCoreData(Rows{{20, 0, 1}});
  EXPECT_EQ(curves.importCoreData(Rows{{1, 2, 3, 4}}), 4);
  EXPECT_EQ(curves.getDblValByRowColumn(0, 0), 20);
  // A point row of another length further down is a mismatch too, not the end of the input:
  // the curves after it would be lost.
  for (const Rows& misfit : {Rows{{30, 0, 1}, {30, 1}, {31}, {40, 0, 2}},
                             Rows{{30, 0, 1}, {40, 0, 2, 5}}, Rows{{0, 1}, {}}}) {
    EXPECT_EQ(curves.importCoreData(misfit), 4);
    EXPECT_EQ(curves.getDblValByRowColumn(0, 0), 20);
    EXPECT_EQ(column(curves, 1, 0), (std::vector<double>{1}));
  }

  // The form with header lists refuses inconsistent lists and empty rows.
  EXPECT_FALSE(t.importCoreData(quantities({1, 2}), units({1}), deps({1, 2}), Rows{{1, 2}}));
  EXPECT_FALSE(t.importCoreData(quantities({}), units({}), deps({}), Rows{{1}}));
  EXPECT_FALSE(t.importCoreData(quantities({10}), units({0}), deps({1}), Rows{{}}));
  EXPECT_FALSE(t.importCoreData(quantities({10}), units({0}), deps({1}), Rows{{1, 2}}));
  EXPECT_EQ(column(t, 0), (std::vector<double>{1, 4}));

  // A refused import with header lists leaves the units too: the kept values are still read in
  // the units they were entered in.
  EditorCoreTable kelvin = makeTable(UserInputData, deps({1, 2}), {9, 4}, {241, 202});
  ASSERT_EQ(kelvin.importCoreData(Rows{{300, 1}, {400, 2}}), 1);
  for (const Rows& misfit : {Rows{{20}}, Rows{{20, 1}, {30}}}) {
    EXPECT_FALSE(
        kelvin.importCoreData(quantities({9, 4}), units({240, 203}), deps({1, 2}), misfit));
    EXPECT_EQ(kelvin.getUnitByColumn(0), U(241));
    EXPECT_EQ(kelvin.getUnitByColumn(1), U(202));
    EXPECT_EQ(column(kelvin, 0), (std::vector<double>{300, 400}));
  }
  // A table without columns takes no header from a refused import.
  EditorCoreTable empty(UserInputData);
  EXPECT_FALSE(empty.importCoreData(quantities({9, 4}), units({240, 203}), deps({1, 2}),
                                    Rows{{20, 1}, {30}}));
  EXPECT_EQ(empty.columnCount(), 0);
}

TEST(TableTransferTest, ExportsAndImportsRoundTrip) {
  EditorCoreTable source = curveTable();
  source.importCoreData(Rows{{20, 0, 1}, {20, 1, 2}, {100, 0, 3}, {100, 2, 4}});

  Quantities q;
  Units u;
  Deps d;
  std::vector<double> keys, xs, ys;
  ASSERT_TRUE(source.extractCoreData(q, u, d, keys, xs, ys));
  EXPECT_EQ(q, quantities({8, 4, 13}));
  EXPECT_EQ(u, units({32, 204, 381}));
  EXPECT_EQ(d, deps({1, 3, 5}));
  EXPECT_EQ(keys, (std::vector<double>{20, 20, 100, 100}));
  EXPECT_EQ(xs, (std::vector<double>{0, 1, 0, 2}));

  // Back in through the header lists (by position, as the lists name a sub x axis).
  Rows rows;
  for (std::size_t i = 0; i < keys.size(); ++i) rows.push_back({keys[i], xs[i], ys[i]});
  EditorCoreTable copy;
  copy.dataSrcType = UserInputData;
  ASSERT_TRUE(copy.importCoreData(q, u, d, rows));
  std::vector<double> keys2, xs2, ys2;
  ASSERT_TRUE(copy.extractCoreData(q, u, d, keys2, xs2, ys2));
  EXPECT_EQ(keys2, keys);
  EXPECT_EQ(xs2, xs);
  EXPECT_EQ(ys2, ys);
  EXPECT_EQ(u, units({32, 204, 381}));

  // A curve without a key, alone in its table, is a row of the table and no trailing blank row:
  // the exports carry its points, and they come back in as the same curve.
  for (TableDataSrcType type : {LoadStepData, UserInputData}) {
    EditorCoreTable keyless = curveTable(type);
    ASSERT_EQ(keyless.importCoreData(Rows{{0, 5}, {1, 6}}), 1);
    ASSERT_TRUE(keyless.extractCoreData(q, u, d, keys, xs, ys));
    ASSERT_EQ(keys.size(), 2u) << int(type);
    EXPECT_TRUE(isUnset(keys[0]) && isUnset(keys[1]));
    EXPECT_EQ(xs, (std::vector<double>{0, 1}));
    EXPECT_EQ(ys, (std::vector<double>{5, 6}));
    std::map<double, CoreSeriesGroup*> groups;
    keyless.extractCoreData(QColor(Qt::blue), groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.begin()->second->getNumSeries(), 1);
    deleteGroups(groups);

    rows.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) rows.push_back({keys[i], xs[i], ys[i]});
    EditorCoreTable back = curveTable(type);
    ASSERT_EQ(back.importCoreData(rows), 1);
    EXPECT_EQ(column(back, 0, 0), (std::vector<double>{0, 1}));
    EXPECT_EQ(column(back, 1, 0), (std::vector<double>{5, 6}));
  }
  // The trailing blank row of a curve table, with its empty curve, stays out of the series.
  std::map<double, CoreSeriesGroup*> groups;
  source.extractCoreData(QColor(Qt::blue), groups);
  EXPECT_EQ(groups.size(), 2u);
  deleteGroups(groups);

  // A plain table round trips through its value rows.
  EditorCoreTable plain = makeTable(UserInputData, deps({1, 2}));
  plain.importCoreData(Rows{{1, 10}, {2, 20}});
  Rows values;
  ASSERT_TRUE(plain.extractCoreData(q, u, d, values));
  EXPECT_EQ(values, (Rows{{1, 10}, {2, 20}}));
  EditorCoreTable plainCopy = makeTable(UserInputData, deps({1, 2}));
  EXPECT_EQ(plainCopy.importCoreData(values), 1);
  ASSERT_TRUE(plainCopy.extractCoreData(q, u, d, values));
  EXPECT_EQ(values, (Rows{{1, 10}, {2, 20}}));
}

TEST(TableTransferTest, ExportsRefuseTablesWithoutCurves) {
  Quantities q{Q(1)};
  Units u{U(1)};
  Deps d{Independent};
  std::vector<double> keys{1}, xs{1}, ys{1}, as{1}, bs{1};
  EditorCoreTable plain = makeTable(UserInputData, deps({1, 2}));
  EXPECT_FALSE(plain.extractCoreData(q, u, d, keys, xs, ys));
  EXPECT_TRUE(q.empty() && u.empty() && d.empty() && keys.empty() && xs.empty() && ys.empty());

  // A curve table whose first row has no sub table.
  EditorCoreTable curves = curveTable(LoadStepData);
  curves.append(std::vector<double>{20});
  EXPECT_FALSE(curves.extractCoreData(q, u, d, keys, xs, ys));
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(curves.extractCoreData(q, u, d, as, bs, xs, ys));

  std::vector<std::vector<double>> columns{{1}};
  std::vector<double> lasts{1};
  EXPECT_FALSE(plain.getCalculatedTableData(keys, columns, lasts));
  EXPECT_TRUE(keys.empty() && columns.empty() && lasts.empty());
}

TEST(TableTransferTest, SeriesGroupedByKey) {
  EditorCoreTable t = curveTable();
  t.importCoreData(Rows{{20, 0, 1}, {20, 1, 2}, {21, 0, 5}, {20, 0, 3}, {100, 0, 3}});
  // Rows keyed 20, 21, 20 and 100: the two rows of key 20 share a group.
  std::map<double, CoreSeriesGroup*> groups;
  t.extractCoreData(QColor(Qt::green), groups);
  ASSERT_EQ(groups.size(), 3u);
  CoreSeriesGroup* twenty = groups.at(20);
  ASSERT_EQ(twenty->getNumSeries(), 2);
  EXPECT_EQ(twenty->getSerie(0)->name, QStringLiteral("Row_0"));
  EXPECT_EQ(twenty->getSerie(1)->name, QStringLiteral("Row_2"));
  EXPECT_EQ(twenty->getSerie(0)->lineType, TestDataLine);
  EXPECT_EQ(twenty->getSerie(0)->color, QColor(Qt::green));
  EXPECT_EQ(twenty->getQuantity(0), Q(4));
  EXPECT_EQ(twenty->getUnit(1), U(381));
  EXPECT_EQ(groups.at(100)->getSerie(0)->name, QStringLiteral("Row_3"));

  // A second extraction adds to the groups already there.
  t.extractCoreData(QColor(Qt::red), groups);
  EXPECT_EQ(groups.at(20)->getNumSeries(), 4);
  deleteGroups(groups);

  EditorCoreTable plain = makeTable(UserInputData, deps({1, 2}));
  plain.extractCoreData(QColor(Qt::red), groups);
  EXPECT_TRUE(groups.empty());
}

TEST(TableTransferTest, TwoKeyExportAndCalculatedColumns) {
  // Main columns (a, b) and one curve per row.
  EditorCoreTable t("two", LoadStepData, quantities({8, 57, 4, 13}), units({1, 2, 3, 4}),
                    deps({1, 2, 3, 5}), {});
  RawTableDS raw(0, {20, 50});
  raw.append(1, 10);
  raw.append(2, 20);
  t.setDataByRow(0, &raw);
  RawTableDS longer(1, {30, 60});
  for (int i = 0; i < 4; ++i) longer.append(i, 100 + i);
  t.setDataByRow(1, &longer);
  t.append(std::vector<double>{1, 2, 3});  // three values: left out of the pair export

  Quantities q;
  Units u;
  Deps d;
  std::vector<double> as, bs, xs, ys;
  ASSERT_TRUE(t.extractCoreData(q, u, d, as, bs, xs, ys));
  EXPECT_EQ(q, quantities({8, 57, 4, 13}));
  EXPECT_EQ(as, (std::vector<double>{20, 20, 30, 30, 30, 30}));
  EXPECT_EQ(bs, (std::vector<double>{50, 50, 60, 60, 60, 60}));
  EXPECT_EQ(ys, (std::vector<double>{10, 20, 100, 101, 102, 103}));

  // Column-wise: the values but the last of each curve go into columns, the last into lasts.
  // The second curve is longer than the first: its extra values have no column and are left.
  std::vector<double> keys, lasts;
  std::vector<std::vector<double>> columns;
  t.removeAtRow(2);
  ASSERT_TRUE(t.getCalculatedTableData(keys, columns, lasts));
  EXPECT_EQ(keys, (std::vector<double>{20, 30}));
  EXPECT_EQ(columns, (std::vector<std::vector<double>>{{10, 100}}));
  EXPECT_EQ(lasts, (std::vector<double>{20, 103}));
}

// Column j of the calculated data holds value j of every key's curve, at that key's place: a
// curve shorter than the others, or without points, leaves its places empty (the unset value)
// rather than letting the values of later keys move up into them.
TEST(TableTransferTest, CalculatedColumnsKeepEveryValueBesideItsKey) {
  struct Curve {
    double key;
    std::vector<double> ys;
  };
  const double u = kUnset;
  const struct {
    const char* what;
    std::vector<Curve> curves;
    std::vector<std::vector<double>> columns;
    std::vector<double> lasts;
  } cases[] = {
      {"curves of one length", {{10, {1, 2, 3}}, {20, {4, 5, 6}}}, {{1, 4}, {2, 5}}, {3, 6}},
      {"a shorter curve between two longer ones",
       {{10, {1, 2, 3}}, {20, {4, 5}}, {30, {6, 7, 8}}},
       {{1, 4, 6}, {2, u, 7}},
       {3, 5, 8}},
      {"a curve without points", {{10, {1, 2}}, {20, {}}, {30, {3, 4}}}, {{1, u, 3}}, {2, u, 4}},
      {"a single point before longer curves",
       {{5, {9}}, {10, {1, 2, 3}}, {20, {4, 5, 6}}},
       {{u, 1, 4}, {u, 2, 5}},
       {9, 3, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EditorCoreTable t = curveTable(LoadStepData);
    std::vector<double> expectedKeys;
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
      RawTableDS raw(int(i), {c.curves[i].key});
      for (std::size_t j = 0; j < c.curves[i].ys.size(); ++j) raw.append(double(j), c.curves[i].ys[j]);
      t.setDataByRow(int(i), &raw);
      expectedKeys.push_back(c.curves[i].key);
    }
    std::vector<double> keys, lasts;
    std::vector<std::vector<double>> columns;
    ASSERT_TRUE(t.getCalculatedTableData(keys, columns, lasts));
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(lasts, c.lasts);
  }
}

TEST(TableTransferTest, ImportByQuantityMatchesColumns) {
  EditorCoreTable t = makeTable(UserInputData, deps({1, 2}), {9, 4}, {241, 202});
  ASSERT_EQ(t.importCoreData(quantities({4, 9, 77}), units({204, 1, 5}),
                             Rows{{10, 0, 7}, {20, 1, 7}, {30}}),
            1);
  EXPECT_EQ(column(t, 1), (std::vector<double>{10, 20, 30}));
  const std::vector<double> times = column(t, 0);
  ASSERT_EQ(times.size(), 3u);  // the third input row is too short for the time column
  EXPECT_EQ(times[1], 1);
  EXPECT_TRUE(isUnset(times[2]));
  EXPECT_EQ(t.getUnitByColumn(1), U(204));
  EXPECT_EQ(t.getUnitByColumn(0), U(241));  // the dimensionless unit keeps the column's unit

  // A row too short for a column leaves that cell empty; the values of the rows after it stay
  // in their own rows.
  ASSERT_EQ(t.importCoreData(quantities({9, 4}), units({0, 0}), Rows{{1, 10}, {2}, {3, 30}}), 1);
  EXPECT_EQ(column(t, 0), (std::vector<double>{1, 2, 3}));
  const std::vector<double> loads = column(t, 1);
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0], 10);
  EXPECT_TRUE(isUnset(loads[1]));
  EXPECT_EQ(loads[2], 30);
  EXPECT_EQ(t.getCellStatus(1, 1), 1);  // shown as a missing value

  // Input of which no column has a quantity of the table imports nothing: it is refused as a
  // column mismatch and the table keeps its rows, whichever form was called.
  EXPECT_EQ(t.importCoreData(quantities({77, 78}), units({0, 0}), Rows{{5, 50}, {6, 60}}), 4);
  EXPECT_EQ(column(t, 0), (std::vector<double>{1, 2, 3}));
  EditorCoreTable kept = curveTable();
  ASSERT_EQ(kept.importCoreData(Rows{{20, 0, 1}, {20, 1, 2}}), 1);
  EXPECT_FALSE(kept.importCoreData(quantities({77, 78}), units({5, 6}), deps({2, 2}),
                                   Rows{{0, 1}, {1, 2}}));
  EXPECT_EQ(kept.getDblValByRowColumn(0, 0), 20);
  EXPECT_EQ(column(kept, 1, 0), (std::vector<double>{1, 2}));

  // Sub-column quantities go into the first row's curve.
  EditorCoreTable curves = curveTable(LoadStepData);
  ASSERT_TRUE(curves.importCoreData(quantities({4, 13}), units({0, 0}), deps({2, 2}),
                                    Rows{{0, 1}, {1, 2}}));
  ASSERT_NE(curves.getSubTable(0), nullptr);
  EXPECT_EQ(column(curves, 1, 0), (std::vector<double>{1, 2}));
}

TEST(TableTransferTest, ImportWithHeaderListsPutsEachColumnInTheColumnOfItsQuantity) {
  // Stress (MPa) over temperature (°C), imported as stress in psi and temperature in °F: each
  // input column goes to the column of its quantity, which takes the input column's unit, not
  // to the column at its position.
  EditorCoreTable plain = makeTable(UserInputData, deps({1, 2}), {8, 13}, {32, 56});
  ASSERT_TRUE(plain.importCoreData(quantities({13, 8}), units({55, 34}), deps({2, 1}),
                                   Rows{{100, 68}, {200, 212}}));
  EXPECT_EQ(column(plain, 0), (std::vector<double>{68, 212}));
  EXPECT_EQ(plain.getUnitByColumn(0), U(34));
  EXPECT_EQ(column(plain, 1), (std::vector<double>{100, 200}));
  EXPECT_EQ(plain.getUnitByColumn(1), U(55));

  // Curve points given as (strain, temperature, stress), into a table with curve columns and
  // into one without columns yet: the temperature keys the rows, the strain and stress make
  // the curves.
  for (bool withColumns : {true, false}) {
    SCOPED_TRACE(withColumns ? "table with columns" : "table without columns");
    EditorCoreTable curves = withColumns ? curveTable() : EditorCoreTable(UserInputData);
    ASSERT_TRUE(curves.importCoreData(quantities({4, 8, 13}), units({204, 32, 381}),
                                      deps({3, 1, 5}), Rows{{0, 20, 1}, {1, 20, 2}, {0, 100, 3}}));
    ASSERT_EQ(curves.rowCount(), 3);  // two keys and the trailing blank row
    EXPECT_EQ(column(curves, 0), (std::vector<double>{20, 100}));
    EXPECT_EQ(column(curves, 0, 0), (std::vector<double>{0, 1}));
    EXPECT_EQ(column(curves, 1, 0), (std::vector<double>{1, 2}));
    EXPECT_EQ(column(curves, 0, 1), (std::vector<double>{0}));
    EXPECT_EQ(column(curves, 1, 1), (std::vector<double>{3}));
  }
}

TEST(TableTransferTest, ImportedColumnsOfOneQuantityKeepTheirOwnColumns) {
  // Step forces: time (s) and three force components (N); the rows come in kN.
  EditorCoreTable forces = makeTable(LoadStepData, deps({1, 2, 2, 2}), {9, 12, 12, 12},
                                     {241, 361, 361, 361});
  ASSERT_TRUE(forces.importCoreData(quantities({9, 12, 12, 12}), units({241, 362, 362, 362}),
                                    deps({1, 2, 2, 2}), Rows{{0, 1, 2, 3}, {1, 4, 5, 6}}));
  for (int c = 1; c < 4; ++c) EXPECT_EQ(forces.getUnitByColumn(c), U(362)) << "column " << c;
  EXPECT_EQ(column(forces, 2), (std::vector<double>{2, 5}));

  // By quantity, into a table of curve rows keyed by a temperature with two force columns:
  // each force column of the input fills its own column, none overwrites another.
  EditorCoreTable curves("curves", UserInputData, quantities({8, 12, 12, 4, 13}),
                         units({32, 361, 361, 204, 381}), deps({1, 2, 2, 3, 5}), {});
  ASSERT_TRUE(curves.importCoreData(quantities({8, 12, 12}), units({32, 362, 362}),
                                    deps({1, 2, 2}), Rows{{20, 1, 2}, {30, 3, 4}}));
  EXPECT_EQ(column(curves, 1), (std::vector<double>{1, 3}));
  EXPECT_EQ(column(curves, 2), (std::vector<double>{2, 4}));
  EXPECT_EQ(curves.getUnitByColumn(1), U(362));
  EXPECT_EQ(curves.getUnitByColumn(2), U(362));

  // More input columns of a quantity than the table holds: the extra one is dropped, the
  // first keeps its values.
  EditorCoreTable one = makeTable(UserInputData, deps({1, 2}), {9, 12}, {241, 361});
  ASSERT_EQ(one.importCoreData(quantities({9, 12, 12}), units({0, 0, 0}), Rows{{0, 7, 8}}), 1);
  EXPECT_EQ(column(one, 1), (std::vector<double>{7}));
}

TEST(TableTransferTest, ImportByQuantityGivesEveryCurveTheUnitOfTheImportedOne) {
  // Curves over a strain column in mm; the imported curve comes in m, keyed by two temperatures.
  EditorCoreTable curves = curveTable();
  ASSERT_EQ(curves.importCoreData(quantities({8, 4, 13}), units({32, 202, 381}),
                                  Rows{{20, 0.001, 5}, {30, 0.002, 6}}),
            1);
  ASSERT_EQ(curves.rowCount(), 3);  // two keys and the trailing blank row
  EXPECT_EQ(column(curves, 0, 0), (std::vector<double>{0.001, 0.002}));
  // The header and the curve of every row, the imported one, the second key's and the blank
  // row's, are in m: a curve typed into the second row is read in the unit the first one has.
  EXPECT_EQ(curves.getSubUnitByColumn(0), U(202));
  for (int row = 0; row < curves.rowCount(); ++row) {
    ASSERT_NE(curves.getSubTable(row), nullptr) << "row " << row;
    EXPECT_EQ(curves.getSubTable(row)->getUnitByColumn(0), U(202)) << "row " << row;
    EXPECT_EQ(curves.getSubTable(row)->getUnitByColumn(1), U(381)) << "row " << row;
  }
  curves.setDataByRow(1, 0, {0.003, 7});
  Quantities q;
  Units u;
  Deps d;
  std::vector<double> keys, xs, ys;
  ASSERT_TRUE(curves.extractCoreData(q, u, d, keys, xs, ys));
  EXPECT_EQ(u, units({32, 202, 381}));
  EXPECT_EQ(xs, (std::vector<double>{0.001, 0.002, 0.003}));
}
