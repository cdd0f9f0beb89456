/*
 * Declares the length unit class with converters named from the metre.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Length; base unit 202, m.
class Length : public TableUnit {
 public:
  Length();

  // The numbers are table row ids; 202 is skipped as the base, and 211 has no named converter.
  KV_UNIT_CONVERTER(m_To_km, 201)
  KV_UNIT_CONVERTER(m_To_cm, 203)
  KV_UNIT_CONVERTER(m_To_mm, 204)
  KV_UNIT_CONVERTER(m_To_um, 205)
  KV_UNIT_CONVERTER(m_To_nm, 206)
  KV_UNIT_CONVERTER(m_To_mile, 207)
  KV_UNIT_CONVERTER(m_To_yd, 208)
  KV_UNIT_CONVERTER(m_To_feet, 209)
  KV_UNIT_CONVERTER(m_To_inch, 210)
};

}  // namespace kvUnit::Utilities
