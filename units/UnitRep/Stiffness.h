#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Stiffness per area (force per length cubed: elastic supports, interlaminar contact);
/// base unit 1481, Pa/m. Unit 1 (dimensionless) stands for a stiffness given without unit:
/// the XML texts "-" and "" find it, its symbol is empty and it does not convert.
class Stiffness : public TableUnit {
 public:
  Stiffness();

  KV_UNIT_CONVERTER(pam_To_mpamm, 1482)
  KV_UNIT_CONVERTER(pam_To_mpaum, 1483)
  KV_UNIT_CONVERTER(pam_To_psiin, 1484)
  KV_UNIT_CONVERTER(pam_To_dynecm3, 1485)
  KV_UNIT_CONVERTER(pam_To_hbarmm, 1486)
  KV_UNIT_CONVERTER(pam_To_psfft, 1487)
  KV_UNIT_CONVERTER(pam_To_tonnes2mm2, 1488)
  KV_UNIT_CONVERTER(pa_To_slinchs2in2, 1489)
  KV_UNIT_CONVERTER(pa_To_slugs2ft2, 1490)
  KV_UNIT_CONVERTER(pa_To_slugs2in2, 1491)
  KV_UNIT_CONVERTER(pa_To_slinchs2ft2, 1492)
};

}  // namespace kvUnit::Utilities
