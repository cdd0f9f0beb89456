#include "GravitationalConstant.h"

namespace kvUnit::Utilities {

namespace {
// Every unit is a length cubed over a mass and a squared time: mm³/(kg·s²) is 1e-9 m³/(kg·s²).
// The XML names and decompositions are those that files already carry (they name the length
// without its power).
const UnitClassTable& gravitationalConstantTable() {
  static const UnitClassTable table{
      1601,
      {
          {1, "", nullptr, Factor::none(), Factor::none(), nullptr},
          {1601, "N·m²/kg²", "N_m^2_kg^-2", 1, 1, "N m^2 kg^-2"},
          {1602, "mm³/kg·s²", "mm_kg^-1_s^-2", 1e-09, 1e9, "mm kg^-1 s^-2"},
          {1603, "mm³/kg·ns²", "mm_kg^-1_ns^-2", 1e9, 1e-09, "mm kg^-1 ns^-2"},
          {1604, "mm³/tonne·s²", "mm_tonne^-1_s^-2", 1e-12, 1e12, "mm tonne^-1 s^-2"},
          {1605, "um³/kg·s²", "um_kg^-1_s^-2", 1e-18, 1e18, "um kg^-1 s^-2"},
          {1606, "cm³/g·s²", "cm_g^-1_s^-2", 0.001, 1000.0, "cm g^-1 s^-2"},
          {1607, "cm³/g·us²", "cm_g^-1_us^-2", 1e9, 1e-09, "cm g^-1 us^-2"},
          {1608, "mm³/decatonne·s²", "mm_decatonne^-1_s^-2", 1e-13, 1e13, "mm decatone^-1 s^-2"},
          {1609, "inch³/slug·s²", "inch_slug^-1_s^-2", 1.1228705624882614e-06, 890574.5981834431,
           "inch slug^-1 s^-2"},
          {1610, "ft³/slug·s²", "ft_slug^-1_s^-2", 0.0019403203319797156, 515.3788183931962,
           "ft slug^-1 s^-2"},
      },
      {1601, 1602, 1603, 1604, 1605, 1606, 1607, 1608, 1609, 1610},
      // The consistent systems take their own units: cm³/(g·s²) for CGS (11) as system 6 does,
      // mm³/(tonne·s²) for NMM (12) as system 3 does.
      {1601, 1601, 1604, 1609, 1609, 1606, 1602, 1605, 1608, 1610, 1606, 1604, 1605, 1609, 1610,
       1607, 1603},
      {{"-", 1},
       {"", 1},
       {"N_m^2_kg^-2", 1601},
       {"mm_kg^-1_s^-2", 1602},
       {"mm_kg^-1_ns^-2", 1603},
       {"mm_tonne^-1_s^-2", 1604},
       {"um_kg^-1_s^-2", 1605},
       {"cm_g^-1_s^-2", 1606},
       {"cm_g^-1_us^-2", 1607},
       {"mm_decatonne^-1_s^-2", 1608},
       {"inch_slug^-1_s^-2", 1609},
       {"ft_slug^-1_s^-2", 1610}},
  };
  return table;
}
}  // namespace

GravitationalConstant::GravitationalConstant() : TableUnit(gravitationalConstantTable()) {}
GravitationalConstant::GravitationalConstant(const std::vector<UnitType>& units)
    : TableUnit(gravitationalConstantTable(), units) {}

}  // namespace kvUnit::Utilities
