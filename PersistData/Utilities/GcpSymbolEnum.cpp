#include "GcpSymbolEnum.h"

const StringUtilities::EnumMapping<GcpSymbolEnum>& StringUtilities::getGcpSymbolMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<GcpSymbolEnum> rows = {
    {GCP_SYMBOL_X,       "X",      "X"},
    {GCP_SYMBOL_PLUS,    "Plus",   "Plus"},
    {GCP_SYMBOL_NO_DRAW, "NoDraw", "NoDraw"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<GcpSymbolEnum>, "GcpSymbol")
