#include "CoreLoss.h"

#include <cmath>

namespace kvUnit::Utilities {

namespace {
// Rows of the losses per volume hold the factor between the unit and W/m³; the division by the
// mass density is done in convertMetric. 1 lb = 0.45359237 kg.
const UnitClassTable& coreLossTable() {
  static const UnitClassTable table{
      1081,
      {
          {1051, "W/m³", "W_m^-3", 1, 1, "W^1 m^-3"},
          {1052, "W/cm³", "W_cm^-3", 1000000, 1e-6, "W^1 cm^-3"},
          {1053, "W/mm³", "W_mm^-3", 1e9, 1e-9, "W^1 mm^-3"},
          {1054, "kW/m³", "kW_m^-3", 1000, 0.001, "kW^1 m^-3"},
          {1055, "kW/cm³", "kW_cm^-3", 1e9, 1e-9, "kW^1 cm^-3"},
          {1056, "kW/mm³", "kW_mm^-3", 1e12, 1e-12, "kW^1 mm^-3"},
          {1057, "mW/m³", "mW_m^-3", 0.001, 1000, "mW^1 m^-3"},
          {1058, "mW/cm³", "mW_cm^-3", 1000, 0.001, "mW^1 cm^-3"},
          {1059, "mW/mm³", "mW_mm^-3", 1000000, 1e-6, "mW^1 mm^-3"},
          {1081, "W/kg", "W_kg^-1", 1, 1, "W^1 kg^-1"},
          {1082, "W/g", "W_g^-1", 1000, 0.001, "W^1 g^-1"},
          {1083, "W/lb", "W_lb^-1", 2.2046226218487757, 0.45359237, "W^1 lb^-1"},
          {1084, "kW/kg", "kW_kg^-1", 1000, 0.001, "kW^1 kg^-1"},
          {1085, "kW/g", "kW_g^-1", 1000000, 1e-6, "kW^1 g^-1"},
          {1086, "kW/lb", "kW_lb^-1", 2204.622621848776, 0.00045359237, "kW^1 lb^-1"},
          {1087, "mW/kg", "mW_kg^-1", 0.001, 1000, "mW^1 kg^-1"},
          {1088, "mW/g", "mW_g^-1", 1, 1, "mW^1 g^-1"},
          {1089, "mW/lb", "mW_lb^-1", 0.002204622621848776, 453.59237, "mW^1 lb^-1"},
          // Material files write a unitless core loss as "-" or leave the name empty.
          {1, "", "-", Factor::none(), Factor::none(), "-"},
      },
      {1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059,
       1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089},
      {1081, 1081, 1081, 1081, 1081, 1081, 1081, 1081, 1081,
       1081, 1081, 1081, 1081, 1081, 1081, 1081, 1081},
      {{"-", 1},           {"", 1},
       {"W_m^-3", 1051},   {"W_cm^-3", 1052},  {"W_mm^-3", 1053},  {"kW_m^-3", 1054},
       {"kW_cm^-3", 1055}, {"kW_mm^-3", 1056}, {"mW_m^-3", 1057},  {"mW_cm^-3", 1058},
       {"mW_mm^-3", 1059}, {"W_kg^-1", 1081},  {"W_g^-1", 1082},   {"W_lb^-1", 1083},
       {"kW_kg^-1", 1084}, {"kW_g^-1", 1085},  {"kW_lb^-1", 1086}, {"mW_kg^-1", 1087},
       {"mW_g^-1", 1088},  {"mW_lb^-1", 1089}},
  };
  return table;
}
}  // namespace

CoreLoss::CoreLoss() : TableUnit(coreLossTable()) {}

double CoreLoss::convertMetric(double value, UnitType unit, bool toBase) {
  if (!isPerVolume(unit)) return TableUnit::convertMetric(value, unit, toBase);
  // A loss per volume means nothing per mass without a real density; 0 (the state before the
  // hub stored one), a negative, NaN or infinite density would give a plausible-looking number.
  const double rho = getMassDensity();
  if (!(rho > 0.0) || !std::isfinite(rho)) return dInvalidValue;
  const UnitRow* r = row(unit);
  return toBase ? r->toBase.apply(value / rho) : r->fromBase.apply(rho * value);
}

double CoreLoss::convertByUnit(double value, UnitType from, UnitType to) {
  if (value == dInvalidValue) return dInvalidValue;
  if (from == baseUnit())
    return converts(to) ? keepInRange(value, [&](double v) { return convertMetric(v, to, false); })
                        : dInvalidValue;
  if (to == baseUnit())
    return keepInRange(value, [&](double v) { return convertMetric(v, from, true); });
  if (!converts(from) || !converts(to)) return dInvalidValue;
  return keepInRange(value, [&](double v) {
    // The step into the base can fail for want of a density; do not scale the failure marker.
    const double base = convertMetric(v, from, true);
    return base == dInvalidValue ? dInvalidValue : convertMetric(base, to, false);
  });
}

}  // namespace kvUnit::Utilities
