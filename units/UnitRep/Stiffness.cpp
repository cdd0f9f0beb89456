#include "Stiffness.h"

namespace kvUnit::Utilities {

namespace {
// 1 lbf = 0.45359237 kg × 9.80665 m/s², 1 in = 0.0254 m, 1 ft = 0.3048 m; the slinch is
// 1 lbf·s²/in and the slug 1 lbf·s²/ft, so psi/in equals slinch/s²/in² and psf/ft equals
// slug/s²/ft².
const UnitClassTable& stiffnessTable() {
  static const UnitClassTable table{
      1481,
      {
          {1481, "Pa/m", "Pa_m^-1", 1, 1, "Pa^1 m^-1"},
          {1482, "MPa/mm", "MPa_mm^-1", 1e9, 1e-9, "MPa^1 mm^-1"},
          {1483, "MPa/µm", "MPa_um^-1", 1e12, 1e-12, "MPa^1 um^-1"},
          {1484, "psi/in", "psi_in^-1", 271447.1375263134, 3.683958538347314e-06, "psi^1 in^-1"},
          {1485, "dyne/cm³", "dyne_cm^-3", 10, 0.1, "dyne^1 cm^-3"},
          {1486, "hbar/mm", "hbar_mm^-1", 1e10, 1e-10, "hbar^1 mm^-1"},
          {1487, "psf/ft", "psf_ft^-1", 157.0874638462462, 0.006365880354264159, "psf^1 ft^-1"},
          {1488, "tonne/s²/mm²", "tonne_s^-2_mm^-2", 1e9, 1e-9, "tonne^1 s^-2 mm^-2"},
          {1489, "slinch/s²/in²", "slinch_s^-2_in^-2", 271447.1375263134, 3.683958538347314e-06,
           "slinch^1 s^-2 in^-2"},
          {1490, "slug/s²/ft²", "slug_s^-2_ft^-2", 157.0874638462462, 0.006365880354264159,
           "slug^1 s^-2 ft^-2"},
          // Converted and named in unit XML, but without a symbol and outside the list.
          {1491, nullptr, "slug_s^-2_in^-2", 22620.594793859455, 4.420750246016777e-05,
           "slug^1 s^-2 in^-2"},
          {1492, nullptr, "slinch_s^-2_ft^-2", 1885.0495661549544, 0.0005304900295220132,
           "slinch^1 s^-2 ft^-2"},
          {1, "", nullptr, Factor::none(), Factor::none(), nullptr},
      },
      {1481, 1482, 1483, 1484, 1485, 1486, 1487, 1488, 1489, 1490},
      {1481, 1481, 1482, 1484, 1484, 1485, 1482, 1483, 1486, 1487, 1485, 1488, 1483, 1489, 1490,
       1485, 1482},
      {{"-", 1},
       {"", 1},
       {"Pa_m^-1", 1481},
       {"MPa_mm^-1", 1482},
       {"MPa_um^-1", 1483},
       {"psi_in^-1", 1484},
       {"dyne_cm^-3", 1485},
       {"hbar_mm^-1", 1486},
       {"psf_ft^-1", 1487},
       {"tonne_s^-2_mm^-2", 1488},
       {"slinch_s^-2_in^-2", 1489},
       {"slug_s^-2_ft^-2", 1490},
       {"slug_s^-2_in^-2", 1491},
       {"slinch_s^-2_ft^-2", 1492}},
  };
  return table;
}
}  // namespace

Stiffness::Stiffness() : TableUnit(stiffnessTable()) {}

}  // namespace kvUnit::Utilities
