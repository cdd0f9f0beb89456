#include "WindowSizeTypeEnum.h"

const StringUtilities::EnumMapping<WindowSizeTypeEnum>& StringUtilities::getWindowSizeTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<WindowSizeTypeEnum> rows = {
    {WINDOW_SIZE_TYPE_FIXED,      "Fixed",      "Fixed"},
    {WINDOW_SIZE_TYPE_MAXIMIZED,  "Maximized",  "Maximized"},
    {WINDOW_SIZE_TYPE_PERCENTAGE, "Percentage", "Percentage"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<WindowSizeTypeEnum>, "WindowSizeType")
