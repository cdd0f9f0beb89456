#include "InterpolationTypeEnum.h"

const StringUtilities::EnumMapping<InterpolationTypeEnum>&
StringUtilities::getInterpolationTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<InterpolationTypeEnum> rows = {
    {INTERPOLATION_TYPE_NEAREST_NEIGHBOR, "Nearest Neighbor", "Nearest Neighbor"},
    {INTERPOLATION_TYPE_BILINEAR,         "Bilinear",         "Bilinear"},
    {INTERPOLATION_TYPE_BICUBIC,          "Bicubic",          "Bicubic"},
    {INTERPOLATION_TYPE_AREA,             "Area",             "Area"},
    {INTERPOLATION_TYPE_LANCZOS4,         "Lanczos4",         "Lanczos4"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<InterpolationTypeEnum>, "InterpolationType")
