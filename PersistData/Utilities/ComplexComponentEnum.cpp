#include "ComplexComponentEnum.h"

const StringUtilities::EnumMapping<ComplexComponentEnum>&
StringUtilities::getComplexComponentMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<ComplexComponentEnum> rows = {
    {COMPLEX_MAGNITUDE,  "Magnitude",  "Magnitude"},
    {COMPLEX_PHASE,      "Phase",      "Phase"},
    {COMPLEX_INPHASE,    "In-Phase",   "Inphase"},
    {COMPLEX_QUADRATURE, "Quadrature", "Quadrature"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<ComplexComponentEnum>, "ComplexComponent")
