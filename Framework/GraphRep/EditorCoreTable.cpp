/*
 * Manages the rows of a table under one column header, including tables whose rows each carry a
 * smaller table of the same class. The table owns its rows and its header, and each row owns its
 * sub table. A typical write finds or creates the row, sets the cell, appends a blank row if the
 * kind calls for it, and then refreshes the cell status. That order matters because the status
 * pass marks the last row. Some writes end with a change notification, others leave it out. In the
 * column calls that take a row, -1 means this table itself and an index from 0 up means that row's
 * sub table.
 */
#include "EditorCoreTable.h"

#include <cmath>
#include <limits>

#include "RawTableDS.h"

namespace kvGph {

namespace {

// Tables of these kinds keep a blank row at the end for further input. The status pass covers a
// smaller set of kinds, so the two tests are not interchangeable.
bool isAutoInsertKind(TableDataSrcType type) {
  return type == UserInputData || type == CoreLossInputData || type == BlankRowData;
}

// The place of a cell number in the sort order: unset cells first, then numbers, then NaN.
int sortRank(double v) {
  if (isUnset(v)) return 0;
  return std::isnan(v) ? 2 : 1;
}

}  // namespace

// --- construction -----------------------------------------------------------------------------

EditorCoreTable::EditorCoreTable() : coreHeader(new EditorCoreHeader) {}

EditorCoreTable::EditorCoreTable(TableDataSrcType type)
    : dataSrcType(type), coreHeader(new EditorCoreHeader) {}

EditorCoreTable::EditorCoreTable(const std::string& name, TableDataSrcType type,
                                 const Quantities& quantities, const Units& units, const Deps& deps,
                                 const ColumnNames& subColumnNames)
    : tableName(name), dataSrcType(type), coreHeader(new EditorCoreHeader) {
  // Unequal lists give a table with an empty header and no rows.
  if (quantities.size() != units.size() || units.size() != deps.size()) return;
  coreHeader->setData(quantities, units, deps, subColumnNames);
  // The header must be set first, since `setDataByColumn` refuses columns it does not know. Each
  // text takes a row of its own, so two names for column 0 make rows 0 and 1.
  for (const auto& [column, names] : subColumnNames) setDataByColumn(-1, column, names);
  appendBlankRowIfNeed();
}

// The copy starts without a name, and the header copy brings no column texts. Texts already
// written into cells do come along with the rows.
EditorCoreTable::EditorCoreTable(const EditorCoreTable& other)
    : tableName(),
      dataSrcType(other.dataSrcType),
      tableChartLinked(other.tableChartLinked),
      selectedRows(other.selectedRows),
      coreHeader(new EditorCoreHeader(*other.coreHeader)) {
  copyRowsFrom(other);
}

EditorCoreTable& EditorCoreTable::operator=(const EditorCoreTable& other) {
  if (this == &other) return *this;
  // Copy first: `other` may live inside one of the rows about to be deleted.
  EditorCoreTable copy(other);
  removeRows();
  // The local copy is left with an empty row list, so its destructor deletes none of the rows
  // taken over here.
  coreEntries.swap(copy.coreEntries);
  // Until now the rows point to the local copy, which ends with this function.
  for (EditorCoreEntry* row : coreEntries) row->parentTable = this;
  *coreHeader = *copy.coreHeader;
  // `tableName` is not assigned: the target keeps its own name, as it keeps the column texts of
  // its header.
  dataSrcType = copy.dataSrcType;
  tableChartLinked = copy.tableChartLinked;
  selectedRows = copy.selectedRows;
  return *this;
}

EditorCoreTable::~EditorCoreTable() {
  const int columns = columnCount();
  removeRows();
  // The rows are gone but the header still exists, so code run by this notification finds an empty
  // table whose columns can still be asked for. The header must therefore be deleted last.
  tableValueChanged(0, columns, false);
  removeRows();  // whatever a listener may have added
  delete coreHeader;
}

// Copying a row clones its sub table too, so source and copy share no rows at either level and
// each can be deleted on its own.
void EditorCoreTable::copyRowsFrom(const EditorCoreTable& other) {
  coreEntries.reserve(other.coreEntries.size());
  for (const EditorCoreEntry* row : other.coreEntries) {
    auto* copy = new EditorCoreEntry(*row);
    copy->parentTable = this;  // the copied rows belong to this table, not to the source
    coreEntries.push_back(copy);
  }
}

// --- header -----------------------------------------------------------------------------------

void EditorCoreTable::setHeaderData(const Quantities& quantities, const Units& units,
                                    const Deps& deps) {
  // Existing rows keep their cells even if the number of columns changes, so rows may be shorter
  // or longer than the header. The rebuild also drops stored column texts.
  coreHeader->setData(quantities, units, deps);
}

void EditorCoreTable::setHeaderData(const Units& units) { coreHeader->setData(units); }

bool EditorCoreTable::getHeaderData(Quantities& quantities, Units& units, Deps& deps) const {
  coreHeader->getData(quantities, units, deps);
  return true;
}

void EditorCoreTable::getSubHeaderData(Quantities& quantities, Units& units, Deps& deps,
                                       ColumnNames& names) const {
  coreHeader->getSubData(quantities, units, deps, names);
}

kvUnit::kvQuantity EditorCoreTable::getQuantityByColumn(unsigned column) const {
  return coreHeader->getQuantityByColumn(column);
}
kvUnit::UnitType EditorCoreTable::getUnitByColumn(unsigned column) const {
  return coreHeader->getUnitByColumn(column);
}
kvUnit::kvQuantity EditorCoreTable::getSubQuantityByColumn(int column) const {
  return column < 0 ? kvUnit::kvQuantity(0) : coreHeader->getSubQuantityByColumn(unsigned(column));
}
kvUnit::UnitType EditorCoreTable::getSubUnitByColumn(int column) const {
  return column < 0 ? kvUnit::UnitType(0) : coreHeader->getSubUnitByColumn(unsigned(column));
}
void EditorCoreTable::setSubUnitByColumn(int column, kvUnit::UnitType unit) {
  coreHeader->setSubUnitByColumn(column, unit);
}
kvUnit::kvQuantity EditorCoreTable::getFirstDependentQuantity() const {
  return coreHeader->getFirstDependentQuantity();
}
kvUnit::UnitType EditorCoreTable::getXAxisUnit() const { return coreHeader->getXAxisUnit(); }
int EditorCoreTable::getXAxisColumn() const { return coreHeader->getXAxisColumn(); }
bool EditorCoreTable::isXAxisColumn(int column) const { return coreHeader->isXAxisColumn(column); }
int EditorCoreTable::getYAxisColumn(unsigned n) const { return coreHeader->getYAxisColumn(n); }
bool EditorCoreTable::IsColumnValid(int column) const { return coreHeader->IsColumnValid(column); }
bool EditorCoreTable::hasSubTable() const { return coreHeader->hasSubTable(); }
int EditorCoreTable::columnCount() const { return coreHeader->getSize(); }
int EditorCoreTable::getNumYAxisColumns() const {
  return int(coreHeader->getYAxisColumns().size());
}

void EditorCoreTable::setUnitByColumn(int column, kvUnit::UnitType unit) {
  if (IsColumnValid(column) && coreHeader->getUnitByColumn(unsigned(column)) != unit) {
    coreHeader->setUnitByColumn(column, unit);
  }
}

// Units are matched to the Y columns in column order: with Y columns 1 and 3, the first unit goes
// to 1 and the second to 3. Only the header changes, no cell number is converted. False means
// either a wrong count or that all units were already as given.
bool EditorCoreTable::setDependentUnits(const Units& units) {
  const std::vector<int> columns = coreHeader->getYAxisColumns();
  if (columns.empty() || columns.size() != units.size()) return false;
  bool changed = false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (coreHeader->getUnitByColumn(unsigned(columns[i])) != units[i]) {
      coreHeader->setUnitByColumn(columns[i], units[i]);
      changed = true;
    }
  }
  return changed;
}

void EditorCoreTable::setQuantityTypes(const Quantities& quantities) {
  coreHeader->setQuantityTypes(quantities);
  // The third argument is true because the header changed, in line with `headerChanged` in the
  // column writes.
  tableValueChanged(0, 0, true);
}

// Answers only for a table of exactly two columns, taken by position and not by role. On false the
// outputs are untouched.
bool EditorCoreTable::getHeaderDataXY(kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy,
                                      kvUnit::UnitType& ux, kvUnit::UnitType& uy) const {
  const EditorCoreHeader& h = *coreHeader;
  if (h.quantities.size() != 2 || h.units.size() != 2 || h.deps.size() != 2) return false;
  qx = h.quantities[0];
  qy = h.quantities[1];
  ux = h.units[0];
  uy = h.units[1];
  return true;
}

// --- rows -------------------------------------------------------------------------------------

int EditorCoreTable::trueRowCount() const {
  // Leaves out the last row of an auto-insert table without looking into it: four rows count as
  // three, and an empty table would give -1, hence the clamp to 0.
  const int n = rowCount() - (canAutoInsertRow() ? 1 : 0);
  return n < 0 ? 0 : n;
}

bool EditorCoreTable::canAutoInsertRow() const { return isAutoInsertKind(dataSrcType); }

EditorCoreEntry* EditorCoreTable::getEntry(int row) const {
  return row >= 0 && row < rowCount() ? coreEntries[std::size_t(row)] : nullptr;
}

void EditorCoreTable::growTo(int row) {
  while (row >= rowCount()) {
    EditorCoreEntry* blank = createBlankEntry();
    // A table without columns cannot make a row; without this return the loop would never end.
    if (!blank) return;
    coreEntries.push_back(blank);
  }
}

// Unlike `getEntry`, this creates missing rows. With two rows, asking for row 4 adds rows 2, 3 and
// 4, the first two of them as blank fillers.
EditorCoreEntry* EditorCoreTable::fetchEntry(int row) {
  if (row < 0) return nullptr;
  growTo(row);
  return getEntry(row);
}

EditorCoreTable* EditorCoreTable::getSubTable(int row) const {
  const EditorCoreEntry* entry = getEntry(row);
  return entry ? entry->subTable : nullptr;
}

// Goes by the selection: the first selected row is asked, even if another row is the first to have
// a sub table.
EditorCoreTable* EditorCoreTable::getFirstSubTable() const {
  return selectedRows.empty() ? nullptr : getSubTable(selectedRows.front());
}

bool EditorCoreTable::IsRowValid(int row) const {
  const EditorCoreEntry* entry = getEntry(row);
  return entry && entry->isValid();
}

bool EditorCoreTable::isAllBlank() const {
  for (const EditorCoreEntry* row : coreEntries) {
    if (!row->isBlank()) return false;
  }
  return true;
}

bool EditorCoreTable::isLastRowBlank() const {
  return coreEntries.empty() || coreEntries.back()->isBlank();
}

// The caller owns the result, which is null for a table without columns. Every cell starts as an
// imposed, unset value.
EditorCoreEntry* EditorCoreTable::createBlankEntry() {
  const int columns = columnCount();
  if (columns == 0) return nullptr;
  const std::vector<double> values(std::size_t(columns), unsetValue());
  if (!coreHeader->hasSubTable()) return new EditorCoreEntry(this, values, TableStepValue);
  Quantities q;
  Units u;
  Deps d;
  ColumnNames names;
  // A sub table built from these lists takes them as its main columns and has no sub columns of
  // its own, so the nesting stops after one level.
  coreHeader->getSubData(q, u, d, names);
  return new EditorCoreEntry(this, values, q, u, d, names, TableStepValue);
}

// Takes ownership and ignores null, so the result of `createBlankEntry` can be passed on directly.
// The row's parent pointer is not changed here.
void EditorCoreTable::append(EditorCoreEntry* row) {
  if (row) coreEntries.push_back(row);
}

// The row gets as many cells as there are values, whatever the header says. Blank row and status
// are left to the caller.
void EditorCoreTable::append(const std::vector<double>& values) {
  coreEntries.push_back(new EditorCoreEntry(this, values, TableStepValue));
}

void EditorCoreTable::append(const std::vector<bool>& flags, const std::vector<double>& values,
                             LoadStepValueType type) {
  coreEntries.push_back(new EditorCoreEntry(this, flags, values, type));
}

void EditorCoreTable::appendBlankEntry() { append(createBlankEntry()); }

void EditorCoreTable::insertBlankEntry(int row) {
  if (row < 0 || row > rowCount()) return;
  EditorCoreEntry* blank = createBlankEntry();
  if (!blank) return;
  // The new row goes below the given one: in a table of three rows, row 0 inserts at 1 and row 2
  // at the end. Row 3, equal to the count, also means the end.
  const int at = row + 1 < rowCount() ? row + 1 : rowCount();
  coreEntries.insert(coreEntries.begin() + at, blank);
}

void EditorCoreTable::appendBlankRowIfNeed() {
  if (!canAutoInsertRow()) return;
  // Testing the last row keeps repeated calls from piling up blank rows, so this can follow every
  // write.
  if (coreEntries.empty() || !coreEntries.back()->isBlank()) appendBlankEntry();
}

void EditorCoreTable::removeRows() {
  std::vector<EditorCoreEntry*> rows;
  // The list is emptied before any row is deleted. Deleting a row can destroy a sub table, whose
  // destructor sends a notification, and code run from there must not meet half-deleted rows in
  // this table.
  rows.swap(coreEntries);
  for (EditorCoreEntry* row : rows) delete row;
}

void EditorCoreTable::removeAtRow(int row) {
  if (!getEntry(row)) return;
  delete coreEntries[std::size_t(row)];
  coreEntries.erase(coreEntries.begin() + row);
}

// Only pointers change place, so sub tables move with their rows and row pointers held elsewhere
// stay valid. The last-row mark also travels with the row until the next status pass rewrites it.
void EditorCoreTable::swapRows(int a, int b) {
  if (!getEntry(a) || !getEntry(b)) return;
  std::swap(coreEntries[std::size_t(a)], coreEntries[std::size_t(b)]);
}

void EditorCoreTable::setData(const std::vector<std::vector<double>>& values) {
  removeRows();
  for (const auto& row : values) append(row);
  appendBlankRowIfNeed();
}

// --- cell and column reads --------------------------------------------------------------------

QVariant EditorCoreTable::getValueByRowColumn(int row, int column) const {
  const EditorCoreEntry* entry = getEntry(row);
  return entry ? entry->getDataByColumn(column) : QVariant();
}

double EditorCoreTable::getDblValByRowColumn(int row, int column) const {
  const EditorCoreEntry* entry = getEntry(row);
  return entry ? entry->getDblValByColumn(column) : 0.0;
}

int EditorCoreTable::getCellStatus(int row, int column) const {
  const EditorCoreEntry* entry = getEntry(row);
  return entry ? entry->getCellStatus(column) : 3;
}

// False means that there is no such row. A column the row lacks still gives true, with the number
// that an invalid QVariant unpacks to.
bool EditorCoreTable::cellNumber(int row, int column, double& value) const {
  const EditorCoreEntry* entry = getEntry(row);
  if (!entry) return false;
  value = PropertyCellValue::fromVariant(entry->getDataByColumn(column)).toDouble();
  return true;
}

bool EditorCoreTable::getValuesByColumn(int row, int column, std::vector<bool>& flags,
                                        std::vector<double>& values) const {
  const EditorCoreTable* source = this;
  if (row >= 0) {
    source = getSubTable(row);
    if (!source) return false;
  }
  flags.clear();
  values.clear();
  if (!source->IsColumnValid(column)) return false;
  const int n = source->rowCount();
  for (int i = 0; i < n; ++i) {
    bool imposed = false;
    // A row without this cell leaves the presets as they are and yields (false, unset), which
    // keeps the lists in step with the rows.
    double value = unsetValue();
    source->coreEntries[std::size_t(i)]->getDataByColumn(column, imposed, value);
    // Only the last row of an auto-insert table can be left out, and only if it is unset in this
    // column. The column 5, unset, unset gives 5, unset: a gap further up stays.
    if (i == n - 1 && source->canAutoInsertRow() && isUnset(value)) continue;
    flags.push_back(imposed);
    values.push_back(value);
  }
  return true;
}

// Unset cells are left out, so a position in the result is not a row number. NaN values stay in.
std::vector<double> EditorCoreTable::getUsefulValuesByColumn(int column) const {
  std::vector<double> values;
  for (int i = 0; i < rowCount(); ++i) {
    double v = 0.0;
    if (cellNumber(i, column, v) && !isUnset(v)) values.push_back(v);
  }
  return values;
}

bool EditorCoreTable::getMinMax(int column, double& min, double& max) const {
  if (column < 0 || column >= columnCount()) return false;
  // A column without a set value gives the empty range (largest double, its negative), which
  // leaves a running extent over several columns as it was and which the charts widen to -1..1.
  min = std::numeric_limits<double>::max();
  max = -std::numeric_limits<double>::max();
  for (int i = 0; i < rowCount(); ++i) {
    double v = 0.0;
    // The values 3, unset, NaN, -2 give the range -2 to 3. Unset cells hold a real number as their
    // marker, which would otherwise enter the range.
    if (!cellNumber(i, column, v) || isUnset(v) || std::isnan(v)) continue;
    if (v < min) min = v;
    if (v > max) max = v;
  }
  return true;
}

bool EditorCoreTable::getValuesByRow(int row, int subRow, std::vector<double>& values) const {
  values.clear();
  const EditorCoreEntry* entry = getEntry(row);
  if (!entry) return false;
  // A negative sub row asks for the row itself, any other for that row of its sub table. On
  // failure the output is left empty.
  if (subRow < 0) {
    values = entry->getDblValues();
    return true;
  }
  const EditorCoreEntry* subEntry = entry->subTable ? entry->subTable->getEntry(subRow) : nullptr;
  if (!subEntry) return false;
  values = subEntry->getDblValues();
  return true;
}

bool EditorCoreTable::getDependentDataByRow(int row, bool& flag, double& value,
                                            LoadStepValueType& type) const {
  const EditorCoreEntry* entry = getEntry(row);
  const int column = coreHeader->getYAxisColumn(0);
  if (!entry || column < 0) return false;
  type = entry->loadStepValueType;
  return entry->getDataByColumn(column, flag, value);
}

// The results follow the Y columns by position, and a missing cell gives (false, unset) so that no
// position shifts. The type is written only on success.
bool EditorCoreTable::getDependentDataByRow(int row, std::vector<bool>& flags,
                                            std::vector<double>& values,
                                            LoadStepValueType& type) const {
  flags.clear();
  values.clear();
  const EditorCoreEntry* entry = getEntry(row);
  const std::vector<int> columns = coreHeader->getYAxisColumns();
  if (!entry || columns.empty()) return false;
  for (int column : columns) {
    bool imposed = false;
    double value = unsetValue();
    entry->getDataByColumn(column, imposed, value);
    flags.push_back(imposed);
    values.push_back(value);
  }
  type = entry->loadStepValueType;
  return true;
}

bool EditorCoreTable::getXYBySeries(unsigned series, kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy,
                                    kvUnit::UnitType& ux, kvUnit::UnitType& uy) const {
  // The outputs are cleared first, so a series that does not exist leaves zeros and not the values
  // of an earlier call.
  qx = qy = kvUnit::kvQuantity(0);
  ux = uy = kvUnit::UnitType(0);
  const int x = getXAxisColumn();
  const int y = getYAxisColumn(series);
  if (x < 0 || y < 0) return false;
  qx = getQuantityByColumn(unsigned(x));
  qy = getQuantityByColumn(unsigned(y));
  ux = getUnitByColumn(unsigned(x));
  uy = getUnitByColumn(unsigned(y));
  return true;
}

bool EditorCoreTable::getXYBySeries(unsigned series, kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy,
                                    kvUnit::UnitType& ux, kvUnit::UnitType& uy,
                                    std::vector<double>& xs, std::vector<double>& ys) const {
  xs.clear();
  ys.clear();
  if (!getXYBySeries(series, qx, qy, ux, uy)) return false;
  const int x = getXAxisColumn();
  const int y = getYAxisColumn(series);
  for (int i = 0; i < rowCount(); ++i) {
    double a = 0.0, b = 0.0;
    cellNumber(i, x, a);
    cellNumber(i, y, b);
    // A row is dropped only if both numbers are unset, which also removes a trailing blank row.
    // The rows (1, 10), (2, unset), (unset, unset) give x 1, 2 and y 10, unset, so both lists keep
    // one length and partners stay together.
    if (isUnset(a) && isUnset(b)) continue;
    xs.push_back(a);
    ys.push_back(b);
  }
  return true;
}

// Usable as a sort predicate: a column holding unset, 3, NaN, 1 is ordered unset, 1, 3, NaN.
// Comparing ranks first matters because NaN compares false with every number, which would break
// the consistent order that sorting needs.
bool EditorCoreTable::lessThan(int column, int rowA, int rowB) const {
  double a = 0.0, b = 0.0;
  if (!cellNumber(rowA, column, a) || !cellNumber(rowB, column, b)) return false;
  const int ra = sortRank(a), rb = sortRank(b);
  if (ra != rb) return ra < rb;
  // Two unset cells, or two NaNs, count as equal, so neither comes before the other.
  return ra == 1 && a < b;
}

// --- cell and column writes -------------------------------------------------------------------

bool EditorCoreTable::setValueByRowColumn(int row, int column, const QVariant& value) {
  EditorCoreEntry* entry = fetchEntry(row);
  if (!entry || !entry->setDataByColumn(column, value)) return false;
  // Filling the trailing blank row 2 of a UserInputData table appends row 3. The status pass then
  // no longer sees row 2 as last and marks its remaining empty cells outside the key column as
  // missing. The notification comes after both, when the table is consistent again.
  appendBlankRowIfNeed();
  updateCellsStatus();
  tableValueChanged(row, column, false);
  return true;
}

bool EditorCoreTable::setValueByRowColumn(int row, int column, bool imposed, double value,
                                          LoadStepValueType type) {
  EditorCoreEntry* entry = fetchEntry(row);
  if (!entry || !entry->setDataByColumn(column, imposed, value, type)) return false;
  appendBlankRowIfNeed();
  updateCellsStatus();
  tableValueChanged(row, column, false);
  return true;
}

// Writes to existing rows only and sends no notification. Because the number goes in as a
// QVariant, the row keeps its load-step tag.
void EditorCoreTable::setDataByRowColumn(int row, int column, double value) {
  EditorCoreEntry* entry = getEntry(row);
  if (!entry) return;
  entry->setDataByColumn(column, QVariant(value));
  appendBlankRowIfNeed();
  updateCellsStatus();
}

void EditorCoreTable::setConstantDataByColumn(int column, double value) {
  // A trailing blank row is written too. Once it holds a set value it counts as data, and an
  // auto-insert table gets a new blank row after it.
  for (EditorCoreEntry* row : coreEntries) row->setDataByColumn(column, QVariant(value));
  appendBlankRowIfNeed();
  updateCellsStatus();
}

// Rows beyond the given values keep their old cells, so replacing a longer column needs
// `removeRows` first, as the row's raw-record import does. A write to a sub table always goes on
// without notification.
void EditorCoreTable::setDataByColumn(int row, int column, const std::vector<bool>& flags,
                                      const std::vector<double>& values, bool notify) {
  if (flags.size() != values.size()) return;
  if (row >= 0) {
    if (EditorCoreTable* sub = getSubTable(row))
      sub->setDataByColumn(-1, column, flags, values, false);
    return;
  }
  if (column < 0 || column >= columnCount()) return;
  const int oldCount = rowCount();
  for (std::size_t i = 0; i < values.size(); ++i) {
    // `oldCount` stays fixed during the loop, so each index from there on adds exactly one row:
    // with two rows and four values, indices 2 and 3 append.
    if (int(i) >= oldCount) appendBlankEntry();
    if (EditorCoreEntry* entry = getEntry(int(i))) {
      entry->setDataByColumn(column, flags[i], values[i], TableStepValue);
    }
  }
  appendBlankRowIfNeed();
  updateCellsStatus();
  if (notify) tableValueChanged(oldCount, column, false);
}

void EditorCoreTable::setDataByColumn(int row, int column, const std::vector<double>& values,
                                      kvUnit::UnitType unit, bool notify) {
  if (row >= 0) {
    // This overload creates the row when it is missing, and with it the sub table if the header
    // describes one. The overload with flags does neither.
    growTo(row);
    if (EditorCoreTable* sub = getSubTable(row))
      sub->setDataByColumn(-1, column, values, unit, notify);
    return;
  }
  bool headerChanged = false;
  // Unit 0 means that the column keeps its unit.
  if (unit != kvUnit::UnitType(0)) {
    coreHeader->setUnitByColumn(column, unit);
    headerChanged = true;
  }
  if (column < 0 || column >= columnCount()) return;
  const int oldCount = rowCount();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (int(i) >= oldCount) appendBlankEntry();
    if (EditorCoreEntry* entry = getEntry(int(i)))
      entry->setDataByColumn(column, QVariant(values[i]));
  }
  appendBlankRowIfNeed();
  updateCellsStatus();
  if (notify) tableValueChanged(oldCount, column, headerChanged);
}

void EditorCoreTable::setDataByColumn(int row, int column, const std::vector<QString>& texts) {
  // The blank row and the notification below both belong to the target, so a write into a sub
  // table is announced by the sub table. No status pass follows a text write.
  EditorCoreTable* target = this;
  if (row >= 0) {
    target = getSubTable(row);
    if (!target) return;
  }
  if (column < 0 || column >= target->columnCount()) return;
  const int oldCount = target->rowCount();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (int(i) >= oldCount) target->appendBlankEntry();
    if (EditorCoreEntry* entry = target->getEntry(int(i))) entry->setDataByColumn(column, texts[i]);
  }
  target->appendBlankRowIfNeed();
  target->tableValueChanged(oldCount, column, false);
}

// Changes the numbers of existing cells and adds no row for surplus values. The values are matched
// by row, so the value at the place of a text cell is passed over and the later ones keep their
// rows.
void EditorCoreTable::convertColumn(int column, const std::vector<double>& values,
                                    kvUnit::UnitType unit, bool notify) {
  if (column < 0 || column >= columnCount()) return;
  bool headerChanged = false;
  if (unit != kvUnit::UnitType(0)) {
    coreHeader->setUnitByColumn(column, unit);
    headerChanged = true;
  }
  const int oldCount = rowCount();
  for (int i = 0; i < oldCount && std::size_t(i) < values.size(); ++i) {
    EditorCoreEntry* entry = coreEntries[std::size_t(i)];
    const QVariant current = entry->getDataByColumn(column);
    if (!current.isValid()) continue;  // a short row has no such cell
    PropertyCellValue cell = PropertyCellValue::fromVariant(current);
    if (cell.cellValue.metaType().id() == QMetaType::QString) continue;  // text cells stay text
    // Only the number inside the unpacked record is replaced, so the imposed flag survives: a free
    // cell holding 1 with the new value 1000 becomes a free cell holding 1000. Writing the plain
    // number would make it imposed.
    cell.cellValue = QVariant(values[std::size_t(i)]);
    entry->setDataByColumn(column, cell.toVariant());
  }
  appendBlankRowIfNeed();
  updateCellsStatus();
  if (notify) tableValueChanged(oldCount, column, headerChanged);
}

// The texts are kept in the header and also written into the column's cells, text i in row i,
// adding rows where needed.
void EditorCoreTable::setColumnNames(int column, const std::vector<QString>& names) {
  coreHeader->setColumnNames(column, names);
  setDataByColumn(-1, column, names);
}

void EditorCoreTable::setSubColumnNames(int column, const std::vector<QString>& names) {
  if (!coreHeader->hasSubTable()) return;
  // The stored texts serve rows made later, since `createBlankEntry` hands them to each new sub
  // table. Sub tables that exist already are updated one by one below.
  coreHeader->setSubColumnNames(column, names);
  for (EditorCoreEntry* row : coreEntries) {
    if (!row->subTable) continue;
    row->subTable->coreHeader->setSubColumnNames(column, names);
    row->subTable->setDataByColumn(-1, column, names);
  }
}

// The record is only read, so it stays with the caller. The row is created if needed, and no
// notification is sent.
void EditorCoreTable::setDataByRow(int row, RawTableDS* raw) {
  if (!raw) return;
  EditorCoreEntry* entry = fetchEntry(row);
  if (!entry) return;
  entry->setEntryData(raw);
  appendBlankRowIfNeed();
  updateCellsStatus();
}

void EditorCoreTable::setDataByRow(int row, int subRow, const std::vector<double>& values) {
  EditorCoreTable* target = this;
  int index = row;
  if (subRow >= 0) {
    // The outer row must already exist and have a sub table, whereas a missing sub row is created
    // by `fetchEntry`. The written row ends up with exactly as many cells as there are values.
    target = getSubTable(row);
    index = subRow;
    if (!target) return;
  }
  EditorCoreEntry* entry = target->fetchEntry(index);
  if (!entry) return;
  entry->setEntryData(values, TableStepValue);
  target->appendBlankRowIfNeed();
  target->updateCellsStatus();
}

bool EditorCoreTable::setDependentDataByRow(int row, const std::vector<double>& values) {
  EditorCoreEntry* entry = getEntry(row);
  const std::vector<int> columns = coreHeader->getYAxisColumns();
  if (!entry || columns.empty() || columns.size() != values.size()) return false;
  // Only the dependent cells that differ are written: the row's other cells keep their free
  // marks and their texts, which a row made anew from its numbers would lose.
  const std::vector<double> all = entry->getDblValues();
  bool changed = false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::size_t c = std::size_t(columns[i]);
    // The comparison is exact. With Y columns 1 and 2, the row (0, 5, 6) and the values 5, 7, only
    // column 2 is written. A column the row has no cell for is skipped.
    if (c >= all.size() || all[c] == values[i]) continue;
    entry->setDataByColumn(int(c), true, values[i], TableStepValue);
    changed = true;
  }
  // False therefore also means that nothing differed, and the blank-row and status steps are
  // spared.
  if (!changed) return false;
  appendBlankRowIfNeed();
  updateCellsStatus();
  return true;
}

bool EditorCoreTable::setDependentDataByRow(int row, bool imposed, double value,
                                            LoadStepValueType type) {
  EditorCoreEntry* entry = getEntry(row);
  const int column = coreHeader->getYAxisColumn(0);
  if (!entry || column < 0 || !entry->setDataByColumn(column, imposed, value, type)) return false;
  appendBlankRowIfNeed();
  updateCellsStatus();
  return true;
}

void EditorCoreTable::updateDataByTimes(const std::vector<double>& times) {
  if (times.empty() || columnCount() == 0) return;
  // All times are checked before the first write, so a falling sequence leaves the table as it
  // was. Equal neighbours are accepted.
  for (std::size_t i = 1; i < times.size(); ++i) {
    if (times[i] < times[i - 1]) return;
  }
  const int x = getXAxisColumn();
  if (x < 0) return;
  const std::size_t count = times.size();
  const std::size_t rows = coreEntries.size();
  // New rows copy the last row as it was before the call; a table without rows takes blank ones.
  EditorCoreEntry* pattern = nullptr;
  if (rows < count)
    pattern = rows > 0 ? new EditorCoreEntry(*coreEntries.back()) : createBlankEntry();
  // With two rows and four times, rows 0 and 1 take the first two times here, and rows 2 and 3 are
  // then made from the old row 1.
  for (std::size_t i = 0; i < rows && i < count; ++i) {
    coreEntries[i]->setDataByColumn(x, true, times[i], TableStepValue);
  }
  for (std::size_t i = rows; i < count && pattern; ++i) {
    // Assigning the pattern clones its sub table, so each new row owns a separate curve and only
    // the X cell is then changed.
    auto* row = new EditorCoreEntry(this);
    *row = *pattern;
    row->setDataByColumn(x, true, times[i], TableStepValue);
    coreEntries.push_back(row);
  }
  delete pattern;
  // The table ends with exactly one row per time: three times cut five rows to three. No blank row
  // is appended and no status pass runs here.
  while (coreEntries.size() > count) {
    delete coreEntries.back();
    coreEntries.pop_back();
  }
}

void EditorCoreTable::updateCellsStatus() {
  if (dataSrcType != UserInputData && dataSrcType != CoreLossInputData) return;
  // The key column may stay empty without being marked as missing. -1 matches no column, so every
  // column of a CoreLossInputData table is checked.
  const int key = dataSrcType == UserInputData ? getXAxisColumn() : -1;
  const int n = rowCount();
  if (n <= 0) return;
  // The marks are written for all rows before any row computes its status, since a row relies on
  // its own last-row mark and key column there.
  for (int i = 0; i < n; ++i) {
    EditorCoreEntry* row = coreEntries[std::size_t(i)];
    row->keyColumn = key;
    row->lastRowMark = i == n - 1;
    row->firstOfTwoMark = n == 2 && i == 0;
  }
  for (EditorCoreEntry* row : coreEntries) row->updateCellsStatus(dataSrcType == UserInputData);
}

// --- selection and validation -----------------------------------------------------------------

void EditorCoreTable::setAllRowsSelected() {
  selectedRows.clear();
  for (int i = 0; i < trueRowCount(); ++i) selectedRows.push_back(i);
}

// Selected rows without a sub table are skipped, so the result can be shorter than the selection.
// The other overload refuses such a selection instead.
std::vector<EditorCoreTable*> EditorCoreTable::getSelectedSubTables() const {
  std::vector<EditorCoreTable*> tables;
  for (int row : selectedRows) {
    if (EditorCoreTable* sub = getSubTable(row)) tables.push_back(sub);
  }
  return tables;
}

bool EditorCoreTable::getSelectedSubTables(std::vector<int>& rows,
                                           std::vector<EditorCoreTable*>& subTables) const {
  rows.clear();
  subTables.clear();
  for (int row : selectedRows) {
    EditorCoreTable* sub = getSubTable(row);
    // On failure `rows` is empty while `subTables` holds those found so far, so the outputs are
    // meaningful only after true.
    if (!sub) return false;
    subTables.push_back(sub);
  }
  rows = selectedRows;
  return true;
}

int EditorCoreTable::checkInputs(unsigned kind) const {
  // The results are 2 for an unknown kind, 0 for a rejected input and 3 for an accepted one. A
  // table without input rows passes with 3.
  if (kind < 1 || kind > 3) return 2;
  // Only the trailing blank row of an auto-insert table is no input; every other row counts.
  int n = rowCount();
  // The last row is tested, not assumed blank, so a filled last row is checked like the others.
  if (canAutoInsertRow() && n > 0 && coreEntries.back()->isBlank()) --n;
  for (int r = 0; r < n; ++r) {
    const EditorCoreEntry* row = coreEntries[std::size_t(r)];
    // A column the row has no cell for is a missing value as much as an empty cell is.
    if (row->length() < columnCount()) return 0;
    for (int i = 0; i < row->length(); ++i) {
      const double v = PropertyCellValue::fromVariant(row->getDataByColumn(i)).toDouble();
      if (isUnset(v)) return 0;
      // Kind 1 refuses negative numbers in column 1, kind 3 in column 0, and kind 2 asks only for
      // complete rows. The row (-1, 5) passes for kind 1 and fails for kind 3; zero is accepted by
      // both.
      if (kind == 1 && i == 1 && v < 0) return 0;
      if (kind == 3 && i == 0 && v < 0) return 0;
    }
  }
  return 3;
}

}  // namespace kvGph
