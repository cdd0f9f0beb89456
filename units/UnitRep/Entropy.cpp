#include "Entropy.h"

namespace kvUnit::Utilities {

namespace {
// Units per °F or °R carry the factor 1.8 K/°F. The International Table BTU per pound and
// degree Fahrenheit is 4186.8 J/(kg·K) by definition; cal/g/K uses the thermochemical calorie
// (4.184 J). ft² = 0.09290304 m², in² = 0.00064516 m²; lbf·ft/slug = ft²/s².
const UnitClassTable& entropyTable() {
  static const UnitClassTable table{
      91,
      {
          {81, "J/kg/K", "J_kg^-1_K^-1", 1, 1, "J^1 kg^-1 K^-1"},
          {82, "cal/g/K", "cal_g^-1_K^-1", 4184.0, 0.0002390057361376673, "cal^1 g^-1 K^-1"},
          {83, "J/g/K", "J_g^-1_K^-1", 1000.0, 0.001, "J^1 g^-1 K^-1"},
          {84, "BTU/lbm/°F", "BTU_lbm^-1_F^-1", 4186.8, 0.00023884589662749594,
           "BTU^1 lbm^-1 F^-1"},
          {85, "erg/g/K", "erg_g^-1_K^-1", 0.0001, 10000.0, "erg^1 g^-1 K^-1"},
          {86, "lbfft/slug/°R", "lbf_ft_slug^-1_R^-1", 0.167225472, 5.979950231505401,
           "lbf^1 ft^1 slug^-1 R^-1"},
          {87, "in²/s²/°R", "in_s^-1_R^-1", 0.001161288, 861.11283333677778, "in^2 s^-2 R^-1"},
          {88, "mJ/kg/K", "mJ_kg^-1_K^-1", 0.001, 1000.0, "mJ^1 kg^-1 K^-1"},
          {89, "mJ/tonne/K", "mJ_tonne^-1_K^-1", 1e-06, 1000000.0, "mJ^1 tonne^-1 K^-1"},
          {90, "mJ/decatonne/K", "mJ_decatonne^-1_K^-1", 1e-07, 10000000.0,
           "mJ^1 decatonne^-1 K^-1"},
          {91, "J/kg/°C", "J_kg^-1_C^-1", 1, 1, "J^1 kg^-1 C^-1"},
          {92, "dyne·cm/g/°C", "dyne_cm_g^-1_C^-1", 0.0001, 10000.0, "dyne^1 cm^1 g^-1 C^-1"},
          {93, "mm²/s²/°C", "mm^2_s^-2_C^-1", 1e-06, 1000000.0, "mm^2 s^-2 C^-1"},
          {94, "pJ/kg/°C", "pJ_kg^-1_C^-1", 1e-12, 1000000000000.0, "pJ^1 kg^-1 C^-1"},
          {95, "ft²/s²/°F", "ft^2_s^-2_F^-1", 0.167225472, 5.9799502315054013, "ft^2 s^-2 F^-1"},
          {96, "in²/s²/°F", "in^2_s^-2_F^-1", 0.001161288, 861.112833336778, "in^2 s^-2 F^-1"},
          {97, "mm²/ms²/K", "mm^2_ms^-2_K^-1", 1, 1, "mm^2 ms^-2 K^-1"},
          {98, "cm²/us²/K", "cm^2_us^-2_K^-1", 100000000.0, 1e-08, "cm^2 us^-2 K^-1"},
          {99, "um²/ms²/K", "um^2_ms^-2_K^-1", 1e-06, 1000000.0, "um^2 ms^-2 K^-1"},
          {100, "mJ/tonne/°C", "mJ_tonne^-1_C^-1", 1e-06, 1000000.0, "mJ^1 tonne^-1 C^-1"},
          {5101, "erg/g/°C", "erg_g^-1_C^-1", 0.0001, 10000.0, "erg^1 g^-1 C^-1"},
          {5102, "mJ/kg/°C", "mJ_kg^-1_C^-1", 0.001, 1000.0, "mJ^1 kg^-1 C^-1"},
          {5103, "mJ/decatonne/°C", "mJ_decatonne^-1_C^-1", 1e-07, 10000000.0,
           "mJ^1 decatonne^-1 C^-1"},
          {5104, "mm²/ms²/°C", "mm^2_ms^-2_C^-1", 1, 1, "mm^2 ms^-2 C^-1"},
          // Converted, but neither offered nor named.
          {5106, nullptr, nullptr, 1000.0, 0.001, nullptr},
          {5107, nullptr, nullptr, 0.0001, 10000.0, nullptr},
          {5108, nullptr, nullptr, 1e-06, 1000000.0, nullptr},
          {5109, nullptr, nullptr, 1e-12, 1000000000000.0, nullptr},
          {5110, nullptr, nullptr, 100000000.0, 1e-08, nullptr},
          {5111, nullptr, nullptr, 1e-06, 1000000.0, nullptr},
          {5112, nullptr, nullptr, 4184.0, 0.0002390057361376673, nullptr},
      },
      {81, 82, 83, 85, 97, 98, 99, 100, 5101, 5102, 5103, 5104,
       88, 89, 90, 91, 92, 93, 94, 84, 86, 87, 95, 96},
      // NMM_CONSISTENT (12) takes mJ/tonne/°C, the tonne-mm-s unit that system 3 takes too.
      {81, 91, 100, 84, 87, 5101, 5102, 94, 5103, 84, 92, 100, 94, 96, 95, 5101, 5102},
      {},
  };
  return table;
}
}  // namespace

Entropy::Entropy() : TableUnit(entropyTable()) {}
Entropy::Entropy(const std::vector<UnitType>& units) : TableUnit(entropyTable(), units) {}

}  // namespace kvUnit::Utilities
