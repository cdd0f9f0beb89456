#pragma once

// How the frames of an animation are designated.

#include "EnumConversion.h"

enum FrameTypeEnum : int
{
  FRAME_TYPE_ID = 0,
  FRAME_TYPE_TIME = 1,
  FRAME_TYPE_ELAPSED_TIME = 2,
};

KV_ENUM_TABLE(FrameTypeEnum, getFrameTypeMapping)
