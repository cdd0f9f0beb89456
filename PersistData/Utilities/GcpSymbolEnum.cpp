#include "GcpSymbolEnum.h"

const StringUtilities::EnumMapping<GcpSymbolEnum>& StringUtilities::getGcpSymbolMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<GcpSymbolEnum> rows = {
    {GCP_SYMBOL_X,       "X",      "X"},
    {GCP_SYMBOL_PLUS,    "Plus",   "Plus"},
    {GCP_SYMBOL_NO_DRAW, "NoDraw", "NoDraw"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<GcpSymbolEnum>, "GcpSymbol")
