#include "ViewTypeEnum.h"

const StringUtilities::EnumMapping<ViewTypeEnum>& StringUtilities::getViewTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<ViewTypeEnum> rows = {
    {VIEW_TYPE_SPATIAL_DATA_VIEW, "Spatial Data View", "Spatial Data View"},
    {VIEW_TYPE_PRODUCT_VIEW,      "Product View",      "Product View"},
    {VIEW_TYPE_PLOT_VIEW,         "Plot View",         "Plot View"},
  };
  return rows;
}
