#include "LocatorStyleEnum.h"

const StringUtilities::EnumMapping<Locator::LocatorStyleEnum>&
StringUtilities::getLocatorLocatorStyleMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<Locator::LocatorStyleEnum> rows = {
    {Locator::HORIZONTAL, "Horizontal", "horizontal"},
    {Locator::VERTICAL,   "Vertical",   "vertical"},
    {Locator::CROSSHAIR,  "Crosshair",  "crosshair"},
  };
  return rows;
}
