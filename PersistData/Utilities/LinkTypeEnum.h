#pragma once

// How two views follow each other.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum LinkTypeEnum : int
{
  LINK_TYPE_NO_LINK = 0,
  LINK_TYPE_AUTOMATIC = 1,
  LINK_TYPE_MIRRORED = 2,
  LINK_TYPE_GEOCOORD = 3,
};

KV_ENUM_TABLE(LinkTypeEnum, getLinkTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<LinkTypeEnum>)
