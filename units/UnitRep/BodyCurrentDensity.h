#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Electric current per volume; base unit 921, A/m³.
class BodyCurrentDensity : public TableUnit {
 public:
  BodyCurrentDensity();

  KV_UNIT_CONVERTER(Am3_To_mAmm3, 922)
  KV_UNIT_CONVERTER(Am3_To_pAum3, 923)
  KV_UNIT_CONVERTER(Am3_To_mAum3, 925)
  KV_UNIT_CONVERTER(Am3_To_Ain3, 926)
  KV_UNIT_CONVERTER(Am3_To_Aft3, 927)

  // mA/cm³ and A/mm³ are not units of the class; these helpers only scale by their factors.
  static double Am3_To_mAcm3(double value, bool toBase = false) {
    return toBase ? value * 1000 : value * 0.001;
  }
  static double Am3_To_Amm3(double value, bool toBase = false) {
    return toBase ? value * 1e9 : value * 1e-9;
  }
};

}  // namespace kvUnit::Utilities
