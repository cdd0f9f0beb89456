/*
 * Checks the value record of a table cell, the streaming of the data source kind, and the header
 * that sorts column descriptions into main and sub columns. A header gets parallel lists of
 * quantities, units and roles; the roles decide where each triple goes and which columns serve as
 * axes. The later tests build such headers, mostly through one helper with traceable numbers, and
 * then check lookups, setters, copies and unit changes against the resulting split.
 */
#include <gtest/gtest.h>

#include <QIODevice>
#include <bit>
#include <cmath>

#include "EditorCoreHeader.h"
#include "PropertyCellValue.h"
#include "TableTestSupport.h"

using namespace kvGph;
using namespace kvGphTest;

namespace {

// Gives input position i the quantity 10 + i and the unit 100 + i, so a triple can be recognised
// after it has moved. The fourth one, for example, carries 13 and 103 wherever it ends up.
EditorCoreHeader headerWithRoles(Deps roles) {
  Quantities q;
  Units u;
  for (std::size_t i = 0; i < roles.size(); ++i) {
    q.push_back(Q(int(10 + i)));
    u.push_back(U(int(100 + i)));
  }
  return EditorCoreHeader(q, u, roles);
}

}  // namespace

TEST(PropertyCellValueTest, UnsetValueIsTheOneBitPattern) {
  // Comparing the bits demands the exact double; a neighbouring value would fail, and NaN does not
  // count as unset either.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(unsetValue()), 0x39B0000000000001ULL);
  EXPECT_TRUE(isUnset(unsetValue()));
  EXPECT_FALSE(isUnset(std::nan("")));
  EXPECT_FALSE(isUnset(7.88861e-31));  // the shortened text is another double
}

TEST(PropertyCellValueTest, ConstructorsAndVariantRoundTrip) {
  const PropertyCellValue blank;
  EXPECT_FALSE(blank.imposed);
  EXPECT_TRUE(isUnset(blank.cellValue.toDouble()));
  EXPECT_EQ(blank.cellStatus, 0);

  const PropertyCellValue three(true, 3);
  EXPECT_TRUE(three.imposed);
  // The variant keeps the type it was given, so an int is not widened to double.
  EXPECT_EQ(three.cellValue.metaType(), QMetaType::fromType<int>());
  EXPECT_EQ(three.cellValue.toInt(), 3);

  const PropertyCellValue text(false, QVariant(QStringLiteral("abc")));
  EXPECT_EQ(text.cellValue.toString(), QStringLiteral("abc"));
  // A text cell reads as 0.0, not as the unset value.
  EXPECT_DOUBLE_EQ(text.toDouble(), 0.0);

  PropertyCellValue status(true, 2.5);
  // The status is set apart from the flag and value, and must survive the trip through the variant
  // with them.
  status.cellStatus = 1;
  const QVariant v = status.toVariant();
  EXPECT_TRUE(PropertyCellValue::isCell(v));
  EXPECT_STREQ(v.typeName(), "kvGph::PropertyCellValue");
  const PropertyCellValue back = PropertyCellValue::fromVariant(v);
  EXPECT_TRUE(back.imposed);
  EXPECT_DOUBLE_EQ(back.cellValue.toDouble(), 2.5);
  EXPECT_EQ(back.cellStatus, 1);

  // A cell does not convert to a number, and a number converts to a default cell.
  bool ok = true;
  v.toDouble(&ok);
  EXPECT_FALSE(ok);
  const PropertyCellValue fromNumber = PropertyCellValue::fromVariant(QVariant(4.0));
  EXPECT_FALSE(PropertyCellValue::isCell(QVariant(4.0)));
  EXPECT_FALSE(fromNumber.imposed);
  EXPECT_TRUE(isUnset(fromNumber.toDouble()));
}

TEST(TableEnumerationsTest, DataSourceKindTravelsInVariantsAndStreams) {
  const QVariant v = QVariant::fromValue(CoreLossInputData);
  EXPECT_EQ(v.value<TableDataSrcType>(), CoreLossInputData);
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << LoadStepData;
  }
  QDataStream in(bytes);
  // Starts with a different kind, so the comparison passes only if the stream delivers the value.
  TableDataSrcType read = NoDataSource;
  in >> read;
  EXPECT_EQ(read, LoadStepData);
  EXPECT_LT(UserInputData, ComputedData);
}

// A role list with the layout expected from it; xAxis is -1 when no column can serve as the x
// axis.
struct RoleCase {
  const char* name;
  Deps roles;
  int mainColumns;
  int subColumns;
  int xAxis;
  std::vector<int> yAxes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoleCase; failures then show the case name.
void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }

class HeaderRolesTest : public ::testing::TestWithParam<RoleCase> {};

TEST_P(HeaderRolesTest, BuildsColumnsAndAxesFromRoleLists) {
  const RoleCase& c = GetParam();
  const EditorCoreHeader h = headerWithRoles(c.roles);
  EXPECT_EQ(h.getSize(), c.mainColumns);
  EXPECT_EQ(h.getSubSize(), c.subColumns);
  EXPECT_EQ(h.hasSubTable(), c.subColumns > 0);
  EXPECT_EQ(h.getXAxisColumn(), c.xAxis);
  EXPECT_EQ(h.getYAxisColumns(), c.yAxes);
  for (std::size_t n = 0; n < c.yAxes.size(); ++n) EXPECT_EQ(h.getYAxisColumn(n), c.yAxes[n]);
  // The index just past the last y axis gives -1, which also covers the cases without any y axis.
  EXPECT_EQ(h.getYAxisColumn(unsigned(c.yAxes.size())), -1);
  EXPECT_EQ(h.getQuantities().size(), std::size_t(c.mainColumns));
  EXPECT_EQ(h.getUnits().size(), std::size_t(c.mainColumns));
}

// In WithSub, roles 3 and 5 move to the sub columns and leave 1 and 2 as main columns 0 and 1.
// SubOnly has no other roles, so the same two become main columns. DropsNone loses its role 0
// column, which shifts the rest down by one. In NoChart, role 4 keeps its column but is no axis,
// so y is column 2.
INSTANTIATE_TEST_SUITE_P(Roles, HeaderRolesTest,
                         ::testing::Values(RoleCase{"XYY", deps({1, 2, 2}), 3, 0, 0, {1, 2}},
                                           RoleCase{"WithSub", deps({1, 3, 5, 2}), 2, 2, 0, {1}},
                                           RoleCase{"SubOnly", deps({3, 5}), 2, 0, 0, {1}},
                                           RoleCase{"DropsNone", deps({0, 1, 2}), 2, 0, 0, {1}},
                                           RoleCase{"NoChart", deps({1, 4, 2}), 3, 0, 0, {2}},
                                           RoleCase{"NoX", deps({2, 4}), 2, 0, -1, {0}},
                                           RoleCase{"Empty", deps({}), 0, 0, -1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditorCoreHeaderTest, MovesTriplesToTheirColumnsInOrder) {
  // Input positions 0 and 3 become main columns 0 and 1, positions 1 and 2 become sub columns 0
  // and 1. Main column 1 therefore holds quantity 13 and unit 103.
  const EditorCoreHeader h = headerWithRoles(deps({1, 3, 5, 2}));
  EXPECT_EQ(h.getQuantityByColumn(0), Q(10));
  EXPECT_EQ(h.getQuantityByColumn(1), Q(13));
  EXPECT_EQ(h.getUnitByColumn(1), U(103));
  EXPECT_EQ(h.getDepByColumn(1), Dependent);
  EXPECT_EQ(h.getSubQuantityByColumn(0), Q(11));
  EXPECT_EQ(h.getSubUnitByColumn(1), U(102));
  EXPECT_EQ(h.subDeps, deps({3, 5}));
  EXPECT_EQ(h.getFirstDependentQuantity(), Q(13));
  EXPECT_EQ(h.getXAxisUnit(), U(100));
  EXPECT_TRUE(h.isXAxisColumn(0));
  EXPECT_FALSE(h.isXAxisColumn(1));
  EXPECT_FALSE(h.isXAxisColumn(7));

  // Sub roles moved to the main columns keep their values and still count as axes.
  const EditorCoreHeader sub = headerWithRoles(deps({3, 5}));
  EXPECT_EQ(sub.getDeps(), deps({3, 5}));
  EXPECT_EQ(sub.getFirstDependentQuantity(), Q(11));
}

TEST(EditorCoreHeaderTest, UnequalListsLeaveTheHeaderEmpty) {
  EditorCoreHeader h = headerWithRoles(deps({1, 2}));
  // The header is filled and named first, so the checks show that a refused call also wipes what
  // was there.
  h.setColumnNames(0, {QStringLiteral("a")});
  h.setData(quantities({1, 2, 3}), units({1, 2, 3}), deps({1, 2}));
  EXPECT_EQ(h.getSize(), 0);
  EXPECT_EQ(h.getSubSize(), 0);
  EXPECT_TRUE(h.columnNames.empty());
  EXPECT_EQ(h.getXAxisColumn(), -1);
}

TEST(EditorCoreHeaderTest, OutOfRangeQueriesGiveZeroAndSettersIgnoreThem) {
  EditorCoreHeader h = headerWithRoles(deps({1, 2}));
  // As an unsigned number -1 is the largest index, so it falls past the end like any other column
  // too high.
  EXPECT_EQ(h.getQuantityByColumn(unsigned(-1)), Q(0));
  EXPECT_EQ(h.getUnitByColumn(2), U(0));
  EXPECT_EQ(h.getSubQuantityByColumn(0), Q(0));
  EXPECT_EQ(h.getSubUnitByColumn(0), U(0));
  EXPECT_EQ(h.getDepByColumn(-1), NoDependency);
  EXPECT_EQ(h.getDepByColumn(2), NoDependency);
  EXPECT_FALSE(h.IsColumnValid(-1));
  EXPECT_FALSE(h.IsColumnValid(2));
  h.setUnitByColumn(-1, U(5));
  h.setUnitByColumn(2, U(5));
  // This header has no sub columns, so even index 0 is out of range.
  h.setSubUnitByColumn(0, U(5));
  EXPECT_EQ(h.getUnits(), units({100, 101}));
  h.setUnitByColumn(1, U(5));
  EXPECT_EQ(h.getUnits(), units({100, 5}));
}

TEST(EditorCoreHeaderTest, CopiesCarryNoColumnTexts) {
  EditorCoreHeader h(quantities({4, 9}), units({1, 2}), deps({1, 2}),
                     {{0, {QStringLiteral("first")}}});
  h.setSubColumnNames(1, {QStringLiteral("sub")});
  EXPECT_EQ(h.columnNames.size(), 1u);

  const EditorCoreHeader copy(h);
  EXPECT_EQ(copy.getQuantities(), h.getQuantities());
  EXPECT_TRUE(copy.columnNames.empty());
  EXPECT_TRUE(copy.subColumnNames.empty());

  EditorCoreHeader target;
  // Key 3 does not occur in the source, so finding it after the assignment proves that the target
  // kept its own texts.
  target.setColumnNames(3, {QStringLiteral("mine")});
  target = h;
  EXPECT_EQ(target.getDeps(), h.getDeps());
  ASSERT_EQ(target.columnNames.size(), 1u);
  EXPECT_EQ(target.columnNames.begin()->first, 3);

  // Self-assignment must leave both columns in place.
  target = target;
  EXPECT_EQ(target.getSize(), 2);

  Quantities q;
  Units u;
  Deps d;
  EditorCoreHeader::ColumnNames names;
  h.getData(q, u, d, names);
  EXPECT_EQ(q, quantities({4, 9}));
  EXPECT_EQ(names.at(0).front(), QStringLiteral("first"));
  // Reuses the filled lists: the quantities come back empty because there are no sub columns,
  // while the sub texts are returned even so.
  h.getSubData(q, u, d, names);
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(names.at(1).front(), QStringLiteral("sub"));
}

TEST(EditorCoreHeaderTest, UnitListFillsMainThenSubColumns) {
  EditorCoreHeader h = headerWithRoles(deps({1, 3, 5, 2}));
  // The first two units fill the main columns, 9 goes on to sub column 0, and sub column 1 keeps
  // 102 because the list has run out.
  h.setData(units({7, 8, 9}));
  EXPECT_EQ(h.getUnits(), units({7, 8}));
  EXPECT_EQ(h.subUnits, units({9, 102}));

  // A list shorter than the main columns changes only the columns it reaches.
  h.setData(units({1}));
  EXPECT_EQ(h.getUnits(), units({1, 8}));
  EXPECT_EQ(h.subUnits, units({9, 102}));
}

TEST(EditorCoreHeaderTest, UnitByQuantityPrefersTheMainColumn) {
  // Quantity 8 ends up in main columns 0 and 1 and in sub column 0, while 4 is found only in sub
  // column 1.
  EditorCoreHeader h(quantities({8, 8, 4, 8}), units({1, 2, 3, 4}), deps({1, 3, 5, 2}));
  // Only the first match changes: main column 0 gets 50, while main column 1 keeps 4 and the sub
  // column keeps 2.
  EXPECT_TRUE(h.setUnitByQuantity(Q(8), U(50)));
  EXPECT_EQ(h.getUnits(), units({50, 4}));
  EXPECT_EQ(h.subUnits, units({2, 3}));
  // With no main column of this quantity, the search goes on to the sub columns.
  EXPECT_TRUE(h.setUnitByQuantity(Q(4), U(60)));
  EXPECT_EQ(h.subUnits, units({2, 60}));
  EXPECT_FALSE(h.setUnitByQuantity(Q(99), U(1)));
  EXPECT_EQ(h.getColumnByQuantity(Q(8)), 0);
  EXPECT_EQ(h.getSubColumnByQuantity(Q(4)), 1);
  EXPECT_EQ(h.getColumnByQuantity(Q(4)), -1);

  h.clear();
  EXPECT_EQ(h.getSize(), 0);
  EXPECT_FALSE(h.hasSubTable());
}
