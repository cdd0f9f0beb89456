#pragma once

// What an animation does when it reaches its last frame.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum AnimationCycleEnum : int
{
  ANIMATION_CYCLE_PLAY_ONCE = 0,
  ANIMATION_CYCLE_REPEAT = 1,
  ANIMATION_CYCLE_BOUNCE = 2,
};

KV_ENUM_TABLE(AnimationCycleEnum, getAnimationCycleMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<AnimationCycleEnum>)
