#include "AoiAddModeEnum.h"

const StringUtilities::EnumMapping<AoiAddModeEnum>& StringUtilities::getAoiAddModeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<AoiAddModeEnum> rows = {
    {AOI_ADD_MODE_APPEND,  "Append",  "Append"},
    {AOI_ADD_MODE_REPLACE, "Replace", "Replace"},
    {AOI_ADD_MODE_NEW,     "New",     "New"},
  };
  return rows;
}
