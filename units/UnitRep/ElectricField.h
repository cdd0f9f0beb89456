#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electric field strength; base unit 1001, V/m. mV/mm (1006) is the base under another name.
class ElectricField : public TableUnit {
 public:
  ElectricField();
  explicit ElectricField(const std::vector<UnitType>& units);

  KV_UNIT_CONVERTER(Vm1_To_Vcm1, 1002)
  KV_UNIT_CONVERTER(Vm1_To_pVum1, 1003)
  KV_UNIT_CONVERTER(Vm1_To_Vin1, 1004)
  KV_UNIT_CONVERTER(Vm1_To_Vft1, 1005)
  KV_UNIT_CONVERTER(Vm1_To_Vmm1, 1067)
};

}  // namespace kvUnit::Utilities
