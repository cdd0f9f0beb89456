#pragma once

// The kind of a view.

#include "EnumConversion.h"

enum ViewTypeEnum : int
{
  VIEW_TYPE_SPATIAL_DATA_VIEW = 0,
  VIEW_TYPE_PRODUCT_VIEW = 1,
  VIEW_TYPE_PLOT_VIEW = 2,
};

KV_ENUM_TABLE(ViewTypeEnum, getViewTypeMapping)
