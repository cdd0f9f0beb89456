#pragma once

// The release type that labels the running build of the application.
// The table serves the XML texts only: the display texts of a release type depend on whether
// the application runs as a production release and come from ReleaseTypeDisplayForms.
// Its display column is therefore empty and never read.

#include "EnumConversion.h"
#include "ReleaseTypeText.h"
#include "TypeConverter.h"

enum ReleaseTypeEnum : int
{
  RELEASE_TYPE_NORMAL = 0,
  RELEASE_TYPE_DEMO = 1,
  RELEASE_TYPE_TRAINING = 2,
  RELEASE_TYPE_TESTING = 3,
  RELEASE_TYPE_PROTOTYPE = 4,
  RELEASE_TYPE_RD = 5,
};

KV_ENUM_TABLE_WITH_DISPLAY(ReleaseTypeEnum, getReleaseTypeMapping,
                           ReleaseTypeDisplayForms<ReleaseTypeEnum>)
KV_DECLARE_TYPE_NAME(EnumWrapper<ReleaseTypeEnum>)
