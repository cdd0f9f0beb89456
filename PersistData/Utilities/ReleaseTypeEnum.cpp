#include "ReleaseTypeEnum.h"

const StringUtilities::EnumMapping<ReleaseTypeEnum>& StringUtilities::getReleaseTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<ReleaseTypeEnum> rows = {
    {RELEASE_TYPE_NORMAL,    "", "normal"},
    {RELEASE_TYPE_DEMO,      "", "demo"},
    {RELEASE_TYPE_TRAINING,  "", "training"},
    {RELEASE_TYPE_TESTING,   "", "testing"},
    {RELEASE_TYPE_PROTOTYPE, "", "prototype"},
    {RELEASE_TYPE_RD,        "", "rd"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<ReleaseTypeEnum>, "ReleaseType")
