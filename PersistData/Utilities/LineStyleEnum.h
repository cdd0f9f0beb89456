#pragma once

// The dash pattern of a line.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum LineStyleEnum : int
{
  LINE_STYLE_SOLID = 0,
  LINE_STYLE_DASHED = 1,
  LINE_STYLE_DOT = 2,
  LINE_STYLE_DASH_DOT = 3,
  LINE_STYLE_DASH_DOT_DOT = 4,
};

KV_ENUM_TABLE(LineStyleEnum, getLineStyleMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<LineStyleEnum>)
