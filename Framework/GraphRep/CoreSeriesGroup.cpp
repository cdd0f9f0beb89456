/*
 * Holds a list of heap-allocated curves together with the quantities and units of their two axes.
 * Copying a group clones its curves, whereas appending one group to another shares the pointers,
 * so the source has to drop them through releaseSeries rather than destroy them. Access by index
 * goes through getSerie, which turns a bad index into null; the value accessors then return false
 * or do nothing.
 */
#include "CoreSeriesGroup.h"

#include <limits>

namespace kvGph {

CoreSeriesGroup::CoreSeriesGroup(kvUnit::kvQuantity xq, kvUnit::kvQuantity yq, kvUnit::UnitType xu,
                                 kvUnit::UnitType yu)
    : xQuantity(xq), yQuantity(yq), xUnit(xu), yUnit(yu) {}

CoreSeriesGroup::CoreSeriesGroup(const CoreSeriesGroup& other)
    : xQuantity(other.xQuantity),
      yQuantity(other.yQuantity),
      xUnit(other.xUnit),
      yUnit(other.yUnit) {
  copySeriesFrom(other);
}

CoreSeriesGroup& CoreSeriesGroup::operator=(const CoreSeriesGroup& other) {
  // On self-assignment, clear() would destroy the very curves that are to be copied.
  if (this == &other) return *this;
  clear();
  xQuantity = other.xQuantity;
  yQuantity = other.yQuantity;
  xUnit = other.xUnit;
  yUnit = other.yUnit;
  copySeriesFrom(other);
  return *this;
}

CoreSeriesGroup::~CoreSeriesGroup() { clear(); }

void CoreSeriesGroup::copySeriesFrom(const CoreSeriesGroup& other) {
  // Null slots are copied as null, so each curve keeps its index.
  for (const CoreSerie* s : other.series) series.append(s ? new CoreSerie(*s) : nullptr);
}

CoreSerie* CoreSeriesGroup::getSerie(int index) const {
  return index >= 0 && index < series.size() ? series[index] : nullptr;
}

kvUnit::kvQuantity CoreSeriesGroup::getQuantity(int axis) const {
  return axis == 0 ? xQuantity : axis == 1 ? yQuantity : kvUnit::kvQuantity(0);
}

kvUnit::UnitType CoreSeriesGroup::getUnit(int axis) const {
  return axis == 0 ? xUnit : axis == 1 ? yUnit : kvUnit::UnitType(0);
}

void CoreSeriesGroup::setUnit(int axis, kvUnit::UnitType unit) {
  if (axis == 0) xUnit = unit;
  if (axis == 1) yUnit = unit;
}

void CoreSeriesGroup::setUnits(const std::vector<kvUnit::UnitType>& units) {
  if (units.size() != 2) return;
  xUnit = units[0];
  yUnit = units[1];
}

bool CoreSeriesGroup::getSerieValues(int index, int axis, std::vector<double>& values) const {
  const CoreSerie* s = getSerie(index);
  return s && s->getValues(axis, values);
}

void CoreSeriesGroup::setSerieValues(int index, int axis, const std::vector<double>& values) {
  if (CoreSerie* s = getSerie(index)) s->setValues(axis, values);
}

void CoreSeriesGroup::append(CoreSerie* serie) { series.append(serie); }

void CoreSeriesGroup::append(const CoreSeriesGroup* other) {
  // Appending a group to itself would list each curve twice, and clear() would then delete it
  // twice.
  if (!other || other == this) return;
  series.append(other->series);
}

void CoreSeriesGroup::clear() {
  qDeleteAll(series);
  series.clear();
}

void CoreSeriesGroup::getXMinMax(double& min, double& max) const {
  min = std::numeric_limits<double>::max();
  max = -std::numeric_limits<double>::max();
  for (const CoreSerie* s : series) {
    if (!s) continue;
    double smin = 0.0, smax = 0.0;
    s->getXMinMax(smin, smax);
    // A curve without x values reports an inverted range, which passes neither test. Ranges 1 to 4
    // and -2 to 3 combine to -2 and 4.
    if (smin < min) min = smin;
    if (smax > max) max = smax;
  }
}

}  // namespace kvGph
