/*
 * Hands TableUnit the units of flux per length, with one static table behind both constructors.
 */
#include "MagneticPotential.h"

namespace kvUnit::Utilities {

namespace {
// A line is one maxwell, 1e-8 Wb. The XML names are those that files already carry.
const UnitClassTable& magneticPotentialTable() {
  // Factors follow the label, not the file name: T_cm^-1 stands for the product T·cm, so its
  // factor is 0.01 and not 100. Line units do divide by length: 1e-8 / 0.0254 = 3.937e-7 T·m for
  // line/in.
  static const UnitClassTable table{
      1031,
      {
          {1031, "T·m", "C_m^-1", 1, 1, "C m^-1"},
          {1032, "mT·mm", "mT_mm^-1", 1e-06, 1000000.0, "mT mm^-1"},
          {1033, "T·cm", "T_cm^-1", 0.01, 100.0, "T cm^-1"},
          {1034, "T·µm", "T_um^-1", 1e-06, 1000000.0, "T um^-1"},
          {1035, "line/in", "line_in^-1", 3.937007874015748e-07, 2540000.0, "line in^-1"},
          {1036, "line/ft", "line_ft^-1", 3.2808398950131236e-08, 30480000.0, "line ft^-1"},
      },
      {1031, 1032, 1033, 1034, 1035, 1036},
      {1031, 1031, 1032, 1035, 1035, 1033, 1032, 1034, 1032, 1036, 1033, 1032, 1034, 1035, 1036,
       1033, 1032},
      {},
  };
  return table;
}
}  // namespace

MagneticPotential::MagneticPotential() : TableUnit(magneticPotentialTable()) {}
MagneticPotential::MagneticPotential(const std::vector<UnitType>& units)
    : TableUnit(magneticPotentialTable(), units) {}

}  // namespace kvUnit::Utilities
