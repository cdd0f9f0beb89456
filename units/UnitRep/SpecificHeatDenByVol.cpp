#include "SpecificHeatDenByVol.h"

#include <array>

namespace kvUnit::Utilities {

namespace {
// 1 BTU (International Table) = 1055.05585262 J, 1 in = 0.0254 m, 1 ft = 0.3048 m; per °F
// (or °R) is 1.8 per K.
constexpr double kBtuIn3F = 115890225.04067843;
constexpr double kPerBtuIn3F = 8.62885545048335e-09;
constexpr double kBtuFt3F = 67066.10245409631;
constexpr double kPerBtuFt3F = 1.4910662218435229e-05;

const UnitClassTable& specificHeatDenByVolTable() {
  static const UnitClassTable table{
      1361,
      {
          {1361, "J/m³/K", "J_m^-3_K^-1", 1, 1, "J^1 m^-3 K^-1"},
          {1365, "mJ/mm³/K", "mJ_mm^-3_K^-1", 1000000, 1e-6, "mJ^1 mm^-3 K^-1"},
          {1369, "erg/cm³/K", "erg_cm^-3_K^-1", 0.1, 10, "erg^1 cm^-3 K^-1"},
          {1373, "pJ/µm³/K", "pJ_um^-3_K^-1", 1000000, 1e-6, "pJ^1 um^-3 K^-1"},
          {1362, "J/m³/°C", "J_m^-3_C^-1", 1, 1, "J^1 m^-3 C^-1"},
          {1366, "mJ/mm³/°C", "mJ_mm^-3_C^-1", 1000000, 1e-6, "mJ^1 mm^-3 C^-1"},
          {1370, "erg/cm³/°C", "erg_cm^-3_C^-1", 0.1, 10, "erg^1 cm^-3 C^-1"},
          {1374, "pJ/µm³/°C", "pJ_um^-3_C^-1", 1000000, 1e-6, "pJ^1 um^-3 C^-1"},
          {1363, "J/m³/F", "J_m^-3_F^-1", 1.8, 0.5555555555555556, "J^1 m^-3 F^-1"},
          {1367, "mJ/mm³/F", "mJ_mm^-3_F^-1", 1800000, 5.555555555555556e-07, "mJ^1 mm^-3 F^-1"},
          {1371, "erg/cm³/F", "erg_cm^-3_F^-1", 0.18, 5.555555555555555, "erg^1 cm^-3 F^-1"},
          {1375, "pJ/µm³/F", "pJ_um^-3_F^-1", 1800000, 5.555555555555556e-07, "pJ^1 um^-3 F^-1"},
          {1377, "BTU/in³/F", "BTU_in^-3_F^-1", kBtuIn3F, kPerBtuIn3F, "BTU^1 in^-3 F^-1"},
          {1379, "BTU/ft³/F", "BTU_ft^-3_F^-1", kBtuFt3F, kPerBtuFt3F, "BTU^1 ft^-3 F^-1"},
          {1364, "J/m³/°R", "J_m^-3_R^-1", 1.8, 0.5555555555555556, "J^1 m^-3 R^-1"},
          {1368, "mJ/mm³/°R", "mJ_mm^-3_R^-1", 1800000, 5.555555555555556e-07, "mJ^1 mm^-3 R^-1"},
          {1372, "erg/cm³/°R", "erg_cm^-3_R^-1", 0.18, 5.555555555555555, "erg^1 cm^-3 R^-1"},
          {1376, "pJ/µm³/°R", "pJ_um^-3_R^-1", 1800000, 5.555555555555556e-07, "pJ^1 um^-3 R^-1"},
          {1378, "BTU/in³/°R", "BTU_in^-3_R^-1", kBtuIn3F, kPerBtuIn3F, "BTU^1 in^-3 R^-1"},
          {1380, "BTU/ft³/°R", "BTU_ft^-3_R^-1", kBtuFt3F, kPerBtuFt3F, "BTU^1 ft^-3 R^-1"},
      },
      {1361, 1365, 1369, 1373, 1362, 1366, 1370, 1374, 1363, 1367,
       1371, 1375, 1377, 1379, 1364, 1368, 1372, 1376, 1378, 1380},
      {},  // the defaults depend on the temperature unit as well
      {},
  };
  return table;
}

using Defaults = std::array<int, 17>;
// Unit systems 1 to 17, one table per temperature unit of the unit choice.
constexpr Defaults kPerKelvin{1361, 1361, 1365, 1377, 1377, 1369, 1365, 1373, 1365,
                              1379, 1369, 1365, 1373, 1377, 1379, 1369, 1365};
constexpr Defaults kPerCelsius{1362, 1362, 1366, 1377, 1377, 1370, 1366, 1374, 1366,
                               1379, 1370, 1366, 1374, 1377, 1379, 1370, 1366};
constexpr Defaults kPerRankine{1364, 1364, 1368, 1378, 1378, 1372, 1368, 1376, 1368,
                               1380, 1372, 1368, 1376, 1378, 1380, 1372, 1368};
constexpr Defaults kPerFahrenheit{1363, 1363, 1367, 1377, 1377, 1371, 1367, 1375, 1367,
                                  1379, 1371, 1367, 1375, 1377, 1379, 1371, 1367};
}  // namespace

SpecificHeatDenByVol::SpecificHeatDenByVol() : TableUnit(specificHeatDenByVolTable()) {}

SpecificHeatDenByVol::SpecificHeatDenByVol(const std::vector<UnitType>& units)
    : TableUnit(specificHeatDenByVolTable(), units) {}

UnitType SpecificHeatDenByVol::getUnitTypeBySystemType(const UnitSystemsDS& systems) {
  const int s = systems.system;
  if (s < 1 || s > 17) return UNIT_NONE;
  const Defaults* defaults = nullptr;
  switch (int(systems.temperature)) {
    case 31:
      defaults = &kPerKelvin;
      break;
    case 32:
      defaults = &kPerCelsius;
      break;
    case 33:
      defaults = &kPerRankine;
      break;
    case 34:
      defaults = &kPerFahrenheit;
      break;
    default:
      return UNIT_NONE;
  }
  return UnitType((*defaults)[static_cast<std::size_t>(s - 1)]);
}

}  // namespace kvUnit::Utilities
