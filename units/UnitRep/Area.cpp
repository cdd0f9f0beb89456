/*
 * Supplies the area units with their factors to and from m², plus the lists that pick a unit by
 * unit system or by XML name. The factors are squares of length factors: 1 in² is 0.0254² =
 * 0.00064516 m².
 */
#include "Area.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& areaTable() {
  // Row 281 has null in its three text fields and is left out of both the offered units and the
  // name list, so code that walks the rows must expect null text. The factors are still needed,
  // because m2_To_km2 refers to this id.
  static const UnitClassTable table{
      282,
      {
          {282, "m²", "m^2", 1, 1, "m^2"},
          {284, "mm²", "mm^2", 1e-6, 1000000, "mm^2"},
          {283, "cm²", "cm^2", 0.0001, 10000, "cm^2"},
          {285, "µm²", "um^2", 1e-12, 1e12, "um^2"},
          {286, "in²", "in^2", 0.00064516, 1550.0031000062000, "in^2"},
          {287, "ft²", "ft^2", 0.09290304, 10.763910416709722, "ft^2"},
          {288, "yd²", "yd^2", 0.83612736, 1.1959900463010802, "yd^2"},
          {291, "mi²", "mi^2", 2589988.110336, 3.8610215854244585e-07, "mi^2"},
          // International acre: 43560 ft².
          {289, "acre", "acre^2", 4046.8564224, 0.0002471053814671653, "acre^2"},
          {290, "hectare", "hectare^2", 10000, 0.0001, "hectare^1"},
          {281, nullptr, nullptr, 1000000, 1e-6, nullptr},
      },
      {282, 284, 283, 285, 286, 287, 288, 291, 289, 290},
      // Each system takes the square of its length unit: NMM_NANOSEC (17) measures in millimetres.
      {282, 282, 284, 286, 286, 283, 284, 285, 284, 287, 283, 284, 285, 286, 287, 283, 284},
      {{"m^2", 282}, {"mm^2", 284}, {"cm^2", 283}, {"um^2", 285}, {"hectare^2", 290},
       {"in^2", 286}, {"ft^2", 287}, {"yd^2", 288}, {"mi^2", 291}, {"acre^2", 289}},
  };
  return table;
}
}  // namespace

Area::Area() : TableUnit(areaTable()) {}

}  // namespace kvUnit::Utilities
