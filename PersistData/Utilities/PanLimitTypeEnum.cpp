#include "PanLimitTypeEnum.h"

const StringUtilities::EnumMapping<PanLimitTypeEnum>& StringUtilities::getPanLimitTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<PanLimitTypeEnum> rows = {
    {PAN_LIMIT_TYPE_NO_LIMIT,     "No Limit",                       "NoLimit"},
    {PAN_LIMIT_TYPE_CUBE_EXTENTS, "Limit To Cube Extents",          "CubeExtents"},
    {PAN_LIMIT_TYPE_MAX_EXTENTS,  "Limit To Extents of All Layers", "MaxExtents"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<PanLimitTypeEnum>, "PanLimitType")
