#pragma once

#include <QString>
#include <vector>

namespace kvGph {
class CoreSeriesGroup;
}

namespace kvNum {

/// Appends a fitted curve to `group` (which owns it from then on): the series `name` through
/// the points (x, y), line type CalculatedLine, blue.
void appendFittedSeries(kvGph::CoreSeriesGroup* group, const QString& name,
                        const std::vector<double>& x, const std::vector<double>& y);

}  // namespace kvNum
