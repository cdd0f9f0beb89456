/*
 * Stores the column texts and the number rows of a table as given, without checking that their
 * sizes match.
 */
#include "TableDataIO.h"

namespace kvGph {

void TableDataIO::setHeaderData(const QList<QString>& quantities, const QList<QString>& units,
                                const QList<QString>& dependencies) {
  quantityNames = quantities;
  unitNames = units;
  dependencyNames = dependencies;
  // Recomputed on each call, so it replaces a value set through hasHeaderData.
  headerData = !quantityNames.isEmpty();
}

void TableDataIO::getHeaderData(QList<QString>& quantities, QList<QString>& units,
                                QList<QString>& dependencies) const {
  quantities = quantityNames;
  units = unitNames;
  dependencies = dependencyNames;
}

bool TableDataIO::getDataByColumn(unsigned column, std::vector<double>& out) const {
  if (rows.empty()) return false;
  // All rows are checked before the output is cleared, so a short row cannot leave a partial
  // column.
  for (const auto& row : rows) {
    if (column >= row.size()) return false;
  }
  out.clear();
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(row[column]);
  return true;
}

}  // namespace kvGph
