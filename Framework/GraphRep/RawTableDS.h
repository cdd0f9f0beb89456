#pragma once

#include <vector>

#include "EditorCoreHeader.h"

namespace kvGph {

/// One row of a two-level table taken out of it or about to be put into it: the row's own
/// (key) values, its curve as two columns of points (x, y), the column description of its table
/// and the row's index. `segments` records how many points each merged segment contributed.
class RawTableDS {
 public:
  int rowIndex = -1;
  std::vector<double> rowValues;
  std::vector<double> xValues;
  std::vector<double> yValues;
  std::vector<int> segments;
  EditorCoreHeader* header;  ///< owned; never null

  RawTableDS();
  RawTableDS(int rowIndex, const std::vector<double>& rowValues);
  RawTableDS(const RawTableDS& other);
  RawTableDS& operator=(const RawTableDS& other);
  ~RawTableDS();

  /// Empties the header and every list; the row index stays.
  void clear();
  int rowCount() const { return int(xValues.size()); }
  int columnCount() const { return 2; }
  /// Column 0 is x, column 1 is y; 0.0 outside the points of both columns.
  double getValueByRowColumn(int row, int column) const;
  bool getValuesByColumn(int column, std::vector<double>& out) const;
  void setValuesByColumn(int column, const std::vector<double>& values);
  void append(double x, double y);
  /// The two columns have the same length.
  bool hasValidTableData() const { return xValues.size() == yValues.size(); }

  bool getValues(int& rowIndex, std::vector<double>& rowValues, std::vector<int>& segments,
                 std::vector<double>& xs, std::vector<double>& ys) const;
  const std::vector<double>& getValues() const { return rowValues; }
  void setValues(const std::vector<double>& values) { rowValues = values; }
  /// The first row value; 0.0 when there is none.
  double getValue() const { return rowValues.empty() ? 0.0 : rowValues.front(); }
  void setValue(double v) { rowValues = {v}; }
  /// Takes the six vectors of `h`; the own column texts stay.
  void setHeader(const EditorCoreHeader& h) { *header = h; }

  kvUnit::UnitType getUnitByColumn(int column) const;
  kvUnit::UnitType getSubUnitByColumn(int column) const;
  void setUnitByColumn(int column, kvUnit::UnitType unit);
  void setSubUnitByColumn(int column, kvUnit::UnitType unit);
  /// The quantities and units of the curve's axes when the header has exactly two sub columns;
  /// all four outputs 0 otherwise.
  void getSubQuantityUnits(kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy, kvUnit::UnitType& ux,
                           kvUnit::UnitType& uy) const;

  /// segments[index] = count, or the current point count for -1; a negative index is ignored.
  void updateSegment(int index, int count);
  /// Appends the points of a consistent `other` and records their number for the segment.
  void merge(int index, const RawTableDS* other);

 private:
  void growSegments(int index);
};

}  // namespace kvGph
