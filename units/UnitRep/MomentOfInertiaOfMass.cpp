/*
 * Supplies the rows through which mass moments of inertia are converted by way of one base unit,
 * 481. The constructor hands the table to TableUnit, and the converters declared in the header
 * refer to its rows by unit number. A new unit therefore needs a row here before a converter can
 * name it.
 */
#include "MomentOfInertiaOfMass.h"

namespace kvUnit::Utilities {

namespace {
// lb is the pound of mass; slug = 14.593902937206364 kg, slinch = 175.1268352464764 kg.
const UnitClassTable& momentOfInertiaOfMassTable() {
  // Each row holds the factor into kg·m² and then its reciprocal, so the two must change together:
  // 1 lb·ft² is 0.45359237 × 0.3048² = 0.04214 kg·m². Units 490 to 493 are outside the unit list
  // yet serve as system defaults.
  static const UnitClassTable table{
      481,
      {
          {481, "kg·m²", "kg_m^2", 1, 1, "kg m^2"},
          {482, "kg·cm²", "kg_cm^2", 0.0001, 10000.0, "kg cm^2"},
          {483, "kg·mm²", "kg_mm^2", 1e-06, 1000000.0, "kg mm^2"},
          {484, "g·m²", "g_m^2", 0.001, 1000.0, "g m^2"},
          {485, "g·cm²", "g_cm^2", 1e-07, 10000000.0, "g cm^2"},
          {486, "g·mm²", "g_mm^2", 1e-09, 1000000000.0, "g mm^2"},
          {487, "lb·ft²", "lb_ft^2", 0.0421401100938048, 23.730360404231938, "lb ft^2"},
          {488, "lb·in²", "lb_in^2", 0.0002926396534292, 3417.1718982093989, "lb in^2"},
          {489, "slug·ft²", "slug_ft^2", 1.3558179483314003, 0.7375621492772654, "slug ft^2"},
          {490, "tonne·mm²", "tonne_mm^2", 0.001, 1000.0, "tonne mm^2"},
          {491, "kg·µm²", "kg_um^2", 1e-12, 1000000000000.0, "kg um^2"},
          {492, "decatonne·mm²", "decatonne_mm^2", 0.01, 100.0, "decatonne mm^2"},
          {493, "slinch·in²", "slinch_in^2", 0.1129848290276167, 8.850745791327185, "slinch in^2"},
      },
      {481, 482, 483, 484, 485, 486, 487, 488, 489},
      {481, 481, 490, 488, 488, 485, 483, 491, 492, 487, 485, 490, 491, 493, 489, 485, 483},
      {},
  };
  return table;
}
}  // namespace

MomentOfInertiaOfMass::MomentOfInertiaOfMass() : TableUnit(momentOfInertiaOfMassTable()) {}

}  // namespace kvUnit::Utilities
