#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// The energy-source quantity, which has no units: every operation answers as for a unit the
/// class does not know.
class EnergySource : public TableUnit {
 public:
  EnergySource();
};

}  // namespace kvUnit::Utilities
