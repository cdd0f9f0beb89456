#include "Torque.h"

namespace kvUnit::Utilities {

namespace {
// 1 in = 0.0254 m, 1 ft = 0.3048 m, 1 lb = 0.45359237 kg, 1 lbf = 1 lb × 9.80665 m/s²; the
// slug is 1 lbf·s²/ft and the slinch 1 lbf·s²/in, so slug·ft²/s² is lbf·ft and slinch·in²/s²
// is lbf·in.
const UnitClassTable& torqueTable() {
  static const UnitClassTable table{
      501,
      {
          {501, "N·m", "N_m", 1, 1, "N^1 m^1"},
          {502, "N·mm", "N_mm", 0.001, 1000, "N^1 mm^1"},
          {506, "µN·µm", "uN_um", 1e-12, 1e12, "uN^1 um^1"},
          {508, "tonne·mm²/s²", "tonne_mm^2_s^-2", 0.001, 1000, "tonne^1 mm^2 s^-2"},
          {505, "dyne·cm", "dyne_cm", 1e-7, 10000000, "dyne^1 cm^1"},
          {511, "slug·ft²/s²", "slug_ft^2_s^-2", 1.3558179483314003, 0.7375621492772654,
           "slug^1 ft^2 s^-2"},
          {504, "lbf·in", "lbf_in", 0.1129848290276167, 8.850745791327185, "lbf^1 in^1"},
          {503, "lbm·in²/s²", "lbm_in^2_s^-2", 0.0002926396534292, 3417.171898209399,
           "lbm^1 in^2 s^-2"},
          {507, "lbm·ft²/s²", "lbm_ft^2_s^-2", 0.0421401100938048, 23.730360404231938,
           "lbm^1 ft^2 s^-2"},
          {510, "slinch·in²/s²", "slinch_in^2_s^-2", 0.1129848290276167, 8.850745791327185,
           "slinch^1 in^2 s^-2"},
      },
      {501, 502, 506, 508, 505, 511, 504, 503, 507, 510},
      {501, 501, 502, 503, 504, 505, 502, 506, 502, 507, 505, 508, 506, 510, 511, 505, 502},
      {},
  };
  return table;
}
}  // namespace

Torque::Torque() : TableUnit(torqueTable()) {}

}  // namespace kvUnit::Utilities
