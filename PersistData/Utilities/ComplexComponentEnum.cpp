#include "ComplexComponentEnum.h"

const StringUtilities::EnumMapping<ComplexComponentEnum>& StringUtilities::getComplexComponentMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<ComplexComponentEnum> rows = {
    {COMPLEX_MAGNITUDE,  "Magnitude",  "Magnitude"},
    {COMPLEX_PHASE,      "Phase",      "Phase"},
    {COMPLEX_INPHASE,    "In-Phase",   "Inphase"},
    {COMPLEX_QUADRATURE, "Quadrature", "Quadrature"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<ComplexComponentEnum>, "ComplexComponent")
