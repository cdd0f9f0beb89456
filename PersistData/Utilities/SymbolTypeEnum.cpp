#include "SymbolTypeEnum.h"

const StringUtilities::EnumMapping<SymbolTypeEnum>& StringUtilities::getSymbolTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<SymbolTypeEnum> rows = {
    {SYMBOL_TYPE_SOLID,                 "Solid",       "solid"},
    {SYMBOL_TYPE_X,                     "X",           "x"},
    {SYMBOL_TYPE_CROSS_HAIR,            "+",           "crosshair"},
    {SYMBOL_TYPE_ASTERISK,              "*",           "asterisk"},
    {SYMBOL_TYPE_HORIZONTAL_LINE,       "-",           "horizontalLine"},
    {SYMBOL_TYPE_VERTICAL_LINE,         "|",           "verticalLine"},
    {SYMBOL_TYPE_FORWARD_SLASH,         "/",           "forwardSlash"},
    {SYMBOL_TYPE_BACK_SLASH,            "\\",          "backSlash"},
    {SYMBOL_TYPE_BOX,                   "Border",      "box"},
    {SYMBOL_TYPE_BOXED_X,               "Bordered X",  "boxX"},
    {SYMBOL_TYPE_BOXED_CROSS_HAIR,      "Bordered +",  "boxCrosshair"},
    {SYMBOL_TYPE_BOXED_ASTERISK,        "Bordered *",  "boxAsterisk"},
    {SYMBOL_TYPE_BOXED_HORIZONTAL_LINE, "Bordered -",  "boxHorizontalLine"},
    {SYMBOL_TYPE_BOXED_VERTICAL_LINE,   "Bordered |",  "boxVerticalLine"},
    {SYMBOL_TYPE_BOXED_FORWARD_SLASH,   "Bordered /",  "boxForwardSlash"},
    {SYMBOL_TYPE_BOXED_BACK_SLASH,      "Bordered \\", "boxBackSlash"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<SymbolTypeEnum>, "SymbolType")
