#include "ThermalConductivity.h"

namespace kvUnit::Utilities {

namespace {
// 1 BTU (International Table) = 1055.05585262 J, 1 cal (International Table) = 4.1868 J,
// 1 in = 0.0254 m, 1 ft = 0.3048 m, 1 h = 3600 s, per °F (or °R) = 1.8 per °C. The slinch is
// 1 lbf·s²/in and the slug 1 lbf·s²/ft, so slinch·in/s³ and slug·ft/s³ both equal lbf/s
// (1 lbf = 0.45359237 kg × 9.80665 m/s²).
constexpr double kLbfPerSecondF = 8.0067989074689;
constexpr double kPerLbfPerSecondF = 0.12489385727761694;
constexpr double kSlugInF = 0.667233242289075;
constexpr double kPerSlugInF = 1.4987262873314031;

const UnitClassTable& thermalConductivityTable() {
  static const UnitClassTable table{
      170,
      {
          // XML names and components are those that stored material files carry, also where
          // they differ from the symbol (164 and 165 name inches, 177 names F).
          {161, "W/m/K", "W_m^-1_K^-1", 1, 1, "W^1 m^-1 K^-1"},
          {168, "W/mm/K", "W_mm_s^-1_K^-1", 1000, 0.001, "W^1 mm^-1 K^-1"},
          {169, "W/um/K", nullptr, 1000000, 1e-6, "W^1 um^-1 K^-1"},
          {170, "W/m/°C", nullptr, 1, 1, "W^1 m^-1 C^-1"},
          {177, "W/cm/°C", nullptr, 100, 0.01, "W^1 cm^-1 F^-1"},
          {175, "W/mm/°C", "W_mm^-1_C^-1", 1000, 0.001, "W^1 mm^-1 C^-1"},
          {173, "pW/µm/°C", nullptr, 1e-6, 1000000, "pW^1 um^1 s^-1 C^-1"},
          {162, "cal/m/s/K", "cal_m^-1_s^-1_K^-1", 4.1868, 0.23884589662749595,
           "cal^1 m^-1 s^-1 K^-1"},
          {165, "erg/s/m/K", "erg_in^-1_s^-1_K^-1", 1e-7, 10000000, "erg^1 in^-1 s^-1 K^-1"},
          {171, "dyne/s/°C", nullptr, 1e-5, 100000, "dyne^1 s^-1 C^-1"},
          {172, "tonne·mm/s³/°C", nullptr, 1, 1, "tonne^1 mm^-3 C^-1"},
          {164, "BTU/hr/ft/°F", "BTU_in^-1_hr^-1_F^-1", 1.7307346663713912, 0.5777893165429981,
           "BTU^1 in^-1 hr^-1 F^-1"},
          {163, "BTU/s/ft/°F", "BTU_ft^-1_s^-1_F^-1", 6230.644798937008, 0.00016049703237305503,
           "BTU^1 ft^-1 s^-1 F^-1"},
          {176, "BTU/s/in/°F", "BTU_in^-1_s^-1_F^-1", 74767.73758724409, 1.3374752697754588e-05,
           "BTU^1 in^-1 s^-1 F^-1"},
          {178, "slinch·in/s³/°F", nullptr, kLbfPerSecondF, kPerLbfPerSecondF,
           "slinch^1 in^1 s^-3 F^-1"},
          {174, "slug·ft/s³/°F", nullptr, kLbfPerSecondF, kPerLbfPerSecondF,
           "slug^1 ft^1 s^-3 F^-1"},
          {179, "slug·in/s³/°F", "slug_in_s^-1_F^-1", kSlugInF, kPerSlugInF,
           "slug^1 in^1 s^-1 F^-1"},
          {167, "slug·in/s³/°R", "slug_in_s^-1_R^-1", kSlugInF, kPerSlugInF,
           "slug^1 in^1 s^-1 R^-1"},
          // The US Engineering default; not offered in the list.
          {166, "lbf/s/°R", "lbf_s^-1_R^-1", kLbfPerSecondF, kPerLbfPerSecondF, "lbf^1 s^-1 R^-1"},
      },
      {161, 168, 169, 170, 177, 175, 173, 162, 165, 171, 172, 164, 163, 176, 178, 174, 179, 167},
      {161, 170, 175, 176, 166, 177, 175, 173, 175, 163, 171, 172, 173, 178, 174, 177, 175},
      {
          {"W_m^-1_K^-1", 161},
          {"cal_m^-1_s^-1_K^-1", 162},
          {"BTU_ft^-1_s^-1_F^-1", 163},
          {"BTU_in^-1_s^-1_F^-1", 176},
          {"BTU_in^-1_hr^-1_F^-1", 164},
          {"erg_in^-1_s^-1_K^-1", 165},
          {"lbf_s^-1_R^-1", 166},
          {"slug_in_s^-1_F^-1", 179},
          {"slug_in_s^-1_R^-1", 167},
          {"W_mm_s^-1_K^-1", 168},
          // The units hub writes a unit into files as its joined components; these texts read
          // such names back for the units whose stored name differs or that have none.
          {"W_mm^-1_K^-1", 168},
          {"W_um^-1_K^-1", 169},
          {"W_m^-1_C^-1", 170},
          {"W_cm^-1_F^-1", 177},
          {"W_mm^-1_C^-1", 175},
          {"pW_um_s^-1_C^-1", 173},
          {"dyne_s^-1_C^-1", 171},
          {"tonne_mm^-3_C^-1", 172},
          {"slinch_in_s^-3_F^-1", 178},
          {"slug_ft_s^-3_F^-1", 174},
      },
  };
  return table;
}
}  // namespace

ThermalConductivity::ThermalConductivity() : TableUnit(thermalConductivityTable()) {}

ThermalConductivity::ThermalConductivity(const std::vector<UnitType>& units)
    : TableUnit(thermalConductivityTable(), units) {}

}  // namespace kvUnit::Utilities
