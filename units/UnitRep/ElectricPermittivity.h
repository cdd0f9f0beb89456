#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Permittivity; base unit 1111, F/m. mF/mm (1112) is the base under another name.
class ElectricPermittivity : public TableUnit {
 public:
  ElectricPermittivity();
  explicit ElectricPermittivity(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Fm1_To_Fin1, 1113)
  KV_UNIT_CONVERTER(Fm1_To_Fcm1, 1114)
  KV_UNIT_CONVERTER(Fm1_To_picoFum1, 1115)
  KV_UNIT_CONVERTER(Fm1_To_Fft1, 1116)
};

}  // namespace kvUnit::Utilities
