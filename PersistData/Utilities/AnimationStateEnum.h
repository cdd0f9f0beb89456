/*
 * Gives the five play states fixed numbers and passes the enum with getAnimationStateMapping, its
 * table of texts, to KV_ENUM_TABLE.
 */
#pragma once

// The play state of an animation.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum AnimationStateEnum : int
{
  ANIMATION_STATE_STOP = 0,
  ANIMATION_STATE_PLAY_FORWARD = 1,
  ANIMATION_STATE_PLAY_BACKWARD = 2,
  ANIMATION_STATE_PAUSE_FORWARD = 3,
  ANIMATION_STATE_PAUSE_BACKWARD = 4,
};

KV_ENUM_TABLE(AnimationStateEnum, getAnimationStateMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<AnimationStateEnum>)
