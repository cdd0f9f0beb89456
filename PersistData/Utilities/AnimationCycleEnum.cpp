#include "AnimationCycleEnum.h"

const StringUtilities::EnumMapping<AnimationCycleEnum>& StringUtilities::getAnimationCycleMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<AnimationCycleEnum> rows = {
    {ANIMATION_CYCLE_PLAY_ONCE, "Play Once", "play_once"},
    {ANIMATION_CYCLE_REPEAT,    "Repeat",    "repeat"},
    {ANIMATION_CYCLE_BOUNCE,    "Bounce",    "bounce"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<AnimationCycleEnum>, "AnimationCycle")
