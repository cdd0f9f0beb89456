#include "TextureModeEnum.h"

const StringUtilities::EnumMapping<TextureModeEnum>& StringUtilities::getTextureModeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<TextureModeEnum> rows = {
    {TEXTURE_MODE_LINEAR,           "Linear",          "Linear"},
    {TEXTURE_MODE_NEAREST_NEIGHBOR, "NearestNeighbor", "NearestNeighbor"},
  };
  return rows;
}
