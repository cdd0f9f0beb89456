#include "DisplayModeEnum.h"

const StringUtilities::EnumMapping<DisplayModeEnum>& StringUtilities::getDisplayModeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<DisplayModeEnum> rows = {
    {DISPLAY_MODE_GRAYSCALE, "Grayscale", "grayscale"},
    {DISPLAY_MODE_RGB,       "RGB",       "rgb"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<DisplayModeEnum>, "DisplayMode")
