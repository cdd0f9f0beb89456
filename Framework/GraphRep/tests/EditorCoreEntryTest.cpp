/*
 * Exercises one table row at a time: its cell statuses, the setters that fill a whole row or a
 * single cell, and the curve table a row can own. Rows are built either without a parent or inside
 * a parent table, because the parent decides whether a raw record's points have a curve to go to.
 * Refused writes are followed by reads of both the cells and loadStepValueType, since the setters
 * differ in what they leave untouched.
 */
#include <gtest/gtest.h>

#include "EditorCoreEntry.h"
#include "EditorCoreTable.h"
#include "RawTableDS.h"
#include "TableTestSupport.h"

using namespace kvGph;
using namespace kvGphTest;

using V = std::vector<double>;

namespace {

// Collects the status of each cell from column 0 up to length(), so a test can compare the whole
// row at once.
std::vector<int> statuses(const EditorCoreEntry& row) {
  std::vector<int> out;
  for (int i = 0; i < row.length(); ++i) out.push_back(row.getCellStatus(i));
  return out;
}

}  // namespace

TEST(EditorCoreEntryTest, CellStatusMarksMissingValuesOutsideTheKeyColumn) {
  EditorCoreEntry row(nullptr, V{1.0, kUnset, 2.0}, TableStepValue);
  // The mark must be off here: a marked row skips the update and would keep its old statuses.
  row.lastRowMark = false;
  row.updateCellsStatus(true);
  EXPECT_EQ(statuses(row), (std::vector<int>{0, 1, 0}));
  EXPECT_FALSE(row.isValid());
  EXPECT_FALSE(row.isBlank());

  // An unset key is allowed, so the same cell goes from 1 back to 0 and the row becomes valid.
  row.keyColumn = 1;
  row.updateCellsStatus(true);
  EXPECT_EQ(statuses(row), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(row.isValid());

  // The last row of a table keeps whatever status it had.
  row.keyColumn = -1;
  // Without a key column the unset cell would get status 1 again, as in the first step; the zeros
  // show that the mark stops the update.
  row.lastRowMark = true;
  row.updateCellsStatus(true);
  EXPECT_EQ(statuses(row), (std::vector<int>{0, 0, 0}));

  EditorCoreEntry blank(nullptr, V{kUnset, kUnset}, TableStepValue);
  EXPECT_TRUE(blank.isBlank());
  blank.lastRowMark = false;
  blank.updateCellsStatus(false);
  EXPECT_EQ(statuses(blank), (std::vector<int>{1, 1}));

  // Status 3 is the answer for a column outside the row, on either side.
  EXPECT_EQ(row.getCellStatus(-1), 3);
  EXPECT_EQ(row.getCellStatus(row.length()), 3);
  // A row with no cells counts as blank and as valid at once.
  EXPECT_TRUE(EditorCoreEntry(nullptr).isBlank());
  EXPECT_TRUE(EditorCoreEntry(nullptr).isValid());
}

TEST(EditorCoreEntryTest, WholeRowSettersRefuseMismatchedLists) {
  EditorCoreEntry row(nullptr, V{1.0}, ConditionStepValue);
  // Two flags for three values: the setter refuses before it writes anything, so even the step
  // type stays.
  row.setEntryData({true, false}, {1.0, 2.0, 3.0}, TableStepValue);
  EXPECT_EQ(row.length(), 1);
  EXPECT_EQ(row.loadStepValueType, ConditionStepValue);

  // The constructor also makes no cells from such lists, but unlike the setter it does take the
  // type.
  const EditorCoreEntry mismatched(nullptr, {true, false}, {1.0, 2.0, 3.0}, ConditionStepValue);
  EXPECT_EQ(mismatched.length(), 0);
  EXPECT_EQ(mismatched.loadStepValueType, ConditionStepValue);

  // Texts are no plain values for the setter, but the constructor makes text cells of them.
  const QList<QVariant> texts{QStringLiteral("a"), QStringLiteral("b")};
  // Here the cells stay while the type is still taken, unlike the refusal of mismatched flags and
  // values above.
  row.setEntryData(texts, TableStepValue);
  EXPECT_EQ(row.length(), 1);
  EXPECT_EQ(row.loadStepValueType, TableStepValue);
  const EditorCoreEntry textRow(nullptr, texts, ConditionStepValue);
  ASSERT_EQ(textRow.length(), 2);
  EXPECT_EQ(PropertyCellValue::fromVariant(textRow.getDataByColumn(1)).cellValue.toString(), "b");
  EXPECT_TRUE(PropertyCellValue::fromVariant(textRow.getDataByColumn(1)).imposed);

  // An empty list is ignored completely, type included.
  row.setEntryData(QList<QVariant>{}, ConditionStepValue);
  EXPECT_EQ(row.loadStepValueType, TableStepValue);

  // Integers and booleans count as plain values: 4 becomes 4.0 and true becomes 1.0, and the row
  // grows from one cell to two.
  row.setEntryData(QList<QVariant>{QVariant(4), QVariant(true)}, ConditionStepValue);
  ASSERT_EQ(row.length(), 2);
  EXPECT_EQ(row.getDblValues(), (std::vector<double>{4.0, 1.0}));

  const EditorCoreEntry flagged(nullptr, {true, false}, {1.0, 2.0}, TableStepValue);
  // Starts as the other type, so the check below passes only if getEntryData writes it.
  LoadStepValueType type = ConditionStepValue;
  std::vector<double> values;
  std::vector<bool> flags;
  flagged.getEntryData(type, values, flags);
  EXPECT_EQ(values, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(flags, (std::vector<bool>{true, false}));
  EXPECT_EQ(type, TableStepValue);

  // Cell records are taken whole, status included.
  PropertyCellValue warned(false, 9.0);
  warned.cellStatus = 2;
  row.setEntryData(QList<QVariant>{warned.toVariant()}, TableStepValue);
  EXPECT_EQ(row.getCellStatus(0), 2);
}

TEST(EditorCoreEntryTest, VariantWritesTakeNumbersAndRefuseOtherTexts) {
  EditorCoreEntry row(nullptr, V{1.0, 1.0}, ConditionStepValue);
  EXPECT_TRUE(row.setDataByColumn(0, QVariant(QStringLiteral("2.5"))));
  EXPECT_DOUBLE_EQ(row.getDblValByColumn(0), 2.5);

  // A text that is no number leaves the cell as it was.
  EXPECT_FALSE(row.setDataByColumn(0, QVariant(QStringLiteral("abc"))));
  EXPECT_DOUBLE_EQ(row.getDblValByColumn(0), 2.5);
  // An invalid variant is refused, and so is column 2, one past the end of this two-cell row.
  EXPECT_FALSE(row.setDataByColumn(0, QVariant()));
  EXPECT_FALSE(row.setDataByColumn(2, QVariant(1.0)));
  EXPECT_EQ(row.loadStepValueType, ConditionStepValue);

  // Passed as a QString and not inside a QVariant, the text is stored; read as a number it gives
  // 0.0.
  row.setDataByColumn(1, QStringLiteral("name"));
  EXPECT_DOUBLE_EQ(row.getDblValByColumn(1), 0.0);
  EXPECT_EQ(PropertyCellValue::fromVariant(row.getDataByColumn(1)).cellValue.toString(), "name");

  EXPECT_TRUE(row.setDataByColumn(1, false, 4.0, TableStepValue));
  EXPECT_EQ(row.loadStepValueType, TableStepValue);
  // Adds one to 4.0 and also turns the imposed flag on, which the write above had left off.
  row.incrementColumnDataByOne(1);
  bool imposed = false;
  double value = 0;
  ASSERT_TRUE(row.getDataByColumn(1, imposed, value));
  EXPECT_TRUE(imposed);
  EXPECT_DOUBLE_EQ(value, 5.0);

  EXPECT_FALSE(row.getDataByColumn(5, imposed, value));
  EXPECT_FALSE(row.getDataByColumn(-1).isValid());
  EXPECT_DOUBLE_EQ(row.getDblValByColumn(7), 0.0);
}

TEST(EditorCoreEntryTest, CopiesOwnTheirSubTables) {
  const auto q = quantities({4, 12});
  const auto u = units({1, 2});
  const auto d = deps({3, 5});
  // Roles 3 and 5 describe the curve, which leaves one main column for the single key 20.0.
  EditorCoreTable parent = makeTable(UserInputData, deps({1, 3, 5}));
  auto* source = new EditorCoreEntry(&parent, {20.0}, q, u, d, {}, TableStepValue);
  ASSERT_NE(source->subTable, nullptr);
  EXPECT_EQ(source->subTable->tableName, "t");
  EXPECT_EQ(source->subTable->dataSrcType, UserInputData);
  source->subTable->setValueByRowColumn(0, 0, QVariant(1.5));

  auto* copy = new EditorCoreEntry(*source);
  ASSERT_NE(copy->subTable, nullptr);
  EXPECT_NE(copy->subTable, source->subTable);
  EXPECT_EQ(copy->subTable->rowCount(), source->subTable->rowCount());
  EXPECT_EQ(copy->parentTable, &parent);
  // Deleting the copy first shows that it frees only its own curve: the source still reads 1.5.
  delete copy;
  EXPECT_DOUBLE_EQ(source->subTable->getDblValByRowColumn(0, 0), 1.5);

  EditorCoreEntry target(nullptr, V{1.0}, TableStepValue);
  target = *source;
  EXPECT_NE(target.subTable, source->subTable);
  // Self-assignment must not free the curve before copying from it.
  target = target;
  EXPECT_NE(target.subTable, nullptr);
  delete source;
  EXPECT_DOUBLE_EQ(target.subTable->getDblValByRowColumn(0, 0), 1.5);

  // With no parent to take them from, the curve gets a default name and no data source.
  const EditorCoreEntry orphan(nullptr, {1.0}, q, u, d, {}, TableStepValue);
  ASSERT_NE(orphan.subTable, nullptr);
  EXPECT_EQ(orphan.subTable->tableName, "Table Entry Name");
  EXPECT_EQ(orphan.subTable->dataSrcType, NoDataSource);
}

TEST(EditorCoreEntryTest, TakesOverARawRecord) {
  RawTableDS raw(0, {7.0, 8.0});
  raw.append(1, 10);
  raw.append(2, 20);

  // A row without a parent takes the main values but drops the points, and keeps its step type.
  EditorCoreEntry orphan(nullptr, V{1.0}, ConditionStepValue);
  orphan.setEntryData(&raw);
  EXPECT_EQ(orphan.getDblValues(), (std::vector<double>{7.0, 8.0}));
  EXPECT_EQ(orphan.subTable, nullptr);
  EXPECT_EQ(orphan.loadStepValueType, ConditionStepValue);

  // With roles 3 and 5 in the parent the points have a place: x goes to curve column 0 and y to
  // column 1.
  EditorCoreTable parent = makeTable(LoadStepData, deps({1, 3, 5}));
  EditorCoreEntry row(&parent, V{1.0}, TableStepValue);
  row.setEntryData(&raw);
  ASSERT_NE(row.subTable, nullptr);
  EXPECT_EQ(column(*row.subTable, 0), (std::vector<double>{1, 2}));
  EXPECT_EQ(column(*row.subTable, 1), (std::vector<double>{10, 20}));

  // A record replaces the curve the row had: a shorter one leaves none of the old points, and
  // one without points empties the curve.
  RawTableDS longer(0, {7.0, 8.0});
  for (int i = 0; i < 4; ++i) longer.append(i, 100 + i);
  row.setEntryData(&longer);
  EXPECT_EQ(column(*row.subTable, 1), (std::vector<double>{100, 101, 102, 103}));
  row.setEntryData(&raw);
  EXPECT_EQ(column(*row.subTable, 0), (std::vector<double>{1, 2}));
  EXPECT_EQ(column(*row.subTable, 1), (std::vector<double>{10, 20}));
  RawTableDS keysOnly(0, {9.0, 8.0});
  row.setEntryData(&keysOnly);
  EXPECT_EQ(row.getDblValues(), (std::vector<double>{9.0, 8.0}));
  EXPECT_TRUE(column(*row.subTable, 0).empty());
  EXPECT_TRUE(column(*row.subTable, 1).empty());
}
