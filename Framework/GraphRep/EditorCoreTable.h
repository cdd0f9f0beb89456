#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <boost/signals2/signal.hpp>
#include <map>
#include <string>
#include <vector>

#include "EditorCoreEntry.h"
#include "EditorCoreHeader.h"
#include "TableEnumerations.h"

namespace kvGph {

class CoreSeriesGroup;
class RawTableDS;

/// The in-memory table behind every tabular input and output: a list of rows under one column
/// description. When the header declares sub columns, each row carries a sub table of its own.
///
/// Auto-insert kinds (data-source types 1, 8 and 9) keep one blank row at their end; types 1 and
/// 8 also maintain per-cell status. Operations taking a row index do nothing (or return their
/// failure value) for a missing row unless they say that they grow the table. Nothing throws;
/// changes are announced through `tableValueChanged` (row, column, header changed), whose slots
/// run synchronously.
class EditorCoreTable {
 public:
  using Quantities = EditorCoreHeader::Quantities;
  using Units = EditorCoreHeader::Units;
  using Deps = EditorCoreHeader::Deps;
  using ColumnNames = EditorCoreHeader::ColumnNames;

  boost::signals2::signal<void(int, int, bool)> tableValueChanged;
  boost::signals2::signal<void()> dataSrcTypeChanged;  ///< emitted by the owner only

  std::string tableName = "Unnamed Core Data";
  TableDataSrcType dataSrcType = NoDataSource;
  bool tableChartLinked = true;
  std::vector<int> selectedRows{0};

  EditorCoreTable();
  explicit EditorCoreTable(TableDataSrcType type);
  /// A table with a header from the lists and, for every entry of `subColumnNames`, those texts
  /// written down that column; lists of unequal length give an empty header and no rows.
  EditorCoreTable(const std::string& name, TableDataSrcType type, const Quantities& quantities,
                  const Units& units, const Deps& deps, const ColumnNames& subColumnNames);
  /// Deep copy without name and without the other's slots.
  EditorCoreTable(const EditorCoreTable& other);
  /// Deep copy of rows, header, kind, chart link and selection; name and slots stay.
  EditorCoreTable& operator=(const EditorCoreTable& other);
  /// Deletes the rows, tells the listeners (0, former column count, false) while the header
  /// still exists, then deletes the header.
  ~EditorCoreTable();

  // --- header -----------------------------------------------------------------------------
  const EditorCoreHeader& header() const { return *coreHeader; }
  bool hasHeaderData() const { return columnCount() != 0; }
  void setHeaderData(const Quantities& quantities, const Units& units, const Deps& deps);
  void setHeaderData(const Units& units);
  bool getHeaderData(Quantities& quantities, Units& units, Deps& deps) const;
  void getSubHeaderData(Quantities& quantities, Units& units, Deps& deps, ColumnNames& names) const;
  const Quantities& getQuantities() const { return coreHeader->getQuantities(); }
  const Units& getUnits() const { return coreHeader->getUnits(); }
  const Deps& getDeps() const { return coreHeader->getDeps(); }
  kvUnit::kvQuantity getQuantityByColumn(unsigned column) const;
  kvUnit::UnitType getUnitByColumn(unsigned column) const;
  kvUnit::kvQuantity getSubQuantityByColumn(int column) const;
  kvUnit::UnitType getSubUnitByColumn(int column) const;
  void setSubUnitByColumn(int column, kvUnit::UnitType unit);
  kvUnit::kvQuantity getFirstDependentQuantity() const;
  kvUnit::UnitType getXAxisUnit() const;
  int getXAxisColumn() const;
  bool isXAxisColumn(int column) const;
  int getYAxisColumn(unsigned n) const;
  bool IsColumnValid(int column) const;
  bool hasSubTable() const;
  int columnCount() const;
  int getNumYAxisColumns() const;
  /// Sets the column's unit when it differs from the current one.
  void setUnitByColumn(int column, kvUnit::UnitType unit);
  /// One unit per dependent column; true when at least one unit changed.
  bool setDependentUnits(const Units& units);
  /// Replaces the main quantities and announces (0, 0, true).
  void setQuantityTypes(const Quantities& quantities);
  /// The quantities and units of the two columns of a two-column header.
  bool getHeaderDataXY(kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy, kvUnit::UnitType& ux,
                       kvUnit::UnitType& uy) const;

  // --- rows -------------------------------------------------------------------------------
  int rowCount() const { return int(coreEntries.size()); }
  /// Rows without the trailing blank row of the auto-insert kinds.
  int trueRowCount() const;
  bool canAutoInsertRow() const;
  EditorCoreEntry* getEntry(int row) const;
  /// Grows the table up to `row` and returns that row (null for a negative index).
  EditorCoreEntry* fetchEntry(int row);
  EditorCoreTable* getSubTable(int row) const;
  EditorCoreTable* getFirstSubTable() const;
  bool IsRowValid(int row) const;
  bool isAllBlank() const;
  bool isLastRowBlank() const;
  /// A new blank row of column-count cells (with a sub table when the header has sub columns),
  /// owned by the caller; null without columns.
  EditorCoreEntry* createBlankEntry();
  void append(EditorCoreEntry* row);
  void append(const std::vector<double>& values);
  void append(const std::vector<bool>& flags, const std::vector<double>& values,
              LoadStepValueType type);
  void appendBlankEntry();
  /// Inserts a blank row directly after `row`; `row` equal to the row count appends one.
  void insertBlankEntry(int row);
  /// For the auto-insert kinds: appends a blank row unless the last row is one already.
  void appendBlankRowIfNeed();
  void removeRows();
  void removeAtRow(int row);
  void swapRows(int a, int b);
  void setData(const std::vector<std::vector<double>>& values);

  // --- cell and column reads --------------------------------------------------------------
  QVariant getValueByRowColumn(int row, int column) const;
  double getDblValByRowColumn(int row, int column) const;
  int getCellStatus(int row, int column) const;
  /// Flags and values of a column of this table (`row` < 0) or of the sub table of `row`; the
  /// trailing blank row of the auto-insert kinds is left out.
  bool getValuesByColumn(int row, int column, std::vector<bool>& flags,
                         std::vector<double>& values) const;
  std::vector<double> getUsefulValuesByColumn(int column) const;
  /// The range of the column's set values; (largest double, its negative) for a column without
  /// a set value; false, outputs untouched, for a column outside the header.
  bool getMinMax(int column, double& min, double& max) const;
  bool getValuesByRow(int row, int subRow, std::vector<double>& values) const;
  bool getValuesByRow(int row, RawTableDS& out) const;
  bool getDependentDataByRow(int row, bool& flag, double& value, LoadStepValueType& type) const;
  bool getDependentDataByRow(int row, std::vector<bool>& flags, std::vector<double>& values,
                             LoadStepValueType& type) const;
  bool getXYBySeries(unsigned series, kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy,
                     kvUnit::UnitType& ux, kvUnit::UnitType& uy) const;
  bool getXYBySeries(unsigned series, kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy,
                     kvUnit::UnitType& ux, kvUnit::UnitType& uy, std::vector<double>& xs,
                     std::vector<double>& ys) const;
  /// The order the table view sorts with, a strict weak order: unset cells first (equal among
  /// themselves), then numbers ascending, then NaN; false when either row is missing.
  bool lessThan(int column, int rowA, int rowB) const;
  bool hasValidTableData(int row) const;

  // --- cell and column writes -------------------------------------------------------------
  bool setValueByRowColumn(int row, int column, const QVariant& value);
  bool setValueByRowColumn(int row, int column, bool imposed, double value, LoadStepValueType type);
  void setDataByRowColumn(int row, int column, double value);
  void setConstantDataByColumn(int column, double value);
  void setDataByColumn(int row, int column, const std::vector<bool>& flags,
                       const std::vector<double>& values, bool notify);
  /// Writes imposed values down the column; a unit other than 0 becomes the column's unit.
  void setDataByColumn(int row, int column, const std::vector<double>& values,
                       kvUnit::UnitType unit, bool notify);
  void setDataByColumn(int row, int column, const std::vector<QString>& texts);
  /// Writes converted values down a column of this table, keeping each cell's imposed flag and
  /// each row's tag, and sets the column's unit (a unit-system change).
  void convertColumn(int column, const std::vector<double>& values, kvUnit::UnitType unit,
                     bool notify);
  void setColumnNames(int column, const std::vector<QString>& names);
  void setSubColumnNames(int column, const std::vector<QString>& names);
  void setDataByRow(int row, RawTableDS* raw);
  void setDataByRow(int row, int subRow, const std::vector<double>& values);
  bool setDependentDataByRow(int row, const std::vector<double>& values);
  bool setDependentDataByRow(int row, bool imposed, double value, LoadStepValueType type);
  /// Sets the x-axis column from a list of non-decreasing times; the row count follows it.
  void updateDataByTimes(const std::vector<double>& times);
  void updateCellsStatus();

  // --- selection and validation -----------------------------------------------------------
  void setSelectedRows(const std::vector<int>& rows) { selectedRows = rows; }
  void setAllRowsSelected();
  std::vector<EditorCoreTable*> getSelectedSubTables() const;
  bool getSelectedSubTables(std::vector<int>& rows, std::vector<EditorCoreTable*>& subTables) const;
  /// 0 an empty or negative cell, 2 an unknown check kind, 3 all cells valid. The trailing blank
  /// row of the auto-insert kinds is not checked.
  int checkInputs(unsigned kind) const;

  // --- export and import ------------------------------------------------------------------
  /// One series per curve row, grouped by the row's key (column 0); new groups go to `groups`.
  void extractCoreData(const QColor& colour, std::map<double, CoreSeriesGroup*>& groups) const;
  bool extractCoreData(Quantities& quantities, Units& units, Deps& deps,
                       std::vector<std::vector<double>>& values) const;
  bool extractCoreData(Quantities& quantities, Units& units, Deps& deps, std::vector<double>& keys,
                       std::vector<double>& xs, std::vector<double>& ys) const;
  bool extractCoreData(Quantities& quantities, Units& units, Deps& deps, std::vector<double>& as,
                       std::vector<double>& bs, std::vector<double>& xs,
                       std::vector<double>& ys) const;
  bool getCalculatedTableData(std::vector<double>& keys, std::vector<std::vector<double>>& columns,
                              std::vector<double>& lasts) const;
  /// Rows by position: 1 done, 3 no input (table unchanged), 4 rows that do not match the
  /// columns (table unchanged).
  int importCoreData(const std::vector<std::vector<double>>& rows);
  /// Input columns matched to table columns by quantity: 1 done, 4 no input column has a
  /// quantity of the table (table unchanged).
  int importCoreData(const Quantities& quantities, const Units& units,
                     const std::vector<std::vector<double>>& rows);
  bool importCoreData(const Quantities& quantities, const Units& units, const Deps& deps,
                      const std::vector<std::vector<double>>& rows);

  // --- project-file vectors ---------------------------------------------------------------
  // Defined beside the object model in the application library (table persistence).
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
  void copyRowsFrom(const EditorCoreTable& other);
  /// Appends blank rows, as far as they can be made, until `row` exists.
  void growTo(int row);
  bool cellNumber(int row, int column, double& value) const;

  EditorCoreHeader* coreHeader;               ///< owned; never null
  std::vector<EditorCoreEntry*> coreEntries;  ///< owned, in row order
};

}  // namespace kvGph
