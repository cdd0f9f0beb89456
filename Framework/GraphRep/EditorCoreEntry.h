#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <map>
#include <vector>

#include "PropertyCellValue.h"
#include "TableEnumerations.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace kvGph {

class EditorCoreTable;
class RawTableDS;

/// One row of a table: one cell per column (a PropertyCellValue in a QVariant), the row's
/// load-step tag, the marks and key column that the table's status pass writes, and, in a
/// two-level table, the row's own sub table (owned) holding the curve of this row.
///
/// Cell status codes: 0 normal, 1 missing value, 2 warning, 3 no such cell.
class EditorCoreEntry {
 public:
  QList<QVariant> cellValues;
  LoadStepValueType loadStepValueType = TableStepValue;
  bool lastRowMark = true;
  bool firstOfTwoMark = false;
  int keyColumn = -1;
  EditorCoreTable* subTable = nullptr;     ///< owned
  EditorCoreTable* parentTable = nullptr;  ///< not owned; may be null

  explicit EditorCoreEntry(EditorCoreTable* table);
  /// One imposed cell per value.
  EditorCoreEntry(EditorCoreTable* table, const std::vector<double>& values,
                  LoadStepValueType type);
  /// Cells (flags[i], values[i]) when both lists have one, non-zero length; else no cells.
  EditorCoreEntry(EditorCoreTable* table, const std::vector<bool>& flags,
                  const std::vector<double>& values, LoadStepValueType type);
  /// One imposed cell per value and, when `quantities` is not empty, a sub table built from the
  /// given sub-column description.
  EditorCoreEntry(EditorCoreTable* table, const std::vector<double>& values,
                  const std::vector<kvUnit::kvQuantity>& quantities,
                  const std::vector<kvUnit::UnitType>& units,
                  const std::vector<VariableDependency>& deps,
                  const std::map<int, std::vector<QString>>& subColumnNames,
                  LoadStepValueType type);
  /// Cell records are taken as they are; plain values (numbers, flags, texts) become imposed
  /// cells; a list of another kind gives a row without cells.
  EditorCoreEntry(EditorCoreTable* table, const QList<QVariant>& list, LoadStepValueType type);
  EditorCoreEntry(const EditorCoreEntry& other);
  EditorCoreEntry& operator=(const EditorCoreEntry& other);
  ~EditorCoreEntry();

  // --- whole row ----------------------------------------------------------------------
  void setEntryData(const QList<QVariant>& list, LoadStepValueType type);
  void setEntryData(const std::vector<double>& values, LoadStepValueType type);
  void setEntryData(const std::vector<bool>& flags, const std::vector<double>& values,
                    LoadStepValueType type);
  /// The cells become the record's row values; its curve replaces the one in the row's sub table,
  /// which is created from the parent table's sub columns when the row has none yet.
  void setEntryData(const RawTableDS* raw);
  void getEntryData(LoadStepValueType& type, QList<QVariant>& list) const;
  void getEntryData(LoadStepValueType& type, std::vector<double>& values,
                    std::vector<bool>& flags) const;
  std::vector<double> getDblValues() const;
  int length() const { return int(cellValues.size()); }
  /// Every cell holds the unset value (true for a row without cells).
  bool isBlank() const;
  /// Every cell has status 0 (true for a row without cells).
  bool isValid() const;
  void removeTable();
  /// Recomputes the status of the cells (missing values outside the key column), unless this is
  /// the table's last row, and runs the sub table's status pass.
  void updateCellsStatus(bool userInput);

  // --- cells ----------------------------------------------------------------------------
  int getCellStatus(int column) const;
  QVariant getDataByColumn(int column) const;
  bool getDataByColumn(int column, bool& imposed, double& value) const;
  double getDblValByColumn(int column) const;
  bool setDataByColumn(int column, bool imposed, double value, LoadStepValueType type);
  /// The cell becomes an imposed text cell.
  void setDataByColumn(int column, const QString& text);
  /// A cell record is stored as it is; a number, or a text that reads as one, becomes an imposed
  /// cell. Any other value leaves the cell as it was and gives false, as does a column outside
  /// the row.
  bool setDataByColumn(int column, const QVariant& value);
  void incrementColumnDataByOne(int column);

 private:
  bool inRange(int column) const { return column >= 0 && column < cellValues.size(); }
  void copyFrom(const EditorCoreEntry& other);
  void setCellsFromValues(const std::vector<double>& values);
};

}  // namespace kvGph
