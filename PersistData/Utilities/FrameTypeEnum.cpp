#include "FrameTypeEnum.h"

const StringUtilities::EnumMapping<FrameTypeEnum>& StringUtilities::getFrameTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<FrameTypeEnum> rows = {
    {FRAME_TYPE_ID,           "ID",           "id"},
    {FRAME_TYPE_TIME,         "Time",         "time"},
    {FRAME_TYPE_ELAPSED_TIME, "Elapsed Time", "elapsedTime"},
  };
  return rows;
}
