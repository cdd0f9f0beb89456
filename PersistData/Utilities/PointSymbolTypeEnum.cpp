#include "PointSymbolTypeEnum.h"

const StringUtilities::EnumMapping<Point::PointSymbolTypeEnum>&
StringUtilities::getPointPointSymbolTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<Point::PointSymbolTypeEnum> rows = {
    {Point::SOLID,                 "Solid",                 "solid"},
    {Point::X,                     "X",                     "x"},
    {Point::CROSS_HAIR,            "+",                     "crosshair"},
    {Point::ASTERISK,              "*",                     "asterisk"},
    {Point::HORIZONTAL_LINE,       "-",                     "horizontalLine"},
    {Point::VERTICAL_LINE,         "|",                     "verticalLine"},
    {Point::FORWARD_SLASH,         "/",                     "forwardSlash"},
    {Point::BACK_SLASH,            "\\",                    "backSlash"},
    {Point::BOX,                   "Border",                "box"},
    {Point::BOXED_X,               "Bordered X",            "boxX"},
    {Point::BOXED_CROSS_HAIR,      "Bordered +",            "boxCrosshair"},
    {Point::BOXED_ASTERISK,        "Bordered *",            "boxAsterisk"},
    {Point::BOXED_HORIZONTAL_LINE, "Bordered -",            "boxHorizontalLine"},
    {Point::BOXED_VERTICAL_LINE,   "Bordered |",            "boxVerticalLine"},
    {Point::BOXED_FORWARD_SLASH,   "Bordered /",            "boxForwardSlash"},
    {Point::BOXED_BACK_SLASH,      "Bordered \\",           "boxBackSlash"},
    {Point::DIAMOND,               "Diamond",               "diamond"},
    {Point::DIAMOND_FILLED,        "Filled Diamond",        "filledDiamond"},
    {Point::DIAMOND_CROSS_HAIR,    "Diamond +",             "diamondCrosshair"},
    {Point::TRIANGLE,              "Triangle",              "triangle"},
    {Point::TRIANGLE_FILLED,       "Filled Triangle",       "filledTriangle"},
    {Point::RIGHT_TRIANGLE,        "Right Triangle",        "rightTriangle"},
    {Point::RIGHT_TRIANGLE_FILLED, "Filled Right Triangle", "filledRightTriangle"},
    {Point::LEFT_TRIANGLE,         "Left Triangle",         "leftTriangle"},
    {Point::LEFT_TRIANGLE_FILLED,  "Filled Left Triangle",  "filledLeftTriangle"},
    {Point::DOWN_TRIANGLE,         "Down Triangle",         "downTriangle"},
    {Point::DOWN_TRIANGLE_FILLED,  "Filled Down Triangle",  "filledDownTriangle"},
    {Point::CIRCLE,                "Circle",                "circle"},
    {Point::CIRCLE_FILLED,         "Filled Circle",         "filledCircle"},
    {Point::OCTAGON,               "Octagon",               "octagon"},
    {Point::OCTAGON_FILLED,        "Filled Octagon",        "filledOctagon"},
    {Point::OCTAGON_CROSS_HAIR,    "Octagon +",             "octagonCrosshair"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<Point::PointSymbolTypeEnum>, "Point::PointSymbolType")
