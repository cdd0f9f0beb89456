#include "TextureModeEnum.h"

const StringUtilities::EnumMapping<TextureModeEnum>& StringUtilities::getTextureModeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<TextureModeEnum> rows = {
    {TEXTURE_MODE_LINEAR,           "Linear",          "Linear"},
    {TEXTURE_MODE_NEAREST_NEIGHBOR, "NearestNeighbor", "NearestNeighbor"},
  };
  return rows;
}
