/*
 * Declares the type that converts mass moments of inertia, with one named converter for each unit
 * other than the base.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Mass moment of inertia; base unit 481, kg·m².
class MomentOfInertiaOfMass : public TableUnit {
 public:
  MomentOfInertiaOfMass();

  // The number must match a row of the table: 482 is kg·cm², so 1 kg·m² becomes 10000.
  KV_UNIT_CONVERTER(kgm2_To_kgcm2, 482)
  KV_UNIT_CONVERTER(kgm2_To_kgmm2, 483)
  KV_UNIT_CONVERTER(kgm2_To_gm2, 484)
  KV_UNIT_CONVERTER(kgm2_To_gcm2, 485)
  KV_UNIT_CONVERTER(kgm2_To_gmm2, 486)
  KV_UNIT_CONVERTER(kgm2_To_lbft2, 487)
  KV_UNIT_CONVERTER(kgm2_To_lbin2, 488)
  KV_UNIT_CONVERTER(kgm2_To_slugft2, 489)
  KV_UNIT_CONVERTER(kgm2_To_tmm2, 490)
  KV_UNIT_CONVERTER(kgm2_To_kgum2, 491)
  KV_UNIT_CONVERTER(kgm2_To_decatonnemm2, 492)
  KV_UNIT_CONVERTER(kgm2_To_slinchin2, 493)
};

}  // namespace kvUnit::Utilities
