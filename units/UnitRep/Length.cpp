/*
 * Sets up the length units for TableUnit from a static table shared by the objects of this class.
 */
#include "Length.h"

namespace kvUnit::Utilities {

namespace {
// The international yard and mile; the nautical mile is 1852 m.
const UnitClassTable& lengthTable() {
  // The base, 202, is neither the lowest id nor the first row, but it does lead the id list.
  // Imperial factors build on the inch: 12 × 0.0254 = 0.3048 for the foot and 5280 × 0.3048 =
  // 1609.344 for the mile. The nautical mile has a row but is not listed.
  static const UnitClassTable table{
      202,
      {
          {201, "km", "km", 1000.0, 0.001, "km"},
          {202, "m", "m", 1, 1, "m"},
          {203, "cm", "cm", 0.01, 100.0, "cm"},
          {204, "mm", "mm", 0.001, 1000.0, "mm"},
          {205, "µm", "um", 1e-06, 1000000.0, "um"},
          {206, "nm", "nm", 1e-09, 1000000000.0, "nm"},
          {207, "mile", "mile", 1609.344, 0.0006213711922373339, "mile"},
          {208, "yard", "yard", 0.9144, 1.0936132983377078, "yard"},
          {209, "ft", "ft", 0.3048, 3.2808398950131235, "ft"},
          {210, "in", "in", 0.0254, 39.37007874015748, "in"},
          {211, "nmile", "nauticalmile", 1852.0, 0.0005399568034557236, "nauticalmile"},
      },
      {202, 201, 203, 204, 205, 206, 210, 209, 208, 207},
      {202, 202, 204, 210, 210, 203, 204, 205, 204, 209, 203, 204, 205, 210, 209, 203, 204},
      {},
  };
  return table;
}
}  // namespace

Length::Length() : TableUnit(lengthTable()) {}

}  // namespace kvUnit::Utilities
