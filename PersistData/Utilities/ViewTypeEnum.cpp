#include "ViewTypeEnum.h"

const StringUtilities::EnumMapping<ViewTypeEnum>& StringUtilities::getViewTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<ViewTypeEnum> rows = {
    {VIEW_TYPE_SPATIAL_DATA_VIEW, "Spatial Data View", "Spatial Data View"},
    {VIEW_TYPE_PRODUCT_VIEW,      "Product View",      "Product View"},
    {VIEW_TYPE_PLOT_VIEW,         "Plot View",         "Plot View"},
  };
  return rows;
}
