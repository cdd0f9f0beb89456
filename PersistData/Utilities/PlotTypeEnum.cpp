#include "PlotTypeEnum.h"

const StringUtilities::EnumMapping<PlotTypeEnum>& StringUtilities::getPlotTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<PlotTypeEnum> rows = {
    {PLOT_TYPE_CARTESIAN, "Cartesian", "Cartesian"},
    {PLOT_TYPE_HISTOGRAM, "Histogram", "Histogram"},
    {PLOT_TYPE_SIGNATURE, "Signature", "Signature"},
    {PLOT_TYPE_POLAR,     "Polar",     "Polar"},
  };
  return rows;
}
