#pragma once

#include <QMetaType>
#include <QVariant>
#include <cstdint>

#include "kvUnitSentinel.h"

namespace kvGph {

/// The double that marks an empty cell or a value never entered (exact comparison; a NaN is never
/// unset). It is the units library's one unset value.
inline double unsetValue() { return kvUnit::invalidValue(); }
inline bool isUnset(double value) { return kvUnit::isInvalidValue(value); }

/// One table cell, carried in a QVariant. No conversion to or from any other type is registered,
/// so a QVariant holding one does not convert to a number: readers take the cell out first
/// (`fromVariant`) and then convert its value.
struct PropertyCellValue {
  bool imposed = false;  ///< false marks a free cell, whose value is not used
  QVariant cellValue = QVariant(unsetValue());  ///< a double, an int or a QString
  std::int32_t cellStatus = 0;                  ///< status code computed by the row

  PropertyCellValue() = default;
  PropertyCellValue(bool imposed, double value);
  PropertyCellValue(bool imposed, int value);
  PropertyCellValue(bool imposed, const QVariant& value);

  /// The cell's number: its value converted with toDouble (0.0 for a text that is no number).
  double toDouble() const;

  /// True when `v` holds a cell record.
  static bool isCell(const QVariant& v);
  /// The cell held by `v`; a QVariant of another type converts to a default cell.
  static PropertyCellValue fromVariant(const QVariant& v);
  QVariant toVariant() const;
};

}  // namespace kvGph

Q_DECLARE_METATYPE(kvGph::PropertyCellValue)
