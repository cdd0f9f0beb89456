#pragma once

#include <QList>
#include <QString>
#include <vector>

namespace kvGph {

/// The in-memory form of a table file: per column the texts of its quantity, unit and role, and
/// the numbers row by row. It does no file access itself; the table file readers and writers
/// each own one.
class TableDataIO {
 public:
  TableDataIO() = default;

  bool isRead() const { return read; }
  void isRead(bool value) { read = value; }
  bool hasHeaderData() const { return headerData; }
  void hasHeaderData(bool value) { headerData = value; }

  /// Stores the three lists; the record has header data when it has quantity names.
  void setHeaderData(const QList<QString>& quantityNames, const QList<QString>& unitNames,
                     const QList<QString>& dependencyNames);
  void getHeaderData(QList<QString>& quantityNames, QList<QString>& unitNames,
                     QList<QString>& dependencyNames) const;
  void setData(const std::vector<std::vector<double>>& values) { rows = values; }
  void getData(std::vector<std::vector<double>>& values) const { values = rows; }
  /// Element `column` of every row, in row order; false, `out` untouched, when there are no rows
  /// or some row is too short to hold the column.
  bool getDataByColumn(unsigned column, std::vector<double>& out) const;

 private:
  bool read = false;
  bool headerData = false;
  QList<QString> quantityNames;
  QList<QString> unitNames;
  QList<QString> dependencyNames;
  std::vector<std::vector<double>> rows;
};

}  // namespace kvGph
