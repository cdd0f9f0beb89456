/*
 * Provides area-per-time units to TableUnit; both constructors draw on the same static table.
 */
#include "KinematicViscosity.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& kinematicViscosityTable() {
  // The prefix is squared with the length: 1 µm² is (1e-6 m)² = 1e-12 m². Where time has a prefix
  // it divides, so cm²/µs is 1e-4 / 1e-6 = 100 m²/s. That unit is the default of system 16 alone,
  // while nm²/s is no system's default.
  static const UnitClassTable table{
      1321,
      {
          {1321, "m²/s", "m^2_s^-1", 1, 1, "m^2 s^-1"},
          {1322, "cm²/s", "cm^2_s^-1", 0.0001, 10000.0, "cm^2 s^-1"},
          {1323, "mm²/s", "mm^2_s^-1", 1e-06, 1000000.0, "mm^2 s^-1"},
          {1324, "µm²/s", "um^2_s^-1", 1e-12, 1000000000000.0, "um^2 s^-1"},
          {1325, "nm²/s", "nm^2_s^-1", 1e-18, 1e+18, "nm^2 s^-1"},
          {1326, "in²/s", "in^2_s^-1", 0.00064516, 1550.0031000062002, "in^2 s^-1"},
          {1327, "ft²/s", "ft^2_s^-1", 0.09290304, 10.763910416709722, "ft^2 s^-1"},
          {1328, "cm²/µs", "cm^2_us^-1", 100.0, 0.01, "cm^2 us^-1"},
      },
      {1321, 1322, 1323, 1324, 1325, 1326, 1327, 1328},
      {1321, 1321, 1323, 1326, 1326, 1322, 1323, 1324, 1323, 1327, 1322, 1323, 1324, 1326, 1327,
       1328, 1323},
      {},
  };
  return table;
}
}  // namespace

KinematicViscosity::KinematicViscosity() : TableUnit(kinematicViscosityTable()) {}
KinematicViscosity::KinematicViscosity(const std::vector<UnitType>& units)
    : TableUnit(kinematicViscosityTable(), units) {}

}  // namespace kvUnit::Utilities
