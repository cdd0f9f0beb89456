/*
 * Ties moments and torques to the table-driven conversion of TableUnit and adds one named
 * converter for each unit of the table other than the base.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Moments and torques; base unit 501, N·m.
class Torque : public TableUnit {
 public:
  Torque();

  KV_UNIT_CONVERTER(Nm_To_Nmm, 502)
  KV_UNIT_CONVERTER(Nm_To_uNum, 506)
  KV_UNIT_CONVERTER(Nm_To_tmm2s2, 508)
  KV_UNIT_CONVERTER(Nm_To_dynecm, 505)
  KV_UNIT_CONVERTER(Nm_To_slugft2s2, 511)
  KV_UNIT_CONVERTER(Nm_To_lbfin, 504)
  KV_UNIT_CONVERTER(Nm_To_lbmin2s2, 503)
  KV_UNIT_CONVERTER(Nm_To_lbmft2s2, 507)
  KV_UNIT_CONVERTER(Nm_To_slinchin2s2, 510)
};

}  // namespace kvUnit::Utilities
