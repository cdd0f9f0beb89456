/*
 * Supplies the speed units as one constant table that both constructors pass to the TableUnit
 * base, the second together with a list of units chosen by the caller.
 */
#include "Velocity.h"

namespace kvUnit::Utilities {

namespace {
// 1 in = 0.0254 m, 1 ft = 0.3048 m, 1 mile = 1609.344 m (so 1 mile/h = 0.44704 m/s).
const UnitClassTable& velocityTable() {
  // Each row gives the factor to m/s, then its inverse: 36 km/h (228) times 0.2777777777777778 is
  // 10 m/s. The 17-entry list holds the defaults of unit systems 1 to 17 in order, so system 16
  // takes 231, cm/µs.
  static const UnitClassTable table{
      221,
      {
          {221, "m/s", "m_s^-1", 1, 1, "m^1 s^-1"},
          {229, "km/s", "km_s^-1", 1000, 0.001, "km^1 s^-1"},
          {222, "mm/s", "mm_s^-1", 0.001, 1000, "mm^1 s^-1"},
          {224, "cm/s", "cm_s^-1", 0.01, 100, "cm^1 s^-1"},
          {225, "µm/s", "um_s^-1", 1e-6, 1000000, "um^1 s^-1"},
          {223, "in/s", "in_s^-1", 0.0254, 39.37007874015748, "in^1 s^-1"},
          {226, "ft/s", "ft_s^-1", 0.3048, 3.2808398950131235, "ft^1 s^-1"},
          {227, "mile/h", "mile_h^-1", 0.44704, 2.2369362920544025, "mile^1 h^-1"},
          {231, "cm/µs", "cm_us^-1", 10000, 0.0001, "cm^1 us^-1"},
          {232, "mm/ns", "mm_ns^-1", 1000000, 1e-6, "mm^1 ns^-1"},
          {228, nullptr, nullptr, 0.2777777777777778, 3.6, nullptr},
      },
      {221, 229, 222, 224, 225, 223, 226, 227, 231, 232},
      {221, 221, 222, 223, 223, 224, 222, 225, 222, 226, 224, 222, 225, 223, 226, 231, 232},
      {},
  };
  return table;
}
}  // namespace

Velocity::Velocity() : TableUnit(velocityTable()) {}

Velocity::Velocity(const std::vector<UnitType>& units) : TableUnit(velocityTable(), units) {}

}  // namespace kvUnit::Utilities
