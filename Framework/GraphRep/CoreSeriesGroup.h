#pragma once

#include <QList>
#include <vector>

#include "CoreSerie.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace kvGph {

/// An ordered set of curves that share their axes: one quantity and one unit for x and for y.
/// The group owns its series; a null entry counts as an empty slot. Axis 0 is x, 1 is y.
class CoreSeriesGroup {
 public:
  CoreSeriesGroup() = default;
  CoreSeriesGroup(kvUnit::kvQuantity xQuantity, kvUnit::kvQuantity yQuantity,
                  kvUnit::UnitType xUnit, kvUnit::UnitType yUnit);
  CoreSeriesGroup(const CoreSeriesGroup& other);
  CoreSeriesGroup& operator=(const CoreSeriesGroup& other);
  ~CoreSeriesGroup();

  int getNumSeries() const { return int(series.size()); }
  int getNumYAxisColumns() const { return int(series.size()); }
  /// The series at `index`, or null for an index outside the list.
  CoreSerie* getSerie(int index) const;

  kvUnit::kvQuantity getQuantity(int axis) const;
  kvUnit::UnitType getUnit(int axis) const;
  /// Sets the unit of an axis without converting the values.
  void setUnit(int axis, kvUnit::UnitType unit);
  /// Exactly two units, x then y; any other count changes nothing.
  void setUnits(const std::vector<kvUnit::UnitType>& units);

  bool getSerieValues(int index, int axis, std::vector<double>& values) const;
  void setSerieValues(int index, int axis, const std::vector<double>& values);

  /// Appends the series; the group owns it from then on.
  void append(CoreSerie* serie);
  /// Appends the other group's series as the same objects; this group owns them from then on,
  /// and the other group must give them up (`releaseSeries`) before it is destroyed.
  void append(const CoreSeriesGroup* other);
  /// Empties the list without destroying the series (after another group took them over).
  void releaseSeries() { series.clear(); }
  /// Destroys every series; quantities and units stay.
  void clear();

  void getXMinMax(double& min, double& max) const;

 private:
  void copySeriesFrom(const CoreSeriesGroup& other);

  kvUnit::kvQuantity xQuantity = kvUnit::kvQuantity(0);
  kvUnit::kvQuantity yQuantity = kvUnit::kvQuantity(0);
  kvUnit::UnitType xUnit = kvUnit::UnitType(0);
  kvUnit::UnitType yUnit = kvUnit::UnitType(0);
  QList<CoreSerie*> series;
};

}  // namespace kvGph
