#include "AoiAddModeEnum.h"

const StringUtilities::EnumMapping<AoiAddModeEnum>& StringUtilities::getAoiAddModeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<AoiAddModeEnum> rows = {
    {AOI_ADD_MODE_APPEND,  "Append",  "Append"},
    {AOI_ADD_MODE_REPLACE, "Replace", "Replace"},
    {AOI_ADD_MODE_NEW,     "New",     "New"},
  };
  return rows;
}
