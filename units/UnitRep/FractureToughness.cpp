#include "FractureToughness.h"

namespace kvUnit::Utilities {

namespace {
// √10 and its inverse are stored constants, so that every build gives the same bits. hbar is
// 1e7 Pa; psi = 6894.7572931683613 Pa, psf = 47.880258980335846 Pa, slug = 14.593902937206364
// kg and slinch = 175.1268352464764 kg.
const UnitClassTable& fractureToughnessTable() {
  static const UnitClassTable table{
      1531,
      {
          {1, "", nullptr, Factor::none(), Factor::none(), nullptr},
          {1531, "Pa·√m", "Pa_sqrtm", 1, 1, "Pa sqrtm"},
          {1532,
           "MPa·√mm",
           "MPa_sqrtmm",
           {10000.0, 3.162277660168379},
           {0.0001, 0.31622776601683793},
           "MPa sqrtmm"},
          {1533, "MPa·√µm", "MPa_sqrtum", 1000.0, 0.001, "MPa sqrtum"},
          {1534, "psi·√in", "psi_sqrtin", 1098.8434941087548, 0.000910047705029255, "psi sqrtin"},
          {1535, "dyne/(√cm)³", "dyne_sqrtcm", 0.01, 100.0, "dyne sqrtcm^3"},
          {1536,
           "hbar·√mm",
           "hbar_sqrtmm",
           {100000.0, 3.162277660168379},
           {1e-05, 0.31622776601683793},
           "hbar sqrtmm"},
          {1537, "psf·√ft", "psf_sqrtft", 26.434066130039938, 0.03782997269813099, "psf sqrtft"},
          {1538,
           "tonne/s²·√mm",
           "tonne_s^-2_sqrtmm^-1",
           {10000.0, 3.162277660168379},
           {0.0001, 0.31622776601683793},
           "tonne s^-2 sqrtmm^-1"},
          {1539, "slinch/s²·√in", "slinch_s^-2_sqrtin^-1", 1098.8434941087548, 0.000910047705029255,
           "slinch s^-2 sqrtin^-1"},
          {1540, "slug/s²·√ft", "slug_s^-2_sqrtft^-1", 26.434066130039938, 0.03782997269813099,
           "slug s^-2 sqrtft^-1"},
          {1541, nullptr, "slug_s^-2_sqrtin^-1", 91.57029117572957, 0.01092057246035106,
           "slug s^-2 sqrtin^-1"},
          {1542, nullptr, "slinch_s^-2_sqrtft^-1", 317.20879356047925, 0.003152497724844249,
           "slinch s^-2 sqrtft^-1"},
      },
      {1531, 1532, 1533, 1534, 1535, 1536, 1537, 1538, 1539, 1540},
      {1531, 1531, 1532, 1534, 1534, 1535, 1532, 1533, 1536, 1537, 1535, 1538, 1533, 1539, 1540,
       1535, 1532},
      {{"-", 1},
       {"", 1},
       {"Pa_sqrtm", 1531},
       {"MPa_sqrtmm", 1532},
       {"MPa_sqrtum", 1533},
       {"psi_sqrtin", 1534},
       {"dyne_sqrtcm", 1535},
       {"hbar_sqrtmm", 1536},
       {"psf_sqrtft", 1537},
       {"tonne_s^-2_sqrtmm^-1", 1538},
       {"slinch_s^-2_sqrtin^-1", 1539},
       {"slug_s^-2_sqrtft^-1", 1540},
       {"slug_s^-2_sqrtin^-1", 1541},
       {"slinch_s^-2_sqrtft^-1", 1542}},
  };
  return table;
}
}  // namespace

FractureToughness::FractureToughness() : TableUnit(fractureToughnessTable()) {}

}  // namespace kvUnit::Utilities
