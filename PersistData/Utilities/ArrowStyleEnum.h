#pragma once

// The head drawn at the end of a line or arrow.

#include "EnumConversion.h"

enum ArrowStyleEnum : int
{
  ARROW_STYLE_NONE = 0,
  ARROW_STYLE_SMALL = 1,
  ARROW_STYLE_LARGE = 2,
  ARROW_STYLE_TRIANGLE_SMALL = 3,
  ARROW_STYLE_TRIANGLE_LARGE = 4,
  ARROW_STYLE_TRIANGLE_SMALL_FILL = 5,
  ARROW_STYLE_TRIANGLE_LARGE_FILL = 6,
  ARROW_STYLE_DIAMOND = 7,
  ARROW_STYLE_DIAMOND_FILL = 8,
};

KV_ENUM_TABLE(ArrowStyleEnum, getArrowStyleMapping)
