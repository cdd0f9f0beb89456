#include "ArcRegionEnum.h"

const StringUtilities::EnumMapping<ArcRegionEnum>& StringUtilities::getArcRegionMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<ArcRegionEnum> rows = {
    {ARC_REGION_CENTER, "Center", "Center"},
    {ARC_REGION_CHORD,  "Chord",  "Chord"},
    {ARC_REGION_OPEN,   "Open",   "Open"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<ArcRegionEnum>, "ArcRegion")
