#include "FrameTypeEnum.h"

const StringUtilities::EnumMapping<FrameTypeEnum>& StringUtilities::getFrameTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<FrameTypeEnum> rows = {
    {FRAME_TYPE_ID,           "ID",           "id"},
    {FRAME_TYPE_TIME,         "Time",         "time"},
    {FRAME_TYPE_ELAPSED_TIME, "Elapsed Time", "elapsedTime"},
  };
  return rows;
}
