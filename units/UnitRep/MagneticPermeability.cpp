/*
 * Supplies inductance-per-length units to TableUnit from one static table that serves both
 * constructors.
 */
#include "MagneticPermeability.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& magneticPermeabilityTable() {
  // Equal prefixes above and below cancel, so mH/mm and µH/µm convert to H/m with the factor 1.
  // They remain separate rows because different systems default to them, for example 1132 for
  // system 3 and 1135 for system 8.
  static const UnitClassTable table{
      1131,
      {
          {1131, "H/m", "H_m^-1", 1, 1, "H m^-1"},
          {1132, "mH/mm", "mH_mm^-1", 1, 1, "mH mm^-1"},
          {1133, "H/in", "H_in^-1", 39.37007874015748, 0.0254, "H in^-1"},
          {1134, "H/cm", "H_cm^-1", 100.0, 0.01, "H cm^-1"},
          {1135, "µH/µm", "uH_um^-1", 1, 1, "uH um^-1"},
          {1136, "H/ft", "H_ft^-1", 3.2808398950131235, 0.3048, "H ft^-1"},
      },
      {1131, 1132, 1133, 1134, 1135, 1136},
      {1131, 1131, 1132, 1133, 1133, 1134, 1132, 1135, 1132, 1136, 1134, 1132, 1135, 1133, 1136,
       1134, 1132},
      {},
  };
  return table;
}
}  // namespace

MagneticPermeability::MagneticPermeability() : TableUnit(magneticPermeabilityTable()) {}
MagneticPermeability::MagneticPermeability(const std::vector<UnitType>& units)
    : TableUnit(magneticPermeabilityTable(), units) {}

}  // namespace kvUnit::Utilities
