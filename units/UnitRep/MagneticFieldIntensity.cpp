/*
 * Passes the units of current per length to TableUnit, with one static table behind both
 * constructors.
 */
#include "MagneticFieldIntensity.h"

namespace kvUnit::Utilities {

namespace {
// Oersted = 1000/(4π) A/m. 768 is the picoampere per micrometre of the micrometre-kilogram-second
// systems, 1e-6 A/m.
const UnitClassTable& magneticFieldIntensityTable() {
  // Ampere-turns per metre have the factor 1 because turns are a pure count. Length stands in the
  // denominator, so a shorter length gives a larger factor: A/in is 1 / 0.0254 = 39.37 A/m. In
  // mA/mm the two prefixes cancel, which also gives 1. Row 768 is the default of system 13 only.
  static const UnitClassTable table{
      761,
      {
          {761, "A/m", "A_m^-1", 1, 1, "A m^-1"},
          {762, "At/m", "At_m^-1", 1, 1, "At m^-1"},
          {763, "kA/m", "kA_m^-1", 1000.0, 0.001, "kA m^-1"},
          {764, "oersted", "oersted", 79.57747154594767, 0.012566370614359173, "oersted"},
          {765, "A/ft", "A_ft^-1", 3.2808398950131235, 0.3048, "A ft^-1"},
          {766, "A/in", "A_in^-1", 39.37007874015748, 0.0254, "A in^-1"},
          {767, "mA/mm", "mA_mm^-1", 1, 1, "mA mm^-1"},
          {768, "pA/µm", "mA_um^-1", 1e-06, 1000000.0, "mA um^-1"},
      },
      {761, 762, 763, 764, 765, 766, 767, 768},
      {761, 761, 767, 766, 766, 764, 767, 767, 767, 765, 764, 767, 768, 766, 765, 764, 767},
      {},
  };
  return table;
}
}  // namespace

MagneticFieldIntensity::MagneticFieldIntensity() : TableUnit(magneticFieldIntensityTable()) {}
MagneticFieldIntensity::MagneticFieldIntensity(const std::vector<UnitType>& units)
    : TableUnit(magneticFieldIntensityTable(), units) {}

}  // namespace kvUnit::Utilities
