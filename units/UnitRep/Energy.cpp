/*
 * Describes energy as a table based on the joule and passes it to TableUnit. The rows cover
 * electrical, thermal and mechanical units; the lists after them pick the offered units, the unit
 * for each unit system and the XML names.
 */
#include "Energy.h"

namespace kvUnit::Utilities {

namespace {
// BTU is the International Table BTU (1055.05585262 J), the therm 100000 of them; cal is the
// International Table calorie. lb = 0.45359237 kg, slinch = 175.1268352464764 kg,
// slug = 14.593902937206364 kg.
const UnitClassTable& energyTable() {
  // Two factors per row are enough for any pair, by way of the joule: 2 BTU is 2110.11170524 J,
  // and times 0.00023884589662749592 that is about 0.504 kcal. In lb·in²/s² the lb is a mass:
  // 0.45359237 · 0.0254² = 0.0002926. pJ serves systems 8 and 13 without being offered; 345 is in
  // neither list but has a name. "slugft2s2" departs from the pattern of the other names, and its
  // row and the name list must keep the same spelling.
  static const UnitClassTable table{
      331,
      {
          {331, "J", "J", 1, 1, "J^1"},
          {332, "mJ", "mJ", 0.001, 1000, "mJ^1"},
          {350, "µJ", "uJ", 1e-6, 1000000, "uJ^1"},
          {334, "kJ", "kJ", 1000, 0.001, "kJ^1"},
          {335, "kW·h", "kW_h", 3600000, 2.7777777777777776e-7, "kW^1 h^1"},
          {336, "W·s", "W_s", 1, 1, "W^1 s^1"},
          {337, "W·h", "W_h", 3600, 0.0002777777777777778, "W^1 h^1"},
          {346, "cal", "cal", 4.1868, 0.23884589662749595, "cal^1"},
          {347, "kcal", "kcal", 4186.8, 0.00023884589662749592, "kcal^1"},
          {338, "erg", "erg", 1e-7, 10000000, "erg^1"},
          {348, "therm", "therm", 105505585.262, 9.478171203133172e-09, "therm^1"},
          {339, "BTU", "BTU", 1055.05585262, 0.0009478171203133172, "BTU^1"},
          {342, "lb·in²/s²", "lb_in^2_s^-2", 0.0002926396534292, 3417.171898209399,
           "lb^1 in^2 s^-2"},
          {343, "slinch·in²/s²", "slinch_in^2_s^-2", 0.1129848290276167, 8.850745791327185,
           "slinch^1 in^2 s^-2"},
          {344, "slug·ft²/s²", "slugft2s2", 1.3558179483314003, 0.7375621492772654,
           "slug^1 ft^2 s^-2"},
          {333, "pJ", "pJ", 1e-12, 1e12, "pJ^1"},
          {345, "slug·in²/s²", "slug_in^2_s^-2", 0.009415402418968058, 106.2089494959262,
           "slug^1 in^2 s^-2"},
      },
      {331, 332, 350, 334, 335, 336, 337, 346, 347, 338, 348, 339, 342, 343, 344},
      {331, 331, 332, 339, 342, 338, 332, 333, 332, 339, 338, 332, 333, 343, 344, 338, 332},
      {{"J", 331},
       {"kJ", 334},
       {"mJ", 332},
       {"uJ", 350},
       {"pJ", 333},
       {"kW_h", 335},
       {"W_s", 336},
       {"W_h", 337},
       {"erg", 338},
       {"BTU", 339},
       {"slug_in^2_s^-2", 345},
       {"lb_in^2_s^-2", 342},
       {"slinch_in^2_s^-2", 343},
       {"cal", 346},
       {"kcal", 347},
       {"therm", 348},
       {"slugft2s2", 344}},
  };
  return table;
}
}  // namespace

Energy::Energy() : TableUnit(energyTable()) {}

}  // namespace kvUnit::Utilities
