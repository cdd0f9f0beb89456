#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// The energy-source coefficient, which has no units to convert; it only labels unit 10.
class EnergySourceCoefficient : public TableUnit {
 public:
  EnergySourceCoefficient();
};

}  // namespace kvUnit::Utilities
