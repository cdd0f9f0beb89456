/*
 * Supplies the conversion data for energy per unit mass and hands it to the TableUnit base class.
 * A file-local function builds one static table on its first call, and both constructors pass that
 * same table on, so objects of this class differ only in the unit vector given. The table holds
 * the base id, one row per unit, an ordered list of ids, the default unit of each unit system and
 * a map from file names to ids.
 */
#include "HeatCapacity.h"

namespace kvUnit::Utilities {

namespace {
// cal is the thermochemical calorie (4.184 J). BTU/lbm = 1055.05585262 J / 0.45359237 kg =
// 2326 J/kg; lbf·ft/slug and ft²/s² are both 0.09290304 m²/s².
const UnitClassTable& heatCapacityTable() {
  // In a row the first number takes a value to J/kg and the second takes it back: 2 cal/g × 4184 =
  // 8368 J/kg, and 8368 × 0.000239... = 2. Change both together. The system defaults count from 1,
  // so the twelfth entry belongs to system 12. The map is written out by hand: in_s^-1 is a second
  // name for 1456, and the rows with a null name have no entry.
  static const UnitClassTable table{
      1441,
      {
          {1441, "J/kg", "J_kg^-1", 1, 1, "J kg^-1"},
          {1442, "cal/g", "cal_g^-1", 4184.0, 0.0002390057361376673, "cal g^-1"},
          {1443, "J/g", "J_g^-1", 1000.0, 0.001, "J g^-1"},
          {1444, "erg/g", "erg_g^-1", 0.0001, 10000.0, "erg g^-1"},
          {1445, "mm²/ms²", "mm^2_ms^-2", 1, 1, "mm^2 ms^-2"},
          {1446, "cm²/us²", "cm^2_us^-2", 100000000.0, 1e-08, "cm^2 us^-2"},
          {1447, "um²/ms²", "um^2_ms^-2", 1e-06, 1000000.0, "um^2 ms^-2"},
          {1448, "mJ/tonne", "mJ_tonne^-1", 1e-06, 1000000.0, "mJ tonne^-1"},
          {1449, "mJ/kg", nullptr, 0.001, 1000.0, "mJ kg^-1"},
          {1450, "mJ/decatonne", "mJ_decatonne^-1", 1e-07, 10000000.0, "mJ decatonne^-1"},
          {1451, "dyne·cm/g", "dyne_cm_g^-1", 0.0001, 10000.0, "dyne cm g^-1"},
          {1452, "mm²/s²", "mm^2_s^-2", 1e-06, 1000000.0, "mm^2 s^-2"},
          {1453, "pJ/kg", nullptr, 1e-12, 1000000000000.0, "pJ kg^-1"},
          {1454, "BTU/lbm", "BTU_lbm^-1", 2326.0, 0.0004299226139294927, "BTU lbm^-1"},
          {1455, "lbf·ft/slug", "lbf_ft_slug^-1", 0.09290304, 10.763910416709722, "lbf ft slug^-1"},
          {1456, "in²/s²", "in^2_s^-2", 0.00064516, 1550.0031000062002, "in^2 s^-2"},
          {1457, "ft²/s²", "ft^2_s^-2", 0.09290304, 10.763910416709722, "ft^2 s^-2"},
      },
      {1441, 1442, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1450, 1451, 1452, 1453, 1454, 1455,
       1456, 1457},
      // NMM_CONSISTENT (12) takes mJ/tonne (mm²/s²), the tonne-mm-s unit that system 3 takes too.
      {1441, 1441, 1448, 1454, 1456, 1444, 1449, 1453, 1450, 1454, 1451, 1448, 1453, 1456, 1457,
       1444, 1449},
      {{"J_kg^-1", 1441},
       {"cal_g^-1", 1442},
       {"J_g^-1", 1443},
       {"erg_g^-1", 1444},
       {"mm^2_ms^-2", 1445},
       {"cm^2_us^-2", 1446},
       {"um^2_ms^-2", 1447},
       {"mJ_tonne^-1", 1448},
       {"mJ_decatonne^-1", 1450},
       {"dyne_cm_g^-1", 1451},
       {"mm^2_s^-2", 1452},
       {"BTU_lbm^-1", 1454},
       {"lbf_ft_slug^-1", 1455},
       {"in^2_s^-2", 1456},
       {"in_s^-1", 1456},
       {"ft^2_s^-2", 1457}},
  };
  return table;
}
}  // namespace

HeatCapacity::HeatCapacity() : TableUnit(heatCapacityTable()) {}
// Uses the same table as the default constructor; the vector goes to TableUnit as it came.
HeatCapacity::HeatCapacity(const std::vector<UnitType>& units)
    : TableUnit(heatCapacityTable(), units) {}

}  // namespace kvUnit::Utilities
