/*
 * Declares the flux-density unit class with converters named from the tesla.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Magnetic flux density; base unit 801, T.
class MagneticFluxDensity : public TableUnit {
 public:
  MagneticFluxDensity();
  explicit MagneticFluxDensity(const std::vector<UnitType>& units);

  // Wb/m² (802) is numerically equal to the tesla and has no converter here, nor has row 1, which
  // carries no factor.
  KV_UNIT_CONVERTER(T_To_Wbcm2, 803)
  KV_UNIT_CONVERTER(T_To_Wbin2, 804)
  KV_UNIT_CONVERTER(T_To_Wbft2, 805)
  KV_UNIT_CONVERTER(T_To_gauss, 806)
  KV_UNIT_CONVERTER(T_To_linein2, 807)
  KV_UNIT_CONVERTER(T_To_lineft2, 808)
  KV_UNIT_CONVERTER(T_To_mT, 809)
  KV_UNIT_CONVERTER(T_To_TT, 810)
};

}  // namespace kvUnit::Utilities
