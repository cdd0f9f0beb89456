#pragma once

#include <QString>
#include <map>
#include <vector>

#include "TableEnumerations.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace kvGph {

/// The column description of one table: per main column a quantity, a unit and a role, the same
/// for the sub columns that describe the small table each row of a two-level table carries, and
/// optional per-column texts. A plain value type: copies carry the six vectors but never the
/// column-text maps.
class EditorCoreHeader {
 public:
  using Quantities = std::vector<kvUnit::kvQuantity>;
  using Units = std::vector<kvUnit::UnitType>;
  using Deps = std::vector<VariableDependency>;
  using ColumnNames = std::map<int, std::vector<QString>>;

  Quantities quantities;
  Quantities subQuantities;
  Units units;
  Units subUnits;
  Deps deps;
  Deps subDeps;
  ColumnNames columnNames;
  ColumnNames subColumnNames;

  EditorCoreHeader() = default;
  EditorCoreHeader(const Quantities& quantities, const Units& units, const Deps& deps);
  EditorCoreHeader(const Quantities& quantities, const Units& units, const Deps& deps,
                   const ColumnNames& names);
  /// Copies the six vectors only: the copy starts without column texts.
  EditorCoreHeader(const EditorCoreHeader& other);
  /// Copies the six vectors only: the target keeps its own column texts.
  EditorCoreHeader& operator=(const EditorCoreHeader& other);

  void clear();
  /// Rebuilds the header from lists: roles 1, 2 and 4 make main columns, 3 and 5 sub columns,
  /// others are dropped; sub columns alone become the main columns. Lists of unequal length
  /// leave the header empty.
  void parseInputs(const Quantities& quantities, const Units& units, const Deps& deps);
  void setData(const Quantities& quantities, const Units& units, const Deps& deps);
  void setData(const Quantities& quantities, const Units& units, const Deps& deps,
               const ColumnNames& names);
  /// The units of the main columns, then those of the sub columns; columns beyond the list keep
  /// their unit.
  void setData(const Units& units);

  void getData(Quantities& quantities, Units& units, Deps& deps) const;
  void getData(Quantities& quantities, Units& units, Deps& deps, ColumnNames& names) const;
  void getSubData(Quantities& quantities, Units& units, Deps& deps) const;
  void getSubData(Quantities& quantities, Units& units, Deps& deps, ColumnNames& names) const;
  const Quantities& getQuantities() const { return quantities; }
  const Units& getUnits() const { return units; }
  const Deps& getDeps() const { return deps; }

  int getSize() const { return int(deps.size()); }
  int getSubSize() const { return int(subDeps.size()); }
  bool hasSubTable() const { return !subDeps.empty(); }
  bool IsColumnValid(int column) const { return column >= 0 && column < getSize(); }

  kvUnit::kvQuantity getQuantityByColumn(unsigned column) const;
  kvUnit::kvQuantity getSubQuantityByColumn(unsigned column) const;
  kvUnit::UnitType getUnitByColumn(unsigned column) const;
  kvUnit::UnitType getSubUnitByColumn(unsigned column) const;
  VariableDependency getDepByColumn(int column) const;
  void setUnitByColumn(int column, kvUnit::UnitType unit);
  void setSubUnitByColumn(int column, kvUnit::UnitType unit);
  void setQuantityTypes(const Quantities& quantities);
  /// The first main column of quantity q takes the unit, else the first sub column; false when
  /// neither exists.
  bool setUnitByQuantity(kvUnit::kvQuantity q, kvUnit::UnitType unit);
  int getColumnByQuantity(kvUnit::kvQuantity q) const;
  int getSubColumnByQuantity(kvUnit::kvQuantity q) const;
  kvUnit::kvQuantity getFirstDependentQuantity() const;

  /// The first main column whose role is 1 or 3; -1 when none.
  int getXAxisColumn() const;
  kvUnit::UnitType getXAxisUnit() const;
  bool isXAxisColumn(int column) const;
  /// The n-th (from 0) main column whose role is 2 or 5; -1 when there are fewer.
  int getYAxisColumn(unsigned n) const;
  std::vector<int> getYAxisColumns() const;

  void setColumnNames(int column, const std::vector<QString>& texts);
  void setSubColumnNames(int column, const std::vector<QString>& texts);
};

}  // namespace kvGph
