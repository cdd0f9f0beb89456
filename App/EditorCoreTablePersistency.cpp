// The table's rows as the flat vectors that model objects store in the project file, and back.
// None of these emits a signal, appends a trailing blank row or refreshes the cell status.

#include <array>

#include "EditorCoreData.h"
#include "EditorCoreEntry.h"
#include "EditorCoreTable.h"
#include "PropertyCellValue.h"

namespace kvGph {

namespace {

// One row as its entry reports it. Both vectors are indexed by cell, so values[k] and flags[k]
// belong together; their lengths come from the entry and may differ, which is why callers check
// both before indexing.
struct RowData {
  std::vector<double> values;
  std::vector<bool> flags;
};

// The step type goes no further than this function: the flat vectors have no place for it, and the
// setters below that name a type pass TableStepValue when they build rows again.
RowData rowData(const EditorCoreEntry* entry) {
  RowData row;
  LoadStepValueType type = TableStepValue;
  entry->getEntryData(type, row.values, row.flags);
  return row;
}

// The getters give marks out as char, 1 or 0, while the setters take std::vector<bool>, so a
// caller has to convert between the two when it hands columns back.
char mark(bool flag) { return flag ? 1 : 0; }

// Guards the loops that read several columns with one shared index. The setters call it before
// removeRows, so that a refusal comes while the old rows are still there.
bool allOfLength(std::size_t n, std::initializer_list<std::size_t> sizes) {
  for (std::size_t size : sizes) {
    if (size != n) return false;
  }
  return true;
}

/// The cells of a row, read as numbers.
std::vector<PropertyCellValue> cellsOf(const EditorCoreEntry* entry) {
  LoadStepValueType type = TableStepValue;
  QList<QVariant> list;
  entry->getEntryData(type, list);
  std::vector<PropertyCellValue> cells;
  // The cells keep the order of the entry's list, so the callers can rely on positions: cell 0 is
  // the id and the values follow it.
  for (const QVariant& value : list) cells.push_back(PropertyCellValue::fromVariant(value));
  return cells;
}

// The fold over the comma operator clears the vectors one by one, and the parameter pack lets one
// call mix element types, such as unsigned ids with double values. Getters call it before the row
// loop, so a table without a usable row yields empty columns instead of those of an earlier call.
template <typename... Vectors>
void clearAll(Vectors&... vectors) {
  (vectors.clear(), ...);
}

/// The seven value columns (time, X, Y, Z, X2, Y2, Z2) of the rows of a two-vector table, and
/// the imposed marks of the cells whose mark column is given. These columns belong to tables of
/// seven: a shorter row has nothing to give.
void takeTwoVectorRows(const EditorCoreTable& table, const std::array<std::vector<double>*, 7>& values,
                       const std::array<std::vector<char>*, 7>& marks) {
  for (std::size_t k = 0; k < 7; ++k) {
    values[k]->clear();
    // A null entry in `marks` means that the caller has no column for that cell, so each use of
    // the pointer is tested; the `values` pointers must all be set.
    if (marks[k]) marks[k]->clear();
  }
  for (int i = 0; i < table.rowCount(); ++i) {
    const RowData row = rowData(table.getEntry(i));
    // Values and flags are both read up to index 6, so both lengths count. A short row is left out
    // of every column at once, which keeps the columns equally long, but positions then differ
    // from table rows: with rows of 7, 4 and 7 values, output index 1 comes from table row 2.
    // Cells after the seventh are ignored.
    if (row.values.size() < 7 || row.flags.size() < 7) continue;
    for (std::size_t k = 0; k < 7; ++k) {
      values[k]->push_back(row.values[k]);
      if (marks[k]) marks[k]->push_back(mark(row.flags[k]));
    }
  }
}

/// Replaces the rows by the seven value columns and the given mark columns (a cell whose mark
/// column is not given is imposed), when every given column has the length of the first.
void putTwoVectorRows(EditorCoreTable& table, const std::array<const std::vector<double>*, 7>& values,
                      const std::array<const std::vector<bool>*, 7>& marks) {
  // The time column sets the number of rows, and the other columns are measured against it.
  const std::size_t n = values[0]->size();
  for (std::size_t k = 0; k < 7; ++k) {
    // Returning here leaves the table as it was, since removeRows comes only after all columns
    // have passed. With 3 times and 2 values in any other column nothing is replaced; with all
    // columns empty the check passes and the table ends up without rows.
    if (values[k]->size() != n || (marks[k] && marks[k]->size() != n)) return;
  }
  table.removeRows();
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<double> rowValues(7);
    // Starts with every cell imposed, because the time cell has no mark column in either caller,
    // and X, Y and Z have none in the form with three mark columns.
    std::vector<bool> rowFlags(7, true);
    for (std::size_t k = 0; k < 7; ++k) {
      // Position k means the same column here as in takeTwoVectorRows, so the order of the two
      // pointer arrays must be changed together.
      rowValues[k] = (*values[k])[i];
      if (marks[k]) rowFlags[k] = (*marks[k])[i];
    }
    table.append(rowFlags, rowValues, TableStepValue);
  }
}

}  // namespace

// Gives plain numbers without the imposed flags. Inner vectors may differ in length, as each takes
// the values of its own row, and an empty row still keeps its place, so indices match the table's
// rows.
void EditorCoreTable::getPersistencyData(std::vector<std::vector<double>>& rows) const {
  rows.resize(std::size_t(rowCount()));
  for (int i = 0; i < rowCount(); ++i) {
    const RowData row = rowData(getEntry(i));
    rows[std::size_t(i)].insert(rows[std::size_t(i)].end(), row.values.begin(), row.values.end());
  }
}

void EditorCoreTable::getPersistencyData(std::vector<double>& times, std::vector<char>& imposedX,
                                         std::vector<char>& imposedY, std::vector<char>& imposedZ,
                                         std::vector<double>& xs, std::vector<double>& ys,
                                         std::vector<double>& zs) const {
  clearAll(times, imposedX, imposedY, imposedZ, xs, ys, zs);
  for (int i = 0; i < rowCount(); ++i) {
    const RowData row = rowData(getEntry(i));
    // Exactly four values are wanted here, whereas the two-vector form takes seven or more: a row
    // of seven is skipped rather than cut down to its first vector.
    if (row.values.size() != 4 || row.flags.size() < 4) continue;
    times.push_back(row.values[0]);
    // Marks start at flag 1. The flag of the time cell is not given out, and the matching setter
    // puts true in its place.
    imposedX.push_back(mark(row.flags[1]));
    imposedY.push_back(mark(row.flags[2]));
    imposedZ.push_back(mark(row.flags[3]));
    xs.push_back(row.values[1]);
    ys.push_back(row.values[2]);
    zs.push_back(row.values[3]);
  }
}

void EditorCoreTable::getPersistencyData(std::vector<double>& times, std::vector<double>& xs,
                                         std::vector<double>& ys, std::vector<double>& zs,
                                         std::vector<double>& x2s, std::vector<double>& y2s,
                                         std::vector<double>& z2s, std::vector<char>& imposedX2,
                                         std::vector<char>& imposedY2,
                                         std::vector<char>& imposedZ2) const {
  // The first four mark pointers are null, so the flags of time, X, Y and Z are lost in this form;
  // its setter brings those cells back as imposed.
  takeTwoVectorRows(*this, {&times, &xs, &ys, &zs, &x2s, &y2s, &z2s},
                    {nullptr, nullptr, nullptr, nullptr, &imposedX2, &imposedY2, &imposedZ2});
}

void EditorCoreTable::getPersistencyData(
    std::vector<double>& times, std::vector<double>& xs, std::vector<double>& ys,
    std::vector<double>& zs, std::vector<double>& x2s, std::vector<double>& y2s,
    std::vector<double>& z2s, std::vector<char>& imposedX, std::vector<char>& imposedY,
    std::vector<char>& imposedZ, std::vector<char>& imposedX2, std::vector<char>& imposedY2,
    std::vector<char>& imposedZ2) const {
  // Only the time cell goes without a mark column here, so this form keeps the flags of both
  // vectors.
  takeTwoVectorRows(*this, {&times, &xs, &ys, &zs, &x2s, &y2s, &z2s},
                    {nullptr, &imposedX, &imposedY, &imposedZ, &imposedX2, &imposedY2, &imposedZ2});
}

void EditorCoreTable::getPersistencyData(std::vector<unsigned int>& ids,
                                         std::vector<double>& values) const {
  clearAll(ids, values);
  for (int i = 0; i < rowCount(); ++i) {
    // Goes through the cells rather than rowData, so the id is converted from its own cell value
    // to an unsigned integer without passing through the double vector.
    const std::vector<PropertyCellValue> cells = cellsOf(getEntry(i));
    if (cells.size() < 2) continue;
    ids.push_back(cells[0].cellValue.toUInt());
    values.push_back(cells[1].toDouble());
  }
}

void EditorCoreTable::getPersistencyData(std::vector<unsigned int>& ids, std::vector<double>& as,
                                         std::vector<double>& bs, std::vector<double>& cs) const {
  clearAll(ids, as, bs, cs);
  for (int i = 0; i < rowCount(); ++i) {
    const std::vector<PropertyCellValue> cells = cellsOf(getEntry(i));
    // A row needs the id and three values; a shorter one adds to none of the four vectors, so they
    // stay aligned, and further cells are not read.
    if (cells.size() < 4) continue;
    ids.push_back(cells[0].cellValue.toUInt());
    as.push_back(cells[1].toDouble());
    bs.push_back(cells[2].toDouble());
    cs.push_back(cells[3].toDouble());
  }
}

void EditorCoreTable::setPersistencyData(const std::vector<std::vector<double>>& rows) {
  // The copy is made before removeRows, so the loop does not depend on the caller's vector once
  // rows start to go. No lengths are compared in this form: each row is appended with as many
  // values as it has, and an empty input just empties the table.
  const std::vector<std::vector<double>> copy = rows;
  removeRows();
  for (const std::vector<double>& values : copy) append(values);
}

void EditorCoreTable::setPersistencyData(const std::vector<double>& times,
                                         const std::vector<bool>& imposedX,
                                         const std::vector<bool>& imposedY,
                                         const std::vector<bool>& imposedZ,
                                         const std::vector<double>& xs,
                                         const std::vector<double>& ys,
                                         const std::vector<double>& zs) {
  const std::size_t n = times.size();
  // A wrong length in a value column refuses the whole call, with the old rows kept.
  if (!allOfLength(n, {xs.size(), ys.size(), zs.size()})) return;
  // Marks are used all together or not at all, and a wrong length here does not refuse the call.
  // With 5 times, 5 marks for X and Y but none for Z, `marks` is false and all cells of the 5 rows
  // become imposed.
  const bool marks = allOfLength(n, {imposedX.size(), imposedY.size(), imposedZ.size()});
  removeRows();
  for (std::size_t i = 0; i < n; ++i) {
    // The mark columns are indexed only when `marks` is true; otherwise they may be shorter than
    // n.
    const std::vector<bool> flags =
        marks ? std::vector<bool>{true, imposedX[i], imposedY[i], imposedZ[i]}
              : std::vector<bool>{true, true, true, true};
    append(flags, {times[i], xs[i], ys[i], zs[i]}, TableStepValue);
  }
}

void EditorCoreTable::setPersistencyData(const std::vector<double>& times,
                                         const std::vector<double>& xs,
                                         const std::vector<double>& ys,
                                         const std::vector<double>& zs,
                                         const std::vector<double>& x2s,
                                         const std::vector<double>& y2s,
                                         const std::vector<double>& z2s,
                                         const std::vector<bool>& imposedX2,
                                         const std::vector<bool>& imposedY2,
                                         const std::vector<bool>& imposedZ2) {
  // Stricter than the single-vector form: a given mark column of the wrong length, even an empty
  // one, makes putTwoVectorRows return without touching the table.
  putTwoVectorRows(*this, {&times, &xs, &ys, &zs, &x2s, &y2s, &z2s},
                   {nullptr, nullptr, nullptr, nullptr, &imposedX2, &imposedY2, &imposedZ2});
}

void EditorCoreTable::setPersistencyData(
    const std::vector<double>& times, const std::vector<double>& xs, const std::vector<double>& ys,
    const std::vector<double>& zs, const std::vector<double>& x2s, const std::vector<double>& y2s,
    const std::vector<double>& z2s, const std::vector<bool>& imposedX,
    const std::vector<bool>& imposedY, const std::vector<bool>& imposedZ,
    const std::vector<bool>& imposedX2, const std::vector<bool>& imposedY2,
    const std::vector<bool>& imposedZ2) {
  // All six mark columns must match the number of times, or no row is replaced.
  putTwoVectorRows(*this, {&times, &xs, &ys, &zs, &x2s, &y2s, &z2s},
                   {nullptr, &imposedX, &imposedY, &imposedZ, &imposedX2, &imposedY2, &imposedZ2});
}

void EditorCoreTable::setPersistencyData(const std::vector<unsigned int>& ids,
                                         const std::vector<double>& values) {
  const std::size_t n = ids.size();
  // Checked before the rows are removed, since the loop reads both vectors up to n.
  if (values.size() != n) return;
  removeRows();
  for (std::size_t i = 0; i < n; ++i) {
    // Built from variants instead of a vector of doubles, so the id cell holds an unsigned
    // integer. The new entry is handed straight to append, and no pointer to it is kept here.
    append(new EditorCoreEntry(this, QList<QVariant>{QVariant(ids[i]), QVariant(values[i])},
                               TableStepValue));
  }
}

void EditorCoreTable::setPersistencyData(const std::vector<unsigned int>& ids,
                                         const std::vector<double>& as,
                                         const std::vector<double>& bs,
                                         const std::vector<double>& cs) {
  const std::size_t n = ids.size();
  // The three value columns must each be as long as `ids`; otherwise the present rows stay.
  if (!allOfLength(n, {as.size(), bs.size(), cs.size()})) return;
  removeRows();
  for (std::size_t i = 0; i < n; ++i) {
    // The cell order, id first and then the three values, is the one the matching getter reads at
    // positions 0 to 3.
    append(new EditorCoreEntry(
        this, QList<QVariant>{QVariant(ids[i]), QVariant(as[i]), QVariant(bs[i]), QVariant(cs[i])},
        TableStepValue));
  }
}

// --- the editor core data forwards to its table --------------------------------------------

void EditorCoreData::getPersistencyData(std::vector<std::vector<double>>& rows) const {
  table->getPersistencyData(rows);
}

// In this form the marks stand between the times and the values, while in the two-vector forms
// they come last. Columns of one element type can be swapped without a compile error, so the order
// has to be kept by hand.
void EditorCoreData::getPersistencyData(std::vector<double>& times, std::vector<char>& imposedX,
                                        std::vector<char>& imposedY, std::vector<char>& imposedZ,
                                        std::vector<double>& xs, std::vector<double>& ys,
                                        std::vector<double>& zs) const {
  table->getPersistencyData(times, imposedX, imposedY, imposedZ, xs, ys, zs);
}

void EditorCoreData::getPersistencyData(std::vector<double>& times, std::vector<double>& xs,
                                        std::vector<double>& ys, std::vector<double>& zs,
                                        std::vector<double>& x2s, std::vector<double>& y2s,
                                        std::vector<double>& z2s, std::vector<char>& imposedX2,
                                        std::vector<char>& imposedY2,
                                        std::vector<char>& imposedZ2) const {
  table->getPersistencyData(times, xs, ys, zs, x2s, y2s, z2s, imposedX2, imposedY2, imposedZ2);
}

// Differs from the overload above by the three marks of the first vector, which come before those
// of the second.
void EditorCoreData::getPersistencyData(
    std::vector<double>& times, std::vector<double>& xs, std::vector<double>& ys,
    std::vector<double>& zs, std::vector<double>& x2s, std::vector<double>& y2s,
    std::vector<double>& z2s, std::vector<char>& imposedX, std::vector<char>& imposedY,
    std::vector<char>& imposedZ, std::vector<char>& imposedX2, std::vector<char>& imposedY2,
    std::vector<char>& imposedZ2) const {
  table->getPersistencyData(times, xs, ys, zs, x2s, y2s, z2s, imposedX, imposedY, imposedZ,
                            imposedX2, imposedY2, imposedZ2);
}

void EditorCoreData::getPersistencyData(std::vector<unsigned int>& ids,
                                        std::vector<double>& values) const {
  table->getPersistencyData(ids, values);
}

void EditorCoreData::getPersistencyData(std::vector<unsigned int>& ids, std::vector<double>& as,
                                        std::vector<double>& bs, std::vector<double>& cs) const {
  table->getPersistencyData(ids, as, bs, cs);
}

void EditorCoreData::setPersistencyData(const std::vector<std::vector<double>>& rows) {
  table->setPersistencyData(rows);
}

// The lengths are checked in the table, not here, and nothing is returned, so a caller does not
// learn from this call whether the rows were replaced.
void EditorCoreData::setPersistencyData(const std::vector<double>& times,
                                        const std::vector<bool>& imposedX,
                                        const std::vector<bool>& imposedY,
                                        const std::vector<bool>& imposedZ,
                                        const std::vector<double>& xs,
                                        const std::vector<double>& ys,
                                        const std::vector<double>& zs) {
  table->setPersistencyData(times, imposedX, imposedY, imposedZ, xs, ys, zs);
}

void EditorCoreData::setPersistencyData(
    const std::vector<double>& times, const std::vector<double>& xs, const std::vector<double>& ys,
    const std::vector<double>& zs, const std::vector<double>& x2s, const std::vector<double>& y2s,
    const std::vector<double>& z2s, const std::vector<bool>& imposedX2,
    const std::vector<bool>& imposedY2, const std::vector<bool>& imposedZ2) {
  table->setPersistencyData(times, xs, ys, zs, x2s, y2s, z2s, imposedX2, imposedY2, imposedZ2);
}

void EditorCoreData::setPersistencyData(
    const std::vector<double>& times, const std::vector<double>& xs, const std::vector<double>& ys,
    const std::vector<double>& zs, const std::vector<double>& x2s, const std::vector<double>& y2s,
    const std::vector<double>& z2s, const std::vector<bool>& imposedX,
    const std::vector<bool>& imposedY, const std::vector<bool>& imposedZ,
    const std::vector<bool>& imposedX2, const std::vector<bool>& imposedY2,
    const std::vector<bool>& imposedZ2) {
  table->setPersistencyData(times, xs, ys, zs, x2s, y2s, z2s, imposedX, imposedY, imposedZ,
                            imposedX2, imposedY2, imposedZ2);
}

// Ids and values are paired by index, and repeated ids give separate rows, as neither this call
// nor the table's loop compares them.
void EditorCoreData::setPersistencyData(const std::vector<unsigned int>& ids,
                                        const std::vector<double>& values) {
  table->setPersistencyData(ids, values);
}

void EditorCoreData::setPersistencyData(const std::vector<unsigned int>& ids,
                                        const std::vector<double>& as,
                                        const std::vector<double>& bs,
                                        const std::vector<double>& cs) {
  table->setPersistencyData(ids, as, bs, cs);
}

}  // namespace kvGph
