#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Current potential (a current per area); base unit 641, A/m².
class CurrentPotential : public TableUnit {
 public:
  CurrentPotential();
};

}  // namespace kvUnit::Utilities
