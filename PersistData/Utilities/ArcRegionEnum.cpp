#include "ArcRegionEnum.h"

const StringUtilities::EnumMapping<ArcRegionEnum>& StringUtilities::getArcRegionMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<ArcRegionEnum> rows = {
    {ARC_REGION_CENTER, "Center", "Center"},
    {ARC_REGION_CHORD,  "Chord",  "Chord"},
    {ARC_REGION_OPEN,   "Open",   "Open"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<ArcRegionEnum>, "ArcRegion")
