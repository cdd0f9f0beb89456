#pragma once

// How the zoom factor of an inset is given.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum InsetZoomModeEnum : int
{
  INSET_ZOOM_MODE_ABSOLUTE = 0,
  INSET_ZOOM_MODE_RELATIVE = 1,
};

KV_ENUM_TABLE(InsetZoomModeEnum, getInsetZoomModeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<InsetZoomModeEnum>)
