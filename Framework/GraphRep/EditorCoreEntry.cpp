/*
 * Stores one table row as a list of packed cells and lets callers fill, read, copy and check it.
 * Reading a cell unpacks a copy of its record, so a change takes effect only once the record is
 * packed back into the list. A row may own a nested table, built from sub-column lists, and that
 * table in turn holds rows of this same type, so copying, deleting and status passes run down
 * through both. Columns outside the row are refused before the list is indexed.
 */
#include "EditorCoreEntry.h"

#include "EditorCoreTable.h"
#include "RawTableDS.h"

namespace kvGph {

namespace {

QVariant cell(bool imposed, const QVariant& value) {
  return PropertyCellValue(imposed, value).toVariant();
}

// Looks at the stored type, not at whether a conversion would work: the text "3" gives false, so a
// caller that also accepts texts has to test for them separately.
bool isPlainNumber(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

QList<QVariant> cellsFromPlainValues(const QList<QVariant>& list) {
  QList<QVariant> cells;
  cells.reserve(list.size());
  for (const QVariant& x : list) cells.append(cell(true, x));
  return cells;
}

}  // namespace

// Gives a row without cells, which counts as both blank and valid. `updateDataByTimes` starts from
// such a row and then assigns a pattern to it.
EditorCoreEntry::EditorCoreEntry(EditorCoreTable* table) : parentTable(table) {}

EditorCoreEntry::EditorCoreEntry(EditorCoreTable* table, const std::vector<double>& values,
                                 LoadStepValueType type)
    : loadStepValueType(type), parentTable(table) {
  setCellsFromValues(values);
}

EditorCoreEntry::EditorCoreEntry(EditorCoreTable* table, const std::vector<bool>& flags,
                                 const std::vector<double>& values, LoadStepValueType type)
    : loadStepValueType(type), parentTable(table) {
  // The tag and parent are already set by the initializers, so a refused pair of lists still
  // leaves a usable row, just without cells.
  if (flags.size() != values.size() || values.empty()) return;
  for (std::size_t i = 0; i < values.size(); ++i) {
    cellValues.append(PropertyCellValue(flags[i], values[i]).toVariant());
  }
}

EditorCoreEntry::EditorCoreEntry(EditorCoreTable* table, const std::vector<double>& values,
                                 const std::vector<kvUnit::kvQuantity>& quantities,
                                 const std::vector<kvUnit::UnitType>& units,
                                 const std::vector<VariableDependency>& deps,
                                 const std::map<int, std::vector<QString>>& subColumnNames,
                                 LoadStepValueType type)
    : loadStepValueType(type), parentTable(table) {
  setCellsFromValues(values);
  // The cells are in place before this return, so a row without sub columns is complete here.
  if (quantities.empty()) return;
  const std::string name = table ? table->tableName : std::string("Table Entry Name");
  // The sub table inherits the parent's kind and with it the blank-row behaviour. Without a parent
  // it gets NoDataSource, a kind that appends no automatic blank row.
  const TableDataSrcType kind = table ? table->dataSrcType : NoDataSource;
  subTable = new EditorCoreTable(name, kind, quantities, units, deps, subColumnNames);
}

EditorCoreEntry::EditorCoreEntry(EditorCoreTable* table, const QList<QVariant>& list,
                                 LoadStepValueType type)
    : parentTable(table) {
  // `front()` needs an element. An empty list also leaves the load-step tag at its default,
  // because the tag is assigned only below.
  if (list.isEmpty()) return;
  loadStepValueType = type;
  // The first element decides how the whole list is read, so a list must not mix cell records with
  // plain values.
  const QVariant& first = list.front();
  if (PropertyCellValue::isCell(first)) {
    cellValues = list;
  } else if (isPlainNumber(first) || first.metaType().id() == QMetaType::QString) {
    cellValues = cellsFromPlainValues(list);
  }
}

EditorCoreEntry::EditorCoreEntry(const EditorCoreEntry& other) { copyFrom(other); }

EditorCoreEntry& EditorCoreEntry::operator=(const EditorCoreEntry& other) {
  if (this != &other) {
    // `copyFrom` overwrites the sub table pointer without deleting, so the old table has to go
    // first. The self-assignment test above keeps this from deleting the table that is about to be
    // copied.
    removeTable();
    copyFrom(other);
  }
  return *this;
}

EditorCoreEntry::~EditorCoreEntry() { removeTable(); }

// The sub table is cloned with all its rows, while the parent pointer is copied as it is. A caller
// that puts the copy into another table must reset `parentTable`, as `copyRowsFrom` does.
void EditorCoreEntry::copyFrom(const EditorCoreEntry& other) {
  cellValues = other.cellValues;
  loadStepValueType = other.loadStepValueType;
  lastRowMark = other.lastRowMark;
  firstOfTwoMark = other.firstOfTwoMark;
  keyColumn = other.keyColumn;
  parentTable = other.parentTable;
  subTable = other.subTable ? new EditorCoreTable(*other.subTable) : nullptr;
}

void EditorCoreEntry::setCellsFromValues(const std::vector<double>& values) {
  cellValues.clear();
  cellValues.reserve(qsizetype(values.size()));
  for (double v : values) cellValues.append(PropertyCellValue(true, v).toVariant());
}

// --- whole row ------------------------------------------------------------------------------

void EditorCoreEntry::setEntryData(const QList<QVariant>& list, LoadStepValueType type) {
  if (list.isEmpty()) return;
  loadStepValueType = type;
  const QVariant& first = list.front();
  if (PropertyCellValue::isCell(first)) {
    cellValues = list;
  } else if (isPlainNumber(first)) {
    cellValues = cellsFromPlainValues(list);
  }
}

void EditorCoreEntry::setEntryData(const std::vector<double>& values, LoadStepValueType type) {
  loadStepValueType = type;
  setCellsFromValues(values);
}

void EditorCoreEntry::setEntryData(const std::vector<bool>& flags,
                                   const std::vector<double>& values, LoadStepValueType type) {
  // Unequal lists change nothing, not even the tag. Two empty lists are equal and so clear the
  // row.
  if (flags.size() != values.size()) return;
  loadStepValueType = type;
  cellValues.clear();
  for (std::size_t i = 0; i < values.size(); ++i) {
    cellValues.append(PropertyCellValue(flags[i], values[i]).toVariant());
  }
}

void EditorCoreEntry::setEntryData(const RawTableDS* raw) {
  if (!raw) return;
  setCellsFromValues(raw->rowValues);
  // The cells are already replaced at this point. With neither a sub table nor a parent that
  // describes sub columns, the curve is left out and the row keeps just its new cells.
  if (!subTable) {
    if (!parentTable) return;
    std::vector<kvUnit::kvQuantity> q;
    std::vector<kvUnit::UnitType> u;
    std::vector<VariableDependency> d;
    std::map<int, std::vector<QString>> names;
    parentTable->getSubHeaderData(q, u, d, names);
    if (q.empty()) return;
    subTable =
        new EditorCoreTable(parentTable->tableName, parentTable->dataSrcType, q, u, d, names);
  }
  // The record's curve replaces the row's curve: no point of a longer old one may stay.
  subTable->removeRows();
  // All points are marked imposed. The row argument -1 addresses the sub table's own columns.
  // Writing x first appends the rows: three x values make three rows, and three y values then fill
  // those same rows.
  const std::vector<bool> flags(raw->xValues.size(), true);
  subTable->setDataByColumn(-1, 0, flags, raw->xValues, false);
  subTable->setDataByColumn(-1, 1, flags, raw->yValues, false);
}

void EditorCoreEntry::getEntryData(LoadStepValueType& type, QList<QVariant>& list) const {
  type = loadStepValueType;
  list = cellValues;
}

void EditorCoreEntry::getEntryData(LoadStepValueType& type, std::vector<double>& values,
                                   std::vector<bool>& flags) const {
  type = loadStepValueType;
  values.clear();
  flags.clear();
  for (const QVariant& v : cellValues) {
    const PropertyCellValue c = PropertyCellValue::fromVariant(v);
    values.push_back(c.toDouble());
    flags.push_back(c.imposed);
  }
}

std::vector<double> EditorCoreEntry::getDblValues() const {
  std::vector<double> values;
  values.reserve(std::size_t(cellValues.size()));
  for (const QVariant& v : cellValues)
    values.push_back(PropertyCellValue::fromVariant(v).toDouble());
  return values;
}

bool EditorCoreEntry::isBlank() const {
  for (const QVariant& v : cellValues) {
    if (!isUnset(PropertyCellValue::fromVariant(v).toDouble())) return false;
  }
  return true;
}

// Reads the stored status codes and computes none, so the answer is as recent as the last status
// pass.
bool EditorCoreEntry::isValid() const {
  for (const QVariant& v : cellValues) {
    if (PropertyCellValue::fromVariant(v).cellStatus != 0) return false;
  }
  return true;
}

void EditorCoreEntry::removeTable() {
  delete subTable;
  subTable = nullptr;
}

void EditorCoreEntry::updateCellsStatus(bool) {
  // The last row leaves before both steps below: its cells keep their status and its sub table is
  // not visited. A new row counts as last until the table's pass writes the mark.
  if (lastRowMark) return;
  for (int i = 0; i < cellValues.size(); ++i) {
    PropertyCellValue c = PropertyCellValue::fromVariant(cellValues[i]);
    // With key column 0 and the cells (unset, unset, 5) the codes become 0, 1, 0: a gap in the key
    // column is not reported.
    c.cellStatus = (i != keyColumn && isUnset(c.toDouble())) ? 1 : 0;
    cellValues[i] = c.toVariant();
  }
  if (subTable) subTable->updateCellsStatus();
}

// --- cells ------------------------------------------------------------------------------------

int EditorCoreEntry::getCellStatus(int column) const {
  return inRange(column) ? PropertyCellValue::fromVariant(cellValues[column]).cellStatus : 3;
}

QVariant EditorCoreEntry::getDataByColumn(int column) const {
  return inRange(column) ? cellValues[column] : QVariant();
}

// On false both outputs stay untouched, so callers such as `getValuesByColumn` preset them with
// the values they want for a missing cell.
bool EditorCoreEntry::getDataByColumn(int column, bool& imposed, double& value) const {
  if (!inRange(column) || !PropertyCellValue::isCell(cellValues[column])) return false;
  const PropertyCellValue c = PropertyCellValue::fromVariant(cellValues[column]);
  imposed = c.imposed;
  value = c.toDouble();
  return true;
}

// A missing cell gives 0.0, the same as a stored zero; the overload with the bool result tells the
// two apart.
double EditorCoreEntry::getDblValByColumn(int column) const {
  if (!inRange(column) || !PropertyCellValue::isCell(cellValues[column])) return 0.0;
  return PropertyCellValue::fromVariant(cellValues[column]).toDouble();
}

bool EditorCoreEntry::setDataByColumn(int column, bool imposed, double value,
                                      LoadStepValueType type) {
  if (!inRange(column)) return false;
  cellValues[column] = PropertyCellValue(imposed, value).toVariant();
  loadStepValueType = type;
  return true;
}

void EditorCoreEntry::setDataByColumn(int column, const QString& text) {
  if (inRange(column)) cellValues[column] = cell(true, QVariant(text));
}

bool EditorCoreEntry::setDataByColumn(int column, const QVariant& value) {
  if (!inRange(column)) return false;
  if (PropertyCellValue::isCell(value)) {
    cellValues[column] = value;
    return true;
  }
  // A text converts to a number only when it reads as one; "abc" is no 0.0.
  bool ok = false;
  double number = value.toDouble(&ok);
  if (!ok && value.metaType().id() != QMetaType::QString && value.canConvert<QString>()) {
    number = value.toString().toDouble(&ok);
  }
  if (!ok) return false;
  cellValues[column] = PropertyCellValue(true, number).toVariant();
  return true;
}

void EditorCoreEntry::incrementColumnDataByOne(int column) {
  if (!inRange(column)) return;
  const double number = PropertyCellValue::fromVariant(cellValues[column]).toDouble();
  // Writing a plain number makes a new imposed cell, so a free cell becomes imposed here. The
  // load-step tag stays.
  setDataByColumn(column, QVariant(number + 1.0));
}

}  // namespace kvGph
