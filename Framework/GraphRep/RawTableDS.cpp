/*
 * Keeps the points of one curve in two parallel lists and hands them in and out whole, by column
 * or point by point. append and merge extend both lists, whereas setValuesByColumn replaces one,
 * so a caller that changes the length has to set both columns. Unit and quantity calls go to the
 * header object, which every constructor allocates and the destructor deletes.
 */
#include "RawTableDS.h"

namespace kvGph {

RawTableDS::RawTableDS() : header(new EditorCoreHeader) {}

RawTableDS::RawTableDS(int index, const std::vector<double>& values)
    : rowIndex(index), rowValues(values), header(new EditorCoreHeader) {}

// The header is cloned, not shared: with a copied pointer both destructors would delete the same
// object.
RawTableDS::RawTableDS(const RawTableDS& other)
    : rowIndex(other.rowIndex),
      rowValues(other.rowValues),
      xValues(other.xValues),
      yValues(other.yValues),
      segments(other.segments),
      header(new EditorCoreHeader(*other.header)) {}

RawTableDS& RawTableDS::operator=(const RawTableDS& other) {
  if (this != &other) {
    rowIndex = other.rowIndex;
    rowValues = other.rowValues;
    xValues = other.xValues;
    yValues = other.yValues;
    segments = other.segments;
    *header = *other.header;
  }
  return *this;
}

RawTableDS::~RawTableDS() { delete header; }

void RawTableDS::clear() {
  header->clear();
  rowValues.clear();
  xValues.clear();
  yValues.clear();
  segments.clear();
}

double RawTableDS::getValueByRowColumn(int row, int column) const {
  // Both lists are checked because they can differ in length: with three x and two y values, row 2
  // gives 0.0 even for column 0.
  if (row < 0 || std::size_t(row) >= xValues.size() || std::size_t(row) >= yValues.size()) {
    return 0.0;
  }
  return column == 0 ? xValues[row] : column == 1 ? yValues[row] : 0.0;
}

bool RawTableDS::getValuesByColumn(int column, std::vector<double>& out) const {
  out.clear();
  if (column == 0) {
    out = xValues;
  } else if (column == 1) {
    out = yValues;
  } else {
    return false;
  }
  return true;
}

void RawTableDS::setValuesByColumn(int column, const std::vector<double>& values) {
  if (column == 0) xValues = values;
  if (column == 1) yValues = values;
}

void RawTableDS::append(double x, double y) {
  xValues.push_back(x);
  yValues.push_back(y);
}

bool RawTableDS::getValues(int& index, std::vector<double>& values, std::vector<int>& segs,
                           std::vector<double>& xs, std::vector<double>& ys) const {
  index = rowIndex;
  values = rowValues;
  segs = segments;
  xs = xValues;
  ys = yValues;
  return true;
}

kvUnit::UnitType RawTableDS::getUnitByColumn(int column) const {
  return header->getUnitByColumn(unsigned(column));
}
kvUnit::UnitType RawTableDS::getSubUnitByColumn(int column) const {
  return header->getSubUnitByColumn(unsigned(column));
}
void RawTableDS::setUnitByColumn(int column, kvUnit::UnitType unit) {
  header->setUnitByColumn(column, unit);
}
void RawTableDS::setSubUnitByColumn(int column, kvUnit::UnitType unit) {
  header->setSubUnitByColumn(column, unit);
}

void RawTableDS::getSubQuantityUnits(kvUnit::kvQuantity& qx, kvUnit::kvQuantity& qy,
                                     kvUnit::UnitType& ux, kvUnit::UnitType& uy) const {
  // Zeroed before the size check, so that the early return leaves no old values in the caller's
  // variables.
  qx = qy = kvUnit::kvQuantity(0);
  ux = uy = kvUnit::UnitType(0);
  EditorCoreHeader::Quantities q;
  EditorCoreHeader::Units u;
  EditorCoreHeader::Deps d;
  EditorCoreHeader::ColumnNames names;
  header->getSubData(q, u, d, names);
  if (q.size() != 2 || u.size() != 2) return;
  qx = q[0];
  qy = q[1];
  ux = u[0];
  uy = u[1];
}

// Pads with zeros up to and including the index and never shortens: index 2 on an empty list gives
// {0, 0, 0}. Callers rule out a negative index first, since the cast would turn it into a huge
// size.
void RawTableDS::growSegments(int index) {
  while (segments.size() <= std::size_t(index)) segments.push_back(0);
}

void RawTableDS::updateSegment(int index, int count) {
  if (index < 0) return;
  growSegments(index);
  segments[index] = count == -1 ? rowCount() : count;
}

void RawTableDS::merge(int index, const RawTableDS* other) {
  if (index < 0 || !other || !other->hasValidTableData()) return;
  growSegments(index);
  // The count belongs to the index, but the points go to the end of the lists, so they lie in the
  // order of the merge calls, not of the indexes.
  segments[index] = other->rowCount();
  xValues.insert(xValues.end(), other->xValues.begin(), other->xValues.end());
  yValues.insert(yValues.end(), other->yValues.begin(), other->yValues.end());
}

}  // namespace kvGph
