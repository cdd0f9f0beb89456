#include "PanLimitTypeEnum.h"

const StringUtilities::EnumMapping<PanLimitTypeEnum>& StringUtilities::getPanLimitTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<PanLimitTypeEnum> rows = {
    {PAN_LIMIT_TYPE_NO_LIMIT,     "No Limit",                       "NoLimit"},
    {PAN_LIMIT_TYPE_CUBE_EXTENTS, "Limit To Cube Extents",          "CubeExtents"},
    {PAN_LIMIT_TYPE_MAX_EXTENTS,  "Limit To Extents of All Layers", "MaxExtents"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<PanLimitTypeEnum>, "PanLimitType")
