#include "LocatorStyleEnum.h"

const StringUtilities::EnumMapping<Locator::LocatorStyleEnum>& StringUtilities::getLocatorLocatorStyleMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<Locator::LocatorStyleEnum> rows = {
    {Locator::HORIZONTAL, "Horizontal", "horizontal"},
    {Locator::VERTICAL,   "Vertical",   "vertical"},
    {Locator::CROSSHAIR,  "Crosshair",  "crosshair"},
  };
  return rows;
}
