/*
 * Lets table tests describe columns with plain integers and read results back as vectors that
 * compare in one expectation. The integer lists become typed quantities, units and roles, from
 * which a table is built; a log attached to that table then gathers its change notices while the
 * test edits it.
 */
#pragma once

// Small helpers shared by the table-model tests.

#include <vector>

#include "EditorCoreHeader.h"
#include "PropertyCellValue.h"

namespace kvGphTest {

using Quantities = kvGph::EditorCoreHeader::Quantities;
using Units = kvGph::EditorCoreHeader::Units;
using Deps = kvGph::EditorCoreHeader::Deps;

inline kvUnit::kvQuantity Q(int kind) { return kvUnit::kvQuantity(kind); }
inline kvUnit::UnitType U(int unit) { return kvUnit::UnitType(unit); }

inline Quantities quantities(std::initializer_list<int> values) {
  Quantities out;
  for (int v : values) out.push_back(Q(v));
  return out;
}
inline Units units(std::initializer_list<int> values) {
  Units out;
  for (int v : values) out.push_back(U(v));
  return out;
}
inline Deps deps(std::initializer_list<int> values) {
  Deps out;
  for (int v : values) out.push_back(kvGph::VariableDependency(v));
  return out;
}

inline const double kUnset = kvGph::unsetValue();

}  // namespace kvGphTest

#include <tuple>

#include "EditorCoreTable.h"

namespace kvGphTest {

/// Records the change notices of a table.
struct NoticeLog {
  std::vector<std::tuple<int, int, bool>> notices;
  // Declared after notices so that it is destroyed first: the slot is disconnected before the
  // vector it writes to goes away. The slot captures this, so a log must stay where it was
  // constructed.
  boost::signals2::scoped_connection connection;

  explicit NoticeLog(kvGph::EditorCoreTable& table)
      : connection(table.tableValueChanged.connect([this](int row, int column, bool header) {
          notices.emplace_back(row, column, header);
        })) {}
};

/// A table with one quantity, unit and role per column.
inline kvGph::EditorCoreTable makeTable(kvGph::TableDataSrcType type, Deps roles,
                                        std::vector<int> kinds = {},
                                        std::vector<int> unitList = {}) {
  Quantities q;
  Units u;
  for (std::size_t i = 0; i < roles.size(); ++i) {
    // The roles alone set the column count; short lists are filled by position and surplus entries
    // ignored. Three roles with kinds {8} give quantities 8, 11, 12 and units 100, 101, 102.
    q.push_back(Q(i < kinds.size() ? kinds[i] : int(10 + i)));
    u.push_back(U(i < unitList.size() ? unitList[i] : int(100 + i)));
  }
  return kvGph::EditorCoreTable("t", type, q, u, roles, {});
}

// Makes the same table call as flagsOf but keeps the values and drops the flags.
inline std::vector<double> column(const kvGph::EditorCoreTable& table, int column, int row = -1) {
  std::vector<bool> flags;
  std::vector<double> values;
  table.getValuesByColumn(row, column, flags, values);
  return values;
}

inline std::vector<bool> flagsOf(const kvGph::EditorCoreTable& table, int column, int row = -1) {
  std::vector<bool> flags;
  std::vector<double> values;
  table.getValuesByColumn(row, column, flags, values);
  return flags;
}

}  // namespace kvGphTest
