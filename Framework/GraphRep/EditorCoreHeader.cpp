/*
 * Sorts a flat column list into main and sub columns by role, then answers lookups by index,
 * quantity or axis. In each group the quantity, unit and role vectors run in parallel, so one
 * index means the same column in all three. Constructors and the `setData` forms that take roles
 * pass through `parseInputs`, which rebuilds everything from scratch. The column count comes from
 * the roles alone. Lookups answer a bad index or a failed search with zero, -1 or false.
 */
#include "EditorCoreHeader.h"

namespace kvGph {

namespace {

// Sub roles count as well, because the header of a sub table keeps them in its main columns after
// the swap in `parseInputs`.
bool isXRole(VariableDependency d) { return d == Independent || d == SubIndependent; }
bool isYRole(VariableDependency d) { return d == Dependent || d == SubDependent; }

template <typename T>
T elementOrZero(const std::vector<T>& list, unsigned index) {
  // Besides bad indices this covers a quantity list that `setQuantityTypes` made shorter than the
  // role list.
  return index < list.size() ? list[index] : T(0);
}

}  // namespace

EditorCoreHeader::EditorCoreHeader(const Quantities& q, const Units& u, const Deps& d) {
  parseInputs(q, u, d);
}

EditorCoreHeader::EditorCoreHeader(const Quantities& q, const Units& u, const Deps& d,
                                   const ColumnNames& names) {
  setData(q, u, d, names);
}

// Members are named one by one here and in the assignment, so a new member is copied only if it is
// added in both places.
EditorCoreHeader::EditorCoreHeader(const EditorCoreHeader& other)
    : quantities(other.quantities),
      subQuantities(other.subQuantities),
      units(other.units),
      subUnits(other.subUnits),
      deps(other.deps),
      subDeps(other.subDeps) {}

EditorCoreHeader& EditorCoreHeader::operator=(const EditorCoreHeader& other) {
  if (this != &other) {
    quantities = other.quantities;
    subQuantities = other.subQuantities;
    units = other.units;
    subUnits = other.subUnits;
    deps = other.deps;
    subDeps = other.subDeps;
  }
  return *this;
}

void EditorCoreHeader::clear() {
  quantities.clear();
  subQuantities.clear();
  units.clear();
  subUnits.clear();
  deps.clear();
  subDeps.clear();
  columnNames.clear();
  subColumnNames.clear();
}

void EditorCoreHeader::parseInputs(const Quantities& q, const Units& u, const Deps& d) {
  // Runs before the length check, which is why unequal lists end in an empty header. The arguments
  // must not be this header's own vectors, since they would be emptied before being read.
  clear();
  const std::size_t n = d.size();
  if (q.size() != n || u.size() != n) return;
  for (std::size_t i = 0; i < n; ++i) {
    switch (d[i]) {
      case Independent:
      case Dependent:
      case NoChartDisplay:
        quantities.push_back(q[i]);
        units.push_back(u[i]);
        deps.push_back(d[i]);
        break;
      case SubIndependent:
      case SubDependent:
        subQuantities.push_back(q[i]);
        subUnits.push_back(u[i]);
        subDeps.push_back(d[i]);
        break;
      // A dropped column closes the gap: if the second of three main columns has a role outside
      // the five, the third one becomes column 1.
      default:
        break;
    }
  }
  // A header built from the sub lists of another one is the complete header of a sub table.
  if (deps.empty() && !subDeps.empty()) {
    // The main lists are empty here, so the swap also empties the sub lists. The roles
    // (SubIndependent, SubDependent) give a size of 2 and a sub size of 0. Without this step a sub
    // table would have no columns and could make no rows.
    quantities.swap(subQuantities);
    units.swap(subUnits);
    deps.swap(subDeps);
  }
}

void EditorCoreHeader::setData(const Quantities& q, const Units& u, const Deps& d) {
  parseInputs(q, u, d);
}

void EditorCoreHeader::setData(const Quantities& q, const Units& u, const Deps& d,
                               const ColumnNames& names) {
  parseInputs(q, u, d);
  // Must follow `parseInputs`, which clears the texts.
  columnNames = names;
}

void EditorCoreHeader::setData(const Units& list) {
  const std::size_t main = units.size();
  for (std::size_t i = 0; i < main && i < list.size(); ++i) units[i] = list[i];
  // With two main and two sub columns, a list of three units sets both main units and the first
  // sub unit; the second sub unit stays.
  for (std::size_t j = 0; j < subUnits.size() && main + j < list.size(); ++j) {
    subUnits[j] = list[main + j];
  }
}

void EditorCoreHeader::getData(Quantities& q, Units& u, Deps& d) const {
  q = quantities;
  u = units;
  d = deps;
}

void EditorCoreHeader::getData(Quantities& q, Units& u, Deps& d, ColumnNames& names) const {
  getData(q, u, d);
  names = columnNames;
}

void EditorCoreHeader::getSubData(Quantities& q, Units& u, Deps& d) const {
  q = subQuantities;
  u = subUnits;
  d = subDeps;
}

void EditorCoreHeader::getSubData(Quantities& q, Units& u, Deps& d, ColumnNames& names) const {
  getSubData(q, u, d);
  // These texts come from `setSubColumnNames` alone; names handed to a constructor or to `setData`
  // are stored as main column texts.
  names = subColumnNames;
}

kvUnit::kvQuantity EditorCoreHeader::getQuantityByColumn(unsigned column) const {
  return elementOrZero(quantities, column);
}
kvUnit::kvQuantity EditorCoreHeader::getSubQuantityByColumn(unsigned column) const {
  return elementOrZero(subQuantities, column);
}
kvUnit::UnitType EditorCoreHeader::getUnitByColumn(unsigned column) const {
  return elementOrZero(units, column);
}
kvUnit::UnitType EditorCoreHeader::getSubUnitByColumn(unsigned column) const {
  return elementOrZero(subUnits, column);
}

VariableDependency EditorCoreHeader::getDepByColumn(int column) const {
  return column < 0 ? NoDependency : elementOrZero(deps, unsigned(column));
}

void EditorCoreHeader::setUnitByColumn(int column, kvUnit::UnitType unit) {
  if (column >= 0 && std::size_t(column) < units.size()) units[column] = unit;
}

void EditorCoreHeader::setSubUnitByColumn(int column, kvUnit::UnitType unit) {
  if (column >= 0 && std::size_t(column) < subUnits.size()) subUnits[column] = unit;
}

// The length is not compared with the roles. The column count stays the same, and columns past a
// shorter list read as quantity 0.
void EditorCoreHeader::setQuantityTypes(const Quantities& q) { quantities = q; }

bool EditorCoreHeader::setUnitByQuantity(kvUnit::kvQuantity q, kvUnit::UnitType unit) {
  int column = getColumnByQuantity(q);
  if (column >= 0 && std::size_t(column) < units.size()) {
    units[column] = unit;
    return true;
  }
  column = getSubColumnByQuantity(q);
  if (column >= 0 && std::size_t(column) < subUnits.size()) {
    subUnits[column] = unit;
    return true;
  }
  return false;
}

int EditorCoreHeader::getColumnByQuantity(kvUnit::kvQuantity q) const {
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    if (quantities[i] == q) return int(i);
  }
  return -1;
}

int EditorCoreHeader::getSubColumnByQuantity(kvUnit::kvQuantity q) const {
  for (std::size_t i = 0; i < subQuantities.size(); ++i) {
    if (subQuantities[i] == q) return int(i);
  }
  return -1;
}

kvUnit::kvQuantity EditorCoreHeader::getFirstDependentQuantity() const {
  for (std::size_t i = 0; i < deps.size(); ++i) {
    if (isYRole(deps[i])) return elementOrZero(quantities, unsigned(i));
  }
  return kvUnit::kvQuantity(0);
}

int EditorCoreHeader::getXAxisColumn() const {
  for (std::size_t i = 0; i < deps.size(); ++i) {
    if (isXRole(deps[i])) return int(i);
  }
  return -1;
}

kvUnit::UnitType EditorCoreHeader::getXAxisUnit() const {
  const int column = getXAxisColumn();
  return column < 0 ? kvUnit::UnitType(0) : getUnitByColumn(unsigned(column));
}

bool EditorCoreHeader::isXAxisColumn(int column) const {
  // The range test has to come first, as it guards the index into the roles.
  return IsColumnValid(column) && isXRole(deps[column]);
}

int EditorCoreHeader::getYAxisColumn(unsigned n) const {
  unsigned seen = 0;
  for (std::size_t i = 0; i < deps.size(); ++i) {
    // The counter moves only on Y columns, because `&&` stops before it otherwise. For the roles
    // (Independent, Dependent, Dependent) and n = 1, column 1 raises the count to 1 and column 2
    // is returned.
    if (isYRole(deps[i]) && seen++ == n) return int(i);
  }
  return -1;
}

std::vector<int> EditorCoreHeader::getYAxisColumns() const {
  std::vector<int> columns;
  for (std::size_t i = 0; i < deps.size(); ++i) {
    if (isYRole(deps[i])) columns.push_back(int(i));
  }
  return columns;
}

// Replaces the stored texts without checking that the column exists. Cells are not touched; the
// table writes those itself.
void EditorCoreHeader::setColumnNames(int column, const std::vector<QString>& texts) {
  columnNames[column] = texts;
}

void EditorCoreHeader::setSubColumnNames(int column, const std::vector<QString>& texts) {
  subColumnNames[column] = texts;
}

}  // namespace kvGph
