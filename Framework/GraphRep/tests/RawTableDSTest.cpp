/*
 * Checks how RawTableDS keeps points, segment marks, extra values and a header, and how
 * TableDataIO holds header texts and rows. Each test carries its objects through successive
 * states, so later expectations depend on the calls before them. Refused column reads differ
 * between the two classes: RawTableDS empties the output vector, while TableDataIO leaves it as it
 * was.
 */
#include <gtest/gtest.h>

#include "RawTableDS.h"
#include "TableDataIO.h"
#include "TableTestSupport.h"

using namespace kvGph;
using namespace kvGphTest;

TEST(RawTableDSTest, PointsAndColumns) {
  RawTableDS raw;
  EXPECT_EQ(raw.rowIndex, -1);
  EXPECT_EQ(raw.rowCount(), 0);
  EXPECT_EQ(raw.columnCount(), 2);
  EXPECT_DOUBLE_EQ(raw.getValue(), 0.0);
  EXPECT_TRUE(raw.hasValidTableData());

  raw.append(1, 10);
  raw.append(2, 20);
  EXPECT_EQ(raw.rowCount(), 2);
  EXPECT_DOUBLE_EQ(raw.getValueByRowColumn(1, 1), 20);
  // Row 2, column 2 and row -1 lie outside the two-by-two data; such reads give 0.0, which a
  // caller cannot tell from a stored zero.
  EXPECT_DOUBLE_EQ(raw.getValueByRowColumn(2, 0), 0.0);
  EXPECT_DOUBLE_EQ(raw.getValueByRowColumn(0, 2), 0.0);
  EXPECT_DOUBLE_EQ(raw.getValueByRowColumn(-1, 0), 0.0);

  // Column 1 now has one value against two in column 0, so the data is invalid, and even x at row
  // 1, still stored as 2, reads as 0.
  raw.setValuesByColumn(1, {5});
  EXPECT_FALSE(raw.hasValidTableData());
  EXPECT_DOUBLE_EQ(raw.getValueByRowColumn(1, 0), 0.0);
  raw.setValuesByColumn(2, {9, 9, 9});
  std::vector<double> out{3};
  EXPECT_FALSE(raw.getValuesByColumn(2, out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(raw.getValuesByColumn(0, out));
  EXPECT_EQ(out, (std::vector<double>{1, 2}));

  raw.setValue(7);
  EXPECT_DOUBLE_EQ(raw.getValue(), 7);
  EXPECT_EQ(raw.getValues().size(), 1u);
  raw.rowIndex = 4;
  // Clearing drops the points and values but keeps rowIndex.
  raw.clear();
  EXPECT_EQ(raw.rowIndex, 4);
  EXPECT_EQ(raw.rowCount(), 0);
  EXPECT_TRUE(raw.getValues().empty());
}

TEST(RawTableDSTest, SegmentsAndMerge) {
  RawTableDS raw;
  for (int i = 0; i < 4; ++i) raw.append(i, i);
  // With four points, the -1 stores 4 at index 3, and the indexes before it are filled with zeros.
  raw.updateSegment(3, -1);
  EXPECT_EQ(raw.segments, (std::vector<int>{0, 0, 0, 4}));
  raw.updateSegment(1, 7);
  EXPECT_EQ(raw.segments, (std::vector<int>{0, 7, 0, 4}));
  raw.updateSegment(-1, 2);
  EXPECT_EQ(raw.segments.size(), 4u);

  RawTableDS other(3, {99});
  other.append(10, 100);
  other.append(11, 110);
  RawTableDS target;
  target.merge(0, &other);
  EXPECT_EQ(target.segments, std::vector<int>{2});
  EXPECT_EQ(target.xValues, (std::vector<double>{10, 11}));
  EXPECT_TRUE(target.getValues().empty());

  // x now has three entries and y two; merging such uneven data, or a null pointer, leaves the
  // target unchanged.
  other.xValues.push_back(12);
  target.merge(1, &other);
  target.merge(1, nullptr);
  EXPECT_EQ(target.rowCount(), 2);
  EXPECT_EQ(target.segments, std::vector<int>{2});
}

TEST(RawTableDSTest, CopiesCarryTheHeaderAndSubAxes) {
  RawTableDS raw(2, {20});
  raw.setHeader(EditorCoreHeader(quantities({8, 4, 12}), units({1, 2, 3}), deps({1, 3, 5})));
  raw.append(1, 2);
  raw.segments = {1};

  kvUnit::kvQuantity qx{}, qy{};
  kvUnit::UnitType ux{}, uy{};
  // The sub axes start at the header's second column: x gets quantity 4 with unit 2, y gets 12
  // with unit 3.
  raw.getSubQuantityUnits(qx, qy, ux, uy);
  EXPECT_EQ(qx, Q(4));
  EXPECT_EQ(qy, Q(12));
  EXPECT_EQ(ux, U(2));
  EXPECT_EQ(uy, U(3));
  EXPECT_EQ(raw.getSubUnitByColumn(1), U(3));
  raw.setSubUnitByColumn(1, U(30));
  raw.setUnitByColumn(0, U(10));
  EXPECT_EQ(raw.getUnitByColumn(0), U(10));

  RawTableDS copy(raw);
  EXPECT_NE(copy.header, raw.header);
  EXPECT_EQ(copy.getSubUnitByColumn(1), U(30));
  int index = 0;
  std::vector<double> values, xs, ys;
  std::vector<int> segments;
  EXPECT_TRUE(copy.getValues(index, values, segments, xs, ys));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(values, std::vector<double>{20});
  EXPECT_EQ(segments, std::vector<int>{1});
  EXPECT_EQ(ys, std::vector<double>{2});

  RawTableDS assigned;
  assigned = raw;
  assigned = assigned;
  EXPECT_EQ(assigned.rowIndex, 2);
  EXPECT_EQ(assigned.header->getSubSize(), 2);

  RawTableDS three;
  three.setHeader(
      EditorCoreHeader(quantities({8, 4, 12, 13}), units({1, 2, 3, 4}), deps({1, 3, 5, 5})));
  // Four columns leave three sub axes, which is no x and y pair, so the earlier 4 in qx and 3 in
  // uy are overwritten with zeros.
  three.getSubQuantityUnits(qx, qy, ux, uy);
  EXPECT_EQ(qx, Q(0));
  EXPECT_EQ(uy, U(0));
}

TEST(TableDataIOTest, HeaderTextsAndColumns) {
  TableDataIO io;
  EXPECT_FALSE(io.isRead());
  EXPECT_FALSE(io.hasHeaderData());
  // A unit without a quantity does not count as a header, yet its text is stored and handed back.
  io.setHeaderData({}, {QStringLiteral("m")}, {});
  EXPECT_FALSE(io.hasHeaderData());
  QList<QString> q, u, d;
  io.getHeaderData(q, u, d);
  EXPECT_EQ(u.size(), 1);
  io.setHeaderData({QStringLiteral("Length")}, {QStringLiteral("m")},
                   {QStringLiteral("Independent")});
  EXPECT_TRUE(io.hasHeaderData());
  io.isRead(true);
  EXPECT_TRUE(io.isRead());

  std::vector<double> out{42};
  EXPECT_FALSE(io.getDataByColumn(0, out));
  io.setData({{1, 2, 3}, {4, 5, 6}});
  EXPECT_TRUE(io.getDataByColumn(2, out));
  EXPECT_EQ(out, (std::vector<double>{3, 6}));
  out = {42};
  EXPECT_FALSE(io.getDataByColumn(3, out));
  EXPECT_EQ(out, std::vector<double>{42});

  // A later row too short for the column is refused rather than read past.
  io.setData({{1, 2, 3}, {4}});
  EXPECT_FALSE(io.getDataByColumn(1, out));
  EXPECT_EQ(out, std::vector<double>{42});
  std::vector<std::vector<double>> rows;
  io.getData(rows);
  EXPECT_EQ(rows.size(), 2u);
}
