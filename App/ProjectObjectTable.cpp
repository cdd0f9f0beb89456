// The table of quantities that every project object owns, and its columns in the object's
// group of the project file.

#include <string>
#include <vector>

#include "ApplicationDPImporter.h"
#include "EditorCoreData.h"
#include "PersistenceHelpers.h"
#include "ProjectObject.h"

namespace Obj {

namespace {

/// The attributes of a row kind, in the order of the row's values; empty for a column kind.
const std::vector<const char*>& rowKindAttributes(TableDataPersistencyType kind) {
  static const std::vector<const char*> none;
  static const std::vector<const char*> timeValue = {"tableTimes", "tableX"};
  static const std::vector<const char*> diagonal = {"tableTimes", "tableVal", "tableX", "tableY",
                                                    "tableZ",     "tableXX",  "tableYY", "tableZZ"};
  static const std::vector<const char*> timeXY = {"tableTimes", "tableX", "tableY"};
  static const std::vector<const char*> timeTXYZ = {"tableTimes", "tableT", "tableX", "tableY",
                                                    "tableZ"};
  static const std::vector<const char*> timeTPXYZ = {"tableTimes", "tableT", "tableP",
                                                     "tableX",     "tableY", "tableZ"};
  switch (kind) {
    case TableTimeValue: return timeValue;
    case TableTimeValXYZDiag: return diagonal;
    case TableTimeXY: return timeXY;
    case TableTimeTXYZ: return timeTXYZ;
    case TableTimeTPXYZ: return timeTPXYZ;
    default: return none;
  }
}

/// "tableTimes" fails as "Unable to write vecTimes.".
std::string failureText(const std::string& attribute) {
  return "Unable to write vec" + attribute.substr(5) + ".";
}

template <typename T>
void writeColumn(hid_t group, const char* name, const std::vector<T>& values) {
  persist::writeAttributeOrThrow(group, name, values, failureText(name));
}

std::vector<double> doubles(const Hdf5Group* group, const char* name) {
  std::vector<double> values;
  ApplicationDPImporter::resumeAttribute(group, name, values);
  return values;
}

std::vector<bool> flags(const Hdf5Group* group, const char* name) {
  std::vector<bool> values;
  ApplicationDPImporter::resumeAttribute(group, name, values);
  return values;
}

std::vector<unsigned int> numbers(const Hdf5Group* group, const char* name) {
  std::vector<unsigned int> values;
  ApplicationDPImporter::resumeAttribute(group, name, values);
  return values;
}

}  // namespace

void ProjectObject::createTable() { mTableData = new kvGph::EditorCoreData(); }

void ProjectObject::releaseTable() {
  delete mTableData;
  mTableData = nullptr;
}

void ProjectObject::copyTableFrom(const ProjectObject& other) { *mTableData = *other.mTableData; }

void ProjectObject::updateCoreTableDataOnUnitChanged(const kvUnit::UnitSystemsDS& units) {
  mTableData->updateDataOnUnitChanged(units);
}

void ProjectObject::saveTableData(TableDataPersistencyType kind, Hdf5GroupResource group) {
  const hid_t location = *group;
  const std::vector<const char*>& rowAttributes = rowKindAttributes(kind);
  if (!rowAttributes.empty()) {
    std::vector<std::vector<double>> rows;
    mTableData->getPersistencyData(rows);
    if (rows.empty()) return;
    // Rows of another width are left out; when none fits, the columns are stored empty.
    std::vector<std::vector<double>> columns(rowAttributes.size());
    for (const std::vector<double>& row : rows) {
      if (row.size() != rowAttributes.size()) continue;
      for (std::size_t k = 0; k < row.size(); ++k) columns[k].push_back(row[k]);
    }
    for (std::size_t k = 0; k < rowAttributes.size(); ++k) {
      writeColumn(location, rowAttributes[k], columns[k]);
    }
    return;
  }
  switch (kind) {
    case TableTimeXYZImposed: {
      std::vector<double> times, xs, ys, zs;
      std::vector<char> ix, iy, iz;
      mTableData->getPersistencyData(times, ix, iy, iz, xs, ys, zs);
      if (times.empty() || ix.empty() || iy.empty() || iz.empty() || xs.empty() || ys.empty() ||
          zs.empty()) {
        return;
      }
      writeColumn(location, "tableTimes", times);
      writeColumn(location, "tableImposedX", ix);
      writeColumn(location, "tableImposedY", iy);
      writeColumn(location, "tableImposedZ", iz);
      writeColumn(location, "tableX", xs);
      writeColumn(location, "tableY", ys);
      writeColumn(location, "tableZ", zs);
      return;
    }
    case TableSetTimeMinMax: {
      std::vector<unsigned int> sets;
      std::vector<double> times, minima, maxima;
      mTableData->getPersistencyData(sets, times, minima, maxima);
      if (sets.empty() || times.empty() || minima.empty() || maxima.empty()) return;
      writeColumn(location, "tableSets", sets);
      writeColumn(location, "tableTimes", times);
      writeColumn(location, "tableValMin", minima);
      writeColumn(location, "tableValMax", maxima);
      return;
    }
    case TableModeFrequency: {
      std::vector<unsigned int> modes;
      std::vector<double> frequencies;
      mTableData->getPersistencyData(modes, frequencies);
      if (modes.empty() || frequencies.empty()) return;
      writeColumn(location, "tableModes", modes);
      writeColumn(location, "tableFreqs", frequencies);
      return;
    }
    case TableTimeTwoVectorsImposedSecond:
    case TableTimeTwoVectorsImposedBoth: {
      std::vector<double> t, x, y, z, x2, y2, z2;
      std::vector<char> ix, iy, iz, ix2, iy2, iz2;
      if (kind == TableTimeTwoVectorsImposedSecond) {
        mTableData->getPersistencyData(t, x, y, z, x2, y2, z2, ix2, iy2, iz2);
      } else {
        mTableData->getPersistencyData(t, x, y, z, x2, y2, z2, ix, iy, iz, ix2, iy2, iz2);
      }
      for (const auto* column : {&t, &x, &y, &z, &x2, &y2, &z2}) {
        if (column->empty()) return;
      }
      writeColumn(location, "tableTimes", t);
      writeColumn(location, "tableX", x);
      writeColumn(location, "tableY", y);
      writeColumn(location, "tableZ", z);
      writeColumn(location, "tableX2", x2);
      writeColumn(location, "tableY2", y2);
      writeColumn(location, "tableZ2", z2);
      if (kind == TableTimeTwoVectorsImposedBoth) {
        writeColumn(location, "tableImposedX", ix);
        writeColumn(location, "tableImposedY", iy);
        writeColumn(location, "tableImposedZ", iz);
      }
      writeColumn(location, "tableImposedX2", ix2);
      writeColumn(location, "tableImposedY2", iy2);
      writeColumn(location, "tableImposedZ2", iz2);
      return;
    }
    default:
      return;
  }
}

void ProjectObject::resumeTableData(TableDataPersistencyType kind, const Hdf5Group* group) {
  if (!group) return;
  const std::vector<const char*>& rowAttributes = rowKindAttributes(kind);
  if (!rowAttributes.empty()) {
    std::vector<std::vector<double>> columns;
    for (const char* name : rowAttributes) columns.push_back(doubles(group, name));
    const std::size_t n = columns.front().size();
    for (const auto& column : columns) {
      if (column.size() != n) return;
    }
    std::vector<std::vector<double>> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
      for (const auto& column : columns) rows[i].push_back(column[i]);
    }
    mTableData->setPersistencyData(rows);
    return;
  }
  switch (kind) {
    case TableTimeXYZImposed:
      mTableData->setPersistencyData(doubles(group, "tableTimes"), flags(group, "tableImposedX"),
                                     flags(group, "tableImposedY"), flags(group, "tableImposedZ"),
                                     doubles(group, "tableX"), doubles(group, "tableY"),
                                     doubles(group, "tableZ"));
      return;
    case TableSetTimeMinMax:
      mTableData->setPersistencyData(numbers(group, "tableSets"), doubles(group, "tableTimes"),
                                     doubles(group, "tableValMin"), doubles(group, "tableValMax"));
      return;
    case TableModeFrequency:
      mTableData->setPersistencyData(numbers(group, "tableModes"), doubles(group, "tableFreqs"));
      return;
    case TableTimeTwoVectorsImposedSecond:
      mTableData->setPersistencyData(
          doubles(group, "tableTimes"), doubles(group, "tableX"), doubles(group, "tableY"),
          doubles(group, "tableZ"), doubles(group, "tableX2"), doubles(group, "tableY2"),
          doubles(group, "tableZ2"), flags(group, "tableImposedX2"), flags(group, "tableImposedY2"),
          flags(group, "tableImposedZ2"));
      return;
    case TableTimeTwoVectorsImposedBoth:
      mTableData->setPersistencyData(
          doubles(group, "tableTimes"), doubles(group, "tableX"), doubles(group, "tableY"),
          doubles(group, "tableZ"), doubles(group, "tableX2"), doubles(group, "tableY2"),
          doubles(group, "tableZ2"), flags(group, "tableImposedX"), flags(group, "tableImposedY"),
          flags(group, "tableImposedZ"), flags(group, "tableImposedX2"),
          flags(group, "tableImposedY2"), flags(group, "tableImposedZ2"));
      return;
    default:
      return;
  }
}

}  // namespace Obj
