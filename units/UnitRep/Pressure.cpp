/*
 * Defines the pressure and stress units around the pascal, together with their list order, system
 * defaults and lookup names. Both constructors share one table, which is built on first use and
 * lives until the program ends, so the reference handed to TableUnit stays valid. Several units
 * are equal in size and differ only in spelling, so a factor alone does not identify a unit.
 */
#include "Pressure.h"

namespace kvUnit::Utilities {

namespace {
// psi = 6894.757293168 Pa, psf = 47.880258980335846 Pa; hbar is 1e7 Pa; slug/s²/in and slinch/s²/ft
// are both 574.5631077640301 Pa.
const UnitClassTable& pressureTable() {
  // Equal units need equal factors: 55 and 60 are both psi in size, 56 and 58 both 1e6 Pa, 53 and
  // 59 both psf. Units 62 and 63 have factors but no symbol or name; the converters in the header
  // are what refer to them, and 62 is 1e-3 kg / (1e-6 s)² / 0.01 m = 1e11 Pa. Unit 61 can be found
  // by name although it is not in the unit list.
  static const UnitClassTable table{
      51,
      {
          {1, "", nullptr, Factor::none(), Factor::none(), nullptr},
          {51, "Pa", "Pa", 1, 1, "Pa"},
          {52, "dyne/cm²", "dyne_cm^-2", 0.1, 10.0, "dyne cm^-2"},
          {53, "psf", "psf", 47.880258980335846, 0.020885434233150126, "psf"},
          {54, "slug/s²/in", "slug_s^-2_in^-1", 574.5631077640301, 0.0017404528527625105,
           "slug s^-2 in^-1"},
          {55, "psi", "psi", 6894.7572931683613, 0.00014503773773020922, "psi"},
          {56, "MPa", "MPa", 1000000.0, 1e-06, "MPa"},
          {57, "hbar", "hbar", 10000000.0, 1e-07, "hbar"},
          {58, "tonne/s²/mm", "tonne_s^-2_mm^-1", 1000000.0, 1e-06, "tonne s^-2 mm^-1"},
          {59, "slug/s²/ft", "slug_s^-2_ft^-1", 47.880258980335846, 0.020885434233150126,
           "slug s^-2 ft^-1"},
          {60, "slinch/s²/in", "slinch_s^-2_in^-1", 6894.7572931683613, 0.00014503773773020922,
           "slinch s^-2 in^-1"},
          {61, "mg/ms²/mm", "mg_ms^-2_mm^-1", 1000.0, 0.001, "mg ms^-2 mm^-1"},
          {62, nullptr, nullptr, 1e11, 1e-11, nullptr},
          {63, nullptr, nullptr, 0.001, 1000.0, nullptr},
          {64, "kPa", "kPa", 1000.0, 0.001, "kPa"},
          {65, "GPa", "GPa", 1000000000.0, 1e-09, "GPa"},
          {66, "slinch/s²/ft", "slinch_s^-2_ft^-1", 574.5631077640301, 0.0017404528527625105,
           "slinch s^-2 ft^-1"},
          {67, "bar", "bar", 100000.0, 1e-05, "bar"},
          {68, "kgf/m²", "kgf_m^-2", 9.80665, 0.10197162129779282, "kgf m^-2"},
          {69, "ZPa", "ZPa", 1e+21, 1e-21, "ZPa"},
      },
      {51, 64, 56, 65, 69, 58, 52, 53, 55, 57, 59, 54, 66, 60, 67, 68},
      {51, 51, 56, 55, 55, 52, 64, 56, 57, 53, 52, 58, 56, 60, 59, 52, 69},
      {{"-", 1},
       {"", 1},
       {"Pa", 51},
       {"kPa", 64},
       {"MPa", 56},
       {"GPa", 65},
       {"ZPa", 69},
       {"dyne_cm^-2", 52},
       {"psf", 53},
       {"psi", 55},
       {"hbar", 57},
       {"tonne_s^-2_mm^-1", 58},
       {"slug_s^-2_ft^-1", 59},
       {"slug_s^-2_in^-1", 54},
       {"slinch_s^-2_ft^-1", 66},
       {"slinch_s^-2_in^-1", 60},
       {"mg_ms^-2_mm^-1", 61},
       {"bar", 67},
       {"kgf_m^-2", 68}},
  };
  return table;
}
}  // namespace

Pressure::Pressure() : TableUnit(pressureTable()) {}
// Passes the caller's units on with the shared table, so the factors are the same as for the
// default constructor.
Pressure::Pressure(const std::vector<UnitType>& units) : TableUnit(pressureTable(), units) {}

}  // namespace kvUnit::Utilities
