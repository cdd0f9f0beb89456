#pragma once

// The symbol drawn for a point of a plot.

#include "EnumConversion.h"
#include "TypeConverter.h"

class Point
{
public:
  enum PointSymbolTypeEnum : int
  {
    SOLID = 0,
    X = 1,
    CROSS_HAIR = 2,
    ASTERISK = 3,
    HORIZONTAL_LINE = 4,
    VERTICAL_LINE = 5,
    FORWARD_SLASH = 6,
    BACK_SLASH = 7,
    BOX = 8,
    BOXED_X = 9,
    BOXED_CROSS_HAIR = 10,
    BOXED_ASTERISK = 11,
    BOXED_HORIZONTAL_LINE = 12,
    BOXED_VERTICAL_LINE = 13,
    BOXED_FORWARD_SLASH = 14,
    BOXED_BACK_SLASH = 15,
    DIAMOND = 16,
    DIAMOND_FILLED = 17,
    DIAMOND_CROSS_HAIR = 18,
    TRIANGLE = 19,
    TRIANGLE_FILLED = 20,
    RIGHT_TRIANGLE = 21,
    RIGHT_TRIANGLE_FILLED = 22,
    LEFT_TRIANGLE = 23,
    LEFT_TRIANGLE_FILLED = 24,
    DOWN_TRIANGLE = 25,
    DOWN_TRIANGLE_FILLED = 26,
    CIRCLE = 27,
    CIRCLE_FILLED = 28,
    OCTAGON = 29,
    OCTAGON_FILLED = 30,
    OCTAGON_CROSS_HAIR = 31,
  };
};

KV_ENUM_TABLE(Point::PointSymbolTypeEnum, getPointPointSymbolTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<Point::PointSymbolTypeEnum>)
