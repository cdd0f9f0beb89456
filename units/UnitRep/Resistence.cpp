/*
 * Keeps symbols, names and components for resistivity units while refusing to convert between
 * them. The table has no base and no factors, and both scalar conversion overloads ignore their
 * arguments and return the invalid marker.
 */
#include "Resistence.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& resistenceTable() {
  // Unit list, system defaults and lookup names are all empty, so the rows serve only as
  // descriptions.
  static const UnitClassTable table{
      UnitClassTable::kNoBase,
      {
          {101, "ohm m", "ohm_m", {}, {}, "ohm^1 m^1"},
          {102, "ohm cm", "ohm_cm", {}, {}, "ohm^1 cm^1"},
          {103, "ohm cmil ft^-1", "ohm_cmil_ft^-1", {}, {}, "ohm^1 cmil^1 ft^-1"},
          {104, "ohm ft", "ohm_ft", {}, {}, "ohm^1 ft^1"},
          {105, "ohm in", "ohm_in", {}, {}, "ohm^1 in^1"},
          {106, "ohm cmil in^-1", "ohm_cmil_in^-1", {}, {}, "ohm^1 cmil^1 in^-1"},
          {107, "ohm mm", "ohm_mm", {}, {}, "ohm^1 mm^1"},
          {108, "ohm um", "ohm_um", {}, {}, "ohm^1 um^1"},
          {109, "kg m^3 A^-2 s^-3", "kg_m^3_A^-2_s^-3", {}, {}, "kg^1 m^3 A^-2 s^-3"},
          {110, "Tohm um", "Tohm_um", {}, {}, "Tohm^1 um^1"},
          {111, "mg mm^3 A^-2 ms^-3", "mg_mm^3_A^-2_ms^-3", {}, {}, "mg^1 mm^3 A^-2 ms^-3"},
          {112, "g cm^3 A^-2 us^-3", "g_cm^3_A^-2_us^-3", {}, {}, "g^1 cm^3 A^-2 us^-3"},
          {113, "pg um^3 A^-2 ms^-3", "pg_um^3_A^-2_ms^-3", {}, {}, "pg^1 um^3 A^-2 ms^-3"},
      },
      {},
      {},
      {},
  };
  return table;
}
}  // namespace

Resistence::Resistence() : TableUnit(resistenceTable()) {}

// Even a conversion from a unit to itself, such as 101 to 101, gives dInvalidValue and not the
// input, so callers must test the result.
double Resistence::convertByUnit(double, UnitType, UnitType) { return dInvalidValue; }

double Resistence::convertByUnit(double, int, int) { return dInvalidValue; }

}  // namespace kvUnit::Utilities
