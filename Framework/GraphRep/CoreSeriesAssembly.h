#pragma once

#include <map>
#include <vector>

#include "CoreSeriesGroup.h"
#include "TableEnumerations.h"

namespace kvGph {

/// The series store of an editor core data: per table row one group of measured (test-data)
/// series and one of calculated series, with the quantities, units and roles of the chart
/// columns those curves use. The store owns every group in its maps; an entry may hold no group.
class CoreSeriesAssembly {
 public:
  using GroupMap = std::map<unsigned, CoreSeriesGroup*>;

  std::vector<kvUnit::kvQuantity> quantities;
  std::vector<kvUnit::UnitType> units;
  std::vector<VariableDependency> dependencies;

  CoreSeriesAssembly() = default;
  CoreSeriesAssembly(const std::vector<kvUnit::kvQuantity>& quantities,
                     const std::vector<kvUnit::UnitType>& units,
                     const std::vector<VariableDependency>& dependencies);
  /// Takes over the groups of both maps (same keys, same objects).
  CoreSeriesAssembly(const std::vector<kvUnit::kvQuantity>& quantities,
                     const std::vector<kvUnit::UnitType>& units,
                     const std::vector<VariableDependency>& dependencies,
                     const GroupMap& testDataGroups, const GroupMap& calculatedGroups);
  CoreSeriesAssembly(const CoreSeriesAssembly& other);
  CoreSeriesAssembly& operator=(const CoreSeriesAssembly& other);
  ~CoreSeriesAssembly();

  void clear();
  void clearSeriesGroup();
  void clearSeriesGroup(SeriesGroupType type);
  static void clearSeriesGroup(GroupMap& map);

  /// Replaces the row's group (null allowed). Storing the group already stored changes nothing.
  void set(SeriesGroupType type, unsigned row, CoreSeriesGroup* group);
  static void set(unsigned row, CoreSeriesGroup* group, GroupMap& map);
  /// Stores the group only when the row has no entry; otherwise the caller keeps it.
  void merge(SeriesGroupType type, unsigned row, CoreSeriesGroup* group);
  static void merge(unsigned row, CoreSeriesGroup* group, GroupMap& map);
  /// Moves the group's series into the row's group and destroys the emptied group, or stores it
  /// when the row has no group yet. Adding the row's own group changes nothing.
  void addSeriesGroup(SeriesGroupType type, unsigned row, CoreSeriesGroup* group);
  static void addSeriesGroup(unsigned row, CoreSeriesGroup* group, GroupMap& map);
  /// Replaces the row's group; false, and the caller keeps the group, for a null group or a type
  /// that selects no map.
  bool setSeriesGroup(SeriesGroupType type, unsigned row, CoreSeriesGroup* group);
  static void setSeriesGroup(unsigned row, CoreSeriesGroup* group, GroupMap& map);

  bool hasUnlinkedSeries(SeriesGroupType type, unsigned row) const;
  CoreSeriesGroup* getUnlinkedSeries(SeriesGroupType type, unsigned row) const;
  /// The number of series stored for the row over both maps; 0 when either holds a null entry.
  int getNumSeriesGroups(int row) const;
  static bool isSameTypeGroup(const CoreSeriesGroup* a, const CoreSeriesGroup* b);

  /// For the calculated groups: each takes the two units (x, y); values are not converted.
  void setUnits(SeriesGroupType type, std::vector<kvUnit::UnitType> units);

  const GroupMap& testDataGroups() const { return testData; }
  const GroupMap& calculatedGroups() const { return calculated; }

 private:
  GroupMap* mapOf(SeriesGroupType type);
  const GroupMap* mapOf(SeriesGroupType type) const;
  static void copyGroups(const GroupMap& from, GroupMap& to);

  GroupMap testData;
  GroupMap calculated;
};

}  // namespace kvGph
