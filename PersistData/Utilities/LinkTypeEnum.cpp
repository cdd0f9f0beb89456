#include "LinkTypeEnum.h"

const StringUtilities::EnumMapping<LinkTypeEnum>& StringUtilities::getLinkTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<LinkTypeEnum> rows = {
    {LINK_TYPE_NO_LINK,   "No Link",        "NoLink"},
    {LINK_TYPE_AUTOMATIC, "Automatic Link", "AutomaticLink"},
    {LINK_TYPE_MIRRORED,  "Mirrored Link",  "MirroredLink"},
    {LINK_TYPE_GEOCOORD,  "Geocoord Link",  "GeocoordLink"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<LinkTypeEnum>, "LinkType")
