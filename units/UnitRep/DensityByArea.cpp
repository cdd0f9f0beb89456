/*
 * Describes mass per area as one table around kg/m² and passes it to TableUnit from both
 * constructors. The unit numbers link the rows to the offered list, the unit systems and the XML
 * names, so renumbering a unit means changing it in each of these places and in the header's
 * converters.
 */
#include "DensityByArea.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& densityByAreaTable() {
  // Factors follow from mass over area: pg/µm² is 1e-15 kg / 1e-12 m² = 0.001. For mg/mm² the
  // powers cancel to 1, yet it keeps its own number because its symbol and XML name differ from
  // the base. System 5 takes 1514, lb/in², which the offered list leaves out; it has the factors
  // of 1512, lbm/in², so only the label and name tell them apart.
  static const UnitClassTable table{
      1501,
      {
          {1501, "kg/m²", "kg_m^-2", 1, 1, "kg^1 m^-2"},
          {1502, "g/cm²", "g_cm^-2", 10, 0.1, "g^1 cm^-2"},
          {1503, "kg/mm²", "kg_mm^-2", 1000000, 1e-6, "kg^1 mm^-2"},
          {1504, "tonne/mm²", "tonne_mm^-2", 1e9, 1e-9, "tonne^1 mm^-2"},
          {1505, "decatonne/mm²", "decatonne_mm^-2", 1e10, 1e-10, "decatonne^1 mm^-2"},
          {1506, "kg/um²", "kg_um^-2", 1e12, 1e-12, "kg^1 um^-2"},
          {1507, "mg/mm²", "mg_mm^-2", 1, 1, "mg^1 mm^-2"},
          {1508, "pg/µm²", "pg_um^-2", 0.001, 1000, "pg^1 um^-2"},
          {1509, "slug/ft²", "slug_ft^-2", 157.0874638462462, 0.006365880354264159,
           "slug^1 ft^-2"},
          {1510, "slug/in²", "slug_in^-2", 22620.594793859455, 4.420750246016777e-05,
           "slug^1 in^-2"},
          {1511, "lbm/ft²", "lbm_ft^-2", 4.88242763638305, 0.20481614362252168, "lbm^1 ft^-2"},
          {1512, "lbm/in²", "lbm_in^-2", 703.0695796391593, 0.0014223343307119562,
           "lbm^1 in^-2"},
          {1513, "slinch/in²", "slinch_in^-2", 271447.13752631344, 3.683958538347314e-06,
           "slinch^1 in^-2"},
          {1514, "lb/in²", "lb_in^-2", 703.0695796391593, 0.0014223343307119562, "lb^1 in^-2"},
          // g/m² and t/m²: converted, but neither offered nor named.
          {1515, nullptr, nullptr, 0.001, 1000, nullptr},
          {1516, nullptr, nullptr, 1000, 0.001, nullptr},
      },
      {1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512, 1513},
      {1501, 1501, 1504, 1512, 1514, 1502, 1503, 1506, 1505, 1511, 1502, 1504, 1506, 1513, 1509,
       1502, 1503},
      {{"kg_m^-2", 1501},       {"g_cm^-2", 1502},    {"lbm_ft^-2", 1511},
       {"slug_ft^-2", 1509},    {"lb_in^-2", 1514},   {"lbm_in^-2", 1512},
       {"slug_in^-2", 1510},    {"kg_mm^-2", 1503},   {"tonne_mm^-2", 1504},
       {"decatonne_mm^-2", 1505}, {"kg_um^-2", 1506}, {"slinch_in^-2", 1513},
       {"mg_mm^-2", 1507},      {"pg_um^-2", 1508}},
  };
  // The table is built on the first call and lives until the program ends, so the returned
  // reference stays valid.
  return table;
}
}  // namespace

DensityByArea::DensityByArea() : TableUnit(densityByAreaTable()) {}
DensityByArea::DensityByArea(const std::vector<UnitType>& units)
    : TableUnit(densityByAreaTable(), units) {}

}  // namespace kvUnit::Utilities
