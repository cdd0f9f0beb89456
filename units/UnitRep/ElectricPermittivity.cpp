/*
 * Lists the permittivity units against F/m, with their unit systems and XML names, and hands them
 * to TableUnit from both constructors.
 */
#include "ElectricPermittivity.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& electricPermittivityTable() {
  // For picoF/µm, 1e-12 F / 1e-6 m = 0.000001. An XML name stands both in its row and in the name
  // list, and the spellings must match, or a name written from one is not found through the other.
  static const UnitClassTable table{
      1111,
      {
          {1111, "F/m", "F_m^-1", 1, 1, "F^1 m^-1"},
          {1112, "mF/mm", "mF_mm^-1", 1, 1, "mF^1 mm^-1"},
          {1113, "F/in", "F_in^-1", 39.37007874015748, 0.0254, "F^1 in^-1"},
          {1114, "F/cm", "F_cm^-1", 100, 0.01, "F^1 cm^-1"},
          {1115, "picoF/µm", "picoF_um^-1", 0.000001, 1000000, "picoF^1 um^-1"},
          {1116, "F/ft", "F_ft^-1", 3.2808398950131235, 0.3048, "F^1 ft^-1"},
      },
      {1111, 1112, 1113, 1114, 1115, 1116},
      {1111, 1111, 1112, 1113, 1113, 1114, 1112, 1115, 1112, 1116, 1114, 1112, 1115, 1113, 1116,
       1114, 1112},
      {{"F_m^-1", 1111},
       {"F_cm^-1", 1114},
       {"picoF_um^-1", 1115},
       {"F_in^-1", 1113},
       {"F_ft^-1", 1116},
       {"mF_mm^-1", 1112}},
  };
  return table;
}
}  // namespace

ElectricPermittivity::ElectricPermittivity() : TableUnit(electricPermittivityTable()) {}
ElectricPermittivity::ElectricPermittivity(const std::vector<UnitType>& units)
    : TableUnit(electricPermittivityTable(), units) {}

}  // namespace kvUnit::Utilities
