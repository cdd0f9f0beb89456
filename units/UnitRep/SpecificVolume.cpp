#include "SpecificVolume.h"

namespace kvUnit::Utilities {

namespace {
// 1 in = 0.0254 m, 1 ft = 0.3048 m, 1 lb = 0.45359237 kg; the slug is 1 lbf·s²/ft and the
// slinch 1 lbf·s²/in (1 lbf = 0.45359237 kg × 9.80665 m/s²).
const UnitClassTable& specificVolumeTable() {
  static const UnitClassTable table{
      1401,
      {
          {1401, "m³/kg", "m^3_kg^-1", 1, 1, "m^3 kg^-1"},
          {1402, "cm³/g", "cm^3_g^-1", 0.001, 1000, "cm^3 g^-1"},
          {1403, "mm³/kg", "mm^3_kg^-1", 1e-9, 1e9, "mm^3 kg^-1"},
          {1404, "mm³/tonne", "mm^3_tonne^-1", 1e-12, 1e12, "mm^3 tonne^-1"},
          {1405, "mm³/decatonne", "mm^3_decatonne^-1", 1e-13, 1e13, "mm^3 decatonne^-1"},
          {1406, "um³/kg", "um^3_kg^-1", 1e-18, 1e18, "um^3 kg^-1"},
          {1407, "mm³/mg", "mm^3_mg^-1", 0.001, 1000, "mm^3 mg^-1"},
          {1408, "µm³/pg", "um^3_pg^-1", 0.001, 1000, "um^3 pg^-1"},
          {1409, "ft³/slug", "ft^3_slug^-1", 0.0019403203319797156, 515.3788183931962,
           "ft^3 slug^-1"},
          {1410, "in³/slug", "in^3_slug^-1", 1.1228705624882614e-06, 890574.5981834431,
           "in^3 slug^-1"},
          {1411, "ft³/lbm", "ft^3_lbm^-1", 0.0624279605761446, 16.018463373960138, "ft^3 lbm^-1"},
          {1412, "in³/lbm", "in^3_lbm^-1", 3.6127292000083687e-05, 27679.904710203121,
           "in^3 lbm^-1"},
          {1413, "in³/slinch", "in^3_slinch^-1", 9.357254687402178e-08, 10686895.178201316,
           "in^3 slinch^-1"},
          // Outside the list: the US Engineering default (the pound as mass), and three
          // converted units without symbol or XML name (m³/g, L/kg, m³/t).
          {1414, "in³/lb", "in^3_lb^-1", 3.6127292000083687e-05, 27679.904710203121, "in^3 lb^-1"},
          {1415, nullptr, nullptr, 1000, 0.001, nullptr},
          {1416, nullptr, nullptr, 0.001, 1000, nullptr},
          {1417, nullptr, nullptr, 0.001, 1000, nullptr},
      },
      {1401, 1402, 1403, 1404, 1405, 1406, 1407, 1408, 1409, 1410, 1411, 1412, 1413},
      {1401, 1401, 1404, 1412, 1414, 1402, 1403, 1406, 1405, 1411, 1402, 1404, 1406, 1413, 1409,
       1402, 1403},
      {},
  };
  return table;
}
}  // namespace

SpecificVolume::SpecificVolume() : TableUnit(specificVolumeTable()) {}

SpecificVolume::SpecificVolume(const std::vector<UnitType>& units)
    : TableUnit(specificVolumeTable(), units) {}

}  // namespace kvUnit::Utilities
