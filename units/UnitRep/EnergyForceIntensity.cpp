#include "EnergyForceIntensity.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& energyForceIntensityTable() {
  // 126 is named "lb_s^-2" after its decomposition; "slug_s^-2" belongs to 125, so 131 and 136
  // have no name of their own.
  static const UnitClassTable table{
      UnitClassTable::kNoBase,
      {
          {121, "J m^-2", "J_m^-2", {}, {}, "J^1 m^-2"},
          {122, "erg cm^-2", "erg_cm^-2", {}, {}, "erg^1 cm^-2"},
          {123, "BTU ft^-2", "BTU_ft^-2", {}, {}, "BTU^1 ft^-2"},
          {124, "lbf ft^-1", "lbf_ft^-1", {}, {}, "lbf^1 ft^-1"},
          {125, "slug in^2 s^-2 in^-2", "slug_s^-2", {}, {}, "slug^1 s^-2"},
          {126, "lb in^2 s^-2 in^-2", "lb_s^-2", {}, {}, "lb^1 s^-2"},
          {127, "mJ mm^-2", "mJ_mm^-2", {}, {}, "mJ^1 mm^-2"},
          {128, "J um^-2", "J_um^-2", {}, {}, "J^1 um^-2"},
          {129, "dyne cm^-1", "dyne_cm^-1", {}, {}, "dyne^1 cm^-1"},
          {130, "pJ um^-2", "pJ_um^-2", {}, {}, "pJ^1 um^-2"},
          {131, "slug s^-2", nullptr, {}, {}, "slug^1 s^-2"},
          {132, "slinch s^-2", "slinch_s^-2", {}, {}, "slinch^1 s^-2"},
          {133, "mg ms^-2", "mg_ms^-2", {}, {}, "mg^1 ms^-2"},
          {134, "g us^-2", "g_us^-2", {}, {}, "g^1 us^-2"},
          {135, "pg ms^-2", "pg_ms^-2", {}, {}, "pg^1 ms^-2"},
          {136, "slinch in^2 s^-2 in^-2", nullptr, {}, {}, "slinch^1 s^-2"},
      },
      {},
      {},
      {},
  };
  return table;
}
}  // namespace

EnergyForceIntensity::EnergyForceIntensity() : TableUnit(energyForceIntensityTable()) {}

}  // namespace kvUnit::Utilities
