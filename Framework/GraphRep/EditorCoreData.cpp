#include "EditorCoreData.h"

#include "RawTableDS.h"
#include "UnitsHub.h"

namespace kvGph {

// --- construction -----------------------------------------------------------------------------

EditorCoreData::EditorCoreData() : table(new EditorCoreTable), series(new CoreSeriesAssembly) {}

EditorCoreData::EditorCoreData(TableDataSrcType type)
    : table(new EditorCoreTable(type)), series(new CoreSeriesAssembly) {}

EditorCoreData::EditorCoreData(const EditorCoreTable& source)
    : table(new EditorCoreTable), series(new CoreSeriesAssembly) {
  *table = source;
}

EditorCoreData::EditorCoreData(const EditorCoreData& other)
    : table(new EditorCoreTable(*other.table)), series(new CoreSeriesAssembly) {
  *series = *other.series;
}

EditorCoreData& EditorCoreData::operator=(const EditorCoreData& other) {
  if (this != &other) {
    *table = *other.table;
    *series = *other.series;
  }
  return *this;
}

EditorCoreData::~EditorCoreData() {
  table->removeRows();
  series->clear();
  delete table;
  delete series;
}

void EditorCoreData::emitChanged(bool headerChanged) {
  table->tableValueChanged(table->rowCount(), table->columnCount(), headerChanged);
}

// --- whole table ------------------------------------------------------------------------------

void EditorCoreData::setTableData(const EditorCoreTable& source) {
  EditorCoreTable copy(source);  // the source may be our own table
  table->removeRows();
  series->clearSeriesGroup();
  *table = copy;
  table->appendBlankRowIfNeed();
  emitChanged(true);
}

void EditorCoreData::setTableData(const std::string& tableName, const EditorCoreTable& source,
                                  const CoreSeriesAssembly* store) {
  EditorCoreTable copy(source);  // the source may be our own table
  CoreSeriesAssembly storeCopy = store ? *store : CoreSeriesAssembly();
  table->removeRows();
  series->clearSeriesGroup();
  name = tableName;
  *table = copy;
  table->tableChartLinked = false;
  if (store) *series = storeCopy;
  table->appendBlankRowIfNeed();
  emitChanged(false);
}

void EditorCoreData::setTableData(const std::vector<double>& x, const std::vector<double>& y1,
                                  const std::vector<double>& y2) {
  table->removeRows();
  series->clearSeriesGroup();
  const std::size_t n = x.size();
  if (y1.size() != n || y2.size() != n) return;
  for (std::size_t i = 0; i < n; ++i) {
    const QList<QVariant> cells{QVariant(unsigned(i)), QVariant(x[i]), QVariant(y1[i]),
                                QVariant(y2[i])};
    table->append(new EditorCoreEntry(table, cells, TableStepValue));
  }
  table->appendBlankRowIfNeed();
  emitChanged(false);
}

void EditorCoreData::buildKeyedRows(const std::vector<std::vector<double>>& keys,
                                    const std::vector<double>& y1, const std::vector<double>& y2) {
  std::vector<RawTableDS*> raws;
  for (std::size_t j = 0; j < keys.size(); ++j) {
    if (raws.empty() || raws.back()->rowValues != keys[j]) {
      raws.push_back(new RawTableDS(int(raws.size()), keys[j]));
    }
    raws.back()->append(y1[j], y2[j]);
  }
  for (std::size_t i = 0; i < raws.size(); ++i) {
    table->setDataByRow(int(i), raws[i]);
    delete raws[i];
  }
  table->appendBlankRowIfNeed();
  emitChanged(false);
}

void EditorCoreData::setTableData(const Units& units, const std::vector<double>& keys,
                                  const std::vector<double>& y1, const std::vector<double>& y2) {
  table->removeRows();
  series->clearSeriesGroup();
  if (y1.size() != keys.size() || y2.size() != keys.size()) return;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (keys[i - 1] > keys[i]) return;
  }
  table->setHeaderData(units);
  bool independent = false;
  for (VariableDependency d : table->getDeps()) independent = independent || d == Independent;
  if (!independent) return;
  std::vector<std::vector<double>> keyVectors;
  keyVectors.reserve(keys.size());
  for (double k : keys) keyVectors.push_back({k});
  buildKeyedRows(keyVectors, y1, y2);
}

void EditorCoreData::setTableData(TableDataSrcType type, const Quantities& quantities,
                                  const Units& units, const Deps& deps,
                                  const std::vector<std::vector<double>>& keys,
                                  const std::vector<double>& y1, const std::vector<double>& y2) {
  table->removeRows();
  series->clearSeriesGroup();
  if (quantities.size() != units.size() || units.size() != deps.size()) return;
  if (y1.size() != keys.size() || y2.size() != keys.size()) return;
  table->dataSrcType = type;
  table->setHeaderData(quantities, units, deps);
  bool independent = false;
  for (VariableDependency d : table->getDeps()) independent = independent || d == Independent;
  if (!independent) return;
  buildKeyedRows(keys, y1, y2);
}

void EditorCoreData::setTableData(TableDataSrcType type, const Quantities& quantities,
                                  const Units& units, const Deps& deps,
                                  const std::vector<double>& keys, const std::vector<double>& y1,
                                  const std::vector<double>& y2) {
  std::vector<std::vector<double>> keyVectors;
  keyVectors.reserve(keys.size());
  for (double k : keys) keyVectors.push_back({k});
  setTableData(type, quantities, units, deps, keyVectors, y1, y2);
}

void EditorCoreData::setTableData(TableDataSrcType type, const Quantities& quantities,
                                  const Units& units, const Deps& deps,
                                  const std::vector<double>& keys1,
                                  const std::vector<double>& keys2, const std::vector<double>& y1,
                                  const std::vector<double>& y2) {
  if (keys1.size() != keys2.size()) return;
  std::vector<std::vector<double>> keyVectors;
  keyVectors.reserve(keys1.size());
  for (std::size_t i = 0; i < keys1.size(); ++i) keyVectors.push_back({keys1[i], keys2[i]});
  setTableData(type, quantities, units, deps, keyVectors, y1, y2);
}

void EditorCoreData::resetTableData() {
  table->removeRows();
  series->clearSeriesGroup();
  table->appendBlankRowIfNeed();
}

void EditorCoreData::clearTableData() {
  table->removeRows();
  series->clearSeriesGroup();
}

// --- series store -----------------------------------------------------------------------------

void EditorCoreData::setUnlinkedChartSeries(const CoreSeriesAssembly* store) {
  table->tableChartLinked = false;
  if (store) *series = *store;
}

void EditorCoreData::setSeriesGroup(SeriesGroupType type, int row, CoreSeriesGroup* group) {
  if (series->setSeriesGroup(type, unsigned(row), group)) emitChanged(false);
}

void EditorCoreData::clearSeriesGroup(SeriesGroupType type) {
  series->clearSeriesGroup(type);
  emitChanged(false);
}

bool EditorCoreData::hasUnlinkedSeries(SeriesGroupType type, int row) const {
  return series->hasUnlinkedSeries(type, unsigned(row));
}

CoreSeriesGroup* EditorCoreData::getUnlinkedSeries(SeriesGroupType type, int row) const {
  return series->getUnlinkedSeries(type, unsigned(row));
}

int EditorCoreData::getNumUnlinkedSeries(int row) const { return series->getNumSeriesGroups(row); }

// --- forwarded to the table -------------------------------------------------------------------

kvUnit::kvQuantity EditorCoreData::getQuantityByColumn(unsigned column) const {
  return table->getQuantityByColumn(column);
}
kvUnit::UnitType EditorCoreData::getUnitByColumn(unsigned column) const {
  return table->getUnitByColumn(column);
}
kvUnit::UnitType EditorCoreData::getSubUnitByColumn(int column) const {
  return table->getSubUnitByColumn(column);
}
void EditorCoreData::setSubUnitByColumn(int column, kvUnit::UnitType unit) {
  table->setSubUnitByColumn(column, unit);
}
kvUnit::UnitType EditorCoreData::getXAxisUnit() const { return table->getXAxisUnit(); }
QVariant EditorCoreData::getValueByRowColumn(int row, int column) const {
  return table->getValueByRowColumn(row, column);
}
double EditorCoreData::getDblValByRowColumn(int row, int column) const {
  return table->getDblValByRowColumn(row, column);
}
bool EditorCoreData::setValueByRowColumn(int row, int column, const QVariant& value) {
  return table->setValueByRowColumn(row, column, value);
}
bool EditorCoreData::setValueByRowColumn(int row, int column, bool imposed, double value,
                                         LoadStepValueType type) {
  return table->setValueByRowColumn(row, column, imposed, value, type);
}
void EditorCoreData::appendBlankEntry() { table->appendBlankEntry(); }
void EditorCoreData::removeAtRow(int row) { table->removeAtRow(row); }
int EditorCoreData::getCellStatus(int row, int column) const {
  return table->getCellStatus(row, column);
}
int EditorCoreData::getXAxisColumn() const { return table->getXAxisColumn(); }
int EditorCoreData::getYAxisColumn(unsigned n) const { return table->getYAxisColumn(n); }
bool EditorCoreData::getMinMax(int column, double& min, double& max) const {
  return table->getMinMax(column, min, max);
}
void EditorCoreData::setDataByColumn(int row, int column, const std::vector<double>& values,
                                     kvUnit::UnitType unit, bool notify) {
  table->setDataByColumn(row, column, values, unit, notify);
}
void EditorCoreData::setDataByColumn(int row, int column, const std::vector<bool>& flags,
                                     const std::vector<double>& values, bool notify) {
  table->setDataByColumn(row, column, flags, values, notify);
}
void EditorCoreData::setDataByColumn(int row, int column, const std::vector<QString>& texts) {
  table->setDataByColumn(row, column, texts);
}
bool EditorCoreData::getValuesByRow(int row, int subRow, std::vector<double>& values) const {
  return table->getValuesByRow(row, subRow, values);
}
bool EditorCoreData::getValuesByRow(int row, RawTableDS& out) const {
  return table->getValuesByRow(row, out);
}
bool EditorCoreData::getDependentDataByRow(int row, bool& flag, double& value,
                                           LoadStepValueType& type) const {
  return table->getDependentDataByRow(row, flag, value, type);
}
bool EditorCoreData::getDependentDataByRow(int row, std::vector<bool>& flags,
                                           std::vector<double>& values,
                                           LoadStepValueType& type) const {
  return table->getDependentDataByRow(row, flags, values, type);
}
bool EditorCoreData::setDependentDataByRow(int row, const std::vector<double>& values) {
  return table->setDependentDataByRow(row, values);
}
bool EditorCoreData::setDependentDataByRow(int row, bool imposed, double value,
                                           LoadStepValueType type) {
  return table->setDependentDataByRow(row, imposed, value, type);
}
void EditorCoreData::setDataByRowColumn(int row, int column, double value) {
  table->setDataByRowColumn(row, column, value);
}
void EditorCoreData::setConstantDataByColumn(int column, double value) {
  table->setConstantDataByColumn(column, value);
}
bool EditorCoreData::setDependentUnits(const Units& units) {
  return table->setDependentUnits(units);
}
void EditorCoreData::setUnitByColumn(int column, kvUnit::UnitType unit) {
  table->setUnitByColumn(column, unit);
}
void EditorCoreData::updateDataByTimes(const std::vector<double>& times) {
  table->updateDataByTimes(times);
}
std::vector<double> EditorCoreData::getUsefulValuesByColumn(int column) const {
  return table->getUsefulValuesByColumn(column);
}
bool EditorCoreData::getXYBySeries(unsigned s, kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy,
                                   kvUnit::UnitType& ux, kvUnit::UnitType& uy) const {
  return table->getXYBySeries(s, qx, qy, ux, uy);
}
bool EditorCoreData::getXYBySeries(unsigned s, kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy,
                                   kvUnit::UnitType& ux, kvUnit::UnitType& uy,
                                   std::vector<double>& xs, std::vector<double>& ys) const {
  return table->getXYBySeries(s, qx, qy, ux, uy, xs, ys);
}
int EditorCoreData::getNumYAxisColumns() const { return table->getNumYAxisColumns(); }
int EditorCoreData::checkInputs(unsigned kind) const { return table->checkInputs(kind); }
void EditorCoreData::extractCoreData(const QColor& colour,
                                     std::map<double, CoreSeriesGroup*>& groups) const {
  table->extractCoreData(colour, groups);
}
bool EditorCoreData::extractCoreData(Quantities& quantities, Units& units, Deps& deps,
                                     std::vector<std::vector<double>>& values) const {
  return table->extractCoreData(quantities, units, deps, values);
}
bool EditorCoreData::extractCoreData(Quantities& quantities, Units& units, Deps& deps,
                                     std::vector<double>& keys, std::vector<double>& xs,
                                     std::vector<double>& ys) const {
  return table->extractCoreData(quantities, units, deps, keys, xs, ys);
}
void EditorCoreData::setQuantityTypes(const Quantities& quantities) {
  table->setQuantityTypes(quantities);
}
bool EditorCoreData::IsRowValid(int row) const { return table->IsRowValid(row); }
bool EditorCoreData::getCalculatedTableData(std::vector<double>& keys,
                                            std::vector<std::vector<double>>& columns,
                                            std::vector<double>& lasts) const {
  return table->getCalculatedTableData(keys, columns, lasts);
}
void EditorCoreData::setSubColumnNames(int column, const std::vector<QString>& names) {
  table->setSubColumnNames(column, names);
}
void EditorCoreData::appendBlankRowIfNeed() { table->appendBlankRowIfNeed(); }

bool EditorCoreData::getValuesByColumn(int column, std::vector<bool>& valid,
                                       std::vector<double>& values) const {
  return table->getValuesByColumn(-1, column, valid, values);
}

std::vector<double> EditorCoreData::getValuesByColumn(int column) const {
  std::vector<bool> valid;
  std::vector<double> values;
  table->getValuesByColumn(-1, column, valid, values);
  return values;
}

std::vector<double> EditorCoreData::getValuesByColumn(int row, int column) const {
  std::vector<bool> valid;
  std::vector<double> values;
  table->getValuesByColumn(row, column, valid, values);
  return values;
}

void EditorCoreData::setDataByRow(int row, int column, const std::vector<double>& values, bool) {
  table->setDataByRow(row, column, values);
  table->appendBlankRowIfNeed();
}

bool EditorCoreData::importCoreData(const Quantities& quantities, const Units& units,
                                    const Deps& deps,
                                    const std::vector<std::vector<double>>& rows) {
  const bool done = table->importCoreData(quantities, units, deps, rows);
  if (done) table->appendBlankRowIfNeed();
  return done;
}

int EditorCoreData::importCoreData(const std::vector<std::vector<double>>& rows) {
  const int result = table->importCoreData(rows);
  if (result == 1) table->appendBlankRowIfNeed();
  return result;
}

// --- derived operations -----------------------------------------------------------------------

bool EditorCoreData::isLastRowBlank(const EditorCoreTable* t) {
  const EditorCoreEntry* last = t ? t->getEntry(t->rowCount() - 1) : nullptr;
  return last && last->isBlank();
}

int EditorCoreData::checkInputsForCurveFit(bool checkFirstValues) const {
  const int n = table->trueRowCount();
  if (n <= 0) return 9;
  if (table->hasSubTable()) return 3;
  std::vector<double> values;
  if (checkFirstValues) {
    for (int r = 0; r < n; ++r) {
      if (!table->getValuesByRow(r, -1, values)) return 0;
      if (values.empty()) return 2;
      if (values.front() <= -1) return 10;
    }
  }
  for (int r = 0; r < n; ++r) {
    table->getValuesByRow(r, -1, values);
    for (double v : values) {
      if (isUnset(v)) return 0;
    }
  }
  return 3;
}

void EditorCoreData::convertTableUnits(EditorCoreTable& t, const kvUnit::UnitSystemsDS& system) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (int c = 0; c < t.columnCount(); ++c) {
    const kvUnit::kvQuantity q = t.getQuantityByColumn(unsigned(c));
    if (!hub->getUnitByQuantity(q)) continue;
    const kvUnit::UnitType u = t.getUnitByColumn(unsigned(c));
    std::vector<bool> valid;
    std::vector<double> values;
    // A column without values takes the new unit all the same: what is typed in later is read
    // in the unit its header shows.
    if (!t.getValuesByColumn(-1, c, valid, values)) continue;
    kvUnit::UnitType nu = u;
    if (!hub->updateValueUnitBySystem(q, system, values, nu) || nu == u) continue;
    t.convertColumn(c, values, nu, true);
  }
}

void EditorCoreData::updateDataOnUnitChanged(const kvUnit::UnitSystemsDS& system) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!table || !hub) return;
  convertTableUnits(*table, system);
  for (int r = 0; r < table->rowCount(); ++r) {
    if (EditorCoreTable* sub = table->getSubTable(r)) convertTableUnits(*sub, system);
  }
  // The header's sub columns describe the curves of the rows made from now on: they take the
  // units the curves now have.
  for (int c = 0; c < table->header().getSubSize(); ++c) {
    const kvUnit::kvQuantity q = table->getSubQuantityByColumn(c);
    if (!hub->getUnitByQuantity(q)) continue;
    const kvUnit::UnitType u = table->getSubUnitByColumn(c);
    kvUnit::UnitType nu = u;
    std::vector<double> none;
    if (hub->updateValueUnitBySystem(q, system, none, nu) && nu != u)
      table->setSubUnitByColumn(c, nu);
  }
}

bool EditorCoreData::getValuesToVectors(std::vector<double>& keys, std::vector<double>& xs,
                                        std::vector<double>& ys) const {
  keys.clear();
  xs.clear();
  ys.clear();
  for (int r = 0; r < table->rowCount(); ++r) {
    const double key = PropertyCellValue::fromVariant(table->getValueByRowColumn(r, 0)).toDouble();
    if (isUnset(key)) continue;
    std::vector<bool> valid;
    std::vector<double> column0, column1;
    if (!table->getValuesByColumn(r, 0, valid, column0) ||
        !table->getValuesByColumn(r, 1, valid, column1)) {
      continue;
    }
    for (std::size_t i = 0; i < column0.size() && i < column1.size(); ++i) {
      keys.push_back(key);
      xs.push_back(column0[i]);
      ys.push_back(column1[i]);
    }
  }
  return true;
}

// --- signals ----------------------------------------------------------------------------------

void EditorCoreData::signalTableValueChanged(bool headerChanged) { emitChanged(headerChanged); }

void EditorCoreData::setTableDataSrcType(TableDataSrcType type) {
  table->dataSrcType = type;
  emitChanged(true);
}

void EditorCoreData::signalDataSrcTypeChanged() { table->dataSrcTypeChanged(); }

}  // namespace kvGph
