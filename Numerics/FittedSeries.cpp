/*
 * Wraps fitted points in a newly allocated series and attaches it to the group, which must not be
 * null.
 */
#include "FittedSeries.h"

#include <CoreSerie.h>
#include <CoreSeriesGroup.h>

namespace kvNum {

void appendFittedSeries(kvGph::CoreSeriesGroup* group, const QString& name,
                        const std::vector<double>& x, const std::vector<double>& y) {
  group->append(new kvGph::CoreSerie(name, x, y, kvGph::CalculatedLine, QColor(Qt::blue)));
}

}  // namespace kvNum
