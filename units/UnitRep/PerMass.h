#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Inverse mass as a quantity without units: nothing is listed, named or converted (the unset
/// value by unit type, 0.0 by index).
class PerMass : public TableUnit {
 public:
  PerMass();
};

}  // namespace kvUnit::Utilities
