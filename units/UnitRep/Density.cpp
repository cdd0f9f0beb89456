/*
 * Supplies mass density as data: the units with their factors to and from kg/m³, the units
 * offered, the unit for each unit system and the XML names. Both constructors hand the same table
 * to TableUnit and add no logic of their own. The unit number ties the parts together, so a number
 * in the offered, system or name list needs a row.
 */
#include "Density.h"

namespace kvUnit::Utilities {

namespace {
// slug = lbf·s²/ft = 14.593902937206364 kg, slinch = lbf·s²/in = 175.1268352464764 kg.
const UnitClassTable& densityTable() {
  // A row holds the factor to kg/m³ and then its inverse, so the two must change together. For
  // mg/mm³, 1e-6 kg / 1e-9 m³ = 1000: 2 mg/mm³ is 2000 kg/m³, and 0.001 leads back. The system
  // list counts from 1, so its third entry, 17, gives system 3 tonne/mm³. Unit 26 repeats the
  // factors of 14 and has an XML name, but is not offered.
  static const UnitClassTable table{
      10,
      {
          {10, "kg/m³", "kg_m^-3", 1, 1, "kg^1 m^-3"},
          {11, "g/cm³", "g_cm^-3", 1000, 0.001, "g^1 cm^-3"},
          {16, "kg/mm³", "kg_mm^-3", 1e9, 1e-9, "kg^1 mm^-3"},
          {17, "tonne/mm³", "tonne_mm^-3", 1e12, 1e-12, "tonne^1 mm^-3"},
          {18, "decatonne/mm³", "decatonne_mm^-3", 1e13, 1e-13, "decatonne^1 mm^-3"},
          {19, "kg/um³", "kg_um^-3", 1e18, 1e-18, "kg^1 um^-3"},
          {21, "mg/mm³", "mg_mm^-3", 1000, 0.001, "mg^1 mm^-3"},
          {22, "pg/µm³", "pg_um^-3", 1000, 0.001, "pg^1 um^-3"},
          {13, "slug/ft³", "slug_ft^-3", 515.37881839319620, 0.0019403203319797156,
           "slug^1 ft^-3"},
          {15, "slug/in³", "slug_in^-3", 890574.5981834431, 1.1228705624882614e-06,
           "slug^1 in^-3"},
          {12, "lbm/ft³", "lbm_ft^-3", 16.018463373960140, 0.0624279605761446, "lbm^1 ft^-3"},
          {14, "lbm/in³", "lbm_in^-3", 27679.904710203121, 3.6127292000083687e-05, "lbm^1 in^-3"},
          {20, "slinch/in³", "slinch_in^-3", 10686895.178201316, 9.357254687402178e-08,
           "slinch^1 in^-3"},
          {27, "slinch/ft³", "slinch_ft^-3", 6184.5458207183544, 0.00016169336099830964,
           "slinch^1 ft^-3"},
          {26, "lb/in³", "lb_in^-3", 27679.904710203121, 3.6127292000083687e-05, "lb^1 in^-3"},
          // g/m³, kg/L and t/m³: converted, but neither offered nor named.
          {23, nullptr, nullptr, 0.001, 1000, nullptr},
          {24, nullptr, nullptr, 1000, 0.001, nullptr},
          {25, nullptr, nullptr, 1000, 0.001, nullptr},
      },
      {10, 11, 16, 17, 18, 19, 21, 22, 13, 15, 12, 14, 20, 27},
      {10, 10, 17, 20, 20, 11, 16, 19, 18, 27, 11, 17, 19, 20, 13, 11, 16},
      {{"kg_m^-3", 10},        {"g_cm^-3", 11},      {"lbm_ft^-3", 12},
       {"slug_ft^-3", 13},     {"lb_in^-3", 26},     {"lbm_in^-3", 14},
       {"slug_in^-3", 15},     {"kg_mm^-3", 16},     {"tonne_mm^-3", 17},
       {"decatonne_mm^-3", 18}, {"kg_um^-3", 19},    {"slinch_in^-3", 20},
       {"slinch_ft^-3", 27},   {"mg_mm^-3", 21},     {"pg_um^-3", 22}},
  };
  return table;
}
}  // namespace

Density::Density() : TableUnit(densityTable()) {}
// Passes the caller's unit list on as given; the factors still come from the shared table.
Density::Density(const std::vector<UnitType>& units) : TableUnit(densityTable(), units) {}

}  // namespace kvUnit::Utilities
