#include "AnimationCycleEnum.h"

const StringUtilities::EnumMapping<AnimationCycleEnum>& StringUtilities::getAnimationCycleMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<AnimationCycleEnum> rows = {
    {ANIMATION_CYCLE_PLAY_ONCE, "Play Once", "play_once"},
    {ANIMATION_CYCLE_REPEAT,    "Repeat",    "repeat"},
    {ANIMATION_CYCLE_BOUNCE,    "Bounce",    "bounce"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<AnimationCycleEnum>, "AnimationCycle")
