#include "WindowTypeEnum.h"

const StringUtilities::EnumMapping<WindowTypeEnum>& StringUtilities::getWindowTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<WindowTypeEnum> rows = {
    {WINDOW_TYPE_WORKSPACE_WINDOW,    "Workspace Window",    "WorkspaceWindow"},
    {WINDOW_TYPE_SPATIAL_DATA_WINDOW, "Spatial Data Window", "SpatialDataWindow"},
    {WINDOW_TYPE_PRODUCT_WINDOW,      "Product Window",      "ProductWindow"},
    {WINDOW_TYPE_DOCK_WINDOW,         "Dock Window",         "ICEDockWindow"},
    {WINDOW_TYPE_TOOLBAR,             "Toolbar",             "ToolbarWindow"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<WindowTypeEnum>, "WindowType")
