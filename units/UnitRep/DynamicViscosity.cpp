/*
 * Defines the dynamic-viscosity units and their relation to kg/(m·s), and passes them to TableUnit
 * through both constructors. The rows carry the arithmetic; the lists after them choose what is
 * offered, what each unit system takes and which XML name leads to which unit.
 */
#include "DynamicViscosity.h"

namespace kvUnit::Utilities {

namespace {
// The base is the second row, not the first: it is set by the leading 1302, so row order does not
// decide it. Time scales a factor as well as mass and length: g/(cm·µs) is 1e-3 kg / (1e-2 m ·
// 1e-6 s) = 100000, a million times g/(cm·s). Unit 1306 has a null XML name and no entry in the
// name list, and these two must agree.
const UnitClassTable& dynamicViscosityTable() {
  // kg/(µm·s) has no XML name: no material file names it.
  static const UnitClassTable table{
      1302,
      {
          {1301, "Pa·s", "Pa_s", 1, 1, "Pa^1 s^1"},
          {1302, "kg/(m·s)", "kg_m^-1_s^-1", 1, 1, "kg^1 m^-1 s^-1"},
          {1303, "tonne/(mm·s)", "tonne_mm^-1_s^-1", 1e6, 1e-6, "tonne^1 mm^-1 s^-1"},
          {1304, "g/(cm·s)", "g_cm^-1_s^-1", 0.1, 10, "g^1 cm^-1 s^-1"},
          {1305, "kg/(mm·s)", "kg_mm^-1_s^-1", 1000, 0.001, "kg^1 mm^-1 s^-1"},
          {1306, "kg/(µm·s)", nullptr, 1e6, 1e-6, "kg^1 um^-1 s^-1"},
          {1307, "decatonne/(mm·s)", "deca_mm^-1_s^-1", 1e7, 1e-7, "deca^1 mm^-1 s^-1"},
          {1308, "tonne/(nm·s)", "tonne_nm^-1_s^-1", 1e12, 1e-12, "tonne^1 nm^-1 s^-1"},
          // 1 lbm/(in·s) = 0.45359237 kg / 0.0254 m / s.
          {1309, "lbm/(in·s)", "lbm_in^-1_s^-1", 17.857967322834646, 0.055997414594958904,
           "lbm^1 in^-1 s^-1"},
          {1310, "lbm/(ft·s)", "lbm_ft^-1_s^-1", 1.4881639435695537, 0.6719689751395068,
           "lbm^1 ft^-1 s^-1"},
          {1311, "g/(cm·µs)", "g_cm^-1_us^-1", 100000, 0.00001, "g^1 cm^-1 us^-1"},
          {1312, "kg/(mm·ns)", "kg_mm^-1_ns^-1", 1e12, 1e-12, "kg^1 mm^-1 ns^-1"},
      },
      {1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309, 1310, 1311, 1312},
      // NMM_CONSISTENT (12) takes tonne/(mm·s), the tonne-mm-s unit that system 3 takes too.
      {1301, 1302, 1303, 1309, 1309, 1304, 1305, 1306, 1307, 1310, 1304, 1303, 1306, 1309, 1310,
       1311, 1312},
      {{"Pa_s", 1301},          {"kg_m^-1_s^-1", 1302},   {"tonne_mm^-1_s^-1", 1303},
       {"g_cm^-1_s^-1", 1304},  {"g_cm^-1_us^-1", 1311},  {"kg_mm^-1_ns^-1", 1312},
       {"kg_mm^-1_s^-1", 1305}, {"deca_mm^-1_s^-1", 1307}, {"tonne_nm^-1_s^-1", 1308},
       {"lbm_in^-1_s^-1", 1309}, {"lbm_ft^-1_s^-1", 1310}},
  };
  return table;
}
}  // namespace

DynamicViscosity::DynamicViscosity() : TableUnit(dynamicViscosityTable()) {}
// The given units accompany the same table, so the choice of list leaves the factors unchanged.
DynamicViscosity::DynamicViscosity(const std::vector<UnitType>& units)
    : TableUnit(dynamicViscosityTable(), units) {}

}  // namespace kvUnit::Utilities
