#pragma once

// How a texture is sampled when it is drawn.

#include "EnumConversion.h"

enum TextureModeEnum : int
{
  TEXTURE_MODE_LINEAR = 0,
  TEXTURE_MODE_NEAREST_NEIGHBOR = 1,
};

KV_ENUM_TABLE(TextureModeEnum, getTextureModeMapping)
