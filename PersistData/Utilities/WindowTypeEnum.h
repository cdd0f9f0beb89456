#pragma once

// The kind of a window.
// The XML text of the dock window is "ICEDockWindow", as stored documents hold it.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum WindowTypeEnum : int
{
  WINDOW_TYPE_WORKSPACE_WINDOW = 0,
  WINDOW_TYPE_SPATIAL_DATA_WINDOW = 1,
  WINDOW_TYPE_PRODUCT_WINDOW = 2,
  WINDOW_TYPE_DOCK_WINDOW = 3,
  WINDOW_TYPE_TOOLBAR = 4,
};

KV_ENUM_TABLE(WindowTypeEnum, getWindowTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<WindowTypeEnum>)
