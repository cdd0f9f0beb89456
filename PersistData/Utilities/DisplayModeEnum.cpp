#include "DisplayModeEnum.h"

const StringUtilities::EnumMapping<DisplayModeEnum>& StringUtilities::getDisplayModeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<DisplayModeEnum> rows = {
    {DISPLAY_MODE_GRAYSCALE, "Grayscale", "grayscale"},
    {DISPLAY_MODE_RGB,       "RGB",       "rgb"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<DisplayModeEnum>, "DisplayMode")
