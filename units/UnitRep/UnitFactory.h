#pragma once

#include "UnitBase.h"
#include "kvQuantity.h"

namespace kvUnit::Utilities {

/// Makes the unit-class object that measures a quantity kind. Many kinds share one class (the
/// stresses use Pressure, the ratios and counts Dimensionless); each call makes a new object.
class UnitFactory {
 public:
  /// A new object of the kind's unit class, owned by the caller (delete through UnitBase), or
  /// null for a kind without a unit class.
  static UnitBase* Create(kvQuantity kind);
};

}  // namespace kvUnit::Utilities
