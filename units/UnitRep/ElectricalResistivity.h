/*
 * Declares the resistivity class, which takes its behaviour from TableUnit.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electrical resistivity; base unit 101, ohm·m.
class ElectricalResistivity : public TableUnit {
 public:
  ElectricalResistivity();
  explicit ElectricalResistivity(const std::vector<UnitType>& units);

  // The numbers follow no order of size, so a new converter must copy its number from the matching
  // row in the source file.
  KV_UNIT_CONVERTER(ohmm_To_ohmcm, 102)
  KV_UNIT_CONVERTER(ohmm_To_ohmmm, 107)
  KV_UNIT_CONVERTER(ohmm_To_uohmcm, 114)
  KV_UNIT_CONVERTER(ohmm_To_mohmum, 115)
  KV_UNIT_CONVERTER(ohmm_To_Tohmum, 110)
  KV_UNIT_CONVERTER(ohmm_To_ohmcmilin1, 106)
  KV_UNIT_CONVERTER(ohmm_To_ohmcmilft1, 103)
  KV_UNIT_CONVERTER(ohmm_To_ohmin, 105)
  KV_UNIT_CONVERTER(ohmm_To_ohmft, 104)
};

}  // namespace kvUnit::Utilities
