/*
 * Keeps a curve's x and y lists and caches the range of x, rescanned whenever the constructor or
 * setValues stores new x values. The y list can be replaced alone, so the two may differ in
 * length, and getXYVectors trims its output to the shorter one.
 */
#include "CoreSerie.h"

#include <algorithm>
#include <limits>

namespace kvGph {

namespace {
constexpr double kMaxDouble = std::numeric_limits<double>::max();
}  // namespace

CoreSerie::CoreSerie() : xMin(kMaxDouble), xMax(-kMaxDouble) {}

CoreSerie::CoreSerie(const QString& n, const std::vector<double>& x, const std::vector<double>& y,
                     ChartLineType type, const QColor& c)
    : xMin(kMaxDouble), xMax(-kMaxDouble) {
  if (x.size() != y.size()) {
    name.clear();
    color = QColor();
    return;
  }
  name = n;
  xValues = x;
  yValues = y;
  lineType = type;
  color = c;
  updateXRange();
}

void CoreSerie::updateXRange() {
  // Starting from inverted extremes lets the first ordinary value set both ends: 3, 1, 2 gives 1
  // and 3. With no values the range stays inverted, with the minimum above the maximum.
  xMin = kMaxDouble;
  xMax = -kMaxDouble;
  for (double v : xValues) {
    if (v < xMin) xMin = v;
    if (v > xMax) xMax = v;
  }
}

void CoreSerie::getXMinMax(double& min, double& max) const {
  min = xMin;
  max = xMax;
}

void CoreSerie::getXYVectors(std::vector<double>& x, std::vector<double>& y) const {
  const std::size_t n = std::min(xValues.size(), yValues.size());
  x.assign(xValues.begin(), xValues.begin() + n);
  y.assign(yValues.begin(), yValues.begin() + n);
}

bool CoreSerie::getValues(int axis, std::vector<double>& values) const {
  if (axis == 0) {
    values = xValues;
  } else if (axis == 1) {
    values = yValues;
  } else {
    return false;
  }
  return true;
}

void CoreSerie::setValues(int axis, const std::vector<double>& values) {
  if (axis == 0) {
    xValues = values;
    updateXRange();
  } else if (axis == 1) {
    yValues = values;
  }
}

}  // namespace kvGph
