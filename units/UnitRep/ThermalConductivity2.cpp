/*
 * Supplies the table behind conductivity per degree squared and hands it to the TableUnit base;
 * both constructors pass the same shared instance. A row carries one factor into base unit 1634
 * and one back out, so going from 1632 to 1633 means × 1000 into the base, then × 1e-6 out of it.
 * The lists after the rows hold the units on offer, the default units and the texts that are read
 * back from files.
 */
#include "ThermalConductivity2.h"

namespace kvUnit::Utilities {

namespace {
// As for the conductivity itself, with per °F² (or °R²) = 1.8² = 3.24 per °C².
constexpr double kLbfPerSecondF2 = 14.41223803344402;
// Reciprocal of the factor above, 1 / 14.41223803344402. The two must change together, or a value
// converted into the base and back would not return to itself.
constexpr double kPerLbfPerSecondF2 = 0.06938547626534274;
// An inch is a twelfth of a foot, so this is 14.41223803344402 / 12 = 1.201019836120335. Rows 1647
// and 1648 share it because °F and °R intervals have the same size.
constexpr double kSlugInF2 = 1.201019836120335;
// The reciprocal again, hence twelve times the lbf one: 0.06938547626534274 × 12.
constexpr double kPerSlugInF2 = 0.8326257151841129;

// Rows per °F² carry the conductivity factor times one more 1.8: for 1642 that is
// 1.7307346663713912 × 1.8 = 3.115322399468504. Rows per K² or °C² keep the conductivity factor,
// such as 1000 for 1632.
const UnitClassTable& thermalConductivity2Table() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for every object.
  static const UnitClassTable table{
      1634,
      {
          // XML names and components are those that stored material files carry, also where
          // they differ from the symbol (1635 names F, 1639 and 1642 name inches).
          {1631, "W/m/K²", "W_m^-1_K^-2", 1, 1, "W^1 m^-1 K^-2"},
          {1632, "W/mm/K²", "W_mm_s^-1_K^-2", 1000, 0.001, "W^1 mm^-1 K^-2"},
          {1633, "W/um/K²", "W_um^-1_K^-2", 1000000, 1e-6, "W^1 um^-1 K^-2"},
          {1634, "W/m/°C²", "W_m^-1_C^-2", 1, 1, "W^1 m^-1 C^-2"},
          {1635, "W/cm/°C²", "W_cm^-1_F^-2", 100, 0.01, "W^1 cm^-1 F^-2"},
          {1636, "W/mm/°C²", "W_mm^-1_C^-2", 1000, 0.001, "W^1 mm^-1 C^-2"},
          {1637, "pW/µm/°C²", nullptr, 1e-6, 1000000, "pW^1 um^1 s^-1 C^-2"},
          {1638, "cal/m/s/K²", "cal_m^-1_s^-1_K^-2", 4.1868, 0.23884589662749595,
           "cal^1 m^-1 s^-1 K^-2"},
          {1639, "erg/s/m/K²", "erg_in^-1_s^-1_K^-2", 1e-7, 10000000, "erg^1 in^-1 s^-1 K^-2"},
          {1640, "dyne/s/°C²", "dyne_s^-1_C^-2", 1e-5, 100000, "dyne^1 s^-1 C^-2"},
          {1641, "tonne·mm/s³/°C²", "tonne_mm^-3_C^-2", 1, 1, "tonne^1 mm^-3 C^-2"},
          {1642, "BTU/hr/ft/°F²", "BTU_in^-1_hr^-1_F^-2", 3.115322399468504, 0.3209940647461101,
           "BTU^1 in^-1 hr^-1 F^-2"},
          {1643, "BTU/s/ft/°F²", "BTU_ft^-1_s^-1_F^-2", 11215.160638086614, 8.916501798503058e-05,
           "BTU^1 ft^-1 s^-1 F^-2"},
          {1644, "BTU/s/in/°F²", "BTU_in^-1_s^-1_F^-2", 134581.92765703937, 7.430418165419215e-06,
           "BTU^1 in^-1 s^-1 F^-2"},
          {1645, "slinch·in/s³/°F²", "slinch_in_s^-3_F^-2", kLbfPerSecondF2, kPerLbfPerSecondF2,
           "slinch^1 in^1 s^-3 F^-2"},
          {1646, "slug·ft/s³/°F²", "slug_ft_s^-3_F^-2", kLbfPerSecondF2, kPerLbfPerSecondF2,
           "slug^1 ft^1 s^-3 F^-2"},
          {1647, "slug·in/s³/°F²", "slug_in_s^-1_F^-2", kSlugInF2, kPerSlugInF2,
           "slug^1 in^1 s^-1 F^-2"},
          {1648, "slug·in/s³/°R²", "slug_in_s^-1_R^-2", kSlugInF2, kPerSlugInF2,
           "slug^1 in^1 s^-1 R^-2"},
      },
      {1631, 1632, 1633, 1634, 1635, 1636, 1637, 1638, 1639, 1640, 1641, 1642, 1643, 1644, 1645,
       1646, 1647, 1648},
      {1631, 1634, 1636, 1644, 1644, 1635, 1636, 1637, 1636, 1643, 1640, 1641, 1637, 1645, 1646,
       1635, 1636},
      {
          {"W_m^-1_K^-2", 1631},
          {"cal_m^-1_s^-1_K^-2", 1638},
          {"BTU_ft^-1_s^-1_F^-2", 1643},
          {"BTU_in^-1_s^-1_F^-2", 1644},
          {"BTU_in^-1_hr^-1_F^-2", 1642},
          {"erg_in^-1_s^-1_K^-2", 1639},
          {"slug_in_s^-1_F^-2", 1647},
          {"slug_in_s^-1_R^-2", 1648},
          {"W_mm_s^-1_K^-2", 1632},
          {"W_mm^-1_C^-2", 1636},
          {"W_um^-1_K^-2", 1633},
          {"W_m^-1_C^-2", 1634},
          {"dyne_s^-1_C^-2", 1640},
          {"tonne_mm^-3_C^-2", 1641},
          {"slug_ft_s^-3_F^-2", 1646},
          {"W_cm^-1_F^-2", 1635},
          {"slinch_in_s^-3_F^-2", 1645},
          // The units hub writes a unit into files as its joined components; these texts read
          // such names back for the two units whose stored name differs or that have none.
          {"W_mm^-1_K^-2", 1632},
          {"pW_um_s^-1_C^-2", 1637},
      },
  };
  return table;
}
}  // namespace

ThermalConductivity2::ThermalConductivity2() : TableUnit(thermalConductivity2Table()) {}

// The caller's list leaves the table itself unchanged: it is const and shared with the objects
// made by the default constructor.
ThermalConductivity2::ThermalConductivity2(const std::vector<UnitType>& units)
    : TableUnit(thermalConductivity2Table(), units) {}

}  // namespace kvUnit::Utilities
