// The table of quantities that every project object owns, and its columns in the object's
// group of the project file.

#include <string>
#include <variant>
#include <vector>

#include "ApplicationDPImporter.h"
#include "EditorCoreData.h"
#include "EditorCoreEntry.h"
#include "EditorCoreTable.h"
#include "PersistenceHelpers.h"
#include "ProjectObject.h"

namespace Obj {

namespace {

/// The attributes of a row kind, in the order of the row's values; empty for a column kind.
const std::vector<const char*>& rowKindAttributes(TableDataPersistencyType kind) {
  // The lists are static because the function returns a reference to them. Each begins with
  // "tableTimes", so index 0 is the time in every row kind and the loops over marks can start at
  // 1. Saving and resuming both go by these lists, so a changed order would put stored columns
  // into other places of the row.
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

/// The marks of a row kind's value column: "tableX" has its marks in "tableImposedX".
std::string marksName(const char* attribute) { return "tableImposed" + std::string(attribute).substr(5); }

/// "tableTimes" fails as "Unable to write vecTimes.".
std::string failureText(const std::string& attribute) {
  // Cuts the five characters of "table": "tableImposedX" gives "Unable to write vecImposedX.". A
  // name shorter than that makes substr throw std::out_of_range.
  return "Unable to write vec" + attribute.substr(5) + ".";
}

template <typename T>
void writeColumn(hid_t group, const char* name, const std::vector<T>& values) {
  persist::writeAttributeOrThrow(group, name, values, failureText(name));
}

/// One stored column of a column kind; an empty required column means the table has nothing
/// of the kind, and nothing is written.
struct Column {
  const char* name;
  // Pointers only: the vectors belong to the caller and must live until writeColumns returns. The
  // variant lets columns of three element types stand in one list.
  std::variant<const std::vector<double>*, const std::vector<char>*,
               const std::vector<unsigned int>*>
      values;
  // When false, an empty column does not hold back the others.
  bool required = true;
};

// Checks the whole list before the first write, so that an empty required column found late cannot
// leave the columns before it in the group.
void writeColumns(hid_t group, const std::vector<Column>& columns) {
  for (const Column& column : columns) {
    const bool empty = std::visit([](const auto* values) { return values->empty(); }, column.values);
    if (column.required && empty) return;
  }
  for (const Column& column : columns) {
    std::visit([&](const auto* values) { writeColumn(group, column.name, *values); }, column.values);
  }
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

// Overwrites the pointer without deleting what it held, so a table already there has to go through
// releaseTable first.
void ProjectObject::createTable() { mTableData = new kvGph::EditorCoreData(); }

// The null pointer lets a second call pass, as deleting null does nothing. The other methods here
// dereference mTableData, so createTable must run before they are used again.
void ProjectObject::releaseTable() {
  delete mTableData;
  mTableData = nullptr;
}

// Assigns the contents, not the pointer, so each object goes on owning and deleting its own table.
// Both tables must exist.
void ProjectObject::copyTableFrom(const ProjectObject& other) { *mTableData = *other.mTableData; }

void ProjectObject::updateCoreTableDataOnUnitChanged(const kvUnit::UnitSystemsDS& units) {
  mTableData->updateDataOnUnitChanged(units);
}

// Row kinds are fetched as rows and turned into one attribute per value position; the other kinds
// come from the table as ready columns. A kind in neither group writes nothing.
void ProjectObject::saveTableData(TableDataPersistencyType kind, Hdf5GroupResource group) {
  const hid_t location = *group;
  const std::vector<const char*>& rowAttributes = rowKindAttributes(kind);
  if (!rowAttributes.empty()) {
    std::vector<std::vector<double>> rows;
    mTableData->getPersistencyData(rows);
    // A table without rows leaves no attributes, unlike one whose rows all have another width.
    if (rows.empty()) return;
    // Rows of another width are left out; when none fits, the columns are stored empty.
    const kvGph::EditorCoreTable& table = *mTableData->getTable();
    // One list per value position. For TableTimeXY, the rows {0, 1, 2} and {1, 3, 4} become
    // tableTimes {0, 1}, tableX {1, 3} and tableY {2, 4}.
    std::vector<std::vector<double>> columns(rowAttributes.size());
    std::vector<std::vector<char>> marks(rowAttributes.size());
    std::vector<bool> free(rowAttributes.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::vector<double>& row = rows[i];
      // Skipping before anything is appended keeps all columns and marks at the same length, which
      // resumeTableData requires.
      if (row.size() != rowAttributes.size()) continue;
      kvGph::LoadStepValueType type;
      std::vector<double> values;
      std::vector<bool> flags;
      // The index counts skipped rows too, so it stays the row's position in the table.
      table.getEntry(int(i))->getEntryData(type, values, flags);
      for (std::size_t k = 0; k < row.size(); ++k) {
        columns[k].push_back(row[k]);
        // A value without a flag counts as imposed: with two flags for a row of three values, the
        // value at k = 2 gets mark 1.
        const bool imposed = k >= flags.size() || flags[k];
        marks[k].push_back(imposed ? 1 : 0);
        free[k] = free[k] || !imposed;
      }
    }
    for (std::size_t k = 0; k < rowAttributes.size(); ++k) {
      writeColumn(location, rowAttributes[k], columns[k]);
    }
    // A value column with a free cell keeps its marks beside it; a column imposed throughout
    // stores none, so that such a table is written as it always was. The time is always imposed.
    for (std::size_t k = 1; k < rowAttributes.size(); ++k) {
      // If only the second of two TableTimeXY rows has a free Y, "tableImposedY" is stored as {1,
      // 0} and "tableImposedX" is not stored.
      if (free[k]) writeColumn(location, marksName(rowAttributes[k]).c_str(), marks[k]);
    }
    return;
  }
  switch (kind) {
    case TableTimeXYZImposed: {
      std::vector<double> times, xs, ys, zs;
      std::vector<char> ix, iy, iz;
      mTableData->getPersistencyData(times, ix, iy, iz, xs, ys, zs);
      // All seven are required, so one empty list, marks included, means that nothing is written.
      writeColumns(location, {{"tableTimes", &times}, {"tableImposedX", &ix}, {"tableImposedY", &iy},
                              {"tableImposedZ", &iz}, {"tableX", &xs}, {"tableY", &ys},
                              {"tableZ", &zs}});
      return;
    }
    case TableSetTimeMinMax: {
      std::vector<unsigned int> sets;
      std::vector<double> times, minima, maxima;
      mTableData->getPersistencyData(sets, times, minima, maxima);
      writeColumns(location, {{"tableSets", &sets}, {"tableTimes", &times},
                              {"tableValMin", &minima}, {"tableValMax", &maxima}});
      return;
    }
    case TableModeFrequency: {
      std::vector<unsigned int> modes;
      std::vector<double> frequencies;
      mTableData->getPersistencyData(modes, frequencies);
      writeColumns(location, {{"tableModes", &modes}, {"tableFreqs", &frequencies}});
      return;
    }
    // Both kinds share the seven value columns; they differ in whether the first vector has marks
    // as well.
    case TableTimeTwoVectorsImposedSecond:
    case TableTimeTwoVectorsImposedBoth: {
      std::vector<double> t, x, y, z, x2, y2, z2;
      std::vector<char> ix, iy, iz, ix2, iy2, iz2;
      std::vector<Column> columns = {{"tableTimes", &t}, {"tableX", &x},   {"tableY", &y},
                                     {"tableZ", &z},     {"tableX2", &x2}, {"tableY2", &y2},
                                     {"tableZ2", &z2}};
      if (kind == TableTimeTwoVectorsImposedSecond) {
        mTableData->getPersistencyData(t, x, y, z, x2, y2, z2, ix2, iy2, iz2);
      } else {
        mTableData->getPersistencyData(t, x, y, z, x2, y2, z2, ix, iy, iz, ix2, iy2, iz2);
        // The marks are optional: empty ones do not keep the values from being written.
        columns.insert(columns.end(), {{"tableImposedX", &ix, false},
                                       {"tableImposedY", &iy, false},
                                       {"tableImposedZ", &iz, false}});
      }
      columns.insert(columns.end(), {{"tableImposedX2", &ix2, false},
                                     {"tableImposedY2", &iy2, false},
                                     {"tableImposedZ2", &iz2, false}});
      writeColumns(location, columns);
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
      // Columns of unequal length cannot be put back into rows; the table is then left as it was.
      if (column.size() != n) return;
    }
    // Turns the columns back into rows: tableTimes {0, 1}, tableX {1, 3} and tableY {2, 4} give
    // {0, 1, 2} and {1, 3, 4}.
    std::vector<std::vector<double>> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
      for (const auto& column : columns) rows[i].push_back(column[i]);
    }
    mTableData->setPersistencyData(rows);
    // Marks of a column with free cells; without them, or with marks of another length, the
    // column's cells stay imposed.
    kvGph::EditorCoreTable& table = *mTableData->getTable();
    for (std::size_t k = 1; k < rowAttributes.size(); ++k) {
      const std::vector<bool> marks = flags(group, marksName(rowAttributes[k]).c_str());
      if (marks.size() != n) continue;
      for (std::size_t i = 0; i < n; ++i) {
        // Must follow setPersistencyData, which fills the table that the entries are taken from.
        // The cell gets its own value again, now with imposed false.
        if (!marks[i]) table.getEntry(int(i))->setDataByColumn(int(k), false, rows[i][k], kvGph::TableStepValue);
      }
    }
    return;
  }
  switch (kind) {
    // The argument order is that of the getPersistencyData call in saveTableData: here the marks
    // stand before the values, in the two-vector kinds after them. Several arguments have the same
    // type, so a swap would compile and put data into the wrong column.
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
