#pragma once

// The lines a plot locator draws.

#include "EnumConversion.h"

class Locator
{
public:
  enum LocatorStyleEnum : int
  {
    HORIZONTAL = 1,
    VERTICAL = 2,
    CROSSHAIR = 3,
  };
};

KV_ENUM_TABLE(Locator::LocatorStyleEnum, getLocatorLocatorStyleMapping)
