#pragma once

#include <QColor>
#include <QVariant>
#include <map>
#include <string>
#include <vector>

#include "CoreSeriesAssembly.h"
#include "EditorCoreTable.h"
#include "kvUnitTypes.h"

namespace kvGph {

class RawTableDS;

/// The unit in which a model object holds its tabular data: one editable table and one series
/// store for the chart curves that are not columns of it (test data and calculated curves).
/// Most operations forward to the table; this class rebuilds the table from value vectors,
/// converts it on a unit-system change and emits the table's signals on behalf of callers.
class EditorCoreData {
 public:
  using Quantities = EditorCoreTable::Quantities;
  using Units = EditorCoreTable::Units;
  using Deps = EditorCoreTable::Deps;

  EditorCoreData();
  explicit EditorCoreData(TableDataSrcType type);
  explicit EditorCoreData(const EditorCoreTable& table);
  EditorCoreData(const EditorCoreData& other);
  EditorCoreData& operator=(const EditorCoreData& other);
  ~EditorCoreData();

  EditorCoreTable* getTable() const { return table; }
  CoreSeriesAssembly* getSeriesAssembly() const { return series; }
  const std::string& getName() const { return name; }

  // --- whole table ------------------------------------------------------------------------
  void setTableData(const EditorCoreTable& table);
  void setTableData(const std::string& name, const EditorCoreTable& table,
                    const CoreSeriesAssembly* series);
  /// Rows (index, x, y1, y2).
  void setTableData(const std::vector<double>& x, const std::vector<double>& y1,
                    const std::vector<double>& y2);
  /// Rows keyed by non-decreasing keys whose sub tables hold the (y1, y2) pairs.
  void setTableData(const Units& units, const std::vector<double>& keys,
                    const std::vector<double>& y1, const std::vector<double>& y2);
  /// Rows keyed by key vectors (adjacent equal keys grouped) whose sub tables hold (y1, y2).
  void setTableData(TableDataSrcType type, const Quantities& quantities, const Units& units,
                    const Deps& deps, const std::vector<std::vector<double>>& keys,
                    const std::vector<double>& y1, const std::vector<double>& y2);
  void setTableData(TableDataSrcType type, const Quantities& quantities, const Units& units,
                    const Deps& deps, const std::vector<double>& keys,
                    const std::vector<double>& y1, const std::vector<double>& y2);
  void setTableData(TableDataSrcType type, const Quantities& quantities, const Units& units,
                    const Deps& deps, const std::vector<double>& keys1,
                    const std::vector<double>& keys2, const std::vector<double>& y1,
                    const std::vector<double>& y2);
  void resetTableData();
  void clearTableData();

  // --- series store -----------------------------------------------------------------------
  void setUnlinkedChartSeries(const CoreSeriesAssembly* series);
  void setSeriesGroup(SeriesGroupType type, int row, CoreSeriesGroup* group);
  void clearSeriesGroup(SeriesGroupType type);
  bool hasUnlinkedSeries(SeriesGroupType type, int row) const;
  CoreSeriesGroup* getUnlinkedSeries(SeriesGroupType type, int row) const;
  int getNumUnlinkedSeries(int row) const;
  const Quantities& getUnlinkedChartQuantities() const { return series->quantities; }
  const Units& getUnlinkedChartUnits() const { return series->units; }

  // --- forwarded to the table -------------------------------------------------------------
  TableDataSrcType getTableDataSrcType() const { return table->dataSrcType; }
  bool hasSubTable() const { return table && table->hasSubTable(); }
  int rowCount() const { return table->rowCount(); }
  int columnCount() const { return table->columnCount(); }
  kvUnit::kvQuantity getQuantityByColumn(unsigned column) const;
  kvUnit::UnitType getUnitByColumn(unsigned column) const;
  kvUnit::UnitType getSubUnitByColumn(int column) const;
  void setSubUnitByColumn(int column, kvUnit::UnitType unit);
  kvUnit::UnitType getXAxisUnit() const;
  QVariant getValueByRowColumn(int row, int column) const;
  double getDblValByRowColumn(int row, int column) const;
  bool setValueByRowColumn(int row, int column, const QVariant& value);
  bool setValueByRowColumn(int row, int column, bool imposed, double value, LoadStepValueType type);
  void appendBlankEntry();
  void removeAtRow(int row);
  int getCellStatus(int row, int column) const;
  int getXAxisColumn() const;
  int getYAxisColumn(unsigned n) const;
  bool getMinMax(int column, double& min, double& max) const;
  void setDataByColumn(int row, int column, const std::vector<double>& values,
                       kvUnit::UnitType unit, bool notify);
  void setDataByColumn(int row, int column, const std::vector<bool>& flags,
                       const std::vector<double>& values, bool notify);
  void setDataByColumn(int row, int column, const std::vector<QString>& texts);
  bool getValuesByRow(int row, int subRow, std::vector<double>& values) const;
  bool getValuesByRow(int row, RawTableDS& out) const;
  bool getDependentDataByRow(int row, bool& flag, double& value, LoadStepValueType& type) const;
  bool getDependentDataByRow(int row, std::vector<bool>& flags, std::vector<double>& values,
                             LoadStepValueType& type) const;
  bool setDependentDataByRow(int row, const std::vector<double>& values);
  bool setDependentDataByRow(int row, bool imposed, double value, LoadStepValueType type);
  void setDataByRowColumn(int row, int column, double value);
  void setConstantDataByColumn(int column, double value);
  bool setDependentUnits(const Units& units);
  void setUnitByColumn(int column, kvUnit::UnitType unit);
  void updateDataByTimes(const std::vector<double>& times);
  std::vector<double> getUsefulValuesByColumn(int column) const;
  bool getXYBySeries(unsigned series, kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy,
                     kvUnit::UnitType& ux, kvUnit::UnitType& uy) const;
  bool getXYBySeries(unsigned series, kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy,
                     kvUnit::UnitType& ux, kvUnit::UnitType& uy, std::vector<double>& xs,
                     std::vector<double>& ys) const;
  int getNumYAxisColumns() const;
  int checkInputs(unsigned kind) const;
  void extractCoreData(const QColor& colour, std::map<double, CoreSeriesGroup*>& groups) const;
  bool extractCoreData(Quantities& quantities, Units& units, Deps& deps,
                       std::vector<std::vector<double>>& values) const;
  bool extractCoreData(Quantities& quantities, Units& units, Deps& deps, std::vector<double>& keys,
                       std::vector<double>& xs, std::vector<double>& ys) const;
  void setQuantityTypes(const Quantities& quantities);
  bool IsRowValid(int row) const;
  bool getCalculatedTableData(std::vector<double>& keys, std::vector<std::vector<double>>& columns,
                              std::vector<double>& lasts) const;
  void setSubColumnNames(int column, const std::vector<QString>& names);
  void appendBlankRowIfNeed();

  /// All rows of the main table.
  bool getValuesByColumn(int column, std::vector<bool>& valid, std::vector<double>& values) const;
  std::vector<double> getValuesByColumn(int column) const;
  /// The column of the sub table of `row`.
  std::vector<double> getValuesByColumn(int row, int column) const;
  /// The table's setDataByRow(row, column, values); the flag has no effect.
  void setDataByRow(int row, int column, const std::vector<double>& values, bool flag);
  bool importCoreData(const Quantities& quantities, const Units& units, const Deps& deps,
                      const std::vector<std::vector<double>>& rows);
  int importCoreData(const std::vector<std::vector<double>>& rows);

  // --- derived operations -----------------------------------------------------------------
  /// True when the last row of `table` holds only unset values; false without rows.
  static bool isLastRowBlank(const EditorCoreTable* table);
  /// 9 no data rows, 3 a table with sub tables or all cells set, 0 an unset cell or an
  /// unreadable row, 2 an empty row, 10 a first value of -1 or less (checked on request).
  int checkInputsForCurveFit(bool checkFirstValues) const;
  /// Converts every column (and every sub-table column) whose quantity has units into the units
  /// of `system`; imposed flags stay as they were. Columns without values and the header's sub
  /// columns take the new units too.
  void updateDataOnUnitChanged(const kvUnit::UnitSystemsDS& system);
  /// Flattens a table with sub tables into (key, x, y) lists.
  bool getValuesToVectors(std::vector<double>& keys, std::vector<double>& xs,
                          std::vector<double>& ys) const;

  // --- signals (the table's) --------------------------------------------------------------
  void signalTableValueChanged(bool headerChanged);
  void setTableDataSrcType(TableDataSrcType type);
  void signalDataSrcTypeChanged();

  // --- project-file vectors (forwarded to the table; defined beside the object model) -----
  void getPersistencyData(std::vector<std::vector<double>>& rows) const;
  void getPersistencyData(std::vector<double>& times, std::vector<char>& imposedX,
                          std::vector<char>& imposedY, std::vector<char>& imposedZ,
                          std::vector<double>& xs, std::vector<double>& ys,
                          std::vector<double>& zs) const;
  void getPersistencyData(std::vector<double>& times, std::vector<double>& xs,
                          std::vector<double>& ys, std::vector<double>& zs,
                          std::vector<double>& x2s, std::vector<double>& y2s,
                          std::vector<double>& z2s, std::vector<char>& imposedX2,
                          std::vector<char>& imposedY2, std::vector<char>& imposedZ2) const;
  void getPersistencyData(std::vector<double>& times, std::vector<double>& xs,
                          std::vector<double>& ys, std::vector<double>& zs,
                          std::vector<double>& x2s, std::vector<double>& y2s,
                          std::vector<double>& z2s, std::vector<char>& imposedX,
                          std::vector<char>& imposedY, std::vector<char>& imposedZ,
                          std::vector<char>& imposedX2, std::vector<char>& imposedY2,
                          std::vector<char>& imposedZ2) const;
  void getPersistencyData(std::vector<unsigned int>& ids, std::vector<double>& values) const;
  void getPersistencyData(std::vector<unsigned int>& ids, std::vector<double>& as,
                          std::vector<double>& bs, std::vector<double>& cs) const;
  void setPersistencyData(const std::vector<std::vector<double>>& rows);
  void setPersistencyData(const std::vector<double>& times, const std::vector<bool>& imposedX,
                          const std::vector<bool>& imposedY, const std::vector<bool>& imposedZ,
                          const std::vector<double>& xs, const std::vector<double>& ys,
                          const std::vector<double>& zs);
  void setPersistencyData(const std::vector<double>& times, const std::vector<double>& xs,
                          const std::vector<double>& ys, const std::vector<double>& zs,
                          const std::vector<double>& x2s, const std::vector<double>& y2s,
                          const std::vector<double>& z2s, const std::vector<bool>& imposedX2,
                          const std::vector<bool>& imposedY2, const std::vector<bool>& imposedZ2);
  void setPersistencyData(const std::vector<double>& times, const std::vector<double>& xs,
                          const std::vector<double>& ys, const std::vector<double>& zs,
                          const std::vector<double>& x2s, const std::vector<double>& y2s,
                          const std::vector<double>& z2s, const std::vector<bool>& imposedX,
                          const std::vector<bool>& imposedY, const std::vector<bool>& imposedZ,
                          const std::vector<bool>& imposedX2, const std::vector<bool>& imposedY2,
                          const std::vector<bool>& imposedZ2);
  void setPersistencyData(const std::vector<unsigned int>& ids, const std::vector<double>& values);
  void setPersistencyData(const std::vector<unsigned int>& ids, const std::vector<double>& as,
                          const std::vector<double>& bs, const std::vector<double>& cs);

 private:
  void emitChanged(bool headerChanged);
  /// Builds the rows of a two-level table from grouped key vectors (the general form).
  void buildKeyedRows(const std::vector<std::vector<double>>& keys, const std::vector<double>& y1,
                      const std::vector<double>& y2);
  static void convertTableUnits(EditorCoreTable& table, const kvUnit::UnitSystemsDS& system);

  std::string name;
  EditorCoreTable* table;      ///< owned
  CoreSeriesAssembly* series;  ///< owned
};

}  // namespace kvGph
