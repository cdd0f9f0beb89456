#include "EnergyDensityByVolume.h"

namespace kvUnit::Utilities {

namespace {
// lb·in²/s²/in³ = lb/(s²·in) = 0.45359237 / 0.0254 Pa; BTU = 1055.05585262 J.
const UnitClassTable& energyDensityByVolumeTable() {
  static const UnitClassTable table{
      1341,
      {
          {1341, "J/m³", "J_m^-3", 1, 1, "J^1 m^-3"},
          {1342, "J/L", "J_L^-1", 1000, 0.001, "J^1 L^-1"},
          {1343, "mJ/mm³", "mJ_mm^-3", 1000000, 1e-6, "mJ^1 mm^-3"},
          {1344, "erg/cm³", "erg_cm^-3", 0.1, 10, "erg^1 cm^-3"},
          {1345, "pJ/um³", "pJ_um^-3", 1000000, 1e-6, "pJ^1 um^-3"},
          {1346, "BTU/ft³", "BTU_ft^-3", 37258.94580783128, 2.683919199318341e-05,
           "BTU^1 ft^-3"},
          {1347, "lb in²/s²/in³", "lb_in2_s^-2_in^-3", 17.857967322834646, 0.055997414594958904,
           "lb^1 in^2 s^-2 in^-3"},
          {1348, "lbm in²/s²/in³", "lbm_in2_s^-2_in^-3", 17.857967322834646,
           0.055997414594958904, "lbm^1 in^2 s^-2 in^-3"},
      },
      {1341, 1342, 1343, 1344, 1345, 1346, 1347, 1348},
      {1341, 1341, 1343, 1348, 1347, 1344, 1343, 1345, 1343, 1346, 1344, 1343, 1345, 0, 0, 1344,
       1343},
      {{"J_m^-3", 1341},
       {"J_L^-1", 1342},
       {"mJ_mm^-3", 1343},
       {"erg_cm^-3", 1344},
       {"BTU_ft^-3", 1346},
       {"pJ_um^-3", 1345},
       {"lb_in2_s^-2_in^-3", 1347},
       {"lbm_in2_s^-2_in^-3", 1348}},
  };
  return table;
}
}  // namespace

EnergyDensityByVolume::EnergyDensityByVolume() : TableUnit(energyDensityByVolumeTable()) {}
EnergyDensityByVolume::EnergyDensityByVolume(const std::vector<UnitType>& units)
    : TableUnit(energyDensityByVolumeTable(), units) {}

}  // namespace kvUnit::Utilities
