#include "InsetZoomModeEnum.h"

const StringUtilities::EnumMapping<InsetZoomModeEnum>& StringUtilities::getInsetZoomModeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<InsetZoomModeEnum> rows = {
    {INSET_ZOOM_MODE_ABSOLUTE, "Absolute", "Absolute"},
    {INSET_ZOOM_MODE_RELATIVE, "Relative", "Relative"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<InsetZoomModeEnum>, "InsetZoomMode")
