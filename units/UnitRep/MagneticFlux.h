#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Magnetic flux; base unit 781, Wb. No unit system names a default unit.
class MagneticFlux : public TableUnit {
 public:
  MagneticFlux();

  KV_UNIT_CONVERTER(Wb_To_mWb, 782)
  KV_UNIT_CONVERTER(Wb_To_Mx, 784)
};

}  // namespace kvUnit::Utilities
