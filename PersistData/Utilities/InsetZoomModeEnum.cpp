#include "InsetZoomModeEnum.h"

const StringUtilities::EnumMapping<InsetZoomModeEnum>& StringUtilities::getInsetZoomModeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<InsetZoomModeEnum> rows = {
    {INSET_ZOOM_MODE_ABSOLUTE, "Absolute", "Absolute"},
    {INSET_ZOOM_MODE_RELATIVE, "Relative", "Relative"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<InsetZoomModeEnum>, "InsetZoomMode")
