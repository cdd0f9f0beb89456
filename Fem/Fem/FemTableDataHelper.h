#pragma once

#include <string>
#include <vector>

#include "EditorCoreTable.h"

namespace kvGph {
class EditorCoreData;
}

namespace Fem {

/// The column headers and default rows of the tables of conditions, results, probes and
/// solver logs. Static operations only.
class FemTableDataHelper {
 public:
  using Quantities = kvGph::EditorCoreTable::Quantities;
  using Units = kvGph::EditorCoreTable::Units;
  using Deps = kvGph::EditorCoreTable::Deps;

  FemTableDataHelper() = default;
  ~FemTableDataHelper() = default;

  /// The header of a condition table; the lists are left as they are for a type without one.
  static void genBCTableHeaderData(int type, Quantities& quantities, Units& units, Deps& deps);
  /// One default row of a condition table at time `t`; both lists emptied first.
  static void genEntryValues(double t, int type, std::vector<bool>& flags, std::vector<double>& values, double extra);
  static void initBCTableCoreData(int type, kvGph::EditorCoreData* core);
  /// A row at 0 and one per end time, in their order (type 1: nothing).
  static void setBCTableDataByEndTimes(const std::vector<double>& endTimes, int type, kvGph::EditorCoreData* core,
                                       double extra);
  static void genRstTableHeaderData(int group, int type, Quantities& quantities, Units& units, Deps& deps);
  static void initRstTableCoreData(int group, int type, kvGph::EditorCoreData* core);
  static void genProbeTableHeaderData(int type, Quantities& quantities, Units& units, Deps& deps);
  static void initProbeTableCoreData(int type, kvGph::EditorCoreData* core);
  static void translateLogHeader_Lammps(const std::vector<std::string>& names, Quantities& quantities, Units& units,
                                        Deps& deps);
  /// `measures`, when given, receives per column the quantity whose unit the column carries.
  static void genRstTableHeaderData_Radioss(const std::vector<std::string>& names, std::vector<unsigned>& columns,
                                            Quantities& quantities, Units& units, Deps& deps,
                                            Quantities* measures = nullptr);
  /// The unit the current unit system uses for the quantity (1 without a units hub).
  static kvUnit::UnitType unitOf(int quantity);
};

}  // namespace Fem
