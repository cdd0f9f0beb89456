/*
 * Stores heap-allocated series groups by row in two maps, one per series kind, and deletes them
 * when they are replaced or cleared or when the store is destroyed. The overloads taking a type
 * pick the map through mapOf and hand over to the static overloads, which also work on a map
 * passed in directly. Copying a store clones its groups, so each store can delete its own. A row
 * may have an entry whose group is null, and the methods differ in how they treat it.
 */
#include "CoreSeriesAssembly.h"

namespace kvGph {

CoreSeriesAssembly::CoreSeriesAssembly(const std::vector<kvUnit::kvQuantity>& q,
                                       const std::vector<kvUnit::UnitType>& u,
                                       const std::vector<VariableDependency>& d)
    : quantities(q), units(u), dependencies(d) {}

CoreSeriesAssembly::CoreSeriesAssembly(const std::vector<kvUnit::kvQuantity>& q,
                                       const std::vector<kvUnit::UnitType>& u,
                                       const std::vector<VariableDependency>& d,
                                       const GroupMap& testDataGroups,
                                       const GroupMap& calculatedGroups)
    : quantities(q),
      units(u),
      dependencies(d),
      testData(testDataGroups),
      calculated(calculatedGroups) {}

CoreSeriesAssembly::CoreSeriesAssembly(const CoreSeriesAssembly& other)
    : quantities(other.quantities), units(other.units), dependencies(other.dependencies) {
  copyGroups(other.testData, testData);
  copyGroups(other.calculated, calculated);
}

CoreSeriesAssembly& CoreSeriesAssembly::operator=(const CoreSeriesAssembly& other) {
  if (this == &other) return *this;
  CoreSeriesAssembly copy(other);  // the source's groups may be ours
  clear();
  quantities = copy.quantities;
  units = copy.units;
  dependencies = copy.dependencies;
  // clear() has emptied both maps, so the swap leaves the temporary with nothing to delete when it
  // goes out of scope, while this store receives the cloned groups.
  testData.swap(copy.testData);
  calculated.swap(copy.calculated);
  return *this;
}

CoreSeriesAssembly::~CoreSeriesAssembly() { clearSeriesGroup(); }

void CoreSeriesAssembly::copyGroups(const GroupMap& from, GroupMap& to) {
  for (const auto& [row, group] : from) to[row] = group ? new CoreSeriesGroup(*group) : nullptr;
}

CoreSeriesAssembly::GroupMap* CoreSeriesAssembly::mapOf(SeriesGroupType type) {
  // Any other type yields null, which the callers turn into no action, false or a null result.
  return type == TestDataSeries ? &testData : type == CalculatedSeries ? &calculated : nullptr;
}

const CoreSeriesAssembly::GroupMap* CoreSeriesAssembly::mapOf(SeriesGroupType type) const {
  return type == TestDataSeries ? &testData : type == CalculatedSeries ? &calculated : nullptr;
}

void CoreSeriesAssembly::clear() {
  quantities.clear();
  units.clear();
  dependencies.clear();
  clearSeriesGroup();
}

void CoreSeriesAssembly::clearSeriesGroup() {
  clearSeriesGroup(testData);
  clearSeriesGroup(calculated);
}

void CoreSeriesAssembly::clearSeriesGroup(SeriesGroupType type) {
  if (GroupMap* map = mapOf(type)) clearSeriesGroup(*map);
}

void CoreSeriesAssembly::clearSeriesGroup(GroupMap& map) {
  GroupMap groups;
  groups.swap(map);
  for (auto& [row, group] : groups) delete group;
}

void CoreSeriesAssembly::set(SeriesGroupType type, unsigned row, CoreSeriesGroup* group) {
  if (GroupMap* map = mapOf(type)) set(row, group, *map);
}

void CoreSeriesAssembly::set(unsigned row, CoreSeriesGroup* group, GroupMap& map) {
  CoreSeriesGroup*& slot = map[row];
  // Without this check, storing the same pointer again would delete the group and leave a dangling
  // pointer in the map.
  if (slot == group) return;
  delete slot;
  slot = group;
}

void CoreSeriesAssembly::merge(SeriesGroupType type, unsigned row, CoreSeriesGroup* group) {
  if (GroupMap* map = mapOf(type)) merge(row, group, *map);
}

void CoreSeriesAssembly::merge(unsigned row, CoreSeriesGroup* group, GroupMap& map) {
  // An existing entry is left alone, even one holding null; addSeriesGroup, by contrast, fills
  // such an entry.
  map.emplace(row, group);
}

void CoreSeriesAssembly::addSeriesGroup(SeriesGroupType type, unsigned row,
                                        CoreSeriesGroup* group) {
  if (GroupMap* map = mapOf(type)) addSeriesGroup(row, group, *map);
}

void CoreSeriesAssembly::addSeriesGroup(unsigned row, CoreSeriesGroup* group, GroupMap& map) {
  if (!group) return;
  CoreSeriesGroup*& slot = map[row];
  if (slot == group) return;
  if (!slot) {
    slot = group;
    return;
  }
  // append copies only the pointers, so for a moment both groups list the same series. Releasing
  // them before the delete keeps the destructor from destroying curves the row's group now owns: 2
  // stored plus 3 added leaves 5. The row's group keeps its own quantities and units.
  slot->append(group);
  group->releaseSeries();
  delete group;
}

bool CoreSeriesAssembly::setSeriesGroup(SeriesGroupType type, unsigned row,
                                        CoreSeriesGroup* group) {
  GroupMap* map = mapOf(type);
  if (!group || !map) return false;
  setSeriesGroup(row, group, *map);
  return true;
}

void CoreSeriesAssembly::setSeriesGroup(unsigned row, CoreSeriesGroup* group, GroupMap& map) {
  if (group) set(row, group, map);
}

bool CoreSeriesAssembly::hasUnlinkedSeries(SeriesGroupType type, unsigned row) const {
  const GroupMap* map = mapOf(type);
  return map && map->count(row) > 0;
}

CoreSeriesGroup* CoreSeriesAssembly::getUnlinkedSeries(SeriesGroupType type, unsigned row) const {
  const GroupMap* map = mapOf(type);
  if (!map) return nullptr;
  const auto it = map->find(row);
  return it == map->end() ? nullptr : it->second;
}

int CoreSeriesAssembly::getNumSeriesGroups(int row) const {
  int count = 0;
  for (const GroupMap* map : {&testData, &calculated}) {
    const auto it = map->find(unsigned(row));
    if (it == map->end()) continue;
    // A null entry ends the count even after series were found in the first map: 3 test-data
    // series with a null calculated entry give 0, while 3 with no calculated entry give 3.
    if (!it->second) return 0;
    count += it->second->getNumSeries();
  }
  return count;
}

bool CoreSeriesAssembly::isSameTypeGroup(const CoreSeriesGroup* a, const CoreSeriesGroup* b) {
  return a && b && a->getQuantity(0) == b->getQuantity(0) &&
         a->getQuantity(1) == b->getQuantity(1) && a->getUnit(0) == b->getUnit(0) &&
         a->getUnit(1) == b->getUnit(1);
}

void CoreSeriesAssembly::setUnits(SeriesGroupType type, std::vector<kvUnit::UnitType> list) {
  if (type != CalculatedSeries) return;
  for (auto& [row, group] : calculated) {
    // The group ignores a list that does not hold exactly two units.
    if (group) group->setUnits(list);
  }
}

}  // namespace kvGph
