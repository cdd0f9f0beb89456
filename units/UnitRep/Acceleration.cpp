/*
 * Supplies the acceleration units as one static table that the constructor hands to TableUnit.
 * Each row pairs the factor into m/s² with its inverse, so the two must change together.
 */
#include "Acceleration.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& accelerationTable() {
  // The fourth list holds one unit per unit system, with system n at position n - 1. System 17
  // therefore takes the last entry, 429, where 1 mm/ns² is 1e-3 / (1e-9)² = 1e15 m/s².
  static const UnitClassTable table{
      421,
      {
          {421, "m/s²", "m_s^-2", 1, 1, "m^1 s^-2"},
          {427, "km/s²", "km_s^-2", 1000, 0.001, "km^1 s^-2"},
          {422, "cm/s²", "cm_s^-2", 0.01, 100, "cm^1 s^-2"},
          {423, "mm/s²", "mm_s^-2", 0.001, 1000, "mm^1 s^-2"},
          {424, "um/s²", "um_s^-2", 1e-6, 1000000, "um^1 s^-2"},
          {425, "in/s²", "in_s^-2", 0.0254, 39.370078740157480, "in^1 s^-2"},
          {426, "ft/s²", "ft_s^-2", 0.3048, 3.2808398950131234, "ft^1 s^-2"},
          {428, "cm/µs²", "cm_us^-2", 1e10, 1e-10, "cm^1 us^-2"},
          {429, "mm/ns²", "mm_ns^-2", 1e15, 1e-15, "mm^1 ns^-2"},
      },
      {421, 427, 422, 423, 424, 425, 426, 428, 429},
      {421, 421, 423, 425, 425, 422, 423, 424, 423, 426, 422, 423, 424, 425, 426, 428, 429},
      {{"m_s^-2", 421}, {"cm_s^-2", 422}, {"cm_us^-2", 428}, {"mm_ns^-2", 429}, {"mm_s^-2", 423},
       {"um_s^-2", 424}, {"km_s^-2", 427}, {"in_s^-2", 425}, {"ft_s^-2", 426}},
  };
  return table;
}
}  // namespace

Acceleration::Acceleration() : TableUnit(accelerationTable()) {}

}  // namespace kvUnit::Utilities
