#include "LinkTypeEnum.h"

const StringUtilities::EnumMapping<LinkTypeEnum>& StringUtilities::getLinkTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<LinkTypeEnum> rows = {
    {LINK_TYPE_NO_LINK,   "No Link",        "NoLink"},
    {LINK_TYPE_AUTOMATIC, "Automatic Link", "AutomaticLink"},
    {LINK_TYPE_MIRRORED,  "Mirrored Link",  "MirroredLink"},
    {LINK_TYPE_GEOCOORD,  "Geocoord Link",  "GeocoordLink"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<LinkTypeEnum>, "LinkType")
