/*
 * Holds the electric-charge units as a table based on the coulomb and gives it to TableUnit, so
 * unit choice and conversion work from data alone.
 */
#include "ElectricCharge.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& electricChargeTable() {
  // Ampere-time units count seconds: 2 A·min is 2 · 60 = 120 C, and 2 A·h is 7200 C. Their
  // inverses use shared constants, since 1/60 and 1/3600 have no exact decimal form.
  static const UnitClassTable table{
      584,
      {
          {581, "A s", "A_s", 1, 1, "A^1 s^1"},
          {582, "A min", "A_min", 60, UnitBase::dPer60, "A^1 min^1"},
          {583, "A h", "A_h", 3600, UnitBase::dPer3600, "A^1 h^1"},
          {584, "C", "coulomb", 1, 1, "coulomb^1"},
          {585, "mC", "mcoulomb", 0.001, 1000, "mcoulomb^1"},
          {586, "kC", "kcoulomb", 1000, 0.001, "kcoulomb^1"},
          {587, "µC", "ucoulomb", 0.000001, 1000000, "ucoulomb^1"},
          {588, "MC", "megacoulomb", 1000000, 0.000001, "megacoulomb^1"},
          {589, "pC", "pcoulomb", 1e-12, 1e12, "pcoulomb^1"},
      },
      {581, 582, 583, 584, 585, 586, 587, 588},
      {584, 584, 585, 584, 584, 584, 585, 589, 585, 584, 584, 585, 589, 584, 584, 584, 585},
      {{"A_s", 581},
       {"A_min", 582},
       {"A_h", 583},
       {"coulomb", 584},
       {"mcoulomb", 585},
       {"kcoulomb", 586},
       {"pcoulomb", 589},
       {"ucoulomb", 587},
       {"megacoulomb", 588}},
  };
  return table;
}
}  // namespace

ElectricCharge::ElectricCharge() : TableUnit(electricChargeTable()) {}

}  // namespace kvUnit::Utilities
