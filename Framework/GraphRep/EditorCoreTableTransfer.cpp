// Moving a whole table between its rows and plain lists: chart series, point lists, calculated
// tables, and the imports of value rows. None of these emits a signal; the caller notifies.

#include <algorithm>
#include <cmath>

#include "CoreSeriesGroup.h"
#include "EditorCoreTable.h"
#include "RawTableDS.h"

namespace kvGph {

namespace {

/// The rows the exports take: all but a trailing row that holds no values. A last row whose
/// cells are empty but whose curve holds points (a curve without a key) is data, not the
/// trailing blank row.
int exportedRowCount(const EditorCoreTable& table) {
  const int n = table.rowCount();
  if (n == 0 || !table.isLastRowBlank()) return n;
  return table.hasValidTableData(n - 1) ? n : n - 1;
}

bool curveOf(const EditorCoreTable* sub, std::vector<double>& xs, std::vector<double>& ys) {
  std::vector<bool> flags;
  return sub && sub->getValuesByColumn(-1, 0, flags, xs) &&
         sub->getValuesByColumn(-1, 1, flags, ys);
}

/// The column an input column goes to: the input's columns of one quantity take the table's
/// columns of that quantity in turn, main columns before sub columns, so that the second of
/// three force columns goes to the second force column, not onto the first.
struct ColumnPlace {
  bool sub = false;
  int index = -1;
};

ColumnPlace placeOf(const EditorCoreHeader& header, const EditorCoreTable::Quantities& input,
                    std::size_t k) {
  const kvUnit::kvQuantity q = input[k];
  std::size_t n = 0;
  for (std::size_t j = 0; j < k; ++j) n += input[j] == q ? 1 : 0;
  for (std::size_t c = 0; c < header.quantities.size(); ++c) {
    if (header.quantities[c] == q && n-- == 0) return {false, int(c)};
  }
  for (std::size_t c = 0; c < header.subQuantities.size(); ++c) {
    if (header.subQuantities[c] == q && n-- == 0) return {true, int(c)};
  }
  return {};
}

/// The input rows with their values in the table's column order: main columns in order, then
/// sub columns in order, as the import by position reads them. Input columns that do not each
/// take a column of their own quantity leave the rows as they are, and so do rows of another
/// length than the input has columns.
std::vector<std::vector<double>> inTableOrder(const EditorCoreHeader& header,
                                              const EditorCoreTable::Quantities& input,
                                              const std::vector<std::vector<double>>& rows) {
  const std::size_t mainCount = header.quantities.size();
  std::vector<std::pair<std::size_t, std::size_t>> ranks;  // (place in the table, input column)
  for (std::size_t k = 0; k < input.size(); ++k) {
    const ColumnPlace place = placeOf(header, input, k);
    if (place.index < 0) return rows;
    ranks.emplace_back(place.sub ? mainCount + std::size_t(place.index) : std::size_t(place.index),
                       k);
  }
  std::sort(ranks.begin(), ranks.end());
  std::vector<std::vector<double>> ordered = rows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() != input.size()) continue;
    for (std::size_t i = 0; i < ranks.size(); ++i) ordered[r][i] = rows[r][ranks[i].second];
  }
  return ordered;
}

}  // namespace

bool EditorCoreTable::getValuesByRow(int row, RawTableDS& out) const {
  out.clear();
  const EditorCoreEntry* entry = getEntry(row);
  if (!entry || !entry->subTable) return false;
  out.setHeader(*coreHeader);
  out.rowIndex = row;
  out.setValues(entry->getDblValues());
  std::vector<double> xs, ys;
  std::vector<bool> flags;
  entry->subTable->getValuesByColumn(-1, 0, flags, xs);
  entry->subTable->getValuesByColumn(-1, 1, flags, ys);
  out.setValuesByColumn(0, xs);
  out.setValuesByColumn(1, ys);
  return true;
}

bool EditorCoreTable::hasValidTableData(int row) const {
  const EditorCoreTable* sub = getSubTable(row);
  std::vector<double> xs, ys;
  std::vector<bool> flags;
  if (!sub) return false;
  sub->getValuesByColumn(-1, 0, flags, xs);
  sub->getValuesByColumn(-1, 1, flags, ys);
  if (xs.empty() || xs.size() != ys.size()) return false;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!isUnset(xs[i]) || !isUnset(ys[i])) return true;
  }
  return false;
}

void EditorCoreTable::extractCoreData(const QColor& colour,
                                      std::map<double, CoreSeriesGroup*>& groups) const {
  if (!hasSubTable()) return;
  const int n = exportedRowCount(*this);
  for (int i = 0; i < n; ++i) {
    const EditorCoreTable* sub = getSubTable(i);
    if (!sub) continue;
    const double key = getDblValByRowColumn(i, 0);
    if (std::isnan(key)) continue;  // no place in an ordered map
    kvUnit::kvQuantity qx{}, qy{};
    kvUnit::UnitType ux{}, uy{};
    if (!sub->getHeaderDataXY(qx, qy, ux, uy)) continue;
    std::vector<double> xs, ys;
    if (!curveOf(sub, xs, ys) || xs.size() != ys.size()) continue;
    auto* serie = new CoreSerie(QStringLiteral("Row_%1").arg(i), xs, ys, TestDataLine, colour);
    CoreSeriesGroup*& group = groups[key];
    if (!group) group = new CoreSeriesGroup(qx, qy, ux, uy);
    group->append(serie);
  }
}

bool EditorCoreTable::extractCoreData(Quantities& quantities, Units& units, Deps& deps,
                                      std::vector<std::vector<double>>& values) const {
  values.clear();
  getHeaderData(quantities, units, deps);
  const int n = exportedRowCount(*this);
  for (int i = 0; i < n; ++i) values.push_back(coreEntries[std::size_t(i)]->getDblValues());
  return true;
}

bool EditorCoreTable::extractCoreData(Quantities& quantities, Units& units, Deps& deps,
                                      std::vector<double>& keys, std::vector<double>& xs,
                                      std::vector<double>& ys) const {
  quantities.clear();
  units.clear();
  deps.clear();
  keys.clear();
  xs.clear();
  ys.clear();
  const EditorCoreTable* first = getSubTable(0);
  const EditorCoreHeader& h = *coreHeader;
  if (!hasSubTable() || !first || h.quantities.empty() || h.units.empty() || h.deps.empty()) {
    return false;
  }
  const EditorCoreHeader& s = *first->coreHeader;
  if (s.quantities.size() < 2 || s.units.size() < 2 || s.deps.size() < 2) return false;
  quantities = {h.quantities[0], s.quantities[0], s.quantities[1]};
  units = {h.units[0], s.units[0], s.units[1]};
  deps = {h.deps[0], s.deps[0], s.deps[1]};
  const int n = exportedRowCount(*this);
  for (int i = 0; i < n; ++i) {
    std::vector<double> rx, ry;
    if (!curveOf(getSubTable(i), rx, ry) || rx.size() != ry.size()) continue;
    const double key = getDblValByRowColumn(i, 0);
    for (std::size_t j = 0; j < rx.size(); ++j) {
      keys.push_back(key);
      xs.push_back(rx[j]);
      ys.push_back(ry[j]);
    }
  }
  return true;
}

bool EditorCoreTable::extractCoreData(Quantities& quantities, Units& units, Deps& deps,
                                      std::vector<double>& as, std::vector<double>& bs,
                                      std::vector<double>& xs, std::vector<double>& ys) const {
  quantities.clear();
  units.clear();
  deps.clear();
  as.clear();
  bs.clear();
  xs.clear();
  ys.clear();
  const EditorCoreTable* first = getSubTable(0);
  const EditorCoreHeader& h = *coreHeader;
  if (!hasSubTable() || !first || h.quantities.size() != 2 || h.units.size() != 2 ||
      h.deps.size() != 2) {
    return false;
  }
  const EditorCoreHeader& s = *first->coreHeader;
  if (s.quantities.size() < 2 || s.units.size() < 2 || s.deps.size() < 2) return false;
  quantities = {h.quantities[0], h.quantities[1], s.quantities[0], s.quantities[1]};
  units = {h.units[0], h.units[1], s.units[0], s.units[1]};
  deps = {h.deps[0], h.deps[1], s.deps[0], s.deps[1]};
  const int n = exportedRowCount(*this);
  for (int i = 0; i < n; ++i) {
    const EditorCoreEntry* row = coreEntries[std::size_t(i)];
    std::vector<double> rx, ry;
    if (row->length() != 2 || !curveOf(row->subTable, rx, ry) || rx.size() != ry.size()) continue;
    const std::vector<double> keyValues = row->getDblValues();
    for (std::size_t j = 0; j < rx.size(); ++j) {
      as.push_back(keyValues[0]);
      bs.push_back(keyValues[1]);
      xs.push_back(rx[j]);
      ys.push_back(ry[j]);
    }
  }
  return true;
}

bool EditorCoreTable::getCalculatedTableData(std::vector<double>& keys,
                                             std::vector<std::vector<double>>& columns,
                                             std::vector<double>& lasts) const {
  keys.clear();
  columns.clear();
  lasts.clear();
  if (!hasSubTable()) return false;
  std::vector<bool> flags;
  std::vector<double> allKeys;
  const bool read = getValuesByColumn(-1, 0, flags, allKeys);
  if (!read || allKeys.empty()) return read;
  // Every key has its place in each column and in lasts, in the order of the keys: a curve
  // shorter than the columns, or without points, leaves its places empty (the unset value), so
  // that no value of a later key moves up beside an earlier one.
  std::size_t placed = 0;  // the keys that have their places in lasts and in the columns
  for (std::size_t i = 0; i < allKeys.size(); ++i) {
    keys.push_back(allKeys[i]);
    if (isUnset(allKeys[i]) && i + 1 == allKeys.size()) {
      columns.push_back({unsetValue()});
      continue;
    }
    std::vector<double> values;
    if (!getValuesByColumn(int(i), 1, flags, values)) values.clear();
    const std::size_t m = values.size();
    if (columns.empty() && m > 1) columns.assign(m - 1, std::vector<double>(placed, unsetValue()));
    // A row longer than the first one that contributed has no column for its extra values.
    for (std::size_t j = 0; j < columns.size(); ++j)
      columns[j].push_back(j + 1 < m ? values[j] : unsetValue());
    lasts.push_back(m > 0 ? values[m - 1] : unsetValue());
    ++placed;
  }
  return true;
}

int EditorCoreTable::importCoreData(const std::vector<std::vector<double>>& rows) {
  if (rows.empty()) return 3;
  // Check before anything is deleted: rows that do not fit leave the table as it was.
  if (!hasSubTable()) {
    // Every row needs one value per column, not only the first: a ragged row would become a row
    // with cells missing or cells no column describes.
    for (const std::vector<double>& r : rows) {
      if (r.size() != std::size_t(columnCount())) return 4;
    }
    removeRows();
    setData(rows);
    appendBlankRowIfNeed();
    return 1;
  }
  // Curve points come as (key, x, y) or (x, y); a row of any other length anywhere in the input
  // is a mismatch, refused before anything is deleted rather than dropping the rows after it.
  for (const std::vector<double>& r : rows) {
    if (r.size() != 2 && r.size() != 3) return 4;
  }
  removeRows();
  std::vector<RawTableDS*> raws;
  RawTableDS* current = nullptr;
  bool havePrevious = false;
  double previous = 0.0;
  int k = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<double>& r = rows[i];
    if (r.size() == 3) {
      if (!havePrevious || !(r[0] == previous)) {
        current = new RawTableDS(k++, {r[0]});
        raws.push_back(current);
        previous = r[0];
        havePrevious = true;
      }
      current->append(r[1], r[2]);
    } else if (r.size() == 2) {
      if (!current) {
        // Points before any key: a curve of their own, in a row that no keyed curve takes.
        current = new RawTableDS(k++, {unsetValue()});
        raws.push_back(current);
      }
      current->append(r[0], r[1]);
    } else {
      break;
    }
  }
  for (RawTableDS* raw : raws) {
    setDataByRow(raw->rowIndex, raw);
    delete raw;
  }
  appendBlankRowIfNeed();
  return 1;
}

int EditorCoreTable::importCoreData(const Quantities& quantities, const Units& units,
                                    const std::vector<std::vector<double>>& rows) {
  // Input of which no column has a place in the table would import nothing: it is refused
  // before the rows it was to replace are deleted.
  bool placed = false;
  for (std::size_t k = 0; k < quantities.size() && !placed; ++k)
    placed = placeOf(*coreHeader, quantities, k).index >= 0;
  if (!placed) return 4;
  removeRows();
  const auto unitOf = [&units](std::size_t k) {
    const kvUnit::UnitType unit = k < units.size() ? units[k] : kvUnit::UnitType(0);
    return unit == kvUnit::UNIT_DIMENSIONLESS ? kvUnit::UnitType(0) : unit;
  };
  // The header's sub columns take the units of the curve columns first, so that the curve of
  // every row, the first one and those made later, is in the unit its values come in: every
  // curve of a table shares its units.
  for (std::size_t k = 0; k < quantities.size(); ++k) {
    const ColumnPlace place = placeOf(*coreHeader, quantities, k);
    if (place.sub && unitOf(k) != kvUnit::UnitType(0))
      coreHeader->setSubUnitByColumn(place.index, unitOf(k));
  }
  for (std::size_t k = 0; k < quantities.size(); ++k) {
    const kvUnit::UnitType unit = unitOf(k);
    // One value per input row, so that every value stays in its own row: a row too short for
    // this column leaves its cell empty.
    std::vector<double> values;
    values.reserve(rows.size());
    for (const auto& r : rows) values.push_back(k < r.size() ? r[k] : unsetValue());
    const ColumnPlace place = placeOf(*coreHeader, quantities, k);
    if (place.index < 0) continue;
    if (!place.sub) {
      setDataByColumn(-1, place.index, values, unit, false);
      continue;
    }
    if (rowCount() == 0) appendBlankEntry();
    if (EditorCoreTable* sub = getSubTable(0))
      sub->setDataByColumn(-1, place.index, values, unit, false);
  }
  appendBlankRowIfNeed();
  return 1;
}

bool EditorCoreTable::importCoreData(const Quantities& quantities, const Units& units,
                                     const Deps& deps,
                                     const std::vector<std::vector<double>>& rows) {
  if (quantities.empty() || quantities.size() != units.size() || units.size() != deps.size() ||
      rows.empty() || rows.front().empty()) {
    return false;
  }
  // A refused import leaves the header as it was: the rows it keeps stay in their own units.
  const EditorCoreHeader before = *coreHeader;
  if (columnCount() > 0) {
    for (std::size_t k = 0; k < quantities.size(); ++k) {
      if (units[k] == kvUnit::UnitType(0)) continue;
      const ColumnPlace place = placeOf(*coreHeader, quantities, k);
      if (place.index < 0) continue;
      if (place.sub) {
        coreHeader->setSubUnitByColumn(place.index, units[k]);
      } else {
        coreHeader->setUnitByColumn(place.index, units[k]);
      }
    }
  } else {
    coreHeader->setData(quantities, units, deps);
  }
  bool subIndependent = false;
  for (VariableDependency d : deps) subIndependent = subIndependent || d == SubIndependent;
  if (hasSubTable() && !subIndependent) {
    if (importCoreData(quantities, units, rows) == 1) return true;
  } else if (importCoreData(inTableOrder(*coreHeader, quantities, rows)) == 1) {
    // By position, with each value in the column of its quantity, whose unit was just set from
    // that input column: columns in another order than the table's land where they belong.
    return true;
  }
  *coreHeader = before;
  return false;
}

}  // namespace kvGph
