/*
 * Declares the area-per-time unit class, a TableUnit with converters named from m²/s.
 */
#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Kinematic viscosity (area per time); base unit 1321, m²/s.
class KinematicViscosity : public TableUnit {
 public:
  KinematicViscosity();
  // Being explicit, it keeps a bare vector of unit types from turning into a unit object
  // unnoticed.
  explicit KinematicViscosity(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(m2s1_To_cm2s1, 1322)
  KV_UNIT_CONVERTER(m2s1_To_mm2s1, 1323)
  KV_UNIT_CONVERTER(m2s1_To_um2s1, 1324)
  KV_UNIT_CONVERTER(m2s1_To_nm2s1, 1325)
  KV_UNIT_CONVERTER(m2s1_To_in2s1, 1326)
  KV_UNIT_CONVERTER(m2s1_To_ft2s1, 1327)
  KV_UNIT_CONVERTER(m2s1_To_cm2us1, 1328)
};

}  // namespace kvUnit::Utilities
