#include "PlotTypeEnum.h"

const StringUtilities::EnumMapping<PlotTypeEnum>& StringUtilities::getPlotTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<PlotTypeEnum> rows = {
    {PLOT_TYPE_CARTESIAN, "Cartesian", "Cartesian"},
    {PLOT_TYPE_HISTOGRAM, "Histogram", "Histogram"},
    {PLOT_TYPE_SIGNATURE, "Signature", "Signature"},
    {PLOT_TYPE_POLAR,     "Polar",     "Polar"},
  };
  return rows;
}
