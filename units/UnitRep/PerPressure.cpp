/*
 * Defines the inverse pressure units and their factors to and from 1/Pa. Both constructors use the
 * same table, so a caller's own unit list cannot change a factor. Several rows are one unit
 * written in different base units and must keep agreeing with each other.
 */
#include "PerPressure.h"

namespace kvUnit::Utilities {

namespace {
// 1/Pa = m·s²/kg: s²·in/slug = 0.0254/14.593902937206364, s²in/slinch = 1/psi, s²ft/slug = 1/psf;
// hbar is 1e7 Pa.
const UnitClassTable& perPressureTable() {
  // These factors mirror those of Pressure with the two directions swapped: 1 psi is 6894.757 Pa,
  // so 1/psi is 0.000145038 1/Pa. Composite units follow from their parts: 1 cm²/dyne is 1e-4 m² /
  // 1e-5 N = 10. Unit 1 has no factor either way and so stays outside conversion.
  static const UnitClassTable table{
      881,
      {
          {1, "", nullptr, Factor::none(), Factor::none(), nullptr},
          {881, "1/Pa", "Pa^-1", 1, 1, "Pa^-1"},
          {882, "cm²/dyne", "dyne^-1_cm^2", 10.0, 0.1, "dyne^-1 cm^2"},
          {883, "1/psi", "psi^-1", 0.00014503773773020922, 6894.7572931683613, "psi^-1"},
          {884, "1/psf", "psf^-1", 0.020885434233150126, 47.880258980335846, "psf^-1"},
          {885, "s²·in/slug", "s^2_in_slug^-1", 0.0017404528527625105, 574.5631077640301,
           "s^2 in slug^-1"},
          {886, "1/MPa", "MPa^-1", 1e-06, 1000000.0, "MPa^-1"},
          {887, "1/hbar", "hbar^-1", 1e-07, 10000000.0, "hbar^-1"},
          {888, "ms²mm/mg", "ms^2_mm_mg^-1", 0.001, 1000.0, "ms^2 mm mg^-1"},
          {889, "us²cm/g", "us^2_cm_g^-1", 1e-11, 100000000000.0, "us^2 cm g^-1"},
          {890, "ms²µm/pg", "ms^2_m_pg^-1", 1000.0, 0.001, "ms^2 m pg^-1"},
          {891, "s²mm/tonne", "s^2_mm_tonne^-1", 1e-06, 1000000.0, "s^2 mm tonne^-1"},
          {892, "s²in/slinch", "s^2_in_slinch^-1", 0.0001450377377302092, 6894.757293168362,
           "s^2 in slinch^-1"},
          {893, "s²ft/slug", "s^2_ft_slug^-1", 0.020885434233150126, 47.880258980335846,
           "s^2 ft slug^-1"},
      },
      {881, 882, 883, 884, 885, 886, 887, 888, 889, 890},
      {881, 881, 886, 883, 883, 882, 886, 886, 887, 884, 882, 891, 886, 892, 893, 882, 886},
      {},
  };
  return table;
}
}  // namespace

PerPressure::PerPressure() : TableUnit(perPressureTable()) {}
// The caller's units go to TableUnit beside the table, in place of relying on the table's own list
// alone.
PerPressure::PerPressure(const std::vector<UnitType>& units)
    : TableUnit(perPressureTable(), units) {}

}  // namespace kvUnit::Utilities
