#include "AnimationStateEnum.h"

const StringUtilities::EnumMapping<AnimationStateEnum>& StringUtilities::getAnimationStateMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<AnimationStateEnum> rows = {
    {ANIMATION_STATE_STOP,           "Stop",           "stop"},
    {ANIMATION_STATE_PLAY_FORWARD,   "Play Forward",   "play_forward"},
    {ANIMATION_STATE_PLAY_BACKWARD,  "Play Backward",  "play_backward"},
    {ANIMATION_STATE_PAUSE_FORWARD,  "Pause Forward",  "pause_forward"},
    {ANIMATION_STATE_PAUSE_BACKWARD, "Pause Backward", "pause_backward"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<AnimationStateEnum>, "AnimationState")
