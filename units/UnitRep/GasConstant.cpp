#include "GasConstant.h"

namespace kvUnit::Utilities {

namespace {
// BTU/(lb-mol·°R) is exactly 4.1868 J/(mol·K) with the International Table BTU. Its symbol names
// the pound-mole; its XML name and components are the texts that files already carry.
const UnitClassTable& gasConstantTable() {
  static const UnitClassTable table{
      1581,
      {
          {1581, "J/(K·mol)", "J_mol^-1_K^-1", 1, 1, "J mol^-1 K^-1"},
          {1582, "mJ/(K·mol)", "mJ_mol^-1_K^-1", 0.001, 1000.0, "mJ mol^-1 K^-1"},
          {1583, "uJ/(K·mol)", "uJ_mol^-1_K^-1", 1e-06, 1000000.0, "uJ mol^-1 K^-1"},
          {1584, "decatonne·mm²/(s²K·mol)", "decatonne_mm^2_s^-2_mol^-1_K^-1", 0.01, 100.0,
           "decatonne mm^2 s^-2 mol^-1 K^-1"},
          {1585, "kg·mm²/(ns²K·mol)", "kg_mm^2_ns^-2_mol^-1_K^-1", 1000000000000.0, 1e-12,
           "kg mm^2 ns^-2 mol^-1 K^-1"},
          {1586, "g·cm²/(s²K·mol)", "g_cm^2_s^-2_mol^-1_K^-1", 1e-07, 10000000.0,
           "g cm^2 s^-2 mol^-1 K^-1"},
          {1587, "g·cm²/(us²K·mol)", "g_cm^2_us^-2_mol^-1_K^-1", 100000.0, 1e-05,
           "g cm^2 us^-2 mol^-1 K^-1"},
          {1588, "kg·um²/(s²K·mol)", "kg_um^2_s^-2_mol^-1_K^-1", 1e-12, 1000000000000.0,
           "kg um^2 s^-2 mol^-1 K^-1"},
          {1589, "BTU/(lbmol·R)", "BTU_lb_mol^-1_R^-1", 4.1868, 0.23884589662749595,
           "BTU lb mol^-1 R^-1"},
      },
      {1581, 1582, 1583, 1584, 1585, 1586, 1587, 1588, 1589},
      // NMM_CONSISTENT (12) takes mJ/(K·mol), the tonne-mm-s unit that system 3 takes too; US
      // Engineering (5) the BTU/(lbmol·R) of every other U.S. system.
      {1581, 1581, 1582, 1589, 1589, 1586, 1583, 1588, 1584, 1589, 1586, 1582, 1588, 1589, 1589,
       1587, 1585},
      {},
  };
  return table;
}
}  // namespace

GasConstant::GasConstant() : TableUnit(gasConstantTable()) {}

}  // namespace kvUnit::Utilities
