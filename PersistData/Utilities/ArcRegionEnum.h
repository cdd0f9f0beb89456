#pragma once

// Which region an arc closes: the sector to its centre, the chord, or none (open).

#include "EnumConversion.h"
#include "TypeConverter.h"

enum ArcRegionEnum : int
{
  ARC_REGION_CENTER = 0,
  ARC_REGION_CHORD = 1,
  ARC_REGION_OPEN = 2,
};

KV_ENUM_TABLE(ArcRegionEnum, getArcRegionMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<ArcRegionEnum>)
