#pragma once

// The marker drawn for a ground control point.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum GcpSymbolEnum : int
{
  GCP_SYMBOL_X = 0,
  GCP_SYMBOL_PLUS = 1,
  GCP_SYMBOL_NO_DRAW = 2,
};

KV_ENUM_TABLE(GcpSymbolEnum, getGcpSymbolMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<GcpSymbolEnum>)
